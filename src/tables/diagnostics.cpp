#include "tables/diagnostics.h"

#include <algorithm>
#include <cstdio>

namespace tavrin::tables {

namespace {
std::string joined(const std::vector<Diagnostic>& errors) {
  std::string s;
  for (const Diagnostic& d : errors) {
    if (!s.empty()) s += '\n';
    s += d.text();
  }
  return s;
}

std::vector<Diagnostic> by_line(std::vector<Diagnostic> errors) {
  std::stable_sort(errors.begin(), errors.end(),
                   [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
  return errors;
}
}  // namespace

std::string Diagnostic::text() const {
  return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + (warning ? "warning: " : "") +
         message;
}

InputError::InputError(std::vector<Diagnostic> errors)
    : std::runtime_error(joined(by_line(errors))), errors_(by_line(std::move(errors))) {}

std::string in_quotes(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string number_text(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  std::string s = buf;
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

}  // namespace tavrin::tables

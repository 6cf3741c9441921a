#include "tables/diagnostics.h"

#include <algorithm>
#include <charconv>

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
  if (v == 0.0) v = 0.0;  // no negative zero in messages
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace tavrin::tables

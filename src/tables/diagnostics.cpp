/*
 * Builds the message of an InputError from its diagnostics, and formats numbers for messages.
 */
#include "tables/diagnostics.h"

#include <algorithm>
#include <cstdio>

namespace tavrin::tables {

namespace {
// The first kListedPerFile errors of each file, then one line counting the others.
std::string joined(const std::vector<Diagnostic>& errors) {
  // Counts each file's diagnostics as they come and lists only the first kListedPerFile of each.
  // With a limit of 20, 25 errors in one file give 20 lines, then "FILE: and 5 more" after all
  // listed lines.
  std::vector<std::pair<std::string, std::size_t>> per_file;  // in the order files first appear
  std::string s;
  for (const Diagnostic& d : errors) {
    auto file = std::find_if(per_file.begin(), per_file.end(), [&d](const auto& f) { return f.first == d.file; });
    if (file == per_file.end()) file = per_file.insert(per_file.end(), {d.file, 0});
    if (++file->second > kListedPerFile) continue;
    if (!s.empty()) s += '\n';
    s += d.text();
  }
  for (const auto& [file, count] : per_file) {
    if (count > kListedPerFile) s += '\n' + file + ": and " + std::to_string(count - kListedPerFile) + " more";
  }
  return s;
}

std::vector<Diagnostic> by_line(std::vector<Diagnostic> errors) {
  // Sorted stably by line alone, so diagnostics on the same line keep the order they were found
  // in, whatever their file.
  std::stable_sort(errors.begin(), errors.end(),
                   [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
  return errors;
}
}  // namespace


// The base is initialised before errors_, so the message is built from a sorted copy while errors
// is still whole; it is moved only afterwards.
InputError::InputError(std::vector<Diagnostic> errors)
    : std::runtime_error(joined(by_line(errors))), errors_(by_line(std::move(errors))) {}



std::string number_text(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  std::string s = buf;
  // %.4f always writes a point, so stripping zeros stops there. 120 becomes "120.0000", then
  // "120.", then "120"; -0.00001 rounds to "-0.0000" and ends as "0".
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

}  // namespace tavrin::tables

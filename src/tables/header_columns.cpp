#include "tables/header_columns.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace tavrin::tables {

namespace {
std::string lower(std::string_view s) {
  std::string l(s);
  std::transform(l.begin(), l.end(), l.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return l;
}

bool names(const ColumnSpec& spec, const std::string& text, std::string_view raw) {
  if (text == spec.name) return true;
  return std::find(spec.others.begin(), spec.others.end(), raw) != spec.others.end() ||
         std::find(spec.others.begin(), spec.others.end(), text) != spec.others.end();
}

std::string listed(const std::vector<std::string>& words) {
  std::string s;
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (k > 0) s += k + 1 == words.size() ? " and " : ", ";
    s += in_quotes(words[k]);
  }
  return s;
}
}  // namespace

HeaderColumns find_columns(std::string_view file, const Row& header, std::span<const ColumnSpec> specs) {
  HeaderColumns out;
  out.index.assign(specs.size(), -1);
  std::vector<std::string> found;
  for (std::size_t f = 0; f < header.fields.size(); ++f) {
    const Field& field = header.fields[f];
    if (field.text.empty()) continue;
    found.push_back(field.text);
    const std::string text = lower(field.text);
    bool known = false;
    for (std::size_t s = 0; s < specs.size(); ++s) {
      if (!names(specs[s], text, field.text)) continue;
      known = true;
      if (out.index[s] >= 0) {
        throw InputError({{std::string(file), header.line, field.column,
                           "Expected the column " + in_quotes(specs[s].name) + " once, found it again as " +
                               in_quotes(field.text)}});
      }
      out.index[s] = static_cast<int>(f);
    }
    if (!known) {
      out.warnings.push_back({std::string(file), header.line, field.column,
                              "Column " + in_quotes(field.text) + " is not one this file type has; it is left out",
                              true});
    }
  }
  std::vector<std::string> missing;
  for (std::size_t s = 0; s < specs.size(); ++s) {
    if (specs[s].required && out.index[s] < 0) missing.emplace_back(specs[s].name);
  }
  if (!missing.empty()) {
    throw InputError({{std::string(file), header.line, 1,
                       std::string(missing.size() == 1 ? "Expected a column named " : "Expected columns named ") +
                           listed(missing) + " in the header row, found " + (found.empty() ? "none" : listed(found))}});
  }
  return out;
}

}  // namespace tavrin::tables

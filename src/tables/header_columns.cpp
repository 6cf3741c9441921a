/*
 * Matches a header row's fields to the columns a reader expects, and builds the errors and
 * warnings about them. find_columns first places each --columns entry on the header it names. It
 * then gives every remaining non-empty header to the columns whose name or other names equal its
 * folded form. Last, it throws missing_columns when a required column has no field. folded_name is
 * the one form used for every comparison, and edit_distance over folded forms picks the nearest
 * free headers that error messages suggest. parse_column_map reads the --columns text into the
 * ColumnMap that find_columns takes, with its names already folded.
 */
#include "tables/header_columns.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tavrin::tables {

namespace {

// Characters that separate words in a header; folded_name turns any run of them into one
// underscore.
bool is_gap(char c) { return c == ' ' || c == '\t' || c == '-' || c == '.' || c == '_'; }

// True when the folded header text is the column's name or one of its other names; both sides must
// already be folded, as spec names are kept.
bool names(const ColumnSpec& spec, const std::string& folded) {
  return folded == spec.name || std::find(spec.others.begin(), spec.others.end(), folded) != spec.others.end();
}

// Quotes each word and joins them: three words come out as the first, a comma, the second, " and "
// and the third; two words are joined by " and "; one stands alone.
std::string listed(const std::vector<std::string>& words) {
  std::string s;
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (k > 0) s += k + 1 == words.size() ? " and " : ", ";
    s += in_quotes(words[k]);
  }
  return s;
}

// The non-empty header texts for a message, or "none" when every header field is empty.
std::string headers_found(const Row& header) {
  std::vector<std::string> found;
  for (const Field& f : header.fields) {
    if (!f.text.empty()) found.push_back(f.text);
  }
  return found.empty() ? "none" : listed(found);
}

// Edits (insertions, deletions, substitutions of bytes) that turn a into b.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  // Levenshtein distance kept in one row: row[j] holds the distance from the first i bytes of a to
  // the first j of b, and diagonal keeps the previous row's row[j-1] before it is overwritten.
  // "kitten" to "sitting" gives 3. It counts bytes, not characters, so replacing a two-byte letter
  // such as φ with one ASCII letter costs two edits.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Linear search by name; nullptr when no spec has it.
const ColumnSpec* spec_named(std::span<const ColumnSpec> specs, std::string_view name) {
  for (const ColumnSpec& s : specs) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

// The header no column took that is nearest to one of the names of spec; -1 when every
// header was taken.
int nearest_free(const Row& header, const std::vector<bool>& taken, const ColumnSpec& spec) {
  // Empty headers are skipped. The distance is the smallest over the spec's name, folded here, and
  // its other names, compared as stored. On a tie the earlier field wins, since only a strictly
  // smaller distance replaces best.
  int best = -1;
  std::size_t best_distance = 0;
  for (std::size_t f = 0; f < header.fields.size(); ++f) {
    if (taken[f] || header.fields[f].text.empty()) continue;
    const std::string folded = folded_name(header.fields[f].text);
    std::size_t d = edit_distance(folded, folded_name(spec.name));
    for (const std::string_view other : spec.others) d = std::min(d, edit_distance(folded, other));
    if (best < 0 || d < best_distance) {
      best = static_cast<int>(f);
      best_distance = d;
    }
  }
  return best;
}

// Marks the fields that some column already holds, so that suggestions skip them.
std::vector<bool> taken_fields(const Row& header, const HeaderColumns& found) {
  std::vector<bool> taken(header.fields.size(), false);
  for (const int f : found.index) {
    if (f >= 0) taken[static_cast<std::size_t>(f)] = true;
  }
  return taken;
}

// "; the nearest is 'Pole plng' ('--columns pole_plunge=NAME' names a column outright)"
std::string suggestion(const Row& header, std::vector<bool> taken, std::span<const ColumnSpec> specs,
                       const std::vector<std::string_view>& missing) {
  // taken is a copy. Each suggested header is marked taken, so two missing columns are never
  // offered the same header. Names not in specs are skipped, and once no free header is left the
  // remaining missing names get no suggestion.
  std::vector<std::string> parts;
  std::string_view example;
  for (const std::string_view name : missing) {
    const ColumnSpec* spec = spec_named(specs, name);
    if (spec == nullptr) continue;
    const int f = nearest_free(header, taken, *spec);
    if (f < 0) break;
    taken[static_cast<std::size_t>(f)] = true;
    // The column's name follows its header only when several columns are missing, so that each
    // suggestion says which column it is for.
    parts.push_back(in_quotes(header.fields[static_cast<std::size_t>(f)].text) +
                    (missing.size() > 1 ? " for " + in_quotes(name) : ""));
    // The sample option in the message uses the first missing column that got a suggestion.
    if (example.empty()) example = name;
  }
  // With no suggestion at all, the message gets no clause from here.
  if (parts.empty()) return "";
  std::string s = parts.size() == 1 ? "; the nearest is " : "; the nearest are ";
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) s += k + 1 == parts.size() ? " and " : ", ";
    s += parts[k];
  }
  return s + " (" + in_quotes("--columns " + std::string(example) + "=NAME") + " names a column outright)";
}

}  // namespace

// Walks the text once. Text inside () or [] is dropped at any depth of nesting, and brackets, like
// gap characters, only mark a word break. The underscore is written before the next kept
// character, so leading and trailing gaps vanish. "C-axis Trend [deg]" gives "c", then "_axis",
// then "_trend", and the bracket and the blank before it add nothing. Only A to Z are lowered;
// other bytes, such as those of UTF-8 letters, pass unchanged.
std::string folded_name(std::string_view text) {
  std::string out;
  bool gap = false;
  int brackets = 0;
  for (const char c : text) {
    if (c == '(' || c == '[') {
      ++brackets;
      gap = true;
      continue;
    }
    // A closing bracket with none open is not special and is kept as an ordinary character.
    if ((c == ')' || c == ']') && brackets > 0) {
      --brackets;
      gap = true;
      continue;
    }
    if (brackets > 0) continue;
    if (is_gap(c)) {
      gap = true;
      continue;
    }
    if (gap && !out.empty()) out += '_';
    gap = false;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

InputError missing_columns(std::string_view file, const Row& header, std::span<const ColumnSpec> specs,
                           const HeaderColumns& found, const std::vector<std::string_view>& missing) {
  // A column missing because '--columns' gave its header to another column: said so at
  // that header, not as though the file lacked it.
  for (const std::string_view name : missing) {
    // The missing column's own index is -1, so any field matched below belongs to another column.
    // The error then points at that field's column rather than at column 1.
    const auto spec = std::find_if(specs.begin(), specs.end(), [&](const ColumnSpec& c) { return c.name == name; });
    if (spec == specs.end()) continue;
    for (std::size_t s = 0; s < specs.size(); ++s) {
      const int f = s < found.index.size() ? found.index[s] : -1;
      if (f < 0 || !names(*spec, folded_name(header.fields[static_cast<std::size_t>(f)].text))) continue;
      const Field& field = header.fields[static_cast<std::size_t>(f)];
      return InputError({{std::string(file), header.line, field.column,
                          "Expected a column for " + in_quotes(name) + ", found its header " + in_quotes(field.text) +
                              " given to " + in_quotes(specs[s].name) + " by " + in_quotes("--columns") + " (" +
                              in_quotes("--columns " + std::string(name) + "=NAME") + " names another)"}});
    }
  }
  // Otherwise one error, at column 1 of the header row, lists every missing name and every header
  // found, then adds the suggestion clause.
  std::vector<std::string> names(missing.begin(), missing.end());
  return InputError({{std::string(file), header.line, 1,
                      std::string(missing.size() == 1 ? "Expected a column named " : "Expected columns named ") +
                          listed(names) + " in the header row, found " + headers_found(header) +
                          suggestion(header, taken_fields(header, found), specs, missing)}});
}

HeaderColumns find_columns(std::string_view file, const Row& header, std::span<const ColumnSpec> specs,
                           const ColumnMap& map) {
  // index starts at -1 for every spec. taken is kept per header field and mapped per spec, so a
  // header given by --columns is not matched again by name.
  HeaderColumns out;
  out.index.assign(specs.size(), -1);
  std::vector<bool> taken(header.fields.size(), false);
  std::vector<bool> mapped(specs.size(), false);
  auto refuse = [&](int column, std::string message) {
    return InputError({{std::string(file), header.line, column, std::move(message)}});
  };

  // The user's names first: each names one header outright.
  for (const auto& [name, text] : map) {
    std::size_t s = 0;
    while (s < specs.size() && specs[s].name != folded_name(name)) ++s;
    if (s == specs.size()) {
      throw refuse(1, "Expected a column of this file type in " + in_quotes("--columns") + ", found " + in_quotes(name));
    }
    int field = -1;
    // An exact match of the typed header wins. Only when there is none does a folded match count,
    // taking the first such field, so a header "C trend (°)" can be typed as "c trend".
    for (std::size_t f = 0; f < header.fields.size() && field < 0; ++f) {
      if (header.fields[f].text == text) field = static_cast<int>(f);
    }
    for (std::size_t f = 0; f < header.fields.size() && field < 0; ++f) {
      if (!header.fields[f].text.empty() && folded_name(header.fields[f].text) == folded_name(text)) {
        field = static_cast<int>(f);
      }
    }
    if (field < 0) {
      // The nearest header to the one the user typed.
      const ColumnSpec typed{text, {}, true};
      std::string nearest;
      if (const int f = nearest_free(header, taken, typed); f >= 0) {
        nearest = "; the nearest is " + in_quotes(header.fields[static_cast<std::size_t>(f)].text);
      }
      throw refuse(1, "Expected the header " + in_quotes(text) + " that " + in_quotes("--columns") + " gives " +
                          in_quotes(specs[s].name) + ", found " + headers_found(header) + nearest);
    }
    const Field& f = header.fields[static_cast<std::size_t>(field)];
    // Two map entries for one header: the second is refused at that header's column.
    if (taken[static_cast<std::size_t>(field)]) {
      throw refuse(f.column, "Expected one column for the header " + in_quotes(f.text) + ", found " +
                                 in_quotes("--columns") + " giving it to two columns, one of them " +
                                 in_quotes(specs[s].name));
    }
    taken[static_cast<std::size_t>(field)] = true;
    mapped[s] = true;
    out.index[s] = field;
  }

  // Every header still free is then matched, in row order, by its folded text against the names of
  // every spec.
  for (std::size_t f = 0; f < header.fields.size(); ++f) {
    const Field& field = header.fields[f];
    if (field.text.empty() || taken[f]) continue;
    const std::string folded = folded_name(field.text);
    bool known = false;
    for (std::size_t s = 0; s < specs.size(); ++s) {
      if (!names(specs[s], folded)) continue;
      known = true;
      // A header naming a column the user already mapped is not taken, only warned about. It
      // counts as known, so it gets no second warning below.
      if (mapped[s]) {
        out.warnings.push_back({std::string(file), header.line, field.column,
                                "Column " + in_quotes(field.text) + " is left out: " + in_quotes("--columns") +
                                    " takes " + in_quotes(header.fields[static_cast<std::size_t>(out.index[s])].text) +
                                    " for " + in_quotes(specs[s].name),
                                true});
        continue;
      }
      // Two free headers for one unmapped column: the first in row order was kept, and the second
      // is refused with both named.
      if (out.index[s] >= 0) {
        throw refuse(field.column, "Expected one column for " + in_quotes(specs[s].name) + ", found " +
                                       in_quotes(header.fields[static_cast<std::size_t>(out.index[s])].text) + " and " +
                                       in_quotes(field.text));
      }
      out.index[s] = static_cast<int>(f);
      taken[f] = true;
    }
    // A header that names no column is left out with a warning, not an error.
    if (!known) {
      out.warnings.push_back({std::string(file), header.line, field.column,
                              "Column " + in_quotes(field.text) + " is not one this file type has; it is left out",
                              true});
    }
  }

  out.headers.resize(specs.size());
  std::vector<std::string_view> missing;
  for (std::size_t s = 0; s < specs.size(); ++s) {
    // An absent column carries its own name as its header, so later messages always have a label
    // for it.
    out.headers[s] = out.index[s] >= 0 ? header.fields[static_cast<std::size_t>(out.index[s])].text
                                       : std::string(specs[s].name);
    if (specs[s].required && out.index[s] < 0) missing.push_back(specs[s].name);
  }
  // Required columns are checked only after every header is placed, so one error lists all the
  // missing columns together.
  if (!missing.empty()) throw missing_columns(file, header, specs, out, missing);
  return out;
}

// Splits on every comma. Each item needs an '=' with a non-empty name before it and a non-empty
// header after it, blanks and tabs trimmed. Only the first '=' splits, so a header may contain '='
// but never a comma. An empty text, a trailing comma or "c_trend=" throws. When both names are in
// names, "c_trend = Caz, c_plunge=Cpl" gives (c_trend, Caz) then (c_plunge, Cpl).
ColumnMap parse_column_map(std::string_view text, std::span<const std::string_view> names) {
  ColumnMap map;
  auto trimmed = [](std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
  };
  std::string known;
  for (std::size_t k = 0; k < names.size(); ++k) known += (k > 0 ? ", " : "") + std::string(names[k]);
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    const std::string_view item = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
    const std::size_t equals = item.find('=');
    const std::string_view name = trimmed(item.substr(0, equals));
    const std::string_view header = equals == std::string_view::npos ? std::string_view() : trimmed(item.substr(equals + 1));
    if (equals == std::string_view::npos || name.empty() || header.empty()) {
      throw std::invalid_argument("Option '--columns' needs NAME=HEADER pairs separated by commas, found " +
                                  in_quotes(item));
    }
    const std::string folded = folded_name(name);
    // The folded name is looked up in names as it stands, so only folded entries in names can
    // match.
    if (std::find(names.begin(), names.end(), folded) == names.end()) {
      throw std::invalid_argument("Option '--columns' names a column " + in_quotes(name) + " that is not one of " +
                                  known);
    }
    // Duplicates are found on folded names, so "C-Trend" and "c_trend" name the same column twice.
    for (const auto& [n, h] : map) {
      if (n == folded) throw std::invalid_argument("Option '--columns' names the column " + in_quotes(name) + " twice");
    }
    map.emplace_back(folded, std::string(header));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return map;
}

}  // namespace tavrin::tables

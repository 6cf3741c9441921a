/*
 * Cuts a spreadsheet's text export into a header row and data rows of fields, keeping each field's
 * line and character column for diagnostics. split_delimited makes two passes over the text with
 * Lines. The first pass looks among comment and blank lines for the first title comment. The
 * second pass finds the header row, settles the separator (given, or detected from the header) and
 * passes every later line to cut. Lines that cut refuses become diagnostics in errors rather than
 * rows, while a missing header, an undetectable separator or a header that cannot be cut throw
 * InputError at once.
 */
#include "tables/delimited_text.h"

#include <array>

#include "tables/input_bounds.h"

namespace tavrin::tables {

namespace {

// Skipped when it opens the text, so that it is not read as part of the first header name.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kQuote = '"';
constexpr char kCommentMark = '#';

// A line as Lines yields it: its number counted from 1 and its text without the line end, viewing
// the caller's text.
struct Line {
  int number = 0;
  std::string_view text;
};

// The lines of text one after the other, whatever their ends (LF, CRLF or CR), none of
// them kept: a file of endless blank lines costs no memory.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  // Yields the next line, or returns false past the end. A CR directly followed by LF is one line
  // end, so "a\r\nb" gives "a" then "b"; a lone CR or LF also ends a line. A text ending in a line
  // end yields no empty last line, because start_ then equals the size.
  bool next(Line& line) {
    if (start_ >= text_.size()) return false;
    std::size_t end = text_.find_first_of("\r\n", start_);
    if (end == std::string_view::npos) end = text_.size();
    line = {++number_, text_.substr(start_, end - start_)};
    if (end < text_.size() && text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n') ++end;
    start_ = end + 1;
    return true;
  }
  // The number of lines yielded so far; split_delimited places a missing header on the line after
  // it.
  int count() const { return number_; }

 private:
  std::string_view text_;
  std::size_t start_ = 0;
  int number_ = 0;
};

// A UTF-8 continuation byte does not start a character.
bool starts_character(char c) { return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U; }

// Column of the byte at offset: 1 plus the count of character-starting bytes before it, so a
// multi-byte character counts once; an offset of line.size() gives the column just past the end.
int column_of(std::string_view line, std::size_t offset) {
  int column = 1;
  for (std::size_t k = 0; k < offset && k < line.size(); ++k) {
    if (starts_character(line[k])) ++column;
  }
  return column;
}

// The columns of offsets of one line asked for in increasing order, each counted on from
// the last, so that cutting a line of many fields takes time linear in its length.
class ColumnCounter {
 public:
  explicit ColumnCounter(std::string_view line) : line_(line) {}
  // Offsets must not decrease: an offset smaller than the last one returns the last column
  // unchanged.
  int at(std::size_t offset) {
    for (; offset_ < offset && offset_ < line_.size(); ++offset_) {
      if (starts_character(line_[offset_])) ++column_;
    }
    return column_;
  }

 private:
  std::string_view line_;
  std::size_t offset_ = 0;
  int column_ = 1;
};

// A tab is a blank only when it is not the separator; otherwise the blanks skipped before a field
// would swallow the separators between tab-separated fields.
bool is_blank(char c, char separator) { return c == ' ' || (c == '\t' && separator != '\t'); }

std::string_view trimmed(std::string_view s, char separator) {
  while (!s.empty() && is_blank(s.front(), separator)) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back(), separator)) s.remove_suffix(1);
  return s;
}

// True for an empty or all-blank line, and for one whose first non-blank character is '#'.
bool is_comment_or_blank(std::string_view line) {
  for (const char c : line) {
    if (c == ' ' || c == '\t') continue;
    return c == kCommentMark;
  }
  return true;
}

// The sample's name on a comment line "# title: TEXT" (the word in any case), without
// the blanks around it; nothing on any other line or when TEXT is empty.
std::optional<std::string> title_of(std::string_view line) {
  // Only called on lines that is_comment_or_blank accepts, so the first '#' is the line's first
  // non-blank character.
  std::size_t k = line.find(kCommentMark);
  if (k == std::string_view::npos) return std::nullopt;
  std::string_view rest = line.substr(k + 1);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  constexpr std::string_view kWord = "title";
  if (rest.size() < kWord.size()) return std::nullopt;
  for (std::size_t j = 0; j < kWord.size(); ++j) {
    // Setting bit 0x20 turns an ASCII capital into its lower case, so "Title" and "TITLE" both
    // match.
    if ((rest[j] | 0x20) != kWord[j]) return std::nullopt;
  }
  rest.remove_prefix(kWord.size());
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  if (rest.empty() || rest.front() != ':') return std::nullopt;
  rest.remove_prefix(1);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
  if (rest.empty()) return std::nullopt;
  return std::string(rest);
}

// Cuts one line into fields; a diagnostic when a quote is left open or text follows a
// closing quote.
std::optional<Diagnostic> cut(std::string_view file, const Line& line, char separator, Row& row) {
  // end_column is filled before any field, so that width_problem can point just past the line's
  // last character when fields are missing.
  row.line = line.number;
  row.end_column = column_of(line.text, line.text.size());
  const std::string_view s = line.text;
  ColumnCounter columns(s);
  std::size_t k = 0;
  // Each turn reads one field starting at k and leaves k either on the separator after it or at
  // the end of the line. A line ending in a separator therefore gets an empty last field: "a,b,"
  // gives "a", "b" and "".
  for (;;) {
    while (k < s.size() && is_blank(s[k], separator)) ++k;
    Field f;
    f.column = columns.at(k);
    if (k < s.size() && s[k] == kQuote) {
      const std::size_t open = k++;
      bool closed = false;
      while (k < s.size()) {
        if (s[k] == kQuote) {
          // Inside quotes, a doubled quote stands for one quote character and does not close the
          // field.
          if (k + 1 < s.size() && s[k + 1] == kQuote) {
            f.text += kQuote;
            k += 2;
            continue;
          }
          ++k;
          closed = true;
          break;
        }
        f.text += s[k++];
      }
      if (!closed) {
        // Points at the opening quote's column and shows the rest of the line from it; the fields
        // already cut stay in row, but split_delimited keeps no row that has a problem.
        return Diagnostic{std::string(file), line.number, f.column,
                          "Expected a closing quote, found the end of the line after " + in_quotes(s.substr(open))};
      }
      while (k < s.size() && is_blank(s[k], separator)) ++k;
      // Only blanks may follow a closing quote. The diagnostic shows the text from there up to the
      // next separator: for the line "a"x,b it shows x at column 4.
      if (k < s.size() && s[k] != separator) {
        const std::size_t next = s.find(separator, k);
        return Diagnostic{std::string(file), line.number, columns.at(k),
                          "Expected a separator after the closing quote, found " +
                              in_quotes(s.substr(k, next == std::string_view::npos ? s.npos : next - k))};
      }
    } else {
      const std::size_t next = s.find(separator, k);
      const std::size_t end = next == std::string_view::npos ? s.size() : next;
      // An unquoted field keeps any quote inside it as text and loses only the blanks around it.
      f.text = std::string(trimmed(s.substr(k, end - k), separator));
      k = end;
    }
    row.fields.push_back(std::move(f));
    // k at the end of the line means the last field has been read; otherwise k is on a separator
    // and steps past it.
    if (k >= s.size()) return std::nullopt;
    ++k;  // the separator
  }
}

// True also for a row without fields.
bool all_empty(const Row& row) {
  for (const Field& f : row.fields) {
    if (!f.text.empty()) return false;
  }
  return true;
}

// The separator that the header row uses most, outside quotes; none when it shows none
// or two kinds as often.
std::optional<Separator> detected(std::string_view header) {
  constexpr std::array<Separator, 3> kinds = {Separator::Comma, Separator::Semicolon, Separator::Tab};
  std::array<int, 3> counts{};
  // Each quote character toggles in_quotes, so a doubled quote inside a quoted name leaves it
  // unchanged, and separators inside quotes are not counted.
  bool in_quotes = false;
  for (const char c : header) {
    if (c == kQuote) in_quotes = !in_quotes;
    if (in_quotes) continue;
    for (std::size_t j = 0; j < kinds.size(); ++j) {
      if (c == separator_char(kinds[j])) ++counts[j];
    }
  }
  std::optional<Separator> best;
  int best_count = 0;
  bool tie = false;
  // Only a strictly larger count takes the lead and clears a tie, so counts 3, 3, 5 give tab while
  // 2, 3, 3 give none; when every count is 0, best stays empty. For example, the header "a;b;c,d"
  // counts 1 comma and 2 semicolons and gives semicolon.
  for (std::size_t j = 0; j < kinds.size(); ++j) {
    if (counts[j] > best_count) {
      best = kinds[j];
      best_count = counts[j];
      tie = false;
    } else if (counts[j] == best_count && best_count > 0) {
      tie = true;
    }
  }
  if (tie) return std::nullopt;
  return best;
}

}  // namespace

std::optional<Separator> separator_named(std::string_view name) {
  if (name == "comma") return Separator::Comma;
  if (name == "semicolon") return Separator::Semicolon;
  if (name == "tab") return Separator::Tab;
  return std::nullopt;
}

std::string_view separator_name(Separator s) {
  switch (s) {
    case Separator::Comma: return "comma";
    case Separator::Semicolon: return "semicolon";
    case Separator::Tab: return "tab";
  }
  return "";
}

char separator_char(Separator s) {
  switch (s) {
    case Separator::Comma: return ',';
    case Separator::Semicolon: return ';';
    case Separator::Tab: return '\t';
  }
  return ',';
}

// Fewer fields than width are reported at the row's end column. Extra fields are refused only when
// one of them holds text, at the first such field's column. With a 3-field header, "a,b," fits
// (its fourth field is empty), "a,b" gives "found 2", and "a,b,c,d" gives "found 4 with" and the
// quoted d.
std::optional<Diagnostic> width_problem(std::string_view file, const Row& row, std::size_t width) {
  const std::string expected = "Expected " + std::to_string(width) + " fields as in the header row, found ";
  if (row.fields.size() < width) {
    return Diagnostic{std::string(file), row.line, row.end_column, expected + std::to_string(row.fields.size())};
  }
  for (std::size_t k = width; k < row.fields.size(); ++k) {
    if (!row.fields[k].text.empty()) {
      return Diagnostic{std::string(file), row.line, row.fields[k].column,
                        expected + std::to_string(row.fields.size()) + " with " + in_quotes(row.fields[k].text)};
    }
  }
  return std::nullopt;
}

DelimitedText split_delimited(std::string_view file, std::string_view text, std::optional<Separator> separator,
                              std::size_t planes_per_row) {
  check_text_bounds(file, text);
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());

  DelimitedText out;
  Line l;
  // This pass sees every comment or blank line, before or after the header, and stops at the first
  // title comment; any later title comments are ignored.
  for (Lines all(text); all.next(l);) {
    if (!is_comment_or_blank(l.text)) continue;
    if (auto t = title_of(l.text)) {
      out.title = std::move(*t);
      out.title_line = l.number;
      break;
    }
  }
  Lines lines(text);
  bool found = false;
  // Skips comment and blank lines up to the header. found tells an exhausted text from a header
  // line, since l keeps the last line read in both cases.
  while ((found = lines.next(l)) && is_comment_or_blank(l.text)) {
  }
  if (!found) {
    throw InputError({{std::string(file), lines.count() + 1, 1,
                       "Expected a header row of column names, found the end of the file"}});
  }
  const Line header = l;
  // A separator given by the caller is used even when the header shows another one more often.
  if (!separator) separator = detected(header.text);
  if (!separator) {
    throw InputError({{std::string(file), header.number, 1,
                       "Expected a header row of column names separated by commas, semicolons or tabs, found " +
                           in_quotes(header.text)}});
  }
  out.separator = *separator;
  const char sep = separator_char(*separator);
  // A header that cannot be cut refuses the whole text, since no data row can be read without its
  // columns.
  if (auto d = cut(file, header, sep, out.header)) throw InputError({*d});

  std::size_t rows = 0;  // kept or refused
  while (lines.next(l)) {
    if (is_comment_or_blank(l.text)) continue;
    Row row;
    const auto problem = cut(file, l, sep, row);
    // Rows of only empty fields, such as ",,," from a spreadsheet, are skipped and not counted; a
    // row with a problem is counted whatever its fields.
    if (!problem && all_empty(row)) continue;
    // The bound is checked as each counted row arrives, before the row is kept or refused.
    check_plane_count(file, l.number, ++rows, planes_per_row);
    if (problem) {
      out.errors.push_back(*problem);
      continue;
    }
    out.rows.push_back(std::move(row));
  }
  return out;
}

}  // namespace tavrin::tables

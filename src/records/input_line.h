// One input line as the reads see it: carriage returns dropped, and tabs standing for
// blanks up to the next tab stop. Columns are worked out only as far as a read looks,
// so a line of a million tabs costs what its first fields cost. Also: the longest line
// accepted, and whether a line looks like a tab- or comma-separated spreadsheet export.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrin::records {

// Characters of the longest input line, tabs counted once: far above any record of the
// input files (a selection list of 500 identifiers fits in 6,000), low enough that a
// file with no line end (a device, a binary file) fails at once.
inline constexpr std::size_t kMaxLineLength = 65536;

// Tab stops every 8 columns unless TABSIZE says otherwise (1 to 1000).
inline constexpr int kDefaultTabSize = 8;
inline constexpr int kMaxTabSize = 1000;

class InputLine {
 public:
  InputLine() = default;
  // raw: the line without its line feed; tab_size 0 leaves tabs as they are.
  InputLine(std::string raw, int tab_size);

  // The character of column (0-based): a blank past the end of the line.
  char at(std::size_t column);
  // Columns worked out so far.
  std::size_t expanded_columns() const { return cols_.size(); }
  // The line's characters, carriage returns dropped, tabs not expanded.
  const std::string& raw() const { return raw_; }
  // The column (0-based) where raw()[index] stands once tabs are expanded.
  std::size_t column_of(std::size_t index) const { return column_after(0, 0, index); }
  // The same, counted on from raw()[from] standing at column.
  std::size_t column_after(std::size_t column, std::size_t from, std::size_t index) const;

 private:
  // Expands raw_ into cols_ until column is covered or the line is used up.
  void expand_to(std::size_t column);

  std::string raw_;
  int tab_size_ = 0;
  std::string cols_;      // the columns worked out so far
  std::size_t next_ = 0;  // first character of raw_ not yet in cols_
};

// A line whose values are separated by tabs or by commas, as a spreadsheet writes it:
// at least two separators between its first and last visible characters.
enum class Separation { None, Tabs, Commas };
Separation separation_of(std::string_view raw);

// What a message about a field that could not be read adds about its line, or nothing:
// "the line is tab-separated, but its fields are read by column" (or comma-separated),
// "the line begins with a byte-order mark (\uFEFF)".
std::string remark_on(std::string_view raw);

// The tab width of input records: TABSIZE when it holds a whole number from 1 to
// kMaxTabSize and nothing else, else kDefaultTabSize.
int tab_size_from_environment();

}  // namespace tavrin::records

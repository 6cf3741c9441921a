// The text of an EBSD map file as its readers take it: one line at a time (a final
// carriage return dropped), split into fields at tabs and spaces, each field with its
// column (from 1), and the first fault thrown as tables::InputError at FILE:LINE:COLUMN.
// A read is a stream: only the line being read is held.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "maps/ebsd_map.h"

namespace tavrin::maps {

struct MapField {
  std::string_view text;
  int column = 1;
};

class MapLines {
 public:
  // total_bytes: the input's size, for the progress (0 when unknown).
  MapLines(std::string file, std::istream& in, std::uint64_t total_bytes, ReadProgress progress);
  // Reads the next line; false at the end of the input.
  bool next();
  std::string_view line() const { return line_; }
  int number() const { return number_; }
  const std::string& file() const { return file_; }
  // The line's fields, split at tabs and spaces.
  const std::vector<MapField>& fields();
  // Throws tables::InputError naming this line (or line, when given) and column.
  [[noreturn]] void fail(int column, const std::string& message, int line = 0) const;
  // The finite number a field holds, or a refusal naming what (a column's name) it is.
  double number(const MapField& field, std::string_view what);
  // The whole number a field holds, or a refusal.
  std::int64_t whole(const MapField& field, std::string_view what);

 private:
  std::string file_;
  std::istream& in_;
  std::uint64_t total_bytes_ = 0, read_bytes_ = 0;
  ReadProgress progress_;
  std::string line_;
  int number_ = 0;
  std::vector<MapField> fields_;
  bool split_ = false;
};

// The text after a header key ("XCells\t30" -> "30", "# XSTEP: 1.0" -> "1.0"), trimmed.
std::string_view trimmed(std::string_view text);
// Whether text starts with key, letters compared without case.
bool starts_with_word(std::string_view text, std::string_view key);

}  // namespace tavrin::maps

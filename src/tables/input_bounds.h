// The bounds of every text input of the tables (a table of planes, EBSD grains, a DATA
// file read by the converter), stated once and enforced as the text comes in, so that
// a file without line ends (a device, a binary file), a huge field or a file of endless
// blank lines is refused after reading at most a bound's worth of it, in time linear in
// what was read:
//   - a line of at most kMaxLineBytes bytes (the classic reader's limit);
//   - a file of at most kMaxTextBytes bytes;
//   - text in UTF-8 (or ASCII): a UTF-16 or UTF-32 byte-order mark, or a NUL byte
//     (binary data, or UTF-16 without its mark), is refused;
//   - at most kMaxPlanes twin planes (the inversion's limit): a table's row is one plane,
//     an EBSD grain's row three, refused at the first row past it.
// Lines count from 1 as the readers count them: a line ends at LF, CRLF or CR.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/twin_data.h"
#include "records/input_line.h"
#include "tables/diagnostics.h"

namespace tavrin::tables {

inline constexpr std::size_t kMaxLineBytes = records::kMaxLineLength;
inline constexpr std::size_t kMaxTextBytes = std::size_t{64} << 20;
inline constexpr std::size_t kMaxPlanes = core::TwinDataSet::kCapacity;

// Follows a text as it comes, piece by piece; throws InputError, at the line and column
// where it is crossed, at the first bound the text crosses.
class TextBounds {
 public:
  explicit TextBounds(std::string_view file) : file_(file) {}
  void take(std::string_view piece);

 private:
  [[noreturn]] void refuse(int column, const std::string& message) const;

  std::string_view file_;
  std::size_t bytes_ = 0;       // bytes taken so far
  int line_ = 1;                // the line of the next byte
  std::size_t line_bytes_ = 0;  // bytes of that line so far
  bool after_cr_ = false;       // the last byte was a CR (a LF next ends no further line)
  std::string head_;            // the first bytes, kept to recognise a byte-order mark
};

// The whole text at once, as TextBounds takes it.
void check_text_bounds(std::string_view file, std::string_view text);

// A row past the plane limit, at its line: planes_per_row is 1 for a table, 3 for EBSD
// grains. Nothing while rows * planes_per_row is within kMaxPlanes.
void check_plane_count(std::string_view file, int line, std::size_t rows, std::size_t planes_per_row);

}  // namespace tavrin::tables

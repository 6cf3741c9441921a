/*
 * Enforces the text bounds as text streams in. TextBounds::take scans each piece byte by byte,
 * tracking the line and its length. It keeps the first four bytes to spot a byte-order mark and
 * adds each piece to a running total; every refusal throws through refuse at the current line.
 * check_text_bounds runs the same scan over a whole text, and check_plane_count checks a row count
 * against the plane limit.
 */
#include "tables/input_bounds.h"

#include <string>

namespace tavrin::tables {

namespace {

constexpr std::size_t kMarkBytes = 4;  // the longest byte-order mark, UTF-32's

// The encoding a byte-order mark at the start of a text names, or nothing.
std::string_view foreign_mark(std::string_view head) {
  // UTF-32 is tested first, because its little-endian mark begins with the little-endian UTF-16
  // mark, which would otherwise match.
  if (head.starts_with(std::string_view("\x00\x00\xFE\xFF", 4)) || head.starts_with(std::string_view("\xFF\xFE\x00\x00", 4)))
    return "UTF-32";
  if (head.starts_with("\xFE\xFF") || head.starts_with("\xFF\xFE")) return "UTF-16";
  return {};
}

// Whole mebibytes, rounded down: 64 << 20 bytes prints as "64 MiB".
std::string mebibytes(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

}  // namespace

void TextBounds::refuse(int column, const std::string& message) const {
  throw InputError({{std::string(file_), line_, column, message}});
}

void TextBounds::take(std::string_view piece) {
  // The mark is looked for while fewer than four bytes are held, so a mark split across pieces is
  // still found.
  if (head_.size() < kMarkBytes) {
    head_.append(piece.substr(0, kMarkBytes - head_.size()));
    const std::string_view encoding = foreign_mark(head_);
    if (!encoding.empty()) {
      line_ = 1;
      refuse(1, "Expected text in UTF-8, found a " + std::string(encoding) + " byte-order mark " +
                    records::quote(head_.substr(0, encoding == "UTF-32" ? 4 : 2)) + "; save the file as UTF-8");
    }
  }
  for (std::size_t k = 0; k < piece.size(); ++k) {
    const char c = piece[k];
    if (c == '\n' || c == '\r') {
      // CR, LF and CRLF each end exactly one line: an LF right after a CR adds nothing.
      if (!(c == '\n' && after_cr_)) ++line_;
      line_bytes_ = 0;
      after_cr_ = c == '\r';
      continue;
    }
    after_cr_ = false;
    // line_bytes_ has not yet counted this byte, so adding 1 gives its column, counted from 1.
    if (c == '\0') {
      refuse(static_cast<int>(line_bytes_) + 1,
             "Expected text, found the byte '\\x00' (a binary file, or text in UTF-16 without its byte-order mark)");
    }
    if (++line_bytes_ > kMaxLineBytes) {
      refuse(static_cast<int>(kMaxLineBytes) + 1,
             "Expected a line of at most " + std::to_string(kMaxLineBytes) + " bytes, found a longer one");
    }
  }
  // The size bound is checked once per piece, after all its bytes are scanned, so the line
  // reported is the one after the piece's last line end.
  bytes_ += piece.size();
  if (bytes_ > kMaxTextBytes) {
    refuse(1, "Expected a file of at most " + mebibytes(kMaxTextBytes) + ", found more by this line");
  }
}

void check_text_bounds(std::string_view file, std::string_view text) {
  TextBounds bounds(file);
  bounds.take(text);
}

void check_plane_count(std::string_view file, int line, std::size_t rows, std::size_t planes_per_row) {
  // For EBSD grains, at 3 planes a row, refusal starts at the row that brings the total past
  // kMaxPlanes; the message's row count is kMaxPlanes / 3, rounded down.
  if (rows * planes_per_row <= kMaxPlanes) return;
  const std::string limit = std::to_string(kMaxPlanes);
  throw InputError({{std::string(file), line, 1,
                     planes_per_row == 1
                         ? "Expected at most " + limit + " twin planes, one a row, found more from this row on"
                         : "Expected at most " + limit + " twin planes, " + std::to_string(planes_per_row) +
                               " a row (" + std::to_string(kMaxPlanes / planes_per_row) +
                               " rows), found more from this row on"}});
}

}  // namespace tavrin::tables

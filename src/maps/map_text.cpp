/*
 * Reads a map file as a stream of lines: next() advances one line, counting lines and bytes and
 * reporting progress, and fields() splits that line into fields and keeps the split until the next
 * call of next(). The fields are views into the held line, so each call of next() makes the
 * earlier fields stale. number() and whole() parse one field strictly. Every refusal goes through
 * fail(), which throws at file, line and column. trimmed() and starts_with_word() serve the
 * readers' header keys.
 */
#include "maps/map_text.h"

#include <charconv>
#include <cmath>

#include "tables/diagnostics.h"

namespace tavrin::maps {

namespace {
// Lines between two calls of the progress.
constexpr int kProgressLines = 1 << 16;
// The longest line a map file may hold; longer is taken for a file that is not a map.
constexpr std::size_t kMaxLine = 1 << 16;
}  // namespace

MapLines::MapLines(std::string file, std::istream& in, std::uint64_t total_bytes, ReadProgress progress)
    : file_(std::move(file)), in_(in), total_bytes_(total_bytes), progress_(std::move(progress)) {}

bool MapLines::next() {
  if (!std::getline(in_, line_)) return false;
  ++number_;
  // The + 1 counts the newline that getline consumed and did not store.
  read_bytes_ += line_.size() + 1;
  // The length is checked before a final carriage return is dropped, so that character counts
  // toward the limit.
  if (line_.size() > kMaxLine) fail(1, "Expected a line of at most " + std::to_string(kMaxLine) + " characters");
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  // The cached fields hold views into the previous line, so they must be split again.
  split_ = false;
  // Progress is sent only when the size is known, and once every kProgressLines lines. It is the
  // fraction of bytes read, so 1,000,000 of 4,000,000 bytes gives 0.25.
  if (progress_ && total_bytes_ > 0 && number_ % kProgressLines == 0) {
    progress_(static_cast<double>(read_bytes_) / static_cast<double>(total_bytes_));
  }
  return true;
}

const std::vector<MapField>& MapLines::fields() {
  if (split_) return fields_;
  fields_.clear();
  const std::string_view s = line_;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == '\t' || s[i] == ' ')) ++i;
    if (i >= s.size()) break;
    const std::size_t start = i;
    while (i < s.size() && s[i] != '\t' && s[i] != ' ') ++i;
    // Columns count bytes from 1: in "  12\t3.5" the fields are "12" at column 3 and "3.5" at
    // column 6.
    fields_.push_back({s.substr(start, i - start), static_cast<int>(start) + 1});
  }
  split_ = true;
  return fields_;
}

void MapLines::fail(int column, const std::string& message, int line) const {
  // A line of 0, the default, means the line last read.
  throw tables::InputError({{file_, line > 0 ? line : number_, column, message}});
}

double MapLines::number(const MapField& field, std::string_view what) {
  double v = 0.0;
  std::string_view t = field.text;
  // from_chars takes no leading '+', so one is dropped here; a lone "+" is left empty and is
  // refused below.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole field must be consumed, so "1.5x" is refused; a value out of double's range sets ec.
  if (ec != std::errc() || end != t.data() + t.size() || t.empty()) {
    fail(field.column, "Expected a number in '" + std::string(what) + "', found " + tables::in_quotes(field.text));
  }
  // from_chars accepts "inf" and "nan", so they are refused here.
  if (!std::isfinite(v)) {
    fail(field.column, "Expected a finite number in '" + std::string(what) + "', found " + tables::in_quotes(field.text));
  }
  return v;
}

std::int64_t MapLines::whole(const MapField& field, std::string_view what) {
  std::int64_t v = 0;
  const std::string_view t = field.text;
  // No '+' is dropped here, so "+5" is refused, as is any value beyond the range of int64.
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || end != t.data() + t.size() || t.empty()) {
    fail(field.column, "Expected a whole number in '" + std::string(what) + "', found " + tables::in_quotes(field.text));
  }
  return v;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == ':')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool starts_with_word(std::string_view text, std::string_view key) {
  if (text.size() < key.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    char a = text[i], b = key[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  // The key must end at a blank, a colon or the end of the text. So "XCells" matches "xcells: 30"
  // but not "XCellsMax". Case is folded for ASCII letters only.
  return text.size() == key.size() || text[key.size()] == ' ' || text[key.size()] == '\t' ||
         text[key.size()] == ':';
}

}  // namespace tavrin::maps

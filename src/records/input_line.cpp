// Lazy tab expansion, the separation test and TABSIZE.
#include "records/input_line.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace tavrin::records {

InputLine::InputLine(std::string raw, int tab_size) : raw_(std::move(raw)), tab_size_(tab_size) {
  // Every carriage return is dropped, not only a trailing one, so raw() indexes and columns never
  // count one.
  std::erase(raw_, '\r');
}

void InputLine::expand_to(std::size_t column) {
  while (cols_.size() <= column && next_ < raw_.size()) {
    const char c = raw_[next_++];
    if (c == '\t' && tab_size_ > 0) {
      // This is the next multiple of tab_size_. With size 8 and 3 columns done, the stop is 8, so
      // 5 blanks are added.
      const std::size_t stop = (cols_.size() / tab_size_ + 1) * tab_size_;
      cols_.append(stop - cols_.size(), ' ');
    } else {
      cols_ += c;
    }
  }
}

char InputLine::at(std::size_t column) {
  expand_to(column);
  return column < cols_.size() ? cols_[column] : ' ';
}

std::size_t InputLine::column_after(std::size_t column, std::size_t from, std::size_t index) const {
  std::size_t col = column;
  // This uses the same tab rule as expand_to, but it stores nothing and costs one step per raw
  // character from `from` to `index`.
  for (std::size_t i = from; i < index && i < raw_.size(); ++i) {
    if (raw_[i] == '\t' && tab_size_ > 0) col = (col / tab_size_ + 1) * tab_size_;
    else ++col;
  }
  return col;
}

Separation separation_of(std::string_view raw) {
  const auto first = raw.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return Separation::None;
  const auto last = raw.find_last_not_of(" \t\r");
  // Trimming means that only separators between the first and last visible characters count;
  // "a\tb" has one tab and gives None.
  const std::string_view inner = raw.substr(first, last - first + 1);
  std::size_t tabs = 0, commas = 0;
  for (const char c : inner) {
    tabs += c == '\t';
    commas += c == ',';
  }
  // Tabs are tested first, so a line with two tabs and two commas counts as tab-separated.
  if (tabs >= 2) return Separation::Tabs;
  if (commas >= 2) return Separation::Commas;
  return Separation::None;
}

std::string remark_on(std::string_view raw) {
  switch (separation_of(raw)) {
    case Separation::Tabs: return "the line is tab-separated, but its fields are read by column";
    case Separation::Commas: return "the line is comma-separated, but its fields are read by column";
    case Separation::None: break;
  }
  if (raw.starts_with("\xEF\xBB\xBF")) return "the line begins with a byte-order mark (\\uFEFF)";
  return {};
}

int tab_size_from_environment() {
  const char* v = std::getenv("TABSIZE");
  if (v == nullptr || *v == '\0') return kDefaultTabSize;
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(v, &end, 10);
  // This rejects trailing characters such as "8x", overflow (errno) and values outside 1 to
  // kMaxTabSize.
  if (errno != 0 || end == v || *end != '\0' || n < 1 || n > kMaxTabSize) return kDefaultTabSize;
  return static_cast<int>(n);
}

}  // namespace tavrin::records

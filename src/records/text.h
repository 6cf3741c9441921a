// Fixed-length text: a blank-filled character buffer of a length fixed at creation.
// Assigning a value cuts it to the length or fills the rest with blanks, as every
// text of the program behaves (file names, titles, the run information fields).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrin::records {

class Text {
 public:
  explicit Text(std::size_t length, std::string_view value = {}) : buf_(length, ' ') {
    assign(value);
  }
  Text& operator=(std::string_view value) {
    assign(value);
    return *this;
  }
  // Cut to the length, or blank-fill the rest.
  void assign(std::string_view value) {
    const std::size_t n = value.size() < buf_.size() ? value.size() : buf_.size();
    buf_.replace(0, n, value.substr(0, n));
    buf_.replace(n, buf_.size() - n, buf_.size() - n, ' ');
  }
  std::size_t length() const { return buf_.size(); }
  std::string_view view() const { return buf_; }
  operator std::string_view() const { return buf_; }
  const std::string& str() const { return buf_; }
  // 0-based character access.
  char& operator[](std::size_t i) { return buf_[i]; }
  char operator[](std::size_t i) const { return buf_[i]; }
  // The text without trailing blanks.
  std::string_view trimmed_right() const {
    const auto last = buf_.find_last_not_of(' ');
    return last == std::string::npos ? std::string_view{} : std::string_view(buf_).substr(0, last + 1);
  }
  bool operator==(std::string_view other) const { return view() == other; }

 private:
  std::string buf_;
};

}  // namespace tavrin::records

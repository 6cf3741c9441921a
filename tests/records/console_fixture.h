// A record table whose console units are string streams, and the helpers that show
// records with a '|' after each line so that trailing blanks are visible.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "records/record_io.h"

namespace tavrin::records::testing {

// "ab\n\ncd\n" -> "ab|\n|\ncd|\n"
inline std::string marked(const std::string& s) {
  std::string out;
  for (const char c : s) {
    if (c == '\n') out += '|';
    out += c;
  }
  return out;
}

struct Console {
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  Units units{in, out, err};

  explicit Console(const std::string& keyboard = {}) : in(keyboard) {}
  std::string screen() const { return marked(out.str()); }
};

// The elements of v as the items of a read.
inline InList ints(std::vector<std::int32_t>& v) {
  InList l;
  add_in(l, std::span<std::int32_t>(v));
  return l;
}

// Records written by one formatted write to the screen.
inline std::string written(std::string_view format, const OutList& items) {
  Console c;
  write_items(c.units, 6, format, items);
  return c.screen();
}

}  // namespace tavrin::records::testing

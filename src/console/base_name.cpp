/*
 * Finds the last "/" by scanning the span from text_length, whose positions are 1-based. For "a/b"
 * (first 1, last 3), position 2 holds "/", so base is "b" and n is 1.
 */
#include "console/base_name.h"

#include "records/text_length.h"

namespace tavrin::console {

void base_name(std::int32_t& n, records::Text& base, std::string_view path) {
  const records::TextSpan s = records::text_length(path);
  if (s.first == s.last) {
    base = path.substr(s.first - 1, 1);
    n = 1;
    return;
  }
  // Position k is read as path[k - 1], so the last character itself is never checked.
  for (int k = s.last - 1; k >= s.first; --k) {
    if (path[k - 1] == '/') {
      base = path.substr(k, s.last - k);
      n = s.last - k;
      return;
    }
  }
  base = s.last >= s.first ? path.substr(s.first - 1, s.last - s.first + 1) : std::string_view{};
  n = s.last - s.first + 1;
}

}  // namespace tavrin::console

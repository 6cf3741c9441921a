/*
 * Takes the part of a path after its last slash, within the span textlen reports, into base, and
 * its length into n.
 */
#include "gral_below_int_lib/path2basename.h"

#include "gral_below_int_lib/textlen.h"

namespace tavrin::console {

void path2basename(std::int32_t& n, records::Text& base, std::string_view path) {
  const TextSpan s = textlen(path);
  // A one-character span is returned as it stands, even a lone slash.
  if (s.first == s.last) {
    base = path.substr(s.first - 1, 1);
    n = 1;
    return;
  }
  // Positions are 1-based: path[k - 1] is character k, so a slash at k leaves characters k+1 ..
  // last; a slash at last itself is not searched.
  for (int k = s.last - 1; k >= s.first; --k) {
    if (path[k - 1] == '/') {
      base = path.substr(k, s.last - k);
      n = s.last - k;
      return;
    }
  }
  // Without a slash the whole span is the base; last below first gives an empty base and n = last
  // - first + 1.
  base = s.last >= s.first ? path.substr(s.first - 1, s.last - s.first + 1) : std::string_view{};
  n = s.last - s.first + 1;
}

}  // namespace tavrin::console

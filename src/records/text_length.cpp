#include "records/text_length.h"

namespace tavrin::records {

TextSpan text_length(std::string_view text) {
  TextSpan s;
  s.first = 1;
  s.last = static_cast<int>(text.size());
  // Only the blank itself counts: a tab or a NUL is text.
  while (s.first < s.last && text[s.first - 1] == ' ') ++s.first;
  while (s.first < s.last && text[s.last - 1] == ' ') --s.last;
  return s;
}

std::string_view stretch(std::string_view text) {
  const TextSpan s = text_length(text);
  if (s.last < s.first) return {};
  return text.substr(s.first - 1, s.last - s.first + 1);
}

}  // namespace tavrin::records

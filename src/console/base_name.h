// The last component of a file path: what the file opening hands back to its caller.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/text.h"

namespace tavrin::console {

// base receives the part of path after its last "/" (surrounding blanks dropped), cut
// to or blank-filled to base's length; n its length. The search for "/" starts one
// character before the last, so a path ending in "/" keeps that slash ('a/b/' gives 'b/').
void base_name(std::int32_t& n, records::Text& base, std::string_view path);

}  // namespace tavrin::console

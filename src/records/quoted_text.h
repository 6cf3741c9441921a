// Text shown inside a message: characters that cannot be seen are written as escapes
// (a tab as \t, a control byte as \xNN, a byte that is not UTF-8 as \xNN, an invisible
// code point such as the byte-order mark as \uFEFF), and a long value is cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrin::records {

// Characters of a value shown in a message before it is cut with "...".
inline constexpr std::size_t kShownCharacters = 40;

// text with its invisible characters escaped; nothing is cut (file names).
std::string escape_invisible(std::string_view text);

// text escaped, between single quotes; cut after kShownCharacters characters with "..."
// and its length given: '1234567890123456789012345678901234567890...' (45 bytes).
// Every message that echoes what an input holds shows it so.
std::string quote(std::string_view text);

// text as it is, between single quotes: a file name or a word of the command line in a
// message of the programs.
std::string in_quotes(std::string_view text);

}  // namespace tavrin::records

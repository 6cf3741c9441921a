// The whole tavrin-convert command: options in, files and messages out, exit status
// back. Kept apart from main so that tests run it in-process.
#pragma once

#include <iosfwd>

namespace tavrin::convert_app {

// Exit status: 0 done (or --help); 1 an input rejected or a file that cannot be read or
// written (nothing is written then); 2 misuse, an output that is the input file included.
int run_convert(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace tavrin::convert_app

// The whole tavrin-synth command: options in, files and messages out, exit status back.
// Kept apart from main so that tests run it in-process.
#pragma once

#include <iosfwd>

namespace tavrin::synth_app {

// Exit status: 0 done (or --help), 1 a file could not be read or written, 2 misuse.
int run_synth(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace tavrin::synth_app

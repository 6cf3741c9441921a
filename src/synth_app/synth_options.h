// The command line of tavrin-synth: the data set's options (synth/generator_options.h)
// read from the words of the command line, and the help text.
#pragma once

#include <string>

#include "cli/command_words.h"
#include "synth/generator_options.h"

namespace tavrin::synth_app {

// A misuse of the command line: the three programs' one type.
using cli::UsageError;

// What the command line asks for: a data set, or the help text.
struct CommandLine {
  bool help = false;
  synth::Options options;
};

// Reads argv[1..argc-1]. Throws UsageError on misuse.
CommandLine parse_options(int argc, const char* const* argv);

// The text of --help.
std::string help_text();

}  // namespace tavrin::synth_app

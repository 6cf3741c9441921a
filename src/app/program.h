// The program from its command line to its exit status: with no arguments the console
// dialogue (banner, the three files chosen on the console, the inversion, the run
// summary); with the three file names a batch run that asks nothing, which may also
// write a JSON file and a figure page and run the analyses the options ask for.
#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/platform.h"

namespace tavrin::app {

// Exit statuses.
inline constexpr int kExitComplete = 0;
inline constexpr int kExitFailed = 1;   // a record that could not be read, a file that could not be opened
inline constexpr int kExitMisused = 2;  // a command line that cannot be understood
inline constexpr int kExitWarnings = 3; // --check: warnings, and no error


// The streams and the platform of one run. terminal: the input is a terminal, where the
// file chooser offers line editing.
struct ProgramIo {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  platform::Platform& platform;
  bool terminal = false;
};

int run_program(const std::vector<std::string>& args, const ProgramIo& io);

// The process entry: standard streams and the machine's platform.
int tavrin_main(int argc, char** argv);

}  // namespace tavrin::app

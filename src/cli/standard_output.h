// The end of what a program says on its standard output: text that did not get there (a
// full disk, a closed pipe) is a failure, with one line on the error stream.
#pragma once

#include <iosfwd>

namespace tavrin::cli {

// Flushes out; 0 when everything written reached it, else 1 after "Cannot write on the
// standard output" on err.
int standard_output_written(std::ostream& out, std::ostream& err);

}  // namespace tavrin::cli

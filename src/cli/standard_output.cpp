/*
 * Flushes the standard output and turns any failed write into status 1.
 */
#include "cli/standard_output.h"

#include <ostream>

namespace tavrin::cli {

int standard_output_written(std::ostream& out, std::ostream& err) {
  out.flush();
  if (out) return 0;
  err << "Cannot write on the standard output\n";
  err.flush();
  return 1;
}

}  // namespace tavrin::cli

/*
 * Builds the one-line text of a diagnostic, its line and column written in plain decimal.
 */
#include "records/diagnostic.h"

namespace tavrin::records {

std::string Diagnostic::text() const {
  return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + (warning ? "warning: " : "") +
         message;
}

}  // namespace tavrin::records

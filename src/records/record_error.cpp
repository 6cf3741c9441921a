// The one error type of the record layer: builds the diagnostic line once.
#include "records/record_error.h"

#include <utility>

#include "records/quoted_text.h"

namespace tavrin::records {

namespace {
std::string make_diagnostic(const std::string& message, int unit, const std::string& file, int line,
                            const std::string& detail) {
  std::string d = message + " in file '" + escape_invisible(file) + "' at line " + std::to_string(line) + " (unit " +
                  std::to_string(unit) + ")";
  // An empty detail leaves no trailing colon.
  if (!detail.empty()) d += ": " + detail;
  return d;
}
}  // namespace

// The base is built first, so make_diagnostic still sees the arguments before they are moved into
// the fields. diagnostic_ then copies what() so that diagnostic() can hand out a string reference.
RecordError::RecordError(std::string message, int unit, std::string file, int line, std::string detail)
    : std::runtime_error(make_diagnostic(message, unit, file, line, detail)),
      message_(std::move(message)),
      unit_(unit),
      file_(std::move(file)),
      line_(line),
      detail_(std::move(detail)),
      diagnostic_(std::runtime_error::what()) {}

}  // namespace tavrin::records

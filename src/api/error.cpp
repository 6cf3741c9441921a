/*
 * Formats an error as file:line:column: message, leaving out each part that is absent, and keeps
 * the parts separately. Stopped is an Error with no location and a fixed message.
 */
#include "tavrin/error.h"

#include <utility>

namespace tavrin {

namespace {

// A column is shown only with a positive line. For example ("a.csv", 3, 0, "bad") gives "a.csv:3:
// bad", and with no location at all the message stands alone.
std::string shown(const std::string& file, int line, int column, const std::string& message) {
  std::string s;
  if (!file.empty()) s += file + ":";
  if (line > 0) s += std::to_string(line) + ":";
  if (line > 0 && column > 0) s += std::to_string(column) + ":";
  return s.empty() ? message : s + " " + message;
}

}  // namespace

Error::Error(std::string file, int line, int column, std::string message)
    : std::runtime_error(shown(file, line, column, message)),
      file_(std::move(file)),
      line_(line),
      column_(column),
      message_(std::move(message)) {}

Stopped::Stopped() : Error("", 0, 0, "The analysis was stopped by its observer") {}

}  // namespace tavrin

// The one command-line grammar of tavrin, tavrin-synth and tavrin-convert. Each program
// lists its options; the words of its command line are then cut into options with their
// values and operands (file names, a conversion's name) by the same rules everywhere:
//   --name VALUE and --name=VALUE are the same; a value may begin with '-' ("--noise -1");
//   a flag takes no value ("--quiet=yes" is refused);
//   an option given twice is refused, whatever its values;
//   "--" ends the options: every word after it is an operand, and so is "-" alone.
// A word that breaks these rules is a UsageError, which every program reports with
// exit status 2. What a value means is the program's part.
#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "records/quoted_text.h"

namespace tavrin::cli {

using records::in_quotes;

// A misuse of the command line: one sentence, the offending text in single quotes.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

struct OptionForm {
  std::string_view name;        // "--json"
  std::string_view short_name;  // "-q", or empty
  bool takes_value = false;
};

// One option as given: its long name (a short one is named by its long name), and its
// value for an option that takes one.
struct GivenOption {
  std::string name;
  std::string value;
  std::string typed;  // the name as the user typed it, for messages
};

struct CommandWords {
  std::vector<GivenOption> options;   // in the order given
  std::vector<std::string> operands;  // in the order given

  bool has(std::string_view name) const;
  // The value of an option given with one, or nothing.
  std::optional<std::string> value(std::string_view name) const;
};

// args: the words after the program's name. Throws UsageError.
CommandWords split_command_words(const std::vector<std::string>& args, std::span<const OptionForm> options);

}  // namespace tavrin::cli

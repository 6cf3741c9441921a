/*
 * Cuts the words of a command line into options with their values and operands, checking each word
 * against the program's list of option forms and throwing UsageError at the first word that breaks
 * a rule. split_command_words makes one pass from left to right. It fills a CommandWords whose has
 * and value then search the options by long name. Because the check for an option given twice uses
 * has, a short and a long spelling of the same option count as the same option.
 */
#include "cli/command_words.h"

#include <algorithm>

namespace tavrin::cli {

bool CommandWords::has(std::string_view name) const {
  return std::any_of(options.begin(), options.end(), [name](const GivenOption& o) { return o.name == name; });
}

std::optional<std::string> CommandWords::value(std::string_view name) const {
  for (const GivenOption& o : options) {
    // A flag that was given returns an empty string here, not nothing; only an option that was not
    // given returns nothing.
    if (o.name == name) return o.value;
  }
  return std::nullopt;
}

CommandWords split_command_words(const std::vector<std::string>& args, std::span<const OptionForm> options) {
  CommandWords words;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // A word of fewer than two characters cannot be an option, so "-" alone becomes an operand.
    if (options_ended || word.size() < 2 || word[0] != '-') {
      words.operands.push_back(word);
      continue;
    }
    if (word == "--") {
      options_ended = true;
      continue;
    }
    // Only a long option carries its value after '='.
    std::string typed = word;
    std::optional<std::string> value;
    // A short word such as "-q=x" is never split, so it is looked up whole and refused as unknown.
    if (const auto eq = word.find('='); word.rfind("--", 0) == 0 && eq != std::string::npos) {
      typed = word.substr(0, eq);
      value = word.substr(eq + 1);
    }
    const auto form = std::find_if(options.begin(), options.end(), [&typed](const OptionForm& o) {
      return typed == o.name || (!o.short_name.empty() && typed == o.short_name);
    });
    if (form == options.end()) throw UsageError("Unknown option " + in_quotes(typed));
    if (form->takes_value && !value) {
      if (i + 1 >= args.size()) throw UsageError("Option " + in_quotes(typed) + " needs a value");
      // The next word is taken as the value whatever it starts with, so "--noise -1" gives the
      // value "-1".
      value = args[++i];
    }
    if (!form->takes_value && value) {
      throw UsageError("Option " + in_quotes(typed) + " takes no value, found " + in_quotes(*value));
    }
    if (words.has(form->name)) throw UsageError("Option " + in_quotes(typed) + " is given twice");
    // The long name is stored even when the short one was typed; a flag stores an empty value.
    words.options.push_back({std::string(form->name), value.value_or(""), typed});
  }
  return words;
}

}  // namespace tavrin::cli

// The grammar the three programs share: both spellings of a value, flags, repeats, "--"
// and "-", and the one message for each misuse.
#include "cli/command_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin::cli {
namespace {

constexpr OptionForm kOptions[] = {
    {"--quiet", "-q"},
    {"--json", "", true},
    {"--noise", "", true},
};

// Options as "name=value" and operands, joined by spaces; or the message of misuse.
std::string split(const std::vector<std::string>& args) {
  try {
    const CommandWords words = split_command_words(args, kOptions);
    std::string shown;
    for (const GivenOption& o : words.options) shown += o.name + "=" + o.value + " ";
    shown += "|";
    for (const std::string& w : words.operands) shown += " " + w;
    return shown;
  } catch (const UsageError& e) {
    return e.what();
  }
}

TEST(CommandWords, OneGrammar) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  const Case cases[] = {
      {{}, "|"},
      {{"p", "d", "o"}, "| p d o"},
      {{"--json", "r.json", "p"}, "--json=r.json | p"},
      {{"--json=r.json", "p"}, "--json=r.json | p"},
      {{"--json=", "p"}, "--json= | p"},
      {{"--json=a=b"}, "--json=a=b |"},
      // A value is the next word whatever it looks like.
      {{"--noise", "-1"}, "--noise=-1 |"},
      {{"--json", "--", "p"}, "--json=-- | p"},
      {{"-q", "p"}, "--quiet= | p"},
      {{"p", "--quiet", "d"}, "--quiet= | p d"},
      {{"--", "-q", "--json", "x"}, "| -q --json x"},
      {{"-", "p"}, "| - p"},
      {{""}, "| "},
      {{"--bogus"}, "Unknown option '--bogus'"},
      {{"--bogus=1"}, "Unknown option '--bogus'"},
      {{"-x"}, "Unknown option '-x'"},
      {{"-q=1"}, "Unknown option '-q=1'"},
      {{"p", "--json"}, "Option '--json' needs a value"},
      {{"--quiet=yes"}, "Option '--quiet' takes no value, found 'yes'"},
      {{"--json", "a", "--json=b"}, "Option '--json' is given twice"},
      {{"-q", "--quiet"}, "Option '--quiet' is given twice"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += "[" + a + "]";
    EXPECT_EQ(split(c.args), c.expected) << shown;
  }
}

TEST(CommandWords, ValuesByName) {
  const CommandWords words = split_command_words({"-q", "--json=r.json"}, kOptions);
  EXPECT_TRUE(words.has("--quiet"));
  EXPECT_FALSE(words.has("--noise"));
  EXPECT_EQ(words.value("--json"), "r.json");
  EXPECT_EQ(words.value("--noise"), std::nullopt);
  EXPECT_EQ(words.options[0].typed, "-q");
}

}  // namespace
}  // namespace tavrin::cli

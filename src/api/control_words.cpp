// The command line's words for the controls the summary points to, spelled from the
// options of the table of settings so that a renamed option renames them too.
#include "tavrin/control_words.h"

#include "tavrin/setting_table.h"

namespace tavrin {

ControlWords command_line_words() {
  const auto option = [](const char* name) { return std::string(find_setting(name)->option); };
  ControlWords words;
  words.bootstrap = option("bootstrap") + " " + std::string(find_setting("bootstrap")->placeholder);
  words.likelihood = option("method") + " likelihood";
  words.ipct_auto = option("ipct_auto") + " " + std::string(find_setting("ipct_auto")->choices);
  words.ipct_given = "PARAMETERS gives";
  return words;
}

}  // namespace tavrin

// A console on string streams with a platform of fixed answers: the input is the text
// the user would type, the transcript what the screen would show.
#pragma once

#include <sstream>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/console_setup.h"
#include "platform/fixed_platform.h"
#include "records/record_io.h"

namespace tavrin::console::testing {

// Each line followed by a '|' so that trailing blanks show.
inline std::string with_sentinels(std::string_view text) {
  std::string r;
  for (char ch : text) {
    if (ch == '\n') r += '|';
    r += ch;
  }
  return r;
}

struct ConsoleRig {
  explicit ConsoleRig(std::string input = "") : in(std::move(input)) {
    set_up_console(c, 5);  // the settings of a run
    out.str("");
  }
  // The screen so far, with sentinels, and cleared.
  std::string take() {
    std::string s = with_sentinels(out.str());
    out.str("");
    return s;
  }
  // What is left of the input.
  std::string rest() {
    std::string r;
    std::getline(in, r, '\0');
    return r;
  }

  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  platform::FixedPlatform platform;
  records::Units units{in, out, err};
  Console c{units, platform};
};

}  // namespace tavrin::console::testing

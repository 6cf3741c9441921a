// The console unit settings: which units carry the dialogue and error messages, and the
// switches that frames and prompts obey (pause after a message, amount of prompt text).
// set_up_console fills them once at start; every other console routine only reads them.
#pragma once

#include <array>
#include <cstdint>

#include "records/record_io.h"

namespace tavrin::console {

struct IoSettings {
  std::int32_t iuin = 0;       // standard input unit
  std::int32_t iuout = 0;      // standard output unit
  std::int32_t iuerrin = 0;    // unit read by the pause of the error and warning frames
  std::int32_t iuerrout = 0;   // unit of the error and warning frames
  std::int32_t iucmd = 0;      // command file input unit (listed only; no command file is ever opened)
  std::int32_t icmdindex = 0;  // command file input index (listed only)
  records::Logical plotopen;   // plot file open (listed only)
  records::Logical cmdopen;    // command file open: chooses the prompt of the pause
  records::Logical pausemsg;   // frames wait for RETURN after a warning or an error
  std::array<records::Logical, 4> outlevel{};  // 1: minimum, 2: more, 3: maximum output; slot 0 unused
};

inline bool is_true(records::Logical l) { return l.word != 0; }
inline records::Logical logical(bool b) { return records::Logical{b ? 1 : 0}; }

}  // namespace tavrin::console

// The run information record: who runs the program, where, on what, and when it started.
// Filled once at start by gather_run_info; the banner shows it and the run summary measures
// the run time from its start readings.
#pragma once

#include <cstdint>

#include "records/text.h"

namespace tavrin::console {

struct RunInfo {
  std::int32_t ilev = 0;    // entry of the name tables that receives the main program
  std::int32_t iword2 = 0;  // set to 0, read by nothing
  std::int32_t icode = 0;   // run information code 0..3: 2 and 3 leave out user and host
  std::int32_t iclk0 = 0;   // system clock count at start
  float cpu0 = 0.0f;        // processor time at start, seconds
  // Name, version and date per entry, 1-based; entry 1 is the main program.
  records::Text pname[4] = {records::Text(11), records::Text(11), records::Text(11), records::Text(11)};
  records::Text pvers[4] = {records::Text(4), records::Text(4), records::Text(4), records::Text(4)};
  records::Text pdate[4] = {records::Text(10), records::Text(10), records::Text(10), records::Text(10)};
  records::Text osname{13};
  records::Text hardw{30};
  records::Text hostn{35};
  records::Text usern{10};
  records::Text date0{10};  // yyyy-mm-dd
  records::Text time0{8};   // hh:mm:ss
};

}  // namespace tavrin::console

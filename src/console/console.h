// The console of one run: the record units, the unit settings, the run information
// record and the platform queries. Every console routine receives it instead of
// reaching for globals, so each can be run alone on string streams.
#pragma once

#include <string>

#include "console/io_settings.h"
#include "console/run_info.h"
#include "platform/platform.h"
#include "records/record_io.h"

namespace tavrin::console {

struct Console {
  Console(records::Units& u, platform::Platform& p) : units(u), platform(p) {}
  records::Units& units;
  platform::Platform& platform;
  IoSettings io;
  RunInfo run_info;
  // A batch run neither waits after the banner nor pauses in the frames.
  bool banner_waits = true;
  // What the file chooser is asked for ("PARAMETERS file name"), for its messages.
  std::string choosing;
};

}  // namespace tavrin::console

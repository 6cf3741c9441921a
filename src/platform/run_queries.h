// The texts of the run information that come from the platform: date and time, host
// and login names, processor and system, each with the fallback shown when the platform
// cannot tell.
#pragma once

#include <string_view>

#include "platform/platform.h"
#include "records/text.h"

namespace tavrin::platform {

// Local date as yyyy-mm-dd and time as hh:mm:ss.
void date10_time8(Platform& p, records::Text& date, records::Text& time);
// Host name, or "Macintosh" when the system cannot tell.
void hostname(Platform& p, records::Text& text);
// Login name; when the system cannot tell, the text keeps what it held.
void username(Platform& p, records::Text& text);
// Processor name and clock speed, for example "i86-2.4GHz" or "CPU?-?MHz".
void hardinfo(Platform& p, records::Text& text);
// Operating system and version: "MacOSX.6.8" from the system queries on macOS,
// elsewhere the system's name and release ("Linux6.1.0", or "Linux?").
void osversion(Platform& p, records::Text& text);

// Major, minor and patch numbers at the start of a release text ("6.1.0-18-amd64"),
// formatted as "6.1.0"; empty when the text does not start with three numbers.
std::string release_numbers(std::string_view release);

}  // namespace tavrin::platform

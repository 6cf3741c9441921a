// The DATA file's measurements into the core's twin data set: each rotation group's
// c axes and twin-plane poles, the planes the selection keeps, their glide
// directions, and the twin counts.
#pragma once

#include <cstdint>

#include "classic/reading_observer.h"
#include "classic/run_settings.h"
#include "core/twin_data.h"
#include "records/record_io.h"

namespace tavrin::classic {

struct DataReading {
  core::TwinDataSet data;
  std::int32_t twinned_needed = 0;  // twinned planes that must lie at or above the threshold
};

// Reads DATA from its first rotation record to its end record (the ten title lines
// already read). observer, when given, hears of every record read, after the reading
// has accepted it, and then of the counts; the reading writes nothing.
DataReading read_twin_data(records::Units& units, const RunSettings& settings, ReadingObserver* observer = nullptr);

}  // namespace tavrin::classic

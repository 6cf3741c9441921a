// The DATA file's measurements into the core's twin data set: each rotation group's
// c axes and twin-plane poles, the planes the selection keeps, their glide
// directions, and the report's measurement listing and twin counts.
#pragma once

#include <cstdint>

#include "classic/run_settings.h"
#include "core/twin_data.h"
#include "records/record_io.h"

namespace tavrin::classic {

// One DATA record as the reading met it, for a caller that checks the file (the data
// checker); the run itself watches nothing.
struct RecordSeen {
  enum class Kind { Rotation, CAxis, TwinPlane, Separator, End };
  Kind kind = Kind::Rotation;
  int line = 0;  // line of the DATA file
  // The measurement record's fields (not set for a rotation record).
  std::int32_t iaz = 0, inc = 0, iaux = 0, iden = 0;
  char side = ' ', twin = ' ';
  // Twin plane: its identifier, whether the selection keeps it, and then the angle
  // between its pole and its c axis (degrees) as the listing gives it.
  std::int32_t identifier = 0;
  bool kept = false;
  float angle = 0.0f;
};

class DataWatcher {
 public:
  virtual ~DataWatcher() = default;
  virtual void seen(const RecordSeen& record) = 0;
};

struct DataReading {
  core::TwinDataSet data;
  std::int32_t twinned_needed = 0;  // twinned planes that must lie at or above the threshold
};

// Reads DATA from its first rotation record to its end record (the ten title lines
// already read), writing the listing (unless settings.noprt is 1) and the counts.
// watcher, when given, hears of every record read, after the reading has accepted it.
DataReading read_twin_data(records::Units& units, const RunSettings& settings, DataWatcher* watcher = nullptr);

}  // namespace tavrin::classic

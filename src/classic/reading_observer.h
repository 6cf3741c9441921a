// What the classic readers report while they read PARAMETERS and DATA. The readers
// themselves write nothing: the report's echo of the inputs (classic/report_echo.h) and
// the data checker are observers. Every event comes after the reader has accepted what it
// describes, in the order of the files, so that an observer writing a report writes the
// same lines, in the same order, whether the reading ends well or stops at a bad record.
#pragma once

#include <cstdint>

#include "classic/run_settings.h"
#include "core/search.h"
#include "records/text.h"

namespace tavrin::classic {

// One DATA record as the reading met it.
struct RecordSeen {
  enum class Kind { Rotation, CAxis, TwinPlane, Separator, End };
  Kind kind = Kind::Rotation;
  int line = 0;  // line of the DATA file
  // The measurement record's fields (not set for a rotation record).
  std::int32_t iaz = 0, inc = 0, iaux = 0, iden = 0;
  char side = ' ', twin = ' ';
  // Rotation record: the group's three rotation angles, whole degrees.
  std::int32_t rotation[3] = {0, 0, 0};
  // c-axis record: its built identifier and unit vector (x east, y north, z up), after
  // the group's rotation.
  std::int32_t built = 0;
  float c_axis[3] = {0.0f, 0.0f, 0.0f};
  // Twin plane: its identifier, whether the selection keeps it, and for a kept plane the
  // angle between its pole and its c axis (degrees) as the listing gives it, its unit
  // pole and glide direction.
  std::int32_t identifier = 0;
  bool kept = false;
  float angle = 0.0f;
  float pole[3] = {0.0f, 0.0f, 0.0f};
  float glide[3] = {0.0f, 0.0f, 0.0f};
};

class ReadingObserver {
 public:
  virtual ~ReadingObserver() = default;
  // One of DATA's ten title lines.
  virtual void on_title(const records::Text& /*title*/) {}
  // PARAMETERS' run record (with the command line's replacements applied), then its
  // selection when the run has one (settings.nsel other than 0).
  virtual void on_run_record(const RunSettings& /*settings*/) {}
  virtual void on_selection(const RunSettings& /*settings*/) {}
  // Every DATA record read after the titles.
  virtual void on_record(const RecordSeen& /*record*/) {}
  // The end of DATA: the kept planes counted, and the twinned planes the threshold needs.
  virtual void on_counts(float /*twinned*/, float /*untwinned*/, std::int32_t /*twinned_needed*/) {}
  // One search record of PARAMETERS.
  virtual void on_search_record(const core::SearchRecord& /*record*/) {}
};

}  // namespace tavrin::classic

// The fixed-column records of a DATA file (docs/data-format.md, "DATA"), in the layouts
// the program reads them with, and the directions their whole-degree readings stand for.
//
// Readings: a c-axis record gives the trend (clockwise from north) and plunge of the
// axis; a twin-plane record gives the azimuth of the pole counterclockwise from east and
// its elevation above the horizontal, that is its upward end. Frame x east, y north, z up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "classic/data_layout.h"
#include "tables/directions.h"

namespace tavrin::tables {

// The layout is the run's own (classic/data_layout.h).
using classic::kDataTitleLines;
using classic::kEndAzimuth;
using classic::kLastAzimuth;
using classic::kLastSeparator;
using classic::kMeasurementRecord;
using classic::kOtherSideLetter;
using classic::kRotationRecord;
using classic::kSeparatorAzimuth;
using classic::kTwinnedLetter;
using classic::kUntwinnedLetter;

// One measurement record as its fields hold it.
struct MeasurementRecord {
  std::int32_t iaz = 0, inc = 0, iaux = 0, iden = 0;
  char side = ' ';
  char kind = ' ';  // blank: c axis; 'N' untwinned plane; any other letter twinned
};

// The record's line, without trailing blanks.
std::string measurement_line(const MeasurementRecord& m);
std::string rotation_line(std::int32_t irot, std::int32_t ir1, std::int32_t ir2, std::int32_t ir3);

// The c axis a c-axis record stands for (blank side letter: trend and plunge; a letter:
// the three universal-stage readings), as a line.
Vec3 c_axis_of(const MeasurementRecord& m);

// The pole a twin-plane record stands for: azimuth counterclockwise from east and
// elevation, or with 'D' the pole on the other side.
Vec3 pole_of(const MeasurementRecord& m);

}  // namespace tavrin::tables

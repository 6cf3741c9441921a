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

#include "tables/directions.h"

namespace tavrin::tables {

inline constexpr int kDataTitleLines = 10;
inline constexpr std::string_view kRotationRecord = "(I1,4X,3(I4,1X))";
inline constexpr std::string_view kMeasurementRecord = "(2X,I3,3X,I2,4X,A1,2X,I3,2X,I3,4X,A1)";

// Azimuths from 361 to 401 mark a separator (a new rotation group follows), above 401
// the end of the data.
inline constexpr std::int32_t kLastAzimuth = 360;
inline constexpr std::int32_t kLastSeparator = 401;
inline constexpr std::int32_t kSeparatorAzimuth = 400;
inline constexpr std::int32_t kEndAzimuth = 999;

inline constexpr char kTwinnedLetter = 'M';
inline constexpr char kUntwinnedLetter = 'N';
inline constexpr char kOtherSideLetter = 'D';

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

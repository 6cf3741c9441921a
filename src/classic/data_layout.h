// The layout of a DATA file (docs/data-format.md, "DATA"): ten title lines, then rotation
// records and measurement records in fixed columns, a separator before each new rotation
// group and an end record. The run's reader, the data checker, the converter's reader
// and writer and tavrin-synth's writer all take the layout from here.
//
// Columns count from 1; a span holds its first and last column.
#pragma once

#include <cstdint>
#include <string_view>

namespace tavrin::classic {

inline constexpr int kDataTitleLines = 10;

// A rotation record: whether the group is turned (0 or 1), then its three turns in
// whole degrees.
inline constexpr std::string_view kRotationRecord = "(I1,4X,3(I4,1X))";
inline constexpr int kRotationWidth = 20;  // the format's columns, its last a blank

// A measurement record: azimuth (or trend), elevation (or plunge), side letter,
// auxiliary reading, identifier, kind letter (blank: a c axis).
inline constexpr std::string_view kMeasurementRecord = "(2X,I3,3X,I2,4X,A1,2X,I3,2X,I3,4X,A1)";
inline constexpr int kMeasurementWidth = 30;

struct ColumnSpan {
  int first, last;
};
// The numbers of each record and the blanks between them, as the formats place them.
inline constexpr ColumnSpan kRotationNumbers[] = {{1, 1}, {6, 9}, {11, 14}, {16, 19}};
inline constexpr ColumnSpan kRotationGaps[] = {{2, 5}, {10, 10}, {15, 15}};
inline constexpr ColumnSpan kMeasurementNumbers[] = {{3, 5}, {9, 10}, {18, 20}, {23, 25}};
inline constexpr ColumnSpan kMeasurementGaps[] = {{1, 2}, {6, 8}, {11, 14}, {16, 17}, {21, 22}, {26, 28}};
inline constexpr int kAzimuthColumn = kMeasurementNumbers[0].first;
inline constexpr int kIdentifierColumn = kMeasurementNumbers[3].first;
inline constexpr int kSideColumn = 15;
inline constexpr int kKindColumn = 30;

// Azimuths from 361 to 401 mark a separator (a new rotation group follows), above 401
// the end of the data; the writers write 400 and 999.
inline constexpr std::int32_t kLastAzimuth = 360;
inline constexpr std::int32_t kLastSeparator = 401;
inline constexpr std::int32_t kSeparatorAzimuth = 400;
inline constexpr std::int32_t kEndAzimuth = 999;

inline constexpr char kTwinnedLetter = 'M';
inline constexpr char kUntwinnedLetter = 'N';  // any other letter marks a twinned plane
inline constexpr char kOtherSideLetter = 'D';  // the side letter of a reading from the other side

}  // namespace tavrin::classic

// The columns the checker and the converter name are those where the record formats put
// each field: a record written with the format holds each number in its span, blanks in
// its gaps, and the side and kind letters in their columns.
#include "classic/data_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "records/record_io.h"

namespace tavrin::classic {
namespace {

std::string columns(const std::string& line, const ColumnSpan& s) {
  return line.substr(static_cast<std::size_t>(s.first - 1), static_cast<std::size_t>(s.last - s.first + 1));
}

void expect_layout(const std::string& line, std::span<const ColumnSpan> numbers, std::span<const ColumnSpan> gaps,
                   std::span<const std::string> written) {
  for (std::size_t k = 0; k < numbers.size(); ++k) EXPECT_EQ(columns(line, numbers[k]), written[k]) << k;
  for (const ColumnSpan& g : gaps) EXPECT_EQ(columns(line, g).find_first_not_of(' '), std::string::npos) << g.first;
}

TEST(DataLayout, SpansAreWhereTheFormatsWrite) {
  records::Text rotation(kRotationWidth);
  records::write(rotation, kRotationRecord, std::int32_t{1}, std::int32_t{-123}, std::int32_t{4567}, std::int32_t{89});
  const std::string r(rotation.trimmed_right());
  const std::string rotation_fields[] = {"1", "-123", "4567", "  89"};
  expect_layout(r, kRotationNumbers, kRotationGaps, rotation_fields);
  EXPECT_EQ(r.size(), static_cast<std::size_t>(kRotationNumbers[3].last));

  records::Text measurement(kMeasurementWidth);
  records::write(measurement, kMeasurementRecord, std::int32_t{401}, std::int32_t{62}, std::string(1, kOtherSideLetter),
                 std::int32_t{273}, std::int32_t{999}, std::string(1, kTwinnedLetter));
  const std::string m(measurement.trimmed_right());
  const std::string measurement_fields[] = {"401", "62", "273", "999"};
  expect_layout(m, kMeasurementNumbers, kMeasurementGaps, measurement_fields);
  EXPECT_EQ(m[kSideColumn - 1], kOtherSideLetter);
  EXPECT_EQ(m[kKindColumn - 1], kTwinnedLetter);
  EXPECT_EQ(m.size(), static_cast<std::size_t>(kMeasurementWidth));
  EXPECT_EQ(kAzimuthColumn, 3);
  EXPECT_EQ(kIdentifierColumn, 23);
}

}  // namespace
}  // namespace tavrin::classic

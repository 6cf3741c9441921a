// Tables and DATA files in both directions: every plane, identifier and twin state
// survives, directions move by no more than the rounding the writer reports, and the
// program's own data loop reads a written DATA file into the poles and glide directions
// that the table gives.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "classic/classic_files.h"
#include "classic/data_reading.h"
#include "records/record_io.h"
#include "tables/data_reader.h"
#include "tables/data_records.h"
#include "tables/data_writer.h"
#include "tables/table_reader.h"
#include "tables/table_writer.h"
#include "tables/twin_planes.h"
#include "tables_fixture.h"

namespace tavrin::tables {
namespace {

// Decimal degrees; grains of one, two and three planes; a grain whose rows are apart;
// upward and horizontal directions; groups 0 and 2 turned, group 1 missing; the last
// grain of group 0 and the first of group 2 built to the same identifier, 209, which a
// new group does not count as a repeat.
constexpr const char* kTable =
    "grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned,group,rotation_1,rotation_2,rotation_3\n"
    "4,12.3,61.7,231.45,54.2,yes,0,,,\n"
    "4,12.3,61.7,2.6,80.35,no,0,,,\n"
    "9,300.5,-10.25,157.8,35.1,M,2,30.4,-12.6,200\n"
    "4,12.3,61.7,95.5,45.45,n,0,,,\n"
    "7,359.8,0,335,-0.4,1,0,,,\n"
    "7,359.8,0,24.6,0,0,0,,,\n"
    "9,300.5,-10.25,283.9,-44.7,no,2,30.4,-12.6,200\n"
    "12,88.88,89.6,268.9,63.4,yes,2,30.4,-12.6,200\n"
    "209,45,45,200,20,yes,0,,,\n";

std::string data_records_of(const std::string& data_text) {
  std::istringstream in(data_text);
  std::string line, body;
  for (int k = 0; std::getline(in, line); ++k) {
    if (k >= kDataTitleLines) body += line + '\n';
  }
  return body;
}

TEST(DataRoundTrip, TableToDataToTableKeepsPlanesIdentifiersAndTwinStates) {
  const TableRead table = parse_table("t.csv", kTable);
  const DataFile data = data_file(table.rows, "ROUND TRIP");
  ASSERT_TRUE(data.problems.empty());
  ASSERT_EQ(data.warnings.size(), 1u);
  EXPECT_EQ(data.warnings[0].message, "Plane identifier 209 is also that of grain 209 on line 10; the report will not tell them apart");
  EXPECT_EQ(data.planes, 9);
  EXPECT_EQ(data.grains, 5);
  EXPECT_EQ(data.twinned, 5);
  EXPECT_EQ(data.groups, 3);
  const DataRead back = parse_data("DATA", data.text);

  const std::vector<TwinPlane> before = twin_planes(table.rows), after = twin_planes(back.rows);
  ASSERT_EQ(before.size(), after.size());
  const std::int32_t identifiers[] = {4, 304, 604, 7, 307, 209, 209, 509, 212};  // grain + 100 group + 300 repeat
  double largest = 0.0;
  for (std::size_t k = 0; k < before.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(before[k].identifier, identifiers[k]);
    EXPECT_EQ(after[k].identifier, before[k].identifier);
    EXPECT_EQ(after[k].twinned, before[k].twinned);
    largest = std::max({largest, line_angle_deg(before[k].pole, after[k].pole),
                        line_angle_deg(before[k].c_axis, after[k].c_axis)});
  }
  // The writer reports the largest move exactly; whole degrees and a whole-degree
  // rotation move a direction by well under two degrees.
  EXPECT_NEAR(data.largest_shift_deg, largest, 1e-9);
  EXPECT_GT(largest, 0.1);
  EXPECT_LT(largest, 2.0);

  // The group and its rotation, rounded, come back on every row.
  for (const TwinRow& r : back.rows) {
    if (r.group != 2) continue;
    ASSERT_TRUE(r.rotation.has_value());
    EXPECT_EQ(*r.rotation, (GroupRotation{30, -13, 200}));
  }
}

TEST(DataRoundTrip, DataToTableToDataGivesTheSameRecords) {
  // The shipped examples: blank side letters, M and N, one and two rotation groups.
  for (const char* example : {"examples/horizontal-compression/DATA", "examples/vertical-sigma1/DATA"}) {
    SCOPED_TRACE(example);
    const std::string original = testing::read_file(testing::source_file(example));
    const DataRead data = parse_data(example, original);
    const std::string table = table_text(data.rows, {"round trip"});
    const TableRead read = parse_table("t.csv", table);
    const DataFile again = data_file(read.rows, "ROUND TRIP");
    EXPECT_EQ(data_records_of(again.text), data_records_of(original));
    EXPECT_LT(again.largest_shift_deg, 1e-9);
  }
}

TEST(DataRoundTrip, TheDataLoopReadsWhatTheTableGives) {
  const TableRead table = parse_table("t.csv", kTable);
  const DataFile data = data_file(table.rows, "DATA LOOP");
  const std::vector<TwinPlane> rounded = twin_planes(parse_data("DATA", data.text).rows);
  const std::vector<TwinPlane> exact = twin_planes(table.rows);

  testing::ScratchDir dir;
  testing::write_file(dir.file("DATA"), data_records_of(data.text));
  std::istringstream in;
  std::ostringstream out, err;
  records::Units units(in, out, err);
  ASSERT_TRUE(units.open(classic::kDataUnit, dir.file("DATA"), "old"));
  ASSERT_TRUE(units.open(classic::kOutputUnit, dir.file("OUTPUT"), "unknown"));
  classic::RunSettings settings;
  settings.noprt = 1;
  settings.ipct = 100;
  const classic::DataReading reading = classic::read_twin_data(units, settings);
  units.close_all();

  ASSERT_EQ(reading.data.size(), static_cast<int>(rounded.size()));
  for (std::size_t k = 0; k < rounded.size(); ++k) {
    SCOPED_TRACE(k);
    const core::TwinPlane plane = reading.data.plane(static_cast<int>(k));
    EXPECT_EQ(plane.identifier, rounded[k].identifier);
    EXPECT_EQ(plane.twinned, rounded[k].twinned);
    const Vec3 pole = {plane.pole[0], plane.pole[1], plane.pole[2]};
    const Vec3 glide = {plane.glide[0], plane.glide[1], plane.glide[2]};
    // The same vectors, sense included (a glide direction's sense follows its pole's),
    // to the program's single precision and five-digit pi.
    const double sense = dot(pole, rounded[k].pole) < 0.0 ? -1.0 : 1.0;
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(pole[c], sense * rounded[k].pole[c], 1e-4);
      EXPECT_NEAR(glide[c], sense * rounded[k].glide[c], 1e-4);
    }
    EXPECT_LE(line_angle_deg(pole, exact[k].pole), data.largest_shift_deg + 1e-3);
  }
}

}  // namespace
}  // namespace tavrin::tables

// The geometry the synthetic-data tool must share with the program: the parameter
// vector of a chosen tensor, the frame of a rotation group, and the columns of
// the records.
#include <gtest/gtest.h>

#include <cmath>

#include "core/geometry.h"
#include "synth/axes.h"
#include "synth/data_records.h"

namespace tavrin::synth {
namespace {

// Column j (0..2) of the program's Euler matrix.
Vec3 column(const core::RotationMatrix& m, int j) { return {m[3 * j], m[3 * j + 1], m[3 * j + 2]}; }

struct TensorCase {
  const char* name;
  double az1, pl1, az3, pl3;
};

// Includes the awkward frames: vertical sigma 3 (Euler angle b = 0), vertical sigma 1,
// all axes horizontal or nearly so.
const TensorCase kTensors[] = {
    {"oblique", 300, 45, 37, 7},        {"vertical sigma 3", 120, 0, 0, 90},
    {"vertical sigma 1", 0, 90, 90, 0}, {"horizontal pair", 90, 0, 0, 0},
    {"steep sigma 3", 10, 5, 190, 85},  {"near-vertical sigma 3", 45, 0.0001, 135, 89.9999},
};

TEST(SynthParameterVector, ProgramMatrixCarriesSigma1AndSigma3) {
  for (const auto& c : kTensors) {
    SCOPED_TRACE(c.name);
    const Tensor t = make_tensor(axis_from_azimuth_plunge(c.az1, c.pl1), axis_from_azimuth_plunge(c.az3, c.pl3), 0.4);
    const core::StressParameters x = parameter_vector(t);
    const core::RotationMatrix m = core::euler_rotation(x.x[0], x.x[1], x.x[2]);
    EXPECT_LT(line_angle_deg(column(m, 0), t.sigma1), 1e-3);
    EXPECT_LT(line_angle_deg(column(m, 1), t.sigma2), 1e-3);
    EXPECT_LT(line_angle_deg(column(m, 2), t.sigma3), 1e-3);
    EXPECT_FLOAT_EQ(x.x[3], 0.4f);
  }
}

TEST(SynthParameterVector, Sigma3WithinHalfADegreeIsMadePerpendicular) {
  const Tensor t = make_tensor(axis_from_azimuth_plunge(300, 45), axis_from_azimuth_plunge(37.4, 7), 0.5);
  EXPECT_NEAR(dot(t.sigma1, t.sigma3), 0.0, 1e-12);
  EXPECT_LT(line_angle_deg(t.sigma1, axis_from_azimuth_plunge(300, 45)), 1e-9);  // sigma 1 kept exactly
  EXPECT_LT(line_angle_deg(t.sigma3, axis_from_azimuth_plunge(37.4, 7)), 0.5);
}

// A vector recorded in a group's frame comes back to itself through the program's own
// rotation of that group.
TEST(SynthGroupFrame, ProgramRotationBringsRecordedVectorBack) {
  const GroupRotation rotations[] = {{1, 90, 0, 0}, {1, 0, 90, 0}, {1, 194, 8, 266}, {1, -138, 92, 59}, {1, 359, 179, 1}};
  const Vec3 vectors[] = {{1, 0, 0}, {0, 0, 1}, normalized(Vec3{0.3, -0.5, 0.8}), normalized(Vec3{-0.7, 0.1, -0.2})};
  for (const auto& g : rotations) {
    for (const auto& v : vectors) {
      const Vec3 m = into_group_frame(v, g);
      float x = float(m[0]), y = float(m[1]), z = float(m[2]);
      core::turn_by_group(x, y, z, g.ir1 * 3.14159f / 180.0f, g.ir2 * 3.14159f / 180.0f, g.ir3 * 3.14159f / 180.0f);
      EXPECT_LT(line_angle_deg({x, y, z}, v), 1e-3) << g.ir1 << ' ' << g.ir2 << ' ' << g.ir3;
      EXPECT_GT(dot({x, y, z}, v), 0.0);  // the same sense, not only the same line
    }
  }
  EXPECT_EQ(into_group_frame(vectors[2], GroupRotation{}), vectors[2]);  // irot 0: no turn
}

TEST(SynthRecords, ColumnsOfTheDataFile) {
  // Fields end in columns 5, 10, 15, 20, 25 and 30; the sentinel shows trailing blanks.
  EXPECT_EQ(c_axis_record({83, 37}, 1) + "|", "   83   37         0    1|");
  EXPECT_EQ(twin_plane_record({153, 5}, 12, false) + "|", "  153    5         0   12    N|");
  EXPECT_EQ(twin_plane_record({0, 90}, 99, true) + "|", "    0   90         0   99    M|");
  EXPECT_EQ(rotation_record({1, -138, 92, 59}) + "|", "1    -138   92   59|");
  EXPECT_EQ(rotation_record({}) + "|", "0       0    0    0|");
  EXPECT_EQ(separator_record() + "|", "  400    0         0    0|");
  EXPECT_EQ(end_record() + "|", "  999    0         0    0|");
}

}  // namespace
}  // namespace tavrin::synth

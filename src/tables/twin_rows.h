// One measured twin plane as a table row holds it: its grain, the c axis of the grain,
// the pole of the plane, its twin state, and the rotation group it was measured in.
// The rules every set of rows obeys, whatever file it came from, and the order in
// which a DATA file lists the planes.
//
// Directions: trend in degrees clockwise from north, plunge in degrees positive
// downward (a negative plunge names the upward end of the same line), in the frame
// of the row's rotation group (x east, y north, z up once the group is turned).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tables/directions.h"

namespace tavrin::tables {

inline constexpr double kNotMeasured = std::numeric_limits<double>::quiet_NaN();

struct TwinRow {
  std::int32_t grain = 0;  // 1 or more; names the grain within its group
  double c_trend_deg = 0.0;
  double c_plunge_deg = 0.0;  // -90 to 90
  double pole_trend_deg = 0.0;
  double pole_plunge_deg = 0.0;  // -90 to 90
  bool twinned = false;
  std::int32_t group = 0;  // rotation group, 0 to kMaxGroup
  // The turns that bring the group's measurements into the common frame (the DATA
  // rotation record); none when they are in it already. The same on every row of a group.
  std::optional<GroupRotation> rotation;
  int line = 0;  // line of the file the row came from; 0 when made otherwise
  // For the gauges, not a number where the row gives nothing (docs/data-format.md):
  // lamellae on the plane, their summed thickness and the grain's width across the plane
  // (micrometres), a traverse across the grain (millimetres) and the twins counted on it.
  double lamellae = kNotMeasured;
  double thickness_um = kNotMeasured;
  double grain_width_um = kNotMeasured;
  double traverse_mm = kNotMeasured;
  double traverse_twins = kNotMeasured;
};

inline constexpr std::int32_t kMaxGroup = 99;
inline constexpr int kMaxPlanesPerGrain = 3;

// Two c axes, or a pole and its c axis, closer than this are one line.
inline constexpr double kSameLineDeg = 1e-4;

// The part of a row a problem is about, so that each reader can point at its column.
enum class RowPart { Row, Grain, CAxis, Pole, Rotation };

// Where the parts of a row stand on its line (columns, from 1), for diagnostics.
struct RowPlaces {
  int grain = 1;
  int c_axis = 1;
  int pole = 1;
  int rotation = 1;
  int column(RowPart part) const;
};

struct RowProblem {
  std::size_t row = 0;  // index into the rows checked
  RowPart part = RowPart::Grain;
  std::string message;  // "Expected ..., found ..."
};

// The rules across rows, at most one problem per row, in row order:
// - every row of a grain (same group, same grain) gives the same c axis;
// - a grain has at most three planes;
// - every row of a group gives the same rotation, or none;
// - no pole lies along its own c axis (it would have no glide direction).
std::vector<RowProblem> check_rows(std::span<const TwinRow> rows);

// The order in which a DATA file lists the rows: by group (0 first), within a group
// grain by grain in the order of their first rows, within a grain in row order.
std::vector<std::size_t> data_order(std::span<const TwinRow> rows);

// "trend/plunge" of a direction, for messages ("120/30").
std::string direction_text(double trend_deg, double plunge_deg);

}  // namespace tavrin::tables

// The checks over a sample's twin planes that every run makes before it starts,
// whatever file the planes came from (a DATA file, a table, EBSD grains): they find
// what an inversion would take without complaint but probably not as meant. Each
// finding points at planes by their index; the caller says where each plane stands in
// its own file.
//
// Angles in degrees. A calcite e-twin plane's pole makes about 26 degrees with the c
// axis of its grain; a plane further than 3 degrees from that was probably measured or
// typed wrong (the classic report marks it too).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tavrin::core {

inline constexpr double kEPlaneAngleDeg = 26.0;
inline constexpr double kEPlaneToleranceDeg = 3.0;

// Whether a pole this far from its c axis is further than the tolerance from 26 degrees.
bool off_e_plane_angle(double c_pole_angle_deg);

struct CheckedPlane {
  std::int32_t identifier = 0;     // as the report and the selection name the plane
  double c_pole_angle_deg = 26.0;  // 0 to 90
  bool twinned = false;
  bool kept = true;  // by the run's selection
};

// What the kept planes lack: the inversion needs twinned and untwinned planes.
enum class KeptSet { Sound, Empty, NoTwinned, NoUntwinned };
KeptSet kept_set(int kept, int kept_twinned);

// Why planes of these counts give no inversion ("Expected twinned and untwinned planes to
// invert, found 3 twinned and 0 untwinned"); empty when there are both. The library and
// the program's runs on tables refuse such a set; the classic run on a DATA file warns
// (its checker) and inverts it all the same.
std::string inversion_set_problem(int twinned, int untwinned);

struct PlaneFindings {
  std::vector<std::size_t> off_angle;  // kept planes off the e-plane angle, in order
  // (plane, the first plane before it with the same identifier), in the order of the
  // later planes: the report and the selection cannot tell the two apart.
  std::vector<std::pair<std::size_t, std::size_t>> repeated;
  int kept = 0;
  int kept_twinned = 0;
  KeptSet kept_set = KeptSet::Sound;
};

PlaneFindings check_planes(std::span<const CheckedPlane> planes);

}  // namespace tavrin::core

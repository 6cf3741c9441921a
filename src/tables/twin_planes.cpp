// Notation: c the c axis, p the pole, g the glide direction, all unit vectors.
#include "tables/twin_planes.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace tavrin::tables {

namespace {
constexpr std::int32_t kGroupStep = 100;
constexpr std::int32_t kRepeatStep = 300;

Vec3 in_common_frame(const Vec3& v, const TwinRow& r) { return r.rotation ? turned(v, *r.rotation) : v; }
}  // namespace

std::vector<TwinPlane> twin_planes(std::span<const TwinRow> rows) {
  std::vector<TwinPlane> planes;
  planes.reserve(rows.size());
  // The DATA numbering counts a repeat when a plane's built identifier is that of the
  // plane before in the same group; a new group starts the count again.
  std::int32_t previous = 0;
  std::int32_t previous_group = -1;
  std::int32_t repeat = 0;
  for (const std::size_t k : data_order(rows)) {
    const TwinRow& r = rows[k];
    TwinPlane t;
    const std::int32_t built = r.grain + kGroupStep * r.group;
    repeat = built == previous && r.group == previous_group ? repeat + 1 : 0;
    previous = built;
    previous_group = r.group;
    t.identifier = built + kRepeatStep * repeat;
    t.twinned = r.twinned;
    t.line = r.line;
    t.pole = in_common_frame(line_vector(r.pole_trend_deg, r.pole_plunge_deg), r);
    Vec3 c = in_common_frame(line_vector(r.c_trend_deg, r.c_plunge_deg), r);
    const double d = dot(c, t.pole);
    if (d < 0.0) c = scaled(c, -1.0);
    t.c_axis = c;
    const Vec3 g = minus(c, scaled(t.pole, dot(c, t.pole)));
    if (line_angle_deg(c, t.pole) < kSameLineDeg) {
      throw std::invalid_argument("The pole of grain " + std::to_string(r.grain) + " on line " +
                                  std::to_string(r.line) + " lies along its c axis");
    }
    t.glide = normalized(g);
    t.c_pole_angle_deg = line_angle_deg(c, t.pole);
    planes.push_back(t);
  }
  return planes;
}

}  // namespace tavrin::tables

/*
 * Turns EBSD grains into twin rows in geographic coordinates. map_frame builds a frame from the
 * map axes, and geographic carries a map vector into it. ebsd_rows writes one row per e pole of
 * each grain that is not left out, each row carrying the grain's c axis.
 */
#include "tables/ebsd_rows.h"

namespace tavrin::tables {

MapFrame map_frame(const TrendPlunge& x, const TrendPlunge& y) {
  MapFrame f;
  f.x = line_vector(x.trend_deg, x.plunge_deg);
  const Vec3 y0 = line_vector(y.trend_deg, y.plunge_deg);
  // Removing y's component along x makes y exactly perpendicular to x even when the given axes are
  // only close to it; z = x × y completes a right-handed frame.
  f.y = normalized(minus(y0, scaled(f.x, dot(y0, f.x))));
  f.z = cross(f.x, f.y);
  return f;
}

Vec3 geographic(const Vec3& map, const MapFrame& frame) {
  Vec3 g{};
  // The map coordinates weight the frame's axes, so (1, 0, 0) gives frame.x.
  for (int i = 0; i < 3; ++i) g[i] = map[0] * frame.x[i] + map[1] * frame.y[i] + map[2] * frame.z[i];
  return g;
}

std::vector<TwinRow> ebsd_rows(std::span<const EbsdGrain> grains, CrystalFrame crystal, const MapFrame& map) {
  std::vector<TwinRow> rows;
  rows.reserve(3 * grains.size());
  for (const EbsdGrain& g : grains) {
    const CalciteGrain cg = calcite_grain(g.angles, crystal);
    // trend_plunge reads each line on its downward end.
    const TrendPlunge c = trend_plunge(geographic(cg.c_axis, map));
    for (std::size_t e = 0; e < cg.e_poles.size(); ++e) {
      if (g.left_out[e]) continue;
      const TrendPlunge p = trend_plunge(geographic(cg.e_poles[e], map));
      TwinRow r;
      r.grain = g.grain;
      r.c_trend_deg = c.trend_deg;
      r.c_plunge_deg = c.plunge_deg;
      r.pole_trend_deg = p.trend_deg;
      r.pole_plunge_deg = p.plunge_deg;
      r.twinned = g.twinned[e];
      r.line = g.line;
      rows.push_back(r);
    }
  }
  return rows;
}

}  // namespace tavrin::tables

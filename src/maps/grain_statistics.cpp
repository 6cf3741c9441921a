/*
 * Turns the labelled points of a map into one Domain per label, with its point count, area,
 * centroid, mean orientation and spread. It first sorts the point indices by label with a counting
 * sort: counts, then prefix offsets, then a fill in map order. A single row-major pass then sums
 * the centroids. Each grain's orientations are averaged twice over its own slice of members.
 * Points with a negative label belong to no grain and are skipped throughout.
 */
#include "maps/grain_statistics.h"

#include "core/elementary_functions.h"

namespace tavrin::maps {

std::vector<Domain> domain_statistics(const EbsdMap& map, const GrainLabels& labels, const CalciteSymmetry& symmetry) {
  std::vector<Domain> d(labels.grains);
  std::vector<Quaternion> sum(labels.grains, Quaternion{0.0, 0.0, 0.0, 0.0});
  const MapGrid& g = map.grid;
  const double cell = g.xstep * g.ystep;
  // The points of each grain, grain after grain.
  std::vector<std::int64_t> start(labels.grains + 1, 0);
  for (const std::int32_t l : labels.label) {
    if (l >= 0) ++start[l + 1];
  }
  for (std::int32_t k = 0; k < labels.grains; ++k) start[k + 1] += start[k];
  std::vector<std::int32_t> members(start[labels.grains]);
  {
    // next is each grain's write position in members. It starts at the grain's offset and advances
    // as points are filled in.
    std::vector<std::int64_t> next(start.begin(), start.end() - 1);
    std::int64_t p = 0;
    for (std::int64_t r = 0; r < g.rows; ++r) {
      for (std::int64_t c = 0; c < g.columns(r); ++c, ++p) {
        const std::int32_t l = labels.label[p];
        if (l < 0) continue;
        Domain& dom = d[l];
        // p only grows, so first_point is the grain's first point in row-major order.
        if (dom.points == 0) dom.first_point = p;
        ++dom.points;
        dom.x += g.x(r, c);
        dom.y += g.y(r);
        members[next[l]++] = static_cast<std::int32_t>(p);
      }
    }
  }
  for (std::int32_t k = 0; k < labels.grains; ++k) {
    Domain& dom = d[k];
    dom.area = static_cast<double>(dom.points) * cell;
    dom.x /= static_cast<double>(dom.points);
    dom.y /= static_cast<double>(dom.points);
    // First the mean about the first point, then again about that mean, measuring the
    // spread from it on the way.
    Quaternion reference = widened(map.orientation[dom.first_point]);
    double spread = 0.0;
    for (int pass = 0; pass < 2; ++pass) {
      Quaternion s{0.0, 0.0, 0.0, 0.0};
      for (std::int64_t i = start[k]; i < start[k + 1]; ++i) {
        const Quaternion e = symmetry.nearest_equivalent(widened(map.orientation[members[i]]), reference);
        for (int j = 0; j < 4; ++j) s[j] += e[j];
        // The spread is measured in the second pass against the reference left by the first pass
        // (the first mean), before that reference is replaced.
        if (pass == 1) {
          const double w = dot(e, reference);
          // The clamp keeps rounding from pushing w just past 1, outside acos's domain. 2 acos(w)
          // is the rotation angle between the two quaternions, here converted to degrees.
          spread += 2.0 * core::elementary::acos(w > 1.0 ? 1.0 : w) * (180.0 / 3.14159265358979323846);
        }
      }
      reference = normalized(s);
    }
    dom.mean = reference;
    dom.spread_deg = spread / static_cast<double>(dom.points);
  }
  return d;
}

}  // namespace tavrin::maps

/*
 * Labels grains by union-find over the map's neighbour pairs. Each point starts as its own root,
 * each usable pair within the grain angle merges two trees, and a last pass numbers the roots in
 * index order.
 */
#include "maps/grain_growth.h"

#include "core/elementary_functions.h"

namespace tavrin::maps {

namespace {

// Path halving: each step points a node at its grandparent, keeping later lookups short.
std::int32_t root(std::vector<std::int32_t>& parent, std::int32_t i) {
  while (parent[i] != i) {
    parent[i] = parent[parent[i]];
    i = parent[i];
  }
  return i;
}

}  // namespace

GrainLabels grow_grains(const EbsdMap& map, const std::vector<bool>& usable, const CalciteSymmetry& symmetry,
                        double grain_angle_deg) {
  const auto n = static_cast<std::int32_t>(map.points());
  // Joined when cos(disorientation / 2) >= this.
  const double join = core::elementary::cos(0.5 * grain_angle_deg * (3.14159265358979323846 / 180.0));
  std::vector<std::int32_t> parent(n);
  for (std::int32_t i = 0; i < n; ++i) parent[i] = i;
  for_each_neighbour_pair(map.grid, [&](std::int64_t a, std::int64_t b) {
    if (!usable[a] || !usable[b]) return;
    // Orientations are stored in single precision and widened to double for the comparison.
    if (symmetry.disorientation_cosine(widened(map.orientation[a]), widened(map.orientation[b])) < join) return;
    const std::int32_t ra = root(parent, static_cast<std::int32_t>(a)), rb = root(parent, static_cast<std::int32_t>(b));
    // The smaller index stays the root, so that a grain's root is its first point.
    if (ra < rb) parent[rb] = ra;
    else if (rb < ra) parent[ra] = rb;
  });
  GrainLabels out;
  out.label.assign(n, -1);
  for (std::int32_t i = 0; i < n; ++i) {
    if (!usable[i]) continue;
    const std::int32_t r = root(parent, i);
    // A root is the smallest index in its set, so r < i for any non-root point and label[r] was
    // already set earlier in this loop.
    out.label[i] = r == i ? out.grains++ : out.label[r];
  }
  return out;
}

}  // namespace tavrin::maps

/*
 * Groups domains into grains with their twins in three passes. First it collects the touching
 * pairs of kept domains from neighbouring pixels' labels. Then it merges the pairs that fit some
 * e-twin law into clusters with a union-find. Within each cluster it sorts domains into
 * orientations by the grain angle, picks the host by area, and joins each orientation that fits
 * exactly one law. Grain values are taken from the joined domains, and grains are renumbered by
 * first point at the end, with grain_of updated to match.
 */
#include "maps/twin_boundaries.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>

#include "core/elementary_functions.h"

namespace tavrin::maps {

namespace {

// Path halving points each node visited at its grandparent, which shortens later searches.
std::int32_t root(std::vector<std::int32_t>& parent, std::int32_t i) {
  while (parent[i] != i) {
    parent[i] = parent[parent[i]];
    i = parent[i];
  }
  return i;
}

// The e planes of host whose twin law other lies within tolerance of.
std::vector<int> fitting_laws(const CalciteSymmetry& symmetry, const Quaternion& host, const Quaternion& other,
                              double tolerance_deg) {
  const std::array<double, 3> dev = symmetry.twin_law_deviations_deg(host, other);
  std::vector<int> out;
  for (int e = 0; e < 3; ++e) {
    if (dev[e] <= tolerance_deg) out.push_back(e);
  }
  return out;
}

}  // namespace

TwinGrouping group_twins(const EbsdMap& map, const GrainLabels& labels, const std::vector<Domain>& domains,
                         const CalciteSymmetry& symmetry, const TwinOptions& options) {
  const auto n = static_cast<std::int32_t>(domains.size());
  TwinGrouping out;
  out.grain_of.assign(n, -1);
  std::vector<bool> kept(n);
  for (std::int32_t k = 0; k < n; ++k) {
    // A set-aside domain stays out of every pair, so its grain_of stays -1.
    kept[k] = domains[k].points >= options.min_points;
    if (!kept[k]) ++out.set_aside;
  }

  // The pairs of kept domains that touch, then the clusters their twin boundaries link.
  std::unordered_set<std::uint64_t> pairs;
  for_each_neighbour_pair(map.grid, [&](std::int64_t a, std::int64_t b) {
    const std::int32_t la = labels.label[a], lb = labels.label[b];
    // Labels index domains directly. Unlabelled pixels, which carry negative labels, and pixels
    // within a single domain are skipped.
    if (la < 0 || lb < 0 || la == lb || !kept[la] || !kept[lb]) return;
    const auto lo = static_cast<std::uint64_t>(std::min(la, lb)), hi = static_cast<std::uint64_t>(std::max(la, lb));
    // The smaller label goes in the high half, so each unordered pair is stored once: labels 3 and
    // 7 give (3 << 32) | 7.
    pairs.insert(lo << 32 | hi);
  });
  std::vector<std::uint64_t> touching(pairs.begin(), pairs.end());
  // Sorting fixes the order of the union steps whatever the hash set's iteration order.
  std::sort(touching.begin(), touching.end());
  std::vector<std::int32_t> parent(n);
  std::iota(parent.begin(), parent.end(), 0);
  for (const std::uint64_t pair : touching) {
    const auto a = static_cast<std::int32_t>(pair >> 32), b = static_cast<std::int32_t>(pair & 0xffffffffU);
    // The host is the domain with more points; a tie goes to a, the smaller label.
    const bool a_host = domains[a].points >= domains[b].points;
    const Domain& host = domains[a_host ? a : b];
    const Domain& other = domains[a_host ? b : a];
    if (fitting_laws(symmetry, host.mean, other.mean, options.twin_angle_deg).empty()) continue;
    const std::int32_t ra = root(parent, a), rb = root(parent, b);
    // The smaller root becomes the parent, so each cluster's root is its smallest domain index,
    // and clusters are filed under that index.
    if (ra != rb) parent[std::max(ra, rb)] = std::min(ra, rb);
  }
  std::vector<std::vector<std::int32_t>> clusters(n);
  for (std::int32_t k = 0; k < n; ++k) {
    if (kept[k]) clusters[root(parent, k)].push_back(k);
  }

  // Half the grain angle as a cosine is the threshold for disorientation_cosine: 10 degrees gives
  // cos 5° ≈ 0.9962. A smaller cosine means the two orientations are farther apart.
  const double cos_grain = core::elementary::cos(0.5 * options.grain_angle_deg * (3.14159265358979323846 / 180.0));
  for (std::int32_t r = 0; r < n; ++r) {
    std::vector<std::int32_t>& members = clusters[r];
    if (members.empty()) continue;
    // Sorting by points in descending order makes each orientation's first member its largest
    // domain. stable_sort keeps ties in index order.
    std::stable_sort(members.begin(), members.end(),
                     [&](std::int32_t a, std::int32_t b) { return domains[a].points > domains[b].points; });
    // Orientations: each domain joins the first whose largest domain lies within the
    // grain angle of it.
    std::vector<std::vector<std::int32_t>> orientations;
    std::vector<double> orientation_area;
    for (const std::int32_t k : members) {
      // First fit: a domain joins the earliest orientation within the grain angle, or starts a new
      // one if none is.
      std::size_t o = 0;
      while (o < orientations.size() &&
             symmetry.disorientation_cosine(domains[orientations[o][0]].mean, domains[k].mean) < cos_grain) {
        ++o;
      }
      if (o == orientations.size()) {
        orientations.emplace_back();
        orientation_area.push_back(0.0);
      }
      orientations[o].push_back(k);
      orientation_area[o] += domains[k].area;
    }
    // max_element returns the first largest area, so a tie goes to the earlier orientation.
    const auto host_at = static_cast<std::size_t>(
        std::max_element(orientation_area.begin(), orientation_area.end()) - orientation_area.begin());
    const Quaternion& host_mean = domains[orientations[host_at][0]].mean;

    MapGrain grain;
    // The host: its pieces' means moved next to its largest piece's, weighted by area.
    Quaternion sum{0.0, 0.0, 0.0, 0.0};
    double spread = 0.0, host_area = 0.0;
    for (const std::int32_t k : orientations[host_at]) {
      // Each piece is moved to its symmetry equivalent nearest the largest piece before summing.
      // Symmetric copies far apart would otherwise pull the average away from both.
      const Quaternion e = symmetry.nearest_equivalent(domains[k].mean, host_mean);
      for (int j = 0; j < 4; ++j) sum[j] += e[j] * domains[k].area;
      spread += domains[k].spread_deg * domains[k].area;
      host_area += domains[k].area;
    }
    grain.orientation = normalized(sum);
    grain.spread_deg = spread / host_area;
    std::array<double, 3> twin_area{};
    std::vector<std::int32_t> joined = orientations[host_at];
    for (std::size_t o = 0; o < orientations.size(); ++o) {
      if (o == host_at) continue;
      const std::vector<int> laws =
          fitting_laws(symmetry, grain.orientation, domains[orientations[o][0]].mean, options.twin_angle_deg);
      const auto count = static_cast<std::int64_t>(orientations[o].size());
      // Only a single fitting law joins the orientation. Its whole area counts toward that plane's
      // twinned fraction.
      if (laws.size() == 1) {
        twin_area[laws[0]] += orientation_area[o];
        grain.indexed_twin[laws[0]] = true;
        out.twin_domains += count;
        joined.insert(joined.end(), orientations[o].begin(), orientations[o].end());
      } else if (laws.size() > 1) {
        out.ambiguous_domains += count;
      } else {
        out.unhosted_domains += count;
      }
    }
    // joined is never empty because the host orientation is in it; the minimum is then taken over
    // every joined domain.
    grain.first_point = domains[joined[0]].first_point;
    double x = 0.0, y = 0.0;
    for (const std::int32_t k : joined) {
      const Domain& d = domains[k];
      grain.points += d.points;
      grain.area += d.area;
      x += d.x * d.area;
      y += d.y * d.area;
      grain.first_point = std::min(grain.first_point, d.first_point);
    }
    grain.x = x / grain.area;
    grain.y = y / grain.area;
    // A grain of area 100 whose twins on e1 cover 20 gets a twinned_fraction[0] of 0.2.
    for (int e = 0; e < 3; ++e) grain.twinned_fraction[e] = twin_area[e] / grain.area;
    const auto index = static_cast<std::int32_t>(out.grains.size());
    for (const std::int32_t k : joined) out.grain_of[k] = index;
    out.grains.push_back(grain);
  }
  // Number the grains in the order of their first point.
  std::vector<std::int32_t> order(out.grains.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](std::int32_t a, std::int32_t b) { return out.grains[a].first_point < out.grains[b].first_point; });
  std::vector<std::int32_t> renumbered(order.size());
  std::vector<MapGrain> sorted;
  sorted.reserve(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    // renumbered maps a grain's index in creation order to its place in first-point order.
    renumbered[order[i]] = static_cast<std::int32_t>(i);
    sorted.push_back(out.grains[order[i]]);
  }
  out.grains = std::move(sorted);
  for (std::int32_t& g : out.grain_of) {
    // Domains that are set aside or left out keep -1.
    if (g >= 0) g = renumbered[g];
  }
  return out;
}

}  // namespace tavrin::maps

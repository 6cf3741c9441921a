// Notation: i a column, j a row, p = j * columns + i a pixel; grain ids from 1; lengths
// in micrometres; angles in degrees at the interface. The draws follow one fixed order
// (grains, twins, then the pixels row by row), so a seed gives the same map.
#include "synth/ebsd_map.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>

#include "core/elementary_functions.h"
#include "core/geometry.h"
#include "synth/draw_stream.h"
#include "synth/grains.h"

namespace tavrin::synth {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
// A band stays this many pixels inside its grain's cell, so that the host surrounds it.
constexpr int kBandMargin = 2;
// Below this angle to the section a plane gives no band (its lamella would lie flat).
constexpr double kFlatPlaneDeg = 15.0;

double rounded4(double v) { return std::round(v * 1e4) / 1e4; }

// Axial azimuth in [0, 180).
double axial(double deg) {
  double d = std::fmod(deg, 180.0);
  if (d < 0.0) d += 180.0;
  if (d >= 180.0) d -= 180.0;
  return d;
}

double axial_difference(double a, double b) {
  const double d = std::fabs(axial(a) - axial(b));
  return std::min(d, 180.0 - d);
}

// The Voronoi cells of the seeds over the pixels: each present pixel goes to its nearest
// seed (the lower index on a tie), the seeds found through a grid of buckets.
std::vector<std::int32_t> voronoi_owners(const EbsdMap& map, const std::vector<std::array<double, 2>>& seeds,
                                         double width, double height) {
  const int columns = map.options.columns, rows = map.options.rows;
  const int n = static_cast<int>(seeds.size());
  const double cell = std::sqrt(width * height / n);
  const int bx = std::max(1, static_cast<int>(width / cell)), by = std::max(1, static_cast<int>(height / cell));
  const double sx = width / bx, sy = height / by;
  std::vector<std::vector<int>> bucket(static_cast<std::size_t>(bx) * by);
  const auto bucket_of = [&](double v, double s, int count) { return std::clamp(static_cast<int>(v / s), 0, count - 1); };
  for (int k = 0; k < n; ++k) {
    bucket[static_cast<std::size_t>(bucket_of(seeds[k][1], sy, by)) * bx + bucket_of(seeds[k][0], sx, bx)].push_back(k);
  }
  const double reach = std::min(sx, sy);
  std::vector<std::int32_t> owner(static_cast<std::size_t>(columns) * rows, 0);
  for (int j = 0; j < rows; ++j) {
    const double y = map.pixel_y(j);
    const int cy = bucket_of(y, sy, by);
    for (int i = 0; i < columns; ++i) {
      if (!map.present(i, j)) continue;
      const double x = map.pixel_x(i, j);
      const int cx = bucket_of(x, sx, bx);
      double best = std::numeric_limits<double>::infinity();
      int best_k = -1;
      for (int r = 0;; ++r) {
        for (int v = cy - r; v <= cy + r; ++v) {
          if (v < 0 || v >= by) continue;
          for (int u = cx - r; u <= cx + r; ++u) {
            if (u < 0 || u >= bx || (std::abs(u - cx) != r && std::abs(v - cy) != r)) continue;
            for (const int k : bucket[static_cast<std::size_t>(v) * bx + u]) {
              const double dx = seeds[k][0] - x, dy = seeds[k][1] - y;
              const double d = dx * dx + dy * dy;
              if (d < best || (d == best && k < best_k)) {
                best = d;
                best_k = k;
              }
            }
          }
        }
        // Seeds beyond ring r lie at least r bucket widths away.
        const bool covered = cx - r <= 0 && cy - r <= 0 && cx + r >= bx - 1 && cy + r >= by - 1;
        if (covered || (best_k >= 0 && std::sqrt(best) <= r * reach)) break;
      }
      owner[static_cast<std::size_t>(j) * columns + i] = best_k + 1;
    }
  }
  return owner;
}

// The pixels of each grain, grain by grain (pixel order within one).
struct GrainPixels {
  std::vector<int> start;  // grain id k: pixels[start[k - 1] .. start[k])
  std::vector<int> pixels;
};

GrainPixels pixels_by_grain(const std::vector<std::int32_t>& owner, int grains) {
  GrainPixels gp;
  gp.start.assign(static_cast<std::size_t>(grains) + 1, 0);
  for (const std::int32_t o : owner) {
    if (o > 0) ++gp.start[static_cast<std::size_t>(o)];
  }
  std::partial_sum(gp.start.begin(), gp.start.end(), gp.start.begin());
  std::vector<int> fill(gp.start.begin(), gp.start.end() - 1);
  gp.pixels.resize(static_cast<std::size_t>(gp.start.back()));
  for (std::size_t p = 0; p < owner.size(); ++p) {
    if (owner[p] > 0) gp.pixels[static_cast<std::size_t>(fill[static_cast<std::size_t>(owner[p] - 1)]++)] = static_cast<int>(p);
  }
  return gp;
}

// True when every pixel within kBandMargin rows and columns of p lies in the map and in
// grain id.
bool inside_cell(const EbsdMap& map, int p, std::int32_t id) {
  const int columns = map.options.columns, rows = map.options.rows;
  const int i = p % columns, j = p / columns;
  if (i < kBandMargin || j < kBandMargin || i >= columns - kBandMargin || j >= rows - kBandMargin) return false;
  for (int v = j - kBandMargin; v <= j + kBandMargin; ++v) {
    for (int u = i - kBandMargin; u <= i + kBandMargin; ++u) {
      if (map.present(u, v) && map.owner[static_cast<std::size_t>(v) * columns + u] != id) return false;
    }
  }
  return true;
}

// True when p or a pixel next to it already belongs to a band.
bool touches_band(const EbsdMap& map, int p) {
  const int columns = map.options.columns, rows = map.options.rows;
  const int i = p % columns, j = p / columns;
  for (int v = std::max(0, j - 1); v <= std::min(rows - 1, j + 1); ++v) {
    for (int u = std::max(0, i - 1); u <= std::min(columns - 1, i + 1); ++u) {
      if (map.kind[static_cast<std::size_t>(v) * columns + u] == PixelKind::Twin) return true;
    }
  }
  return false;
}

// The twin band of plane e of grain across its cell, centred near the centroid: its
// pixels, or nothing when it would touch another band or be too small to be seen.
std::vector<int> band_pixels(const EbsdMap& map, const GrainPixels& gp, const MapGrain& grain, int e,
                             DrawStream& rng) {
  const Vec3& n = grain.planes.poles[static_cast<std::size_t>(e)];
  const double h = core::elementary::hypot(n[0], n[1]);
  const double offset_draw = rng.uniform();
  if (grain.dip[static_cast<std::size_t>(e)] < kFlatPlaneDeg) return {};
  // Along the trace t = Z x n, across it m (in the section).
  const double tx = -n[1] / h, ty = n[0] / h;
  const double mx = -ty, my = tx;
  const double step = map.options.step_um;
  const double radius = std::sqrt(grain.pixels / std::numbers::pi) * step;
  const double cx = grain.x + mx * (offset_draw - 0.5) * (2.0 / 3.0) * radius;
  const double cy = grain.y + my * (offset_draw - 0.5) * (2.0 / 3.0) * radius;
  const double half_width = 0.5 * map.options.twin_width * step;
  const double half_length = 0.8 * radius;
  std::vector<int> band;
  const int columns = map.options.columns;
  for (int k = gp.start[static_cast<std::size_t>(grain.id - 1)]; k < gp.start[static_cast<std::size_t>(grain.id)]; ++k) {
    const int p = gp.pixels[static_cast<std::size_t>(k)];
    const double dx = map.pixel_x(p % columns, p / columns) - cx, dy = map.pixel_y(p / columns) - cy;
    if (std::fabs(dx * mx + dy * my) > half_width || std::fabs(dx * tx + dy * ty) > half_length) continue;
    if (!inside_cell(map, p, grain.id)) continue;
    if (touches_band(map, p)) return {};
    band.push_back(p);
  }
  if (static_cast<int>(band.size()) < 3 * map.options.twin_width) return {};
  return band;
}

// A host pixel of the grain near its centroid, whose neighbours are host pixels of the
// grain too when there is such a pixel; the centroid itself when none is indexed.
std::array<double, 2> trace_point(const EbsdMap& map, const GrainPixels& gp, const MapGrain& grain) {
  const int columns = map.options.columns, rows = map.options.rows;
  const auto host = [&](int i, int j) {
    if (i < 0 || j < 0 || i >= columns || j >= rows || !map.present(i, j)) return false;
    const std::size_t q = static_cast<std::size_t>(j) * columns + i;
    return map.owner[q] == grain.id && map.kind[q] == PixelKind::Host;
  };
  double best[2] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
  int best_p[2] = {-1, -1};
  for (int k = gp.start[static_cast<std::size_t>(grain.id - 1)]; k < gp.start[static_cast<std::size_t>(grain.id)]; ++k) {
    const int p = gp.pixels[static_cast<std::size_t>(k)];
    const int i = p % columns, j = p / columns;
    if (!host(i, j)) continue;
    const double dx = map.pixel_x(i, j) - grain.x, dy = map.pixel_y(j) - grain.y;
    const double d = dx * dx + dy * dy;
    bool surrounded = true;
    for (int v = j - 1; v <= j + 1 && surrounded; ++v) {
      for (int u = i - 1; u <= i + 1 && surrounded; ++u) surrounded = host(u, v);
    }
    const int level = surrounded ? 0 : 1;
    if (d < best[level]) {
      best[level] = d;
      best_p[level] = p;
    }
  }
  const int p = best_p[0] >= 0 ? best_p[0] : best_p[1];
  if (p < 0) return {grain.x, grain.y};
  return {map.pixel_x(p % columns, p / columns), map.pixel_y(p / columns)};
}

void mark_twins(EbsdMap& map, int twinned_fraction_count) {
  std::vector<std::pair<int, int>> planes;  // (grain index, plane)
  for (int g = 0; g < static_cast<int>(map.grains.size()); ++g) {
    for (int e = 0; e < 3; ++e) planes.emplace_back(g, e);
  }
  const auto tau = [&](const std::pair<int, int>& q) {
    return map.grains[static_cast<std::size_t>(q.first)].tau[static_cast<std::size_t>(q.second)];
  };
  std::stable_sort(planes.begin(), planes.end(), [&](const auto& a, const auto& b) { return tau(a) > tau(b); });
  const int ntw = std::min(twinned_fraction_count, static_cast<int>(planes.size()));
  for (int k = 0; k < ntw; ++k) {
    map.grains[static_cast<std::size_t>(planes[static_cast<std::size_t>(k)].first)]
        .twinned[static_cast<std::size_t>(planes[static_cast<std::size_t>(k)].second)] = true;
  }
  map.twinned_planes = ntw;
  map.threshold = ntw > 0 ? tau(planes[static_cast<std::size_t>(ntw - 1)]) : std::numeric_limits<float>::infinity();
}

}  // namespace

double EbsdMap::pixel_x(int column, int row) const {
  const double shift = options.grid == MapGrid::Hex && row % 2 == 1 ? 0.5 * options.step_um : 0.0;
  return column * options.step_um + shift;
}

bool EbsdMap::present(int column, int row) const {
  return !(options.grid == MapGrid::Hex && row % 2 == 1 && column == options.columns - 1);
}

EbsdMap draw_map(const Options& o) {
  EbsdMap map;
  map.options = o.map;
  const MapOptions& mo = map.options;
  map.tensor = make_tensor(axis_from_azimuth_plunge(o.sigma1_az, o.sigma1_pl),
                           axis_from_azimuth_plunge(o.sigma3_az, o.sigma3_pl), o.ratio);
  map.x = parameter_vector(map.tensor);
  map.row_step = mo.grid == MapGrid::Hex ? mo.step_um * std::sqrt(3.0) / 2.0 : mo.step_um;
  const double width = mo.columns * mo.step_um, height = mo.rows * map.row_step;
  DrawStream rng(o.seed);

  // The grains: a seed point and an orientation each.
  std::vector<std::array<double, 2>> seeds(static_cast<std::size_t>(o.grains));
  std::vector<Bunge> drawn(static_cast<std::size_t>(o.grains));
  for (int k = 0; k < o.grains; ++k) {
    seeds[static_cast<std::size_t>(k)] = {width * rng.uniform(), height * rng.uniform()};
    Bunge a = uniform_orientation(rng);
    a = {rounded4(a.phi1), rounded4(a.Phi), rounded4(a.phi2)};
    if (a.phi1 >= 360.0) a.phi1 = 0.0;
    if (a.phi2 >= 360.0) a.phi2 = 0.0;
    drawn[static_cast<std::size_t>(k)] = a;
  }
  map.owner = voronoi_owners(map, seeds, width, height);

  // A seed whose cell holds no pixel makes no grain; the others are numbered in order.
  std::vector<int> count(static_cast<std::size_t>(o.grains) + 1, 0);
  for (const std::int32_t w : map.owner) ++count[static_cast<std::size_t>(w)];
  std::vector<std::int32_t> renumber(static_cast<std::size_t>(o.grains) + 1, 0);
  const core::RotationMatrix m = core::euler_rotation(map.x.x[0], map.x.x[1], map.x.x[2]);
  for (int k = 1; k <= o.grains; ++k) {
    if (count[static_cast<std::size_t>(k)] == 0) continue;
    MapGrain g;
    g.id = static_cast<int>(map.grains.size()) + 1;
    renumber[static_cast<std::size_t>(k)] = g.id;
    g.angles = drawn[static_cast<std::size_t>(k - 1)];
    g.g = bunge_matrix(g.angles);
    g.planes = e_planes(g.g);
    g.pixels = count[static_cast<std::size_t>(k)];
    for (std::size_t e = 0; e < 3; ++e) {
      const Vec3& n = g.planes.poles[e];
      const Vec3 glide = glide_direction(n, g.planes.c_axis);
      const core::Vector3 nf = {static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])};
      const core::Vector3 gf = {static_cast<float>(glide[0]), static_cast<float>(glide[1]), static_cast<float>(glide[2])};
      g.tau[e] = core::plane_stress(m, map.x.ratio(), nf, gf).shear;
      g.trace_azimuth[e] = axial(core::elementary::atan2(n[0], -n[1]) / kDeg);
      g.dip[e] = core::elementary::acos(std::min(1.0, std::fabs(n[2]))) / kDeg;
    }
    map.grains.push_back(g);
  }
  for (auto& w : map.owner) w = renumber[static_cast<std::size_t>(w)];
  const GrainPixels gp = pixels_by_grain(map.owner, static_cast<int>(map.grains.size()));
  for (auto& g : map.grains) {
    double sx = 0.0, sy = 0.0;
    for (int k = gp.start[static_cast<std::size_t>(g.id - 1)]; k < gp.start[static_cast<std::size_t>(g.id)]; ++k) {
      const int p = gp.pixels[static_cast<std::size_t>(k)];
      sx += map.pixel_x(p % mo.columns, p / mo.columns);
      sy += map.pixel_y(p / mo.columns);
    }
    g.x = sx / g.pixels;
    g.y = sy / g.pixels;
  }

  // Twin states under the tensor, then how each twinned plane shows.
  mark_twins(map, static_cast<int>(std::lround(o.twinned * 3.0 * static_cast<double>(map.grains.size()))));
  map.kind.assign(map.owner.size(), PixelKind::Absent);
  for (std::size_t p = 0; p < map.owner.size(); ++p) {
    if (map.owner[p] > 0) map.kind[p] = PixelKind::Host;
  }
  // The plane of each band pixel, for its orientation.
  std::vector<std::int8_t> band_plane(map.owner.size(), -1);
  std::vector<std::pair<int, int>> thin;  // (grain index, plane)
  for (std::size_t gi = 0; gi < map.grains.size(); ++gi) {
    MapGrain& g = map.grains[gi];
    for (int e = 0; e < 3; ++e) {
      if (!g.twinned[static_cast<std::size_t>(e)]) continue;
      const bool thick = rng.uniform() < mo.thick;
      std::vector<int> band;
      if (thick) band = band_pixels(map, gp, g, e, rng);
      if (band.empty()) {
        thin.emplace_back(static_cast<int>(gi), e);
        continue;
      }
      g.shows[static_cast<std::size_t>(e)] = TwinShows::Band;
      for (const int p : band) {
        map.kind[static_cast<std::size_t>(p)] = PixelKind::Twin;
        band_plane[static_cast<std::size_t>(p)] = static_cast<std::int8_t>(e);
      }
    }
  }

  // The pixels: lost, wrongly indexed, or their grain's (or twin's) orientation scattered.
  std::vector<std::array<Matrix3, 3>> twin_g(map.grains.size());
  for (std::size_t gi = 0; gi < map.grains.size(); ++gi) {
    for (std::size_t e = 0; e < 3; ++e) twin_g[gi][e] = twin_orientation(map.grains[gi].g, map.grains[gi].planes.poles[e]);
  }
  // Each grain's bending: a turn about a random axis that grows along a random direction
  // of the section, from minus to plus across the grain through its centroid, so that the
  // turns over a round grain have the standard deviation --scatter.
  struct Bending {
    Vec3 axis{};
    double ux = 0.0, uy = 0.0, deg_per_um = 0.0;
  };
  std::vector<Bending> bending(map.grains.size());
  if (mo.scatter_deg > 0.0) {
    for (std::size_t gi = 0; gi < map.grains.size(); ++gi) {
      Bending& b = bending[gi];
      b.axis = uniform_direction(rng);
      const double psi = 2.0 * std::numbers::pi * rng.uniform();
      b.ux = core::elementary::cos(psi);
      b.uy = core::elementary::sin(psi);
      // Over a disc of radius r a coordinate across it has the standard deviation r / 2.
      const double radius = std::sqrt(map.grains[gi].pixels / std::numbers::pi) * mo.step_um;
      b.deg_per_um = mo.scatter_deg / (0.5 * radius);
    }
  }
  map.euler.assign(map.owner.size(), {0.0f, 0.0f, 0.0f});
  for (std::size_t p = 0; p < map.owner.size(); ++p) {
    if (map.kind[p] == PixelKind::Absent) continue;
    if (rng.uniform() < mo.unindexed) {
      map.kind[p] = PixelKind::Unindexed;
      continue;
    }
    Bunge a;
    if (rng.uniform() < mo.misindexed) {
      map.kind[p] = PixelKind::Misindexed;
      a = uniform_orientation(rng);
    } else {
      const std::size_t gi = static_cast<std::size_t>(map.owner[p] - 1);
      if (map.kind[p] == PixelKind::Twin) ++map.grains[gi].band_pixels[static_cast<std::size_t>(band_plane[p])];
      Matrix3 base = map.kind[p] == PixelKind::Twin ? twin_g[gi][static_cast<std::size_t>(band_plane[p])]
                                                    : map.grains[gi].g;
      if (mo.scatter_deg > 0.0) {
        const MapGrain& g = map.grains[gi];
        const int i = static_cast<int>(p % static_cast<std::size_t>(mo.columns));
        const int j = static_cast<int>(p / static_cast<std::size_t>(mo.columns));
        const double across = (map.pixel_x(i, j) - g.x) * bending[gi].ux + (map.pixel_y(j) - g.y) * bending[gi].uy;
        base = turned(base, bending[gi].axis, bending[gi].deg_per_um * across);
      }
      a = bunge_angles(scattered(base, mo.pixel_noise_deg, rng));
    }
    map.euler[p] = {static_cast<float>(a.phi1), static_cast<float>(a.Phi), static_cast<float>(a.phi2)};
  }

  // The thin twins' traces, each at a host pixel of its grain, its azimuth with noise;
  // none for a plane too close to the section.
  for (const auto& [gi, e] : thin) {
    MapGrain& g = map.grains[static_cast<std::size_t>(gi)];
    if (g.dip[static_cast<std::size_t>(e)] < mo.min_trace_dip_deg) {
      g.shows[static_cast<std::size_t>(e)] = TwinShows::Hidden;
      continue;
    }
    MapTrace t;
    t.grain = g.id;
    t.plane = e;
    const std::array<double, 2> at = trace_point(map, gp, g);
    t.x = at[0];
    t.y = at[1];
    t.azimuth = axial(g.trace_azimuth[static_cast<std::size_t>(e)] + mo.trace_noise_deg * rng.normal());
    int near = 0;
    for (std::size_t f = 0; f < 3; ++f) {
      near += g.dip[f] >= mo.min_trace_dip_deg && axial_difference(t.azimuth, g.trace_azimuth[f]) <= mo.trace_angle_deg;
    }
    t.ambiguous = near >= 2;
    g.shows[static_cast<std::size_t>(e)] = t.ambiguous ? TwinShows::AmbiguousTrace : TwinShows::Trace;
    map.traces.push_back(t);
  }
  return map;
}

}  // namespace tavrin::synth

// Synthetic EBSD maps: grains, bands and traces where the truth says; the .ctf and .ang
// holding the same pixels each in its own crystal frame; hexagonal rows as the header
// says; the truth's twin states those of the tensor's resolved shear stresses, checked
// through the program's own EBSD reading and crystal geometry (src/tables), not the
// generator's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/split_mix.h"
#include "core/stress_tensor.h"
#include "synth/crystal_orientation.h"
#include "synth/ebsd_map.h"
#include "synth/grains.h"
#include "synth/map_files.h"
#include "synth_fixture.h"
#include "tables/calcite_crystal.h"
#include "tables/ebsd_reader.h"

namespace tavrin::synth {
namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

std::string whole(void (*writer)(const EbsdMap&, std::uint64_t, const records::PieceSink&), const EbsdMap& map,
                  std::uint64_t seed) {
  std::string text;
  writer(map, seed, [&text](std::string_view piece) {
    text += piece;
    return true;
  });
  return text;
}

std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> out;
  if (sep == ' ') {
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
  }
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, sep)) out.push_back(field);
  return out;
}

// The lines of text (CR LF ends), the header's lines and the data rows apart.
struct MapText {
  std::map<std::string, std::string> header;  // first word -> rest (the .ang's "# KEY:" too)
  std::vector<std::vector<std::string>> rows;
};

MapText read_ctf(const std::string& text) {
  MapText t;
  std::istringstream in(text);
  bool data = false;
  for (std::string line; std::getline(in, line);) {
    EXPECT_FALSE(line.empty() || line.back() != '\r') << "line without CR LF: " << line;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto f = split(line, '\t');
    if (data) {
      t.rows.push_back(f);
    } else {
      if (!f.empty()) t.header[f[0]] = f.size() > 1 ? f[1] : "";
      data = line.rfind("Phase\tX\tY\t", 0) == 0;
    }
  }
  return t;
}

MapText read_ang(const std::string& text) {
  MapText t;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("#", 0) == 0) {
      const auto f = split(line.substr(1), ' ');
      if (f.size() >= 2) t.header[f[0]] = f.back();
      continue;
    }
    t.rows.push_back(split(line, ' '));
  }
  return t;
}

double angle_between(const Vec3& a, const Vec3& b) {
  return std::acos(std::min(1.0, std::fabs(dot(a, b)) / std::sqrt(dot(a, a) * dot(b, b)))) / kDeg;
}

// The resolved shear stress of a plane of pole n in a grain of c axis c, as the program
// computes it from a table of grains.
float shear(const EbsdMap& map, const Vec3& n, const Vec3& c) {
  const Vec3 g = glide_direction(n, c);
  const core::RotationMatrix m = core::euler_rotation(map.x.x[0], map.x.x[1], map.x.x[2]);
  return core::plane_stress(m, map.x.ratio(),
                            {static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])},
                            {static_cast<float>(g[0]), static_cast<float>(g[1]), static_cast<float>(g[2])})
      .shear;
}

double axial_difference(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 180.0);
  return std::min(d, 180.0 - d);
}

struct MapCase {
  const char* name;
  std::vector<const char*> args;
};

const MapCase kCases[] = {
    {"square grid, every twin a band that fits", {"--grains", "6", "--map-size", "60x50", "--thick-twins", "1"}},
    {"hexagonal grid with bent grains, noise, lost and wrong pixels",
     {"--grains", "8", "--map-size", "41x30", "--grid", "hex", "--scatter", "2", "--pixel-noise", "0.5", "--unindexed", "0.1", "--misindexed",
      "0.05", "--seed", "7"}},
    {"thin twins only, noisy traces", {"--grains", "10", "--map-size", "50x50", "--thick-twins", "0", "--trace-noise", "1",
                                       "--seed", "3"}},
    {"wide bands, fine step", {"--grains", "4", "--map-size", "80x60", "--thick-twins", "1", "--twin-width", "5",
                               "--step", "0.25", "--seed", "11"}},
};

Options case_options(const MapCase& c) {
  std::vector<const char*> args = {"--sigma1", "300/30", "--sigma3", "120/60", "--ratio", "0.4", "--ebsd-map", "m"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  std::vector<const char*> argv = {"tavrin-synth"};
  argv.insert(argv.end(), args.begin(), args.end());
  return synth_app::parse_options(static_cast<int>(argv.size()), argv.data()).options;
}

TEST(EbsdMap, SmallMapsHoldWhatTheirTruthSays) {
  for (const MapCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const Options o = case_options(c);
    const EbsdMap map = draw_map(o);
    const MapOptions& mo = map.options;
    const bool hex = mo.grid == MapGrid::Hex;

    // Grains: every cell a grain, its pixels counted; the bands where the truth puts them.
    std::map<int, int> pixels;
    std::map<std::pair<int, int>, int> band;  // (grain, plane) -> its pixels, from the twin orientation
    int present = 0, unindexed = 0;
    for (int j = 0; j < mo.rows; ++j) {
      for (int i = 0; i < mo.columns; ++i) {
        const std::size_t p = static_cast<std::size_t>(j) * mo.columns + i;
        if (!map.present(i, j)) {
          EXPECT_EQ(map.kind[p], PixelKind::Absent);
          continue;
        }
        ++present;
        ++pixels[map.owner[p]];
        unindexed += map.kind[p] == PixelKind::Unindexed;
        if (map.kind[p] != PixelKind::Twin) continue;
        // A twin pixel's c axis is its host's turned 180 degrees about one of the host's
        // e poles (crystal geometry of the tables' reading).
        const MapGrain& host = map.grains[static_cast<std::size_t>(map.owner[p] - 1)];
        const auto h = tables::calcite_grain({host.angles.phi1, host.angles.Phi, host.angles.phi2},
                                             tables::CrystalFrame::XAlongA);
        const auto t = tables::calcite_grain({map.euler[p][0], map.euler[p][1], map.euler[p][2]},
                                             tables::CrystalFrame::XAlongA);
        int plane = -1;
        for (int e = 0; e < 3; ++e) {
          const Vec3& n = h.e_poles[static_cast<std::size_t>(e)];
          const Vec3 turned = core::minus(scaled(n, 2.0 * dot(n, h.c_axis)), h.c_axis);
          if (angle_between(turned, t.c_axis) < 4.0 * (mo.scatter_deg + mo.pixel_noise_deg) + 0.01) plane = e;
        }
        ASSERT_GE(plane, 0) << "twin pixel " << i << "," << j << " is no e twin of its host";
        ++band[{host.id, plane}];
      }
    }
    // The spread of the host pixels about their grain's orientation: the bending and the
    // pixels' own noise together.
    if (mo.scatter_deg > 0.0) {
      double sum = 0.0;
      int n = 0;
      for (std::size_t p = 0; p < map.kind.size(); ++p) {
        if (map.kind[p] != PixelKind::Host) continue;
        const Matrix3 a = bunge_matrix({map.euler[p][0], map.euler[p][1], map.euler[p][2]});
        const Matrix3& b = map.grains[static_cast<std::size_t>(map.owner[p] - 1)].g;
        double trace = 0.0;
        for (std::size_t r = 0; r < 3; ++r) trace += dot(a[r], b[r]);
        const double turn = std::acos(std::clamp((trace - 1.0) / 2.0, -1.0, 1.0)) / kDeg;
        sum += turn * turn;
        ++n;
      }
      const double expected = std::hypot(mo.scatter_deg, mo.pixel_noise_deg);
      EXPECT_NEAR(std::sqrt(sum / n), expected, 0.2 * expected);
    }
    EXPECT_EQ(pixels.size(), map.grains.size());
    EXPECT_EQ(pixels.count(0), 0u);
    for (const MapGrain& g : map.grains) EXPECT_EQ(pixels[g.id], g.pixels) << "grain " << g.id;
    int bands = 0;
    for (const MapGrain& g : map.grains) {
      for (int e = 0; e < 3; ++e) {
        const auto k = static_cast<std::size_t>(e);
        const int seen = band.count({g.id, e}) ? band[{g.id, e}] : 0;
        EXPECT_EQ(seen, g.band_pixels[k]) << "grain " << g.id << " plane " << e + 1;
        if (g.shows[k] != TwinShows::Band) {
          EXPECT_EQ(seen, 0);
        }
        EXPECT_EQ(g.twinned[k], g.shows[k] != TwinShows::None) << "grain " << g.id << " plane " << e + 1;
        bands += seen > 0;
      }
    }
    if (mo.thick == 0.0) {
      EXPECT_EQ(bands, 0);
    }
    if (mo.thick == 1.0) {
      EXPECT_GT(bands, 0);
    }
    if (mo.unindexed > 0.0) {
      EXPECT_NEAR(static_cast<double>(unindexed) / present, mo.unindexed, 0.05);
    } else {
      EXPECT_EQ(unindexed, 0);
    }

    // Traces: one per thin twin, at a host pixel of its grain, near its plane's trace.
    std::size_t thin = 0;
    for (const MapGrain& g : map.grains) {
      for (std::size_t e = 0; e < 3; ++e) {
        thin += g.shows[e] == TwinShows::Trace || g.shows[e] == TwinShows::AmbiguousTrace;
        if (g.shows[e] == TwinShows::Hidden || g.shows[e] == TwinShows::Trace) {
          EXPECT_EQ(g.shows[e] == TwinShows::Hidden, g.dip[e] < mo.min_trace_dip_deg) << "grain " << g.id;
        }
      }
    }
    EXPECT_EQ(map.traces.size(), thin);
    for (const MapTrace& t : map.traces) {
      const MapGrain& g = map.grains[static_cast<std::size_t>(t.grain - 1)];
      const int j = static_cast<int>(std::lround(t.y / map.row_step));
      const int i = static_cast<int>(std::lround((t.x - map.pixel_x(0, j)) / mo.step_um));
      const std::size_t p = static_cast<std::size_t>(j) * mo.columns + i;
      EXPECT_EQ(map.owner[p], g.id);
      EXPECT_EQ(map.kind[p], PixelKind::Host);
      // The trace of the plane is where it meets the section: perpendicular to its pole.
      const Vec3& n = g.planes.poles[static_cast<std::size_t>(t.plane)];
      const Vec3 along = {std::cos(t.azimuth * kDeg), std::sin(t.azimuth * kDeg), 0.0};
      EXPECT_LT(std::fabs(90.0 - angle_between(along, n)), 4.0 * mo.trace_noise_deg + 1e-6);
      int near = 0;
      for (std::size_t e = 0; e < 3; ++e) {
        near += g.dip[e] >= mo.min_trace_dip_deg && axial_difference(g.trace_azimuth[e], t.azimuth) <= mo.trace_angle_deg;
      }
      EXPECT_EQ(t.ambiguous, near >= 2);
      EXPECT_EQ(g.shows[static_cast<std::size_t>(t.plane)],
                t.ambiguous ? TwinShows::AmbiguousTrace : TwinShows::Trace);
    }

    // The two files: the same pixels at the same places; orientations the same crystal
    // read in each file's frame (.ctf x-astar in degrees, .ang x-a in radians).
    const MapText ctf = read_ctf(whole(write_ctf, map, o.seed));
    const MapText ang = read_ang(whole(write_ang, map, o.seed));
    EXPECT_EQ(ctf.header.at("XCells"), std::to_string(mo.columns));
    EXPECT_EQ(ctf.header.at("YCells"), std::to_string(mo.rows));
    ASSERT_EQ(ctf.rows.size(), static_cast<std::size_t>(mo.columns) * mo.rows);
    EXPECT_EQ(ang.header.at("GRID:"), hex ? "HexGrid" : "SqrGrid");
    EXPECT_EQ(ang.header.at("Symmetry"), "32");
    EXPECT_EQ(ang.header.at("NROWS:"), std::to_string(mo.rows));
    const int odd = std::stoi(ang.header.at("NCOLS_ODD:")), even = std::stoi(ang.header.at("NCOLS_EVEN:"));
    EXPECT_EQ(odd, mo.columns);
    EXPECT_EQ(even, hex ? mo.columns - 1 : mo.columns);
    // Row lengths as the header says: rows 1, 3, ... hold NCOLS_ODD, rows 2, 4, ... NCOLS_EVEN.
    std::vector<int> row_length;
    std::string last_y;
    for (const auto& r : ang.rows) {
      ASSERT_EQ(r.size(), 10u);
      if (r[4] != last_y) row_length.push_back(0);
      last_y = r[4];
      ++row_length.back();
    }
    ASSERT_EQ(row_length.size(), static_cast<std::size_t>(mo.rows));
    for (std::size_t k = 0; k < row_length.size(); ++k) EXPECT_EQ(row_length[k], k % 2 == 0 ? odd : even) << k;
    EXPECT_NEAR(std::stod(ang.header.at("YSTEP:")), hex ? mo.step_um * std::sqrt(3.0) / 2.0 : mo.step_um, 1e-6);

    std::size_t a = 0;
    double worst = 0.0;
    for (const auto& r : ctf.rows) {
      ASSERT_EQ(r.size(), 11u);
      const double x = std::stod(r[1]), y = std::stod(r[2]);
      const bool on_ctf = r[0] == "1";
      if (a < ang.rows.size() && std::fabs(std::stod(ang.rows[a][3]) - x) < 1e-4 &&
          std::fabs(std::stod(ang.rows[a][4]) - y) < 1e-4) {
        const auto& s = ang.rows[a++];
        const bool on_ang = std::stod(s[6]) >= 0.0;
        ASSERT_EQ(on_ctf, on_ang) << x << "," << y;
        if (!on_ctf) continue;
        const auto from_ctf = tables::calcite_grain({std::stod(r[5]), std::stod(r[6]), std::stod(r[7])},
                                                    tables::CrystalFrame::XAlongAStar);
        const auto from_ang = tables::calcite_grain(
            {std::stod(s[0]) / kDeg, std::stod(s[1]) / kDeg, std::stod(s[2]) / kDeg}, tables::CrystalFrame::XAlongA);
        worst = std::max(worst, angle_between(from_ctf.c_axis, from_ang.c_axis));
        for (std::size_t e = 0; e < 3; ++e) {
          worst = std::max(worst, angle_between(from_ctf.e_poles[e], from_ang.e_poles[e]));
        }
      } else {
        // Only the end of a shifted hex row is on the .ctf alone, and it is not indexed.
        EXPECT_TRUE(hex && !on_ctf) << x << "," << y;
      }
    }
    EXPECT_EQ(a, ang.rows.size());
    EXPECT_LT(worst, 0.002);

    // The truth's twin states: the planes above the threshold, as the program reads the
    // grains table and resolves the tensor on it; the share asked for.
    const tables::EbsdRead read = tables::parse_ebsd("m-grains.csv", grains_text(map));
    ASSERT_EQ(read.grains.size(), map.grains.size());
    int twinned = 0;
    for (const auto& r : read.grains) {
      const auto grain = tables::calcite_grain(r.angles, tables::CrystalFrame::XAlongA);
      for (std::size_t e = 0; e < 3; ++e) {
        const float tau = shear(map, grain.e_poles[e], grain.c_axis);
        twinned += r.twinned[e];
        if (std::fabs(tau - map.threshold) < 1e-5f) continue;
        EXPECT_EQ(r.twinned[e], tau > map.threshold) << "grain " << r.grain << " plane " << e + 1 << " tau " << tau;
      }
    }
    EXPECT_EQ(twinned, std::lround(o.twinned * 3.0 * static_cast<double>(map.grains.size())));
    EXPECT_EQ(twinned, map.twinned_planes);
  }
}

// One seed, one map, to the byte; another seed, another map.
TEST(EbsdMap, ASeedGivesOneMap) {
  const Options o = case_options(kCases[1]);
  Options other = o;
  other.seed = o.seed + 1;
  const EbsdMap first = draw_map(o), again = draw_map(o), second = draw_map(other);
  EXPECT_EQ(whole(write_ctf, first, o.seed), whole(write_ctf, again, o.seed));
  EXPECT_EQ(whole(write_ang, first, o.seed), whole(write_ang, again, o.seed));
  EXPECT_EQ(truth_text(o, first), truth_text(o, again));
  EXPECT_EQ(traces_text(first), traces_text(again));
  EXPECT_NE(whole(write_ang, first, o.seed), whole(write_ang, second, other.seed));
}

// The generator's crystal geometry is the tables' (the reading of an EBSD grains table):
// the same c axis and e poles from the same angles, angles back from the matrix, and the
// x-astar frame reached by adding 30 degrees to phi2.
TEST(EbsdMap, CrystalGeometryIsTheTables) {
  core::SplitMixStream rng(5);
  std::vector<Bunge> angles = {{0.0, 0.0, 0.0}, {30.0, 0.0, 0.0}, {10.0, 180.0, 0.0}, {359.9, 90.0, 359.9}};
  for (int k = 0; k < 200; ++k) angles.push_back(uniform_orientation(rng));
  for (const Bunge& a : angles) {
    const EPlanes ours = e_planes(bunge_matrix(a));
    const auto theirs = tables::calcite_grain({a.phi1, a.Phi, a.phi2}, tables::CrystalFrame::XAlongA);
    const auto astar = tables::calcite_grain({a.phi1, a.Phi, std::fmod(a.phi2 + 30.0, 360.0)},
                                             tables::CrystalFrame::XAlongAStar);
    EXPECT_LT(angle_between(ours.c_axis, theirs.c_axis), 1e-5);
    EXPECT_LT(angle_between(astar.c_axis, theirs.c_axis), 1e-5);
    for (std::size_t e = 0; e < 3; ++e) {
      EXPECT_LT(angle_between(ours.poles[e], theirs.e_poles[e]), 1e-5) << a.phi1 << " " << a.Phi << " " << a.phi2;
      EXPECT_LT(angle_between(astar.e_poles[e], theirs.e_poles[e]), 1e-5);
    }
    const Matrix3 g = bunge_matrix(a), back = bunge_matrix(bunge_angles(g));
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(g[i][j], back[i][j], 1e-12);
    }
  }
}

}  // namespace
}  // namespace tavrin::synth

// The cost of a large EBSD map: writes a square .ctf map of SIDE x SIDE points (Voronoi
// grains about 40 points across, random orientations with 1 degree of scatter, a twin
// lamella in every other grain, 5% of the points not indexed), or reads one and makes it
// grains and twins, timing each part on one core.
//   map_speed write SIDE FILE
//   map_speed run FILE
// bench/map-speed.sh runs both and measures the memory.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "maps/calcite_symmetry.h"
#include "maps/ctf_reader.h"
#include "maps/map_sample.h"

namespace {

using tavrin::maps::Quaternion;

// A small, fixed stream of numbers in [0, 1).
struct Stream {
  std::uint64_t state;
  double next() {
    state += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return static_cast<double>((z ^ (z >> 31)) >> 11) * 0x1.0p-53;
  }
};

Quaternion random_orientation(Stream& s) {
  const double u1 = s.next(), u2 = s.next() * 6.283185307179586, u3 = s.next() * 6.283185307179586;
  return tavrin::maps::normalized(
      {std::sqrt(1 - u1) * std::sin(u2), std::sqrt(1 - u1) * std::cos(u2), std::sqrt(u1) * std::sin(u3),
       std::sqrt(u1) * std::cos(u3)});
}

int write_map(int side, const char* path) {
  constexpr int kCell = 40;
  const int cells = (side + kCell - 1) / kCell;
  Stream s{12345};
  const tavrin::maps::CalciteSymmetry sym(tavrin::tables::CrystalFrame::XAlongAStar);
  struct Seed {
    double x, y;
    Quaternion host, twin;
    bool twinned;
    double nx, ny;
  };
  std::vector<Seed> seeds;
  for (int k = 0; k < cells * cells; ++k) {
    Seed d;
    d.x = (k % cells + s.next()) * kCell;
    d.y = (k / cells + s.next()) * kCell;
    d.host = random_orientation(s);
    d.twinned = k % 2 == 0;
    d.twin = tavrin::maps::normalized(tavrin::maps::multiply(sym.twin_law(k % 3), d.host));
    const double a = s.next() * 3.141592653589793;
    d.nx = std::cos(a);
    d.ny = std::sin(a);
    seeds.push_back(d);
  }
  std::ofstream out(path, std::ios::binary);
  out << "Channel Text File\r\nJobMode\tGrid\r\nXCells\t" << side << "\r\nYCells\t" << side
      << "\r\nXStep\t1\r\nYStep\t1\r\nPhases\t1\r\n4.990;4.990;17.061\t90;90;120\tCalcite\t7\t167\r\n"
         "Phase\tX\tY\tBands\tError\tEuler1\tEuler2\tEuler3\tMAD\tBC\tBS\r\n";
  char line[200];
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const int cx = x / kCell, cy = y / kCell;
      int best = 0;
      double best_d = 1e300;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int gx = cx + dx, gy = cy + dy;
          if (gx < 0 || gy < 0 || gx >= cells || gy >= cells) continue;
          const Seed& d = seeds[gy * cells + gx];
          const double dd = (d.x - x) * (d.x - x) + (d.y - y) * (d.y - y);
          if (dd < best_d) {
            best_d = dd;
            best = gy * cells + gx;
          }
        }
      }
      const Seed& d = seeds[best];
      const double along = (x - d.x) * d.nx + (y - d.y) * d.ny;
      const bool in_twin = d.twinned && along > 2.0 && along < 7.0;
      // One degree of scatter about a random axis.
      const Quaternion turn = tavrin::maps::axis_angle(
          tavrin::tables::normalized({s.next() - 0.5, s.next() - 0.5, s.next() - 0.5}), s.next());
      const Quaternion q = tavrin::maps::multiply(turn, in_twin ? d.twin : d.host);
      const tavrin::tables::BungeAngles a = tavrin::maps::to_bunge(q);
      const bool indexed = s.next() >= 0.05;
      std::snprintf(line, sizeof line, "%d\t%d\t%d\t8\t0\t%.4f\t%.4f\t%.4f\t0.5\t150\t200\r\n", indexed ? 1 : 0, x, y,
                    indexed ? a.phi1_deg : 0.0, indexed ? a.Phi_deg : 0.0, indexed ? a.phi2_deg : 0.0);
      out << line;
    }
  }
  return out ? 0 : 1;
}

int run_map(const char* path) {
  // Processor time, so that other work on the machine does not count.
  const std::clock_t t0 = std::clock();
  const tavrin::maps::EbsdMap map = tavrin::maps::read_ctf_file(path);
  const std::clock_t t1 = std::clock();
  const tavrin::maps::MapSample sample = tavrin::maps::map_sample(map, nullptr, {});
  const std::clock_t t2 = std::clock();
  const double read = static_cast<double>(t1 - t0) / CLOCKS_PER_SEC;
  const double grains = static_cast<double>(t2 - t1) / CLOCKS_PER_SEC;
  std::printf("points %lld read %.2f s grains and twins %.2f s total %.2f s; grains %lld used, %lld set aside, "
              "%lld twin domains, %lld e planes twinned\n",
              static_cast<long long>(map.points()), read, grains, read + grains,
              static_cast<long long>(sample.counts.grains_used), static_cast<long long>(sample.counts.grains_set_aside),
              static_cast<long long>(sample.counts.twin_domains), static_cast<long long>(sample.counts.planes_indexed));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "write") return write_map(std::atoi(argv[2]), argv[3]);
  if (argc == 3 && std::string(argv[1]) == "run") return run_map(argv[2]);
  std::fprintf(stderr, "usage: map_speed write SIDE FILE | map_speed run FILE\n");
  return 2;
}

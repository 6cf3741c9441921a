// Notation: p a pixel (row * columns + column); angles in degrees unless a name says
// radians; lengths in micrometres. Each pixel's quality figures (MAD, band contrast, CI,
// ...) come from a hash of the seed and the pixel, so both map files carry the same ones
// without another draw.
#include "synth/map_files.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <sstream>

#include "core/split_mix.h"
#include "records/quoted_text.h"
#include "synth/generator.h"

namespace tavrin::synth {

namespace {

// Degrees to radians; the .ang writer stores its Euler angles in radians.
constexpr double kDeg = std::numbers::pi / 180.0;
// Size at which a writer hands its text to the sink: 2^20 = 1048576 characters. A large map's text
// is passed on piece by piece instead of being built whole.
constexpr std::size_t kPiece = 1 << 20;
// The x-astar frame is the x-a frame turned 30 degrees about c: phi2 grows by 30.
constexpr double kAStarTurnDeg = 30.0;

// The text of v with `decimals` digits after the point (rounded half away from zero), no
// exponent, no "-0", into buf (at least 48 characters); returns its length.
std::size_t fixed_text(double v, int decimals, char* buf) {
  // The scale is 10^decimals, built by repeated multiplication so it stays exact for small counts,
  // e.g. 10000 for 4 decimals.
  double scale = 1.0;
  for (int k = 0; k < decimals; ++k) scale *= 10.0;
  const bool negative = v < 0.0;
  // Adding 0.5 to the magnitude before truncation rounds half up on the magnitude, and the sign is
  // put back later, so halves go away from zero: 2.25 with one decimal gives 23, written "2.3" (as
  // far as the binary value allows).
  auto r = static_cast<unsigned long long>(std::fabs(v) * scale + 0.5);
  char digits[40];
  int n = 0;
  // Digits are stored least significant first. The loop keeps going until there are more digits
  // than decimals, so a leading zero always stands before the point: 0.05 with 2 decimals gives
  // digits 5, 0, 0 and the text "0.05".
  do {
    digits[n++] = static_cast<char>('0' + r % 10);
    r /= 10;
  } while (r > 0 || n <= decimals);
  std::size_t len = 0;
  bool nonzero = false;
  // The minus sign is written only when some digit is nonzero, so -0.00004 with 4 decimals gives
  // "0.0000", not "-0.0000".
  for (int k = 0; k < n; ++k) nonzero = nonzero || digits[k] != '0';
  if (negative && nonzero) buf[len++] = '-';
  // Digits are emitted in reverse, most significant first; the point follows the digit at index
  // `decimals`, and no point is written when decimals is 0.
  for (int k = n - 1; k >= 0; --k) {
    buf[len++] = digits[k];
    if (k == decimals && decimals > 0) buf[len++] = '.';
  }
  return len;
}

void append_fixed(std::string& s, double v, int decimals) {
  char buf[48];
  s.append(buf, fixed_text(v, decimals, buf));
}

// append_fixed right-aligned in width characters.
void append_padded(std::string& s, double v, int decimals, std::size_t width) {
  char buf[48];
  const std::size_t len = fixed_text(v, decimals, buf);
  // Left padding with spaces; a text already wider than width is written whole, not cut.
  if (len < width) s.append(width - len, ' ');
  s.append(buf, len);
}

std::string fixed(double v, int decimals) {
  std::string s;
  append_fixed(s, v, decimals);
  return s;
}

// Quality figures of pixel p, each in [0, 1).
struct Quality {
  // Each file uses the three figures differently: the CTF takes a for MAD, b for band contrast and
  // c for band slope; the ANG takes a for CI, b for image quality and c for its last column.
  double a, b, c;
};
Quality quality(std::uint64_t seed, std::size_t p) {
  // The seed is mixed once, the pixel index is added and the sum is mixed again. The three 20-bit
  // fields of the hash (bits 0-19, 20-39, 40-59) are each divided by 2^20, which gives a value in
  // [0, 1).
  const std::uint64_t h = core::split_mix(core::split_mix(seed ^ 0x5DEECE66Dull) + p);
  return {static_cast<double>(h & 0xFFFFF) / 1048576.0, static_cast<double>((h >> 20) & 0xFFFFF) / 1048576.0,
          static_cast<double>((h >> 40) & 0xFFFFF) / 1048576.0};
}

// Only these kinds carry an orientation; every other kind is written with phase 0 in the CTF and
// with zero angles and CI -1 in the ANG.
bool indexed(PixelKind k) { return k == PixelKind::Host || k == PixelKind::Twin || k == PixelKind::Misindexed; }

double turn_of(double deg) {
  // Wraps to [0, 360): -30 gives 330, and 380 gives 20.
  double d = std::fmod(deg, 360.0);
  if (d < 0.0) d += 360.0;
  return d;
}

const char* grid_word(MapGrid g) { return g == MapGrid::Hex ? "hexagonal" : "square"; }

void flush(std::string& piece, const records::PieceSink& put, bool& ok) {
  // Once the sink has returned false, later pieces are dropped but still cleared, so the buffer
  // does not grow.
  if (ok && !piece.empty()) ok = put(piece);
  piece.clear();
}

// Only the last path component goes into the headers: "out/run1" gives "run1".
std::string base_name(const std::string& prefix) { return std::filesystem::path(prefix).filename().string(); }

const char* shows_word(TwinShows s) {
  switch (s) {
    case TwinShows::Band: return "band";
    case TwinShows::Trace: return "trace";
    case TwinShows::AmbiguousTrace: return "ambiguous";
    case TwinShows::Hidden: return "hidden";
    case TwinShows::None: break;
  }
  // Reached by None and by any value the switch does not name.
  return "none";
}

std::string axis_text(const Vec3& v) {
  const AzimuthPlunge ap = azimuth_plunge(v);
  double az = std::round(ap.azimuth * 10.0) / 10.0;
  // The azimuth is rounded to a tenth before the wrap, so 359.96 prints as 0.0, not 360.0.
  if (az >= 360.0) az -= 360.0;
  return fixed(az, 1) + "/" + fixed(ap.plunge, 1);
}

}  // namespace

// Writes the CTF header in CRLF lines, then one line per pixel in row-major order: every grid
// position, missing hex positions included. Indexed pixels get 8 bands, error 0, MAD in [0.2,
// 0.8), BC 90..209 and BS 100..249. The rest get 0 bands, error 3, zero angles, BC 10..49 and BS
// 20..59.
void write_ctf(const EbsdMap& map, std::uint64_t seed, const records::PieceSink& put) {
  const MapOptions& mo = map.options;
  std::string s;
  s.reserve(kPiece + 256);
  s += "Channel Text File\r\n";
  s += "Prj\t" + base_name(mo.prefix) + ".cpr\r\n";
  s += "Author\ttavrin-synth\r\n";
  s += "JobMode\tGrid\r\n";
  s += "XCells\t" + std::to_string(mo.columns) + "\r\n";
  s += "YCells\t" + std::to_string(mo.rows) + "\r\n";
  s += "XStep\t" + fixed(mo.step_um, 4) + "\r\n";
  // YStep takes the map's row step, not step_um.
  s += "YStep\t" + fixed(map.row_step, 4) + "\r\n";
  s += "AcqE1\t0\r\nAcqE2\t0\r\nAcqE3\t0\r\n";
  s += "Euler angles refer to Sample Coordinate system (CS0)!\tMag\t100\tCoverage\t100\tDevice\t0\tKV\t20\t"
       "TiltAngle\t70\tTiltAxis\t0\r\n";
  s += "Phases\t1\r\n";
  // Laue group 7 (-3m) and space group 167 (R-3c).
  s += "4.990;4.990;17.061\t90;90;120\tCalcite\t7\t167\t\t\tSynthetic map of known truth\r\n";
  s += "Phase\tX\tY\tBands\tError\tEuler1\tEuler2\tEuler3\tMAD\tBC\tBS\r\n";
  bool ok = true;
  for (int j = 0; j < mo.rows; ++j) {
    for (int i = 0; i < mo.columns; ++i) {
      const std::size_t p = static_cast<std::size_t>(j) * mo.columns + i;
      const Quality q = quality(seed, p);
      const PixelKind k = map.kind[p];
      s += indexed(k) ? "1\t" : "0\t";
      append_fixed(s, map.pixel_x(i, j), 4);
      s += '\t';
      append_fixed(s, map.pixel_y(j), 4);
      if (indexed(k)) {
        s += "\t8\t0\t";
        const auto& e = map.euler[p];
        append_fixed(s, e[0], 4);
        s += '\t';
        append_fixed(s, e[1], 4);
        s += '\t';
        // Shifts phi2 into the x-astar frame: a stored 350 is written as 20.
        append_fixed(s, turn_of(static_cast<double>(e[2]) + kAStarTurnDeg), 4);
        s += '\t';
        append_fixed(s, 0.2 + 0.6 * q.a, 4);
        s += '\t' + std::to_string(90 + static_cast<int>(120.0 * q.b)) + '\t' +
             std::to_string(100 + static_cast<int>(150.0 * q.c)) + "\r\n";
      } else {
        // Not indexed (and the hex grid's missing end of a shifted row): phase 0.
        s += "\t0\t3\t0.0000\t0.0000\t0.0000\t0.0000\t" + std::to_string(10 + static_cast<int>(40.0 * q.b)) + '\t' +
             std::to_string(20 + static_cast<int>(40.0 * q.c)) + "\r\n";
      }
      // The check comes after each whole line, so a piece always ends at a line break. The reserve
      // of kPiece + 256 leaves room for the last line before the flush.
      if (s.size() >= kPiece) flush(s, put, ok);
      // A failed sink ends the writing at once.
      if (!ok) return;
    }
  }
  // Sends what is left after the last full piece.
  flush(s, put, ok);
}

// Writes the ANG header, then one line per present pixel, row-major. The Euler angles are in
// radians, in the x-a frame with no 30-degree turn, each right-aligned to width 10. Then come x
// and y to width 13 and image quality: 1000..3000 when indexed, 100..500 otherwise. Indexed pixels
// add CI 0.5..1, phase 1, a 0 and a last figure of 0.3..1.5. The others get CI -1.000 and 0.000.
void write_ang(const EbsdMap& map, std::uint64_t seed, const records::PieceSink& put) {
  const MapOptions& mo = map.options;
  const bool hex = mo.grid == MapGrid::Hex;
  std::string s;
  s.reserve(kPiece + 256);
  s += "# TEM_PIXperUM          1.000000\r\n";
  s += "# x-star                0.500000\r\n";
  s += "# y-star                0.750000\r\n";
  s += "# z-star                0.700000\r\n";
  s += "# WorkingDistance       15.000000\r\n";
  s += "#\r\n";
  s += "# Phase 1\r\n";
  s += "# MaterialName  \tCalcite\r\n";
  s += "# Formula     \tCaCO3\r\n";
  s += "# Info \t\tSynthetic map of known truth\r\n";
  s += "# Symmetry              32\r\n";
  s += "# LatticeConstants      4.990 4.990 17.061  90.000  90.000 120.000\r\n";
  s += "# NumberFamilies        0\r\n";
  s += "# Categories0 0 0 0 0 \r\n";
  s += "#\r\n";
  s += std::string("# GRID: ") + (hex ? "HexGrid" : "SqrGrid") + "\r\n";
  s += "# XSTEP: " + fixed(mo.step_um, 6) + "\r\n";
  s += "# YSTEP: " + fixed(map.row_step, 6) + "\r\n";
  s += "# NCOLS_ODD: " + std::to_string(mo.columns) + "\r\n";
  // On a hex grid the even rows hold one column less, matching the positions that present() skips
  // below.
  s += "# NCOLS_EVEN: " + std::to_string(hex ? mo.columns - 1 : mo.columns) + "\r\n";
  s += "# NROWS: " + std::to_string(mo.rows) + "\r\n";
  s += "#\r\n# OPERATOR: \ttavrin-synth\r\n#\r\n# SAMPLEID: \t" + base_name(mo.prefix) + "\r\n#\r\n# SCANID: \t\r\n#\r\n";
  bool ok = true;
  for (int j = 0; j < mo.rows; ++j) {
    for (int i = 0; i < mo.columns; ++i) {
      // Absent positions are left out here, while the CTF writes them as unindexed lines.
      if (!map.present(i, j)) continue;
      const std::size_t p = static_cast<std::size_t>(j) * mo.columns + i;
      const Quality q = quality(seed, p);
      const PixelKind k = map.kind[p];
      const auto& e = map.euler[p];
      for (int c = 0; c < 3; ++c) append_padded(s, indexed(k) ? static_cast<double>(e[c]) * kDeg : 0.0, 5, 10);
      append_padded(s, map.pixel_x(i, j), 5, 13);
      append_padded(s, map.pixel_y(j), 5, 13);
      if (indexed(k)) {
        append_padded(s, 1000.0 + 2000.0 * q.b, 1, 9);
        append_padded(s, 0.5 + 0.5 * q.a, 3, 7);
        s += "  1      0";
        append_padded(s, 0.3 + 1.2 * q.c, 3, 7);
      } else {
        append_padded(s, 100.0 + 400.0 * q.b, 1, 9);
        s += " -1.000  1      0  0.000";
      }
      s += "\r\n";
      if (s.size() >= kPiece) flush(s, put, ok);
      if (!ok) return;
    }
  }
  flush(s, put, ok);
}

// Writes a CSV with comment lines first, then one row per thin twin of map.traces: position with 4
// decimals, azimuth with 2.
std::string traces_text(const EbsdMap& map) {
  std::string s;
  s += "# Thin twins of a synthetic EBSD map (tavrin-synth): one trace a row, at a point inside\n";
  s += "# its grain (x, y in micrometres) with its azimuth in degrees counterclockwise from map X.\n";
  s += "x,y,azimuth\n";
  for (const MapTrace& t : map.traces) {
    append_fixed(s, t.x, 4);
    s += ',';
    append_fixed(s, t.y, 4);
    s += ',';
    append_fixed(s, t.azimuth, 2);
    s += '\n';
  }
  return s;
}

std::string truth_text(const Options& o, const EbsdMap& map) {
  const MapOptions& mo = map.options;
  const std::string name = base_name(mo.prefix);
  std::ostringstream s;
  s << "# The truth of the synthetic EBSD map " << name << ".ctf / " << name << ".ang (tavrin-synth, seed " << o.seed
    << ").\n";
  s << "# Tensor (azimuth/plunge, degrees): sigma 1 " << axis_text(map.tensor.sigma1) << ", sigma 2 "
    << axis_text(map.tensor.sigma2) << ", sigma 3 " << axis_text(map.tensor.sigma3) << ", R " << fixed(map.tensor.ratio, 3)
    << "\n";
  // The share printed is the requested o.twinned; the count and threshold come from the map.
  s << "# Threshold: the " << map.twinned_planes << " e planes of resolved shear stress " << fixed(map.threshold, 6)
    << " and above are twinned (the share " << fixed(o.twinned, 2) << " of all).\n";
  s << "# Map: " << mo.columns << " x " << mo.rows << " pixels, " << grid_word(mo.grid) << " grid, step "
    << fixed(mo.step_um, 4) << " um; " << map.grains.size() << " grains, scatter " << fixed(mo.scatter_deg, 2)
    << " degrees; unindexed " << fixed(mo.unindexed, 3) << ", misindexed " << fixed(mo.misindexed, 3) << ".\n";
  s << "# Frames: the map is a horizontal section, X east, Y north, Z up (--map-x 90/0 --map-y 0/0);\n";
  s << "# " << name << ".ctf holds Euler angles in the x-astar crystal frame, " << name
    << ".ang and this table in x-a.\n";
  s << "# Centroid x, y in micrometres; tau the resolved shear stress; dip the angle of the plane to the\n";
  s << "# section, degrees; shows: band (indexed twin), trace (thin twin, in " << name
    << "-traces.csv), ambiguous\n";
  s << "# (a thin twin whose trace lies within " << fixed(mo.trace_angle_deg, 1)
    << " degrees of the traces of two planes dipping " << fixed(mo.min_trace_dip_deg, 1)
    << " degrees or more to the section),\n# hidden (a thin twin on a plane dipping less: no trace) or none.\n";
  // 22 columns: 7 for the grain, then five groups of three per-plane values.
  s << "grain,x,y,pixels,phi1,Phi,phi2,e1,e2,e3,e1_shows,e2_shows,e3_shows,e1_tau,e2_tau,e3_tau,e1_dip,e2_dip,e3_dip,"
       "e1_band_pixels,e2_band_pixels,e3_band_pixels\n";
  for (const MapGrain& g : map.grains) {
    s << g.id << ',' << fixed(g.x, 4) << ',' << fixed(g.y, 4) << ',' << g.pixels << ',' << fixed(g.angles.phi1, 4) << ','
      << fixed(g.angles.Phi, 4) << ',' << fixed(g.angles.phi2, 4);
    // Grouped by field, not by plane: e1..e3 twinned flags first, then the shows words, taus, dips
    // and band pixel counts.
    for (int e = 0; e < 3; ++e) s << ',' << (g.twinned[static_cast<std::size_t>(e)] ? 1 : 0);
    for (int e = 0; e < 3; ++e) s << ',' << shows_word(g.shows[static_cast<std::size_t>(e)]);
    for (int e = 0; e < 3; ++e) s << ',' << fixed(g.tau[static_cast<std::size_t>(e)], 6);
    for (int e = 0; e < 3; ++e) s << ',' << fixed(g.dip[static_cast<std::size_t>(e)], 2);
    for (int e = 0; e < 3; ++e) s << ',' << g.band_pixels[static_cast<std::size_t>(e)];
    s << '\n';
  }
  return s.str();
}

// Writes one row per grain: id, x-a Euler angles with 4 decimals, and a 0/1 twinned flag for each
// of the three e planes.
std::string grains_text(const EbsdMap& map) {
  std::string s;
  s += "# title: synthetic EBSD map " + base_name(map.options.prefix) + ", true grains (crystal frame x-a)\n";
  s += "grain,phi1,Phi,phi2,e1,e2,e3\n";
  for (const MapGrain& g : map.grains) {
    s += std::to_string(g.id) + ',' + fixed(g.angles.phi1, 4) + ',' + fixed(g.angles.Phi, 4) + ',' +
         fixed(g.angles.phi2, 4);
    for (const bool t : g.twinned) s += t ? ",1" : ",0";
    s += '\n';
  }
  return s;
}

void write_map_files(const Options& o, const EbsdMap& map) {
  const std::string& prefix = map.options.prefix;
  // The three small texts are built in full here. The CTF and ANG texts are produced only while
  // their files are being written.
  const std::string traces = traces_text(map), truth = truth_text(o, map), grains = grains_text(map);
  // The inner lambda holds a reference to one of the local strings above. These live until this
  // function returns, which is after the write call that uses them.
  const auto whole = [](const std::string& text) { return [&text](const records::PieceSink& put) { put(text); }; };
  const std::vector<records::StreamedFile> files = {
      {prefix + ".ctf", [&](const records::PieceSink& put) { write_ctf(map, o.seed, put); }},
      {prefix + ".ang", [&](const records::PieceSink& put) { write_ang(map, o.seed, put); }},
      {prefix + "-traces.csv", whole(traces)},
      {prefix + "-truth.csv", whole(truth)},
      {prefix + "-grains.csv", whole(grains)},
  };
  // A returned message means a write failed; it is thrown as SynthError.
  if (const auto problem = records::write_streamed_files_atomically(files)) throw SynthError(*problem);
}

}  // namespace tavrin::synth

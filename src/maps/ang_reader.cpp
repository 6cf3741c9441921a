/*
 * Reads a TSL .ang map in two loops over one stream of lines. The first loop reads the '#' header
 * into the map's phases and an AnnouncedGrid. The second checks each point line against the first
 * point line's width and against a GridTracker built from that grid, then appends the point to the
 * EbsdMap. The first non-blank line not starting with '#' ends the header and is itself the first
 * point, so the point loop is a do-while that starts on the line already read. Every fault goes
 * through MapLines::fail with a column, and a line when it is not the current one.
 */
#include "maps/ang_reader.h"

#include <sstream>

#include "maps/map_input.h"
#include "maps/map_text.h"
#include "tables/diagnostics.h"

namespace tavrin::maps {

namespace {

constexpr int kTrigonalHighSymmetry = 32;  // -3m in TSL's numbering
// The fewest bytes a point line is taken to need, given to reserve_points so that a header's point
// count cannot reserve more than the input could hold.
constexpr std::uint64_t kShortestPointLine = 30;
constexpr std::size_t kPointColumns = 8;  // phi1 Phi phi2 x y IQ CI phase
// The file gives phi1, Phi and phi2 in radians, and append_point takes degrees.
constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
// A confidence index at or below this is the mark of a point not indexed (-1).
constexpr double kNotIndexedCi = -0.5;

// Used only in messages; entry c names the value read into v[c] for the first seven columns.
constexpr std::string_view kColumnNames[kPointColumns] = {"phi1", "Phi", "phi2", "x", "y", "IQ", "CI", "phase"};

}  // namespace

// A code missing from this switch gives "?", which the Symmetry line turns into "code N".
std::string_view tsl_laue_symbol(int code) {
  switch (code) {
    case 1: return "-1";
    case 2: return "2/m";
    case 22: return "mmm";
    case 3: return "-3";
    case 32: return "-3m";
    case 4: return "4/m";
    case 42: return "4/mmm";
    case 6: return "6/m";
    case 62: return "6/mmm";
    case 23: return "m-3";
    case 43: return "m-3m";
    default: return "?";
  }
}

// total_bytes bounds the reservation and is passed with progress to MapLines; 0 when unknown.
EbsdMap read_ang(const std::string& file, std::istream& in, std::uint64_t total_bytes, const ReadProgress& progress) {
  MapLines lines(file, in, total_bytes, progress);
  EbsdMap map;
  map.path = file;
  map.format = MapFormat::Ang;
  map.job = "Grid";
  AnnouncedGrid announced;
  bool have_point = false;
  // A MaterialName or Symmetry line seen before any '# Phase' creates phase 1 with no name, so
  // such a header still yields one phase.
  auto current_phase = [&]() -> MapPhase& {
    if (map.phases.empty()) map.phases.push_back({1, "", "unknown", false, 0});
    return map.phases.back();
  };
  // have_point stays true when the loop breaks at a point line and becomes false only when the
  // input runs out inside the header.
  while ((have_point = lines.next())) {
    const std::string_view line = lines.line();
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) continue;
    // The loop stops here without consuming the line, which the do-while below reads as the first
    // point.
    if (line[first] != '#') break;
    const std::string_view content = trimmed(line.substr(first + 1));
    auto value_of = [&](std::string_view key) {
      const std::string_view v = trimmed(content.substr(key.size()));
      // The column is the value's offset within the whole line plus one. For "#XSTEP 0.5" the
      // value begins at offset 7, so a fault is reported at column 8.
      return MapField{v, static_cast<int>(v.data() - line.data()) + 1};
    };
    auto count = [&](std::string_view key) {
      const MapField v = value_of(key);
      const std::int64_t n = lines.whole(v, key);
      // Grid sides outside 1 to kMaxGridSide are refused here, before they reach the reservation
      // arithmetic.
      if (n < 1 || n > kMaxGridSide) {
        lines.fail(v.column, "Expected " + std::string(key) + " from 1 to " + std::to_string(kMaxGridSide) +
                                 ", found " + tables::in_quotes(v.text));
      }
      return n;
    };
    auto step = [&](std::string_view key) {
      const MapField v = value_of(key);
      const double s = lines.number(v, key);
      // Written as !(s > 0) so that a NaN step is refused along with zero and negatives.
      if (!(s > 0.0)) lines.fail(v.column, "Expected a positive " + std::string(key) + ", found " + tables::in_quotes(v.text));
      return s;
    };
    if (starts_with_word(content, "Phase")) {
      const MapField v = value_of("Phase");
      const std::int64_t n = lines.whole(v, "Phase");
      // Phases must be numbered 1, 2, 3... in header order, and no more than kMaxPhases of them.
      if (n != static_cast<std::int64_t>(map.phases.size()) + 1 || n > kMaxPhases) {
        lines.fail(v.column, "Expected phase " + std::to_string(map.phases.size() + 1) + " next, found " +
                                 tables::in_quotes(v.text));
      }
      map.phases.push_back({static_cast<int>(n), "", "unknown", false, 0});
    } else if (starts_with_word(content, "MaterialName")) {
      current_phase().name = std::string(value_of("MaterialName").text);
    } else if (starts_with_word(content, "Symmetry")) {
      const int code = static_cast<int>(lines.whole(value_of("Symmetry"), "Symmetry"));
      MapPhase& p = current_phase();
      // An unknown code such as 99 is kept as "code 99" rather than "?", so the summary still
      // shows what the file said.
      p.laue_group = tsl_laue_symbol(code) == "?" ? "code " + std::to_string(code) : std::string(tsl_laue_symbol(code));
      p.trigonal_high = code == kTrigonalHighSymmetry;
    } else if (starts_with_word(content, "GRID")) {
      const MapField v = value_of("GRID");
      // Only the first seven characters are compared, so anything after "SqrGrid" or "HexGrid" is
      // accepted.
      if (v.text.substr(0, 7) == "SqrGrid") {
        announced.hexagonal = false;
      } else if (v.text.substr(0, 7) == "HexGrid") {
        announced.hexagonal = true;
      } else {
        lines.fail(v.column, "Expected 'SqrGrid' or 'HexGrid' in 'GRID', found " + tables::in_quotes(v.text));
      }
    } else if (starts_with_word(content, "XSTEP")) {
      announced.xstep = step("XSTEP");
    } else if (starts_with_word(content, "YSTEP")) {
      announced.ystep = step("YSTEP");
    } else if (starts_with_word(content, "NCOLS_ODD")) {
      announced.cols_even = count("NCOLS_ODD");  // rows 1, 3, 5... counted from 1
    } else if (starts_with_word(content, "NCOLS_EVEN")) {
      announced.cols_odd = count("NCOLS_EVEN");
    } else if (starts_with_word(content, "NROWS")) {
      // Header keys not handled above are skipped without complaint.
      announced.rows = count("NROWS");
    }
  }
  // The fault is placed on the line after the last one read, where a point was expected.
  if (!have_point) lines.fail(1, "The map ends in its header, before any point", lines.number() + 1);
  if (map.phases.empty()) lines.fail(1, "Expected '# Phase' or '# MaterialName' in the header before the points");
  // When only one of NCOLS_ODD and NCOLS_EVEN is given, both row widths are taken as equal, as on
  // a square grid.
  if (announced.cols_even && !announced.cols_odd) announced.cols_odd = announced.cols_even;
  if (announced.cols_odd && !announced.cols_even) announced.cols_even = announced.cols_odd;
  // A square grid may leave its size out and have it measured from the points, but a hexagonal one
  // must announce all three counts.
  if (announced.hexagonal.value_or(false) && !(announced.cols_even && announced.rows)) {
    lines.fail(1, "A hexagonal grid needs NCOLS_ODD, NCOLS_EVEN and NROWS in its header");
  }
  if (announced.rows && announced.cols_even) {
    const std::int64_t r = *announced.rows;
    // Rows counted from 1: the (r + 1) / 2 odd rows hold cols_even points and the r / 2 even rows
    // hold cols_odd. With NROWS 5, NCOLS_ODD 10 and NCOLS_EVEN 9, that is 3 * 10 + 2 * 9 = 48
    // points.
    reserve_points(map, (r + 1) / 2 * *announced.cols_even + r / 2 * *announced.cols_odd, total_bytes,
                   kShortestPointLine);
  }

  GridTracker grid(announced);
  std::size_t width = 0;
  int width_line = 0;
  const auto phases = static_cast<std::int64_t>(map.phases.size());
  do {
    const auto& f = lines.fields();
    // In a do-while, continue jumps to lines.next(), so a blank line is skipped without ending the
    // loop.
    if (f.empty()) continue;
    // The first point line fixes the width for all later lines. It needs at least the eight known
    // columns, and any extra columns are allowed but must recur on every line.
    if (width == 0) {
      if (f.size() < kPointColumns) {
        lines.fail(1, "Expected at least " + std::to_string(kPointColumns) +
                          " fields (phi1 Phi phi2 x y IQ CI phase), found " + std::to_string(f.size()));
      }
      width = f.size();
      width_line = lines.number();
    } else if (f.size() != width) {
      // When a line has too many fields, the column of the first surplus field is reported; when
      // it has too few, column 1.
      lines.fail(f.size() > width ? f[width].column : 1,
                 "Expected " + std::to_string(width) + " fields as on line " + std::to_string(width_line) +
                     ", found " + std::to_string(f.size()));
    }
    // The seven floating-point columns go into v; the phase in f[7] is read separately as a whole
    // number.
    double v[kPointColumns - 1];
    for (std::size_t c = 0; c + 1 < kPointColumns; ++c) v[c] = lines.number(f[c], kColumnNames[c]);
    std::int64_t phase = lines.whole(f[7], "phase");
    if (phase < 0 || phase > phases) {
      lines.fail(f[7].column, "Expected a phase from 0 to " + std::to_string(phases) + ", found " +
                                  tables::in_quotes(f[7].text));
    }
    // In a one-phase map, phase 0 counts as that phase.
    if (phase == 0 && phases == 1) phase = 1;
    // A point that is not indexed becomes phase 0 whatever its phase column says, so append_point
    // counts it in not_indexed.
    if (v[6] <= kNotIndexedCi) phase = 0;
    // The misfit names which coordinate is off the grid, so that the column of the x or y field
    // can be reported.
    if (const auto misfit = grid.place(v[3], v[4])) lines.fail(f[misfit->coordinate == 'x' ? 3 : 4].column, misfit->message);
    append_point(map, {v[0] * kDegreesPerRadian, v[1] * kDegreesPerRadian, v[2] * kDegreesPerRadian},
                 static_cast<std::uint8_t>(phase), static_cast<float>(v[6]));
  } while (lines.next());
  // Checks after the last point that the points completed the grid, reporting any shortfall past
  // the end of the file.
  if (const auto problem = grid.finish()) lines.fail(1, *problem, lines.number() + 1);
  map.grid = grid.grid();
  return map;
}

// MapInput supplies the stream and its size, so progress can be reported as a share of the file.
EbsdMap read_ang_file(const std::string& path, const ReadProgress& progress) {
  MapInput input(path);
  return read_ang(path, input.stream(), input.size(), progress);
}

// For text already in memory; no progress is reported.
EbsdMap parse_ang(const std::string& file, std::string_view text) {
  std::istringstream in{std::string(text)};
  return read_ang(file, in, text.size());
}

}  // namespace tavrin::maps

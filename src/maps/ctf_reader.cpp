/*
 * Reads an Oxford .ctf map in three stages over one stream of lines: the fixed first line, then
 * the key and value header up to the column line, then the point lines. The phase lines are
 * consumed inside the header loop, right after their 'Phases' count. The column line is recognised
 * by its content, and the column positions it gives are used for every point line after it. Only a
 * Grid job's points are checked by a GridTracker against XCells, YCells and the steps; other jobs
 * stay a plain list and leave map.grid untouched.
 */
#include "maps/ctf_reader.h"

#include <array>
#include <fstream>
#include <sstream>

#include "maps/map_input.h"
#include "maps/map_text.h"
#include "tables/diagnostics.h"

namespace tavrin::maps {

namespace {

constexpr int kTrigonalHighLaue = 7;  // -3m in Oxford's numbering of the Laue classes
// Passed to reserve_points as the fewest bytes a point line is taken to need.
constexpr std::uint64_t kShortestPointLine = 20;

// Indexes both kNames and the column positions in read_ctf; kColumns is their count.
enum Column { kPhase, kX, kY, kEuler1, kEuler2, kEuler3, kMad, kColumns };
constexpr std::array<std::string_view, kColumns> kNames = {"Phase", "X", "Y", "Euler1", "Euler2", "Euler3", "MAD"};

// Requiring 'Euler1' as well keeps a header line that merely starts with 'Phase' from ending the
// header.
bool is_column_line(std::string_view line) {
  return starts_with_word(line, "Phase") && line.find("Euler1") != std::string_view::npos;
}

// Takes the rest of the line after the key rather than a single field, so a value with spaces,
// such as a JobMode, is kept whole; empty when the line is the key alone.
std::string_view value_after(std::string_view line) {
  const std::size_t tab = line.find_first_of("\t ");
  return tab == std::string_view::npos ? std::string_view{} : trimmed(line.substr(tab));
}

// One phase line: lattice, angles, name, Laue class and more, separated by tabs.
MapPhase read_phase(MapLines& lines, int number) {
  // Each part keeps its 1-based starting column, so that faults in it can be placed.
  std::vector<std::pair<std::string_view, int>> parts;
  const std::string_view s = lines.line();
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = s.find('\t', start);
    // With no tab left, the last part runs to the end of the line.
    parts.emplace_back(s.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start),
                       static_cast<int>(start) + 1);
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  // Part 2 is the name and part 3 the Laue code; the lattice parts before them and any parts after
  // are not read.
  if (parts.size() < 4) {
    lines.fail(1, "Expected a phase line (lattice, angles, name, Laue class, separated by tabs), found " +
                      tables::in_quotes(s));
  }
  MapPhase p;
  p.number = number;
  p.name = std::string(trimmed(parts[2].first));
  const int laue = static_cast<int>(lines.whole({trimmed(parts[3].first), parts[3].second}, "Laue class"));
  // An unknown code is kept as "code N" for the summary.
  p.laue_group = oxford_laue_symbol(laue) == "?" ? "code " + std::to_string(laue) : std::string(oxford_laue_symbol(laue));
  p.trigonal_high = laue == kTrigonalHighLaue;
  return p;
}

}  // namespace

std::string_view oxford_laue_symbol(int code) {
  static constexpr std::array<std::string_view, 12> kSymbols = {"?",    "-1",  "2/m",  "mmm", "4/m",  "4/mmm",
                                                                 "-3", "-3m", "6/m", "6/mmm", "m-3", "m-3m"};
  // Code 0 and any code outside 1 to 11 give "?"; code 7 gives "-3m", the value of
  // kTrigonalHighLaue.
  return code >= 1 && code <= 11 ? kSymbols[code] : kSymbols[0];
}

EbsdMap read_ctf(const std::string& file, std::istream& in, std::uint64_t total_bytes, const ReadProgress& progress) {
  MapLines lines(file, in, total_bytes, progress);
  EbsdMap map;
  map.path = file;
  map.format = MapFormat::Ctf;
  // An empty input also fails here; the lines.number() test avoids reading a line when there is
  // none.
  if (!lines.next() || !starts_with_word(lines.line(), "Channel Text File")) {
    lines.fail(1, "Expected 'Channel Text File' on the first line of a .ctf map, found " +
                      tables::in_quotes(lines.number() > 0 ? lines.line() : std::string_view{}), 1);
  }
  AnnouncedGrid announced;
  std::optional<std::int64_t> ycells;
  bool has_job = false, found_columns = false;
  while (lines.next()) {
    const std::string_view line = lines.line();
    if (is_column_line(line)) {
      found_columns = true;
      break;
    }
    const auto& f = lines.fields();
    if (f.empty()) continue;
    const std::string_view key = f[0].text;
    // The value's column is that of the second field, or 1 when the key stands alone.
    const MapField value{value_after(line), f.size() > 1 ? f[1].column : 1};
    auto positive_count = [&](std::string_view what) {
      const std::int64_t n = lines.whole(value, what);
      if (n < 1 || n > kMaxGridSide) {
        lines.fail(value.column, "Expected " + std::string(what) + " from 1 to " + std::to_string(kMaxGridSide) +
                                     ", found " + tables::in_quotes(value.text));
      }
      return n;
    };
    auto positive_step = [&](std::string_view what) {
      const double v = lines.number(value, what);
      if (!(v > 0.0)) lines.fail(value.column, "Expected a positive " + std::string(what) + ", found " + tables::in_quotes(value.text));
      return v;
    };
    if (key == "JobMode") {
      map.job = std::string(value.text);
      has_job = true;
    } else if (key == "XCells") {
      // XCells sets both row widths, since every row of this grid holds the same number of points.
      announced.cols_even = announced.cols_odd = positive_count("XCells");
    } else if (key == "YCells") {
      // YCells is held apart and becomes the grid's row count only if the job turns out to be a
      // Grid job.
      ycells = positive_count("YCells");
    } else if (key == "XStep") {
      announced.xstep = positive_step("XStep");
    } else if (key == "YStep") {
      announced.ystep = positive_step("YStep");
    } else if (key == "Phases") {
      const std::int64_t n = lines.whole(value, "Phases");
      if (n < 0 || n > kMaxPhases) {
        lines.fail(value.column, "Expected from 0 to " + std::to_string(kMaxPhases) + " phases, found " +
                                     tables::in_quotes(value.text));
      }
      // The n phase lines are read here, so the header loop never treats them as keys. Phase i is
      // numbered i, matching the point lines' phase column.
      for (int i = 1; i <= n; ++i) {
        if (!lines.next()) lines.fail(1, "The map ends in its list of phases, after " + std::to_string(i - 1) + " of " +
                                             std::to_string(n), lines.number() + 1);
        map.phases.push_back(read_phase(lines, i));
      }
    }
  }
  if (!found_columns) {
    lines.fail(1, "The map ends before its column line (Phase X Y Bands Error Euler1 Euler2 Euler3 MAD BC BS)",
               lines.number() + 1);
  }
  // Without a JobMode line, the presence of XCells alone decides; JobMode "Interactive" gives a
  // list of points.
  map.is_grid = has_job ? starts_with_word(map.job, "Grid") : announced.cols_even.has_value();
  if (map.is_grid) {
    if (!announced.cols_even || !ycells) lines.fail(1, "A Grid job needs XCells and YCells in its header");
    announced.rows = ycells;
  }

  // The column line.
  std::array<int, kColumns> at{};
  at.fill(-1);
  // Kept by value because the column names are still needed, for the width check, while the point
  // lines are read.
  const std::vector<MapField> names = lines.fields();
  for (std::size_t i = 0; i < names.size(); ++i) {
    for (int c = 0; c < kColumns; ++c) {
      // When a name occurs twice, the first occurrence is used.
      if (names[i].text == kNames[c] && at[c] < 0) at[c] = static_cast<int>(i);
    }
  }
  std::size_t needed = 0;
  for (int c = 0; c < kColumns; ++c) {
    // MAD may be missing; every other column is required. needed is one past the rightmost column
    // found, so with Euler3 at index 7 and MAD at 8, a point line needs 9 fields.
    if (at[c] < 0 && c != kMad) lines.fail(1, "Expected a column '" + std::string(kNames[c]) + "' in the column line");
    if (at[c] >= 0) needed = std::max(needed, static_cast<std::size_t>(at[c]) + 1);
  }
  const int column_line = lines.number();

  // XCells 40 and YCells 16 reserve 640 points, or fewer if the file is too short to hold them.
  if (map.is_grid) reserve_points(map, *announced.cols_even * *ycells, total_bytes, kShortestPointLine);
  GridTracker grid(announced);
  std::size_t width = 0;
  int width_line = 0;
  const auto phases = static_cast<std::int64_t>(map.phases.size());
  while (lines.next()) {
    const auto& f = lines.fields();
    if (f.empty()) continue;
    if (width == 0) {
      // A point line may leave off trailing columns that are not needed but may not exceed the
      // column line.
      if (f.size() < needed || f.size() > names.size()) {
        lines.fail(1, "Expected from " + std::to_string(needed) + " to " + std::to_string(names.size()) +
                          " fields as the column line on line " + std::to_string(column_line) + " names, found " +
                          std::to_string(f.size()));
      }
      width = f.size();
      width_line = lines.number();
    } else if (f.size() != width) {
      lines.fail(f.size() > width ? f[width].column : 1,
                 "Expected " + std::to_string(width) + " fields as on line " + std::to_string(width_line) +
                     ", found " + std::to_string(f.size()));
    }
    // Phase 0 marks a point that is not indexed; anything above the number of phases is refused.
    const std::int64_t phase = lines.whole(f[at[kPhase]], "Phase");
    if (phase < 0 || phase > phases) {
      lines.fail(f[at[kPhase]].column, "Expected a phase from 0 (not indexed) to " + std::to_string(phases) +
                                           ", found " + tables::in_quotes(f[at[kPhase]].text));
    }
    const double x = lines.number(f[at[kX]], "X"), y = lines.number(f[at[kY]], "Y");
    const tables::BungeAngles angles{lines.number(f[at[kEuler1]], "Euler1"), lines.number(f[at[kEuler2]], "Euler2"),
                                     lines.number(f[at[kEuler3]], "Euler3")};
    // Without a MAD column, every point's quality is 0.
    const float mad = at[kMad] >= 0 ? static_cast<float>(lines.number(f[at[kMad]], "MAD")) : 0.0F;
    if (map.is_grid) {
      if (const auto misfit = grid.place(x, y)) lines.fail(f[at[misfit->coordinate == 'x' ? kX : kY]].column, misfit->message);
    }
    append_point(map, angles, static_cast<std::uint8_t>(phase), mad);
  }
  if (map.is_grid) {
    if (const auto problem = grid.finish()) lines.fail(1, *problem, lines.number() + 1);
    map.grid = grid.grid();
  }
  return map;
}

// MapInput supplies the stream and its size, so progress can be reported as a share of the file.
EbsdMap read_ctf_file(const std::string& path, const ReadProgress& progress) {
  MapInput input(path);
  return read_ctf(path, input.stream(), input.size(), progress);
}

// For text already in memory; no progress is reported.
EbsdMap parse_ctf(const std::string& file, std::string_view text) {
  std::istringstream in{std::string(text)};
  return read_ctf(file, in, text.size());
}

}  // namespace tavrin::maps

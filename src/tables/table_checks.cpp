/*
 * Turns a table's rows into plane records in data order, runs core::check_planes on them, and
 * phrases the findings as RowProblem values tied to a row and a part of it. Checked keeps the row
 * each plane came from, so findings indexed by plane map back to rows. located then turns the
 * problems into Diagnostic values at each row's line and at the column of the named part, sorted
 * by line and column.
 */
#include "tables/table_checks.h"

#include <algorithm>
#include <cstdio>

#include "core/plane_checks.h"
#include "tables/twin_planes.h"

namespace tavrin::tables {

namespace {

constexpr std::size_t kOffAngleListed = 20;

std::string grain_name(const TwinRow& r) {
  return "grain " + std::to_string(r.grain) + (r.group != 0 ? " of group " + std::to_string(r.group) : std::string());
}

std::string counted(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

struct Checked {
  std::vector<std::size_t> order;  // row of each plane
  std::vector<core::CheckedPlane> planes;
  core::PlaneFindings found;
};

// order[n] is taken as the row of the n-th plane from twin_planes, so both must list planes in the
// same data order. An empty kept keeps every plane.
Checked checked(std::span<const TwinRow> rows, const std::vector<bool>& kept) {
  Checked c;
  c.order = data_order(rows);
  const std::vector<TwinPlane> planes = twin_planes(rows);
  for (std::size_t n = 0; n < planes.size(); ++n) {
    const std::size_t row = c.order[n];
    c.planes.push_back({planes[n].identifier, planes[n].c_pole_angle_deg, planes[n].twinned,
                        kept.empty() || kept[row]});
  }
  c.found = core::check_planes(c.planes);
  return c;
}

void add_repeated(std::span<const TwinRow> rows, const Checked& c, std::vector<RowProblem>& out) {
  // Each pair holds a later plane and the first plane with the same identifier; the problem goes
  // on the later plane's row and names the first plane's grain and line.
  for (const auto& [later, first] : c.found.repeated) {
    const TwinRow& f = rows[c.order[first]];
    out.push_back({c.order[later], RowPart::Grain,
                   "Plane identifier " + std::to_string(c.planes[later].identifier) + " is also that of grain " +
                       std::to_string(f.grain) + " on line " + std::to_string(f.line) +
                       "; the report will not tell them apart"});
  }
}

}  // namespace

std::vector<RowProblem> repeated_identifiers(std::span<const TwinRow> rows) {
  std::vector<RowProblem> out;
  add_repeated(rows, checked(rows, {}), out);
  return out;
}

std::vector<RowProblem> plane_warnings(std::span<const TwinRow> rows, const std::vector<bool>& kept) {
  std::vector<RowProblem> out;
  // No rows give no problems here; the kept-set message below needs a last row to sit on.
  if (rows.empty()) return out;
  const Checked c = checked(rows, kept);

  const std::vector<std::size_t>& off = c.found.off_angle;
  // Only the first 20 off-angle planes get a message each. With 25 such planes, 20 messages
  // follow, plus one at the 21st plane's row saying that 5 more planes, from that line on, are
  // off.
  for (std::size_t k = 0; k < off.size() && k < kOffAngleListed; ++k) {
    const TwinRow& r = rows[c.order[off[k]]];
    char angle[32];
    std::snprintf(angle, sizeof angle, "%.1f", c.planes[off[k]].c_pole_angle_deg);
    out.push_back({c.order[off[k]], RowPart::Pole,
                   "Pole " + in_quotes(direction_text(r.pole_trend_deg, r.pole_plunge_deg)) + " of " + grain_name(r) +
                       " lies " + angle + " degrees from its c axis " +
                       in_quotes(direction_text(r.c_trend_deg, r.c_plunge_deg)) +
                       ", outside 26 +- 3: an e plane's pole lies about 26 degrees from it"});
  }
  if (off.size() > kOffAngleListed) {
    const int more = static_cast<int>(off.size() - kOffAngleListed);
    out.push_back({c.order[off[kOffAngleListed]], RowPart::Pole,
                   counted(more, "more plane, on this line,", "more planes, from this line on,") +
                       (more == 1 ? " has its" : " have their") + " pole outside 26 +- 3 degrees from the c axis"});
  }
  add_repeated(rows, c, out);

  // The verdict on the kept set is placed on the row of the last plane in data order.
  const std::size_t last = c.order.back();
  const std::string need = ": the inversion needs twinned and untwinned planes";
  const std::string among = counted(c.found.kept, "plane", "planes") + " kept";
  switch (c.found.kept_set) {
    case core::KeptSet::Empty: out.push_back({last, RowPart::Row, "No twin plane is kept" + need}); break;
    case core::KeptSet::NoTwinned: out.push_back({last, RowPart::Row, "No twinned plane among the " + among + need}); break;
    case core::KeptSet::NoUntwinned:
      out.push_back({last, RowPart::Row, "No untwinned plane among the " + among + need});
      break;
    case core::KeptSet::Sound: break;
  }
  return out;
}

// For a file with no rows, where no row can carry the kept-set warning: it is placed at column 1
// of the header line, with its flag set true.
Diagnostic no_plane_warning(std::string_view file, int header_line) {
  return {std::string(file), header_line, 1, "No twin plane is kept: the inversion needs twinned and untwinned planes",
          true};
}

std::vector<Diagnostic> located(std::string_view file, std::span<const TwinRow> rows,
                                std::span<const RowPlaces> places, const std::vector<RowProblem>& problems,
                                bool warning) {
  std::vector<Diagnostic> out;
  for (const RowProblem& p : problems) {
    out.push_back({std::string(file), rows[p.row].line, places[p.row].column(p.part), p.message, warning});
  }
  // The sort is stable, so problems on the same line and column keep the order in which they were
  // found.
  std::stable_sort(out.begin(), out.end(), [](const Diagnostic& a, const Diagnostic& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  return out;
}

}  // namespace tavrin::tables

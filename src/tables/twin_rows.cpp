/*
 * Checks a set of twin-plane rows against the rules that span rows, and gives the order in which a
 * DATA file lists them. check_rows walks the rows once, keeping for each group its first accepted
 * row and for each grain the rows accepted so far. A refused row is never recorded, so later rows
 * are compared only with accepted ones. data_order is independent of check_rows and orders every
 * row it is given. RowPlaces turns the part a problem names into a column for diagnostics.
 */
#include "tables/twin_rows.h"

#include <algorithm>
#include <map>
#include <utility>

#include "tables/diagnostics.h"

namespace tavrin::tables {

namespace {

using GrainKey = std::pair<std::int32_t, std::int32_t>;  // group, grain

// Gives "none" for an absent rotation, otherwise the three turns joined by slashes and quoted, so
// two messages can show which rotations differ.
std::string rotation_text(const std::optional<GroupRotation>& r) {
  if (!r) return "none";
  return in_quotes(number_text(r->turn1_deg) + "/" + number_text(r->turn2_deg) + "/" + number_text(r->turn3_deg));
}

// The angle tests below compare these vectors against kSameLineDeg.
Vec3 c_axis_of(const TwinRow& r) { return line_vector(r.c_trend_deg, r.c_plunge_deg); }
Vec3 pole_of(const TwinRow& r) { return line_vector(r.pole_trend_deg, r.pole_plunge_deg); }

}  // namespace

// Row stands for the whole line, so it points at column 1. The other parts point at the columns
// the reader recorded.
int RowPlaces::column(RowPart part) const {
  switch (part) {
    case RowPart::Row: return 1;
    case RowPart::Grain: return grain;
    case RowPart::CAxis: return c_axis;
    case RowPart::Pole: return pole;
    case RowPart::Rotation: return rotation;
  }
  // Reached only for a value outside the five enumerators; it falls back to the start of the line.
  return 1;
}

std::string direction_text(double trend_deg, double plunge_deg) {
  return number_text(trend_deg) + "/" + number_text(plunge_deg);
}

std::vector<RowProblem> check_rows(std::span<const TwinRow> rows) {
  std::vector<RowProblem> problems;
  // Holds indices into rows, and only for accepted rows, in the order they were accepted.
  std::map<GrainKey, std::vector<std::size_t>> grains;  // rows of each grain kept so far
  std::map<std::int32_t, std::size_t> groups;            // first row of each group

  for (std::size_t k = 0; k < rows.size(); ++k) {
    const TwinRow& r = rows[k];
    const std::string grain_name = "grain " + std::to_string(r.grain) +
                                   (r.group != 0 ? " of group " + std::to_string(r.group) : std::string());
    auto refuse = [&](RowPart part, std::string message) { problems.push_back({k, part, std::move(message)}); };

    // The reference is the group's first accepted row, never a refused one. Two absent rotations
    // compare equal; an absent rotation and a present one do not.
    const auto g = groups.find(r.group);
    if (g != groups.end() && rows[g->second].rotation != r.rotation) {
      const TwinRow& first = rows[g->second];
      refuse(RowPart::Rotation, "Expected the rotation of group " + std::to_string(r.group) + " as on line " +
                                    std::to_string(first.line) + ", " + rotation_text(first.rotation) + ", found " +
                                    rotation_text(r.rotation));
      continue;
    }

    // operator[] makes an empty entry for a new grain, so a grain's first row skips the c-axis and
    // count checks below.
    std::vector<std::size_t>& mates = grains[{r.group, r.grain}];
    if (!mates.empty()) {
      const TwinRow& first = rows[mates.front()];
      // Only the first mate is needed: every kept mate already matched it to within kSameLineDeg.
      if (line_angle_deg(c_axis_of(first), c_axis_of(r)) >= kSameLineDeg) {
        refuse(RowPart::CAxis, "Expected the c axis of " + grain_name + " as on line " + std::to_string(first.line) +
                                   ", " + in_quotes(direction_text(first.c_trend_deg, first.c_plunge_deg)) +
                                   ", found " + in_quotes(direction_text(r.c_trend_deg, r.c_plunge_deg)));
        continue;
      }
      // With three rows already kept, the fourth is refused, and the message lists the lines of
      // those three.
      if (mates.size() >= static_cast<std::size_t>(kMaxPlanesPerGrain)) {
        std::string lines;
        for (const std::size_t m : mates) lines += (lines.empty() ? "" : ", ") + std::to_string(rows[m].line);
        refuse(RowPart::Grain, "Expected at most three planes in " + grain_name + ", found a fourth (the others on lines " +
                                   lines + ")");
        continue;
      }
    }
    // Runs for a grain's first row too, which passed the checks above without any comparison.
    if (line_angle_deg(c_axis_of(r), pole_of(r)) < kSameLineDeg) {
      refuse(RowPart::Pole, "Expected a pole apart from its c axis " +
                                in_quotes(direction_text(r.c_trend_deg, r.c_plunge_deg)) + ", found " +
                                in_quotes(direction_text(r.pole_trend_deg, r.pole_plunge_deg)) + " along it");
      continue;
    }
    // emplace does not overwrite, so the group's reference stays its first accepted row.
    groups.emplace(r.group, k);
    mates.push_back(k);
  }
  return problems;
}

// Example: rows with (group, grain) k0 (0,2), k1 (1,1), k2 (0,5), k3 (0,2) get sort keys (0,0),
// (1,1), (0,2), (0,0). The order is then 0, 3, 2, 1. The stable sort keeps rows of one grain in
// row order.
std::vector<std::size_t> data_order(std::span<const TwinRow> rows) {
  // Rank of each grain: its group, then the position of its first row.
  std::map<GrainKey, std::size_t> first_row;
  // emplace keeps the earliest index for each grain.
  for (std::size_t k = 0; k < rows.size(); ++k) first_row.emplace(GrainKey{rows[k].group, rows[k].grain}, k);
  std::vector<std::size_t> order(rows.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const std::size_t fa = first_row.at({rows[a].group, rows[a].grain});
    const std::size_t fb = first_row.at({rows[b].group, rows[b].grain});
    return std::pair(rows[a].group, fa) < std::pair(rows[b].group, fb);
  });
  return order;
}

}  // namespace tavrin::tables

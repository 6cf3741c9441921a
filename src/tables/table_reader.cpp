#include "tables/table_reader.h"

#include <array>

#include "tables/field_values.h"
#include "tables/header_columns.h"
#include "tables/table_columns.h"
#include "tables/text_files.h"

namespace tavrin::tables {

namespace {

enum Column { kGrain, kCTrend, kCPlunge, kPoleTrend, kPolePlunge, kTwinned, kGroup, kRot1, kRot2, kRot3, kColumnCount };

constexpr std::int64_t kMaxGrain = 999999;
constexpr double kFullTurnDeg = 360.0;
constexpr double kQuarterTurnDeg = 90.0;

std::vector<ColumnSpec> table_specs(bool rotation_required) {
  std::vector<ColumnSpec> specs;
  for (std::size_t k = 0; k < kTableColumns.size(); ++k) {
    const bool required = k <= kTwinned || (k >= kRot1 && rotation_required);
    specs.push_back({kTableColumns[k], {}, required});
  }
  return specs;
}

// A field that does not hold what its column needs: the message, at the field.
struct Refusal {
  int column;
  std::string message;
};

class RowReader {
 public:
  RowReader(const Row& row, const std::vector<int>& index, Separator sep) : row_(row), index_(index), sep_(sep) {}

  const Field* field(int c) const { return index_[c] < 0 ? nullptr : &row_.fields[index_[c]]; }

  double number(int c, double lo, double hi, std::string_view what) const {
    const Field& f = *field(c);
    const auto v = decimal_value(f.text, sep_);
    if (!v) throw Refusal{f.column, "Expected a number in " + in_quotes(kTableColumns[c]) + ", found " + in_quotes(f.text)};
    if (*v < lo || *v > hi) {
      throw Refusal{f.column, "Expected " + std::string(what) + " from " + number_text(lo) + " to " + number_text(hi) +
                                  " in " + in_quotes(kTableColumns[c]) + ", found " + in_quotes(f.text)};
    }
    return *v;
  }

  std::int32_t whole(int c, std::int64_t lo, std::int64_t hi, std::string_view what) const {
    const Field& f = *field(c);
    const auto v = whole_value(f.text);
    if (!v || *v < lo || *v > hi) {
      throw Refusal{f.column, "Expected " + std::string(what) + " from " + std::to_string(lo) + " to " +
                                  std::to_string(hi) + " in " + in_quotes(kTableColumns[c]) + ", found " + in_quotes(f.text)};
    }
    return static_cast<std::int32_t>(*v);
  }

  bool twinned() const {
    const Field& f = *field(kTwinned);
    const auto v = twin_state(f.text);
    if (!v) {
      throw Refusal{f.column, "Expected " + std::string(kTwinStateWords) + " in " + in_quotes(kTableColumns[kTwinned]) +
                                  ", found " + in_quotes(f.text)};
    }
    return *v;
  }

 private:
  const Row& row_;
  const std::vector<int>& index_;
  Separator sep_;
};

TwinRow read_row(const Row& row, const std::vector<int>& index, Separator sep) {
  const RowReader r(row, index, sep);
  TwinRow t;
  t.line = row.line;
  t.grain = r.whole(kGrain, 1, kMaxGrain, "a grain number");
  t.c_trend_deg = r.number(kCTrend, 0.0, kFullTurnDeg, "a trend");
  t.c_plunge_deg = r.number(kCPlunge, -kQuarterTurnDeg, kQuarterTurnDeg, "a plunge");
  t.pole_trend_deg = r.number(kPoleTrend, 0.0, kFullTurnDeg, "a trend");
  t.pole_plunge_deg = r.number(kPolePlunge, -kQuarterTurnDeg, kQuarterTurnDeg, "a plunge");
  t.twinned = r.twinned();
  const Field* group = r.field(kGroup);
  if (group != nullptr && !group->text.empty()) t.group = r.whole(kGroup, 0, kMaxGroup, "a group number");

  if (r.field(kRot1) != nullptr) {
    int given = 0;
    for (int c = kRot1; c <= kRot3; ++c) given += r.field(c)->text.empty() ? 0 : 1;
    if (given == 3) {
      t.rotation = GroupRotation{r.number(kRot1, -kFullTurnDeg, kFullTurnDeg, "an angle"),
                                 r.number(kRot2, -kFullTurnDeg, kFullTurnDeg, "an angle"),
                                 r.number(kRot3, -kFullTurnDeg, kFullTurnDeg, "an angle")};
    } else if (given != 0) {
      const Field& first = *r.field(kRot1);
      throw Refusal{first.column, "Expected the three rotation angles or none, found " +
                                      in_quotes(first.text + "/" + r.field(kRot2)->text + "/" + r.field(kRot3)->text)};
    }
  }
  return t;
}

}  // namespace

TableRead parse_table(std::string_view file, std::string_view text, const TableOptions& options) {
  DelimitedText d = split_delimited(file, text, options.separator);
  TableRead out;
  out.separator = d.separator;

  // The rotation angles go together: one of them in the header asks for all three.
  HeaderColumns columns = find_columns(file, d.header, table_specs(false));
  const bool any_rotation = columns.index[kRot1] >= 0 || columns.index[kRot2] >= 0 || columns.index[kRot3] >= 0;
  if (any_rotation) columns = find_columns(file, d.header, table_specs(true));
  out.warnings = std::move(columns.warnings);

  std::vector<Diagnostic> errors = std::move(d.errors);
  auto column = [&](const Row& row, int c) { return columns.index[c] >= 0 ? row.fields[columns.index[c]].column : 1; };
  for (const Row& row : d.rows) {
    if (auto w = width_problem(file, row, d.header.fields.size())) {
      errors.push_back(*w);
      continue;
    }
    try {
      out.rows.push_back(read_row(row, columns.index, d.separator));
      out.places.push_back({column(row, kGrain), column(row, kCTrend), column(row, kPoleTrend), column(row, kRot1)});
    } catch (const Refusal& r) {
      errors.push_back({std::string(file), row.line, r.column, r.message});
    }
  }
  for (const RowProblem& p : check_rows(out.rows)) {
    errors.push_back({std::string(file), out.rows[p.row].line, out.places[p.row].column(p.part), p.message});
  }
  if (!errors.empty()) throw InputError(std::move(errors));
  return out;
}

TableRead read_table(const std::string& path, const TableOptions& options) {
  return parse_table(path, read_text_file(path), options);
}

}  // namespace tavrin::tables

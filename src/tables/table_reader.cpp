/*
 * Parses a delimited twin-plane table into TwinRows. split_delimited gives the header and rows,
 * find_columns matches the header to the read columns by their names or other names, and
 * missing_of refuses a header that lacks what its form needs. A RowReader then reads each row
 * through read_row and read_measures. A field that breaks a rule throws a Refusal, which is caught
 * per row, so a rejected row gets one diagnostic at that field's column. check_rows then adds
 * problems across the accepted rows, and every error, including those from splitting, is thrown
 * together as one InputError. Whether twin states are marked with x is decided once for the whole
 * column before any row is read.
 */
#include "tables/table_reader.h"

#include <array>
#include <cstdio>
#include <filesystem>

#include "tables/field_values.h"
#include "tables/plane_attitude.h"
#include "tables/table_columns.h"
#include "tables/text_files.h"

namespace tavrin::tables {

namespace {

// In the order of kTableReadColumns.
enum Column {
  // The values index HeaderColumns::index, HeaderColumns::headers and kTableReadColumns, and
  // table_specs casts list positions to Column, so a column added to one list must go in the same
  // place in the other.
  kGrain, kCTrend, kCPlunge, kPoleTrend, kPolePlunge, kTwinned, kGroup, kRot1, kRot2, kRot3,
  kDipDirection, kDip, kStrike,
  kLamellae, kThicknessSum, kThicknessMean, kGrainWidth, kTraverseLength, kTraverseTwins, kColumnCount
};

// read_row accepts grain numbers from 1 up to this bound, both inclusive.
constexpr std::int64_t kMaxGrain = 999999;
constexpr double kFullTurnDeg = 360.0;
constexpr double kQuarterTurnDeg = 90.0;
// A row that gives both its pole and its attitude: the two may differ by this much.
constexpr double kPoleAgreementDeg = 1.0;

// The other names of each column, folded (header_columns.h). "c axis", "caxis" and "c"
// name the c axis; "pole", "twin pole" and "e pole" the pole; "azimuth" is a trend.
std::vector<std::string_view> other_names(Column c) {
  // Columns without a case here (grain, group, the rotations) get an empty list, so only their own
  // name finds them.
  switch (c) {
    case kCTrend:
      return {"c_azimuth", "c_axis_trend", "c_axis_azimuth", "caxis_trend", "caxis_azimuth"};
    case kCPlunge: return {"c_axis_plunge", "caxis_plunge"};
    case kPoleTrend:
      return {"pole_azimuth", "twin_pole_trend", "twin_pole_azimuth", "e_pole_trend", "e_pole_azimuth"};
    case kPolePlunge: return {"twin_pole_plunge", "e_pole_plunge"};
    case kTwinned: return {"state", "twin"};
    case kDipDirection: return {"dip_direction", "dipdir"};
    case kDip: return {"dip"};
    case kStrike: return {"strike"};
    case kLamellae: return {"lamella_count", "lamellae_count", "number_of_lamellae", "n_lamellae"};
    case kThicknessSum: return {"summed_thickness", "total_thickness", "lamella_thickness_sum", "sum_of_thicknesses"};
    case kThicknessMean: return {"mean_thickness", "lamella_thickness", "average_thickness"};
    case kGrainWidth: return {"width", "width_across_plane", "grain_width_across_plane"};
    case kTraverseLength: return {"traverse", "traverse_mm"};
    case kTraverseTwins: return {"twins_on_traverse", "twin_count", "twins_counted"};
    default: return {};
  }
}

// Every column optional here: which ones a table needs depends on the others it has.
const std::vector<ColumnSpec>& table_specs() {
  // Built once on first use. Spec k is for Column k because it follows kTableReadColumns position
  // by position.
  static const std::vector<ColumnSpec> specs = [] {
    std::vector<ColumnSpec> s;
    for (std::size_t k = 0; k < kTableReadColumns.size(); ++k) {
      s.push_back({kTableReadColumns[k], other_names(static_cast<Column>(k)), false});
    }
    return s;
  }();
  return specs;
}

// The columns a header row lacks, by the forms a table may take: the pole, or dip
// direction or strike with dip; the three rotation angles together.
std::vector<std::string_view> missing_of(const HeaderColumns& h) {
  const auto has = [&h](Column c) { return h.index[c] >= 0; };
  std::vector<std::string_view> missing;
  for (const Column c : {kGrain, kCTrend, kCPlunge}) {
    if (!has(c)) missing.push_back(kTableReadColumns[c]);
  }
  // Any one of dip direction, strike or dip makes the header an attitude header.
  const bool attitude = has(kDipDirection) || has(kStrike) || has(kDip);
  // Pole columns are required when either one is present or when there is no attitude column. So a
  // plane_strike/plane_dip header needs no pole, but pole_trend with plane_dip still needs
  // pole_plunge.
  if (has(kPoleTrend) || has(kPolePlunge) || !attitude) {
    for (const Column c : {kPoleTrend, kPolePlunge}) {
      if (!has(c)) missing.push_back(kTableReadColumns[c]);
    }
  }
  if (attitude) {
    // Strike may stand in for dip direction, but only dip direction is named as missing.
    if (!has(kDipDirection) && !has(kStrike)) missing.push_back(kDipDirectionColumn);
    if (!has(kDip)) missing.push_back(kDipColumn);
  }
  if (!has(kTwinned)) missing.push_back(kTwinnedColumn);
  // The gauges' columns: a thickness needs the grain width and a mean thickness the count;
  // the traverse's length and its count of twins go together.
  if (has(kThicknessSum) || has(kThicknessMean) || has(kGrainWidth)) {
    if (!has(kThicknessSum) && !has(kThicknessMean)) missing.push_back(kThicknessSumColumn);
    if (!has(kGrainWidth)) missing.push_back(kGrainWidthColumn);
  }
  if (has(kThicknessMean) && !has(kLamellae)) missing.push_back(kLamellaeColumn);
  if (has(kTraverseTwins) && !has(kTraverseLength)) missing.push_back(kTraverseLengthColumn);
  if (has(kTraverseLength) && !has(kTraverseTwins)) missing.push_back(kTraverseTwinsColumn);
  if (has(kRot1) || has(kRot2) || has(kRot3)) {
    for (const Column c : {kRot1, kRot2, kRot3}) {
      if (!has(c)) missing.push_back(kTableReadColumns[c]);
    }
  }
  return missing;
}

// A field that does not hold what its column needs: the message, at the field.
struct Refusal {
  int column;
  std::string message;
};

// Only a bare x or X counts; any other text is not a mark.
bool is_x(const std::string& text) { return text == "x" || text == "X"; }

class RowReader {
 public:
  RowReader(const Row& row, const HeaderColumns& h, Separator sep, bool x_column)
      : row_(row), h_(h), sep_(sep), x_column_(x_column) {}

  // Returns null when the header lacks the column. Rows whose width is wrong are skipped in
  // parse_table before a RowReader is made, so the index into fields holds.
  const Field* field(int c) const { return h_.index[c] < 0 ? nullptr : &row_.fields[h_.index[c]]; }
  bool filled(int c) const { return field(c) != nullptr && !field(c)->text.empty(); }
  std::string header(int c) const { return in_quotes(h_.headers[c]); }

  // Dereferences field(c), so it is only called for columns the header has. Both ends of the range
  // are accepted; a trend of 360, for example, passes.
  double number(int c, double lo, double hi, std::string_view what) const {
    const Field& f = *field(c);
    const auto v = decimal_value(f.text, sep_);
    if (!v) throw Refusal{f.column, "Expected a number in " + header(c) + ", found " + in_quotes(f.text)};
    if (*v < lo || *v > hi) {
      throw Refusal{f.column, "Expected " + std::string(what) + " from " + number_text(lo) + " to " + number_text(hi) +
                                  " in " + header(c) + ", found " + in_quotes(f.text)};
    }
    return *v;
  }

  // The range check comes before the narrowing cast, so the cast keeps the value whenever hi fits
  // in 32 bits.
  std::int32_t whole(int c, std::int64_t lo, std::int64_t hi, std::string_view what) const {
    const Field& f = *field(c);
    const auto v = whole_value(f.text);
    if (!v || *v < lo || *v > hi) {
      throw Refusal{f.column, "Expected " + std::string(what) + " from " + std::to_string(lo) + " to " +
                                  std::to_string(hi) + " in " + header(c) + ", found " + in_quotes(f.text)};
    }
    return static_cast<std::int32_t>(*v);
  }

  bool twinned() const {
    const Field& f = *field(kTwinned);
    // In an x column every field that is not x reads as untwinned. x_column has already found only
    // x and empty fields there.
    if (x_column_) return is_x(f.text);
    const auto v = twin_state(f.text);
    if (!v) {
      throw Refusal{f.column, "Expected a twin state (" + std::string(kTwinStateWords) +
                                  ", or x beside empty fields alone) in " + header(kTwinned) + ", found " +
                                  in_quotes(f.text)};
    }
    return *v;
  }

  // The pole of the row: from the pole columns, the attitude columns, or both when both
  // are filled and agree.
  TrendPlunge pole(int& column) const {
    // Checking pole trend and dip is enough, because missing_of makes pole plunge come with pole
    // trend, and dip direction or strike come with dip.
    const bool pole_columns = field(kPoleTrend) != nullptr;
    const bool attitude_columns = field(kDip) != nullptr;
    // When both forms are in the header, a row uses each form only if it fills one of that form's
    // fields. A row that fills neither falls through to the refusal at the end.
    const bool use_pole = pole_columns && (!attitude_columns || filled(kPoleTrend) || filled(kPolePlunge));
    const bool use_attitude =
        attitude_columns && (!pole_columns || filled(kDip) || filled(kDipDirection) || filled(kStrike));
    std::optional<TrendPlunge> given, derived;
    if (use_pole) {
      given = TrendPlunge{number(kPoleTrend, 0.0, kFullTurnDeg, "a trend"),
                          number(kPolePlunge, -kQuarterTurnDeg, kQuarterTurnDeg, "a plunge")};
      column = field(kPoleTrend)->column;
    }
    if (use_attitude) {
      // parse_table refuses a header with both dip direction and strike, so exactly one of them is
      // present here.
      const int direction = field(kDipDirection) != nullptr ? kDipDirection : kStrike;
      const double d = number(direction, 0.0, kFullTurnDeg, direction == kStrike ? "a strike" : "a dip direction");
      const PlaneAttitude a{direction == kStrike ? dip_direction_of_strike(d) : d,
                            number(kDip, 0.0, kQuarterTurnDeg, "a dip")};
      derived = pole_of_attitude(a);
      // The row's pole is placed at the pole trend's column when the pole is given, otherwise at
      // the dip direction or strike column.
      if (!given) column = field(direction)->column;
      if (given) {
        const double apart = line_angle_deg(line_vector(given->trend_deg, given->plunge_deg),
                                            line_vector(derived->trend_deg, derived->plunge_deg));
        // For example, a pole 0/45 against an attitude whose pole is 0/47 is 2 degrees apart and
        // is refused at the direction column. The message gives the angle to one decimal.
        if (apart > kPoleAgreementDeg) {
          char degrees[32];
          std::snprintf(degrees, sizeof degrees, "%.1f", apart);
          throw Refusal{field(direction)->column,
                        "Expected the attitude " + in_quotes(field(direction)->text + "/" + field(kDip)->text) +
                            " in " + header(direction) + " and " + header(kDip) + " to give the pole " +
                            in_quotes(field(kPoleTrend)->text + "/" + field(kPolePlunge)->text) + " within 1 degree, found its pole " +
                            in_quotes(direction_text(derived->trend_deg, derived->plunge_deg)) + ", " + degrees +
                            " degrees away"};
        }
      }
    }
    // When both forms agree, the given pole is kept and the derived one is used only for the
    // check.
    if (given) return *given;
    if (derived) return *derived;
    // Neither filled: the pole's own field says what is missing.
    const int c = pole_columns ? kPoleTrend : (field(kDipDirection) != nullptr ? kDipDirection : kStrike);
    // This call is made only for the refusal it raises about the pole's empty field.
    number(c, 0.0, kFullTurnDeg, "a trend");
    return {};
  }

 private:
  const Row& row_;
  const HeaderColumns& h_;
  Separator sep_;
  bool x_column_;
};

// Upper bounds for the gauges' fields: micrometres for thickness and width, millimetres for the
// traverse, and a count of lamellae or twins.
constexpr double kMaxMicrometres = 1e6;
constexpr double kMaxTraverseMm = 1e4;
constexpr std::int64_t kMaxCount = 1000000;

// The gauges' fields of a row. A plane is measured when any of its lamella fields is
// filled: then its count, thickness and width are all needed, and an untwinned plane has
// no lamellae. A traverse gives its length and its count of twins together.
void read_measures(const RowReader& r, TwinRow& t) {
  const auto absent = [&r](int c) { return !r.filled(c); };
  const auto refuse_missing = [&r](int c, std::string_view what, std::string_view why) {
    const Field* f = r.field(c);
    // When the column is absent from the header, the refusal falls back to column 1.
    throw Refusal{f ? f->column : 1, "Expected " + std::string(what) + " in " + r.header(c) + " " + std::string(why) +
                                         ", found nothing"};
  };
  // The mean is used when it is filled, otherwise the sum. This holds even when the sum column is
  // absent: then absent(thickness) is true, because filled sees a null field.
  const int thickness = r.field(kThicknessMean) != nullptr && r.filled(kThicknessMean) ? kThicknessMean : kThicknessSum;
  // Both filled is refused at the mean column, before any value is read.
  if (r.filled(kThicknessSum) && r.filled(kThicknessMean)) {
    throw Refusal{r.field(kThicknessMean)->column, "Expected a summed or a mean thickness, found both " +
                                                       in_quotes(r.field(kThicknessSum)->text) + " and " +
                                                       in_quotes(r.field(kThicknessMean)->text)};
  }
  const bool measured = r.filled(kLamellae) || r.filled(kThicknessSum) || r.filled(kThicknessMean) || r.filled(kGrainWidth);
  // Measurement is taken up only when the header has a grain width. missing_of makes thickness
  // columns come with it, so a header with only a lamellae column drops to the count-only branch.
  if (measured && r.field(kGrainWidth) != nullptr) {
    const bool counted = r.field(kLamellae) != nullptr;
    // A count is demanded only on twinned planes; an untwinned plane may leave it empty and reads
    // as 0.
    if (counted && absent(kLamellae) && t.twinned) {
      refuse_missing(kLamellae, "a lamella count", "on a measured plane");
    }
    // A thickness is needed on a twinned plane, or on any plane that fills a count.
    if (absent(thickness) && (t.twinned || r.filled(kLamellae))) {
      refuse_missing(thickness, "a lamella thickness", "on a measured plane");
    }
    if (absent(kGrainWidth)) refuse_missing(kGrainWidth, "a grain width", "on a measured plane");
    t.lamellae = r.filled(kLamellae) ? r.whole(kLamellae, 0, kMaxCount, "a lamella count") : 0.0;
    const double size = r.filled(thickness) ? r.number(thickness, 0.0, kMaxMicrometres, "a thickness in micrometres") : 0.0;
    // A mean is stored as the sum: for example, a mean of 2.5 with 4 lamellae stores 10
    // micrometres.
    t.thickness_um = thickness == kThicknessMean ? size * t.lamellae : size;
    t.grain_width_um = r.number(kGrainWidth, 0.0, kMaxMicrometres, "a grain width in micrometres");
    // The range allows 0, but a zero width is refused here.
    if (!(t.grain_width_um > 0)) {
      throw Refusal{r.field(kGrainWidth)->column,
                    "Expected a grain width above 0 in " + r.header(kGrainWidth) + ", found " + in_quotes(r.field(kGrainWidth)->text)};
    }
    // Zeros are accepted on an untwinned plane; only a count or thickness above 0 is refused, at
    // the count's column first.
    if (!t.twinned && (t.lamellae > 0 || t.thickness_um > 0)) {
      const int c = t.lamellae > 0 ? kLamellae : thickness;
      throw Refusal{r.field(c)->column,
                    "Expected no lamellae on an untwinned plane in " + r.header(c) + ", found " + in_quotes(r.field(c)->text)};
    }
  } else if (r.field(kLamellae) != nullptr && r.filled(kLamellae)) {
    t.lamellae = r.whole(kLamellae, 0, kMaxCount, "a lamella count");
  }
  // Gated on the twins column; missing_of pairs it with the length column, so both fields can be
  // looked up.
  if (r.field(kTraverseTwins) != nullptr && (r.filled(kTraverseTwins) || r.filled(kTraverseLength))) {
    if (absent(kTraverseLength)) refuse_missing(kTraverseLength, "a traverse length", "for the twins counted");
    if (absent(kTraverseTwins)) refuse_missing(kTraverseTwins, "a count of twins", "on the traverse");
    t.traverse_twins = r.whole(kTraverseTwins, 0, kMaxCount, "a count of twins");
    t.traverse_mm = r.number(kTraverseLength, 0.0, kMaxTraverseMm, "a traverse length in millimetres");
    if (!(t.traverse_mm > 0)) {
      throw Refusal{r.field(kTraverseLength)->column, "Expected a traverse length above 0 in " + r.header(kTraverseLength) +
                                                          ", found " + in_quotes(r.field(kTraverseLength)->text)};
    }
  }
}

// Fields are read in a fixed order: grain, c axis, pole, twin state, group, rotations, then
// gauges. The first one that fails decides the row's only refusal.
TwinRow read_row(const RowReader& r, const Row& row, int& pole_column) {
  TwinRow t;
  t.line = row.line;
  t.grain = r.whole(kGrain, 1, kMaxGrain, "a grain number");
  t.c_trend_deg = r.number(kCTrend, 0.0, kFullTurnDeg, "a trend");
  t.c_plunge_deg = r.number(kCPlunge, -kQuarterTurnDeg, kQuarterTurnDeg, "a plunge");
  const TrendPlunge pole = r.pole(pole_column);
  t.pole_trend_deg = pole.trend_deg;
  t.pole_plunge_deg = pole.plunge_deg;
  t.twinned = r.twinned();
  const Field* group = r.field(kGroup);
  // An empty or absent group leaves t.group as TwinRow sets it by default.
  if (group != nullptr && !group->text.empty()) t.group = r.whole(kGroup, 0, kMaxGroup, "a group number");

  // Rotation columns come in threes (missing_of), so testing the first one covers all three.
  // Partly filled angles are refused at the first rotation column.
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
  read_measures(r, t);
  return t;
}

// Whether the twin-state column marks twinned planes with x and leaves the others empty:
// it holds x at least once and nothing but x and empty fields.
bool x_column(const DelimitedText& d, int index) {
  // Rows too short for the column are passed over. A column holding nothing but empty fields is
  // not an x column, so twin_state reads those fields.
  bool any_x = false;
  for (const Row& row : d.rows) {
    if (static_cast<std::size_t>(index) >= row.fields.size()) continue;
    const std::string& text = row.fields[static_cast<std::size_t>(index)].text;
    if (is_x(text)) {
      any_x = true;
    } else if (!text.empty()) {
      return false;
    }
  }
  return any_x;
}

}  // namespace

TableRead parse_table(std::string_view file, std::string_view text, const TableOptions& options) {
  DelimitedText d = split_delimited(file, text, options.separator);
  TableRead out;
  out.separator = d.separator;
  out.title = d.title;
  out.title_line = d.title_line;
  out.header_line = d.header.line;

  const std::vector<ColumnSpec>& specs = table_specs();
  HeaderColumns columns = find_columns(file, d.header, specs, options.columns);
  // Refused at the header, at the strike's column, before the missing-column check.
  if (columns.index[kDipDirection] >= 0 && columns.index[kStrike] >= 0) {
    const Field& strike = d.header.fields[static_cast<std::size_t>(columns.index[kStrike])];
    throw InputError({{std::string(file), d.header.line, strike.column,
                       "Expected a dip direction or a strike, found both " + in_quotes(columns.headers[kDipDirection]) +
                           " and " + in_quotes(strike.text)}});
  }
  if (const std::vector<std::string_view> missing = missing_of(columns); !missing.empty()) {
    throw missing_columns(file, d.header, specs, columns, missing);
  }
  // Header warnings reach the caller only when the table is accepted; otherwise the InputError
  // carries the errors alone.
  out.warnings = std::move(columns.warnings);
  const bool marks_with_x = x_column(d, columns.index[kTwinned]);

  std::vector<Diagnostic> errors = std::move(d.errors);
  // Absent columns are placed at column 1.
  auto column = [&](const Row& row, int c) { return columns.index[c] >= 0 ? row.fields[columns.index[c]].column : 1; };
  for (const Row& row : d.rows) {
    // A row of the wrong width gets only its width diagnostic and is never read.
    if (auto w = width_problem(file, row, d.header.fields.size())) {
      errors.push_back(*w);
      continue;
    }
    try {
      int pole_column = 1;
      out.rows.push_back(read_row(RowReader(row, columns, d.separator, marks_with_x), row, pole_column));
      // Places are pushed only after the row is read, so rows and places stay parallel.
      // check_rows' row indexes rely on that.
      out.places.push_back({column(row, kGrain), column(row, kCTrend), pole_column, column(row, kRot1)});
    } catch (const Refusal& r) {
      errors.push_back({std::string(file), row.line, r.column, r.message});
    }
  }
  // Cross-row checks see only accepted rows, so a row refused above takes no part in them.
  for (const RowProblem& p : check_rows(out.rows)) {
    errors.push_back({std::string(file), out.rows[p.row].line, out.places[p.row].column(p.part), p.message});
  }
  if (!errors.empty()) throw InputError(std::move(errors));
  return out;
}

TableRead read_table(const std::string& path, const TableOptions& options) {
  return parse_table(path, read_text_file(path), options);
}

std::string sample_title(const std::optional<std::string>& given, std::string_view own, const std::string& path) {
  // A given title wins even when it is empty. Without one and without a "# title:" comment,
  // "data/site_a.csv" gives "site_a".
  if (given) return *given;
  if (!own.empty()) return std::string(own);
  return std::filesystem::path(path).stem().string();
}

}  // namespace tavrin::tables

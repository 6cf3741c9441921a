/*
 * Reads an EBSD grain file into EbsdGrain values. split_delimited cuts the text, find_columns
 * matches the header against kSpecs, and read_grain checks each row that has the header's width.
 * Each refused row adds one diagnostic, whether it was refused for cutting, width, a bad value or
 * a repeated grain number. All of them are thrown together as one InputError once every row has
 * been seen.
 */
#include "tables/ebsd_reader.h"

#include <algorithm>
#include <map>

#include "tables/field_values.h"
#include "tables/header_columns.h"
#include "tables/text_files.h"

namespace tavrin::tables {

namespace {

// Positions in kSpecs, used to index columns.index and columns.headers, so the two orders must
// stay the same. Specs after the last enumerator have no Column and are never read.
enum Column { kGrain, kPhi1, kPhi, kPhi2, kE1, kE2, kE3, kE1Evidence, kE2Evidence, kE3Evidence };

const std::vector<ColumnSpec> kSpecs = {
    {"grain", {}, true}, {"phi1", {"φ1", "ϕ1"}, true}, {"phi", {"Φ", "φ", "ϕ"}, true}, {"phi2", {"φ2", "ϕ2"}, true},
    {"e1", {}, true},    {"e2", {}, true},             {"e3", {}, true},
    {"e1_evidence", {}, false}, {"e2_evidence", {}, false}, {"e3_evidence", {}, false},
    // A map's figures, carried for the reader's eye and read by no run.
    {"area", {}, false}, {"x", {}, false}, {"y", {}, false},
    {"e1_fraction", {}, false}, {"e2_fraction", {}, false}, {"e3_fraction", {}, false}};

constexpr std::int64_t kMaxGrain = 999999;

// Thrown in read_grain and parse_ebsd and caught in parse_ebsd, so only a row's first problem
// becomes its diagnostic.
struct Refusal {
  int column;
  std::string message;
};

EbsdGrain read_grain(const Row& row, const HeaderColumns& columns, Separator sep) {
  const std::vector<int>& index = columns.index;
  // width_problem has already passed the row, so it holds at least as many fields as the header.
  auto field = [&](int c) -> const Field& { return row.fields[index[c]]; };
  auto header = [&](int c) { return in_quotes(columns.headers[c]); };
  // A value outside [lo, hi] is refused with the range written by number_text, e.g. "from 0 to
  // 180" for Phi.
  auto angle = [&](int c, double lo, double hi) {
    const Field& f = field(c);
    const auto v = decimal_value(f.text, sep);
    if (!v) throw Refusal{f.column, "Expected a number in " + header(c) + ", found " + in_quotes(f.text)};
    if (*v < lo || *v > hi) {
      throw Refusal{f.column, "Expected an angle from " + number_text(lo) + " to " + number_text(hi) + " in " +
                                  header(c) + ", found " + in_quotes(f.text)};
    }
    return *v;
  };
  EbsdGrain g;
  g.line = row.line;
  const Field& grain = field(kGrain);
  const auto id = whole_value(grain.text);
  if (!id || *id < 1 || *id > kMaxGrain) {
    throw Refusal{grain.column, "Expected a grain number from 1 to " + std::to_string(kMaxGrain) +
                                    " in " + header(kGrain) + ", found " + in_quotes(grain.text)};
  }
  g.grain = static_cast<std::int32_t>(*id);
  g.angles = {angle(kPhi1, -360.0, 360.0), angle(kPhi, 0.0, 180.0), angle(kPhi2, -360.0, 360.0)};
  for (int e = 0; e < 3; ++e) {
    const Field& f = field(kE1 + e);
    const auto t = twin_state(f.text);
    if (!t) {
      throw Refusal{f.column, "Expected a twin state (" + std::string(kTwinStateWords) + ") in " + header(kE1 + e) +
                                  ", found " + in_quotes(f.text)};
    }
    g.twinned[e] = *t;
    // An evidence column that the header lacks has a negative index and is not read.
    if (index[kE1Evidence + e] < 0) continue;
    const Field& v = field(kE1Evidence + e);
    const auto word = std::find(kEvidenceWords.begin(), kEvidenceWords.end(), v.text);
    if (word == kEvidenceWords.end()) {
      throw Refusal{v.column, "Expected none, indexed, trace or shallow in " + header(kE1Evidence + e) + ", found " +
                                  in_quotes(v.text)};
    }
    // A shallow plane must be untwinned; it is then marked left out, and ebsd_rows writes no row
    // for it.
    if (*word == "shallow") {
      if (*t) {
        throw Refusal{v.column, "Expected an untwinned plane where " + header(kE1Evidence + e) +
                                    " says 'shallow', found it twinned"};
      }
      g.left_out[e] = true;
    }
  }
  return g;
}

}  // namespace

EbsdRead parse_ebsd(std::string_view file, std::string_view text, const TableOptions& options) {
  DelimitedText d = split_delimited(file, text, options.separator);
  HeaderColumns columns = find_columns(file, d.header, kSpecs, options.columns);
  EbsdRead out;
  out.separator = d.separator;
  out.title = d.title;
  out.header_line = d.header.line;
  out.warnings = std::move(columns.warnings);

  std::vector<Diagnostic> errors = std::move(d.errors);
  // Maps each accepted grain number to its first line, to name that line when the number comes
  // back.
  std::map<std::int32_t, int> first_line;
  for (const Row& row : d.rows) {
    if (auto w = width_problem(file, row, d.header.fields.size())) {
      errors.push_back(*w);
      continue;
    }
    try {
      EbsdGrain g = read_grain(row, columns, d.separator);
      // Only grains read without a refusal claim a number, so a refused row never makes a later
      // row with the same number a repeat.
      const auto [at, fresh] = first_line.emplace(g.grain, row.line);
      if (!fresh) {
        throw Refusal{row.fields[columns.index[kGrain]].column,
                      "Expected one row per grain, found grain " + in_quotes(std::to_string(g.grain)) +
                          " again (first on line " + std::to_string(at->second) + ")"};
      }
      out.grains.push_back(g);
    } catch (const Refusal& r) {
      errors.push_back({std::string(file), row.line, r.column, r.message});
    }
  }
  // Errors arrive in the order they were found; InputError sorts them by line.
  if (!errors.empty()) throw InputError(std::move(errors));
  return out;
}

// The path serves as the file name in every diagnostic.
EbsdRead read_ebsd(const std::string& path, const TableOptions& options) {
  return parse_ebsd(path, read_text_file(path), options);
}

}  // namespace tavrin::tables

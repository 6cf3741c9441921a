/*
 * Builds the result's JSON document with one helper for each block of the Result, and each helper
 * sends every floating value through number() so that a value that is not finite becomes null.
 * json_text writes the fixed top-level fields in order, adds each optional block only when the
 * record holds it, and dumps the tree with two-space indentation. write_json hands that text to
 * the file writer, which writes it through a temporary file.
 */
#include "outputs/json_output.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "records/whole_files.h"

namespace tavrin::outputs {
namespace {

// Fields keep the order in which they are written, so that a reader finds them as documented.
using json = nlohmann::ordered_json;

// A float goes out as the double it widens to, exactly; JSON has no NaN or infinity.
json number(double value) { return std::isfinite(value) ? json(value) : json(nullptr); }

// An axis as its azimuth and plunge; either one is null when it is not finite.
json direction(const Direction& d) { return {{"azimuth", number(d.azimuth)}, {"plunge", number(d.plunge)}}; }

json interval(const Interval& i) { return {{"low", number(i.low)}, {"high", number(i.high)}}; }

// Parameters keep their order. The rank is written as it stands, while the other numbers go
// through number().
json solution(const Solution& s) {
  json parameters = json::array();
  for (float p : s.parameters) parameters.push_back(number(p));
  json out = {{"parameters", parameters},      {"sigma1", direction(s.sigma1)},
              {"sigma2", direction(s.sigma2)}, {"sigma3", direction(s.sigma3)},
              {"R", number(s.ratio)},          {"misfit", number(s.misfit)},
              {"threshold", number(s.threshold)}, {"threshold_rank", s.threshold_rank}};
  // These two keys appear only when the solution holds the value, so a reader must treat both as
  // optional.
  if (s.misclassified_fraction) out["misclassified_fraction"] = number(*s.misclassified_fraction);
  if (s.threshold_spread) out["threshold_spread"] = number(*s.threshold_spread);
  return out;
}

// Only the two stresses go through number(); rank and explained are copied as they are.
json plane_stress(const PlaneStress& p) {
  return {{"shear_stress", number(p.shear_stress)},
          {"normal_stress", number(p.normal_stress)},
          {"rank", p.rank},
          {"explained", p.explained}};
}

// The plane's own stress fields are merged into the row at its top level. Their keys differ from
// the row's, so update overwrites none of them. The second tensor's fields, when present, go into
// a nested object instead.
json plane(const PlaneRow& p) {
  json row = {{"identifier", p.identifier}, {"grain", p.grain}, {"group", p.group},
              {"twinned", p.twinned},       {"pole", direction(p.pole)}};
  row.update(plane_stress(p.stress));
  if (p.second) row["second_tensor"] = plane_stress(*p.second);
  return row;
}

// kNone breaks out of the switch to the shared return, as does any value outside the three
// enumerators.
const char* selection_kind(Selection::Kind kind) {
  switch (kind) {
    case Selection::Kind::kRemoved: return "removed";
    case Selection::Kind::kKept: return "kept";
    case Selection::Kind::kNone: break;
  }
  return "none";
}

// Example: with --ipct auto and a PARAMETERS value of 10 that the scan replaced by 15, the output
// has "ipct": "auto", "ipct_chosen": 15 and "ipct_parameters": 10.
json settings(const ResultSettings& s) {
  json out = {{"mode", s.mode},   {"ntrial", s.ntrial}, {"ipct", s.ipct},
              {"iseed", s.iseed}, {"maxit", s.maxit},
              {"selection", {{"kind", selection_kind(s.selection.kind)}, {"identifiers", s.selection.identifiers}}}};
  // The "ipct" key keeps its first place in the ordered object even though its value is replaced
  // here.
  if (s.ipct_chosen) {
    // --ipct auto: the result's ipct was chosen by the scan; PARAMETERS' value stays beside it.
    out["ipct"] = "auto";
    out["ipct_chosen"] = *s.ipct_chosen;
    out["ipct_parameters"] = s.ipct;
  }
  return out;
}

json cones(const Cones& c) {
  return {{"half_angle_68", number(c.half_angle_68)}, {"half_angle_95", number(c.half_angle_95)}};
}

// The warning key is always written, as null when there is none, unlike the optional keys of
// solution().
json uncertainty(const Uncertainty& u) {
  json axes = json::array();
  // One entry for each of the three principal axes: the axis's cones, followed by the array of
  // every replicate's axis for it.
  for (int k = 0; k < 3; ++k) {
    json replicates = json::array();
    for (const Direction& d : u.replicate_axes[k]) replicates.push_back(direction(d));
    json axis = cones(u.cones[k]);
    axis["replicate_axes"] = replicates;
    axes.push_back(axis);
  }
  // The array's entries 0, 1 and 2 become the named keys sigma1, sigma2 and sigma3.
  return {{"replicates", u.replicates},
          {"failed", u.failed},
          {"seed", u.seed},
          {"cone_method", u.cone_method},
          {"sigma1", axes[0]},
          {"sigma2", axes[1]},
          {"sigma3", axes[2]},
          {"R", {{"interval_68", interval(u.ratio_68)}, {"interval_95", interval(u.ratio_95)}}},
          {"threshold", {{"interval_68", interval(u.threshold_68)}, {"interval_95", interval(u.threshold_95)}}},
          {"warning", u.warning ? json(*u.warning) : json(nullptr)}};
}

// Each scanned ipct becomes one row. contradicted is obtained by calling the row's method, not
// read from a stored field.
json ipct_scan(const IpctScan& scan) {
  json rows = json::array();
  for (const IpctScanRow& r : scan.rows) {
    json row = {{"ipct", r.ipct},
                {"solution", solution(r.solution)},
                {"twinned_below", r.twinned_below},
                {"untwinned_above", r.untwinned_above},
                {"contradicted", r.contradicted()},
                {"agrees_with_neighbour", r.agrees_with_neighbour}};
    // A row's cones are written only when that row holds them, one pair for each axis.
    if (r.cones) {
      row["cones"] = {{"sigma1", cones((*r.cones)[0])}, {"sigma2", cones((*r.cones)[1])}, {"sigma3", cones((*r.cones)[2])}};
    }
    rows.push_back(row);
  }
  // recommended is null when the scan recommends no value.
  return {{"rows", rows},
          {"recommended", scan.recommended ? json(*scan.recommended) : json(nullptr)},
          {"criterion", scan.criterion},
          {"restarts_per_row", scan.restarts},
          {"is_result", scan.is_result}};
}

// Only the misfits go through number(); count, close, best_index and best_seed are written as they
// are.
json restarts(const Restarts& r) {
  json misfits = json::array();
  for (float m : r.misfits) misfits.push_back(number(m));
  return {{"count", r.count}, {"close", r.close}, {"best_index", r.best_index}, {"best_seed", r.best_seed},
          {"misfits", misfits}};
}

json likelihood(const LikelihoodFit& f) {
  return {{"log_likelihood", number(f.log_likelihood)}, {"classic", solution(f.classic)}};
}

// A negative unexplained_two is written as null; 0 and above are written as they are.
json tensor_count(const TensorCountVerdict& t) {
  return {{"tensors", t.tensors},
          {"model", t.model},
          {"planes", t.planes},
          {"unexplained_one", t.unexplained_one},
          {"unexplained_two", t.unexplained_two >= 0 ? json(t.unexplained_two) : json(nullptr)},
          {"score_one", number(t.score_one)},
          {"score_two", number(t.score_two)},
          {"statement", t.statement}};
}

// The mpa key is always present, as null when it is absent. The interval appears only when it is
// held, and the warning only when its text is not empty.
json differential(const DifferentialStress& d) {
  json out = {{"crss_mpa", number(d.crss_mpa)}, {"mpa", d.mpa ? number(*d.mpa) : json(nullptr)}};
  if (d.interval_95) out["interval_95"] = interval(*d.interval_95);
  if (!d.warning.empty()) out["warning"] = d.warning;
  return out;
}

// Reads n consecutive Cones starting at c. The dynamic analysis and the strain gauge pass 3; a
// gauge row passes 2.
json cone_array(const Cones* c, int n) {
  json out = json::array();
  for (int k = 0; k < n; ++k) out.push_back(cones(c[k]));
  return out;
}

json dynamic_analysis(const DynamicAnalysis& d) {
  json compression = json::array(), tension = json::array(), values = json::array();
  for (const Direction& a : d.compression_axes) compression.push_back(direction(a));
  for (const Direction& a : d.tension_axes) tension.push_back(direction(a));
  for (double v : d.values) values.push_back(number(v));
  // The cones and the two per-plane axis lists are appended after the summary fields, so the long
  // lists come last in the object.
  json out = {{"twinned_planes", d.twinned_planes},
              {"compression", direction(d.compression)},
              {"intermediate", direction(d.intermediate)},
              {"tension", direction(d.tension)},
              {"eigenvalues", values},
              {"R", number(d.ratio)},
              {"within_45", d.within_45},
              {"within_45_share", number(d.within_45_share)}};
  if (d.cones) out["cones"] = cone_array(d.cones->data(), 3);
  out["compression_axes"] = compression;
  out["tension_axes"] = tension;
  return out;
}

// The statement, the warning and the cones are added only when present. An empty statement counts
// as absent.
json strain_gauge(const StrainGauge& g) {
  json strains = json::array();
  for (double v : g.strains_percent) strains.push_back(number(v));
  json out = {{"planes", g.planes},
              {"twin_sets", g.twin_sets},
              {"twin_shear", number(g.twin_shear)},
              {"strains_percent", strains},
              {"shortening", direction(g.shortening)},
              {"intermediate", direction(g.intermediate)},
              {"lengthening", direction(g.lengthening)},
              {"negative_expected", g.negative_expected},
              {"negative_expected_share", number(g.negative_expected_share)},
              {"residual", number(g.residual)}};
  if (!g.statement.empty()) out["statement"] = g.statement;
  if (g.warning) out["warning"] = *g.warning;
  if (g.cones) out["cones"] = cone_array(g.cones->data(), 3);
  return out;
}

// "grains" is the number of grain densities, taken from the array's size. The array itself is
// written last, after the summary numbers.
json twin_density(const TwinDensity& d) {
  json densities = json::array();
  for (double v : d.grain_densities) densities.push_back(number(v));
  json out = {{"grains", densities.size()},
              {"median", number(d.median)},
              {"quartile_low", number(d.quartile_low)},
              {"quartile_high", number(d.quartile_high)},
              {"stress_mpa", number(d.stress_mpa)},
              {"band_low_mpa", number(d.band_low_mpa)},
              {"band_high_mpa", number(d.band_high_mpa)}};
  if (d.crss_stress_mpa) out["crss_stress_mpa"] = number(*d.crss_stress_mpa);
  out["grain_densities"] = densities;
  return out;
}

// reason is written only for a row that is not available. Every other extra key appears only when
// its optional value is held.
json gauge_row(const GaugeRow& r) {
  json out = {{"method", r.method}, {"available", r.available}};
  if (!r.available) out["reason"] = r.reason;
  if (r.shortening) out["shortening"] = direction(*r.shortening);
  if (r.lengthening) out["lengthening"] = direction(*r.lengthening);
  if (r.shortening_angle) out["shortening_angle"] = number(*r.shortening_angle);
  if (r.lengthening_angle) out["lengthening_angle"] = number(*r.lengthening_angle);
  if (r.cones) out["cones"] = cone_array(r.cones->data(), 2);
  return out;
}

// Starts as an empty object, so a Gauges with no analyses still gives {"side_by_side": [...]}.
// side_by_side is always written, even as an empty array.
json gauges(const Gauges& g) {
  json rows = json::array();
  for (const GaugeRow& r : g.side_by_side) rows.push_back(gauge_row(r));
  json out = json::object();
  if (g.dynamic_analysis) out["dynamic_analysis"] = dynamic_analysis(*g.dynamic_analysis);
  if (g.strain_gauge) out["strain_gauge"] = strain_gauge(*g.strain_gauge);
  if (g.twin_density) out["twin_density"] = twin_density(*g.twin_density);
  out["side_by_side"] = rows;
  return out;
}

}  // namespace

// Each input file is listed with its role, its path and its sha256 text, in the record's order.
std::string json_text(const Result& record) {
  json inputs = json::array();
  for (const ResultInput& f : record.inputs) inputs.push_back({{"role", f.role}, {"path", f.path}, {"sha256", f.sha256}});
  json planes = json::array();
  for (const PlaneRow& p : record.planes) planes.push_back(plane(p));
  const PlaneCounts& c = record.counts;

  // The always-present fields are written in a fixed order, from "format" through "planes".
  json doc = {{"format", "tavrin-results"},
              {"format_version", kResultsFormatVersion},
              {"program", {{"name", record.program}, {"version", record.version}}},
              {"title", record.title},
              {"inputs", inputs},
              {"settings", settings(record.settings)},
              {"search", solution(record.search)},
              {"optimized", solution(record.optimized)},
              {"counts",
               {{"planes", c.planes},
                {"twinned", c.twinned},
                {"untwinned", c.untwinned},
                {"explained", c.explained},
                {"twinned_below_threshold", c.twinned_below_threshold},
                {"untwinned_above_threshold", c.untwinned_above_threshold}}},
              {"planes", planes}};
  // The optional blocks follow "planes" in this order, each one only when the record holds it.
  if (record.differential_stress) doc["differential_stress"] = differential(*record.differential_stress);
  if (record.uncertainty) doc["uncertainty"] = uncertainty(*record.uncertainty);
  if (record.ipct_scan) doc["ipct_scan"] = ipct_scan(*record.ipct_scan);
  if (record.restarts) doc["restarts"] = restarts(*record.restarts);
  if (record.second_tensor) doc["second_tensor"] = solution(*record.second_tensor);
  if (record.second_uncertainty) doc["second_uncertainty"] = uncertainty(*record.second_uncertainty);
  if (record.tensor_count) doc["tensor_count"] = tensor_count(*record.tensor_count);
  // method is always written, between tensor_count and likelihood.
  doc["method"] = record.method;
  if (record.likelihood) doc["likelihood"] = likelihood(*record.likelihood);
  // Several JSON keys differ from the member names: used_points is written as points_used,
  // unhosted_domains as without_host, and traces_outside as outside_grains.
  if (const auto& m = record.ebsd_map) {
    doc["ebsd_map"] = {{"points", m->points},
                       {"points_used", m->used_points},
                       {"crystal_frame", m->crystal_frame},
                       {"crystal_frame_by_default", m->crystal_frame_by_default},
                       {"grains", {{"found", m->grains_found}, {"set_aside", m->grains_set_aside}, {"used", m->grains_used}}},
                       {"twin_domains",
                        {{"joined", m->twin_domains}, {"ambiguous", m->ambiguous_domains}, {"without_host", m->unhosted_domains}}},
                       {"planes_twinned", {{"by_indexed_twins", m->planes_twinned_indexed}, {"by_traces", m->planes_twinned_by_traces}}},
                       {"traces",
                        {{"matched", m->traces_matched},
                         {"ambiguous", m->traces_ambiguous},
                         {"unmatched", m->traces_unmatched},
                         {"outside_grains", m->traces_outside}}},
                       {"planes_too_shallow", {{"found", m->planes_shallow}, {"left_out", m->planes_left_out}}}};
  }

  if (record.gauges) doc["gauges"] = gauges(*record.gauges);
  // The text is indented by two spaces. ensure_ascii is false, so non-ASCII text stays raw UTF-8,
  // and the replace handler turns invalid bytes into U+FFFD instead of throwing. A newline ends
  // the document.
  return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

// Any failure comes back as the writer's one-sentence message.
std::optional<std::string> write_json(const Result& record, const std::string& path) {
  return records::write_file_atomically(path, json_text(record));
}

}  // namespace tavrin::outputs

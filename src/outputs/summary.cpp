/*
 * Builds the plain-text summary block from a Result. summary_text walks the record's optional
 * parts in a fixed order and appends one labelled line per fact through line(). Helper builders
 * for the axes, the ipct scan, the likelihood fit, the second tensor and the gauges each return
 * whole lines in the same format. The only state the helpers share is kLabelWidth, which keeps
 * every value starting in the same column. The words argument supplies the names of the controls
 * the text suggests, so the same sentences serve whoever names those controls.
 */
#include "outputs/summary.h"

#include <cmath>
#include <cstdio>

#include "outputs/value_text.h"

namespace tavrin::outputs {
namespace {

// Width of the label column. Every value starts two spaces plus this many characters into its
// line.
constexpr int kLabelWidth = 21;

// "  label                text\n"
std::string line(const std::string& label, const std::string& text) {
  std::string out = "  " + label;
  // A label shorter than the column is padded to it: "R" gets 20 spaces, and the value starts at
  // column 23. A label as long as the column or longer gets one space and pushes its value right.
  // An empty label gives 21 spaces, so continuation lines sit under the values above them.
  out.append(label.size() < kLabelWidth ? kLabelWidth - label.size() : 1, ' ');
  return out + text + "\n";
}

// A cone without a size (no replicate succeeded) is a dash.
std::string degrees(double angle) {
  // lround rounds halves away from zero, so 12.5 prints as "13 deg". NaN and infinities both print
  // as the dash.
  return std::isfinite(angle) ? std::to_string(std::lround(angle)) + " deg" : std::string("-");
}

std::string range(const Interval& i, int decimals) {
  // Both ends use the same number of decimals: with 3, the interval 0.4 to 0.62 reads "0.400 to
  // 0.620".
  return fixed_text(i.low, decimals) + " to " + fixed_text(i.high, decimals);
}

// CRSS values are given by the user: shown as given, without trailing zeros.
std::string crss(double mpa) {
  char text[32];
  // %g gives up to six significant digits and drops trailing zeros, so 150 prints "150" and 12.50
  // prints "12.5". Thirty-two bytes hold any %g output of a double.
  std::snprintf(text, sizeof text, "%g", mpa);
  return text;
}

std::string axes_lines(const Solution& s, const std::optional<Uncertainty>& u) {
  // The axes are indexed so that cones[k] is read for sigma k+1; the uncertainty's cones must
  // follow the order sigma 1, 2, 3.
  const Direction* axes[3] = {&s.sigma1, &s.sigma2, &s.sigma3};
  std::string out;
  for (int k = 0; k < 3; ++k) {
    std::string text = direction_text(*axes[k]);
    if (u) {
      text += "   cone 68% " + degrees(u->cones[k].half_angle_68) + ", 95% " + degrees(u->cones[k].half_angle_95);
    }
    out += line("sigma " + std::to_string(k + 1), text);
  }
  return out;
}

std::string scan_lines(const IpctScan& scan) {
  // With more than one restart the header names the count, for example "best of 5 searches per
  // row".
  std::string out = line("ipct scan", (scan.restarts > 1 ? "best of " + std::to_string(scan.restarts) + " searches per row; "
                                                         : std::string("one search per row; ")) +
                                          "contradicted = twinned below tau_c + untwinned above it");
  out += line("", "ipct  tau_c    contradicted  misfit   sigma 1  sigma 2  sigma 3  R");
  for (const IpctScanRow& r : scan.rows) {
    char counts[48];
    // The contradicted count is shown as its two parts and their sum, for example "3 + 2 = 5".
    std::snprintf(counts, sizeof counts, "%d + %d = %d", r.twinned_below, r.untwinned_above, r.contradicted());
    char text[192];
    // The widths line the fields up under the header above. snprintf pads to a width but never
    // cuts a field, so a wider value shifts the later columns right. Only the 192-byte buffer can
    // cut a row.
    std::snprintf(text, sizeof text, "%4d  %-7s  %-12s  %-7s  %s   %s   %s   %s", r.ipct,
                  fixed_text(r.solution.threshold, 4).c_str(), counts, fixed_text(r.solution.misfit, 4).c_str(),
                  direction_text(r.solution.sigma1).c_str(), direction_text(r.solution.sigma2).c_str(),
                  direction_text(r.solution.sigma3).c_str(), fixed_text(r.solution.ratio, 3).c_str());
    std::string row = text;
    if (scan.recommended && *scan.recommended == r.ipct) row += "  recommended";
    // A lone row has no neighbour, so the flag is shown only when the scan has two rows or more.
    if (!r.agrees_with_neighbour && scan.rows.size() > 1) row += "  (no neighbour agrees)";
    out += line("", row);
  }
  if (scan.recommended) {
    // The criterion follows a colon only when it is non-empty. Otherwise the line is just the ipct
    // or "none".
    out += line("recommended ipct", std::to_string(*scan.recommended) + (scan.criterion.empty() ? "" : ": " + scan.criterion));
  } else {
    out += line("recommended ipct", "none" + (scan.criterion.empty() ? "" : ": " + scan.criterion));
  }
  return out;
}

// Callers use this only when record.second_tensor holds a value, which is dereferenced without a
// check. The second tensor takes its own uncertainty, not the first tensor's.
std::string second_tensor_lines(const Result& record) {
  const Solution& s = *record.second_tensor;
  const std::optional<Uncertainty>& u = record.second_uncertainty;
  std::string out = "Stress found: the second tensor (azimuth/plunge in degrees, reduced units)\n";
  out += axes_lines(s, u);
  out += line("R", fixed_text(s.ratio, 3) + (u ? "   68% " + range(u->ratio_68, 3) + ", 95% " + range(u->ratio_95, 3) : ""));
  out += line("misfit", fixed_text(s.misfit, 4));
  out += line("threshold", fixed_text(s.threshold, 4) + " at rank " + std::to_string(s.threshold_rank) +
                               (u ? "   68% " + range(u->threshold_68, 4) + ", 95% " + range(u->threshold_95, 4) : ""));
  if (u) {
    if (u->warning) out += line("warning", *u->warning);
  }
  // When the pair counts are absent, a default-constructed TensorPairCounts is printed in their
  // place.
  const TensorPairCounts c = record.counts.pair.value_or(TensorPairCounts{});
  out += line("twinned planes", std::to_string(c.twinned_by_first) + " explained by the first tensor, " +
                                    std::to_string(c.twinned_by_second_only) + " by the second only, " +
                                    std::to_string(c.twinned_by_neither) + " by neither");
  out += line("untwinned planes", std::to_string(c.untwinned_above_either) + " above the threshold of either tensor");
  return out;
}

std::string likelihood_lines(const Result& record) {
  const Solution& s = record.optimized;
  std::string out;
  // The method line needs both values. A misclassified fraction of 0.123 reads "about 12%".
  if (s.misclassified_fraction && s.threshold_spread) {
    out += line("method", "likelihood: about " + std::to_string(std::lround(100.0 * *s.misclassified_fraction)) +
                              "% of the planes disagree with any tensor of this family; threshold spread w " +
                              fixed_text(*s.threshold_spread, 4));
  }
  // Callers use this only when record.likelihood is set, as summary_text checks.
  const LikelihoodFit& f = *record.likelihood;
  out += line("classic run", "sigma 1 " + direction_text(f.classic.sigma1) + ", sigma 3 " +
                                 direction_text(f.classic.sigma3) + ", R " + fixed_text(f.classic.ratio, 3) +
                                 ", misfit " + fixed_text(f.classic.misfit, 4) + " (the report's tensor)");
  return out;
}

// What the cones are, and how often cones of their kind held the true axes on samples of
// known truth (docs/confidence.md, both cone studies: 0 to 25% misclassified planes, the
// lowest and highest share of any level and axis). The likelihood's mixture of two events
// was not measured.
std::string cone_meaning(const Result& record, const Uncertainty& u) {
  // The cone method is matched as an exact string; any other method falls through to the
  // grain-bootstrap sentences.
  if (u.cone_method == "grain and model bootstrap") {
    return "grain and model bootstrap, the wider of the two; on samples of known truth 68% cones held the true "
           "axes in 55-76% of samples, 95% cones in 89-98%";
  }
  // A likelihood run's grain bootstrap gets a description with no coverage figures.
  if (record.likelihood) return "grain bootstrap: the spread of the replicates' axes about each tensor's";
  return "grain bootstrap: the spread of the replicates' axes, wider than it says; on samples of known truth 68% "
         "cones held the true axes in 73-94% of samples, 95% cones in 97-100%";
}

std::string cone_text(const Cones& c) {
  return "cone 68% " + degrees(c.half_angle_68) + ", 95% " + degrees(c.half_angle_95);
}

// An angle of the side-by-side table, or a dash where the method has no such axis.
std::string angle_text(const std::optional<double>& angle) { return angle ? degrees(*angle) : std::string("-"); }

// Each of the three gauges is printed only when present. The side-by-side table, with its header,
// is always printed, even when it has no rows.
std::string gauges_lines(const Gauges& g) {
  std::string out = "Gauges beside the inversion (azimuth/plunge in degrees; docs/gauges.md)\n";
  if (const auto& d = g.dynamic_analysis) {
    out += line("dynamic analysis", "compression " + direction_text(d->compression) + ", tension " +
                                        direction_text(d->tension) + ", R " + fixed_text(d->ratio, 3));
    out += line("", std::to_string(d->within_45) + " of " + std::to_string(d->twinned_planes) + " twinned planes (" +
                        std::to_string(std::lround(100.0 * d->within_45_share)) +
                        "%) have their compression axis within 45 deg of it");
    if (d->cones) {
      // Of the three cones, only the first and last are shown, for the compression and tension
      // axes; the middle one is skipped.
      out += line("", "compression " + cone_text((*d->cones)[0]) + "; tension " + cone_text((*d->cones)[2]));
    }
  }
  if (const auto& s = g.strain_gauge) {
    out += line("strain gauge", "shortening " + fixed_text(s->strains_percent[0], 2) + "% along " +
                                    direction_text(s->shortening) + ", lengthening " +
                                    fixed_text(s->strains_percent[2], 2) + "% along " + direction_text(s->lengthening) +
                                    " (intermediate " + fixed_text(s->strains_percent[1], 2) + "%)");
    out += line("", std::to_string(s->twin_sets) + " twin sets on " + std::to_string(s->planes) + " planes; " +
                        std::to_string(s->negative_expected) + " negative expected values (" +
                        std::to_string(std::lround(100.0 * s->negative_expected_share)) + "%); residual " +
                        fixed_text(s->residual, 4) + "; s " + fixed_text(s->twin_shear, 3));
    if (s->cones) {
      // As with the dynamic analysis, cones 0 and 2 belong to the shortening and lengthening axes.
      out += line("", "shortening " + cone_text((*s->cones)[0]) + "; lengthening " + cone_text((*s->cones)[2]));
    }
    if (!s->statement.empty()) out += line("", s->statement);
    if (s->warning) out += line("warning", *s->warning);
  }
  if (const auto& d = g.twin_density) {
    std::string text = fixed_text(d->stress_mpa, 0) + " MPa (band " + fixed_text(d->band_low_mpa, 0) + " to " +
                       fixed_text(d->band_high_mpa, 0) + ") from median N_L " + fixed_text(d->median, 1) +
                       " twins/mm over " + std::to_string(d->grain_densities.size()) + " grains (quartiles " +
                       fixed_text(d->quartile_low, 1) + " to " + fixed_text(d->quartile_high, 1) + ")";
    out += line("twin density", text);
    if (d->crss_stress_mpa) out += line("", "beside it, the inversion's CRSS / tau_c: " + fixed_text(*d->crss_stress_mpa, 1) + " MPa");
  }
  out += line("side by side", "method             shortening  lengthening  to sigma 1  to sigma 3");
  for (const GaugeRow& r : g.side_by_side) {
    char text[160];
    // An available method with no shortening axis gives a stress rather than axes, so its row gets
    // a phrase instead of columns.
    if (r.available && !r.shortening) {
      std::snprintf(text, sizeof text, "%-17s  a stress, not axes (above)", r.method.c_str());
    } else if (r.available) {
      // The c_str() pointers of the temporary strings stay valid until the end of this full
      // expression, which covers the whole snprintf call.
      std::snprintf(text, sizeof text, "%-17s  %-10s  %-11s  %-10s  %s", r.method.c_str(),
                    r.shortening ? direction_text(*r.shortening).c_str() : "-",
                    r.lengthening ? direction_text(*r.lengthening).c_str() : "-",
                    angle_text(r.shortening_angle).c_str(), angle_text(r.lengthening_angle).c_str());
    } else {
      // A method that was not fed shows the reason it carries in place of its columns.
      std::snprintf(text, sizeof text, "%-17s  not fed: %s", r.method.c_str(), r.reason.c_str());
    }
    // Padding on the last columns can leave trailing spaces, which are trimmed before the row is
    // added.
    std::string row = text;
    while (!row.empty() && row.back() == ' ') row.pop_back();
    out += line("", row);
  }
  return out;
}

// Which result of the run to put in a paper, and why, in one line. The likelihood's
// tensor needs no ipct and held the truth best on data with misclassified planes
// (docs/likelihood.md); a classic tensor rests on the ipct it was found at. The controls
// it suggests are named in the reader's words.
std::string to_report(const Result& record, const ControlWords& words) {
  // The first case that applies wins: two tensors, then the likelihood, then an ipct chosen by the
  // scan, then a scan that recommends one, and last the bare ipct. Without a bootstrap, the
  // suggestion names the control that would add cones.
  const bool cones = record.uncertainty.has_value();
  const std::string cones_note = cones ? " with its cones" : ", with " + words.bootstrap + " for its cones";
  if (record.second_tensor) {
    return std::string("both tensors together") +
           (cones ? " with their cones" : ", with " + words.bootstrap + " for their cones") +
           ": each explains the planes the other leaves";
  }
  if (record.likelihood) return "this tensor" + cones_note + ": the likelihood weighs every plane and needs no ipct";
  // ipct_chosen means the scan's recommended ipct became this run's, so the tensor shown is
  // already that row's.
  if (record.settings.ipct_chosen) {
    return std::string("this tensor") + (cones ? " with its cones" : "") +
           ", the ipct scan's recommended row; " + words.likelihood + " needs no ipct at all";
  }
  if (record.ipct_scan && record.ipct_scan->recommended) {
    return "the row at the recommended ipct " + std::to_string(*record.ipct_scan->recommended) +
           " (" + words.ipct_auto + " makes it the result), or " + words.likelihood + ", which needs no ipct";
  }
  return words.likelihood + ", which needs no ipct; this tensor rests on ipct " + std::to_string(record.settings.ipct);
}

}  // namespace

std::string summary_text(const Result& record, const OutputPlaces& places, const ControlWords& words) {
  // The uncertainty read here belongs to the first (optimized) tensor; the second tensor's block
  // reads its own.
  const Solution& s = record.optimized;
  const std::optional<Uncertainty>& u = record.uncertainty;
  const PlaneCounts& c = record.counts;

  const bool two = record.second_tensor.has_value();
  // With two tensors, the heading calls this one the first, matching the second block's heading
  // further down.
  std::string out = std::string("Stress found: the ") + (two ? "first tensor" : "optimized tensor") +
                    " (azimuth/plunge in degrees, reduced units)\n";
  out += axes_lines(s, u);
  out += line("R", fixed_text(s.ratio, 3) + (u ? "   68% " + range(u->ratio_68, 3) + ", 95% " + range(u->ratio_95, 3) : ""));
  out += line("misfit", fixed_text(s.misfit, 4));
  out += line("planes", std::to_string(c.planes) + " kept: " + std::to_string(c.twinned) + " twinned, " +
                            std::to_string(c.untwinned) + " untwinned");
  if (const auto& m = record.ebsd_map) {
    out += line("map grains", std::to_string(m->grains_used) + " used of " + std::to_string(m->grains_found) +
                                  " found, " + std::to_string(m->grains_set_aside) + " set aside; " +
                                  std::to_string(m->twin_domains) + " twin domains joined, " +
                                  std::to_string(m->ambiguous_domains) + " ambiguous, " +
                                  std::to_string(m->unhosted_domains) + " without a host");
    out += line("map e planes", std::to_string(m->planes_twinned_indexed) + " twinned by indexed twins, " +
                                    std::to_string(m->planes_twinned_by_traces) + " by traces; traces " +
                                    std::to_string(m->traces_matched) + " matched, " +
                                    std::to_string(m->traces_ambiguous) + " ambiguous, " +
                                    std::to_string(m->traces_unmatched + m->traces_outside) + " unmatched");
  }
  out += line("explained", std::to_string(c.explained) + " of " + std::to_string(c.planes) + "; " +
                               std::to_string(c.twinned_below_threshold) + " twinned below the threshold, " +
                               std::to_string(c.untwinned_above_threshold) + " untwinned above it");
  out += line("threshold", fixed_text(s.threshold, 4) + " at rank " + std::to_string(s.threshold_rank) +
                               (u ? "   68% " + range(u->threshold_68, 4) + ", 95% " + range(u->threshold_95, 4) : ""));
  if (record.settings.ipct_chosen) {
    // A run without a report (on a table, or the page's) names where its ipct came from:
    // PARAMETERS for the command line, the ipct field for the page.
    out += line("ipct", std::to_string(*record.settings.ipct_chosen) + ", recommended by the ipct scan (" + words.ipct_auto +
                            "); " + (places.report.empty() ? words.ipct_given + " " : "the report is at ipct ") +
                            std::to_string(record.settings.ipct));
  }
  if (u) {
    if (u->warning) out += line("warning", *u->warning);
  }
  if (const auto& d = record.differential_stress) {
    // Without a stress value the line still reads "none" and names the CRSS that was given.
    std::string text = d->mpa ? fixed_text(*d->mpa, 1) + " MPa" : std::string("none");
    text += " from CRSS " + crss(d->crss_mpa) + " MPa";
    if (d->interval_95) {
      text += "   95% " + fixed_text(d->interval_95->low, 1) + " to " +
              (std::isinf(d->interval_95->high) ? std::string("no upper bound") : fixed_text(d->interval_95->high, 1) + " MPa");
    }
    out += line("differential stress", text);
    if (!d->warning.empty()) out += line("warning", d->warning);
  }
  if (record.likelihood) out += likelihood_lines(record);
  if (u) {
    out += line("bootstrap", std::to_string(u->replicates) + " replicates, " + std::to_string(u->failed) +
                                 " failed, seed " + std::to_string(u->seed) +
                                 (record.likelihood ? " (the likelihood's fit resampled)" : ""));
    out += line("cones", cone_meaning(record, *u));
  }
  if (record.ipct_scan) out += scan_lines(*record.ipct_scan);
  if (record.restarts) {
    const Restarts& r = *record.restarts;
    out += line("restarts", std::to_string(r.close) + " of " + std::to_string(r.count) +
                                " searches within 1% of the best misfit; the best is restart " +
                                std::to_string(r.best_index) +
                                (r.best_index == 0 ? " (the run's own seed " : " (seed ") + std::to_string(r.best_seed) + ")");
  }
  out += line("to report", to_report(record, words));
  // The report line appears only for a non-empty path; the JSON and figure lines appear only when
  // those outputs were set.
  if (!places.report.empty()) out += line("report", places.report);
  if (places.json) out += line("JSON", *places.json);
  if (places.figure) out += line("figure", *places.figure);
  if (record.tensor_count) out += line("tensors", std::to_string(record.tensor_count->tensors) + ": " + record.tensor_count->statement);
  // The second tensor's block follows everything about the first, under its own "Stress found"
  // heading.
  if (record.second_tensor) out += second_tensor_lines(record);
  if (record.gauges) out += gauges_lines(*record.gauges);
  return out;
}

}  // namespace tavrin::outputs

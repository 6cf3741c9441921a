// The page's header: the sample's first title line, the result of the run and its settings.
#include <cmath>
#include <cstdio>
#include <vector>

#include "outputs/figure_drawing.h"
#include "outputs/figure_panels.h"
#include "outputs/value_text.h"

namespace tavrin::outputs::panels {
namespace {

using drawing::Font;

// kWidth is the page width less both margins. Fitted text and the joined lines below must stay
// within it.
constexpr double kLeft = 24;
constexpr double kWidth = kPageWidth - 2 * kLeft;
constexpr const char* kSeparator = "   \xc2\xb7   ";

// A kind other than removed or kept gives "none", even when identifiers are listed. For example,
// kept with identifiers {3, 7} gives "kept 2 planes (3 7)", and an empty list gives "removed 0
// planes" with no parentheses.
std::string selection_text(const Selection& s) {
  std::string kind = s.kind == Selection::Kind::kRemoved ? "removed " : s.kind == Selection::Kind::kKept ? "kept " : "";
  if (kind.empty()) return "none";
  std::string list;
  // The space separator is added only from the second identifier on.
  for (std::size_t i = 0; i < s.identifiers.size(); ++i) list += (i ? " " : "") + std::to_string(s.identifiers[i]);
  return kind + std::to_string(s.identifiers.size()) + (s.identifiers.size() == 1 ? " plane" : " planes") +
         (list.empty() ? "" : " (" + list + ")");
}

}  // namespace

void draw_header(Canvas& canvas, const Result& record, const ControlWords& words) {
  const Solution& s = record.optimized;
  const PlaneCounts& c = record.counts;
  const Font title_font{13, true};
  const Font result_font{9.5, true};
  const Font small{8.5};
  // y is the running baseline. Each later line adds its own step to y before it is drawn, so the
  // order of these blocks is their order down the page.
  double y = 30;
  canvas.set_colour(kInk);
  drawing::text(canvas, kLeft, y, drawing::fitted(record.title.empty() ? "(no title)" : record.title, title_font, kWidth),
                title_font);

  // The result in one line, in the words of the figure's legends.
  const bool two = record.second_tensor.has_value();
  // The ipct phrase is added only when the settings record which ipct the result came from.
  std::string name = two ? "First tensor" : "Optimized tensor";
  if (record.settings.ipct_chosen) {
    name += " at ipct " + std::to_string(*record.settings.ipct_chosen) + " (" + words.ipct_auto + ")";
  }
  // The likelihood method replaces the whole name, which drops any ipct phrase added above.
  if (record.method == "likelihood") name = two ? "First likelihood tensor" : "Likelihood tensor";
  // The ratio is printed to 3 decimals, misfit and threshold to 4. The threshold rank is shown out
  // of counts.planes.
  const std::string result =
      name + "   \xcf\x83_1 " + direction_text(s.sigma1) + "   \xcf\x83_2 " + direction_text(s.sigma2) +
      "   \xcf\x83_3 " + direction_text(s.sigma3) + "   R " + fixed_text(s.ratio, 3) + "   misfit " +
      fixed_text(s.misfit, 4) + "   threshold \xcf\x84_c " + fixed_text(s.threshold, 4) + " at rank " +
      std::to_string(s.threshold_rank) + " of " + std::to_string(c.planes);
  drawing::label(canvas, kLeft, y += 16, result, result_font);

  // What the later stages add: differential stress, bootstrap, restarts, second tensor.
  std::vector<std::string> more;
  // The line appears only when both optionals are present. The fraction becomes a rounded
  // percentage, so 0.123 gives 12.
  if (s.misclassified_fraction && s.threshold_spread) {
    more.push_back("about " + std::to_string(std::lround(100.0 * *s.misclassified_fraction)) +
                   "% of the planes disagree with any tensor of this family; threshold spread w " +
                   fixed_text(*s.threshold_spread, 4));
  }
  if (const auto& d = record.differential_stress) {
    char crss[32];
    // %g drops trailing zeros, so a CRSS of 20.0 prints as "20".
    std::snprintf(crss, sizeof crss, "%g", d->crss_mpa);
    std::string text = "\xcf\x83_1 \xe2\x88\x92 \xcf\x83_3 ";
    text += d->mpa ? fixed_text(*d->mpa, 1) + " MPa from CRSS " + crss + " MPa"
                   : std::string("not estimated: \xcf\x84_c is not above 0 (CRSS ") + crss + " MPa)";
    if (d->interval_95) {
      text += " (95% " + fixed_text(d->interval_95->low, 1) + " to " +
              (std::isinf(d->interval_95->high) ? std::string("no upper bound") : fixed_text(d->interval_95->high, 1) + " MPa") +
              ")";
    }
    more.push_back(text);
  }
  if (record.uncertainty) {
    const Uncertainty& u = *record.uncertainty;
    // Only successful replicates are counted: 200 replicates with 3 failed gives 197.
    more.push_back("R 95% " + fixed_text(u.ratio_95.low, 2) + " to " + fixed_text(u.ratio_95.high, 2) + " over " +
                   std::to_string(u.replicates - u.failed) + " bootstrap replicates");
  }
  if (record.restarts) {
    more.push_back(std::to_string(record.restarts->close) + " of " + std::to_string(record.restarts->count) +
                   " restarts within 1% of the best misfit");
  }
  if (record.second_tensor) {
    more.push_back("second tensor R " + fixed_text(record.second_tensor->ratio, 3) + ", misfit " +
                   fixed_text(record.second_tensor->misfit, 4));
  }
  // The scan's evidence: each row's tau_c, its contradicted planes and its misfit.
  std::vector<std::string> scan;
  if (record.ipct_scan) {
    const IpctScan& sc = *record.ipct_scan;
    const std::string searches =
        sc.restarts > 1 ? "best of " + std::to_string(sc.restarts) + " searches per row" : "one search per row";
    scan.push_back("ipct scan, " + searches + "; ipct: \xcf\x84_c, twinned below + untwinned above = contradicted, misfit  ");
    for (const IpctScanRow& r : sc.rows) {
      // A row is marked only when the scan has a recommendation equal to that row's ipct.
      // is_result adds that it is also the reported result.
      const bool recommended = sc.recommended && *sc.recommended == r.ipct;
      scan.push_back(std::to_string(r.ipct) + ": " + fixed_text(r.solution.threshold, 3) + " " +
                     std::to_string(r.twinned_below) + "+" + std::to_string(r.untwinned_above) + "=" +
                     std::to_string(r.contradicted()) + " " + fixed_text(r.solution.misfit, 3) +
                     (recommended ? (sc.is_result ? " recommended, the result" : " recommended") : ""));
    }
  }
  // Joined on as few lines as hold them: two at most (one beside a scan, whose rows take
  // two); a piece that fits on none is left out (the JSON document and the summary have it).
  const auto join = [&](const std::vector<std::string>& pieces, Font font, std::size_t most, const char* separator) {
    std::vector<std::string> lines;
    for (const std::string& m : pieces) {
      // Greedy packing: a piece goes onto the last line if the joined width fits kWidth. Otherwise
      // it starts a new line while fewer than `most` exist, and otherwise it is dropped. A later,
      // shorter piece can still join the last line after an earlier one was dropped.
      if (!lines.empty() && drawing::label_width(lines.back() + separator + m, font) <= kWidth) {
        lines.back() += separator + m;
      } else if (lines.size() < most) {
        lines.push_back(m);
      }
    }
    return lines;
  };
  const Font more_font{9};
  // The extra results get two lines without a scan and one line when a scan is shown.
  for (const std::string& line : join(more, more_font, scan.empty() ? 2 : 1, kSeparator)) {
    drawing::label(canvas, kLeft, y += 12, line, more_font);
  }
  const Font scan_font{8};
  // The scan's heading is the first piece, so its rows pack after it onto at most two lines.
  for (const std::string& line : join(scan, scan_font, 2, "  ")) drawing::label(canvas, kLeft, y += 10.5, line, scan_font);

  // Settings, counts and provenance, in grey.
  canvas.set_colour({0.3, 0.3, 0.3});
  const ResultSettings& st = record.settings;
  // The parenthesis is present only when a chosen ipct exists and reports the ipct the result
  // used.
  const std::string settings = "Search: mode " + std::to_string(st.mode) + ", " + std::to_string(st.ntrial) +
                               " trials, iseed " + std::to_string(st.iseed) + ", best misfit " +
                               fixed_text(record.search.misfit, 4) + ";  optimizer: maxit " + std::to_string(st.maxit) +
                               ";  ipct " + std::to_string(st.ipct) +
                               (st.ipct_chosen ? " (PARAMETERS; the result at " + std::to_string(*st.ipct_chosen) + ")" : "") +
                               ";  selection " + selection_text(st.selection) +
                               ";  " + std::to_string(c.planes) + " planes: " + std::to_string(c.twinned) +
                               " twinned, " + std::to_string(c.untwinned) + " untwinned";
  drawing::text(canvas, kLeft, y += 12, drawing::fitted(settings, small, kWidth), small);

  std::string files = record.program + " " + record.version;
  for (const ResultInput& f : record.inputs) {
    // substr(0, 12) returns the whole hash when it is shorter than 12 characters.
    files += "   " + f.role + " " + f.path + " (sha256 " + f.sha256.substr(0, 12) + "\xe2\x80\xa6)";
  }
  drawing::text(canvas, kLeft, y += 11, drawing::fitted(files, small, kWidth), small);

  canvas.set_colour(kInk);
  canvas.set_line_width(0.6);
  // The rule sits at the fixed kHeaderRule, not at y, so the header's lines must end above it.
  canvas.move_to(kLeft, kHeaderRule);
  canvas.line_to(kPageWidth - kLeft, kHeaderRule);
  canvas.stroke();
}

}  // namespace tavrin::outputs::panels

/*
 * Checks summary_text, the block of text that sums up a run. Each case copies small_record,
 * applies its own edit, reruns derive_blocks and compares the whole block against text spelt out
 * in full, so any change of wording, rounding or line order shows. A second test passes another
 * set of ControlWords and checks that sentences suggesting a control use those words and leave no
 * command-line option behind. A last test pins the spellings that command_line_words returns.
 */
#include "outputs/summary.h"

#include <gtest/gtest.h>

#include <cmath>

#include <functional>
#include <string>
#include <vector>

#include "api/gauges_record.h"
#include "small_record.h"

namespace tavrin::outputs {
namespace {

// Appended to both sides of the comparison so the end of each text shows in a failure message,
// where a missing or extra final newline is otherwise hard to see.
const std::string kSentinel = "<END>";

// One scenario: change edits the record before derive_blocks runs, places holds the report, JSON
// and figure paths, and expected is the whole block. An empty report path drops the "report" line,
// and absent JSON or figure paths drop theirs.
struct Case {
  const char* name;
  std::function<void(Result&)> change;
  OutputPlaces places;
  std::string expected;
};

// A bootstrap whose numbers show the rounding in the expected text: cones print as whole degrees
// (4.4 as 4, 8.6 as 9, 12.5 as 13, 15.49 as 15), R bounds with three decimals and threshold bounds
// with four, so 0.0 prints as 0.0000.
Uncertainty small_bootstrap() {
  Uncertainty u;
  u.replicates = 100;
  u.failed = 2;
  u.seed = 11;
  u.cones = {Cones{4.4, 8.6}, Cones{12.5, 21.0}, Cones{9.0, 15.49}};
  u.ratio_68 = {0.70, 0.81};
  u.ratio_95 = {0.62, 0.88};
  u.threshold_68 = {0.11, 0.14};
  u.threshold_95 = {0.0, 0.16};
  return u;
}

// The axes of small_record's optimized tensor, rounded to whole degrees with the plunge padded to
// two digits: 303.4/20.2 gives 303/20, 105.6/68.9 gives 106/69 and 210.5/5.6 gives 211/06.
const std::string kAxes =
    "Stress found: the optimized tensor (azimuth/plunge in degrees, reduced units)\n"
    "  sigma 1              303/20\n"
    "  sigma 2              106/69\n"
    "  sigma 3              211/06\n";
// From small_record's four planes: the twinned flags give 3 twinned and 1 untwinned, and three
// planes are explained. The one unexplained plane is twinned, so it counts as below the threshold;
// the untwinned plane is explained, so none lie above it. The misfit of 0 prints as 0.0000.
const std::string kCounts =
    "  misfit               0.0000\n"
    "  planes               4 kept: 3 twinned, 1 untwinned\n"
    "  explained            3 of 4; 1 twinned below the threshold, 0 untwinned above it\n";
// What the classic bootstrap's cones are, and how often they held the truth.
const std::string kGrainCones =
    "  cones                grain bootstrap: the spread of the replicates' axes, wider than it says; on samples of "
    "known truth 68% cones held the true axes in 73-94% of samples, 95% cones in 97-100%\n";

const Case kCases[] = {
    {"result and report only", [](Result&) {}, {"out/OUTPUT", {}, {}},
     kAxes + "  R                    0.756\n" + kCounts +
         "  threshold            0.1250 at rank 2\n"
         "  to report            --method likelihood, which needs no ipct; this tensor rests on ipct 66\n"
         "  report               out/OUTPUT\n"},
    {"differential stress and every file", [](Result& r) { r.crss_mpa = 10; },
     {"out/OUTPUT", "out/result.json", "out/figure.pdf"},
     kAxes + "  R                    0.756\n" + kCounts +
         "  threshold            0.1250 at rank 2\n"
         "  differential stress  80.0 MPa from CRSS 10 MPa\n"
         "  to report            --method likelihood, which needs no ipct; this tensor rests on ipct 66\n"
         "  report               out/OUTPUT\n"
         "  JSON                 out/result.json\n"
         "  figure               out/figure.pdf\n"},
    {"threshold not above 0",
     [](Result& r) {
       // A threshold below zero gives no differential stress: the line says "none" and a warning
       // follows it.
       r.crss_mpa = 7.5;
       r.optimized.threshold = -0.0125f;
     },
     {"out/OUTPUT", {}, {}},
     kAxes + "  R                    0.756\n" + kCounts +
         "  threshold            -0.0125 at rank 2\n"
         "  differential stress  none from CRSS 7.5 MPa\n"
         "  warning              The threshold is '-0.0125', not above 0, so the CRSS gives no differential stress\n"
         "  to report            --method likelihood, which needs no ipct; this tensor rests on ipct 66\n"
         "  report               out/OUTPUT\n"},
    {"bootstrap with differential stress",
     [](Result& r) {
       // With the bootstrap, the 95% bounds of the differential stress come from the threshold's
       // 95% interval: 10 / 0.16 = 62.5 is the lower bound, and the interval's lower end of 0
       // leaves no upper bound.
       r.crss_mpa = 10;
       r.uncertainty = small_bootstrap();
     },
     {"out/OUTPUT", {}, {}},
     "Stress found: the optimized tensor (azimuth/plunge in degrees, reduced units)\n"
     "  sigma 1              303/20   cone 68% 4 deg, 95% 9 deg\n"
     "  sigma 2              106/69   cone 68% 13 deg, 95% 21 deg\n"
     "  sigma 3              211/06   cone 68% 9 deg, 95% 15 deg\n"
     "  R                    0.756   68% 0.700 to 0.810, 95% 0.620 to 0.880\n" +
         kCounts +
         "  threshold            0.1250 at rank 2   68% 0.1100 to 0.1400, 95% 0.0000 to 0.1600\n"
         "  differential stress  80.0 MPa from CRSS 10 MPa   95% 62.5 to no upper bound\n"
         "  bootstrap            100 replicates, 2 failed, seed 11\n" +
         kGrainCones +
         "  to report            --method likelihood, which needs no ipct; this tensor rests on ipct 66\n"
         "  report               out/OUTPUT\n"},
    {"likelihood method with its bootstrap",
     [](Result& r) {
       r.crss_mpa = 10;
       r.uncertainty = small_bootstrap();
       // The cone method's own name changes the cones line and its coverage figures. The classic
       // fit starts as a copy of the optimized tensor, and only its sigma 1 and misfit differ, so
       // the "classic run" line shows 300/25 and 0.5000.
       r.uncertainty->cone_method = "grain and model bootstrap";
       LikelihoodFit f;
       f.classic = r.optimized;
       f.classic.sigma1 = {300, 25};
       f.classic.misfit = 0.5f;
       r.method = "likelihood";
       r.likelihood = f;
       // 0.1449 prints as "about 14%" and the spread 0.01234 as 0.0123.
       r.optimized.misclassified_fraction = 0.1449;
       r.optimized.threshold_spread = 0.01234;
     },
     {"out/OUTPUT", {}, {}},
     "Stress found: the optimized tensor (azimuth/plunge in degrees, reduced units)\n"
     "  sigma 1              303/20   cone 68% 4 deg, 95% 9 deg\n"
     "  sigma 2              106/69   cone 68% 13 deg, 95% 21 deg\n"
     "  sigma 3              211/06   cone 68% 9 deg, 95% 15 deg\n"
     "  R                    0.756   68% 0.700 to 0.810, 95% 0.620 to 0.880\n" +
         kCounts +
         "  threshold            0.1250 at rank 2   68% 0.1100 to 0.1400, 95% 0.0000 to 0.1600\n"
         "  differential stress  80.0 MPa from CRSS 10 MPa   95% 62.5 to no upper bound\n"
         "  method               likelihood: about 14% of the planes disagree with any tensor of this family;"
         " threshold spread w 0.0123\n"
         "  classic run          sigma 1 300/25, sigma 3 211/06, R 0.756, misfit 0.5000 (the report's tensor)\n"
         "  bootstrap            100 replicates, 2 failed, seed 11 (the likelihood's fit resampled)\n"
         "  cones                grain and model bootstrap, the wider of the two; on samples of known truth 68% cones "
         "held the true axes in 55-76% of samples, 95% cones in 89-98%\n"
         "  to report            this tensor with its cones: the likelihood weighs every plane and needs no ipct\n"         "  report               out/OUTPUT\n"},
    {"ipct scan and a second tensor",
     [](Result& r) {
       // Each scan row lists ipct, solution, twinned planes below tau_c, untwinned planes above it
       // and whether a neighbouring row agrees. The contradicted column adds the two counts: 3 + 1
       // = 4, and 0 + 12 = 12.
       IpctScan scan;
       Solution s = r.optimized;
       scan.rows.push_back({80, s, std::nullopt, 3, 1, true});
       s.misfit = 0.25f;
       s.threshold = 0.0625f;
       // A sigma 1 at 359.6/0.4 rounds to 000/00, so an azimuth of 360 wraps to 000.
       s.sigma1 = {359.6, 0.4};
       scan.rows.push_back({100, s, std::nullopt, 0, 12, false});
       scan.recommended = 80;
       // Four restarts print as "best of 4 searches per row"; a single restart, as in a later
       // case, prints "one search per row".
       scan.restarts = 4;
       scan.criterion = "lowest misfit per twinned plane";
       r.ipct_scan = scan;
       // With a second tensor the heading names the first tensor. Of the twinned planes, the first
       // two are explained by the first tensor and the last only by the second. That gives 2, 1
       // and 0 in the "twinned planes" line.
       r.second_tensor = Solution{{0, 0, 0, 0.5f}, {20, 70}, {110, 0}, {200, 20}, 0.5f, 0.01f, 0.3f, 1};
       r.planes[0].second = PlaneStress{0.1f, 0, 2, false};
       r.planes[1].second = PlaneStress{0.1f, 0, 3, false};
       r.planes[2].second = PlaneStress{0.4f, 0, 1, false};
       r.planes[3].second = PlaneStress{0.35f, 0, 1, true};
     },
     {"out/OUTPUT", {}, {}},
     "Stress found: the first tensor (azimuth/plunge in degrees, reduced units)\n"
     "  sigma 1              303/20\n"
     "  sigma 2              106/69\n"
     "  sigma 3              211/06\n"
     "  R                    0.756\n" +
         kCounts +
         "  threshold            0.1250 at rank 2\n"
         "  ipct scan            best of 4 searches per row; contradicted = twinned below tau_c + untwinned above it\n"
         "                       ipct  tau_c    contradicted  misfit   sigma 1  sigma 2  sigma 3  R\n"
         "                         80  0.1250   3 + 1 = 4     0.0000   303/20   106/69   211/06   0.756  recommended\n"
         "                        100  0.0625   0 + 12 = 12   0.2500   000/00   106/69   211/06   0.756  (no neighbour agrees)\n"
         "  recommended ipct     80: lowest misfit per twinned plane\n"
         "  to report            both tensors together, with --bootstrap N for their cones: each explains the planes the "
         "other leaves\n"         "  report               out/OUTPUT\n"
         "Stress found: the second tensor (azimuth/plunge in degrees, reduced units)\n"
         "  sigma 1              020/70\n"
         "  sigma 2              110/00\n"
         "  sigma 3              200/20\n"
         "  R                    0.500\n"
         "  misfit               0.0100\n"
         "  threshold            0.3000 at rank 1\n"
         "  twinned planes       2 explained by the first tensor, 1 by the second only, 0 by neither\n"
         "  untwinned planes     1 above the threshold of either tensor\n"},
    {"ipct chosen by the scan, restarts from 0",
     [](Result& r) {
       // With a report path, the ipct line names the report's ipct 66; the next case, without a
       // report, says "PARAMETERS gives 66" instead.
       r.settings.ipct_chosen = 85;
       // Five searches, three within 1% of the best misfit, the best being restart 0 with seed 7.
       r.restarts = Restarts{5, 3, 0, 7, {0.f, 0.f, 0.f, 0.1f, 0.2f}};
     },
     {"out/OUTPUT", {}, {}},
     kAxes + "  R                    0.756\n" + kCounts +
         "  threshold            0.1250 at rank 2\n"
         "  ipct                 85, recommended by the ipct scan (--ipct auto); the report is at ipct 66\n"
         "  restarts             3 of 5 searches within 1% of the best misfit; the best is restart 0 (the run's own seed 7)\n"
         "  to report            this tensor, the ipct scan's recommended row; --method likelihood needs no ipct at all\n"         "  report               out/OUTPUT\n"},
    {"ipct chosen by the scan on a run without a report",
     [](Result& r) { r.settings.ipct_chosen = 85; },
     {"", {}, {}},
     kAxes + "  R                    0.756\n" + kCounts +
         "  threshold            0.1250 at rank 2\n"
         "  ipct                 85, recommended by the ipct scan (--ipct auto); PARAMETERS gives 66\n"
         "  to report            this tensor, the ipct scan's recommended row; --method likelihood needs no ipct at all\n"},
    {"ipct scan without --ipct auto, and a bootstrap whose replicates all failed",
     [](Result& r) {
       IpctScan scan;
       scan.rows.push_back({80, r.optimized, std::nullopt, 3, 1, true});
       scan.recommended = 80;
       scan.restarts = 1;
       r.ipct_scan = scan;
       r.uncertainty = small_bootstrap();
       // With every replicate failed and NaN cones, each cone prints as "-" and the warning calls
       // both the sigma 1 and sigma 3 95% cones 'none'. Without --ipct auto, the "to report" line
       // points to the recommended row instead of calling it the result.
       r.uncertainty->failed = 100;
       for (Cones& c : r.uncertainty->cones) c = Cones{std::nan(""), std::nan("")};
     },
     {"", {}, {}},
     "Stress found: the optimized tensor (azimuth/plunge in degrees, reduced units)\n"
     "  sigma 1              303/20   cone 68% -, 95% -\n"
     "  sigma 2              106/69   cone 68% -, 95% -\n"
     "  sigma 3              211/06   cone 68% -, 95% -\n"
     "  R                    0.756   68% 0.700 to 0.810, 95% 0.620 to 0.880\n" +
         kCounts +
         "  threshold            0.1250 at rank 2   68% 0.1100 to 0.1400, 95% 0.0000 to 0.1600\n"
         "  warning              The data constrain the tensor poorly: sigma 1 95% cone 'none' and sigma 3 95% cone "
         "'none' (limits 30 deg and 0.5)\n"
         "  bootstrap            100 replicates, 100 failed, seed 11\n" +
         kGrainCones +
         "  ipct scan            one search per row; contradicted = twinned below tau_c + untwinned above it\n"
         "                       ipct  tau_c    contradicted  misfit   sigma 1  sigma 2  sigma 3  R\n"
         "                         80  0.1250   3 + 1 = 4     0.0000   303/20   106/69   211/06   0.756  recommended\n"
         "  recommended ipct     80\n"
         "  to report            the row at the recommended ipct 80 (--ipct auto makes it the result), or --method "
         "likelihood, which needs no ipct\n"},
    {"poorly constrained: wide sigma 3 cone and R interval",
     [](Result& r) {
       r.uncertainty = small_bootstrap();
       // Only values past the limits are named in the warning: the 95% cone of 41.2 exceeds 30 deg
       // and the R interval's width of 0.95 - 0.2 = 0.75 exceeds 0.5, while sigma 1's 8.6 stays
       // within.
       r.uncertainty->cones[2] = Cones{20.0, 41.2};
       r.uncertainty->ratio_95 = {0.2, 0.95};
     },
     {"out/OUTPUT", {}, {}},
     "Stress found: the optimized tensor (azimuth/plunge in degrees, reduced units)\n"
     "  sigma 1              303/20   cone 68% 4 deg, 95% 9 deg\n"
     "  sigma 2              106/69   cone 68% 13 deg, 95% 21 deg\n"
     "  sigma 3              211/06   cone 68% 20 deg, 95% 41 deg\n"
     "  R                    0.756   68% 0.700 to 0.810, 95% 0.200 to 0.950\n" +
         kCounts +
         "  threshold            0.1250 at rank 2   68% 0.1100 to 0.1400, 95% 0.0000 to 0.1600\n"
         "  warning              The data constrain the tensor poorly: sigma 3 95% cone '41 deg' and R 95% interval "
         "'0.20 to 0.95' (limits 30 deg and 0.5)\n"
         "  bootstrap            100 replicates, 2 failed, seed 11\n" +
         kGrainCones +
         "  to report            --method likelihood, which needs no ipct; this tensor rests on ipct 66\n"
         "  report               out/OUTPUT\n"},
    {"gauges beside the inversion, with cones, and the gauges the data cannot feed",
     [](Result& r) {
       // The compression cone prints cones[0] (6, 11) and the tension cone prints cones[2] (7,
       // 14). 2 of 3 planes prints as 67%. The angle from 300/10 to the unrounded sigma 1 at
       // 303.4/20.2 is about 10.7 deg, shown as 11. api::gauge_rows marks the strain gauge and
       // twin density as not fed, each with its reason.
       r.uncertainty = small_bootstrap();
       DynamicAnalysis d;
       d.twinned_planes = 3;
       d.compression = {300.0, 10.0};
       d.intermediate = {120.0, 80.0};
       d.tension = {210.0, 0.0};
       d.ratio = 0.25;
       d.within_45 = 2;
       d.within_45_share = 2.0 / 3.0;
       d.cones = std::array<Cones, 3>{Cones{6.2, 11.0}, Cones{9.0, 20.0}, Cones{7.4, 13.6}};
       Gauges g;
       g.dynamic_analysis = d;
       g.side_by_side = api::gauge_rows(g);
       r.gauges = g;
     },
     {"", {}, {}},
     "Stress found: the optimized tensor (azimuth/plunge in degrees, reduced units)\n"
     "  sigma 1              303/20   cone 68% 4 deg, 95% 9 deg\n"
     "  sigma 2              106/69   cone 68% 13 deg, 95% 21 deg\n"
     "  sigma 3              211/06   cone 68% 9 deg, 95% 15 deg\n"
     "  R                    0.756   68% 0.700 to 0.810, 95% 0.620 to 0.880\n" +
         kCounts +
         "  threshold            0.1250 at rank 2   68% 0.1100 to 0.1400, 95% 0.0000 to 0.1600\n"
         "  bootstrap            100 replicates, 2 failed, seed 11\n" +
         kGrainCones +
         "  to report            --method likelihood, which needs no ipct; this tensor rests on ipct 66\n"
         "Gauges beside the inversion (azimuth/plunge in degrees; docs/gauges.md)\n"
         "  dynamic analysis     compression 300/10, tension 210/00, R 0.250\n"
         "                       2 of 3 twinned planes (67%) have their compression axis within 45 deg of it\n"
         "                       compression cone 68% 6 deg, 95% 11 deg; tension cone 68% 7 deg, 95% 14 deg\n"
         "  side by side         method             shortening  lengthening  to sigma 1  to sigma 3\n"
         "                       inversion          303/20      211/06       -           -\n"
         "                       dynamic analysis   300/10      210/00       11 deg      6 deg\n"
         "                       strain gauge       not fed: no lamella thickness column\n"
         "                       twin density       not fed: no twin count column\n"},
};

// derive_blocks runs again after the edit, because small_record derived its blocks before fields
// such as crss_mpa or the bootstrap were set.
TEST(Summary, WholeBlock) {
  for (const Case& c : kCases) {
    Result r = testing::small_record();
    c.change(r);
    api::derive_blocks(r);
    // The command line's words are used here, so every control appears in its option spelling, as
    // in the expected text.
    EXPECT_EQ(summary_text(r, c.places, command_line_words()) + kSentinel, c.expected + kSentinel) << c.name;
  }
}

// Another reader's words (the page's labels) in every sentence that suggests a control,
// and no option of the command line left in the block.
struct WordsCase {
  const char* name;
  std::function<void(Result&)> change;
  std::string report;
  // Each line is looked up as a whole within the block, so these cases check only the sentences
  // that name a control, not the entire text.
  std::vector<std::string> lines;  // lines the block must hold
};

// In field order: the bootstrap, the likelihood method, the ipct scan's choice and the phrase for
// where ipct is given.
const ControlWords kPageWords{"Bootstrap N", "Method: likelihood", "ipct scan: Use its choice", "the ipct field gives"};

// Each case reaches a different sentence that names a control: the classic advice, the scan row
// not being the result, an ipct chosen by the scan, the likelihood without cones and two tensors
// without cones.
const WordsCase kWordsCases[] = {
    {"classic run without analyses", [](Result&) {}, "",
     {"  to report            Method: likelihood, which needs no ipct; this tensor rests on ipct 66\n"}},
    {"scan whose row is not the result",
     [](Result& r) {
       IpctScan scan;
       scan.rows.push_back({80, r.optimized, std::nullopt, 3, 1, true});
       scan.recommended = 80;
       scan.restarts = 1;
       r.ipct_scan = scan;
     },
     "",
     {"  to report            the row at the recommended ipct 80 (ipct scan: Use its choice makes it the result), or "
      "Method: likelihood, which needs no ipct\n"}},
    {"ipct chosen by the scan, no report", [](Result& r) { r.settings.ipct_chosen = 85; }, "",
     {"  ipct                 85, recommended by the ipct scan (ipct scan: Use its choice); the ipct field gives 66\n",
      "  to report            this tensor, the ipct scan's recommended row; Method: likelihood needs no ipct at all\n"}},
    {"likelihood without a bootstrap",
     [](Result& r) {
       LikelihoodFit f;
       f.classic = r.optimized;
       r.method = "likelihood";
       r.likelihood = f;
     },
     "out/OUTPUT",
     {"  to report            this tensor, with Bootstrap N for its cones: the likelihood weighs every plane and needs "
      "no ipct\n"}},
    {"two tensors without a bootstrap",
     [](Result& r) {
       r.second_tensor = Solution{{0, 0, 0, 0.5f}, {20, 70}, {110, 0}, {200, 20}, 0.5f, 0.01f, 0.3f, 1};
       for (auto& plane : r.planes) plane.second = PlaneStress{0.1f, 0, 1, false};
     },
     "out/OUTPUT",
     {"  to report            both tensors together, with Bootstrap N for their cones: each explains the planes the "
      "other leaves\n"}},
};

TEST(Summary, NamesTheControlsInTheReadersWords) {
  for (const WordsCase& c : kWordsCases) {
    Result r = testing::small_record();
    c.change(r);
    api::derive_blocks(r);
    const std::string text = summary_text(r, {c.report, {}, {}}, kPageWords);
    // On failure, the missing line and the whole block are printed, so the difference shows.
    for (const std::string& l : c.lines) EXPECT_NE(text.find(l), std::string::npos) << c.name << ": no line\n" << l << text;
    // Any "--" left in the text would mean an option spelt directly, not taken from the
    // ControlWords passed in.
    EXPECT_EQ(text.find("--"), std::string::npos) << c.name << ":\n" << text;
  }
}

// The command line's words are its options' spellings.
TEST(Summary, CommandLineWordsAreItsOptions) {
  // ipct_given is the phrase for an ipct the scan did not choose, used when no report path is
  // given.
  const ControlWords w = command_line_words();
  EXPECT_EQ(w.bootstrap, "--bootstrap N");
  EXPECT_EQ(w.likelihood, "--method likelihood");
  EXPECT_EQ(w.ipct_auto, "--ipct auto");
  EXPECT_EQ(w.ipct_given, "PARAMETERS gives");
}

}  // namespace
}  // namespace tavrin::outputs

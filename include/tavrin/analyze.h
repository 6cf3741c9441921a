// The one call of the library: a sample and settings in, the whole result out.
#pragma once

#include <string>

#include "tavrin/control_words.h"
#include "tavrin/result.h"
#include "tavrin/sample.h"
#include "tavrin/settings.h"

namespace tavrin {

// What an analysis is doing: the run's own search and optimizer, then the analyses the
// settings ask for, each made of units (bootstrap replicates, scan rows and their
// searches, restarts, likelihood starts, separations of two tensors). Analyses is heard
// once, when everything has ended.
enum class Stage { Search, Optimizer, Analyses, Bootstrap, IpctScan, Restarts, Likelihood, Tensors };

// The stage's name, which the page and scripts read instead of its number: "search",
// "optimizer", "analyses", "bootstrap", "ipct_scan", "restarts", "likelihood",
// "tensors".
const char* stage_name(Stage stage);

struct Progress {
  Stage stage = Stage::Search;
  double fraction = 0.0;  // 0..1 of the stage done
  int units_ended = 0;    // for an analysis: its units ended so far ("replicate 12 of 100")
  int units = 0;          // and how many it has; 0 for the search and the optimizer
};

// Hears how far an analysis is, on the thread that called analyze: after every search
// trial (every block of 4096 trials on several threads) and every optimizer step of the
// run's own inversion; then, through each analysis, whenever one of its units has ended
// and at least every 20 ms, also while the calling thread waits for other threads.
// Returning false stops the analysis: analyze throws Stopped within a search trial or
// optimizer step of every thread's current unit (well under 0.2 s on the samples of
// docs/api.md).
class Observer {
 public:
  virtual ~Observer() = default;
  // fraction: 0..1 of the stage done.
  virtual bool on_progress(Stage stage, double fraction) = 0;
  // The whole report; by default passed on to on_progress.
  virtual bool on_report(const Progress& progress) { return on_progress(progress.stage, progress.fraction); }
};

// Inverts the sample under settings (validated first), then runs the analyses the
// settings ask for. Throws Error for a sample or settings that cannot be analysed (a
// sample without twinned and untwinned planes among them: any tensor would fit it), and
// Stopped when the observer stops it. The numbers are those of the tavrin command on
// the same planes and settings, to the bit.
Result analyze(const Sample& sample, const Settings& settings, Observer* observer = nullptr);

// Why analyze refuses the sample's planes, whatever the settings: "Expected twinned and
// untwinned planes to invert, found 3 twinned and 0 untwinned"; empty when it takes them.
std::string inversion_problem(const Sample& sample);

// Writes every number of the result as JSON (docs/results.md), or the figure page
// (.pdf, .svg or .png by the extension). Throw Error when the file cannot be written.
void write_json(const Result& result, const std::string& path);
std::string json_text(const Result& result);
void write_figure(const Result& result, const std::string& path);

// The summary a batch run of the tavrin command writes on its standard output (the
// stress found, R, the misfit, the counts of planes, the threshold and the analyses'
// lines), without the lines naming the files it wrote; every line ends with a newline.
std::string summary_text(const Result& result);
// The same summary naming the controls it suggests in the given words (the browser page
// passes its fields' labels; the one above uses command_line_words()).
std::string summary_text(const Result& result, const ControlWords& words);

// The figure page as an SVG document, drawn by the same code as write_figure's pages and
// needing no drawing library. The principal axes' marks are the groups with ids
// "sigma-1", "sigma-2" and "sigma-3", each with transform="translate(x y)" at the axis's
// place in page points (x right, y down; the stereonet's centre and radius are in
// docs/api.md). Throws Error when a number of the result to draw is not finite.
std::string figure_svg(const Result& result);
// The same page with its header naming the control that made the scan's ipct the result
// in the given words (the one above uses command_line_words()).
std::string figure_svg(const Result& result, const ControlWords& words);

}  // namespace tavrin

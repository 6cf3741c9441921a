// The one call of the library: a sample and settings in, the whole result out.
#pragma once

#include <string>

#include "tavrin/result.h"
#include "tavrin/sample.h"
#include "tavrin/settings.h"

namespace tavrin {

enum class Stage { Search, Optimizer, Analyses };

// Hears how far an analysis is, on the caller's thread: after every search trial (every
// block of 4096 trials on several threads) and every optimizer step, and once when the
// analyses the settings ask for have ended. Returning false stops the analysis at once;
// analyze then throws Stopped. The analyses themselves are not stopped halfway.
class Observer {
 public:
  virtual ~Observer() = default;
  // fraction: 0..1 of the stage done.
  virtual bool on_progress(Stage stage, double fraction) = 0;
  // During the analyses: done of the total items of the analysis under way (the
  // replicates of a bootstrap, the rows of an ipct scan, the restarts), after each item
  // that the caller's thread ran. Returning false stops the analysis once its started
  // items end; analyze then throws Stopped.
  virtual bool on_items(int done, int total) {
    (void)done;
    (void)total;
    return true;
  }
};

// Inverts the sample under settings (validated first), then runs the analyses the
// settings ask for. Throws Error for a sample or settings that cannot be analysed, and
// Stopped when the observer stops it. The numbers are those of the tavrin command on
// the same planes and settings, to the bit.
Result analyze(const Sample& sample, const Settings& settings, Observer* observer = nullptr);

// Writes every number of the result as JSON (docs/results.md), or the figure page
// (.pdf, .svg or .png by the extension). Throw Error when the file cannot be written.
void write_json(const Result& result, const std::string& path);
std::string json_text(const Result& result);
void write_figure(const Result& result, const std::string& path);

// The summary a batch run of the tavrin command writes on its standard output (the
// stress found, R, the misfit, the counts of planes, the threshold and the analyses'
// lines), without the lines naming the files it wrote; every line ends with a newline.
std::string summary_text(const Result& result);

// The figure page as an SVG document, drawn by the same code as write_figure's pages and
// needing no drawing library. The principal axes' marks are the groups with ids
// "sigma-1", "sigma-2" and "sigma-3", each with transform="translate(x y)" at the axis's
// place in page points (x right, y down; the stereonet's centre and radius are in
// docs/api.md). Throws Error when a number of the result to draw is not finite.
std::string figure_svg(const Result& result);

}  // namespace tavrin

// Writes the fixture records' JSON documents (and with --figures their figure pages) into a
// folder: the schema test validates the documents, and docs/ keeps the figure of "crss"
// (docs/example-figure.png).
// Usage: outputs_example FOLDER [--figures]
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "api/record_builder.h"
#include "fixture_record.h"
#include "outputs/figure.h"
#include "outputs/json_output.h"

// The exit code is 2 for bad arguments and 1 for the first file that cannot be written, leaving
// the files written before it in place. Otherwise it is 0.
int main(int argc, char** argv) {
  using namespace tavrin::outputs;
  using tavrin::Result;
  // The arguments must be exactly the folder, optionally followed by "--figures" as the second
  // word. Anything else is refused.
  if (argc < 2 || argc > 3 || (argc == 3 && std::string(argv[2]) != "--figures")) {
    std::fprintf(stderr, "Usage: outputs_example FOLDER [--figures]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const bool figures = argc == 3;

  // derive_blocks runs only after crss_mpa (and for no_threshold the threshold) are set. This way
  // the blocks derived from them are written with the record rather than left from the fixture.
  Result with_crss = testing::fixture_record();
  with_crss.crss_mpa = 10;
  Result no_threshold = testing::fixture_record();
  no_threshold.crss_mpa = 10;
  no_threshold.optimized.threshold = -0.0125f;
  tavrin::api::derive_blocks(with_crss);
  tavrin::api::derive_blocks(no_threshold);
  // A title that is markup, with a control character: the SVG page must stay well-formed.
  Result markup_title = testing::fixture_record();
  markup_title.title = "<sample id=\"J17\"> & 'J18'\x01";
  std::vector<std::pair<std::string, Result>> records = {{"plain", testing::fixture_record()},
                                                            {"crss", with_crss},
                                                            {"bootstrap", testing::fixture_with_bootstrap()},
                                                            {"everything", testing::fixture_with_everything()},
                                                            {"no-threshold", no_threshold},
                                                            {"likelihood", testing::fixture_with_likelihood()},
                                                            {"many-planes", testing::fixture_with_many_planes()},
                                                            {"gauges", testing::fixture_with_gauges()},
                                                            {"markup-title", markup_title}};
  // Each record becomes NAME.json and, with --figures, also NAME.png, NAME.svg and NAME.pdf, all
  // in the same folder.
  for (const auto& [name, record] : records) {
    std::vector<std::string> paths = {folder + "/" + name + ".json"};
    if (figures) {
      for (const char* extension : {".png", ".svg", ".pdf"}) paths.push_back(folder + "/" + name + extension);
    }
    for (const std::string& path : paths) {
      // The path's extension picks the writer. Both writers return an optional problem text, and
      // the first one present stops the run.
      const auto problem = path.ends_with(".json") ? write_json(record, path) : write_figure(record, path, tavrin::command_line_words());
      if (problem) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return 1;
      }
    }
  }
  return 0;
}

// The words the summary and the figure's header use for a control they point the reader
// to: the command line names its options ("--bootstrap N"), the browser page its fields
// ("Bootstrap N"). The sentences themselves are written once, by the summary's and the
// figure's writers.
#pragma once

#include <string>

namespace tavrin {

struct ControlWords {
  std::string bootstrap;   // asks for N bootstrap replicates: "--bootstrap N"
  std::string likelihood;  // the likelihood method: "--method likelihood"
  std::string ipct_auto;   // the scan's recommended ipct made the result: "--ipct auto"
  std::string ipct_given;  // where the ipct of a run without a report came from, before
                           // its value: "PARAMETERS gives"
};

// The command line's words, spelled from its options in the table of settings.
ControlWords command_line_words();

}  // namespace tavrin

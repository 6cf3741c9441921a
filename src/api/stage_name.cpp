// The names of the stages a run goes through, as the page and scripts read them.
#include "tavrin/analyze.h"

namespace tavrin {

const char* stage_name(Stage stage) {
  switch (stage) {
    case Stage::Search: return "search";
    case Stage::Optimizer: return "optimizer";
    case Stage::Analyses: return "analyses";
    case Stage::Bootstrap: return "bootstrap";
    case Stage::IpctScan: return "ipct_scan";
    case Stage::Restarts: return "restarts";
    case Stage::Likelihood: return "likelihood";
    case Stage::Tensors: return "tensors";
  }
  return "analyses";
}

}  // namespace tavrin

// A result of four planes with round values written out, for tests whose expected text
// is spelt in full.
#pragma once

#include "api/record_builder.h"
#include "tavrin/result.h"

namespace tavrin::outputs::testing {

inline Result small_record() {
  Result r;
  r.program = "tavrin";
  r.version = "1.4";
  r.title = "SMALL SAMPLE";
  r.inputs = {{"parameters", "in/PARAMETERS", std::string(64, 'a')}, {"data", "in/DATA", std::string(64, 'b')}};
  r.settings = {1, 500, 66, 7, 300, {}};
  r.search = {{2.0f, 1.0f, 0.5f, 0.7f}, {300.2, 22.4}, {100.9, 66.3}, {207.1, 7.0}, 0.7f, 0.05f, 0.11f, 3};
  r.optimized = {{2.1f, 1.1f, 0.6f, 0.756f}, {303.4, 20.2}, {105.6, 68.9}, {210.5, 5.6}, 0.756f, 0.0f, 0.125f, 2};
  //           id   grain group twinned pole          shear   normal  rank explained
  r.planes = {{1, 1, 0, true, {31, 82}, {0.4f, -0.2f, 1, true}, {}},
              {301, 1, 0, true, {341, 40}, {0.125f, 0.1f, 2, true}, {}},
              {601, 1, 0, false, {39, 37}, {0.1f, -0.3f, 3, true}, {}},
              {2, 2, 0, true, {356, 33}, {-0.2f, 0.05f, 4, false}, {}}};
  api::derive_blocks(r);
  return r;
}

}  // namespace tavrin::outputs::testing

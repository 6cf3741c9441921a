// The short block a batch run ends its standard output with: the stress found (sigma 1, 2, 3
// as azimuth/plunge in whole degrees, R), the misfit, the counts of planes, the threshold,
// the differential stress when a CRSS was given, and where the results went. Its sentences
// are written here once; who shows them names the controls (command line or page).
#pragma once

#include <optional>
#include <string>

#include "tavrin/control_words.h"
#include "tavrin/result.h"

namespace tavrin::outputs {

// Where the run wrote its results, as the user named them.
struct OutputPlaces {
  std::string report;
  std::optional<std::string> json;
  std::optional<std::string> figure;
};

// The block as text, every line ending with a newline; the controls it suggests (a
// bootstrap, the likelihood method, the scan's choice of ipct) are named by words.
std::string summary_text(const Result& record, const OutputPlaces& places, const ControlWords& words);

}  // namespace tavrin::outputs

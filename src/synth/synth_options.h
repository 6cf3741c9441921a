// The command line of tavrin-synth: what the user chose (tensor, grains, marking,
// realism, the search settings written to PARAMETERS) and the help text.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavrin::synth {

// A misuse of the command line: one sentence, the offending text in single quotes.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

struct Options {
  bool help = false;

  // The tensor: azimuth and plunge of sigma 1 and sigma 3 (degrees), and R.
  double sigma1_az = 0.0, sigma1_pl = 0.0;
  double sigma3_az = 0.0, sigma3_pl = 0.0;
  double ratio = 0.0;
  std::string sigma1_text, sigma3_text;  // as typed, for messages

  std::string out_dir;

  // Grains: drawn at random, or taken from an existing DATA file.
  int grains = 100;
  std::string grains_from;

  double twinned = 0.4;     // fraction of planes marked twinned
  double noise_deg = 0.0;   // spread of the measurement error
  double flip = 0.0;        // fraction of planes misclassified
  int planes_per_grain = 3;
  int groups = 1;
  std::uint64_t seed = 1;

  // Settings of the mode 1 search written to PARAMETERS.
  int ntrial = 500;
  std::optional<int> ipct;  // default: 100 for clean data, 90 otherwise
  int maxit = 300;

  // The words of the command line, for the DATA titles.
  std::vector<std::string> words;

  // The percentage written to PARAMETERS.
  int effective_ipct() const;
};

// Reads argv[1..argc-1]. Throws UsageError on misuse.
Options parse_options(int argc, const char* const* argv);

// The text of --help.
std::string help_text();

}  // namespace tavrin::synth

// tavrin-synth: makes a synthetic calcite twin data set from a stress tensor the user
// chooses, so that an inversion can be checked against the answer it should find.
// Exit status: 0 done, 1 a file could not be read or written, 2 misuse.
#include <iostream>

#include "synth/generator.h"
#include "synth/synth_options.h"

using namespace tavrin::synth;

int main(int argc, char** argv) {
  Options o;
  try {
    o = parse_options(argc, argv);
  } catch (const UsageError& e) {
    std::cerr << e.what() << "\nRun 'tavrin-synth --help' for the options\n";
    return 2;
  }
  if (o.help) {
    std::cout << help_text();
    return 0;
  }
  try {
    const SynthSet set = synthesize(o);
    write_set(o, set);
    std::cout << "Wrote " << o.out_dir << "/PARAMETERS, DATA and TRUTH: " << set.grains << " grains, "
              << set.planes.size() << " planes, " << set.twinned << " twinned, " << set.flipped
              << " misclassified\n";
  } catch (const SynthError& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}

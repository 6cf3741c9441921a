// Tavrin: the stress tensor that best explains the twinned and untwinned e-planes
// measured in calcite grains. Entry point: connects the files and runs the inversion;
// the one place where a failed record becomes a diagnostic and an exit status.
#include <iostream>

#include "inversion/driver.h"
#include "inversion/run_state.h"
#include "records/record_io.h"

using namespace tavrin;

int main(int argc, char** argv) {
  records::Units units;
  try {
    if (argc != 4) {
      std::cerr << "Usage: tavrin PARAMETERS DATA OUTPUT\n";
      return 2;
    }
    const int unit_of[3] = {inversion::kParametersUnit, inversion::kDataUnit, inversion::kOutputUnit};
    const char* status_of[3] = {"old", "old", "unknown"};
    for (int f = 0; f < 3; ++f) {
      if (!units.open(unit_of[f], argv[f + 1], status_of[f])) {
        std::cerr << "Could not open '" << argv[f + 1] << "'\n";
        units.close_all();
        return 1;
      }
    }
    static inversion::RunState state(units);  // large: kept off the stack
    inversion::run_inversion(state);
    units.close_all();
    return 0;
  } catch (const records::RecordError& e) {
    units.close_all();
    std::cerr << e.diagnostic() << '\n';
    return 1;
  } catch (const records::StopRun& stop) {
    units.close_all();
    return stop.status;
  }
}

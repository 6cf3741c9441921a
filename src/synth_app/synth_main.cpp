// tavrin-synth: makes a synthetic calcite twin data set from a stress tensor the user
// chooses, so that an inversion can be checked against the answer it should find.
#include <iostream>

#include "synth_app/synth_command.h"

int main(int argc, char** argv) { return tavrin::synth_app::run_synth(argc, argv, std::cout, std::cerr); }

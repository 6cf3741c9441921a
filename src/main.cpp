// Tavrin: the stress tensor that best explains the twinned and untwinned e-planes
// measured in calcite grains. The whole program, from its command line to its exit
// status, is tavrin_main.
#include "inversion/tavrin_program.h"

int main(int argc, char** argv) { return tavrin::inversion::tavrin_main(argc, argv); }

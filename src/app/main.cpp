// Tavrin: the stress tensor that best explains the twinned and untwinned e-planes
// measured in calcite grains. The whole program, from its command line to its exit
// status, is tavrin_main.
#include "app/program.h"

int main(int argc, char** argv) { return tavrin::app::tavrin_main(argc, argv); }

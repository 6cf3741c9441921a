// tavrin-convert: twin-plane tables to and from DATA files, and tables from EBSD grain
// orientations.
#include <iostream>

#include "tables/convert_command.h"

int main(int argc, char** argv) { return tavrin::tables::run_convert(argc, argv, std::cout, std::cerr); }

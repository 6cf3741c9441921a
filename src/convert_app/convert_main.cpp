// tavrin-convert: twin-plane tables to and from DATA files, and tables from EBSD grain
// orientations.
#include <iostream>

#include "convert_app/convert_command.h"

int main(int argc, char** argv) { return tavrin::convert_app::run_convert(argc, argv, std::cout, std::cerr); }

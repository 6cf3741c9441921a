// Where a result's planes came from: the sample's title, each input file with the sha256
// of the bytes read from it, and the selection that PARAMETERS made. The program's runs
// on DATA, on a table or EBSD grains, and the library's analyze all build it here.
#pragma once

#include <string>
#include <vector>

#include "tavrin/result.h"

namespace tavrin::api {

struct Provenance {
  std::string title;
  std::vector<ResultInput> inputs;
  Selection selection;
};

// One input of a run: its role ("parameters" or "data"), its path as given, and the file
// its bytes were read from when that is another (the copy a pipe was read into); empty:
// the path itself.
struct InputSource {
  std::string role;
  std::string path;
  std::string read_from;
};

// The provenance of a run on inputs. With digests false no input is read again and the
// digests are empty (a run that writes neither JSON nor figure has no use for them).
// A pipe given as the path itself has given its bytes already: its digest is empty.
Provenance make_provenance(std::string title, const std::vector<InputSource>& inputs, Selection selection = {},
                           bool digests = true);

// The sha256 of a plain file, or "" (a pipe, which has given its bytes already).
std::string plain_file_digest(const std::string& path);

}  // namespace tavrin::api

// Whole files in and out. An input is read whole before any of it is used; outputs go
// through the program's one writer of whole files (records/whole_files.h), so that a
// rejected input or a failed write leaves no file half written.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tavrin::tables {

// A file that cannot be read or written: "Cannot read 'path': reason",
// "Cannot write 'path'; reason".
class FileError : public std::runtime_error {
 public:
  explicit FileError(const std::string& message) : std::runtime_error(message) {}
};

// The whole text of a file, read within the bounds of input_bounds.h: throws InputError
// at the first bound it crosses, FileError when it cannot be read.
std::string read_text_file(const std::string& path);

// Writes every (path, text) pair, or none of them: all are written to temporary files
// first, then renamed. Folders are not made here.
void write_text_files(const std::vector<std::pair<std::string, std::string>>& files);

}  // namespace tavrin::tables

#include "tables/text_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "records/whole_files.h"
#include "tables/input_bounds.h"

namespace tavrin::tables {

namespace {
std::string reason() { return std::strerror(errno); }

}  // namespace

std::string read_text_file(const std::string& path) {
  errno = 0;
  std::ifstream f(path, std::ios::binary);
  if (!f) throw FileError("Cannot read '" + path + "': " + (errno ? reason() : "cannot open"));
  if (std::filesystem::is_directory(path)) throw FileError("Cannot read '" + path + "': it is a folder");
  // Read as a stream, a piece at a time, so that a device or a file past the bounds is
  // refused after at most a bound's worth of it.
  TextBounds bounds(path);
  std::string text;
  std::vector<char> piece(std::size_t{1} << 16);
  while (f.read(piece.data(), static_cast<std::streamsize>(piece.size())) || f.gcount() > 0) {
    const std::string_view read(piece.data(), static_cast<std::size_t>(f.gcount()));
    bounds.take(read);
    text.append(read);
  }
  if (f.bad()) throw FileError("Cannot read '" + path + "': " + reason());
  return text;
}

void write_text_files(const std::vector<std::pair<std::string, std::string>>& files) {
  if (const auto problem = records::write_files_atomically(files)) throw FileError(*problem);
}

}  // namespace tavrin::tables

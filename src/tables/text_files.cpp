#include "tables/text_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "records/whole_files.h"

namespace tavrin::tables {

namespace {
std::string reason() { return std::strerror(errno); }

}  // namespace

std::string read_text_file(const std::string& path) {
  errno = 0;
  std::ifstream f(path, std::ios::binary);
  if (!f) throw FileError("Cannot read '" + path + "': " + (errno ? reason() : "cannot open"));
  if (std::filesystem::is_directory(path)) throw FileError("Cannot read '" + path + "': it is a folder");
  std::ostringstream s;
  s << f.rdbuf();
  if (f.bad()) throw FileError("Cannot read '" + path + "': " + reason());
  return s.str();
}

void write_text_files(const std::vector<std::pair<std::string, std::string>>& files) {
  if (const auto problem = records::write_files_atomically(files)) throw FileError(*problem);
}

}  // namespace tavrin::tables

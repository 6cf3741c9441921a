#include "tables/text_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace tavrin::tables {

namespace {
std::string reason() { return std::strerror(errno); }

void remove_all(const std::vector<std::string>& paths) {
  for (const std::string& p : paths) std::remove(p.c_str());
}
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
  std::vector<std::string> temporary;
  for (const auto& [path, text] : files) {
    std::string tmp = path + ".tmp-" + std::to_string(::getpid());
    errno = 0;
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (f) {
      temporary.push_back(tmp);
      f << text;
      f.close();
    }
    if (!f) {
      const std::string why = errno ? reason() : "cannot write";
      remove_all(temporary);
      throw FileError("Cannot write '" + path + "': " + why);
    }
  }
  for (std::size_t k = 0; k < files.size(); ++k) {
    if (std::rename(temporary[k].c_str(), files[k].first.c_str()) != 0) {
      const std::string why = reason();
      remove_all(std::vector<std::string>(temporary.begin() + static_cast<long>(k), temporary.end()));
      throw FileError("Cannot write '" + files[k].first + "': " + why);
    }
  }
}

}  // namespace tavrin::tables

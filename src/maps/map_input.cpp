/*
 * Opens a map file for a streamed binary read with a 1 MiB stream buffer, installed before the
 * file is opened. It refuses a folder with a FileError and keeps the file's size for progress, or
 * 0 when the size cannot be read.
 */
#include "maps/map_input.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "tables/text_files.h"

namespace tavrin::maps {

namespace {
constexpr std::size_t kBuffer = 1 << 20;
}

MapInput::MapInput(const std::string& path) : buffer_(kBuffer, '\0') {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw tables::FileError("Cannot read '" + path + "': it is a folder");
  in_.rdbuf()->pubsetbuf(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  // errno is cleared so that a failed open reports its own error, not an earlier one.
  errno = 0;
  in_.open(path, std::ios::binary);
  if (!in_) throw tables::FileError("Cannot read '" + path + "': " + (errno ? std::strerror(errno) : "cannot open"));
  const auto size = std::filesystem::file_size(path, ec);
  size_ = ec ? 0 : static_cast<std::uint64_t>(size);
}

}  // namespace tavrin::maps

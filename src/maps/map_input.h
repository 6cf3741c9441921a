// A map file opened for a streamed read, with its size for the progress, and the bounds
// a header's counts must keep.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace tavrin::maps {

// The most rows or columns of a grid, and the most phases, a header may announce.
inline constexpr std::int64_t kMaxGridSide = 100000;
inline constexpr std::int64_t kMaxPhases = 255;

class MapInput {
 public:
  // Throws tables::FileError when the file cannot be read.
  explicit MapInput(const std::string& path);
  std::istream& stream() { return in_; }
  std::uint64_t size() const { return size_; }

 private:
  std::ifstream in_;
  std::uint64_t size_ = 0;
  std::string buffer_;
};

}  // namespace tavrin::maps

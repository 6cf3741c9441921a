// Fuzz target of EBSD grains through the library's one way in, tavrin::Sample::from_ebsd:
// any bytes end in a sample that holds what a sample must (sample_properties.h) or in a
// tavrin::Error -- never in a crash, undefined behaviour or a hang.
//
// An input may start with a line "#map FRAME XT XP YT YP": the crystal frame (a or astar)
// and the map's axes as trend and plunge in degrees, skew, far out or not numbers at all
// as the fuzzer makes them; the rest is the grain file. The file is an anonymous memory
// file, read through its /proc/self/fd name.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "sample_properties.h"
#include "tavrin/error.h"

namespace {

constexpr std::string_view kMap = "#map ";

// The first line's placing of the map; the default map and frame x-a otherwise.
void placing(std::string_view line, tavrin::CrystalFrame& frame, tavrin::MapAxes& map) {
  std::string text(line);
  if (text.rfind("astar", 0) == 0) frame = tavrin::CrystalFrame::XAlongAStar;
  const std::size_t blank = text.find(' ');
  if (blank == std::string::npos) return;
  const char* at = text.c_str() + blank + 1;
  double* const values[] = {&map.x_trend, &map.x_plunge, &map.y_trend, &map.y_plunge};
  for (double* v : values) {
    char* end = nullptr;
    const double read = std::strtod(at, &end);
    if (end == at) return;
    *v = read;
    at = end;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(bytes), size);
  tavrin::CrystalFrame frame = tavrin::CrystalFrame::XAlongA;
  tavrin::MapAxes map;
  if (text.rfind(kMap, 0) == 0) {
    const std::size_t end = text.find('\n');
    placing(text.substr(kMap.size(), end == std::string_view::npos ? end : end - kMap.size()), frame, map);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  const int fd = ::memfd_create("grains", MFD_CLOEXEC);
  if (fd < 0) throw std::runtime_error("memfd_create failed");
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) throw std::runtime_error("write to a memory file failed");
    done += static_cast<std::size_t>(n);
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  try {
    tavrin::fuzz::check_sample(tavrin::Sample::from_ebsd(path, frame, map), path);
  } catch (const tavrin::Error&) {
  }
  ::close(fd);
  return 0;
}

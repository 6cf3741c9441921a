// Fuzz target of the reading path: any bytes, read as a PARAMETERS and a DATA file by the
// classic run's readers and checked by the data checker, must end in a value or in the
// error the run would stop with (a records::RecordError, which the checker turns into
// its diagnostic) -- never in a crash, undefined behaviour or a hang.
//
// An input is PARAMETERS, a line "=====", then DATA; without that line the whole input
// is DATA and PARAMETERS is a plain run record. The files are anonymous memory files,
// read through their /proc/self/fd names.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "classic/data_check.h"

namespace {

constexpr std::string_view kSplit = "\n=====\n";
constexpr std::string_view kPlainParameters = "1 10000 100 7 300 0 0\n0 0\n";

// An anonymous file holding text; closed with the object.
class MemoryFile {
 public:
  MemoryFile(const char* name, std::string_view text) : fd_(::memfd_create(name, MFD_CLOEXEC)) {
    if (fd_ < 0) throw std::runtime_error("memfd_create failed");
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
      if (n <= 0) throw std::runtime_error("write to a memory file failed");
      done += static_cast<std::size_t>(n);
    }
  }
  ~MemoryFile() { ::close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

 private:
  int fd_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(bytes), size);
  std::string_view parameters = kPlainParameters, data = input;
  if (const auto at = input.find(kSplit); at != std::string_view::npos) {
    parameters = input.substr(0, at + 1);
    data = input.substr(at + kSplit.size());
  }
  const MemoryFile p("PARAMETERS", parameters), d("DATA", data);
  const tavrin::classic::InputCheck check = tavrin::classic::check_inputs({p.path(), "PARAMETERS"}, {d.path(), "DATA"});
  // Every warning names a line the file has (or the line after its last, for a record
  // that was wanted and missing).
  for (const auto& w : check.warnings) {
    if (w.line < 1 || w.column < 1) __builtin_trap();
  }
  return 0;
}

/*
 * Gives each input a path that can be read more than once. is_plain_file, same_file and
 * why_unreadable inspect a path with stat or access without opening it, so they do not consume a
 * pipe. path_to_read returns a plain file, a directory or a path stat cannot reach as given, and
 * otherwise copies the input once into a temporary folder made on first use. The destructor
 * deletes that folder, so the returned paths are good only while the InputCopies lives.
 */
#include "app/input_copies.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace tavrin::app {

namespace fs = std::filesystem;

namespace {

// An input that is not a plain file is copied up to this size; past it the run stops,
// so that an endless stream (a device of zeros) cannot fill the disk.
constexpr std::uintmax_t kMaxCopied = std::uintmax_t{256} << 20;

// Copies what `from` gives into the new file `to`, opening `from` once.
std::optional<std::string> copy_once(const std::string& from, const fs::path& to, const std::string& role) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return "Could not open " + role + " file '" + from + "': " + std::strerror(errno);
  // O_EXCL refuses a file already at to, and mode 0600 leaves the copy to its owner only.
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    const int e = errno;
    ::close(in);
    return "Could not copy " + role + " file '" + from + "' into '" + to.string() + "': " + std::strerror(e);
  }
  std::optional<std::string> problem;
  char buffer[65536];
  std::uintmax_t copied = 0;
  while (!problem) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    // An interrupted read is retried; any other error ends the loop with its system message.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      problem = "Could not read " + role + " file '" + from + "': " + std::strerror(errno);
      break;
    }
    if (n == 0) break;
    copied += static_cast<std::uintmax_t>(n);
    // The limit is tested before the chunk is written, so at most 256 MiB (268435456 bytes) ever
    // reach the copy.
    if (copied > kMaxCopied) {
      problem = role + " file '" + from + "' is not a plain file and gives more than 256 MiB";
      break;
    }
    // write may take fewer bytes than asked, so done advances until the whole chunk is written or
    // a write fails.
    for (ssize_t done = 0; done < n && !problem;) {
      const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        problem = "Could not copy " + role + " file '" + from + "' into '" + to.string() + "': " + std::strerror(errno);
      } else {
        done += w;
      }
    }
  }
  ::close(in);
  // close can report a write error that surfaced late; it is kept only when nothing went wrong
  // earlier.
  if (::close(out) != 0 && !problem) {
    problem = "Could not copy " + role + " file '" + from + "' into '" + to.string() + "': " + std::strerror(errno);
  }
  return problem;
}

}  // namespace

bool is_plain_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

InputCopies::~InputCopies() {
  std::error_code ec;
  // The error code is ignored, so the destructor never throws.
  if (!folder_.empty()) fs::remove_all(folder_, ec);
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::optional<std::string> why_unreadable(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (::access(path.c_str(), R_OK) != 0) return std::strerror(errno);
  return std::nullopt;
}

std::optional<std::string> InputCopies::path_to_read(const std::string& given, const char* role,
                                                     std::string& problem) {
  struct stat st {};
  // A path stat cannot reach is returned unchanged, so its later open reports why it fails.
  if (::stat(given.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return given;
  if (folder_.empty()) {
    std::error_code ec;
    // mkdtemp rewrites the trailing X's in place with a unique suffix, which is why pattern is a
    // mutable string.
    std::string pattern = (fs::temp_directory_path(ec) / "tavrin-input-XXXXXX").string();
    if (ec || ::mkdtemp(pattern.data()) == nullptr) {
      problem = std::string("Could not make a folder to copy ") + role + " file '" + given + "' into";
      return std::nullopt;
    }
    folder_ = pattern;
  }
  // The copy keeps the input's own name, so that the run's frames show it.
  fs::path copy = folder_ / role / fs::path(given).filename();
  std::error_code ec;
  // A failure here goes unchecked; copy_once's open then fails and reports it.
  fs::create_directories(copy.parent_path(), ec);
  // A name with no usable last part is replaced by the role itself, such as DATA/DATA.
  if (copy.filename().empty() || copy.filename() == "." || copy.filename() == "..") copy = folder_ / role / role;
  if (const auto why = copy_once(given, copy, role)) {
    problem = *why;
    return std::nullopt;
  }
  return copy.string();
}

}  // namespace tavrin::app

/*
 * Writes a file by creating a hidden temporary file beside the target and renaming it onto the
 * target, using POSIX calls. target_problem screens the path first, and create_temporary picks an
 * unused name with O_EXCL. check_writable runs those same two steps and then deletes its probe
 * file. write_file_atomically writes the bytes, fsyncs, closes and renames, and it unlinks the
 * temporary file on any failure.
 */
#include "outputs/output_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin::outputs {
namespace {

namespace fs = std::filesystem;

// The folder a file named by `path` goes into ("." for a bare name).
fs::path folder_of(const fs::path& path) {
  // Example: "out/a.json" gives "out", while a bare "a.json" gives an empty parent, which becomes
  // ".".
  const fs::path parent = path.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// A new file beside `target`, hidden and named after it, created exclusively; its descriptor
// and name, or -1 with errno set.
int create_temporary(const fs::path& target, fs::path& name) {
  // The counter is shared by every call and thread in the process, so names made within one
  // process differ. The pid keeps the names of two processes apart. Example: "out/a.json" gives
  // "out/.a.json.tmp-<pid>-0".
  static std::atomic<unsigned> counter{0};
  // Only EEXIST leads to another name. Any other error returns -1 at once with errno left as open
  // set it. After 100 taken names, -1 is returned.
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = folder_of(target) / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                                std::to_string(counter++));
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The message for a path that names no file at all, or nothing.
std::optional<std::string> target_problem(const std::string& path) {
  if (path.empty()) return "The output file name is empty";
  const fs::path target(path);
  if (!target.has_filename()) return "The output path " + quoted(path) + " names a folder, not a file";
  struct stat st;
  // A path that does not exist yet passes. stat follows symbolic links, so a link to a regular
  // file also passes.
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "The output path " + quoted(path) + " is a folder, not a file";
    if (!S_ISREG(st.st_mode)) return "The output path " + quoted(path) + " exists and is not a regular file";
  }
  const fs::path folder = folder_of(target);
  // ENOENT and ENOTDIR mean the folder is absent. Any other errno, such as a denied search
  // permission, gets the generic message.
  if (::stat(folder.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      return "The folder " + quoted(folder.string()) + " of " + quoted(path) + " does not exist";
    }
    return "The folder " + quoted(folder.string()) + " of " + quoted(path) + " cannot be reached; " +
           std::strerror(errno);
  }
  if (!S_ISDIR(st.st_mode)) return "The path " + quoted(folder.string()) + " of " + quoted(path) + " is not a folder";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> check_writable(const std::string& path) {
  if (auto problem = target_problem(path)) return problem;
  fs::path probe;
  // The probe goes through the same naming and exclusive creation as the real write, so a folder
  // that refuses it here would refuse the write too.
  const int fd = create_temporary(path, probe);
  if (fd < 0) {
    return "The folder " + quoted(folder_of(path).string()) + " of " + quoted(path) +
           " cannot be written; " + std::strerror(errno);
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return std::nullopt;
}

std::optional<std::string> write_file_atomically(const std::string& path, std::string_view bytes) {
  if (auto problem = target_problem(path)) return problem;
  fs::path temporary;
  const int fd = create_temporary(path, temporary);
  if (fd < 0) return "Cannot write " + quoted(path) + "; " + std::strerror(errno);

  const char* p = bytes.data();
  std::size_t left = bytes.size();
  int error = 0;
  // write may accept only part of the bytes, so the loop advances by what was written. EINTR
  // retries the same call; any other error stops the loop.
  while (left > 0 && error == 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno != EINTR) error = errno;
      continue;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // fsync comes before the rename, so the target's name points only at bytes already on disk. A
  // close error is kept only when no earlier error was recorded.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  // The rename runs only if every earlier step succeeded, so a failure leaves any earlier file at
  // `path` untouched.
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return "Cannot write " + quoted(path) + "; " + std::strerror(error);
  }
  return std::nullopt;
}

}  // namespace tavrin::outputs

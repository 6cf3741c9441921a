// Inputs read once. A PARAMETERS or DATA that is not a plain file (a pipe, a process
// substitution, a device) gives its bytes only once; it is copied, in one opening, into
// a scratch folder of the run's own, and every later reading (the check, the run, the
// digest of the JSON file) reads the copy. A plain file is read where it is.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tavrin::app {

class InputCopies {
 public:
  InputCopies() = default;
  ~InputCopies();
  InputCopies(const InputCopies&) = delete;
  InputCopies& operator=(const InputCopies&) = delete;

  // The path to read the input `given` (role "PARAMETERS" or "DATA") from: its copy when
  // it is a pipe or a device, else given itself (whose open says why it fails, if it
  // does). Nothing, with problem set, when the copy fails.
  std::optional<std::string> path_to_read(const std::string& given, const char* role, std::string& problem);

 private:
  std::filesystem::path folder_;  // made with the first copy
};

// Whether path names a plain file; found with stat, without opening it.
bool is_plain_file(const std::string& path);

// Whether a and b name one file (the same device and inode), found with stat.
bool same_file(const std::string& a, const std::string& b);

// Why the file at path cannot be read (the system's reason), found without opening it;
// nothing when it can be.
std::optional<std::string> why_unreadable(const std::string& path);

}  // namespace tavrin::app

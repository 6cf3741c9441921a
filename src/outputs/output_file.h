// Writing a result file so that no half-written file is ever left under its name: the bytes
// go to a temporary file beside the target, which is renamed onto the target once complete.
// check_writable lets the program refuse a path before the run starts rather than after it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrin::outputs {

// Nothing when a file can be written at `path`: its folder exists and accepts a new file,
// and `path` is neither a folder nor an existing file of another kind (a device, a pipe).
// Otherwise one sentence saying what is wrong. The folder is tried by creating and removing
// a temporary file in it, the way the write itself will go.
std::optional<std::string> check_writable(const std::string& path);

// Writes `bytes` to `path` through a temporary file in the same folder, renamed onto `path`
// when every byte is written and flushed to the disk. Nothing on success, else one sentence;
// on failure the temporary file is removed and an earlier file at `path` stays as it was.
std::optional<std::string> write_file_atomically(const std::string& path, std::string_view bytes);

}  // namespace tavrin::outputs

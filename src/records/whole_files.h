// Files written whole at once: the JSON document, the figure page, the tables and folders
// of the converter and of the synthetic sets. Each goes through OutputFile (a temporary
// file under an unpredictable name beside the target, brought to the disk, then renamed;
// a link is written through), so that no half-written file is ever left under its name.
// check_writable lets a program refuse a path before its run starts rather than after it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavrin::records {

// Nothing when a file can be written at `path`: its folder exists and accepts a new file,
// and `path` is neither a folder nor an existing file of another kind (a device, a pipe).
// Otherwise one sentence saying what is wrong. The folder is tried by creating and removing
// a temporary file in it, the way the write itself will go.
std::optional<std::string> check_writable(const std::string& path);

// Writes `bytes` to `path`. Nothing on success, else one sentence ("Cannot write 'path';
// reason"); on failure the temporary file is removed and an earlier file at `path` stays as
// it was.
std::optional<std::string> write_file_atomically(const std::string& path, std::string_view bytes);

// Writes every (path, bytes) pair, or none of them: every file is written and brought to
// the disk before the first is renamed. Folders are not made here.
std::optional<std::string> write_files_atomically(const std::vector<std::pair<std::string, std::string>>& files);

// A file made piece by piece, for files too large to hold whole in memory: `write` hands
// each piece to its sink in order, and stops early when the sink returns false (the
// write failed; the file is then not kept).
using PieceSink = std::function<bool(std::string_view)>;
struct StreamedFile {
  std::string path;
  std::function<void(const PieceSink&)> write;
};

// As write_files_atomically, for files made piece by piece: every file is written and
// brought to the disk before the first is renamed, or none is left.
std::optional<std::string> write_streamed_files_atomically(const std::vector<StreamedFile>& files);

}  // namespace tavrin::records

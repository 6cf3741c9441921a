/*
 * Writes one or more files through OutputFile so that no target is renamed until every file has
 * been written and finished. write_file_atomically and write_files_atomically both wrap their
 * bytes as single-piece StreamedFile entries and pass them to write_streamed_files_atomically. For
 * each path it runs target_problem, opens, streams and finishes, and only then puts every file in
 * place. Any failure discards each OutputFile opened so far. check_writable runs the same checks
 * plus a probe open that is discarded.
 */
#include "records/whole_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "records/output_file.h"
#include "records/quoted_text.h"

namespace tavrin::records {
namespace {

namespace fs = std::filesystem;

// The folder a file named by `path` goes into ("." for a bare name).
fs::path folder_of(const fs::path& path) {
  const fs::path parent = path.parent_path();
  // A bare name such as "out.json" has an empty parent, so "." is used for stat and for messages.
  return parent.empty() ? fs::path(".") : parent;
}

std::string cannot_write(const std::string& path, int error) {
  return "Cannot write " + in_quotes(path) + "; " + std::strerror(error);
}

// The message for a path that names no file that can be replaced whole, or nothing.
std::optional<std::string> target_problem(const std::string& path) {
  if (path.empty()) return "The output file name is empty";
  const fs::path target(path);
  // A path ending in a separator, such as "out/", has no filename.
  if (!target.has_filename()) return "The output path " + in_quotes(path) + " names a folder, not a file";
  struct stat st;
  // A target that does not exist yet passes; only an existing folder or non-regular file is
  // refused.
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "The output path " + in_quotes(path) + " is a folder, not a file";
    if (!S_ISREG(st.st_mode)) return "The output path " + in_quotes(path) + " exists and is not a regular file";
  }
  const fs::path folder = folder_of(target);
  if (::stat(folder.c_str(), &st) != 0) {
    // ENOENT or ENOTDIR means the folder or a part of its path is missing; any other failure is
    // reported with its reason.
    if (errno == ENOENT || errno == ENOTDIR) {
      return "The folder " + in_quotes(folder.string()) + " of " + in_quotes(path) + " does not exist";
    }
    return "The folder " + in_quotes(folder.string()) + " of " + in_quotes(path) + " cannot be reached; " +
           std::strerror(errno);
  }
  if (!S_ISDIR(st.st_mode)) return "The path " + in_quotes(folder.string()) + " of " + in_quotes(path) + " is not a folder";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> check_writable(const std::string& path) {
  if (auto problem = target_problem(path)) return problem;
  std::unique_ptr<OutputFile> probe;
  // The probe opens the real path the way a write does, and its error number is reported as a
  // folder problem.
  if (const int e = OutputFile::open(path, path, probe); e != 0) {
    return "The folder " + in_quotes(folder_of(path).string()) + " of " + in_quotes(path) + " cannot be written; " +
           std::strerror(e);
  }
  // The probe is only discarded, never put in place.
  probe->discard();
  return std::nullopt;
}

std::optional<std::string> write_file_atomically(const std::string& path, std::string_view bytes) {
  return write_files_atomically({{path, std::string(bytes)}});
}

std::optional<std::string> write_files_atomically(const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<StreamedFile> streamed;
  streamed.reserve(files.size());
  for (const auto& [path, bytes] : files) {
    // The lambda refers to the caller's bytes, which outlive it because streaming ends before this
    // function returns.
    streamed.push_back({path, [&bytes = bytes](const PieceSink& put) { put(bytes); }});
  }
  return write_streamed_files_atomically(streamed);
}

std::optional<std::string> write_streamed_files_atomically(const std::vector<StreamedFile>& files) {
  // Slots start empty, so give_up discards only the files opened so far.
  std::vector<std::unique_ptr<OutputFile>> written(files.size());
  const auto give_up = [&written](const std::string& problem) {
    for (auto& f : written) {
      if (f) f->discard();
    }
    return problem;
  };
  for (std::size_t k = 0; k < files.size(); ++k) {
    const std::string& path = files[k].path;
    if (auto problem = target_problem(path)) return give_up(*problem);
    if (const int e = OutputFile::open(path, path, written[k]); e != 0) return give_up(cannot_write(path, e));
    int error = 0;
    files[k].write([&](std::string_view piece) {
      // After the first failed piece nothing more is written, the sink returns false and the error
      // is kept for the message.
      if (error == 0) error = written[k]->write(piece);
      return error == 0;
    });
    if (error != 0) return give_up(cannot_write(path, error));
    if (const int e = written[k]->finish(); e != 0) return give_up(cannot_write(path, e));
  }
  // Renaming starts only after every file is finished, so a failure in the first loop replaces no
  // target.
  for (std::size_t k = 0; k < files.size(); ++k) {
    if (const int e = written[k]->put_in_place(); e != 0) return give_up(cannot_write(files[k].path, e));
  }
  return std::nullopt;
}

}  // namespace tavrin::records

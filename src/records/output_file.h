// A file written by the run; every file any of the programs writes goes through it. Its
// bytes go to a temporary file beside the target, under a name nobody can guess, and
// replace the target only when the run completes (commit: brought to the disk, then
// renamed); a run that stops keeps them as TARGET.incomplete (abandon) and leaves the
// target as it was, so a file is there whole or not at all. A commit removes a
// TARGET.incomplete an earlier stopped run left. A target that is not a regular file (a terminal, /dev/null, a
// pipe) is written directly: there is nothing to put in place. So is a file that may be
// written in a folder that may not (no temporary file can be made beside it).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tavrin::records {

class OutputFile {
 public:
  // Opens target for writing; shown is its name in messages. Returns 0, or the system's
  // error number (EISDIR for a folder, EACCES for a file that may not be written, the
  // error of creating the temporary file: ENOENT for a missing folder...).
  static int open(const std::filesystem::path& target, const std::string& shown, std::unique_ptr<OutputFile>& file);
  // Opens an existing file to be written where it stands, cut after its first `keep`
  // bytes (a file opened to be read that the program then writes).
  static int open_in_place(const std::filesystem::path& target, std::uintmax_t keep,
                           std::unique_ptr<OutputFile>& file);

  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // A file neither committed nor abandoned is abandoned.
  ~OutputFile();

  // Writes every byte; 0, or the error number of the write that failed.
  int write(std::string_view bytes);
  // Brings the bytes to the disk and closes the file; 0, or the error number (the file
  // can then still be abandoned).
  int finish();
  // Puts the finished file in place of the target; 0, or the error number.
  int put_in_place();
  // finish, then put_in_place.
  int commit();
  // Closes the file and keeps what it holds as TARGET.incomplete; returns the note
  // naming it for the error stream ("Unfinished output kept as ..."), or nothing for a
  // direct target.
  std::string abandon();
  // Closes the file and removes the temporary file: the target stays as it was and
  // nothing is kept (a whole file that could not be written).
  void discard();

  bool direct() const { return direct_; }

 private:
  OutputFile() = default;
  void release();

  int fd_ = -1;
  bool direct_ = false;
  bool pending_ = false;  // the temporary file is there, not yet renamed
  bool regular_ = false;  // direct: a regular file written where it stands
  bool cut_at_first_write_ = false;
  std::filesystem::path target_;
  std::filesystem::path temp_;
  std::filesystem::path incomplete_;
  std::string shown_;
  std::string shown_incomplete_;
  int slot_ = -1;  // the signal handler's slot
};

// The system calls that bring bytes to the disk; a test replaces them to play a full
// disk (and puts them back).
struct DiskCalls {
  ssize_t (*write)(int, const void*, std::size_t);
  int (*fsync)(int);
  int (*close)(int);
};
DiskCalls& disk_calls();

}  // namespace tavrin::records

// The table behind Units: what each unit number is connected to (a console stream or
// a file), how far it has been read or written, and the record transfer itself (one
// line per record on output, each write checked; on input lines of at most
// kMaxLineLength characters, carriage returns dropped and tabs expanded as far as read).
#pragma once

#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "records/input_line.h"
#include "records/output_file.h"
#include "records/record_io.h"

namespace tavrin::records {

// The messages of failed transfers; the detail is the system's reason.
inline constexpr const char* kCannotWrite = "Cannot write";
inline constexpr const char* kCannotRead = "Cannot read";
inline constexpr const char* kCannotFinish = "Cannot finish writing";
inline constexpr const char* kCannotPutInPlace = "Cannot put the finished file in place";

// How the reading of one line ended.
enum class LineRead { Line, End, TooLong, Failed };

// A file read line by line from its descriptor, opened once when the unit is connected,
// or a text held in memory and read as such a file.
class FileReader {
 public:
  explicit FileReader(int fd) : fd_(fd) {}
  explicit FileReader(std::string text) : fd_(-1), text_(std::move(text)) {}
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // The next line without its line feed, at most kMaxLineLength characters; on Failed,
  // error() holds the system's error number.
  LineRead next(std::string& line);
  // Skips to the start of the next line (after a line that was too long).
  LineRead skip_line();
  // Bytes of the lines returned so far.
  std::uintmax_t consumed() const { return consumed_; }
  int error() const { return error_; }

 private:
  // The next byte, -1 at the end of the file, -2 on a read failure.
  int get();

  int fd_;  // -1: the text is read
  std::string text_;
  char buf_[65536];
  std::size_t at_ = 0, size_ = 0;
  std::uintmax_t consumed_ = 0;
  int error_ = 0;
};

struct Connection {
  enum class Kind { ConsoleIn, ConsoleOut, File } kind = Kind::File;
  std::string name;  // as the name query returns it; the stream's name for the console
  std::istream* in = nullptr;
  std::ostream* out = nullptr;
  std::filesystem::path path;
  enum class Mode { None, Reading, Writing } mode = Mode::None;
  std::unique_ptr<FileReader> reader;  // "old": opened with the unit
  std::unique_ptr<OutputFile> writer;  // "unknown": opened with the unit, put in place on commit
  bool replaces = false;               // opened "unknown": holds only this run's records once committed
  bool reader_at_end = false;          // reading after writing: the file ends at the last record written
  bool skip_rest = false;              // the last line was too long: its rest is skipped by the next read
  std::string remark;                  // what a failed field adds about the last line read
  int line = 0;                        // number of the last record read or written
};

struct Units::Impl {
  std::istream* in;
  std::ostream* out;
  std::ostream* err;
  std::map<int, Connection> units;
  Chooser chooser;
  int tab_size = kDefaultTabSize;
  std::string open_failure;

  Impl(std::istream& i, std::ostream& o, std::ostream& e);

  // The connection of unit; a RecordError when none.
  Connection& connection(int unit);
  // Writes one record (a line feed is added, carriage returns are left out).
  void write_record(int unit, std::string_view record);
  // Reads the next record of unit; nothing at end of file.
  std::optional<InputLine> read_record(int unit);
  // Finishes the files written and puts them in place, flushes the console; a
  // RecordError when one fails (nothing is then put in place).
  void commit_all();
  // Keeps the files being written as TARGET.incomplete, one note each on the error stream.
  void abandon_all() noexcept;
};

}  // namespace tavrin::records

// The table behind Units: what each unit number is connected to (a console stream or
// a file), how far it has been read or written, and the record transfer itself (one
// line per record on output; carriage returns dropped and tabs expanded on input).
#pragma once

#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "records/record_io.h"

namespace tavrin::records {

struct Connection {
  enum class Kind { ConsoleIn, ConsoleOut, File } kind = Kind::File;
  std::string name;  // as the name query returns it; the stream's name for the console
  std::istream* in = nullptr;
  std::ostream* out = nullptr;
  // Files: opened lazily in the direction of the first record transferred.
  std::filesystem::path path;
  enum class Mode { None, Reading, Writing } mode = Mode::None;
  std::unique_ptr<std::ifstream> reader;
  std::unique_ptr<std::ofstream> writer;
  bool replaces = false;       // opened "unknown": holds only this run's records once closed
  bool reader_at_end = false;  // reading after writing: the file ends at the last record written
  int line = 0;                // number of the last record read or written
};

struct Units::Impl {
  std::istream* in;
  std::ostream* out;
  std::ostream* err;
  std::map<int, Connection> units;
  Chooser chooser;
  int tab_size = 8;

  Impl(std::istream& i, std::ostream& o, std::ostream& e);

  // The connection of unit; a RecordError when none.
  Connection& connection(int unit);
  // Writes one record (a line feed is added, carriage returns are left out).
  void write_record(int unit, std::string_view record);
  // Reads the next record of unit, CR dropped and tabs expanded; nothing at end of file.
  std::optional<std::string> read_record(int unit);
  void close(Connection& c);
};

// Drops carriage returns and expands tabs to stops every tab_size columns.
std::string clean_input_line(std::string_view raw, int tab_size);

// The tab width of input records: TABSIZE when it holds a positive number, else 8.
int tab_size_from_environment();

}  // namespace tavrin::records

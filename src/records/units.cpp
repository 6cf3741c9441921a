// Units: connections of unit numbers to the console streams and to files, the open
// with its statuses, the file chooser and the reasons of a failed open, the transfer of
// whole records, and the end of a run: files put in place, or kept as unfinished.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <system_error>

#include "records/quoted_text.h"
#include "records/unit_table.h"

namespace tavrin::records {

namespace fs = std::filesystem;

namespace {

std::string trim_blanks(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(' ');
  return std::string(s.substr(first, last - first + 1));
}

// Two names of one file: the same device and inode when both exist (two pipes are two
// files), else the same path once made canonical.
bool same_file(const Connection& c, const fs::path& p) {
  struct stat a {}, b {};
  if (::stat(c.path.c_str(), &a) == 0 && ::stat(p.c_str(), &b) == 0)
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  std::error_code ea, eb;
  const fs::path ca = fs::weakly_canonical(c.path, ea);
  const fs::path cb = fs::weakly_canonical(p, eb);
  if (ea || eb) return fs::absolute(c.path, ea).lexically_normal() == fs::absolute(p, eb).lexically_normal();
  return ca == cb;
}

bool is_old_status(std::string_view status) {
  std::string s = trim_blanks(status);
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return s == "old";
}

std::string reason(int error) { return std::strerror(error); }

// Reads one line through next_byte (-1 at the end, -2 on a failure), at most
// kMaxLineLength characters; the line feed is consumed, not kept.
template <class NextByte>
LineRead read_bounded_line(NextByte&& next_byte, std::string& line) {
  line.clear();
  for (;;) {
    const int b = next_byte();
    if (b == -2) return LineRead::Failed;
    if (b == -1) return line.empty() ? LineRead::End : LineRead::Line;
    if (b == '\n') return LineRead::Line;
    if (line.size() == kMaxLineLength) return LineRead::TooLong;
    line += static_cast<char>(b);
  }
}

template <class NextByte>
LineRead skip_bounded_line(NextByte&& next_byte) {
  for (;;) {
    const int b = next_byte();
    if (b == -2) return LineRead::Failed;
    if (b == -1) return LineRead::End;
    if (b == '\n') return LineRead::Line;
  }
}

// The next byte of a console stream.
auto stream_bytes(std::istream& s) {
  return [&s]() -> int {
    const auto c = s.rdbuf()->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      s.setstate(std::ios::eofbit);
      return -1;
    }
    return static_cast<unsigned char>(c);
  };
}

// The first `count` bytes of the file at path; 0 or the system's error number.
int read_prefix(const fs::path& path, std::uintmax_t count, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  bytes.resize(count);
  std::size_t have = 0;
  while (have < count) {
    const ssize_t n = ::read(fd, bytes.data() + have, count - have);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    have += static_cast<std::size_t>(n);
  }
  const int e = have == count ? 0 : errno != 0 ? errno : EIO;
  ::close(fd);
  bytes.resize(have);
  return e;
}

// Why a write to a console stream failed: the system's reason when it left one.
std::string stream_failure(int error) { return error != 0 ? reason(error) : "The stream refused the record"; }

}  // namespace

// --- Files read ------------------------------------------------------------------

FileReader::~FileReader() {
  if (fd_ >= 0) ::close(fd_);
}

int FileReader::get() {
  if (fd_ < 0) {
    if (at_ == text_.size()) return -1;
    ++consumed_;
    return static_cast<unsigned char>(text_[at_++]);
  }
  if (at_ == size_) {
    for (;;) {
      const ssize_t n = ::read(fd_, buf_, sizeof buf_);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error_ = errno;
        return -2;
      }
      if (n == 0) return -1;
      at_ = 0;
      size_ = static_cast<std::size_t>(n);
      break;
    }
  }
  ++consumed_;
  return static_cast<unsigned char>(buf_[at_++]);
}

LineRead FileReader::next(std::string& line) {
  return read_bounded_line([this] { return get(); }, line);
}

LineRead FileReader::skip_line() {
  return skip_bounded_line([this] { return get(); });
}

// --- The table ---------------------------------------------------------------------

Units::Impl::Impl(std::istream& i, std::ostream& o, std::ostream& e) : in(&i), out(&o), err(&e) {
  tab_size = tab_size_from_environment();
  Connection& keyboard = units[5];
  keyboard.kind = Connection::Kind::ConsoleIn;
  keyboard.name = "standard input";
  keyboard.in = in;
  Connection& screen = units[6];
  screen.kind = Connection::Kind::ConsoleOut;
  screen.name = "standard output";
  screen.out = out;
  Connection& errors = units[0];
  errors.kind = Connection::Kind::ConsoleOut;
  errors.name = "standard error";
  errors.out = err;
}

Connection& Units::Impl::connection(int unit) {
  auto it = units.find(unit);
  if (it == units.end()) throw RecordError("Unit is not connected", unit, "", 0);
  return it->second;
}

void Units::Impl::write_record(int unit, std::string_view record) {
  Connection& c = connection(unit);
  // The record without its carriage returns, then the line end; copied in runs between
  // them, since a record rarely holds one.
  std::string line;
  line.reserve(record.size() + 1);
  for (std::size_t from = 0; from < record.size();) {
    const std::size_t cr = std::min(record.find('\r', from), record.size());
    line.append(record, from, cr - from);
    from = cr + 1;
  }
  line += '\n';
  switch (c.kind) {
    case Connection::Kind::ConsoleIn:
      throw RecordError("Cannot write to an input unit", unit, c.name, c.line + 1);
    case Connection::Kind::ConsoleOut: {
      errno = 0;
      c.out->write(line.data(), static_cast<std::streamsize>(line.size()));
      c.out->flush();
      if (!*c.out) throw RecordError(kCannotWrite, unit, c.name, c.line + 1, stream_failure(errno));
      break;
    }
    case Connection::Kind::File:
      if (c.mode != Connection::Mode::Writing) {
        // Sequential file: writing goes on from where reading stopped (the start when
        // nothing was read) and the file ends after the last record written.
        const bool read_some = c.mode == Connection::Mode::Reading && !c.reader_at_end && c.reader;
        const std::uintmax_t keep = read_some ? c.reader->consumed() : 0;
        c.reader.reset();
        if (c.replaces) {
          // The records read are the start of the file that will replace the target.
          if (keep > 0) {
            std::string prefix;
            if (const int e = read_prefix(c.path, keep, prefix); e != 0)
              throw RecordError(kCannotRead, unit, c.name, c.line, reason(e));
            if (const int e = c.writer->write(prefix); e != 0)
              throw RecordError(kCannotWrite, unit, c.name, c.line + 1, reason(e));
          }
        } else if (!c.writer) {
          if (c.path.empty()) throw RecordError("Cannot write to a text read from memory", unit, c.name, c.line + 1);
          if (const int e = OutputFile::open_in_place(c.path, keep, c.writer); e != 0)
            throw RecordError(kCannotWrite, unit, c.name, c.line + 1, reason(e));
        }
        c.mode = Connection::Mode::Writing;
      }
      if (const int e = c.writer->write(line); e != 0)
        throw RecordError(kCannotWrite, unit, c.name, c.line + 1, reason(e));
      break;
  }
  ++c.line;
}

std::optional<InputLine> Units::Impl::read_record(int unit) {
  Connection& c = connection(unit);
  std::string raw;
  LineRead got = LineRead::End;
  switch (c.kind) {
    case Connection::Kind::ConsoleOut:
      throw RecordError("Cannot read from an output unit", unit, c.name, c.line + 1);
    case Connection::Kind::ConsoleIn: {
      auto bytes = stream_bytes(*c.in);
      if (c.skip_rest) {
        c.skip_rest = false;
        if (skip_bounded_line(bytes) == LineRead::End) return std::nullopt;
      }
      got = read_bounded_line(bytes, raw);
      break;
    }
    case Connection::Kind::File:
      if (c.mode == Connection::Mode::Writing) {
        // Reading after writing: the file ends with the last record written.
        if (!c.replaces) {
          if (const int e = c.writer->finish(); e != 0)
            throw RecordError(kCannotFinish, unit, c.name, c.line, reason(e));
          c.writer.reset();
        }
        c.mode = Connection::Mode::Reading;
        c.reader_at_end = true;
      }
      if (c.mode == Connection::Mode::None) {
        c.mode = Connection::Mode::Reading;
        if (c.replaces) {
          // A file opened to be replaced reads as it was until a record is written.
          const int fd = ::open(c.path.c_str(), O_RDONLY | O_CLOEXEC);
          if (fd < 0 && errno != ENOENT) throw RecordError(kCannotRead, unit, c.name, c.line + 1, reason(errno));
          if (fd < 0) c.reader_at_end = true;
          else c.reader = std::make_unique<FileReader>(fd);
        }
      }
      if (c.reader_at_end || !c.reader) return std::nullopt;
      if (c.skip_rest) {
        c.skip_rest = false;
        const LineRead skipped = c.reader->skip_line();
        if (skipped == LineRead::End) return std::nullopt;
        if (skipped == LineRead::Failed)
          throw RecordError(kCannotRead, unit, c.name, c.line + 1, reason(c.reader->error()));
      }
      got = c.reader->next(raw);
      if (got == LineRead::Failed) throw RecordError(kCannotRead, unit, c.name, c.line + 1, reason(c.reader->error()));
      break;
  }
  if (got == LineRead::End) return std::nullopt;
  ++c.line;
  if (got == LineRead::TooLong) {
    c.skip_rest = true;
    c.remark.clear();
    throw RecordError("Line is longer than " + std::to_string(kMaxLineLength) + " characters", unit, c.name, c.line,
                      "found " + quote(raw));
  }
  c.remark = remark_on(raw);
  return InputLine(std::move(raw), tab_size);
}

void Units::Impl::commit_all() {
  for (auto& [u, c] : units) {
    if (c.kind == Connection::Kind::ConsoleOut) {
      errno = 0;
      c.out->flush();
      if (!*c.out) throw RecordError(kCannotWrite, u, c.name, c.line, stream_failure(errno));
    }
  }
  // Every file is finished before any is put in place: a run whose second file cannot
  // be finished replaces none.
  for (auto& [u, c] : units) {
    if (c.kind != Connection::Kind::File || !c.writer) continue;
    if (const int e = c.writer->finish(); e != 0) throw RecordError(kCannotFinish, u, c.name, c.line, reason(e));
  }
  for (auto& [u, c] : units) {
    if (c.kind != Connection::Kind::File || !c.writer) continue;
    if (const int e = c.writer->put_in_place(); e != 0)
      throw RecordError(kCannotPutInPlace, u, c.name, c.line, reason(e));
  }
  std::erase_if(units, [](const auto& entry) { return entry.second.kind == Connection::Kind::File; });
}

void Units::Impl::abandon_all() noexcept {
  for (auto& [u, c] : units) {
    if (c.kind == Connection::Kind::ConsoleOut) {
      c.out->flush();
      continue;
    }
    if (c.kind != Connection::Kind::File) continue;
    c.reader.reset();
    if (!c.writer) continue;
    const std::string note = c.writer->abandon();
    c.writer.reset();
    if (!note.empty()) {
      *err << note << '\n';
      err->flush();
    }
  }
  std::erase_if(units, [](const auto& entry) { return entry.second.kind == Connection::Kind::File; });
}

// --- Units -------------------------------------------------------------------------

Units::Units() : impl_(std::make_unique<Impl>(std::cin, std::cout, std::cerr)) {}
Units::Units(std::istream& in, std::ostream& out, std::ostream& err) : impl_(std::make_unique<Impl>(in, out, err)) {}
Units::~Units() { impl_->abandon_all(); }

void Units::set_chooser(Chooser chooser) { impl_->chooser = std::move(chooser); }

namespace {

// A unit connected again: its earlier file is closed as at the end of a complete run.
void release_unit(std::map<int, Connection>& units, int unit) {
  auto it = units.find(unit);
  if (it == units.end()) return;
  Connection& before = it->second;
  if (before.writer) {
    if (const int e = before.writer->commit(); e != 0)
      throw RecordError(kCannotFinish, unit, before.name, before.line, reason(e));
  }
  units.erase(it);
}

}  // namespace

bool Units::open(int unit, std::string_view name, std::string_view status) {
  std::string& why = impl_->open_failure;
  why.clear();
  const bool old = is_old_status(status);
  std::string file;
  bool chosen = false;
  if (name.empty() || name.front() == '\0') {
    why = "No file was chosen";
    if (!impl_->chooser) return false;
    const auto pick = impl_->chooser(status);
    if (!pick || pick->empty()) return false;
    file = *pick;
    chosen = true;
  } else {
    file = trim_blanks(name);
    why = "The file name is empty";
    if (file.empty()) return false;
  }
  fs::path path(file);
  std::error_code ec;
  if (chosen) path = fs::absolute(path, ec);
  if (ec) {
    why = ec.message();
    return false;
  }

  // A file may be connected to one unit only: an output named like an input would
  // otherwise destroy that input as soon as the first record is written.
  for (auto& [u, c] : impl_->units) {
    if (c.kind == Connection::Kind::File && !c.path.empty() && same_file(c, path)) {
      if (u == unit) {
        why.clear();
        return true;  // the same unit opened on its own file again: nothing changes
      }
      why = "Is the same file as '" + escape_invisible(c.name) + "' (unit " + std::to_string(u) + ")";
      return false;
    }
  }

  std::unique_ptr<FileReader> reader;
  std::unique_ptr<OutputFile> writer;
  if (old) {
    // Opened once, here: a named pipe gives its records to this one reader.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      why = reason(errno);
      return false;
    }
    reader = std::make_unique<FileReader>(fd);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      why = reason(EISDIR);
      return false;
    }
  } else {
    // The records go to a temporary file beside the target until the run completes.
    if (const int e = OutputFile::open(path, chosen ? path.string() : file, writer); e != 0) {
      why = reason(e);
      return false;
    }
  }

  release_unit(impl_->units, unit);
  Connection& c = impl_->units[unit];
  c.kind = Connection::Kind::File;
  c.name = chosen ? path.string() : file;
  c.path = path;
  c.replaces = !old;
  c.reader = std::move(reader);
  c.writer = std::move(writer);
  why.clear();
  return true;
}

void Units::open_text(int unit, std::string_view name, std::string text) {
  release_unit(impl_->units, unit);
  Connection& c = impl_->units[unit];
  c.kind = Connection::Kind::File;
  c.name = std::string(name);
  c.reader = std::make_unique<FileReader>(std::move(text));
  impl_->open_failure.clear();
}

const std::string& Units::open_failure() const { return impl_->open_failure; }

bool Units::is_connected(int unit) const { return impl_->units.count(unit) != 0; }

std::string Units::name(int unit) const {
  auto it = impl_->units.find(unit);
  return it == impl_->units.end() ? std::string() : it->second.name;
}

int Units::line(int unit) const {
  auto it = impl_->units.find(unit);
  return it == impl_->units.end() ? 0 : it->second.line;
}

void Units::commit_all() { impl_->commit_all(); }
void Units::abandon_all() noexcept { impl_->abandon_all(); }
void Units::close_all() { impl_->commit_all(); }

}  // namespace tavrin::records

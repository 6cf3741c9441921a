// Units: connections of unit numbers to the console streams and to files, the open
// with its statuses and the file chooser, and the transfer of whole records.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <system_error>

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

bool same_file(const Connection& c, const fs::path& p) {
  std::error_code ec;
  if (fs::exists(c.path, ec) && fs::exists(p, ec)) {
    const bool eq = fs::equivalent(c.path, p, ec);
    if (!ec) return eq;
  }
  return fs::weakly_canonical(c.path, ec) == fs::weakly_canonical(p, ec);
}

bool is_old_status(std::string_view status) {
  std::string s = trim_blanks(status);
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return s == "old";
}

}  // namespace

int tab_size_from_environment() {
  const char* v = std::getenv("TABSIZE");
  if (v == nullptr || *v == '\0') return 8;
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(v, &end, 10);
  if (errno != 0 || end == v || *end != '\0' || n < 1 || n > 1000) return 8;
  return static_cast<int>(n);
}

std::string clean_input_line(std::string_view raw, int tab_size) {
  std::string s;
  s.reserve(raw.size());
  for (const char c : raw) {
    if (c == '\r') continue;
    if (c == '\t') {
      do s += ' ';
      while (s.size() % static_cast<std::size_t>(tab_size) != 0);
      continue;
    }
    s += c;
  }
  return s;
}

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
  std::string line;
  line.reserve(record.size() + 1);
  for (const char ch : record)
    if (ch != '\r') line += ch;
  line += '\n';
  switch (c.kind) {
    case Connection::Kind::ConsoleIn:
      throw RecordError("Cannot write to an input unit", unit, c.name, c.line + 1);
    case Connection::Kind::ConsoleOut:
      c.out->write(line.data(), static_cast<std::streamsize>(line.size()));
      c.out->flush();
      break;
    case Connection::Kind::File:
      if (c.mode != Connection::Mode::Writing) {
        // Sequential file: writing goes on from where reading stopped (the start when
        // nothing was read) and the file ends after the last record written.
        std::uintmax_t keep = 0;
        if (c.mode == Connection::Mode::Reading) {
          if (!c.reader_at_end && c.reader) {
            c.reader->clear();
            const auto pos = c.reader->tellg();
            keep = pos < 0 ? 0 : static_cast<std::uintmax_t>(pos);
          } else {
            std::error_code ec;
            keep = fs::file_size(c.path, ec);
          }
          c.reader.reset();
          std::error_code ec;
          fs::resize_file(c.path, keep, ec);
        }
        c.writer = std::make_unique<std::ofstream>(
            c.path, std::ios::binary | (c.mode == Connection::Mode::Reading ? std::ios::app : std::ios::trunc));
        if (!*c.writer) throw RecordError("Cannot write to file", unit, c.name, c.line + 1);
        c.mode = Connection::Mode::Writing;
      }
      c.writer->write(line.data(), static_cast<std::streamsize>(line.size()));
      if (!*c.writer) throw RecordError("Cannot write to file", unit, c.name, c.line + 1);
      break;
  }
  ++c.line;
}

std::optional<std::string> Units::Impl::read_record(int unit) {
  Connection& c = connection(unit);
  std::istream* s = nullptr;
  switch (c.kind) {
    case Connection::Kind::ConsoleOut:
      throw RecordError("Cannot read from an output unit", unit, c.name, c.line + 1);
    case Connection::Kind::ConsoleIn:
      s = c.in;
      break;
    case Connection::Kind::File:
      if (c.mode == Connection::Mode::Writing) {
        c.writer->flush();
        c.writer.reset();
        c.mode = Connection::Mode::Reading;
        c.reader_at_end = true;
      }
      if (c.mode == Connection::Mode::None) {
        c.reader = std::make_unique<std::ifstream>(c.path, std::ios::binary);
        if (!*c.reader) throw RecordError("Cannot read from file", unit, c.name, c.line + 1);
        c.mode = Connection::Mode::Reading;
      }
      if (c.reader_at_end) return std::nullopt;
      s = c.reader.get();
      break;
  }
  std::string raw;
  if (!std::getline(*s, raw)) {
    // Nothing at all before the end: the end-of-file condition (a last line without
    // its line feed was still returned by getline above).
    s->clear(s->rdstate() & ~std::ios::failbit);
    return std::nullopt;
  }
  ++c.line;
  return clean_input_line(raw, tab_size);
}

void Units::Impl::close(Connection& c) {
  if (c.kind != Connection::Kind::File) {
    if (c.out) c.out->flush();
    return;
  }
  if (c.writer) c.writer->close();
  c.writer.reset();
  c.reader.reset();
  if (c.replaces && c.mode == Connection::Mode::None) {
    // Replaced without a record written: the file is left empty, never with the
    // records of an earlier run.
    std::error_code ec;
    fs::resize_file(c.path, 0, ec);
  }
}

Units::Units() : impl_(std::make_unique<Impl>(std::cin, std::cout, std::cerr)) {}
Units::Units(std::istream& in, std::ostream& out, std::ostream& err) : impl_(std::make_unique<Impl>(in, out, err)) {}
Units::~Units() {
  try {
    close_all();
  } catch (...) {
  }
}

void Units::set_chooser(Chooser chooser) { impl_->chooser = std::move(chooser); }

bool Units::open(int unit, std::string_view name, std::string_view status) {
  const bool old = is_old_status(status);
  std::string file;
  bool chosen = false;
  if (name.empty() || name.front() == '\0') {
    if (!impl_->chooser) return false;
    const auto pick = impl_->chooser(status);
    if (!pick || pick->empty()) return false;
    file = *pick;
    chosen = true;
  } else {
    file = trim_blanks(name);
    if (file.empty()) return false;
  }
  fs::path path(file);
  std::error_code ec;
  if (chosen) path = fs::absolute(path, ec);
  if (ec) return false;

  // A file may be connected to one unit only: an output named like an input would
  // otherwise destroy that input as soon as the first record is written.
  for (auto& [u, c] : impl_->units) {
    if (c.kind == Connection::Kind::File && same_file(c, path)) {
      if (u != unit) return false;
      return true;  // the same unit opened on its own file again: nothing changes
    }
  }

  if (old) {
    if (!fs::exists(path, ec) || fs::is_directory(path, ec)) return false;
    std::ifstream probe(path, std::ios::binary);
    if (!probe) return false;
  } else {
    if (fs::is_directory(path, ec)) return false;
    // Created when missing; an existing file is cut at the first record written (at the
    // stop when none is).
    std::ofstream create(path, std::ios::binary | std::ios::app);
    if (!create) return false;
  }

  auto it = impl_->units.find(unit);
  if (it != impl_->units.end()) {
    impl_->close(it->second);
    impl_->units.erase(it);
  }
  Connection& c = impl_->units[unit];
  c.kind = Connection::Kind::File;
  c.name = chosen ? path.string() : file;
  c.path = path;
  c.replaces = !old;
  return true;
}

bool Units::is_connected(int unit) const { return impl_->units.count(unit) != 0; }

std::string Units::name(int unit) const {
  auto it = impl_->units.find(unit);
  return it == impl_->units.end() ? std::string() : it->second.name;
}

int Units::line(int unit) const {
  auto it = impl_->units.find(unit);
  return it == impl_->units.end() ? 0 : it->second.line;
}

void Units::close_all() {
  // The stop: every record written so far reaches its file; files are disconnected,
  // the console units stay.
  for (auto it = impl_->units.begin(); it != impl_->units.end();) {
    impl_->close(it->second);
    if (it->second.kind == Connection::Kind::File)
      it = impl_->units.erase(it);
    else
      ++it;
  }
}

}  // namespace tavrin::records

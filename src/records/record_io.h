// The formatted record layer: every line the program writes or reads, on the console
// or in a file, goes through these operations. A format specification such as
// "(T20,'SIGMA ',I1,'   DIRECTION   ',F5.0)" describes the record; items are the
// values written or the variables filled.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_error.h"
#include "records/text.h"

namespace tavrin::records {

// A logical value as the program stores it: a 32-bit word, non-zero is true.
struct Logical {
  std::int32_t word = 0;
};

// One value handed to a write.
struct OutItem {
  enum class Kind { Integer, Real, Logical, Text } kind;
  std::int32_t i = 0;
  float r = 0.0f;
  std::string_view text;
};

// One variable filled by a read.
struct InItem {
  enum class Kind { Integer, Real, Logical, Text } kind;
  std::int32_t* i = nullptr;
  float* r = nullptr;
  Logical* l = nullptr;
  Text* text = nullptr;
};

using OutList = std::vector<OutItem>;
using InList = std::vector<InItem>;

// Flattening of the arguments of a write: scalars, texts and arrays (an array stands
// for its elements in order). double and size_t are refused on purpose: every real of
// the program is single precision and every integer 32 bits.
inline void add_out(OutList& l, std::int32_t v) { l.push_back({OutItem::Kind::Integer, v, 0.0f, {}}); }
inline void add_out(OutList& l, float v) { l.push_back({OutItem::Kind::Real, 0, v, {}}); }
inline void add_out(OutList& l, Logical v) { l.push_back({OutItem::Kind::Logical, v.word, 0.0f, {}}); }
inline void add_out(OutList& l, std::string_view v) { l.push_back({OutItem::Kind::Text, 0, 0.0f, v}); }
inline void add_out(OutList& l, const char* v) { add_out(l, std::string_view(v)); }
inline void add_out(OutList& l, const std::string& v) { add_out(l, std::string_view(v)); }
inline void add_out(OutList& l, const Text& v) { add_out(l, v.view()); }
inline void add_out(OutList& l, std::span<const std::int32_t> v) { for (auto x : v) add_out(l, x); }
inline void add_out(OutList& l, std::span<const float> v) { for (auto x : v) add_out(l, x); }
// A span of characters: each character is a one-character text item ("97A1").
inline void add_out(OutList& l, std::span<const char> v) {
  for (const char& c : v) add_out(l, std::string_view(&c, 1));
}
void add_out(OutList&, double) = delete;
void add_out(OutList&, std::size_t) = delete;

inline void add_in(InList& l, std::int32_t& v) { l.push_back({InItem::Kind::Integer, &v, nullptr, nullptr, nullptr}); }
inline void add_in(InList& l, float& v) { l.push_back({InItem::Kind::Real, nullptr, &v, nullptr, nullptr}); }
inline void add_in(InList& l, Logical& v) { l.push_back({InItem::Kind::Logical, nullptr, nullptr, &v, nullptr}); }
inline void add_in(InList& l, Text& v) { l.push_back({InItem::Kind::Text, nullptr, nullptr, nullptr, &v}); }
inline void add_in(InList& l, std::span<std::int32_t> v) { for (auto& x : v) add_in(l, x); }
inline void add_in(InList& l, std::span<float> v) { for (auto& x : v) add_in(l, x); }

template <class... A>
OutList out_list(const A&... items) {
  OutList l;
  l.reserve(sizeof...(items));
  (add_out(l, items), ...);
  return l;
}
template <class... A>
InList in_list(A&... items) {
  InList l;
  l.reserve(sizeof...(items));
  (add_in(l, items), ...);
  return l;
}

// Outcome of a read with an error branch.
enum class ReadStatus { Ok, Error, End };

// The table of connections: which unit is the keyboard, the screen, the error stream
// or which file. Units 5, 6 and 0 are connected from the start.
class Units {
 public:
  // The process's standard input, output and error stream.
  Units();
  // Given streams, for tests and for a quiet run (they must outlive the table).
  Units(std::istream& in, std::ostream& out, std::ostream& err);
  ~Units();
  Units(const Units&) = delete;
  Units& operator=(const Units&) = delete;

  // Lets the user pick a file when a unit is opened without a name; receives the open
  // status ("old" or another) and returns the chosen path, or nothing when the user gives up.
  using Chooser = std::function<std::optional<std::string>(std::string_view status)>;
  void set_chooser(Chooser chooser);

  // Connects unit to a file. status "old": the file must exist, and is opened once, here;
  // "unknown": its records go to a temporary file beside it, which replaces it when the
  // run completes (commit_all). An empty name (first character NUL) asks the chooser.
  // Returns false when the open fails (the error branch); the unit then stays
  // unconnected and open_failure() says why.
  bool open(int unit, std::string_view name, std::string_view status);
  // Connects unit to a text held in memory, read as a file of that content; name is what
  // messages and name() give. Writing to the unit fails.
  void open_text(int unit, std::string_view name, std::string text);
  // Why the last open failed: the system's reason ("No such file or directory", "Is a
  // directory", "Permission denied"), or "Is the same file as 'DATA' (unit 4)" when the
  // file is already connected to another unit; empty after an open that worked.
  const std::string& open_failure() const;
  bool is_connected(int unit) const;
  // Name of the file connected to unit: the full path when chosen, the name as opened otherwise.
  std::string name(int unit) const;
  // Number of the last record read from or written to unit (1 for the first line).
  int line(int unit) const;

  // The run is complete: flushes the console streams, brings every file written to the
  // disk and puts it in place of its target, closes every file. A RecordError naming the
  // file and the system's reason when one of them fails; no target is then replaced and
  // abandon_all keeps the files.
  void commit_all();
  // The run stops before its end (an error, an open that failed): every file being
  // written is closed and kept as TARGET.incomplete, its target left as it was, and one
  // line on the error stream names it ("Unfinished output kept as 'OUTPUT.incomplete';
  // 'OUTPUT' is left untouched"). Files only read are closed. The destructor does the
  // same with what is left.
  void abandon_all() noexcept;
  // The stop of a complete run: commit_all.
  void close_all();

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// --- Engine entry points (non-template) ---------------------------------------------
void write_items(Units& units, int unit, std::string_view format, const OutList& items);
void write_items(Text& variable, std::string_view format, const OutList& items);
ReadStatus read_items(Units& units, int unit, std::string_view format, const InList& items, bool has_error_branch);
ReadStatus read_items(const Text& variable, std::string_view format, const InList& items, bool has_error_branch);
void write_list_items(Units& units, int unit, const OutList& items);
ReadStatus read_list_items(Units& units, int unit, const InList& items, bool has_error_branch);
ReadStatus read_list_items(const Text& variable, const InList& items, bool has_error_branch);

// --- What the rest of the program calls ---------------------------------------------

// Formatted write to a unit, or into a text variable (one record, blank-filled).
template <class... A>
void write(Units& units, int unit, std::string_view format, const A&... items) {
  write_items(units, unit, format, out_list(items...));
}
template <class... A>
void write(Text& variable, std::string_view format, const A&... items) {
  write_items(variable, format, out_list(items...));
}

// Formatted read without an error branch: a failure throws RecordError.
template <class... A>
void read(Units& units, int unit, std::string_view format, A&... items) {
  read_items(units, unit, format, in_list(items...), false);
}
template <class... A>
void read(const Text& variable, std::string_view format, A&... items) {
  read_items(variable, format, in_list(items...), false);
}
// Formatted read with an error branch: a failure, and the end of the file, are returned.
template <class... A>
[[nodiscard]] ReadStatus read_or_status(Units& units, int unit, std::string_view format, A&... items) {
  return read_items(units, unit, format, in_list(items...), true);
}
template <class... A>
[[nodiscard]] ReadStatus read_or_status(const Text& variable, std::string_view format, A&... items) {
  return read_items(variable, format, in_list(items...), true);
}

// Free-format (list-directed) write: one record.
template <class... A>
void write_list(Units& units, int unit, const A&... items) {
  write_list_items(units, unit, out_list(items...));
}
// Free-format read without an error branch.
template <class... A>
void read_list(Units& units, int unit, A&... items) {
  read_list_items(units, unit, in_list(items...), false);
}
// Free-format read with an error branch.
template <class... A>
[[nodiscard]] ReadStatus read_list_or_status(Units& units, int unit, A&... items) {
  return read_list_items(units, unit, in_list(items...), true);
}
template <class... A>
[[nodiscard]] ReadStatus read_list_or_status(const Text& variable, A&... items) {
  return read_list_items(variable, in_list(items...), true);
}

// The stop: ends the run with status 0, its files put in place as by commit_all.
[[noreturn]] inline void stop() { throw StopRun{0}; }

}  // namespace tavrin::records

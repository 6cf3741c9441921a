// A format specification parsed once into a flat list of edit items, and the walker
// that hands out its items in the order of format control (groups, repeat counts,
// reversion to the last outermost group when items remain at the final parenthesis).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::records {

struct EditItem {
  enum class Op {
    Data,        // I F E A L Z: takes one value
    Literal,     // 'text'
    Skip,        // nX
    Column,      // Tc
    Slash,       // end of record
    GroupBegin,  // r( ; n = r, jump = index of the matching GroupEnd
    GroupEnd,    // )  ; jump = index of the matching GroupBegin
  } op = Op::Slash;
  char code = 0;           // Data: 'I', 'F', 'E', 'A', 'L', 'Z'
  int width = 0;           // Data: w (A without width: 0 and has_width false)
  bool has_width = false;
  int decimals = 0;        // F and E: d
  int n = 1;               // Data: repeat count (rD); Skip: columns; Column: column; GroupBegin: repeat
  std::size_t jump = 0;
  std::string text;        // Literal

  static EditItem of(Op o) {
    EditItem e;
    e.op = o;
    return e;
  }
};

struct Format {
  std::vector<EditItem> items;
  // Where scanning resumes when the final parenthesis is reached and items remain:
  // the GroupBegin of the last group of the outermost level, or 0.
  std::size_t reversion = 0;
  bool has_data = false;
};

// Thrown by the parser; the engine turns it into a RecordError naming the unit.
struct FormatSyntaxError {
  std::string detail;
};

Format parse_format(std::string_view layout);
// The parsed form of layout, parsed at its first use and kept by its text.
const Format& cached_format(std::string_view layout);

// Hands out the edit items of a format in scanning order. Group bookkeeping is done
// here, so next() returns only Data, Literal, Skip, Column, Slash or End.
class FormatWalker {
 public:
  struct Step {
    enum class Kind { Item, End } kind;
    const EditItem* item = nullptr;
  };
  explicit FormatWalker(const Format& f) : f_(f) {}
  Step next();
  // Resume at the reversion point (the caller has ended the record).
  void revert();

 private:
  struct Loop {
    std::size_t begin;
    int remaining;
  };
  const Format& f_;
  std::size_t pc_ = 0;
  std::vector<Loop> loops_;
  const EditItem* repeating_ = nullptr;
  int repeat_left_ = 0;
};

}  // namespace tavrin::records

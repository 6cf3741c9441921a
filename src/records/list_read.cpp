// Free-format read: values separated by blanks, tabs or one comma, spread over as many
// records as needed; "/" ends the read, "r*v" repeats a value, "r*" and an empty
// place between commas leave their items unchanged.
#include <cstdint>
#include <optional>
#include <string>

#include "records/input_line.h"
#include "records/numeric_input.h"
#include "records/quoted_text.h"
#include "records/read_failure.h"
#include "records/record_ends.h"
#include "records/record_io.h"

namespace tavrin::records {

namespace {

struct SlashSeen {};

bool blank(char c) { return c == ' ' || c == '\t'; }
bool ends_word(char c) { return blank(c) || c == ',' || c == '/'; }

// One value of the input: its text (nothing for a null value) and where it stood
// (columns counted with tabs expanded).
struct Value {
  std::optional<std::string> text;
  bool quoted = false;
  std::size_t first_column = 0;
  std::size_t last_column = 0;
};

// The largest repeat count read: more than any read has items.
constexpr std::int64_t kMaxRepeat = 2147483647;

class ValueScanner {
 public:
  explicit ValueScanner(RecordSource& src) : src_(src) {}

  // The next value with its repeat count.
  Value next(int& repeat) {
    repeat = 1;
    for (;;) {
      if (!have_) {
        line_ = next_record_of(src_);
        if (first_line_ == 0) first_line_ = src_.line();
        pos_ = counted_index_ = counted_columns_ = 0;
        have_ = true;
      }
      while (pos_ < rec_().size() && blank(rec_()[pos_])) ++pos_;
      if (pos_ >= rec_().size()) {
        have_ = false;  // a value never continues on the next record
        continue;
      }
      const char c = rec_()[pos_];
      if (c == ',') {
        ++pos_;
        if (comma_seen_) {
          Value null;
          null.first_column = null.last_column = column(pos_);
          return null;
        }
        comma_seen_ = true;  // the comma of the separator after the last value
        continue;
      }
      if (c == '/') throw SlashSeen{};
      return value(repeat);
    }
  }

 // Line of the first record of the read (0 before it).
  int first_line() const { return first_line_; }

 private:
  // The columns before raw index i (tabs expanded): the 1-based column of the character
  // before it. Asked for in increasing order along a line, so it is worked out as the
  // scan goes rather than from the start of the line each time.
  std::size_t column(std::size_t i) {
    if (i < counted_index_) counted_index_ = counted_columns_ = 0;
    counted_columns_ = line_.column_after(counted_columns_, counted_index_, i);
    counted_index_ = i;
    return counted_columns_;
  }

  Value value(int& repeat) {
    Value v;
    const std::size_t start = pos_;
    v.first_column = column(pos_) + 1;
    // A repeat count: digits followed by '*'.
    std::size_t k = pos_;
    while (k < rec_().size() && rec_()[k] >= '0' && rec_()[k] <= '9') ++k;
    if (k > pos_ && k < rec_().size() && rec_()[k] == '*') {
      std::int64_t r = 0;
      for (std::size_t d = pos_; d < k && r <= kMaxRepeat; ++d) r = r * 10 + (rec_()[d] - '0');
      pos_ = k + 1;
      if (r == 0 || r > kMaxRepeat) {
        std::size_t end = pos_;
        while (end < rec_().size() && !ends_word(rec_()[end])) ++end;
        v.last_column = column(end);
        throw src_.error(r == 0 ? kZeroRepeat : kOutOfRange,
                         "columns " + std::to_string(v.first_column) + "-" + std::to_string(v.last_column) +
                             ", found " + quote(std::string_view(rec_()).substr(start, end - start)));
      }
      repeat = static_cast<int>(r);
      if (pos_ >= rec_().size() || ends_word(rec_()[pos_])) {  // r*: r null values
        v.last_column = column(pos_);
        after_value();
        return v;
      }
    }
    const char c = rec_()[pos_];
    std::string t;
    if (c == '\'' || c == '"') {
      v.quoted = true;
      ++pos_;
      while (pos_ < rec_().size()) {
        if (rec_()[pos_] == c) {
          if (pos_ + 1 < rec_().size() && rec_()[pos_ + 1] == c) {
            t += c;
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        t += rec_()[pos_++];
      }
    } else {
      while (pos_ < rec_().size() && !ends_word(rec_()[pos_])) t += rec_()[pos_++];
    }
    v.last_column = column(pos_);
    v.text = std::move(t);
    after_value();
    return v;
  }

  // The separator after a value: blanks and at most one comma.
  void after_value() {
    while (pos_ < rec_().size() && blank(rec_()[pos_])) ++pos_;
    comma_seen_ = pos_ < rec_().size() && rec_()[pos_] == ',';
    if (comma_seen_) ++pos_;
  }

  const std::string& rec_() const { return line_.raw(); }

  RecordSource& src_;
  InputLine line_;
  int first_line_ = 0;
  std::size_t pos_ = 0;
  std::size_t counted_index_ = 0, counted_columns_ = 0;
  bool have_ = false;
  bool comma_seen_ = true;  // a comma at the very start stands for a null value
};

void store(const Value& v, const InItem& item, std::size_t index, const RecordSource& src) {
  if (!v.text) return;  // null value: the item keeps its value
  const std::string& t = *v.text;
  Parse p = Parse::Ok;
  switch (item.kind) {
    case InItem::Kind::Text:
      *item.text = t;
      return;
    case InItem::Kind::Integer:
      p = v.quoted || t.empty() ? Parse::Illegal : parse_integer(t, *item.i);
      break;
    case InItem::Kind::Real:
      p = v.quoted || t.empty() ? Parse::Illegal : parse_real(t, 0, *item.r);
      break;
    case InItem::Kind::Logical:
      p = v.quoted ? Parse::Illegal : parse_logical(t, item.l->word);
      break;
  }
  if (p != Parse::Ok)
    throw src.error(parse_message(p, item.kind == InItem::Kind::Logical),
                    "item " + std::to_string(index + 1) + ", columns " + std::to_string(v.first_column) + "-" +
                        std::to_string(v.last_column) + ", found " + quote(t));
}

ReadStatus run_list_read(const InList& items, RecordSource& src, bool has_error_branch) {
  return settle_read(src, has_error_branch, [&] {
    ValueScanner scan(src);
    std::size_t i = 0;
    try {
      while (i < items.size()) {
        int repeat = 1;
        const Value v = scan.next(repeat);
        for (int r = 0; r < repeat && i < items.size(); ++r, ++i) store(v, items[i], i, src);
      }
    } catch (const SlashSeen&) {
      // A slash ends the read: the items not yet filled keep their values.
    } catch (const EndOfFile&) {
      // The values of one read may run over several lines: say where they began and how
      // many were there, since the line of the end alone misleads.
      if (has_error_branch || scan.first_line() == 0) throw;
      throw src.end_error("the read that began at line " + std::to_string(scan.first_line()) + " found " +
                          std::to_string(i) + " of its " + std::to_string(items.size()) + " values");
    }
  });
}

}  // namespace

ReadStatus read_list_items(Units& units, int unit, const InList& items, bool has_error_branch) {
  try {
    UnitSource src(units.impl(), unit);
    return run_list_read(items, src, has_error_branch);
  } catch (const RecordError&) {
    if (has_error_branch) return ReadStatus::Error;
    throw;
  }
}

ReadStatus read_list_items(const Text& variable, const InList& items, bool has_error_branch) {
  TextSource src(variable);
  return run_list_read(items, src, has_error_branch);
}

}  // namespace tavrin::records

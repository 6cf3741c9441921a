// Free-format read: values separated by blanks, tabs or one comma, spread over as many
// records as needed; "/" ends the read, "r*v" repeats a value, "r*" and an empty
// place between commas leave their items unchanged.
#include <optional>
#include <string>

#include "records/numeric_input.h"
#include "records/read_failure.h"
#include "records/record_ends.h"
#include "records/record_io.h"

namespace tavrin::records {

namespace {

struct SlashSeen {};

bool blank(char c) { return c == ' ' || c == '\t'; }
bool ends_word(char c) { return blank(c) || c == ',' || c == '/'; }

// One value of the input: its text (nothing for a null value) and where it stood.
struct Value {
  std::optional<std::string> text;
  bool quoted = false;
  std::size_t first_column = 0;
  std::size_t last_column = 0;
};

class ValueScanner {
 public:
  explicit ValueScanner(RecordSource& src) : src_(src) {}

  // The next value with its repeat count.
  Value next(int& repeat) {
    repeat = 1;
    for (;;) {
      if (!have_) {
        rec_ = next_record_of(src_);
        pos_ = 0;
        have_ = true;
      }
      while (pos_ < rec_.size() && blank(rec_[pos_])) ++pos_;
      if (pos_ >= rec_.size()) {
        have_ = false;  // a value never continues on the next record
        continue;
      }
      const char c = rec_[pos_];
      if (c == ',') {
        ++pos_;
        if (comma_seen_) {
          Value null;
          null.first_column = null.last_column = pos_;
          return null;
        }
        comma_seen_ = true;  // the comma of the separator after the last value
        continue;
      }
      if (c == '/') throw SlashSeen{};
      return value(repeat);
    }
  }

 private:
  Value value(int& repeat) {
    Value v;
    v.first_column = pos_ + 1;
    // A repeat count: digits followed by '*'.
    std::size_t k = pos_;
    while (k < rec_.size() && rec_[k] >= '0' && rec_[k] <= '9') ++k;
    if (k > pos_ && k < rec_.size() && rec_[k] == '*') {
      const std::string digits = rec_.substr(pos_, k - pos_);
      repeat = digits.size() > 6 ? 1000000 : std::stoi(digits);
      pos_ = k + 1;
      if (repeat == 0) repeat = 1;
      if (pos_ >= rec_.size() || ends_word(rec_[pos_])) {  // r*: r null values
        v.last_column = pos_;
        after_value();
        return v;
      }
    }
    const char c = rec_[pos_];
    std::string t;
    if (c == '\'' || c == '"') {
      v.quoted = true;
      ++pos_;
      while (pos_ < rec_.size()) {
        if (rec_[pos_] == c) {
          if (pos_ + 1 < rec_.size() && rec_[pos_ + 1] == c) {
            t += c;
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        t += rec_[pos_++];
      }
    } else {
      while (pos_ < rec_.size() && !ends_word(rec_[pos_])) t += rec_[pos_++];
    }
    v.last_column = pos_;
    v.text = std::move(t);
    after_value();
    return v;
  }

  // The separator after a value: blanks and at most one comma.
  void after_value() {
    while (pos_ < rec_.size() && blank(rec_[pos_])) ++pos_;
    comma_seen_ = pos_ < rec_.size() && rec_[pos_] == ',';
    if (comma_seen_) ++pos_;
  }

  RecordSource& src_;
  std::string rec_;
  std::size_t pos_ = 0;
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
                        std::to_string(v.last_column) + ", found '" + t + "'");
}

ReadStatus run_list_read(const InList& items, RecordSource& src, bool has_error_branch) {
  return settle_read(src, has_error_branch, [&] {
    try {
      ValueScanner scan(src);
      std::size_t i = 0;
      while (i < items.size()) {
        int repeat = 1;
        const Value v = scan.next(repeat);
        for (int r = 0; r < repeat && i < items.size(); ++r, ++i) store(v, items[i], i, src);
      }
    } catch (const SlashSeen&) {
      // A slash ends the read: the items not yet filled keep their values.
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

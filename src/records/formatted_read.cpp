// Formatted read: fields are cut from the record by position (short records read as
// if padded with blanks) and converted into the items in order.
#include <string>

#include "records/format_control.h"
#include "records/format_items.h"
#include "records/input_line.h"
#include "records/numeric_input.h"
#include "records/quoted_text.h"
#include "records/read_failure.h"
#include "records/record_ends.h"
#include "records/record_io.h"

namespace tavrin::records {

namespace {

// Holds the current record, the 0-based column where the next field starts, and how many fields
// have been read from this record; load() resets the column and the count so that messages count
// both from the start of each new record.
class InputRecord {
 public:
  void load(InputLine line) {
    rec_ = std::move(line);
    pos_ = 0;
    fields_ = 0;
  }
  // The next w columns, blanks past the end; with stop_at_comma a comma ends the
  // field early and is consumed. Returns the field and its first column (1-based).
  std::string take(std::size_t w, bool stop_at_comma, std::size_t& first_column) {
    first_column = pos_ + 1;
    std::string f;
    for (std::size_t k = 0; k < w; ++k) {
      // InputLine::at returns a blank past the end, so a short record reads as if padded. For
      // example, w = 5 starting at column 8 of a 10-column line gives 2 characters and 3 blanks.
      const char c = rec_.at(pos_);
      ++pos_;
      // The comma is consumed but not kept. With "12,34" and I5, the field is "12" and the next
      // field starts at "34".
      if (stop_at_comma && c == ',') break;
      f += c;
    }
    return f;
  }
  void skip(std::size_t n) { pos_ += n; }
  void move_to(std::size_t column0) { pos_ = column0; }
  int next_field_number() { return ++fields_; }

 private:
  InputLine rec_;
  std::size_t pos_ = 0;
  int fields_ = 0;
};

std::string remark_suffix(const std::string& remark) { return remark.empty() ? remark : "; " + remark; }

const char* code_kind(char code) {
  switch (code) {
    case 'I':
    case 'Z': return "an integer";
    case 'F':
    case 'E': return "a real";
    case 'L': return "a logical";
    default: return "a text";
  }
}

const char* item_kind(InItem::Kind k) {
  switch (k) {
    case InItem::Kind::Integer: return "an integer";
    case InItem::Kind::Real: return "a real";
    case InItem::Kind::Logical: return "a logical";
    case InItem::Kind::Text: return "a text";
  }
  return "";
}

void read_field(const EditItem& e, const InItem& item, std::size_t index, InputRecord& rec,
                const RecordSource& src) {
  using K = InItem::Kind;
  // The number is taken before any check, so it counts every data descriptor used on this record,
  // including one that then fails.
  const int number = rec.next_field_number();
  const bool fits = (e.code == 'I' && item.kind == K::Integer) || (e.code == 'Z' && item.kind == K::Integer) ||
                    ((e.code == 'F' || e.code == 'E') && item.kind == K::Real) ||
                    (e.code == 'L' && item.kind == K::Logical) || (e.code == 'A' && item.kind == K::Text);
  if (!fits)
    throw src.error(kItemMismatch, "item " + std::to_string(index + 1) + " is " + item_kind(item.kind) +
                                       ", descriptor " + e.code + " reads " + code_kind(e.code));
  std::size_t first = 0;
  if (e.code == 'A') {
    Text& t = *item.text;
    const std::size_t len = t.length();
    // An A descriptor without a width takes as many columns as the text item holds.
    const std::size_t w = e.has_width ? static_cast<std::size_t>(e.width) : len;
    const std::string f = rec.take(w, false, first);
    // A narrower item keeps the rightmost characters of the field.
    t = w > len ? std::string_view(f).substr(w - len) : std::string_view(f);
    return;
  }
  // An L field does not stop at a comma; every other code ends its field at one.
  const std::string f = rec.take(static_cast<std::size_t>(e.width), e.code != 'L', first);
  Parse p = Parse::Ok;
  switch (e.code) {
    case 'I': p = parse_integer(f, *item.i); break;
    case 'Z': p = parse_hex(f, *item.i); break;
    case 'F':
    case 'E': p = parse_real(f, e.decimals, *item.r); break;
    case 'L': p = parse_logical(f, item.l->word); break;
  }
  if (p != Parse::Ok) {
    // The last column comes from the characters kept, so a field cut short by a comma reports its
    // real span. For example, first 11 and "12x" give columns 11-13.
    const std::size_t last = first + (f.empty() ? 0 : f.size() - 1);
    throw src.error(parse_message(p, e.code == 'L'),
                    "field " + std::to_string(number) + ", columns " + std::to_string(first) + "-" +
                        std::to_string(last) + ", found " + quote(f) + remark_suffix(src.remark()));
  }
}

void next_record(InputRecord& rec, RecordSource& src) { rec.load(next_record_of(src)); }

// The input editor: cuts the fields from the current record and fills the items.
class InputEditor {
 public:
  // The first record is read at construction, before any item is edited.
  InputEditor(const InList& items, RecordSource& src) : items_(items), src_(src) { next_record(rec_, src_); }
  void data(const EditItem& e, std::size_t index) { read_field(e, items_[index], index, rec_, src_); }
  // On input a literal only skips as many columns as its text has.
  void literal(const EditItem& e) { rec_.skip(e.text.size()); }
  void skip(std::size_t n) { rec_.skip(n); }
  void column(std::size_t c) { rec_.move_to(c - 1); }
  // A slash or format reversion drops what is left of this record and loads the next.
  void end_record() { next_record(rec_, src_); }
  [[noreturn]] void no_data_for(std::size_t left) {
    throw src_.error("Format has no data descriptor for the remaining items", std::to_string(left) + " items left");
  }

 private:
  const InList& items_;
  RecordSource& src_;
  InputRecord rec_;
};

// The format lookup, the first record and every field are all run inside the lambda, so their
// errors reach settle_read alike.
ReadStatus run_read(std::string_view format, const InList& items, RecordSource& src, bool has_error_branch) {
  return settle_read(src, has_error_branch, [&] {
    const Format& f = format_for(format, src);
    InputEditor ed(items, src);
    control(f, items.size(), ed);
  });
}

}  // namespace

ReadStatus read_items(Units& units, int unit, std::string_view format, const InList& items, bool has_error_branch) {
  try {
    // Building UnitSource inside the try lets a unit that cannot be used give ReadStatus::Error
    // when there is an error branch; otherwise the RecordError propagates.
    UnitSource src(units.impl(), unit);
    return run_read(format, items, src, has_error_branch);
  } catch (const RecordError&) {
    if (has_error_branch) return ReadStatus::Error;  // the unit is not connected
    throw;
  }
}

ReadStatus read_items(const Text& variable, std::string_view format, const InList& items, bool has_error_branch) {
  TextSource src(variable);
  return run_read(format, items, src, has_error_branch);
}

}  // namespace tavrin::records

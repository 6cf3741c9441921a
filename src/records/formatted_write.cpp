// Formatted write: the items are paired with the data descriptors of the format and
// each record is built column by column (moves left or right, overwriting), then sent
// to its unit or text variable.
#include <string>

#include "records/format_control.h"
#include "records/format_items.h"
#include "records/number_text.h"
#include "records/record_ends.h"
#include "records/record_io.h"

namespace tavrin::records {

namespace {

// The record being built: its characters, its length (rightmost column written) and
// the position where the next character goes. Moves alone never lengthen it.
class OutputRecord {
 public:
  void put(std::string_view s) {
    if (pos_ + s.size() > buf_.size()) buf_.resize(pos_ + s.size(), ' ');
    buf_.replace(pos_, s.size(), s);
    pos_ += s.size();
    if (pos_ > length_) length_ = pos_;
  }
  void skip(std::size_t n) { pos_ += n; }
  void move_to(std::size_t column0) { pos_ = column0; }
  std::string_view text() const { return std::string_view(buf_).substr(0, length_); }
  void clear() {
    buf_.clear();
    length_ = pos_ = 0;
  }

 private:
  std::string buf_;
  std::size_t length_ = 0;
  std::size_t pos_ = 0;
};

const char* kind_name(OutItem::Kind k) {
  switch (k) {
    case OutItem::Kind::Integer: return "an integer";
    case OutItem::Kind::Real: return "a real";
    case OutItem::Kind::Logical: return "a logical";
    case OutItem::Kind::Text: return "a text";
  }
  return "";
}

std::string descriptor_name(const EditItem& e) {
  std::string s(1, e.code);
  if (e.has_width) s += std::to_string(e.width);
  if (e.code == 'F' || e.code == 'E') s += "." + std::to_string(e.decimals);
  return s;
}

std::string text_field(std::string_view v, const EditItem& e) {
  if (!e.has_width) return std::string(v);
  const std::size_t w = static_cast<std::size_t>(e.width);
  if (v.size() >= w) return std::string(v.substr(0, w));
  return std::string(w - v.size(), ' ') + std::string(v);
}

// The text of one item under one data descriptor.
std::string field(const EditItem& e, const OutItem& v, std::size_t index, const RecordSink& sink) {
  using K = OutItem::Kind;
  switch (e.code) {
    case 'I':
      if (v.kind == K::Integer) return integer_field(v.i, e.width);
      break;
    case 'Z':
      if (v.kind == K::Integer) return hex_field(v.i, e.width);
      break;
    case 'F':
      if (v.kind == K::Real) return fixed_field(v.r, e.width, e.decimals);
      break;
    case 'E':
      if (v.kind == K::Real) return exponent_field(v.r, e.width, e.decimals);
      break;
    case 'A':
      if (v.kind == K::Text) return text_field(v.text, e);
      break;
    case 'L':
      if (v.kind == K::Logical) return logical_field(v.i, e.width);
      break;
  }
  throw sink.error("Data item does not match its edit descriptor",
                   "item " + std::to_string(index + 1) + " is " + kind_name(v.kind) + ", descriptor " +
                       descriptor_name(e));
}

// The output editor: builds each record and sends it to the sink when it ends.
class OutputEditor {
 public:
  OutputEditor(const OutList& items, RecordSink& sink) : items_(items), sink_(sink) {}
  void data(const EditItem& e, std::size_t index) { rec_.put(field(e, items_[index], index, sink_)); }
  void literal(const EditItem& e) { rec_.put(e.text); }
  void skip(std::size_t n) { rec_.skip(n); }
  void column(std::size_t c) { rec_.move_to(c - 1); }
  void end_record() {
    sink_.put(rec_.text());
    rec_.clear();
  }
  [[noreturn]] void no_data_for(std::size_t left) {
    throw sink_.error("Format has no data descriptor for the remaining items", std::to_string(left) + " items left");
  }

 private:
  const OutList& items_;
  RecordSink& sink_;
  OutputRecord rec_;
};

void run_write(const Format& f, const OutList& items, RecordSink& sink) {
  OutputEditor ed(items, sink);
  control(f, items.size(), ed);
  ed.end_record();
}

}  // namespace

void write_items(Units& units, int unit, std::string_view format, const OutList& items) {
  UnitSink sink(units.impl(), unit);
  run_write(format_for(format, sink), items, sink);
}

void write_items(Text& variable, std::string_view format, const OutList& items) {
  // Built aside and stored at the end, so a failed write leaves the variable as it was.
  Text record(variable.length());
  TextSink sink(record);
  run_write(format_for(format, sink), items, sink);
  variable = record.view();
}

}  // namespace tavrin::records

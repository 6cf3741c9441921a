// Free-format write: one record, opening with a blank; integers as I12, reals in the
// 11-column fixed form or the 15-column exponent form, logicals as L2, texts as they
// stand with one blank before a text that follows a number.
#include <string>

#include "records/number_text.h"
#include "records/record_ends.h"
#include "records/record_io.h"

namespace tavrin::records {

void write_list_items(Units& units, int unit, const OutList& items) {
  UnitSink sink(units.impl(), unit);
  std::string rec = " ";
  bool after_number = false;
  for (const OutItem& v : items) {
    switch (v.kind) {
      case OutItem::Kind::Integer:
        rec += integer_field(v.i, 12);
        after_number = true;
        break;
      case OutItem::Kind::Real:
        rec += free_real(v.r);
        after_number = true;
        break;
      case OutItem::Kind::Logical:
        rec += logical_field(v.i, 2);
        after_number = true;
        break;
      case OutItem::Kind::Text:
        if (after_number) rec += ' ';
        rec += v.text;
        after_number = false;
        break;
    }
  }
  sink.put(rec);
}

}  // namespace tavrin::records

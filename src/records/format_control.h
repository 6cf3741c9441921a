// Format control: the one loop that walks a parsed format against the items of a
// statement. Data descriptors take the items in order; literals, moves and slashes are
// handed over as they come; after the last item the walk goes on to the next data
// descriptor or the final parenthesis; items left at the final parenthesis end the
// record and resume at the reversion point. The editor (output or input) does the rest.
#pragma once

#include <cstddef>

#include "records/format_items.h"

namespace tavrin::records {

// Editor: data(item, index), literal(item), skip(n), column(c), end_record(), and
// no_data_for(left), which must throw (a format whose reversion takes no item would
// otherwise turn forever).
template <class Editor>
void control(const Format& f, std::size_t n_items, Editor& ed) {
  FormatWalker walker(f);
  std::size_t next = 0;
  bool took_since_reversion = false;
  for (;;) {
    const auto step = walker.next();
    if (step.kind == FormatWalker::Step::Kind::End) {
      if (next >= n_items) return;
      if (!took_since_reversion) ed.no_data_for(n_items - next);
      ed.end_record();
      walker.revert();
      took_since_reversion = false;
      continue;
    }
    const EditItem& e = *step.item;
    switch (e.op) {
      case EditItem::Op::Data:
        if (next >= n_items) return;
        ed.data(e, next);
        ++next;
        took_since_reversion = true;
        break;
      case EditItem::Op::Literal:
        ed.literal(e);
        break;
      case EditItem::Op::Skip:
        ed.skip(static_cast<std::size_t>(e.n));
        break;
      case EditItem::Op::Column:
        ed.column(static_cast<std::size_t>(e.n));
        break;
      case EditItem::Op::Slash:
        ed.end_record();
        break;
      default:
        break;
    }
  }
}

}  // namespace tavrin::records

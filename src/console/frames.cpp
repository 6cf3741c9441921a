#include "console/frames.h"

#include <string>

#include "records/text.h"
#include "records/text_length.h"

namespace tavrin::console {

namespace rec = tavrin::records;

void submenuhead(Console& c, std::string_view name, std::string_view version, std::string_view date) {
  const int out = c.io.iuout;
  rec::write(c.units, out, "(1x,50('@'))");
  // The name keeps its trailing blanks, so the version always starts in the same column.
  rec::Text title(33, std::string("@ subroutine ").append(name));
  rec::Text tag(6, std::string("v").append(rec::stretch(version)));
  rec::write(c.units, out, "(1x,a33,1x,a5,1x,a10)", title, tag.trimmed_right(), date);
  rec::write(c.units, out, "(1x,1('@'),49('='))");
}

void menutail(Console& c) { rec::write(c.units, c.io.iuout, "(1x,50('@'))"); }

void errorhead(Console& c, std::string_view name, std::string_view, std::string_view) {
  const int out = c.io.iuerrout;
  constexpr std::string_view kSide = "(1x,'***',19x,a6,19x,'***')";
  rec::write(c.units, out, "(1x,50('*'))");
  rec::write(c.units, out, "(1x,50('*'))");
  rec::write(c.units, out, kSide, " ");
  rec::write(c.units, out, "(1x,'***',10x,'subroutine ',a13,10x,'***')", name);
  rec::write(c.units, out, kSide, " ");
  rec::write(c.units, out, kSide, "ERROR ");
  rec::write(c.units, out, kSide, " ");
  rec::write(c.units, out, "(1x,50('*'))");
  rec::write(c.units, out, "(1x,50('*'))");
}

void warninghead(Console& c, std::string_view name, std::string_view, std::string_view) {
  const int out = c.io.iuerrout;
  rec::write(c.units, out, "(1x,50('/'))");
  rec::write(c.units, out, "(1x,'///',10x,'subroutine ',a13,10x,'///')", name);
  rec::write(c.units, out, "(1x,'///',18x,a8,18x,'///')", "WARNING ");
  rec::write(c.units, out, "(1x,50('/'))");
}

namespace {

// Waits for one line on the error input unit; its content is ignored. A line that cannot
// be read asks again; the end of the input cannot bring the line any more, so the run
// goes on as if RETURN had been pressed.
void pause_for_return(Console& c) {
  if (!is_true(c.io.pausemsg)) return;
  rec::Text answer(1);
  for (;;) {
    rec::write(c.units, c.io.iuerrout, "(5(1x,a))",
               is_true(c.io.cmdopen) ? "===> HIT RETURN TO RESUME COMMANDS" : "===> HIT RETURN TO CONTINUE");
    const rec::ReadStatus st = rec::read_or_status(c.units, c.io.iuerrin, "(a)", answer);
    if (st != rec::ReadStatus::Error) return;
  }
}

}  // namespace

void errortail00(Console& c) {
  pause_for_return(c);
  rec::write(c.units, c.io.iuerrout, "(1x,50('*'))");
}

void warningtail00(Console& c) {
  pause_for_return(c);
  rec::write(c.units, c.io.iuerrout, "(1x,50('/'))");
}

}  // namespace tavrin::console

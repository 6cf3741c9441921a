/*
 * Gives the console its unit numbers and switches at the start of a run and lists them in a framed
 * section. set_up_console writes every setting and opens a section head. With flag 0 it then calls
 * list_console_settings, which adds its own head and closes with menutail. Frames, prompts and the
 * file chooser read only what is set here.
 */
#include "console/console_setup.h"

#include "console/frames.h"

namespace tavrin::console {

namespace rec = tavrin::records;

void set_up_console(Console& c, const std::int32_t& flag) {
  IoSettings& io = c.io;
  // Input and output both use units 5 and 6, whether for the dialogue or for the error frames.
  io.iuin = 5;
  io.iuout = 6;
  io.iuerrin = 5;
  io.iuerrout = 6;
  io.plotopen = logical(false);
  io.cmdopen = logical(false);
  // Minimum and more output are on and maximum output is off, so prompts show their dotted lines
  // and defaults. Slot 0 is never set.
  for (int i = 1; i <= 2; ++i) io.outlevel[i] = logical(true);
  io.outlevel[3] = logical(false);
  io.pausemsg = logical(true);
  // The section stays open: no rule closes it unless the listing follows.
  submenuhead(c, "initsio2   ", " 4.0", "2012-04-25");
  rec::write(c.units, io.iuout, "(1x,a)", "INITIALIZING INPUT/OUTPUT");
  // With flag 0 the listing goes to the standard output unit that was just set; any other flag
  // leaves the section without its listing.
  if (flag == 0) list_console_settings(c, io.iuout);
}

void list_console_settings(Console& c, const std::int32_t& unit) {
  const IoSettings& io = c.io;
  // Integers are shown in a field two characters wide and logicals in a field two characters wide.
  constexpr std::string_view kInt = "(1x,a,1x,i2)";
  constexpr std::string_view kLog = "(1x,a,1x,l2)";
  submenuhead(c, "writesio   ", " 2.0", "2024-06-05");
  rec::write(c.units, unit, "(1x,a)", "INPUT/OUTPUT SET UP:");
  rec::write(c.units, unit, kInt, "standard  input unit        =", io.iuin);
  rec::write(c.units, unit, kInt, "standard output unit        =", io.iuout);
  rec::write(c.units, unit, kInt, "error     input unit        =", io.iuerrin);
  rec::write(c.units, unit, kInt, "error    output unit        =", io.iuerrout);
  rec::write(c.units, unit, kLog, "minimum output enabled      :", io.outlevel[1]);
  rec::write(c.units, unit, kLog, "more    output enabled      :", io.outlevel[2]);
  rec::write(c.units, unit, kLog, "maximum output enabled      :", io.outlevel[3]);
  rec::write(c.units, unit, kLog, "command file open status    :", io.cmdopen);
  // set_up_console leaves cmdopen false, so a listing made right after setup has no command file
  // lines.
  if (is_true(io.cmdopen)) {
    rec::write(c.units, unit, kInt, "command file input unit     =", io.iucmd);
    rec::write(c.units, unit, kInt, "command file input index    =", io.icmdindex);
  }
  rec::write(c.units, unit, kLog, "plot    file open status    :", io.plotopen);
  rec::write(c.units, unit, kLog, "pause after warning or error:", io.pausemsg);
  menutail(c);
}

}  // namespace tavrin::console

/*
 * Fills the console's run information record at the start of a run and runs the dialogue for the
 * run information code. gather_run_info writes the main program into entry 1 and stores code 0
 * through choose_run_info_code in mode 5. When asked, it then fills the user, host, system and
 * hardware, and it takes the start date, time, processor time and clock count last.
 * choose_run_info_code picks a starting code by mode, may show the menu and prompt, and stores the
 * result in c.run_info.icode only for modes 0..5.
 */
#include "console/run_start.h"

#include "console/frames.h"
#include "console/prompts.h"
#include "platform/run_queries.h"

namespace tavrin::console {

namespace rec = tavrin::records;

namespace {
// Name, version and date shown in this file's warning and submenu frame heads; the name is padded
// with blanks to 11 characters.
constexpr std::string_view kName = "swpinfo    ";
constexpr std::string_view kVersion = " 1.1";
constexpr std::string_view kDate = "2021-02-27";
}  // namespace

void gather_run_info(Console& c, std::string_view name, std::string_view version, std::string_view date,
                     bool who_and_where) {
  RunInfo& ri = c.run_info;
  // The tables are read 1-based, so entry 1 is the main program; entry 0 is not written here.
  ri.ilev = 1;
  ri.pname[ri.ilev] = name;
  ri.pvers[ri.ilev] = version;
  ri.pdate[ri.ilev] = date;
  ri.iword2 = 0;
  std::int32_t scratch = 0;
  // Mode 5 sets the code to 0, announces the initialisation and stores 0 in icode without asking;
  // scratch only receives that 0.
  choose_run_info_code(c, scratch, 5);
  if (who_and_where) {
    platform::username(c.platform, ri.usern);
    platform::hostname(c.platform, ri.hostn);
    platform::osversion(c.platform, ri.osname);
    platform::hardinfo(c.platform, ri.hardw);
  }
  // The start readings come after the platform queries, so the time spent on those queries falls
  // outside the elapsed and processor times that write_run_tail measures.
  platform::date10_time8(c.platform, ri.date0, ri.time0);
  ri.cpu0 = c.platform.processor_time();
  ri.iclk0 = c.platform.system_clock().count;
}

void choose_run_info_code(Console& c, std::int32_t& code, const std::int32_t& mode) {
  const IoSettings& io = c.io;
  constexpr std::string_view kCodeLine = "(1x,a,1x,i5)";
  // Modes 0 and 1 check the caller's code: for example 7 writes a warning listing 7, min 0 and max
  // 3, then resets the code to 0.
  if (mode == 0 || mode == 1) {
    if (code < 0 || code > 3) {
      warninghead(c, kName, kVersion, kDate);
      rec::write(c.units, io.iuout, "(1x,a)", "RUN INFO CODE OUT OF RANGE:");
      rec::write(c.units, io.iuout, kCodeLine, " run info code =", code);
      rec::write(c.units, io.iuout, kCodeLine, " min =", std::int32_t{0});
      rec::write(c.units, io.iuout, kCodeLine, " max =", std::int32_t{3});
      code = 0;
      rec::write(c.units, io.iuout, kCodeLine, "==> RESET run info code =", code);
      warningtail00(c);
    }
  } else if (mode == 2 || mode == 3) {
    // Modes 2 and 3 ignore the code handed in and start from the stored one.
    code = c.run_info.icode;
  } else if (mode == 4 || mode == 5) {
    code = 0;
    if (mode == 5) {
      submenuhead(c, kName, kVersion, kDate);
      rec::write(c.units, io.iuout, "(1x,a)", "INITIALISING RUN INFO");
    }
  }
  // Only the even modes show the menu and ask; modes 1, 3 and 5 store their code silently.
  if (mode == 0 || mode == 2 || mode == 4) {
    constexpr std::string_view kDashes = "-------------------------------------------";
    submenuhead(c, kName, kVersion, kDate);
    rec::write(c.units, io.iuout, "(1x,a)", kDashes);
    rec::write(c.units, io.iuout, "(1x,a)", "   RUN INFORMATION TO WRITE AND PLOT");
    rec::write(c.units, io.iuout, "(1x,a)", kDashes);
    rec::write(c.units, io.iuout, kCodeLine, "run info code current value =", code);
    rec::write(c.units, io.iuout, "(1x,a)", "date+user+host+os+hardw+main+subr+cmnd...0");
    rec::write(c.units, io.iuout, "(1x,a)", "date+user+host+os+hardw+main+subr     ...1");
    rec::write(c.units, io.iuout, "(1x,a)", "date          +os+hardw+main+subr+cmnd...2");
    rec::write(c.units, io.iuout, "(1x,a)", "date          +os+hardw+main+subr     ...3");
    menutail(c);
    const rec::Text prompt(35, "run info code");
    std::int32_t status = 0;
    // The code is both the answer and the default: a refused answer is offered next.
    inintegvindef(c, code, prompt, code, 0, 3, status);
  }
  // Any other mode, for example 6, leaves both the caller's code and icode unchanged and only
  // warns.
  if (mode >= 0 && mode <= 5) {
    c.run_info.icode = code;
  } else {
    warninghead(c, kName, kVersion, kDate);
    rec::write(c.units, io.iuout, kCodeLine, "inter =", mode);
    rec::write(c.units, io.iuout, "(1x,a)", "===> NO ACTION");
    warningtail00(c);
  }
}

}  // namespace tavrin::console

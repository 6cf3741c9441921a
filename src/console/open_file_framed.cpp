/*
 * Opens a file on a unit for a named role, retrying or stopping when the open fails. Each attempt
 * may first announce the role in a section frame. In mode 0 the name is chosen on the console:
 * through the units' file chooser when the standard input is unit 5, or through inchardef
 * otherwise. Any other mode opens the given name once. It shows a failure in an error frame, a sad
 * face and StopRun, while mode 0 shows a warning frame and loops. On success name is replaced by
 * the base name of the opened path.
 */
#include "console/open_file_framed.h"

#include <algorithm>
#include <string>

#include "console/base_name.h"
#include "console/frames.h"
#include "console/pictures.h"
#include "console/prompts.h"
#include "records/text_length.h"

namespace tavrin::console {

namespace rec = tavrin::records;

namespace {
constexpr std::string_view kName = "opef2               ";
constexpr std::string_view kVersion = " 5.2";
constexpr std::string_view kDate = "2023-04-25";
// The work buffer holds at least this many characters, so a chosen path longer than the name
// passed in still fits.
constexpr std::size_t kWorkingLength = 250;
}  // namespace

void open_file_framed(Console& c, rec::Text& name, std::string_view role, std::int32_t unit, std::string_view status,
           std::int32_t mode) {
  const IoSettings& io = c.io;
  // A longer name handed in keeps all its characters: cutting it would open another file.
  rec::Text work(std::max(kWorkingLength, name.length()), name.view());
  const std::string role_shown(rec::stretch(role));
  // The label is cut or blank-filled to 40 characters before being used as the prompt and the
  // chooser's message.
  const rec::Text label(40, role_shown + " file name");
  const std::string label_shown(rec::stretch(label.view()));
  for (;;) {
    // Mode 7 skips the announcement on every attempt, not only the first.
    if (mode != 7) {
      submenuhead(c, kName, kVersion, kDate);
      rec::write(c.units, io.iuout, "(3(1x,a))", "OPENING", role_shown, "FILE");
      menutail(c);
    }
    bool opened = false;
    if (mode == 0 && io.iuin == 5) {
      rec::write(c.units, io.iuout, "(3(1x,a))", "Choose", label_shown);
      // An empty name hands the choice to the file chooser of the units.
      c.choosing = label_shown;
      opened = c.units.open(unit, std::string_view("\0", 1), status);
      // work takes the name the units recorded, which is the full path returned by the chooser.
      if (opened) work = c.units.name(unit);
    } else {
      if (mode == 0) {
        std::int32_t st = 0;
        // The previous attempt's name is offered as the default, so pressing RETURN retries the
        // same file.
        inchardef(c, work, label.view(), work.view(), st);
      }
      opened = c.units.open(unit, work.view(), status);
    }
    if (opened) {
      std::int32_t n = 0;
      // Only the last component goes back to the caller, cut or blank-filled to the length of
      // name.
      base_name(n, name, work.view());
      return;
    }
    // The frame heads go to the error output unit, but the failure lines below go to the standard
    // output unit.
    if (mode != 0) {
      errorhead(c, kName, kVersion, kDate);
    } else {
      warninghead(c, kName, kVersion, kDate);
    }
    rec::write(c.units, io.iuout, "(3(1x,a))", "COULD NOT OPEN", role_shown, "FILE");
    rec::write(c.units, io.iuout, "(3(1x,a))", "File name =", work);
    rec::write(c.units, io.iuout, "(1x,a,1x,i4)", "for unit =", unit);
    if (mode != 0) {
      rec::write(c.units, io.iuout, "(3(1x,a))", "===> STOPPING EXECUTION");
      errortail00(c);
      sorryface(c);
      // The run ends with status 1, kOpenFailureStatus, once the closing picture has been shown.
      throw rec::StopRun{kOpenFailureStatus};
    }
    rec::write(c.units, io.iuout, "(3(1x,a))", "===> RETRYING");
    warningtail00(c);
  }
}

}  // namespace tavrin::console

/*
 * Writes the start-of-run banner to the console's output unit as formatted records. Framed by
 * rules and separators, it shows the program's name, version and date, then the start date and
 * time. User and host appear only when icode is 0 or 1, followed by system and CPU and then the
 * centred credit rows. When banner_waits is set, the function then reads one record from the input
 * unit before returning.
 */
#include "app/banner.h"

#include <string>

#include "records/text_length.h"

namespace tavrin::app {

namespace rec = tavrin::records;
using records::stretch;

namespace {

// A credit row: "@", then blanks that centre the text under the labels of the block
// (their middle stands 25 columns after the "@").
std::string credit(std::string_view text) {
  const std::size_t centre = 25;
  // For a 20-character text, start is 25 - 10 = 15, which gives 14 blanks after the "@" and puts
  // the text's middle at column 25. Any text of 49 characters or more gets start 1 and begins
  // right after the "@".
  const std::size_t start = text.size() / 2 < centre ? centre - text.size() / 2 : 1;
  return "@" + std::string(start - 1, ' ') + std::string(text);
}

}  // namespace

void write_banner(console::Console& c) {
  const console::RunInfo& ri = c.run_info;
  const int out = c.io.iuout;
  // kRule is a row of 50 "@" and kSeparator is an "@" followed by 49 dashes. kText writes up to
  // five text items in a record, each led by a blank.
  constexpr std::string_view kRule = "(1x,50('@'))";
  constexpr std::string_view kSeparator = "(1x,'@',49('-'))";
  constexpr std::string_view kText = "(5(1x,a))";
  rec::write(c.units, out, kRule);
  rec::write(c.units, out, kText, "@");
  rec::write(c.units, out, kText, "@          MAIN PROGRAM:", stretch(ri.pname[1].view()));
  rec::write(c.units, out, kText, "@               Version:", stretch(ri.pvers[1].view()));
  rec::write(c.units, out, kText, "@                  Date:", ri.pdate[1]);
  rec::write(c.units, out, kText, "@");
  rec::write(c.units, out, kSeparator);
  rec::write(c.units, out, kText, "@");
  rec::write(c.units, out, kText, "@       Starting on", ri.date0, "at", ri.time0);
  if (ri.icode == 0 || ri.icode == 1) {
    rec::write(c.units, out, kText, "@      User:", stretch(ri.usern.view()));
    rec::write(c.units, out, kText, "@      Host:", stretch(ri.hostn.view()));
  }
  rec::write(c.units, out, kText, "@    System:", stretch(ri.osname.view()));
  rec::write(c.units, out, kText, "@       CPU:", stretch(ri.hardw.view()));
  rec::write(c.units, out, kText, "@");
  rec::write(c.units, out, kSeparator);
  rec::write(c.units, out, kText, "@");
  rec::write(c.units, out, kText, "@                   Written by:");
  rec::write(c.units, out, kText, credit("the Tavrin developers"));
  rec::write(c.units, out, kText, "@");
  rec::write(c.units, out, kText, "@               Adapted/updated by:");
  rec::write(c.units, out, kText, credit("the Tavrin contributors"));
  rec::write(c.units, out, kText, credit("(see the project's history)"));
  rec::write(c.units, out, kText, "@");
  rec::write(c.units, out, kText, "@                 Maintained by:");
  rec::write(c.units, out, kText, credit("the Tavrin maintainers"));
  rec::write(c.units, out, kText, "@");
  rec::write(c.units, out, kText, "@                   Hosted by:");
  rec::write(c.units, out, kText, credit("the Tavrin project"));
  rec::write(c.units, out, kText, credit("see the project's README"));
  rec::write(c.units, out, kText, credit("for contact and updates"));
  rec::write(c.units, out, kText, "@");
  rec::write(c.units, out, kText, "@      Report of any problem is appreciated");
  rec::write(c.units, out, kText, "@");
  rec::write(c.units, out, kSeparator);
  rec::write(c.units, out, kText, "@             HIT RETURN TO CONTINUE");
  rec::write(c.units, out, kRule);
  // The wait has no end-of-input branch: an exhausted input ends the run as a failed read.
  if (c.banner_waits) {
    // The record read is only awaited: its one-character content is discarded.
    rec::Text answer(1);
    rec::read(c.units, c.io.iuin, "(a)", answer);
  }
}

}  // namespace tavrin::app

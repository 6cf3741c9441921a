/*
 * Writes the run summary between lines of '@'. It shows the program name and version from entry 1
 * of the run information, the start date and time recorded there, and the end date and time read
 * now. It then writes elapsed clock time and processor time measured against the start readings
 * that gather_run_info took, so that call must come first. It ends with a picture chosen by the
 * last digit of the end time.
 */
#include "console/run_tail.h"

#include <cstdint>

#include "console/pictures.h"
#include "platform/run_queries.h"
#include "records/text_length.h"

namespace tavrin::console {

namespace rec = tavrin::records;

namespace {

// A duration over two minutes is shown in minutes.
void time_line(Console& c, std::string_view label, float seconds) {
  // Exactly 120 seconds stays in seconds; 150 seconds is written as 2.500 mn.
  if (seconds > 120.0f) {
    rec::write(c.units, c.io.iuout, "(1x,a,1x,f11.3,1x,a)", label, seconds / 60.0f, "mn");
  } else {
    rec::write(c.units, c.io.iuout, "(1x,a,1x,f11.3,1x,a)", label, seconds, "seconds");
  }
}

}  // namespace

void write_run_tail(Console& c) {
  const RunInfo& ri = c.run_info;
  const int out = c.io.iuout;
  constexpr std::string_view kText = "(5(1x,a))";
  rec::write(c.units, out, "(1x,50('@'))");
  rec::write(c.units, out, kText, "@ PROGRAM", rec::stretch(ri.pname[1].view()));
  rec::write(c.units, out, kText, "@ Version:", rec::stretch(ri.pvers[1].view()));
  rec::write(c.units, out, kText, "@ STARTED    ON:", ri.date0, "AT", ri.time0);
  rec::Text date1(10);
  rec::Text time1(8);
  platform::date10_time8(c.platform, date1, time1);
  rec::write(c.units, out, kText, "@ TERMINATED ON:", date1, "AT", time1);

  const platform::ClockReading clk = c.platform.system_clock();
  // A rate of 0 means no usable clock, and dividing by it is avoided.
  if (clk.rate == 0) {
    rec::write(c.units, out, kText, "@ Could not compute elapsed system clock time");
  } else {
    // A count not past the start count means the clock went round once.
    std::int64_t count = clk.count;
    // Example: start 900, max 1000, now 100 gives 1100 - 900 = 200 ticks; a count equal to the
    // start counts as one whole round.
    if (count <= ri.iclk0) count += clk.max;
    const float elapsed = static_cast<float>(count - ri.iclk0) / static_cast<float>(clk.rate);
    time_line(c, "@ ELAPSED TIME =", elapsed);
    // The span after which the clock count wraps, in minutes: max / (rate * 60).
    rec::write(c.units, out, "(1x,a,1x,f11.3,1x,a)", "@       modulo  ",
               static_cast<float>(clk.max) / (static_cast<float>(clk.rate) * 60.0f), "mn");
  }
  time_line(c, "@ CPU TIME     =", c.platform.processor_time() - ri.cpu0);
  rec::write(c.units, out, "(1x,1('@'),49('-'))");

  // Index 7 of hh:mm:ss is the units digit of the seconds. Both '4' and '9' show tetrakis, and a
  // non-digit falls to endfun1.
  switch (time1[7]) {
    case '0': happyface(c); break;
    case '1': sator(c); break;
    case '2': carmag33(c); break;
    case '3': endfun1(c); break;
    case '4': tetrakis(c); break;
    case '5': tetratemple1(c); break;
    case '6': tetratemple2(c); break;
    case '7': graben(c); break;
    case '8': horst(c); break;
    case '9': tetrakis(c); break;
    default: endfun1(c); break;
  }
  rec::write(c.units, out, "(1x,50('@'))");
}

}  // namespace tavrin::console

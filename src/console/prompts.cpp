/*
 * Holds the console prompts for a text value and for an integer within bounds, together with their
 * helpers. Each prompt writes its lines on the standard output unit and reads one record from the
 * standard input unit. An empty answer takes the default. An unreadable answer, and for integers a
 * value out of range, brings an error frame whose tail may wait for RETURN before asking again.
 * The end of the input ends the run through input_ended. status is always left at 0, because every
 * failure is either retried or thrown.
 */
#include "console/prompts.h"

#include <string>

#include "console/frames.h"
#include "records/text_length.h"

namespace tavrin::console {

namespace rec = tavrin::records;

namespace {

constexpr std::string_view kDots = "..........................................";

// A blank, carriage return or line feed in the first position counts as no answer.
bool is_empty_answer(char first) { return first == ' ' || first == '\r' || first == '\n'; }

}  // namespace

void input_ended(Console& c, std::string_view what) {
  const int unit = c.io.iuin;
  // The RecordError names the standard input unit, its file name and its current line.
  throw rec::RecordError("Input ended while asking for '" + std::string(what) + "'", unit, c.units.name(unit),
                         c.units.line(unit));
}

// Counts the characters that iv takes when printed, including the minus sign, so -305 gives 4.
// Working in long long lets the most negative value be negated.
int integlen(std::int32_t iv) {
  long long v = iv;
  int n = 1;
  if (v < 0) {
    ++n;
    v = -v;
  }
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

void inchardef(Console& c, rec::Text& value, std::string_view prompt, std::string_view def,
               std::int32_t& status) {
  status = 0;
  const IoSettings& io = c.io;
  const std::string what(rec::stretch(prompt));
  // value may be def itself: keep the default before value is touched.
  const std::string def_whole(def);
  const std::string def_shown(rec::stretch(def));
  rec::Text answer(80);
  for (;;) {
    // With outlevel 2 set, the prompt gains dotted rules and the default lines.
    if (is_true(io.outlevel[2])) rec::write(c.units, io.iuout, "(5(1x,a))", kDots);
    rec::write(c.units, io.iuout, "(5(1x,a))", "Enter", what);
    if (is_true(io.outlevel[2])) {
      rec::write(c.units, io.iuout, "(5(1x,a))", "or return for default value");
      rec::write(c.units, io.iuout, "(5(1x,a))", "Default =", def_shown);
    }
    const rec::ReadStatus st = rec::read_or_status(c.units, io.iuin, "(a)", answer);
    if (st == rec::ReadStatus::End) input_ended(c, what);
    if (st == rec::ReadStatus::Error) {
      errorhead(c, "inchardef  ", " 1.5", "2024-02-05");
      rec::write(c.units, io.iuout, "(5(1x,a))", "could not read", what);
      rec::write(c.units, io.iuout, "(5(1x,a))", "==> RETRYING");
      errortail00(c);
      continue;
    }
    if (is_empty_answer(answer[0])) {
      // The code of the first character is shown, for example 32 for a blank.
      rec::write(c.units, io.iuout, "(1x,a,1x,i3,1x,a)", "ichar =",
                 static_cast<std::int32_t>(static_cast<unsigned char>(answer[0])), "=> use default value");
      // The default is copied whole, with its blanks, and not in the stretched form shown in the
      // prompt.
      value = def_whole;
    } else {
      value = answer.view();
    }
    rec::write(c.units, io.iuout, "(5(1x,a))", "New value =", value);
    if (is_true(io.outlevel[2])) rec::write(c.units, io.iuout, "(5(1x,a))", kDots);
    return;
  }
}

// Asks for an integer in the inclusive range from ivmin to ivmax until one is read. An empty
// answer takes ivdef, which must also fall within the range to be accepted.
void inintegvindef(Console& c, std::int32_t& iv, std::string_view prompt, const std::int32_t& ivdef,
                   std::int32_t ivmin, std::int32_t ivmax, std::int32_t& status) {
  status = 0;
  const IoSettings& io = c.io;
  const std::string what(rec::stretch(prompt));
  const std::int32_t k1 = integlen(ivmin);
  const std::int32_t k2 = integlen(ivmax);
  // The bracket line is exactly as wide as its two bounds: its layout is built here with
  // field widths equal to their lengths.
  rec::Text bracket(35);
  if (k1 <= 9 && k2 <= 9) {
    // With bounds 1 and 100, k1 is 1 and k2 is 3, so bracket becomes "(1x,a9,i1,a1,i3a1)".
    rec::write(bracket, "('(1x,a9,i',i1,',a1,i',i1,'a1)')", k1, k2);
  } else {
    // A bound of ten or more characters needs a two-digit field width in the built format.
    rec::write(bracket, "('(1x,a9,i',i2,',a1,i',i2,'a1)')", k1, k2);
  }
  rec::Text answer(20);
  for (;;) {
    if (is_true(io.outlevel[2])) rec::write(c.units, io.iuout, "(5(1x,a))", kDots);
    rec::write(c.units, io.iuout, "(5(1x,a))", "Enter", what);
    rec::write(c.units, io.iuout, bracket.view(), "inside  [", ivmin, ",", ivmax, "]");
    if (is_true(io.outlevel[2])) {
      rec::write(c.units, io.iuout, "(5(1x,a))", "or return for default value");
      rec::write(c.units, io.iuout, "(1x,a,1x,i12)", "Default =", ivdef);
    }
    rec::ReadStatus st = rec::read_or_status(c.units, io.iuin, "(a)", answer);
    if (st == rec::ReadStatus::End) input_ended(c, what);
    if (st == rec::ReadStatus::Ok) {
      if (is_empty_answer(answer[0])) {
        iv = ivdef;
      } else {
        // The answer is read list-directed into iv, and a text that is not an integer leaves a
        // status other than Ok.
        st = rec::read_list_or_status(answer, iv);
      }
    }
    // An unreadable record and an unreadable number both come here and ask again.
    if (st != rec::ReadStatus::Ok) {
      errorhead(c, "inintegvindef", " 1.4", "2024-02-05");
      rec::write(c.units, io.iuout, "(5(1x,a))", "could not read", what);
      rec::write(c.units, io.iuout, "(5(1x,a))", "==> RETRYING");
      errortail00(c);
      continue;
    }
    if (ivmin <= iv && iv <= ivmax) {
      rec::write(c.units, io.iuout, "(1x,a,1x,i12)", "New value = ", iv);
      if (is_true(io.outlevel[2])) rec::write(c.units, io.iuout, "(5(1x,a))", kDots);
      return;
    }
    // A value outside the range is shown with the bounds and then asked for again, and a default
    // outside the range loops in the same way.
    errorhead(c, "inintegvindef", " 1.4", "2024-02-05");
    rec::write(c.units, io.iuout, "(1x,a,1x,i12)", what + " =", iv);
    rec::write(c.units, io.iuout, bracket.view(), "outside [", ivmin, ",", ivmax, "]");
    errortail00(c);
  }
}

}  // namespace tavrin::console

/*
 * Writes the report's echo of the classic reading as the reader accepts each item. ReportEcho
 * turns every observer event into fixed-format lines on the output unit. Titles, the run record,
 * the selection, rotations, counts and search records are always written. C-axis and kept
 * twin-plane lines are written only while listing_ is true. on_run_record resets listing_, so any
 * record observed before it follows the value given to the constructor.
 */
#include "classic/report_echo.h"

#include <cmath>
#include <span>

#include "classic/classic_files.h"

namespace tavrin::classic {

namespace {

constexpr std::string_view kTitleOut = "(1X,A80)";
constexpr std::string_view kParameterEcho = "(T5,I1,1X,4(I3,1X),I1)";
constexpr std::string_view kStarLine = "(/,T10,'******************************************',/)";
constexpr std::string_view kListOut = "(25(1X,I3))";
constexpr std::string_view kKeepMessage = "(T10,'SEULES LES DONNEES SUIVANTES SONT CONSERVEES')";
constexpr std::string_view kRemoveMessage = "(T10,'LES DONNEES SUIVANTES SONT RETIREES')";
constexpr std::string_view kRotationEcho = "(T10,'LES ROTATIONS SONT DE  ',3(I4,4X))";
constexpr std::string_view kCAxisLine =
    "(/,2X,'AXE C',2X,I3,3X,I2,4X,A1,2X,I3,2X,I3,4X,A1,3(2X,F6.3),/)";
constexpr std::string_view kTwinPlaneLine =
    "(2X,'MACLE',2X,I3,3X,I2,4X,A1,2X,I3,2X,I3,4X,A1,3(2X,F6.3),5X,F5.1,17X,3(2X,F6.3))";
constexpr std::string_view kTwinPlaneLineFar =
    "(2X,'MACLE',2X,I3,3X,I2,4X,A1,2X,I3,2X,I3,4X,A1,3(2X,F6.3),5X,F5.1,'  TROP IMPORTANT ',3(2X,F6.3))";
constexpr std::string_view kCounts =
    "(/,1X,'NOMBRE DE MACLES  ',F7.0,/,'  NOMBRE DE NON MACLES  ',F7.0,/,'  POURCENTAGE  ',I3)";
constexpr std::string_view kSearchRecord =
    "(T20,'    PARAMETRES CHOISIS,  SIGMA 1   DIR=',I3,'  PEND=',I2,T86,'*',/,"
    "T20,'*    SIGMA 3  DIR=',I3,'  PEND=',I2,'   R=',F7.4,T86,'*')";
constexpr std::string_view kSearchRule =
    "(T20,'*******************************************************************',//)";

// The e-twin plane of calcite makes about 26 degrees with the c axis; the listing marks
// a measured angle further than 3 degrees from it, which points to a misread or
// misassigned plane.
constexpr float kExpectedAngle = 26.0f;
constexpr float kAngleTolerance = 3.0f;

}  // namespace

void ReportEcho::on_title(const records::Text& title) { records::write(units_, kOutputUnit, kTitleOut, title); }

void ReportEcho::on_run_record(const RunSettings& s) {
  // Only a noprt of 1 turns the listing off. Any other value turns it on, whatever the constructor
  // was given.
  listing_ = s.noprt != 1;
  records::write(units_, kOutputUnit, kParameterEcho, s.mode, s.ntrial, s.ipct, s.iseed, s.maxit, s.noprt);
  records::write(units_, kOutputUnit, kStarLine);
}

void ReportEcho::on_selection(const RunSettings& s) {
  // This is called only when nsel is not 0. A value of 2 means the list keeps planes, and any
  // other value means it removes them.
  records::write(units_, kOutputUnit, s.nsel == 2 ? kKeepMessage : kRemoveMessage);
  records::write(units_, kOutputUnit, kListOut, std::span<const std::int32_t>(s.list));
}

void ReportEcho::on_record(const RecordSeen& r) {
  using Kind = RecordSeen::Kind;
  // Rotation lines are written even when the listing is off, so the start of each group still
  // shows in the report.
  if (r.kind == Kind::Rotation) {
    records::write(units_, kOutputUnit, kRotationEcho, r.rotation[0], r.rotation[1], r.rotation[2]);
    return;
  }
  // Separators, end records and twin planes the selection drops never give a line.
  if (!listing_ || (r.kind != Kind::CAxis && !(r.kind == Kind::TwinPlane && r.kept))) return;
  // Each one-character field becomes a one-character Text, so that its A1 edit has a text item to
  // write.
  const records::Text side(1, std::string_view(&r.side, 1));
  const records::Text twin(1, std::string_view(&r.twin, 1));
  if (r.kind == Kind::CAxis) {
    records::write(units_, kOutputUnit, kCAxisLine, r.iaz, r.inc, side, r.iaux, r.built, twin,
                   std::span<const float>(r.c_axis, 3));
    return;
  }
  // An angle of 29.5 gives |3.5| > 3 and takes the TROP IMPORTANT line. An angle of exactly 29.0
  // gives 3, which is not greater than 3, so it takes the plain line.
  const bool far = std::fabs(r.angle - kExpectedAngle) > kAngleTolerance;
  records::write(units_, kOutputUnit, far ? kTwinPlaneLineFar : kTwinPlaneLine, r.iaz, r.inc, side, r.iaux,
                 r.identifier, twin, std::span<const float>(r.pole, 3), r.angle, std::span<const float>(r.glide, 3));
}

void ReportEcho::on_counts(float twinned, float untwinned, std::int32_t twinned_needed) {
  // Star lines frame the counts above and below.
  records::write(units_, kOutputUnit, kStarLine);
  records::write(units_, kOutputUnit, kCounts, twinned, untwinned, twinned_needed);
  records::write(units_, kOutputUnit, kStarLine);
}

void ReportEcho::on_search_record(const core::SearchRecord& r) {
  records::write(units_, kOutputUnit, kSearchRecord, r.sigma1_azimuth, r.sigma1_plunge, r.sigma3_azimuth,
                 r.sigma3_plunge, r.ratio);
  // Every search record is closed by the same rule that write_search_rule writes on its own.
  write_search_rule(units_);
}

void write_search_rule(records::Units& u) { records::write(u, kOutputUnit, kSearchRule); }

}  // namespace tavrin::classic

/*
 * Writes the optimizer's progress into the report as fixed-format lines on the output unit,
 * through records::write. ReportTrace keeps only a reference to the units, so each event is
 * written the moment it is heard. A header of direction numbers goes before every line of step
 * lengths and every new point, so each column can be read against its direction. The start and
 * result lines give the step count and the misfit, and a rotation of the axes writes its two
 * lengths and then one line per direction.
 */
#include "classic/optimizer_trace.h"

#include <array>
#include <span>

#include "classic/classic_files.h"

namespace tavrin::classic {

namespace {

// The labels of the header's I= fields, one per direction.
constexpr std::array<std::int32_t, core::kDirections> kNumbers{1, 2, 3, 4};

std::span<const std::int32_t> numbers() { return kNumbers; }
// Lets a whole per-direction array go out as one item list, one value per direction.
std::span<const float> values(const std::array<float, core::kDirections>& a) { return a; }

}  // namespace

void ReportTrace::header() { records::write(units_, kOutputUnit, "(/T14,15('I=',I2,6X))", numbers()); }

void ReportTrace::on_start(std::int32_t step, float misfit) {
  records::write(units_, kOutputUnit, "(/T3,'K=',I3,T20,'F0=',E11.4/)", step, misfit);
}

void ReportTrace::on_cycle(const core::DirectionVector& steps) {
  header();
  records::write(units_, kOutputUnit, "(/T6,'E(I)=',T11,15(F9.4,1X)/)", values(steps));
}

void ReportTrace::on_point(const core::StressParameters& x) {
  header();
  records::write(units_, kOutputUnit, "(T6,'X(I)=',T11,15(F9.4,1X)//)", values(x.x));
}

void ReportTrace::on_failure() { records::write(units_, kOutputUnit, "(T12,'ECHEC')"); }

void ReportTrace::on_result(std::int32_t step, float misfit) {
  records::write(units_, kOutputUnit, "( T3,'K=',I3,T20,'F0=',E11.4/)", step, misfit);
}

// Writes alfa1 and the ratio alfa2/alfa3, then each direction j of the set on its own line, with
// its values in order.
void ReportTrace::on_rotation(const core::TurnLengths& lengths, const core::DirectionSet& set) {
  records::write(units_, kOutputUnit, "(/T5,'ROTATION DES AXES'/)");
  records::write(units_, kOutputUnit, "(T5,'ALFA1=',F9.4,T25,'ALF2/ALFA3=',F9.4/)", lengths.alfa1,
                 lengths.alfa2 / lengths.alfa3);
  records::write(units_, kOutputUnit, "(/T3,'V(I,J)=',T14,15('I=',I2,6X))", numbers());
  for (std::int32_t j = 0; j < core::kDirections; ++j) {
    records::write_list(units_, kOutputUnit, "test test");
    records::write(units_, kOutputUnit, "(T5,'J=',I2,5X,15(F9.4,1X))", j + 1, values(set[j]));
  }
}

}  // namespace tavrin::classic

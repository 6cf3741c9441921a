// The optimizer's moves written into the classic report, step by step, when the run
// asks for them (iverb 1).
#pragma once

#include "core/optimizer.h"
#include "records/record_io.h"

namespace tavrin::classic {

class ReportTrace : public core::OptimizerTrace {
 public:
  explicit ReportTrace(records::Units& units) : units_(units) {}
  void on_start(std::int32_t step, float misfit) override;
  void on_cycle(const core::DirectionVector& steps) override;
  void on_point(const core::StressParameters& x) override;
  void on_failure() override;
  void on_result(std::int32_t step, float misfit) override;
  void on_rotation(const core::TurnLengths& lengths, const core::DirectionSet& set) override;

 private:
  void header();
  records::Units& units_;
};

}  // namespace tavrin::classic

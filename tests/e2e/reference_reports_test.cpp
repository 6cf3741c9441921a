// The whole report of each reference input set, byte for byte. The sets cover the
// search modes 1, 2, 3 and 5, two rotation groups, the optimizer trace on and off and
// the measurement listing on and off.
#include <gtest/gtest.h>

#include "run_tavrin.h"

namespace tavrin::e2e {
namespace {

class ReferenceReport : public ::testing::TestWithParam<const char*> {};

TEST_P(ReferenceReport, IsReproducedByteForByte) {
  const fs::path ref = fs::path(TAVRIN_TEST_DATA) / "e2e" / "reference" / GetParam();
  const fs::path dir = scratch_dir(std::string("reference-") + GetParam());
  fs::copy_file(ref / "PARAMETERS", dir / "PARAMETERS");
  fs::copy_file(ref / "DATA", dir / "DATA");
  const RunResult r = run_tavrin(dir);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string diff = first_difference(read_file(ref / "OUTPUT"), r.report);
  EXPECT_TRUE(diff.empty()) << GetParam() << ": " << diff;
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Sets, ReferenceReport,
                         ::testing::Values("small-trace", "groups-mode2", "misclass-mode3", "mode5-fixed"),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (auto& c : n) if (c == '-') c = '_';
                           return n;
                         });

}  // namespace
}  // namespace tavrin::e2e

// The stages' names, which the page reads in place of their numbers: each stage its own.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tavrin/analyze.h"

namespace tavrin {
namespace {

TEST(StageName, EveryStageHasItsOwnName) {
  const std::pair<Stage, const char*> cases[] = {
      {Stage::Search, "search"},         {Stage::Optimizer, "optimizer"}, {Stage::Analyses, "analyses"},
      {Stage::Bootstrap, "bootstrap"},   {Stage::IpctScan, "ipct_scan"},  {Stage::Restarts, "restarts"},
      {Stage::Likelihood, "likelihood"}, {Stage::Tensors, "tensors"},
  };
  std::set<std::string> seen;
  for (const auto& [stage, name] : cases) {
    EXPECT_STREQ(stage_name(stage), name);
    seen.insert(stage_name(stage));
  }
  EXPECT_EQ(seen.size(), std::size(cases));
}

}  // namespace
}  // namespace tavrin

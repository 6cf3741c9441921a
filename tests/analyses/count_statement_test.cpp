// The sentence that says how many events the data need: the separation's and the
// likelihood's wording, for a pair that pays for itself and one that does not. The
// sentence is stored in the JSON and the summary, so its text is held to the byte.
#include "analyses/count_statement.h"

#include <gtest/gtest.h>

namespace tavrin::analyses {
namespace {

TEST(CountStatement, EachCriterionInItsOwnWords) {
  struct Case {
    core::MixtureModel model;
    CountFigures figures;
    CriterionWords words;
    const char* expected;
  };
  const Case cases[] = {
      {core::MixtureModel::SharedGrains, {3, 20, 120, 41.25, 88.04}, kSeparationWords,
       "Two tensors are warranted, both events acting on every grain: they leave 3 of 120 planes unexplained "
       "against 20 for one tensor (penalised scores 41.2 and 88.0, lower is better)"},
      {core::MixtureModel::Populations, {9, 11, 60, 70.0, 65.5}, kSeparationWords,
       "One tensor suffices: the best two, each event twinning its own population of grains, leave 9 of 60 planes "
       "unexplained against 11 for one tensor (penalised scores 70.0 and 65.5, lower is better), too few fewer to "
       "pay for a second tensor"},
      {core::MixtureModel::Populations, {2, 14, 90, -10.0, 3.0}, kLikelihoodWords,
       "Two tensors are warranted, each event twinning its own population of grains: they leave 2 of 90 planes "
       "unexplained against 14 for one tensor (information scores -10.0 and 3.0, lower is better)"},
      // Equal scores: the second tensor has not paid for itself.
      {core::MixtureModel::SharedGrains, {5, 5, 40, 12.0, 12.0}, kLikelihoodWords,
       "One tensor suffices: the best two, both events acting on every grain, leave 5 of 40 planes unexplained "
       "against 5 for one tensor (information scores 12.0 and 12.0, lower is better), too little gain to pay for a "
       "second tensor"},
  };
  for (const Case& c : cases) EXPECT_EQ(count_statement(c.model, c.figures, c.words), c.expected);
  EXPECT_EQ(no_pair_statement("separated"),
            "One tensor: no second tensor could be separated, the twinned planes left to it being too few");
}

}  // namespace
}  // namespace tavrin::analyses

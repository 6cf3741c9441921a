/*
 * Builds the sentences that say whether one or two tensors fit the twin data, from the counts of
 * unexplained planes and the criterion scores, worded for the mixture model.
 */
#include "analyses/count_statement.h"

#include <cstdio>

namespace tavrin::analyses {

namespace {

std::string number(double v) {
  char buf[32];
  // One decimal, as the scores appear in the sentence: 118.04 prints as 118.0.
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

std::string describe_model(core::MixtureModel model) {
  return model == core::MixtureModel::SharedGrains ? "both events acting on every grain"
                                          : "each event twinning its own population of grains";
}

}  // namespace

std::string count_statement(core::MixtureModel model, const CountFigures& f, const CriterionWords& words) {
  const std::string figures = std::to_string(f.unexplained_two) + " of " + std::to_string(f.planes) +
                              " planes unexplained against " + std::to_string(f.unexplained_one) + " for one tensor (" +
                              words.scores + " " + number(f.score_two) + " and " + number(f.score_one) +
                              ", lower is better)";
  // Two tensors win only on a strictly lower score, so a tie reads as one tensor suffices; for
  // example, a score of 120.4 for two tensors against 118.0 for one gives the one-tensor wording.
  if (f.score_two < f.score_one) return "Two tensors are warranted, " + describe_model(model) + ": they leave " + figures;
  return "One tensor suffices: the best two, " + describe_model(model) + ", leave " + figures + ", " + words.short_gain +
         " to pay for a second tensor";
}

std::string no_pair_statement(const char* failed_to_be) {
  return std::string("One tensor: no second tensor could be ") + failed_to_be +
         ", the twinned planes left to it being too few";
}

}  // namespace tavrin::analyses

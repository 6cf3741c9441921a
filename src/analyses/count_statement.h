// The one sentence that tells the user how many events the data need, for the
// separation's criterion (two_tensors.h) and the likelihood's (likelihood_mixture.h).
// The two criteria score differently and word their scores and their gain in their own
// terms; the rest of the sentence is shared.
#pragma once

#include <string>

#include "core/twin_mixture_likelihood.h"

namespace tavrin::analyses {

// What a criterion calls its scores ("penalised scores") and the gain of a second tensor
// when it falls short ("too few fewer", "too little gain").
struct CriterionWords {
  const char* scores;
  const char* short_gain;
};
inline constexpr CriterionWords kSeparationWords{"penalised scores", "too few fewer"};
inline constexpr CriterionWords kLikelihoodWords{"information scores", "too little gain"};

// The figures the sentence quotes: planes left unexplained by the better pair and by one
// tensor, of planes, and both scores (lower is better).
struct CountFigures {
  int unexplained_two = 0;
  int unexplained_one = 0;
  int planes = 0;
  double score_two = 0.0;
  double score_one = 0.0;
};

// "Two tensors are warranted, ..." when the pair scores lower than one tensor, else
// "One tensor suffices: ...".
// model: how the better pair's two events shared the rock.
std::string count_statement(core::MixtureModel model, const CountFigures& figures, const CriterionWords& words);

// The sentence when no pair could be fitted: how the second tensor failed ("separated",
// "started").
std::string no_pair_statement(const char* failed_to_be);

}  // namespace tavrin::analyses

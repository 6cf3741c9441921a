// The initial search: candidate tensors drawn at random or fixed by the user's search
// record according to the search mode, each evaluated; the best is kept.
//
// Search modes: 1 all at random; 2 sigma 1 given, sigma 3 turned about it at random;
// 3 sigma 3 given, sigma 1 turned about it at random; 4 both axes given, R at random;
// 5 the tensor given (axes and R); 6 no angle set, R given. Axes of the search record
// are azimuth (degrees clockwise from north) and plunge (degrees downward).
#pragma once

#include <cstdint>
#include <vector>

#include "core/misfit.h"
#include "core/progress_observer.h"
#include "core/random_stream.h"
#include "core/stress_tensor.h"

namespace tavrin::core {

// The user's axes and ratio for the modes that take them.
struct SearchRecord {
  std::int32_t sigma1_azimuth = 0, sigma1_plunge = 0;
  std::int32_t sigma3_azimuth = 0, sigma3_plunge = 0;
  float ratio = 0.0f;
};

bool is_search_mode(std::int32_t mode);  // 1 .. 6

// Where the candidates of a search come from, one per trial, in trial order.
class CandidateSource {
 public:
  virtual ~CandidateSource() = default;
  virtual StressParameters next() = 0;
};

// The candidates of a search mode, drawn from the caller's random stream.
class CandidateSampler : public CandidateSource {
 public:
  // Throws InvalidInput for a mode that is not a search mode.
  CandidateSampler(std::int32_t mode, const SearchRecord& record, RandomStream random);
  StressParameters next() override;
  const RandomStream& random() const { return random_; }

 private:
  float draw(float scale) { return random_.next(scale); }

  std::int32_t mode_;
  SearchRecord record_;
  RandomStream random_;
  bool first_ = true;
  // Axis values worked out at the first trial and used by later ones (radians).
  float phi1_ = 0.0f, theta1_ = 0.0f, s1x_ = 0.0f, s1y_ = 0.0f;
  float phi3_ = 0.0f, theta3_ = 0.0f;
  // The z-x-z Euler angles of the latest candidate and its ratio; a trial that sets
  // none of them keeps those of the one before.
  float e1_ = 0.0f, e2_ = 0.0f, e3_ = 0.0f, r_ = 0.0f;
};

struct SearchResult {
  StressParameters best;            // the best candidate; a later one of equal misfit replaces it
  float best_misfit = 1000000.0f;   // its misfit (1000000 when no trial ran)
  std::int32_t best_rank = 0;       // its rank
  std::int32_t best_trial = 0;      // its trial, counted from 1
  float last_misfit = 0.0f;         // the misfit of the last trial
  // For every place of the order, the plane that the latest best-so-far candidate
  // ranking that deep put there (-1: none did): the planes above the threshold of the
  // best candidate, then those of earlier best candidates that ranked deeper.
  std::vector<std::int32_t> kept_order;
};

// Evaluates trials candidates from source (at least one is drawn per trial) and keeps
// the best. The workspace then holds the plane order of the last trial.
SearchResult run_search(const MisfitEvaluator& evaluator, CandidateSource& source, std::int32_t trials,
                        MisfitWorkspace& workspace, ProgressObserver* observer = nullptr);

// The same search with the evaluations spread over jobs threads, giving exactly the
// result of the serial one (the best, its trial, rank and kept order, the last misfit,
// and the last trial's plane order in the workspace) at any number of threads. The
// candidates are still drawn in trial order on the calling thread, which alone calls
// the observer; jobs of 1 or less is the serial search.
SearchResult run_search(const MisfitEvaluator& evaluator, CandidateSource& source, std::int32_t trials,
                        MisfitWorkspace& workspace, int jobs, ProgressObserver* observer = nullptr);

// Copies the places above the threshold of the workspace's latest order into kept.
void keep_order(const MisfitWorkspace& workspace, std::int32_t rank, std::vector<std::int32_t>& kept);

}  // namespace tavrin::core

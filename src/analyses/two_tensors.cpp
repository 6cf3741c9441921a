#include "analyses/two_tensors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>

#include "analyses/jobs.h"
#include "analyses/seeding.h"
#include "core/parallel_for.h"

namespace tavrin::analyses {

namespace {

// Separations started from independent first fits; the one that leaves the fewest planes
// unexplained is kept.
constexpr int kStarts = 4;
// Rounds of assignment and refit at most, per start.
constexpr int kRounds = 6;
// A tensor inverted on fewer twinned planes than this explains nothing worth a tensor.
constexpr int kFewestTwinned = 4;
// Numbers per tensor in the penalty: three angles, R and the threshold.
constexpr int kNumbersPerTensor = 5;

constexpr float kNever = std::numeric_limits<float>::infinity();

// The twinned planes chosen by keep and every untwinned plane, in data order; place
// holds each one's plane number in data.
struct Subset {
  core::TwinDataSet data;
  std::vector<int> place;
};

Subset subset(const core::TwinDataSet& data, const std::vector<bool>& keep) {
  Subset s;
  for (int i = 0; i < data.size(); ++i) {
    if (data.twinned(i) && !keep[static_cast<std::size_t>(i)]) continue;
    s.data.add(data.plane(i));
    s.place.push_back(i);
  }
  return s;
}

std::vector<float> shear_on(const core::TwinDataSet& data, const core::StressParameters& t) {
  std::vector<float> tau(static_cast<std::size_t>(data.size() + core::TwinDataSet::kRowPadding), 0.0f);
  core::MisfitEvaluator(data, 0).shear_stresses(t, tau.data());
  tau.resize(static_cast<std::size_t>(data.size()));
  return tau;
}

// One tensor inverted on its twinned planes (keep) and every untwinned plane.
struct Fit {
  core::Solution solution;
  std::vector<float> shear;  // on the whole data set
  int twinned = 0;           // twinned planes it was inverted on
};

Fit fit_on(const core::TwinDataSet& data, const std::vector<bool>& keep, core::InversionSettings settings,
           std::int32_t seed) {
  const Subset s = subset(data, keep);
  settings.seed = seed;
  settings.jobs = 1;
  Fit fit;
  fit.twinned = s.data.twinned_count();
  fit.solution = core::invert(s.data, settings).optimized;
  fit.shear = shear_on(data, fit.solution.tensor);
  return fit;
}

// The thresholds that leave the fewest planes unexplained, and how many that is; a
// threshold of kNever explains nothing.
struct Thresholds {
  int unexplained = 0;
  std::array<float, 2> at{kNever, kNever};
};

std::vector<int> by_decreasing(const std::vector<float>& tau) {
  std::vector<int> order(tau.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return tau[a] > tau[b]; });
  return order;
}

// With the planes in decreasing order of one tensor's shear stress, the cut that leaves the
// fewest planes unexplained among those not skipped: untwinned above it, twinned below.
// Returns the count and the threshold (the shear stress of the last plane above the cut).
std::pair<int, float> best_cut(const core::TwinDataSet& data, const std::vector<int>& order,
                               const std::vector<float>& tau, const std::vector<bool>* skip) {
  int below = 0;  // twinned planes below a cut above every plane
  for (int i : order)
    if ((skip == nullptr || !(*skip)[static_cast<std::size_t>(i)]) && data.twinned(i)) ++below;
  int best = below, current = below;
  float at = kNever;
  for (int i : order) {
    if (skip != nullptr && (*skip)[static_cast<std::size_t>(i)]) continue;
    current += data.twinned(i) ? -1 : 1;
    if (current < best) {
      best = current;
      at = tau[static_cast<std::size_t>(i)];
    }
  }
  return {best, at};
}

Thresholds best_thresholds(const core::TwinDataSet& data, const std::vector<std::vector<float>>& shear) {
  Thresholds t;
  const std::vector<int> first = by_decreasing(shear[0]);
  if (shear.size() == 1) {
    const auto [count, at] = best_cut(data, first, shear[0], nullptr);
    t.unexplained = count;
    t.at[0] = at;
    return t;
  }
  // Every cut of the first tensor's order; for each, the best cut of the second tensor's
  // order over the planes the first leaves below its threshold.
  const std::vector<int> second = by_decreasing(shear[1]);
  std::vector<bool> above(static_cast<std::size_t>(data.size()), false);
  int untwinned_above = 0;
  t.unexplained = std::numeric_limits<int>::max();
  for (std::size_t k = 0; k <= first.size(); ++k) {
    if (k > 0) {
      const int i = first[k - 1];
      above[static_cast<std::size_t>(i)] = true;
      if (!data.twinned(i)) ++untwinned_above;
    }
    const auto [rest, at] = best_cut(data, second, shear[1], &above);
    if (untwinned_above + rest < t.unexplained) {
      t.unexplained = untwinned_above + rest;
      t.at = {k == 0 ? kNever : shear[0][static_cast<std::size_t>(first[k - 1])], at};
    }
  }
  return t;
}

// A pair of tensors and what it leaves unexplained.
struct Pair {
  bool ok = false;
  std::array<Fit, 2> fits;
  std::vector<bool> keep[2];  // twinned planes each was inverted on
  Thresholds thresholds;
};

float misfit_sum(const Pair& p) { return p.fits[0].solution.misfit + p.fits[1].solution.misfit; }

bool better(const Pair& a, const Pair& b) {
  if (!a.ok) return false;
  if (!b.ok) return true;
  if (a.thresholds.unexplained != b.thresholds.unexplained)
    return a.thresholds.unexplained < b.thresholds.unexplained;
  return misfit_sum(a) < misfit_sum(b);
}

// Every twinned plane to the tensor that carries it furthest above (or least below) its
// threshold.
std::array<std::vector<bool>, 2> assign(const core::TwinDataSet& data, const Pair& p) {
  std::array<std::vector<bool>, 2> keep;
  for (auto& k : keep) k.assign(static_cast<std::size_t>(data.size()), false);
  for (int i = 0; i < data.size(); ++i) {
    if (!data.twinned(i)) continue;
    double margin[2];
    for (int k = 0; k < 2; ++k) {
      const float c = p.thresholds.at[static_cast<std::size_t>(k)];
      margin[k] = c == kNever ? -std::numeric_limits<double>::infinity()
                              : static_cast<double>(p.fits[k].shear[static_cast<std::size_t>(i)]) - c;
    }
    keep[margin[1] > margin[0] ? 1 : 0][static_cast<std::size_t>(i)] = true;
  }
  return keep;
}

int count(const std::vector<bool>& keep) { return static_cast<int>(std::count(keep.begin(), keep.end(), true)); }

// One separation: a first tensor that explains part of the twinned planes, a second on
// the rest, then assignment and refit in turn.
Pair separate_from(const core::TwinDataSet& data, const core::InversionSettings& settings, int start) {
  const auto seed = [&](int step) { return derived_seed(settings.seed, 1000 * (start + 1) + step); };
  const std::size_t n = static_cast<std::size_t>(data.size());
  std::vector<bool> all(n, true);

  // The first tensor needs only about half the twinned planes above its threshold.
  core::InversionSettings half = settings;
  half.ipct = std::max(1, (settings.ipct + 1) / 2);
  const Fit first = fit_on(data, all, half, seed(0));
  const Thresholds own = best_thresholds(data, {first.shear});
  std::vector<bool> keep0(n, false), keep1(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    if (!data.twinned(static_cast<int>(i))) continue;
    (first.shear[i] >= own.at[0] ? keep0 : keep1)[i] = true;
  }

  Pair best;
  for (int round = 0; round < kRounds; ++round) {
    if (count(keep0) < kFewestTwinned || count(keep1) < kFewestTwinned) break;
    Pair p;
    p.fits[0] = fit_on(data, keep0, settings, seed(2 * round + 1));
    p.fits[1] = fit_on(data, keep1, settings, seed(2 * round + 2));
    p.keep[0] = keep0;
    p.keep[1] = keep1;
    p.thresholds = best_thresholds(data, {p.fits[0].shear, p.fits[1].shear});
    p.ok = true;
    const auto next = assign(data, p);
    const bool settled = next[0] == keep0;
    if (better(p, best)) best = std::move(p);
    if (settled) break;
    keep0 = next[0];
    keep1 = next[1];
  }
  return best;
}

std::vector<int> planes_where(const std::vector<bool>& flags) {
  std::vector<int> out;
  for (std::size_t i = 0; i < flags.size(); ++i)
    if (flags[i]) out.push_back(static_cast<int>(i));
  return out;
}

TensorFit describe(const core::TwinDataSet& data, const core::Solution& solution, std::vector<float> shear,
                   const std::vector<bool>& fitted) {
  TensorFit t;
  t.solution = solution;
  t.shear = std::move(shear);
  t.fitted = planes_where(fitted);
  for (int i = 0; i < data.size(); ++i) {
    const bool above = t.shear[static_cast<std::size_t>(i)] >= solution.threshold;
    if (data.twinned(i) && above) t.explained.push_back(i);
    if (!data.twinned(i) && t.shear[static_cast<std::size_t>(i)] > solution.threshold) t.contradicting.push_back(i);
  }
  return t;
}

std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

CountVerdict judge(int n, int unexplained_one, int unexplained_two, bool separated) {
  CountVerdict v;
  v.planes = n;
  v.unexplained_one = unexplained_one;
  v.unexplained_two = separated ? unexplained_two : unexplained_one;
  v.score_one = count_score(unexplained_one, n, 1);
  v.score_two = separated ? count_score(unexplained_two, n, 2) : std::numeric_limits<double>::infinity();
  v.tensors = v.score_two < v.score_one ? 2 : 1;
  const std::string counts = " of " + std::to_string(n) + " planes unexplained, one tensor " +
                             std::to_string(unexplained_one);
  if (!separated) {
    v.statement = "One tensor: no second tensor could be separated, the twinned planes left to it being too few";
  } else if (v.tensors == 2) {
    v.statement = "Two tensors are warranted: they leave " + std::to_string(unexplained_two) + counts +
                  ", a penalised score of " + number(v.score_two) + " against " + number(v.score_one) +
                  " (lower is better)";
  } else {
    v.statement = "One tensor suffices: a second leaves " + std::to_string(unexplained_two) + counts +
                  ", too few fewer to pay for its five numbers (penalised score " + number(v.score_two) +
                  " against " + number(v.score_one) + ", lower is better)";
  }
  return v;
}

}  // namespace

int fewest_unexplained(const core::TwinDataSet& data, const std::vector<std::vector<float>>& shear) {
  if (shear.empty() || shear.size() > 2) throw core::InvalidInput("A model holds one or two tensors");
  return best_thresholds(data, shear).unexplained;
}

double count_score(int unexplained, int n, int tensors) {
  if (n <= 0) return 0.0;
  const double e = static_cast<double>(unexplained) / n;
  const double h = (e > 0.0 ? -e * std::log(e) : 0.0) + (e < 1.0 ? -(1.0 - e) * std::log(1.0 - e) : 0.0);
  return 2.0 * n * h + kNumbersPerTensor * tensors * std::log(static_cast<double>(n));
}

TensorsResult separate_tensors(const core::TwinDataSet& data, const core::InversionSettings& settings,
                               TensorCount wanted, int jobs) {
  if (const auto problem = settings.problem()) throw core::InvalidInput(*problem);
  TensorsResult result;
  core::InversionSettings serial = settings;
  serial.jobs = 1;
  const std::size_t n = static_cast<std::size_t>(data.size());
  std::vector<bool> every_twinned(n, true);

  std::vector<Pair> pairs(wanted == TensorCount::One ? 0 : kStarts);
  // Item 0 is the one-tensor inversion; the starts of the separation follow.
  core::parallel_for(1 + static_cast<int>(pairs.size()), resolve_jobs(jobs), [&](int item, int) {
    if (item == 0) {
      core::InversionSettings s = settings;
      s.jobs = 1;
      result.single = core::invert(data, s);
    } else {
      pairs[static_cast<std::size_t>(item - 1)] = separate_from(data, serial, item - 1);
    }
  });
  const std::vector<float> single_shear = shear_on(data, result.single.optimized.tensor);
  std::vector<bool> twinned(n, false);
  for (std::size_t i = 0; i < n; ++i) twinned[i] = data.twinned(static_cast<int>(i));
  const TensorFit single = describe(data, result.single.optimized, single_shear, twinned);

  Pair best;
  for (Pair& p : pairs)
    if (better(p, best)) best = std::move(p);
  if (wanted != TensorCount::One) {
    const int unexplained_one = best_thresholds(data, {single_shear}).unexplained;
    result.verdict = judge(data.size(), unexplained_one, best.thresholds.unexplained, best.ok);
  }

  if (wanted == TensorCount::One || !best.ok || (wanted == TensorCount::Automatic && result.verdict->tensors == 1)) {
    result.tensors.push_back(single);
  } else {
    std::array<TensorFit, 2> two = {describe(data, best.fits[0].solution, best.fits[0].shear, best.keep[0]),
                                    describe(data, best.fits[1].solution, best.fits[1].shear, best.keep[1])};
    const int first = two[1].explained.size() > two[0].explained.size() ? 1 : 0;
    result.tensors.push_back(std::move(two[static_cast<std::size_t>(first)]));
    result.tensors.push_back(std::move(two[static_cast<std::size_t>(1 - first)]));
    result.assigned.assign(n, -1);
    for (int k = 0; k < 2; ++k)
      for (int i : result.tensors[static_cast<std::size_t>(k)].fitted) result.assigned[static_cast<std::size_t>(i)] = k;
  }

  // Twinned planes that no tensor of the answer explains.
  std::vector<bool> explained(n, false);
  for (const TensorFit& t : result.tensors)
    for (int i : t.explained) explained[static_cast<std::size_t>(i)] = true;
  for (std::size_t i = 0; i < n; ++i)
    if (twinned[i] && !explained[i]) result.unexplained.push_back(static_cast<int>(i));
  return result;
}

}  // namespace tavrin::analyses

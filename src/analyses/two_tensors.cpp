#include "analyses/two_tensors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

#include "analyses/count_statement.h"
#include "analyses/jobs.h"
#include "analyses/seeding.h"
#include "core/elementary_functions.h"
#include "core/parallel_for.h"
#include "core/run_control.h"

namespace tavrin::analyses {

namespace {

// Separations started from independent first fits; the one that leaves the fewest planes
// unexplained is kept. Start k asks its first tensor to put kFirstShare[k % 4] of the
// settings' share of twinned planes above its threshold: about half suits events of like
// size, more a larger first event, less a noisy sample.
constexpr int kStarts = 12;
constexpr double kFirstShare[] = {0.5, 0.65, 0.35, 0.8};
// Rounds of assignment and refit at most, per start.
constexpr int kRounds = 8;
// A tensor inverted on fewer twinned planes than this explains nothing worth a tensor.
constexpr int kFewestTwinned = 4;
// The penalty per tensor, in units of ln n. A tensor has five numbers (three angles, R,
// the threshold), but the separation also chooses among many partitions of the planes and
// between two models, so a second tensor fitted to one event's noise and misclassified
// planes gains more than five numbers would: on the 60 single-event samples of the
// study's seeds 1 to 3 (bench/two_events) the best pair gained at most 7.7 ln n in
// deviance. Eight is the smallest whole number that pays for that.
constexpr int kPenaltyPerTensor = 8;

constexpr float kNever = std::numeric_limits<float>::infinity();

// The planes one tensor is inverted on, in data order: the twinned planes chosen by keep
// and the untwinned planes chosen by acts (those that constrain it).
core::TwinDataSet subset(const core::TwinDataSet& data, const std::vector<bool>& keep, const std::vector<bool>& acts) {
  core::TwinDataSet s;
  for (int i = 0; i < data.size(); ++i) {
    if (data.twinned(i) ? !keep[static_cast<std::size_t>(i)] : !acts[static_cast<std::size_t>(i)]) continue;
    s.add(data.plane(i));
  }
  return s;
}

std::vector<float> shear_on(const core::TwinDataSet& data, const core::StressParameters& t) {
  std::vector<float> tau(static_cast<std::size_t>(data.size() + core::TwinDataSet::kRowPadding), 0.0f);
  core::MisfitEvaluator(data, 0).shear_stresses(t, tau.data());
  tau.resize(static_cast<std::size_t>(data.size()));
  return tau;
}

// One tensor inverted on its twinned planes (keep) and the untwinned planes that constrain it (acts).
struct Fit {
  core::Solution solution;
  std::vector<float> shear;  // on the whole data set
};

Fit fit_on(const core::TwinDataSet& data, const std::vector<bool>& keep, const std::vector<bool>& acts,
           core::InversionSettings settings, std::int32_t seed) {
  const core::TwinDataSet s = subset(data, keep, acts);
  settings.seed = seed;
  settings.jobs = 1;
  Fit fit;
  fit.solution = core::invert(s, settings).optimized;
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

// acts[k][i]: whether untwinned plane i constrains tensor k (empty: every plane does).
Thresholds best_thresholds(const core::TwinDataSet& data, const std::vector<std::vector<float>>& shear,
                           const std::vector<std::vector<bool>>& acts = {}) {
  const auto counts = [&](std::size_t k, int i) {
    return data.twinned(i) || acts.empty() || acts[k][static_cast<std::size_t>(i)];
  };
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
  // skip: planes above the first threshold, and untwinned planes the second does not meet.
  std::vector<bool> skip(static_cast<std::size_t>(data.size()), false);
  for (int i = 0; i < data.size(); ++i) skip[static_cast<std::size_t>(i)] = !counts(1, i);
  int untwinned_above = 0;
  t.unexplained = std::numeric_limits<int>::max();
  for (std::size_t k = 0; k <= first.size(); ++k) {
    if (k > 0) {
      const int i = first[k - 1];
      if (!counts(0, i)) continue;
      skip[static_cast<std::size_t>(i)] = true;
      if (!data.twinned(i)) ++untwinned_above;
    }
    const auto [rest, at] = best_cut(data, second, shear[1], &skip);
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
  std::vector<bool> acts[2];  // untwinned planes that constrained each
  Thresholds thresholds;
  std::vector<GrainCounts> grain_counts;  // populations: per grain, what each tensor leaves unexplained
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

// The first tensor of a separation: one that needs only part of the twinned planes
// above its threshold (the larger event explains at least half of them).
Fit first_tensor(const core::TwinDataSet& data, const core::InversionSettings& settings, int start,
                 std::int32_t seed) {
  const std::vector<bool> all(static_cast<std::size_t>(data.size()), true);
  core::InversionSettings part = settings;
  part.ipct = std::max(1, static_cast<int>(std::lround(settings.ipct * kFirstShare[start % 4])));
  return fit_on(data, all, all, part, seed);
}

// One separation with both stresses acting on every grain: a first tensor, a second on the
// twinned planes it leaves below its threshold, then plane assignment and refit in turn.
Pair separate_shared(const core::TwinDataSet& data, const core::InversionSettings& settings, int start) {
  const auto seed = [&](int step) { return derived_seed(settings.seed, 1000 * (start + 1) + step); };
  const std::size_t n = static_cast<std::size_t>(data.size());
  const std::vector<bool> all(n, true);
  const Fit first = first_tensor(data, settings, start, seed(0));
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
    p.fits[0] = fit_on(data, keep0, all, settings, seed(2 * round + 1));
    p.fits[1] = fit_on(data, keep1, all, settings, seed(2 * round + 2));
    p.keep[0] = keep0;
    p.keep[1] = keep1;
    p.acts[0] = p.acts[1] = all;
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

// The grains of a data set: each plane's grain, counted from 0.
struct Grains {
  std::vector<int> of_plane;
  std::vector<int> planes;  // per grain
  int count = 0;
};

Grains grains_of(const core::TwinDataSet& data) {
  Grains g;
  std::map<std::int32_t, int> index;
  for (int i = 0; i < data.size(); ++i) {
    const auto [it, added] = index.try_emplace(data.grain(i), g.count);
    if (added) {
      ++g.count;
      g.planes.push_back(0);
    }
    g.of_plane.push_back(it->second);
    ++g.planes[static_cast<std::size_t>(it->second)];
  }
  return g;
}

// A grain's planes that tensor shear leaves unexplained at threshold c, and how far its
// twinned planes lie above c in sum.
struct GrainFit {
  int unexplained = 0;
  double margin = 0.0;
};

std::vector<GrainFit> grain_fits(const core::TwinDataSet& data, const Grains& grains, const std::vector<float>& shear,
                                 float c) {
  std::vector<GrainFit> fits(static_cast<std::size_t>(grains.count));
  for (int i = 0; i < data.size(); ++i) {
    GrainFit& f = fits[static_cast<std::size_t>(grains.of_plane[static_cast<std::size_t>(i)])];
    const bool above = c != kNever && shear[static_cast<std::size_t>(i)] >= c;
    f.unexplained += data.twinned(i) != above;
    if (data.twinned(i) && c != kNever) f.margin += static_cast<double>(shear[static_cast<std::size_t>(i)]) - c;
  }
  return fits;
}

constexpr int kEitherTensor = -1;  // a grain without twins that both tensors explain alike

// One separation with two populations of grains: a grain's planes, twinned and untwinned,
// answer to one tensor. A first tensor takes the grains it explains wholly, a second the
// grains with twins it does not; then grain assignment and refit in turn.
Pair separate_populations(const core::TwinDataSet& data, const Grains& grains,
                          const core::InversionSettings& settings, int start) {
  const auto seed = [&](int step) { return derived_seed(settings.seed, 1000 * (start + 1) + 500 + step); };
  const std::size_t n = static_cast<std::size_t>(data.size());
  const Fit first = first_tensor(data, settings, start, seed(0));
  const Thresholds own = best_thresholds(data, {first.shear});
  std::vector<bool> has_twins(static_cast<std::size_t>(grains.count), false);
  for (std::size_t i = 0; i < n; ++i)
    if (data.twinned(static_cast<int>(i))) has_twins[static_cast<std::size_t>(grains.of_plane[i])] = true;
  std::vector<int> member(static_cast<std::size_t>(grains.count), kEitherTensor);
  const std::vector<GrainFit> by_first = grain_fits(data, grains, first.shear, own.at[0]);
  for (std::size_t g = 0; g < member.size(); ++g)
    if (has_twins[g]) member[g] = by_first[g].unexplained == 0 ? 0 : 1;

  Pair best;
  for (int round = 0; round < kRounds; ++round) {
    Pair p;
    for (int k = 0; k < 2; ++k) {
      p.keep[k].assign(n, false);
      p.acts[k].assign(n, false);
    }
    for (std::size_t i = 0; i < n; ++i) {
      const int m = member[static_cast<std::size_t>(grains.of_plane[i])];
      for (int k = 0; k < 2; ++k) {
        const bool own_grain = m == k || m == kEitherTensor;
        (data.twinned(static_cast<int>(i)) ? p.keep[k] : p.acts[k])[i] = own_grain && (m == k || !data.twinned(static_cast<int>(i)));
      }
    }
    if (count(p.keep[0]) < kFewestTwinned || count(p.keep[1]) < kFewestTwinned) break;
    for (int k = 0; k < 2; ++k) {
      p.fits[k] = fit_on(data, p.keep[k], p.acts[k], settings, seed(2 * round + 1 + k));
      // Each tensor's threshold from its own grains.
      std::vector<bool> skip(n);
      for (std::size_t i = 0; i < n; ++i) skip[i] = !(p.keep[k][i] || p.acts[k][i]);
      p.thresholds.at[static_cast<std::size_t>(k)] =
          best_cut(data, by_decreasing(p.fits[k].shear), p.fits[k].shear, &skip).second;
    }
    // Every grain to the tensor that leaves fewer of its planes unexplained.
    const std::vector<GrainFit> f0 = grain_fits(data, grains, p.fits[0].shear, p.thresholds.at[0]);
    const std::vector<GrainFit> f1 = grain_fits(data, grains, p.fits[1].shear, p.thresholds.at[1]);
    std::vector<int> next(member.size(), kEitherTensor);
    p.thresholds.unexplained = 0;
    for (std::size_t g = 0; g < member.size(); ++g) {
      p.grain_counts.push_back(GrainCounts{{f0[g].unexplained, f1[g].unexplained}, grains.planes[g]});
      p.thresholds.unexplained += std::min(f0[g].unexplained, f1[g].unexplained);
      if (f0[g].unexplained != f1[g].unexplained) next[g] = f0[g].unexplained < f1[g].unexplained ? 0 : 1;
      else if (has_twins[g]) next[g] = f1[g].margin > f0[g].margin ? 1 : 0;
    }
    p.ok = true;
    const bool settled = next == member;
    if (better(p, best)) best = std::move(p);
    if (settled) break;
    member = std::move(next);
  }
  return best;
}

std::vector<int> planes_where(const std::vector<bool>& flags) {
  std::vector<int> out;
  for (std::size_t i = 0; i < flags.size(); ++i)
    if (flags[i]) out.push_back(static_cast<int>(i));
  return out;
}

// fitted: the twinned planes the tensor was inverted on; acts: the untwinned ones.
TensorFit describe(const core::TwinDataSet& data, const core::Solution& solution, std::vector<float> shear,
                   const std::vector<bool>& fitted, const std::vector<bool>& acts) {
  TensorFit t;
  t.solution = solution;
  t.shear = std::move(shear);
  t.fitted = planes_where(fitted);
  for (int i = 0; i < data.size(); ++i) {
    const float tau = t.shear[static_cast<std::size_t>(i)];
    if (data.twinned(i) && tau >= solution.threshold) t.explained.push_back(i);
    if (!data.twinned(i) && acts[static_cast<std::size_t>(i)] && tau > solution.threshold) t.contradicting.push_back(i);
  }
  return t;
}

// The best pair of one model and its score, or none.
struct Candidate {
  EventsModel model;
  Pair pair;
  double score = std::numeric_limits<double>::infinity();
};

double score_of(const Pair& p, EventsModel model, int n) {
  if (!p.ok) return std::numeric_limits<double>::infinity();
  return model == EventsModel::SharedGrains ? count_score(p.thresholds.unexplained, n, 2)
                                            : populations_score(p.grain_counts, n);
}

CountVerdict judge(int n, int unexplained_one, const std::vector<Candidate>& candidates, const Candidate* chosen) {
  CountVerdict v;
  v.planes = n;
  v.unexplained_one = unexplained_one;
  v.score_one = count_score(unexplained_one, n, 1);
  for (const Candidate& c : candidates) {
    const int unexplained = c.pair.ok ? c.pair.thresholds.unexplained : -1;
    if (c.model == EventsModel::SharedGrains) {
      v.unexplained_shared = unexplained;
      v.score_shared = c.score;
    } else {
      v.unexplained_populations = unexplained;
      v.score_populations = c.score;
    }
  }
  if (chosen == nullptr) {
    v.tensors = 1;
    v.statement = no_pair_statement("separated");
    return v;
  }
  v.model = chosen->model;
  v.tensors = chosen->score < v.score_one ? 2 : 1;
  v.statement = count_statement(
      chosen->model, CountFigures{chosen->pair.thresholds.unexplained, unexplained_one, n, chosen->score, v.score_one},
      kSeparationWords);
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
  const double h = (e > 0.0 ? -e * core::elementary::log(e) : 0.0) + (e < 1.0 ? -(1.0 - e) * core::elementary::log(1.0 - e) : 0.0);
  return 2.0 * n * h + kPenaltyPerTensor * tensors * core::elementary::log(static_cast<double>(n));
}

double populations_score(const std::vector<GrainCounts>& grains, int n) {
  if (n <= 0) return 0.0;
  int unexplained = 0;
  for (const GrainCounts& g : grains) unexplained += std::min(g.unexplained[0], g.unexplained[1]);
  const double e = static_cast<double>(unexplained) / n;
  double deviance = 0.0;
  for (const GrainCounts& g : grains) {
    double likelihood = 0.0;
    for (int k = 0; k < 2; ++k) {
      likelihood += 0.5 * core::elementary::pow(e, g.unexplained[k]) * core::elementary::pow(1.0 - e, g.planes - g.unexplained[k]);
    }
    deviance -= 2.0 * core::elementary::log(likelihood);
  }
  return deviance + kPenaltyPerTensor * 2 * core::elementary::log(static_cast<double>(n));
}

TensorsResult separate_tensors(const core::TwinDataSet& data, const core::InversionSettings& settings,
                               TensorsWanted wanted, int jobs, std::optional<EventsModel> model) {
  if (const auto problem = settings.problem()) throw core::InvalidInput(*problem);
  TensorsResult result;
  core::InversionSettings serial = settings;
  serial.jobs = 1;
  const std::size_t n = static_cast<std::size_t>(data.size());
  const Grains grains = grains_of(data);

  std::vector<Candidate> candidates;
  if (wanted != TensorsWanted::One) {
    for (EventsModel m : {EventsModel::SharedGrains, EventsModel::Populations})
      if (!model || *model == m) candidates.push_back(Candidate{m, Pair{}});
  }
  std::vector<Pair> pairs(candidates.size() * kStarts);
  // Item 0 is the one-tensor inversion; the starts of each model's separation follow.
  core::begin_units(core::Stage::Tensors, 1 + static_cast<int>(pairs.size()));
  core::parallel_for(1 + static_cast<int>(pairs.size()), resolve_jobs(jobs), [&](int item, int) {
    const core::UnitOfWork unit;
    if (item == 0) {
      result.single = core::invert(data, serial);
      return;
    }
    const int start = (item - 1) % kStarts;
    const EventsModel m = candidates[static_cast<std::size_t>((item - 1) / kStarts)].model;
    pairs[static_cast<std::size_t>(item - 1)] = m == EventsModel::SharedGrains
                                                    ? separate_shared(data, serial, start)
                                                    : separate_populations(data, grains, serial, start);
  });
  const std::vector<float> single_shear = shear_on(data, result.single.optimized.tensor);
  std::vector<bool> twinned(n, false);
  for (std::size_t i = 0; i < n; ++i) twinned[i] = data.twinned(static_cast<int>(i));

  // Every start's pair, in start order, before the best are moved out.
  for (const Pair& p : pairs)
    if (p.ok) result.start_pairs.push_back({p.fits[0].solution, p.fits[1].solution});

  // Each model's best start, then the model of lower score.
  const Candidate* chosen = nullptr;
  for (std::size_t c = 0; c < candidates.size(); ++c) {
    for (int start = 0; start < kStarts; ++start) {
      Pair& p = pairs[c * kStarts + static_cast<std::size_t>(start)];
      if (better(p, candidates[c].pair)) candidates[c].pair = std::move(p);
    }
    candidates[c].score = score_of(candidates[c].pair, candidates[c].model, data.size());
    if (candidates[c].pair.ok && (chosen == nullptr || candidates[c].score < chosen->score)) chosen = &candidates[c];
  }
  if (chosen != nullptr) result.pairs.push_back({chosen->pair.fits[0].solution, chosen->pair.fits[1].solution});
  for (const Candidate& c : candidates)
    if (c.pair.ok && &c != chosen) result.pairs.push_back({c.pair.fits[0].solution, c.pair.fits[1].solution});
  if (wanted != TensorsWanted::One) {
    result.verdict = judge(data.size(), best_thresholds(data, {single_shear}).unexplained, candidates, chosen);
  }

  if (chosen == nullptr || (wanted == TensorsWanted::Automatic && result.verdict->tensors == 1)) {
    result.tensors.push_back(
        describe(data, result.single.optimized, single_shear, twinned, std::vector<bool>(n, true)));
  } else {
    const Pair& best = chosen->pair;
    result.model = chosen->model;
    std::array<TensorFit, 2> two = {
        describe(data, best.fits[0].solution, best.fits[0].shear, best.keep[0], best.acts[0]),
        describe(data, best.fits[1].solution, best.fits[1].shear, best.keep[1], best.acts[1])};
    const std::size_t first = two[1].explained.size() > two[0].explained.size() ? 1 : 0;
    result.tensors.push_back(std::move(two[first]));
    result.tensors.push_back(std::move(two[1 - first]));
    // A plane goes with the tensor that alone was inverted on it.
    result.assigned.assign(n, -1);
    for (std::size_t i = 0; i < n; ++i) {
      const bool on[2] = {best.keep[first][i] || best.acts[first][i], best.keep[1 - first][i] || best.acts[1 - first][i]};
      if (on[0] != on[1]) result.assigned[i] = on[0] ? 0 : 1;
    }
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

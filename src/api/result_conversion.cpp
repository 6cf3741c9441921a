// Each copy is written once, as a template over both directions, since the field names
// are the same on either side. A field added to the record must be added here too (the
// round trip in tests/api compares the JSON of a record with every block filled).
#include "api/result_conversion.h"

namespace tavrin::api {

namespace {

// Copies azimuth and plunge. This helper, like every one here, compiles in either direction only
// because both types spell the fields alike; a field present on both sides but not listed is left
// at the target's default.
template <class F, class T>
void copy_direction(const F& f, T& t) {
  t.azimuth = f.azimuth;
  t.plunge = f.plunge;
}

// Copies the parameters array whole, then the three axes one by one, then the scalar fields.
template <class F, class T>
void copy_solution(const F& f, T& t) {
  t.parameters = f.parameters;
  copy_direction(f.sigma1, t.sigma1);
  copy_direction(f.sigma2, t.sigma2);
  copy_direction(f.sigma3, t.sigma3);
  t.ratio = f.ratio;
  t.misfit = f.misfit;
  t.threshold = f.threshold;
  t.threshold_rank = f.threshold_rank;
  t.misclassified_fraction = f.misclassified_fraction;
  t.threshold_spread = f.threshold_spread;
}

template <class F, class T>
void copy_stress(const F& f, T& t) {
  t.shear_stress = f.shear_stress;
  t.normal_stress = f.normal_stress;
  t.rank = f.rank;
  t.explained = f.explained;
}

template <class F, class T>
void copy_cones(const F& f, T& t) {
  t.half_angle_68 = f.half_angle_68;
  t.half_angle_95 = f.half_angle_95;
}

template <class F, class T>
void copy_interval(const F& f, T& t) {
  t.low = f.low;
  t.high = f.high;
}

// Appends each replicate axis rather than assigning, so v must start with empty axis lists; both
// callers pass a freshly emplaced optional. k runs over three axes, each with its list of
// replicate directions and its pair of cones.
template <class F, class T>
void copy_uncertainty(const F& u, T& v) {
  v.replicates = u.replicates;
  v.failed = u.failed;
  v.seed = u.seed;
  for (int k = 0; k < 3; ++k) {
    for (const auto& d : u.replicate_axes[k]) copy_direction(d, v.replicate_axes[k].emplace_back());
    copy_cones(u.cones[k], v.cones[k]);
  }
  copy_interval(u.ratio_68, v.ratio_68);
  copy_interval(u.ratio_95, v.ratio_95);
  copy_interval(u.threshold_68, v.threshold_68);
  copy_interval(u.threshold_95, v.threshold_95);
}

// Clears every list and resets every optional before copying, so a target that already held a
// record keeps nothing of it; a block absent on the source side stays absent on the target.
template <class F, class T>
void copy_record(const F& f, T& t) {
  t.program = f.program;
  t.version = f.version;
  t.title = f.title;
  t.inputs.clear();
  for (const auto& i : f.inputs) {
    t.inputs.emplace_back();
    t.inputs.back().role = i.role;
    t.inputs.back().path = i.path;
    t.inputs.back().sha256 = i.sha256;
  }
  t.settings.mode = f.settings.mode;
  t.settings.ntrial = f.settings.ntrial;
  t.settings.ipct = f.settings.ipct;
  t.settings.iseed = f.settings.iseed;
  t.settings.maxit = f.settings.maxit;
  // The two selection kinds are different enumerations; the cast carries the underlying value, so
  // both must list their kinds in the same order.
  t.settings.selection.kind = static_cast<decltype(t.settings.selection.kind)>(f.settings.selection.kind);
  t.settings.selection.identifiers = f.settings.selection.identifiers;
  t.settings.ipct_chosen = f.settings.ipct_chosen;
  copy_solution(f.search, t.search);
  copy_solution(f.optimized, t.optimized);
  t.planes.clear();
  for (const auto& p : f.planes) {
    t.planes.emplace_back();
    auto& q = t.planes.back();
    q.identifier = p.identifier;
    q.grain = p.grain;
    q.group = p.group;
    q.twinned = p.twinned;
    copy_direction(p.pole, q.pole);
    copy_stress(p.stress, q.stress);
    // A plane's stress under the second tensor is copied only when the source plane has one.
    if (p.second) {
      q.second.emplace();
      copy_stress(*p.second, *q.second);
    }
  }
  t.crss_mpa = f.crss_mpa;

  t.uncertainty.reset();
  if (f.uncertainty) copy_uncertainty(*f.uncertainty, t.uncertainty.emplace());
  t.ipct_scan.reset();
  if (f.ipct_scan) {
    auto& s = t.ipct_scan.emplace();
    for (const auto& row : f.ipct_scan->rows) {
      auto& r = s.rows.emplace_back();
      r.ipct = row.ipct;
      copy_solution(row.solution, r.solution);
      // A scan row's cones are optional, present on the target row only when the source row has
      // them.
      if (row.cones) {
        auto& c = r.cones.emplace();
        for (int k = 0; k < 3; ++k) copy_cones((*row.cones)[k], c[k]);
      }
      r.twinned_below = row.twinned_below;
      r.untwinned_above = row.untwinned_above;
      r.agrees_with_neighbour = row.agrees_with_neighbour;
    }
    s.recommended = f.ipct_scan->recommended;
    s.criterion = f.ipct_scan->criterion;
    s.restarts = f.ipct_scan->restarts;
    s.is_result = f.ipct_scan->is_result;
  }
  t.restarts.reset();
  if (f.restarts) {
    auto& r = t.restarts.emplace();
    r.count = f.restarts->count;
    r.close = f.restarts->close;
    r.best_index = f.restarts->best_index;
    r.best_seed = f.restarts->best_seed;
    r.misfits = f.restarts->misfits;
  }
  t.second_tensor.reset();
  if (f.second_tensor) copy_solution(*f.second_tensor, t.second_tensor.emplace());
  t.tensor_count.reset();
  if (f.tensor_count) {
    const auto& c = *f.tensor_count;
    auto& d = t.tensor_count.emplace();
    d.tensors = c.tensors;
    d.model = c.model;
    d.planes = c.planes;
    d.unexplained_one = c.unexplained_one;
    d.unexplained_two = c.unexplained_two;
    d.score_one = c.score_one;
    d.score_two = c.score_two;
    d.statement = c.statement;
  }
  t.second_uncertainty.reset();
  if (f.second_uncertainty) copy_uncertainty(*f.second_uncertainty, t.second_uncertainty.emplace());
  t.method = f.method;
  t.likelihood.reset();
  if (f.likelihood) {
    auto& l = t.likelihood.emplace();
    l.log_likelihood = f.likelihood->log_likelihood;
    copy_solution(f.likelihood->classic, l.classic);
  }
}

}  // namespace

// Copies into a freshly built Result, so the clearing inside copy_record has nothing to remove.
Result public_result(const outputs::RunRecord& record) {
  Result r;
  copy_record(record, r);
  return r;
}

// The same copy in the other direction, into a fresh RunRecord.
outputs::RunRecord run_record(const Result& result) {
  outputs::RunRecord r;
  copy_record(result, r);
  return r;
}

}  // namespace tavrin::api

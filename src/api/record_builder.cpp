// From an inversion to the result.
//
// Notation: the core gives each plane's normal stress on the Mohr scale (sigma 1 at 1,
// sigma 3 at 0, compression positive); the result states it in the reduced tensor's own
// units, compression negative, where sigma 3 is (R + 1)/3: sigma_n = (R + 1)/3 - scale.
#include "api/record_builder.h"

#include "analyses/jobs.h"
#include "api/analyses_record.h"
#include "api/constraint_warning.h"
#include "api/differential_stress.h"
#include "api/gauges_record.h"
#include "api/plane_counts.h"
#include "core/misfit.h"
#include "core/plane_checks.h"

namespace tavrin::api {

namespace {

Direction direction(const core::Vector3& axis) {
  const core::AxisOrientation o = core::orientation(axis);
  return Direction{o.azimuth_deg, o.plunge_deg};
}

// Azimuth and plunge of a plane's pole, the lower end of the line.
Direction pole_direction(const std::array<float, 3>& p) {
  core::Vector3 v{p[0], p[1], p[2]};
  if (v[2] > 0.0f) v = {-v[0], -v[1], -v[2]};
  return direction(v);
}

}  // namespace

Solution record_solution(const core::Solution& s) {
  Solution r;
  r.parameters = s.tensor.x;
  const core::PrincipalAxes axes = core::principal_axes(s.tensor);
  r.sigma1 = direction(axes[0]);
  r.sigma2 = direction(axes[1]);
  r.sigma3 = direction(axes[2]);
  r.ratio = s.tensor.x[3];
  r.misfit = s.misfit;
  r.threshold = s.threshold;
  r.threshold_rank = s.rank;
  return r;
}

std::vector<PlaneRow> record_planes(const core::TwinDataSet& data, const core::Solution& t) {
  const int n = data.size();
  // The order of the planes under t, as the misfit walk sees it.
  const core::MisfitEvaluator evaluator(data, 0);
  core::MisfitWorkspace workspace = evaluator.make_workspace();
  evaluator.evaluate(t.tensor, workspace);
  std::vector<int> place(static_cast<std::size_t>(n), 0);
  const auto order = workspace.order();
  for (int k = 0; k < n; ++k) place[order[k]] = k;

  const core::RotationMatrix m = core::euler_rotation(t.tensor.x[0], t.tensor.x[1], t.tensor.x[2]);
  const float R = t.tensor.x[3];
  std::vector<PlaneRow> rows;
  rows.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const core::TwinPlane p = data.plane(i);
    const core::PlaneStress s = core::plane_stress(m, R, p.pole, p.glide);
    PlaneRow row;
    row.identifier = p.identifier;
    row.grain = p.grain;
    row.group = p.group;
    row.twinned = p.twinned;
    row.pole = pole_direction(p.pole);
    row.stress.shear_stress = s.shear;
    row.stress.normal_stress = (R + 1.0f) / 3.0f - s.normal;
    row.stress.rank = place[i] + 1;
    // Twinned planes at or above the threshold plane, untwinned ones below it.
    const bool above = place[i] < t.rank;
    row.stress.explained = p.twinned ? above : !above;
    rows.push_back(row);
  }
  return rows;
}

core::InversionSettings inversion_settings(const Settings& settings) {
  core::InversionSettings s;
  s.mode = settings.mode;
  s.trials = settings.ntrial;
  s.ipct = settings.ipct;
  s.seed = settings.seed;
  s.max_steps = settings.maxit;
  s.record = core::SearchRecord{settings.axes.sigma1_azimuth, settings.axes.sigma1_plunge,
                                settings.axes.sigma3_azimuth, settings.axes.sigma3_plunge, settings.axes.ratio};
  return s;
}

void derive_blocks(Result& result) {
  const bool two = result.second_tensor.has_value();
  result.counts = count_planes(result.planes, two);
  if (result.uncertainty) {
    result.uncertainty->warning = poor_constraint_warning(*result.uncertainty, two ? "the first tensor" : "the tensor");
  }
  if (result.second_uncertainty) {
    result.second_uncertainty->warning = poor_constraint_warning(*result.second_uncertainty, "the second tensor");
  }
  result.differential_stress = differential_stress(result);
  compare_gauges(result);
}

Result build_result(const core::TwinDataSet& data, const Settings& settings, const core::Solution& search,
                    const core::Solution& optimized, const Provenance& provenance) {
  Result r;
  r.program = "tavrin";
  r.version = "1.4";
  r.title = provenance.title;
  r.inputs = provenance.inputs;
  r.settings.mode = settings.mode;
  r.settings.ntrial = settings.ntrial;
  r.settings.ipct = settings.ipct;
  r.settings.iseed = settings.seed;
  r.settings.maxit = settings.maxit;
  r.settings.selection = provenance.selection;
  r.search = record_solution(search);
  r.optimized = record_solution(optimized);
  r.planes = record_planes(data, optimized);
  r.crss_mpa = settings.crss_mpa;
  run_analyses(data, inversion_settings(settings), optimized, settings, r);
  derive_blocks(r);
  return r;
}

Result analyze_data(const core::TwinDataSet& data, const Settings& settings, const Provenance& provenance,
                    core::ProgressObserver* progress) {
  // Without both kinds of plane any tensor fits: a result would be made from nothing.
  if (const std::string problem = core::inversion_set_problem(data.twinned_count(), data.untwinned_count());
      !problem.empty()) {
    throw core::InvalidInput(problem);
  }
  core::InversionSettings inversion = inversion_settings(settings);
  inversion.jobs = analyses::resolve_jobs(settings.jobs);
  const core::InversionResult result = core::invert(data, inversion, progress);
  return build_result(data, settings, result.search, result.optimized, provenance);
}

}  // namespace tavrin::api

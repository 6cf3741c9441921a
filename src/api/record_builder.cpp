// From the classic run to the run record.
//
// Notation: the core gives each plane's normal stress on the Mohr scale (sigma 1 at 1,
// sigma 3 at 0, compression positive); the record states it in the reduced tensor's own
// units, compression negative, where sigma 3 is (R + 1)/3: sigma_n = (R + 1)/3 - scale.
#include "app/run_record_builder.h"

#include "app/input_copies.h"
#include "core/misfit.h"
#include "outputs/sha256.h"

namespace tavrin::app {

namespace {

outputs::Direction direction(const core::Vector3& axis) {
  const core::AxisOrientation o = core::orientation(axis);
  return outputs::Direction{o.azimuth_deg, o.plunge_deg};
}

// Azimuth and plunge of a plane's pole, the lower end of the line.
outputs::Direction pole_direction(const std::array<float, 3>& p) {
  core::Vector3 v{p[0], p[1], p[2]};
  if (v[2] > 0.0f) v = {-v[0], -v[1], -v[2]};
  return direction(v);
}

}  // namespace

outputs::Solution record_solution(const core::Solution& s) {
  outputs::Solution r;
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

std::vector<outputs::PlaneRow> record_planes(const core::TwinDataSet& data, const core::Solution& t) {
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
  std::vector<outputs::PlaneRow> rows;
  rows.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const core::TwinPlane p = data.plane(i);
    const core::PlaneStress s = core::plane_stress(m, R, p.pole, p.glide);
    outputs::PlaneRow row;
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

outputs::Settings record_settings(const classic::RunSettings& set) {
  outputs::Settings r;
  r.mode = set.mode;
  r.ntrial = set.ntrial;
  r.ipct = set.ipct;
  r.iseed = set.iseed;
  r.maxit = set.maxit;
  if (set.nsel != 0) {
    r.selection.kind = set.nsel == 2 ? outputs::Selection::Kind::kKept : outputs::Selection::Kind::kRemoved;
    r.selection.identifiers.assign(set.list.begin(), set.list.end());
  }
  return r;
}

outputs::RunRecord make_run_record(const classic::ClassicRun& run, const CommandLine& cl,
                                   const std::string& parameters_path, const std::string& data_path) {
  outputs::RunRecord r;
  r.program = "tavrin";
  r.version = "1.4";
  r.title = run.titles[0];
  const std::pair<const char*, const std::string*> inputs[] = {{"parameters", &parameters_path},
                                                               {"data", &data_path}};
  for (const auto& [role, path] : inputs) {
    if (path->empty()) continue;
    // Only a plain file is read again for its digest: a pipe has given its bytes already.
    const std::string digest = is_plain_file(*path) ? outputs::sha256_file_hex(*path).value_or("") : "";
    r.inputs.push_back(outputs::InputFile{role, *path, digest});
  }
  r.settings = record_settings(run.settings);
  r.search = record_solution(run.search);
  r.optimized = record_solution(run.optimized);
  r.planes = record_planes(run.data, run.optimized);
  r.crss_mpa = cl.crss_mpa;
  return r;
}

}  // namespace tavrin::app

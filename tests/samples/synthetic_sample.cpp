/*
 * Builds samples of known truth: random_tensor draws an orientation and a ratio, and make_sample
 * draws grains, marks as twinned the planes of highest resolved shear stress under the given
 * tensor, reverses the state of a random set of planes, then turns each grain slightly before
 * storing its planes. Each stage draws from its own stream of the recipe's seed (tensor, grains,
 * flips, noise). A change to one fraction therefore leaves the numbers drawn by the other stages
 * as they were. The stored truth is the given tensor relabelled into unit ratio, with its
 * principal axes.
 */
#include "samples/synthetic_sample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

#include "analyses/seeding.h"
#include "core/misfit.h"
#include "synth/axes.h"
#include "synth/grains.h"

namespace tavrin::analyses {

namespace {

using synth::cross;
using synth::dot;
using synth::plus;
using synth::scaled;
using V = synth::Vec3;

constexpr double kPi = 3.141592653589793;

// Streams of one sample, apart from each other.
enum StreamIndex : std::int64_t { kTensorStream = 1, kGrainStream = 2, kNoiseStream = 3, kFlipStream = 4 };

V uniform_direction(DrawStream& s) { return synth::uniform_direction(s); }

// Rodrigues' turn of v about the unit axis k by angle a (radians).
V turned(const V& v, const V& k, double a) {
  const double c = std::cos(a), s = std::sin(a);
  // Sum v cos a + (k × v) sin a + k (k·v)(1 − cos a); k must be of unit length or the result is
  // scaled. For example v = (1,0,0), k = (0,0,1), a = π/2 gives c = 0, s = 1, k × v = (0,1,0), k·v
  // = 0, so the result is (0,1,0).
  return plus(plus(scaled(v, c), scaled(cross(k, v), s)), scaled(k, dot(k, v) * (1.0 - c)));
}

// The pole is normalized before the glide direction is derived from it, and both are narrowed to
// float; identifier, grain and twin state are stored as given.
core::TwinPlane plane_of(const V& c_axis, const V& pole, int identifier, int grain, bool twinned) {
  const V n = synth::normalized(pole);
  const V g = synth::glide_direction(n, c_axis);
  core::TwinPlane p;
  p.identifier = identifier;
  p.grain = grain;
  p.twinned = twinned;
  for (int k = 0; k < 3; ++k) {
    p.pole[static_cast<std::size_t>(k)] = static_cast<float>(n[static_cast<std::size_t>(k)]);
    p.glide[static_cast<std::size_t>(k)] = static_cast<float>(g[static_cast<std::size_t>(k)]);
  }
  return p;
}

}  // namespace

core::StressParameters random_tensor(std::int64_t seed) {
  DrawStream s(seed, kTensorStream);
  // Uniform rotations: both turns about z uniform, the cosine of the tilt uniform.
  const double a = 2.0 * kPi * s.uniform();
  // The tilt is acos of a uniform value in [−1, 1), so the tilt lies in [0, π] with its cosine
  // uniform.
  const double b = std::acos(2.0 * s.uniform() - 1.0);
  const double c = 2.0 * kPi * s.uniform();
  // R lies in [0.2, 0.8).
  const double r = 0.2 + 0.6 * s.uniform();
  return core::StressParameters{{static_cast<float>(a), static_cast<float>(b), static_cast<float>(c), static_cast<float>(r)}};
}

SyntheticSample make_sample(const SampleRecipe& recipe, const core::StressParameters& truth) {
  DrawStream grain_stream(recipe.seed, kGrainStream);
  std::vector<synth::Grain> grains;
  for (int g = 0; g < recipe.grains; ++g) grains.push_back(synth::draw_grain(grain_stream));

  // Shear stresses of the error-free planes under the truth; the highest are twinned.
  core::TwinDataSet clean;
  for (int g = 0; g < recipe.grains; ++g)
    for (int k = 0; k < 3; ++k) clean.add(plane_of(grains[g].c_axis, grains[g].poles[k], 3 * g + k + 1, g + 1, false));
  const int n = clean.size();
  std::vector<float> tau(static_cast<std::size_t>(n));
  core::MisfitEvaluator(clean, 0).shear_stresses(truth, tau.data());
  std::vector<int> by_stress(static_cast<std::size_t>(n));
  std::iota(by_stress.begin(), by_stress.end(), 0);
  // Descending by shear stress; the stable sort keeps equal stresses in index order, so the marked
  // set does not depend on the sort's tie handling.
  std::stable_sort(by_stress.begin(), by_stress.end(), [&](int a, int b) { return tau[a] > tau[b]; });
  std::vector<bool> twinned(static_cast<std::size_t>(n), false);
  // For example 80 grains give n = 240, and a fraction of 0.4 marks lround(96.0) = 96 planes; the
  // i < n guard caps a fraction above 1.
  const int marked = static_cast<int>(std::lround(recipe.twinned_fraction * n));
  for (int i = 0; i < marked && i < n; ++i) twinned[static_cast<std::size_t>(by_stress[i])] = true;

  // Misclassification: distinct planes drawn at random have their state reversed.
  SyntheticSample sample;
  DrawStream flip_stream(recipe.seed, kFlipStream);
  std::vector<int> planes(static_cast<std::size_t>(n));
  std::iota(planes.begin(), planes.end(), 0);
  sample.flipped = std::min(n, static_cast<int>(std::lround(recipe.flipped_fraction * n)));
  for (int i = 0; i < sample.flipped; ++i) {
    // Partial Fisher–Yates: j is never below i, and the swap moves the chosen plane into slot i,
    // out of later draws. Each of the first `flipped` slots is therefore a distinct plane,
    // reversed once.
    const int j = i + static_cast<int>(flip_stream.below(static_cast<std::uint32_t>(n - i)));
    std::swap(planes[i], planes[j]);
    twinned[static_cast<std::size_t>(planes[i])] = !twinned[static_cast<std::size_t>(planes[i])];
  }

  // Measurement error: each grain, c axis and planes together, turned a little.
  DrawStream noise_stream(recipe.seed, kNoiseStream);
  for (int g = 0; g < recipe.grains; ++g) {
    synth::Grain& gr = grains[g];
    // The axis is drawn before the angle for each grain, in grain order; that order fixes what the
    // noise stream yields.
    const V axis = uniform_direction(noise_stream);
    // Degrees to radians; with noise_deg 0 the angle is 0, so turned returns every vector
    // unchanged (cos 0 = 1, sin 0 = 0).
    const double angle = recipe.noise_deg * noise_stream.normal() * kPi / 180.0;
    gr.c_axis = turned(gr.c_axis, axis, angle);
    // The c axis and the poles share one rotation, so their angles to each other are kept;
    // plane_of then derives the glides from the turned vectors.
    for (V& p : gr.poles) p = turned(p, axis, angle);
    for (int k = 0; k < 3; ++k) {
      const int i = 3 * g + k;
      // The geometry carries the noise, but the twin state comes from the error-free planes at the
      // same index.
      sample.data.add(plane_of(gr.c_axis, gr.poles[k], i + 1, g + 1, twinned[static_cast<std::size_t>(i)]));
    }
  }
  sample.truth = truth;
  // The marking above used the tensor as given; only this stored copy is relabelled.
  core::relabel_into_unit_ratio(sample.truth);
  sample.truth_axes = core::principal_axes(sample.truth);
  return sample;
}

}  // namespace tavrin::analyses

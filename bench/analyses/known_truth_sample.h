// A sample of known truth for the studies, made by tavrin-synth's own generator and read
// back as the program reads a DATA file: c axes uniform, three e planes per grain,
// 2 degrees of measurement error, whole degrees, the stated share of planes
// misclassified, a random orientation and R uniform in 0.1 .. 0.9 (from the seed).
// Units: R and tau on the reduced scale (s3 - s1 = 1).
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analyses/seeding.h"
#include "core/stress_tensor.h"
#include "core/twin_data.h"
#include "samples/synthetic_sample.h"
#include "synth/generator.h"
#include "synth/program_reading.h"
#include "synth_app/synth_options.h"

namespace tavrin::studies {

// The planes as the program reads them, and the truth they were made under.
struct Sample {
  core::TwinDataSet data;
  core::PrincipalAxes truth;
  double ratio = 0.0;
  double threshold = 0.0;  // between the lowest plane the truth twinned and the highest it did not
  double flipped = 0.0;    // share of planes misclassified
  core::StressParameters tensor;  // the truth, R within 0 .. 1
};

inline std::string axis_words(const core::Vector3& v) {
  const core::AxisOrientation o = core::orientation(v);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f/%.4f", o.azimuth_deg, o.plunge_deg);
  return buf;
}

// The sample of grain_count grains, the share flipped of planes misclassified, from seed;
// its DATA file is written into the folder scratch (one per thread).
inline Sample make_sample(int grain_count, double flipped, long seed, const std::string& scratch) {
  core::StressParameters t = analyses::random_tensor(seed);
  analyses::DrawStream draw(seed, 77);
  t.x[3] = static_cast<float>(0.1 + 0.8 * draw.uniform());
  const core::PrincipalAxes axes = core::principal_axes(t);
  const std::string s1 = axis_words(axes[0]), s3 = axis_words(axes[2]);
  char ratio[32];
  std::snprintf(ratio, sizeof ratio, "%.4f", t.ratio());
  const std::string grains = std::to_string(grain_count), flip = std::to_string(flipped),
                    seed_text = std::to_string(seed);
  const std::vector<const char*> argv = {"tavrin-synth", "--sigma1", s1.c_str(), "--sigma3", s3.c_str(), "--ratio",
                                         ratio, "--grains", grains.c_str(), "--noise", "2", "--flip", flip.c_str(),
                                         "--seed", seed_text.c_str(), "--out", "unused"};
  const synth::SynthSet set = synth::synthesize(synth_app::parse_options(static_cast<int>(argv.size()), argv.data()).options);
  std::filesystem::create_directories(scratch);
  const std::string path = scratch + "/DATA";
  std::ofstream(path, std::ios::binary) << set.data;
  Sample s;
  std::size_t i = 0;
  for (const synth::ProgramPlane& p : synth::read_as_program(path, nullptr)) {
    core::TwinPlane plane;
    plane.grain = set.planes[i++].grain + 1;
    plane.identifier = p.id;
    plane.twinned = p.itw > 0;
    plane.pole = p.pole;
    plane.glide = p.glide;
    s.data.add(plane);
  }
  core::StressParameters truth = set.x;
  core::relabel_into_unit_ratio(truth);
  s.truth = core::principal_axes(truth);
  s.tensor = truth;
  s.ratio = truth.ratio();
  double low = 1.0, high = -1.0;
  for (const synth::SynthPlane& p : set.planes) {
    if (p.by_a) low = std::min(low, static_cast<double>(p.tau));
    else high = std::max(high, static_cast<double>(p.tau));
  }
  s.threshold = 0.5 * (low + high);
  s.flipped = static_cast<double>(set.flipped) / set.planes.size();
  return s;
}

}  // namespace tavrin::studies

// The initial search.
//
// Notation: frame x east, y north, z up. An axis given by azimuth az (degrees clockwise
// from north) and plunge pl (degrees, positive downward) has the angle
// phi = (450 - az) rem 360 from the x axis, counter-clockwise, and the unit vector
// (cos pl cos phi, cos pl sin phi, -sin pl). Degrees become radians by 0.017453294; the
// random angles span 0 .. pi with pi = 3.141593, pi/2 formed as 0.5 pi and 2 pi as
// 2.0 pi. Candidate angles e1, e2, e3 are the z-x-z Euler angles of the tensor's
// principal frame; the candidate's parameters are (-e3, -e2, -e1, R).
#include "core/search.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "core/euler_angles.h"
#include "core/single_precision_functions.h"

namespace tavrin::core {

namespace {

constexpr float kPi = 3.141593f;
constexpr float kDegToRad = 0.017453294f;

struct Axis {
  float phi, theta;  // radians
  float x, y, z;     // unit vector, pointing down for a positive plunge
};

Axis axis_from(std::int32_t az, std::int32_t pl) {
  Axis a;
  a.phi = kDegToRad * static_cast<float>((std::int64_t{450} - az) % 360);
  a.theta = kDegToRad * static_cast<float>(pl);
  a.x = single::cos(a.theta) * single::cos(a.phi);
  a.y = single::cos(a.theta) * single::sin(a.phi);
  a.z = -single::sin(a.theta);
  return a;
}

// Euler angles of the frame whose sigma 3 is u3 and whose sigma 1 is as close to u1
// as a direction perpendicular to u3 can be. Only the horizontal part of u1 is used;
// a vertical sigma 3 leaves the azimuth of sigma 1 to fix the frame.
void angles_from_axes(float phi1, float u1x, float u1y, float u3x, float u3y, float u3z, float& e1, float& e2,
                      float& e3) {
  const float h = std::sqrt(u3x * u3x + u3y * u3y);
  if (h > 0.001f) {
    euler_angles_of_axes(u1x, u1y, u3x, u3y, u3z, h, e1, e2, e3);
  } else {
    e3 = 0.0f;
    e2 = 0.0f;
    e1 = phi1;
  }
}

// The same principal axes with e1 brought into 0 .. pi.
void normalise(float& e1, float& e2, float& e3) {
  if (!(kPi > e1)) {
    e1 = e1 - kPi;
    e2 = kPi - e2;
    e3 = kPi - e3;
  }
}

}  // namespace

bool is_search_mode(std::int32_t mode) { return mode >= 1 && mode <= 6; }

CandidateSampler::CandidateSampler(std::int32_t mode, const SearchRecord& record, RandomStream random)
    : mode_(mode), record_(record), random_(random) {
  if (!is_search_mode(mode)) throw InvalidInput("Search mode must be 1 to 6, found '" + std::to_string(mode) + "'");
  if (mode != 1) r_ = record.ratio;
}

StressParameters CandidateSampler::next() {
  const auto candidate = [this] { return StressParameters{{-e3_, -e2_, -e1_, r_}}; };
  if (first_) {
    // Work out the axes of the record once; later trials of modes 2 and 3 reuse them.
    first_ = false;
    const Axis s1 = axis_from(record_.sigma1_azimuth, record_.sigma1_plunge);
    const Axis s3 = axis_from(record_.sigma3_azimuth, record_.sigma3_plunge);
    if (mode_ == 2 || mode_ == 4 || mode_ == 5) {
      phi1_ = s1.phi;
      theta1_ = s1.theta;
      s1x_ = s1.x;
      s1y_ = s1.y;
    }
    if (mode_ == 3 || mode_ == 4 || mode_ == 5) {
      phi3_ = s3.phi;
      theta3_ = s3.theta;
    }
    if (mode_ == 4 || mode_ == 5) {
      angles_from_axes(phi1_, s1x_, s1y_, s3.x, s3.y, s3.z, e1_, e2_, e3_);
      normalise(e1_, e2_, e3_);
      if (mode_ == 4) r_ = draw(1.0f);
      return candidate();
    }
  }

  switch (mode_) {
    case 1:
      e3_ = draw(kPi);
      e2_ = draw(kPi);
      e1_ = draw(kPi);
      r_ = draw(1.0f);
      break;
    case 2: {
      // A random sigma 3 in the plane perpendicular to sigma 1: omega turns it about
      // sigma 1, starting from the horizontal line of that plane.
      const float omega = draw(kPi);
      const float kk = -single::sin(theta1_) * single::sin(omega);
      const float u3x = single::cos(phi1_) * kk - single::sin(phi1_) * single::cos(omega);
      const float u3y = single::sin(phi1_) * kk + single::cos(phi1_) * single::cos(omega);
      const float u3z = -single::cos(theta1_) * single::sin(omega);
      angles_from_axes(phi1_, s1x_, s1y_, u3x, u3y, u3z, e1_, e2_, e3_);
      normalise(e1_, e2_, e3_);
      r_ = draw(1.0f);
      break;
    }
    case 3:
      // Sigma 3 fixed, sigma 1 turned about it at random.
      e3_ = draw(kPi);
      e2_ = 0.5f * kPi - theta3_;
      e1_ = phi3_ - 0.5f * kPi;
      if (e1_ < 0.0f) e1_ = e1_ + 2.0f * kPi;
      normalise(e1_, e2_, e3_);
      r_ = draw(1.0f);
      break;
    case 4:
      r_ = draw(1.0f);
      break;
    default:
      // Mode 5 keeps its tensor; mode 6 sets no angle.
      break;
  }
  return candidate();
}

void keep_order(const MisfitWorkspace& workspace, std::int32_t rank, std::vector<std::int32_t>& kept) {
  const auto order = workspace.order();
  if (kept.size() < order.size()) kept.resize(order.size(), -1);
  const std::size_t n = std::min<std::size_t>(rank > 0 ? static_cast<std::size_t>(rank) : 0, order.size());
  std::copy(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n), kept.begin());
}

SearchResult run_search(const MisfitEvaluator& evaluator, CandidateSource& source, std::int32_t trials,
                        MisfitWorkspace& workspace, ProgressObserver* observer) {
  SearchResult result;
  result.kept_order.assign(static_cast<std::size_t>(evaluator.data().size()), -1);
  if (observer) observer->on_stage_begin(Stage::Search, trials);
  for (std::int32_t k = 1; k <= trials; ++k) {
    const StressParameters x = source.next();
    // A candidate proven worse than the best needs no plane order; the last one is
    // evaluated whatever it is, for its misfit and for the order the workspace keeps.
    const std::optional<Misfit> m = k < trials ? evaluator.evaluate_unless_above(x, result.best_misfit, workspace)
                                               : evaluator.evaluate(x, workspace);
    if (m && !(m->value > result.best_misfit)) {
      result.best = x;
      result.best_misfit = m->value;
      result.best_rank = m->rank;
      result.best_trial = k;
      keep_order(workspace, m->rank, result.kept_order);
    }
    if (k == trials) result.last_misfit = m->value;
    if (observer) observer->on_progress(k);
  }
  if (observer) observer->on_stage_end();
  return result;
}

}  // namespace tavrin::core

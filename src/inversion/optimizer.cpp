// The rotating-directions optimizer: steps along a set of orthonormal directions,
// lengthening the steps that lower the misfit and shortening and reversing those that
// do not; once every direction has succeeded and then failed, the set is turned toward
// the progress made. It needs no derivative, which the misfit (a sum over a sorted
// list) does not have.
//
// Notation: variables x(1..nvar), here three Euler angles in radians and the ratio R,
// all with the same first step 0.1. V(I,J) is component I of direction J (columns
// orthonormal). Single precision throughout, every sum formed in index order from 0.
#include "inversion/optimizer.h"

#include <cmath>
#include <span>

#include "inversion/direction_set.h"
#include "inversion/misfit.h"
#include "inversion/progress.h"
#include "records/record_io.h"

namespace tavrin::inversion {

namespace {

constexpr int kMaxVar = kMaxDirections;

// Direction states: no success yet, succeeded, succeeded and then failed.
enum : int { kSucceededThenFailed = 0, kSucceeded = 1, kNoSuccessYet = 2 };

using Vec = DirVector;
using Mat = DirSet;

bool outside(std::int32_t kind, float v, float lo, float hi) {
  switch (kind) {
    case 0:
      return false;
    case 1:
      return !(v <= hi);
    case 2:
      return !(v <= hi && v >= lo);
    default:
      return !(v >= lo);
  }
}

class Trace {
 public:
  Trace(RunState& s, bool on, int n) : s_(s), on_(on), n_(n > 0 ? n : 0) {}

  void start(std::int32_t iter, float f0) {
    if (on_) records::write(s_.units, kOutputUnit, "(/T3,'K=',I3,T20,'F0=',E11.4/)", iter, f0);
  }
  void header() {
    if (on_) records::write(s_.units, kOutputUnit, "(/T14,15('I=',I2,6X))", numbers());
  }
  void steps(const Vec& e) {
    if (on_) records::write(s_.units, kOutputUnit, "(/T6,'E(I)=',T11,15(F9.4,1X)/)", values(e));
  }
  void point(const ParamVector& x) {
    if (on_) records::write(s_.units, kOutputUnit, "(T6,'X(I)=',T11,15(F9.4,1X)//)", values(x.v));
  }
  void out_of_bounds(std::int32_t i) {
    if (on_) records::write(s_.units, kOutputUnit, "(T2,'X',I2,'HORS LIMITE')", i);
  }
  void failure() {
    if (on_) records::write(s_.units, kOutputUnit, "(T12,'ECHEC')");
  }
  void result(std::int32_t iter, float f) {
    if (on_) records::write(s_.units, kOutputUnit, "( T3,'K=',I3,T20,'F0=',E11.4/)", iter, f);
  }
  void rotation() {
    if (on_) records::write(s_.units, kOutputUnit, "(/T5,'ROTATION DES AXES'/)");
  }
  void lengths(float alfa1) {
    if (on_) records::write(s_.units, kOutputUnit, "(T5,'ALFA1=',F9.4)", alfa1);
  }
  void lengths(float alfa1, float ratio) {
    if (on_) records::write(s_.units, kOutputUnit, "(T5,'ALFA1=',F9.4,T25,'ALF2/ALFA3=',F9.4/)", alfa1, ratio);
  }
  void directions(const Mat& v) {
    if (!on_) return;
    records::write(s_.units, kOutputUnit, "(/T3,'V(I,J)=',T14,15('I=',I2,6X))", numbers());
    for (std::int32_t j = 1; j <= n_; ++j) {
      records::write_list(s_.units, kOutputUnit, "test test");
      records::write(s_.units, kOutputUnit, "(T5,'J=',I2,5X,15(F9.4,1X))", j, values(v[j]));
    }
  }

 private:
  std::span<const std::int32_t> numbers() const { return {kNumbers.data() + 1, static_cast<std::size_t>(n_)}; }
  std::span<const float> values(const std::array<float, kMaxVar + 1>& a) const {
    return {a.data() + 1, static_cast<std::size_t>(n_)};
  }

  static constexpr std::array<std::int32_t, kMaxVar + 1> kNumbers{0, 1, 2, 3, 4};
  RunState& s_;
  bool on_;
  int n_;
};

// Turns the direction set toward the progress made since it was formed; a set that
// cannot be formed leaves the one in force, which the trace then lists.
void rotate(const Vec& dsum, int n, Mat& v, Trace& trace) {
  trace.rotation();
  TurnLengths len;
  turn_directions(dsum, n, v, len);
  if (n == 2) {
    trace.lengths(len.alfa1);
  } else if (n >= 3) {
    trace.lengths(len.alfa1, len.alfa2 / len.alfa3);
  }
  trace.directions(v);
}

}  // namespace

void OPTIMI(RunState& s, ParamVector& x, const ParamVector& xmin, const ParamVector& xmax,
            const BoundKinds& limtyp, ParamVector& xopt, float& f, std::int32_t iverb) {
  // The local arrays hold four variables, as many as a tensor has.
  const int n = s.iop.nvar < kMaxVar ? s.iop.nvar : kMaxVar;
  Trace trace(s, iverb == 1, n);

  if (s.progress) s.progress->begin("Optimizer", s.iop.maxit > 1 ? s.iop.maxit : 1, "steps");
  s.iop.iter = 0;
  DIF(s, x, f);
  float f0 = f;
  trace.start(s.iop.iter, f0);
  Mat v{};
  for (int j = 1; j <= n; ++j) v[j][j] = 1.0f;
  xopt = x;

  Vec e{}, dsum{};
  std::array<int, kMaxVar + 1> state{};
  for (;;) {
    // A new direction set.
    for (int j = 1; j <= n; ++j) {
      e[j] = 0.1f;
      state[j] = kNoSuccessYet;
      dsum[j] = 0.0f;
    }
    bool rotated = false;
    while (!rotated) {
      // A new cycle over the directions.
      trace.header();
      trace.steps(e);
      for (int j = 1;; ++j) {
        s.iop.iter = s.iop.iter + 1;
        for (int i = 1; i <= n; ++i) x(i) = x(i) + e[j] * v[j][i];
        trace.header();
        trace.point(x);

        bool out = false;
        for (int i = 1; i <= n; ++i) {
          if (outside(limtyp[i], x(i), xmin(i), xmax(i))) {
            trace.out_of_bounds(i);
            out = true;
          }
        }
        bool success = false;
        if (!out) {
          DIF(s, x, f);
          success = f < f0;
          if (!success) trace.failure();
        }

        if (success) {
          dsum[j] = dsum[j] + e[j];
          e[j] = 3.0f * e[j];
          f0 = f;
          xopt = x;
          trace.result(s.iop.iter, f);
          if (state[j] == kNoSuccessYet) state[j] = kSucceeded;
        } else {
          trace.result(s.iop.iter, f);
          // Back to the best point, and next time a shorter step the other way.
          for (int i = 1; i <= n; ++i) x(i) = x(i) - e[j] * v[j][i];
          e[j] = -0.5f * e[j];
          if (state[j] != kNoSuccessYet) state[j] = kSucceededThenFailed;
        }

        if (s.progress) s.progress->advance(s.iop.iter);
        // Only the trial count ends the search.
        if (s.iop.iter >= s.iop.maxit) {
          s.iop.iter = s.iop.iter + 1;
          DIF(s, x, f);
          if (s.progress) s.progress->end();
          return;
        }

        bool all_turned = true;
        for (int m = 1; m <= n; ++m) all_turned = all_turned && state[m] == kSucceededThenFailed;
        if (all_turned) {
          rotate(dsum, n, v, trace);
          rotated = true;
          break;
        }
        if (j >= n) break;
      }
    }
  }
}

}  // namespace tavrin::inversion

// The vector kernels of one misfit evaluation (shear pass, fine levels of the plane
// order, places out of order, threshold walk), those of the screen before it (product
// pass, counts and tallies against a bracket), and the vector width that runs them,
// chosen once per process: the widest the processor offers (AVX-512, AVX2), or the
// portable SSE2 width when TAVRIN_FORCE_PORTABLE=1 is set in the environment.
//
// Every width gives the same bits: each lane does the single-precision multiply, add
// and divide of the one-plane formula in the written order (never a fused
// multiply-add), and the order, the threshold and the sum are exact at any width. The
// screen's tallies alone add in lanes, so their last bits depend on the width; what
// the screen proves with them holds at any width.
#pragma once

#include <cstdint>

namespace tavrin::core {

enum class VectorWidth { kPortable, kAvx2, kAvx512 };

// The width every evaluation of this process uses; the environment and the processor
// are read at the first call.
VectorWidth vector_width();
const char* vector_width_name(VectorWidth w);

// Principal axes (columns of the rotation matrix) and the weights of the three
// products P(j)Q(j), -3 times the principal values.
struct Frame {
  float a1x, a1y, a1z, a2x, a2y, a2z, a3x, a3y, a3z;
  float w1, w2, w3;
};

// The range of a list of shear stresses: highest and lowest value, and whether a
// value is not a number (then the range means nothing).
struct Spread {
  float hi = 0.0f;
  float lo = 0.0f;
  bool not_a_number = false;
};

// The result of the threshold walk down the sorted planes (see MisfitEvaluator).
struct WalkResult {
  float value = 0.0f;
  float threshold = 0.0f;
  std::int32_t rank = 0;
};

// Values seen from a bracket low .. high: how many lie at or above low, the sums of
// those values and of their magnitudes, and the sum of how far the values exceed high.
// Each lane of the pass sums in single precision, one value after the other from 0, at
// most terms values (every difference value - high rounded once); the lanes' sums are
// then added in double precision.
struct Tally {
  std::int32_t count = 0;
  std::int32_t terms = 0;
  double sum = 0.0;
  double magnitude = 0.0;
  double excess = 0.0;
};

// One place of the sorted list: the shear stress and the sort key of its plane (the
// plane number, plus kTwinKey when the plane is twinned), side by side so that the
// sort moves both with one store.
struct SortEntry {
  float tau;
  std::uint32_t key;
};
static_assert(sizeof(SortEntry) == 8);

// Rows of the twin data for the shear pass, each readable in whole blocks of 16.
struct PlaneRows {
  const float *px, *py, *pz, *gx, *gy, *gz;
};

// Six rows of per-plane values for a product pass, each readable in whole blocks of 16.
struct ProductRows {
  const float* c[6];
};

struct MisfitKernels {
  // tau[i] for i < n, in plane order (tau readable and writable to a multiple of 16
  // past n); returns the spread of tau[0..n-1].
  Spread (*shear_pass)(const Frame& f, const PlaneRows& rows, int n, float* tau);
  // v[i] = sum over q of weights[q] * rows.c[q][i], for i < n, the products added in
  // the order of q (v and the rows readable and writable to a multiple of 16 past n);
  // returns the spread of v[0..n-1]. product_values does the same without the spread.
  Spread (*product_pass)(const float* weights, const ProductRows& rows, int n, float* v);
  void (*product_values)(const float* weights, const ProductRows& rows, int n, float* v);
  // The spread of tau[0..n-1] alone.
  Spread (*spread)(const float* tau, int n);
  // level[i] = the fine level of tau[i]: (hi - tau[i]) * scale held within 0 .. last.
  void (*levels)(const float* tau, int n, float hi, float scale, float last, std::int32_t* level);
  // Running sums of the counts c(0..levels-1) in place (levels a multiple of 32): c(l)
  // becomes the number of values in levels 0..l, one past the last place of level l.
  void (*running_sums)(std::uint16_t* c, int levels);
  // Bit k of word k/64 set when the pair of places (k, k + 1) is out of decreasing
  // order, e[k].tau < e[k + 1].tau, for k < n - 1; every other bit clear (e readable
  // to 16 places past n).
  void (*descents)(const SortEntry* e, int n, std::uint64_t* words);
  // The walk down the sorted planes e[0..n-1]. Writes tau[k] and order[k] (the plane
  // number) of every place, stops at the needed-th twinned plane (the first one when
  // needed < 1) and sums the values of the untwinned planes above it in their order,
  // through scratch (n + 16 floats).
  WalkResult (*walk)(const SortEntry* e, int n, std::int32_t needed, float* tau, std::int32_t* order,
                     float* scratch);
  // The number of values v[0..n-1] above pivot (v readable to a multiple of 16).
  std::int32_t (*count_above)(const float* v, int n, float pivot);
  // The tally of the values v[0..n-1] (see Tally), on the same terms.
  Tally (*tally)(const float* v, int n, float low, float high);
};

// The mark of a twinned plane in a sort key; the plane number is below it.
constexpr std::uint32_t kTwinKey = 0x10000u;
constexpr std::uint32_t kPlaneKey = 0xffffu;

const MisfitKernels& misfit_kernels();

// For tests: the kernels of one width, whether or not this processor can run them.
const MisfitKernels& misfit_kernels(VectorWidth w);
bool can_run(VectorWidth w);

}  // namespace tavrin::core

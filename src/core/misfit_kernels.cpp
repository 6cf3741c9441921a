// The misfit kernels at each vector width, and the choice of one for the process.
//
// misfit_lanes.inc is compiled three times: at the portable width (SSE2, four lanes),
// and under the AVX2 (eight lanes) and AVX-512 (sixteen lanes) target options, which
// the processor is asked for once. None of the target options may contract a multiply
// and an add: this file is built with -ffp-contract=off, and a test disassembles it
// and fails on any fused multiply-add.
#include "core/misfit_kernels.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

// The wide variants rest on GCC's target pragmas; another compiler (clang builds the
// fuzzing harness) takes the portable width alone, which gives the same bits.
#if defined(__SSE2__)
#include <immintrin.h>
#endif
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(__clang__)
#define TAVRIN_WIDE_LANES 1
#endif

namespace tavrin::core {

namespace portable_lanes {
constexpr int kLanes = 4;
#if defined(__SSE2__)
#define TAVRIN_LANE_BITS 128
#else
#define TAVRIN_LANE_BITS 0
#endif
#include "core/misfit_lanes.inc"
#undef TAVRIN_LANE_BITS
}  // namespace portable_lanes

#if defined(TAVRIN_WIDE_LANES)
#pragma GCC push_options
#pragma GCC target("avx2,popcnt")
namespace avx2_lanes {
constexpr int kLanes = 8;
#define TAVRIN_LANE_BITS 256
#include "core/misfit_lanes.inc"
#undef TAVRIN_LANE_BITS
}  // namespace avx2_lanes
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx512f,avx512vl,avx512bw,avx512dq,popcnt")
namespace avx512_lanes {
constexpr int kLanes = 16;
#define TAVRIN_LANE_BITS 512
#include "core/misfit_lanes.inc"
#undef TAVRIN_LANE_BITS
}  // namespace avx512_lanes
#pragma GCC pop_options
#endif

namespace {

VectorWidth widest_available() {
#if defined(TAVRIN_WIDE_LANES)
  __builtin_cpu_init();
  if (can_run(VectorWidth::kAvx512)) return VectorWidth::kAvx512;
  if (can_run(VectorWidth::kAvx2)) return VectorWidth::kAvx2;
#endif
  return VectorWidth::kPortable;
}

VectorWidth chosen_width() {
  const char* force = std::getenv("TAVRIN_FORCE_PORTABLE");
  if (force != nullptr && std::string_view(force) != "" && std::string_view(force) != "0") {
    return VectorWidth::kPortable;
  }
  return widest_available();
}

}  // namespace

bool can_run(VectorWidth w) {
#if defined(TAVRIN_WIDE_LANES)
  __builtin_cpu_init();
  switch (w) {
    case VectorWidth::kPortable:
      return true;
    case VectorWidth::kAvx2:
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    case VectorWidth::kAvx512:
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
             __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
             __builtin_cpu_supports("popcnt");
  }
  return false;
#else
  return w == VectorWidth::kPortable;
#endif
}

VectorWidth vector_width() {
  static const VectorWidth chosen = chosen_width();
  return chosen;
}

const char* vector_width_name(VectorWidth w) {
  switch (w) {
    case VectorWidth::kAvx2:
      return "AVX2";
    case VectorWidth::kAvx512:
      return "AVX-512";
    case VectorWidth::kPortable:
      break;
  }
  return "portable";
}

const MisfitKernels& misfit_kernels(VectorWidth w) {
#if defined(TAVRIN_WIDE_LANES)
  if (w == VectorWidth::kAvx512) return avx512_lanes::kKernels;
  if (w == VectorWidth::kAvx2) return avx2_lanes::kKernels;
#else
  (void)w;
#endif
  return portable_lanes::kKernels;
}

const MisfitKernels& misfit_kernels() {
  static const MisfitKernels& chosen = misfit_kernels(vector_width());
  return chosen;
}

}  // namespace tavrin::core

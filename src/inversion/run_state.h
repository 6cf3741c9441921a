// The state of one inversion run: the eleven records that the stages hand to each other
// (plane geometry from the data loop, the results of the latest misfit evaluation, the
// run settings), held in one object that every stage receives.
//
// Notation: arrays are indexed from 1 as in the formulas (slot 0 is unused); plane i
// runs over 1..kMaxPlanes, vector component k over 1..3 (x east, y north, z up).
// Per-plane vectors are stored component by component (structure of arrays), so the
// misfit pass reads three contiguous rows; pole(i, k) gives the formula's view.
#pragma once

#include <array>
#include <cstdint>

#include "records/record_io.h"

namespace tavrin::inversion {

inline constexpr int kMaxPlanes = 500;
inline constexpr int kMaxList = 500;

// Four single-precision values: three Euler angles (radians) and the stress ratio R,
// indexed x(1)..x(4) as in the formulas.
struct ParamVector {
  std::array<float, 5> v{};
  float& operator()(int i) { return v[i]; }
  float operator()(int i) const { return v[i]; }
};

struct BlockRecord {  // run constant
  float pi = 0.0f;
};

struct ChaRecord {  // rotation matrix of the current tensor, column by column
  std::array<float, 10> rmat{};
};

struct DatRecord {  // plane count and threshold bookkeeping
  std::int32_t ndat = 0;
  std::int32_t nmcrit = 0;
  std::int32_t nrank = 0;
};

struct FatRecord {  // plane geometry after rotation
  float pole_[4][kMaxPlanes + 1] = {};   // pole_[k][i]: component k of the pole of plane i
  float glide_[4][kMaxPlanes + 1] = {};  // glide_[k][i]: component k of its glide direction
  float& pole(int i, int k) { return pole_[k][i]; }
  float pole(int i, int k) const { return pole_[k][i]; }
  float& glide(int i, int k) { return glide_[k][i]; }
  float glide(int i, int k) const { return glide_[k][i]; }
};

struct FonRecord {  // latest misfit evaluation: sorted shear stresses and plane order
  std::array<float, kMaxPlanes + 1> tau{};
  std::array<std::int32_t, kMaxPlanes + 1> itau{};
};

struct FonsoRecord {  // twin state: +1 twinned, -1 untwinned
  std::array<std::int32_t, kMaxPlanes + 1> itw{};
};

struct IopRecord {  // optimizer settings
  std::int32_t iter = 0;
  std::int32_t maxit = 0;
  std::int32_t nvar = 0;
};

struct MecRecord {  // principal axes of the reported tensor, turned downward
  std::array<float, 10> pax{};
};

struct MorRecord {  // shear-stress threshold
  float tauc = 0.0f;
};

struct SortRecord {  // plane identifiers, and the plane order saved with the kept tensor
  std::array<std::int32_t, kMaxPlanes + 1> isort{};
  std::array<std::int32_t, kMaxPlanes + 1> ibest{};
};

struct TirazRecord {  // random search settings
  std::int32_t iseed = 0;
  std::int32_t mode = 0;
};

// Run parameters that only the driver and the data loop read.
struct DriverSettings {
  std::int32_t ntrial = 0;
  std::int32_t ipct = 0;
  std::int32_t noprt = 0;
  std::int32_t iverb = 0;
  std::int32_t nsel = 0;
  std::int32_t nlist = 0;
  std::array<std::int32_t, kMaxList + 1> list{};
};

// Private workspace of the bin sort of the misfit function: ten bins of shear stresses
// with their plane numbers, each with room for every plane. Rebuilt at every call;
// kept here so that no evaluation allocates.
struct SortBins {
  static constexpr int kBins = 10;
  std::array<std::int32_t, kBins + 1> count{};
  float value[kBins + 1][kMaxPlanes + 1] = {};
  std::int32_t plane[kBins + 1][kMaxPlanes + 1] = {};

  // Workspace of the faster sort that yields the same order (bin_sort.h): the shear
  // stresses in plane order, the fine level of each, and the number of values per
  // level, turned into the place where each level ends.
  static constexpr int kLevels = 1024;
  float unsorted[kMaxPlanes + 1] = {};
  std::int32_t level[kMaxPlanes + 1] = {};
  alignas(16) std::uint16_t level_end[kLevels] = {};
};

class Progress;  // progress.h

// The report's file units.
inline constexpr int kParametersUnit = 3;
inline constexpr int kDataUnit = 4;
inline constexpr int kOutputUnit = 8;

struct RunState {
  explicit RunState(records::Units& u) : units(u) {}

  BlockRecord block;
  ChaRecord cha;
  DatRecord dat;
  FatRecord fat;
  FonRecord fon;
  FonsoRecord fonso;
  IopRecord iop;
  MecRecord mec;
  MorRecord mor;
  SortRecord sort;
  TirazRecord tiraz;

  DriverSettings settings;
  SortBins bins;

  // Progress of the search and the optimizer on the console; none unless the console
  // program switches it on.
  Progress* progress = nullptr;

  // Where the records go: PARAMETERS on unit 3, DATA on 4, the report on 8.
  records::Units& units;
};

}  // namespace tavrin::inversion

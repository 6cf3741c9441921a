// The twin data of one sample, ready for the misfit pass: per plane its identifier,
// grain, rotation group, twin state, and the unit pole and glide direction in the
// geographic frame (x east, y north, z up; direction cosines, single precision).
//
// The set is built once and then only read, so one set serves any number of
// evaluators on any number of threads. Planes are numbered from 0 in the order they
// were added; that number is the tie-break of the misfit's plane order.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavrin::core {

// A construction or setting that breaks a rule of the core (the message names it).
class InvalidInput : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// What a table measured on a plane for the gauges (docs/gauges.md); each not a number
// where the row gives nothing. Thicknesses and widths in micrometres, the traverse in
// millimetres. The inversion reads none of them.
struct GaugeMeasures {
  double lamellae = std::numeric_limits<double>::quiet_NaN();        // lamellae counted on the plane
  double thickness_um = std::numeric_limits<double>::quiet_NaN();    // their summed thickness
  double grain_width_um = std::numeric_limits<double>::quiet_NaN();  // the grain's width across the plane
  double traverse_mm = std::numeric_limits<double>::quiet_NaN();     // a traverse across the grain
  double traverse_twins = std::numeric_limits<double>::quiet_NaN();  // twins counted along it
};

struct TwinPlane {
  std::int32_t identifier = 0;  // positive; the classic listing shows untwinned planes with a minus sign
  std::int32_t grain = 0;       // grain the plane was measured in, counted from 1 in the order of the c axes
  std::int32_t group = 0;       // rotation group, counted from 0
  bool twinned = false;
  std::array<float, 3> pole{};   // unit normal of the e plane
  std::array<float, 3> glide{};  // unit glide direction, in the plane
  GaugeMeasures measures{};
};

class TwinDataSet {
 public:
  // The largest set the plane order can handle (its level counts are 16 bits).
  static constexpr int kCapacity = 65535;

  TwinDataSet() = default;
  explicit TwinDataSet(const std::vector<TwinPlane>& planes);

  // Appends one plane; throws InvalidInput past kCapacity.
  void add(const TwinPlane& plane);

  int size() const { return static_cast<int>(identifier_.size()); }
  bool empty() const { return identifier_.empty(); }

  std::int32_t identifier(int i) const { return identifier_[i]; }
  std::int32_t grain(int i) const { return grain_[i]; }
  std::int32_t group(int i) const { return group_[i]; }
  bool twinned(int i) const { return twinned_[i] != 0; }
  TwinPlane plane(int i) const;

  int twinned_count() const { return twinned_count_; }
  int untwinned_count() const { return size() - twinned_count_; }

  // Component rows for the misfit pass: pole_row(k)[i] is component k (0 x, 1 y, 2 z)
  // of the pole of plane i. Each row holds a multiple of kRowPadding entries, the
  // ones past size() zero, so that a pass may read whole vectors.
  static constexpr int kRowPadding = 16;
  const float* pole_row(int k) const { return pole_[k].data(); }
  const float* glide_row(int k) const { return glide_[k].data(); }
  // 1 for a twinned plane, 0 for an untwinned one.
  const std::uint8_t* twin_flags() const { return twinned_.data(); }

  const GaugeMeasures& measures(int i) const { return measures_[static_cast<std::size_t>(i)]; }

 private:
  std::vector<std::int32_t> identifier_, grain_, group_;
  std::vector<std::uint8_t> twinned_;
  std::array<std::vector<float>, 3> pole_, glide_;
  std::vector<GaugeMeasures> measures_;
  int twinned_count_ = 0;
};

}  // namespace tavrin::core

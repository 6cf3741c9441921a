/*
 * Keeps each added plane in parallel columns, with its pole and glide components in zero-padded
 * rows, and plane reassembles one TwinPlane from those columns.
 */
#include "core/twin_data.h"

namespace tavrin::core {

TwinDataSet::TwinDataSet(const std::vector<TwinPlane>& planes) {
  for (const TwinPlane& p : planes) add(p);
}

void TwinDataSet::add(const TwinPlane& p) {
  // Checked before anything is pushed, so a throw leaves every column unchanged.
  if (size() >= kCapacity) {
    throw InvalidInput("More than " + std::to_string(kCapacity) + " twin planes in one data set");
  }
  const std::size_t i = identifier_.size();
  identifier_.push_back(p.identifier);
  grain_.push_back(p.grain);
  group_.push_back(p.group);
  twinned_.push_back(p.twinned ? 1 : 0);
  if (p.twinned) ++twinned_count_;
  measures_.push_back(p.measures);
  // Rows grow by whole padded blocks, zero past the last plane.
  const std::size_t padded = (i / kRowPadding + 1) * kRowPadding;
  for (int k = 0; k < 3; ++k) {
    if (pole_[k].size() < padded) {
      pole_[k].resize(padded, 0.0f);
      glide_[k].resize(padded, 0.0f);
    }
    pole_[k][i] = p.pole[k];
    glide_[k][i] = p.glide[k];
  }
}

TwinPlane TwinDataSet::plane(int i) const {
  TwinPlane p;
  p.identifier = identifier_[i];
  p.grain = grain_[i];
  p.group = group_[i];
  p.twinned = twinned_[i] != 0;
  p.measures = measures_[static_cast<std::size_t>(i)];
  for (int k = 0; k < 3; ++k) {
    p.pole[k] = pole_[k][i];
    p.glide[k] = glide_[k][i];
  }
  return p;
}

}  // namespace tavrin::core

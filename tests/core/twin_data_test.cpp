// The twin data set: what it keeps of each plane, its counts, the zero padding of the
// component rows the misfit pass reads in whole blocks, and its capacity.
#include "core/twin_data.h"

#include <gtest/gtest.h>

namespace tavrin::core {
namespace {

// Three planes with one repeated, so a's two copies give the twinned count of 2; plane(1) must
// return b's fields unchanged, and b's pole component 1 appears in pole_row(1) at plane index 1.
TEST(TwinData, KeepsEveryPlaneAndCountsTheTwinned) {
  const TwinPlane a{.identifier = 7, .grain = 1, .group = 0, .twinned = true, .pole = {1, 0, 0}, .glide = {0, 0, 1}};
  const TwinPlane b{.identifier = 307, .grain = 2, .group = 1, .twinned = false, .pole = {0, 1, 0}, .glide = {1, 0, 0}};
  const TwinDataSet data({a, b, a});
  ASSERT_EQ(data.size(), 3);
  EXPECT_EQ(data.twinned_count(), 2);
  EXPECT_EQ(data.untwinned_count(), 1);
  const TwinPlane back = data.plane(1);
  EXPECT_EQ(back.identifier, 307);
  EXPECT_EQ(back.grain, 2);
  EXPECT_EQ(back.group, 1);
  EXPECT_FALSE(back.twinned);
  EXPECT_EQ(back.pole, b.pole);
  EXPECT_EQ(back.glide, b.glide);
  EXPECT_EQ(data.pole_row(1)[1], 1.0f);
  // Twin flags are read per plane index, with 1 for twinned and 0 for untwinned.
  EXPECT_EQ(data.twin_flags()[0], 1);
  EXPECT_EQ(data.twin_flags()[1], 0);
}

TEST(TwinData, RowsArePaddedWithZeros) {
  // The sizes fall just below, on and just past a block boundary, and every entry past the last
  // plane up to the padded length must hold zero.
  for (const int n : {1, 15, 16, 17}) {
    TwinDataSet data;
    for (int i = 0; i < n; ++i) data.add(TwinPlane{.identifier = i + 1, .pole = {1, 1, 1}, .glide = {1, 1, 1}});
    // Rounds n up to a multiple of kRowPadding; with a padding of 16, n = 17 gives (17 + 15) / 16
    // * 16 = 32.
    const int padded = (n + TwinDataSet::kRowPadding - 1) / TwinDataSet::kRowPadding * TwinDataSet::kRowPadding;
    for (int k = 0; k < 3; ++k) {
      for (int i = n; i < padded; ++i) {
        EXPECT_EQ(data.pole_row(k)[i], 0.0f) << "n " << n << " row " << k << " entry " << i;
        EXPECT_EQ(data.glide_row(k)[i], 0.0f) << "n " << n << " row " << k << " entry " << i;
      }
    }
  }
}

// Filling to kCapacity must succeed, while the next add throws InvalidInput and leaves the size at
// capacity.
TEST(TwinData, PlaneBeyondCapacityIsRefused) {
  TwinDataSet data;
  for (int i = 0; i < TwinDataSet::kCapacity; ++i) data.add(TwinPlane{.identifier = 1});
  EXPECT_THROW(data.add(TwinPlane{.identifier = 1}), InvalidInput);
  EXPECT_EQ(data.size(), TwinDataSet::kCapacity);
}

}  // namespace
}  // namespace tavrin::core

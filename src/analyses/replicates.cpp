/*
 * Checks the replicate count and draws one resample: planes are grouped by grain, then that many
 * grains are drawn with replacement from stream (base, index).
 */
#include "analyses/replicates.h"

#include <map>
#include <string>

#include "analyses/seeding.h"

namespace tavrin::analyses {

void check_replicate_count(int replicates) {
  if (replicates < 1) {
    throw core::InvalidInput("Number of bootstrap replicates must be at least 1, found '" +
                             std::to_string(replicates) + "'");
  }
}

core::TwinDataSet resample_grains(const core::TwinDataSet& data, std::int64_t base, std::int64_t index) {
  // The planes of every grain, grains in the order they first appear.
  std::map<std::int32_t, std::size_t> slot;
  std::vector<std::vector<int>> grains;
  for (int i = 0; i < data.size(); ++i) {
    // Slots are assigned on the first sight of a grain id, so they follow first appearance.
    const auto [it, added] = slot.try_emplace(data.grain(i), grains.size());
    if (added) grains.emplace_back();
    grains[it->second].push_back(i);
  }
  core::TwinDataSet out;
  DrawStream draw(base, index);
  const auto count = static_cast<std::uint32_t>(grains.size());
  for (std::uint32_t g = 0; g < count; ++g) {
    for (int i : grains[draw.below(count)]) {
      core::TwinPlane p = data.plane(i);
      // Renumbering makes a grain drawn twice into two grains; for example, drawing grain 3 twice
      // gives grains 1 and 2.
      p.grain = static_cast<std::int32_t>(g + 1);
      out.add(p);
    }
  }
  return out;
}

}  // namespace tavrin::analyses

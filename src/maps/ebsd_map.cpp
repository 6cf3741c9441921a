/*
 * Builds an EbsdMap point by point. append_point converts each point's Bunge angles to a
 * single-precision quaternion and extends the three per-point arrays together, keeping the phase
 * counts and not_indexed in step. reserve_points sizes those arrays beforehand, and the two text
 * functions format the counts for display.
 */
#include "maps/ebsd_map.h"

#include <algorithm>

namespace tavrin::maps {

std::string MapPhase::description() const {
  return std::to_string(number) + " '" + name + "' (Laue group " + laue_group + ")";
}

std::string EbsdMap::summary() const {
  std::string out = std::to_string(points()) + " points (" + std::to_string(not_indexed) + " not indexed), ";
  out += is_grid ? grid.description() : "a list of points, not a grid (job '" + job + "')";
  out += ", phases:";
  if (phases.empty()) out += " none";
  for (const MapPhase& p : phases) {
    // The "; " separator assumes phases numbered from 1 in order, as both readers enforce.
    out += (p.number > 1 ? "; " : " ") + p.description() + ", " + std::to_string(p.points) + " points";
  }
  return out;
}

void append_point(EbsdMap& map, const tables::BungeAngles& angles, std::uint8_t phase, float quality) {
  // A point that is not indexed keeps the identity, since its angles mean nothing.
  QuaternionF q{1.0F, 0.0F, 0.0F, 0.0F};
  if (phase != 0) {
    const Quaternion d = from_bunge(angles);
    q = {static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2]), static_cast<float>(d[3])};
    // phase - 1 indexes phases, so the caller must have checked that phase does not exceed
    // phases.size().
    ++map.phases[phase - 1].points;
  } else {
    ++map.not_indexed;
  }
  map.orientation.push_back(q);
  map.phase.push_back(phase);
  map.quality.push_back(quality);
}

void reserve_points(EbsdMap& map, std::int64_t announced, std::uint64_t input_bytes, std::uint64_t min_line) {
  if (announced <= 0) return;
  // With 1,000,000 points announced but an input of 3,000 bytes and 30-byte lines, only 101 are
  // reserved.
  const std::uint64_t room = std::min<std::uint64_t>(static_cast<std::uint64_t>(announced), input_bytes / min_line + 1);
  map.orientation.reserve(room);
  map.phase.reserve(room);
  map.quality.reserve(room);
}

}  // namespace tavrin::maps

// Fuzz target of the .ctf map reader and what follows it: any bytes end in a map made
// into grains (map_sample, x-a frame, calcite or else the first -3m phase), or in
// tables::InputError at a line and column -- never in a crash, undefined behaviour or a
// hang. The grains' angles and twinned fractions must be finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "maps/ctf_reader.h"
#include "maps/map_sample.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(bytes), size);
  try {
    const tavrin::maps::EbsdMap map = tavrin::maps::parse_ctf("fuzz.ctf", text);
    if (map.orientation.size() != map.phase.size() || map.quality.size() != map.phase.size()) std::abort();
    tavrin::maps::MapOptions options;
    options.crystal = tavrin::tables::CrystalFrame::XAlongA;
    options.min_pixels = 1;
    for (const tavrin::maps::MapPhase& p : map.phases) {
      if (p.trigonal_high) options.phase = p.number;
    }
    const tavrin::maps::MapSample sample = tavrin::maps::map_sample(map, nullptr, options);
    for (const tavrin::maps::MapGrainRow& r : sample.rows) {
      const auto& a = r.grain.angles;
      if (!std::isfinite(a.phi1_deg) || !std::isfinite(a.Phi_deg) || !std::isfinite(a.phi2_deg)) std::abort();
      for (const double f : r.twinned_fraction) {
        if (!(f >= 0.0 && f <= 1.0)) std::abort();
      }
    }
  } catch (const tavrin::tables::InputError& e) {
    if (e.errors().empty() || e.errors().front().line < 1) std::abort();
  }
  return 0;
}

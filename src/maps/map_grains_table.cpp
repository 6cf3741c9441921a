/*
 * Writes a MapSample as comma-separated text. The sample's report lines come first as '#'
 * comments, then a command naming the crystal frame to read the file back, the title, a fixed
 * header line, and one row per grain. Each row's fields are appended in exactly the header's
 * column order, so both must change together.
 */
#include "maps/map_grains_table.h"

#include "tables/diagnostics.h"

namespace tavrin::maps {

std::string map_grains_table(const MapSample& sample, const std::string& title) {
  std::string s;
  for (const std::string& line : sample.report()) s += "# " + line + "\n";
  s += "# Read back with: tavrin --ebsd THIS_FILE --crystal-frame " +
       std::string(tables::crystal_frame_name(sample.crystal)) + "\n";
  s += "# title: " + title + "\n";
  s += "grain,phi1,Phi,phi2,e1,e2,e3,e1_evidence,e2_evidence,e3_evidence,area,x,y,e1_fraction,e2_fraction,e3_fraction\n";
  for (const MapGrainRow& r : sample.rows) {
    const tables::EbsdGrain& g = r.grain;
    s += std::to_string(g.grain) + "," + tables::number_text(g.angles.phi1_deg) + "," +
         tables::number_text(g.angles.Phi_deg) + "," + tables::number_text(g.angles.phi2_deg);
    for (int e = 0; e < 3; ++e) s += g.twinned[e] ? ",yes" : ",no";
    // A plane left out prints "shallow" in place of its evidence name, whatever that evidence
    // holds.
    for (int e = 0; e < 3; ++e) s += "," + std::string(g.left_out[e] ? "shallow" : evidence_name(r.evidence[e]));
    s += "," + tables::number_text(r.area) + "," + tables::number_text(r.x) + "," + tables::number_text(r.y);
    for (int e = 0; e < 3; ++e) s += "," + tables::number_text(r.twinned_fraction[e]);
    s += "\n";
  }
  return s;
}

}  // namespace tavrin::maps

#include "tables/table_writer.h"


#include "tables/diagnostics.h"
#include "tables/table_columns.h"

namespace tavrin::tables {

std::string table_text(std::span<const TwinRow> rows, const std::vector<std::string>& comments) {
  std::string t;
  for (const std::string& c : comments) t += "# " + c + "\n";
  for (std::size_t k = 0; k < kTableColumns.size(); ++k) {
    t += (k > 0 ? "," : "") + std::string(kTableColumns[k]);
  }
  t += '\n';
  for (const TwinRow& r : rows) {
    t += std::to_string(r.grain) + ',' + number_text(r.c_trend_deg) + ',' + number_text(r.c_plunge_deg) + ',' +
         number_text(r.pole_trend_deg) + ',' + number_text(r.pole_plunge_deg) + ',' + (r.twinned ? "yes" : "no") +
         ',' + std::to_string(r.group) + ',';
    if (r.rotation) {
      t += number_text(r.rotation->turn1_deg) + ',' + number_text(r.rotation->turn2_deg) + ',' +
           number_text(r.rotation->turn3_deg);
    } else {
      t += ",,";
    }
    t += '\n';
  }
  return t;
}

}  // namespace tavrin::tables

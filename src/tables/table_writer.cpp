#include "tables/table_writer.h"

#include <cstdio>

#include "tables/table_columns.h"

namespace tavrin::tables {

std::string table_number(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  std::string s = buf;
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

std::string table_text(std::span<const TwinRow> rows, const std::vector<std::string>& comments) {
  std::string t;
  for (const std::string& c : comments) t += "# " + c + "\n";
  for (std::size_t k = 0; k < kTableColumns.size(); ++k) {
    t += (k > 0 ? "," : "") + std::string(kTableColumns[k]);
  }
  t += '\n';
  for (const TwinRow& r : rows) {
    t += std::to_string(r.grain) + ',' + table_number(r.c_trend_deg) + ',' + table_number(r.c_plunge_deg) + ',' +
         table_number(r.pole_trend_deg) + ',' + table_number(r.pole_plunge_deg) + ',' + (r.twinned ? "yes" : "no") +
         ',' + std::to_string(r.group) + ',';
    if (r.rotation) {
      t += table_number(r.rotation->turn1_deg) + ',' + table_number(r.rotation->turn2_deg) + ',' +
           table_number(r.rotation->turn3_deg);
    } else {
      t += ",,";
    }
    t += '\n';
  }
  return t;
}

}  // namespace tavrin::tables

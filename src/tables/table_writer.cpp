/*
 * Writes a twin-plane table as text: comment lines, a header row from kTableColumns or
 * kAttitudeTableColumns, then one comma-separated row per TwinRow in the order given. The attitude
 * form derives dip direction and dip from each row's pole.
 */
#include "tables/table_writer.h"


#include "tables/diagnostics.h"
#include "tables/plane_attitude.h"
#include "tables/table_columns.h"

namespace tavrin::tables {

std::string table_text(std::span<const TwinRow> rows, const std::vector<std::string>& comments, PlaneForm form) {
  std::string t;
  // Each comment is copied, so replacing line breaks leaves the caller's strings unchanged.
  for (std::string c : comments) {
    for (char& ch : c) {
      if (ch == '\n' || ch == '\r') ch = ' ';  // a comment stays one line, whatever a title held
    }
    t += "# " + c + "\n";
  }
  const auto& columns = form == PlaneForm::Pole ? kTableColumns : kAttitudeTableColumns;
  for (std::size_t k = 0; k < columns.size(); ++k) {
    t += (k > 0 ? "," : "") + std::string(columns[k]);
  }
  t += '\n';
  for (const TwinRow& r : rows) {
    std::string plane;
    if (form == PlaneForm::Pole) {
      plane = number_text(r.pole_trend_deg) + ',' + number_text(r.pole_plunge_deg);
    } else {
      const PlaneAttitude a = attitude_of_pole(r.pole_trend_deg, r.pole_plunge_deg);
      plane = number_text(a.dip_direction_deg) + ',' + number_text(a.dip_deg);
    }
    t += std::to_string(r.grain) + ',' + number_text(r.c_trend_deg) + ',' + number_text(r.c_plunge_deg) + ',' + plane +
         ',' + (r.twinned ? "yes" : "no") + ',' + std::to_string(r.group) + ',';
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

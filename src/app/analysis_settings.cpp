/*
 * Merges the classic run's settings with the values given on the command line, and states the
 * selection of PARAMETERS for the record.
 */
#include "app/analysis_settings.h"

#include "api/settings_conversion.h"
#include "tavrin/setting_table.h"

namespace tavrin::app {

Settings analysis_settings(const classic::RunSettings& set, const core::SearchRecord& record, const CommandLine& cl) {
  Settings s = api::settings_of(set, record);
  for (const std::string_view name : cl.given) {
    const SettingDescriptor& d = *find_setting(name);
    put_setting(s, d, *setting_value(cl.settings, d));
  }
  return s;
}

Selection record_selection(const classic::RunSettings& set) {
  Selection r;
  if (set.nsel != 0) {
    // nsel 2 means the listed identifiers are kept, any other nonzero value means they are
    // removed, and 0 leaves the default selection.
    r.kind = set.nsel == 2 ? Selection::Kind::kKept : Selection::Kind::kRemoved;
    r.identifiers.assign(set.list.begin(), set.list.end());
  }
  return r;
}

}  // namespace tavrin::app

// The settings checked at the door, against the table of settings.
#include "tavrin/settings.h"

#include "tavrin/error.h"
#include "tavrin/setting_table.h"

namespace tavrin {

bool Settings::asks_for_analyses() const {
  for (const SettingDescriptor& d : setting_descriptors()) {
    if (d.asks_for_analysis && !at_default(*this, d)) return true;
  }
  return false;
}

void Settings::validate() const {
  for (const SettingDescriptor& d : setting_descriptors()) {
    const std::optional<SettingValue> value = setting_value(*this, d);
    if (value && !accepts(d, *value)) throw Error("", 0, 0, setting_problem(d, *value));
  }
}

}  // namespace tavrin

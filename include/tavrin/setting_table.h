// Every run setting described once: its name, its command-line spelling, its kind, range
// and default, its help line, whether it asks for an analysis, and what a value must be.
// Settings::validate, the tavrin command line and its -h, the Python keywords and the
// page's settings form all read this table, so a setting added here reaches each of them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "tavrin/settings.h"

namespace tavrin {

// What a setting's value is.
enum class SettingKind {
  Whole,   // a whole number within low..high
  Stress,  // a stress in MPa above low and at most high
  Scan,    // LO:HI:STEP: LO and HI within low..high, LO at most HI, STEP at least 1
  Choice,  // one of the words of choices
  Switch,  // on or off; on by the one word of choices given to the setting form_of
  Axes,    // sigma 1 trend and plunge, sigma 3 trend and plunge (whole degrees), then R
};

struct SettingDescriptor {
  std::string_view name;         // the Settings field: also the Python keyword and the page's name
  std::string_view option;       // the command line's spelling; empty: PARAMETERS gives it
  std::string_view placeholder;  // the value as -h shows it: "N", "LO:HI:STEP", "1|2|auto"
  SettingKind kind;
  std::int64_t low = 0, high = 0;  // Whole, Stress, Scan
  std::string_view choices;        // Choice, Switch: the words, separated by '|'
  std::string_view form_of;        // Switch: the setting whose option takes its word
  std::string_view default_value;  // as the command line would write it; empty: unset
  std::string_view help;           // the -h text, its lines separated by '\n'
  bool asks_for_analysis = false;  // a value other than the default asks for an analysis
  std::string_view needs;          // what a value must be, in the messages
};

// A setting's value: a whole number, a stress, a scan's range, a word of its choices, a
// switch, or search axes.
using SettingValue = std::variant<std::int64_t, double, IpctScanRange, std::string, bool, SearchAxes>;

// The table, in the order of -h (settings without an option last).
std::span<const SettingDescriptor> setting_descriptors();

// The descriptor named name (a Settings field), or null.
const SettingDescriptor* find_setting(std::string_view name);

// Whether value is of the setting's kind and within its range.
bool accepts(const SettingDescriptor& setting, const SettingValue& value);

// Puts value into settings when it is of the setting's kind and fits its field (a whole
// number within the field's type, a word of the choices); returns whether it did. The
// range is checked by accepts, and by Settings::validate.
bool put_setting(Settings& settings, const SettingDescriptor& setting, const SettingValue& value);

// The value settings hold for the setting; nothing for an optional one left unset.
std::optional<SettingValue> setting_value(const Settings& settings, const SettingDescriptor& setting);

// The value as the command line writes it: "10000", "70:100:5", "auto", "10.5".
std::string setting_text(const SettingValue& value);

// What a value of the setting must be: "a whole number of trials from 1 to 1000000000".
// refused, when given, narrows it to what that value lacks ("LO at most HI").
std::string setting_needs(const SettingDescriptor& setting, const SettingValue* refused = nullptr);

// The message for a value the setting refuses: "Setting 'ntrial' needs a whole number of
// trials from 1 to 1000000000, found '0'".
std::string setting_problem(const SettingDescriptor& setting, const SettingValue& refused);

// Whether settings hold the setting's default (an optional one unset).
bool at_default(const Settings& settings, const SettingDescriptor& setting);

// The table as JSON text: an array of objects with the fields of SettingDescriptor
// (kind and choices as words; low and high only where the kind has them).
std::string setting_table_json();

}  // namespace tavrin

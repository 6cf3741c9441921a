// The table of run settings: each case of setting_cases.json (a setting, a value, whether
// it is accepted) is accepted or refused alike by the library's validation and by the
// command line (the Python package reads the same cases); every setting of the table
// is reachable from the command line and its -h.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "app/command_line.h"
#include "tavrin/error.h"
#include "tavrin/setting_table.h"

namespace tavrin::app {
namespace {

SettingValue value_of(const nlohmann::json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_number()) return v.get<double>();
  if (v.is_array()) return IpctScanRange{v[0].get<int>(), v[1].get<int>(), v[2].get<int>()};
  return v.get<std::string>();
}

// Whether the library takes the value: put into settings, then validated.
bool library_accepts(const SettingDescriptor& d, const SettingValue& v, std::string& message) {
  Settings s;
  if (!put_setting(s, d, v)) {
    message = setting_problem(d, v);
    return false;
  }
  try {
    s.validate();
  } catch (const Error& e) {
    message = e.message();
    return false;
  }
  return true;
}

TEST(SettingTable, EachValueIsTakenAlikeByTheLibraryAndTheCommandLine) {
  std::ifstream file(std::string(TAVRIN_TEST_DATA) + "/app/setting_cases.json");
  const nlohmann::json cases = nlohmann::json::parse(file);
  std::set<std::string_view> covered;
  for (const nlohmann::json& c : cases) {
    const std::string name = c["setting"];
    const bool accepted = c["accepted"];
    SCOPED_TRACE(name + " " + c["value"].dump());
    const SettingDescriptor* d = find_setting(name);
    ASSERT_NE(d, nullptr);
    covered.insert(d->name);
    const SettingValue v = value_of(c["value"]);

    std::string message;
    EXPECT_EQ(library_accepts(*d, v, message), accepted) << message;
    if (!accepted) {
      EXPECT_EQ(message.rfind("Setting '" + name + "' needs ", 0), 0u) << message;
    }

    if (d->option.empty()) continue;
    const std::string text = d->kind == SettingKind::Switch ? std::string(d->choices) : setting_text(v);
    const CommandLine cl = parse_command_line({std::string(d->option), text, "p", "d", "o"});
    EXPECT_EQ(cl.action != CommandLine::Action::Misuse, accepted) << cl.problem;
    if (accepted) {
      EXPECT_TRUE(cl.gave(d->name));
      EXPECT_EQ(setting_text(*setting_value(cl.settings, *d)), setting_text(v));
    } else {
      EXPECT_EQ(cl.problem.rfind("Option '" + std::string(d->option) + "' needs ", 0), 0u) << cl.problem;
    }
  }
  // Every setting with a range or choices has cases.
  for (const SettingDescriptor& d : setting_descriptors()) {
    if (d.kind != SettingKind::Axes) {
      EXPECT_TRUE(covered.count(d.name)) << d.name;
    }
  }
}

TEST(SettingTable, AnalysesAreAskedByTheSettingsMarkedSo) {
  EXPECT_FALSE(Settings{}.asks_for_analyses());
  for (const SettingDescriptor& d : setting_descriptors()) {
    if (d.option.empty()) continue;
    // A value other than the default: the first choice that is not it, or a whole number within range.
    SettingValue v = true;
    if (d.kind == SettingKind::Whole) v = d.default_value == std::to_string(d.high) ? d.low : d.high;
    if (d.kind == SettingKind::Stress) v = double(d.high);
    if (d.kind == SettingKind::Scan) v = IpctScanRange{int(d.low), int(d.high), 5};
    if (d.kind == SettingKind::Choice) v = std::string(d.choices.substr(d.choices.rfind('|') + 1));
    Settings s;
    ASSERT_TRUE(put_setting(s, d, v)) << d.name;
    EXPECT_EQ(s.asks_for_analyses(), d.asks_for_analysis) << d.name;
  }
}

TEST(SettingTable, NamesAreOnceAndTheJsonListsThemAll) {
  std::set<std::string_view> names;
  for (const SettingDescriptor& d : setting_descriptors()) EXPECT_TRUE(names.insert(d.name).second) << d.name;
  const nlohmann::json table = nlohmann::json::parse(setting_table_json());
  ASSERT_EQ(table.size(), names.size());
  for (const nlohmann::json& e : table) EXPECT_TRUE(names.count(e["name"].get<std::string>())) << e.dump();
}

}  // namespace
}  // namespace tavrin::app

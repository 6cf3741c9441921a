// The table of run settings, where each lives in tavrin::Settings, and the one range
// check every way in uses.
#include "tavrin/setting_table.h"

#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace tavrin {

namespace {

using K = SettingKind;

// In the order of the tavrin -h text; the settings PARAMETERS alone gives come last.
constexpr SettingDescriptor kSettings[] = {
    {"crss_mpa", "--crss", "MPA", K::Stress, 0, 1000000000, "", "", "",
     "critical resolved shear stress of twinning: gives sigma 1 - sigma 3", false, "a stress in MPa above 0"},
    {"bootstrap", "--bootstrap", "N", K::Whole, 0, 100000, "", "", "0",
     "N replicates over grains: cones of the axes, intervals of R", true, "a whole number of replicates"},
    {"bootstrap_seed", "--bootstrap-seed", "S", K::Whole, 0, 4294967295LL, "", "", "",
     "seed of the replicates (default: the run's seed)", false, "a whole number"},
    {"ipct_scan", "--ipct-scan", "LO:HI:STEP", K::Scan, 1, 100, "", "", "", "invert at each ipct and recommend one",
     true, "LO:HI:STEP"},
    {"ipct_auto", "--ipct", "auto", K::Switch, 0, 0, "auto", "ipct", "off",
     "the scan's recommended row is the result (the range of\n--ipct-scan, else 60:100:5); the report keeps "
     "PARAMETERS' ipct",
     true, "auto"},
    {"restarts", "--restarts", "K", K::Whole, 1, 10000, "", "", "1", "K searches from derived seeds; the best is kept",
     true, "a whole number"},
    {"jobs", "--jobs", "N", K::Whole, 0, 1024, "", "", "0",
     "threads for replicates, scans, restarts and the search\n(default: every core); results do not depend on it",
     false, "a whole number of threads"},
    {"tensors", "--tensors", "1|2|auto", K::Choice, 0, 0, "1|2|auto", "", "1",
     "separate a second deformation event; with --bootstrap each\ntensor gets its cones; with --method likelihood, "
     "by a\nmixture of two likelihood fits (docs/two-events.md)",
     true, "1, 2 or auto"},
    {"method", "--method", "classic|likelihood", K::Choice, 0, 0, "classic|likelihood", "", "classic",
     "likelihood: fit the tensor, the threshold, its spread\nand the share of misclassified planes together, with "
     "no\nipct to choose (docs/likelihood.md); the report stays classic",
     true, "classic or likelihood"},
    {"gauges", "--gauges", "off|on", K::Choice, 0, 0, "off|on", "", "off",
     "on: the older gauges of the same twins beside the inversion:\nthe dynamic analysis of the twinned planes' "
     "compression and\ntension axes, with cones under --bootstrap (docs/gauges.md)",
     true, "off or on"},
    {"ntrial", "--ntrial", "N", K::Whole, 1, 1000000000, "", "", "10000",
     "search trials (replaces PARAMETERS; default 10000)", false, "a whole number of trials"},
    {"ipct", "--ipct", "P", K::Whole, 0, 100, "", "", "90",
     "per cent of twinned planes above the threshold (default 90);\n--ipct auto is the scan's choice (above)", false,
     "a whole per cent"},
    {"seed", "--seed", "S", K::Whole, -2147483647LL - 1, 2147483647LL, "", "", "1",
     "first state of the random stream (default 1)", false, "a whole number"},
    {"maxit", "--maxit", "N", K::Whole, 0, 1000000, "", "", "300", "optimizer steps (default 300)", false,
     "a whole number of optimizer steps"},
    {"mode", "", "", K::Whole, 1, 6, "", "", "1",
     "search mode: 1 all at random; 2 sigma 1 given; 3 sigma 3 given; 4 both axes given, R at random; 5 the "
     "tensor given; 6 R given",
     false, "a search mode"},
    {"axes", "", "", K::Axes, 0, 0, "", "", "",
     "sigma 1 trend and plunge, sigma 3 trend and plunge (whole degrees) and R, for search modes 2 to 6", false,
     "four whole numbers of degrees and R"},
};

// The word of choices at index i, or empty.
std::string_view choice(std::string_view choices, int index) {
  // Walks the bar-separated words, dropping one word per step until the wanted index is reached.
  // For "1|2|auto", index 2 returns "auto" and index 3 returns empty, since the last word has no
  // bar after it. An empty choices string gives an empty word at index 0, which the callers take
  // as the end of the list.
  for (int i = 0;; ++i) {
    const auto bar = choices.find('|');
    if (i == index) return choices.substr(0, bar);
    if (bar == std::string_view::npos) return {};
    choices.remove_prefix(bar + 1);
  }
}

// The index of word among choices, or -1.
int choice_index(std::string_view choices, std::string_view word) {
  // Stops at the first empty word, so a setting with no choices accepts no word at all; the match
  // is exact, so "Auto" gives -1 for "1|2|auto".
  for (int i = 0;; ++i) {
    const std::string_view c = choice(choices, i);
    if (c.empty()) return -1;
    if (c == word) return i;
  }
}

// What the refused value lacks, for a scan's range.
std::string scan_needs(const SettingDescriptor& d, const IpctScanRange& r) {
  // Names the first broken rule in this order: the bounds, then LO against HI, then the step. For
  // 50:40:5 within 1 to 100 it answers "LO at most HI"; for 0:100:5 the bounds are named. A range
  // that breaks none of the three gets the descriptor's generic text.
  if (r.low < d.low || r.high > d.high) {
    return "ipct values within " + std::to_string(d.low) + " to " + std::to_string(d.high);
  }
  if (r.low > r.high) return "LO at most HI";
  if (r.step <= 0) return "a STEP above 0";
  return std::string(d.needs);
}

// The kind as written in the JSON table; the empty string after the switch covers a value outside
// the enumeration.
std::string kind_word(SettingKind k) {
  switch (k) {
    case K::Whole: return "whole";
    case K::Stress: return "stress";
    case K::Scan: return "scan";
    case K::Choice: return "choice";
    case K::Switch: return "switch";
    case K::Axes: return "axes";
  }
  return "";
}

}  // namespace

// A view over the static table, valid for the whole run, in the table's own order.
std::span<const SettingDescriptor> setting_descriptors() { return kSettings; }

// A linear search by the setting's name, not its option: ipct and ipct_auto share the option
// --ipct but have different names. Returns null for an unknown name.
const SettingDescriptor* find_setting(std::string_view name) {
  for (const SettingDescriptor& d : kSettings) {
    if (d.name == name) return &d;
  }
  return nullptr;
}

// The range check: whether value holds the alternative of the descriptor's kind and lies within
// its bounds. A value of another alternative is refused, never converted, so an int64 given for
// crss_mpa fails.
bool accepts(const SettingDescriptor& d, const SettingValue& value) {
  switch (d.kind) {
    // Whole numbers are inclusive at both ends: bootstrap takes both 0 and 100000.
    case K::Whole: {
      const auto* v = std::get_if<std::int64_t>(&value);
      return v && *v >= d.low && *v <= d.high;
    }
    // A stress must be above low and at most high, so crss_mpa refuses 0 but takes 1000000000.
    case K::Stress: {
      const auto* v = std::get_if<double>(&value);
      return v && *v > static_cast<double>(d.low) && *v <= static_cast<double>(d.high);
    }
    // Both ends inside the bounds, LO not above HI and a step of at least 1: 60:100:5 passes,
    // 60:100:0 fails.
    case K::Scan: {
      const auto* v = std::get_if<IpctScanRange>(&value);
      return v && v->low >= d.low && v->high <= d.high && v->low <= v->high && v->step >= 1;
    }
    case K::Choice: {
      const auto* v = std::get_if<std::string>(&value);
      return v && choice_index(d.choices, *v) >= 0;
    }
    case K::Switch: return std::holds_alternative<bool>(value);
    case K::Axes: return std::holds_alternative<SearchAxes>(value);
  }
  return false;
}

// Writes value into the Settings field the descriptor names and says whether it did. It checks the
// alternative but not the descriptor's bounds, which accepts checks; for a value of another kind,
// or a name the chain below does not list, it returns false and leaves s unchanged.
bool put_setting(Settings& s, const SettingDescriptor& d, const SettingValue& value) {
  // Of the setting's kind, and a whole number within the field's own type.
  const auto* number = std::get_if<std::int64_t>(&value);
  // Whole numbers outside the 32-bit range are refused because most whole fields are filled
  // through a cast to int; bootstrap_seed alone is exempt, being stored as int64 with a bound of
  // 4294967295, above INT32_MAX.
  const bool fits = d.kind == K::Whole   ? number && (d.name == "bootstrap_seed" || (*number >= INT32_MIN && *number <= INT32_MAX))
                    : d.kind == K::Stress ? std::holds_alternative<double>(value)
                    : d.kind == K::Scan   ? std::holds_alternative<IpctScanRange>(value)
                    : d.kind == K::Choice ? std::holds_alternative<std::string>(value) && choice_index(d.choices, std::get<std::string>(value)) >= 0
                    : d.kind == K::Switch ? std::holds_alternative<bool>(value)
                                          : std::holds_alternative<SearchAxes>(value);
  if (!fits) return false;
  // These read only the alternative that fits has just confirmed, so std::get cannot throw here.
  const auto whole = [&value] { return static_cast<int>(std::get<std::int64_t>(value)); };
  const auto word = [&value] { return std::string_view(std::get<std::string>(value)); };
  const std::string_view n = d.name;
  // Each name sets one field. tensors takes "1" to One, "2" to Two and its remaining word, "auto",
  // to Automatic; method and gauges likewise take Classic and off for anything but "likelihood"
  // and "on".
  if (n == "crss_mpa") s.crss_mpa = std::get<double>(value);
  else if (n == "bootstrap") s.bootstrap = whole();
  else if (n == "bootstrap_seed") s.bootstrap_seed = std::get<std::int64_t>(value);
  else if (n == "ipct_scan") s.ipct_scan = std::get<IpctScanRange>(value);
  else if (n == "ipct_auto") s.ipct_auto = std::get<bool>(value);
  else if (n == "restarts") s.restarts = whole();
  else if (n == "jobs") s.jobs = whole();
  else if (n == "tensors") s.tensors = word() == "1" ? TensorCount::One : word() == "2" ? TensorCount::Two : TensorCount::Automatic;
  else if (n == "method") s.method = word() == "likelihood" ? Method::Likelihood : Method::Classic;
  else if (n == "gauges") s.gauges = word() == "on";
  else if (n == "ntrial") s.ntrial = whole();
  else if (n == "ipct") s.ipct = whole();
  else if (n == "seed") s.seed = static_cast<std::int32_t>(std::get<std::int64_t>(value));
  else if (n == "maxit") s.maxit = whole();
  else if (n == "mode") s.mode = whole();
  else if (n == "axes") s.axes = std::get<SearchAxes>(value);
  else return false;
  return true;
}

// Reads a field back as the alternative put_setting takes: optional fields give nothing when
// unset, and every other listed field always gives a value. Choices come back as their words and
// whole fields widened to int64.
std::optional<SettingValue> setting_value(const Settings& s, const SettingDescriptor& d) {
  const std::string_view n = d.name;
  if (n == "crss_mpa") return s.crss_mpa ? std::optional<SettingValue>(*s.crss_mpa) : std::nullopt;
  if (n == "bootstrap") return std::int64_t{s.bootstrap};
  if (n == "bootstrap_seed") return s.bootstrap_seed ? std::optional<SettingValue>(*s.bootstrap_seed) : std::nullopt;
  if (n == "ipct_scan") return s.ipct_scan ? std::optional<SettingValue>(*s.ipct_scan) : std::nullopt;
  if (n == "ipct_auto") return s.ipct_auto;
  if (n == "restarts") return std::int64_t{s.restarts};
  if (n == "jobs") return std::int64_t{s.jobs};
  if (n == "tensors") {
    return std::string(s.tensors == TensorCount::One ? "1" : s.tensors == TensorCount::Two ? "2" : "auto");
  }
  if (n == "method") return std::string(s.method == Method::Likelihood ? "likelihood" : "classic");
  if (n == "gauges") return std::string(s.gauges ? "on" : "off");
  if (n == "ntrial") return std::int64_t{s.ntrial};
  if (n == "ipct") return std::int64_t{s.ipct};
  if (n == "seed") return std::int64_t{s.seed};
  if (n == "maxit") return std::int64_t{s.maxit};
  if (n == "mode") return std::int64_t{s.mode};
  if (n == "axes") return s.axes;
  return std::nullopt;
}

// The text form serves both messages and at_default's comparison, so it must write each default
// exactly as the table spells it.
std::string setting_text(const SettingValue& value) {
  if (const auto* v = std::get_if<std::int64_t>(&value)) return std::to_string(*v);
  // %.15g drops trailing zeros: 50.0 prints as "50" and 0.1 as "0.1".
  if (const auto* v = std::get_if<double>(&value)) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", *v);
    return text;
  }
  if (const auto* v = std::get_if<IpctScanRange>(&value)) {
    return std::to_string(v->low) + ":" + std::to_string(v->high) + ":" + std::to_string(v->step);
  }
  if (const auto* v = std::get_if<std::string>(&value)) return *v;
  if (const auto* v = std::get_if<bool>(&value)) return *v ? "on" : "off";
  // The remaining alternative: sigma 1 and then sigma 3 as azimuth/plunge pairs separated by a
  // space, then R written by the double branch.
  const SearchAxes& a = std::get<SearchAxes>(value);
  return std::to_string(a.sigma1_azimuth) + "/" + std::to_string(a.sigma1_plunge) + " " +
         std::to_string(a.sigma3_azimuth) + "/" + std::to_string(a.sigma3_plunge) + " " +
         setting_text(double{a.ratio});
}

// For whole numbers the bounds are appended, as in "a whole number of replicates from 0 to
// 100000". With a refused scan the text names the rule it broke; without a refused value, as the
// JSON table asks, every other kind gets its generic text.
std::string setting_needs(const SettingDescriptor& d, const SettingValue* refused) {
  if (d.kind == K::Whole) {
    return std::string(d.needs) + " from " + std::to_string(d.low) + " to " + std::to_string(d.high);
  }
  if (d.kind == K::Scan && refused) {
    if (const auto* r = std::get_if<IpctScanRange>(refused)) return scan_needs(d, *r);
  }
  return std::string(d.needs);
}

// bootstrap given -1 reads "Setting 'bootstrap' needs a whole number of replicates from 0 to
// 100000, found '-1'".
std::string setting_problem(const SettingDescriptor& d, const SettingValue& refused) {
  return "Setting '" + std::string(d.name) + "' needs " + setting_needs(d, &refused) + ", found '" +
         setting_text(refused) + "'";
}

// Compares the text form with the table's default: bootstrap 0 gives "0" and matches "0", gauges
// off gives "off" and matches. An unset optional field, such as crss_mpa, always counts as at its
// default.
bool at_default(const Settings& s, const SettingDescriptor& d) {
  const std::optional<SettingValue> v = setting_value(s, d);
  return !v || setting_text(*v) == d.default_value;
}

// One JSON object per descriptor in table order; ordered_json keeps the keys in the order they are
// set, so each entry's field order is fixed.
std::string setting_table_json() {
  nlohmann::ordered_json table = nlohmann::ordered_json::array();
  for (const SettingDescriptor& d : kSettings) {
    nlohmann::ordered_json e;
    e["name"] = d.name;
    e["option"] = d.option;
    e["placeholder"] = d.placeholder;
    e["kind"] = kind_word(d.kind);
    // Bounds only for the kinds whose values accepts checks against them; choice, switch and axes
    // entries carry none.
    if (d.kind == K::Whole || d.kind == K::Stress || d.kind == K::Scan) {
      e["low"] = d.low;
      e["high"] = d.high;
    }
    nlohmann::ordered_json words = nlohmann::ordered_json::array();
    // The words up to the first empty one, so "off|on" gives ["off","on"] and a setting without
    // choices gives an empty array.
    for (int i = 0; !choice(d.choices, i).empty(); ++i) words.push_back(choice(d.choices, i));
    e["choices"] = words;
    e["form_of"] = d.form_of;
    e["default"] = d.default_value;
    e["help"] = d.help;
    e["asks_for_analysis"] = d.asks_for_analysis;
    // Without a refused value, so a scan shows its generic needs text here.
    e["needs"] = setting_needs(d, nullptr);
    table.push_back(e);
  }
  return table.dump();
}

}  // namespace tavrin

/*
 * Turns the program's argument list into a CommandLine in three passes. First the words are split
 * against every known option form. Next each option is taken into the CommandLine or into a side
 * Requests record. Finally the action and files are chosen from the requests and the leftover
 * operands. Run settings come from the setting table: each is parsed by its kind and checked by
 * accepts before it is stored, and its name is then appended to given, which setting_overrides
 * reads. The first problem stops parsing and yields the Misuse action with that problem's text.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "cli/command_words.h"
#include "maps/map_options.h"
#include "tables/ebsd_options.h"
#include "tables/ebsd_reader.h"
#include "tables/table_columns.h"

namespace tavrin::app {

namespace {

std::string quoted(std::string_view s) { return records::in_quotes(s); }

// The options besides the run settings'.
constexpr cli::OptionForm kOwnOptions[] = {
    {"--quiet", "-q"},        {"--verbose", "-v"},  {"--help", "-h"},     {"--version", "-V"},
    {"--check", ""},          {"--json", "", true}, {"--plot", "", true}, {"--data-csv", "", true},
    {"--columns", "", true},  {"--title", "", true},      {"--ebsd", "", true},     {"--crystal-frame", "", true},
    {"--map-x", "", true},    {"--map-y", "", true},      {"--ebsd-map", "", true},
};

// Every option: the program's own, then each run setting's (an option two settings
// share is listed once).
std::vector<cli::OptionForm> option_forms() {
  // A map option takes a value only when its form names one, while a setting's option always takes
  // one.
  std::vector<cli::OptionForm> forms(std::begin(kOwnOptions), std::end(kOwnOptions));
  for (const maps::MapOptionForm& f : maps::kMapOptions) forms.push_back({f.name, "", !f.value.empty()});
  for (const SettingDescriptor& d : setting_descriptors()) {
    // An option already listed, whether the program's own, a map's or another setting's, is not
    // added again. Settings that share an option therefore yield one form.
    const bool listed = std::any_of(forms.begin(), forms.end(), [&d](const cli::OptionForm& f) { return f.name == d.option; });
    if (!d.option.empty() && !listed) forms.push_back({d.option, "", true});
  }
  return forms;
}

// A whole decimal integer within lo..hi, or nothing.
std::optional<std::int64_t> whole(std::string_view text, std::int64_t lo, std::int64_t hi) {
  std::int64_t v = 0;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, v);
  // This fails on empty text, on trailing characters, on a value outside int64 (which from_chars
  // reports as out of range) and on a value outside lo..hi. from_chars also refuses a leading "+".
  if (text.empty() || ec != std::errc() || p != end || v < lo || v > hi) return std::nullopt;
  return v;
}

std::optional<double> number(std::string_view text) {
  double v = 0.0;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, v);
  // from_chars reads in the C locale and also accepts forms such as 1e3, inf and nan; any text
  // left unread fails.
  if (text.empty() || ec != std::errc() || p != end) return std::nullopt;
  return v;
}

// LO:HI:STEP as three whole numbers, or nothing with the problem of its form.
std::optional<IpctScanRange> scan_range(std::string_view text, std::string& problem) {
  // Two colons are needed, and everything after the second goes to STEP, where a further colon
  // makes whole fail. For example, "10:50:5" gives 10, 50 and 5, while "10:50" fails with the form
  // problem.
  const auto c1 = text.find(':');
  const auto c2 = c1 == std::string_view::npos ? c1 : text.find(':', c1 + 1);
  if (c2 == std::string_view::npos) {
    problem = "LO:HI:STEP";
    return std::nullopt;
  }
  // Bounding each part to plus or minus 1000000 keeps the narrowing to int below within range.
  const auto lo = whole(text.substr(0, c1), -1000000, 1000000);
  const auto hi = whole(text.substr(c1 + 1, c2 - c1 - 1), -1000000, 1000000);
  const auto step = whole(text.substr(c2 + 1), -1000000, 1000000);
  if (!lo || !hi || !step) {
    problem = "three whole numbers LO:HI:STEP";
    return std::nullopt;
  }
  return IpctScanRange{static_cast<int>(*lo), static_cast<int>(*hi), static_cast<int>(*step)};
}

// The settings the option sets: its own, and the switches its words turn on.
std::vector<const SettingDescriptor*> settings_of_option(std::string_view option) {
  std::vector<const SettingDescriptor*> found;
  for (const SettingDescriptor& d : setting_descriptors()) {
    if (d.option == option) found.push_back(&d);
  }
  return found;
}

// Reads the value text of a setting's option into cl; returns the problem, empty when
// there is none.
std::string take_setting(const std::vector<const SettingDescriptor*>& settings, std::string_view option,
                         std::string_view text, CommandLine& cl) {
  // A switch whose choices text equals the value is set to true at once. The other switches'
  // choices are gathered as alternatives for the message, and own ends as the last setting of the
  // option that is not a switch.
  const SettingDescriptor* own = nullptr;
  std::string words;  // the switches' words, said before what the value needs
  for (const SettingDescriptor* d : settings) {
    if (d->kind != SettingKind::Switch) {
      own = d;
    } else if (text == d->choices) {
      put_setting(cl.settings, *d, true);
      cl.given.push_back(d->name);
      return "";
    } else {
      words += std::string(d->choices) + " or ";
    }
  }
  std::optional<SettingValue> value;
  std::string needs;
  // own is dereferenced unconditionally, so an option whose value was not a switch's word must
  // have a setting that is not a switch.
  switch (own->kind) {
    case SettingKind::Whole:
      if (const auto v = whole(text, INT64_MIN, INT64_MAX)) value = *v;
      break;
    case SettingKind::Stress:
      if (const auto v = number(text)) value = *v;
      break;
    case SettingKind::Scan:
      if (const auto v = scan_range(text, needs)) value = *v;
      break;
    default:
      value = std::string(text);
  }
  // The value is stored only if it parsed, the descriptor accepts it and put_setting succeeds.
  // Only then is the name recorded in given.
  if (value && accepts(*own, *value) && put_setting(cl.settings, *own, *value)) {
    cl.given.push_back(own->name);
    return "";
  }
  // A scan range's own form problem comes first; otherwise the table states what is needed, given
  // the parsed value when there is one.
  if (needs.empty()) needs = setting_needs(*own, value ? &*value : nullptr);
  return "Option '" + std::string(option) + "' needs " + words + needs + ", found " + quoted(text);
}

}  // namespace

bool CommandLine::gave(std::string_view name) const {
  return std::find(given.begin(), given.end(), name) != given.end();
}

std::string setting_help(const SettingDescriptor& d) {
  constexpr std::size_t kHelpColumn = 24;
  std::string entry = "  " + std::string(d.option) + " " + std::string(d.placeholder);
  // The option and placeholder are padded to column 24, or by two blanks once they are 23
  // characters or longer. For example, a 10-character entry gets 14 blanks.
  entry.append(entry.size() + 2 > kHelpColumn ? 2 : kHelpColumn - entry.size(), ' ');
  std::string_view help = d.help;
  // Each further line of help is indented to the same column.
  for (auto line_end = help.find('\n'); line_end != std::string_view::npos; line_end = help.find('\n')) {
    entry += std::string(help.substr(0, line_end)) + "\n" + std::string(kHelpColumn, ' ');
    help.remove_prefix(line_end + 1);
  }
  return entry + std::string(help) + "\n";
}

std::optional<std::string> figure_format(const std::string& path) {
  // A dot before the last slash belongs to a directory, so "out.d/fig" has no format. The
  // extension is lowered first, so "fig.PNG" gives "png".
  const auto dot = path.find_last_of('.');
  const auto slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == "pdf" || ext == "svg" || ext == "png") return ext;
  return std::nullopt;
}

classic::SettingOverrides setting_overrides(const CommandLine& cl) {
  // Only settings the command line gave become overrides; the others stay empty so that PARAMETERS
  // keeps its values.
  const auto given = [&cl](std::string_view name, std::int32_t value) {
    return cl.gave(name) ? std::optional<std::int32_t>(value) : std::nullopt;
  };
  const Settings& s = cl.settings;
  return classic::SettingOverrides{given("ntrial", s.ntrial), given("ipct", s.ipct), given("seed", s.seed),
                                   given("maxit", s.maxit)};
}

namespace {

// The options that choose what the program does rather than how, and the texts of those
// read once every option is taken.
struct Requests {
  // These are recorded rather than acted on, because the action is chosen only once every option
  // is taken.
  bool help = false, version = false, check = false;
  std::optional<std::string> columns_text;  // read by the columns of the input it names
  std::optional<std::string> map_x_text, map_y_text;
  std::optional<std::string> map_option;  // the first option of a map given
};

// Takes one of the options of EBSD grains into cl (or asked); returns its problem, empty
// when there is none.
std::string take_ebsd_option(const std::string& name, const std::string& value, CommandLine& cl, Requests& asked) {
  // The table helpers report a bad value by throwing UsageError, whose text becomes the problem.
  try {
    if (name == "--ebsd") {
      if (value.empty()) return "Option '--ebsd' needs a file name";
      cl.ebsd_grains = value;
    } else if (name == "--crystal-frame") {
      cl.crystal_frame = tables::crystal_frame_option(value);
    } else if (name == "--map-x") {
      cl.map_x = tables::map_axis_option(name, value);
      asked.map_x_text = value;
    } else {
      cl.map_y = tables::map_axis_option(name, value);
      asked.map_y_text = value;
    }
  } catch (const cli::UsageError& e) {
    return e.what();
  }
  return "";
}

// The input of planes in place of DATA: EBSD grains with their placing options, or a
// table, and the column map read by the input's columns; returns the problem, empty when
// there is none.
std::string check_planes_input(CommandLine& cl, const Requests& asked) {
  // The first problem found wins: two plane inputs, then map options without a map, then what the
  // map or grains themselves need.
  if (!cl.ebsd_grains.empty() && !cl.data_table.empty()) {
    return "Options '--ebsd' and '--data-csv' name two inputs of planes: give one";
  }
  if (!cl.ebsd_map.empty() && (!cl.ebsd_grains.empty() || !cl.data_table.empty())) {
    return std::string("Options '--ebsd-map' and ") + (cl.ebsd_grains.empty() ? "'--data-csv'" : "'--ebsd'") +
           " name two inputs of planes: give one";
  }
  if (cl.ebsd_map.empty() && asked.map_option) {
    return "Option '" + *asked.map_option + "' is for an EBSD map: it needs '--ebsd-map MAP'";
  }
  // With a map, the texts 90/0 and 0/0 stand for axes not given. The crystal frame is copied into
  // the map options only after all options are taken, so its place on the line does not matter.
  if (!cl.ebsd_map.empty()) {
    // A .ctf map may take its crystal frame by default; a .ang map is refused without
    // one when it is read.
    if (const auto problem = tables::map_axes_problem(cl.map_x, cl.map_y, asked.map_x_text.value_or("90/0"),
                                                      asked.map_y_text.value_or("0/0"))) {
      return *problem;
    }
    cl.map_options.crystal = cl.crystal_frame;
    if (asked.columns_text) return "Option '--columns' is for a table of planes or EBSD grains, not a map";
    return "";
  }
  if (cl.ebsd_grains.empty()) {
    // With neither grains nor a map, any placing option is refused.
    for (const auto& [option, given] : {std::pair{"'--crystal-frame'", cl.crystal_frame.has_value()},
                                        std::pair{"'--map-x'", asked.map_x_text.has_value()},
                                        std::pair{"'--map-y'", asked.map_y_text.has_value()}}) {
      if (given) return std::string("Option ") + option + " is for EBSD grains or a map: it needs '--ebsd GRAINS' or '--ebsd-map MAP'";
    }
  } else {
    // Grains always need a crystal frame.
    if (!cl.crystal_frame) return std::string(tables::kMissingCrystalFrame);
    if (const auto problem = tables::map_axes_problem(cl.map_x, cl.map_y, asked.map_x_text.value_or("90/0"),
                                                      asked.map_y_text.value_or("0/0"))) {
      return *problem;
    }
  }
  if (asked.columns_text) {
    try {
      // The allowed column names depend on the input, being a table's read columns or the grains'
      // columns. A bad map of columns throws invalid_argument, whose text is returned.
      cl.columns = cl.ebsd_grains.empty() ? tables::parse_column_map(*asked.columns_text, tables::kTableReadColumns)
                                          : tables::parse_column_map(*asked.columns_text, tables::kEbsdColumns);
    } catch (const std::invalid_argument& e) {
      return e.what();
    }
  }
  // When both --title and --columns are misplaced, --title is the one named.
  if (cl.planes_file().empty() && (!cl.columns.empty() || cl.title)) {
    return std::string("Option ") + (cl.title ? "'--title'" : "'--columns'") +
           " is for a table of planes: it needs '--data-csv TABLE'";
  }
  return "";
}

// Takes one option into cl (or asked); returns its problem, empty when there is none.
std::string take_option(const cli::GivenOption& given, CommandLine& cl, Requests& asked) {
  const std::string& name = given.name;
  const std::string& value = given.value;
  // Long names are compared here, while given.typed keeps what was typed for the unknown-option
  // message.
  if (name == "--quiet") {
    cl.quiet = true;
  } else if (name == "--verbose") {
    cl.verbose = true;
  } else if (name == "--help") {
    asked.help = true;
  } else if (name == "--version") {
    asked.version = true;
  } else if (name == "--check") {
    asked.check = true;
  } else if (name == "--json") {
    if (value.empty()) return "Option '--json' needs a file name";
    cl.json_path = value;
  } else if (name == "--plot") {
    if (!figure_format(value)) return "Option '--plot' needs a file ending in .pdf, .svg or .png, found " + quoted(value);
    cl.plot_path = value;
  } else if (name == "--data-csv") {
    if (value.empty()) return "Option '--data-csv' needs a file name";
    cl.data_table = value;
  } else if (name == "--columns") {
    asked.columns_text = value;
  } else if (name == "--ebsd" || name == "--crystal-frame" || name == "--map-x" || name == "--map-y") {
    return take_ebsd_option(name, value, cl, asked);
  } else if (name == "--ebsd-map") {
    if (value.empty()) return "Option '--ebsd-map' needs a file name";
    cl.ebsd_map = value;
  } else if (maps::is_map_option(name)) {
    // Only the first map option is remembered, for the message given when no map is named.
    if (!asked.map_option) asked.map_option = name;
    // The value of --traces is kept in cl as a file name rather than in the map options.
    if (name == "--traces") {
      if (value.empty()) return "Option '--traces' needs a file name";
      cl.traces = value;
      return "";
    }
    try {
      maps::take_map_option(name, value, cl.map_options);
    } catch (const cli::UsageError& e) {
      return e.what();
    }
  } else if (name == "--title") {
    if (value.find_first_not_of(" \t") == std::string::npos) return "Option '--title' needs a text";
    cl.title = value;
  } else if (const auto settings = settings_of_option(name); !settings.empty()) {
    return take_setting(settings, name, value, cl);
  } else {
    return "Unknown option " + quoted(given.typed);
  }
  return "";
}

std::string plural_names(std::size_t n) { return std::to_string(n) + " name" + (n == 1 ? "" : "s"); }

// What the program does with the options taken and the names given: cl's action and
// files; returns the problem, empty when there is none.
std::string choose_action(CommandLine& cl, const std::vector<std::string>& names, const Requests& asked) {
  using Action = CommandLine::Action;
  // The planes input is checked first, so its problems take precedence over those of the action.
  if (std::string problem = check_planes_input(cl, asked); !problem.empty()) return problem;
  // Extras are the options that only matter to an inversion: outputs, settings and verbose output.
  // -q alone does not count.
  const bool extras = !cl.json_path.empty() || !cl.plot_path.empty() || !cl.given.empty() || cl.verbose;
  // --help outranks --version, which outranks --check, whatever order they were typed in.
  if (asked.help) {
    cl.action = Action::Help;
  } else if (asked.version) {
    cl.action = Action::Version;
  } else if (asked.check && !cl.planes_file().empty()) {
    // A table or grains in place of DATA: PARAMETERS, when given, is checked with them.
    const bool ebsd = !cl.ebsd_grains.empty(), map = !cl.ebsd_map.empty();
    if (extras) {
      return map    ? "Option '--check' inverts nothing: it takes no option but -q, --ebsd-map, its options, "
                      "--crystal-frame, --map-x, --map-y and --title"
             : ebsd ? "Option '--check' inverts nothing: it takes no option but -q, --ebsd, --crystal-frame, "
                      "--map-x, --map-y, --columns and --title"
                    : "Option '--check' inverts nothing: it takes no option but -q, --data-csv, --columns and --title";
    }
    if (names.size() > 1) {
      return std::string("Option '--check ") + (map ? "--ebsd-map MAP" : ebsd ? "--ebsd GRAINS" : "--data-csv TABLE") +
             "' takes PARAMETERS or nothing, found " + std::to_string(names.size()) + " names";
    }
    cl.action = Action::Check;
    // Only files[0], PARAMETERS, is filled here.
    if (!names.empty()) cl.files[0] = names[0];
  } else if (asked.check) {
    if (extras) return "Option '--check' inverts nothing: it takes no option but -q";
    // Without a planes input, --check needs exactly PARAMETERS and DATA; three names, for example,
    // fail with "found 3 names".
    if (names.size() != 2) return "Option '--check' needs the two files PARAMETERS DATA, found " + plural_names(names.size());
    cl.action = Action::Check;
    cl.files[0] = names[0];
    cl.files[1] = names[1];
  } else if (!cl.planes_file().empty()) {
    // A table or grains replace DATA and write no report; PARAMETERS is optional
    // (without it the run takes the default settings).
    if (names.size() > 1) {
      return std::string("Option ") +
             (!cl.ebsd_map.empty() ? "'--ebsd-map'" : cl.ebsd_grains.empty() ? "'--data-csv'" : "'--ebsd'") +
             " takes at most PARAMETERS (no DATA; no report is written), found " + std::to_string(names.size()) +
             " names";
    }
    cl.action = Action::Batch;
    if (names.size() == 1) cl.files[0] = names[0];
  } else if (names.size() == 3) {
    // The three names are PARAMETERS, DATA and OUTPUT, in that order.
    cl.action = Action::Batch;
    for (int f = 0; f < 3; ++f) cl.files[f] = names[f];
  } else if (!names.empty()) {
    return "Expected the three files PARAMETERS DATA OUTPUT, found " + plural_names(names.size());
  } else if (cl.quiet) {
    return "Option '-q' needs the three files PARAMETERS DATA OUTPUT";
  } else if (extras) {
    return "The options given need the three files PARAMETERS DATA OUTPUT";
  } else {
    cl.action = Action::Dialogue;
  }
  return "";
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine cl;
  // The CommandLine returned keeps whatever was set before the problem, with the Misuse action and
  // the problem's text.
  const auto misuse = [&cl](std::string problem) {
    cl.action = CommandLine::Action::Misuse;
    cl.problem = std::move(problem);
    return cl;
  };
  cli::CommandWords words;
  try {
    // Words the split cannot place throw UsageError, whose text becomes the misuse problem.
    words = cli::split_command_words(args, option_forms());
  } catch (const cli::UsageError& e) {
    return misuse(e.what());
  }
  Requests asked;
  for (const cli::GivenOption& given : words.options) {
    // Options are taken in the order typed. A later value of a file option overwrites an earlier
    // one, while a repeated setting appends its name to given again.
    if (std::string problem = take_option(given, cl, asked); !problem.empty()) return misuse(problem);
  }
  // Operands are interpreted only once every option is known, because the action depends on both.
  if (std::string problem = choose_action(cl, words.operands, asked); !problem.empty()) return misuse(problem);
  return cl;
}

}  // namespace tavrin::app

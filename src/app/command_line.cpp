#include "app/command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>
#include <string_view>

#include "cli/command_words.h"
#include "tables/ebsd_options.h"
#include "tables/ebsd_reader.h"
#include "tables/table_columns.h"

namespace tavrin::app {

namespace {

std::string quoted(std::string_view s) { return records::in_quotes(s); }

constexpr cli::OptionForm kOptions[] = {
    {"--quiet", "-q"},          {"--verbose", "-v"},       {"--help", "-h"},          {"--version", "-V"},
    {"--check", ""},            {"--json", "", true},      {"--plot", "", true},      {"--crss", "", true},
    {"--bootstrap", "", true},  {"--bootstrap-seed", "", true}, {"--ipct-scan", "", true}, {"--ipct", "", true},
    {"--restarts", "", true},   {"--jobs", "", true},      {"--tensors", "", true},   {"--data-csv", "", true},
    {"--columns", "", true},    {"--title", "", true},     {"--method", "", true},    {"--ntrial", "", true},
    {"--seed", "", true},       {"--maxit", "", true},
    {"--ebsd", "", true},       {"--crystal-frame", "", true}, {"--map-x", "", true}, {"--map-y", "", true},
};

// A whole decimal integer within lo..hi, or nothing.
std::optional<std::int64_t> whole(std::string_view text, std::int64_t lo, std::int64_t hi) {
  std::int64_t v = 0;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || p != end || v < lo || v > hi) return std::nullopt;
  return v;
}

std::optional<double> positive_number(std::string_view text) {
  double v = 0.0;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || p != end || !(v > 0.0) || v > 1e9) return std::nullopt;
  return v;
}

std::optional<IpctScan> scan_range(std::string_view text, std::string& problem) {
  const auto c1 = text.find(':');
  const auto c2 = c1 == std::string_view::npos ? c1 : text.find(':', c1 + 1);
  if (c2 == std::string_view::npos) {
    problem = "Option '--ipct-scan' needs LO:HI:STEP, found " + quoted(text);
    return std::nullopt;
  }
  const auto lo = whole(text.substr(0, c1), -1000000, 1000000);
  const auto hi = whole(text.substr(c1 + 1, c2 - c1 - 1), -1000000, 1000000);
  const auto step = whole(text.substr(c2 + 1), -1000000, 1000000);
  if (!lo || !hi || !step) {
    problem = "Option '--ipct-scan' needs three whole numbers LO:HI:STEP, found " + quoted(text);
  } else if (*lo < 1 || *hi > 100) {
    problem = "Option '--ipct-scan' needs ipct values within 1 to 100, found " + quoted(text);
  } else if (*lo > *hi) {
    problem = "Option '--ipct-scan' needs LO at most HI, found " + quoted(text);
  } else if (*step <= 0) {
    problem = "Option '--ipct-scan' needs a STEP above 0, found " + quoted(text);
  } else {
    return IpctScan{static_cast<std::int32_t>(*lo), static_cast<std::int32_t>(*hi), static_cast<std::int32_t>(*step)};
  }
  return std::nullopt;
}

}  // namespace

std::optional<IpctScan> CommandLine::scan_range() const {
  if (ipct_scan) return ipct_scan;
  if (ipct_auto) return kDefaultIpctScan;
  return std::nullopt;
}

std::optional<std::string> figure_format(const std::string& path) {
  const auto dot = path.find_last_of('.');
  const auto slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == "pdf" || ext == "svg" || ext == "png") return ext;
  return std::nullopt;
}

classic::SettingOverrides setting_overrides(const CommandLine& cl) {
  return classic::SettingOverrides{cl.ntrial, cl.ipct, cl.seed, cl.maxit};
}

CommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine cl;
  bool help = false;
  bool version = false;
  bool check = false;
  const auto misuse = [&cl](std::string problem) {
    cl.action = CommandLine::Action::Misuse;
    cl.problem = std::move(problem);
    return cl;
  };

  std::optional<std::string> columns_text;
  std::optional<std::string> map_x_text, map_y_text;
  cli::CommandWords words;
  try {
    words = cli::split_command_words(args, kOptions);
  } catch (const cli::UsageError& e) {
    return misuse(e.what());
  }
  const std::vector<std::string>& names = words.operands;
  for (const cli::GivenOption& given : words.options) {
    const std::string& name = given.name;
    const std::string* const value = &given.value;
    if (name == "-q" || name == "--quiet") {
      cl.quiet = true;
    } else if (name == "-v" || name == "--verbose") {
      cl.verbose = true;
    } else if (name == "-h" || name == "--help") {
      help = true;
    } else if (name == "-V" || name == "--version") {
      version = true;
    } else if (name == "--check") {
      check = true;
    } else if (name == "--json") {
      if (value->empty()) return misuse("Option '--json' needs a file name");
      cl.json_path = *value;
    } else if (name == "--plot") {
      if (!figure_format(*value)) {
        return misuse("Option '--plot' needs a file ending in .pdf, .svg or .png, found " + quoted(*value));
      }
      cl.plot_path = *value;
    } else if (name == "--crss") {
      cl.crss_mpa = positive_number(*value);
      if (!cl.crss_mpa) return misuse("Option '--crss' needs a stress in MPa above 0, found " + quoted(*value));
    } else if (name == "--bootstrap") {
      const auto n = whole(*value, 1, 100000);
      if (!n) return misuse("Option '--bootstrap' needs a whole number of replicates from 1 to 100000, found " + quoted(*value));
      cl.bootstrap = static_cast<std::int32_t>(*n);
    } else if (name == "--bootstrap-seed") {
      cl.bootstrap_seed = whole(*value, 0, 4294967295LL);
      if (!cl.bootstrap_seed) return misuse("Option '--bootstrap-seed' needs a whole number from 0 to 4294967295, found " + quoted(*value));
    } else if (name == "--ipct-scan") {
      std::string problem;
      cl.ipct_scan = scan_range(*value, problem);
      if (!cl.ipct_scan) return misuse(problem);
    } else if (name == "--ipct") {
      if (*value == "auto") {
        cl.ipct_auto = true;
      } else {
        const auto n = whole(*value, 0, 100);
        if (!n) return misuse("Option '--ipct' needs auto or a whole per cent from 0 to 100, found " + quoted(*value));
        cl.ipct = static_cast<std::int32_t>(*n);
      }
    } else if (name == "--restarts") {
      const auto n = whole(*value, 1, 10000);
      if (!n) return misuse("Option '--restarts' needs a whole number from 1 to 10000, found " + quoted(*value));
      cl.restarts = static_cast<std::int32_t>(*n);
    } else if (name == "--jobs") {
      const auto n = whole(*value, 1, 1024);
      if (!n) return misuse("Option '--jobs' needs a whole number of threads from 1 to 1024, found " + quoted(*value));
      cl.jobs = static_cast<std::int32_t>(*n);
    } else if (name == "--tensors") {
      if (*value == "auto") {
        cl.tensors = 0;
      } else if (*value == "1" || *value == "2") {
        cl.tensors = (*value)[0] - '0';
      } else {
        return misuse("Option '--tensors' needs 1, 2 or auto, found " + quoted(*value));
      }
    } else if (name == "--method") {
      if (*value != "classic" && *value != "likelihood") {
        return misuse("Option '--method' needs classic or likelihood, found " + quoted(*value));
      }
      cl.likelihood = *value == "likelihood";
    } else if (name == "--data-csv") {
      if (value->empty()) return misuse("Option '--data-csv' needs a file name");
      cl.data_table = *value;
    } else if (name == "--columns") {
      columns_text = *value;  // read below, by the columns of the input it names
    } else if (name == "--title") {
      if (value->find_first_not_of(" \t") == std::string::npos) return misuse("Option '--title' needs a text");
      cl.title = *value;
    } else if (name == "--ntrial") {
      const auto n = whole(*value, 1, 1000000000);
      if (!n) return misuse("Option '--ntrial' needs a whole number of trials from 1 to 1000000000, found " + quoted(*value));
      cl.ntrial = static_cast<std::int32_t>(*n);
    } else if (name == "--seed") {
      const auto n = whole(*value, -2147483647LL - 1, 2147483647LL);
      if (!n) return misuse("Option '--seed' needs a whole number from -2147483648 to 2147483647, found " + quoted(*value));
      cl.seed = static_cast<std::int32_t>(*n);
    } else if (name == "--maxit") {
      const auto n = whole(*value, 0, 1000000);
      if (!n) return misuse("Option '--maxit' needs a whole number of optimizer steps from 0 to 1000000, found " + quoted(*value));
      cl.maxit = static_cast<std::int32_t>(*n);
    } else if (name == "--ebsd" || name == "--crystal-frame" || name == "--map-x" || name == "--map-y") {
      try {
        if (name == "--ebsd") {
          if (value->empty()) return misuse("Option '--ebsd' needs a file name");
          cl.ebsd_grains = *value;
        } else if (name == "--crystal-frame") {
          cl.crystal_frame = tables::crystal_frame_option(*value);
        } else if (name == "--map-x") {
          cl.map_x = tables::map_axis_option(name, *value);
          map_x_text = *value;
        } else {
          cl.map_y = tables::map_axis_option(name, *value);
          map_y_text = *value;
        }
      } catch (const cli::UsageError& e) {
        return misuse(e.what());
      }
    } else {
      return misuse("Unknown option " + quoted(given.typed));
    }
  }

  // EBSD grains, read in place of DATA as a table is, with the converter's options.
  if (!cl.ebsd_grains.empty() && !cl.data_table.empty()) {
    return misuse("Options '--ebsd' and '--data-csv' name two inputs of planes: give one");
  }
  if (cl.ebsd_grains.empty()) {
    for (const auto& [option, given] : {std::pair{"'--crystal-frame'", cl.crystal_frame.has_value()},
                                        std::pair{"'--map-x'", map_x_text.has_value()},
                                        std::pair{"'--map-y'", map_y_text.has_value()}}) {
      if (given) return misuse(std::string("Option ") + option + " is for EBSD grains: it needs '--ebsd GRAINS'");
    }
  } else {
    if (!cl.crystal_frame) return misuse(std::string(tables::kMissingCrystalFrame));
    if (const auto problem =
            tables::map_axes_problem(cl.map_x, cl.map_y, map_x_text.value_or("90/0"), map_y_text.value_or("0/0"))) {
      return misuse(*problem);
    }
  }
  if (columns_text) {
    try {
      cl.columns = cl.ebsd_grains.empty() ? tables::parse_column_map(*columns_text, tables::kTableReadColumns)
                                          : tables::parse_column_map(*columns_text, tables::kEbsdColumns);
    } catch (const std::invalid_argument& e) {
      return misuse(e.what());
    }
  }

  if (cl.planes_file().empty() && (!cl.columns.empty() || cl.title)) {
    return misuse(std::string("Option ") + (cl.title ? "'--title'" : "'--columns'") +
                  " is for a table of planes: it needs '--data-csv TABLE'");
  }
  const bool extras = !cl.json_path.empty() || !cl.plot_path.empty() || cl.crss_mpa || cl.wants_analysis() ||
                      cl.bootstrap_seed || cl.jobs > 0 || cl.verbose || cl.ntrial || cl.ipct || cl.seed ||
                      cl.maxit;
  if (help) {
    cl.action = CommandLine::Action::Help;
  } else if (version) {
    cl.action = CommandLine::Action::Version;
  } else if (check && !cl.planes_file().empty()) {
    // A table or grains in place of DATA: PARAMETERS, when given, is checked with them.
    const bool ebsd = !cl.ebsd_grains.empty();
    if (extras) {
      return misuse(ebsd ? "Option '--check' inverts nothing: it takes no option but -q, --ebsd, --crystal-frame, "
                           "--map-x, --map-y, --columns and --title"
                         : "Option '--check' inverts nothing: it takes no option but -q, --data-csv, --columns and --title");
    }
    if (names.size() > 1) {
      return misuse(std::string("Option '--check ") + (ebsd ? "--ebsd GRAINS" : "--data-csv TABLE") +
                    "' takes PARAMETERS or nothing, found " + std::to_string(names.size()) + " names");
    }
    cl.action = CommandLine::Action::Check;
    if (!names.empty()) cl.files[0] = names[0];
  } else if (check) {
    if (extras) return misuse("Option '--check' inverts nothing: it takes no option but -q");
    if (names.size() != 2) {
      return misuse("Option '--check' needs the two files PARAMETERS DATA, found " + std::to_string(names.size()) +
                    " name" + (names.size() == 1 ? "" : "s"));
    }
    cl.action = CommandLine::Action::Check;
    cl.files[0] = names[0];
    cl.files[1] = names[1];
  } else if (!cl.planes_file().empty()) {
    // A table or grains replace DATA and write no report; PARAMETERS is optional
    // (without it the run takes the default settings).
    if (names.size() > 1) {
      return misuse(std::string("Option ") + (cl.ebsd_grains.empty() ? "'--data-csv'" : "'--ebsd'") +
                    " takes at most PARAMETERS (no DATA; no report is written), found " +
                    std::to_string(names.size()) + " names");
    }
    cl.action = CommandLine::Action::Batch;
    if (names.size() == 1) cl.files[0] = names[0];
  } else if (names.size() == 3) {
    cl.action = CommandLine::Action::Batch;
    for (int f = 0; f < 3; ++f) cl.files[f] = names[f];
  } else if (!names.empty()) {
    return misuse("Expected the three files PARAMETERS DATA OUTPUT, found " + std::to_string(names.size()) + " name" +
                  (names.size() == 1 ? "" : "s"));
  } else if (cl.quiet) {
    return misuse("Option '-q' needs the three files PARAMETERS DATA OUTPUT");
  } else if (extras) {
    return misuse("The options given need the three files PARAMETERS DATA OUTPUT");
  } else {
    cl.action = CommandLine::Action::Dialogue;
  }
  return cl;
}

}  // namespace tavrin::app

/*
 * Turns the tavrin-synth command line into a CommandLine of options, or throws UsageError with the
 * offending text in single quotes. parse_options keeps every word for the DATA titles. It splits
 * the words against the option table and returns at once on --help. It rejects stray operands and
 * passes each option's value to read_option, which parses it and checks its range. The names given
 * are collected in a set for check_combinations. That check then applies the rules between
 * options: the required options, map versus DATA options, the second event's options and the size
 * limits.
 */
#include "synth_app/synth_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>
#include <span>
#include <string_view>

#include "classic/classic_files.h"
#include "synth/axes.h"

namespace tavrin::synth_app {

using synth::EventsModel;
using synth::Options;
using synth::axis_from_azimuth_plunge;
using synth::line_angle_deg;

namespace {

using cli::in_quotes;

// The options accepted. Every entry but --help carries true as its third field; these are the
// options that take a value in the help text.
constexpr cli::OptionForm kOptions[] = {
    {"--help", "-h"},
    {"--sigma1", "", true},       {"--sigma3", "", true},       {"--ratio", "", true},
    {"--out", "", true},          {"--grains", "", true},       {"--grains-from", "", true},
    {"--twinned", "", true},      {"--noise", "", true},        {"--flip", "", true},
    {"--planes-per-grain", "", true}, {"--groups", "", true},   {"--seed", "", true},
    {"--ntrial", "", true},       {"--ipct", "", true},         {"--maxit", "", true},
    {"--sigma1-b", "", true},     {"--sigma3-b", "", true},     {"--ratio-b", "", true},
    {"--events-model", "", true}, {"--twinned-b", "", true},    {"--population-b", "", true},
    {"--ebsd-map", "", true},     {"--map-size", "", true},     {"--step", "", true},
    {"--grid", "", true},         {"--scatter", "", true},      {"--thick-twins", "", true},
    {"--twin-width", "", true},   {"--trace-noise", "", true},  {"--trace-angle", "", true},
    {"--unindexed", "", true},    {"--misindexed", "", true},   {"--min-trace-dip", "", true},
    {"--pixel-noise", "", true},
};

// The most grains a map may hold, the largest side of a map and its most pixels (some 22
// bytes each while it is drawn).
constexpr int kMaxMapGrains = 1000000;
// On its own, a side of 20000 would allow 20000 x 20000 = 400,000,000 pixels, so the pixel limit
// below binds separately; check_combinations applies it.
constexpr int kMaxMapSide = 20000;
// At some 22 bytes a pixel, 64,000,000 pixels come to about 1.4 GB while the map is drawn.
constexpr long long kMaxMapPixels = 64000000;

// The whole text must be the number. std::from_chars takes no leading whitespace or '+', so " 5"
// and "+5" fail, and so does "5x". "1e999" fails as out of range, and "nan" and "inf" parse but
// fail the finiteness test.
bool parse_double(std::string_view text, double& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && p == end && std::isfinite(value);
}

// The same rules for a signed whole number; a value beyond long long makes from_chars report out
// of range, so the text is refused rather than wrapped.
bool parse_long(std::string_view text, long long& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && p == end;
}

// The range is checked on the long long before the cast, so only values from lo to hi are narrowed
// to int. For example, '--planes-per-grain 4' gives "needs a value from 1 to 3, not '4'", and
// '2.5' gives "needs a whole number".
int whole_number(std::string_view option, std::string_view text, long long lo, long long hi) {
  long long v = 0;
  if (!parse_long(text, v)) {
    throw UsageError("Option " + in_quotes(option) + " needs a whole number, not " + in_quotes(text));
  }
  if (v < lo || v > hi) {
    throw UsageError("Option " + in_quotes(option) + " needs a value from " + std::to_string(lo) + " to " +
                     std::to_string(hi) + ", not " + in_quotes(text));
  }
  return static_cast<int>(v);
}

// Both ends are allowed: 0 and 1 pass, while 1.01 or a negative value fail with the same message
// as text that is not a number.
double fraction(std::string_view option, std::string_view text) {
  double v = 0.0;
  if (!parse_double(text, v) || v < 0.0 || v > 1.0) {
    throw UsageError("Option " + in_quotes(option) + " needs a number from 0 to 1, not " + in_quotes(text));
  }
  return v;
}

// Splits at the first '/'. For "30/45/5" the plunge text is "45/5", which fails as a number. The
// format is checked first, then the azimuth range from 0 to 360 (both ends allowed), then the
// plunge range from 0 to 90.
void axis(std::string_view option, std::string_view text, double& az, double& pl) {
  const auto slash = text.find('/');
  if (slash == std::string_view::npos || !parse_double(text.substr(0, slash), az) ||
      !parse_double(text.substr(slash + 1), pl)) {
    throw UsageError("Option " + in_quotes(option) + " needs AZ/PL (azimuth and plunge in degrees), not " +
                     in_quotes(text));
  }
  if (az < 0.0 || az > 360.0) {
    throw UsageError("Azimuth of " + in_quotes(option) + " must lie from 0 to 360 degrees, not " + in_quotes(text));
  }
  if (pl < 0.0 || pl > 90.0) {
    throw UsageError("Plunge of " + in_quotes(option) + " must lie from 0 to 90 degrees, not " + in_quotes(text));
  }
}

// Sigma 3 must be perpendicular to sigma 1 within half a degree (it is then made exactly so).
void check_perpendicular(double s1_az, double s1_pl, double s3_az, double s3_pl, const std::string& what) {
  // An angle of 90.4 degrees passes; 90.6 throws, with the measured angle given to one decimal, as
  // in "they make 90.6 degrees".
  const double angle = line_angle_deg(axis_from_azimuth_plunge(s1_az, s1_pl), axis_from_azimuth_plunge(s3_az, s3_pl));
  if (std::fabs(angle - 90.0) > 0.5) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", angle);
    throw UsageError(what + ": they make " + buf + " degrees");
  }
}

// Options that change drawn grains and so make no sense for a user's own grain set.
constexpr std::string_view kDrawingOnly[] = {"--grains", "--noise", "--planes-per-grain", "--groups"};

// Options of a map alone, and options of DATA that a map has no use for.
constexpr std::string_view kMapOnly[] = {"--map-size",    "--step",        "--grid",      "--scatter",
                                         "--thick-twins", "--twin-width",  "--trace-noise", "--trace-angle",
                                         "--unindexed",   "--misindexed",  "--min-trace-dip", "--pixel-noise"};
// Options named in neither this list nor kMapOnly, such as --grains, --twinned and --seed, serve
// both the DATA and map paths.
constexpr std::string_view kDataOnly[] = {"--out",    "--grains-from", "--noise",    "--flip",     "--planes-per-grain",
                                          "--groups", "--ntrial",      "--ipct",     "--maxit",    "--sigma1-b",
                                          "--sigma3-b", "--ratio-b",   "--events-model", "--twinned-b",
                                          "--population-b"};

// An angle from lo to hi degrees.
double angle_value(std::string_view option, std::string_view text, double lo, double hi) {
  // The bounds appear in the message as whole numbers, so callers pass whole-degree limits; every
  // caller here uses 0 with 30 or 90.
  double d = 0.0;
  if (!parse_double(text, d) || d < lo || d > hi) {
    throw UsageError("Option " + in_quotes(option) + " needs an angle from " + std::to_string(static_cast<int>(lo)) +
                     " to " + std::to_string(static_cast<int>(hi)) + " degrees, not " + in_quotes(text));
  }
  return d;
}

// COLUMNSxROWS, each from 1 to kMaxMapSide.
void map_size(std::string_view text, synth::MapOptions& m) {
  // Splits at the first lowercase 'x': "300x200" gives 300 columns and 200 rows, while "300X200"
  // is refused. The code accepts each side from 2 up to kMaxMapSide; a negative side fails the
  // same test. The product is checked against kMaxMapPixels later, in check_combinations.
  const auto x = text.find('x');
  long long c = 0, r = 0;
  if (x == std::string_view::npos || !parse_long(text.substr(0, x), c) || !parse_long(text.substr(x + 1), r) ||
      c < 2 || r < 2 || c > kMaxMapSide || r > kMaxMapSide) {
    throw UsageError("Option '--map-size' needs COLUMNSxROWS, each from 2 to " + std::to_string(kMaxMapSide) +
                     " pixels, not " + in_quotes(text));
  }
  m.columns = static_cast<int>(c);
  m.rows = static_cast<int>(r);
}

// One option's value into the options.
void read_option(std::string_view opt, std::string_view v, Options& o) {
  // The option names come already matched against kOptions. A name with no branch here, which is
  // only --help, changes nothing, because parse_options returns before reading options when --help
  // is given.
  if (opt == "--sigma1") {
    axis(opt, v, o.sigma1_az, o.sigma1_pl);
    // The text is kept as typed, so a perpendicularity error quotes the user's own AZ/PL.
    o.sigma1_text = v;
  } else if (opt == "--sigma3") {
    axis(opt, v, o.sigma3_az, o.sigma3_pl);
    o.sigma3_text = v;
  } else if (opt == "--ratio") {
    o.ratio = fraction(opt, v);
  } else if (opt == "--sigma1-b") {
    axis(opt, v, o.sigma1_b_az, o.sigma1_b_pl);
    o.sigma1_b_text = v;
  } else if (opt == "--sigma3-b") {
    axis(opt, v, o.sigma3_b_az, o.sigma3_b_pl);
    o.sigma3_b_text = v;
  } else if (opt == "--ratio-b") {
    o.ratio_b = fraction(opt, v);
  } else if (opt == "--events-model") {
    if (v == "both") {
      o.events_model = EventsModel::Both;
    } else if (v == "populations") {
      o.events_model = EventsModel::Populations;
    } else {
      throw UsageError("Option '--events-model' needs 'both' or 'populations', not " + in_quotes(v));
    }
  } else if (opt == "--twinned-b") {
    o.twinned_b = fraction(opt, v);
  } else if (opt == "--population-b") {
    o.population_b = fraction(opt, v);
  } else if (opt == "--out") {
    // An empty value, as in '--out=', is refused here; a missing --out is caught in
    // check_combinations.
    if (v.empty()) throw UsageError("Option '--out' needs a folder name");
    o.out_dir = v;
  } else if (opt == "--grains") {
    // A map takes more grains than DATA holds; check_combinations applies DATA's limit.
    o.grains = whole_number(opt, v, 1, kMaxMapGrains);
  } else if (opt == "--grains-from") {
    if (v.empty()) throw UsageError("Option '--grains-from' needs a file name");
    o.grains_from = v;
  } else if (opt == "--twinned") {
    o.twinned = fraction(opt, v);
  } else if (opt == "--noise") {
    double d = 0.0;
    // The same test as angle_value with 0 and 90, but with its own message.
    if (!parse_double(v, d) || d < 0.0 || d > 90.0) {
      throw UsageError("Option '--noise' needs an angle from 0 to 90 degrees, not " + in_quotes(v));
    }
    o.noise_deg = d;
  } else if (opt == "--flip") {
    o.flip = fraction(opt, v);
  } else if (opt == "--planes-per-grain") {
    o.planes_per_grain = whole_number(opt, v, 1, 3);
  } else if (opt == "--groups") {
    o.groups = whole_number(opt, v, 1, classic::kMaxPlanes);
  } else if (opt == "--seed") {
    long long s = 0;
    // Parsed as a signed long long, so seeds run from 0 to 2^63 - 1, and a negative seed is
    // refused rather than wrapped into the unsigned seed.
    if (!parse_long(v, s) || s < 0) {
      throw UsageError("Option '--seed' needs a whole number from 0 up, not " + in_quotes(v));
    }
    o.seed = static_cast<std::uint64_t>(s);
  } else if (opt == "--ntrial") {
    o.ntrial = whole_number(opt, v, 1, 1000000000);
  } else if (opt == "--ipct") {
    // Stored only when given. Otherwise ipct stays empty and the percentage written depends on the
    // data's noise and flips.
    o.ipct = whole_number(opt, v, 0, 100);
  } else if (opt == "--maxit") {
    o.maxit = whole_number(opt, v, 0, 1000000000);
  } else if (opt == "--ebsd-map") {
    if (v.empty()) throw UsageError("Option '--ebsd-map' needs the start of the file names");
    o.map.prefix = v;
  } else if (opt == "--map-size") {
    map_size(v, o.map);
  } else if (opt == "--step") {
    double d = 0.0;
    // Zero is refused and 1000 is accepted: the step must lie in (0, 1000] micrometres.
    if (!parse_double(v, d) || d <= 0.0 || d > 1000.0) {
      throw UsageError("Option '--step' needs a length above 0 and at most 1000 micrometres, not " + in_quotes(v));
    }
    o.map.step_um = d;
  } else if (opt == "--grid") {
    if (v == "square") {
      o.map.grid = synth::MapGrid::Square;
    } else if (v == "hex") {
      o.map.grid = synth::MapGrid::Hex;
    } else {
      throw UsageError("Option '--grid' needs 'square' or 'hex', not " + in_quotes(v));
    }
  } else if (opt == "--scatter") {
    o.map.scatter_deg = angle_value(opt, v, 0.0, 30.0);
  } else if (opt == "--pixel-noise") {
    o.map.pixel_noise_deg = angle_value(opt, v, 0.0, 30.0);
  } else if (opt == "--thick-twins") {
    o.map.thick = fraction(opt, v);
  } else if (opt == "--twin-width") {
    // The band width is a whole number of pixels from 1 to 100.
    o.map.twin_width = whole_number(opt, v, 1, 100);
  } else if (opt == "--trace-noise") {
    o.map.trace_noise_deg = angle_value(opt, v, 0.0, 90.0);
  } else if (opt == "--trace-angle") {
    o.map.trace_angle_deg = angle_value(opt, v, 0.0, 90.0);
  } else if (opt == "--min-trace-dip") {
    o.map.min_trace_dip_deg = angle_value(opt, v, 0.0, 90.0);
  } else if (opt == "--unindexed") {
    o.map.unindexed = fraction(opt, v);
  } else if (opt == "--misindexed") {
    o.map.misindexed = fraction(opt, v);
  }
}

// What the options ask for together: the required ones, the second event's three values
// together, and nothing that another option rules out.
void check_combinations(const std::set<std::string>& given, Options& o) {
  // The map path is chosen by the presence of --ebsd-map alone, whatever its value.
  const bool map = given.count("--ebsd-map") > 0;
  // The tensor is required on both paths.
  for (std::string_view required : {"--sigma1", "--sigma3", "--ratio"}) {
    if (!given.count(std::string(required))) throw UsageError("Missing option " + in_quotes(required));
  }
  // A DATA set needs its folder; a map takes its file names from --ebsd-map instead.
  if (!map && !given.count("--out")) throw UsageError("Missing option '--out'");
  // On the map path every DATA-only option given is refused; otherwise every map-only option is.
  // The first such option in the list is the one reported.
  for (std::string_view other : map ? std::span<const std::string_view>(kDataOnly) : std::span<const std::string_view>(kMapOnly)) {
    if (!given.count(std::string(other))) continue;
    if (map) throw UsageError("Option " + in_quotes(other) + " cannot be used with '--ebsd-map'");
    throw UsageError("Option " + in_quotes(other) + " needs '--ebsd-map'");
  }
  // The map path makes its own checks and returns early. The DATA rules below, such as the
  // kMaxPlanes limit on --grains and the second-event rules, never apply to a map. The
  // second-event options are already refused above as DATA-only.
  if (map) {
    check_perpendicular(o.sigma1_az, o.sigma1_pl, o.sigma3_az, o.sigma3_pl,
                        "Sigma 3 " + in_quotes(o.sigma3_text) + " is not perpendicular to sigma 1 " +
                            in_quotes(o.sigma1_text));
    // Exactly 1 is allowed; for example, 0.6 unindexed plus 0.5 misindexed makes 1.1 and is
    // refused.
    if (o.map.unindexed + o.map.misindexed > 1.0) {
      throw UsageError("Options '--unindexed' and '--misindexed' together exceed 1");
    }
    // The product is taken in long long. 8000 x 8000 = 64,000,000 exactly passes, since only a
    // larger count is refused; 9000 x 8000 = 72,000,000 is refused.
    const long long pixels = static_cast<long long>(o.map.columns) * o.map.rows;
    if (pixels > kMaxMapPixels) {
      throw UsageError("Option '--map-size' asks for " + in_quotes(std::to_string(o.map.columns) + "x" +
                                                               std::to_string(o.map.rows)) +
                       ", more than the " + std::to_string(kMaxMapPixels) + " pixels a map may hold");
    }
    // Each grain needs at least one pixel: a 100x100 map has 10,000 pixels, so '--grains 20000' is
    // refused.
    if (o.grains > pixels) {
      throw UsageError("Option '--grains' asks for " + in_quotes(std::to_string(o.grains)) + " grains but the map has only " +
                       std::to_string(pixels) + " pixels");
    }
    return;
  }
  // --grains was read against the map's larger limit; a DATA set holds at most classic::kMaxPlanes
  // grains.
  if (o.grains > classic::kMaxPlanes) {
    throw UsageError("Option '--grains' needs a value from 1 to " + std::to_string(classic::kMaxPlanes) + ", not " +
                     in_quotes(std::to_string(o.grains)));
  }
  // With --grains-from, any option that would change drawn grains is refused, and the first one in
  // kDrawingOnly given is reported.
  if (given.count("--grains-from")) {
    for (std::string_view other : kDrawingOnly) {
      if (given.count(std::string(other))) {
        throw UsageError("Option " + in_quotes(other) + " cannot be used with '--grains-from', which keeps the grains as measured");
      }
    }
  }
  check_perpendicular(o.sigma1_az, o.sigma1_pl, o.sigma3_az, o.sigma3_pl,
                      "Sigma 3 " + in_quotes(o.sigma3_text) + " is not perpendicular to sigma 1 " +
                          in_quotes(o.sigma1_text));

  // The second event: its three values together, and its other options only with it.
  const char* const second_tensor[] = {"--sigma1-b", "--sigma3-b", "--ratio-b"};
  // Counts how many of the three second-tensor options were given; giving any one of them requires
  // all three.
  int second_given = 0;
  for (const char* name : second_tensor) second_given += static_cast<int>(given.count(name));
  if (second_given > 0) {
    for (const char* name : second_tensor) {
      if (!given.count(name)) {
        throw UsageError("Missing option " + in_quotes(name) + " of the second tensor");
      }
    }
    // second_event is set only here, once all three values are present.
    o.second_event = true;
    check_perpendicular(o.sigma1_b_az, o.sigma1_b_pl, o.sigma3_b_az, o.sigma3_b_pl,
                        "Sigma 3 of the second tensor " + in_quotes(o.sigma3_b_text) +
                            " is not perpendicular to its sigma 1 " + in_quotes(o.sigma1_b_text));
  } else {
    // Without a second tensor, the options that only shape a second event are refused.
    for (const char* name : {"--events-model", "--twinned-b", "--population-b"}) {
      if (given.count(name)) {
        throw UsageError("Option " + in_quotes(name) + " needs a second tensor ('--sigma1-b', '--sigma3-b', '--ratio-b')");
      }
    }
  }
  // --population-b is refused unless --events-model populations was given in the same command.
  if (given.count("--population-b") && o.events_model != EventsModel::Populations) {
    throw UsageError("Option '--population-b' needs '--events-model populations'");
  }
  // Populations split drawn grains, so a user's own grain set rules that model out.
  if (o.events_model == EventsModel::Populations && given.count("--grains-from")) {
    throw UsageError("Option '--events-model populations' cannot be used with '--grains-from', whose grains are not drawn");
  }
  if (o.grains_from.empty()) {
    // Each drawn grain records planes_per_grain planes, so the total is grains times that count,
    // and the total must fit the program's plane limit; with --grains-from the planes come from
    // the file and this check is skipped.
    if (o.grains * o.planes_per_grain > classic::kMaxPlanes) {
      throw UsageError("Too many twin planes: " + in_quotes(std::to_string(o.grains)) + " grains of " +
                       std::to_string(o.planes_per_grain) + " planes exceed the " +
                       std::to_string(classic::kMaxPlanes) + " the program holds");
    }
    // There cannot be more groups than grains; for example, '--grains 5 --groups 6' is refused.
    if (o.groups > o.grains) {
      throw UsageError("Option '--groups' asks for " + in_quotes(std::to_string(o.groups)) +
                       " groups but there are only " + std::to_string(o.grains) + " grains");
    }
  }
}

}  // namespace

CommandLine parse_options(int argc, const char* const* argv) {
  CommandLine line;
  Options& o = line.options;
  std::set<std::string> given;
  // argv[0] is kept among the words too, so the DATA titles show the command as run.
  for (int k = 0; k < argc; ++k) o.words.emplace_back(argv[k]);

  // argv + min(argc, 1) skips the program name, and stays within argv even when argc is 0.
  const cli::CommandWords words =
      cli::split_command_words(std::vector<std::string>(argv + std::min(argc, 1), argv + argc), kOptions);
  // --help wins before any value is read or any combination checked, so it succeeds even beside
  // options that would be refused.
  if (words.has("--help")) {
    line.help = true;
    return line;
  }
  // A word that is not an option or its value is refused, and only the first such word is
  // reported.
  if (!words.operands.empty()) throw UsageError("Unexpected argument " + in_quotes(words.operands.front()));
  for (const cli::GivenOption& option : words.options) {
    read_option(option.name, option.value, o);
    // read_option runs before the name is recorded, so a bad value throws with the set still
    // lacking that option.
    given.insert(option.name);
  }
  // The rules between options run only after every value has been read, because they compare
  // values from different options.
  check_combinations(given, o);
  return line;
}

// One raw string literal, so its line breaks, indents and blank lines print exactly as written,
// and the final newline ends the last line.
std::string help_text() {
  return R"(Usage: tavrin-synth --sigma1 AZ/PL --sigma3 AZ/PL --ratio R --out DIR [options]
       tavrin-synth --sigma1 AZ/PL --sigma3 AZ/PL --ratio R --ebsd-map OUT [map options]

Makes synthetic calcite e-twin data from a stress tensor you choose, for tavrin to
invert. Writes DIR/PARAMETERS (a mode 1 search), DIR/DATA and DIR/TRUTH (the tensor,
or both tensors of a two-event set); or, with --ebsd-map, an EBSD map of known truth.

The tensor
  --sigma1 AZ/PL         azimuth (clockwise from north) and plunge of sigma 1, degrees
  --sigma3 AZ/PL         the same for sigma 3; must be perpendicular to sigma 1
                         (within half a degree; it is then made exactly perpendicular)
  --ratio R              stress ratio R, 0 to 1
  --out DIR              folder to write (made when missing; files are replaced)

Grains
  --grains N             N random grains: c axis uniform on the sphere, three e-twin
                         planes 26.25 degrees from it (default 100)
  --grains-from DATA     keep the grains and planes of an existing DATA file and only
                         mark them anew (not with --grains, --noise, --planes-per-grain,
                         --groups)
  --planes-per-grain K   keep K of the three planes of each grain, at random (default 3)
  --groups G             split the grains into G rotation groups, each recorded in its
                         own turned frame (default 1: no rotation)

A second deformation event (the three values together)
  --sigma1-b AZ/PL       sigma 1 of the second tensor
  --sigma3-b AZ/PL       its sigma 3; must be perpendicular to its sigma 1
  --ratio-b R            its stress ratio R, 0 to 1
  --events-model M       how the two events twin the grains (default both):
                           both         both act on every grain; a plane is twinned
                                        when either stress twinned it
                           populations  the grains form two populations, each
                                        twinned by its own stress alone
  --twinned-b F          fraction of the planes the second event acts on that it
                         twins, those of highest shear stress under it (default: the
                         value of --twinned, which the first event then twins)
  --population-b F       with populations: share of the grains, drawn at random, in
                         the second event's population (default 0.5)

Marking and realism
  --twinned F            fraction of planes, those of highest resolved shear stress,
                         marked twinned (default 0.4); with two events, the fraction
                         the first event twins of the planes it acts on
  --noise DEG            tilt every measured vector by a random angle of standard
                         deviation DEG before rounding to whole degrees (default 0)
  --flip F               misclassify that fraction of the planes (default 0)
  --seed S               seed of every random choice (default 1); PARAMETERS
                         gets the odd search seed 2 x (S mod 500) + 1

Search settings written to PARAMETERS
  --ntrial N             number of random trials (default 10000)
  --ipct P               percentage of twinned planes required above the threshold
                         (default 100 for clean data, 90 with noise or flips)
  --maxit M              step limit of the optimizer (default 300)

An EBSD map of known truth (with --grains, --twinned and --seed; not with the
options of DATA above)
  --ebsd-map OUT         write OUT.ctf (Euler angles in the x-astar crystal frame),
                         OUT.ang (the same pixels, x-a frame), OUT-traces.csv (the
                         thin twins' traces), OUT-truth.csv (each grain's centroid,
                         orientation and twin states, the tensor and threshold) and
                         OUT-grains.csv (the true grains as 'tavrin --ebsd' reads them,
                         x-a frame); the map is a horizontal section, X east, Y north
  --map-size CxR         C columns and R rows of pixels, at most 64 million in all
                         (default 200x200)
  --step UM              distance between pixels, micrometres (default 1)
  --grid G               square or hex: every second row shifted by half a step,
                         rows sqrt 3 / 2 steps apart (default square)
  --scatter DEG          spread of each grain's orientations, standard deviation in
                         degrees: its lattice bent smoothly about a random axis,
                         the turn growing across the grain (default 0)
  --pixel-noise DEG      each pixel turned on its own about a random axis by an
                         angle of standard deviation DEG (default 0)
  --thick-twins F        share of the twinned e planes drawn as indexed bands, the
                         host turned 180 degrees about the plane's pole; the others,
                         and bands that would not fit, are thin twins written as
                         traces only (default 0.5)
  --twin-width N         width of a band, pixels (default 3)
  --trace-noise DEG      standard deviation of a trace's azimuth (default 0.5)
  --trace-angle DEG      a trace within DEG of two e planes' traces is marked
                         ambiguous in the truth (default 5)
  --min-trace-dip DEG    a thin twin on a plane dipping less than DEG to the
                         section shows no trace (hidden in the truth), and such a
                         plane's trace makes no trace ambiguous (default 15)
  --unindexed F          share of pixels left unindexed (default 0)
  --misindexed F         share of pixels given a random orientation (default 0)

  --help                 this text
  --                     end of the options

A value follows its option as --out DIR or --out=DIR; an option is given at most once.

Exit status: 0 done, 1 a file could not be read or written, 2 a misused command line.
)";
}

}  // namespace tavrin::synth_app

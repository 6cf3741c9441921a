/*
 * Parses the tavrin-convert command line into ConvertOptions in three stages. First argv is split
 * into options and operands against the accepted forms: the fixed list plus the map options. Then
 * each option's value is interpreted. Last, the conversion is taken from the first operand and
 * every option is checked against it. Each misuse throws UsageError. --help returns before any
 * other check, so help is shown even on an otherwise wrong command. convert_help_text builds the
 * usage text with the map options inserted into it.
 */
#include "convert_app/convert_options.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <vector>

#include "tables/diagnostics.h"
#include "tables/ebsd_options.h"
#include "tables/ebsd_reader.h"
#include "tables/ebsd_rows.h"
#include "tables/field_values.h"
#include "tables/table_columns.h"

namespace tavrin::convert_app {

using namespace tavrin::tables;

namespace {

// The third field marks an option that takes a value; --help alone has a short form, -h.
constexpr cli::OptionForm kOptions[] = {
    {"--help", "-h"},
    {"--separator", "", true},
    {"--crystal-frame", "", true},
    {"--map-x", "", true},
    {"--map-y", "", true},
    {"--columns", "", true},
    {"--title", "", true},
    {"--planes", "", true},
};

}  // namespace

ConvertOptions parse_convert_options(int argc, const char* const* argv) {
  ConvertOptions o;
  std::vector<cli::OptionForm> forms(std::begin(kOptions), std::end(kOptions));
  // A map option takes a value exactly when its help names a placeholder value.
  for (const maps::MapOptionForm& f : maps::kMapOptions) forms.push_back({f.name, "", !f.value.empty()});
  const cli::CommandWords words =
      cli::split_command_words(std::vector<std::string>(argv + std::min(argc, 1), argv + argc), forms);
  if (words.has("--help")) {
    o.help = true;
    return o;
  }
  std::set<std::string_view> given;
  std::optional<std::string_view> columns_text;
  for (const cli::GivenOption& option : words.options) {
    const std::string_view word = option.name;
    const std::string_view v = option.value;
    // Every option name given is recorded here, because the checks against the conversion can only
    // run after all operands are known.
    given.insert(word);
    if (word == "--separator") {
      o.separator = separator_named(v);
      // separator_named gives no value for any word other than the three separators named.
      if (!o.separator) throw UsageError("Option '--separator' needs comma, semicolon or tab, not " + in_quotes(v));
    } else if (word == "--crystal-frame") {
      o.crystal_frame = crystal_frame_option(v);
    } else if (word == "--columns") {
      // Kept as text because the valid column names depend on the conversion, which may appear
      // after the option.
      columns_text = v;
    } else if (word == "--title") {
      // A title of only blanks and tabs is refused as if empty.
      if (v.find_first_not_of(" \t") == std::string_view::npos) throw UsageError("Option '--title' needs a text");
      o.title = std::string(v);
    } else if (word == "--planes") {
      if (v == "pole") {
        o.planes = PlaneForm::Pole;
      } else if (v == "attitude") {
        o.planes = PlaneForm::Attitude;
      } else {
        throw UsageError("Option '--planes' needs pole or attitude, not " + in_quotes(v));
      }
    } else if (word == "--traces") {
      if (v.empty()) throw UsageError("Option '--traces' needs a file name");
      o.traces = std::string(v);
    } else if (maps::is_map_option(word)) {
      maps::take_map_option(word, v, o.map_options);
    } else if (word == "--map-x") {
      o.map_x = map_axis_option(word, v);
      // The text as typed is kept for the summary and the table's comment lines.
      o.map_x_text = v;
    } else {
      // Of the fixed forms, only --map-y is left for this branch.
      o.map_y = map_axis_option(word, v);
      o.map_y_text = v;
    }
  }
  // The conversion's name, then its files.
  std::optional<std::string_view> command;
  // The first operand names the conversion; the operands after it are its files.
  if (!words.operands.empty()) command = words.operands.front();
  const std::vector<std::string_view> files(words.operands.begin() + (command ? 1 : 0), words.operands.end());

  if (!command) throw UsageError("Missing the conversion: to-data, to-table, ebsd or ebsd-map");
  if (*command == "to-data") {
    o.conversion = Conversion::ToData;
  } else if (*command == "to-table") {
    o.conversion = Conversion::ToTable;
  } else if (*command == "ebsd") {
    o.conversion = Conversion::Ebsd;
  } else if (*command == "ebsd-map") {
    o.conversion = Conversion::EbsdMap;
  } else {
    throw UsageError("Unknown conversion " + in_quotes(*command) + ": use to-data, to-table, ebsd or ebsd-map");
  }
  const char* outputs = o.conversion == Conversion::ToData     ? "an input file and an output folder"
                        : o.conversion == Conversion::EbsdMap ? "a map and an output grain file"
                                                              : "an input file and an output table";
  // One file gives this message; a third file is named as unexpected at the next check.
  if (files.size() < 2) throw UsageError(std::string("Conversion ") + in_quotes(*command) + " needs " + outputs);
  if (files.size() > 2) throw UsageError("Unexpected argument " + in_quotes(files[2]));
  o.input = files[0];
  o.output = files[1];

  // A DATA file input has neither a separator nor columns to name.
  if (o.conversion == Conversion::ToTable && given.count("--separator")) {
    throw UsageError("Option '--separator' is for table and EBSD input, not for a DATA file");
  }
  if (o.conversion == Conversion::ToTable && columns_text) {
    throw UsageError("Option '--columns' is for table and EBSD input, not for a DATA file");
  }
  if (o.conversion == Conversion::ToData && given.count("--planes")) {
    throw UsageError("Option '--planes' is for the conversions that write a table: to-table and ebsd");
  }
  if (columns_text) {
    try {
      // The column names accepted depend on the conversion: EBSD grain columns for ebsd, table
      // columns otherwise.
      o.columns = o.conversion == Conversion::Ebsd ? parse_column_map(*columns_text, kEbsdColumns)
                                                   : parse_column_map(*columns_text, kTableReadColumns);
    } catch (const std::invalid_argument& e) {
      // A bad column map is a misuse, status 2, not a rejected input.
      throw UsageError(e.what());
    }
  }
  // Map options are refused for every conversion but ebsd-map.
  if (o.conversion != Conversion::EbsdMap) {
    for (const maps::MapOptionForm& f : maps::kMapOptions) {
      if (given.count(f.name)) throw UsageError("Option " + in_quotes(f.name) + " is for the ebsd-map conversion only");
    }
  }
  if (o.conversion == Conversion::EbsdMap) {
    for (std::string_view e : {"--map-x", "--map-y", "--columns", "--planes", "--separator"}) {
      if (given.count(e)) throw UsageError("Option " + in_quotes(e) + " is not for the ebsd-map conversion");
    }
    // For ebsd-map the crystal frame stays optional and is passed on inside the map options.
    o.map_options.crystal = o.crystal_frame;
  } else if (o.conversion != Conversion::Ebsd) {
    for (std::string_view e : {"--crystal-frame", "--map-x", "--map-y"}) {
      if (given.count(e)) throw UsageError("Option " + in_quotes(e) + " is for the ebsd conversion only");
    }
  } else {
    // ebsd needs the crystal frame, which from_ebsd dereferences, and map axes that
    // map_axes_problem accepts together.
    if (!o.crystal_frame) throw UsageError(std::string(kMissingCrystalFrame));
    if (const auto problem = map_axes_problem(o.map_x, o.map_y, o.map_x_text, o.map_y_text)) throw UsageError(*problem);
  }
  return o;
}

std::string convert_help_text() {
  std::string map_options = "Map options (ebsd-map)\n";
  for (const maps::MapOptionForm& f : maps::kMapOptions) {
    std::string form = "  " + std::string(f.name) + (f.value.empty() ? "" : " " + std::string(f.value));
    // Each form is padded to 25 columns with at least one blank after it: a 14-character form is
    // padded to 25, and a 30-character one becomes 31.
    form.resize(std::max<std::size_t>(form.size() + 1, 25), ' ');
    map_options += form + std::string(f.help) + "\n";
  }
  std::string text = R"(Usage: tavrin-convert to-data TABLE FOLDER [--separator SEP] [--columns MAP] [--title TEXT]
       tavrin-convert to-table DATA TABLE [--planes pole|attitude] [--title TEXT]
       tavrin-convert ebsd GRAINS TABLE --crystal-frame FRAME [--map-x T/P] [--map-y T/P]
                           [--separator SEP] [--columns MAP] [--planes pole|attitude] [--title TEXT]
       tavrin-convert ebsd-map MAP GRAINS [--traces TRACES] [--crystal-frame FRAME]
                           [map options] [--title TEXT]

Converts calcite e-twin measurements between a table (one row per twin plane, decimal
degrees; docs/data-format.md) and the fixed-column DATA file of tavrin, and makes a
table from EBSD grain orientations.

Conversions
  to-data    writes FOLDER/DATA and FOLDER/PARAMETERS (made when missing, files
             replaced). Directions are rounded to whole degrees; the largest angle the
             rounding moved a pole or c axis is printed and written in the titles.
             PARAMETERS is a first-run template: mode 1, 10000 trials, ipct 90
  to-table   writes the twin planes of a DATA file as a table (groups and their
             rotations kept, directions in the frame of their group)
  ebsd       one row per grain in GRAINS: grain, phi1, Phi, phi2 (Bunge Euler angles,
             degrees) and e1, e2, e3 (twin state of each e plane); writes three table
             rows per grain, in the geographic frame
  ebsd-map   grains grown from an EBSD map (.ctf or .ang), indexed twins joined to
             their hosts and the traces of TRACES matched to their e planes; writes
             GRAINS, one row per grain with its evidence, area, centroid and twinned
             fractions, which 'tavrin --ebsd GRAINS' runs

Options
  --separator SEP        comma, semicolon or tab between the fields of the input
                         (default: found from the header row)
  --columns MAP          the input's header for any column, as NAME=HEADER pairs
                         separated by commas: --columns "grain=Sample,c_trend=Caz"
  --title TEXT           the sample's name (default: the input's "# title:" comment,
                         else the DATA file's first title line or the input's name);
                         to-data writes it as the DATA file's first title line
  --planes FORM          to-table, ebsd: write each plane by its pole (pole, the
                         default) or by its dip direction and dip (attitude)
  --crystal-frame FRAME  ebsd, required: the crystal frame of the Euler angles,
                         x-a (X along a, Y along b*) or x-astar (X along a*, Y along b);
                         they differ by 30 degrees about c. ebsd-map: x-astar by
                         default for a .ctf map; required for a .ang map
  --map-x T/P            ebsd: trend and plunge of the map's X axis (default 90/0, east)
  --map-y T/P            ebsd: trend and plunge of the map's Y axis (default 0/0, north);
                         a negative plunge points up. Z = X x Y
  -h, --help             this text
  --                     end of the options: what follows are the conversion and files

A value follows its option as --separator tab or --separator=tab; an option is given
at most once.

Exit status: 0 done; 1 an input rejected (one line per rejected row,
FILE:LINE:COLUMN: what was expected, what was found, the first 20 of a file then a
line 'FILE: and N more'; nothing written) or a file that cannot be read or written;
2 a misused command line.
)";
  // The map options are placed after the Options list, just before the paragraph on option values.
  text.insert(text.find("A value follows"), map_options + "\n");
  return text;
}

}  // namespace tavrin::convert_app

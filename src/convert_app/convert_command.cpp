/*
 * Runs the tavrin-convert command. Options are parsed and an output that is the input file is
 * refused, both as usage errors with status 2. The command then dispatches to one of four
 * conversions. Each conversion reads its input, writes its warnings to err, writes its output
 * files and then a summary to out. InputError, FileError and std::invalid_argument thrown while
 * converting become status 1 with the message on err. A finished run or --help takes its status
 * from cli::standard_output_written.
 */
#include "convert_app/convert_command.h"

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <set>

#include "cli/standard_output.h"
#include "convert_app/convert_options.h"
#include "maps/map_grains_table.h"
#include "maps/map_sample.h"
#include "maps/twin_traces.h"
#include "tables/data_reader.h"
#include "tables/data_writer.h"
#include "tables/ebsd_rows.h"
#include "tables/table_checks.h"
#include "tables/table_reader.h"
#include "tables/table_writer.h"
#include "tables/text_files.h"

namespace tavrin::convert_app {

using namespace tavrin::tables;

namespace {

// One line per diagnostic, in the order given.
void show(std::ostream& err, const std::vector<Diagnostic>& diagnostics) {
  for (const Diagnostic& d : diagnostics) err << d.text() << '\n';
}

struct Counts {
  std::size_t grains = 0, planes = 0, twinned = 0;
};

// Grains are told apart by (group, grain), so the same grain number in two groups counts twice.
// For example rows (1,5), (1,5), (2,5) give 2 grains and 3 planes.
Counts counts(std::span<const TwinRow> rows) {
  std::set<std::pair<std::int32_t, std::int32_t>> grains;
  Counts c;
  for (const TwinRow& r : rows) {
    grains.insert({r.group, r.grain});
    c.twinned += r.twinned ? 1 : 0;
  }
  c.grains = grains.size();
  c.planes = rows.size();
  return c;
}

// "1 grain", "3 grains".
std::string counted(std::size_t n, const std::string& what) {
  return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// The twinned count is not pluralised: "2 grains, 6 planes, 3 twinned".
std::string counted(const Counts& c) {
  return counted(c.grains, "grain") + ", " + counted(c.planes, "plane") + ", " + std::to_string(c.twinned) + " twinned";
}

int to_data(const ConvertOptions& o, std::ostream& out, std::ostream& err) {
  const TableRead table = read_table(o.input, {o.separator, o.columns});
  show(err, table.warnings);
  const std::string name = std::filesystem::path(o.input).filename().string();
  const std::string title = sample_title(o.title, table.title, o.input);
  const DataFile data = data_file(table.rows, title, "TWIN PLANES OF THE TABLE " + name + ", MADE BY TAVRIN-CONVERT");
  // Rejected rows are thrown as one InputError before the folder is made, so a rejected table
  // writes nothing.
  if (!data.problems.empty()) throw InputError(located(o.input, table.rows, table.places, data.problems, false));
  // Plane warnings are only shown; the conversion goes on.
  show(err, located(o.input, table.rows, table.places, plane_warnings(table.rows), true));
  // An empty table is still written as a DATA file, with a warning pointing at its header line.
  if (table.rows.empty()) show(err, {no_plane_warning(o.input, table.header_line)});
  if (title_line(title) != title) {
    err << o.input << ':' << (table.title_line > 0 ? table.title_line : 1) << ":1: warning: Title "
        << in_quotes(title) << " is cut to its first " << kDataTitleWidth << " bytes in the DATA file\n";
  }

  const std::filesystem::path folder(o.output);
  std::error_code ec;
  // Using the error_code form turns a failure into FileError; an existing folder is not a failure.
  std::filesystem::create_directories(folder, ec);
  if (ec) throw FileError("Cannot make the folder '" + o.output + "': " + ec.message());
  const std::string data_path = (folder / "DATA").string(), parameters_path = (folder / "PARAMETERS").string();
  write_text_files({{data_path, data.text}, {parameters_path, parameters_template()}});

  // Below half a hundredth the place is not worth naming: the rows were whole degrees.
  char shift[160];
  // With no rows, a default TwinRow stands in, so shift_row is never used to index an empty
  // vector.
  const TwinRow& moved = table.rows.empty() ? TwinRow{} : table.rows[data.shift_row];
  if (data.largest_shift_deg < 0.005) {
    std::snprintf(shift, sizeof shift, "%.2f degrees", data.largest_shift_deg);
  } else {
    std::snprintf(shift, sizeof shift, "%.2f degrees (the %s of grain %d, line %d)", data.largest_shift_deg,
                  data.shift_of_pole ? "pole" : "c axis", static_cast<int>(moved.grain), moved.line);
  }
  // These counts come from the DATA file as built, not from the table rows.
  out << "Wrote " << data_path << " ("
      << counted({static_cast<std::size_t>(data.grains), static_cast<std::size_t>(data.planes),
                  static_cast<std::size_t>(data.twinned)})
      << ", " << counted(static_cast<std::size_t>(data.groups), "group") << ") and " << parameters_path << '\n';
  out << "Rounding to whole degrees moved a pole or c axis by at most " << shift << '\n';
  return 0;
}

int to_table(const ConvertOptions& o, std::ostream& out, std::ostream& err) {
  const DataRead data = read_data(o.input);
  show(err, data.warnings);
  std::vector<std::string> comments = {"Twin planes of the DATA file '" + o.input + "', made by tavrin-convert"};
  // The DATA file's first title line, blanks trimmed at both ends: "  Sample A  " becomes "Sample
  // A". An all-blank line becomes empty, because find_last_not_of gives npos and npos + 1 is 0.
  std::string own = data.titles.empty() ? std::string() : data.titles.front();
  own.erase(own.find_last_not_of(' ') + 1);
  own.erase(0, own.find_first_not_of(' '));
  comments.push_back("title: " + sample_title(o.title, own, o.input));
  write_text_files({{o.output, table_text(data.rows, comments, o.planes)}});
  out << "Wrote " << o.output << ": " << counted(counts(data.rows)) << '\n';
  return 0;
}

int from_ebsd(const ConvertOptions& o, std::ostream& out, std::ostream& err) {
  const EbsdRead ebsd = read_ebsd(o.input, {o.separator, o.columns});
  show(err, ebsd.warnings);
  // Safe to dereference: parse_convert_options throws for ebsd without --crystal-frame.
  const CrystalFrame crystal = *o.crystal_frame;
  const MapFrame map = map_frame(o.map_x, o.map_y);
  const std::vector<TwinRow> rows = ebsd_rows(ebsd.grains, crystal, map);
  // A grain file has one line per grain and no pole columns: a warning stands at the
  // start of its grain's line.
  const std::vector<RowPlaces> places(rows.size());
  show(err, located(o.input, rows, places, plane_warnings(rows), true));

  const std::string frame = std::string(crystal_frame_name(crystal)) + " (" + std::string(crystal_frame_axes(crystal)) + ")";
  const std::string map_text = "map X " + o.map_x_text + ", Y " + o.map_y_text;
  const std::vector<std::string> comments = {
      "Twin planes of the EBSD grains in '" + o.input + "', made by tavrin-convert",
      "Crystal frame " + frame + "; calcite cell a = 4.990, c = 17.061 angstrom",
      "Sample frame: " + map_text + " (trend/plunge); rows e1 (0 1 -1 8), e2 (-1 0 1 8), e3 (1 -1 0 8) of each grain",
      "title: " + sample_title(o.title, ebsd.title, o.input)};
  write_text_files({{o.output, table_text(rows, comments, o.planes)}});
  out << "Wrote " << o.output << ": " << counted(counts(rows)) << "; crystal frame " << frame << "; " << map_text
      << '\n';
  return 0;
}

int from_ebsd_map(const ConvertOptions& o, std::ostream& out, std::ostream& err) {
  // The traces file is optional; map_sample gets a null pointer when --traces is absent.
  const maps::EbsdMap map = maps::read_map_file(o.input);
  std::optional<maps::TracesRead> traces;
  if (!o.traces.empty()) traces = maps::read_traces(o.traces);
  const maps::MapSample sample = maps::map_sample(map, traces ? &*traces : nullptr, o.map_options);
  show(err, sample.warnings);
  // Without --title the table's title is "EBSD map " followed by the input path.
  write_text_files({{o.output, maps::map_grains_table(sample, o.title ? *o.title : "EBSD map " + o.input)}});
  out << "Wrote " << o.output << ": " << counted(sample.rows.size(), "grain") << "; crystal frame "
      << crystal_frame_name(sample.crystal) << (sample.crystal_by_default ? " (the .ctf default)" : "") << '\n';
  // The sample's report lines follow the one-line summary on out.
  for (const std::string& line : sample.report()) out << line << '\n';
  return 0;
}

// The outputs a conversion would replace.
std::vector<std::string> outputs_of(const ConvertOptions& o) {
  // to-data replaces two files inside the folder; every other conversion replaces the one output
  // path.
  if (o.conversion != Conversion::ToData) return {o.output};
  const std::filesystem::path folder(o.output);
  return {(folder / "DATA").string(), (folder / "PARAMETERS").string()};
}

// An output that is the input file itself would replace the measurements it was made from.
void refuse_input_as_output(const ConvertOptions& o) {
  for (const std::string& out : outputs_of(o)) {
    std::error_code ec;
    // An output that does not exist yet sets ec and counts as different, so only an existing file
    // that is the input is refused.
    if (std::filesystem::equivalent(o.input, out, ec)) {
      throw UsageError("Output " + in_quotes(out) + " is the input file itself");
    }
  }
}

}  // namespace

int run_convert(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  ConvertOptions o;
  try {
    o = parse_convert_options(argc, argv);
    // With --help no files are checked, so help is shown whatever paths follow.
    if (!o.help) refuse_input_as_output(o);
  } catch (const UsageError& e) {
    err << e.what() << "\nRun 'tavrin-convert --help' for the options\n";
    return 2;
  }
  if (o.help) {
    out << convert_help_text();
    return cli::standard_output_written(out, err);
  }
  try {
    switch (o.conversion) {
      // A finished conversion takes its status from cli::standard_output_written on the summary it
      // wrote to out.
      case Conversion::ToData: return to_data(o, out, err) == 0 ? cli::standard_output_written(out, err) : 1;
      case Conversion::ToTable: return to_table(o, out, err) == 0 ? cli::standard_output_written(out, err) : 1;
      case Conversion::Ebsd: return from_ebsd(o, out, err) == 0 ? cli::standard_output_written(out, err) : 1;
      case Conversion::EbsdMap: return from_ebsd_map(o, out, err) == 0 ? cli::standard_output_written(out, err) : 1;
    }
  } catch (const InputError& e) {
    // Only these three exception types become status 1; any other leaves run_convert.
    err << e.what() << '\n';
    return 1;
  } catch (const FileError& e) {
    err << e.what() << '\n';
    return 1;
  } catch (const std::invalid_argument& e) {
    err << e.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace tavrin::convert_app

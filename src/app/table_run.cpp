// A run on a table of twin planes or on EBSD grains: the settings of the command line
// (and PARAMETERS), the planes and the analysis through the library, the outputs beside
// the report.
#include "app/table_run.h"

#include <sstream>

#include "api/record_builder.h"
#include "api/sample_access.h"
#include "app/analysis_settings.h"
#include "app/input_check.h"
#include "app/input_copies.h"
#include "app/result_files.h"
#include "classic/classic_files.h"
#include "classic/run_settings.h"
#include "core/inversion.h"
#include "outputs/summary.h"
#include "records/record_io.h"
#include "tables/diagnostics.h"

namespace tavrin::app {

int run_on_table(const CommandLine& cl, std::ostream& out, std::ostream& err) {
  if (const auto problem = check_result_paths(cl)) {
    err << *problem << '\n';
    return 1;
  }
  try {
    // The settings, read as the classic run reads them, or the defaults when no
    // PARAMETERS is given; the command line's values replace both.
    const classic::SettingOverrides overrides = setting_overrides(cl);
    classic::RunSettings set = classic::default_run_settings(overrides);
    core::SearchRecord search_record;
    if (!cl.files[0].empty()) {
      std::istringstream no_input;
      std::ostringstream no_output;
      records::Units units(no_input, no_output, err);
      if (!units.open(classic::kParametersUnit, cl.files[0], "old")) {
        err << "Could not open PARAMETERS file '" << cl.files[0] << "'\n";
        return 1;
      }
      set = classic::read_run_settings(units, nullptr, overrides);
      if (core::is_search_mode(set.mode) && set.mode != 1) search_record = classic::read_search_record(units);
      units.close_all();
    }

    // The table or grains read once; their warnings and the checks every run makes,
    // before the run.
    maps::MapSample map;
    // With --verbose, a long map's read shows how far it has gone, on the error stream.
    int shown = -1;
    const maps::ReadProgress progress = [&](double share) {
      const int percent = static_cast<int>(share * 100.0);
      if (percent / 10 == shown / 10) return;
      shown = percent;
      err << "Reading map '" << cl.ebsd_map << "': " << percent << "%\n";
      err.flush();
    };
    const api::PlaneRows read = read_plane_rows(cl, &map, cl.verbose ? progress : maps::ReadProgress{});
    const std::string& path = cl.planes_file();
    const classic::CheckedFile parameters{cl.files[0], cl.files[0]};
    std::vector<bool> kept;
    const TableCheck check =
        check_table(read, !cl.files[0].empty() && is_plain_file(cl.files[0]) ? &parameters : nullptr, &set, &kept);
    for (const std::string& w : check.warnings) err << w << '\n';
    err.flush();
    const core::TwinDataSet data = api::plane_data(api::kept_planes(read, kept));
    // Without a plane there is nothing to invert: a tensor would be made up.
    if (data.size() == 0) {
      err << path << ':' << read.header_line << ":1: Expected twin planes to invert, found none kept (";
      if (read.kind != api::PlaneRows::Kind::Table) {
        const std::size_t grains = read.rows.size() / 3;
        err << "the file has " << grains << (grains == 1 ? " grain)" : " grains)") << '\n';
      } else {
        err << "the table has " << read.rows.size() << (read.rows.size() == 1 ? " row)" : " rows)") << '\n';
      }
      return 1;
    }
    std::vector<api::InputSource> inputs;
    if (!cl.files[0].empty()) inputs.push_back({"parameters", cl.files[0], ""});
    inputs.push_back({"data", path, ""});
    if (!cl.traces.empty()) inputs.push_back({"traces", cl.traces, ""});
    const api::Provenance provenance =
        api::make_provenance(cl.title ? *cl.title : api::sample_title(read), inputs, record_selection(set));
    Result record = api::analyze_data(data, analysis_settings(set, search_record, cl), provenance);
    if (!cl.ebsd_map.empty()) record.ebsd_map = api::map_summary_of(map);

    if (const auto problem = write_result_files(record, cl)) {
      err << *problem << '\n';
      return 1;
    }
    if (!cl.quiet) {
      out << "tavrin 1.4 on " << (cl.files[0].empty() ? "" : "PARAMETERS '" + cl.files[0] + "', ")
          << (!cl.ebsd_map.empty() ? "MAP '" : cl.ebsd_grains.empty() ? "TABLE '" : "GRAINS '") << path
          << "', sample '" << record.title << "'\n";
      if (!cl.ebsd_map.empty()) {
        // What was read and how it is placed; the counts follow in the summary.
        const std::vector<std::string> report = map.report();
        out << report[0] << '\n' << report[1] << '\n';
      }
      out << outputs::summary_text(record, result_places(cl, ""), command_line_words());
    }
    out.flush();
    return 0;
  } catch (const records::RecordError& e) {
    err << e.diagnostic() << '\n';
  } catch (const tables::InputError& e) {
    err << e.what() << '\n';
  } catch (const std::exception& e) {
    err << e.what() << '\n';
  }
  return 1;
}

}  // namespace tavrin::app

// A run on a table of twin planes.
//
// The table's directions are decimal degrees, turned into unit vectors in double
// precision and kept as single-precision components, the precision of the misfit. Each
// plane's grain is the pair (group, grain) of its row, numbered from 1 as first met, so
// that a bootstrap over grains draws a grain with all its planes.
#include "app/table_run.h"

#include <iostream>
#include <map>
#include <sstream>

#include "analyses/jobs.h"
#include "app/analyses_run.h"
#include "app/input_check.h"
#include "app/input_copies.h"
#include "app/result_files.h"
#include "app/run_record_builder.h"
#include "classic/classic_files.h"
#include "classic/run_settings.h"
#include "classic/classic_run.h"
#include "core/inversion.h"
#include "outputs/sha256.h"
#include "outputs/summary.h"
#include "records/record_io.h"
#include "tables/diagnostics.h"
#include "tables/table_reader.h"
#include "tables/text_files.h"
#include "tables/twin_planes.h"

namespace tavrin::app {

namespace {

classic::RunSettings settings_with_selection(std::int32_t nsel, const std::vector<std::int32_t>& list) {
  classic::RunSettings s;
  s.nsel = nsel;
  s.list = list;
  return s;
}

}  // namespace

core::TwinDataSet twin_data_from_table(const std::string& path, std::int32_t nsel,
                                       const std::vector<std::int32_t>& list) {
  const tables::TableRead table = tables::read_table(path);
  for (const tables::Diagnostic& w : table.warnings) std::cerr << w.text() << '\n';
  return twin_data_from_table(table, nsel, list);
}

core::TwinDataSet twin_data_from_table(const tables::TableRead& table, std::int32_t nsel,
                                       const std::vector<std::int32_t>& list) {
  const std::vector<tables::TwinPlane> planes = tables::twin_planes(table.rows);

  // The row of each line, for the plane's group and grain.
  std::map<int, const tables::TwinRow*> row_of_line;
  for (const tables::TwinRow& r : table.rows) row_of_line[r.line] = &r;
  std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> grain_number;
  const classic::RunSettings selection = settings_with_selection(nsel, list);

  core::TwinDataSet data;
  for (const tables::TwinPlane& p : planes) {
    const tables::TwinRow& row = *row_of_line.at(p.line);
    if (!classic::selection_keeps(selection, p.identifier, !p.twinned)) continue;
    const auto key = std::make_pair(row.group, row.grain);
    const auto [it, added] = grain_number.emplace(key, static_cast<std::int32_t>(grain_number.size()) + 1);
    core::TwinPlane plane;
    plane.identifier = p.identifier;
    plane.grain = it->second;
    plane.group = row.group;
    plane.twinned = p.twinned;
    for (int k = 0; k < 3; ++k) {
      plane.pole[k] = static_cast<float>(p.pole[k]);
      plane.glide[k] = static_cast<float>(p.glide[k]);
    }
    data.add(plane);
  }
  return data;
}

int run_on_table(const CommandLine& cl, std::ostream& out, std::ostream& err) {
  if (const auto problem = check_result_paths(cl)) {
    err << *problem << '\n';
    return 1;
  }
  try {
    // The settings, read as the classic run reads them, with nothing echoed.
    std::istringstream no_input;
    std::ostringstream no_output;
    records::Units units(no_input, no_output, err);
    if (!units.open(classic::kParametersUnit, cl.files[0], "old")) {
      err << "Could not open PARAMETERS file '" << cl.files[0] << "'\n";
      return 1;
    }
    const classic::RunSettings set = classic::read_run_settings(units, false);
    core::SearchRecord search_record;
    if (core::is_search_mode(set.mode) && set.mode != 1) search_record = classic::read_search_record(units, false);
    units.close_all();
    core::InversionSettings settings = classic::inversion_settings(set, search_record);
    settings.jobs = analyses::resolve_jobs(cl.jobs);

    // The table read once; its warnings and the checks every run makes, before the run.
    const tables::TableRead table = tables::read_table(cl.data_table, {std::nullopt, cl.columns});
    const classic::CheckedFile parameters{cl.files[0], cl.files[0]};
    const TableCheck check =
        check_table(table, cl.data_table, is_plain_file(cl.files[0]) ? &parameters : nullptr, &set);
    for (const std::string& w : check.warnings) err << w << '\n';
    err.flush();
    const core::TwinDataSet data = twin_data_from_table(table, set.nsel, set.list);
    // Without a plane there is nothing to invert: a tensor would be made up.
    if (data.size() == 0) {
      err << cl.data_table << ':' << table.header_line
          << ":1: Expected twin planes to invert, found none kept (the table has " << table.rows.size()
          << (table.rows.size() == 1 ? " row)" : " rows)") << '\n';
      return 1;
    }
    const core::InversionResult result = core::invert(data, settings);

    outputs::RunRecord record;
    record.program = "tavrin";
    record.version = "1.4";
    record.title = tables::sample_title(cl.title, table.title, cl.data_table);
    // Only a plain file is read again for its digest: a pipe has given its bytes already.
    const auto digest = [](const std::string& path) {
      return is_plain_file(path) ? outputs::sha256_file_hex(path).value_or("") : std::string();
    };
    record.inputs.push_back({"parameters", cl.files[0], digest(cl.files[0])});
    record.inputs.push_back({"data", cl.data_table, digest(cl.data_table)});
    record.settings = record_settings(set);
    record.search = record_solution(result.search);
    record.optimized = record_solution(result.optimized);
    record.planes = record_planes(data, result.optimized);
    record.crss_mpa = cl.crss_mpa;
    core::InversionSettings serial = settings;
    serial.jobs = 1;
    run_analyses(data, serial, result.optimized, cl, record);

    if (const auto problem = write_result_files(record, cl)) {
      err << *problem << '\n';
      return 1;
    }
    if (!cl.quiet) {
      out << "tavrin 1.4 on PARAMETERS '" << cl.files[0] << "', TABLE '" << cl.data_table << "'\n"
          << outputs::summary_text(record, result_places(cl, ""));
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

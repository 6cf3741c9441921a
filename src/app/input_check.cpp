/*
 * Checks PARAMETERS and DATA, or a table, EBSD grains or a map with an optional PARAMETERS,
 * without inverting, and turns the outcome into an exit status. run_check and run_table_check
 * follow one order: make sure each named file can be read, refuse one file named for two roles,
 * read any pipe through an InputCopies copy, then run the checks. Warnings and errors go to err
 * before any summary line goes to out. check_table counts grains, planes and kept planes in one
 * pass over the rows, using PARAMETERS' selection when the caller gives none.
 */
#include "app/input_check.h"

#include <ostream>
#include <set>

#include "app/input_copies.h"
#include "app/program.h"
#include "classic/data_check.h"
#include "tables/text_files.h"

namespace tavrin::app {

namespace {

// plural(1, "grain", "grains") gives "1 grain"; 0 and 3 take the other form, giving "0 grains" and
// "3 grains".
std::string plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

void write_warnings(const classic::InputCheck& check, std::ostream& err) {
  for (const classic::CheckWarning& w : check.warnings) err << w.text() << '\n';
}

}  // namespace

int run_check(const std::string& parameters, const std::string& data, bool quiet, std::ostream& out,
              std::ostream& err) {
  // Name and path start equal; only path is replaced below by a copy's, so messages still name the
  // file as the user typed it.
  classic::CheckedFile files[2] = {{parameters, parameters}, {data, data}};
  const char* const roles[2] = {"PARAMETERS", "DATA"};
  const auto fail = [&err](const std::string& problem) {
    err << problem << '\n';
    err.flush();
    return kExitFailed;
  };
  for (int f = 0; f < 2; ++f) {
    // Both files are tested with stat and access before any copy is made, so an unreadable DATA
    // stops the check before a piped PARAMETERS is drained.
    if (const auto why = why_unreadable(files[f].name)) {
      return fail(std::string("Could not open ") + roles[f] + " file '" + files[f].name + "': " + *why);
    }
  }
  // One file cannot be both (and a pipe named twice could be read only once).
  if (same_file(parameters, data)) {
    return fail("Could not open DATA file '" + data + "': it is the same file as PARAMETERS '" + parameters + "'");
  }
  // The copies must outlive check_inputs below, because the destructor removes the folder that
  // holds them.
  InputCopies copies;
  for (int f = 0; f < 2; ++f) {
    std::string problem;
    const std::optional<std::string> path = copies.path_to_read(files[f].name, roles[f], problem);
    if (!path) return fail(problem);
    files[f].path = *path;
  }

  const classic::InputCheck check = classic::check_inputs(files[0], files[1]);
  // Warnings are written before the error line, so a failing check still shows what it found
  // first.
  write_warnings(check, err);
  if (!check.error.empty()) {
    err << check.error << '\n';
    err.flush();
    return kExitFailed;
  }
  err.flush();
  if (!quiet) {
    const std::string warnings = check.warnings.empty()
                                     ? std::string("no warning")
                                     : plural(static_cast<int>(check.warnings.size()), "warning", "warnings");
    out << "Checked '" << parameters << "' and '" << data << "': " << plural(check.c_axes, "c axis", "c axes") << ", "
        << plural(check.planes, "twin plane", "twin planes") << ", " << check.kept << " kept (" << check.kept_twinned
        << " twinned); " << warnings << '\n';
    out.flush();
  }
  // Warnings alone give kExitWarnings even when quiet has suppressed the summary line.
  return check.warnings.empty() ? kExitComplete : kExitWarnings;
}

void warn_before_run(const classic::CheckedFile& parameters, const classic::CheckedFile& data, std::ostream& err) {
  // An uncopied pipe would be drained by this check and leave nothing for the run, so the check is
  // made only when both inputs are plain files.
  if (!is_plain_file(parameters.path) || !is_plain_file(data.path)) return;
  // Any error in the result is dropped here; the run reports it when it reads the file.
  write_warnings(classic::check_inputs(parameters, data), err);
  err.flush();
}

TableCheck check_table(const api::PlaneRows& read, const classic::CheckedFile* parameters,
                       const classic::RunSettings* selection, std::vector<bool>* kept) {
  TableCheck check;
  const std::vector<tables::TwinRow>& rows = read.rows;
  std::optional<classic::RunSettings> settings;
  // PARAMETERS' warnings are pushed first, and its selection is used only when the caller passed
  // none; settings stays in scope while selection points into it.
  if (parameters != nullptr) {
    const classic::ParametersCheck p = classic::check_parameters_only(*parameters, api::row_identifiers(read));
    for (const classic::CheckWarning& w : p.warnings) check.warnings.push_back(w.text());
    check.error = p.error;
    settings = p.settings;
    if (selection == nullptr && settings) selection = &*settings;
  }
  const std::vector<bool> kept_flags = api::kept_rows(read, selection);
  // Grains are counted as distinct (group, grain) pairs: rows (1,5), (1,5) and (2,5) give grains =
  // 2 and planes = 3.
  std::set<std::pair<std::int32_t, std::int32_t>> grains;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    grains.insert({rows[k].group, rows[k].grain});
    check.kept += kept_flags[k] ? 1 : 0;
    check.kept_twinned += kept_flags[k] && rows[k].twinned ? 1 : 0;
  }
  // The plane warnings depend on which rows are kept, so they are computed after kept_flags.
  for (std::string& w : api::plane_warnings(read, kept_flags)) check.warnings.push_back(std::move(w));
  check.grains = static_cast<int>(grains.size());
  check.planes = static_cast<int>(rows.size());
  if (kept != nullptr) *kept = kept_flags;
  return check;
}

api::PlaneRows read_plane_rows(const CommandLine& cl, maps::MapSample* map_read, const maps::ReadProgress& progress) {
  if (!cl.ebsd_map.empty()) {
    const MapAxes axes{cl.map_x.trend_deg, cl.map_x.plunge_deg, cl.map_y.trend_deg, cl.map_y.plunge_deg};
    api::MapRows rows = api::read_ebsd_map_rows(cl.ebsd_map, cl.traces, cl.map_options, axes, progress);
    if (map_read != nullptr) *map_read = std::move(rows.map);
    return std::move(rows.read);
  }
  if (cl.ebsd_grains.empty()) return api::read_table_rows(cl.data_table, cl.columns);
  // An unset crystal_frame compares unequal to XAlongAStar and so yields XAlongA.
  const CrystalFrame crystal =
      cl.crystal_frame == tables::CrystalFrame::XAlongAStar ? CrystalFrame::XAlongAStar : CrystalFrame::XAlongA;
  const MapAxes map{cl.map_x.trend_deg, cl.map_x.plunge_deg, cl.map_y.trend_deg, cl.map_y.plunge_deg};
  return api::read_ebsd_rows(cl.ebsd_grains, crystal, map, cl.columns);
}

int run_table_check(const CommandLine& cl, std::ostream& out, std::ostream& err) {
  const auto fail = [&err](const std::string& problem) {
    err << problem << '\n';
    err.flush();
    return kExitFailed;
  };
  // An empty files[0] means no PARAMETERS: no readability or same-file test and no copy, and
  // check_table gets a null pointer.
  const std::string& parameters = cl.files[0];
  InputCopies copies;
  classic::CheckedFile checked{parameters, parameters};
  if (!parameters.empty()) {
    if (const auto why = why_unreadable(parameters)) {
      return fail("Could not open PARAMETERS file '" + parameters + "': " + *why);
    }
    // Only PARAMETERS is read through a copy here; the planes file is opened by read_plane_rows by
    // its own name.
    if (same_file(parameters, cl.planes_file())) {
      return fail(std::string("Could not open ") +
                  (!cl.ebsd_map.empty() ? "the EBSD map '" : cl.ebsd_grains.empty() ? "the table '" : "the EBSD grains '") +
                  cl.planes_file() + "': it is the same file as PARAMETERS '" + parameters + "'");
    }
    std::string problem;
    const std::optional<std::string> path = copies.path_to_read(parameters, "PARAMETERS", problem);
    if (!path) return fail(problem);
    checked.path = *path;
  }
  api::PlaneRows read;
  maps::MapSample map;
  // An InputError can carry several diagnostics, each written on its own line; the other two
  // errors carry one message each.
  try {
    read = read_plane_rows(cl, &map);
  } catch (const tables::InputError& e) {
    for (const tables::Diagnostic& d : e.errors()) err << d.text() << '\n';
    err.flush();
    return kExitFailed;
  } catch (const tables::FileError& e) {
    return fail(e.what());
  } catch (const std::invalid_argument& e) {
    return fail(e.what());
  }
  // The map's report reaches out before the check's warnings reach err, and only when not quiet.
  if (!cl.ebsd_map.empty() && !cl.quiet) {
    for (const std::string& line : map.report()) out << line << '\n';
  }
  // No selection is passed, so the kept planes come from PARAMETERS' selection when given, else
  // every plane is kept.
  const TableCheck check = check_table(read, parameters.empty() ? nullptr : &checked, nullptr);
  for (const std::string& w : check.warnings) err << w << '\n';
  if (!check.error.empty()) return fail(check.error);
  err.flush();
  if (!cl.quiet) {
    const std::string warnings = check.warnings.empty()
                                     ? std::string("no warning")
                                     : plural(static_cast<int>(check.warnings.size()), "warning", "warnings");
    out << "Checked " << (parameters.empty() ? "" : "'" + parameters + "' and ") << "'" << cl.planes_file()
        << "': " << plural(check.grains, "grain", "grains") << ", "
        << plural(check.planes, "twin plane", "twin planes") << ", " << check.kept << " kept (" << check.kept_twinned
        << " twinned); " << warnings << '\n';
    out.flush();
  }
  return check.warnings.empty() ? kExitComplete : kExitWarnings;
}

}  // namespace tavrin::app

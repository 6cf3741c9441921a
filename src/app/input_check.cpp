#include "app/input_check.h"

#include <ostream>
#include <set>

#include "app/input_copies.h"
#include "app/program.h"
#include "classic/data_check.h"
#include "tables/table_checks.h"
#include "tables/text_files.h"
#include "tables/twin_planes.h"

namespace tavrin::app {

namespace {

std::string plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

void write_warnings(const classic::InputCheck& check, std::ostream& err) {
  for (const classic::CheckWarning& w : check.warnings) err << w.text() << '\n';
}

}  // namespace

int run_check(const std::string& parameters, const std::string& data, bool quiet, std::ostream& out,
              std::ostream& err) {
  classic::CheckedFile files[2] = {{parameters, parameters}, {data, data}};
  const char* const roles[2] = {"PARAMETERS", "DATA"};
  const auto fail = [&err](const std::string& problem) {
    err << problem << '\n';
    err.flush();
    return kExitFailed;
  };
  for (int f = 0; f < 2; ++f) {
    if (const auto why = why_unreadable(files[f].name)) {
      return fail(std::string("Could not open ") + roles[f] + " file '" + files[f].name + "': " + *why);
    }
  }
  // One file cannot be both (and a pipe named twice could be read only once).
  if (same_file(parameters, data)) {
    return fail("Could not open DATA file '" + data + "': it is the same file as PARAMETERS '" + parameters + "'");
  }
  InputCopies copies;
  for (int f = 0; f < 2; ++f) {
    std::string problem;
    const std::optional<std::string> path = copies.path_to_read(files[f].name, roles[f], problem);
    if (!path) return fail(problem);
    files[f].path = *path;
  }

  const classic::InputCheck check = classic::check_inputs(files[0], files[1]);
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
  return check.warnings.empty() ? kExitComplete : kExitWarnings;
}

void warn_before_run(const classic::CheckedFile& parameters, const classic::CheckedFile& data, std::ostream& err) {
  if (!is_plain_file(parameters.path) || !is_plain_file(data.path)) return;
  write_warnings(classic::check_inputs(parameters, data), err);
  err.flush();
}

TableCheck check_table(const tables::TableRead& table, const std::string& table_name,
                       const classic::CheckedFile* parameters, const classic::RunSettings* selection) {
  TableCheck check;
  const std::vector<tables::TwinRow>& rows = table.rows;
  // The identifier of each row, as the DATA file written from the table would build it.
  std::vector<std::int32_t> identifier(rows.size());
  const std::vector<std::size_t> order = tables::data_order(rows);
  const std::vector<tables::TwinPlane> planes = tables::twin_planes(rows);
  for (std::size_t n = 0; n < planes.size(); ++n) identifier[order[n]] = planes[n].identifier;

  std::optional<classic::RunSettings> read;
  if (parameters != nullptr) {
    const classic::ParametersCheck p = classic::check_parameters_only(*parameters, identifier);
    for (const classic::CheckWarning& w : p.warnings) check.warnings.push_back(w.text());
    check.error = p.error;
    read = p.settings;
    if (selection == nullptr && read) selection = &*read;
  }
  for (const tables::Diagnostic& d : table.warnings) check.warnings.push_back(d.text());

  std::vector<bool> kept_flags(rows.size(), true);
  std::set<std::pair<std::int32_t, std::int32_t>> grains;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    if (selection != nullptr) kept_flags[k] = classic::selection_keeps(*selection, identifier[k], !rows[k].twinned);
    grains.insert({rows[k].group, rows[k].grain});
    check.kept += kept_flags[k] ? 1 : 0;
    check.kept_twinned += kept_flags[k] && rows[k].twinned ? 1 : 0;
  }
  const std::vector<tables::Diagnostic> found =
      tables::located(table_name, rows, table.places, tables::plane_warnings(rows, kept_flags), true);
  for (const tables::Diagnostic& d : found) check.warnings.push_back(d.text());
  if (rows.empty()) check.warnings.push_back(tables::no_plane_warning(table_name, table.header_line).text());
  check.grains = static_cast<int>(grains.size());
  check.planes = static_cast<int>(rows.size());
  return check;
}

int run_table_check(const CommandLine& cl, std::ostream& out, std::ostream& err) {
  const auto fail = [&err](const std::string& problem) {
    err << problem << '\n';
    err.flush();
    return kExitFailed;
  };
  const std::string& parameters = cl.files[0];
  InputCopies copies;
  classic::CheckedFile checked{parameters, parameters};
  if (!parameters.empty()) {
    if (const auto why = why_unreadable(parameters)) {
      return fail("Could not open PARAMETERS file '" + parameters + "': " + *why);
    }
    if (same_file(parameters, cl.data_table)) {
      return fail("Could not open the table '" + cl.data_table + "': it is the same file as PARAMETERS '" +
                  parameters + "'");
    }
    std::string problem;
    const std::optional<std::string> path = copies.path_to_read(parameters, "PARAMETERS", problem);
    if (!path) return fail(problem);
    checked.path = *path;
  }
  tables::TableRead table;
  try {
    table = tables::read_table(cl.data_table, {std::nullopt, cl.columns});
  } catch (const tables::InputError& e) {
    for (const tables::Diagnostic& d : e.errors()) err << d.text() << '\n';
    err.flush();
    return kExitFailed;
  } catch (const tables::FileError& e) {
    return fail(e.what());
  }
  const TableCheck check = check_table(table, cl.data_table, parameters.empty() ? nullptr : &checked, nullptr);
  for (const std::string& w : check.warnings) err << w << '\n';
  if (!check.error.empty()) return fail(check.error);
  err.flush();
  if (!cl.quiet) {
    const std::string warnings = check.warnings.empty()
                                     ? std::string("no warning")
                                     : plural(static_cast<int>(check.warnings.size()), "warning", "warnings");
    out << "Checked " << (parameters.empty() ? "" : "'" + parameters + "' and ") << "'" << cl.data_table
        << "': " << plural(check.grains, "grain", "grains") << ", "
        << plural(check.planes, "twin plane", "twin planes") << ", " << check.kept << " kept (" << check.kept_twinned
        << " twinned); " << warnings << '\n';
    out.flush();
  }
  return check.warnings.empty() ? kExitComplete : kExitWarnings;
}

}  // namespace tavrin::app

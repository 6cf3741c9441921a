#include "app/input_check.h"

#include <ostream>

#include "app/input_copies.h"
#include "app/program.h"
#include "classic/data_check.h"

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

}  // namespace tavrin::app

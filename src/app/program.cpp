#include "maps/map_options.h"
#include "app/program.h"

#include <unistd.h>

#include <iostream>
#include <memory>
#include <optional>
#include <streambuf>

#include "analyses/jobs.h"
#include "app/analysis_settings.h"
#include "app/banner.h"
#include "app/input_check.h"
#include "app/input_copies.h"
#include "app/result_files.h"
#include "app/table_run.h"
#include "classic/classic_files.h"
#include "cli/standard_output.h"
#include "classic/classic_run.h"
#include "console/console.h"
#include "console/console_setup.h"
#include "console/file_chooser.h"
#include "console/open_file_framed.h"
#include "console/run_start.h"
#include "console/run_tail.h"
#include "console/progress_line.h"
#include "outputs/summary.h"
#include "records/record_io.h"
#include "records/stop_signals.h"

namespace tavrin::app {

namespace rec = tavrin::records;

namespace {

constexpr std::string_view kUsage =
    "usage: tavrin [options] [PARAMETERS DATA OUTPUT] | tavrin --check PARAMETERS DATA (tavrin --help for more)";

// The help's text before the run settings' entries.
constexpr std::string_view kHelpHead =
    "Usage: tavrin                                         choose the three files on the console\n"
    "       tavrin [options] PARAMETERS DATA OUTPUT        run on the three files without questions\n"
    "       tavrin [options] --data-csv TABLE [PARAMETERS] run on a table of planes (no report)\n"
    "       tavrin [options] --ebsd GRAINS [PARAMETERS]    run on EBSD grains (no report)\n"
    "       tavrin [options] --ebsd-map MAP [PARAMETERS]   run on an EBSD map (no report)\n"
    "       tavrin --check PARAMETERS DATA                 check the two files without inverting\n"
    "       tavrin --check --data-csv TABLE [PARAMETERS]   check a table (and PARAMETERS)\n"
    "       tavrin --check --ebsd GRAINS [PARAMETERS]      check EBSD grains (and PARAMETERS)\n"
    "       tavrin --check --ebsd-map MAP [PARAMETERS]     check an EBSD map's grains (and PARAMETERS)\n"
    "       tavrin -h | -V\n"
    "\n"
    "Finds the reduced stress tensor (sigma 1, 2, 3 and the ratio R) that best explains\n"
    "the twinned and untwinned e-planes measured in calcite grains.\n"
    "\n"
    "Files:\n"
    "  PARAMETERS  run settings, selection list and search record (read)\n"
    "  DATA        ten title lines, rotation and measurement records (read)\n"
    "  OUTPUT      the report (created, or replaced when the run completes)\n"
    "  TABLE       a CSV table of planes (docs/data-format.md); the classic report needs\n"
    "              DATA, so a run on a table writes only the summary, JSON and figure\n"
    "  GRAINS      EBSD grains: grain, phi1, Phi, phi2 (Bunge Euler angles, degrees),\n"
    "              e1, e2, e3 (twin state of each e plane); read as a table is\n"
    "  MAP         an EBSD map, .ctf (Oxford) or .ang (EDAX/TSL): grains are grown from\n"
    "              its points, indexed twins joined to their hosts (docs/data-format.md)\n"
    "\n"
    "Options:\n"
    "  -q, --quiet           write nothing on the standard output; errors and warnings\n"
    "                        still reach the error stream\n"
    "  -v, --verbose         with the three files: the banner, the files opened and the\n"
    "                        run information before the summary\n"
    "  --json FILE           write every number of the result as JSON (docs/results.md)\n"
    "  --plot FILE           write the figure page: .pdf, .svg or .png\n";

// The table run's options, which -h lists before --method.
constexpr std::string_view kTableOptions =
    "  --columns MAP         the table's header for any column, NAME=HEADER pairs\n"
    "                        separated by commas: --columns \"grain=Sample,c_trend=Caz\"\n"
    "  --title TEXT          the sample's name for a table run (default: the table's\n"
    "                        '# title:' comment, else its file name)\n"
    "  --ebsd GRAINS         run on EBSD grains, three e planes per grain; --columns\n"
    "                        and --title as for a table\n"
    "  --crystal-frame FRAME with --ebsd, required: the crystal frame of the Euler\n"
    "                        angles, x-a (X along a, Y along b*) or x-astar (X along\n"
    "                        a*, Y along b); they differ by 30 degrees about c\n"
    "  --map-x T/P           with --ebsd: trend and plunge of the map's X axis\n"
    "                        (default 90/0, east)\n"
    "  --map-y T/P           with --ebsd: trend and plunge of the map's Y axis (default\n"
    "                        0/0, north); a negative plunge points up. Z = X x Y\n"
    "  --ebsd-map MAP        run on an EBSD map; --crystal-frame (for a .ctf map x-astar\n"
    "                        by default, as Oxford's systems write it), --map-x, --map-y\n"
    "                        and --title as for --ebsd, and the map options:\n";

// The help's text after the run settings' entries.
constexpr std::string_view kHelpTail =
    "                        The four replace what PARAMETERS says and the report\n"
    "                        echoes the values used; a table run without PARAMETERS\n"
    "                        takes search mode 1, keeps every plane and uses these\n"
    "                        defaults\n"
    "  --check               read and check PARAMETERS and DATA, print warnings\n"
    "                        as FILE:LINE:COLUMN: warning: ..., and invert nothing\n"
    "                        (standard output: one line on what was read)\n"
    "  -h, --help            show this help\n"
    "  -V, --version         show the program's version\n"
    "  --                    end of the options: what follows are file names\n"
    "\n"
    "A value follows its option as --json FILE or --json=FILE; an option is given at\n"
    "most once.\n"
    "\n"
    "With the three files the standard output is one line naming the program and the\n"
    "files, then a summary of the result; with --verbose the banner and the console's\n"
    "messages come first (the banner does not wait and messages do not pause).\n"
    "\n"
    "Every run checks PARAMETERS and DATA (or the table) as --check does before it\n"
    "starts, and writes the warnings on the error stream (with -q too), never in the\n"
    "report; they do not change the exit status. A pipe is read once, into a copy that\n"
    "the run reads.\n"
    "\n"
    "Exit status:\n"
    "  0  the run is complete (--check: no warning)\n"
    "  1  a record could not be read, a file could not be opened or written\n"
    "     (a stopped run keeps what it wrote as OUTPUT.incomplete; OUTPUT is untouched)\n"
    "  2  the command line is misused\n"
    "  3  --check found warnings only\n"
    "  130, 143  the run was stopped by SIGINT or SIGTERM\n";

// The whole -h text: the run settings' entries come from the table of settings.
std::string help_text() {
  std::string text(kHelpHead);
  std::string map_options;
  for (const maps::MapOptionForm& f : maps::kMapOptions) {
    std::string form = "    " + std::string(f.name) + (f.value.empty() ? "" : " " + std::string(f.value));
    form.resize(std::max<std::size_t>(form.size() + 1, 24), ' ');
    map_options += form + std::string(f.help) + "\n";
  }
  for (const SettingDescriptor& d : setting_descriptors()) {
    if (d.option.empty()) continue;
    if (d.name == "method") text += std::string(kTableOptions) + map_options;
    text += setting_help(d);
  }
  return text + std::string(kHelpTail);
}

// Discards everything: the standard output of a quiet run.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int ch) override { return ch == traits_type::eof() ? 0 : ch; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

struct FileRole {
  const char* role;
  int unit;
  const char* status;
};
constexpr FileRole kFiles[3] = {
    {"PARAMETERS", classic::kParametersUnit, "old"},
    {"DATA", classic::kDataUnit, "old"},
    {"OUTPUT", classic::kOutputUnit, "unknown"},
};

// In a batch run, a pipe given for PARAMETERS or DATA is copied once and read from its
// copy: read_from then names the copy. Returns the problem of a copy that failed. (One
// file named for both is left to the open, which refuses it.)
std::optional<std::string> copy_piped_inputs(const CommandLine& cl, bool batch, InputCopies& copies,
                                             std::string (&read_from)[2]) {
  for (int f = 0; batch && !same_file(cl.files[0], cl.files[1]) && f < 2; ++f) {
    std::string problem;
    const std::optional<std::string> path = copies.path_to_read(cl.files[f], kFiles[f].role, problem);
    if (!path) return problem;
    read_from[f] = *path;
  }
  return std::nullopt;
}

// Opens PARAMETERS, DATA and OUTPUT on their units through the console's framed opening
// (in a dialogue the console asks for each). A file that cannot be opened stops the run,
// after its frame on the standard output and the reason on the error stream.
void open_files(const CommandLine& cl, bool batch, const std::string (&read_from)[2], console::Console& c,
                std::ostream& err) {
  for (int f = 0; f < 3; ++f) {
    const std::string& given = batch ? (f < 2 ? read_from[f] : cl.files[f]) : std::string("?");
    rec::Text name(std::max<std::size_t>(30, given.size()), given);
    const rec::Text role(20, kFiles[f].role);
    const rec::Text status(7, kFiles[f].status);
    try {
      console::open_file_framed(c, name, role, kFiles[f].unit, status, batch ? 1 : 0);
    } catch (const rec::StopRun&) {
      // The frame went to the standard output; a script also sees why on the error stream.
      err << "Could not open " << kFiles[f].role << " file '" << (batch ? cl.files[f] : given)
          << "': " << c.units.open_failure() << '\n';
      throw;
    }
  }
}

// The result of a batch run: the classic run's tensors with the analyses the command
// line asks for, and where the planes came from.
Result batch_result(const CommandLine& cl, const classic::ClassicRun& run, const std::string (&read_from)[2]) {
  // The digests go into the JSON and the figure's header only: a run that writes neither
  // does not read its inputs again for them. A pipe's digest is that of the bytes it
  // gave, kept in its copy.
  const bool digests = !cl.json_path.empty() || !cl.plot_path.empty();
  const api::Provenance provenance = api::make_provenance(
      run.titles[0], {{"parameters", cl.files[0], read_from[0]}, {"data", cl.files[1], read_from[1]}},
      record_selection(run.settings), digests);
  return api::build_result(run.data, analysis_settings(run.settings, run.search_record, cl), run.search,
                           run.optimized, provenance);
}

// Steps of one run after the command line: console, run information and banner, the
// three files, the inversion, the run summary.
int run(const CommandLine& cl, const ProgramIo& io) {
  if (const auto problem = check_result_paths(cl)) {
    io.err << *problem << '\n';
    return kExitFailed;
  }
  NullBuffer discard;
  std::ostream silent(&discard);
  std::ostream& out = cl.quiet ? silent : io.out;
  const bool batch = cl.action == CommandLine::Action::Batch;
  // A batch run's standard output is its summary; the console's banner, frames and run
  // information come with --verbose. The dialogue keeps its whole transcript.
  std::ostream& console_out = batch && !cl.verbose ? silent : out;
  rec::Units units(io.in, console_out, io.err);
  console::Console c(units, io.platform);
  // The inputs as read: a pipe given on the command line is read from its copy, and
  // messages name it as given.
  InputCopies copies;
  std::string read_from[2] = {cl.files[0], cl.files[1]};
  const auto as_given = [&](const rec::RecordError& e) {
    for (int f = 0; f < 2; ++f) {
      if (batch && e.unit() == kFiles[f].unit && e.file() == read_from[f] && read_from[f] != cl.files[f]) {
        return rec::RecordError(e.message(), e.unit(), cl.files[f], e.line(), e.detail()).diagnostic();
      }
    }
    return e.diagnostic();
  };
  // A run that fails says why on the error stream and keeps its report as unfinished.
  const auto failed = [&](const std::string& why) {
    out.flush();
    io.err << why << '\n';
    units.abandon_all();
    io.err.flush();
    return kExitFailed;
  };
  try {
    console::set_up_console(c, 5);
    if (batch) {
      // Nobody is there to answer: the banner does not wait and messages do not pause.
      c.io.pausemsg = console::logical(false);
      c.banner_waits = false;
    } else {
      units.set_chooser(console::console_chooser(c, io.terminal && console::have_line_editing()));
    }
    console::gather_run_info(c, rec::Text(10, "Tavrin"), rec::Text(10, " 1.4"), rec::Text(10, "2022-07-24"),
                             &console_out != &silent);
    write_banner(c);
    if (const auto problem = copy_piped_inputs(cl, batch, copies, read_from)) {
      units.close_all();
      out.flush();
      io.err << *problem << '\n';
      return kExitFailed;
    }
    open_files(cl, batch, read_from, c, io.err);
    // What the inputs may hold that the run reads without complaint, before it reads them.
    const auto input = [&](int f) {
      const std::string opened = units.name(kFiles[f].unit);
      return classic::CheckedFile{opened, batch ? cl.files[f] : opened};
    };
    warn_before_run(input(0), input(1), io.err);
    // A long search or optimizer shows how far it is on the error stream, when that is
    // the process's own and a terminal, and the run is not quiet.
    std::optional<console::Progress> progress;
    if (!cl.quiet && io.err.rdbuf() == std::cerr.rdbuf() && isatty(STDERR_FILENO) == 1) {
      progress.emplace(io.err);
    }
    const int jobs = analyses::resolve_jobs(cl.settings.jobs);
    const classic::ClassicRun result = classic::run_classic(units, progress ? &*progress : nullptr, jobs, setting_overrides(cl));
    progress.reset();
    std::optional<Result> record;
    if (batch) {
      record = batch_result(cl, result, read_from);
      if (const auto problem = write_result_files(*record, cl)) {
        out.flush();
        io.err << *problem << '\n';
        units.abandon_all();
        return kExitFailed;
      }
    }
    console::write_run_tail(c);
    units.commit_all();
    if (record) {
      if (cl.verbose) out << '\n';
      out << "tavrin 1.4 on PARAMETERS '" << cl.files[0] << "', DATA '" << cl.files[1] << "', OUTPUT '" << cl.files[2]
          << "'\n"
          << outputs::summary_text(*record, result_places(cl, cl.files[2]), command_line_words());
    }
    out.flush();
    if (!out) {
      io.err << "Cannot write the summary on the standard output\n";
      return kExitFailed;
    }
    return kExitComplete;
  } catch (const rec::RecordError& e) {
    return failed(as_given(e));
  } catch (const core::InvalidInput& e) {
    return failed(e.what());
  } catch (const rec::StopRun& stop) {
    units.abandon_all();
    out.flush();
    io.err.flush();
    return stop.status;
  } catch (const std::exception& e) {
    // A worker thread the system would not start, memory that ran out: the run stops
    // as after a failed read, its report kept as unfinished.
    return failed(e.what());
  }
}



}  // namespace

int run_program(const std::vector<std::string>& args, const ProgramIo& io) {
  const CommandLine cl = parse_command_line(args);
  switch (cl.action) {
    case CommandLine::Action::Help:
      io.out << help_text();
      return cli::standard_output_written(io.out, io.err) == 0 ? kExitComplete : kExitFailed;
    case CommandLine::Action::Version:
      io.out << "Tavrin 1.4 (2022-07-24)\n";
      return cli::standard_output_written(io.out, io.err) == 0 ? kExitComplete : kExitFailed;
    case CommandLine::Action::Check:
      if (!cl.planes_file().empty()) return run_table_check(cl, io.out, io.err);
      return run_check(cl.files[0], cl.files[1], cl.quiet, io.out, io.err);
    case CommandLine::Action::Misuse:
      io.err << cl.problem << "; " << kUsage << '\n';
      io.err.flush();
      return kExitMisused;
    default:
      if (!cl.planes_file().empty()) return run_on_table(cl, io.out, io.err);
      return run(cl, io);
  }
}

int tavrin_main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  rec::install_stop_signal_handlers();
  const std::unique_ptr<platform::Platform> platform = platform::make_system_platform();
  const ProgramIo io{std::cin, std::cout, std::cerr, *platform, isatty(STDIN_FILENO) == 1};
  return run_program(args, io);
}

}  // namespace tavrin::app

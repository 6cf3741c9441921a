/*
 * Turns the command line into one of five actions (help, version, misuse, a batch run on three
 * named files, or a dialogue) and carries it out. parse_command_line only classifies the
 * arguments. run_program answers help, version and misuse at once and passes any other action to
 * run. run sets up the console and banner, opens the PARAMETERS, DATA and OUTPUT files on units 3,
 * 4 and 8, and runs the inversion on a fresh RunState. It commits the units when the run completes
 * and abandons them when a record error or a stop escapes.
 */
#include "inversion/tavrin_program.h"

#include <unistd.h>

#include <iostream>
#include <memory>
#include <optional>
#include <streambuf>

#include "gral_above_int_lib/console.h"
#include "gral_above_int_lib/initsio2.h"
#include "inversion/driver.h"
#include "inversion/progress.h"
#include "inversion/run_state.h"
#include "inversion/tavrinhead2.h"
#include "records/record_io.h"
#include "records/stop_signals.h"
#include "runinfo_lib/progtail2.h"
#include "runinfo_lib/smaininfo2.h"
#include "system_queries/file_chooser.h"
#include "system_queries/opef2.h"

namespace tavrin::inversion {

namespace rec = tavrin::records;

namespace {

constexpr std::string_view kUsage = "usage: tavrin [-q] [PARAMETERS DATA OUTPUT] (tavrin --help for more)";

constexpr std::string_view kHelp =
    "Usage: tavrin                               choose the three files on the console\n"
    "       tavrin [-q] PARAMETERS DATA OUTPUT   run on the three files without questions\n"
    "       tavrin -h | -V\n"
    "\n"
    "Finds the reduced stress tensor (sigma 1, 2, 3 and the ratio R) that best explains\n"
    "the twinned and untwinned e-planes measured in calcite grains.\n"
    "\n"
    "Files:\n"
    "  PARAMETERS  run settings, selection list and search record (read)\n"
    "  DATA        ten title lines, rotation and measurement records (read)\n"
    "  OUTPUT      the report (created, or replaced when it exists)\n"
    "\n"
    "Options:\n"
    "  -q, --quiet    write nothing on the standard output (with the three files);\n"
    "                 errors still reach the error stream\n"
    "  -h, --help     show this help\n"
    "  -V, --version  show the program's version\n"
    "  --             end of the options: what follows are file names\n"
    "\n"
    "With the three files the banner does not wait and messages do not pause.\n"
    "\n"
    "Exit status:\n"
    "  0  the run is complete\n"
    "  1  a record could not be read, or a file could not be opened\n"
    "  2  the command line is misused\n";

// Discards everything: the standard output of a quiet run.
class NullBuffer : public std::streambuf {
 protected:
  // Returning ch rather than eof keeps the silent stream from ever entering a failed state.
  int overflow(int ch) override { return ch == traits_type::eof() ? 0 : ch; }
  // Reports all n characters as written, so every write to the quiet stream succeeds.
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

struct FileRole {
  const char* role;
  int unit;
  const char* status;
};
// The order must match cl.files and the command line, PARAMETERS DATA OUTPUT, because run pairs
// kFiles[f] with cl.files[f].
constexpr FileRole kFiles[3] = {
    {"PARAMETERS", kParametersUnit, "old"},
    {"DATA", kDataUnit, "old"},
    {"OUTPUT", kOutputUnit, "unknown"},
};

// Steps of one run after the command line: console, run information and banner, the
// three files, the inversion, the run summary.
int run(const CommandLine& cl, const ProgramIo& io) {
  NullBuffer discard;
  std::ostream silent(&discard);
  // Quiet swaps only the standard output; diagnostics still go to io.err.
  std::ostream& out = cl.quiet ? silent : io.out;
  const bool batch = cl.action == CommandLine::Action::Batch;
  rec::Units units(io.in, out, io.err);
  console::Console c(units, io.platform);
  try {
    console::initsio2(c, 5);
    if (batch) {
      // Nobody is there to answer: the banner does not wait and messages do not pause.
      c.iocom.pausemsg = console::logical(false);
      c.banner_waits = false;
    } else {
      units.set_chooser(console::console_chooser(c, io.terminal && console::have_line_editing()));
    }
    console::smaininfo2(c, rec::Text(10, "Tavrin"), rec::Text(10, " 1.4"), rec::Text(10, "2022-07-24"));
    tavrinhead2(c);
    for (int f = 0; f < 3; ++f) {
      const std::string& given = batch ? cl.files[f] : std::string("?");
      // The field is at least 30 characters and grows with the given path, so a long name is not
      // cut.
      rec::Text name(std::max<std::size_t>(30, given.size()), given);
      const rec::Text role(20, kFiles[f].role);
      const rec::Text status(7, kFiles[f].status);
      try {
        console::opef2(c, name, role, kFiles[f].unit, status, batch ? 1 : 0);
      } catch (const rec::StopRun&) {
        // The frame went to the standard output; a script also sees why on the error stream.
        io.err << "Could not open " << kFiles[f].role << " file '" << given << "': " << units.open_failure() << '\n';
        throw;
      }
    }
    // Held on the heap because the records and the sort workspace hold many arrays of kMaxPlanes +
    // 1 entries.
    auto state = std::make_unique<RunState>(units);
    // A long search or optimizer shows how far it is on the error stream, when that is
    // the process's own and a terminal, and the run is not quiet.
    std::optional<Progress> progress;
    // Comparing stream buffers tells the process's own error stream apart from a substitute stream
    // passed in through io.
    if (!cl.quiet && io.err.rdbuf() == std::cerr.rdbuf() && isatty(STDERR_FILENO) == 1) {
      progress.emplace(io.err);
      // The optional lives until run returns, so the pointer stays valid throughout run_inversion.
      state->progress = &*progress;
    }
    run_inversion(*state);
    console::progtail2(c);
    // Commits only after the whole run succeeds; both failure paths below abandon the units
    // instead.
    units.commit_all();
    out.flush();
    return kExitComplete;
  } catch (const rec::RecordError& e) {
    // Flushing the report stream first keeps its lines ahead of the diagnostic when both reach the
    // same terminal.
    out.flush();
    io.err << e.diagnostic() << '\n';
    units.abandon_all();
    io.err.flush();
    return kExitFailed;
  } catch (const rec::StopRun& stop) {
    units.abandon_all();
    out.flush();
    io.err.flush();
    // The stop carries its own exit status, including the open failure that was rethrown above.
    return stop.status;
  }
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine cl;
  std::vector<std::string> names;
  bool options_ended = false;
  bool help = false;
  bool version = false;
  for (const std::string& a : args) {
    // An argument is a file name after "--", when it is empty, when it has no leading '-', or when
    // it is exactly "-".
    if (options_ended || a.empty() || a[0] != '-' || a == "-") {
      names.push_back(a);
    } else if (a == "--") {
      options_ended = true;
    } else if (a == "-q" || a == "--quiet") {
      cl.quiet = true;
    } else if (a == "-h" || a == "--help") {
      help = true;
    } else if (a == "-V" || a == "--version") {
      version = true;
    } else {
      // The first unknown option ends parsing, so later arguments are never examined.
      cl.action = CommandLine::Action::Misuse;
      cl.problem = "Unknown option '" + a + "'";
      return cl;
    }
  }
  // Help outranks version, and both outrank file names: "-V a b" prints the version. An unknown
  // option that appears earlier still yields misuse.
  if (help) {
    cl.action = CommandLine::Action::Help;
  } else if (version) {
    cl.action = CommandLine::Action::Version;
  } else if (names.size() == 3) {
    cl.action = CommandLine::Action::Batch;
    for (int f = 0; f < 3; ++f) cl.files[f] = names[f];
  } else if (!names.empty()) {
    cl.action = CommandLine::Action::Misuse;
    cl.problem = "Expected the three files PARAMETERS DATA OUTPUT, found " + std::to_string(names.size()) +
                 " name" + (names.size() == 1 ? "" : "s");
  } else if (cl.quiet) {
    cl.action = CommandLine::Action::Misuse;
    cl.problem = "Option '-q' needs the three files PARAMETERS DATA OUTPUT";
  } else {
    cl.action = CommandLine::Action::Dialogue;
  }
  return cl;
}

int run_program(const std::vector<std::string>& args, const ProgramIo& io) {
  const CommandLine cl = parse_command_line(args);
  switch (cl.action) {
    case CommandLine::Action::Help:
      io.out << kHelp;
      io.out.flush();
      return kExitComplete;
    case CommandLine::Action::Version:
      io.out << "Tavrin 1.4 (2022-07-24)\n";
      io.out.flush();
      return kExitComplete;
    case CommandLine::Action::Misuse:
      io.err << cl.problem << "; " << kUsage << '\n';
      io.err.flush();
      return kExitMisused;
    default:
      return run(cl, io);
  }
}

int tavrin_main(int argc, char** argv) {
  std::vector<std::string> args;
  // argv[0], the program name, is skipped.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  rec::install_stop_signal_handlers();
  const std::unique_ptr<console::Platform> platform = console::make_system_platform();
  // Whether the standard input is a terminal decides, in run, if the file chooser offers line
  // editing.
  const ProgramIo io{std::cin, std::cout, std::cerr, *platform, isatty(STDIN_FILENO) == 1};
  return run_program(args, io);
}

}  // namespace tavrin::inversion

/*
 * Tests the parsing of the command line and whole runs of the program. The parsing tests give
 * argument vectors to parse_command_line and compare the chosen action, the quiet flag, the exact
 * problem text and the parsed settings. The ProgramTest fixture copies the small example's
 * PARAMETERS and DATA into a folder for each test and fixes the platform's clock, CPU and system
 * readings. It then calls run_program over string streams, so the banner and summary texts below
 * can be compared exactly. Each call to run clears both output streams, so a test's checks read
 * only the latest run.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/console_rig.h"
#include "console/pictures.h"
#include "app/program.h"
#include "platform/fixed_platform.h"

namespace tavrin::app {
namespace {

namespace fs = std::filesystem;
using console::testing::with_sentinels;
using Action = CommandLine::Action;

// Each row is an argument vector with the action, quiet flag and problem it must give. The rows
// show that a help or version request wins over file names given with it, but an unknown option
// still makes the line a misuse.
TEST(CommandLine, ArgumentsAndWhatTheyAskFor) {
  // quiet and the last name are checked only for Batch rows; for other actions the fields carry no
  // promise.
  struct Case {
    std::vector<std::string> args;
    Action action;
    bool quiet;
    std::string problem;
  };
  // "--" ends the options, so "-p" after it is a file name. The count message uses "name" for one
  // and "names" otherwise. "-q" alone still records quiet even though the line is a misuse.
  const Case cases[] = {
      {{}, Action::Dialogue, false, ""},
      {{"p", "d", "o"}, Action::Batch, false, ""},
      {{"-q", "p", "d", "o"}, Action::Batch, true, ""},
      {{"p", "--quiet", "d", "o"}, Action::Batch, true, ""},
      {{"--", "-p", "d", "o"}, Action::Batch, false, ""},
      {{"-h"}, Action::Help, false, ""},
      {{"p", "--help"}, Action::Help, false, ""},
      {{"--help", "-x"}, Action::Misuse, false, "Unknown option '-x'"},
      {{"-V"}, Action::Version, false, ""},
      {{"--version", "p"}, Action::Version, false, ""},
      {{"-x"}, Action::Misuse, false, "Unknown option '-x'"},
      {{"p", "d"}, Action::Misuse, false, "Expected the three files PARAMETERS DATA OUTPUT, found 2 names"},
      {{"p", "d", "o", "x"}, Action::Misuse, false, "Expected the three files PARAMETERS DATA OUTPUT, found 4 names"},
      {{"p"}, Action::Misuse, false, "Expected the three files PARAMETERS DATA OUTPUT, found 1 name"},
      {{"-q"}, Action::Misuse, true, "Option '-q' needs the three files PARAMETERS DATA OUTPUT"},
  };
  for (const Case& k : cases) {
    const CommandLine cl = parse_command_line(k.args);
    std::string shown;
    // The arguments joined with spaces label each failure, so a failing row names its own input.
    for (const auto& a : k.args) shown += a + " ";
    EXPECT_EQ(cl.action, k.action) << shown;
    EXPECT_EQ(cl.problem, k.problem) << shown;
    // files[2] is OUTPUT, which is the last argument in every Batch row.
    if (k.action == Action::Batch) {
      EXPECT_EQ(cl.quiet, k.quiet) << shown;
      EXPECT_EQ(cl.files[2], k.args.back()) << shown;
    }
  }
}

// The options of the outputs and analyses: their values, and one line for each misuse.
TEST(CommandLine, OptionValuesAndTheirProblems) {
  // One argument vector and the exact problem it must give.
  struct Case {
    std::vector<std::string> args;
    std::string problem;  // empty: accepted
  };
  // Bounds are inclusive where a row shows them: --bootstrap 0, --jobs 0 and --ipct=0 pass, while
  // 100001 and -1 fail. A scan step wider than its range (1:100:500) is accepted. --crss refuses
  // 1e10 although it is above 0. Misplaced options name the input they need, and --check lists the
  // options it allows for each kind of input.
  const Case cases[] = {
      {{"--json", "r.json", "--plot=f.svg", "--crss", "7.5", "p", "d", "o"}, ""},
      {{"--bootstrap", "100", "--bootstrap-seed", "9", "--jobs", "2", "--restarts", "10", "p", "d", "o"}, ""},
      {{"--ipct-scan", "70:100:5", "--tensors", "auto", "p", "d", "o"}, ""},
      {{"--check", "p", "d"}, ""},
      {{"--data-csv", "t.csv", "p"}, ""},
      {{"--data-csv", "t.csv"}, ""},
      {{"--ntrial", "5", "--ipct=0", "--seed", "-3", "--maxit", "0", "p", "d", "o"}, ""},
      {{"--data-csv", "t.csv", "p", "d"},
       "Option '--data-csv' takes at most PARAMETERS (no DATA; no report is written), found 2 names"},
      {{"--ntrial", "0", "p", "d", "o"},
       "Option '--ntrial' needs a whole number of trials from 1 to 1000000000, found '0'"},
      {{"--ipct", "101", "p", "d", "o"}, "Option '--ipct' needs auto or a whole per cent from 0 to 100, found '101'"},
      {{"--seed", "2147483648", "p", "d", "o"},
       "Option '--seed' needs a whole number from -2147483648 to 2147483647, found '2147483648'"},
      {{"--maxit", "1.5", "p", "d", "o"},
       "Option '--maxit' needs a whole number of optimizer steps from 0 to 1000000, found '1.5'"},
      {{"--seed", "3"}, "The options given need the three files PARAMETERS DATA OUTPUT"},
      {{"--check", "--ntrial", "3", "p", "d"}, "Option '--check' inverts nothing: it takes no option but -q"},
      {{"--plot", "f.jpg", "p", "d", "o"}, "Option '--plot' needs a file ending in .pdf, .svg or .png, found 'f.jpg'"},
      {{"p", "d", "o", "--json"}, "Option '--json' needs a value"},
      {{"--crss", "0", "p", "d", "o"}, "Option '--crss' needs a stress in MPa above 0, found '0'"},
      {{"--crss", "ten", "p", "d", "o"}, "Option '--crss' needs a stress in MPa above 0, found 'ten'"},
      {{"--bootstrap", "-1", "p", "d", "o"},
       "Option '--bootstrap' needs a whole number of replicates from 0 to 100000, found '-1'"},
      {{"--bootstrap", "100001", "p", "d", "o"},
       "Option '--bootstrap' needs a whole number of replicates from 0 to 100000, found '100001'"},
      {{"--bootstrap", "0", "--jobs", "0", "p", "d", "o"}, ""},
      {{"--ipct-scan", "1:100:500", "p", "d", "o"}, ""},
      {{"--ipct-scan", "80:x:5", "p", "d", "o"}, "Option '--ipct-scan' needs three whole numbers LO:HI:STEP, found '80:x:5'"},
      {{"--crss", "1e10", "p", "d", "o"}, "Option '--crss' needs a stress in MPa above 0, found '1e10'"},
      {{"--bootstrap-seed", "4294967296", "p", "d", "o"},
       "Option '--bootstrap-seed' needs a whole number from 0 to 4294967295, found '4294967296'"},
      {{"--restarts", "10001", "p", "d", "o"}, "Option '--restarts' needs a whole number from 1 to 10000, found '10001'"},
      // Any run setting given is more than --check or the dialogue takes, at its default too.
      {{"--check", "--restarts", "1", "p", "d"}, "Option '--check' inverts nothing: it takes no option but -q"},
      {{"--tensors", "1"}, "The options given need the three files PARAMETERS DATA OUTPUT"},
      {{"--ipct-scan", "90:80:5", "p", "d", "o"}, "Option '--ipct-scan' needs LO at most HI, found '90:80:5'"},
      {{"--ipct-scan", "80:90:0", "p", "d", "o"}, "Option '--ipct-scan' needs a STEP above 0, found '80:90:0'"},
      {{"--ipct-scan", "0:90:5", "p", "d", "o"}, "Option '--ipct-scan' needs ipct values within 1 to 100, found '0:90:5'"},
      {{"--ipct-scan", "80:90", "p", "d", "o"}, "Option '--ipct-scan' needs LO:HI:STEP, found '80:90'"},
      {{"--tensors", "0", "p", "d", "o"}, "Option '--tensors' needs 1, 2 or auto, found '0'"},
      {{"--tensors", "auto", "--bootstrap", "50", "p", "d", "o"}, ""},
      {{"--ipct", "auto", "--verbose", "p", "d", "o"}, ""},
      {{"--ipct", "90", "p", "d", "o"}, ""},
      {{"--verbose"}, "The options given need the three files PARAMETERS DATA OUTPUT"},
      {{"--method", "likelihood", "--restarts", "3", "--ipct-scan", "70:100:10", "p", "d", "o"}, ""},
      {{"--method=classic", "--bootstrap", "10", "p", "d", "o"}, ""},
      {{"--method", "bayes", "p", "d", "o"}, "Option '--method' needs classic or likelihood, found 'bayes'"},
      {{"--method", "likelihood", "--bootstrap", "10", "p", "d", "o"}, ""},
      {{"--method", "likelihood", "--tensors", "2", "p", "d", "o"}, ""},
      {{"--check", "--method", "likelihood", "p", "d"}, "Option '--check' inverts nothing: it takes no option but -q"},
      {{"--jobs", "-1", "p", "d", "o"}, "Option '--jobs' needs a whole number of threads from 0 to 1024, found '-1'"},
      {{"--quiet=yes", "p", "d", "o"}, "Option '--quiet' takes no value, found 'yes'"},
      {{"--check", "p", "d", "o"}, "Option '--check' needs the two files PARAMETERS DATA, found 3 names"},
      {{"--check", "--json", "r.json", "p", "d"}, "Option '--check' inverts nothing: it takes no option but -q"},
      {{"--json", "r.json"}, "The options given need the three files PARAMETERS DATA OUTPUT"},
      // Tables: a column map and a title go with a table, and a table can be checked.
      {{"--columns", "grain=Sample grain,c_trend=Caz", "--title", "Site 4", "--data-csv", "t.csv", "p"}, ""},
      {{"--check", "--data-csv", "t.csv", "p"}, ""},
      {{"--check", "--data-csv", "t.csv"}, ""},
      {{"--check", "--data-csv", "t.csv", "p", "d"},
       "Option '--check --data-csv TABLE' takes PARAMETERS or nothing, found 2 names"},
      {{"--check", "--data-csv", "t.csv", "--plot", "f.png"},
       "Option '--check' inverts nothing: it takes no option but -q, --data-csv, --columns and --title"},
      {{"--columns", "grain=Sample", "p", "d", "o"},
       "Option '--columns' is for a table of planes: it needs '--data-csv TABLE'"},
      {{"--title", "Site 4", "p", "d", "o"}, "Option '--title' is for a table of planes: it needs '--data-csv TABLE'"},
      {{"--title", " ", "--data-csv", "t.csv", "p"}, "Option '--title' needs a text"},
      {{"--columns", "grain", "--data-csv", "t.csv", "p"},
       "Option '--columns' needs NAME=HEADER pairs separated by commas, found 'grain'"},
      // EBSD grains: the converter's placing options, the columns of a grain file.
      {{"--ebsd", "g.csv", "--crystal-frame", "x-a", "--map-x", "30/0", "--map-y", "120/60", "p"}, ""},
      {{"--check", "--ebsd", "g.csv", "--crystal-frame=x-astar", "--columns", "phi=Euler 2", "--title", "S"}, ""},
      {{"--ebsd", "g.csv"},
       "Missing option '--crystal-frame' (x-a or x-astar): EBSD programs differ on it for calcite"},
      {{"--ebsd", "g.csv", "--crystal-frame", "x-b"}, "Option '--crystal-frame' needs x-a or x-astar, not 'x-b'"},
      {{"--ebsd", "g.csv", "--crystal-frame", "x-a", "--map-x", "30"},
       "Option '--map-x' needs TREND/PLUNGE in degrees, not '30'"},
      {{"--ebsd", "g.csv", "--crystal-frame", "x-a", "--map-y", "0/91"},
       "Option '--map-y' needs a trend from 0 to 360 and a plunge from -90 to 90, not '0/91'"},
      {{"--ebsd", "g.csv", "--crystal-frame", "x-a", "--map-x", "30/0", "--map-y", "40/0"},
       "Map Y '40/0' is not perpendicular to map X '30/0': they make 10.0 degrees"},
      {{"--map-x", "30/0", "--data-csv", "t.csv"},
       "Option '--map-x' is for EBSD grains or a map: it needs '--ebsd GRAINS' or '--ebsd-map MAP'"},
      {{"--crystal-frame", "x-a", "p", "d", "o"},
       "Option '--crystal-frame' is for EBSD grains or a map: it needs '--ebsd GRAINS' or '--ebsd-map MAP'"},
      {{"--ebsd", "g.csv", "--crystal-frame", "x-a", "--data-csv", "t.csv"},
       "Options '--ebsd' and '--data-csv' name two inputs of planes: give one"},
      {{"--ebsd", "g.csv", "--crystal-frame", "x-a", "p", "d"},
       "Option '--ebsd' takes at most PARAMETERS (no DATA; no report is written), found 2 names"},
      {{"--check", "--ebsd", "g.csv", "--crystal-frame", "x-a", "p", "d"},
       "Option '--check --ebsd GRAINS' takes PARAMETERS or nothing, found 2 names"},
      {{"--check", "--ebsd", "g.csv", "--crystal-frame", "x-a", "--json", "r.json"},
       "Option '--check' inverts nothing: it takes no option but -q, --ebsd, --crystal-frame, --map-x, --map-y, "
       "--columns and --title"},
      {{"--ebsd", "g.csv", "--crystal-frame", "x-a", "--columns", "c_trend=Caz"},
       "Option '--columns' names a column 'c_trend' that is not one of grain, phi1, phi, phi2, e1, e2, e3"},
      // EBSD maps: the frame may be left to the map, the map's options need a map.
      {{"--ebsd-map", "m.ctf", "--traces", "t.csv", "--grain-angle", "8", "--keep-shallow", "--map-x", "30/0",
        "--map-y", "120/60", "p"},
       ""},
      {{"--check", "--ebsd-map", "m.ang", "--crystal-frame", "x-a", "--min-ci", "0.2"}, ""},
      {{"--ebsd-map", "m.ctf", "--ebsd", "g.csv", "--crystal-frame", "x-a"},
       "Options '--ebsd-map' and '--ebsd' name two inputs of planes: give one"},
      {{"--twin-angle", "3", "--data-csv", "t.csv"}, "Option '--twin-angle' is for an EBSD map: it needs '--ebsd-map MAP'"},
      {{"--ebsd-map", "m.ctf", "--grain-angle", "0"}, "Option '--grain-angle' takes a number over 0 up to 30, found '0'"},
      {{"--ebsd-map", "m.ctf", "--min-pixels", "2.5"},
       "Option '--min-pixels' takes a whole number from 1 to 1000000, found '2.5'"},
      {{"--ebsd-map", "m.ctf", "--columns", "phi=E2"},
       "Option '--columns' is for a table of planes or EBSD grains, not a map"},
      {{"--data-csv", "t.csv", "--columns", "phi1=Euler 1"},
       "Option '--columns' names a column 'phi1' that is not one of grain, c_trend, c_plunge, pole_trend, "
       "pole_plunge, twinned, group, rotation_1, rotation_2, rotation_3, plane_dip_direction, plane_dip, plane_strike, "
       "lamellae, thickness_sum, thickness_mean, grain_width, traverse_length, traverse_twins"},
  };
  // Every row must give its exact problem text. The action is Misuse exactly when that text is not
  // empty.
  for (const Case& k : cases) {
    const CommandLine cl = parse_command_line(k.args);
    std::string shown;
    for (const auto& a : k.args) shown += a + " ";
    EXPECT_EQ(cl.problem, k.problem) << shown;
    // This ties the problem text to the action, so an accepted row that still sets Misuse would
    // fail.
    EXPECT_EQ(cl.action == Action::Misuse, !k.problem.empty()) << shown;
  }
  // After the table, the parsed values of one accepted line are checked. The "--crss=7.5" form
  // parses like a separate value. ipct_scan and crss_mpa are optionals, so they are dereferenced
  // only after a line that gives them.
  const CommandLine cl = parse_command_line({"--ipct-scan", "70:100:5", "--crss=7.5", "--tensors", "2", "p", "d", "o"});
  EXPECT_EQ(cl.settings.ipct_scan->low, 70);
  EXPECT_EQ(cl.settings.ipct_scan->high, 100);
  EXPECT_EQ(cl.settings.ipct_scan->step, 5);
  EXPECT_EQ(*cl.settings.crss_mpa, 7.5);
  EXPECT_EQ(cl.settings.tensors, TensorCount::Two);

  // The value after the first '=' is the whole column map. The spaces around each NAME and HEADER
  // are dropped, but the inner space of "Sample grain" is kept.
  const CommandLine table = parse_command_line({"--columns=grain=Sample grain, c_trend = Caz", "--data-csv", "t.csv", "p"});
  EXPECT_EQ(table.columns, (tables::ColumnMap{{"grain", "Sample grain"}, {"c_trend", "Caz"}}));
  // --ipct auto is the switch, not a value of ipct; it leaves the scan's range to --ipct-scan.
  const CommandLine automatic = parse_command_line({"--ipct", "auto", "p", "d", "o"});
  // The switch is recorded as ipct_auto while gave("ipct") stays false, so no ipct value counts as
  // given.
  EXPECT_TRUE(automatic.settings.ipct_auto);
  EXPECT_FALSE(automatic.settings.ipct_scan);
  EXPECT_FALSE(automatic.gave("ipct"));
  // With the switch set, the scan's range and step still come from --ipct-scan.
  EXPECT_EQ(parse_command_line({"--ipct=auto", "--ipct-scan", "70:100:10", "p", "d", "o"}).settings.ipct_scan->step, 10);
  // With no --ipct at all, the switch is off.
  EXPECT_FALSE(parse_command_line({"p", "d", "o"}).settings.ipct_auto);

  // Options may come before or after --ebsd, as --map-y does here. planes_file() gives the grain
  // file, not a PARAMETERS name.
  const CommandLine grains = parse_command_line(
      {"--map-y=120/60", "--ebsd", "g.csv", "--crystal-frame", "x-astar", "--map-x", "30/0", "--columns", "phi=E2"});
  EXPECT_EQ(grains.planes_file(), "g.csv");
  EXPECT_EQ(grains.crystal_frame, tables::CrystalFrame::XAlongAStar);
  EXPECT_EQ(grains.map_x.trend_deg, 30.0);
  EXPECT_EQ(grains.map_y.plunge_deg, 60.0);
  EXPECT_EQ(grains.columns, (tables::ColumnMap{{"phi", "E2"}}));

  // A table run without PARAMETERS leaves files[0] empty.
  const CommandLine settings = parse_command_line({"--ntrial", "5", "--ipct", "0", "--seed=-3", "--data-csv", "t.csv"});
  EXPECT_EQ(settings.files[0], "");
  // setting_overrides carries only the settings given. An explicit ipct of 0 and a negative seed
  // are kept as values, and maxit, never given, stays empty.
  const classic::SettingOverrides overrides = setting_overrides(settings);
  EXPECT_EQ(*overrides.ntrial, 5);
  EXPECT_EQ(*overrides.ipct, 0);
  EXPECT_EQ(*overrides.iseed, -3);
  EXPECT_FALSE(overrides.maxit);
}

// One run of the program on string streams, in a folder of its own holding the small
// example's PARAMETERS and DATA. The run starts at 09:30:05 and ends at 09:30:10.
class ProgramTest : public ::testing::Test {
 protected:
  // The folder is named after the current test so tests never share files. It is removed first, in
  // case an earlier aborted run left files behind.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tavrin_program_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const fs::path data = fs::path(TAVRIN_TEST_DATA) / "console" / "data" / "small";
    fs::copy_file(data / "PARAMETERS", dir_ / "PARAMETERS");
    fs::copy_file(data / "DATA", dir_ / "DATA");
    // Two readings, at the start and at the end, give the 09:30:05 and 09:30:10 of kStart and
    // kSummary.
    platform_.times = {{"20240131", "093005.000"}, {"20240131", "093010.000"}};
    platform_.clocks = {{1000, 1000, 359999}, {6000, 1000, 359999}};
    // The two CPU readings differ by 1.5, which matches the CPU TIME of 1.500 seconds in kSummary.
    platform_.cpu = {0.25f, 1.75f};
    // A clock of 2400 MHz is printed as 2.4GHz in kStart's CPU line.
    platform_.answers = {{platform::kSelArchitecture, 10}, {platform::kSelClockMHz, 2400}};
  }
  // Each test's folder, with any OUTPUT written, goes with it.
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the program on the given arguments, with the given text as standard input, and returns
  // its exit status. Output from earlier runs is cleared first, so a test reads only this run's
  // streams.
  int run(const std::vector<std::string>& args, const std::string& input) {
    std::istringstream in(input);
    out_.str("");
    err_.str("");
    const ProgramIo io{in, out_, err_, platform_, false};
    return run_program(args, io);
  }
  // The full path of a file in this test's folder.
  std::string path(const char* name) const { return (dir_ / name).string(); }
  // Reads a file of the folder whole. A file that cannot be opened yields an empty string.
  std::string file(const char* name) const {
    std::ifstream f(path(name));
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

  // The per-test folder made in SetUp and removed in TearDown.
  fs::path dir_;
  // Fixed readings of time, clocks, CPU and system, so the transcript does not depend on the
  // machine.
  platform::FixedPlatform platform_;
  // The program's standard output and error streams, cleared at each run.
  std::ostringstream out_, err_;
};

// The frame the console prints each time it opens a file, with the file's role in the middle line.
std::string opening(const char* role) {
  return std::string(
             " @@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@|\n"
             " @ subroutine opef2                 v5.2 2023-04-25|\n"
             " @=================================================|\n"
             " OPENING ") +
         role +
         " FILE|\n"
         " @@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@|\n";
}

// The banner's fixed opening, up to the CPU line, as built from platform_'s readings.
const std::string kStart =
    " @@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@|\n"
    " @ subroutine initsio2              v4.0 2012-04-25|\n"
    " @=================================================|\n"
    " INITIALIZING INPUT/OUTPUT|\n"
    " @@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@|\n"
    " @ subroutine swpinfo               v1.1 2021-02-27|\n"
    " @=================================================|\n"
    " INITIALISING RUN INFO|\n"
    " @@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@|\n"
    " @|\n"
    " @          MAIN PROGRAM: Tavrin|\n"
    " @               Version: 1.4|\n"
    " @                  Date: 2022-07-24|\n"
    " @|\n"
    " @-------------------------------------------------|\n"
    " @|\n"
    " @       Starting on 2024-01-31 at 09:30:05|\n"
    " @      User: geologist|\n"
    " @      Host: testhost|\n"
    " @    System: Linux6.1.0|\n"
    " @       CPU: i86-2.4GHz|\n";

// The run summary a complete run prints. Its elapsed and CPU times follow from the readings set in
// SetUp.
const std::string kSummary =
    " @@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@|\n"
    " @ PROGRAM Tavrin|\n"
    " @ Version: 1.4|\n"
    " @ STARTED    ON: 2024-01-31 AT 09:30:05|\n"
    " @ TERMINATED ON: 2024-01-31 AT 09:30:10|\n"
    " @ ELAPSED TIME =       5.000 seconds|\n"
    " @       modulo         6.000 mn|\n"
    " @ CPU TIME     =       1.500 seconds|\n"
    " @-------------------------------------------------|\n";

// The transcript from its start to the end of the banner's credits.
std::string banner_part(const std::string& t) {
  // Cuts before the rule that leads into the credits. If that rule is missing, find gives npos and
  // the whole transcript is returned, which then fails the comparison.
  return t.substr(0, t.find(" @-------------------------------------------------|\n @|\n @                   Written"));
}
// The transcript after the banner's closing "HIT RETURN" frame. It is empty when that frame never
// appears.
std::string after_banner(const std::string& t) {
  const std::string end = " @             HIT RETURN TO CONTINUE|\n @@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@|\n";
  const std::size_t p = t.find(end);
  return p == std::string::npos ? "" : t.substr(p + end.size());
}

// The one warning of the small set, on the error stream of every run on it.
std::string few_trials(const std::string& parameters) {
  return parameters + ":1:3: warning: ntrial 200 is below 10000: a search this short may miss the region of the best tensor\n";
}

// The first empty line answers the banner's pause. Three file names then answer the three prompts
// in order.
TEST_F(ProgramTest, DialogueWithAnswersPipedIn) {
  const int status = run({}, "\n" + path("PARAMETERS") + "\n" + path("DATA") + "\n" + path("OUTPUT") + "\n");
  EXPECT_EQ(status, kExitComplete) << err_.str();
  EXPECT_EQ(err_.str(), few_trials(path("PARAMETERS")));
  const std::string t = with_sentinels(out_.str());
  // The banner up to its credits is the fixed start plus one blank frame row.
  EXPECT_EQ(banner_part(t), kStart + " @|\n");
  const std::string rest = after_banner(t);
  const std::string files = opening("PARAMETERS") + " Choose PARAMETERS file name|\n" + opening("DATA") +
                            " Choose DATA file name|\n" + opening("OUTPUT") + " Choose OUTPUT file name|\n";
  // Each file is opened and then asked for, in the order PARAMETERS, DATA, OUTPUT.
  EXPECT_EQ(rest.substr(0, files.size()), files);
  // The expected smiling face is drawn by the same console routine into a rig, so its rows need
  // not be written out here.
  console::testing::ConsoleRig picture;
  console::happyface(picture.c);
  EXPECT_EQ(rest.substr(files.size()), kSummary + picture.take() +
                                           " @@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@|\n");
  // The report starts with the ten title lines of DATA.
  EXPECT_EQ(file("OUTPUT").substr(0, 44), " SYNTHETIC CALCITE E-TWIN DATA  SMALL TRACE ");
}

// A batch run's standard output: one line naming the program and the files, then the
// summary; the console's transcript only with --verbose.
TEST_F(ProgramTest, BatchRunPrintsTheSummaryAlone) {
  // A run with three file names and no option: no prompt, and the console's transcript is hidden.
  const int status = run({path("PARAMETERS"), path("DATA"), path("OUTPUT")}, "");
  EXPECT_EQ(status, kExitComplete) << err_.str();
  const std::string first = "tavrin 1.4 on PARAMETERS '" + path("PARAMETERS") + "', DATA '" + path("DATA") +
                            "', OUTPUT '" + path("OUTPUT") + "'\nStress found: the optimized tensor";
  EXPECT_EQ(out_.str().substr(0, first.size()), first);
  // No line of the console's framed transcript, which starts " @", reaches the standard output.
  EXPECT_EQ(out_.str().find(" @"), std::string::npos) << out_.str();
  EXPECT_NE(file("OUTPUT").find("SYNTHETIC CALCITE"), std::string::npos);
}

TEST_F(ProgramTest, BatchRunAsksNothing) {
  // --verbose shows the transcript. The opening frames follow one another with no "Choose" prompt
  // between them, since the names came from the command line.
  const int status = run({"--verbose", path("PARAMETERS"), path("DATA"), path("OUTPUT")}, "");
  EXPECT_EQ(status, kExitComplete) << err_.str();
  const std::string rest = after_banner(with_sentinels(out_.str()));
  const std::string files = opening("PARAMETERS") + opening("DATA") + opening("OUTPUT");
  EXPECT_EQ(rest.substr(0, files.size()), files);
  // Only the start of the summary is compared.
  EXPECT_EQ(rest.substr(files.size(), 52), kSummary.substr(0, 52));
  EXPECT_NE(file("OUTPUT").find("SYNTHETIC CALCITE"), std::string::npos);
}

TEST_F(ProgramTest, QuietBatchRunWritesNothingOnTheStandardOutput) {
  EXPECT_EQ(run({"-q", path("PARAMETERS"), path("DATA"), path("OUTPUT")}, ""), kExitComplete);
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(err_.str(), few_trials(path("PARAMETERS")));  // -q silences the standard output only
  EXPECT_NE(file("OUTPUT").find("SYNTHETIC CALCITE"), std::string::npos);
}

TEST_F(ProgramTest, BatchFileThatCannotBeOpenedFailsAfterItsFrameAndPicture) {
  // A missing DATA file under each option. Only --verbose shows the console's frames; "-q" and a
  // plain "--" batch run leave the standard output empty.
  for (const char* option : {"--verbose", "-q", "--"}) {
    const bool quiet = std::string(option) != "--verbose";
    const std::vector<std::string> args = {option, path("PARAMETERS"), path("MISSING"), path("OUTPUT")};
    EXPECT_EQ(run(args, ""), kExitFailed);
    // The error text is the same under all three options: it names the role and the path, followed
    // by the system's reason.
    EXPECT_EQ(err_.str(), "Could not open DATA file '" + path("MISSING") + "': No such file or directory\n");
    const std::string t = with_sentinels(out_.str());
    if (quiet) {  // -q, or a batch run without --verbose: the error stream alone
      EXPECT_EQ(t, "");
      continue;
    }
    EXPECT_NE(t.find(" COULD NOT OPEN DATA FILE|\n"), std::string::npos);
    // The stop frame goes straight on to a blank row, with no prompt to hit return.
    EXPECT_NE(t.find(" ===> STOPPING EXECUTION|\n **************************************************|\n  |\n"),
              std::string::npos)
        << "no pause in a batch run";
    // The transcript's last row, indented eight spaces, with the blank row after it.
    const std::string last_rows = std::string(8, ' ') + "            &&&&&&&&&&&&            |\n  |\n";
    EXPECT_EQ(t.substr(t.size() - last_rows.size()), last_rows);  // the frowning face ends it
    // The run stops at DATA, so OUTPUT is never opened or created.
    EXPECT_FALSE(fs::exists(path("OUTPUT")));  // never reached
  }
}

// Input ends at each point of the dialogue. Each case must fail and name where the input ran out.
TEST_F(ProgramTest, EndOfInputEndsTheDialogueWithAFailure) {
  struct Case {
    const char* what;
    std::string input;
    std::string diagnostic_part;
  };
  // A refused file name leads to asking again, so an input that ends after it still ends while
  // asking for PARAMETERS.
  const Case cases[] = {
      {"at the banner", "", "past end of file"},
      {"at the first file", "\n", "Input ended while asking for 'PARAMETERS file name'"},
      {"after a refused file", "\n" + path("MISSING") + "\n", "Input ended while asking for 'PARAMETERS file name'"},
      {"at the output file", "\n" + path("PARAMETERS") + "\n" + path("DATA") + "\n",
       "Input ended while asking for 'OUTPUT file name'"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(run({}, k.input), kExitFailed) << k.what;
    EXPECT_NE(err_.str().find(k.diagnostic_part), std::string::npos) << k.what << ": " << err_.str();
  }
}

// A DATA file with one line, where the small set's DATA opens with ten title lines.
TEST_F(ProgramTest, UnreadableRecordEndsTheRunWithTheDiagnostic) {
  std::ofstream(path("SHORT")) << "only one title line\n";
  EXPECT_EQ(run({path("PARAMETERS"), path("SHORT"), path("OUTPUT")}, ""), kExitFailed);
  const std::string err = err_.str();
  // rfind with a start of 0 tests that the error stream begins with the diagnostic.
  EXPECT_EQ(err.rfind("Attempt to read past end of file", 0), 0u) << err;
  // Exactly two lines are written: the diagnostic and the note on the unfinished report.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
  // The partly written report is kept under the OUTPUT name with ".incomplete" added.
  EXPECT_NE(err.find("\nUnfinished output kept as '" + path("OUTPUT") + ".incomplete'"), std::string::npos) << err;
  EXPECT_EQ(out_.str().find(" @ PROGRAM Tavrin"), std::string::npos);  // no run summary
}

// -V prints one line with the version and its date. --help prints an exit-status list, and an
// unknown option gives a misuse status with one line of usage on the error stream alone.
TEST_F(ProgramTest, HelpVersionAndMisuse) {
  EXPECT_EQ(run({"-V"}, ""), kExitComplete);
  EXPECT_EQ(out_.str(), "Tavrin 1.4 (2022-07-24)\n");
  EXPECT_EQ(run({"--help"}, ""), kExitComplete);
  EXPECT_NE(out_.str().find("Exit status:\n  0  the run is complete (--check: no warning)\n"), std::string::npos);
  EXPECT_EQ(run({"--frobnicate"}, ""), kExitMisused);
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(err_.str(),
            "Unknown option '--frobnicate'; usage: tavrin [options] [PARAMETERS DATA OUTPUT] | tavrin --check "
            "PARAMETERS DATA (tavrin --help for more)\n");
}

// Each setting descriptor with an option must appear as a help line of two spaces, the option, a
// space, its placeholder and a space. Descriptors with an empty option are skipped.
TEST_F(ProgramTest, HelpListsEveryRunSettingsOption) {
  EXPECT_EQ(run({"-h"}, ""), kExitComplete);
  const std::string help = out_.str();
  for (const SettingDescriptor& d : setting_descriptors()) {
    if (d.option.empty()) continue;
    const std::string entry = "\n  " + std::string(d.option) + " " + std::string(d.placeholder) + " ";
    EXPECT_NE(help.find(entry), std::string::npos) << d.name;
  }
}

}  // namespace
}  // namespace tavrin::app

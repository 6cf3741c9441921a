// The command line of tavrin-synth: misuse gives one sentence and exit status 2, a file
// that cannot be read gives status 1, a good command writes the three files.
#include <cstdlib>
#include <sstream>

#include "synth_app/synth_command.h"
#include "synth_fixture.h"

namespace tavrin::synth {
namespace {

// One in-process run of the command: its exit status and what it wrote to each stream.
struct CommandRun {
  int status;
  std::string out, err;
};

// The program name goes first as argv[0], so a case lists options only. The pointers point into
// args, which outlives the call. run_synth writes to string streams, so nothing reaches the
// console.
CommandRun run(std::vector<std::string> args) {
  std::vector<const char*> argv = {"tavrin-synth"};
  for (const auto& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  const int status = synth_app::run_synth(static_cast<int>(argv.size()), argv.data(), out, err);
  return {status, out.str(), err.str()};
}

// Every misuse message is followed by this hint; it begins with a newline because the messages are
// given without one.
const std::string kHint = "\nRun 'tavrin-synth --help' for the options\n";

TEST(SynthCommand, MisuseIsOneSentenceAndStatus2) {
  // A complete, valid command writing to the folder d; each case appends to it the one option that
  // breaks it.
  const std::vector<std::string> base = {"--sigma1", "300/45", "--sigma3", "37/7", "--ratio", "0.6", "--out", "d"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> a = base;
    a.insert(a.end(), more.begin(), more.end());
    return a;
  };
  // A valid map command without --out, because --out and --ebsd-map are refused together (see the
  // case below).
  auto map = [&](std::vector<std::string> more) {
    std::vector<std::string> a = {"--sigma1", "300/45", "--sigma3", "37/7", "--ratio", "0.6", "--ebsd-map", "m"};
    a.insert(a.end(), more.begin(), more.end());
    return a;
  };
  struct Case {
    std::vector<std::string> args;
    // Each message ends in '|', which the check strips before appending kHint. For example
    // "Missing option '--out'|" is expected as "Missing option '--out'\nRun 'tavrin-synth --help'
    // for the options\n".
    std::string message;
  } cases[] = {
      {{"--sigma1", "300/45", "--sigma3", "30/7", "--ratio", "0.6", "--out", "d"},
       "Sigma 3 '30/7' is not perpendicular to sigma 1 '300/45': they make 85.1 degrees|"},
      {{"--sigma1", "300/45", "--ratio", "0.6", "--out", "d"}, "Missing option '--sigma3'|"},
      {{"--sigma1", "300/45", "--sigma3", "37/7", "--ratio", "0.6"}, "Missing option '--out'|"},
      {with({"--bogus", "1"}), "Unknown option '--bogus'|"},
      {with({"extra"}), "Unexpected argument 'extra'|"},
      {with({"--seed"}), "Option '--seed' needs a value|"},
      {with({"--ratio", "0.5"}), "Option '--ratio' is given twice|"},
      {{"--sigma1", "300-45", "--sigma3", "37/7", "--ratio", "0.6", "--out", "d"},
       "Option '--sigma1' needs AZ/PL (azimuth and plunge in degrees), not '300-45'|"},
      {{"--sigma1", "300/95", "--sigma3", "37/7", "--ratio", "0.6", "--out", "d"},
       "Plunge of '--sigma1' must lie from 0 to 90 degrees, not '300/95'|"},
      {{"--sigma1", "361/5", "--sigma3", "37/7", "--ratio", "0.6", "--out", "d"},
       "Azimuth of '--sigma1' must lie from 0 to 360 degrees, not '361/5'|"},
      {{"--sigma1", "300/45", "--sigma3", "37/7", "--ratio", "1.5", "--out", "d"},
       "Option '--ratio' needs a number from 0 to 1, not '1.5'|"},
      {with({"--twinned", "0.4x"}), "Option '--twinned' needs a number from 0 to 1, not '0.4x'|"},
      {with({"--noise", "-1"}), "Option '--noise' needs an angle from 0 to 90 degrees, not '-1'|"},
      {with({"--planes-per-grain", "4"}), "Option '--planes-per-grain' needs a value from 1 to 3, not '4'|"},
      {with({"--grains", "2.5"}), "Option '--grains' needs a whole number, not '2.5'|"},
      {with({"--grains", "200"}), "Too many twin planes: '200' grains of 3 planes exceed the 500 the program holds|"},
      {with({"--grains", "3", "--groups", "4"}), "Option '--groups' asks for '4' groups but there are only 3 grains|"},
      {with({"--seed", "-3"}), "Option '--seed' needs a whole number from 0 up, not '-3'|"},
      {with({"--ipct", "101"}), "Option '--ipct' needs a value from 0 to 100, not '101'|"},
      {with({"--grains-from", "DATA", "--noise", "1"}),
       "Option '--noise' cannot be used with '--grains-from', which keeps the grains as measured|"},
      // The second tensor: checked as the first, its three values together, its options only with it.
      {with({"--sigma1-b", "0/80", "--sigma3-b", "20/10", "--ratio-b", "0.4"}),
       "Sigma 3 of the second tensor '20/10' is not perpendicular to its sigma 1 '0/80': they make 70.6 degrees|"},
      {with({"--sigma1-b", "0/80", "--ratio-b", "0.4"}), "Missing option '--sigma3-b' of the second tensor|"},
      {with({"--sigma1-b", "0/80", "--sigma3-b", "180/10", "--ratio-b", "-0.1"}),
       "Option '--ratio-b' needs a number from 0 to 1, not '-0.1'|"},
      {with({"--sigma1-b", "0/95", "--sigma3-b", "180/10", "--ratio-b", "0.4"}),
       "Plunge of '--sigma1-b' must lie from 0 to 90 degrees, not '0/95'|"},
      {with({"--twinned-b", "0.3"}), "Option '--twinned-b' needs a second tensor ('--sigma1-b', '--sigma3-b', '--ratio-b')|"},
      {with({"--sigma1-b", "0/80", "--sigma3-b", "180/10", "--ratio-b", "0.4", "--events-model", "each"}),
       "Option '--events-model' needs 'both' or 'populations', not 'each'|"},
      {with({"--sigma1-b", "0/80", "--sigma3-b", "180/10", "--ratio-b", "0.4", "--population-b", "0.3"}),
       "Option '--population-b' needs '--events-model populations'|"},
      {with({"--sigma1-b", "0/80", "--sigma3-b", "180/10", "--ratio-b", "0.4", "--events-model", "populations",
             "--grains-from", "DATA"}),
       "Option '--events-model populations' cannot be used with '--grains-from', whose grains are not drawn|"},
      // A map: its options only with it, DATA's never.
      {with({"--grid", "hex"}), "Option '--grid' needs '--ebsd-map'|"},
      {with({"--ebsd-map", "m"}), "Option '--out' cannot be used with '--ebsd-map'|"},
      {map({"--noise", "1"}), "Option '--noise' cannot be used with '--ebsd-map'|"},
      {map({"--map-size", "300"}), "Option '--map-size' needs COLUMNSxROWS, each from 2 to 20000 pixels, not '300'|"},
      {map({"--map-size", "1x300"}), "Option '--map-size' needs COLUMNSxROWS, each from 2 to 20000 pixels, not '1x300'|"},
      {map({"--map-size", "8001x8000"}),
       "Option '--map-size' asks for '8001x8000', more than the 64000000 pixels a map may hold|"},
      {map({"--grid", "round"}), "Option '--grid' needs 'square' or 'hex', not 'round'|"},
      {map({"--step", "0"}), "Option '--step' needs a length above 0 and at most 1000 micrometres, not '0'|"},
      {map({"--scatter", "45"}), "Option '--scatter' needs an angle from 0 to 30 degrees, not '45'|"},
      {map({"--unindexed", "0.6", "--misindexed", "0.5"}), "Options '--unindexed' and '--misindexed' together exceed 1|"},
      {map({"--grains", "101", "--map-size", "10x10"}),
       "Option '--grains' asks for '101' grains but the map has only 100 pixels|"},
      {with({"--grains", "501"}), "Option '--grains' needs a value from 1 to 500, not '501'|"},
  };
  // Each case is a separate run and must give status 2, exactly one message on err and nothing on
  // out.
  for (const auto& c : cases) {
    const CommandRun r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.err, c.message.substr(0, c.message.size() - 1) + kHint);
    EXPECT_EQ(r.out, "");
  }
}

TEST(SynthCommand, HelpAndFailuresToReadOrWrite) {
  // --help alone is accepted without the required options and ends with status 0.
  const CommandRun help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 matches only at the start, so this checks the usage line as a prefix of
  // the help text.
  EXPECT_EQ(help.out.rfind("Usage: tavrin-synth --sigma1 AZ/PL --sigma3 AZ/PL --ratio R --out DIR [options]\n", 0), 0u);

  testing::ScratchDir dir;
  // The file is never made, so opening it fails; a file that cannot be read gives status 1, not
  // the 2 of misuse.
  const std::string missing = dir.file("NO-SUCH-DATA");
  const CommandRun unread = run({"--sigma1", "300/45", "--sigma3", "37/7", "--ratio", "0.6", "--out", dir.file("o"),
                          "--grains-from", missing});
  EXPECT_EQ(unread.status, 1);
  EXPECT_EQ(unread.err, "Cannot open '" + missing + "'\n");

  // A file the program's data loop refuses: the line and what was found.
  testing::write_file(dir.file("BAD"), "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n0       0    0    0\n  xx3\n");
  const CommandRun refused = run({"--sigma1", "300/45", "--sigma3", "37/7", "--ratio", "0.6", "--out", dir.file("o"),
                                  "--grains-from", dir.file("BAD")});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "Cannot read '" + dir.file("BAD") +
                             "' at line 12: illegal character in numeric input, field 1, columns 3-5, found 'xx3'\n");

  testing::write_file(dir.file("file"), "x");
  // A path below a regular file, so the output folder cannot be made.
  const std::string blocked = dir.file("file") + "/sub";
  const CommandRun unwritten = run({"--sigma1", "300/45", "--sigma3", "37/7", "--ratio", "0.6", "--out", blocked});
  EXPECT_EQ(unwritten.status, 1);
  EXPECT_EQ(unwritten.err, "Cannot make the folder '" + blocked + "'\n");
}

TEST(SynthCommand, WritesTheThreeFiles) {
  testing::ScratchDir dir;
  // Seed 4 with 10 grains fixes the draw, so the counts in the report and the DATA header are
  // exact.
  const CommandRun r = run({"--sigma1", "300/45", "--sigma3", "37/7", "--ratio", "0.6", "--grains", "10", "--seed", "4",
                     "--ntrial", "50", "--maxit", "20", "--out", dir.str()});
  ASSERT_EQ(r.status, 0) << r.err;
  // 12 of the 30 planes twinned and none misclassified, as this run reports them.
  EXPECT_EQ(r.out, "Wrote " + dir.str() + "/PARAMETERS, DATA and TRUTH: 10 grains, 30 planes, 12 twinned, 0 misclassified\n");
  // Mode 1, the trials, 100 % for clean data, an odd seed, the step limit; no selection.
  EXPECT_EQ(testing::read_file(dir.file("PARAMETERS")), "1 50 100 9 20 0 0\n0 0\n");
  const std::string truth = testing::read_file(dir.file("TRUTH"));
  // Fixed-width columns: each value is right-aligned, so the spaces are part of the expected text.
  EXPECT_NE(truth.find("sigma 1     300.0    45.0\n"), std::string::npos) << truth;
  EXPECT_NE(truth.find("sigma 3      37.0     7.0\n"), std::string::npos) << truth;
  EXPECT_NE(truth.find("R           0.600\n"), std::string::npos) << truth;
  const std::string data = testing::read_file(dir.file("DATA"));
  // The header also carries sigma 2, which the command line does not give.
  EXPECT_EQ(data.rfind("SYNTHETIC CALCITE E-TWIN DATA MADE BY TAVRIN-SYNTH\n"
                       "TRUE SIGMA 1 300.0/45.0  SIGMA 2 133.8/44.2  SIGMA 3  37.0/ 7.0  R 0.600\n"
                       "GRAINS 10  PLANES 30  TWINNED 12  PLANES PER GRAIN 3  GROUPS 1\n",
                       0),
            0u)
      << data;
}

TEST(SynthCommand, WritesTheFiveFilesOfAMap) {
  testing::ScratchDir dir;
  const std::string prefix = dir.file("map");
  const CommandRun r = run({"--sigma1", "300/45", "--sigma3", "37/7", "--ratio", "0.6", "--grains", "5", "--map-size",
                            "30x20", "--ebsd-map", prefix});
  ASSERT_EQ(r.status, 0) << r.err;
  // Only the start of the report is fixed; the rest is not checked.
  EXPECT_EQ(r.out.rfind("Wrote " + prefix + ".ctf, .ang, -traces.csv, -truth.csv and -grains.csv: 5 grains, 6 e planes twinned, ", 0), 0u)
      << r.out;
  for (const char* end : {".ctf", ".ang", "-traces.csv", "-truth.csv", "-grains.csv"}) {
    EXPECT_FALSE(testing::read_file(prefix + end).empty()) << end;
  }
  // The folder 'missing' is never made, so writing the map fails with status 1, naming the folder
  // and the first file.
  const CommandRun blocked = run({"--sigma1", "300/45", "--sigma3", "37/7", "--ratio", "0.6", "--ebsd-map",
                                  dir.file("missing/map")});
  EXPECT_EQ(blocked.status, 1);
  EXPECT_EQ(blocked.err, "The folder '" + dir.file("missing") + "' of '" + dir.file("missing/map.ctf") + "' does not exist\n");
}

// The program's reading of the drawn set happens in memory: no temporary folder is needed.
TEST(SynthCommand, NeedsNoTemporaryFolder) {
  testing::ScratchDir dir;
  // The old value is copied into kept before setenv, which may overwrite the string getenv
  // returned.
  const char* const before = std::getenv("TMPDIR");
  const std::string kept = before ? before : "";
  ::setenv("TMPDIR", "/nonexistent/tavrin-synth", 1);
  const CommandRun r = run({"--sigma1", "300/45", "--sigma3", "37/7", "--ratio", "0.6", "--grains", "10", "--seed", "4",
                            "--out", dir.str()});
  // TMPDIR is restored, or unset if it was unset, before any check, so later tests see the
  // environment as before.
  if (before) {
    ::setenv("TMPDIR", kept.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(SynthCommand, TruthListsBothTensorsOfATwoEventSet) {
  testing::ScratchDir dir;
  // Two tensors with default options; the TRUTH file must list both and state how the two events
  // combine.
  const CommandRun r = run({"--sigma1", "120/0", "--sigma3", "30/0", "--ratio", "0.5", "--sigma1-b", "0/80",
                            "--sigma3-b", "180/10", "--ratio-b", "0.4", "--grains", "20", "--out", dir.str()});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string truth = testing::read_file(dir.file("TRUTH"));
  // Each line is sought with a leading newline, so it must begin a line of TRUTH rather than sit
  // inside another.
  for (const char* line : {"\nsigma 1     120.0     0.0\n", "\nR           0.500\n", "\nsecond sigma 1       0.0    80.0\n",
                           "\nsecond sigma 3     180.0    10.0\n", "\nsecond R           0.400\n",
                           "\n# Both events acted on every grain: a plane is twinned when either stress twinned it.\n"}) {
    EXPECT_NE(truth.find(line), std::string::npos) << line << truth;
  }
}

}  // namespace
}  // namespace tavrin::synth

// The command line of tavrin-convert: misuse is one sentence and exit status 2; a
// rejected input lists its rows, exits with 1 and writes nothing; good runs say what
// they wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tables/ebsd_reader.h"
#include "tables_fixture.h"

namespace tavrin::tables {
namespace {

using testing::convert;
using testing::ConvertRun;
using testing::read_file;
using testing::ScratchDir;
using testing::write_file;

// Every misuse message is followed by this line, and the tests compare the whole of stderr, so the
// sentence and this hint are all that a misuse run prints.
const std::string kHint = "\nRun 'tavrin-convert --help' for the options\n";
constexpr const char* kHeader = "grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned\n";

TEST(ConvertCommand, MisuseIsOneSentenceAndStatus2) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{}, "Missing the conversion: to-data, to-table, ebsd or ebsd-map|"},
      {{"convert", "a", "b"}, "Unknown conversion 'convert': use to-data, to-table, ebsd or ebsd-map|"},
      {{"to-data", "t.csv", "out", "--twin-angle", "3"}, "Option '--twin-angle' is for the ebsd-map conversion only|"},
      {{"ebsd-map", "m.ctf", "g.csv", "--map-x", "30/0"}, "Option '--map-x' is not for the ebsd-map conversion|"},
      {{"ebsd-map", "m.ctf"}, "Conversion 'ebsd-map' needs a map and an output grain file|"},
      {{"ebsd-map", "m.ctf", "g.csv", "--min-trace-dip", "95"},
       "Option '--min-trace-dip' takes a number from 0 to 90, found '95'|"},
      {{"to-data", "t.csv"}, "Conversion 'to-data' needs an input file and an output folder|"},
      {{"to-table", "DATA"}, "Conversion 'to-table' needs an input file and an output table|"},
      {{"to-data", "t.csv", "out", "more"}, "Unexpected argument 'more'|"},
      {{"to-data", "t.csv", "out", "--sep", "tab"}, "Unknown option '--sep'|"},
      {{"to-data", "t.csv", "out", "--separator"}, "Option '--separator' needs a value|"},
      {{"to-data", "t.csv", "out", "--separator", "colon"},
       "Option '--separator' needs comma, semicolon or tab, not 'colon'|"},
      {{"to-data", "t.csv", "out", "--separator", "tab", "--separator", "tab"}, "Option '--separator' is given twice|"},
      {{"to-table", "DATA", "t.csv", "--separator", "tab"},
       "Option '--separator' is for table and EBSD input, not for a DATA file|"},
      {{"to-data", "t.csv", "out", "--crystal-frame", "x-a"}, "Option '--crystal-frame' is for the ebsd and ebsd-map conversions only|"},
      {{"ebsd", "g.csv", "t.csv"},
       "Missing option '--crystal-frame' (x-a or x-astar): EBSD programs differ on it for calcite|"},
      {{"ebsd", "g.csv", "t.csv", "--crystal-frame", "x-a*"}, "Option '--crystal-frame' needs x-a or x-astar, not 'x-a*'|"},
      {{"ebsd", "g.csv", "t.csv", "--crystal-frame", "x-a", "--map-x", "90"},
       "Option '--map-x' needs TREND/PLUNGE in degrees, not '90'|"},
      {{"ebsd", "g.csv", "t.csv", "--crystal-frame", "x-a", "--map-y", "10/95"},
       "Option '--map-y' needs a trend from 0 to 360 and a plunge from -90 to 90, not '10/95'|"},
      {{"ebsd", "g.csv", "t.csv", "--crystal-frame", "x-a", "--map-x", "90/0", "--map-y", "10/0"},
       "Map Y '10/0' is not perpendicular to map X '90/0': they make 80.0 degrees|"},
      {{"to-table", "DATA", "t.csv", "--columns", "grain=Sample"},
       "Option '--columns' is for table and EBSD input, not for a DATA file|"},
      {{"to-data", "t.csv", "out", "--planes", "attitude"},
       "Option '--planes' is for the conversions that write a table: to-table and ebsd|"},
      {{"to-table", "DATA", "t.csv", "--planes", "strike"}, "Option '--planes' needs pole or attitude, not 'strike'|"},
      {{"to-data", "t.csv", "out", "--columns", "pole=P"},
       "Option '--columns' names a column 'pole' that is not one of grain, c_trend, c_plunge, pole_trend, pole_plunge, "
       "twinned, group, rotation_1, rotation_2, rotation_3, plane_dip_direction, plane_dip, plane_strike, "
       "lamellae, thickness_sum, thickness_mean, grain_width, traverse_length, traverse_twins|"},
      {{"ebsd", "g.csv", "t.csv", "--crystal-frame", "x-a", "--columns", "c_trend=Caz"},
       "Option '--columns' names a column 'c_trend' that is not one of grain, phi1, phi, phi2, e1, e2, e3|"},
      {{"to-data", "t.csv", "out", "--title", ""}, "Option '--title' needs a text|"},
  };
  // Each case must exit with 2, print nothing on stdout, and print exactly one sentence followed
  // by the hint on stderr.
  for (const Case& c : cases) {
    const ConvertRun r = convert(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    // For example, "Unexpected argument 'more'|" loses its '|' and gets kHint appended, giving
    // "Unexpected argument 'more'\nRun 'tavrin-convert --help' for the options\n".
    EXPECT_EQ(r.err, c.message.substr(0, c.message.size() - 1) + kHint);
    EXPECT_EQ(r.out, "");
  }
  // Naming the input as the output through another spelling, "./DATA", must still count as the
  // same file, so the check cannot compare the path strings alone. The run is misuse (status 2),
  // and the input keeps its text.
  ScratchDir dir;
  write_file(dir.file("DATA"), "T\n");
  const ConvertRun same = convert({"to-table", dir.file("DATA"), dir.file("./DATA")});
  EXPECT_EQ(same.status, 2);
  EXPECT_EQ(same.err, "Output '" + dir.file("./DATA") + "' is the input file itself" + kHint);
  EXPECT_EQ(read_file(dir.file("DATA")), "T\n");

  // Help is not misuse: it exits with 0 and puts the usage on stdout. rfind(…, 0) == 0 checks that
  // usage line as a prefix of the output.
  const ConvertRun help = convert({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: tavrin-convert to-data TABLE FOLDER [--separator SEP] [--columns MAP] [--title TEXT]\n", 0), 0u);
}

// Whatever is wrong, the output is not made, and a DATA file already there is kept.
TEST(ConvertCommand, RejectedInputWritesNothing) {
  std::string many = kHeader;
  for (int g = 1; g <= 167; ++g) {
    for (int p = 0; p < 3; ++p) many += std::to_string(g) + ",0,90," + std::to_string(120 * p) + ",63.7,no\n";
  }
  // Past the bounds of every input: an 8 MB row (read in linear time, or this test would
  // not end), more rows or grains than an inversion holds.
  std::string long_row = std::string(kHeader) + "1,";
  // Each pass appends the data row as it stands, doubling it. The 2 bytes of "1," become 2 × 2^22
  // = 8,388,608 bytes after 22 passes, so column 65537 is the first byte past the line limit.
  for (int k = 0; k < 22; ++k) long_row += long_row.substr(long_row.find('\n') + 1);
  long_row += "\n";
  std::string too_many = kHeader, too_many_grains = "grain,phi1,Phi,phi2,e1,e2,e3\n";
  for (int r = 1; r <= 65536; ++r) too_many += "1,0,90,0,63.7,no\n";
  for (int g = 1; g <= 21846; ++g) too_many_grains += std::to_string(g) + ",0,0,0,1,0,0\n";
  struct Case {
    const char* name;
    const char* conversion;
    std::string input;
    std::string err;  // FILE stands for the input's path
  } cases[] = {
      {"bad rows", "to-data", std::string(kHeader) + "1,0,90,0,63.7,yes\n1,0,90,0,6x,no\n2,0,90,0,63.7,maybe\n",
       "FILE:3:10: Expected a number in 'pole_plunge', found '6x'\n"
       "FILE:4:15: Expected a twin state (yes/no, Y/N, twinned/untwinned, T/U, true/false, 1/0 or M/N, or x beside empty fields alone) in 'twinned', found 'maybe'\n"},
      {"more than 500 planes for a DATA file", "to-data", many,
       "FILE:502:1: Expected at most 500 twin planes for a DATA file, found 501\n"},
      {"grain above 999 for a DATA file", "to-data", std::string(kHeader) + "1000,0,90,0,63.7,yes\n",
       "FILE:2:1: Expected a grain number from 1 to 999 for a DATA file, found '1000'\n"},
      {"DATA record", "to-table", "T\nT\nT\nT\nT\nT\nT\nT\nT\nT\n0       0    0    0\n  258   5x         0    1\n",
       "FILE:12:9: Expected a whole number in columns 9-10, found '5x'\n"},
      {"EBSD grain", "ebsd", "grain,phi1,Phi,phi2,e1,e2,e3\n1,0,0,0,1,1,1\n1,0,0,0,1,1,1\n",
       "FILE:3:1: Expected one row per grain, found grain '1' again (first on line 2)\n"},
      {"a header without rows", "to-data", kHeader,
       "FILE:1:1: Expected rows of twin planes after the header row, found none: no DATA file is written\n"},
      {"an 8 MB row", "to-data", long_row, "FILE:2:65537: Expected a line of at most 65536 bytes, found a longer one\n"},
      {"binary", "to-data", std::string("grain,\x01\x00\x02\n", 10),
       "FILE:1:8: Expected text, found the byte '\\x00' (a binary file, or text in UTF-16 without its byte-order "
       "mark)\n"},
      {"UTF-16", "to-table", std::string("\xFF\xFEg\0r\0", 6),
       "FILE:1:1: Expected text in UTF-8, found a UTF-16 byte-order mark '\\xFF\\xFE'; save the file as UTF-8\n"},
      {"more planes than an inversion holds", "to-data", too_many,
       "FILE:65537:1: Expected at most 65535 twin planes, one a row, found more from this row on\n"},
      {"more grains than an inversion holds", "ebsd", too_many_grains,
       "FILE:21847:1: Expected at most 65535 twin planes, 3 a row (21845 rows), found more from this row on\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string input = dir.file("input");
    write_file(input, c.input);
    // to-data writes into a folder and the other conversions write a table, so the output name
    // follows the conversion. Neither output may exist after a rejected run.
    std::vector<std::string> args = {c.conversion, input, dir.file(std::string(c.conversion) == "to-data" ? "out" : "t.csv")};
    // Without --crystal-frame, an ebsd run stops as misuse with status 2, so the option is added
    // to reach the input checks.
    if (std::string(c.conversion) == "ebsd") args.insert(args.end(), {"--crystal-frame", "x-a"});
    const ConvertRun r = convert(args);
    EXPECT_EQ(r.status, 1);
    std::string want = c.err;
    // Replaces every "FILE", since a case such as "bad rows" reports two lines.
    for (std::size_t at; (at = want.find("FILE")) != std::string::npos;) want.replace(at, 4, input);
    EXPECT_EQ(r.err, want);
    EXPECT_EQ(r.out, "");
    // The scratch folder must hold the input alone: no output folder, table or partial file is
    // left behind.
    EXPECT_EQ(dir.listing(), std::vector<std::string>{"input"});
  }

  // A rejected to-data run into a folder that already holds a DATA file must leave that file's
  // text as it was and add nothing beside it. Here the twin state "perhaps" is what fails.
  ScratchDir dir;
  std::filesystem::create_directories(dir.file("out"));
  write_file(dir.file("out/DATA"), "the DATA of an earlier run\n");
  write_file(dir.file("t.csv"), std::string(kHeader) + "1,0,90,0,63.7,perhaps\n");
  EXPECT_EQ(convert({"to-data", dir.file("t.csv"), dir.file("out")}).status, 1);
  EXPECT_EQ(read_file(dir.file("out/DATA")), "the DATA of an earlier run\n");
  EXPECT_EQ(dir.listing(), (std::vector<std::string>{"out", "out/DATA", "t.csv"}));

  // A device without line ends is refused at its first bytes.
  const ConvertRun device = convert({"to-data", "/dev/zero", dir.file("zero")});
  EXPECT_EQ(device.status, 1);
  EXPECT_EQ(device.err, "/dev/zero:1:1: Expected text, found the byte '\\x00' (a binary file, or text in UTF-16 "
                        "without its byte-order mark)\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("zero")));

  // A missing input is a failed run (status 1), not misuse: the message carries the system's
  // reason and no help hint.
  const ConvertRun missing = convert({"to-table", dir.file("NO-SUCH-DATA"), dir.file("t2.csv")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "Cannot read '" + dir.file("NO-SUCH-DATA") + "': No such file or directory\n");
}

// A map made grains: one row per grain with its evidence and figures, which the grain
// reader takes back; a map that fails writes nothing.
TEST(ConvertCommand, AMapBecomesAGrainFile) {
  ScratchDir dir;
  // A one-phase .ctf grid of 8 by 4 points at step 2, with 11 fields for each point.
  std::string map = "Channel Text File\nJobMode\tGrid\nXCells\t8\nYCells\t4\nXStep\t2\nYStep\t2\nPhases\t1\n"
                    "4.99;4.99;17.061\t90;90;120\tCalcite\t7\t167\n"
                    "Phase\tX\tY\tBands\tError\tEuler1\tEuler2\tEuler3\tMAD\tBC\tBS\n";
  // The left four columns of points share the Euler angles 10/20/30 and the right four share
  // 100/60/5, so the map holds two grains of 16 points each.
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 8; ++c) {
      map += "1\t" + std::to_string(2 * c) + "\t" + std::to_string(2 * r) + "\t8\t0\t" +
             (c < 4 ? "10\t20\t30" : "100\t60\t5") + "\t0.5\t150\t200\n";
    }
  }
  write_file(dir.file("m.ctf"), map);
  const ConvertRun r = convert({"ebsd-map", dir.file("m.ctf"), dir.file("g.csv"), "--title", "Site 4"});
  ASSERT_EQ(r.status, 0) << r.err;
  // No --crystal-frame is given, so ebsd-map takes x-astar for a .ctf map and says so in its
  // report.
  EXPECT_EQ(r.out.rfind("Wrote " + dir.file("g.csv") + ": 2 grains; crystal frame x-astar (the .ctf default)\n", 0), 0u)
      << r.out;
  const tables::EbsdRead back = tables::read_ebsd(dir.file("g.csv"));
  EXPECT_TRUE(back.warnings.empty());
  EXPECT_EQ(back.title, "Site 4");
  ASSERT_EQ(back.grains.size(), 2u);
  // The second grain is the right half of the map, whose second Euler angle is 60.
  EXPECT_NEAR(back.grains[1].angles.Phi_deg, 60.0, 1e-3);
  const std::string text = read_file(dir.file("g.csv"));
  // Grain 1 carries the left half's angles 10, 20 and 30 as they stand in the map.
  EXPECT_NE(text.find("\n1,10,20,30,no,no,no,none,none,none,64,3,3,0,0,0\n"), std::string::npos) << text;

  write_file(dir.file("cut.ctf"), map.substr(0, map.size() - 20));
  const ConvertRun cut = convert({"ebsd-map", dir.file("cut.ctf"), dir.file("h.csv")});
  EXPECT_EQ(cut.status, 1);
  EXPECT_NE(cut.err.find("cut.ctf:41:1: Expected 11 fields as on line 10, found"), std::string::npos) << cut.err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("h.csv")));
}

TEST(ConvertCommand, EachConversionSaysWhatItWrote) {
  ScratchDir dir;
  write_file(dir.file("t.csv"), std::string(kHeader) + "3,0,90,0,63.7,yes\n3,0,90,120.4,63.7,no\n5,10,20,30,40,no\n");
  const ConvertRun to_data = convert({"to-data", dir.file("t.csv"), dir.file("run")});
  EXPECT_EQ(to_data.status, 0) << to_data.err;
  EXPECT_EQ(to_data.err, "");
  EXPECT_EQ(to_data.out, "Wrote " + dir.file("run/DATA") + " (2 grains, 3 planes, 1 twinned, 1 group) and " +
                             dir.file("run/PARAMETERS") + "\n" +
                             "Rounding to whole degrees moved a pole or c axis by at most 0.35 degrees (the pole of grain "
                             "3, line 3)\n");
  // Ten title lines (four written, six blank), the unapplied rotation record, then for each grain
  // a c-axis record and its pole records, then the end record 999. A pole record's trend field
  // holds 270 minus the trend: pole 0 is written as 270, 120.4 rounds to 120 and is written as
  // 150, and 30 is written as 240. M marks the twinned plane and N the untwinned one.
  EXPECT_EQ(read_file(dir.file("run/DATA")),
            "t\n"
            "GRAINS 2  PLANES 3  TWINNED 1  GROUPS 1\n"
            "WHOLE DEGREES: ROUNDING MOVED A POLE OR C AXIS BY AT MOST 0.35 DEG\n"
            "TWIN PLANES OF THE TABLE t.csv, MADE BY TAVRIN-CONVERT\n"
            "\n\n\n\n\n\n"
            "0       0    0    0\n"
            "    0   90         0    3\n"
            "  270   64         0    3    M\n"
            "  150   64         0    3    N\n"
            "   10   20         0    5\n"
            "  240   40         0    5    N\n"
            "  999    0         0    0\n");
  // The default run parameters, whose second line keeps every plane.
  EXPECT_EQ(read_file(dir.file("run/PARAMETERS")),
            "1 10000 90 12345 300 0 0     mode ntrial ipct iseed maxit noprt iverb\n"
            "0 0                          nsel nlist: every plane kept\n");

  // Reading the DATA file back gives whole degrees (63.7 → 64, 120.4 → 120), yes/no twin states,
  // and group 0 with empty rotation columns. The table's title is the DATA file's first title
  // line.
  const ConvertRun to_table = convert({"to-table", dir.file("run/DATA"), dir.file("back.csv")});
  EXPECT_EQ(to_table.status, 0) << to_table.err;
  EXPECT_EQ(to_table.out, "Wrote " + dir.file("back.csv") + ": 2 grains, 3 planes, 1 twinned\n");
  EXPECT_EQ(read_file(dir.file("back.csv")),
            "# Twin planes of the DATA file '" + dir.file("run/DATA") + "', made by tavrin-convert\n" +
                "# title: t\n"
                "grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned,group,rotation_1,rotation_2,rotation_3\n"
                "3,0,90,0,64,yes,0,,,\n"
                "3,0,90,120,64,no,0,,,\n"
                "5,10,20,30,40,no,0,,,\n");

  write_file(dir.file("g.csv"), "grain;phi1;Phi;phi2;e1;e2;e3\n11;0;0;0;1;0;0\n");
  // The grain file is separated by semicolons and no --separator is given, so the run finds the
  // separator from the file. With all Euler angles at 0 the c axis is vertical, and e1 = 1 makes
  // e1's row, the first of the three, the twinned one.
  const ConvertRun ebsd = convert({"ebsd", dir.file("g.csv"), dir.file("e.csv"), "--crystal-frame", "x-astar", "--map-x",
                                   "0/0", "--map-y", "270/0"});
  EXPECT_EQ(ebsd.status, 0) << ebsd.err;
  EXPECT_EQ(ebsd.out, "Wrote " + dir.file("e.csv") +
                          ": 1 grain, 3 planes, 1 twinned; crystal frame x-astar (X along a*, Y along b, Z along c); "
                          "map X 0/0, Y 270/0\n");
  // A table made from EBSD keeps decimals: the plunge 63.7339 is not rounded as it would be in a
  // DATA file.
  EXPECT_EQ(read_file(dir.file("e.csv")),
            "# Twin planes of the EBSD grains in '" + dir.file("g.csv") + "', made by tavrin-convert\n" +
                "# Crystal frame x-astar (X along a*, Y along b, Z along c); calcite cell a = 4.990, c = 17.061 "
                "angstrom\n"
                "# Sample frame: map X 0/0, Y 270/0 (trend/plunge); rows e1 (0 1 -1 8), e2 (-1 0 1 8), e3 (1 -1 0 8) "
                "of each grain\n"
                "# title: g\n"
                "grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned,group,rotation_1,rotation_2,rotation_3\n"
                "11,0,90,120,63.7339,yes,0,,,\n"
                "11,0,90,0,63.7339,no,0,,,\n"
                "11,0,90,240,63.7339,no,0,,,\n");
}

// The spreadsheet's own headers through a column map, the sample's name into the DATA
// title, and the warnings a run would give, here before anything is written.
TEST(ConvertCommand, ColumnMapTitleAndWarnings) {
  ScratchDir dir;
  // The table uses semicolons, decimal commas (63,7 and 0,6), T/U twin states and the
  // spreadsheet's own headers, which --columns maps. The "# title:" line supplies the title.
  write_file(dir.file("s.csv"),
             "# title: Site 4, from the spreadsheet\n"
             "Sample;Caz;Cpl;Paz;Ppl;T/U\n"
             "3;0;90;0;63,7;T\n3;0;90;120;0,6;U\n");
  const ConvertRun r = convert({"to-data", dir.file("s.csv"), dir.file("run"), "--columns",
                                "grain=Sample,c_trend=Caz,c_plunge=Cpl,pole_trend=Paz,pole_plunge=Ppl,twinned=T/U"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, dir.file("s.csv") + ":4:8: warning: Pole '120/0.6' of grain 3 lies 89.4 degrees from its c axis "
                                       "'0/90', outside 26 +- 3: an e plane's pole lies about 26 degrees from it\n");
  // The 38 characters are the 29 of the title line plus "GRAINS 1 ", since both rows belong to
  // grain 3.
  EXPECT_EQ(read_file(dir.file("run/DATA")).substr(0, 38), "Site 4, from the spreadsheet\nGRAINS 1 ");

  const ConvertRun titled =
      convert({"to-data", dir.file("s.csv"), dir.file("run2"), "--title", "Mont Ventoux", "--columns",
               "grain=Sample,c_trend=Caz,c_plunge=Cpl,pole_trend=Paz,pole_plunge=Ppl,twinned=T/U"});
  // --title takes precedence over the table's "# title:" line.
  EXPECT_EQ(titled.status, 0) << titled.err;
  EXPECT_EQ(read_file(dir.file("run2/DATA")).substr(0, 13), "Mont Ventoux\n");

  // A title that holds line ends stays one title line, and one comment line in a table.
  ASSERT_EQ(convert({"to-table", dir.file("run2/DATA"), dir.file("back.csv"), "--title", "Two\nlines,7,0"}).status, 0);
  // The line end becomes one space, and the title's commas do no harm inside the comment line.
  EXPECT_NE(read_file(dir.file("back.csv")).find("\n# title: Two lines,7,0\ngrain,"), std::string::npos);
  ASSERT_EQ(convert({"to-data", dir.file("back.csv"), dir.file("run3"), "--title", "Two\r\nlines"}).status, 0);
  // '\r' and '\n' each become a space, so "Two\r\nlines" gives two spaces.
  EXPECT_EQ(read_file(dir.file("run3/DATA")).substr(0, 16), "Two  lines\nGRAIN");

  // EBSD grains that are all untwinned: the run's warning about its kept planes.
  write_file(dir.file("g.csv"), "grain,phi1,Phi,phi2,e1,e2,e3\n11,0,0,0,0,0,0\n");
  const ConvertRun ebsd = convert({"ebsd", dir.file("g.csv"), dir.file("e.csv"), "--crystal-frame", "x-a"});
  EXPECT_EQ(ebsd.status, 0) << ebsd.err;
  EXPECT_EQ(ebsd.err, dir.file("g.csv") + ":2:1: warning: No twinned plane among the 3 planes kept: the inversion "
                                          "needs twinned and untwinned planes\n");

  // A grain file's own headers through the same column map.
  write_file(dir.file("h.csv"), "id;Euler 1;Euler 2;Euler 3;e1;e2;e3\n11;0;0;0;1;0;0\n");
  // Headers containing blanks map as well. The EBSD key is phi, as the column list in the misuse
  // cases shows, and no warning is printed.
  const ConvertRun mapped = convert({"ebsd", dir.file("h.csv"), dir.file("h-out.csv"), "--crystal-frame", "x-a",
                                     "--columns", "grain=id,phi1=Euler 1,phi=Euler 2,phi2=Euler 3"});
  EXPECT_EQ(mapped.status, 0) << mapped.err;
  EXPECT_EQ(mapped.err, "");
}

// A table written by attitude reads back as the same planes.
TEST(ConvertCommand, TablesByAttitudeReadBackAsTheirPoles) {
  ScratchDir dir;
  // The second pole, 120.4/-63.7, has a negative plunge, so it points upward.
  write_file(dir.file("t.csv"), std::string(kHeader) + "3,0,90,0,63.7,yes\n3,0,90,120.4,-63.7,no\n5,10,20,30,40,no\n");
  ASSERT_EQ(convert({"to-data", dir.file("t.csv"), dir.file("run")}).status, 0);
  // By attitude, each pole becomes its plane's dip direction and dip. The pole 0/64 gives 180/26;
  // the upward pole 120.4/-63.7 is taken by its downward end, 300/64, giving 120/26; and 30/40
  // gives 210/50.
  const ConvertRun r = convert({"to-table", dir.file("run/DATA"), dir.file("a.csv"), "--planes", "attitude"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string table = read_file(dir.file("a.csv"));
  EXPECT_NE(table.find("grain,c_trend,c_plunge,plane_dip_direction,plane_dip,twinned,group,rotation_1,rotation_2,"
                       "rotation_3\n3,0,90,180,26,yes,0,,,\n3,0,90,120,26,no,0,,,\n5,10,20,210,50,no,0,,,\n"),
            std::string::npos)
      << table;
  ASSERT_EQ(convert({"to-table", dir.file("run/DATA"), dir.file("p.csv")}).status, 0);
  const ConvertRun back = convert({"to-data", dir.file("a.csv"), dir.file("again")});
  ASSERT_EQ(back.status, 0) << back.err;
  // The two DATA files differ in their title lines, so both are compared from the rotation record
  // onward, the first line that starts with "0 ".
  EXPECT_EQ(read_file(dir.file("again/DATA")).substr(read_file(dir.file("again/DATA")).find("\n0 ")),
            read_file(dir.file("run/DATA")).substr(read_file(dir.file("run/DATA")).find("\n0 ")));
}

}  // namespace
}  // namespace tavrin::tables

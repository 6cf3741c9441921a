// The data checker on a clean pair of files and on spoiled copies of it: each spoiling
// is one that the run reads without complaint, or one whose error the warnings explain,
// and the whole list of warnings is compared.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "classic/data_check.h"

namespace tavrin::classic {
namespace {

namespace fs = std::filesystem;

// Two grains, c axes vertical, poles at 64 degrees of elevation (26 from the axis), a
// twinned and two untwinned planes each; a search long enough.
const std::string kParameters = "1 10000 100 7 300 0 0\n0 0\n";
const std::string kData =
    "T\n\n\n\n\n\n\n\n\n\n"
    "0       0    0    0\n"             // 11
    "    0   90         0    1\n"        // 12
    "    0   64         0    1    M\n"   // 13
    "  120   64         0    1    N\n"   // 14
    "  240   64         0    1    N\n"   // 15
    "    0   90         0    2\n"        // 16
    "    0   64         0    2    N\n"   // 17
    "  120   64         0    2    M\n"   // 18
    "  240   64         0    2    N\n"   // 19
    "  999\n";                           // 20

// text with its line n (from 1) replaced by `by`, which may hold several lines or none.
std::string with_line(const std::string& text, int n, const std::string& by) {
  // Lines are counted from 1 as they are read. When n is 0 or past the last line, the text comes
  // back unchanged apart from a final newline.
  std::istringstream in(text);
  std::string out;
  int k = 0;
  for (std::string line; std::getline(in, line);) {
    // Every line that is kept gets a newline back, including a last line that had none, so the
    // output always ends in '\n'.
    if (++k != n) {
      out += line + "\n";
    } else if (!by.empty()) {
      out += by + "\n";
    }
  }
  return out;
}

// Every M or N in the twin column turned into `to`.
std::string all_twin_letters(std::string text, char to) {
  // Only a line of exactly 30 characters is touched. A measurement record ends with its kind
  // letter in column 30 (index 29), while c-axis records (25 characters), the rotation record and
  // the end record are shorter and stay as they are.
  std::istringstream in(text);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (line.size() == 30 && (line[29] == 'M' || line[29] == 'N')) line[29] = to;
    out += line + "\n";
  }
  return out;
}

// The check of two texts written as PARAMETERS and DATA, shown as the program shows it:
// one warning a line, then the error; each line ends in '|'.
std::string checked(const std::string& parameters, const std::string& data) {
  // The counter and the process id give each call a folder of its own, so repeated calls and test
  // processes that run at the same time do not overwrite each other's P and D.
  static int counter = 0;
  const fs::path dir = fs::temp_directory_path() / ("tavrin-data-check-" + std::to_string(::getpid()) + "-" +
                                                    std::to_string(counter++));
  fs::create_directories(dir);
  std::ofstream(dir / "P", std::ios::binary) << parameters;
  std::ofstream(dir / "D", std::ios::binary) << data;
  // The files are named P and D on disk but passed with the labels PARAMETERS and DATA. Messages
  // cite the label, so the expected strings never depend on the scratch path.
  const InputCheck c = check_inputs({(dir / "P").string(), "PARAMETERS"}, {(dir / "D").string(), "DATA"});
  // The result is a value returned by check_inputs, so the folder can go before the warnings are
  // formatted.
  fs::remove_all(dir);
  std::string shown;
  // Warnings come first, then the error if there is one. An empty string therefore means no
  // warning and no error.
  for (const CheckWarning& w : c.warnings) shown += w.text() + "|\n";
  if (!c.error.empty()) shown += c.error + "|\n";
  return shown;
}

TEST(DataCheck, CleanFilesHaveNothingToSay) {
  // The untouched pair must produce neither a warning nor an error.
  EXPECT_EQ(checked(kParameters, kData), "");
  // Nor a second rotation group with a grain of the same number (its identifiers are 101 and up).
  EXPECT_EQ(checked(kParameters, with_line(kData, 20,
                                           "  400\n"
                                           "1      90    0    0\n"
                                           "    0   90         0    1\n"
                                           "    0   64         0    1    M\n"
                                           "  999")),
            "");
}

TEST(DataCheck, SpoiledDataGivesItsWarnings) {
  struct Case {
    const char* name;
    std::string data;
    std::string want;
  };
  // Shared prefix of the far-pole warning. Each case appends the identifiers and their angles to
  // the c axis, e.g. "1 (20.0), 302 (35.0)".
  const std::string far = "twin planes have their pole outside 26 +- 3 degrees from the c axis (TROP IMPORTANT in the report): ";
  // Columns are counted from 1. In "  1 2" the field spans columns 3-5 and the blank inside it is
  // dropped, giving 12. In the lower-case d case the d moves grain 2's c axis off the vertical, so
  // its three poles lie 64.0, 77.3 and 77.3 degrees from it and all three are reported.
  const Case cases[] = {
      {"digits split by a blank", with_line(kData, 13, "  1 2   64         0    1    M"),
       "DATA:13:3: warning: blank inside the number in columns 3-5 ('1 2'): read as 12|\n"},
      {"azimuth one column to the left", with_line(kData, 14, " 120    64         0    1    N"),
       "DATA:14:2: warning: '1' in column 2 lies between two fields and is not read|\n"
       "DATA:14:3: warning: number not right-aligned in columns 3-5 ('20 '): read as 20|\n"},
      {"rotation angle split", with_line(kData, 11, "1     9 0    0    0"),
       "DATA:11:6: warning: blank inside the number in columns 6-9 (' 9 0'): read as 90|\n"},
      {"twin letter in column 31: a c axis without planes",
       with_line(kData, 15, "  240   64         0    1     N"),
       "DATA:15:23: warning: c axis of grain 1 has no twin plane|\n"
       "DATA:15:31: warning: 'N' in column 31, next to the twin column 30, is not read: the record is read as a c axis|\n"},
      {"twin letter in column 29", with_line(kData, 19, "  240   64         0    2   N"),
       "DATA:19:23: warning: c axis of grain 2 has no twin plane|\n"
       "DATA:19:29: warning: 'N' in column 29, next to the twin column 30, is not read: the record is read as a c axis|\n"},
      {"digit in the twin column", with_line(kData, 14, "  120   64         0    1    4"),
       "DATA:14:30: warning: '4' in column 30, the twin column, is not a letter: the record is read as a twinned plane|\n"},
      {"lower-case n", with_line(kData, 14, "  120   64         0    1    n"),
       "DATA:14:30: warning: 'n' in column 30 marks a twinned plane: only an upper-case N marks an untwinned one|\n"},
      {"lower-case d under a pole", with_line(kData, 14, "  120   64    d    0    1    N"),
       "DATA:14:15: warning: 'd' in column 15 leaves the pole where it is: only an upper-case D takes it on the other "
       "side|\n"},
      {"lower-case d beside a c axis: stage readings", with_line(kData, 16, "    0   90    d    0    2"),
       "DATA:16:15: warning: 'd' in column 15 is read as the G side of the stage: only an upper-case D gives the D "
       "side|\n"
       "DATA:17:3: warning: 3 " + far + "2 (64.0), 302 (77.3), 602 (77.3)|\n"},
      {"digit in the side column", with_line(kData, 14, "  120   64    5    0    1    N"),
       "DATA:14:15: warning: '5' in column 15, the side column, is not a letter|\n"},
      {"plunge above 90", with_line(kData, 16, "    0   91         0    2"),
       "DATA:16:9: warning: plunge 91 of the c axis is outside 0 to 90|\n"},
      {"elevation above 90", with_line(kData, 14, "  120   95         0    1    N"),
       "DATA:14:3: warning: 1 twin plane has its pole outside 26 +- 3 degrees from the c axis (TROP IMPORTANT in the "
       "report): 301 (5.0)|\n"
       "DATA:14:9: warning: elevation 95 of the pole is outside 0 to 90|\n"},
      {"c axis with no planes", with_line(kData, 20, "    0   90         0    3\n  999"),
       "DATA:20:23: warning: c axis of grain 3 has no twin plane|\n"},
      {"deleted c-axis line", with_line(kData, 16, ""),
       "DATA:16:23: warning: twin plane of grain 2 is read with the c axis of grain 1 (line 12): the c-axis record of "
       "grain 2 may be missing|\n"},
      {"poles far from their c axis",
       with_line(with_line(kData, 13, "    0   70         0    1    M"), 18, "  120   55         0    2    M"),
       "DATA:13:3: warning: 2 " + far + "1 (20.0), 302 (35.0)|\n"},
      {"identifier built twice", with_line(kData, 20, "    0   90         0    1\n  120   64         0    1    N\n  999"),
       "DATA:21:23: warning: identifier 1 is built again (first at line 13): the report and the selection cannot tell "
       "the planes apart|\n"},
      {"tab before a field", with_line(kData, 14, "  120\t64         0    1    N"),
       "DATA:14:6: warning: tab in a record of fixed columns: the fields after it move to the next tab stop (1 record "
       "with tabs)|\n"},
      {"comma-separated line", with_line(kData, 14, "120,64,,0,1,N"),
       "DATA:14:1: warning: '12' in columns 1-2 lies between two fields and is not read|\n"
       "DATA:14:4: warning: comma in a record of fixed columns: DATA is not comma-separated, each field has its columns "
       "(1 record with commas)|\n"
       "DATA:14:6: warning: '4,,' in columns 6-8 lies between two fields and is not read|\n"
       "DATA:14:11: warning: '1,N' in columns 11-13 lies between two fields and is not read|\n"},
      {"byte-order mark", "\xEF\xBB\xBF" + kData,
       "DATA:1:1: warning: byte-order mark before the first line: its three bytes are read as characters of the line|\n"},
      {"every plane untwinned", all_twin_letters(kData, 'N'),
       "DATA:20:3: warning: no twinned plane among the 6 planes kept: the inversion needs twinned and untwinned "
       "planes|\n"},
      {"every plane twinned", all_twin_letters(kData, 'M'),
       "DATA:20:3: warning: no untwinned plane among the 6 planes kept: the inversion needs twinned and untwinned "
       "planes|\n"},
      {"azimuth 500 on the first c axis ends the data", with_line(kData, 12, "  500   90         0    1"),
       "DATA:12:3: warning: 8 lines after the end record (azimuth 500) are not read|\n"
       "DATA:12:3: warning: no twin plane is kept: the inversion needs twinned and untwinned planes|\n"},
  };
  // The whole warning text is compared, so an extra warning, a missing one or a change of order
  // fails the case, not only a wrong line.
  for (const Case& c : cases) EXPECT_EQ(checked(kParameters, c.data), c.want) << c.name;
}

TEST(DataCheck, SpoiledParametersGiveTheirWarnings) {
  struct Case {
    const char* name;
    std::string parameters;
    std::string want;
  };
  // The first record's numbers are mode, ntrial, ipct, iseed and then three more, and they may run
  // on to the next line. Selection identifiers sit in columns 1-3 and 5-7 with column 4 as a gap.
  // So " 1 302" reads " 1 " as 1 and "02 " as 2 and leaves '3' unread, and "302" alone leaves the
  // second field blank, read as 0. In the comma case the identifiers 1 and 302 are both read and
  // removed, which leaves four planes, none twinned.
  const Case cases[] = {
      {"ipct above 100", "1 10000 150 7 300 0 0\n0 0\n",
       "PARAMETERS:1:9: warning: ipct 150 is outside 1 to 100: more twinned planes are asked above the threshold than "
       "there are|\n"},
      {"ipct 0", "1 10000 0 7 300 0 0\n0 0\n",
       "PARAMETERS:1:9: warning: ipct 0 is outside 1 to 100: no twinned plane is asked above the threshold|\n"},
      {"ipct on the record's second line", "1 10000\n 150 7 300 0 0\n0 0\n",
       "PARAMETERS:2:2: warning: ipct 150 is outside 1 to 100: more twinned planes are asked above the threshold than "
       "there are|\n"},
      {"iseed 0", "1 10000 100 0 300 0 0\n0 0\n",
       "PARAMETERS:1:13: warning: iseed 0 makes every random draw 0: the search tries the same tensor at every "
       "trial|\n"},
      {"iseed 0 in a mode that draws nothing", "5 1 100 0 300 0 0\n0 0\n0 0 90 0 0.5\n", ""},
      {"mode 7", "7 1 100 7 300 0 0\n0 0\n0 0 0 0 0.5\n",
       "PARAMETERS:1:1: warning: mode 7 is not a search mode (1 to 6): every trial reads one more search record and "
       "uses only its R|\n"},
      {"few trials", "1 500 100 7 300 0 0\n0 0\n",
       "PARAMETERS:1:3: warning: ntrial 500 is below 10000: a search this short may miss the region of the best "
       "tensor|\n"},
      {"selection naming no plane", "1 10000 100 7 300 0 0\n1 2\n  1 999\n",
       "PARAMETERS:3:5: warning: identifier 999 of the selection matches no twin plane of DATA|\n"},
      {"selection list shorter than announced", "1 10000 100 7 300 0 0\n1 2\n302\n",
       "PARAMETERS:3:5: warning: identifier 0 of the selection matches no twin plane of DATA|\n"},
      {"selection list shifted", "1 10000 100 7 300 0 0\n1 2\n 1 302\n",
       "PARAMETERS:3:1: warning: number not right-aligned in columns 1-3 (' 1 '): read as 1|\n"
       "PARAMETERS:3:4: warning: '3' in column 4 lies between two fields and is not read|\n"
       "PARAMETERS:3:5: warning: number not right-aligned in columns 5-7 ('02 '): read as 2|\n"},
      {"tab in the selection list", "1 10000 100 7 300 0 0\n1 2\n  1\t302\n",
       "PARAMETERS:3:4: warning: tab in the selection list: the identifiers after it move to the next tab stop|\n"
       "PARAMETERS:3:5: warning: identifier 0 of the selection matches no twin plane of DATA|\n"},
      {"comma in the selection list", "1 10000 100 7 300 0 0\n1 2\n  1,302\n",
       "PARAMETERS:3:4: warning: comma in the selection list: each identifier has its 3 columns|\n"
       "PARAMETERS:3:4: warning: ',' in column 4 lies between two fields and is not read|\n"
       "DATA:20:3: warning: no twinned plane among the 4 planes kept: the inversion needs twinned and untwinned "
       "planes|\n"},
      {"selection rule 3", "1 10000 100 7 300 0 0\n3 1\n  1\n",
       "PARAMETERS:2:1: warning: nsel 3 is not 0, 1 or 2: it is read as 1, the listed planes are removed|\n"},
  };
  // Every case checks its parameters against the same clean DATA, so any DATA warning that appears
  // comes from the selection.
  for (const Case& c : cases) EXPECT_EQ(checked(c.parameters, kData), c.want) << c.name;
}

TEST(DataCheck, WarningsComeBeforeTheErrorTheyExplain) {
  // A spreadsheet's tab-separated export: every record is misread, and the file ends
  // before an end record.
  const std::string tabs = "T\n\n\n\n\n\n\n\n\n\n0\t0\t0\t0\n0\t90\t\t0\t1\n0\t64\t\t0\t1\tM\n";
  EXPECT_EQ(checked(kParameters, tabs),
            "DATA:11:2: warning: tab in a record of fixed columns: the fields after it move to the next tab stop (3 "
            "records with tabs)|\n"
            "DATA:11:16: warning: number not right-aligned in columns 16-19 (' 0  '): read as 0|\n"
            "DATA:12:1: warning: '0' in column 1 lies between two fields and is not read|\n"
            "DATA:12:3: warning: c axis has no twin plane|\n"
            "DATA:13:1: warning: '0' in column 1 lies between two fields and is not read|\n"
            "Attempt to read past end of file in file 'DATA' at line 14 (unit 4)|\n");

  // A byte-order mark before the first number of PARAMETERS: the run cannot read it.
  const std::string bom = checked("\xEF\xBB\xBF" + kParameters, kData);
  // Only the warning is compared exactly. The error need only start with the given text, so the
  // rest of its wording may vary.
  const std::string warning =
      "PARAMETERS:1:1: warning: byte-order mark before the first line: its three bytes are read as characters of the "
      "line|\n";
  EXPECT_EQ(bom.substr(0, warning.size()), warning);
  // rfind with position 0 tests for a prefix: it returns 0 only when the remainder starts with the
  // text.
  EXPECT_EQ(bom.substr(warning.size()).rfind("Illegal character in numeric input in file 'PARAMETERS' at line 1 (unit 3)", 0),
            0u)
      << bom;
}

TEST(DataCheck, PlanesTheSelectionRemovesStillHaveTheirIdentifiers) {
  // Plane 1 is removed: it still answers the list, and its pole, far from the axis, is not
  // counted (the report does not list it).
  const std::string data = with_line(kData, 13, "    0   70         0    1    M");
  // nsel 1 with one listed identifier, 1, removes plane 1. The list still matches it and its far
  // pole is not counted, so nothing is reported.
  EXPECT_EQ(checked("1 10000 100 7 300 0 0\n1 1\n  1\n", data), "");
}

TEST(DataCheck, FilesThatCannotBeOpenedAreNamed) {
  const InputCheck c = check_inputs({"/nonexistent/P", "PARAMETERS"}, {"/nonexistent/D", "DATA"});
  // The error names the label, not the path, and only PARAMETERS appears in it.
  EXPECT_EQ(c.error, "Could not open PARAMETERS file 'PARAMETERS'");
  EXPECT_TRUE(c.warnings.empty());
}

// The check writes nothing: it works where no scratch file can be made (a temporary
// folder that does not exist), and its per-trial search records with null values are read
// as the run reads them.
TEST(DataCheck, NeedsNoScratchFile) {
  // The folder is made before TMPDIR is pointed elsewhere. Whether the check then writes anything
  // is tested only by the redirected TMPDIR.
  const fs::path dir = fs::temp_directory_path() / ("tavrin-data-check-pure-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // ntrial 3 in mode 9 gives three search records. The second uses commas with empty fields, and
  // the third ends in "3*" after two numbers.
  std::ofstream(dir / "P", std::ios::binary) << "9 3 100 1 0 0 0\n0 0\n10 20 190 70 0.5\n11,21,190,70,,\n30 40 3*\n";
  std::ofstream(dir / "D", std::ios::binary) << kData;
  // The value is copied into a string because a later setenv may overwrite the text that getenv
  // returned.
  const char* const before = std::getenv("TMPDIR");
  const std::string kept = before ? before : "";
  ::setenv("TMPDIR", "/nonexistent/tavrin-check", 1);
  // With TMPDIR pointing at a folder that does not exist, any scratch file the check tried to make
  // would fail and surface as an error.
  const InputCheck c = check_inputs({(dir / "P").string(), "PARAMETERS"}, {(dir / "D").string(), "DATA"});
  // TMPDIR is restored, or unset if it had no value, so later tests in the same process find their
  // temporary folder again.
  if (before) {
    ::setenv("TMPDIR", kept.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  fs::remove_all(dir);
  // No error means all three search records, nulls included, were read.
  EXPECT_EQ(c.error, "");
  // nsel 0 keeps all six planes of kData.
  EXPECT_EQ(c.kept, 6);
}

}  // namespace
}  // namespace tavrin::classic

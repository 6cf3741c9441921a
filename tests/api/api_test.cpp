// The public interface: settings checked at the door, samples checked and read, the
// result the outputs render, progress and stopping, and the numbers of the command line.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "fixture_record.h"
#include "outputs/json_output.h"
#include "tavrin/tavrin.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(TAVRIN_SOURCE_DIR) / "examples";
const fs::path kReference = fs::path(TAVRIN_SOURCE_DIR) / "tests" / "e2e" / "reference";

std::string file_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A JSON document without its list of inputs (which names the files as given): every
// number of the run.
std::string numbers_of(const std::string& json) {
  const auto at = json.find("\"inputs\": [");
  if (at == std::string::npos) return json;
  const auto end = json.find(json.compare(at + 11, 1, "]") == 0 ? "]" : "\n  ]", at);
  return json.substr(0, at) + json.substr(json.find(',', end) + 1);
}

// The program's JSON for the given arguments, run in a scratch folder.
std::string program_json(const std::string& arguments) {
  const fs::path dir = fs::temp_directory_path() / ("tavrin-api-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string cmd = "cd '" + dir.string() + "' && '" + std::string(TAVRIN_EXE) + "' -q --json r.json " +
                          arguments + " </dev/null >/dev/null 2>err.txt";
  const int raw = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << arguments << ": " << file_text(dir / "err.txt");
  const std::string json = file_text(dir / "r.json");
  fs::remove_all(dir);
  return json;
}

TEST(Settings, EachOutOfRangeSettingIsNamedWithItsValue) {
  struct Case {
    void (*spoil)(Settings&);
    const char* message;
  };
  const Case cases[] = {
      {[](Settings& s) { s.mode = 7; }, "Setting 'mode' needs a search mode from 1 to 6, found '7'"},
      {[](Settings& s) { s.ntrial = 0; }, "Setting 'ntrial' needs a whole number of trials from 1 to 1000000000, found '0'"},
      {[](Settings& s) { s.ipct = 101; }, "Setting 'ipct' needs a whole per cent from 0 to 100, found '101'"},
      {[](Settings& s) { s.maxit = -1; }, "Setting 'maxit' needs a whole number of optimizer steps from 0 to 1000000, found '-1'"},
      {[](Settings& s) { s.bootstrap_seed = -1; }, "Setting 'bootstrap_seed' needs a whole number from 0 to 4294967295, found '-1'"},
      {[](Settings& s) { s.ipct_scan = IpctScanRange{90, 80, 5}; },
       "Setting 'ipct_scan' needs LO at most HI, found '90:80:5'"},
      {[](Settings& s) { s.restarts = 0; }, "Setting 'restarts' needs a whole number from 1 to 10000, found '0'"},
      {[](Settings& s) { s.jobs = -2; }, "Setting 'jobs' needs a whole number of threads from 0 to 1024, found '-2'"},
      {[](Settings& s) { s.crss_mpa = 0.0; }, "Setting 'crss_mpa' needs a stress in MPa above 0, found '0'"},
  };
  EXPECT_NO_THROW(Settings{}.validate());
  Settings two_by_likelihood;  // the likelihood's mixture of two events
  two_by_likelihood.method = Method::Likelihood;
  two_by_likelihood.tensors = TensorCount::Automatic;
  EXPECT_NO_THROW(two_by_likelihood.validate());
  for (const Case& c : cases) {
    Settings s;
    c.spoil(s);
    try {
      s.validate();
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const Error& e) {
      EXPECT_EQ(e.message(), c.message);
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(Error, ShowsWhereItWasFound) {
  EXPECT_STREQ(Error("t.csv", 3, 7, "Bad").what(), "t.csv:3:7: Bad");
  EXPECT_STREQ(Error("DATA", 12, 0, "Bad").what(), "DATA:12: Bad");
  EXPECT_STREQ(Error("P", 0, 0, "Bad").what(), "P: Bad");
}

Plane vertical_plane(int identifier, bool twinned) {
  // A pole 26 degrees from a vertical c axis, its glide direction in the plane.
  const float a = 26.0f * 3.14159265f / 180.0f;
  return Plane{{std::sin(a), 0.0f, std::cos(a)}, {-std::cos(a), 0.0f, std::sin(a)}, identifier, identifier, 0, twinned};
}

TEST(Sample, PlanesInMemoryAreChecked) {
  struct Case {
    Plane plane;
    const char* message;
  };
  Plane zero_id = vertical_plane(1, true);
  zero_id.identifier = 0;
  Plane long_pole = vertical_plane(2, true);
  long_pole.pole[2] = 2.0f;
  Plane no_glide = vertical_plane(3, false);
  no_glide.glide = {0.0f, 0.0f, 0.0f};
  const Case cases[] = {
      {zero_id, "Plane 0 (identifier 0) needs a positive identifier"},
      {long_pole, "Plane 0 (identifier 2) needs a unit pole"},
      {no_glide, "Plane 0 (identifier 3) needs a unit glide direction"},
  };
  for (const Case& c : cases) {
    try {
      Sample::from_planes({c.plane});
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const Error& e) {
      EXPECT_EQ(e.message(), c.message);
    }
  }
  EXPECT_EQ(Sample::from_planes({vertical_plane(1, true), vertical_plane(2, false)}).planes().size(), 2u);
}

TEST(Sample, FilesThatCannotBeReadRaiseErrorsWithTheirPlace) {
  const fs::path dir = fs::temp_directory_path() / ("tavrin-api-bad-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "t.csv") << "grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned\n1,10,80,200,60,yes\n"
                                  "1,10,95,100,60,no\n";
  std::ofstream(dir / "P") << "1 0 90 1 300 0 0\n0 0\n";
  try {
    Sample::from_table((dir / "t.csv").string());
    ADD_FAILURE() << "table accepted";
  } catch (const Error& e) {
    EXPECT_EQ(e.file(), (dir / "t.csv").string());
    EXPECT_EQ(e.line(), 3);
    EXPECT_GT(e.column(), 0);
  }
  try {
    Sample::from_classic((dir / "P").string(), (kExamples / "vertical-sigma1" / "DATA").string());
    ADD_FAILURE() << "PARAMETERS accepted";
  } catch (const Error& e) {
    EXPECT_EQ(e.file(), (dir / "P").string());
    EXPECT_EQ(e.line(), 1);
    EXPECT_EQ(e.message(), "Number of search trials must be at least 1, found '0'");
  }
  EXPECT_THROW(Sample::from_table((dir / "missing.csv").string()), Error);
  fs::remove_all(dir);
}

// EBSD grains give the planes of the table tavrin-convert makes of them with the same
// crystal frame (to within the table's decimals), and the other frame gives other planes.
TEST(Sample, EbsdGrainsGiveThePlanesOfTheirConvertedTable) {
  const fs::path dir = fs::temp_directory_path() / ("tavrin-api-ebsd-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string grains = (kExamples / "ebsd-inclined-section" / "grains.csv").string();
  const std::string convert = std::string(TAVRIN_CONVERT_EXE) + " ebsd '" + grains + "' '" + (dir / "t.csv").string() +
                              "' --crystal-frame x-a >/dev/null";
  ASSERT_EQ(std::system(convert.c_str()), 0);
  const Sample table = Sample::from_table((dir / "t.csv").string());
  fs::remove_all(dir);
  const Sample a = Sample::from_ebsd(grains, CrystalFrame::XAlongA);
  const Sample a_star = Sample::from_ebsd(grains, CrystalFrame::XAlongAStar);
  ASSERT_EQ(a.planes().size(), table.planes().size());
  ASSERT_EQ(a_star.planes().size(), table.planes().size());
  double far_a = 0.0, far_a_star = 0.0;
  for (std::size_t i = 0; i < a.planes().size(); ++i) {
    const Plane& p = a.planes()[i];
    const Plane& q = table.planes()[i];
    EXPECT_EQ(p.identifier, q.identifier);
    EXPECT_EQ(p.grain, q.grain);
    EXPECT_EQ(p.twinned, q.twinned);
    for (int k = 0; k < 3; ++k) {
      far_a = std::max(far_a, static_cast<double>(std::fabs(p.pole[k] - q.pole[k])));
      far_a_star = std::max(far_a_star, static_cast<double>(std::fabs(a_star.planes()[i].pole[k] - q.pole[k])));
    }
  }
  EXPECT_LT(far_a, 1e-4);
  EXPECT_GT(far_a_star, 1e-2);
}

// A map read by the library gives the planes of the grain file the converter writes of
// it (to its 0.0001 degree), says what it found, and carries that into the result.
TEST(Sample, AnEbsdMapIsTheGrainFileTheConverterWritesOfIt) {
  const fs::path dir = fs::temp_directory_path() / ("tavrin-api-ebsd-map-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string map = "Channel Text File\nJobMode\tGrid\nXCells\t12\nYCells\t6\nXStep\t1\nYStep\t1\nPhases\t1\n"
                    "4.99;4.99;17.061\t90;90;120\tCalcite\t7\t167\n"
                    "Phase\tX\tY\tBands\tError\tEuler1\tEuler2\tEuler3\tMAD\tBC\tBS\n";
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 12; ++c) {
      const char* angles = c < 4 ? "10\t20\t30" : c < 8 ? "100\t60\t5" : "230\t120\t70";
      map += "1\t" + std::to_string(c) + "\t" + std::to_string(r) + "\t8\t0\t" + angles + "\t0.5\t150\t200\n";
    }
  }
  const std::string path = (dir / "m.ctf").string(), grains = (dir / "g.csv").string();
  std::ofstream(path) << map;
  const std::string convert =
      std::string(TAVRIN_CONVERT_EXE) + " ebsd-map '" + path + "' '" + grains + "' >/dev/null";
  ASSERT_EQ(std::system(convert.c_str()), 0);
  const Sample from_map = Sample::from_ebsd_map(path);
  const Sample from_file = Sample::from_ebsd(grains, CrystalFrame::XAlongAStar);
  EbsdMapOptions strict;
  strict.twin_angle = 0.0;
  EXPECT_THROW((void)Sample::from_ebsd_map(path, "", strict), Error);
  EXPECT_THROW((void)Sample::from_ebsd_map((dir / "none.ctf").string()), Error);
  fs::remove_all(dir);
  ASSERT_EQ(from_map.planes().size(), 9u);
  ASSERT_EQ(from_file.planes().size(), 9u);
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(from_map.planes()[i].identifier, from_file.planes()[i].identifier);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(from_map.planes()[i].pole[k], from_file.planes()[i].pole[k], 1e-5);
  }
  ASSERT_TRUE(from_map.map_summary());
  EXPECT_EQ(from_map.map_summary()->grains_used, 3);
  EXPECT_TRUE(from_map.map_summary()->crystal_frame_by_default);
  EXPECT_FALSE(from_file.map_summary());
  EXPECT_EQ(from_map.title(), "EBSD map " + path);
  // The map holds no twin: there is nothing to invert, and no tensor is made up.
  Settings quick;
  quick.ntrial = 20;
  try {
    (void)analyze(from_map, quick);
    ADD_FAILURE() << "A map without a twinned plane was inverted";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("found 0 twinned and 9 untwinned"), std::string::npos) << e.what();
  }
}

// A map's axes turn the grains as the converter's --map-x and --map-y do; a map whose Y is
// not at right angles to its X is refused.
TEST(Sample, EbsdMapAxesAreTheConvertersAndMustBeSquare) {
  const fs::path dir = fs::temp_directory_path() / ("tavrin-api-map-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string grains = (kExamples / "ebsd-inclined-section" / "grains.csv").string();
  const std::string convert = std::string(TAVRIN_CONVERT_EXE) + " ebsd '" + grains + "' '" + (dir / "t.csv").string() +
                              "' --crystal-frame x-a --map-x 30/0 --map-y 120/60 >/dev/null";
  ASSERT_EQ(std::system(convert.c_str()), 0);
  const Sample table = Sample::from_table((dir / "t.csv").string());
  fs::remove_all(dir);
  const Sample mapped = Sample::from_ebsd(grains, CrystalFrame::XAlongA, MapAxes{30, 0, 120, 60});
  const Sample plain = Sample::from_ebsd(grains, CrystalFrame::XAlongA);
  ASSERT_EQ(mapped.planes().size(), table.planes().size());
  double far = 0.0, far_plain = 0.0;
  for (std::size_t i = 0; i < mapped.planes().size(); ++i) {
    for (int k = 0; k < 3; ++k) {
      far = std::max(far, static_cast<double>(std::fabs(mapped.planes()[i].pole[k] - table.planes()[i].pole[k])));
      far_plain = std::max(far_plain, static_cast<double>(std::fabs(plain.planes()[i].pole[k] - table.planes()[i].pole[k])));
    }
  }
  EXPECT_LT(far, 1e-4);
  EXPECT_GT(far_plain, 1e-2);
  try {
    (void)Sample::from_ebsd(grains, CrystalFrame::XAlongA, MapAxes{30, 0, 100, 60});
    ADD_FAILURE() << "a skew map was read";
  } catch (const Error& e) {
    EXPECT_EQ(e.message().rfind("Map Y '100/60' is not perpendicular to map X '30/0': they make ", 0), 0u) << e.message();
  }
}

// A table carries the warnings of `tavrin --check --data-csv` on it: here a pole 40
// degrees from its c axis.
TEST(Sample, TableCarriesTheCheckersWarnings) {
  const fs::path dir = fs::temp_directory_path() / ("tavrin-api-check-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string table = (dir / "t.csv").string();
  std::ofstream(table) << "grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned\n"
                          "1,155,4,175,22,yes\n"
                          "1,155,4,342,22,no\n"
                          "2,10,80,10,40,no\n";
  const std::string cmd = "cd '" + dir.string() + "' && '" + std::string(TAVRIN_EXE) +
                          "' --check --data-csv t.csv </dev/null >/dev/null 2>err.txt";
  (void)std::system(cmd.c_str());
  std::istringstream err(file_text(dir / "err.txt"));
  std::vector<std::string> expected;
  for (std::string line; std::getline(err, line);) expected.push_back(dir.string() + "/" + line);
  const Sample sample = Sample::from_table(table);
  fs::remove_all(dir);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(sample.warnings(), expected);
}

// A table held in memory is read as the same table in a file: the same planes to the
// bit, the same warnings and title, and its errors at the same places; it names no input.
TEST(Sample, TableInMemoryIsTheTableFile) {
  const fs::path dir = fs::temp_directory_path() / ("tavrin-api-text-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "site.csv").string();
  const std::string good = "Korn;C trend;C plunge;Pole trend;Pole plunge;Twinned\n"
                           "1;155,5;4;175;22,25;Y\n"
                           "1;155,5;4;342;2;N\n"
                           "2;10;80;10;40;N\n";
  const std::vector<std::pair<std::string, std::string>> columns = {{"grain", "Korn"}};
  std::ofstream(path) << good;
  const Sample file = Sample::from_table(path, columns);
  const Sample text = Sample::from_table_text(path, good, columns);
  ASSERT_EQ(text.planes().size(), 3u);
  for (std::size_t i = 0; i < file.planes().size(); ++i) {
    EXPECT_EQ(text.planes()[i].pole, file.planes()[i].pole);
    EXPECT_EQ(text.planes()[i].glide, file.planes()[i].glide);
    EXPECT_EQ(text.planes()[i].grain, file.planes()[i].grain);
  }
  EXPECT_FALSE(file.warnings().empty());
  EXPECT_EQ(text.warnings(), file.warnings());
  EXPECT_EQ(text.title(), file.title());
  EXPECT_TRUE(text.inputs().empty());

  const std::string spoiled = "grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned\n1,155,4,175,2x2,yes\n";
  std::ofstream(path) << spoiled;
  std::string from_file, from_text;
  try {
    (void)Sample::from_table(path);
  } catch (const Error& e) {
    from_file = e.what();
  }
  try {
    (void)Sample::from_table_text(path, spoiled);
  } catch (const Error& e) {
    from_text = e.what();
  }
  fs::remove_all(dir);
  EXPECT_EQ(from_file.rfind(path + ":2:", 0), 0u) << from_file;
  EXPECT_EQ(from_text, from_file);
}

// EBSD grains carry the checks a run makes on their planes (here grains 1 and 301, whose
// planes share identifiers), at their grain's line, and read headers named by columns.
TEST(Sample, EbsdGrainsCarryTheChecksAndTheirColumns) {
  const fs::path dir = fs::temp_directory_path() / ("tavrin-api-grains-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "g.csv").string();
  std::ofstream(path) << "grain,phi1,Euler 2,phi2,e1,e2,e3\n1,220.57,126.12,95.64,0,1,0\n301,120.35,9.03,50.47,1,0,0\n";
  const Sample sample = Sample::from_ebsd(path, CrystalFrame::XAlongA, {}, {{"phi", "Euler 2"}});
  EXPECT_EQ(sample.planes().size(), 6u);
  EXPECT_EQ(sample.warnings(),
            (std::vector<std::string>{
                path + ":3:1: warning: Plane identifier 301 is also that of grain 1 on line 2; the report will not "
                       "tell them apart",
                path + ":3:1: warning: Plane identifier 601 is also that of grain 1 on line 2; the report will not "
                       "tell them apart"}));
  for (const auto& columns : {std::vector<std::pair<std::string, std::string>>{{"c_trend", "Euler 2"}},
                              std::vector<std::pair<std::string, std::string>>{}}) {
    try {
      (void)Sample::from_ebsd(path, CrystalFrame::XAlongA, {}, columns);
      ADD_FAILURE() << "read with " << columns.size() << " columns named";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(columns.empty() ? "'Euler 2'" : "'c_trend'"), std::string::npos)
          << e.what();
    }
  }
  fs::remove_all(dir);
}

// The classic pair carries the warnings of `tavrin --check` on it.
TEST(Sample, ClassicPairCarriesTheCheckersWarnings) {
  const fs::path p = kReference / "small-trace" / "PARAMETERS";
  const Sample sample = Sample::from_classic(p.string(), (kReference / "small-trace" / "DATA").string());
  ASSERT_EQ(sample.warnings().size(), 1u);
  EXPECT_EQ(sample.warnings()[0], p.string() + ":1:3: warning: ntrial 200 is below 10000: a search this short may "
                                               "miss the region of the best tensor");
}

// The outputs of the command line, rendered from a result; a path that cannot be written
// raises an Error naming it, and leaves nothing behind.
TEST(Result, IsWrittenAsJsonAndFigure) {
  const Result r = outputs::testing::fixture_record();
  const fs::path dir = fs::temp_directory_path() / ("tavrin-api-out-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  write_json(r, (dir / "r.json").string());
  EXPECT_EQ(file_text(dir / "r.json"), json_text(r));
  write_figure(r, (dir / "r.svg").string());
  EXPECT_NE(file_text(dir / "r.svg").find("<svg"), std::string::npos);
  EXPECT_EQ(figure_svg(r), file_text(dir / "r.svg"));
  for (const char* name : {"missing/r.json", "missing/r.pdf"}) {
    const std::string path = (dir / name).string();
    try {
      if (fs::path(name).extension() == ".json") {
        write_json(r, path);
      } else {
        write_figure(r, path);
      }
      ADD_FAILURE() << "written: " << name;
    } catch (const Error& e) {
      EXPECT_EQ(e.file(), path);
      EXPECT_FALSE(e.message().empty());
    }
  }
  EXPECT_FALSE(fs::exists(dir / "missing"));
  fs::remove_all(dir);
}

// A result whose axis is not a number has no place on the page: the figure is refused with
// an Error, in text and as a file, rather than written with "nan" in it.
TEST(Result, FigureOfAnAxisThatIsNotANumberIsRefused) {
  Result r = outputs::testing::fixture_record();
  r.optimized.sigma2.plunge = std::nan("");
  try {
    (void)figure_svg(r);
    ADD_FAILURE() << "drawn";
  } catch (const Error& e) {
    EXPECT_EQ(e.message(), "Cannot draw the figure; a coordinate is not a finite number");
  }
  const fs::path dir = fs::temp_directory_path() / ("tavrin-api-nan-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  EXPECT_THROW(write_figure(r, (dir / "r.svg").string()), Error);
  EXPECT_TRUE(fs::is_empty(dir));
  fs::remove_all(dir);
}

// Stops at the first report of the given stage; counts every report.
class StopAt final : public Observer {
 public:
  explicit StopAt(std::optional<Stage> stage) : stage_(stage) {}
  bool on_progress(Stage stage, double fraction) override {
    ++calls;
    EXPECT_GE(fraction, 0.0);
    EXPECT_LE(fraction, 1.0);
    seen[static_cast<int>(stage)] = true;
    return !(stage_ && stage == *stage_);
  }
  int calls = 0;
  bool seen[3] = {false, false, false};

 private:
  std::optional<Stage> stage_;
};

TEST(Analyze, TheObserverHearsEveryStageAndStopsTheRun) {
  const Sample sample = Sample::from_table((kExamples / "table-vertical-sigma1" / "twins.csv").string());
  Settings settings;
  settings.ntrial = 300;
  settings.maxit = 30;
  settings.jobs = 1;
  StopAt none(std::nullopt);
  const Result r = analyze(sample, settings, &none);
  EXPECT_TRUE(none.seen[0] && none.seen[1] && none.seen[2]);
  EXPECT_GE(none.calls, 300 + 30);
  // A refusal ends the run at once: nothing is heard after it.
  StopAt search(Stage::Search);
  EXPECT_THROW(analyze(sample, settings, &search), Stopped);
  EXPECT_EQ(search.calls, 1);
  EXPECT_FALSE(search.seen[1]);
  StopAt optimizer(Stage::Optimizer);
  EXPECT_THROW(analyze(sample, settings, &optimizer), Stopped);
  EXPECT_GE(optimizer.calls, 300);
  EXPECT_LT(optimizer.calls, none.calls - 30);
  EXPECT_FALSE(optimizer.seen[2]);
}

// Every analysis tells its units as they end, and a stop asked in the middle of one ends
// the run at once, on one thread or two. The run asked for would take minutes; the stop
// must come well inside two seconds (its latency is measured in bench/stop-latency.sh).
TEST(Analyze, AnAnalysisIsHeardUnitByUnitAndStopsWhenAsked) {
  const Sample sample = Sample::from_table((kExamples / "table-vertical-sigma1" / "twins.csv").string());
  struct Case {
    const char* name;
    Settings settings;
    Stage stage;
  };
  std::vector<Case> cases;
  Settings base;
  base.ntrial = 3000;
  base.maxit = 100;
  Settings s = base;
  s.bootstrap = 2000;
  cases.push_back({"bootstrap", s, Stage::Bootstrap});
  s = base;
  s.restarts = 2000;
  cases.push_back({"restarts", s, Stage::Restarts});
  s = base;
  s.ipct_scan = IpctScanRange{60, 100, 5};
  s.restarts = 200;
  cases.push_back({"scan", s, Stage::IpctScan});
  s = base;
  s.method = Method::Likelihood;
  s.bootstrap = 2000;
  cases.push_back({"likelihood bootstrap", s, Stage::Bootstrap});
  s.tensors = TensorCount::Two;
  cases.push_back({"likelihood mixture's bootstrap", s, Stage::Bootstrap});
  s = base;
  s.tensors = TensorCount::Two;
  s.bootstrap = 2000;
  cases.push_back({"two tensors' bootstrap", s, Stage::Bootstrap});

  struct StopAfterUnits final : Observer {
    Stage stage;
    int units = 0, last_ended = 0;
    bool went_back = false;
    std::chrono::steady_clock::time_point asked{};
    explicit StopAfterUnits(Stage s) : stage(s) {}
    bool on_progress(Stage, double) override { return true; }
    bool on_report(const Progress& p) override {
      if (p.stage != stage) return true;
      units = p.units;
      if (p.units_ended < last_ended || p.units_ended > p.units) went_back = true;
      last_ended = p.units_ended;
      if (p.units_ended < 2) return true;
      asked = std::chrono::steady_clock::now();
      return false;
    }
  };
  for (Case& c : cases) {
    for (int jobs : {1, 2}) {
      c.settings.jobs = jobs;
      StopAfterUnits observer(c.stage);
      EXPECT_THROW(analyze(sample, c.settings, &observer), Stopped) << c.name;
      const auto latency = std::chrono::steady_clock::now() - observer.asked;
      EXPECT_GT(observer.units, 2) << c.name;
      EXPECT_FALSE(observer.went_back) << c.name;
      EXPECT_LT(latency, std::chrono::seconds(2)) << c.name << ", " << jobs << " jobs";
    }
  }
}

// The summary is the command line's, without the lines naming its files.
TEST(Analyze, SummaryIsTheCommandLines) {
  const std::string table = (kExamples / "table-vertical-sigma1" / "twins.csv").string();
  Settings settings;
  settings.ntrial = 500;
  const std::string summary = summary_text(analyze(Sample::from_table(table), settings));
  const fs::path dir = fs::temp_directory_path() / ("tavrin-api-summary-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string cmd = "'" + std::string(TAVRIN_EXE) + "' --ntrial 500 --data-csv '" + table + "' </dev/null >'" +
                          (dir / "out.txt").string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string out = file_text(dir / "out.txt");
  fs::remove_all(dir);
  EXPECT_EQ(out.substr(out.find('\n') + 1), summary);
  EXPECT_EQ(summary.rfind("Stress found", 0), 0u);
}

// The library and the command line give the same numbers to the bit: a table (with the
// settings of its PARAMETERS) and the classic pair of files.
TEST(Analyze, GivesTheNumbersOfTheCommandLine) {
  const std::string table = (kExamples / "table-vertical-sigma1" / "twins.csv").string();
  Settings settings;
  settings.ntrial = 2000;
  settings.seed = 25;
  settings.jobs = 2;
  const Result from_table = analyze(Sample::from_table(table), settings);
  EXPECT_EQ(numbers_of(json_text(from_table)),
            numbers_of(program_json("--ntrial 2000 --seed 25 --jobs 1 --data-csv '" + table + "'")));

  for (const char* set : {"small-trace", "groups-mode2", "misclass-mode3", "mode5-fixed"}) {
    const fs::path p = kReference / set / "PARAMETERS";
    const fs::path d = kReference / set / "DATA";
    const Sample sample = Sample::from_classic(p.string(), d.string());
    ASSERT_TRUE(sample.settings().has_value()) << set;
    const Result r = analyze(sample, *sample.settings());
    const std::string cli = program_json("'" + p.string() + "' '" + d.string() + "' OUTPUT");
    EXPECT_EQ(numbers_of(json_text(r)), numbers_of(cli)) << set;
    EXPECT_EQ(r.title, sample.title()) << set;
  }
}

// With a CRSS the result holds the differential stress, CRSS / tau_c in MPa; with a
// bootstrap also its 68% and 95% intervals from those of tau_c (the ends swapped), as the
// JSON states them.
TEST(Analyze, FillsTheDifferentialStress) {
  const Sample sample = Sample::from_table((kExamples / "table-vertical-sigma1" / "twins.csv").string());
  Settings settings;
  settings.ntrial = 500;
  settings.jobs = 1;
  EXPECT_FALSE(analyze(sample, settings).differential_stress);

  settings.crss_mpa = 10;
  const Result plain = analyze(sample, settings);
  ASSERT_TRUE(plain.differential_stress);
  EXPECT_EQ(plain.differential_stress->crss_mpa, 10);
  // The command line's numbers for this table: tau_c 0.10668413, so 93.7 MPa.
  EXPECT_EQ(plain.optimized.threshold, 0.1066841259598732f);
  EXPECT_EQ(plain.differential_stress->mpa, 10 / static_cast<double>(plain.optimized.threshold));
  EXPECT_NEAR(*plain.differential_stress->mpa, 93.73465742936557, 1e-9);
  EXPECT_EQ(plain.differential_stress->warning, "");
  EXPECT_FALSE(plain.differential_stress->interval_68);
  EXPECT_FALSE(plain.differential_stress->interval_95);

  settings.bootstrap = 20;
  const Result r = analyze(sample, settings);
  ASSERT_TRUE(r.differential_stress && r.uncertainty);
  const DifferentialStress& d = *r.differential_stress;
  EXPECT_EQ(d.mpa, plain.differential_stress->mpa);
  ASSERT_TRUE(d.interval_68 && d.interval_95);
  const Uncertainty& u = *r.uncertainty;
  EXPECT_EQ(d.interval_68->low, 10 / u.threshold_68.high);
  EXPECT_EQ(d.interval_68->high, 10 / u.threshold_68.low);
  EXPECT_EQ(d.interval_95->low, 10 / u.threshold_95.high);
  EXPECT_EQ(d.interval_95->high, 10 / u.threshold_95.low);
  EXPECT_NEAR(d.interval_95->low, 70.871139966956861, 1e-9);
  EXPECT_NEAR(d.interval_95->high, 98.227313868914962, 1e-9);
  EXPECT_LE(d.interval_95->low, d.interval_68->low);
  EXPECT_GE(d.interval_95->high, d.interval_68->high);
}

// Every bootstrap names what its cones are made of, in the result and in the JSON: the
// classic fit's and the likelihood mixture's are the grain bootstrap's own; the
// likelihood's of one tensor are widened by the bootstrap of its fitted model.
TEST(Analyze, EachBootstrapNamesWhatItsConesAreMadeOf) {
  const Sample sample = Sample::from_table((kExamples / "table-vertical-sigma1" / "twins.csv").string());
  struct Case {
    const char* name;
    Method method;
    TensorCount tensors;
    const char* expected;
  } cases[] = {
      {"classic", Method::Classic, TensorCount::One, "grain bootstrap"},
      {"likelihood", Method::Likelihood, TensorCount::One, "grain and model bootstrap"},
      {"likelihood, two tensors", Method::Likelihood, TensorCount::Two, "grain bootstrap"},
  };
  for (const Case& c : cases) {
    Settings settings;
    settings.ntrial = 500;
    settings.jobs = 1;
    settings.bootstrap = 6;
    settings.method = c.method;
    settings.tensors = c.tensors;
    const Result r = analyze(sample, settings);
    ASSERT_TRUE(r.uncertainty) << c.name;
    EXPECT_EQ(r.uncertainty->cone_method, c.expected) << c.name;
    EXPECT_NE(json_text(r).find(std::string("\"cone_method\": \"") + c.expected + "\""), std::string::npos) << c.name;
  }
}

// The gauges come only when asked for, beside the inversion's tensor and with cones from
// its bootstrap, and the library gives the command line's numbers for them to the bit.
TEST(Analyze, GaugesBesideTheInversion) {
  const std::string table = (kExamples / "table-vertical-sigma1" / "twins.csv").string();
  const Sample sample = Sample::from_table(table);
  Settings settings;
  settings.ntrial = 500;
  settings.jobs = 2;
  EXPECT_FALSE(analyze(sample, settings).gauges);

  settings.gauges = true;
  settings.bootstrap = 10;
  const Result r = analyze(sample, settings);
  ASSERT_TRUE(r.gauges && r.gauges->dynamic_analysis);
  const DynamicAnalysis& d = *r.gauges->dynamic_analysis;
  EXPECT_EQ(d.twinned_planes, r.counts.twinned);
  EXPECT_EQ(d.compression_axes.size(), static_cast<std::size_t>(d.twinned_planes));
  EXPECT_LE(d.within_45, d.twinned_planes);
  EXPECT_TRUE(d.cones);
  const std::vector<GaugeRow>& rows = r.gauges->side_by_side;
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].method, "inversion");
  EXPECT_EQ(rows[0].shortening->azimuth, r.optimized.sigma1.azimuth);
  EXPECT_TRUE(rows[1].available && rows[1].shortening_angle && rows[1].lengthening_angle);
  EXPECT_FALSE(rows[2].available);

  EXPECT_EQ(numbers_of(json_text(r)),
            numbers_of(program_json("--gauges on --bootstrap 10 --ntrial 500 --jobs 1 --data-csv '" + table + "'")));
}

}  // namespace
}  // namespace tavrin

// The shipped table and EBSD examples. The EBSD grains are made here: random
// orientations, in an inclined thin section, marked twinned where a known tensor puts
// the highest resolved shear stress. The test checks that the shipped files are what
// this makes (TAVRIN_WRITE_EXAMPLES=1 writes them anew), and that the program, given
// them through tavrin-convert, finds the tensor again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <regex>
#include <sstream>

#include "classic/classic_files.h"
#include "classic/classic_run.h"
#include "records/record_io.h"
#include "tables/data_reader.h"
#include "tables/ebsd_rows.h"
#include "tables/table_writer.h"
#include "tables/twin_planes.h"
#include "tables_fixture.h"

namespace tavrin::tables {
namespace {

using testing::read_file;
using testing::source_file;

// The example's settings, as examples/README.md gives them.
constexpr const char* kEbsdFolder = "examples/ebsd-inclined-section";
constexpr int kGrains = 160;
constexpr std::uint64_t kSeed = 2024;
constexpr TrendPlunge kMapX{30, 0};
constexpr TrendPlunge kMapY{120, 60};
constexpr TrendPlunge kSigma1{300, 30};
constexpr TrendPlunge kSigma3{120, 60};
constexpr double kRatio = 0.4;
constexpr double kTwinnedFraction = 0.4;

// Uniform in [0, 1) from the engine's bits alone, the same on every library.
double uniform(std::mt19937_64& rng) { return static_cast<double>(rng() >> 11) * 0x1.0p-53; }

double hundredths(double v) { return std::round(v * 100.0) / 100.0; }

// Reduced tensor, compression negative, as the program's misfit takes it: -(2 - R)/3 along
// sigma 1, (1 - 2R)/3 along sigma 2, (1 + R)/3 along sigma 3. Resolved shear stress of
// a plane: pole . S . glide.
double shear_stress(const TwinPlane& p) {
  const Vec3 a1 = line_vector(kSigma1.trend_deg, kSigma1.plunge_deg);
  const Vec3 a3 = line_vector(kSigma3.trend_deg, kSigma3.plunge_deg);
  const Vec3 a2 = cross(a3, a1);
  const double s[3] = {(kRatio - 2.0) / 3.0, (1.0 - 2.0 * kRatio) / 3.0, (kRatio + 1.0) / 3.0};
  const Vec3* axes[3] = {&a1, &a2, &a3};
  double tau = 0.0;
  for (int i = 0; i < 3; ++i) tau += s[i] * dot(p.pole, *axes[i]) * dot(p.glide, *axes[i]);
  return tau;
}

std::string ebsd_example() {
  std::mt19937_64 rng(kSeed);
  std::vector<EbsdGrain> grains;
  for (int k = 1; k <= kGrains; ++k) {
    // Uniform over orientations: phi1 and phi2 uniform, cos Phi uniform.
    EbsdGrain g;
    g.grain = k;
    g.angles.phi1_deg = hundredths(360.0 * uniform(rng));
    g.angles.Phi_deg = hundredths(std::acos(1.0 - 2.0 * uniform(rng)) * 180.0 / 3.14159265358979323846);
    g.angles.phi2_deg = hundredths(360.0 * uniform(rng));
    grains.push_back(g);
  }
  const std::vector<TwinRow> rows = ebsd_rows(grains, CrystalFrame::XAlongA, map_frame(kMapX, kMapY));
  const std::vector<TwinPlane> planes = twin_planes(rows);  // e1, e2, e3 of each grain in turn
  std::vector<double> tau;
  for (const TwinPlane& p : planes) tau.push_back(shear_stress(p));
  std::vector<double> sorted = tau;
  std::sort(sorted.begin(), sorted.end(), std::greater<>());
  const double threshold = sorted[static_cast<std::size_t>(kTwinnedFraction * static_cast<double>(sorted.size())) - 1];

  std::string text = "grain,phi1,Phi,phi2,e1,e2,e3\n";
  for (std::size_t k = 0; k < grains.size(); ++k) {
    char line[128];
    std::snprintf(line, sizeof line, "%d,%.2f,%.2f,%.2f,%d,%d,%d\n", static_cast<int>(grains[k].grain),
                  grains[k].angles.phi1_deg, grains[k].angles.Phi_deg, grains[k].angles.phi2_deg,
                  tau[3 * k] >= threshold ? 1 : 0, tau[3 * k + 1] >= threshold ? 1 : 0, tau[3 * k + 2] >= threshold ? 1 : 0);
    text += line;
  }
  return text;
}

std::string ebsd_truth() {
  const Vec3 a1 = line_vector(kSigma1.trend_deg, kSigma1.plunge_deg);
  const Vec3 a3 = line_vector(kSigma3.trend_deg, kSigma3.plunge_deg);
  const TrendPlunge s2 = trend_plunge(cross(a3, a1));
  const double s2_plunge = s2.plunge_deg + 0.0;  // no "-0.0"
  char text[512];
  std::snprintf(text, sizeof text,
                "# The stress tensor the twin states of grains.csv were marked from (%d grains, the %.0f %% of\n"
                "# their e planes of highest resolved shear stress twinned; crystal frame x-a; map X %s, Y %s).\n"
                "# Direction: azimuth clockwise from north; plunge: downward; both in degrees.\n"
                "#          direction  plunge\n"
                "sigma 1   %7.1f  %6.1f\nsigma 2   %7.1f  %6.1f\nsigma 3   %7.1f  %6.1f\nR           %.3f\n",
                kGrains, 100.0 * kTwinnedFraction,
                direction_text(kMapX.trend_deg, kMapX.plunge_deg).c_str(),
                direction_text(kMapY.trend_deg, kMapY.plunge_deg).c_str(), kSigma1.trend_deg, kSigma1.plunge_deg,
                s2.trend_deg, std::fabs(s2_plunge) < 0.05 ? 0.0 : s2_plunge, kSigma3.trend_deg, kSigma3.plunge_deg, kRatio);
  return text;
}

// The table example: the planes of examples/vertical-sigma1, as to-table writes them
// when run from the top of the repository.
std::string table_example() {
  const DataRead d = read_data(source_file("examples/vertical-sigma1/DATA"));
  return table_text(d.rows, {"Twin planes of the DATA file 'examples/vertical-sigma1/DATA', made by tavrin-convert",
                             "title: " + d.titles.front()});
}

TEST(ConvertExamples, ShippedFilesAreWhatTheirMakersGive) {
  struct File {
    std::string path;
    std::string text;
  } files[] = {
      {std::string(kEbsdFolder) + "/grains.csv", ebsd_example()},
      {std::string(kEbsdFolder) + "/TRUTH", ebsd_truth()},
      {"examples/table-vertical-sigma1/twins.csv", table_example()},
  };
  const bool rewrite = std::getenv("TAVRIN_WRITE_EXAMPLES") != nullptr;
  for (const File& f : files) {
    if (rewrite) testing::write_file(source_file(f.path), f.text);
    EXPECT_EQ(read_file(source_file(f.path)), f.text)
        << f.path << " differs from what this test makes; TAVRIN_WRITE_EXAMPLES=1 writes it anew";
  }
}

struct Found {
  TrendPlunge sigma[3];
  double ratio = -1.0;
  double misfit = -1.0;
};

// The program's whole run on a folder's PARAMETERS and DATA; the optimised solution of
// its report.
Found invert(const std::string& dir) {
  std::istringstream in;
  std::ostringstream out, err;
  records::Units units(in, out, err);
  EXPECT_TRUE(units.open(classic::kParametersUnit, dir + "/PARAMETERS", "old"));
  EXPECT_TRUE(units.open(classic::kDataUnit, dir + "/DATA", "old"));
  EXPECT_TRUE(units.open(classic::kOutputUnit, dir + "/OUTPUT", "unknown"));
  classic::run_classic(units);
  units.close_all();
  Found found;
  const std::string report = read_file(dir + "/OUTPUT");
  const std::regex axis(R"(SIGMA ([123])   DIRECTION +(\S+) +PENDAGE +(\S+))");
  const std::regex value(R"(VALEUR DE LA FONCTION +(\S+) +RAPPORT R +(\S+))");
  for (auto it = std::sregex_iterator(report.begin(), report.end(), axis); it != std::sregex_iterator(); ++it) {
    found.sigma[std::stoi((*it)[1]) - 1] = {std::stod((*it)[2]), std::stod((*it)[3])};  // the last solution wins
  }
  for (auto it = std::sregex_iterator(report.begin(), report.end(), value); it != std::sregex_iterator(); ++it) {
    found.misfit = std::stod((*it)[1]);
    found.ratio = std::stod((*it)[2]);
  }
  return found;
}

// EBSD grains -> table -> DATA and PARAMETERS -> the program: the tensor comes back and
// explains every twin state. Wrong crystallography, a wrong map frame or a wrong DATA
// convention would each turn the twin states against the geometry; the other crystal
// frame shows it, its planes turned 30 degrees about c.
TEST(ConvertExamples, TheProgramFindsTheTensorOfTheEbsdExample) {
  for (const char* frame : {"x-a", "x-astar"}) {
    SCOPED_TRACE(frame);
    testing::ScratchDir dir;
    const std::string table = dir.file("twins.csv");
    ASSERT_EQ(testing::convert({"ebsd", source_file(std::string(kEbsdFolder) + "/grains.csv"), table,
                                "--crystal-frame", frame, "--map-x", "30/0", "--map-y", "120/60"})
                  .status,
              0);
    const testing::ConvertRun to_data = testing::convert({"to-data", table, dir.file("run")});
    ASSERT_EQ(to_data.status, 0) << to_data.err;
    const Found found = invert(dir.file("run"));
    if (std::string(frame) == "x-astar") {
      EXPECT_GT(found.misfit, 1.0);
      continue;
    }
    // Many tensors near the true one explain every plane; sigma 3 may turn a few
    // degrees about sigma 1 among them.
    EXPECT_EQ(found.misfit, 0.0);
    const double apart1 = line_angle_deg(line_vector(found.sigma[0].trend_deg, found.sigma[0].plunge_deg),
                                         line_vector(kSigma1.trend_deg, kSigma1.plunge_deg));
    const double apart3 = line_angle_deg(line_vector(found.sigma[2].trend_deg, found.sigma[2].plunge_deg),
                                         line_vector(kSigma3.trend_deg, kSigma3.plunge_deg));
    EXPECT_LT(apart1, 5.0) << "sigma 1 found " << found.sigma[0].trend_deg << "/" << found.sigma[0].plunge_deg;
    EXPECT_LT(apart3, 10.0) << "sigma 3 found " << found.sigma[2].trend_deg << "/" << found.sigma[2].plunge_deg;
    EXPECT_NEAR(found.ratio, kRatio, 0.1);
  }
}

}  // namespace
}  // namespace tavrin::tables

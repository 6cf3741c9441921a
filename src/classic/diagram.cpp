// The threshold line and the two character diagrams that end the report.
//
// Notation: stresses of the reduced tensor scaled so that sigma 1, sigma 2, sigma 3
// are 1, R, 0 for the normal stress and as in the misfit for the shear stress. The
// first diagram places every twin plane by normal stress (left to right, 0..1 over
// 94 columns) and resolved shear stress (top to bottom, 0.5..-0.5 over 60 rows); the
// blank ellipse is the outer Mohr circle, inside which every plane of a tensor with
// 0 <= R <= 1 falls. The second diagram follows the same rows down and marks, on a
// 0..100 % scale, how many untwinned and twinned planes lie at or above each row.
#include "classic/diagram.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "classic/classic_files.h"
#include "records/record_io.h"

namespace tavrin::classic {

namespace {

constexpr int kRows = 61;
constexpr int kCols = 97;       // first diagram
constexpr int kWideCols = 111;  // second diagram
constexpr int kZeroRow = 31;    // zero shear stress
constexpr int kMidCol = 49;     // normal stress 0.5

constexpr char iblan = ' ';
constexpr char ipoin = '.';
constexpr char ietoil = '*';
constexpr char iun = '1';
constexpr char ide = '2';

// Symbol of each cell code: 1 untwinned, 2 twinned at or below the threshold, 3 twinned
// above it; 4 = {1, 2}, 5 = {1, 3}, 6 = {2, 3}, 7 all three.
constexpr char kSymbol[8] = {' ', '*', '1', '2', '3', '4', '5', '6'};

constexpr std::string_view kThreshold = "(T20,'SEUIL=  ',F8.4)";
// Each row goes out as one text (an A edit of the row's whole width writes the same
// characters as one A1 edit per cell, without an item per cell).
constexpr std::string_view kFirstTop = "('1','?',T5,A)";
constexpr std::string_view kFirstRow = "(T5,A)";
constexpr std::string_view kSecondTop = "('1',T5,'.',A)";
constexpr std::string_view kSecondRow = "(T5,'.',A)";

// Nearest whole number, halves away from zero; 0 for 0 and for a value that is not a number.
std::int32_t nearest(float v) {
  if (v < 0.0f) return static_cast<std::int32_t>(v - 0.5f);
  if (v > 0.0f) return static_cast<std::int32_t>(v + 0.5f);
  return 0;
}

// The set of kinds in a cell after a plane of kind k arrives.
std::int32_t add_kind(std::int32_t c, std::int32_t k) {
  if (c == 0) return k;
  if (c == k || c == 7) return c;
  if (c <= 3) return c + k + 1;
  return c + k == 7 ? 7 : c;
}

}  // namespace

void write_diagrams(records::Units& u, const core::StressParameters& t, float threshold,
                    const core::TwinDataSet& data) {
  records::write(u, kOutputUnit, kThreshold, threshold);

  const core::RotationMatrix rm = core::euler_rotation(t.x[0], t.x[1], t.x[2]);
  const float R = t.x[3];

  // First diagram: the ellipse background, then the planes. Index 0 of each array unused.
  std::array<std::array<char, kWideCols + 1>, kRows + 1> grid{};
  std::array<std::array<std::int32_t, kCols + 1>, kRows + 1> code{};
  std::array<std::int32_t, kRows + 1> n_untwinned{};
  std::array<std::int32_t, kRows + 1> n_twinned{};
  std::int32_t N1 = 0, N2 = 0;

  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) {
      const float X = static_cast<float>(kMidCol - col);
      const float Y = static_cast<float>(kZeroRow - row);
      const bool outside = (X / 47.0f) * (X / 47.0f) + (Y / 30.0f) * (Y / 30.0f) > 1.0f;
      grid[row][col] = outside ? ipoin : iblan;
    }
  }

  for (int i = 0; i < data.size(); ++i) {
    const core::TwinPlane plane = data.plane(i);
    const core::PlaneStress ps = core::plane_stress(rm, R, plane.pole, plane.glide);
    const float tau = ps.shear;
    const float sn = ps.normal;

    const float xs = 2.0f * sn - 1.0f;
    const float ys = 2.0f * tau;
    // With unit, perpendicular pole and glide and 0 <= R <= 1 (or R not a number, which
    // lands in the centre), |xs| and |ys| stay within 1 and the cell within the grid.
    const std::int32_t row = kZeroRow - nearest(30.0f * ys);
    const std::int32_t col = kMidCol + nearest(47.0f * xs);
    std::int32_t k;
    if (!data.twinned(i)) {
      k = 1;
      N1 = N1 + 1;
      n_untwinned[row] = n_untwinned[row] + 1;
    } else {
      k = tau > threshold ? 3 : 2;
      N2 = N2 + 1;
      n_twinned[row] = n_twinned[row] + 1;
    }
    code[row][col] = add_kind(code[row][col], k);
  }

  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) {
      if (code[row][col] > 0) grid[row][col] = kSymbol[code[row][col]];
    }
    records::write(u, kOutputUnit, row == 1 ? kFirstTop : kFirstRow, std::string_view(&grid[row][1], kCols));
  }

  // Second diagram: cumulative percentages down the same rows.
  std::int32_t c1 = 0, c2 = 0;
  for (int row = 1; row <= kRows; ++row) {
    std::array<char, kWideCols + 1> line;
    line.fill(iblan);
    if (row == kZeroRow) {
      for (int col = 1; col <= kWideCols; ++col) {
        if (col % 5 != 0) line[col] = ipoin;
      }
    }
    c1 = c1 + n_untwinned[row];
    c2 = c2 + n_twinned[row];
    // A kind absent from the data has no percentage and gets no mark.
    const bool has1 = N1 > 0, has2 = N2 > 0;
    const std::int32_t p1 = has1 ? (100 * c1) / N1 : 0;
    const std::int32_t p2 = has2 ? (100 * c2) / N2 : 0;
    if (has1 && has2 && p1 == p2) {
      line[p1 + 1] = ide;
    } else {
      if (has1) line[p1 + 1] = ietoil;
      if (has2) line[p2 + 1] = iun;
    }
    records::write(u, kOutputUnit, row == 1 ? kSecondTop : kSecondRow, std::string_view(&line[1], kWideCols));
  }
}

}  // namespace tavrin::classic

// The grid of an EBSD map: its points row by row, in the order the file lists them,
// each row at y = y0 + row * ystep and each point at x = x0 + column * xstep, shifted by
// xstep / 2 on the odd rows (from 0) of a hexagonal grid. Rows 0, 2, 4... hold
// cols_even points, rows 1, 3, 5... cols_odd (equal on a square grid). Coordinates are
// those of the file (map units, usually micrometres), X and Y the map's axes.
//
// Neighbours: the 4 nearest on a square grid (left, right, above, below), the 6 nearest
// on a hexagonal one (left, right, two above, two below).
//
// GridTracker places the points of a file as it reads them against what the header
// announces; what the header leaves out it measures from the first rows (the step along
// X from the first two points, the number of columns where y first changes, the row
// spacing from the first point of row 1).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavrin::maps {

struct MapGrid {
  bool hexagonal = false;
  std::int64_t rows = 0;
  std::int64_t cols_even = 0, cols_odd = 0;
  double x0 = 0.0, y0 = 0.0, xstep = 1.0, ystep = 1.0;

  std::int64_t pixels() const { return (rows + 1) / 2 * cols_even + rows / 2 * cols_odd; }
  std::int64_t row_start(std::int64_t row) const { return (row + 1) / 2 * cols_even + row / 2 * cols_odd; }
  std::int64_t columns(std::int64_t row) const { return row % 2 == 0 ? cols_even : cols_odd; }
  double x(std::int64_t row, std::int64_t column) const {
    return x0 + static_cast<double>(column) * xstep + (hexagonal && row % 2 == 1 ? 0.5 * xstep : 0.0);
  }
  double y(std::int64_t row) const { return y0 + static_cast<double>(row) * ystep; }
  // The row and column of the point nearest (x, y), if it lies within half a step of one.
  std::optional<std::pair<std::int64_t, std::int64_t>> point_at(double x, double y) const;
  // "square grid 30 x 30, step 1 x 1" and its sibling.
  std::string description() const;
};

// Calls visit(a, b) once for every pair of neighbouring points a < b (pixel indices).
template <typename Visit>
void for_each_neighbour_pair(const MapGrid& grid, Visit&& visit) {
  for (std::int64_t r = 0; r < grid.rows; ++r) {
    const std::int64_t start = grid.row_start(r), n = grid.columns(r);
    for (std::int64_t c = 0; c + 1 < n; ++c) visit(start + c, start + c + 1);
    if (r + 1 >= grid.rows) continue;
    const std::int64_t below = grid.row_start(r + 1), m = grid.columns(r + 1);
    if (!grid.hexagonal) {
      for (std::int64_t c = 0; c < n && c < m; ++c) visit(start + c, below + c);
      continue;
    }
    // The next row is shifted half a step right of this one (r even) or left (r odd):
    // point c touches columns c - 1 and c of it, or c and c + 1.
    const std::int64_t first = r % 2 == 0 ? -1 : 0;
    for (std::int64_t c = 0; c < n; ++c) {
      for (std::int64_t k = c + first; k <= c + first + 1; ++k) {
        if (k >= 0 && k < m) visit(start + c, below + k);
      }
    }
  }
}

// What a header says of its grid; what it leaves out is nullopt.
struct AnnouncedGrid {
  std::optional<bool> hexagonal;
  std::optional<std::int64_t> rows, cols_even, cols_odd;
  std::optional<double> xstep, ystep;
};

class GridTracker {
 public:
  explicit GridTracker(const AnnouncedGrid& announced);
  // Places the next point; returns why it does not fit the grid (which coordinate is
  // wrong: 'x' or 'y', and the message), or nothing.
  struct Misfit {
    char coordinate;
    std::string message;
  };
  std::optional<Misfit> place(double x, double y);
  std::int64_t placed() const { return placed_; }
  // The grid of the points placed, once all are read; its problem (a short or long
  // list of points) when it cannot be completed.
  std::optional<std::string> finish();
  const MapGrid& grid() const { return grid_; }

 private:
  AnnouncedGrid announced_;
  MapGrid grid_;
  bool cols_known_ = false, xstep_known_ = false, rows1_known_ = false;
  std::int64_t placed_ = 0, row_ = 0, col_ = 0;
};

}  // namespace tavrin::maps

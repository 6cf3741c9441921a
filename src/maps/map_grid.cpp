/*
 * MapGrid converts between row and column and file coordinates. GridTracker rebuilds a grid from
 * the points of a file. place is called once per point in file order, then finish once at the end.
 * The tracker takes what the header announces, measures the rest from the first rows, and checks
 * every later point against its expected position. place reports the first misfit with the
 * coordinate at fault; finish settles the row count or says why the list of points is short or
 * long.
 */
#include "maps/map_grid.h"

#include <cmath>
#include <cstdio>

#include "tables/diagnostics.h"

namespace tavrin::maps {

namespace {
// How far a point may lie from its place on the grid, as a share of the step: files
// round their coordinates to a few decimals.
constexpr double kPlaceTolerance = 0.02;
// The row spacing of a hexagonal grid per unit of xstep. With xstep 2, rows lie 1.732 apart.
const double kHexRowSpacing = std::sqrt(3.0) / 2.0;

std::string text(double v) { return tables::number_text(v); }
}  // namespace

std::optional<std::pair<std::int64_t, std::int64_t>> MapGrid::point_at(double x, double y) const {
  if (!(std::isfinite(x) && std::isfinite(y)) || rows <= 0) return std::nullopt;
  // The row is found by rounding first, and the half-step shift is applied only once the row is
  // known to be odd. For y0 0, ystep 1 and y 2.4, the point is on row 2.
  const double r = std::nearbyint((y - y0) / ystep);
  if (r < 0.0 || r >= static_cast<double>(rows)) return std::nullopt;
  const auto row = static_cast<std::int64_t>(r);
  const double shift = hexagonal && row % 2 == 1 ? 0.5 * xstep : 0.0;
  const double c = std::nearbyint((x - x0 - shift) / xstep);
  if (c < 0.0 || c >= static_cast<double>(columns(row))) return std::nullopt;
  return std::pair{row, static_cast<std::int64_t>(c)};
}

std::string MapGrid::description() const {
  std::string out = hexagonal ? "hexagonal grid " : "square grid ";
  out += std::to_string(rows) + " rows of " + std::to_string(cols_even);
  if (cols_odd != cols_even) out += " and " + std::to_string(cols_odd);
  out += " points, step " + text(xstep) + " x " + text(ystep);
  return out;
}

GridTracker::GridTracker(const AnnouncedGrid& announced) : announced_(announced) {
  // The columns count as known only when both counts are positive. A header giving 0 leaves them
  // to be measured from the first row.
  if (announced.cols_even) {
    grid_.cols_even = *announced.cols_even;
    grid_.cols_odd = announced.cols_odd.value_or(*announced.cols_even);
    cols_known_ = grid_.cols_even > 0 && grid_.cols_odd > 0;
  }
  if (announced.xstep && *announced.xstep > 0.0) {
    grid_.xstep = *announced.xstep;
    xstep_known_ = true;
  }
  grid_.hexagonal = announced.hexagonal.value_or(false);
}

std::optional<GridTracker::Misfit> GridTracker::place(double x, double y) {
  // Once the header's row count is reached, every further point is one too many. row_start at that
  // row is the total number of announced points.
  if (announced_.rows && cols_known_ && row_ >= *announced_.rows) {
    return Misfit{'x', "Found more points than the " + std::to_string(grid_.row_start(*announced_.rows)) +
                           " the header announces"};
  }
  // The first point only fixes the origin; nothing is checked against it.
  if (placed_ == 0) {
    grid_.x0 = x;
    grid_.y0 = y;
  } else {
    const double tol_x = kPlaceTolerance * grid_.xstep;
    // While the width is unknown, a change of y beyond the tolerance ends row 0. The x tolerance
    // is used because the row spacing is not yet known.
    if (!cols_known_ && row_ == 0 && std::fabs(y - grid_.y0) > tol_x) {
      // The first change of y starts row 1: the first row's length is the grid's width.
      grid_.cols_even = grid_.cols_odd = col_;
      cols_known_ = true;
      row_ = 1;
      col_ = 0;
    }
    if (!xstep_known_) {
      // The step along X comes from the second point and must be positive.
      grid_.xstep = x - grid_.x0;
      if (!(grid_.xstep > 0.0)) return Misfit{'x', "Expected X to grow along the first row, found " + text(x)};
      xstep_known_ = true;
    }
    // The first point of row 1 decides the kind of grid. An X equal to x0 means square; an X half
    // a step past x0 means hexagonal. With x0 0 and step 2, X 0 is square, X 1 is hexagonal, and
    // anything else is refused.
    if (row_ == 1 && col_ == 0 && !rows1_known_) {
      const double step = grid_.xstep, dx = x - grid_.x0, dy = y - grid_.y0, tol = kPlaceTolerance * step;
      const bool shifted = std::fabs(dx - 0.5 * step) <= tol;
      if (!shifted && std::fabs(dx) > tol) {
        return Misfit{'x', "Expected X " + text(grid_.x0) + " or " + text(grid_.x0 + 0.5 * step) +
                               " at the start of the second row, found " + text(x)};
      }
      if (announced_.hexagonal && *announced_.hexagonal != shifted) {
        return Misfit{'x', std::string("Expected the second row ") + (shifted ? "not " : "") +
                               "shifted by half a step on the header's " +
                               (*announced_.hexagonal ? "hexagonal" : "square") + " grid, found X " + text(x)};
      }
      grid_.hexagonal = shifted;
      // The row spacing is chosen in order: the header's YStep if dy agrees with it within 2%,
      // then the hexagonal spacing on a shifted row, then dy itself when the header gives none and
      // dy is positive. Otherwise the point is a misfit.
      if (announced_.ystep && std::fabs(dy - *announced_.ystep) <= kPlaceTolerance * *announced_.ystep) {
        grid_.ystep = *announced_.ystep;
      } else if (shifted && std::fabs(dy - kHexRowSpacing * step) <= tol) {
        grid_.ystep = kHexRowSpacing * step;  // a hexagonal grid's rows, whatever YStep says
      } else if (!announced_.ystep && dy > 0.0) {
        grid_.ystep = dy;
      } else {
        return Misfit{'y', "Expected Y " + text(grid_.y0 + announced_.ystep.value_or(step)) +
                               " on the second row of the grid, found " + text(y)};
      }
      rows1_known_ = true;
    }
    const double ex = grid_.x(row_, col_), ey = grid_.y(row_);
    if (std::fabs(x - ex) > tol_x) {
      return Misfit{'x', "Expected X " + text(ex) + " at row " + std::to_string(row_ + 1) + ", column " +
                             std::to_string(col_ + 1) + " of the grid, found " + text(x)};
    }
    if (row_ > 0 && std::fabs(y - ey) > kPlaceTolerance * grid_.ystep) {
      return Misfit{'y', "Expected Y " + text(ey) + " at row " + std::to_string(row_ + 1) + " of the grid, found " +
                             text(y)};
    }
    // Row 0's Y can only be checked once the width is fixed; before that, a change of y is how row
    // 0 ends.
    if (row_ == 0 && cols_known_ && std::fabs(y - grid_.y0) > tol_x) {
      return Misfit{'y', "Expected Y " + text(grid_.y0) + " on the first row of the grid, found " + text(y)};
    }
  }
  ++placed_;
  ++col_;
  // The point is counted and the cursor advanced, wrapping to the next row at the row's length.
  // While the width is unknown, col_ keeps counting along row 0.
  if (cols_known_ && col_ >= grid_.columns(row_)) {
    ++row_;
    col_ = 0;
  }
  return std::nullopt;
}

std::optional<std::string> GridTracker::finish() {
  // If y never changed, every point lay on one row, and its length is the width.
  if (!cols_known_) {
    grid_.cols_even = grid_.cols_odd = col_;
    row_ = col_ > 0 ? 1 : 0;
    col_ = 0;
    cols_known_ = true;
  }
  // Without a second row, the spacing falls back to the header's YStep, then to xstep.
  if (!rows1_known_) grid_.ystep = announced_.ystep.value_or(grid_.xstep);
  // rows is set to the announced count, so the message's pixels() gives the header's total.
  if (announced_.rows && (row_ != *announced_.rows || col_ != 0)) {
    grid_.rows = *announced_.rows;
    return "The map ends after " + std::to_string(placed_) + " of the " + std::to_string(grid_.pixels()) +
           " points its header announces";
  }
  if (col_ != 0) {
    return "The map ends after " + std::to_string(col_) + " of the " + std::to_string(grid_.columns(row_)) +
           " points of its last row";
  }
  grid_.rows = row_;
  if (placed_ == 0) return std::string("The map holds no point");
  return std::nullopt;
}

}  // namespace tavrin::maps

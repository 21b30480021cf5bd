/*
 * Lays out trial-circle centres from three corners and two interval counts, and words the
 * refusals. An empty grid is the refusal signal: callers test for it, then ask GridTooLargeText,
 * which recounts the nodes to pick its wording.
 */
#include "analysis/searches/centre_grid.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace orv {

TCenterGrid BuildCenterGrid(const TCentersData& grid) {
  const std::int32_t nx = std::max<std::int32_t>(grid.FXIntervals, 0);
  const std::int32_t ny = std::max<std::int32_t>(grid.FYIntervals, 0);
  const auto finite = [](const TDoublePoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
  if (!finite(grid.P1) || !finite(grid.P2) || !finite(grid.P4)) return {};
  // Widened before the + 1, which would overflow 32 bits at the largest count; the product still
  // fits 64 bits.
  const std::int64_t nodes = (static_cast<std::int64_t>(nx) + 1) * (static_cast<std::int64_t>(ny) + 1);
  if (nodes > MaxCenterGridNodes) return {};

  // A zero count has no spacing: its single row or column stays on P1.
  const double dx = nx > 0 ? (grid.P1.x - grid.P2.x) / nx : 0.0;
  // The spacing is signed, so corners may lie in either order: P1.y = 0, P4.y = 10, ny = 5 gives
  // dy = -2, and j = 3 lands on 6.
  const double dy = ny > 0 ? (grid.P1.y - grid.P4.y) / ny : 0.0;
  TCenterGrid result(static_cast<std::size_t>(nx) + 1);
  for (std::int32_t i = 0; i <= nx; ++i) {
    auto& row = result[static_cast<std::size_t>(i)];
    row.resize(static_cast<std::size_t>(ny) + 1);
    for (std::int32_t j = 0; j <= ny; ++j) {
      row[static_cast<std::size_t>(j)] = TDoublePoint{grid.P1.x - i * dx, grid.P1.y - j * dy, 0.0};
    }
  }
  return result;
}

std::string GridTooLargeText(const TCentersData& grid) {
  const std::int64_t nx = std::max<std::int64_t>(grid.FXIntervals, 0) + 1;
  const std::int64_t ny = std::max<std::int64_t>(grid.FYIntervals, 0) + 1;
  // A count within the bound means non-finite corners emptied the grid, so no count is quoted.
  if (nx * ny <= MaxCenterGridNodes) return MsgGridTooLarge;
  return fmt::format("{} This one has {} x {} = {} nodes.", MsgGridTooLarge, nx, ny, nx * ny);
}

std::string GridWithoutIntervalsText(const TCentersData& grid) {
  return fmt::format(
      "The centre grid has {} x {} intervals: the number of intervals in X direction or in Y direction must be at "
      "least 1 (the grid may have at most {} nodes).",
      grid.FXIntervals, grid.FYIntervals, MaxCenterGridNodes);
}

std::int32_t CenterGridNodeCount(const TCenterGrid& grid) {
  std::int64_t n = 0;
  for (const auto& row : grid) n += static_cast<std::int64_t>(row.size());
  // The narrowing holds for built grids, capped at MaxCenterGridNodes.
  return static_cast<std::int32_t>(n);
}

TDoublePointArr CenterGridNodes(const TCenterGrid& grid) {
  TDoublePointArr nodes;
  nodes.reserve(static_cast<std::size_t>(CenterGridNodeCount(grid)));
  // Node (i, j) lands at i * (ny + 1) + j.
  for (const auto& row : grid)
    for (const auto& p : row) nodes.push_back(p);
  return nodes;
}

}  // namespace orv

// The grid of trial-circle centres spanned by the "centers" figure: (nx + 1) x
// (ny + 1) nodes from corner 1 to the opposite corner, edges included.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/section/section.h"
#include "foundation/geom/types.h"

namespace orv {

// Indexed [i][j]: i = 0 ... nx (x from P1.x towards P2.x) is the outer index,
// j = 0 ... ny (y from P1.y towards P4.y) the inner one.
using TCenterGrid = std::vector<std::vector<TDoublePoint>>;

// Largest number of nodes a grid may have: every node may give a sliced
// circle, so larger interval counts are refused rather than run.
inline constexpr std::int64_t MaxCenterGridNodes = 100000;
inline constexpr const char* MsgGridTooLarge = "The grid is not valid: it may have at most 100000 nodes.";

// Node (i, j) = (P1.x - i dx, P1.y - j dy) with dx = (P1.x - P2.x) / nx and
// dy = (P1.y - P4.y) / ny. An interval count of 0 (or below) along one axis
// gives a single column or row at P1's coordinate there. Empty when the
// corners are not finite or the grid would exceed MaxCenterGridNodes.
TCenterGrid BuildCenterGrid(const TCentersData& grid);

// The refusal of a grid BuildCenterGrid leaves empty: MsgGridTooLarge, with
// the grid's nodes when they are too many.
std::string GridTooLargeText(const TCentersData& grid);

// The refusal of a grid without intervals either way where a command needs
// more than the one centre ("Compute by one point", "Compute by tangent to
// line"): the counts and their range.
std::string GridWithoutIntervalsText(const TCentersData& grid);

// Number of nodes of a grid.
std::int32_t CenterGridNodeCount(const TCenterGrid& grid);

// The nodes in the order the commands visit them: i outer, j inner.
TDoublePointArr CenterGridNodes(const TCenterGrid& grid);

}  // namespace orv

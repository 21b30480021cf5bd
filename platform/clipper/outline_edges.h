// The clipper layer's own work on an outline's edges on the clipper's integer
// grid: the outline as a grid path, the edges it goes along an odd number of
// times, those joined into closed paths, the pairs of edges that meet (a
// sweep, exact on the grid) and the split of a contour that touches itself at
// a vertex. Used by clip_polygon.cpp and its tests; nothing outside the layer.
#pragma once

#include <clipper.hpp>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/clipper/clip_polygon.h"

namespace orv {

// An edge of a closed path on the clipper's grid.
struct TGridEdge {
  ClipperLib::IntPoint A, B;
};

// The grid's order of points: by x, then by y.
inline bool Before(const ClipperLib::IntPoint& p, const ClipperLib::IntPoint& q) {
  return p.X < q.X || (p.X == q.X && p.Y < q.Y);
}

// The sign of the turn p-q-r: positive where r lies left of the line from p
// to q.
inline int Turn(const ClipperLib::IntPoint& p, const ClipperLib::IntPoint& q, const ClipperLib::IntPoint& r) {
  const __int128 v = static_cast<__int128>(q.X - p.X) * (r.Y - p.Y) - static_cast<__int128>(q.Y - p.Y) * (r.X - p.X);
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// The order of a sweep's status: whether the piece u, from uL to uR (its
// lower end first, by Before), lies below the piece v, from vL to vR, just
// right of where the later of the two enters. They are compared at the later
// one's lower end, which lies within the other's x-range; at a tie, the one
// turned further counter-clockwise lies above; on one line, the later piece
// by number.
inline bool SweepBelow(const ClipperLib::IntPoint& uL, const ClipperLib::IntPoint& uR, std::uint32_t u,
                       const ClipperLib::IntPoint& vL, const ClipperLib::IntPoint& vR, std::uint32_t v) {
  if (u == v) return false;
  const bool laterIsV = !Before(vL, uL);
  const ClipperLib::IntPoint &earlyL = laterIsV ? uL : vL, &earlyR = laterIsV ? uR : vR;
  const ClipperLib::IntPoint &lateL = laterIsV ? vL : uL, &lateR = laterIsV ? vR : uR;
  int above = Turn(earlyL, earlyR, lateL);  // > 0: the later one lies above
  if (above == 0) {
    // The turn from the earlier's direction to the later's.
    const __int128 c = static_cast<__int128>(earlyR.X - earlyL.X) * (lateR.Y - lateL.Y) -
                       static_cast<__int128>(earlyR.Y - earlyL.Y) * (lateR.X - lateL.X);
    above = c > 0 ? 1 : (c < 0 ? -1 : 0);
  }
  if (above == 0) above = (laterIsV ? v > u : u > v) ? 1 : -1;
  return laterIsV ? above > 0 : above < 0;
}

// ClipperLib's full range is about 4.6e18; the grid stays well inside it.
inline constexpr double MaxGridCoordinate = 1e17;

// A coordinate on the clipper's grid: multiplied by ClipScale and rounded.
// Throws EClipError where it is not finite or too large.
ClipperLib::cInt GridCoordinate(double v);

// An outline on the clipper's grid, a vertex repeated in a row (the last and
// the first too) taken once. Throws EClipError for coordinates the clipper
// cannot take.
ClipperLib::Path GridPath(const std::vector<TClipVertex>& outline);

// The edges of a closed path (no vertex repeated in a row) that it goes along
// an odd number of times, either way, in the path's order. An edge gone along
// twice adds two to the crossings of every ray that meets it, so the rest has
// the path's even-odd region; and every vertex still meets an even number of
// them. `cancelled` tells whether any went.
std::vector<TGridEdge> OddEdges(const ClipperLib::Path& path, bool& cancelled);

// The edges of a closed path, in its order.
std::vector<TGridEdge> PathEdges(const ClipperLib::Path& path);

// The edges joined into closed paths: every vertex meets an even number of
// them, so a walk along edges not yet taken returns to where it began.
ClipperLib::Paths ClosedPaths(const std::vector<TGridEdge>& edges);

// Whether some vertex of a closed path comes twice.
bool RepeatsVertex(const ClipperLib::Path& path);

// The pairs of `edges` (no two the same, none of no length) that meet other
// than at an end they share: that cross, that touch (an end of one inside the
// other) or that lie on one line and share more than a point. Counted up to
// `cap` (`cap` where there are more). A plane sweep, exact on the grid (the
// grid's coordinates stay below 2^57): its time grows with
// (n + k) log n for n edges and k pairs counted, whatever the edges' layout.
std::size_t MeetingPairs(const std::vector<TGridEdge>& edges, std::size_t cap);

// The points at which each of `edges` meets another away from its own ends,
// each with the edge's place in `edges`: an end of the other edge lying on
// it, or where the two cross, on the grid point nearest to that point (the
// same point for every edge through it). The same sweep as MeetingPairs.
std::vector<std::pair<std::size_t, ClipperLib::IntPoint>> SplitPoints(const std::vector<TGridEdge>& edges);

// The overlay of inputs given by their edges, each edge with a mask of the
// inputs it bounds (bit i for input i; each input's edges such that every
// vertex meets an even number of them, as closed contours do): the faces of
// the edges' arrangement (each edge split where it meets another, pieces
// that lie on one another cancelled input by input), each inside the inputs
// it lies inside of by the even-odd rule, and the boundaries of the faces
// whose set of inputs `keep` holds (bit s of `keep` for the set s), as closed
// paths that neither cross nor touch themselves or one another but at
// vertices (up to the rounding of crossings to the grid): outer ones
// counter-clockwise, holes clockwise. In O((n + k) log (n + k)) for n edges
// and k points where they meet.
ClipperLib::Paths OverlayContours(const std::vector<TGridEdge>& edges, const std::vector<std::uint8_t>& masks,
                                  unsigned keep);

// The region `edges` enclose by the even-odd rule (edges that a closed walk
// goes along an odd number of times: every vertex meets an even number of
// them), as closed paths that neither cross nor touch themselves or one
// another but at vertices (up to the rounding of crossings to the grid):
// outer ones counter-clockwise, holes clockwise. Each edge is split where it
// meets another, pieces that lie on one another cancel in pairs, and the
// boundaries of the faces inside are traced, in O((n + k) log (n + k)) for n
// edges and k crossings.
ClipperLib::Paths EvenOddContours(const std::vector<TGridEdge>& edges);

// A closed path that touches itself at vertices (none crossing) split there
// into closed paths that do not, each going the way it went in `path`; paths
// of fewer than 3 vertices are left out.
ClipperLib::Paths SplitAtRepeatedVertices(const ClipperLib::Path& path);

}  // namespace orv

// The soil polygons with what every slice's weight reads of them worked out
// once per command: their boxes, their edges and the indexes over those.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/section/range_tree.h"
#include "analysis/section/run_extremes.h"
#include "analysis/slices/soil_polygons.h"

namespace orv {

// A soil contour edge that is not vertical: its x-range X0 < X1, its first
// vertex, its slope and whether it runs rightwards.
struct TSoilEdge {
  double X0, X1, Ax, Ay, Slope;
  bool Rightwards;
};

// A soil contour edge's x-range, Lo < Hi, and its place in
// TPreparedSoils::Edges: a top edge of a stretch (TSoilTopEdges).
struct TTopEdge {
  double Lo, Hi;
  std::size_t Edge;
};

// The soil polygons with what every slice's weight reads of them worked out
// once per command, in flat arrays a slice reads in order: per polygon its
// bounding box, material and whether it is simple, with its contours; per
// contour its bounding box and its edges. Holds a pointer to the polygons,
// which must outlive it unchanged.
struct TPreparedSoils {
  struct TBox {
    double X0 = 1e300, X1 = -1e300, Y0 = 1e300, Y1 = -1e300;
  };
  // A contour: its box, its edges Edges[EdgeBegin] to Edges[EdgeEnd], and
  // for a contour of many edges its chains Chains[ChainBegin] to
  // Chains[ChainEnd] (none where it would take too many).
  struct TContour {
    TBox Box;
    std::size_t EdgeBegin = 0, EdgeEnd = 0;
    std::size_t ChainBegin = 0, ChainEnd = 0;
  };
  // A run of a contour's edges, Begin to End - 1 in the contour's count,
  // along which neither end of the x-range ever falls (Rising) or ever
  // rises: the edges reaching into an x-range are then one stretch of it.
  struct TChain {
    std::uint32_t Begin = 0, End = 0;
    bool Rising = true;
  };
  // A polygon: the box around all its contours, which are Contours[ContourBegin]
  // to Contours[ContourEnd], its place in the polygons, its material and
  // whether it is simple.
  struct TPolygon {
    TBox Box;
    std::size_t ContourBegin = 0, ContourEnd = 0;
    std::size_t Index = 0;
    std::int32_t Material = 0;
    bool Simple = false;
  };
  const std::vector<TSoilPolygon>* Polygons = nullptr;
  std::vector<TPolygon> Records;    // per polygon
  std::vector<TContour> Contours;   // all polygons' contours, one polygon after the other
  std::vector<TSoilEdge> Edges;         // all contours' edges, one contour after the other
  // The edges of each contour by their x-ranges, so that a slice looks only at
  // those beside it; for a contour of many edges also in a few chains, or
  // else in slabs by x (empty where the slabs would list too many).
  std::vector<TRangeTree> EdgeTrees;  // per contour
  std::vector<TSlabIndex> EdgeSlabs;  // per contour
  std::vector<TChain> Chains;         // all contours' chains, one contour after the other
  bool Slabbed = false;               // some contour has chains or slabs
  // A contour's top run, from which a stretch takes its top edges
  // (TSoilTopEdges): its longest run of edges one after another, each
  // starting at the x where the one before ends, all one way (along a
  // ground, the contour's top), in order of x, each with its whole x-range.
  // Over it, how high each edge lies as a stretch tests it over its whole
  // x-range (the higher of its ends; no number counted as infinite), the
  // least of any run of those, and the greatest of any run of the
  // heights of the contour's other edges that reach each edge's x-range
  // (ends included), or that are not numbers (infinite).
  struct TTopRun {
    std::vector<TTopEdge> Tops;
    TRunExtremes LowestTop, HighestOther;
  };
  std::vector<TTopRun> TopRuns;  // per contour; empty for a few edges or a polygon that is not simple
  // Twice the largest coordinate of any vertex: a bound on every coordinate
  // and on every edge's rise. Not a number where a vertex is not finite.
  double Magnitude = 0.0;

  TPreparedSoils() = default;
  explicit TPreparedSoils(const std::vector<TSoilPolygon>& polygons) { Prepare(polygons); }
  void Prepare(const std::vector<TSoilPolygon>& polygons);
};


// The edges of a contour as the strip areas read them, appended to `out`; a
// vertical edge covers no width and is left out.
void AppendEdges(const std::vector<TClipVertex>& v, std::vector<TSoilEdge>& out);

// Whether the box lies wholly beside the one from (x0, y0) to (x1, y1): all
// four sides compared, without a branch for each.
[[gnu::always_inline]] inline bool Apart(const TPreparedSoils::TBox& b, double x0, double x1, double y0, double y1) {
  return (b.X1 < x0) | (b.X0 > x1) | (b.Y1 < y0) | (b.Y0 > y1);
}

// Calls visit(i) for those of a contour's n edges that may reach into the
// x-range (x0, x1), in order: by `tree` where it has one, else every edge
// (a tree over fewer edges than fill a leaf would visit them all).
template <class Visit>
[[gnu::always_inline]] inline void ForEachEdgeOver(const TRangeTree* tree, std::size_t n, double x0, double x1,
                                                   Visit&& visit) {
  if (n > TRangeTree::LeafItems && tree != nullptr && !tree->Empty())
    tree->ForEach([&](const TRangeBox& b) { return !(b.X1 <= x0 || b.X0 >= x1); }, visit);
  else
    for (std::size_t i = 0; i < n; ++i) visit(i);
}

// How high edge e lies at x, as a stretch's top edges test it
// (TSoilTopEdges). For x within its x-range, and a slope that is a number
// (the edge's ends numbers), it rises or falls with x, never back: x - Ax,
// its product by the slope and the sum are each rounded monotonically. So
// it lies between its values at the edge's two ends.
[[gnu::always_inline]] inline double EdgeHeightAt(const TSoilEdge& e, double x) { return e.Ay + (x - e.Ax) * e.Slope; }

}  // namespace orv

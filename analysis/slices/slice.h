// One vertical slice of a trial surface: its geometry, the loads it computes
// from the section, and the working values the methods of slices write back.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <span>
#include <vector>

#include "analysis/section/geometry.h"
#include "analysis/section/range_tree.h"
#include "analysis/section/section.h"
#include "analysis/section/soil_table.h"
#include "foundation/geom/types.h"
#include "platform/clipper/clip_polygon.h"

namespace orv {

inline constexpr double DegToRad = 0.017453292519943295;
inline constexpr double RadToDeg = 57.29577951308232;
inline constexpr double WaterUnitWeight = 9.81;

// A soil-profile polygon (one contour) with the 1-based material number of its figure.
struct TSoilPolygon {
  TClipPolygon Polygon;
  std::int32_t FMaterial = 0;

  // Whether the contours are simple (no edge crosses another), worked out
  // once on first use; a crossing outline is clipped by the general clipper.
  bool IsSimple() const;

private:
  mutable std::int8_t FSimple = -1;  // -1 not yet known
};

// A slice outline: one closed contour of at most Capacity vertices, held in
// the slice itself, so cutting a trial surface into slices allocates nothing.
// A slice of a trial surface has at most four corners.
class TSliceOutline {
public:
  static constexpr std::int32_t Capacity = 8;

  // The vertices beyond Count() are never read, so they are left unset and a
  // copy takes only the vertices in use.
  TSliceOutline() {}
  TSliceOutline(const TSliceOutline& source) : FCount(source.FCount) {
    std::copy(source.begin(), source.end(), FVertices);
  }
  TSliceOutline& operator=(const TSliceOutline& source) {
    if (this == &source) return *this;
    FCount = source.FCount;
    std::copy(source.begin(), source.end(), FVertices);
    return *this;
  }

  std::int32_t Count() const { return FCount; }
  bool Empty() const { return FCount == 0; }
  const TClipVertex* begin() const { return FVertices; }
  const TClipVertex* end() const { return FVertices + FCount; }
  const TClipVertex& operator[](std::int32_t i) const { return FVertices[i]; }
  void Clear() { FCount = 0; }
  // Appends a vertex; one beyond Capacity raises std::length_error.
  void Add(const TClipVertex& v);
  void Assign(std::initializer_list<TClipVertex> vertices);
  // The four corners of a slice, in order (within Capacity, so unchecked).
  void SetCorners(const TDoublePoint& a, const TDoublePoint& b, const TDoublePoint& c, const TDoublePoint& d) {
    FVertices[0] = {a.x, a.y};
    FVertices[1] = {b.x, b.y};
    FVertices[2] = {c.x, c.y};
    FVertices[3] = {d.x, d.y};
    FCount = 4;
  }
  // The contour as the polygon clipper takes it.
  TClipContour Contour() const;

private:
  union {
    TClipVertex FVertices[Capacity];
  };
  std::int32_t FCount = 0;
};

// A soil contour edge's x-range, Lo < Hi, and its place in
// TPreparedSoils::Edges: a top edge of a stretch (TSoilTopEdges).
struct TTopEdge {
  double Lo, Hi;
  std::size_t Edge;
};

// The least or the greatest of any run of neighbouring values, by two
// look-ups: level j holds that of the 2^j values from each place on.
class TRunExtremes {
public:
  TRunExtremes() = default;
  // Of `values`, none of them NaN.
  TRunExtremes(std::vector<double> values, bool greatest);
  // Of values first to end - 1, first < end <= the values' count.
  double Of(std::size_t first, std::size_t end) const {
    const int j = std::bit_width(end - first) - 1;
    const double a = FLevels[static_cast<std::size_t>(j) * FCount + first];
    const double b = FLevels[static_cast<std::size_t>(j) * FCount + end - (std::size_t{1} << j)];
    return FGreatest ? std::max(a, b) : std::min(a, b);
  }

private:
  std::size_t FCount = 0;
  bool FGreatest = false;
  std::vector<double> FLevels;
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
  // A contour edge that is not vertical: its x-range X0 < X1, its first
  // vertex, its slope and whether it runs rightwards.
  struct TEdge {
    double X0, X1, Ax, Ay, Slope;
    bool Rightwards;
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
  std::vector<TEdge> Edges;         // all contours' edges, one contour after the other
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

// A slice outline as the region between two verticals X0 < X1 under its top
// (T0 to T1) and above its base (B0 to B1), the top above the base.
struct TSliceStrip {
  double X0 = 0, X1 = 0, T0 = 0, T1 = 0, B0 = 0, B1 = 0;
};

// Below this (drawing units squared) an overlap is only a shared edge.
inline constexpr double MinOverlap = 1e-9;

// A run of neighbouring slices that lie inside one soil polygon alone, the
// only one whose box meets the run's: a column between two x's under a
// straight top line, where each of the polygon's edges over it lies either on
// or above the top line or under every slice's base, and those on or above it
// follow on from one another across the whole column, all the same way. The
// strip sums then make a slice's area the integral of its height, to within a
// margin, so its weight needs no edge (TSlice::ComputeWeightInColumn).
struct TSoilColumn {
  double X0 = 0, X1 = 0;
  double LineX = 0, LineY = 0, TopSlope = 0;  // the top line: through (LineX, LineY), rising by TopSlope
  bool Inside = false;      // whether the run lies in one polygon alone, as above
  std::size_t Record = 0;   // the polygon, in TPreparedSoils::Records
  std::uint32_t Tops = 0;   // its edges on or above the top line (its top edges)
  double TopGap = 0;        // how far those dip under the top line, added up
  double Magnitude = 0;     // a bound on every coordinate the strip sums of a slice read

  // The column between x0 < x1 under the line through `a` and `b` (a.x <
  // b.x), for slices whose corners lie between yLow and yHigh.
  void Build(const TPreparedSoils& prepared, double x0, double x1, const TDoublePoint& a, const TDoublePoint& b,
             double yLow, double yHigh);
  double TopAt(double x) const { return LineY + (x - LineX) * TopSlope; }
};

// The slices of a stretch (a circle's span) that lie inside one soil polygon
// alone, the only one whose box meets the stretch's, where each of the
// polygon's edges over the stretch lies either under every slice's base or
// is one of its top edges, and no two top edges share an x inside the
// stretch. A slice whose x-range lies within one top edge's then meets no
// other edge but those under its base: the strip sums make its area the
// integral of its height up to that edge alone, to within a margin, so its
// weight needs no other edge (TSlice::ComputeWeightUnderTopEdges). Made for
// a ground of many vertices, each a bend and so a slice boundary: there a
// break interval holds one slice, too few for a column of its own, and each
// slice's top is one ground edge.
struct TSoilTopEdges {
  // A top edge's x-range, Lo < Hi, and its place in TPreparedSoils::Edges.
  // Where the stretch cuts it, the x-range over the stretch is [max(Lo,
  // X0), min(Hi, X1)].
  using TTop = TTopEdge;
  double X0 = 0, X1 = 0, YLow = 0, YHigh = 0;
  bool Inside = false;     // whether the stretch is as above
  std::size_t Record = 0;  // the polygon, in TPreparedSoils::Records
  double Magnitude = 0;    // a bound on every coordinate the strip sums of a slice read

  TSoilTopEdges() = default;
  TSoilTopEdges(const TSoilTopEdges& other) { *this = other; }
  TSoilTopEdges& operator=(const TSoilTopEdges& other);
  // A move keeps the list's storage, and so where the top edges are.
  TSoilTopEdges(TSoilTopEdges&&) = default;
  TSoilTopEdges& operator=(TSoilTopEdges&&) = default;

  // The stretch between x0 < x1, for slices whose corners lie between yLow
  // and yHigh. Its top edges are a part of its polygon's top run
  // (TPreparedSoils::TTopRun) where that shows them to be the ones the
  // walk over its contour's edges (BuildByWalk) finds; else that walk.
  void Build(const TPreparedSoils& prepared, double x0, double x1, double yLow, double yHigh);
  // The same stretch by the walk alone. Exposed for tests.
  void BuildByWalk(const TPreparedSoils& prepared, double x0, double x1, double yLow, double yHigh);
  // Whether the last Build took the top edges from the top run. For tests.
  bool FromRun() const { return Count > 0 && First != Own.data(); }
  // The top edges, in order of x.
  std::span<const TTop> Tops() const { return {First, Count}; }
  // The top edge whose x-range over the stretch holds [x0, x1], else
  // nullptr; `cursor` (0 at first) is where the search starts, and is left
  // where it ended, for slices asked in order of x. Inline by force: every
  // slice under the top edges asks it, and steps on by one edge or none.
  [[gnu::always_inline]] const TTop* Over(double x0, double x1, std::size_t& cursor) const {
    const std::size_t n = Count;
    while (cursor < n && std::min(First[cursor].Hi, X1) <= x0) ++cursor;
    if (cursor == n) return nullptr;
    const TTop& t = First[cursor];
    return std::max(t.Lo, X0) <= x0 && x1 <= std::min(t.Hi, X1) ? &t : nullptr;
  }

private:
  // The stretch's polygon's contour `c`, where its top run shows which its
  // top edges are: false where it does not.
  bool TopsFromRun(const TPreparedSoils& prepared, std::size_t c, double floor);
  // The walk over contour c's edges.
  void TopsByWalk(const TPreparedSoils& prepared, std::size_t c, double floor);
  // What Build and BuildByWalk share: the stretch's bounds, and its polygon's
  // record where one alone meets it and the stretch is one they take;
  // `floor`, how high an edge may lie and count as under every base.
  const TPreparedSoils::TPolygon* Begin(const TPreparedSoils& prepared, double x0, double x1, double yLow,
                                        double yHigh, double& floor);
  // The top edges: Count of them from First, which points into Own or into
  // a top run of the prepared soils.
  std::vector<TTop> Own;
  const TTop* First = nullptr;
  std::size_t Count = 0;
};

// What TSlice::ComputeWeightInColumn reads of a column (or of a stretch's
// top edges), of its polygon's material and of the scale, worked out once
// for all the slices of a run.
struct TColumnWeighing {
  const TSoilColumn* Column = nullptr;
  const TSoilTable* Soils = nullptr;
  std::int32_t Material = 0;
  bool Valid = false;    // the material names a record
  bool Numeric = false;  // and its unit weight is a number
  // The margin's terms that stay the same along the run.
  double Tops = 0, LineTerm = 0, AreaTerm = 0;
  double S2 = 0, Unit = 0, AbsUnit = 0;
  // Under a stretch's top edges, the least width whose strip sums are shown
  // to keep their values finite.
  double MinWidth = 0;

  TColumnWeighing() = default;
  TColumnWeighing(const TSoilColumn& column, const TPreparedSoils& prepared, const TSoilTable& soils, double scale) {
    Prepare(column, prepared, soils, scale);
  }
  void Prepare(const TSoilColumn& column, const TPreparedSoils& prepared, const TSoilTable& soils, double scale);
  // For the slices under a stretch's top edges, each under one of them.
  void Prepare(const TSoilTopEdges& stretch, const TPreparedSoils& prepared, const TSoilTable& soils, double scale);

private:
  void Prepare(bool inside, std::size_t record, std::uint32_t tops, double magnitude, const TPreparedSoils& prepared,
               const TSoilTable& soils, double scale);
};

// The soil profiles with the top of each worked out once, for the material at
// a point. Holds pointers to the profiles, which must outlive it unchanged.
class TPreparedProfiles {
public:
  TPreparedProfiles() = default;
  explicit TPreparedProfiles(const std::vector<TSoilProfileData>& profiles) { Prepare(profiles); }
  void Prepare(const std::vector<TSoilProfileData>& profiles);
  // The material of the first profile that contains the point, else -1.
  // Inline: every slice asks it. With `hints` (Count() of them, working
  // memory, any values at first), points asked in turn along a slip surface
  // find the slabs of a profile of many vertices by a few steps from the one
  // before.
  std::int32_t MaterialAt(double x, double y, std::size_t* hints = nullptr) const;
  std::size_t Count() const { return FProfiles.size(); }
  // Whether some profile contains the point.
  bool Contains(double x, double y) const;
  // Whether MaterialsAlong answers for groups of points at once rather than
  // point by point: one profile, of a few vertices.
  bool AnswersAlong() const { return FProfiles.size() == 1 && !FProfiles[0].Heights.empty(); }
  // materials[k] := MaterialAt(points[k]) for every k, for points such as a
  // slip surface's base midpoints, in order along it. Neighbours that lie in
  // one gap between the vertex heights share one answer where it is shown to
  // be each one's; the others are looked up one by one.
  void MaterialsAlong(std::span<const TDoublePoint> points, std::span<std::int32_t> materials) const;
  // Whether MaterialsOfRun answers for groups of points at once rather than
  // point by point: some profile has many vertices.
  bool AnswersInGroups() const { return FGroups; }
  // materials[k] := MaterialAt(points[k], hints) for every k, for points in
  // order along a slip surface: a group of neighbours whose box is shown to
  // get one answer from every profile (OneAnswerOverBox) shares the answer of
  // its first point; a group where that is not shown is halved, and a few
  // points are looked up one by one.
  void MaterialsOfRun(std::span<const TDoublePoint> points, std::span<std::int32_t> materials,
                      std::size_t* hints) const;
  // Whether MaterialAt gives every point of the box [x0, x1] x [y0, y1] one
  // answer, shown from the box and the profiles' edges that reach its
  // heights, looking at no more than `budget` of them. Exposed for tests.
  bool OneAnswerOverBox(double x0, double x1, double y0, double y1, std::size_t budget) const;

  // Calls visit(k) for the edges k (from vertex k to the next, the last one
  // closing the polygon) of profile `profile` whose x-range may reach into
  // [x0, x1], in order; all of them for a profile of fewer than 3 vertices.
  template <class Visit>
  [[gnu::always_inline]] void ForEachEdgeNearX(std::size_t profile, double x0, double x1, Visit&& visit) const {
    const TProfile& p = FProfiles[profile];
    if (p.Edges.Empty()) {
      const std::size_t n = p.Data->Points.size();
      for (std::size_t k = 0; k < n && n >= 2; ++k) visit(k);
      return;
    }
    p.Edges.ForEach([&](const TRangeBox& b) { return !(b.X1 < x0 || b.X0 > x1); }, visit);
  }

  // ForEachEdgeNearX, leaving out the edges that lie wholly inside the
  // circle or wholly away from it by more than `tolerance` (which hold no
  // crossing with it in segment mode: ageom::TCircleBand).
  template <class Visit>
  [[gnu::always_inline]] void ForEachEdgeNearCircle(std::size_t profile, double x0, double x1,
                                                    const TDoublePoint& centre, double radius, double tolerance,
                                                    Visit&& visit) const {
    const TProfile& p = FProfiles[profile];
    const ageom::TCircleBand band(centre, radius, tolerance);
    // A profile of a leaf's edges is visited whole either way.
    if (p.Edges.Empty() || !band.Usable() || p.Data->Points.size() <= TRangeTree::LeafItems) {
      ForEachEdgeNearX(profile, x0, x1, visit);
      return;
    }
    p.Edges.ForEach(
        [&](const TRangeBox& b) { return !(b.X1 < x0 || b.X0 > x1) && band.MayMeet(b.X0, b.X1, b.Y0, b.Y1); },
        visit);
  }

private:
  // Coordinates up to this size leave the bounds of a point's test far from
  // overflow and rounding.
  static constexpr double RunCoordinateLimit = 1e100;
  struct TProfile {
    const TSoilProfileData* Data = nullptr;
    double MaxY = 0.0;
    // The edges by their bounds, so that a point's test skips those wholly
    // above or below it; empty for fewer than 3 vertices or coordinates
    // beyond RunCoordinateLimit.
    TRangeTree Edges;
    // For a profile of a few vertices (with Edges built): its distinct vertex
    // heights in increasing order, and for each gap between two neighbouring
    // heights the edges that run from one side of it to the other
    // (GapEdges[GapStart[k]] to GapEdges[GapStart[k + 1]] for the gap above
    // Heights[k]), each with its ends copied in and its side of the probe's
    // far end. Empty otherwise.
    struct TGapEdge {
      TDoublePoint A, B;
      std::int32_t FarSide;
    };
    std::vector<double> Heights;
    std::vector<std::uint32_t> GapStart;
    std::vector<TGapEdge> GapEdges;
    // For a profile of more vertices (with Edges built): its edges by their
    // y-ranges in slabs, and every edge with its ends and its side of the
    // probe's far end (edge k from vertex k to the next). Empty otherwise, or
    // where the slabs would list too many edges.
    TSlabIndex Slabs;
    std::vector<TGapEdge> SlabEdges;
    // With Edges built, the largest |x| and |y| of a vertex.
    double MaxAbsX = 0.0, MaxAbsY = 0.0;
    // 2 (|MaxY| + MaxAbsY): the factor of the bound on a turn's other terms
    // that depends on the profile alone.
    double RestFactor = 0.0;
    // With Edges built, whether some edge that is not level has no side of
    // the probe's far end: TurnDirection(P, Q, outside) is 0 (a profile so
    // tall that the turn overflows, or an edge on the line to it).
    bool FarSideZero = false;
  };
  bool Inside(const TProfile& p, double x, double y) const;
  // The slabs of a profile of many vertices.
  static void PrepareSlabs(TProfile& prepared, const TDoublePoint& outside);
  // Inside by the edges that cross the point's gap between vertex heights
  // alone, where that gives the same answer; Inside otherwise. For a point
  // whose coordinates are within RunCoordinateLimit, with ax = |x|.
  bool InsideByGap(const TProfile& p, double x, double y, double ax, std::size_t* hint = nullptr) const;
  // Inside by the edges of the slab that holds the point's height, where
  // that gives the same answer (the slabs' counterpart of InsideInGap); Inside
  // otherwise.
  bool InsideBySlab(const TProfile& p, double x, double y, double ax, std::size_t* hint) const;
  // InsideByGap for a point whose gap is known: `above` heights lie at or
  // below it.
  bool InsideInGap(const TProfile& p, std::size_t above, double x, double y, double ax) const;
  // Whether the point's coordinates are small enough for InsideByGap.
  static bool SmallPoint(double x, double y);
  // The first profile that contains the point, else nullptr: what both
  // lookups above ask.
  const TProfile* FirstContaining(double x, double y, std::size_t* hints = nullptr) const;
  // MaterialAt's answer for every point of the box [x0, x1] x [y0, y1], all
  // of whose heights lie in the gap between vertex heights `above` (the count
  // of heights at or below them) of the only profile; NoAnswer where that is
  // not shown.
  std::int32_t MaterialOverBox(std::size_t above, double x0, double x1, double y0, double y1) const;
  // MaterialsAlong for the points first to end - 1, all in gap `above`: a
  // group whose box is too coarse to show one answer is halved.
  void MaterialsInGap(std::span<const TDoublePoint> points, std::span<std::int32_t> materials, std::size_t above,
                      std::size_t first, std::size_t end) const;
  // Whether the profile's Inside gives every point of the box one answer
  // (OneAnswerOverBox for one profile); `budget` as there, counted down.
  static bool OneInsideOverBox(const TProfile& p, double x0, double x1, double y0, double y1,
                               std::size_t& budget);
  // MaterialsOfRun for the points first to end - 1.
  void MaterialsOfGroup(std::span<const TDoublePoint> points, std::span<std::int32_t> materials, std::size_t first,
                        std::size_t end, std::size_t* hints) const;
  static constexpr std::int32_t NoAnswer = std::numeric_limits<std::int32_t>::min();
  std::vector<TProfile> FProfiles;
  bool FGroups = false;  // some profile has slabs
};

inline bool TPreparedProfiles::SmallPoint(double x, double y) {
  return std::fabs(x) <= RunCoordinateLimit && std::fabs(y) <= RunCoordinateLimit;
}

// Inside's answer from the gap between vertex heights that holds the point.
// Every vertex lies firmly above or below the point, by Inside's own measure
// (the term BigValue * (vertex y - y) outweighs the rest of the turn; the
// rest is bounded here by the largest coordinates of the profile), so an edge
// crosses the probe's height exactly when it spans the gap, and the edges
// that do not are the ones Inside finds apart. The edges that do are tested
// as there, and a parity does not depend on their order. A point at a vertex
// height, or too close to one to tell, is left to Inside. Inline into the
// lookups, its only callers: every slice asks it of several profiles, so
// what depends on the point alone is worked out there, once.
[[gnu::always_inline]] inline bool TPreparedProfiles::InsideByGap(const TProfile& pr, double x, double y,
                                                                  double ax, std::size_t* hint) const {
  if (pr.Heights.empty()) return pr.Slabs.Empty() ? Inside(pr, x, y) : InsideBySlab(pr, x, y, ax, hint);
  const std::vector<double>& h = pr.Heights;
  const std::size_t n = h.size();
  // The count of heights at or below y (y is a number here): for a few
  // heights, counted, without the search's unforeseeable branches; 0 below
  // every vertex and n at or above the top one, with no count at all.
  std::size_t above = 0;
  if (y >= h[n - 1]) {
    above = n;
  } else if (y >= h[0]) {
    if (n <= 16) {
      for (const double v : h) above += v <= y ? 1 : 0;
    } else {
      above = static_cast<std::size_t>(std::upper_bound(h.begin(), h.end(), y) - h.begin());
    }
  }
  return InsideInGap(pr, above, x, y, ax);
}

[[gnu::always_inline]] inline bool TPreparedProfiles::InsideInGap(const TProfile& pr, std::size_t above, double x,
                                                                  double y, double ax) const {
  const std::vector<double>& h = pr.Heights;
  const std::size_t n = h.size();
  // 2 (|MaxY| + MaxAbsY) (|x| + MaxAbsX), the factors multiplied in that order.
  const double rest = pr.RestFactor * (ax + pr.MaxAbsX);
  // Below every vertex, or at or above the top one: no edge crosses the
  // probe, unless the point is too close to tell.
  if (above == 0) return ageom::BigValue * (h[0] - y) > rest ? false : Inside(pr, x, y);
  if (above == n) return h[n - 1] < y && ageom::BigValue * (y - h[n - 1]) > rest ? false : Inside(pr, x, y);
  if (!(h[above - 1] < y && ageom::BigValue * (y - h[above - 1]) > rest)) return Inside(pr, x, y);
  if (!(ageom::BigValue * (h[above] - y) > rest)) return Inside(pr, x, y);
  const TDoublePoint t{x, y, 0.0};
  bool odd = false;
  for (std::uint32_t e = pr.GapStart[above - 1]; e < pr.GapStart[above]; ++e) {
    const TProfile::TGapEdge& edge = pr.GapEdges[e];
    if (edge.FarSide != ageom::TurnDirection(edge.A, edge.B, t)) odd = !odd;
  }
  return odd;
}

// The parity of the edges a slab lists, each tested as Inside tests it. The
// slab holds the point's height firmly inside, by InsideInGap's measure, so
// every edge the slab does not list lies wholly above or below the point by
// more than the rest of a vertex's turn (the rest bounded by the largest
// coordinates of the profile), and Inside finds it apart; an edge listed
// that does not reach the point's height is tested as Inside tests it too,
// and a parity does not depend on the order of its terms.
inline bool TPreparedProfiles::InsideBySlab(const TProfile& pr, double x, double y, double ax,
                                            std::size_t* hint) const {
  const std::vector<double>& b = pr.Slabs.Bounds();
  const std::size_t n = b.size();
  const double rest = pr.RestFactor * (ax + pr.MaxAbsX);
  const std::size_t below = hint != nullptr ? pr.Slabs.BoundsAtOrBelow(y, *hint) : pr.Slabs.BoundsAtOrBelow(y);
  if (below == 0) return ageom::BigValue * (b[0] - y) > rest ? false : Inside(pr, x, y);
  if (below == n) return b[n - 1] < y && ageom::BigValue * (y - b[n - 1]) > rest ? false : Inside(pr, x, y);
  if (!(b[below - 1] < y && ageom::BigValue * (y - b[below - 1]) > rest)) return Inside(pr, x, y);
  if (!(ageom::BigValue * (b[below] - y) > rest)) return Inside(pr, x, y);
  const TDoublePoint outside{-ageom::BigValue, pr.MaxY, 0.0}, t{x, y, 0.0};
  bool odd = false;
  for (const std::uint32_t k : pr.Slabs.Items(below - 1)) {
    const TProfile::TGapEdge& edge = pr.SlabEdges[k];
    if (ageom::TurnDirection(outside, t, edge.A) != ageom::TurnDirection(outside, t, edge.B) &&
        edge.FarSide != ageom::TurnDirection(edge.A, edge.B, t))
      odd = !odd;
  }
  return odd;
}

[[gnu::always_inline]] inline const TPreparedProfiles::TProfile* TPreparedProfiles::FirstContaining(
    double x, double y, std::size_t* hints) const {
  if (!SmallPoint(x, y)) {
    for (const TProfile& p : FProfiles)
      if (Inside(p, x, y)) return &p;
    return nullptr;
  }
  const double ax = std::fabs(x);
  for (std::size_t i = 0; i < FProfiles.size(); ++i)
    if (InsideByGap(FProfiles[i], x, y, ax, hints != nullptr ? hints + i : nullptr)) return &FProfiles[i];
  return nullptr;
}

[[gnu::always_inline]] inline std::int32_t TPreparedProfiles::MaterialAt(double x, double y,
                                                                         std::size_t* hints) const {
  const TProfile* p = FirstContaining(x, y, hints);
  return p != nullptr ? p->Data->FMaterial : -1;
}

// The cosine of the direction of each segment of a water line, as the pore
// forces read it, remembered per segment with the segment's ends: a segment
// whose ends differ from those remembered is worked out again.
class TWaterCosines {
public:
  // cos(direction of w[i] to w[i + 1]); i + 1 < w.size().
  double Cos(const TDoublePointArr& w, std::size_t i);

private:
  struct TEntry {
    double Ax = 0, Ay = 0, Bx = 0, By = 0, Cos = 0;
    bool Known = false;
  };
  std::vector<TEntry> FEntries;
};

// Working memory of the slice operations, reused from slice to slice by one
// thread: the buffers of the convex clip, the general clipper's window and
// result, and the soil areas of one slice.
struct TSliceScratch {
  std::vector<TClipVertex> A, B;
  TClipContour WetContour;
  TClipPolygon Window, Clipped;
  // The soil polygons a slice overlaps, in order, with the material and the
  // area of each.
  struct TSoilPart {
    std::size_t Polygon;
    std::int32_t Material;
    double Area;
  };
  std::vector<TSoilPart> Parts;
  TWaterCosines WaterCosines;
  // Per soil contour with slabs by x, the slab the last slice's strip
  // started in, where the next slice's search starts; per chain, the first
  // edge of the last strip's stretch.
  std::vector<std::size_t> SlabHints;
  std::vector<std::size_t> ChainHints;
  // The top edges of the stretch of slices being weighed, where it has them.
  TSoilTopEdges TopEdges;
};

// One side of a slice between two verticals, its top and base corner at one
// x, as the outline reads it: whether the corners lie apart (their y's at
// least the tolerance apart; the x's are the same), and whether the top lies
// over the base. A slice's left side is the right side of the one before it,
// so the circle slicer works each side out once.
struct TVerticalSide {
  bool Tall = false, Over = false;
  [[gnu::always_inline]] static TVerticalSide Of(double top, double base) {
    return {!(std::abs(top - base) < kSamePointTol), top > base};
  }
};

class TSlice {
public:
  // Provided, so that a slice made in place (emplace_back, resize) gets the
  // field values below without a zero-fill of the whole record first.
  TSlice() {}

  std::int32_t FNumber = 0;       // position in its surface's list when made, from 0
  float FHeight = 0;              // m, top midpoint to base midpoint
  float FWidth = 0;               // m
  float FWeight = 0;              // kN/m
  float FLoad = 0;                // kN/m, distributed load Q on the top
  float FLoadAngle = 0;           // degrees, 0 vertical, else the top angle
  float FAlpha = 0;               // degrees, positive where the base descends in the direction of movement
  float FTopAngle = 0;            // degrees in [0, 360), left top corner to right top corner
  float FNormalForce = 0;         // kN/m
  float FBaseLength = 0;          // m
  float FResisting = 0;           // kN/m, c*l + N*tan(phi) of the last ordinary evaluation
  std::int32_t FMaterial = 0;     // material at the base midpoint, -1 when none
  float FCohesion = 0;            // kPa, factored
  float FPhi = 0;                 // degrees, factored
  float FSideForce = 0;           // interslice normal force on the far side
  float FSideForcePrev = 0;       // on the near side
  float FPsi = 0;                 // transfer coefficient from the previous slice
  float FPhiCoef = 0;             // coefficient of this slice
  float FPhiCoefPrev = 0;         // coefficient of the previous slice at the shared boundary
  float FCentroidHeight = 0;      // drawing units, centroid y minus base midpoint y
  float FPondedForce = 0;         // kN/m
  float FPressureHead = 0;        // m, base midpoint up to the water line
  float FPoreForce = 0;           // kN/m, pore-water force on the base
  TDoublePoint FBaseMid;
  TDoublePoint FTopMid;
  TDoublePoint FCentroid;         // mean of the outline's vertices
  TSliceOutline FPolygon;         // the outline; may be empty
  // Sine and cosine of the base inclination as the methods read them: from the
  // base chord itself when the slicer set it, so they carry none of the
  // rounding of the stored angle.
  double FSinAlpha = 0.0;
  double FCosAlpha = 1.0;

  // FAlpha with its sine and cosine from the base chord `prevBase` to `base`
  // (see BaseInclination). Answers the chord's length, as BaseChordLength.
  double SetBaseChord(const TDoublePoint& prevBase, const TDoublePoint& base, std::int32_t direction);
  // The sine and cosine alone, FAlpha left as it is.
  double SetBaseChordSineCosine(const TDoublePoint& prevBase, const TDoublePoint& base, std::int32_t direction);
  // FAlpha, in degrees, with its sine and cosine (a slice made by hand).
  void SetAlpha(double degrees);

  // Copies every field but the outline.
  void Assign(const TSlice& source);
  // Outline from the four corners (coinciding neighbours dropped), the vertex
  // mean as centroid and the centroid height.
  // Inline: the slicers make every slice's outline with it.
  void BuildPolygon(const TDoublePoint& topLeft, const TDoublePoint& topRight, const TDoublePoint& baseRight,
                    const TDoublePoint& baseLeft);
  // FMaterial := material of the first profile containing the base midpoint, else -1.
  void FindMaterial(const std::vector<TSoilProfileData>& profiles);
  [[gnu::always_inline]] void FindMaterial(const TPreparedProfiles& profiles) {
    FMaterial = profiles.MaterialAt(FBaseMid.x, FBaseMid.y);
  }
  // FWeight from the soil polygons the outline overlaps: saturated unit weight
  // below the water line (when `waterLine` is given), unit weight above.
  // `scale` is MapScale x 0.001. Answers false, with the weight left
  // incomplete, when the outline overlaps a soil polygon whose material names
  // no record. Raises EConvertError for a non-numeric weight it reads.
  bool ComputeWeight(const std::vector<TSoilPolygon>& soilPolygons, const TSoilTable& soils,
                     const TDoublePointArr* waterLine, double scale, const TClipPolygon& waterPolygon);
  // The same with the polygons prepared once and the scratch of the calling thread.
  bool ComputeWeight(const TPreparedSoils& soilPolygons, const TSoilTable& soils, const TDoublePointArr* waterLine,
                     double scale, const TClipPolygon& waterPolygon, TSliceScratch& scratch);
  // The weight of a slice of a dry section (no water line or water polygon)
  // in a run that lies inside one polygon, from its corners alone, where that
  // decides FWeight to the last bit as ComputeWeight does: Done (FWeight
  // set), Rejected (where ComputeWeight answers false) or Unsure, where
  // ComputeWeight is to decide.
  enum class TColumnWeight : std::uint8_t { Done, Rejected, Unsure };
  TColumnWeight ComputeWeightInColumn(const TSoilColumn& column, const TPreparedSoils& soilPolygons,
                                      const TSoilTable& soils, double scale);
  // The same for a slice of the run `weighing` was prepared for, whose
  // outline is the strip `strip`. Inline: the circle slicer weighs most
  // slices of a dry one-soil section so.
  TColumnWeight WeighInColumn(const TColumnWeighing& weighing, const TSliceStrip& strip);
  // The same for a slice of a stretch, under the top edge whose x-range
  // holds its own (Unsure where none does).
  TColumnWeight ComputeWeightUnderTopEdges(const TSoilTopEdges& stretch, const TPreparedSoils& soilPolygons,
                                           const TSoilTable& soils, double scale);
  // The same for a slice of the stretch `weighing` was prepared for, whose
  // x-range lies within the x-range of top edge `top`, and whose outline is
  // the strip `strip`. Inline, as WeighInColumn.
  TColumnWeight WeighUnderTopEdge(const TColumnWeighing& weighing, const TPreparedSoils::TEdge& top,
                                  const TSliceStrip& strip);
  void ApplyDistributedLoads(const std::vector<TLoadData>& loads);
  // FPoreForce and FPressureHead from the water line (nullptr: none); with
  // `cosines`, the water segments' directions are read from there.
  void ComputePoreForce(const TDoublePointArr* waterLine, std::int32_t mapScale, TWaterCosines* cosines = nullptr);
  // FPondedForce: water standing above the slice top.
  void ComputeTopWaterForce(const TDoublePointArr* waterLine, std::int32_t mapScale);

  // The outline as points (z = 0).
  TDoublePointArr Outline() const;

  // BuildPolygon for a slice between two verticals, whose left corners share
  // one x and whose right corners share another. Answers whether the outline
  // is the four corners as given.
  bool BuildPolygonBetweenVerticals(const TDoublePoint& topLeft, const TDoublePoint& topRight,
                                    const TDoublePoint& baseRight, const TDoublePoint& baseLeft);
  // Whether such a slice, its sides `width` apart (|right x - left x|), the
  // sides' corners as `left` and `right` tell, has the outline of its four
  // corners as given: where it does, BuildPolygonBetweenVerticals sets that
  // outline (SetFourCorners), else it is BuildPolygon's.
  [[gnu::always_inline]] static bool FourCornersBetweenVerticals(double width, const TVerticalSide& left,
                                                                 const TVerticalSide& right) {
    return width >= kSamePointTol && width <= std::numeric_limits<double>::max() && left.Tall && right.Tall;
  }
  // SetFourCorners but for the outline and the centroid's x, left as they
  // are: FCentroid.y and FCentroidHeight, the same numbers. For a slice that
  // is only solved (a search's): no method reads the outline or the
  // centroid's x, and a weight worked out from the outline gets the outline
  // first (SetCorners).
  void SetFourCornersHeight(const TDoublePoint& topLeft, const TDoublePoint& topRight,
                            const TDoublePoint& baseRight, const TDoublePoint& baseLeft);
  // BuildPolygon's outline of four corners, no two neighbours coinciding.
  void SetFourCorners(const TDoublePoint& topLeft, const TDoublePoint& topRight, const TDoublePoint& baseRight,
                      const TDoublePoint& baseLeft);

private:
  // WeighInColumn's weight of the strip's trapezoid of width w (x1 - x0),
  // where the strip sums are shown to differ from it by no more than `gap`
  // per unit of width, besides the rounding of the sums.
  TColumnWeight WeighTrapezoid(const TColumnWeighing& weighing, const TSliceStrip& strip, double w, double gap);
  // BuildPolygon where two neighbouring corners coincide.
  void BuildPolygonDropping(const TDoublePoint& topLeft, const TDoublePoint& topRight,
                            const TDoublePoint& baseRight, const TDoublePoint& baseLeft);
  // SetBaseChordSineCosine for a chord that does not run rightwards.
  double SetBaseChordByAngle(const TDoublePoint& prevBase, const TDoublePoint& base, std::int32_t direction);
};

[[gnu::always_inline]] inline void TSlice::BuildPolygon(const TDoublePoint& topLeft, const TDoublePoint& topRight,
                                 const TDoublePoint& baseRight, const TDoublePoint& baseLeft) {
  // The usual slice: four corners, no two neighbours coinciding (the outline
  // and sums of the general case, corner for corner).
  if (ageom::SamePoint(topLeft, topRight) || ageom::SamePoint(topRight, baseRight) ||
      ageom::SamePoint(baseRight, baseLeft) || ageom::SamePoint(baseLeft, topLeft)) {
    BuildPolygonDropping(topLeft, topRight, baseRight, baseLeft);
    return;
  }
  SetFourCorners(topLeft, topRight, baseRight, baseLeft);
}

[[gnu::always_inline]] inline bool TSlice::BuildPolygonBetweenVerticals(const TDoublePoint& topLeft,
                                                                        const TDoublePoint& topRight,
                                                                        const TDoublePoint& baseRight,
                                                                        const TDoublePoint& baseLeft) {
  // The top corners, and the base corners, lie as far apart in x as the two
  // sides: at least the tolerance apart, neither pair coincides. Sides a
  // finite distance apart have finite x's, so each side's corners coincide
  // where their y's do.
  if (!FourCornersBetweenVerticals(std::abs(topRight.x - topLeft.x), TVerticalSide::Of(topLeft.y, baseLeft.y),
                                   TVerticalSide::Of(topRight.y, baseRight.y))) {
    BuildPolygon(topLeft, topRight, baseRight, baseLeft);
    return FPolygon.Count() == 4;
  }
  SetFourCorners(topLeft, topRight, baseRight, baseLeft);
  return true;
}

[[gnu::always_inline]] inline void TSlice::SetFourCornersHeight(const TDoublePoint& topLeft,
                                                                const TDoublePoint& topRight,
                                                                const TDoublePoint& baseRight,
                                                                const TDoublePoint& baseLeft) {
  // The vertex sum from the corners as given (the outline's copies of them
  // are the same numbers), added in the outline's order from zero.
  const double sy = 0.0 + topLeft.y + topRight.y + baseRight.y + baseLeft.y;
  FCentroid.y = sy / 4;
  FCentroidHeight = static_cast<float>(FCentroid.y - FBaseMid.y);
}

[[gnu::always_inline]] inline void TSlice::SetFourCorners(const TDoublePoint& topLeft, const TDoublePoint& topRight,
                                                          const TDoublePoint& baseRight,
                                                          const TDoublePoint& baseLeft) {
  FPolygon.SetCorners(topLeft, topRight, baseRight, baseLeft);
  // The vertex sums from the corners as given, as SetFourCornersHeight has sy.
  const double sx = 0.0 + topLeft.x + topRight.x + baseRight.x + baseLeft.x;
  FCentroid.x = sx / 4;
  FCentroid.z = 0.0;
  SetFourCornersHeight(topLeft, topRight, baseRight, baseLeft);
}

[[gnu::always_inline]] inline double TSlice::SetBaseChordSineCosine(const TDoublePoint& prevBase,
                                                                     const TDoublePoint& base,
                                                                     std::int32_t direction) {
  const double dx = base.x - prevBase.x, dy = base.y - prevBase.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  // Copies to the call out of line, so that a caller's points need not be
  // kept in memory for it.
  if (!(dx > 0.0) || !(length > 0.0) || !std::isfinite(length))
    return SetBaseChordByAngle(TDoublePoint(prevBase), TDoublePoint(base), direction);
  // Positive where the base descends in the direction of movement: against
  // the chord's own rise for a movement to the right, with it to the left.
  FSinAlpha = (direction == 0 ? -dy : dy) / length;
  FCosAlpha = dx / length;
  return length;
}

// The slices of one trial surface, in order.
using TSliceList = std::vector<TSlice>;

// The length of a base chord (drawing units), however short: the point
// tolerance says whether two points of the section are one, never how long a
// slice's base is (a sliver's cohesion acts along its whole base).
double BaseChordLength(const TDoublePoint& prevBase, const TDoublePoint& base);

// The slicers' angles, in degrees. The base inclination alpha of the chord from
// `prevBase` to `base`: its direction angle, 360 minus that above 270, negated
// where the base rises in the direction of movement (to the right for
// direction 0, to the left otherwise).
double BaseInclination(const TDoublePoint& prevBase, const TDoublePoint& base, std::int32_t direction);
// The top chord's direction angle read against the movement, as the polyline
// and random-circle slicers store it: 360 minus the angle for direction 0.
double TopAngleAgainstMovement(const TDoublePoint& prevTop, const TDoublePoint& top, std::int32_t direction);

// The force of ponded water normal to a slice top inclined at the angle whose
// cosine is `cosTop`. FPondedForce is the weight of the water column over the
// slice's width; the pressure acts along the whole top, so its resultant is
// P / cos t: vertically P, sideways P tan t. A top without width carries none.
inline double PondedNormalForce(double ponded, double cosTop) {
  return cosTop > 0.0 ? ponded / cosTop : 0.0;
}

// CornerStrip of the corners of a slice between two verticals, whose left
// corners share one x and whose right corners another (the caller's to
// hold), the verticals a finite width apart (FourCornersBetweenVerticals):
// the x's are numbers then, and each side's are the same, so only the order
// of the sides and each side's top over its base are left to test.
[[gnu::always_inline]] inline bool StripBetweenVerticals(const TDoublePoint& tl, const TDoublePoint& tr,
                                                         const TDoublePoint& br, const TDoublePoint& bl,
                                                         const TVerticalSide& left, const TVerticalSide& right,
                                                         TSliceStrip& strip) {
  if (!(tl.x < tr.x && left.Over && right.Over)) return false;
  strip = {tl.x, tr.x, tl.y, tr.y, bl.y, br.y};
  return true;
}

// SliceStrip of the outline of four corners, clockwise from the top left.
template <class TCorner>
[[gnu::always_inline]] inline bool CornerStrip(const TCorner& tl, const TCorner& tr, const TCorner& br,
                                               const TCorner& bl, TSliceStrip& strip) {
  if (!(tl.x == bl.x && tr.x == br.x && tl.x < tr.x && tl.y > bl.y && tr.y > br.y)) return false;
  strip = {tl.x, tr.x, tl.y, tr.y, bl.y, br.y};
  return true;
}

// Whether the outline is such a region: four corners clockwise from the top
// left, or the triangle left where a top and a base corner coincide.
// Inline: the circle slicer reads most slices' strips so.
[[gnu::always_inline]] inline bool SliceStrip(const TSliceOutline& w, TSliceStrip& strip) {
  if (w.Count() == 4) return CornerStrip(w[0], w[1], w[2], w[3], strip);
  if (w.Count() == 3) {
    const TClipVertex &a = w[0], &b = w[1], &c = w[2];
    if (a.x < b.x && b.x == c.x && b.y > c.y) {  // the left side is a point
      strip = {a.x, b.x, a.y, b.y, a.y, c.y};
      return true;
    }
    if (a.x == c.x && a.x < b.x && a.y > c.y) {  // the right side is a point
      strip = {a.x, b.x, a.y, b.y, c.y, b.y};
      return true;
    }
  }
  return false;
}

// A slice's area within a polygon is the absolute sum of the polygon's edge
// integrals (StripArea). Over a run inside one polygon the edges under the
// base add nothing, and each top edge adds the integral of the slice's height
// over the x's it shares with the slice; over every x they run once more in
// one direction than the other, so the sum is the slice's own area, but for
// each top edge's dip under the top and rounding. The strip sums round, per
// unit of width and edge, within a few hundred units in the last place of the
// largest coordinate they read (the values they form are at most a few times
// that); 4096 leaves ample room. No other polygon's box meets the slice's, so
// the strip sums find this one part or none. The float the weight is kept in
// is taken from here only where it is the same anywhere within the margin,
// and so the float the strip sums give.
[[gnu::always_inline]] inline TSlice::TColumnWeight TSlice::WeighInColumn(const TColumnWeighing& weighing,
                                                                          const TSliceStrip& strip) {
  const TSoilColumn& column = *weighing.Column;
  // The corners are the run's: within the column's box, and finite.
  const double x0 = strip.X0, x1 = strip.X1;
  if (!(x0 >= column.X0 && x1 <= column.X1)) return TColumnWeight::Unsure;
  const double w = x1 - x0;
  const double lineGap = std::max(std::fabs(strip.T0 - column.TopAt(x0)), std::fabs(strip.T1 - column.TopAt(x1)));
  return WeighTrapezoid(weighing, strip, w, column.TopGap + weighing.Tops * (lineGap + weighing.LineTerm));
}

// The strip sums of a slice whose x-range [x0, x1] lies within the x-range
// of top edge e of a stretch (TSoilTopEdges) visit e, with lo = x0 and hi =
// x1, and else only edges under the base, each of which adds nothing (the
// stretch's own test, as TSoilColumn's); the other top edges lie beside
// (x0, x1), where they overlap no other top edge inside the stretch. So
// the area they give is |I|, I e's integral alone. Let M bound every
// coordinate they read (TSoilTopEdges::Magnitude), u = 2^-53, and L(x) =
// Ay + (x - Ax) S e's line, exactly, on its own slope S; |(x - Ax) S| <= (1
// + 4u) |By - Ay| <= M for x within the edge's x-range. Then, the width
// w = x1 - x0 at least M 2^-1000 (MinWidth), so that no slope nor any value
// formed below overflows:
// - E(x), the line as rounded here and there (Ay + (x - Ax) S), lies
//   within 4u M of L(x); f0 = E(x0) - B0 within 6u M of L(x0) - B0, for the
//   product (x0 - x0) times the base's slope is 0; h0 = T0 - B0 within u M;
//   df and dh times any t in [0, w] within 4u M of the exact rise of the
//   edge, and of the slice's height, over t (each slope is the rounded rise
//   over the rounded width, the rises at most M).
// - The clamped height the sums integrate is linear on each piece between
//   the cuts; a cut off the true kink by its quotient's rounding, u w,
//   moves the midpoint's value by at most that times the jump of slope at
//   the kink (|df| or |df - dh|, each times w at most 4M), and a cut left
//   out where a product shows it beyond w (QuotientReachesWidth) is none.
//   With the piece widths, the products and the three additions rounded:
//   the integral lies within 40u M w of the exact integral J of min(max(L -
//   b, 0), H) over [x0, x1], b the base chord, H = t - b >= 0 the height
//   under the top chord t.
// - H - min(max(L - b, 0), H) is 0 where L >= t and at most t - L <=
//   max(T0 - L(x0), T1 - L(x1)) elsewhere, so J lies within w times the
//   exact line gap of the trapezoid's area A; the gap as rounded here
//   (against E) falls short of it by at most 5u M.
// - `area` lies within 4u of A, relative, and A <= w M.
// So |I| lies within w (gap + 60u M) of `area`: the margin's line term,
// 4096 eps M = 8192u M, leaves ample room, and the rest (the rounding of the
// weight) is WeighInColumn's.
[[gnu::always_inline]] inline TSlice::TColumnWeight TSlice::WeighUnderTopEdge(const TColumnWeighing& weighing,
                                                                              const TPreparedSoils::TEdge& top,
                                                                              const TSliceStrip& strip) {
  const double x0 = strip.X0, x1 = strip.X1;
  const double w = x1 - x0;
  if (!(w >= weighing.MinWidth)) return TColumnWeight::Unsure;
  // The edge's line as the strip sums form it.
  const double lineGap = std::max(std::fabs(strip.T0 - (top.Ay + (x0 - top.Ax) * top.Slope)),
                                  std::fabs(strip.T1 - (top.Ay + (x1 - top.Ax) * top.Slope)));
  return WeighTrapezoid(weighing, strip, w, lineGap + weighing.LineTerm);
}

[[gnu::always_inline]] inline TSlice::TColumnWeight TSlice::WeighTrapezoid(const TColumnWeighing& weighing,
                                                                           const TSliceStrip& strip, double w,
                                                                           double gap) {
  constexpr double eps = 0x1p-52;
  const double area = 0.5 * ((strip.T0 - strip.B0) + (strip.T1 - strip.B1)) * w;
  const double margin = w * gap * (1.0 + 1e-9) + weighing.AreaTerm * area;
  // The polygon is a part of the slice, or certainly not.
  if (!(area - margin > MinOverlap)) {
    if (!(area + margin <= MinOverlap)) return TColumnWeight::Unsure;
    FWeight = 0.0f;
    return TColumnWeight::Done;
  }
  if (!weighing.Valid) {
    FWeight = 0.0f;
    return TColumnWeight::Rejected;
  }
  // Raises the error of a unit weight that is not a number.
  if (!weighing.Numeric) weighing.Soils->UnitWeightOfValid(weighing.Material);
  // As DryWeight has it, with the margin and both products' rounding.
  const double weight = area * weighing.S2 * weighing.Unit;
  const double within = margin * weighing.S2 * weighing.AbsUnit * (1.0 + 1e-9) + 12.0 * eps * std::fabs(weight);
  const float low = static_cast<float>(weight - within), high = static_cast<float>(weight + within);
  if (!(low == high)) return TColumnWeight::Unsure;
  FWeight = low;
  return TColumnWeight::Done;
}

// Area of a simple contour within the strip. Exposed for tests.
double SliceStripArea(const TSliceStrip& strip, const TClipContour& subject);

// Area of the intersection of a polygon's contours with a convex window (the
// slice outline), in the window's units. Exposed for tests.
double ConvexClipArea(const TClipContour& window, const TClipContour& subject);

}  // namespace orv

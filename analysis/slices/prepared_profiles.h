// The material at a point: the soil profiles prepared once for the lookups
// every slice's base makes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "analysis/section/geometry.h"
#include "analysis/section/range_tree.h"
#include "analysis/section/section.h"
#include "analysis/slices/slice.h"

namespace orv {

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

[[gnu::always_inline]] inline void TSlice::FindMaterial(const TPreparedProfiles& profiles) {
  FMaterial = profiles.MaterialAt(FBaseMid.x, FBaseMid.y);
}

[[gnu::always_inline]] inline void TSlice::FindMaterialAt(const TPreparedProfiles& profiles, const TDoublePoint& at) {
  FMaterial = profiles.MaterialAt(at.x, at.y);
}

}  // namespace orv

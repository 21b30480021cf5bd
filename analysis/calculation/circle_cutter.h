// The circle solver's cutter (TCircleSolver::TCutter): one circle as
// TCircleSolver::Cut cuts it into slices, in the steps docs/circle_slicing.md
// lists. The plan of the slices is here; the break points are in
// circle_break_points.cpp, the slices tested first in circle_early_tests.cpp,
// the edge pass and the slices themselves in circle_slicer.cpp. Included by
// those alone.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/calculation/circle_solver.h"
#include "analysis/section/geometry.h"
#include "foundation/geom/map_scale.h"

namespace orv {

// One circle as Cut cuts it: what its steps read of the solver and of the
// circle. Steps 1, 3 and 4 are functions of their own, each called once per
// circle: each reads what its loop needs once, and the compiler has room to
// inline into it what the loop calls (with all steps forced into one
// function it left the range tree's walk, the outline's corners and the
// column's top line out of line). What a step calls per slice or per edge is
// inline by force.
class TCircleSolver::TCutter {
public:
  // With `everyWaterSegment`, the water crossings are sought on every
  // segment of the water line rather than on those that reach the circle
  // (for the tests). With `overGround`, each slice is weighed under the
  // ground between its sides, not under the line between its top corners
  // (a circle cut without the ground's bends).
  TCutter(const TCircleSolver& solver, const TSlipCircle& circle, bool shownAngles, bool everyWaterSegment = false,
          bool overGround = false)
      : S(solver), Surface(solver.FSection.SurfacePoints), Ground(solver.FGround),
        MapScale(solver.FSection.MapScale), Scale(MetresPerUnitByThousandth(MapScale)), Entry(circle.FEntry),
        Exit(circle.FExit), Centre(circle.FCenter), Radius(circle.FRadius),
        EntrySegment(static_cast<std::size_t>(std::max(circle.FFirstIndex - 1, 0))),
        ExitSegment(static_cast<std::size_t>(std::max(circle.FLastIndex - 1, 0))), Water(solver.WaterLine()),
        ShownAngles(shownAngles), EveryWaterSegment(everyWaterSegment), OverGround(overGround) {}

  // Step 1: the break points, sorted by x (then y), without neighbours that
  // coincide or lie less than 0.001 apart in x; `others` is working memory.
  // With `gathered`, all gathered and sorted, as for a span of a few ground
  // vertices. Answers whether the ground's bends were merged instead. A
  // run of near points from the entry on keeps the entry (KeepEntry);
  // `tooMany`, where given, tells whether the points found before such a
  // run was merged are more than a circle may have (TooManyBreakIntervals).
  // Without `bends`, the ground's bends are left out.
  [[gnu::noinline]] bool FindBreakPoints(const TSlipCircle& circle, TXYPointList& list,
                                         std::vector<TXYPoint>& others, bool gathered = false,
                                         bool* tooMany = nullptr, bool bends = true) const;
  // Step 2: the slices the break intervals get together, each at least one;
  // into shares[i], the slices interval i gets by its length.
  [[gnu::always_inline]] std::int64_t PlanSlices(const std::vector<TXYPoint>& pts, std::int32_t slicesWanted,
                                                 std::vector<std::int32_t>& shares) const;

  // What the first pass made: its slice count, and whether it stopped at an
  // edge without ground above, or at a slice that rejects the circle.
  struct TEdges {
    std::int32_t Count = 0;
    bool NoGround = false;
    bool Rejected = false;
  };
  // Where the first pass writes: the slices' right edges, Edges[0] on; where Found, each
  // slice's base midpoint into Mids; with Columns, each break interval's run
  // into Runs (for the column weights); where Early, whether each slice
  // passes the depth test, and with Materials too the material test, the
  // materials into them (the lookups starting from ProfileHints).
  struct TEdgeOutput {
    TCircleScratch::TEdgeCorners* Edges;
    TDoublePoint* Mids;
    bool Found, Columns;
    std::vector<TCircleScratch::TRun>* Runs;
    bool Early;
    std::int32_t* Materials;
    std::size_t* ProfileHints;
  };
  // Step 3: the first pass, over the slices' right edges alone: the corners
  // there, the ground above and the circle below, and the base chord from the
  // edge before; interval i's slices as step 2 shared them (shares[i]).
  TEdges MakeEdges(const std::vector<TXYPoint>& pts, const std::int32_t* shares, std::int64_t planned,
                   const TEdgeOutput& out) const {
    return out.Early ? MakeEdgesOf<true>(pts, shares, planned, out.Edges, out.Mids, out.Found, out.Columns,
                                         *out.Runs, out.Materials, out.ProfileHints)
                     : MakeEdgesOf<false>(pts, shares, planned, out.Edges, out.Mids, out.Found, out.Columns,
                                          *out.Runs, nullptr, nullptr);
  }
  // Step 4: the second pass, each slice between its left and right edge, in
  // order. False where a slice rejects the circle. With `along`, the
  // materials of the bases (on the arc under each base midpoint, ArcUnder)
  // are found by MaterialsAlong before the pass, and with `early` tested before any slice is weighed; with `early`
  // alone the first pass found and tested them. (The first pass found the
  // base midpoints for either.)
  [[gnu::noinline]] bool MakeSlices(TCircleScratch& scratch, TSliceList& slices, bool along, bool early,
                                    bool columns) const;
  // Before the first pass of a circle whose slices are tested early: whether
  // one of the slices that most often reject such a circle fails its test
  // (the last slice its depth, the one over the centre its material), or an
  // edge of theirs has no ground above. Either way the first pass would
  // reject the circle at that slice or before it.
  [[gnu::noinline]] bool FailsAtLikelySlices(const std::vector<TXYPoint>& pts, const std::int32_t* shares) const;
  // Why the passes refuse the circle: each slice made as they make it, and
  // tested, in order (WhyNotCut); the minimum depth tested with `depth`.
  TNotCut WhyRefused(const std::vector<TXYPoint>& pts, const std::int32_t* shares, bool depth) const;
  // Slice k (1 on) of break interval i, as the first pass makes it: its top
  // and base midpoints; false where an edge of it has no ground above.
  bool MidsOf(const std::vector<TXYPoint>& pts, const std::int32_t* shares, std::size_t i, std::int32_t k,
              TDoublePoint& topMid, TDoublePoint& baseMid) const;
  // The break interval, and the slice in it, over the centre; false where
  // the centre is not over the span.
  bool CentreSlice(const std::vector<TXYPoint>& pts, const std::int32_t* shares, std::size_t& i,
                   std::int32_t& k) const;
  // The slices break interval i (from pts[i] to pts[i + 1]) is given
  // (none gets one slice): PlanSlices keeps them, and the first pass and the
  // slices tested first read them there.
  [[gnu::always_inline]] std::int32_t IntervalSlices(const std::vector<TXYPoint>& pts, std::int32_t slicesWanted,
                                                     std::size_t i) const {
    return orv::IntervalSlices(slicesWanted * (pts[i + 1].X - pts[i].X), Exit.x - Entry.x);
  }
  // The slice made last: in the last break interval, its last.
  std::int32_t LastSliceOf(const std::vector<TXYPoint>& pts, const std::int32_t* shares) const {
    return std::max(shares[pts.size() - 2], 1);
  }

private:
  bool InSpan(double x) const { return x >= Entry.x && x <= Exit.x; }
  // The slices' edges, as the first pass makes them. The vertical probe for
  // the ground starts below the whole surface; x is kept within the ground's
  // extent (an end crossing may lie up to 0.1 units beyond the last vertex).
  struct TEdgeProbe {
    double Start, Length, MinX, MaxX, R2;
  };
  TEdgeProbe EdgeProbe() const {
    const double start = std::min(-1000.0, S.FSurfaceMinY - 1000.0);
    return {start, std::max(100000.0, (Radius + std::fabs(Centre.y - start)) * 4.0),
            std::min(Surface.front().x, Surface.back().x), std::max(Surface.front().x, Surface.back().x),
            Radius * Radius};
  }
  // The ground above the edge at x (top) and the circle below it (base);
  // false where no ground lies above.
  // With Ahead, the probe tries the vertex ahead of the walk first.
  template <bool Ahead = false>
  [[gnu::always_inline]] bool EdgeAt(const TEdgeProbe& probe, TGroundIndex::TProbeWalk& walk, double x, double& top,
                                     double& base) const {
    double px = std::clamp(x, probe.MinX, probe.MaxX);
    double py = probe.Start;
    Ground.VerticalIntersection<Ahead>(walk, px, py);
    if (py == probe.Start) return false;
    top = py;
    base = ArcBaseY(x, Centre, probe.R2);
    return true;
  }
  // Where the soil of the slice whose base chord has the midpoint `mid` is
  // looked up: on the arc under it (BaseArcPoint), in every test and pass.
  [[gnu::always_inline]] TDoublePoint ArcUnder(const TDoublePoint& mid) const {
    return BaseArcPoint(mid, Centre, Radius);
  }
  // The depth test of a slice (PlaceSlice's height, on the same numbers):
  // true where it is too shallow.
  [[gnu::always_inline]] bool Shallow(const TDoublePoint& topMid, const TDoublePoint& baseMid) const {
    return static_cast<double>(static_cast<float>(ageom::PointDistance(topMid, baseMid) * Scale)) <=
           static_cast<double>(S.FParams.FMinDepth);
  }
  // The x of the last edge the first pass makes before break interval i
  // (Entry.x before the first).
  double EdgeBefore(const std::vector<TXYPoint>& pts, const std::int32_t* shares, std::size_t i) const;
  // The break points of each kind, added to a TXYPointList or a vector of points.
  // With `search`, the ground above each profile crossing is found by a
  // search of the ground rather than a walk from the entry.
  template <class TList>
  [[gnu::always_inline]] void AddProfileCrossings(TList& list, bool search) const;
  template <class TList>
  [[gnu::always_inline]] void AddLoadEnds(TList& list) const;
  template <class TList>
  [[gnu::always_inline]] void AddWaterCrossings(const TDoublePointArr& w, TList& list) const;
  // Calls visit(vertex) for the ground's vertices that are break points, in
  // the ground's order.
  template <class Visit>
  [[gnu::always_inline]] void ForEachBend(const TSlipCircle& circle, Visit&& visit) const;
  void AddGroundBends(const TSlipCircle& circle, TXYPointList& list) const;
  // `found`: the points before the near ones were merged.
  bool FindBreakPointsMerged(const TSlipCircle& circle, TXYPointList& list, std::vector<TXYPoint>& others,
                             std::size_t& found) const;
  // Puts the entry back in front of the list where a run of near points
  // from it on took it beyond the point tolerance; answers whether it did.
  bool KeepEntry(TXYPointList& list) const;

  // What the second pass reads, read once: the slices' stores, and the calls
  // it makes, could change it for all the compiler knows.
  struct TSlicePass {
    TSlice* Records;
    std::size_t Count;
    const TCircleScratch::TEdgeCorners* Edges;  // the slices' right edges, from the first pass
    std::int32_t Direction;
    const std::int32_t* Materials;  // found for all slices before the pass, where it was
    const TDoublePoint* BaseMids;   // the same
    std::int32_t SoilCount;
    double MinDepth;
    const TFactoredSoil* Factored;
    double Scale;
    std::int32_t MapScale;
    const TDoublePointArr* Water;
    bool TopAngle, Loads;
    // Whether each record gets its outline and centroid: a search's slices
    // are only solved, and get the outline only where their weight is worked
    // out from it.
    bool Outlines;
    // The span's top edges, where its slices are weighed under them, and
    // what their weighing reads.
    const TSoilTopEdges* Stretch;
    const TColumnWeighing* StretchWeighing;
    // Each slice weighed under the ground between its sides (OverGround).
    bool UnderGround;
  };
  template <bool Early>
  [[gnu::noinline]] TEdges MakeEdgesOf(const std::vector<TXYPoint>& pts, const std::int32_t* shares,
                                       std::int64_t planned, TCircleScratch::TEdgeCorners* edges,
                                       TDoublePoint* mids, bool found,
                                       bool columns, std::vector<TCircleScratch::TRun>& runs,
                                       std::int32_t* materials, std::size_t* profileHints) const;
  // What the first pass carries from edge to edge: the walk along the
  // ground; the last edge's x, its base and its top (the entry's before the
  // first); the lowest base and highest top of the run of the break interval
  // being made; the edges made, and those whose materials were looked up.
  struct TEdgeState {
    TGroundIndex::TProbeWalk Walk;
    double PrevX, PrevBase, PrevTop;
    double RunLow, RunHigh;
    std::int32_t Number, Tested;
  };
  // Where the first pass writes, as MakeEdgesOf's arguments say; Runs at the
  // next interval's run, or nullptr without the column weights.
  struct TEdgeTargets {
    TCircleScratch::TEdgeCorners* Edges;
    TDoublePoint* Mids;
    TCircleScratch::TRun* Runs;
    std::int32_t* Materials;
    std::size_t* ProfileHints;
    std::int64_t Planned;
  };
  // The materials of the bases from state.Tested to the last edge
  // made, looked up at once (TPreparedProfiles::MaterialsOfRun); false where
  // one of them is no soil with a record.
  bool TestMaterials(TEdgeState& state, const TEdgeTargets& to) const;
  // How a stretch of edges on break points ended: at an interval with a
  // share of slices of its own (or after the last), at an edge without
  // ground above, or at a slice that rejects the circle.
  enum class TStretchEnd : std::uint8_t { Share, NoGround, Rejected };
  // The first pass over the break intervals from i on that get no share of
  // slices of their own (one edge each, on the interval's right break
  // point), up to the first that gets one: what MakeEdgesOf<true> makes of
  // them where the base midpoints are found, the runs written and the
  // materials looked up in groups (to.Materials) or later (nullptr). Leaves
  // i at the interval it stopped before (after the one it stopped at, where
  // it stopped for want of ground).
  [[gnu::noinline]] TStretchEnd EdgesOnBreakPoints(const TXYPoint* points, const std::int32_t* shares,
                                                   std::size_t& i, std::size_t intervals, TEdgeTargets& to,
                                                   TEdgeState& state) const;
  // The second pass with the column weights and the span's top edges
  // (StretchTopEdges), where the span has them: 1 where it made every
  // slice, 0 where a slice rejects the circle, -1 where the span has no top
  // edges and nothing was made. `early` as MakeSlices has it.
  [[gnu::noinline]] std::int32_t SliceUnderTopEdges(const TSlicePass& pass, TCircleScratch& scratch,
                                                    std::size_t& i, bool found, bool early) const;
  // The second pass from slice i on; i is left at the slice that ended it.
  // With Stretch, the slices outside every run's column are weighed under
  // the span's top edges where they can be. Tested (with Found): every
  // slice's material and depth passed PlaceSlice's tests before the pass.
  template <bool Columns, bool Found, bool Stretch, bool Tested = false>
  [[gnu::always_inline]] bool SliceAll(const TSlicePass& pass, TCircleScratch& scratch, std::size_t& i) const;
  // A slice's top and base midpoints, top angle, material and height, from
  // its edges' corners; false where its base lies in no soil with a record
  // or it is too shallow. With Tested, that was found before the pass (the
  // early tests, on the same numbers), and is not asked again.
  template <bool Found, bool Tested>
  [[gnu::always_inline]] bool PlaceSlice(const TSlicePass& pass, std::size_t i, TSlice& s,
                                         const TDoublePoint& prevTop, const TDoublePoint& top,
                                         const TDoublePoint& base, const TDoublePoint& prevBase) const;
  // The slice's soil values, outline and weight (from its run's column where
  // `inColumn`); false where its weight rejects the circle. `left` and
  // `right` are its sides (TVerticalSide::Of their corners).
  // With Stretch, a slice outside every run's column is weighed under its
  // top edge where it can be; `cursor` is where the search for that edge
  // starts.
  template <bool Columns, bool Stretch>
  [[gnu::always_inline]] bool WeighSlice(const TSlicePass& pass, TSlice& s, const TDoublePoint& prevTop,
                                         const TDoublePoint& top, const TDoublePoint& base,
                                         const TDoublePoint& prevBase, const TVerticalSide& left,
                                         const TVerticalSide& right, bool inColumn, const TColumnWeighing& weighing,
                                         std::size_t& cursor, TCircleScratch& scratch) const;

  const TCircleSolver& S;
  const TDoublePointArr& Surface;
  const TGroundIndex& Ground;
  const std::int32_t MapScale;
  const double Scale;
  const TDoublePoint Entry, Exit, Centre;
  const double Radius;
  const std::size_t EntrySegment;  // 0-based, where the ground walks start
  const std::size_t ExitSegment;   // 0-based
  const TDoublePointArr* const Water;
  const bool ShownAngles;
  const bool EveryWaterSegment;
  const bool OverGround;
};


// --- Step 2: the slice count ----------------------------------------------------

// The span is above 0 here (Cut), as IntervalSlices needs it.
inline std::int64_t TCircleSolver::TCutter::PlanSlices(const std::vector<TXYPoint>& pts, std::int32_t slicesWanted,
                                                       std::vector<std::int32_t>& shares) const {
  const std::size_t intervals = pts.size() < 2 ? 0 : pts.size() - 1;
  shares.resize(intervals);
  std::int64_t planned = 0;
  for (std::size_t i = 0; i < intervals; ++i) {
    const std::int32_t n = IntervalSlices(pts, slicesWanted, i);
    shares[i] = n;
    planned += std::max<std::int64_t>(1, n);
  }
  return planned;
}

}  // namespace orv

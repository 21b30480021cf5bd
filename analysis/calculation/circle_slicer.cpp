// Cutting trial circles into vertical slices with their loads.
//
// TCircleSolver::Cut takes five steps, each a function below:
//   1. FindBreakPoints: where the circle meets the soil profiles, the ground's
//      bends, the load ends and the water line, in x order, near ones merged.
//   2. PlanSlices: FNumSlices shared among the break intervals by length; a
//      circle that would need far more slices than asked, or whose break
//      intervals alone are more than MaxSlicesPerCircle, is refused before
//      any slice is made.
//   3. MakeEdges: every slice's right edge (the ground above it, the circle
//      below, the base chord from the edge before), and where allowed the
//      early tests of each slice.
//   4. MakeSlices: each slice between its two edges: outline, soil, weight,
//      loads and water.
//   5. The answer: a slice that rejects the circle, or an edge without ground
//      above, leaves no slices.
//
// Fast paths. Each gives the slices, to the bit, that the plain way gives; what
// each assumes, and the test (tests/analysis) that holds it to that. A
// circle's cost follows its slices, not the vertices of the ground and the
// soils it never meets.
// - Profile edges near the circle. Only the profile edges that reach within a
//   unit of the slip span, and are neither wholly inside the circle nor wholly
//   away from it by more than 0.1 (a range tree over each profile's edges, and
//   ageom::TCircleBand), are tried for crossings; and an edge of some length
//   whose box, widened by 0.1, ends short of the span or starts beyond it is
//   passed over before its crossings are worked out. Assumes that a crossing
//   in segment mode lies within 0.1 of its segment, and of its box, tested by
//   the same operations as LineCircleIntersection's:
//   SegmentCrossingsAreTheLinesNearTheSegment,
//   ProfileEdgesNearACircleHoldEveryCrossing, CircleCrossingsOfAManyVertexGround,
//   BreakPointsFollowSoilsLoadsAndWater.
// - Ground walks. The ground above a crossing and above each slice edge is
//   found by stepping along the ground from where the last x left the walk
//   (the first x from the circle's entry segment), not by a
//   search from scratch; on a ground whose x runs one way the steps
//   find the segments the bisection finds, for any order of the x's. (Where
//   the span holds many vertices, the profile crossings, a few far apart,
//   take the bisection itself.) The
//   slice edges' walk also keeps the terms of the segment it last probed that
//   do not depend on x, and stays on its segment without stepping where x is
//   within it by more than the probe's margin: GroundWalkMatchesTheSearchForEveryX,
//   VerticalProbeIsTheGeneralIntersectionBitForBit.
// - Ground probes at vertices kept. Where the ground's x runs rightwards, the
//   probe from under the whole ground at each vertex's own x (where the walk
//   stands on that vertex's two segments alone) is worked out once per
//   command, for the probes' usual height and length; a slice edge on a
//   vertex (on a ground of many bends, nearly all of them) takes it from
//   there. The probe is the same numbers wherever it is asked:
//   GroundWalkMatchesTheSearchForEveryX (a stretch bent at every vertex, and
//   probes kept for another height or length). An edge on the vertex ahead
//   of the walk (where its last segment ends: vertex after vertex, as the
//   edges on such a ground come) takes the kept probe without the walk's
//   step, which from anywhere would stand it on that vertex's two segments:
//   ProbeAtTheVertexAheadIsTheSearchsAnswer.
// - The slices tested first. Where a circle's slices are tested early (below),
//   its last slice's depth and the material under its slice over the centre
//   are tested before all others, each slice made as the pass makes it: a
//   circle is kept or refused as before, and most of those refused on a
//   ground of many bends are refused there: SlicesTestedFirstAreTheOnesCutMakes,
//   EarlyTestsOfManySlicesChangeNoSlice.
// - Ground bends known per vertex. Whether the ground bends at a vertex (a
//   vertex on a straight run is no break point) is worked out once per
//   command: GroundIndexKnowsTheBendsOfItsLine,
//   CollinearGroundVerticesSliceLikeAStraightLine.
// - Bends merged, not sorted. Where a circle's span holds many ground
//   vertices, its bends, in order along a ground whose x runs rightwards, are
//   merged with the other break points (a few, sorted) rather than sorted
//   with them. Holds where the merged list is the one list every sort gives
//   of its points: in order, and any two the order holds equal the same
//   numbers (+0 and -0 are not; a circle entering at x = 0 has a zero among
//   its points, and is merged all the same where nothing is held equal to
//   it); else the points are sorted as ever:
//   ListOfNeighboursInTheOneOrderIsWhatEverySortGives,
//   CollinearGroundVerticesSliceLikeAStraightLine,
//   CircleNeedingTooManySlicesIsSkippedWithOneLine, and the golden outputs.
// - Bends a run at a time. The bends of such a ground are listed once per
//   command (TGroundBends), with what each pair of neighbouring bends gives
//   whatever the circle: whether the second follows the first in the one
//   order, and whether the slicer takes the two for one (SameBreakPoint). A
//   circle's bends are one run of the list: those of its vertices between
//   the entry and exit segments whose x lies in the span (x never falls
//   along them, so they lie together). An other point goes before the first
//   bend it comes before, found by bisection (along bends in the one order
//   those are the run's tail); so only where a run meets an other point is
//   a pair tested per circle, and a run's bends that stay are copied at
//   once. Assumes that a point of the list stays exactly when it is not one
//   with the point after it in the list as merged (RemoveSamePointsOrX
//   compares each with its successor there, so no point that goes changes
//   another comparison), and that bends out of the one order leave the merged
//   list out of it whatever falls between them:
//   GroundBendsMergedRunAtATimeAreTheBendsOneByOne,
//   BendsMergedAreTheBreakPointsOfTheSort, SortAndDuplicates.
// - Edges on break points. Where the slices are tested early, found with
//   their base midpoints and runs, and their materials looked up in groups
//   (or later), the break intervals of no share of slices of their own (one
//   edge each, on the right break point: on a ground of many bends, nearly
//   all of them) are made a stretch at a time by a loop of their own
//   (EdgesOnBreakPoints), the same operations in the same order, a group's
//   materials tested where the pass tests them: the edges, midpoints, runs
//   and decisions of the pass: EarlyTestsOfManySlicesChangeNoSlice (against
//   the pass of slices not tested early).
// - Shares without the division. An interval whose part of the slices is at
//   most half the span gets none of its own (IntervalSlices) without the
//   division; step 2 works each interval's share out once, and step 3 reads
//   it: IntervalSlicesAreTheRoundedQuotient, and the golden outputs.
// - Water crossings. Where the water line crosses the ground, and where the
//   vertical above a water vertex meets it, are found once per command (only
//   the ground segments over a water segment's x-range can cross it); each
//   circle keeps those in its span or its disc: WaterLineOverTheSlope,
//   BreakPointsFollowSoilsLoadsAndWater, and the golden outputs.
// - Slices made at once. The slice count is worked out before any slice is
//   made, the list sized once and cut back to the slices made; the two passes
//   (edges first, then slices) stop where one pass over the slices would:
//   GroundTurningBackGivesNoFloodOfSlices,
//   CircleNeedingTooManySlicesIsSkippedWithOneLine,
//   SlicingStopsAtTheFirstSliceReadingABrokenSoilValue. A list that already
//   holds records (a search cuts circle after circle into one) is not made
//   anew when sized: the second pass makes each slice afresh over the record
//   there as it writes it, from the edges the first pass wrote to an array
//   of their own: CircleCutAfterOthersGivesTheSlicesOfAFreshList.
// - Early tests of many slices. Where no soil value can raise an error, a
//   circle of more than EarlyTestSlices slices has each slice's depth and
//   material tested as its edge is made, and is given up at the first that
//   fails, before any slice is weighed: which slice rejects a circle then
//   changes nothing but the work. The pass under a span's top edges does not
//   test them again (SliceAll's Tested): EarlyTestsOfManySlicesChangeNoSlice.
// - A search's slices are never shown: their base angle is left out (the
//   methods read the chord's sine and cosine), and so is the top angle where
//   no load or water line reads it; a slice of four corners between the
//   verticals gets its centroid's height without the outline and the
//   centroid's x (nothing but the strip sums reads the outline, and it is
//   made where they are to decide): BaseChordSineAndCosineFollowTheAngle,
//   SearchSlicesCarryWhatTheFullCutsRecordsHold, and the golden outputs,
//   whose critical circles are cut again with all of them.
// - Materials along the base. On a section of one profile of a few vertices,
//   the materials at the base midpoints are found for all slices at once,
//   neighbours in one gap between vertex heights sharing one answer where
//   their box shows it is each one's: MaterialsAlongASurfaceAreEachPointsOwn,
//   PreparedMaterialIsThatOfTheWholeTestOnRandomSections.
// - Materials from slabs. A profile of many vertices keeps its edges in
//   slabs by height (TSlabIndex); a point firmly inside a slab is tested
//   against that slab's edges alone, every other edge lying wholly above or
//   below it by more than the rest of a vertex's turn, and the slab of each
//   base midpoint along a circle is searched from the one before:
//   SlabIndex.ListsTheItemsMeetingEachSlabAndFindsItsSlab,
//   ManyVertexProfileGivesTheMaterialOfTheWholeTest,
//   ManyVertexProfileLookedUpAlongACircleGivesTheWholeTest.
// - Materials of groups. On a section with a profile of many vertices, the
//   early tests look the materials up MaterialGroup base midpoints at a time
//   (and the rest at the pass's end): a group whose box is shown to get one
//   answer from every profile shares its first point's. Shown where every
//   profile edge that reaches the box's heights lies wholly left or right of
//   the box (the range tree over the profile's edges), the box's heights on
//   one side of 0 and below the profile's top: the proof over
//   TPreparedProfiles::OneInsideOverBox follows each turn of the whole test
//   through its rounding. Elsewhere the group is halved, and a few points
//   looked up one by one. A group may run past the slice that rejects the
//   circle; which slice that is changes nothing but the work:
//   MaterialsOfARunOnAManyVertexProfileAreEachPointsOwn,
//   BoxOfOneAnswerHoldsItForEveryPoint, EarlyTestsOfManySlicesChangeNoSlice.
// - Strip areas from chains or slabs. A soil contour of many edges that
//   makes a few chains (runs of edges whose x-ranges move one way) finds the
//   edges a strip reaches into by a cursor per chain, carried from slice to
//   slice; a contour of more chains keeps its edges in slabs by x, and a
//   strip sums the edges listed by the few slabs it reaches into, merged in
//   the contour's order (the same sum either way, the edges it leaves out
//   adding nothing), or those the range tree keeps where it reaches into
//   more. A cut at the strip's base or top that a product shows to reach the
//   strip's end is not divided out: ManyVertexSoilGivesTheAreaOfEveryEdge,
//   ManyVertexSoilInChainsOrSlabsGivesTheAreaOfEveryEdge,
//   StripSumsCutWhereTheDivisionsCut.
// - Factored soil values. A material's friction angle and cohesion with the
//   command's factors are worked out once where both are numbers; any other
//   material is read from the table, which raises its error at the slice that
//   meets it: SlicesCarryTheFactoredSoilValues,
//   SlicingStopsAtTheFirstSliceReadingABrokenSoilValue.
// - Outlines between verticals. A slice's left corners share one x and its
//   right corners another, so its outline is its four corners unless the sides
//   are too close or a side has no height; the outline's strip is then read off
//   the corners. Under a span's top edges each side (TVerticalSide: whether
//   it has height, and its top over its base) is worked out once, for the
//   slice on its left and the one on its right (elsewhere the value carried
//   from slice to slice cost more than it saved); with the sides a finite
//   width apart the corners' x's are numbers, so the strip tests the sides'
//   order and tops alone:
//   FourCornerOutlineIsItsCornersWithTheirVertexMean,
//   OutlineDropsCoincidingCornersOneAtATime.
// - Column weights. On a dry section of one soil polygon the slices of a break
//   interval that lies inside the polygon (its edges over the interval on the
//   ground or under every base) weigh their trapezoid, where the float that
//   gives is the strip sums' own within a bound on how far the two can differ;
//   elsewhere the strip sums decide: ColumnWeightIsTheStripSumsOwnFloat,
//   ColumnWeightOfASoilWithoutAUnitWeightRaisesTheStripSumsError,
//   OneSoilSlicesWeighWhatTheirOutlinesDo. A run of one slice gets no column
//   of its own (RunColumn is not called for it).
// - Weights under a top edge. On such a section, a circle with StretchRuns
//   or more break intervals of one slice (a ground of many bends) finds once
//   its span's top edges (TSoilTopEdges): where every other edge of the
//   polygon over the span lies under every base, and no two top edges share
//   an x, a slice outside every run's column whose x-range lies within one
//   top edge's meets no other edge but those under its base, and weighs its
//   trapezoid where the float that gives is the strip sums' own within the
//   margin worked out over TSlice::WeighUnderTopEdge; elsewhere the strip
//   sums decide: WeightUnderATopEdgeIsTheStripSumsOwnFloat,
//   OneSoilSlicesWeighWhatTheirOutlinesDo.
// - Top edges from the top run. A soil contour of many edges keeps, once per
//   command, its longest run of edges meeting end to end one way in x (its
//   top, along a ground), how high each lies over its whole x-range, and the
//   greatest height of the other edges that reach each one's x-range, each
//   of the two for any run of neighbours by two look-ups. A span's top edges
//   are the run's edges reaching into it (two bisections), where those cover
//   it, every other edge there lies under the bases' floor (its height, as
//   the walk over the contour's edges forms it, moves one way along its
//   x-range), and every run edge within the span does not: the float
//   comparisons the walk makes, on the values it forms; the first and the
//   last, cut to the span, are tested as the walk tests them. Elsewhere the
//   walk decides: TopEdgesFromTheTopRunAreTheWalksOwn, RunExtremesAreTheRunsOwn.
// - No loads, no water: their calls would leave a slice's zeros as they are,
//   and are not made (the golden outputs).
#include <algorithm>
#include <cmath>
#include <new>
#include <type_traits>

#include <fmt/format.h>

#include "analysis/calculation/analysis.h"
#include "analysis/calculation/circle_solver.h"
#include "analysis/section/geometry.h"
#include "foundation/geom/map_scale.h"

namespace orv {

std::string TooManySlicesLine(std::int32_t number) {
  return fmt::format("Circle {} needs more than {} slices; it was skipped.", number, MaxSlicesPerCircle);
}

namespace {

// The column of the run of slices first to end - 1 (at least two), from
// their right edges' corners (`edges`); the first's top left corner is
// topLeft; `run` holds the bounds of their corners. (A run of one slice gets
// none: it would save nothing; the caller tells.) Out of line, so that the
// slice loop keeps its values in registers. With the column, what the
// weighing of its slices reads of it.
[[gnu::noinline]] void RunColumn(const TPreparedSoils& prepared, const TCircleScratch::TEdgeCorners* edges,
                                 std::size_t first,
                                 std::size_t end, const TDoublePoint& topLeft, const TCircleScratch::TRun& run,
                                 const TSoilTable& soils, double scale, TSoilColumn& column,
                                 TColumnWeighing& weighing) {
  column.Inside = false;
  const double low = run.Low, high = run.High;
  // The top line through two tops inside the run where it has them: the
  // run's ends may lie a hair beyond a bend of the ground.
  const bool inner = end - first >= 3;
  const auto top = [&](std::size_t k) { return TDoublePoint{edges[k].X, edges[k].Top, 0.0}; };
  const TDoublePoint last = top(end - 1);
  column.Build(prepared, topLeft.x, last.x, inner ? top(first) : topLeft, inner ? top(end - 2) : last, low, high);
  if (column.Inside) weighing.Prepare(column, prepared, soils, scale);
}

// The top edges of a circle's span, where its break intervals of one slice
// are at least StretchRuns (TSoilTopEdges), from the slices' right edges'
// corners (`edges`, `count` of them) and the bounds of each interval's
// (`runs`); the first slice's left corners are at `entry`. With them, what
// the weighing of their slices reads of them. Out of line, as RunColumn.
[[gnu::noinline]] void StretchTopEdges(const TPreparedSoils& prepared, const TCircleScratch::TEdgeCorners* edges,
                                       std::size_t count, const TDoublePoint& entry,
                                       const std::vector<TCircleScratch::TRun>& runs, const TSoilTable& soils,
                                       double scale, TSoilTopEdges& stretch, TColumnWeighing& weighing) {
  stretch.Inside = false;
  double low = entry.y, high = entry.y;
  for (const TCircleScratch::TRun& run : runs) {
    low = std::min(low, run.Low);
    high = std::max(high, run.High);
  }
  stretch.Build(prepared, entry.x, edges[count - 1].X, low, high);
  if (stretch.Inside) weighing.Prepare(stretch, prepared, soils, scale);
}

// A circle whose break intervals of one slice are this many or more weighs
// them under the top edges of its span (StretchTopEdges), which cost a walk
// over the soil's edges there: on the usual ground of a few vertices such
// intervals are a few, and the walk would cost more than it saves.
constexpr std::size_t StretchRuns = 8;

// A circle of more slices than this has their depths and materials tested
// before any is weighed, where that is allowed (TCircleSolver::Cut): a
// circle rejected at its thousandth slice would otherwise have weighed the
// slices before it, and for a few slices the extra pass costs more than it
// saves.
constexpr std::int64_t EarlyTestSlices = 200;
// The base midpoints whose materials the early tests look up at once on a
// profile of many vertices: a group costs a search of the profile's edges,
// shared by its points, and may run this far past a slice that rejects the
// circle. A group whose box does not show one answer is halved, so a large
// one costs little more where it fails than its halves would.
constexpr std::int32_t MaterialGroup = 256;

// A circle whose span holds more vertices of the ground than this has its
// bends merged into the break points rather than sorted with them.
constexpr std::int32_t MergedBends = 32;

// A copy of a slice's corner, for a call out of line that takes its address:
// the pass's corners, whose addresses then never leave it, stay in registers
// from slice to slice rather than in memory.
[[gnu::always_inline]] inline TDoublePoint Held(const TDoublePoint& p) { return p; }

// The second pass makes each slice over the record the list holds there (the
// last circle's slice): nothing of that record needs to end first.
static_assert(std::is_trivially_destructible_v<TSlice>);

}  // namespace

// One circle as Cut cuts it: what its steps read of the solver and of the
// circle. Steps 1, 3 and 4 are functions of their own, each called once per
// circle: each reads what its loop needs once, and the compiler has room to
// inline into it what the loop calls (with all steps forced into one
// function it left the range tree's walk, the outline's corners and the
// column's top line out of line). What a step calls per slice or per edge is
// inline by force.
class TCircleSolver::TCutter {
public:
  TCutter(const TCircleSolver& solver, const TSlipCircle& circle, bool shownAngles)
      : S(solver), Surface(solver.FSection.SurfacePoints), Ground(solver.FGround),
        MapScale(solver.FSection.MapScale), Scale(MetresPerUnitByThousandth(MapScale)), Entry(circle.FEntry),
        Exit(circle.FExit), Centre(circle.FCenter), Radius(circle.FRadius),
        EntrySegment(static_cast<std::size_t>(std::max(circle.FFirstIndex - 1, 0))),
        ExitSegment(static_cast<std::size_t>(std::max(circle.FLastIndex - 1, 0))), Water(solver.WaterLine()),
        ShownAngles(shownAngles) {}

  // Step 1: the break points, sorted by x (then y), without neighbours that
  // coincide or lie less than 0.001 apart in x; `others` is working memory.
  // With `gathered`, all gathered and sorted, as for a span of a few ground
  // vertices. Answers whether the ground's bends were merged instead.
  [[gnu::noinline]] bool FindBreakPoints(const TSlipCircle& circle, TXYPointList& list,
                                         std::vector<TXYPoint>& others, bool gathered = false) const;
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
  // materials at the base midpoints are found by MaterialsAlong before the
  // pass, and with `early` tested before any slice is weighed; with `early`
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
    const double dx = x - Centre.x;
    top = py;
    base = Centre.y - std::sqrt(std::max(0.0, probe.R2 - dx * dx));
    return true;
  }
  // The depth test of a slice (PlaceSlice's height, on the same numbers):
  // true where it is too shallow.
  [[gnu::always_inline]] bool Shallow(const TDoublePoint& topMid, const TDoublePoint& baseMid) const {
    return static_cast<double>(static_cast<float>(ageom::PointDistance(topMid, baseMid) * Scale)) <=
           static_cast<double>(S.FMinDepth);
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
  bool FindBreakPointsMerged(const TSlipCircle& circle, TXYPointList& list, std::vector<TXYPoint>& others) const;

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
  // The materials of the base midpoints from state.Tested to the last edge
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
};

// --- Step 1: break points -----------------------------------------------------

bool TCircleSolver::TCutter::FindBreakPoints(const TSlipCircle& circle, TXYPointList& list,
                                             std::vector<TXYPoint>& others, bool gathered) const {
  list.Reset();
  const bool manyVertices = circle.FLastIndex - circle.FFirstIndex > MergedBends;
  if (manyVertices && !gathered && FindBreakPointsMerged(circle, list, others)) return true;
  // Gathered in the order of the rules, sorted, and rid of near neighbours.
  list.Add(Entry.x, Entry.y);
  list.Add(Exit.x, Exit.y);
  AddProfileCrossings(list, manyVertices);
  AddGroundBends(circle, list);
  AddLoadEnds(list);
  if (Water != nullptr) AddWaterCrossings(*Water, list);
  list.SortXY();
  list.RemoveSamePointsOrX();
  return false;
}

namespace {

void Add(TXYPointList& list, double x, double y) { list.Add(x, y); }
void Add(std::vector<TXYPoint>& list, double x, double y) { list.emplace_back(x, y); }

}  // namespace

// The sorted break points of a circle whose span holds many vertices of the
// ground, rid of near neighbours, without a sort of its bends: they come in
// order along a ground whose x runs rightwards, one run of the bends listed
// per command, and are merged with the other break points, a few, sorted
// first (TGroundBends::Merge). False, with the list left empty, where that
// might not give the list the sort gives: the ground does not run
// rightwards, or the merged list is not the one list every sort gives of
// its points (its bends out of order, two points the order holds equal that
// are not the same numbers, a coordinate that is not a number:
// FollowsInTheOneOrder).
bool TCircleSolver::TCutter::FindBreakPointsMerged(const TSlipCircle& circle, TXYPointList& list,
                                                   std::vector<TXYPoint>& others) const {
  const TGroundBends& bends = S.FBends;
  if (bends.Empty()) return false;
  others.clear();
  others.emplace_back(Entry.x, Entry.y);
  others.emplace_back(Exit.x, Exit.y);
  AddProfileCrossings(others, true);
  AddLoadEnds(others);
  if (Water != nullptr) AddWaterCrossings(*Water, others);
  // The sort's order is no order among points that are not numbers.
  if (!std::all_of(others.begin(), others.end(),
                   [](const TXYPoint& p) { return !std::isnan(p.X) && !std::isnan(p.Y); }))
    return false;
  std::sort(others.begin(), others.end(), [](const TXYPoint& a, const TXYPoint& b) { return BeforeXY(a, b); });
  // ForEachBend's vertices, 0-based: those between the entry and exit
  // segments, in the span.
  const auto v0 = static_cast<std::size_t>(std::max(circle.FFirstIndex, 0));
  const auto v1 =
      static_cast<std::size_t>(std::max(std::min(circle.FLastIndex, static_cast<std::int32_t>(Surface.size())), 0));
  const auto [first, last] = bends.Run(v0, v1, Entry.x, Exit.x);
  if (!bends.Merge(first, last, others, list)) {
    list.Reset();
    return false;
  }
  return true;
}

// A crossing lies within 0.1 of its edge (segment mode) and in the span, so
// only the edges that reach within a unit of the span, and that the circle
// may meet within 0.1, are tried; the list is sorted afterwards, so the order
// they come in does not matter. The ground above each crossing is found by a
// walk along the ground, which finds the same segments as a search from
// scratch for any order of the x's; or, where the span holds many vertices
// (`search`), by that search: a walk from the entry to a crossing near the
// exit would step over every vertex between them.
template <class TList>
inline void TCircleSolver::TCutter::AddProfileCrossings(TList& list, bool search) const {
  const std::vector<TSoilProfileData>& profiles = S.FSection.Profiles;
  TGroundIndex::TWalk crossingWalk = Ground.WalkOn(EntrySegment);
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    const TSoilProfileData& p = profiles[i];
    const std::size_t n = p.Points.size();
    S.FProfiles.ForEachEdgeNearCircle(i, Entry.x - 1.0, Exit.x + 1.0, Centre, Radius, 0.1,
                                      [&](std::size_t k) __attribute__((always_inline)) {
      const TDoublePoint& a = p.Points[k];
      const TDoublePoint& b = p.Points[k + 1 < n ? k + 1 : 0];
      // For an edge of some length the crossings answered lie in its box
      // widened by 0.1, as LineCircleIntersection draws and tests it (the
      // same operations here): a box that ends short of the span, or starts
      // beyond it, holds no crossing that is kept.
      const bool sized = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) != 0;
      if (sized && (std::max(a.x, b.x) + 0.1 < Entry.x || std::min(a.x, b.x) - 0.1 > Exit.x)) return;
      TDoublePoint r[2];
      const std::int32_t cnt = ageom::LineCircleIntersection(a, b, Centre, Radius, false, r[0], r[1]);
      for (std::int32_t j = 0; j < cnt; ++j) {
        // Crossings of the upper arc of a deep circle lie outside the slip surface.
        if (!InSpan(r[j].x)) continue;
        double x = r[j].x, y = r[j].y;
        if (search)
          Ground.VerticalIntersection(x, y);
        else
          Ground.VerticalIntersection(crossingWalk, x, y);
        Add(list, x, y);
      }
    });
  }
}

// Ground vertices between the entry and exit segments. A ground line that
// turns back on itself can put such a vertex outside the slip span; it is no
// slice boundary then (and would make the slice counts explode). Nor is a
// vertex on a straight run of the ground: the ground does not change there.
template <class Visit>
inline void TCircleSolver::TCutter::ForEachBend(const TSlipCircle& circle, Visit&& visit) const {
  for (std::int32_t v = std::max(circle.FFirstIndex + 1, 1);
       v <= std::min(circle.FLastIndex, static_cast<std::int32_t>(Surface.size())); ++v) {
    const std::size_t k = static_cast<std::size_t>(v - 1);
    const TDoublePoint& g = Surface[k];
    if (InSpan(g.x) && Ground.BendsAt(k)) visit(g);
  }
}

inline void TCircleSolver::TCutter::AddGroundBends(const TSlipCircle& circle, TXYPointList& list) const {
  ForEachBend(circle, [&](const TDoublePoint& g) { list.Add(g.x, g.y); });
}

template <class TList>
inline void TCircleSolver::TCutter::AddLoadEnds(TList& list) const {
  for (const TLoadData& load : S.FSection.Loads)
    for (const TDoublePoint& p : load.Points)
      if (InSpan(p.x)) Add(list, p.x, p.y);
}

// Where the water line crosses the ground in the span, where the vertical
// above a water vertex meets the ground inside the circle (both of them
// found once per command: TCircleSolver::WaterGround), and where the water
// line crosses the circle in the span.
template <class TList>
inline void TCircleSolver::TCutter::AddWaterCrossings(const TDoublePointArr& w, TList& list) const {
  for (std::size_t i = 0; i + 1 < w.size(); ++i) {
    for (const TWaterGroundPoint& c : S.FWaterGround[i]) {
      if (c.Up ? ageom::InsideCircle(Centre, Radius, c.P) : InSpan(c.P.x)) Add(list, c.P.x, c.P.y);
    }
    TDoublePoint r1, r2;
    std::int32_t cnt = 0;
    if (ageom::SegmentCircleIntersection(w[i], w[i + 1], Centre, Radius, r1, r2, cnt, false)) {
      if (cnt >= 1 && InSpan(r1.x)) Add(list, r1.x, r1.y);
      if (cnt >= 2 && InSpan(r2.x)) Add(list, r2.x, r2.y);
    }
  }
}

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

// --- Step 3: the slices' edges --------------------------------------------------

// The first pass over the edges: each edge's ground and circle depend on the
// edge only, so the probes and roots of neighbouring slices overlap rather
// than wait on each other. The corners go to a compact array of their own
// (a few of its bytes per slice, where the slice's record is many cache
// lines' worth of a circle of thousands of slices); the second pass makes
// each slice's record, base chord and all, from them. A slice with no
// ground above ends the pass; the second stops there, after every slice
// before it, as one pass over the slices would. Early, each slice's depth and
// material are tested as its edge is made (the tests of PlaceSlice, on the
// same numbers), and the first slice that fails one ends the pass.
template <bool Early>
TCircleSolver::TCutter::TEdges TCircleSolver::TCutter::MakeEdgesOf(
    const std::vector<TXYPoint>& pts, const std::int32_t* shares, std::int64_t planned,
    TCircleScratch::TEdgeCorners* edges, TDoublePoint* mids, bool found, bool columns,
    std::vector<TCircleScratch::TRun>& runs, std::int32_t* materials, std::size_t* profileHints) const {
  const TEdgeProbe probe = EdgeProbe();
  TEdgeState st{TGroundIndex::TProbeWalk(probe.Start, probe.Length), Entry.x, Entry.y, Entry.y, Entry.y, Entry.y,
                0, 0};
  static_cast<TGroundIndex::TWalk&>(st.Walk) = Ground.WalkOn(EntrySegment);
  bool noGround = false;
  // Read once: the stores of the edges, the midpoints and the runs could
  // change them for all the compiler knows.
  const TXYPoint* const points = pts.data();
  const std::size_t intervals = pts.size() < 2 ? 0 : pts.size() - 1;
  // Each break interval's run goes to runs[r], sized for all at once and cut
  // back to those written when the pass ends.
  if (!columns)
    runs.clear();
  else if (runs.size() < intervals)
    runs.resize(intervals);
  TEdgeTargets to{edges, mids, columns ? runs.data() : nullptr, materials, profileHints, planned};
  const auto ended = [&](TEdges e) {
    if (columns) runs.resize(static_cast<std::size_t>(to.Runs - runs.data()));
    return e;
  };
  const std::int32_t soilCount = S.FSoils.Count();
  bool rejected = false;
  // On a profile of many vertices the materials are looked up a group of
  // base midpoints at a time (MaterialsOfRun), up to st.Tested; the others
  // one by one as their edges are made.
  const bool grouped = materials != nullptr && S.FProfiles.AnswersInGroups();
  // The intervals of no share of their own, one edge each, go through
  // EdgesOnBreakPoints where it makes all that this pass makes of them.
  [[maybe_unused]] const bool stretches = found && columns && (grouped || materials == nullptr);
  // Inline, as the profile edges' visit: called out of line, each call and
  // its register saves cost more than half of what it does. The runs keep
  // the lowest base and the highest top of the corners of the break
  // interval's slices, from its left edge on, taken in their order.
  const auto edge = [&](double x) __attribute__((always_inline)) -> bool {
    double py, by;
    if (!EdgeAt<Early>(probe, st.Walk, x, py, by)) return false;  // no ground above: not a slip circle we can cut
    st.RunLow = std::min(st.RunLow, by);
    st.RunHigh = std::max(st.RunHigh, py);
    if (st.Number == planned) return false;  // never: the pass makes the edges counted above
    const std::size_t k = static_cast<std::size_t>(st.Number++);
    edges[k].X = x;
    edges[k].Top = py;
    edges[k].Base = by;
    const double prevX = st.PrevX;
    if (found) mids[k] = {(prevX + x) / 2, (st.PrevBase + by) / 2, 0.0};
    st.PrevX = x;
    st.PrevBase = by;
    if constexpr (Early) {
      // PlaceSlice's midpoint and height, on the same numbers.
      const TDoublePoint topMid{(prevX + x) / 2, (st.PrevTop + py) / 2, 0.0};
      if (Shallow(topMid, mids[k])) {
        rejected = true;
        return false;
      }
      st.PrevTop = py;
      if (grouped) {
        if (st.Number - st.Tested == MaterialGroup && !TestMaterials(st, to)) {
          rejected = true;
          return false;
        }
      } else if (materials != nullptr) {
        const std::int32_t m = S.FProfiles.MaterialAt(mids[k].x, mids[k].y, profileHints);
        materials[k] = m;
        if (!(m > 0 && m <= soilCount)) {
          rejected = true;
          return false;
        }
      }
    }
    return true;
  };
  double left = Entry.x;
  for (std::size_t i = 0; i < intervals && !noGround; ++i) {
    const std::int32_t n = shares[i];
    if constexpr (Early) {
      if (stretches && n <= 0) {
        const TStretchEnd end = EdgesOnBreakPoints(points, shares, i, intervals, to, st);
        if (end == TStretchEnd::Rejected) return ended({st.Number, false, true});
        noGround = end == TStretchEnd::NoGround;
        // On at interval i, which gets a share of its own (or is none), the
        // last edge on its left break point.
        left = points[i].X;
        --i;
        continue;
      }
    }
    const double dx = points[i + 1].X - points[i].X;
    if (n <= 0) {
      noGround = !edge(points[i + 1].X);
      left = points[i + 1].X;
    } else {
      double right = left;
      for (std::int32_t k = 1; k <= n && !noGround; ++k) {
        right = left + k * dx / n;
        noGround = !edge(right);
      }
      left = right;
    }
    if constexpr (Early) {
      if (rejected) return ended({st.Number, false, true});
    }
    if (columns) {
      *to.Runs++ = {static_cast<std::uint32_t>(st.Number), st.RunLow, st.RunHigh};
      // The next interval starts at this one's last edge.
      st.RunLow = st.PrevBase;
      st.RunHigh = st.Number > 0 ? edges[st.Number - 1].Top : Entry.y;
    }
  }
  if constexpr (Early) {
    // A pass stopped for want of ground rejects the circle anyway.
    if (grouped && !noGround && st.Tested < st.Number && !TestMaterials(st, to))
      return ended({st.Number, false, true});
  }
  return ended({st.Number, noGround, false});
}

bool TCircleSolver::TCutter::TestMaterials(TEdgeState& state, const TEdgeTargets& to) const {
  const auto first = static_cast<std::size_t>(state.Tested);
  const auto count = static_cast<std::size_t>(state.Number - state.Tested);
  S.FProfiles.MaterialsOfRun(std::span(to.Mids + first, count), std::span(to.Materials + first, count),
                             to.ProfileHints);
  state.Tested = state.Number;
  const std::int32_t soilCount = S.FSoils.Count();
  for (std::size_t k = first; k < first + count; ++k)
    if (!(to.Materials[k] > 0 && to.Materials[k] <= soilCount)) return false;
  return true;
}

// MakeEdgesOf<true>'s edge, run by run, on the break points of a ground of
// many bends, where nearly every interval gets no share of slices of its
// own: the same numbers in the same order, the pass's state held in
// registers over the stretch (in MakeEdgesOf the calls it makes, and the
// cases it serves, leave too few for that).
TCircleSolver::TCutter::TStretchEnd TCircleSolver::TCutter::EdgesOnBreakPoints(
    const TXYPoint* points, const std::int32_t* shares, std::size_t& i, std::size_t intervals, TEdgeTargets& to,
    TEdgeState& state) const {
  const TEdgeProbe probe = EdgeProbe();
  TGroundIndex::TProbeWalk walk = state.Walk;
  Ground.LookUpKept(walk);
  double prevX = state.PrevX, prevBase = state.PrevBase, prevTop = state.PrevTop;
  double runLow = state.RunLow, runHigh = state.RunHigh;
  std::int32_t number = state.Number;
  TCircleScratch::TEdgeCorners* const edges = to.Edges;
  TDoublePoint* const mids = to.Mids;
  TCircleScratch::TRun* runs = to.Runs;
  const bool grouped = to.Materials != nullptr;
  const std::int64_t planned = to.Planned;
  // Where the next group of materials is full.
  std::int32_t groupEnd = state.Tested + MaterialGroup;
  std::size_t j = i;
  TStretchEnd end = TStretchEnd::Share;
  for (; j < intervals && shares[j] <= 0; ++j) {
    const double x = points[j + 1].X;
    double py, by;
    if (!EdgeAt<true>(probe, walk, x, py, by)) {
      end = TStretchEnd::NoGround;
      break;
    }
    runLow = std::min(runLow, by);
    runHigh = std::max(runHigh, py);
    if (number == planned) {  // never: the pass makes the edges counted above
      end = TStretchEnd::NoGround;
      break;
    }
    const std::size_t k = static_cast<std::size_t>(number++);
    edges[k].X = x;
    edges[k].Top = py;
    edges[k].Base = by;
    mids[k] = {(prevX + x) / 2, (prevBase + by) / 2, 0.0};
    const TDoublePoint topMid{(prevX + x) / 2, (prevTop + py) / 2, 0.0};
    prevX = x;
    prevBase = by;
    if (Shallow(topMid, mids[k])) {
      end = TStretchEnd::Rejected;
      break;
    }
    prevTop = py;
    if (grouped && number == groupEnd) {
      // The group's materials are tested before its last interval's run
      // is written, as the pass tests them.
      state.Number = number;
      if (!TestMaterials(state, to)) {
        end = TStretchEnd::Rejected;
        break;
      }
      groupEnd = state.Tested + MaterialGroup;
    }
    *runs++ = {static_cast<std::uint32_t>(number), runLow, runHigh};
    // The next interval starts at this one's last edge.
    runLow = by;
    runHigh = py;
  }
  state.Walk = walk;
  state.PrevX = prevX;
  state.PrevBase = prevBase;
  state.PrevTop = prevTop;
  state.RunLow = runLow;
  state.RunHigh = runHigh;
  state.Number = number;
  if (end == TStretchEnd::NoGround) {
    // Its run is written as the pass writes it, and the pass ends there.
    *runs++ = {static_cast<std::uint32_t>(number), runLow, runHigh};
    ++j;
  }
  to.Runs = runs;
  i = j;
  return end;
}

double TCircleSolver::TCutter::EdgeBefore(const std::vector<TXYPoint>& pts, const std::int32_t* shares,
                                          std::size_t i) const {
  // Back to an interval that follows one of no share of slices (the pass
  // puts that one's edge on its break point), or to the first; then on as
  // the pass steps, its last edge in an interval of n slices at k = n.
  std::size_t j = i;
  while (j > 0 && shares[j - 1] > 0) --j;
  double left = j == 0 ? Entry.x : pts[j].X;
  for (; j < i; ++j) {
    const double dx = pts[j + 1].X - pts[j].X;
    const std::int32_t n = shares[j];
    left = left + n * dx / n;
  }
  return left;
}

// A circle of thousands of slices that the early tests reject is mostly
// rejected at its last slice (too shallow where the circle meets the ground
// again) or where its base leaves the soils (deepest over the centre): tested
// first, these spare it the pass over all its edges. Each slice's corners are
// made as the pass makes them (its edges' x from the same steps, the same
// probe, which answers alike from wherever its walk starts), so each test
// gives what the pass's test of that slice gives.
bool TCircleSolver::TCutter::FailsAtLikelySlices(const std::vector<TXYPoint>& pts,
                                                 const std::int32_t* shares) const {
  if (pts.size() < 2) return false;
  TDoublePoint topMid, baseMid;
  if (!MidsOf(pts, shares, pts.size() - 2, LastSliceOf(pts, shares), topMid, baseMid) ||
      Shallow(topMid, baseMid))
    return true;
  std::size_t i = 0;
  std::int32_t k = 0;
  if (!CentreSlice(pts, shares, i, k)) return false;
  if (!MidsOf(pts, shares, i, k, topMid, baseMid)) return true;
  const std::int32_t m = S.FProfiles.MaterialAt(baseMid.x, baseMid.y);
  return !(m > 0 && m <= S.FSoils.Count());
}

bool TCircleSolver::TCutter::MidsOf(const std::vector<TXYPoint>& pts, const std::int32_t* shares, std::size_t i,
                                    std::int32_t k, TDoublePoint& topMid, TDoublePoint& baseMid) const {
  const TEdgeProbe probe = EdgeProbe();
  TGroundIndex::TProbeWalk walk(probe.Start, probe.Length);
  const double left = EdgeBefore(pts, shares, i);
  const std::int32_t n = shares[i];
  const double dx = pts[i + 1].X - pts[i].X;
  const double x = n <= 0 ? pts[i + 1].X : left + k * dx / n;
  // The walk starts on the segment the x would lie on were the ground's
  // vertices spread evenly over the span: near it, on any ground.
  const auto walkNear = [&](double at) {
    const double share = std::clamp((at - Entry.x) / (Exit.x - Entry.x), 0.0, 1.0);
    const double segment = static_cast<double>(EntrySegment) +
                           share * (static_cast<double>(ExitSegment) - static_cast<double>(EntrySegment));
    static_cast<TGroundIndex::TWalk&>(walk) =
        Ground.WalkOn(std::isfinite(segment) && segment >= 0.0 ? static_cast<std::size_t>(segment) : 0);
  };
  // The first slice starts at the entry itself.
  TDoublePoint prevTop = Entry, prevBase = Entry;
  if (i > 0 || (n > 0 && k > 1)) {
    const double x0 = n <= 0 || k == 1 ? left : left + (k - 1) * dx / n;
    double top, base;
    walkNear(x0);
    if (!EdgeAt(probe, walk, x0, top, base)) return false;
    prevTop = {x0, top, 0.0};
    prevBase = {x0, base, 0.0};
  }
  double top, base;
  walkNear(x);
  if (!EdgeAt(probe, walk, x, top, base)) return false;
  topMid = {(prevTop.x + x) / 2, (prevTop.y + top) / 2, 0.0};
  baseMid = {(prevBase.x + x) / 2, (prevBase.y + base) / 2, 0.0};
  return true;
}

bool TCircleSolver::TCutter::CentreSlice(const std::vector<TXYPoint>& pts, const std::int32_t* shares,
                                         std::size_t& i, std::int32_t& k) const {
  if (pts.size() < 2 || !(Centre.x > Entry.x && Centre.x < Exit.x)) return false;
  const auto after =
      std::upper_bound(pts.begin(), pts.end(), Centre.x, [](double x, const TXYPoint& p) { return x < p.X; });
  i = std::min(static_cast<std::size_t>(std::max<std::ptrdiff_t>(after - pts.begin() - 1, 0)), pts.size() - 2);
  const std::int32_t n = shares[i];
  k = 1;
  if (n > 1) {
    const double share = (Centre.x - pts[i].X) / (pts[i + 1].X - pts[i].X);
    if (std::isfinite(share))
      k = static_cast<std::int32_t>(std::clamp(share * n + 1.0, 1.0, static_cast<double>(n)));
  }
  return true;
}

std::vector<TCircleSolver::TLikelySlice> TCircleSolver::LikelySlices(const TSlipCircle& circle) const {
  const TCutter cut(*this, circle, false);
  TCircleScratch scratch;
  cut.FindBreakPoints(circle, scratch.Breaks, scratch.OtherBreaks);
  const std::vector<TXYPoint>& pts = scratch.Breaks.Items();
  std::vector<TLikelySlice> likely;
  if (pts.size() < 2 || !(circle.FExit.x - circle.FEntry.x > 0.0)) return likely;
  cut.PlanSlices(pts, std::clamp(FNumSlices, 0, MaxSlicesPerCircle), scratch.Shares);
  const std::int32_t* shares = scratch.Shares.data();
  // A slice's number: the slices of the intervals before its own, and its place in that.
  const auto add = [&](std::size_t i, std::int32_t k) {
    TLikelySlice s;
    for (std::size_t j = 0; j < i; ++j) s.Number += std::max(shares[j], 1);
    s.Number += k - 1;
    if (cut.MidsOf(pts, shares, i, k, s.TopMid, s.BaseMid)) likely.push_back(s);
  };
  add(pts.size() - 2, cut.LastSliceOf(pts, shares));
  std::size_t i = 0;
  std::int32_t k = 0;
  if (cut.CentreSlice(pts, shares, i, k)) add(i, k);
  return likely;
}

// --- Step 4: the slices ---------------------------------------------------------

// A soil value that is not a number raises an error from here; the slices
// after the one that raised it go, so the list is left as one pass over the
// slices would leave it.
bool TCircleSolver::TCutter::MakeSlices(TCircleScratch& scratch, TSliceList& slices, bool along, bool early,
                                        bool columns) const {
  std::size_t i = 0;
  TSlicePass pass;
  pass.Records = slices.data();
  pass.Count = slices.size();
  pass.Edges = scratch.Edges.data();
  pass.Direction = S.FMethod.Direction;
  if (along) {
    scratch.Materials.resize(pass.Count);
    S.FProfiles.MaterialsAlong(std::span(scratch.BaseMids.data(), pass.Count), scratch.Materials);
  }
  if (early && along)
    for (std::size_t k = 0; k < pass.Count; ++k)
      if (!(scratch.Materials[k] > 0 && scratch.Materials[k] <= S.FSoils.Count())) return false;
  const bool found = along || early;
  pass.Materials = scratch.Materials.data();
  pass.BaseMids = scratch.BaseMids.data();
  pass.SoilCount = S.FSoils.Count();
  pass.MinDepth = static_cast<double>(S.FMinDepth);
  pass.Factored = S.FFactored.data();
  pass.Scale = Scale;
  pass.MapScale = MapScale;
  pass.Water = Water;
  // The top angle enters through a load normal to the top and through ponded water.
  pass.TopAngle = ShownAngles || !S.FSection.Loads.empty() || Water != nullptr;
  pass.Loads = !S.FSection.Loads.empty();
  pass.Outlines = ShownAngles;
  pass.Stretch = nullptr;
  pass.StretchWeighing = nullptr;
  // With the column weights, the break intervals of one slice: where they
  // are many, the span's top edges.
  // Counted only as far as StretchRuns: on a ground of many bends nearly
  // every interval has one slice.
  std::size_t single = 0;
  if (columns) {
    std::size_t start = 0;
    for (const TCircleScratch::TRun& r : scratch.Runs) {
      single += r.End == start + 1 ? 1 : 0;
      if (single >= StretchRuns) break;
      start = r.End;
    }
  }
  try {
    // Made four times over, with the column weights and without, with the
    // materials found above and without, so that a section pays nothing in
    // the loop for what it does not use; twice more, out of line, with the
    // span's top edges.
    if (single >= StretchRuns) {
      const std::int32_t made = SliceUnderTopEdges(pass, scratch, i, found, early);
      if (made >= 0) return made == 1;
    }
    if (columns)
      return found ? SliceAll<true, true, false>(pass, scratch, i) : SliceAll<true, false, false>(pass, scratch, i);
    return found ? SliceAll<false, true, false>(pass, scratch, i) : SliceAll<false, false, false>(pass, scratch, i);
  } catch (...) {
    slices.erase(slices.begin() + static_cast<std::ptrdiff_t>(i) + 1, slices.end());
    throw;
  }
}

// Out of line, so that the usual circle's pass, in MakeSlices, keeps what
// the compiler inlines into it.
std::int32_t TCircleSolver::TCutter::SliceUnderTopEdges(const TSlicePass& pass, TCircleScratch& scratch,
                                                       std::size_t& i, bool found, bool early) const {
  if (pass.Count == 0) return -1;
  TColumnWeighing weighing;
  StretchTopEdges(S.FPrepared, pass.Edges, pass.Count, Entry, scratch.Runs, S.FSoils, pass.Scale,
                  scratch.Slice.TopEdges, weighing);
  if (!scratch.Slice.TopEdges.Inside) return -1;
  TSlicePass under = pass;
  under.Stretch = &scratch.Slice.TopEdges;
  under.StretchWeighing = &weighing;
  // Early, the first pass (or MakeSlices, where the materials were found
  // along the base) tested every slice's material and depth, and a circle
  // that failed one never gets here (Cut).
  const bool made = !found ? SliceAll<true, false, true>(under, scratch, i)
                    : early ? SliceAll<true, true, true, true>(under, scratch, i)
                            : SliceAll<true, true, true>(under, scratch, i);
  return made ? 1 : 0;
}

template <bool Columns, bool Found, bool Stretch, bool Tested>
inline bool TCircleSolver::TCutter::SliceAll(const TSlicePass& pass, TCircleScratch& scratch,
                                             std::size_t& i) const {
  // The runs read once: the records' stores could change the list for all
  // the compiler knows.
  const TCircleScratch::TRun* const runs = scratch.Runs.data();
  const std::size_t runCount = scratch.Runs.size();
  TSoilColumn& column = scratch.Column;
  TColumnWeighing weighing;
  std::size_t cursor = 0;  // among the span's top edges
  TDoublePoint prevTop = Entry;
  TDoublePoint prevBase = Entry;
  std::size_t run = 0, runEnd = 0;  // the run the slice is in, and where the next starts
  bool inColumn = false;
  // The slice's left side: the one before's right. Carried from slice to
  // slice only under the top edges: in the usual pass the register it holds
  // costs more than working it out again.
  TVerticalSide left = TVerticalSide::Of(prevTop.y, prevBase.y);
  for (; i < pass.Count; ++i) {
    // Made anew here, not when the list was sized (Cut): a slice's record is
    // written while it is at hand, rather than the whole list once more
    // beforehand.
    TSlice& s = *::new (static_cast<void*>(pass.Records + i)) TSlice;
    s.FNumber = static_cast<std::int32_t>(i);
    if constexpr (Columns) {
      if (i == runEnd) {
        while (run < runCount && runs[run].End <= i) ++run;
        inColumn = false;
        if (run < runCount) {
          runEnd = std::min<std::size_t>(runs[run].End, pass.Count);
          if (runEnd - i >= 2) {
            RunColumn(S.FPrepared, pass.Edges, i, runEnd, Held(prevTop), runs[run], S.FSoils, pass.Scale, column,
                      weighing);
            inColumn = column.Inside;
          }
        } else {
          runEnd = pass.Count;
        }
      }
    }
    const TCircleScratch::TEdgeCorners& edge = pass.Edges[i];
    const TDoublePoint top{edge.X, edge.Top, 0.0}, base{edge.X, edge.Base, 0.0};
    const TVerticalSide right = TVerticalSide::Of(top.y, base.y);
    const double chord = ShownAngles ? s.SetBaseChord(Held(prevBase), Held(base), pass.Direction)
                                     : s.SetBaseChordSineCosine(prevBase, base, pass.Direction);
    s.FBaseLength = static_cast<float>(chord * pass.Scale);
    if (!PlaceSlice<Found, Tested>(pass, i, s, prevTop, top, base, prevBase) ||
        !WeighSlice<Columns, Stretch>(pass, s, prevTop, top, base, prevBase,
                                      Stretch ? left : TVerticalSide::Of(prevTop.y, prevBase.y), right, inColumn,
                                      weighing, cursor, scratch))
      return false;
    // Without loads or a water line these leave the slice's zeros as they are.
    if (pass.Loads) s.ApplyDistributedLoads(S.FSection.Loads);
    if (pass.Water != nullptr) {
      s.ComputePoreForce(pass.Water, pass.MapScale, &scratch.Slice.WaterCosines);
      s.ComputeTopWaterForce(pass.Water, pass.MapScale);
    }
    prevTop = top;
    prevBase = base;
    left = right;
  }
  return true;
}

template <bool Found, bool Tested>
inline bool TCircleSolver::TCutter::PlaceSlice(const TSlicePass& pass, std::size_t i, TSlice& s,
                                               const TDoublePoint& prevTop, const TDoublePoint& top,
                                               const TDoublePoint& base, const TDoublePoint& prevBase) const {
  if (pass.TopAngle) s.FTopAngle = static_cast<float>(ageom::PointAngle(Held(prevTop), Held(top)) * RadToDeg);
  s.FTopMid = {(prevTop.x + top.x) / 2, (prevTop.y + top.y) / 2, 0.0};
  if constexpr (Found) {
    s.FBaseMid = pass.BaseMids[i];
    s.FMaterial = pass.Materials[i];
  } else {
    s.FBaseMid = {(prevBase.x + base.x) / 2, (prevBase.y + base.y) / 2, 0.0};
    s.FindMaterial(S.FProfiles);
  }
  s.FHeight = static_cast<float>(ageom::PointDistance(s.FTopMid, s.FBaseMid) * pass.Scale);
  static_assert(Found || !Tested);
  if constexpr (Tested) return true;
  // Base outside every soil, or in one without a soil record, or too shallow.
  return s.FMaterial > 0 && s.FMaterial <= pass.SoilCount && !(static_cast<double>(s.FHeight) <= pass.MinDepth);
}

template <bool Columns, bool Stretch>
inline bool TCircleSolver::TCutter::WeighSlice(const TSlicePass& pass, TSlice& s, const TDoublePoint& prevTop,
                                               const TDoublePoint& top, const TDoublePoint& base,
                                               const TDoublePoint& prevBase, const TVerticalSide& left,
                                               const TVerticalSide& right, bool inColumn,
                                               const TColumnWeighing& weighing, std::size_t& cursor,
                                               TCircleScratch& scratch) const {
  const TFactoredSoil& soil = pass.Factored[static_cast<std::size_t>(s.FMaterial)];
  if (soil.Numbers) {
    s.FPhi = soil.Phi;
    s.FCohesion = soil.Cohesion;
  } else {
    s.FPhi = static_cast<float>(S.FSoils.Phi(s.FMaterial) * static_cast<double>(S.FPhiFactor));
    s.FCohesion = static_cast<float>(S.FSoils.Cohesion(s.FMaterial) * static_cast<double>(S.FCFactor));
  }
  // |a - b| is |b - a|, to the bit: one width for the record and the outline.
  const double width = std::fabs(prevTop.x - top.x);
  s.FWidth = static_cast<float>(width * pass.Scale);
  // The outline (BuildPolygonBetweenVerticals) from the sides worked out once.
  const bool verticals = TSlice::FourCornersBetweenVerticals(width, left, right);
  if (!verticals)
    s.BuildPolygon(Held(prevTop), Held(top), Held(base), Held(prevBase));
  else if (pass.Outlines)
    s.SetFourCorners(prevTop, top, base, prevBase);
  else
    s.SetFourCornersHeight(prevTop, top, base, prevBase);
  TSlice::TColumnWeight quick = TSlice::TColumnWeight::Unsure;
  if constexpr (Columns) {
    // The strip of an outline of four corners read off the corners
    // themselves: the pass's left corners share the x of the edge before,
    // its right ones the x of the edge, so between verticals only the sides'
    // order and tops are left to test. An outline BuildPolygon made is read
    // as it is (four corners there are the corners as given).
    TSliceStrip strip;
    if ((inColumn || Stretch) && (verticals ? StripBetweenVerticals(prevTop, top, base, prevBase, left, right, strip)
                                            : SliceStrip(s.FPolygon, strip))) {
      if (inColumn) {
        quick = s.WeighInColumn(weighing, strip);
      } else if constexpr (Stretch) {
        if (const TSoilTopEdges::TTop* edge = pass.Stretch->Over(strip.X0, strip.X1, cursor))
          quick = s.WeighUnderTopEdge(*pass.StretchWeighing, S.FPrepared.Edges[edge->Edge], strip);
      }
    }
  }
  if (quick != TSlice::TColumnWeight::Unsure) return quick == TSlice::TColumnWeight::Done;
  // The strip sums decide, from the outline.
  if (verticals && !pass.Outlines) s.FPolygon.SetCorners(prevTop, top, base, prevBase);
  return s.ComputeWeight(S.FPrepared, S.FSoils, pass.Water, pass.Scale, S.FSection.WaterPolygon, scratch.Slice);
}

bool TCircleSolver::Cut(const TSlipCircle& circle, TCircleScratch& scratch, TSliceList& slices, bool& tooMany,
                        bool shownAngles) const {
  tooMany = false;
  const TCutter cut(*this, circle, shownAngles);
  cut.FindBreakPoints(circle, scratch.Breaks, scratch.OtherBreaks);
  const std::vector<TXYPoint>& pts = scratch.Breaks.Items();
  if (!(circle.FExit.x - circle.FEntry.x > 0.0)) {
    slices.clear();
    return false;
  }

  const std::int32_t slicesWanted = std::clamp(FNumSlices, 0, MaxSlicesPerCircle);
  // A circle whose break intervals alone are more than the limit (a ground
  // line of very many bends) needs more slices than any method should solve
  // whatever was asked: it is refused, and the command reports it. The limit
  // counts the slices asked, not the edges the break points add to them.
  if (TooManyBreakIntervals(pts.size())) {
    slices.clear();
    tooMany = true;
    return false;
  }
  // Every break point lies in the span, so the shares add up to about the
  // slices wanted plus one per break point; anything beyond that is refused
  // rather than cut.
  const std::int64_t planned = cut.PlanSlices(pts, slicesWanted, scratch.Shares);
  if (planned > static_cast<std::int64_t>(slicesWanted) + static_cast<std::int64_t>(pts.size()) + 1) {
    slices.clear();
    return false;
  }
  // Where no soil value can raise an error, the slices' depths and materials
  // are tested before any slice is weighed, and a circle that is rejected
  // anyway, for an edge without ground above, is given up at once.
  const bool early = FValuesAreNumbers && planned > EarlyTestSlices;
  if (early && cut.FailsAtLikelySlices(pts, scratch.Shares.data())) {
    slices.clear();
    return false;
  }
  // One allocation for the edges, and one for the slices the first pass
  // made edges for, once it is done: a list grown slice by slice would copy
  // the slices made so far at every growth, and check its room at every
  // slice. The second pass makes each slice afresh where the list holds one
  // already (a search cuts circle after circle into one list).
  try {
    scratch.Edges.resize(static_cast<std::size_t>(planned));
  } catch (...) {
    slices.clear();
    throw;
  }
  // On a section of one profile of a few vertices, the slices' base
  // midpoints are found with their edges, and the materials there before the
  // slices, a group of neighbours at a time; elsewhere each slice finds its
  // own.
  const bool along = FProfiles.AnswersAlong();
  if (along || early) scratch.BaseMids.resize(static_cast<std::size_t>(planned));
  if (early && !along) {
    scratch.Materials.resize(static_cast<std::size_t>(planned));
    scratch.ProfileHints.resize(FProfiles.Count());
  }
  // On a dry section of one soil polygon, the slices between two break points
  // that lie inside it weigh what their corners say (ComputeWeightInColumn);
  // whether they do is found once for all of them. Among several polygons a
  // run seldom meets one alone: the search for it would cost more than it saves.
  const TDoublePointArr* water = WaterLine();
  const bool columns = (water == nullptr || FSection.WaterPolygon.Contours.empty()) && FPrepared.Records.size() == 1;
  const TCutter::TEdges edges =
      cut.MakeEdges(pts, scratch.Shares.data(), planned,
                    {scratch.Edges.data(), scratch.BaseMids.data(), along || early, columns, &scratch.Runs, early,
                     early && !along ? scratch.Materials.data() : nullptr, scratch.ProfileHints.data()});
  if (edges.Rejected || (early && edges.NoGround)) {
    slices.clear();
    return false;
  }
  try {
    slices.resize(static_cast<std::size_t>(edges.Count));
  } catch (...) {
    slices.clear();
    throw;
  }
  if (!cut.MakeSlices(scratch, slices, along, early, columns) || edges.NoGround) {
    slices.clear();
    return false;
  }
  return true;
}

bool TCircleSolver::BreakPoints(const TSlipCircle& circle, TCircleScratch& scratch, bool gathered) const {
  return TCutter(*this, circle, true).FindBreakPoints(circle, scratch.Breaks, scratch.OtherBreaks, gathered);
}

}  // namespace orv

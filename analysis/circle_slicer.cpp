// Cutting trial circles into vertical slices with their loads.
//
// TCircleSolver::Cut takes five steps, each a function below:
//   1. FindBreakPoints: where the circle meets the soil profiles, the ground's
//      bends, the load ends and the water line, in x order, near ones merged.
//   2. PlanSlices: FNumSlices shared among the break intervals by length; a
//      circle that would need far more slices than asked, or more than
//      MaxSlicesPerCircle, is refused before any slice is made.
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
//   find the segments the bisection finds, for any order of the x's. The
//   slice edges' walk also keeps the terms of the segment it last probed that
//   do not depend on x, and stays on its segment without stepping where x is
//   within it by more than the probe's margin: GroundWalkMatchesTheSearchForEveryX,
//   VerticalProbeIsTheGeneralIntersectionBitForBit.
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
//   changes nothing but the work. EarlyTestsOfManySlicesChangeNoSlice.
// - A search's slices are never shown: their base angle is left out (the
//   methods read the chord's sine and cosine), and so is the top angle where
//   no load or water line reads it: BaseChordSineAndCosineFollowTheAngle, and
//   the golden outputs, whose critical circles are cut again with both.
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
//   the corners: FourCornerOutlineIsItsCornersWithTheirVertexMean,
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
// - No loads, no water: their calls would leave a slice's zeros as they are,
//   and are not made (the golden outputs).
#include <algorithm>
#include <cmath>
#include <new>
#include <type_traits>

#include <fmt/format.h>

#include "analysis/analysis.h"
#include "analysis/circle_solver.h"
#include "analysis/geometry.h"
#include "cad/base/geom/map_scale.h"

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
// circle.
constexpr std::int32_t MaterialGroup = 64;

// A circle whose span holds more vertices of the ground than this has its
// bends merged into the break points rather than sorted with them.
constexpr std::int32_t MergedBends = 32;

// The second pass makes each slice over the record the list holds there (the
// last circle's slice): nothing of that record needs to end first.
static_assert(std::is_trivially_destructible_v<TSlice>);

}  // namespace

bool TAnalysis::SliceOneCircle(TSlipCircle& circle) {
  const TCircleSolver solver(*this);
  TCircleScratch scratch;
  bool tooMany = false;
  return solver.Cut(circle, scratch, circle.FSlices, tooMany);
}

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
        EntrySegment(static_cast<std::size_t>(std::max(circle.FFirstIndex - 1, 0))), Water(solver.WaterLine()),
        ShownAngles(shownAngles) {}

  // Step 1: the break points, sorted by x (then y), without neighbours that
  // coincide or lie less than 0.001 apart in x; `others` is working memory.
  [[gnu::noinline]] void FindBreakPoints(const TSlipCircle& circle, TXYPointList& list,
                                         std::vector<TXYPoint>& others) const;
  // Step 2: the slices the break intervals get together, each at least one.
  [[gnu::always_inline]] std::int64_t PlanSlices(const std::vector<TXYPoint>& pts,
                                                 std::int32_t slicesWanted) const;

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
  // edge before.
  TEdges MakeEdges(const std::vector<TXYPoint>& pts, std::int32_t slicesWanted, std::int64_t planned,
                   const TEdgeOutput& out) const {
    return out.Early ? MakeEdgesOf<true>(pts, slicesWanted, planned, out.Edges, out.Mids, out.Found, out.Columns,
                                         *out.Runs, out.Materials, out.ProfileHints)
                     : MakeEdgesOf<false>(pts, slicesWanted, planned, out.Edges, out.Mids, out.Found, out.Columns,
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

private:
  bool InSpan(double x) const { return x >= Entry.x && x <= Exit.x; }
  // The break points of each kind, added to a TXYPointList or a vector of points.
  template <class TList>
  [[gnu::always_inline]] void AddProfileCrossings(TList& list) const;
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
    // The span's top edges, where its slices are weighed under them, and
    // what their weighing reads.
    const TSoilTopEdges* Stretch;
    const TColumnWeighing* StretchWeighing;
  };
  template <bool Early>
  [[gnu::noinline]] TEdges MakeEdgesOf(const std::vector<TXYPoint>& pts, std::int32_t slicesWanted,
                                       std::int64_t planned, TCircleScratch::TEdgeCorners* edges,
                                       TDoublePoint* mids, bool found,
                                       bool columns, std::vector<TCircleScratch::TRun>& runs,
                                       std::int32_t* materials, std::size_t* profileHints) const;
  // The second pass with the column weights and the span's top edges
  // (StretchTopEdges), where the span has them: 1 where it made every
  // slice, 0 where a slice rejects the circle, -1 where the span has no top
  // edges and nothing was made.
  [[gnu::noinline]] std::int32_t SliceUnderTopEdges(const TSlicePass& pass, TCircleScratch& scratch,
                                                    std::size_t& i, bool found) const;
  // The second pass from slice i on; i is left at the slice that ended it.
  // With Stretch, the slices outside every run's column are weighed under
  // the span's top edges where they can be.
  template <bool Columns, bool Found, bool Stretch>
  [[gnu::always_inline]] bool SliceAll(const TSlicePass& pass, TCircleScratch& scratch, std::size_t& i) const;
  // A slice's top and base midpoints, top angle, material and height, from
  // its edges' corners; false where its base lies in no soil with a record
  // or it is too shallow.
  template <bool Found>
  [[gnu::always_inline]] bool PlaceSlice(const TSlicePass& pass, std::size_t i, TSlice& s,
                                         const TDoublePoint& prevTop, const TDoublePoint& top,
                                         const TDoublePoint& base, const TDoublePoint& prevBase) const;
  // The slice's soil values, outline and weight (from its run's column where
  // `inColumn`); false where its weight rejects the circle.
  // With Stretch, a slice outside every run's column is weighed under its
  // top edge where it can be; `cursor` is where the search for that edge
  // starts.
  template <bool Columns, bool Stretch>
  [[gnu::always_inline]] bool WeighSlice(const TSlicePass& pass, TSlice& s, const TDoublePoint& prevTop,
                                         const TDoublePoint& top, const TDoublePoint& base,
                                         const TDoublePoint& prevBase, bool inColumn,
                                         const TColumnWeighing& weighing, std::size_t& cursor,
                                         TCircleScratch& scratch) const;

  const TCircleSolver& S;
  const TDoublePointArr& Surface;
  const TGroundIndex& Ground;
  const std::int32_t MapScale;
  const double Scale;
  const TDoublePoint Entry, Exit, Centre;
  const double Radius;
  const std::size_t EntrySegment;  // 0-based, where the ground walks start
  const TDoublePointArr* const Water;
  const bool ShownAngles;
};

// --- Step 1: break points -----------------------------------------------------

void TCircleSolver::TCutter::FindBreakPoints(const TSlipCircle& circle, TXYPointList& list,
                                             std::vector<TXYPoint>& others) const {
  list.Reset();
  if (circle.FLastIndex - circle.FFirstIndex <= MergedBends || !FindBreakPointsMerged(circle, list, others)) {
    // Gathered in the order of the rules, and sorted.
    list.Add(Entry.x, Entry.y);
    list.Add(Exit.x, Exit.y);
    AddProfileCrossings(list);
    AddGroundBends(circle, list);
    AddLoadEnds(list);
    if (Water != nullptr) AddWaterCrossings(*Water, list);
    list.SortXY();
  }
  list.RemoveSamePointsOrX();
}

namespace {

void Add(TXYPointList& list, double x, double y) { list.Add(x, y); }
void Add(std::vector<TXYPoint>& list, double x, double y) { list.emplace_back(x, y); }

}  // namespace

// The sorted break points of a circle whose span holds many vertices of the
// ground, without a sort of its bends: they come in order along a ground
// whose x runs rightwards, and are merged with the other break points, a
// few, sorted first. False, with the list left empty, where that might not
// give the list the sort gives: the ground does not run rightwards, or the
// merged list is not the one list every sort gives of its points (its bends
// out of order, two points the order holds equal that are not the same
// numbers, a coordinate that is not a number: FollowsInTheOneOrder).
bool TCircleSolver::TCutter::FindBreakPointsMerged(const TSlipCircle& circle, TXYPointList& list,
                                                   std::vector<TXYPoint>& others) const {
  if (!Ground.Rises()) return false;
  others.clear();
  others.emplace_back(Entry.x, Entry.y);
  others.emplace_back(Exit.x, Exit.y);
  AddProfileCrossings(others);
  AddLoadEnds(others);
  if (Water != nullptr) AddWaterCrossings(*Water, others);
  // The sort's order is no order among points that are not numbers.
  if (!std::all_of(others.begin(), others.end(),
                   [](const TXYPoint& p) { return !std::isnan(p.X) && !std::isnan(p.Y); }))
    return false;
  std::sort(others.begin(), others.end(), [](const TXYPoint& a, const TXYPoint& b) { return BeforeXY(a, b); });
  auto next = others.begin();
  const auto othersEnd = others.end();
  // Each point against the one before it in the merged list.
  bool ordered = true;
  const auto put = [&](const TXYPoint& p) __attribute__((always_inline)) {
    const std::vector<TXYPoint>& items = list.Items();
    ordered = ordered && (items.empty() || FollowsInTheOneOrder(items.back(), p));
    list.Add(p);
  };
  ForEachBend(circle, [&](const TDoublePoint& g) __attribute__((always_inline)) {
    const TXYPoint p(g.x, g.y);
    while (next != othersEnd && BeforeXY(*next, p)) put(*next++);
    put(p);
  });
  while (next != othersEnd) put(*next++);
  if (!ordered) {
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
// scratch for any order of the x's.
template <class TList>
inline void TCircleSolver::TCutter::AddProfileCrossings(TList& list) const {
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

inline std::int64_t TCircleSolver::TCutter::PlanSlices(const std::vector<TXYPoint>& pts,
                                                       std::int32_t slicesWanted) const {
  const double span = Exit.x - Entry.x;
  std::int64_t planned = 0;
  for (std::size_t i = 0; i + 1 < pts.size(); ++i)
    planned += std::max<std::int64_t>(1, SafeRound(slicesWanted * (pts[i + 1].X - pts[i].X) / span));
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
    const std::vector<TXYPoint>& pts, std::int32_t slicesWanted, std::int64_t planned,
    TCircleScratch::TEdgeCorners* edges, TDoublePoint* mids, bool found, bool columns,
    std::vector<TCircleScratch::TRun>& runs, std::int32_t* materials, std::size_t* profileHints) const {
  const double span = Exit.x - Entry.x;
  // The vertical probe for the ground starts below the whole surface.
  const double probeStart = std::min(-1000.0, S.FSurfaceMinY - 1000.0);
  const double probeLength = std::max(100000.0, (Radius + std::fabs(Centre.y - probeStart)) * 4.0);
  // x kept within the ground's extent: an end crossing may lie up to 0.1
  // units beyond the last vertex.
  const double surfaceMinX = std::min(Surface.front().x, Surface.back().x);
  const double surfaceMaxX = std::max(Surface.front().x, Surface.back().x);
  const double r2 = Radius * Radius;
  TDoublePoint prevBase = Entry;
  std::int32_t number = 0;
  bool noGround = false;
  TGroundIndex::TProbeWalk walk(probeStart, probeLength);
  static_cast<TGroundIndex::TWalk&>(walk) = Ground.WalkOn(EntrySegment);
  // Early: the tests' terms, and whether a slice failed one.
  TDoublePoint prevTop = Entry;
  const double minDepth = static_cast<double>(S.FMinDepth);
  const std::int32_t soilCount = S.FSoils.Count();
  bool rejected = false;
  // On a profile of many vertices the materials are looked up a group of
  // base midpoints at a time (MaterialsOfRun), up to `tested`; the others
  // one by one as their edges are made.
  const bool grouped = materials != nullptr && S.FProfiles.AnswersInGroups();
  std::int32_t tested = 0;
  const auto testGroup = [&]() -> bool {
    const auto first = static_cast<std::size_t>(tested), count = static_cast<std::size_t>(number - tested);
    S.FProfiles.MaterialsOfRun(std::span(mids + first, count), std::span(materials + first, count), profileHints);
    tested = number;
    for (std::size_t k = first; k < first + count; ++k)
      if (!(materials[k] > 0 && materials[k] <= soilCount)) return false;
    return true;
  };
  // The lowest base and the highest top of the corners of the break
  // interval's slices, from its left edge on, taken in their order.
  double runLow = Entry.y, runHigh = Entry.y;
  // Inline, as the profile edges' visit: called out of line, each call and
  // its register saves cost more than half of what it does.
  const auto edge = [&](double x) __attribute__((always_inline)) -> bool {
    double px = std::clamp(x, surfaceMinX, surfaceMaxX);
    double py = probeStart;
    Ground.VerticalIntersection(walk, px, py);
    if (py == probeStart) return false;  // no ground above: not a slip circle we can cut
    const double dx = x - Centre.x;
    const double by = Centre.y - std::sqrt(std::max(0.0, r2 - dx * dx));
    runLow = std::min(runLow, by);
    runHigh = std::max(runHigh, py);
    if (number == planned) return false;  // never: the pass makes the edges counted above
    const std::size_t k = static_cast<std::size_t>(number++);
    edges[k].X = x;
    edges[k].Top = py;
    edges[k].Base = by;
    if (found) mids[k] = {(prevBase.x + x) / 2, (prevBase.y + by) / 2, 0.0};
    prevBase = {x, by, 0.0};
    if constexpr (Early) {
      // PlaceSlice's midpoint and height, on the same numbers.
      const TDoublePoint topMid{(prevTop.x + x) / 2, (prevTop.y + py) / 2, 0.0};
      if (static_cast<double>(static_cast<float>(ageom::PointDistance(topMid, mids[k]) * Scale)) <= minDepth) {
        rejected = true;
        return false;
      }
      prevTop = {x, py, 0.0};
      if (grouped) {
        if (number - tested == MaterialGroup && !testGroup()) {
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
  runs.clear();
  double left = Entry.x;
  for (std::size_t i = 0; i + 1 < pts.size() && !noGround; ++i) {
    const double dx = pts[i + 1].X - pts[i].X;
    const std::int32_t n = SafeRound(slicesWanted * dx / span);
    if (n <= 0) {
      noGround = !edge(pts[i + 1].X);
      left = pts[i + 1].X;
    } else {
      double right = left;
      for (std::int32_t k = 1; k <= n && !noGround; ++k) {
        right = left + k * dx / n;
        noGround = !edge(right);
      }
      left = right;
    }
    if constexpr (Early) {
      if (rejected) return {number, false, true};
    }
    if (columns) {
      runs.push_back({static_cast<std::uint32_t>(number), runLow, runHigh});
      // The next interval starts at this one's last edge.
      runLow = prevBase.y;
      runHigh = number > 0 ? edges[number - 1].Top : Entry.y;
    }
  }
  if constexpr (Early) {
    // A pass stopped for want of ground rejects the circle anyway.
    if (grouped && !noGround && tested < number && !testGroup()) return {number, false, true};
  }
  return {number, noGround, false};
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
  pass.Direction = S.FDirection;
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
  pass.Stretch = nullptr;
  pass.StretchWeighing = nullptr;
  // With the column weights, the break intervals of one slice: where they
  // are many, the span's top edges.
  std::size_t single = 0;
  if (columns) {
    std::size_t start = 0;
    for (const TCircleScratch::TRun& r : scratch.Runs) {
      single += r.End == start + 1 ? 1 : 0;
      start = r.End;
    }
  }
  try {
    // Made four times over, with the column weights and without, with the
    // materials found above and without, so that a section pays nothing in
    // the loop for what it does not use; twice more, out of line, with the
    // span's top edges.
    if (single >= StretchRuns) {
      const std::int32_t made = SliceUnderTopEdges(pass, scratch, i, found);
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
                                                       std::size_t& i, bool found) const {
  if (pass.Count == 0) return -1;
  TColumnWeighing weighing;
  StretchTopEdges(S.FPrepared, pass.Edges, pass.Count, Entry, scratch.Runs, S.FSoils, pass.Scale,
                  scratch.Slice.TopEdges, weighing);
  if (!scratch.Slice.TopEdges.Inside) return -1;
  TSlicePass under = pass;
  under.Stretch = &scratch.Slice.TopEdges;
  under.StretchWeighing = &weighing;
  const bool made =
      found ? SliceAll<true, true, true>(under, scratch, i) : SliceAll<true, false, true>(under, scratch, i);
  return made ? 1 : 0;
}

template <bool Columns, bool Found, bool Stretch>
inline bool TCircleSolver::TCutter::SliceAll(const TSlicePass& pass, TCircleScratch& scratch,
                                             std::size_t& i) const {
  const std::vector<TCircleScratch::TRun>& runs = scratch.Runs;
  TSoilColumn& column = scratch.Column;
  TColumnWeighing weighing;
  std::size_t cursor = 0;  // among the span's top edges
  TDoublePoint prevTop = Entry;
  TDoublePoint prevBase = Entry;
  std::size_t run = 0, runEnd = 0;  // the run the slice is in, and where the next starts
  bool inColumn = false;
  for (; i < pass.Count; ++i) {
    // Made anew here, not when the list was sized (Cut): a slice's record is
    // written while it is at hand, rather than the whole list once more
    // beforehand.
    TSlice& s = *::new (static_cast<void*>(pass.Records + i)) TSlice;
    s.FNumber = static_cast<std::int32_t>(i);
    if constexpr (Columns) {
      if (i == runEnd) {
        while (run < runs.size() && runs[run].End <= i) ++run;
        runEnd = run < runs.size() ? std::min<std::size_t>(runs[run].End, pass.Count) : pass.Count;
        if (run < runs.size() && runEnd - i >= 2)
          RunColumn(S.FPrepared, pass.Edges, i, runEnd, prevTop, runs[run], S.FSoils, pass.Scale, column, weighing);
        else
          column.Inside = false;
        inColumn = column.Inside;
      }
    }
    const TCircleScratch::TEdgeCorners& edge = pass.Edges[i];
    const TDoublePoint top{edge.X, edge.Top, 0.0}, base{edge.X, edge.Base, 0.0};
    const double chord = ShownAngles ? s.SetBaseChord(prevBase, base, pass.Direction)
                                     : s.SetBaseChordSineCosine(prevBase, base, pass.Direction);
    s.FBaseLength = static_cast<float>(chord * pass.Scale);
    if (!PlaceSlice<Found>(pass, i, s, prevTop, top, base, prevBase) ||
        !WeighSlice<Columns, Stretch>(pass, s, prevTop, top, base, prevBase, inColumn, weighing, cursor, scratch))
      return false;
    // Without loads or a water line these leave the slice's zeros as they are.
    if (pass.Loads) s.ApplyDistributedLoads(S.FSection.Loads);
    if (pass.Water != nullptr) {
      s.ComputePoreForce(pass.Water, pass.MapScale, &scratch.Slice.WaterCosines);
      s.ComputeTopWaterForce(pass.Water, pass.MapScale);
    }
    prevTop = top;
    prevBase = base;
  }
  return true;
}

template <bool Found>
inline bool TCircleSolver::TCutter::PlaceSlice(const TSlicePass& pass, std::size_t i, TSlice& s,
                                               const TDoublePoint& prevTop, const TDoublePoint& top,
                                               const TDoublePoint& base, const TDoublePoint& prevBase) const {
  if (pass.TopAngle) s.FTopAngle = static_cast<float>(ageom::PointAngle(prevTop, top) * RadToDeg);
  s.FTopMid = {(prevTop.x + top.x) / 2, (prevTop.y + top.y) / 2, 0.0};
  if constexpr (Found) {
    s.FBaseMid = pass.BaseMids[i];
    s.FMaterial = pass.Materials[i];
  } else {
    s.FBaseMid = {(prevBase.x + base.x) / 2, (prevBase.y + base.y) / 2, 0.0};
    s.FindMaterial(S.FProfiles);
  }
  s.FHeight = static_cast<float>(ageom::PointDistance(s.FTopMid, s.FBaseMid) * pass.Scale);
  // Base outside every soil, or in one without a soil record, or too shallow.
  return s.FMaterial > 0 && s.FMaterial <= pass.SoilCount && !(static_cast<double>(s.FHeight) <= pass.MinDepth);
}

template <bool Columns, bool Stretch>
inline bool TCircleSolver::TCutter::WeighSlice(const TSlicePass& pass, TSlice& s, const TDoublePoint& prevTop,
                                               const TDoublePoint& top, const TDoublePoint& base,
                                               const TDoublePoint& prevBase, bool inColumn,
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
  s.FWidth = static_cast<float>(std::fabs(prevTop.x - top.x) * pass.Scale);
  const bool fourCorners = s.BuildPolygonBetweenVerticals(prevTop, top, base, prevBase);
  TSlice::TColumnWeight quick = TSlice::TColumnWeight::Unsure;
  if constexpr (Columns) {
    // The strip of an outline of four corners read off the corners themselves.
    TSliceStrip strip;
    if ((inColumn || Stretch) &&
        (fourCorners ? CornerStrip(prevTop, top, base, prevBase, strip) : SliceStrip(s.FPolygon, strip))) {
      if (inColumn) {
        quick = s.WeighInColumn(weighing, strip);
      } else if constexpr (Stretch) {
        if (const TSoilTopEdges::TTop* edge = pass.Stretch->Over(strip.X0, strip.X1, cursor))
          quick = s.WeighUnderTopEdge(*pass.StretchWeighing, S.FPrepared.Edges[edge->Edge], strip);
      }
    }
  }
  return quick == TSlice::TColumnWeight::Unsure
             ? s.ComputeWeight(S.FPrepared, S.FSoils, pass.Water, pass.Scale, S.FSection.WaterPolygon, scratch.Slice)
             : quick == TSlice::TColumnWeight::Done;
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
  // Every break point lies in the span, so the shares add up to about the
  // slices wanted plus one per break point; anything beyond that is refused
  // rather than cut. So is a circle that needs more slices than any method
  // should solve (a ground line of very many bends), which the command reports.
  const std::int64_t planned = cut.PlanSlices(pts, slicesWanted);
  if (planned > static_cast<std::int64_t>(slicesWanted) + static_cast<std::int64_t>(pts.size()) + 1) {
    slices.clear();
    return false;
  }
  if (planned > MaxSlicesPerCircle) {
    slices.clear();
    tooMany = true;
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
  // Where no soil value can raise an error, the slices' depths and materials
  // are tested before any slice is weighed, and a circle that is rejected
  // anyway, for an edge without ground above, is given up at once.
  const bool early = FValuesAreNumbers && planned > EarlyTestSlices;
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
      cut.MakeEdges(pts, slicesWanted, planned,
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

}  // namespace orv

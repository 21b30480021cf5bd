// Cutting trial circles into vertical slices with their loads: the cutter's
// edges and slices (steps 3 to 5 of TCircleSolver::Cut; the break points are
// in circle_break_points.cpp, the plan in circle_cutter.h, the slices tested
// first in circle_early_tests.cpp). docs/circle_slicing.md lists the steps
// and the fast paths, each with what it assumes and the tests that hold it.
#include <algorithm>
#include <cmath>
#include <new>
#include <type_traits>

#include <fmt/format.h>

#include "analysis/calculation/circle_cutter.h"
#include "analysis/calculation/circle_solver.h"
#include "analysis/methods/method_reasons.h"
#include "analysis/section/geometry.h"
#include "foundation/geom/map_scale.h"

namespace orv {

std::string TooManySlicesLine(std::int32_t number, std::int32_t circles) {
  if (circles <= 1)
    return fmt::format("Circle {} needs more than {} slices; it was skipped.", number, MaxSlicesPerCircle);
  return fmt::format("{} circles need more than {} slices; they were skipped (the first No {}).", circles,
                     MaxSlicesPerCircle, number);
}

std::string CutOverGroundLine(std::int32_t circles, std::int32_t firstNo) {
  return fmt::format("Circles under more ground vertices than {} slices allow were cut into at most {} slices, "
                     "each weighed under the ground itself ({}).",
                     MaxSlicesPerCircle, MaxSlicesPerCircle, TrialsNamed(circles, firstNo));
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
// The slice bases whose materials the early tests look up at once on a
// profile of many vertices: a group costs a search of the profile's edges,
// shared by its points, and may run this far past a slice that rejects the
// circle. A group whose box does not show one answer is halved, so a large
// one costs little more where it fails than its halves would.
constexpr std::int32_t MaterialGroup = 256;

// A copy of a slice's corner, for a call out of line that takes its address:
// the pass's corners, whose addresses then never leave it, stay in registers
// from slice to slice rather than in memory.
[[gnu::always_inline]] inline TDoublePoint Held(const TDoublePoint& p) { return p; }

// The second pass makes each slice over the record the list holds there (the
// last circle's slice): nothing of that record needs to end first.
static_assert(std::is_trivially_destructible_v<TSlice>);

}  // namespace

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
  // bases at a time (MaterialsOfRun), up to st.Tested; the others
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
        const TDoublePoint arc = ArcUnder(mids[k]);
        const std::int32_t m = S.FProfiles.MaterialAt(arc.x, arc.y, profileHints);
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
  // The passes test a group at a time (MaterialGroup), so this is one.
  TDoublePoint arcs[MaterialGroup];
  for (std::size_t done = 0; done < count;) {
    const std::size_t n = std::min<std::size_t>(count - done, MaterialGroup);
    for (std::size_t k = 0; k < n; ++k) arcs[k] = ArcUnder(to.Mids[first + done + k]);
    S.FProfiles.MaterialsOfRun(std::span(arcs, n), std::span(to.Materials + first + done, n), to.ProfileHints);
    done += n;
  }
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
    scratch.ArcPoints.resize(pass.Count);
    for (std::size_t k = 0; k < pass.Count; ++k) scratch.ArcPoints[k] = ArcUnder(scratch.BaseMids[k]);
    S.FProfiles.MaterialsAlong(std::span(scratch.ArcPoints.data(), pass.Count), scratch.Materials);
  }
  if (early && along)
    for (std::size_t k = 0; k < pass.Count; ++k)
      if (!(scratch.Materials[k] > 0 && scratch.Materials[k] <= S.FSoils.Count())) return false;
  const bool found = along || early;
  pass.Materials = scratch.Materials.data();
  pass.BaseMids = scratch.BaseMids.data();
  pass.SoilCount = S.FSoils.Count();
  pass.MinDepth = static_cast<double>(S.FParams.FMinDepth);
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
  pass.UnderGround = OverGround;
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
      s.ComputePoreForce(pass.Water, pass.MapScale, &scratch.Slice.WaterCosines, &S.FWaterIndex);
      s.ComputeTopWaterForce(pass.Water, pass.MapScale, &S.FWaterIndex);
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
    s.FindMaterialAt(S.FProfiles, ArcUnder(s.FBaseMid));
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
    s.FPhi = static_cast<float>(S.FSoils.Phi(s.FMaterial) * static_cast<double>(S.FParams.FPhiFactor));
    s.FCohesion = static_cast<float>(S.FSoils.Cohesion(s.FMaterial) * static_cast<double>(S.FParams.FCFactor));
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
  if (pass.UnderGround) {
    if (verticals && !pass.Outlines) s.FPolygon.SetCorners(prevTop, top, base, prevBase);
    return S.WeighUnderGround(s, prevTop, top, base, prevBase, scratch);
  }
  // The strip sums decide, from the outline.
  if (verticals && !pass.Outlines) s.FPolygon.SetCorners(prevTop, top, base, prevBase);
  return s.ComputeWeight(S.FPrepared, S.FSoils, pass.Water, pass.Scale, S.FSection.WaterPolygon, scratch.Slice,
                         &S.FWaterIndex);
}

bool TCircleSolver::WeighUnderGround(TSlice& s, const TDoublePoint& prevTop, const TDoublePoint& top,
                                     const TDoublePoint& base, const TDoublePoint& prevBase,
                                     TCircleScratch& scratch) const {
  const TDoublePointArr& surface = FSection.SurfacePoints;
  const double scale = MetresPerUnitByThousandth(FSection.MapScale);
  const double x0 = prevTop.x, x1 = top.x;
  // The ground's vertices strictly between the sides, from left to right
  // (the ground's x runs one way: Cut weighs so only there).
  std::vector<TDoublePoint>& under = scratch.GroundOver;
  under.clear();
  const auto [first, last] = FGround.Segments(x0, x1);
  for (std::size_t k = first; k <= last && k < surface.size(); ++k)
    if (surface[k].x > x0 && surface[k].x < x1) under.push_back(surface[k]);
  if (under.empty())
    return s.ComputeWeight(FPrepared, FSoils, WaterLine(), scale, FSection.WaterPolygon, scratch.Slice, &FWaterIndex);
  if (under.front().x > under.back().x) std::reverse(under.begin(), under.end());
  under.push_back(top);
  // One strip per stretch of the ground between them, from the ground (or
  // the base, where the ground dips under it) down to the base chord.
  const TSliceOutline shown = s.FPolygon;
  const auto baseAt = [&](double x) { return prevBase.y + (base.y - prevBase.y) * ((x - x0) / (x1 - x0)); };
  double weight = 0.0;
  TClipVertex leftTop{x0, std::max(prevTop.y, prevBase.y)}, leftBase{x0, prevBase.y};
  for (std::size_t k = 0; k < under.size(); ++k) {
    const bool last = k + 1 == under.size();
    const double x = last ? x1 : under[k].x;
    const TClipVertex rightBase{x, last ? base.y : baseAt(x)};
    const TClipVertex rightTop{x, std::max(under[k].y, rightBase.y)};
    const TClipVertex corners[4] = {leftTop, rightTop, rightBase, leftBase};
    s.FPolygon.Clear();
    for (std::size_t c = 0; c < 4; ++c) {
      const TClipVertex& v = corners[c];
      const TClipVertex& before = corners[(c + 3) % 4];
      if (c > 0 && v.x == before.x && v.y == before.y) continue;
      if (c == 3 && v.x == corners[0].x && v.y == corners[0].y) continue;
      s.FPolygon.Add(v);
    }
    if (!s.ComputeWeight(FPrepared, FSoils, WaterLine(), scale, FSection.WaterPolygon, scratch.Slice, &FWaterIndex)) {
      s.FPolygon = shown;
      return false;
    }
    weight += s.FWeight;
    leftTop = rightTop;
    leftBase = rightBase;
  }
  s.FPolygon = shown;
  s.FWeight = static_cast<float>(weight);
  return true;
}


bool TCircleSolver::Cut(const TSlipCircle& circle, TCircleScratch& scratch, TSliceList& slices, bool& tooMany,
                        bool shownAngles, bool* overGround) const {
  tooMany = false;
  if (overGround != nullptr) *overGround = false;
  bool tooManyFound = false;
  TCutter(*this, circle, shownAngles).FindBreakPoints(circle, scratch.Breaks, scratch.OtherBreaks, false,
                                                      &tooManyFound);
  const std::vector<TXYPoint>& pts = scratch.Breaks.Items();
  if (!(circle.FExit.x - circle.FEntry.x > 0.0)) {
    slices.clear();
    return false;
  }

  std::int32_t slicesWanted = std::clamp(FParams.FNumSlices, 0, MaxSlicesPerCircle);
  // A circle whose break intervals are more than the limit needs more slices
  // than any method should solve whatever was asked. The limit counts the
  // slices asked, not the edges the break points add to them; a run of
  // points closer than the point tolerance that took the entry with it
  // counts the points it merged (FindBreakPoints). Where the ground's bends
  // make them so many (a finely surveyed ground, whose x runs one way), the
  // circle is cut without them, into as many slices as the limit allows
  // spread evenly over the intervals of the other break points, which keep
  // each slice in one soil, under one stretch of load and water: a slice
  // then spans a few of the ground's vertices, and is weighed under the
  // ground itself (WeighUnderGround). The slices do not depend on how
  // finely the ground was surveyed. Where the other break points alone are
  // too many, the circle is refused, and the command reports it.
  bool underGround = false;
  if (TooManyBreakIntervals(pts.size()) || tooManyFound) {
    tooManyFound = false;
    if (FGround.Monotone())
      TCutter(*this, circle, shownAngles).FindBreakPoints(circle, scratch.Breaks, scratch.OtherBreaks, true,
                                                          &tooManyFound, false);
    if (!FGround.Monotone() || TooManyBreakIntervals(pts.size()) || tooManyFound ||
        SlicesWithoutBends(pts.size()) <= 0) {
      slices.clear();
      tooMany = true;
      return false;
    }
    underGround = true;
    slicesWanted = SlicesWithoutBends(pts.size());
    if (overGround != nullptr) *overGround = true;
  }
  const TCutter cut(*this, circle, shownAngles, false, underGround);
  // Every break point lies in the span, so the shares add up to about the
  // slices wanted plus one per break point; anything beyond that is refused
  // rather than cut.
  const std::int64_t planned = cut.PlanSlices(pts, slicesWanted, scratch.Shares);
  if (planned > static_cast<std::int64_t>(slicesWanted) + static_cast<std::int64_t>(pts.size()) + 1 ||
      (underGround && planned > MaxSlicesPerCircle)) {
    slices.clear();
    tooMany = underGround;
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
  const bool columns = (water == nullptr || FSection.WaterPolygon.Contours.empty()) && FPrepared.Records.size() == 1 &&
                       !underGround;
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
  // A circle is cut into one slice or more, or not at all: without slices
  // it would be told that every slice weighs nothing, or that no base has
  // strength.
  if (!cut.MakeSlices(scratch, slices, along, early, columns) || edges.NoGround || slices.empty()) {
    slices.clear();
    return false;
  }
  return true;
}

TNotCut TCircleSolver::WhyNotCut(const TSlipCircle& circle, bool depth) const {
  if (!(circle.FExit.x - circle.FEntry.x > 0.0)) return TNotCut::NoSpan;
  TCircleScratch scratch;
  TSliceList slices;
  bool tooMany = false, underGround = false;
  // The break points and shares Cut made.
  Cut(circle, scratch, slices, tooMany, false, &underGround);
  const TCutter cut(*this, circle, false, false, underGround);
  return cut.WhyRefused(scratch.Breaks.Items(), scratch.Shares.data(), depth);
}

bool TCircleSolver::BreakPoints(const TSlipCircle& circle, TCircleScratch& scratch, bool gathered,
                                bool everyWaterSegment) const {
  return TCutter(*this, circle, true, everyWaterSegment)
      .FindBreakPoints(circle, scratch.Breaks, scratch.OtherBreaks, gathered);
}

}  // namespace orv

// Cutting trial circles into vertical slices with their loads.
#include <algorithm>
#include <cmath>
#include <type_traits>

#include <fmt/format.h>

#include "analysis/analysis.h"
#include "analysis/circle_solver.h"
#include "analysis/geometry.h"

namespace orv {

std::string TooManySlicesLine(std::int32_t number) {
  return fmt::format("Circle {} needs more than {} slices; it was skipped.", number, MaxSlicesPerCircle);
}

namespace {

// The column of the run of slices first to end - 1, not yet finished: each
// still holds its right edge's top and base, the first's top left corner is
// topLeft; `run` holds the bounds of their corners. A run of one slice gets
// none: it would save nothing. Out of line, so that the slice loop keeps its
// values in registers. With the column, what the weighing of its slices
// reads of it.
[[gnu::noinline]] void RunColumn(const TPreparedSoils& prepared, const TSlice* records, std::size_t first,
                                 std::size_t end, const TDoublePoint& topLeft, const TCircleScratch::TRun& run,
                                 const TSoilTable& soils, double scale, TSoilColumn& column,
                                 TColumnWeighing& weighing) {
  column.Inside = false;
  if (end - first < 2) return;
  const double low = run.Low, high = run.High;
  // The top line through two tops inside the run where it has them: the
  // run's ends may lie a hair beyond a bend of the ground.
  const bool inner = end - first >= 3;
  const TDoublePoint& last = records[end - 1].FTopMid;
  column.Build(prepared, topLeft.x, last.x, inner ? records[first].FTopMid : topLeft,
               inner ? records[end - 2].FTopMid : last, low, high);
  if (column.Inside) weighing.Prepare(column, prepared, soils, scale);
}

}  // namespace

void TAnalysis::CutCircleIntoSlices(TCircleList& circles) {
  const TCircleSolver solver(*this);
  TCircleScratch scratch;
  // One line names the first circle refused for its slice count, however many are.
  std::int32_t tooMany = 0;
  // From the last to the first; the circles kept gather at the end of the list
  // in their order, from `kept` on, and the refused places before them are
  // dropped in one step (a refused circle erased at once would move every
  // circle after it, for each one refused).
  std::size_t kept = circles.size();
  std::size_t i = circles.size();
  try {
    while (i-- > 0) {
      FHost->ProgressSetPosition(FHost->ProgressPosition() + 1);
      bool refused = false;
      if (solver.Cut(*circles[i], scratch, circles[i]->FSlices, refused)) {
        circles[--kept] = circles[i];
      } else if (refused) {
        tooMany = static_cast<std::int32_t>(i) + 1;
      }
    }
  } catch (...) {
    // The circle that raised it stays, with the circles before it and those
    // kept after it.
    circles.erase(i + 1, kept);
    throw;
  }
  circles.erase(0, kept);
  circles.shrink_to_fit();
  if (tooMany > 0) FHost->InfoAdd(TooManySlicesLine(tooMany));
}

bool TAnalysis::SliceOneCircle(TSlipCircle& circle) {
  const TCircleSolver solver(*this);
  TCircleScratch scratch;
  FTooManySlices = false;
  return solver.Cut(circle, scratch, circle.FSlices, FTooManySlices);
}

bool TCircleSolver::Cut(const TSlipCircle& circle, TCircleScratch& scratch, TSliceList& slices, bool& tooMany,
                        bool shownAngles) const {
  slices.clear();
  tooMany = false;
  const TDoublePointArr& surface = FSection.SurfacePoints;
  const TGroundIndex& ground = FGround;
  const std::int32_t mapScale = FSection.MapScale;
  const double scale = mapScale * 0.001;
  const TDoublePoint entry = circle.FEntry;
  const TDoublePoint exit = circle.FExit;
  const TDoublePoint centre = circle.FCenter;
  const double radius = circle.FRadius;
  const TDoublePointArr* water = WaterLine();
  const auto inSpan = [&](double x) { return x >= entry.x && x <= exit.x; };

  // --- Break points -----------------------------------------------------------
  TXYPointList& list = scratch.Breaks;
  list.Reset();
  list.Add(entry.x, entry.y);
  list.Add(exit.x, exit.y);
  // A crossing lies within 0.1 of its edge (segment mode) and in the span, so
  // only the edges that reach within a unit of the span are tried; the list
  // is sorted below, so the order they come in does not matter. The ground
  // above each crossing is found by a walk along the ground, which finds the
  // same segments as a search from scratch for any order of the x's.
  TGroundIndex::TWalk crossingWalk;
  for (std::size_t i = 0; i < FSection.Profiles.size(); ++i) {
    const TSoilProfileData& p = FSection.Profiles[i];
    const std::size_t n = p.Points.size();
    FProfiles.ForEachEdgeNearX(i, entry.x - 1.0, exit.x + 1.0, [&](std::size_t k) __attribute__((always_inline)) {
      const TDoublePoint& a = p.Points[k];
      const TDoublePoint& b = p.Points[k + 1 < n ? k + 1 : 0];
      // For an edge of some length the crossings answered lie in its box
      // widened by 0.1, as LineCircleIntersection draws and tests it (the
      // same operations here): a box that ends short of the span, or starts
      // beyond it, holds no crossing that is kept.
      const bool sized = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) != 0;
      if (sized && (std::max(a.x, b.x) + 0.1 < entry.x || std::min(a.x, b.x) - 0.1 > exit.x)) return;
      TDoublePoint r[2];
      const std::int32_t cnt = ageom::LineCircleIntersection(a, b, centre, radius, false, r[0], r[1]);
      for (std::int32_t j = 0; j < cnt; ++j) {
        // Crossings of the upper arc of a deep circle lie outside the slip surface.
        if (!inSpan(r[j].x)) continue;
        double x = r[j].x, y = r[j].y;
        ground.VerticalIntersection(crossingWalk, x, y);
        list.Add(x, y);
      }
    });
  }
  // Ground vertices between the entry and exit segments. A ground line that
  // turns back on itself can put such a vertex outside the slip span; it is
  // no slice boundary then (and would make the slice counts explode). Nor is
  // a vertex on a straight run of the ground: the ground does not change there.
  for (std::int32_t v = std::max(circle.FFirstIndex + 1, 1);
       v <= std::min(circle.FLastIndex, static_cast<std::int32_t>(surface.size())); ++v) {
    const std::size_t k = static_cast<std::size_t>(v - 1);
    const TDoublePoint& g = surface[k];
    if (inSpan(g.x) && ground.BendsAt(k)) list.Add(g.x, g.y);
  }
  for (const TLoadData& load : FSection.Loads)
    for (const TDoublePoint& p : load.Points)
      if (inSpan(p.x)) list.Add(p.x, p.y);
  if (water != nullptr) {
    const TDoublePointArr& w = *water;
    for (std::size_t i = 0; i + 1 < w.size(); ++i) {
      // Only the ground segments over the water segment's x range can cross it
      // or the vertical above its first vertex.
      const auto [first, last] = ground.Segments(w[i].x, w[i + 1].x);
      for (std::size_t j = first; j < last; ++j) {
        TDoublePoint r;
        if (ageom::SegmentCrossPoint(w[i], w[i + 1], surface[j], surface[j + 1], r, false, false) && inSpan(r.x))
          list.Add(r.x, r.y);
        const TDoublePoint up{w[i].x, w[i].y + 10000.0, 0.0};
        if (ageom::SegmentCrossPoint(w[i], up, surface[j], surface[j + 1], r, false, false) &&
            ageom::InsideCircle(centre, radius, r))
          list.Add(r.x, r.y);
      }
      TDoublePoint r1, r2;
      std::int32_t cnt = 0;
      if (ageom::SegmentCircleIntersection(w[i], w[i + 1], centre, radius, r1, r2, cnt, false)) {
        if (cnt >= 1 && inSpan(r1.x)) list.Add(r1.x, r1.y);
        if (cnt >= 2 && inSpan(r2.x)) list.Add(r2.x, r2.y);
      }
    }
  }
  list.SortXY();
  list.RemoveSamePointsOrX();

  // --- Slices -----------------------------------------------------------------
  const double span = exit.x - entry.x;
  if (!(span > 0.0)) return false;
  const std::int32_t slicesWanted = std::clamp(FNumSlices, 0, MaxSlicesPerCircle);
  // The vertical probe for the ground starts below the whole surface.
  const double probeStart = std::min(-1000.0, FSurfaceMinY - 1000.0);
  const double probeLength = std::max(100000.0, (radius + std::fabs(centre.y - probeStart)) * 4.0);
  const double surfaceMinX = std::min(surface.front().x, surface.back().x);
  const double surfaceMaxX = std::max(surface.front().x, surface.back().x);
  const double r2 = radius * radius;

  // The top angle enters through a load normal to the top and through ponded water.
  const bool topAngle = shownAngles || !FSection.Loads.empty() || water != nullptr;
  const bool loads = !FSection.Loads.empty();

  const auto& pts = list.Items();
  // Every break point lies in the span, so the shares add up to about the
  // slices wanted plus one per break point; anything beyond that is refused
  // rather than cut. So is a circle that needs more slices than any method
  // should solve (a ground line of very many bends), which the command reports.
  std::int64_t planned = 0;
  for (std::size_t i = 0; i + 1 < pts.size(); ++i)
    planned += std::max<std::int64_t>(1, SafeRound(slicesWanted * (pts[i + 1].X - pts[i].X) / span));
  if (planned > static_cast<std::int64_t>(slicesWanted) + static_cast<std::int64_t>(pts.size()) + 1) return false;
  if (planned > MaxSlicesPerCircle) {
    tooMany = true;
    return false;
  }
  // One allocation, and every slice made at once: a list grown slice by
  // slice would copy the slices made so far at every growth, and check its
  // room at every slice. The first pass fills them in, and the list is cut
  // back to the slices it made.
  slices.resize(static_cast<std::size_t>(planned));
  TSlice* const made = slices.data();
  // On a section of one profile of a few vertices, the slices' base
  // midpoints are found with their edges, and the materials there before the
  // slices, a group of neighbours at a time; elsewhere each slice finds its
  // own.
  const bool along = FProfiles.AnswersAlong();
  std::vector<TDoublePoint>& mids = scratch.BaseMids;
  if (along) mids.resize(static_cast<std::size_t>(planned));
  TDoublePoint* const midsMade = mids.data();  // read once, as `made`

  // First pass, over the slices' right edges alone: the corners there, the
  // ground above (x kept within the ground's extent, since an end crossing
  // may lie up to 0.1 units beyond the last vertex) and the circle below, and
  // the base chord from the edge before. These depend on the edges only, so
  // the probes and roots of neighbouring slices overlap rather than wait on
  // each other. The corners are kept in the slice's midpoints until the
  // second pass turns them into those. A slice with no ground above ends the
  // pass; the second stops there, after every slice before it, as one pass
  // over the slices would.
  TDoublePoint prevBase = entry;
  const std::int32_t direction = FDirection;  // read once, as the values the second pass reads
  std::int32_t number = 0;
  TGroundIndex::TProbeWalk walk(probeStart, probeLength);
  bool noGround = false;
  // The lowest base and the highest top of the corners of the break
  // interval's slices, from its left edge on, taken in their order.
  double runLow = entry.y, runHigh = entry.y;
  // Inline, as the profile edges' visit above: called out of line, each
  // call and its register saves cost more than half of what it does.
  const auto edge = [&](double x) __attribute__((always_inline)) -> bool {
    double px = std::clamp(x, surfaceMinX, surfaceMaxX);
    double py = probeStart;
    ground.VerticalIntersection(walk, px, py);
    if (py == probeStart) return false;  // no ground above: not a slip circle we can cut
    const double dx = x - centre.x;
    const TDoublePoint base{x, centre.y - std::sqrt(std::max(0.0, r2 - dx * dx)), 0.0};
    runLow = std::min(runLow, base.y);
    runHigh = std::max(runHigh, py);
    if (number == planned) return false;  // never: the pass makes the edges counted above
    const std::size_t k = static_cast<std::size_t>(number);
    TSlice& s = made[k];
    s.FNumber = number++;
    s.FBaseMid = base;
    s.FTopMid = {x, py, 0.0};
    const double chord = shownAngles ? s.SetBaseChord(prevBase, base, direction)
                                     : s.SetBaseChordSineCosine(prevBase, base, direction);
    s.FBaseLength = static_cast<float>(chord * scale);
    if (along)
      midsMade[k] = {(prevBase.x + base.x) / 2, (prevBase.y + base.y) / 2, 0.0};
    prevBase = base;
    return true;
  };
  // On a dry section of one soil polygon, the slices between two break points
  // that lie inside it weigh what their corners say (ComputeWeightInColumn);
  // whether they do is found once for all of them. Among several polygons a
  // run seldom meets one alone: the search for it would cost more than it saves.
  const bool columns = (water == nullptr || FSection.WaterPolygon.Contours.empty()) && FPrepared.Records.size() == 1;
  std::vector<TCircleScratch::TRun>& runs = scratch.Runs;  // each break interval's slices
  runs.clear();
  double left = entry.x;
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
    if (columns) {
      runs.push_back({static_cast<std::uint32_t>(number), runLow, runHigh});
      // The next interval starts at this one's last edge.
      runLow = prevBase.y;
      runHigh = number > 0 ? made[number - 1].FTopMid.y : entry.y;
    }
  }

  slices.resize(static_cast<std::size_t>(number));

  // Second pass: each slice between its left and right edge, in order. A
  // soil value that is not a number raises an error from here; the slices
  // after the one that raised it go, so the list is left as one pass over
  // the slices would leave it.
  TDoublePoint prevTop = entry;
  prevBase = entry;
  std::size_t i = 0;
  // The list does not change in this pass, but the calls below could write
  // anywhere for all the compiler knows: its start and length are read once.
  TSlice* const records = slices.data();
  const std::size_t count = slices.size();
  TSoilColumn& column = scratch.Column;
  TColumnWeighing weighing;
  if (along) {
    scratch.Materials.resize(count);
    FProfiles.MaterialsAlong(std::span(mids.data(), count), scratch.Materials);
  }
  const std::int32_t* const materials = scratch.Materials.data();
  const TDoublePoint* const baseMids = mids.data();
  // Read once: the slices' stores could change them for all the compiler knows.
  const std::int32_t soilCount = FSoils.Count();
  const double minDepth = static_cast<double>(FMinDepth);
  const TFactoredSoil* const factored = FFactored.data();
  // Made four times over, with the column weights and without, with the
  // materials found above and without, so that a section pays nothing in the
  // loop for what it does not use. False where a slice rejects the circle.
  const auto sliceAll = [&](auto withColumns, auto materialsFound) __attribute__((always_inline)) -> bool {
    constexpr bool Columns = decltype(withColumns)::value;
    constexpr bool Found = decltype(materialsFound)::value;
    std::size_t run = 0, runEnd = 0;  // the run the slice is in, and where the next starts
    bool inColumn = false;
    for (; i < count; ++i) {
      TSlice& s = records[i];
      if constexpr (Columns) {
        if (i == runEnd) {
          while (run < runs.size() && runs[run].End <= i) ++run;
          runEnd = run < runs.size() ? std::min<std::size_t>(runs[run].End, count) : count;
          if (run < runs.size())
            RunColumn(FPrepared, records, i, runEnd, prevTop, runs[run], FSoils, scale, column, weighing);
          else
            column.Inside = false;
          inColumn = column.Inside;
        }
      }
      const TDoublePoint top = s.FTopMid, base = s.FBaseMid;
      const double x = top.x;
      if (topAngle) s.FTopAngle = static_cast<float>(ageom::PointAngle(prevTop, top) * RadToDeg);
      s.FTopMid = {(prevTop.x + top.x) / 2, (prevTop.y + top.y) / 2, 0.0};
      if constexpr (Found) {
        s.FBaseMid = baseMids[i];
        s.FMaterial = materials[i];
      } else {
        s.FBaseMid = {(prevBase.x + base.x) / 2, (prevBase.y + base.y) / 2, 0.0};
        s.FindMaterial(FProfiles);
      }
      s.FHeight = static_cast<float>(ageom::PointDistance(s.FTopMid, s.FBaseMid) * scale);
      // Base outside every soil, or in one without a soil record, or too shallow.
      bool ok = s.FMaterial > 0 && s.FMaterial <= soilCount && !(static_cast<double>(s.FHeight) <= minDepth);
      if (ok) {
        const TFactoredSoil& soil = factored[static_cast<std::size_t>(s.FMaterial)];
        if (soil.Numbers) {
          s.FPhi = soil.Phi;
          s.FCohesion = soil.Cohesion;
        } else {
          s.FPhi = static_cast<float>(FSoils.Phi(s.FMaterial) * static_cast<double>(FPhiFactor));
          s.FCohesion = static_cast<float>(FSoils.Cohesion(s.FMaterial) * static_cast<double>(FCFactor));
        }
        s.FWidth = static_cast<float>(std::fabs(prevTop.x - x) * scale);
        const bool fourCorners = s.BuildPolygonBetweenVerticals(prevTop, top, base, prevBase);
        TSlice::TColumnWeight quick = TSlice::TColumnWeight::Unsure;
        if constexpr (Columns) {
          // The strip of an outline of four corners read off the corners themselves.
          TSliceStrip strip;
          if (inColumn &&
              (fourCorners ? CornerStrip(prevTop, top, base, prevBase, strip) : SliceStrip(s.FPolygon, strip)))
            quick = s.WeighInColumn(weighing, strip);
        }
        ok = quick == TSlice::TColumnWeight::Unsure
                 ? s.ComputeWeight(FPrepared, FSoils, water, scale, FSection.WaterPolygon, scratch.Slice)
                 : quick == TSlice::TColumnWeight::Done;
      }
      if (!ok) return false;
      // Without loads or a water line these leave the slice's zeros as they are.
      if (loads) s.ApplyDistributedLoads(FSection.Loads);
      if (water != nullptr) {
        s.ComputePoreForce(water, mapScale, &scratch.Slice.WaterCosines);
        s.ComputeTopWaterForce(water, mapScale);
      }
      prevTop = top;
      prevBase = base;
    }
    return true;
  };
  try {
    const bool sliced = columns ? (along ? sliceAll(std::true_type{}, std::true_type{})
                                         : sliceAll(std::true_type{}, std::false_type{}))
                                : (along ? sliceAll(std::false_type{}, std::true_type{})
                                         : sliceAll(std::false_type{}, std::false_type{}));
    if (!sliced) {
      slices.clear();
      return false;
    }
  } catch (...) {
    slices.erase(slices.begin() + static_cast<std::ptrdiff_t>(i) + 1, slices.end());
    throw;
  }
  if (noGround) {
    slices.clear();
    return false;
  }
  return true;
}

}  // namespace orv

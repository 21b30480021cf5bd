// The random circular search's own way of cutting a circle into slices: its
// break points where profiles, ground bends and the water line cross the
// circle, and the slices asked shared among the intervals by length.
#include <algorithm>
#include <cmath>

#include "analysis/calculation/circle_solver.h"
#include "analysis/section/geometry.h"
#include "foundation/geom/map_scale.h"

namespace orv {

namespace {

// Where the ground surface or the soil profiles' sides cross the circle
// between its end points, on the ground over the crossing.
void AddProfileBreaks(const TSectionData& sec, const TGroundIndex& ground, const TSlipCircle& circle,
                      TXYPointList& work) {
  const TDoublePoint entry = circle.FEntry, exit = circle.FExit;
  for (const auto& prof : sec.Profiles) {
    const std::size_t n = prof.Points.size();
    for (std::size_t i = 0; i < n; ++i) {
      const TDoublePoint& a = prof.Points[i];
      const TDoublePoint& b = prof.Points[(i + 1) % n];
      TDoublePoint q1, q2;
      const std::int32_t k = ageom::LineCircleIntersection(a, b, circle.FCenter, circle.FRadius, false, q1, q2);
      for (std::int32_t m = 0; m < k; ++m) {
        TDoublePoint q = m == 0 ? q1 : q2;
        // Only the slip zone breaks slices: crossings of the upper half of a
        // deep circle lie outside it.
        if (!(q.x >= entry.x && q.x <= exit.x)) continue;
        ground.VerticalIntersection(q.x, q.y);
        work.Add(q.x, q.y);
      }
    }
  }
}

// Where the water line crosses the ground, the vertical through its vertices
// meets the ground, and the water line crosses the circle, between the end points.
void AddWaterBreaks(const TDoublePointArr& surface, const TGroundIndex& ground, const TDoublePointArr& water,
                    const TSlipCircle& circle, TXYPointList& work) {
  const TDoublePoint entry = circle.FEntry, exit = circle.FExit;
  const auto inSpan = [&](double x) { return x >= entry.x && x <= exit.x; };
  for (std::size_t i = 0; i + 1 < water.size(); ++i) {
    const TDoublePoint& w1 = water[i];
    const TDoublePoint& w2 = water[i + 1];
    // Only the ground segments over the water segment's x range can cross
    // it or the vertical through its first vertex.
    const auto [first, last] = ground.Segments(w1.x, w2.x);
    for (std::size_t j = first; j < last; ++j) {
      TDoublePoint r;
      if (ageom::SegmentCrossPoint(w1, w2, surface[j], surface[j + 1], r, false, false) && inSpan(r.x))
        work.Add(r.x, r.y);
      const TDoublePoint lo{w1.x, ageom::ProbeEnd(w1.y, -1000.0, surface[j], surface[j + 1]), 0.0},
          hi{w1.x, ageom::ProbeEnd(w1.y, 10000.0, surface[j], surface[j + 1]), 0.0};
      if (ageom::SegmentCrossPoint(lo, hi, surface[j], surface[j + 1], r, false, false) && inSpan(r.x))
        work.Add(r.x, r.y);
    }
    TDoublePoint c1, c2;
    std::int32_t cnt = 0;
    ageom::SegmentCircleIntersection(w1, w2, circle.FCenter, circle.FRadius, c1, c2, cnt, false);
    if (cnt >= 1 && inSpan(c1.x)) work.Add(c1.x, c1.y);
    if (cnt >= 2 && inSpan(c2.x)) work.Add(c2.x, c2.y);
  }
}

// The break points of a random circle's slices, sorted, each once: its end
// points, the profiles' crossings, the ground's bends (with `bends`), the
// loads' points and the water's crossings between them. Answers how many
// points were found before those that coincide with the next went. A point
// goes where it is one with the next, so a run of points each within the
// point tolerance of the next (a ground surveyed closer than that) ends in
// its last point: where such a run took the entry with it, the entry is put
// back in front, so that the slices still start at the entry.
std::size_t RandomCircleBreaks(const TSectionData& sec, const TGroundIndex& ground, const TDoublePointArr* water,
                               const TSlipCircle& circle, TXYPointList& work, bool bends = true) {
  const TDoublePointArr& surface = sec.SurfacePoints;
  const TDoublePoint entry = circle.FEntry, exit = circle.FExit;
  work.Reset();
  work.Add(entry.x, entry.y);
  work.Add(exit.x, exit.y);
  AddProfileBreaks(sec, ground, circle, work);
  // Ground vertices between the end points, but not those on a straight run
  // of the ground, where nothing changes.
  for (std::int32_t v = std::max(circle.FFirstIndex + 1, 1);
       bends && v <= std::min(circle.FLastIndex, static_cast<std::int32_t>(surface.size())); ++v) {
    const std::size_t k = static_cast<std::size_t>(v - 1);
    if (GroundBendsAt(surface, k)) work.Add(surface[k].x, surface[k].y);
  }
  for (const auto& load : sec.Loads)
    for (const auto& p : load.Points)
      if (p.x >= entry.x && p.x <= exit.x) work.Add(p.x, p.y);
  if (water != nullptr) AddWaterBreaks(surface, ground, *water, circle, work);
  const auto found = static_cast<std::size_t>(work.Count());
  work.SortXY();
  work.RemoveSamePoints();
  const std::vector<TXYPoint>& kept = work.Items();
  if (kept.empty() || !ageom::SamePoint({kept.front().X, kept.front().Y, 0.0}, entry)) {
    const std::vector<TXYPoint> after(kept.begin(), kept.end());
    work.Reset();
    work.Add(entry.x, entry.y);
    work.Append(after.data(), after.data() + after.size());
  }
  return found;
}

// How the `count` slices share the intervals between the break points.
struct TRandomPieces {
  const TXYPointList& Breaks;
  std::int32_t Count;
  double Span;  // from the entry to the exit

  // Pieces of interval i: its share of the slices, at least 1 and at most
  // `count` (the share of one interval never exceeds it).
  std::int32_t Of(std::int32_t i) const {
    const double share = Count * (Breaks.Get(i + 1).X - Breaks.Get(i).X) / Span;
    const double n = std::isfinite(share) ? std::nearbyint(share) : 0.0;
    return n <= 0.0 ? 0 : static_cast<std::int32_t>(std::min<double>(n, Count));
  }
};

}  // namespace

bool TCircleSolver::CutRandom(const TSlipCircle& circle, std::int32_t count, TCircleScratch& scratch,
                              TSliceList& slices, bool& tooMany, bool* overGround) const {
  const TSectionData& sec = FSection;
  const TDoublePointArr& surface = sec.SurfacePoints;
  const TGroundIndex& ground = FGround;
  tooMany = false;
  if (overGround != nullptr) *overGround = false;
  const TDoublePoint entry = circle.FEntry, exit = circle.FExit;
  const TDoublePoint centre = circle.FCenter;
  const double R = circle.FRadius;
  slices.clear();

  TXYPointList& work = scratch.Breaks;
  const TDoublePointArr* water = WaterLine();
  // Counted as found: points that coincide count as the slices they would
  // need a tolerance apart.
  std::size_t found = RandomCircleBreaks(sec, ground, water, circle, work);
  // A ground of more bends than a circle may have slices, the circle cut
  // without them, as Cut cuts it, each slice weighed under the ground.
  bool underGround = false;
  if (TooManyBreakIntervals(found) && ground.Monotone()) {
    found = RandomCircleBreaks(sec, ground, water, circle, work, false);
    const auto breaks = static_cast<std::size_t>(work.Count());
    if (!TooManyBreakIntervals(found) && SlicesWithoutBends(breaks) > 0) {
      underGround = true;
      count = SlicesWithoutBends(breaks);
      if (overGround != nullptr) *overGround = true;
    }
  }

  // Slices.
  const double span = exit.x - entry.x;
  if (!(span > 0.0)) return false;
  const double scale = MetresPerUnitByThousandth(sec.MapScale);
  const std::int32_t direction = FMethod.Direction;
  // The vertical probe for the ground starts below the whole surface, at x
  // kept within the ground's extent.
  double minY = -1000.0;
  for (const auto& p : surface) minY = std::min(minY, p.y);
  const double probeFrom = minY - 1000.0;
  const double probeLength = std::max(100000.0, (R + std::fabs(centre.y - probeFrom)) * 4.0);
  const double minX = std::min(surface.front().x, surface.back().x);
  const double maxX = std::max(surface.front().x, surface.back().x);
  TDoublePoint prevTop = entry, prevBase = entry;

  const auto oneSlice = [&](double x) -> bool {
    double tx = std::clamp(x, minX, maxX), ty = probeFrom;
    ground.VerticalIntersection(tx, ty, probeLength);
    if (ty == probeFrom) return false;
    const TDoublePoint top{x, ty, 0.0};
    TDoublePoint base{x, ArcBaseY(x, centre, R * R), 0.0};
    if (std::fabs(base.y - top.y) < 0.0001) base.y = top.y;

    const std::int32_t number = static_cast<std::int32_t>(slices.size());
    TSlice& sl = slices.emplace_back();
    sl.FNumber = number;
    sl.FTopAngle = static_cast<float>(TopAngleAgainstMovement(prevTop, top, direction));
    sl.SetBaseChord(prevBase, base, direction);
    sl.FTopMid = TDoublePoint{(prevTop.x + top.x) / 2.0, (prevTop.y + top.y) / 2.0, 0.0};
    sl.FBaseMid = TDoublePoint{(prevBase.x + base.x) / 2.0, (prevBase.y + base.y) / 2.0, 0.0};
    sl.FBaseLength = static_cast<float>(ageom::ChordLength(prevBase, base) * scale);
    sl.FHeight = static_cast<float>(ageom::PointDistance(sl.FTopMid, sl.FBaseMid) * scale);
    sl.FindMaterialAt(FProfiles, BaseArcPoint(sl.FBaseMid, centre, R));
    if (sl.FMaterial < 1 || !FSoils.Valid(sl.FMaterial)) return false;
    sl.FPhi = static_cast<float>(FSoils.Phi(sl.FMaterial));
    sl.FCohesion = static_cast<float>(FSoils.Cohesion(sl.FMaterial));
    sl.FWidth = static_cast<float>(std::fabs(prevTop.x - x) * scale);
    sl.BuildPolygon(prevTop, top, base, prevBase);
    if (!(underGround ? WeighUnderGround(sl, prevTop, top, base, prevBase, scratch)
                      : sl.ComputeWeight(FPrepared, FSoils, water, scale, sec.WaterPolygon, scratch.Slice,
                                         &FWaterIndex)))
      return false;
    sl.ApplyDistributedLoads(sec.Loads);
    sl.ComputePoreForce(water, sec.MapScale, nullptr, &FWaterIndex);
    sl.ComputeTopWaterForce(water, sec.MapScale, &FWaterIndex);
    prevTop = top;
    prevBase = base;
    return true;
  };

  const TRandomPieces pieces{work, count, span};
  if (TooManyBreakIntervals(found) || TooManyBreakIntervals(static_cast<std::size_t>(work.Count()))) {
    tooMany = true;
    return false;
  }

  double left = entry.x;
  for (std::int32_t i = 1; i < work.Count(); ++i) {
    const double x1 = work.Get(i + 1).X;
    const double dx = x1 - work.Get(i).X;
    const std::int32_t n = pieces.Of(i);
    bool ok = true;
    if (n <= 0) {
      ok = oneSlice(x1);
      left = x1;
    } else {
      double last = left;
      for (std::int32_t k = 1; k <= n && ok; ++k) {
        last = left + k * dx / n;
        ok = oneSlice(last);
      }
      left = last;
    }
    if (!ok) {
      slices.clear();
      return false;
    }
  }
  return !slices.empty();
}

}  // namespace orv

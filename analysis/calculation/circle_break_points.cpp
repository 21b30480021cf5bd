// The circle cutter's first step: where a circle meets the soil profiles,
// the ground's bends, the load ends and the water line, in x order, near
// ones merged (TCircleSolver::TCutter::FindBreakPoints).
#include <algorithm>
#include <cmath>

#include "analysis/calculation/circle_cutter.h"

namespace orv {

namespace {

// A circle whose span holds more vertices of the ground than this has its
// bends merged into the break points rather than sorted with them.
constexpr std::int32_t MergedBends = 32;

}  // namespace

// --- Step 1: break points -----------------------------------------------------

bool TCircleSolver::TCutter::FindBreakPoints(const TSlipCircle& circle, TXYPointList& list,
                                             std::vector<TXYPoint>& others, bool gathered, bool* tooMany,
                                             bool bends) const {
  list.Reset();
  const bool manyVertices = circle.FLastIndex - circle.FFirstIndex > MergedBends;
  std::size_t found = 0;
  const bool merged = manyVertices && bends && !gathered && FindBreakPointsMerged(circle, list, others, found);
  if (!merged) {
    // Gathered in the order of the rules, sorted, and rid of near neighbours.
    list.Add(Entry.x, Entry.y);
    list.Add(Exit.x, Exit.y);
    AddProfileCrossings(list, manyVertices);
    if (bends) AddGroundBends(circle, list);
    AddLoadEnds(list);
    if (Water != nullptr) AddWaterCrossings(*Water, list);
    found = static_cast<std::size_t>(list.Count());
    list.SortXY();
    list.RemoveSamePointsOrX();
  }
  const bool lost = KeepEntry(list);
  if (tooMany != nullptr) *tooMany = lost && TooManyBreakIntervals(found);
  return merged;
}

// Near break points go into the later of each pair (RemoveSamePointsOrX: a
// point goes where it is one with the point after it), so a run of points
// each within the point tolerance of the next ends in its last point,
// however far that lies from its first. Where such a run starts at the
// entry and reaches the tolerance or more beyond it (a ground surveyed in
// vertices closer than the tolerance), the entry went with it: the slices,
// laid from the entry, would give the stretch to the run's last point no
// share of their own (and there would be none at all where the run reaches
// the exit). The entry is put back in front, so that the stretch gets its
// share of the slices, each weighed for what it holds. A single merge moves
// the first point less than the tolerance (SameBreakPoint), so a list that
// starts within the tolerance of the entry is left as it was found.
bool TCircleSolver::TCutter::KeepEntry(TXYPointList& list) const {
  const std::vector<TXYPoint>& pts = list.Items();
  if (!pts.empty() && !(pts.front().X - Entry.x >= kSamePointTol)) return false;
  const std::vector<TXYPoint> after(pts.begin(), pts.end());
  list.Reset();
  list.Add(Entry.x, Entry.y);
  list.Append(after.data(), after.data() + after.size());
  return true;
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
                                                   std::vector<TXYPoint>& others, std::size_t& found) const {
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
  found = others.size() + (last - first);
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
// line crosses the circle in the span. Only the segments whose reach
// (FWaterReach) meets the span or the circle's x-extent can add a point: a
// crossing with the circle counts within its segment's box widened by 0.1,
// and a point inside the circle lies within the radius of the centre in x
// (|dx| at most R (1 + 3u), u = 2^-53, as SquaredDistance rounds dx^2 + dy^2
// from its part dx^2 up); the others are passed over, and those tried add
// their points in the order of the segments, as a pass over all of them does.
template <class TList>
inline void TCircleSolver::TCutter::AddWaterCrossings(const TDoublePointArr& w, TList& list) const {
  const auto segment = [&](std::size_t i) __attribute__((always_inline)) {
    for (const TWaterGroundPoint& c : S.FWaterGround[i]) {
      if (c.Up ? ageom::InsideCircle(Centre, Radius, c.P) : InSpan(c.P.x)) Add(list, c.P.x, c.P.y);
    }
    TDoublePoint r1, r2;
    std::int32_t cnt = 0;
    if (ageom::SegmentCircleIntersection(w[i], w[i + 1], Centre, Radius, r1, r2, cnt, false)) {
      if (cnt >= 1 && InSpan(r1.x)) Add(list, r1.x, r1.y);
      if (cnt >= 2 && InSpan(r2.x)) Add(list, r2.x, r2.y);
    }
  };
  const double reach = std::fabs(Radius) * (1.0 + 1e-12) + 1e-12 * std::fabs(Centre.x);
  const double lo = std::min(Entry.x, Centre.x - reach), hi = std::max(Exit.x, Centre.x + reach);
  if (EveryWaterSegment || !std::isfinite(Centre.x) || !std::isfinite(reach) || !(lo <= hi) || !std::isfinite(lo) ||
      !std::isfinite(hi) || S.FWaterReach.Empty()) {
    for (std::size_t i = 0; i + 1 < w.size(); ++i) segment(i);
    return;
  }
  S.FWaterReach.ForEach([&](const TRangeBox& b) { return !(b.X1 < lo || b.X0 > hi); }, segment);
}

}  // namespace orv

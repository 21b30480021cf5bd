#include "analysis/calculation/circle_validation.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "analysis/section/geometry.h"

namespace orv {

namespace {

// Whether the centre and radius can make a circle at all, and the ground end
// on the side the mass moves from lies outside it.
bool CircleMayBeValid(const TDoublePointArr& s, std::int32_t direction, const TDoublePoint& centre, double radius) {
  if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(radius)) return false;
  if (!(radius > 0.0)) return false;  // no circle, whatever the ground
  if (s.size() < 2) return false;
  if (direction == 0) return !(ageom::Distance2D(centre, s.front()) < radius);
  if (direction == 1) return !(ageom::Distance2D(centre, s.back()) < radius);
  return false;
}

}  // namespace

bool ValidCircleOnCrossings(const TDoublePointArr& s, std::int32_t direction, const TDoublePoint& centre,
                            double radius, const TXYPointList& work, TValidCircle& out) {
  if (!CircleMayBeValid(s, direction, centre, radius)) return false;
  if (work.Count() != 2) return false;
  const TXYPoint& a = work.Get(1);
  const TXYPoint& b = work.Get(2);
  // The slicer takes the lower crossing of each vertical as the base, so both
  // ends must lie on the lower half of the circle.
  if (a.Y > centre.y || b.Y > centre.y) return false;
  out.Centre = {centre.x, centre.y, 0.0};
  out.Radius = radius;
  out.Entry = a;
  out.Exit = b;
  return true;
}

bool ValidateCircleGeometry(const TDoublePointArr& s, const TGroundIndex& ground, std::int32_t direction,
                            const TDoublePoint& centre, double radius, TXYPointList& work,
                            std::vector<TCrossingHit>& hits, TValidCircle& out) {
  if (!CircleMayBeValid(s, direction, centre, radius)) return false;
  CircleSurfaceCrossings(s, centre, radius, work, &ground, &hits);
  return ValidCircleOnCrossings(s, direction, centre, radius, work, out);
}

void SetCircleGeometry(TSlipCircle& circle, const TValidCircle& v) {
  circle.FEntry = {v.Entry.X, v.Entry.Y, 0.0};
  circle.FExit = {v.Exit.X, v.Exit.Y, 0.0};
  circle.FCenter = v.Centre;
  circle.FRadius = v.Radius;
  circle.FFirstIndex = v.Entry.Segment;
  circle.FLastIndex = v.Exit.Segment;
}

void CircleSurfaceCrossings(const TDoublePointArr& s, const TDoublePoint& centre, double radius,
                            TXYPointList& list, const TGroundIndex* index, std::vector<TCrossingHit>* scratch) {
  list.Reset();
  std::size_t first = 0, last = s.size() < 2 ? 0 : s.size() - 1;
  if (index != nullptr && index->Covers(s)) {
    // A crossing lies on the circle and within 0.1 of its segment.
    const double reach = std::fabs(radius) + 1.0;
    std::tie(first, last) = index->Segments(centre.x - reach, centre.x + reach);
  }
  // Segment mode takes crossings up to 0.1 beyond a segment's ends, so a
  // segment shorter than that reports the crossing of its neighbour too. Of
  // the coinciding crossings one is kept; it should name the segment that
  // holds the point, or the ground between the crossings is misread.
  using THit = TCrossingHit;
  std::vector<THit> own;
  std::vector<THit>& hits = scratch != nullptr ? *scratch : own;
  hits.clear();
  const auto crossings = [&](std::size_t k) {
    TDoublePoint r[2];
    const std::int32_t n = ageom::LineCircleIntersection(s[k], s[k + 1], centre, radius, false, r[0], r[1]);
    const double dx = s[k + 1].x - s[k].x, dy = s[k + 1].y - s[k].y;
    for (std::int32_t i = 0; i < n; ++i) {
      TXYPoint p(r[i].x, r[i].y);
      p.Segment = static_cast<std::int32_t>(k) + 1;
      const double t = ((r[i].x - s[k].x) * dx + (r[i].y - s[k].y) * dy) / (dx * dx + dy * dy);
      hits.push_back({p, t >= -1e-9 && t <= 1.0 + 1e-9});
    }
  };
  // The segments wholly inside the circle or away from it give no crossing:
  // on a ground line of thousands of vertices those are nearly all of them.
  if (index != nullptr && index->Covers(s))
    index->ForEachSegmentNearCircle(centre, radius, 0.1, first, last, crossings);
  else
    for (std::size_t k = first; k < last; ++k) crossings(k);
  std::sort(hits.begin(), hits.end(), [](const THit& a, const THit& b) {
    if (a.P.X != b.P.X) return a.P.X < b.P.X;
    return a.P.Y < b.P.Y;
  });
  // As RemoveSamePoints: the earlier of two coinciding neighbours goes.
  for (std::size_t i = 0; i < hits.size(); ++i) {
    if (i + 1 < hits.size() && ageom::SamePoint({hits[i].P.X, hits[i].P.Y, 0}, {hits[i + 1].P.X, hits[i + 1].P.Y, 0})) {
      if (hits[i].OnSegment && !hits[i + 1].OnSegment) {
        hits[i + 1].P.Segment = hits[i].P.Segment;
        hits[i + 1].OnSegment = true;
      }
      continue;
    }
    list.Add(hits[i].P);
  }
}

}  // namespace orv

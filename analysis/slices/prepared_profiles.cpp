#include "analysis/slices/prepared_profiles.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/section/geometry.h"

namespace orv {

namespace {

// A profile of at most this many vertices keeps, for each gap between its
// vertex heights, the edges that span it (at most vertices squared in all).
constexpr std::size_t GapProfileVertices = 64;

}  // namespace

void TPreparedProfiles::PrepareSlabs(TProfile& prepared, const TDoublePoint& outside) {
  const TDoublePointArr& v = prepared.Data->Points;
  const std::size_t n = v.size();
  prepared.SlabEdges.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    const TDoublePoint& a = v[k];
    const TDoublePoint& b = v[k + 1 < n ? k + 1 : 0];
    prepared.SlabEdges[k] = {a, b, ageom::TurnDirection(a, b, outside)};
  }
  std::vector<std::pair<double, double>> heights(n);
  for (std::size_t k = 0; k < n; ++k) {
    const double a = v[k].y, b = v[k + 1 < n ? k + 1 : 0].y;
    heights[k] = {std::min(a, b), std::max(a, b)};
  }
  prepared.Slabs.Build(heights, SlabEntriesPerVertex * n + 1024);
  if (prepared.Slabs.Empty()) prepared.SlabEdges.clear();
}

void TPreparedProfiles::Prepare(const std::vector<TSoilProfileData>& profiles) {
  FProfiles.clear();
  FGroups = false;
  FProfiles.reserve(profiles.size());
  for (const TSoilProfileData& p : profiles) {
    double maxY = -ageom::BigValue;
    bool small = true;
    for (const TDoublePoint& v : p.Points) {
      maxY = std::max(maxY, v.y);
      if (!(std::fabs(v.x) <= RunCoordinateLimit && std::fabs(v.y) <= RunCoordinateLimit)) small = false;
    }
    TProfile& prepared = FProfiles.emplace_back();
    prepared.Data = &p;
    prepared.MaxY = maxY;
    const std::size_t n = p.Points.size();
    if (n < 3 || !small) continue;  // tested whole, as PointInsidePolygonBelow does
    prepared.Edges.Build(n, [&](std::size_t k) {
      const TDoublePoint& a = p.Points[k];
      const TDoublePoint& b = p.Points[k + 1 < n ? k + 1 : 0];
      return TRangeBox{std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)};
    });
    for (const TDoublePoint& v : p.Points) {
      prepared.MaxAbsX = std::max(prepared.MaxAbsX, std::fabs(v.x));
      prepared.MaxAbsY = std::max(prepared.MaxAbsY, std::fabs(v.y));
    }
    prepared.RestFactor = 2.0 * (std::fabs(maxY) + prepared.MaxAbsY);
    const TDoublePoint outside{-ageom::BigValue, maxY, 0.0};
    for (std::size_t k = 0; k < n; ++k) {
      const TDoublePoint& a = p.Points[k];
      const TDoublePoint& b = p.Points[k + 1 < n ? k + 1 : 0];
      if (a.y != b.y && ageom::TurnDirection(a, b, outside) == 0) prepared.FarSideZero = true;
    }
    if (n > GapProfileVertices) {
      PrepareSlabs(prepared, outside);
      if (!prepared.Slabs.Empty()) FGroups = true;
      continue;
    }
    // The gaps between vertex heights, each with the edges that span it.
    std::vector<double>& heights = prepared.Heights;
    for (const TDoublePoint& v : p.Points) heights.push_back(v.y);
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    for (std::size_t g = 0; g + 1 < heights.size(); ++g) {
      prepared.GapStart.push_back(static_cast<std::uint32_t>(prepared.GapEdges.size()));
      for (std::size_t k = 0; k < n; ++k) {
        const TDoublePoint& a = p.Points[k];
        const TDoublePoint& b = p.Points[k + 1 < n ? k + 1 : 0];
        if (std::min(a.y, b.y) <= heights[g] && std::max(a.y, b.y) >= heights[g + 1])
          prepared.GapEdges.push_back({a, b, ageom::TurnDirection(a, b, outside)});
      }
    }
    prepared.GapStart.push_back(static_cast<std::uint32_t>(prepared.GapEdges.size()));
  }
}

// PointInsidePolygonBelow with the edges that cannot change the parity
// skipped. The probe runs from (-BigValue, MaxY) to the point, so a vertex's
// side of it is the sign of BigValue * (its y - y) unless the vertex lies
// within rounding of the point's height; where that term outweighs the rest
// of the turn for every vertex under a node, all of them lie on one side and
// no edge there crosses the probe. The edges tested are tested exactly as
// there, so the answer is the same.
bool TPreparedProfiles::Inside(const TProfile& pr, double x, double y) const {
  const TDoublePointArr& p = pr.Data->Points;
  if (pr.Edges.Empty() || !(std::fabs(x) <= RunCoordinateLimit && std::fabs(y) <= RunCoordinateLimit))
    return ageom::PointInsidePolygonBelow(p, pr.MaxY, x, y);
  const std::size_t n = p.size();
  const TDoublePoint outside{-ageom::BigValue, pr.MaxY, 0.0}, t{x, y, 0.0};
  const auto keep = [&](const TRangeBox& b) {
    // Twice the largest other term of a vertex's turn.
    const double rest = 2.0 * (std::fabs(pr.MaxY) + std::max(std::fabs(b.Y0), std::fabs(b.Y1))) *
                        (std::fabs(x) + std::max(std::fabs(b.X0), std::fabs(b.X1)));
    if (b.Y0 > y && ageom::BigValue * (b.Y0 - y) > rest) return false;
    if (b.Y1 < y && ageom::BigValue * (y - b.Y1) > rest) return false;
    return true;
  };
  bool odd = false;
  pr.Edges.ForEach(keep, [&](std::size_t i) {
    const std::size_t j = i + 1 < n ? i + 1 : 0;
    if (ageom::TurnDirection(outside, t, p[i]) != ageom::TurnDirection(outside, t, p[j]) &&
        ageom::TurnDirection(p[i], p[j], outside) != ageom::TurnDirection(p[i], p[j], t))
      odd = !odd;
  });
  return odd;
}

bool TPreparedProfiles::Contains(double x, double y) const { return FirstContaining(x, y) != nullptr; }

namespace {

struct TPointsBox {
  double X0, X1, Y0, Y1;
};

// The box of points[first] to points[end - 1] (first < end), in their order:
// min and max pass a NaN over after the first point.
TPointsBox BoxOfPoints(std::span<const TDoublePoint> points, std::size_t first, std::size_t end) {
  TPointsBox box{points[first].x, points[first].x, points[first].y, points[first].y};
  for (std::size_t k = first + 1; k < end; ++k) {
    box.X0 = std::min(box.X0, points[k].x);
    box.X1 = std::max(box.X1, points[k].x);
    box.Y0 = std::min(box.Y0, points[k].y);
    box.Y1 = std::max(box.Y1, points[k].y);
  }
  return box;
}

// The sign TurnDirection(a, b, t) gives for every point t of the box
// [x0, x1] x [y0, y1], where the box shows it to be one sign; 0 otherwise.
// The exact turn is affine in t, so over the box it lies between its values
// at the four corners. TurnDirection's value differs from the exact one by
// hardly more than 2 eps (|a.x - t.x| |b.y - t.y| + |a.y - t.y| |b.x - t.x|)
// (four roundings of eps / 2 on products of differences), which is less than
// half of E below for every point of the box, corners included; the least
// normal number covers what underflow adds. A corner's computed turn beyond
// 2 E puts its exact turn beyond 1.5 E; with all four there, every exact turn
// in the box is beyond 1.5 E and every computed one beyond E.
std::int32_t TurnSignOverBox(const TDoublePoint& a, const TDoublePoint& b, double x0, double x1, double y0,
                             double y1) {
  const double ax = std::max(std::fabs(a.x - x0), std::fabs(a.x - x1));
  const double ay = std::max(std::fabs(a.y - y0), std::fabs(a.y - y1));
  const double bx = std::max(std::fabs(b.x - x0), std::fabs(b.x - x1));
  const double by = std::max(std::fabs(b.y - y0), std::fabs(b.y - y1));
  const double e = 5.0 * std::numeric_limits<double>::epsilon() * (ax * by + ay * bx) +
                   std::numeric_limits<double>::min();
  const auto turn = [&](double x, double y) { return (a.x - x) * (b.y - y) - (a.y - y) * (b.x - x); };
  const double t00 = turn(x0, y0), t01 = turn(x0, y1), t10 = turn(x1, y0), t11 = turn(x1, y1);
  if (t00 > 2.0 * e && t01 > 2.0 * e && t10 > 2.0 * e && t11 > 2.0 * e) return 1;
  if (t00 < -2.0 * e && t01 < -2.0 * e && t10 < -2.0 * e && t11 < -2.0 * e) return -1;
  return 0;
}

}  // namespace

// InsideByGap's steps for each point of the box, each shown to come out one
// way for all of them: the tests of the gap's bounds hold at the box's edge
// nearest the bound and with the largest |x|, the worst case of each (the
// roundings keep the order of the values they round), and every edge across
// the gap turns one way about the whole box.
std::int32_t TPreparedProfiles::MaterialOverBox(std::size_t above, double x0, double x1, double y0,
                                                double y1) const {
  const TProfile& pr = FProfiles.front();
  const std::vector<double>& h = pr.Heights;
  const std::size_t n = h.size();
  const double rest = pr.RestFactor * (std::max(std::fabs(x0), std::fabs(x1)) + pr.MaxAbsX);
  if (above == 0) return ageom::BigValue * (h[0] - y1) > rest ? -1 : NoAnswer;
  if (above == n) return h[n - 1] < y0 && ageom::BigValue * (y0 - h[n - 1]) > rest ? -1 : NoAnswer;
  if (!(h[above - 1] < y0 && ageom::BigValue * (y0 - h[above - 1]) > rest)) return NoAnswer;
  if (!(ageom::BigValue * (h[above] - y1) > rest)) return NoAnswer;
  bool odd = false;
  for (std::uint32_t e = pr.GapStart[above - 1]; e < pr.GapStart[above]; ++e) {
    const TProfile::TGapEdge& edge = pr.GapEdges[e];
    const std::int32_t sign = TurnSignOverBox(edge.A, edge.B, x0, x1, y0, y1);
    if (sign == 0) return NoAnswer;
    if (edge.FarSide != sign) odd = !odd;
  }
  return odd ? pr.Data->FMaterial : -1;
}

void TPreparedProfiles::MaterialsAlong(std::span<const TDoublePoint> points, std::span<std::int32_t> materials) const {
  const std::size_t count = points.size();
  if (!AnswersAlong()) {
    for (std::size_t k = 0; k < count; ++k) materials[k] = MaterialAt(points[k].x, points[k].y);
    return;
  }
  const std::vector<double>& h = FProfiles.front().Heights;
  std::size_t k = 0;
  while (k < count) {
    const double x = points[k].x, y = points[k].y;
    if (!SmallPoint(x, y)) {
      materials[k] = MaterialAt(x, y);
      ++k;
      continue;
    }
    // The point's gap, [low, high): the count of heights at or below it, as
    // InsideByGap counts them; and the points after it in the same gap.
    const std::size_t above = static_cast<std::size_t>(std::upper_bound(h.begin(), h.end(), y) - h.begin());
    const double low = above == 0 ? -std::numeric_limits<double>::infinity() : h[above - 1];
    const double high = above == h.size() ? std::numeric_limits<double>::infinity() : h[above];
    std::size_t end = k + 1;
    while (end < count && SmallPoint(points[end].x, points[end].y) && points[end].y >= low && points[end].y < high)
      ++end;
    MaterialsInGap(points, materials, above, k, end);
    k = end;
  }
}

void TPreparedProfiles::MaterialsInGap(std::span<const TDoublePoint> points, std::span<std::int32_t> materials,
                                       std::size_t above, std::size_t first, std::size_t end) const {
  if (end - first >= 2) {
    const auto [x0, x1, y0, y1] = BoxOfPoints(points, first, end);
    const std::int32_t shared = MaterialOverBox(above, x0, x1, y0, y1);
    if (shared != NoAnswer) {
      std::fill(materials.begin() + first, materials.begin() + end, shared);
      return;
    }
  }
  if (end - first < 4) {
    // MaterialAt, the gap known.
    const TProfile& pr = FProfiles.front();
    for (std::size_t k = first; k < end; ++k) {
      const double x = points[k].x, y = points[k].y;
      materials[k] = InsideInGap(pr, above, x, y, std::fabs(x)) ? pr.Data->FMaterial : -1;
    }
    return;
  }
  const std::size_t mid = first + (end - first) / 2;
  MaterialsInGap(points, materials, above, first, mid);
  MaterialsInGap(points, materials, above, mid, end);
}

// Inside(t) is the parity of the edges from P to Q (the polygon's vertices
// in turn) for which the sides sP(t) = TurnDirection(outside, t, P) and sQ(t)
// differ and TurnDirection(P, Q, outside) = F differs from T(t) =
// TurnDirection(P, Q, t), outside being (-BigValue, MaxY). Over a box of
// points t, below MaxY, whose heights all lie on one side of 0 by m = min |y|
// with BigValue m 2^-56 > rest (InsideInGap's bound on a turn's other terms,
// at the box's largest |x|), every computed turn below keeps its sign:
// - A side: sP(t) = sign(P.y - t.y) where P.y != t.y. Two different heights,
//   one of them t.y, lie at least m 2^-54 apart, so the first term of the
//   turn, BigValue (P.y - t.y) (-BigValue - P.x rounds to -BigValue for the
//   profile's coordinates), outweighs the rest, which is under rest / 2.
//   Where P.y = t.y the first term is 0 and the side is -sign((MaxY - P.y)
//   (t.x - P.x)): -1 for a P left of the box, 1 for one right of it (both
//   factors differ from 0, and their product stays clear of underflow by the
//   gap test below). So a vertex above or below the box's heights has one
//   side for the whole box, and one within them, left of the box, is above
//   the probe exactly where P.y > t.y.
// - An edge wholly left of the box (both ends), whose ends' sides differ:
//   one end lies at or below t.y and the other above, so T(t) is the sign of
//   (P.x - t.x)(Q.y - t.y) - (P.y - t.y)(Q.x - t.x), a difference of a
//   product of one sign, not 0 (the gap test: neither underflows), and one
//   of the other sign or 0: -1 for a rising edge (P below), 1 for a falling
//   one. F is the sign of BigValue fl(Q.y - MaxY) - BigValue fl(P.y - MaxY)
//   (the x terms round to BigValue), of which rounding keeps the order: 1 or
//   0 (NaN after an overflow) for a rising edge, -1 or 0 for a falling one.
//   T != F: the edge counts exactly where its ends' sides differ.
// - An edge wholly right of the box, likewise: T(t) is 1 for a rising edge
//   and -1 for a falling one, so with F != 0 it never counts; nor does a
//   level one, whose ends always share a side (P.y >= t.y for both or
//   neither), though its F is 0.
// Inside(t) is then the parity of the left edges whose ends' sides differ,
// those of the other edges being the same for every t: an edge with both
// ends above the box's heights, or both below, never counts; one from above
// to below counts the same for all. In the parity of the left edges a
// vertex's side enters once per left edge at it; a vertex within the box's
// heights has both its edges left of the box or neither (an edge there is
// either left or right of the box, or the box is not shown), so its side
// enters twice or not at all. The parity, and so the answer, is the same for
// every point of the box. The edges that reach the box's heights are found
// by the range tree, whose other nodes hold edges wholly above or below; a
// node wholly left of the box holds left edges alone, and one wholly right
// of it right edges alone (that never count where no edge of the profile
// but a level one has F = 0), so the edges tested one by one are those
// beside the box.
bool TPreparedProfiles::OneInsideOverBox(const TProfile& pr, double x0, double x1, double y0, double y1,
                                         std::size_t& budget) {
  const TDoublePointArr& v = pr.Data->Points;
  const std::size_t n = v.size();
  if (pr.Edges.Empty()) return n < 3;  // never inside; else tested whole, point by point
  const double m = y0 > 0.0 ? y0 : (y1 < 0.0 ? -y1 : 0.0);
  const double rest = pr.RestFactor * (std::max(std::fabs(x0), std::fabs(x1)) + pr.MaxAbsX);
  if (!(ageom::BigValue * m * 0x1p-56 > rest) || !(y1 < pr.MaxY)) return false;
  // A gap between the box and an edge beside it, with m, keeps the products
  // of the turns above clear of underflow.
  constexpr double gapFloor = 0x1p-1000;
  const TDoublePoint outside{-ageom::BigValue, pr.MaxY, 0.0};
  bool shown = true;
  const auto keep = [&](const TRangeBox& b) {
    if (!shown || b.Y0 > y1 || b.Y1 < y0) return false;
    const double left = x0 - b.X1, right = b.X0 - x1;
    if (left > 0.0 && left * m > gapFloor) return false;
    return !(right > 0.0 && right * m > gapFloor && !pr.FarSideZero);
  };
  pr.Edges.ForEach(keep, [&](std::size_t k) {
    if (!shown) return;
    const TDoublePoint& p = v[k];
    const TDoublePoint& q = v[k + 1 < n ? k + 1 : 0];
    if ((p.y > y1 && q.y > y1) || (p.y < y0 && q.y < y0)) return;
    if (budget == 0) {
      shown = false;
      return;
    }
    --budget;
    const double left = x0 - std::max(p.x, q.x), right = std::min(p.x, q.x) - x1;
    if (left > 0.0 && left * m > gapFloor) return;
    if (right > 0.0 && right * m > gapFloor &&
        (!pr.FarSideZero || p.y == q.y || ageom::TurnDirection(p, q, outside) != 0))
      return;
    shown = false;
  });
  return shown;
}

bool TPreparedProfiles::OneAnswerOverBox(double x0, double x1, double y0, double y1, std::size_t budget) const {
  if (!(SmallPoint(x0, y0) && SmallPoint(x1, y1) && x0 <= x1 && y0 <= y1)) return false;
  for (const TProfile& p : FProfiles)
    if (!OneInsideOverBox(p, x0, x1, y0, y1, budget)) return false;
  return true;
}

namespace {

// Along a slip surface, the base midpoints a group starts with; fewer than
// MinGroup are looked up one by one. A group's test looks at no more than
// GroupEdgesPerPoint profile edges per point: an edge costs it a few
// comparisons, where a point's own lookup costs a dozen turns.
constexpr std::size_t MinGroup = 4;
constexpr std::size_t GroupEdgesPerPoint = 4;

}  // namespace

void TPreparedProfiles::MaterialsOfRun(std::span<const TDoublePoint> points, std::span<std::int32_t> materials,
                                       std::size_t* hints) const {
  if (!FGroups) {
    for (std::size_t k = 0; k < points.size(); ++k) materials[k] = MaterialAt(points[k].x, points[k].y, hints);
    return;
  }
  MaterialsOfGroup(points, materials, 0, points.size(), hints);
}

void TPreparedProfiles::MaterialsOfGroup(std::span<const TDoublePoint> points, std::span<std::int32_t> materials,
                                         std::size_t first, std::size_t end, std::size_t* hints) const {
  if (end - first >= MinGroup) {
    // The box, and whether every point is small, in one pass: min and max
    // pass a NaN over, and SmallPoint of every point rules it out (the
    // box's bounds are then each the one extreme of the points whatever the
    // order they are taken in, two at a time here).
    double x0 = points[first].x, x1 = x0, y0 = points[first].y, y1 = y0;
    double u0 = x0, u1 = x0, v0 = y0, v1 = y0;
    bool small = SmallPoint(x0, y0);
    std::size_t k = first + 1;
    for (; k + 1 < end; k += 2) {
      const double ax = points[k].x, ay = points[k].y, bx = points[k + 1].x, by = points[k + 1].y;
      x0 = std::min(x0, ax);
      x1 = std::max(x1, ax);
      y0 = std::min(y0, ay);
      y1 = std::max(y1, ay);
      u0 = std::min(u0, bx);
      u1 = std::max(u1, bx);
      v0 = std::min(v0, by);
      v1 = std::max(v1, by);
      // Both points tested, without a branch between them.
      small &= SmallPoint(ax, ay);
      small &= SmallPoint(bx, by);
    }
    if (k < end) {
      x0 = std::min(x0, points[k].x);
      x1 = std::max(x1, points[k].x);
      y0 = std::min(y0, points[k].y);
      y1 = std::max(y1, points[k].y);
      small &= SmallPoint(points[k].x, points[k].y);
    }
    x0 = std::min(x0, u0);
    x1 = std::max(x1, u1);
    y0 = std::min(y0, v0);
    y1 = std::max(y1, v1);
    if (small && OneAnswerOverBox(x0, x1, y0, y1, GroupEdgesPerPoint * (end - first))) {
      const std::int32_t shared = MaterialAt(points[first].x, points[first].y, hints);
      std::fill(materials.begin() + first, materials.begin() + end, shared);
      return;
    }
  }
  if (end - first < 2 * MinGroup) {
    for (std::size_t k = first; k < end; ++k) materials[k] = MaterialAt(points[k].x, points[k].y, hints);
    return;
  }
  const std::size_t mid = first + (end - first) / 2;
  MaterialsOfGroup(points, materials, first, mid, hints);
  MaterialsOfGroup(points, materials, mid, end, hints);
}


}  // namespace orv

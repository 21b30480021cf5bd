#include "analysis/slices/slice.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "analysis/section/geometry.h"
#include "analysis/section/xy_point_list.h"
#include "foundation/geom/map_scale.h"

namespace orv {

void TSliceOutline::Add(const TClipVertex& v) {
  if (FCount >= Capacity) throw std::length_error("A slice outline has at most 8 vertices.");
  FVertices[static_cast<std::size_t>(FCount++)] = v;
}

void TSliceOutline::Assign(std::initializer_list<TClipVertex> vertices) {
  FCount = 0;
  for (const TClipVertex& v : vertices) Add(v);
}

TClipContour TSliceOutline::Contour() const {
  TClipContour c;
  c.Vertices.assign(begin(), end());
  return c;
}

void TSlice::Assign(const TSlice& s) {
  const TSliceOutline keep = FPolygon;
  *this = s;
  FPolygon = keep;
}

void TSlice::BuildPolygonDropping(const TDoublePoint& topLeft, const TDoublePoint& topRight,
                                  const TDoublePoint& baseRight, const TDoublePoint& baseLeft) {
  // The corners in order; the earlier of two coinciding neighbours goes, so the
  // slices at the ends of a circle become triangles. Dropping a corner and
  // comparing again at its place compares the next two corners as given, so
  // a corner stays exactly when it does not coincide with the one after it,
  // and the last one stays.
  //
  // A slice narrower than the point tolerance (its corners' x's spread less)
  // drops only a corner that is the next one exactly: within the tolerance
  // its left and right corners would merge, and the slice would lose its
  // width and its weight. (A wider slice's left and right corners lie apart
  // in x by at least the tolerance, so only the two corners of one side can
  // coincide there.) Where an x is no number, no corner coincides either way.
  const double xMin = std::min({topLeft.x, topRight.x, baseRight.x, baseLeft.x});
  const double xMax = std::max({topLeft.x, topRight.x, baseRight.x, baseLeft.x});
  const bool narrow = !(xMax - xMin >= kSamePointTol);
  const auto coincide = [narrow](const TDoublePoint& a, const TDoublePoint& b) {
    return narrow ? a.x == b.x && a.y == b.y : ageom::SamePoint(a, b);
  };
  const TDoublePoint* const corners[4] = {&topLeft, &topRight, &baseRight, &baseLeft};
  const TDoublePoint* kept[4];
  std::int32_t n = 0;
  for (std::int32_t k = 0; k < 3; ++k)
    if (!coincide(*corners[k], *corners[k + 1])) kept[n++] = corners[k];
  kept[n++] = &baseLeft;
  // The outline is closed: at the entry of a circle the first and the last
  // corner coincide, and the slice is a triangle there too.
  if (n > 3 && coincide(*kept[n - 1], *kept[0])) --n;
  FPolygon.Clear();
  double sx = 0.0, sy = 0.0;
  for (std::int32_t k = 0; k < n; ++k) {
    FPolygon.Add({kept[k]->x, kept[k]->y});
    sx += kept[k]->x;
    sy += kept[k]->y;
  }
  FCentroid = {sx / n, sy / n, 0.0};
  FCentroidHeight = static_cast<float>(FCentroid.y - FBaseMid.y);
}

void TSlice::FindMaterial(const std::vector<TSoilProfileData>& profiles) {
  FMaterial = -1;
  for (const TSoilProfileData& p : profiles) {
    if (ageom::PointInsidePolygon(p.Points, FBaseMid.x, FBaseMid.y)) {
      FMaterial = p.FMaterial;
      return;
    }
  }
}

namespace {

// A profile of at most this many vertices keeps, for each gap between its
// vertex heights, the edges that span it (at most vertices squared in all).
constexpr std::size_t GapProfileVertices = 64;
// A profile of more vertices keeps its edges in slabs by height unless the
// slabs would list more than this many edges per vertex in all.
constexpr std::size_t SlabEntriesPerVertex = 16;
// A soil contour of more edges keeps them in slabs by x too, or in chains
// where they make at most MaxChains of them.
constexpr std::size_t SlabContourEdges = 64;
constexpr std::size_t MaxChains = 8;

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

namespace {

// As VerticesSignedArea, on an outline held in place.
double SignedArea(const TClipVertex* v, std::size_t n) {
  if (n < 3) return 0.0;
  const double ox = v[0].x, oy = v[0].y;
  double sum = 0.0;
  for (std::size_t i = 1; i + 1 < n; ++i)
    sum += (v[i].x - ox) * (v[i + 1].y - oy) - (v[i + 1].x - ox) * (v[i].y - oy);
  return 0.5 * sum;
}

double SignedArea(const std::vector<TClipVertex>& v) { return VerticesSignedArea(v); }

// Whether a contour is convex (collinear corners allowed) and its orientation.
bool IsConvex(const TClipVertex* v, std::size_t n, double& orientation) {
  if (n < 3) return false;
  orientation = SignedArea(v, n) >= 0.0 ? 1.0 : -1.0;
  // The four corners of a slice between two verticals, its top above its base
  // on both sides, clockwise: every turn is a right turn whatever the
  // rounding, since each cross product is a product of two differences of
  // distinct values (the full test below answers the same).
  if (n == 4 && orientation < 0.0 && v[0].x == v[3].x && v[1].x == v[2].x && v[0].x < v[1].x && v[0].y > v[3].y &&
      v[1].y > v[2].y)
    return true;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = i + 1 == n ? 0 : i + 1;
    const TClipVertex& a = v[i];
    const TClipVertex& b = v[j];
    const TClipVertex& d = v[j + 1 == n ? 0 : j + 1];
    const double ex = b.x - a.x, ey = b.y - a.y, fx = d.x - b.x, fy = d.y - b.y;
    const double cr = (ex * fy - ey * fx) * orientation;
    // A turn the wrong way beyond rounding (relative to the edge lengths).
    if (cr < 0.0 && cr * cr > 1e-24 * (ex * ex + ey * ey) * (fx * fx + fy * fy)) return false;
  }
  return true;
}

// A polygon as a run of vertices, held elsewhere.
struct TVertexRun {
  const TClipVertex* V = nullptr;
  std::size_t N = 0;
};

// Sutherland-Hodgman: clips `subject` against the convex window. The result is
// `subject` itself when no window edge cuts it, else one of the scratch
// buffers. An edge that keeps every vertex is passed over: it would give the
// same vertices in the same order. Each edge takes one pass, which works out
// every vertex's side once and writes the kept vertices as it goes.
TVertexRun ClipConvex(const TClipVertex* w, std::size_t wn, double orientation, TVertexRun subject,
                      TSliceScratch& scratch) {
  TVertexRun in = subject;
  for (std::size_t e = 0; e < wn && in.N > 0; ++e) {
    const TClipVertex& p = w[e];
    const TClipVertex& q = w[e + 1 == wn ? 0 : e + 1];
    const double ex = q.x - p.x, ey = q.y - p.y;
    if (ex == 0.0 && ey == 0.0) continue;
    const auto sideOf = [&](const TClipVertex& v) { return orientation * (ex * (v.y - p.y) - ey * (v.x - p.x)); };
    // Each vertex gives at most two: the crossing into the window and itself.
    std::vector<TClipVertex>& buffer = in.V == scratch.A.data() ? scratch.B : scratch.A;
    if (buffer.size() < 2 * in.N) buffer.resize(2 * in.N);
    TClipVertex* out = buffer.data();
    std::size_t m = 0;
    bool allInside = true;
    const std::size_t last = in.N - 1;
    TClipVertex prev = in.V[last];
    const double sLast = sideOf(prev);
    double sPrev = sLast;
    for (std::size_t i = 0; i < in.N; ++i) {
      const TClipVertex cur = in.V[i];
      const double sCur = i == last ? sLast : sideOf(cur);
      if (sCur >= 0.0) {
        if (sPrev < 0.0) {
          const double t = sPrev / (sPrev - sCur);
          out[m++] = {prev.x + t * (cur.x - prev.x), prev.y + t * (cur.y - prev.y)};
        }
        out[m++] = cur;
      } else {
        allInside = false;
        if (sPrev >= 0.0) {
          const double t = sPrev / (sPrev - sCur);
          out[m++] = {prev.x + t * (cur.x - prev.x), prev.y + t * (cur.y - prev.y)};
        }
      }
      prev = cur;
      sPrev = sCur;
    }
    if (!allInside) in = {out, m};
  }
  return in;
}

// The slopes of a strip's base and top, worked out once per slice.
struct TStripSlopes {
  double Base, Top;
  explicit TStripSlopes(const TSliceStrip& strip)
      : Base((strip.B1 - strip.B0) / (strip.X1 - strip.X0)), Top((strip.T1 - strip.T0) / (strip.X1 - strip.X0)) {}
};

// Whether |a| / |b|, rounded, is certainly at least w > 0, shown without
// the division. With p = |b| w rounded a normal number (so rounded within a
// relative 2^-53 of the product) and q = p (1 + 2^-48) rounded likewise,
// |a| >= q puts the exact quotient at or above w (1 + 2^-48) (1 - 2^-53) /
// (1 + 2^-53) > w, and rounding, monotone, keeps it at or above w, which is
// a double. Infinite products pass only an infinite |a|, whose quotient is
// infinite or no number: no cut either way. A value that is not a number
// fails every comparison, and so the test.
[[gnu::always_inline]] inline bool QuotientReachesWidth(double a, double b, double w) {
  const double p = std::fabs(b) * w;
  return p >= std::numeric_limits<double>::min() && std::fabs(a) >= p * (1.0 + 0x1p-48);
}

// Adds one edge's signed integral within the strip to `sum`; an edge beside
// the strip, or on or below its base, adds nothing. Inline: every slice of a
// search sums a few edges.
[[gnu::always_inline]] inline void AddEdgeIntegral(const TSliceStrip& strip, const TStripSlopes& slopes,
                                                   const TPreparedSoils::TEdge& edge, double& sum) {
  const double x0 = strip.X0, x1 = strip.X1;
  const double baseSlope = slopes.Base;
  const double topSlope = slopes.Top;
  if (!(edge.X1 > x0 && edge.X0 < x1)) return;
  // Then lo < hi: each of x0 and edge.X0 lies below each of x1 and edge.X1
  // (x0 < x1 and X0 < X1 hold for a strip and an edge, the other two by the
  // test above, which no value that is not a number passes).
  const double lo = std::max(x0, edge.X0);
  const double hi = std::min(x1, edge.X1);
  // Over [lo, hi], relative to the base: the edge f(x) = f0 + df (x - lo),
  // the slice's height h(x) = h0 + dh (x - lo) >= 0.
  const double f0 = edge.Ay + (lo - edge.Ax) * edge.Slope - (strip.B0 + (lo - x0) * baseSlope);
  const double df = edge.Slope - baseSlope;
  const double w = hi - lo;
  // An edge on or below the base over the whole overlap adds a zero: f0
  // + df t, rounded, is monotone in t, so at every t in [0, w] it is at
  // most the larger of its values at the ends, and each piece below is
  // clamped to a zero. Skipping it changes at most the sign of a zero
  // sum, which the absolute value drops. (w bounded: the midpoints of the
  // pieces then lie within [0, w].)
  if (f0 <= 0.0 && f0 + df * w <= 0.0 && w < 1e300) return;
  const double h0 = strip.T0 - strip.B0 + (lo - x0) * (topSlope - baseSlope);
  const double dh = topSlope - baseSlope;
  // Where the edge crosses the base (f = 0) and the top (f = h). A
  // quotient is positive only where its two terms have the same sign, so
  // the division is left out where they have not.
  // A quotient shown to be at least w (QuotientReachesWidth) is no cut
  // either: its division is left out too.
  double cuts[2];
  std::size_t m = 0;
  if (((f0 > 0.0 && df < 0.0) || (f0 < 0.0 && df > 0.0)) && !QuotientReachesWidth(f0, df, w)) {
    const double t = -f0 / df;
    if (t > 0.0 && t < w) cuts[m++] = t;
  }
  const double up = h0 - f0, rate = df - dh;
  if (((up > 0.0 && rate > 0.0) || (up < 0.0 && rate < 0.0)) && !QuotientReachesWidth(up, rate, w)) {
    const double t = up / rate;
    if (t > 0.0 && t < w) cuts[m++] = t;
  }
  if (m == 2 && cuts[0] > cuts[1]) std::swap(cuts[0], cuts[1]);
  double integral = 0.0;
  double from = 0.0;
  for (std::size_t k = 0; k <= m; ++k) {
    const double to = k < m ? cuts[k] : w;
    const double mid = 0.5 * (from + to);
    integral += (to - from) * std::clamp(f0 + df * mid, 0.0, std::max(0.0, h0 + dh * mid));
    from = to;
  }
  sum += edge.Rightwards ? integral : -integral;
}

// The most slabs whose lists a strip's edges are merged from; a strip over
// more is left to the tree.
constexpr std::size_t MaxMergedSlabs = 4;

// The slabs of `slabs` that the x-range (x0, x1) reaches into (first to
// last - 1), or false where the range is no ordered pair of numbers or
// reaches into more than MaxMergedSlabs of them. With `hint`, the search
// starts from there (TSlabIndex::BoundsAtOrBelow).
[[gnu::always_inline]] inline bool SlabsOver(const TSlabIndex& slabs, double x0, double x1, std::size_t& first,
                                             std::size_t& last, std::size_t* hint) {
  if (!(x0 < x1)) return false;
  const std::vector<double>& b = slabs.Bounds();
  // The slab whose inside or low bound holds x0, and the one whose inside or
  // high bound holds x1: the bounds below x1 are those at or below x0 and
  // the few after them below x1.
  const std::size_t below = hint != nullptr ? slabs.BoundsAtOrBelow(x0, *hint) : slabs.BoundsAtOrBelow(x0);
  first = std::max<std::size_t>(below, 1) - 1;
  std::size_t bounds = below;
  while (bounds < b.size() && b[bounds] < x1 && bounds - below <= MaxMergedSlabs) ++bounds;
  last = std::min(bounds, slabs.Slabs());
  return last <= first || last - first <= MaxMergedSlabs;
}

// Calls visit(i) for those of a contour's n edges that may reach into the
// x-range (x0, x1), in order: by `tree` where it has one, else every edge
// (a tree over fewer edges than fill a leaf would visit them all).
template <class Visit>
[[gnu::always_inline]] inline void ForEachEdgeOver(const TRangeTree* tree, std::size_t n, double x0, double x1,
                                                   Visit&& visit) {
  if (n > TRangeTree::LeafItems && tree != nullptr && !tree->Empty())
    tree->ForEach([&](const TRangeBox& b) { return !(b.X1 <= x0 || b.X0 >= x1); }, visit);
  else
    for (std::size_t i = 0; i < n; ++i) visit(i);
}

// The same by the contour's slabs by x: the edges the slabs that the range
// reaches into list, merged in order (an edge that reaches into the range
// meets the inside of such a slab, which lists it), the search for the first
// starting from `hint` and leaving its answer there; by the tree where the
// range reaches into more than MaxMergedSlabs slabs or is no ordered pair of
// numbers.
template <class Visit>
void ForEachEdgeOverSlabs(const TSlabIndex& slabs, const TRangeTree* tree, std::size_t n, double x0, double x1,
                          std::size_t& hint, Visit&& visit) {
  std::size_t first = 0, last = 0;
  if (!SlabsOver(slabs, x0, x1, first, last, &hint)) {
    ForEachEdgeOver(tree, n, x0, x1, visit);
    return;
  }
  if (last <= first) return;  // beside every edge
  if (last - first == 1) {
    for (const std::uint32_t i : slabs.Items(first)) visit(i);
    return;
  }
  std::span<const std::uint32_t> lists[MaxMergedSlabs];
  const std::size_t count = last - first;
  for (std::size_t k = 0; k < count; ++k) lists[k] = slabs.Items(first + k);
  for (;;) {
    std::uint32_t next = UINT32_MAX;
    for (std::size_t k = 0; k < count; ++k)
      if (!lists[k].empty()) next = std::min(next, lists[k].front());
    if (next == UINT32_MAX) return;
    visit(next);
    for (std::size_t k = 0; k < count; ++k)
      if (!lists[k].empty() && lists[k].front() == next) lists[k] = lists[k].subspan(1);
  }
}

// A chain of no more edges than this is visited whole.
constexpr std::size_t ShortChain = 4;

// The first edge of `chain` that `reaches` (false for the edges before it,
// true from it on), found by a few steps from `hint`, else by a bisection;
// the answer is left in `hint`.
template <class Reaches>
[[gnu::always_inline]] inline std::size_t FirstReaching(const TPreparedSoils::TEdge* e,
                                                        const TPreparedSoils::TChain& chain, std::size_t& hint,
                                                        Reaches&& reaches) {
  const std::size_t begin = chain.Begin, end = chain.End;
  std::size_t j = std::clamp(hint, begin, end);
  for (int step = 0; step < 8; ++step) {
    if (j < end && !reaches(e[j])) {
      ++j;
    } else if (j > begin && reaches(e[j - 1])) {
      --j;
    } else {
      return hint = j;
    }
  }
  const TPreparedSoils::TEdge* first =
      std::partition_point(e + begin, e + end, [&](const TPreparedSoils::TEdge& d) { return !reaches(d); });
  return hint = static_cast<std::size_t>(first - e);
}

// ForEachEdgeOver by the contour's chains, for an x-range (x0, x1) of
// numbers, x0 < x1, over edges whose ends are numbers. Along a rising chain
// the edges that end beyond x0 come after those that do not, and those
// that start short of x1 before those that do not: the edges reaching into
// the range are the stretch from the first of the former while the latter
// holds; a falling chain the other way round. So the stretches, chain after
// chain, hold every edge reaching into the range, in the contour's order;
// the others they hold add nothing. `hints` per chain, as FirstReaching.
template <class Visit>
[[gnu::always_inline]] inline void ForEachEdgeOverChains(const TPreparedSoils::TEdge* e,
                                                         const TPreparedSoils::TChain* chains, std::size_t count,
                                                         double x0, double x1, std::size_t* hints, Visit&& visit) {
  for (std::size_t c = 0; c < count; ++c) {
    const TPreparedSoils::TChain& chain = chains[c];
    if (chain.End - chain.Begin <= ShortChain) {
      for (std::size_t i = chain.Begin; i < chain.End; ++i) visit(i);
    } else if (chain.Rising) {
      std::size_t i = FirstReaching(e, chain, hints[c], [&](const TPreparedSoils::TEdge& d) { return d.X1 > x0; });
      for (; i < chain.End && e[i].X0 < x1; ++i) visit(i);
    } else {
      std::size_t i = FirstReaching(e, chain, hints[c], [&](const TPreparedSoils::TEdge& d) { return d.X0 < x1; });
      for (; i < chain.End && e[i].X1 > x0; ++i) visit(i);
    }
  }
}

// A contour's n edges split into chains, appended to `chains`; false, with
// `chains` as it was, where they make more than MaxChains or some edge's
// x-range is no pair of finite numbers.
bool AppendChains(const TPreparedSoils::TEdge* e, std::size_t n, std::vector<TPreparedSoils::TChain>& chains) {
  if (n > UINT32_MAX) return false;
  const std::size_t start = chains.size();
  for (std::size_t i = 0; i < n; ++i)
    if (!(std::isfinite(e[i].X0) && std::isfinite(e[i].X1))) return false;
  std::size_t i = 0;
  while (i < n) {
    std::size_t j = i + 1;
    bool rising = true;
    if (j < n) {
      rising = e[j].X0 >= e[i].X0 && e[j].X1 >= e[i].X1;
      const auto follows = [&](std::size_t k) {
        return rising ? e[k].X0 >= e[k - 1].X0 && e[k].X1 >= e[k - 1].X1
                      : e[k].X0 <= e[k - 1].X0 && e[k].X1 <= e[k - 1].X1;
      };
      while (j < n && follows(j)) ++j;
    }
    if (chains.size() - start == MaxChains) {
      chains.resize(start);
      return false;
    }
    chains.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j), rising});
    i = j;
  }
  return true;
}

// Whether the box lies wholly beside the one from (x0, y0) to (x1, y1): all
// four sides compared, without a branch for each.
[[gnu::always_inline]] inline bool Apart(const TPreparedSoils::TBox& b, double x0, double x1, double y0, double y1) {
  return (b.X1 < x0) | (b.X0 > x1) | (b.Y1 < y0) | (b.Y0 > y1);
}

// The area of a soil contour within a slice between two verticals, by one
// pass over the contour's edges. Along any vertical the contour's edges cross
// it alternately upwards and downwards, so the signed sum over the edges of
// each edge's height, clamped between the slice's base and top, is the length
// of the soil within the slice on that vertical; the sum of the edges'
// integrals over the slice's x-range is the area. Clamped height and base are
// linear but for at most two kinks where the edge crosses the base or the top,
// so each piece is integrated exactly by its midpoint value.
// With `tree`, the edges wholly beside the strip are skipped (each edge's own
// test passes over them too); the others are summed in the same order, so the
// sum is the same.
[[gnu::always_inline]] inline double StripArea(const TSliceStrip& strip, const TStripSlopes& slopes,
                                               const TPreparedSoils::TEdge* e, std::size_t n,
                                               const TRangeTree* tree = nullptr) {
  double sum = 0.0;
  ForEachEdgeOver(tree, n, strip.X0, strip.X1,
                  [&](std::size_t i) __attribute__((always_inline)) { AddEdgeIntegral(strip, slopes, e[i], sum); });
  return std::fabs(sum);
}

// The edges of a contour as the strip areas read them; a vertical edge covers
// no width and is left out.
void AppendEdges(const std::vector<TClipVertex>& v, std::vector<TPreparedSoils::TEdge>& out) {
  const std::size_t n = v.size();
  if (n < 3) return;
  for (std::size_t i = 0; i < n; ++i) {
    const TClipVertex& a = v[i];
    const TClipVertex& b = v[i + 1 == n ? 0 : i + 1];
    if (a.x == b.x) continue;
    const bool rightwards = a.x < b.x;
    out.push_back({rightwards ? a.x : b.x, rightwards ? b.x : a.x, a.x, a.y, (b.y - a.y) / (b.x - a.x), rightwards});
  }
}

// Area of `subject` within the convex window.
double ConvexClippedArea(const TClipVertex* w, std::size_t wn, double orientation,
                         const std::vector<TClipVertex>& subject, TSliceScratch& scratch) {
  const TVertexRun r = ClipConvex(w, wn, orientation, {subject.data(), subject.size()}, scratch);
  return std::fabs(SignedArea(r.V, r.N));
}

// The area of the clipper's result: its holes (a soil polygon that lost a
// profile lying within it has one) are taken off, not added.
double ClipperArea(const TClipPolygon& result) {
  double area = 0.0;
  for (const TClipContour& c : result.Contours) {
    const double a = std::fabs(ContourSignedArea(c));
    area = c.Hole ? area - a : area + a;
  }
  return area;
}

// The outline as the general clipper takes it, one contour.
void SetWindowPolygon(const TSliceOutline& window, TClipPolygon& p) {
  p.Contours.resize(1);
  p.Contours[0].Vertices.assign(window.begin(), window.end());
  p.Contours[0].Hole = false;
}

// Whether segments ab and cd cross at a point inside both (touching does not count).
bool ProperCross(const TClipVertex& a, const TClipVertex& b, const TClipVertex& c, const TClipVertex& d) {
  const auto orient = [](const TClipVertex& p, const TClipVertex& q, const TClipVertex& r) {
    const double v = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
  };
  const int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
  return o1 * o2 < 0 && o3 * o4 < 0;
}


// Whether two edges of a closed contour cross, edges that are neighbours
// (through the closing edge too) left out. Two edges cross only where their
// x-ranges meet, so the edges are taken in the order of their left ends and
// each is tried against those that start before it ends: on a ground line of
// thousands of vertices that is a few each, not all.
bool ContourCrossesItself(const std::vector<TClipVertex>& v) {
  const std::size_t n = v.size();
  const auto cross = [&](std::size_t i, std::size_t j) {  // i < j
    if (j == i + 1 || (i == 0 && j == n - 1)) return false;
    return ProperCross(v[i], v[(i + 1) % n], v[j], v[(j + 1) % n]);
  };
  bool finite = true;
  for (const TClipVertex& p : v)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) finite = false;
  if (!finite) {
    // No order on x: every pair.
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = i + 2; j < n; ++j)
        if (cross(i, j)) return true;
    return false;
  }
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  const auto left = [&](std::size_t i) { return std::min(v[i].x, v[(i + 1) % n].x); };
  const auto right = [&](std::size_t i) { return std::max(v[i].x, v[(i + 1) % n].x); };
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return left(a) < left(b); });
  for (std::size_t a = 0; a < n; ++a) {
    const double end = right(order[a]);
    for (std::size_t b = a + 1; b < n && left(order[b]) <= end; ++b)
      if (cross(std::min(order[a], order[b]), std::max(order[a], order[b]))) return true;
  }
  return false;
}

}  // namespace

bool TSoilPolygon::IsSimple() const {
  if (FSimple < 0) {
    bool simple = Polygon.Contours.size() <= 1;
    if (simple && !Polygon.Contours.empty()) simple = !ContourCrossesItself(Polygon.Contours[0].Vertices);
    FSimple = simple ? 1 : 0;
  }
  return FSimple == 1;
}

TRunExtremes::TRunExtremes(std::vector<double> values, bool greatest)
    : FCount(values.size()), FGreatest(greatest), FLevels(std::move(values)) {
  const std::size_t n = FCount;
  const int levels = std::bit_width(n);
  FLevels.resize(static_cast<std::size_t>(levels) * n);
  for (int j = 1; j < levels; ++j) {
    const std::size_t half = std::size_t{1} << (j - 1);
    const double* below = FLevels.data() + static_cast<std::size_t>(j - 1) * n;
    double* level = FLevels.data() + static_cast<std::size_t>(j) * n;
    for (std::size_t i = 0; i + 2 * half <= n; ++i)
      level[i] = greatest ? std::max(below[i], below[i + half]) : std::min(below[i], below[i + half]);
  }
}

namespace {

// The x-ranges of a contour's edges.
std::vector<std::pair<double, double>> EdgeRanges(const TPreparedSoils::TEdge* edges, std::size_t n) {
  std::vector<std::pair<double, double>> ranges(n);
  for (std::size_t i = 0; i < n; ++i) ranges[i] = {edges[i].X0, edges[i].X1};
  return ranges;
}

// How high edge e lies at x, as a stretch's top edges test it
// (TSoilTopEdges). For x within its x-range, and a slope that is a number
// (the edge's ends numbers), it rises or falls with x, never back: x - Ax,
// its product by the slope and the sum are each rounded monotonically. So
// it lies between its values at the edge's two ends.
[[gnu::always_inline]] inline double EdgeHeightAt(const TPreparedSoils::TEdge& e, double x) {
  return e.Ay + (x - e.Ax) * e.Slope;
}

// A contour's longest run of edges (n of them, from edges[0], which is
// TPreparedSoils::Edges[edgeBegin]), as TPreparedSoils::TTopRun keeps it;
// none where no run is of x-ranges of numbers meeting end to end.
std::vector<TTopEdge> LongestRun(const TPreparedSoils::TEdge* e, std::size_t n, std::size_t edgeBegin) {
  // Whether the edge after edge i, round the contour, follows on from it.
  const auto follows = [&](std::size_t i) {
    const TPreparedSoils::TEdge& a = e[i];
    const TPreparedSoils::TEdge& b = e[i + 1 == n ? 0 : i + 1];
    return a.Rightwards == b.Rightwards && (a.Rightwards ? a.X1 == b.X0 : a.X0 == b.X1);
  };
  // A run starts after an edge the next does not follow on from (a closed
  // contour of numbers has one).
  std::size_t start = n;
  for (std::size_t i = 0; i < n && start == n; ++i)
    if (!follows(i)) start = i + 1 == n ? 0 : i + 1;
  if (start == n) return {};
  std::size_t best = 0, length = 0;
  for (std::size_t k = 0; k < n;) {
    std::size_t l = 1;
    while (k + l < n && follows((start + k + l - 1) % n)) ++l;
    if (l > length) {
      best = (start + k) % n;
      length = l;
    }
    k += l;
  }
  std::vector<TTopEdge> run(length);
  const bool rightwards = e[best].Rightwards;
  for (std::size_t k = 0; k < length; ++k) {
    const std::size_t i = (best + k) % n;
    run[rightwards ? k : length - 1 - k] = {e[i].X0, e[i].X1, edgeBegin + i};
  }
  for (std::size_t k = 0; k < length; ++k)
    if (!(std::isfinite(run[k].Lo) && std::isfinite(run[k].Hi) && run[k].Lo < run[k].Hi &&
          (k == 0 || run[k].Lo == run[k - 1].Hi)))
      return {};
  return run;
}

// The greatest height of the contour's edges outside the run (n edges from
// edges[0], TPreparedSoils::Edges[edgeBegin]) that reach each run edge's
// x-range, ends included: -infinity where none does, infinity where one's
// height is not a number or its slope not one (its heights may then leave
// those at its ends). False where an edge outside the run has an end that is
// not a number.
bool HighestOthers(const TPreparedSoils::TEdge* e, std::size_t n, std::size_t edgeBegin,
                   const std::vector<TTopEdge>& run, std::vector<double>& highest) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const std::size_t m = run.size();
  std::vector<bool> inRun(n, false);
  for (const TTopEdge& t : run) inRun[t.Edge - edgeBegin] = true;
  // Level j holds the greatest height of the edges reaching the 2^j run
  // edges from each place on; each edge is entered on the two (perhaps
  // overlapping) runs of 2^j that cover the run edges it reaches, and the
  // levels are then handed down, each to the two halves of its runs.
  const int levels = std::bit_width(m);
  std::vector<double> reach(static_cast<std::size_t>(levels) * m, -inf);
  for (std::size_t i = 0; i < n; ++i) {
    if (inRun[i]) continue;
    const TPreparedSoils::TEdge& o = e[i];
    if (!(std::isfinite(o.X0) && std::isfinite(o.X1))) return false;
    const double a = EdgeHeightAt(o, o.X0), b = EdgeHeightAt(o, o.X1);
    const double h = std::isfinite(o.Slope) && std::isfinite(a) && std::isfinite(b) ? std::max(a, b) : inf;
    const auto first = std::partition_point(run.begin(), run.end(), [&](const TTopEdge& t) { return t.Hi < o.X0; });
    const auto end = std::partition_point(first, run.end(), [&](const TTopEdge& t) { return t.Lo <= o.X1; });
    if (first == end) continue;
    const std::size_t l = static_cast<std::size_t>(first - run.begin()), r = static_cast<std::size_t>(end - run.begin());
    const int j = std::bit_width(r - l) - 1;
    double* level = reach.data() + static_cast<std::size_t>(j) * m;
    level[l] = std::max(level[l], h);
    level[r - (std::size_t{1} << j)] = std::max(level[r - (std::size_t{1} << j)], h);
  }
  for (int j = levels - 1; j > 0; --j) {
    const std::size_t half = std::size_t{1} << (j - 1);
    const double* level = reach.data() + static_cast<std::size_t>(j) * m;
    double* below = reach.data() + static_cast<std::size_t>(j - 1) * m;
    for (std::size_t i = 0; i + 2 * half <= m; ++i) {
      below[i] = std::max(below[i], level[i]);
      below[i + half] = std::max(below[i + half], level[i]);
    }
  }
  reach.resize(m);
  highest = std::move(reach);
  return true;
}

// The top run of a contour of n edges from edges[0], which is
// TPreparedSoils::Edges[edgeBegin].
void PrepareTopRun(const TPreparedSoils::TEdge* e, std::size_t n, std::size_t edgeBegin,
                   TPreparedSoils::TTopRun& run) {
  run.Tops = LongestRun(e, n, edgeBegin);
  const std::size_t m = run.Tops.size();
  std::vector<double> highest;
  if (m == 0 || !HighestOthers(e, n, edgeBegin, run.Tops, highest)) {
    run.Tops.clear();
    return;
  }
  // Each run edge's height as the stretch's walk tests it, over its whole
  // x-range; one that is not a number is no edge under the bases, as
  // infinity is not.
  std::vector<double> lowest(m);
  for (std::size_t k = 0; k < m; ++k) {
    const TPreparedSoils::TEdge& t = e[run.Tops[k].Edge - edgeBegin];
    const double h = std::max(EdgeHeightAt(t, t.X0), EdgeHeightAt(t, t.X1));
    lowest[k] = std::isnan(h) ? std::numeric_limits<double>::infinity() : h;
  }
  run.LowestTop = TRunExtremes(std::move(lowest), false);
  run.HighestOther = TRunExtremes(std::move(highest), true);
}

}  // namespace

void TPreparedSoils::Prepare(const std::vector<TSoilPolygon>& polygons) {
  Polygons = &polygons;
  Records.clear();
  Contours.clear();
  Edges.clear();
  EdgeTrees.clear();
  EdgeSlabs.clear();
  Chains.clear();
  TopRuns.clear();
  Slabbed = false;
  Magnitude = 0.0;
  Records.reserve(polygons.size());
  for (const TSoilPolygon& p : polygons) {
    TPolygon& record = Records.emplace_back();
    record.ContourBegin = Contours.size();
    record.Index = Records.size() - 1;
    record.Material = p.FMaterial;
    for (const TClipContour& c : p.Polygon.Contours) {
      TContour& contour = Contours.emplace_back();
      contour.EdgeBegin = Edges.size();
      AppendEdges(c.Vertices, Edges);
      contour.EdgeEnd = Edges.size();
      const TEdge* edges = Edges.data() + contour.EdgeBegin;
      const std::size_t n = contour.EdgeEnd - contour.EdgeBegin;
      EdgeTrees.emplace_back().Build(n, [&](std::size_t i) { return TRangeBox{edges[i].X0, edges[i].X1, 0.0, 0.0}; });
      TopRuns.emplace_back();
      TSlabIndex& slabs = EdgeSlabs.emplace_back();
      contour.ChainBegin = contour.ChainEnd = Chains.size();
      if (n > SlabContourEdges && AppendChains(edges, n, Chains))
        contour.ChainEnd = Chains.size();
      else if (n > SlabContourEdges &&
               std::all_of(edges, edges + n, [](const TEdge& e) { return std::isfinite(e.X0) && std::isfinite(e.X1); }))
        slabs.Build(EdgeRanges(edges, n), SlabEntriesPerVertex * n + 1024);
      Slabbed = Slabbed || !slabs.Empty() || contour.ChainEnd > contour.ChainBegin;
      TBox& b = contour.Box;
      for (const TClipVertex& v : c.Vertices) {
        // A coordinate that is not a number spreads into the magnitude.
        for (const double a : {2.0 * std::fabs(v.x), 2.0 * std::fabs(v.y)})
          if (!(a <= Magnitude)) Magnitude = a;
        b.X0 = std::min(b.X0, v.x);
        b.X1 = std::max(b.X1, v.x);
        b.Y0 = std::min(b.Y0, v.y);
        b.Y1 = std::max(b.Y1, v.y);
      }
      // A side that is not a number spreads, so the polygon's box never
      // rules out what a contour's box would not.
      TBox& all = record.Box;
      const auto lower = [](double a, double c) { return a < c || a != a ? a : c; };
      const auto upper = [](double a, double c) { return a > c || a != a ? a : c; };
      all.X0 = lower(all.X0, b.X0);
      all.X1 = upper(all.X1, b.X1);
      all.Y0 = lower(all.Y0, b.Y0);
      all.Y1 = upper(all.Y1, b.Y1);
    }
    record.ContourEnd = Contours.size();
    record.Simple = p.IsSimple();
    // A stretch takes its top edges from a top run only on a simple polygon;
    // a contour of a few edges keeps none, the walk over them costing little.
    if (record.Simple)
      for (std::size_t c = record.ContourBegin; c < record.ContourEnd; ++c) {
        const TContour& contour = Contours[c];
        const std::size_t n = contour.EdgeEnd - contour.EdgeBegin;
        if (n > SlabContourEdges) PrepareTopRun(Edges.data() + contour.EdgeBegin, n, contour.EdgeBegin, TopRuns[c]);
      }
  }
}

double SliceStripArea(const TSliceStrip& strip, const TClipContour& subject) {
  // A strip without width holds nothing (the edge sums need X0 < X1).
  if (!(strip.X0 < strip.X1)) return 0.0;
  std::vector<TPreparedSoils::TEdge> edges;
  AppendEdges(subject.Vertices, edges);
  return StripArea(strip, TStripSlopes(strip), edges.data(), edges.size());
}

double ConvexClipArea(const TClipContour& window, const TClipContour& subject) {
  double orientation = 1.0;
  if (subject.Vertices.size() < 3 || !IsConvex(window.Vertices.data(), window.Vertices.size(), orientation))
    return 0.0;
  TSliceScratch scratch;
  return ConvexClippedArea(window.Vertices.data(), window.Vertices.size(), orientation, subject.Vertices, scratch);
}

namespace {

// The weight of the soil parts above the water line, summed from the last.
// A part of an area above MinOverlap was kept only with a valid material.
[[gnu::always_inline]] inline double DryWeight(const std::vector<TSliceScratch::TSoilPart>& parts, const TSoilTable& soils,
                                               double s2) {
  double w = 0.0;
  for (std::size_t i = parts.size(); i-- > 0;)
    if (parts[i].Area > MinOverlap) w += parts[i].Area * s2 * soils.UnitWeightOfValid(parts[i].Material);
  return w;
}

// Where every soil of the slice weighs the same saturated as above the water
// line, the part under it cannot change the weight.
bool WaterWeighsNothing(const std::vector<TSliceScratch::TSoilPart>& parts, const TSoilTable& soils) {
  for (const TSliceScratch::TSoilPart& part : parts)
    if (part.Area > MinOverlap && !soils.WaterWeighsNothing(part.Material)) return false;
  return true;
}

// ContourStripArea for a contour with slabs by x: the scratch keeps each
// such contour's last slab, for the next slice's search. Out of line, so
// that the usual contour of a few edges pays nothing for it.
[[gnu::noinline]] double SlabStripArea(const TPreparedSoils& prepared, std::size_t c, const TSliceStrip& strip,
                                       const TStripSlopes& slopes, TSliceScratch& scratch) {
  const TPreparedSoils::TContour& contour = prepared.Contours[c];
  if (scratch.SlabHints.size() <= c) scratch.SlabHints.resize(prepared.Contours.size(), 0);
  const TPreparedSoils::TEdge* e = prepared.Edges.data() + contour.EdgeBegin;
  double sum = 0.0;
  ForEachEdgeOverSlabs(prepared.EdgeSlabs[c], &prepared.EdgeTrees[c], contour.EdgeEnd - contour.EdgeBegin, strip.X0,
                       strip.X1, scratch.SlabHints[c],
                       [&](std::size_t i) __attribute__((always_inline)) { AddEdgeIntegral(strip, slopes, e[i], sum); });
  return std::fabs(sum);
}

// ContourStripArea for a contour with chains: the scratch keeps each chain's
// last stretch, for the next slice's search. Out of line, as SlabStripArea.
[[gnu::noinline]] double ChainStripArea(const TPreparedSoils& prepared, std::size_t c, const TSliceStrip& strip,
                                        const TStripSlopes& slopes, TSliceScratch& scratch) {
  const TPreparedSoils::TContour& contour = prepared.Contours[c];
  const TPreparedSoils::TEdge* e = prepared.Edges.data() + contour.EdgeBegin;
  const std::size_t n = contour.EdgeEnd - contour.EdgeBegin;
  double sum = 0.0;
  const auto add = [&](std::size_t i) __attribute__((always_inline)) { AddEdgeIntegral(strip, slopes, e[i], sum); };
  if (!(strip.X0 < strip.X1)) {
    ForEachEdgeOver(&prepared.EdgeTrees[c], n, strip.X0, strip.X1, add);
    return std::fabs(sum);
  }
  if (scratch.ChainHints.size() < prepared.Chains.size()) scratch.ChainHints.resize(prepared.Chains.size(), 0);
  ForEachEdgeOverChains(e, prepared.Chains.data() + contour.ChainBegin, contour.ChainEnd - contour.ChainBegin,
                        strip.X0, strip.X1, scratch.ChainHints.data() + contour.ChainBegin, add);
  return std::fabs(sum);
}

// The area of prepared contour `c` within the strip, by the strip sums.
[[gnu::always_inline]] inline double ContourStripArea(const TPreparedSoils& prepared, std::size_t c,
                                                      const TSliceStrip& strip, const TStripSlopes& slopes) {
  const TPreparedSoils::TContour& contour = prepared.Contours[c];
  if (contour.EdgeEnd == contour.EdgeBegin) return 0.0;
  return StripArea(strip, slopes, prepared.Edges.data() + contour.EdgeBegin, contour.EdgeEnd - contour.EdgeBegin,
                   &prepared.EdgeTrees[c]);
}

// The same, by the contour's slabs where it has them (soils with
// TPreparedSoils::Slabbed).
[[gnu::always_inline]] inline double ContourStripAreaBySlabs(const TPreparedSoils& prepared, std::size_t c,
                                                             const TSliceStrip& strip, const TStripSlopes& slopes,
                                                             TSliceScratch& scratch) {
  const TPreparedSoils::TContour& contour = prepared.Contours[c];
  if (contour.EdgeEnd == contour.EdgeBegin) return 0.0;
  if (contour.ChainEnd > contour.ChainBegin) return ChainStripArea(prepared, c, strip, slopes, scratch);
  if (!prepared.EdgeSlabs[c].Empty()) return SlabStripArea(prepared, c, strip, slopes, scratch);
  return StripArea(strip, slopes, prepared.Edges.data() + contour.EdgeBegin, contour.EdgeEnd - contour.EdgeBegin,
                   &prepared.EdgeTrees[c]);
}

enum class TStripParts { Done, NoRecord, NotSimple };

// The soil parts of a strip outline, as the general path below finds them
// where every soil polygon it meets is simple: the same polygons in the same
// order, each area by the same strip sums. A polygon that is not simple ends
// it (NotSimple, the parts incomplete) before its area is sought, so the
// general path, started again, meets every polygon before it as here.
// With Slabs, the areas by ContourStripAreaBySlabs (from the scratch's hints).
template <bool Slabs>
TStripParts StripParts(const TPreparedSoils& prepared, const TSoilTable& soils, const TSliceStrip& strip,
                       std::vector<TSliceScratch::TSoilPart>& parts, TSliceScratch* scratch = nullptr) {
  parts.clear();
  const double wx0 = strip.X0, wx1 = strip.X1;
  const double wy0 = std::min(strip.B0, strip.B1), wy1 = std::max(strip.T0, strip.T1);
  const TStripSlopes slopes(strip);
  for (const TPreparedSoils::TPolygon& record : prepared.Records) {
    if (Apart(record.Box, wx0, wx1, wy0, wy1)) continue;
    const std::size_t c0 = record.ContourBegin, c1 = record.ContourEnd;
    if (c0 == c1) continue;
    // A simple polygon has one contour, whose box is the polygon's.
    if (!record.Simple) return TStripParts::NotSimple;
    double area;
    if constexpr (Slabs)
      area = ContourStripAreaBySlabs(prepared, c0, strip, slopes, *scratch);
    else
      area = ContourStripArea(prepared, c0, strip, slopes);
    if (area > MinOverlap && !soils.Valid(record.Material)) return TStripParts::NoRecord;
    if (!(area <= MinOverlap)) parts.push_back({record.Index, record.Material, area});
  }
  return TStripParts::Done;
}

}  // namespace

namespace {

// The one polygon with a contour whose box meets [x0, x1] x [yLow, yHigh];
// nullptr where none or more than one does.
const TPreparedSoils::TPolygon* OnlyPolygonMeeting(const TPreparedSoils& prepared, double x0, double x1,
                                                   double yLow, double yHigh) {
  const TPreparedSoils::TPolygon* inside = nullptr;
  for (const TPreparedSoils::TPolygon& record : prepared.Records) {
    if (Apart(record.Box, x0, x1, yLow, yHigh)) continue;
    if (record.ContourBegin == record.ContourEnd) continue;
    if (inside != nullptr) return nullptr;
    inside = &record;
  }
  return inside;
}

}  // namespace

void TSoilColumn::Build(const TPreparedSoils& prepared, double x0, double x1, const TDoublePoint& a,
                        const TDoublePoint& b, double yLow, double yHigh) {
  Inside = false;
  X0 = x0;
  X1 = x1;
  LineX = a.x;
  LineY = a.y;
  TopSlope = (b.y - a.y) / (b.x - a.x);
  const double top0 = TopAt(x0), top1 = TopAt(x1);
  if (!(prepared.Polygons != nullptr && x0 < x1 && a.x < b.x && std::isfinite(prepared.Magnitude) &&
        std::isfinite(x0) && std::isfinite(x1) && std::isfinite(top0) && std::isfinite(top1) &&
        std::isfinite(yLow) && std::isfinite(yHigh) && yLow <= yHigh))
    return;
  const TPreparedSoils::TPolygon* inside = OnlyPolygonMeeting(prepared, x0, x1, yLow, yHigh);
  if (inside == nullptr || !inside->Simple) return;
  const double m = std::max({prepared.Magnitude, 2.0 * std::fabs(x0), 2.0 * std::fabs(x1), 2.0 * std::fabs(top0),
                             2.0 * std::fabs(top1), 2.0 * std::fabs(yLow), 2.0 * std::fabs(yHigh)});
  // A top edge may dip under the top line by `near`: its dip widens the
  // margin of every slice's weight, so an edge lower than that is not a top
  // edge. An edge under every base by `under` passes the strip sums' own
  // test for an edge under the base, however they round.
  const double near = 1e-10 * (1.0 + m);
  const double under = 1024.0 * 0x1p-52 * m;
  const std::size_t c = inside->ContourBegin;  // a simple polygon has one contour
  const TPreparedSoils::TContour& contour = prepared.Contours[c];
  // The top edges' parts over the column, with their directions: one ground
  // edge, or a few where the run ends a hair beyond a bend of the ground;
  // more than MaxTops are left to the strip sums.
  struct TTop {
    double Lo, Hi;
    int Direction;
  };
  constexpr std::size_t MaxTops = 8;
  TTop tops[MaxTops];
  std::size_t count = 0;
  bool ok = true;
  double gap = 0.0;
  const auto visit = [&](std::size_t i) __attribute__((always_inline)) {
    const TPreparedSoils::TEdge& e = prepared.Edges[contour.EdgeBegin + i];
    if (!(e.X1 > x0 && e.X0 < x1)) return;
    const double lo = std::max(x0, e.X0), hi = std::min(x1, e.X1);
    const double ylo = e.Ay + (lo - e.Ax) * e.Slope, yhi = e.Ay + (hi - e.Ax) * e.Slope;
    const double dip = std::max(TopAt(lo) - ylo, TopAt(hi) - yhi);
    if (dip <= near && count < MaxTops) {
      tops[count++] = {lo, hi, e.Rightwards ? 1 : -1};
      gap += std::max(0.0, dip);
    } else if (!(std::max(ylo, yhi) < yLow - under)) {
      ok = false;
    }
  };
  ForEachEdgeOver(&prepared.EdgeTrees[c], contour.EdgeEnd - contour.EdgeBegin, x0, x1, visit);
  if (!ok || count == 0) return;
  // The top edges follow on from one another across the column, all the same
  // way: one edge across it, or a chain of them meeting at vertices of the
  // ground. Then over every x of the column they run once more one way than
  // the other.
  // In order of where they start, by a plain insertion sort: there are at
  // most MaxTops, and on so short an array gcc warns of a read past its end
  // inside std::sort.
  for (std::size_t k = 1; k < count; ++k)
    for (std::size_t j = k; j > 0 && tops[j].Lo < tops[j - 1].Lo; --j) std::swap(tops[j], tops[j - 1]);
  if (!(tops[0].Lo == x0 && tops[count - 1].Hi == x1)) return;
  for (std::size_t k = 1; k < count; ++k)
    if (!(tops[k].Lo == tops[k - 1].Hi && tops[k].Direction == tops[0].Direction)) return;
  Record = inside->Index;
  Tops = static_cast<std::uint32_t>(count);
  TopGap = gap;
  Magnitude = m;
  Inside = true;
}

TSoilTopEdges& TSoilTopEdges::operator=(const TSoilTopEdges& other) {
  if (this == &other) return *this;
  X0 = other.X0;
  X1 = other.X1;
  YLow = other.YLow;
  YHigh = other.YHigh;
  Inside = other.Inside;
  Record = other.Record;
  Magnitude = other.Magnitude;
  Own = other.Own;
  Count = other.Count;
  First = other.First == other.Own.data() ? Own.data() : other.First;
  return *this;
}

namespace {

// Whether edge e, which reaches into the stretch [x0, x1], lies under every
// base there: under `floor` at both ends of its x-range cut to the stretch
// (into lo and hi).
[[gnu::always_inline]] inline bool UnderEveryBase(const TPreparedSoils::TEdge& e, double x0, double x1, double floor,
                                                  double& lo, double& hi) {
  lo = std::max(x0, e.X0);
  hi = std::min(x1, e.X1);
  return std::max(EdgeHeightAt(e, lo), EdgeHeightAt(e, hi)) < floor;
}

}  // namespace

// A coordinate beyond 2^499 is left to the strip sums: below it no product
// of two values they form overflows.
const TPreparedSoils::TPolygon* TSoilTopEdges::Begin(const TPreparedSoils& prepared, double x0, double x1,
                                                     double yLow, double yHigh, double& floor) {
  Inside = false;
  X0 = x0;
  X1 = x1;
  YLow = yLow;
  YHigh = yHigh;
  Own.clear();
  First = nullptr;
  Count = 0;
  if (!(prepared.Polygons != nullptr && x0 < x1 && std::isfinite(prepared.Magnitude) && std::isfinite(x0) &&
        std::isfinite(x1) && std::isfinite(yLow) && std::isfinite(yHigh) && yLow <= yHigh))
    return nullptr;
  const TPreparedSoils::TPolygon* inside = OnlyPolygonMeeting(prepared, x0, x1, yLow, yHigh);
  if (inside == nullptr || !inside->Simple) return nullptr;
  const double m = std::max({prepared.Magnitude, 2.0 * std::fabs(x0), 2.0 * std::fabs(x1), 2.0 * std::fabs(yLow),
                             2.0 * std::fabs(yHigh)});
  if (!(m <= 0x1p500)) return nullptr;
  // As TSoilColumn's: an edge under every base by this passes the strip
  // sums' own test for an edge under the base, however they round.
  const double under = 1024.0 * 0x1p-52 * m;
  floor = yLow - under;
  Magnitude = m;
  return inside;
}

void TSoilTopEdges::Build(const TPreparedSoils& prepared, double x0, double x1, double yLow, double yHigh) {
  double floor = 0.0;
  const TPreparedSoils::TPolygon* inside = Begin(prepared, x0, x1, yLow, yHigh, floor);
  if (inside == nullptr) return;
  const std::size_t c = inside->ContourBegin;  // a simple polygon has one contour
  if (!TopsFromRun(prepared, c, floor)) TopsByWalk(prepared, c, floor);
  if (Count == 0) return;
  Record = inside->Index;
  Inside = true;
}

void TSoilTopEdges::BuildByWalk(const TPreparedSoils& prepared, double x0, double x1, double yLow, double yHigh) {
  double floor = 0.0;
  const TPreparedSoils::TPolygon* inside = Begin(prepared, x0, x1, yLow, yHigh, floor);
  if (inside == nullptr) return;
  TopsByWalk(prepared, inside->ContourBegin, floor);
  if (Count == 0) return;
  Record = inside->Index;
  Inside = true;
}

// The stretch's edges as TSoilColumn::Build sorts them, with one test for
// an edge under every base; every other edge is a top edge, of which no two
// may share an x inside the stretch.
void TSoilTopEdges::TopsByWalk(const TPreparedSoils& prepared, std::size_t c, double floor) {
  const TPreparedSoils::TContour& contour = prepared.Contours[c];
  const double x0 = X0, x1 = X1;
  ForEachEdgeOver(&prepared.EdgeTrees[c], contour.EdgeEnd - contour.EdgeBegin, x0, x1,
                  [&](std::size_t i) __attribute__((always_inline)) {
    const TPreparedSoils::TEdge& e = prepared.Edges[contour.EdgeBegin + i];
    if (!(e.X1 > x0 && e.X0 < x1)) return;
    double lo, hi;
    if (!UnderEveryBase(e, x0, x1, floor, lo, hi)) Own.push_back({lo, hi, contour.EdgeBegin + i});
  });
  // In order of x: the edges come in the contour's order, which along a
  // ground runs one way or the other.
  const auto before = [](const TTop& a, const TTop& b) { return a.Lo < b.Lo; };
  if (!std::is_sorted(Own.begin(), Own.end(), before)) {
    std::reverse(Own.begin(), Own.end());
    if (!std::is_sorted(Own.begin(), Own.end(), before)) std::sort(Own.begin(), Own.end(), before);
  }
  for (std::size_t k = 1; k < Own.size(); ++k)
    if (!(Own[k].Lo >= Own[k - 1].Hi)) return;
  First = Own.data();
  Count = Own.size();
}

// The walk's top edges, where the contour's top run shows which they are.
// The run's edges reaching into the stretch, b to e - 1, cover it, their
// x-ranges meeting end to end. Where every other edge of the contour that
// reaches into the stretch (each reaches a run edge's x-range there, ends
// included) lies under `floor` over its whole x-range, the walk finds none
// of them a top edge. The run edges between the first and the last lie
// within the stretch, where the walk tests each over its whole x-range:
// where none lies under `floor` there, each is a top edge. The first and
// the last are tested as the walk tests them. Then the walk's top edges are
// the run's b to e - 1, less the first or the last where that lies under
// the floor, in order of x, meeting end to end; cut to the stretch by Over
// as the walk cuts them.
bool TSoilTopEdges::TopsFromRun(const TPreparedSoils& prepared, std::size_t c, double floor) {
  if (c >= prepared.TopRuns.size()) return false;
  const TPreparedSoils::TTopRun& run = prepared.TopRuns[c];
  const TTop* tops = run.Tops.data();
  const std::size_t n = run.Tops.size();
  if (n == 0) return false;
  // Both ends of the run edges' x-ranges rise along the run.
  const TTop* const from = std::partition_point(tops, tops + n, [&](const TTop& t) { return t.Hi <= X0; });
  const TTop* const to = std::partition_point(from, tops + n, [&](const TTop& t) { return t.Lo < X1; });
  const std::size_t b = static_cast<std::size_t>(from - tops), e = static_cast<std::size_t>(to - tops);
  if (!(b < e && tops[b].Lo <= X0 && X1 <= tops[e - 1].Hi)) return false;
  if (!(run.HighestOther.Of(b, e) < floor)) return false;
  if (e - b > 2 && !(run.LowestTop.Of(b + 1, e - 1) >= floor)) return false;
  std::size_t first = b, end = e;
  double lo, hi;
  if (UnderEveryBase(prepared.Edges[tops[b].Edge], X0, X1, floor, lo, hi)) ++first;
  if (e - b > 1 && UnderEveryBase(prepared.Edges[tops[e - 1].Edge], X0, X1, floor, lo, hi)) --end;
  First = tops + first;
  Count = end - first;
  return true;
}

void TColumnWeighing::Prepare(const TSoilColumn& column, const TPreparedSoils& prepared, const TSoilTable& soils,
                              double scale) {
  Column = &column;
  Prepare(column.Inside, column.Record, column.Tops, column.Magnitude, prepared, soils, scale);
}

// Each slice under one top edge: its margin is a column's of one top edge
// that does not dip under its own line.
void TColumnWeighing::Prepare(const TSoilTopEdges& stretch, const TPreparedSoils& prepared, const TSoilTable& soils,
                              double scale) {
  Column = nullptr;
  Prepare(stretch.Inside, stretch.Record, 1, stretch.Magnitude, prepared, soils, scale);
  MinWidth = stretch.Magnitude * 0x1p-1000;
}

void TColumnWeighing::Prepare(bool inside, std::size_t record, std::uint32_t tops, double magnitude,
                              const TPreparedSoils& prepared, const TSoilTable& soils, double scale) {
  constexpr double eps = 0x1p-52;
  Soils = &soils;
  Tops = tops;
  LineTerm = 4096.0 * eps * magnitude;
  AreaTerm = 2.0 * (Tops + 1.0) * Tops * eps;
  S2 = scale * scale;
  Unit = 0.0;
  MinWidth = 0.0;
  Material = inside ? prepared.Records[record].Material : 0;
  Valid = inside && soils.Valid(Material);
  Numeric = Valid && soils.UnitWeightIfNumber(Material, Unit);
  AbsUnit = std::fabs(Unit);
}

TSlice::TColumnWeight TSlice::ComputeWeightInColumn(const TSoilColumn& column, const TPreparedSoils& prepared,
                                                    const TSoilTable& soils, double scale) {
  TSliceStrip strip;
  if (!column.Inside || FPolygon.Count() < 3 || !SliceStrip(FPolygon, strip)) return TColumnWeight::Unsure;
  return WeighInColumn(TColumnWeighing(column, prepared, soils, scale), strip);
}

TSlice::TColumnWeight TSlice::ComputeWeightUnderTopEdges(const TSoilTopEdges& stretch, const TPreparedSoils& prepared,
                                                         const TSoilTable& soils, double scale) {
  TSliceStrip strip;
  if (!stretch.Inside || FPolygon.Count() < 3 || !SliceStrip(FPolygon, strip)) return TColumnWeight::Unsure;
  // The stretch was made for slices whose corners lie within its bounds.
  const auto within = [&](double y) { return y >= stretch.YLow && y <= stretch.YHigh; };
  if (!(within(strip.T0) && within(strip.T1) && within(strip.B0) && within(strip.B1))) return TColumnWeight::Unsure;
  std::size_t cursor = 0;
  const TSoilTopEdges::TTop* top = stretch.Over(strip.X0, strip.X1, cursor);
  if (top == nullptr) return TColumnWeight::Unsure;
  TColumnWeighing weighing;
  weighing.Prepare(stretch, prepared, soils, scale);
  return WeighUnderTopEdge(weighing, prepared.Edges[top->Edge], strip);
}

namespace {

// An outline of at least 3 vertices as the weighing reads it: its vertices,
// its strip where it is one, its bounds, and, each worked out only where a
// path needs it (a dry strip needs neither), whether it is convex (with its
// orientation) and its polygon for the general clipper (in the scratch).
class TWeighedOutline {
public:
  TWeighedOutline(const TSliceOutline& window, TSliceScratch& scratch)
      : V(window.begin()), N(static_cast<std::size_t>(window.Count())), IsStrip(SliceStrip(window, Strip)),
        FWindow(window), FScratch(scratch) {
    X0 = X1 = V[0].x;
    Y0 = Y1 = V[0].y;
    if (IsStrip) {  // the same bounds, from the corners' order
      X0 = Strip.X0;
      X1 = Strip.X1;
      Y0 = std::min(Strip.B0, Strip.B1);
      Y1 = std::max(Strip.T0, Strip.T1);
    } else {
      for (const TClipVertex& v : window) {
        X0 = std::min(X0, v.x);
        X1 = std::max(X1, v.x);
        Y0 = std::min(Y0, v.y);
        Y1 = std::max(Y1, v.y);
      }
    }
  }
  bool Convex() {
    if (FConvex < 0) FConvex = IsConvex(V, N, Orientation) ? 1 : 0;
    return FConvex == 1;
  }
  const TClipPolygon& Polygon() {
    if (!FPolygonMade) SetWindowPolygon(FWindow, FScratch.Window);
    FPolygonMade = true;
    return FScratch.Window;
  }
  bool Apart(const TPreparedSoils::TBox& b) const { return orv::Apart(b, X0, X1, Y0, Y1); }

  const TClipVertex* const V;
  const std::size_t N;
  TSliceStrip Strip;
  const bool IsStrip;
  double X0, X1, Y0, Y1;
  double Orientation = 1.0;  // once Convex() has been asked

private:
  const TSliceOutline& FWindow;
  TSliceScratch& FScratch;
  std::int8_t FConvex = -1;
  bool FPolygonMade = false;
};

// The soil polygons within the outline, with their areas, into the scratch's
// parts; the polygons that only touch it (an area up to MinOverlap) weigh
// nothing and are left out, so every sum over the parts runs over the same
// polygons in the same order as one over all of them that skips those. (An
// area that is not a number is kept, and each sum skips it or not by its own
// test.) An overlapped soil polygon must name a soil record: false, as soon
// as one without is met.
bool OutlineParts(TWeighedOutline& w, const TPreparedSoils& prepared, const TSoilTable& soils,
                  TSliceScratch& scratch) {
  const std::vector<TSoilPolygon>& soilPolygons = *prepared.Polygons;
  std::vector<TSliceScratch::TSoilPart>& parts = scratch.Parts;
  const TStripSlopes slopes = w.IsStrip ? TStripSlopes(w.Strip) : TStripSlopes(TSliceStrip{0, 1, 0, 0, 0, 0});
  const TPreparedSoils::TPolygon* records = prepared.Records.data();
  const TPreparedSoils::TContour* contours = prepared.Contours.data();
  const std::size_t count = prepared.Records.size();
  parts.clear();
  for (std::size_t k = 0; k < count; ++k) {
    const TPreparedSoils::TPolygon& record = records[k];
    // Most soil polygons lie apart from a given slice: skip them by their box.
    if (w.Apart(record.Box)) continue;
    const std::size_t c0 = record.ContourBegin, c1 = record.ContourEnd;
    if (c0 == c1) continue;
    // The box of a polygon of one contour is that contour's (the box of the
    // contour never takes a side that is not a number, and the polygon's
    // starts from the same sides), so only a polygon of several contours has
    // more boxes to try.
    if (c1 - c0 > 1 &&
        std::all_of(contours + c0, contours + c1, [&](const TPreparedSoils::TContour& c) { return w.Apart(c.Box); }))
      continue;
    double area = 0.0;
    if (w.IsStrip && record.Simple) {
      for (std::size_t c = c0; c < c1; ++c) area += ContourStripAreaBySlabs(prepared, c, w.Strip, slopes, scratch);
    } else if (record.Simple && w.Convex()) {
      const TClipPolygon& sp = soilPolygons[k].Polygon;
      for (const TClipContour& c : sp.Contours) {
        if (c.Vertices.size() < 3) continue;
        area += ConvexClippedArea(w.V, w.N, w.Orientation, c.Vertices, scratch);
      }
    } else {
      ClipPolygon(GPC_INT, w.Polygon(), soilPolygons[k].Polygon, scratch.Clipped);
      area = ClipperArea(scratch.Clipped);
    }
    if (area > MinOverlap && !soils.Valid(record.Material)) return false;
    if (!(area <= MinOverlap)) parts.push_back({k, record.Material, area});
  }
  return true;
}

// The weight of the parts of a convex outline with one water contour, by
// convex clips: the part of the outline under the water line, and each
// soil part's share of it. False, with `weight` untouched, where the outline
// is not convex, the water area has several contours or the wet part is not
// convex: the general clipper weighs it then.
bool ConvexWetWeight(TWeighedOutline& w, const TPreparedSoils& prepared, const TSoilTable& soils,
                     const TClipPolygon& waterPolygon, TSliceScratch& scratch, double s2, double& weight) {
  if (!w.Convex()) return false;
  const std::vector<TSoilPolygon>& soilPolygons = *prepared.Polygons;
  const std::vector<TSliceScratch::TSoilPart>& parts = scratch.Parts;
  TClipContour& wetContour = scratch.WetContour;
  std::vector<TClipVertex>& wet = wetContour.Vertices;
  wet.clear();
  for (const TClipContour& c : waterPolygon.Contours) {
    if (c.Vertices.size() < 3) continue;
    if (!wet.empty()) return false;  // several water contours
    const TVertexRun r = ClipConvex(w.V, w.N, w.Orientation, {c.Vertices.data(), c.Vertices.size()}, scratch);
    wet.assign(r.V, r.V + r.N);
  }
  const double wetArea = std::fabs(SignedArea(wet));
  double wetOrientation = 1.0;
  if (wetArea > MinOverlap && !IsConvex(wet.data(), wet.size(), wetOrientation)) return false;
  if (wetArea <= MinOverlap) {
    weight = DryWeight(parts, soils, s2);
    return true;
  }
  for (std::size_t i = parts.size(); i-- > 0;) {
    const std::size_t k = parts[i].Polygon;
    double a = 0.0;
    if (prepared.Records[k].Simple) {
      for (const TClipContour& c : soilPolygons[k].Polygon.Contours) {
        if (c.Vertices.size() < 3) continue;
        a += ConvexClippedArea(wetContour.Vertices.data(), wetContour.Vertices.size(), wetOrientation, c.Vertices,
                               scratch);
      }
    } else {
      TClipPolygon wetPoly;
      wetPoly.Contours.push_back(wetContour);
      ClipPolygon(GPC_INT, wetPoly, soilPolygons[k].Polygon, scratch.Clipped);
      a = ClipperArea(scratch.Clipped);
    }
    a = std::min(a, parts[i].Area);
    const std::int32_t m = parts[i].Material;
    if (a > 0.0) weight += a * s2 * soils.SaturatedWeight(m);
    const double dry = parts[i].Area - a;
    if (dry > MinOverlap) weight += dry * s2 * soils.UnitWeight(m);
  }
  return true;
}

// The weight of the parts, wet and dry, by the general clipper.
double ClippedWetWeight(TWeighedOutline& w, const TPreparedSoils& prepared, const TSoilTable& soils,
                        const TClipPolygon& waterPolygon, TSliceScratch& scratch, double s2) {
  const std::vector<TSoilPolygon>& soilPolygons = *prepared.Polygons;
  const std::vector<TSliceScratch::TSoilPart>& parts = scratch.Parts;
  TClipPolygon& tmp = scratch.Clipped;
  TClipPolygon wetPoly;
  ClipPolygon(GPC_INT, waterPolygon, w.Polygon(), wetPoly);
  if (wetPoly.Contours.empty()) return DryWeight(parts, soils, s2);
  double weight = 0.0;
  for (std::size_t i = parts.size(); i-- > 0;) {
    const std::size_t k = parts[i].Polygon;
    ClipPolygon(GPC_INT, wetPoly, soilPolygons[k].Polygon, tmp);
    const double a = ClipperArea(tmp);
    if (a > 0.0) weight += a * s2 * soils.SaturatedWeight(parts[i].Material);
  }
  TClipPolygon dryPoly;
  ClipPolygon(GPC_DIFF, w.Polygon(), waterPolygon, dryPoly);
  if (!dryPoly.Contours.empty()) {
    for (std::size_t i = parts.size(); i-- > 0;) {
      const std::size_t k = parts[i].Polygon;
      ClipPolygon(GPC_INT, dryPoly, soilPolygons[k].Polygon, tmp);
      const double a = ClipperArea(tmp);
      if (a > 0.0) weight += a * s2 * soils.UnitWeight(parts[i].Material);
    }
  }
  return weight;
}

// The weight of an outline of at least 3 vertices by every path: strip sums,
// convex clips or the general clipper. With `partsKnown`, the scratch's parts
// are those StripParts found (the outline a strip, and every soil polygon
// that it meets simple), as OutlineParts would find them. Answers false
// where a soil polygon the outline overlaps names no record.
// Out of line, so that the usual slice's path keeps its values in registers.
[[gnu::noinline]] bool WeighOutline(const TSliceOutline& window, const TPreparedSoils& prepared,
                                    const TSoilTable& soils, const TDoublePointArr* waterLine, double scale,
                                    const TClipPolygon& waterPolygon, TSliceScratch& scratch, bool partsKnown,
                                    float& result) {
  TWeighedOutline w(window, scratch);
  if (!partsKnown && !OutlineParts(w, prepared, soils, scratch)) return false;
  const double s2 = scale * scale;
  double weight = 0.0;
  if (waterLine == nullptr || waterPolygon.Contours.empty() || WaterWeighsNothing(scratch.Parts, soils))
    weight = DryWeight(scratch.Parts, soils, s2);
  else if (!ConvexWetWeight(w, prepared, soils, waterPolygon, scratch, s2, weight))
    weight = ClippedWetWeight(w, prepared, soils, waterPolygon, scratch, s2);
  result = static_cast<float>(weight);
  return true;
}

}  // namespace

bool TSlice::ComputeWeight(const std::vector<TSoilPolygon>& soilPolygons, const TSoilTable& soils,
                           const TDoublePointArr* waterLine, double scale, const TClipPolygon& waterPolygon) {
  const TPreparedSoils prepared(soilPolygons);
  TSliceScratch scratch;
  return ComputeWeight(prepared, soils, waterLine, scale, waterPolygon, scratch);
}

namespace {

// TSlice::ComputeWeight for soils with slabs by x. Out of line, so that the
// usual soils, of a few edges per contour, pay nothing for the slabs.
[[gnu::noinline]] bool WeighBySlabs(const TSliceOutline& outline, float& weight, const TPreparedSoils& prepared,
                                    const TSoilTable& soils, const TDoublePointArr* waterLine, double scale,
                                    const TClipPolygon& waterPolygon, TSliceScratch& scratch) {
  bool partsKnown = false;
  TSliceStrip strip;
  if (SliceStrip(outline, strip)) {
    const TStripParts found = StripParts<true>(prepared, soils, strip, scratch.Parts, &scratch);
    if (found == TStripParts::NoRecord) return false;
    partsKnown = found == TStripParts::Done;
    if (partsKnown &&
        (waterLine == nullptr || waterPolygon.Contours.empty() || WaterWeighsNothing(scratch.Parts, soils))) {
      weight = static_cast<float>(DryWeight(scratch.Parts, soils, scale * scale));
      return true;
    }
  }
  return WeighOutline(outline, prepared, soils, waterLine, scale, waterPolygon, scratch, partsKnown, weight);
}

}  // namespace

bool TSlice::ComputeWeight(const TPreparedSoils& prepared, const TSoilTable& soils, const TDoublePointArr* waterLine,
                           double scale, const TClipPolygon& waterPolygon, TSliceScratch& scratch) {
  FWeight = 0.0f;
  if (FPolygon.Count() < 3 || prepared.Polygons == nullptr) return true;
  if (prepared.Slabbed) return WeighBySlabs(FPolygon, FWeight, prepared, soils, waterLine, scale, waterPolygon, scratch);
  // The usual slice, a strip among simple soil polygons, by the strip sums
  // alone; dry, it needs nothing more.
  bool partsKnown = false;
  TSliceStrip strip;
  if (SliceStrip(FPolygon, strip)) {
    const TStripParts found = StripParts<false>(prepared, soils, strip, scratch.Parts);
    if (found == TStripParts::NoRecord) return false;
    partsKnown = found == TStripParts::Done;
    if (partsKnown &&
        (waterLine == nullptr || waterPolygon.Contours.empty() || WaterWeighsNothing(scratch.Parts, soils))) {
      FWeight = static_cast<float>(DryWeight(scratch.Parts, soils, scale * scale));
      return true;
    }
  }
  return WeighOutline(FPolygon, prepared, soils, waterLine, scale, waterPolygon, scratch, partsKnown, FWeight);
}

void TSlice::ApplyDistributedLoads(const std::vector<TLoadData>& loads) {
  for (const TLoadData& load : loads) {
    if (load.Points.empty()) continue;
    if (load.Points.front().x <= FBaseMid.x && load.Points.back().x >= FBaseMid.x) {
      FLoad = static_cast<float>(FLoad + static_cast<double>(FWidth) * load.FMagnitude1);
      // 0 "Vertical", 1 "Normal to boundary"; any other number keeps the angle.
      if (load.FOrientation == 0)
        FLoadAngle = 0.0f;
      else if (load.FOrientation == 1)
        FLoadAngle = FTopAngle;
    }
  }
}

double TWaterCosines::Cos(const TDoublePointArr& w, std::size_t i) {
  if (FEntries.size() < w.size()) FEntries.resize(w.size());
  TEntry& e = FEntries[i];
  const TDoublePoint& a = w[i];
  const TDoublePoint& b = w[i + 1];
  if (!(e.Known && e.Ax == a.x && e.Ay == a.y && e.Bx == b.x && e.By == b.y))
    e = {a.x, a.y, b.x, b.y, std::cos(ageom::PointAngle(a, b)), true};
  return e.Cos;
}

void TSlice::ComputePoreForce(const TDoublePointArr* waterLine, std::int32_t mapScale, TWaterCosines* cosines) {
  FPoreForce = 0.0f;
  if (waterLine == nullptr) return;
  const TDoublePointArr& w = *waterLine;
  for (std::size_t i = 0; i + 1 < w.size(); ++i) {
    if (!(w[i].x <= FBaseMid.x && FBaseMid.x <= w[i + 1].x)) continue;
    TDoublePoint pts[2];
    const double up = ageom::ProbeEnd(FBaseMid.y, 100000.0, w[i], w[i + 1]);
    if (ageom::VerticalSegmentIntersection(FBaseMid.x, FBaseMid.y, up, w[i], w[i + 1], pts) != 1)
      return;
    const double head = UnitsToMetresByThousandth(ageom::PointDistance(FBaseMid, pts[0]), mapScale);
    FPressureHead = static_cast<float>(head);
    // The full force u * l on the base: every method takes U as that.
    const double c = cosines != nullptr ? cosines->Cos(w, i) : std::cos(ageom::PointAngle(w[i], w[i + 1]));
    FPoreForce = static_cast<float>(WaterUnitWeight * static_cast<double>(FBaseLength) *
                                    static_cast<double>(FPressureHead) * c * c);
    return;
  }
}

void TSlice::ComputeTopWaterForce(const TDoublePointArr* waterLine, std::int32_t mapScale) {
  FPondedForce = 0.0f;
  if (waterLine == nullptr) return;
  const TDoublePointArr& w = *waterLine;
  for (std::size_t i = 0; i + 1 < w.size(); ++i) {
    TDoublePoint pts[2];
    const double up = ageom::ProbeEnd(FTopMid.y, 100000.0, w[i], w[i + 1]);
    if (ageom::VerticalSegmentIntersection(FTopMid.x, FTopMid.y, up, w[i], w[i + 1], pts) != 1) continue;
    double p =
        UnitsToMetresByThousandth(pts[0].y - FTopMid.y, mapScale) * static_cast<double>(FWidth) * WaterUnitWeight;
    if (p < 1e-8) p = 0.0;
    FPondedForce = static_cast<float>(p);
    return;
  }
}

double BaseInclination(const TDoublePoint& prevBase, const TDoublePoint& base, std::int32_t direction) {
  double a = ageom::PointAngle(prevBase, base) * RadToDeg;
  if (a > 270.0) a = 360.0 - a;
  if (direction == 0) {
    if (prevBase.y < base.y) a = -a;
  } else if (prevBase.y > base.y) {
    a = -a;
  }
  return a;
}

double BaseChordLength(const TDoublePoint& prevBase, const TDoublePoint& base) {
  const double dx = base.x - prevBase.x, dy = base.y - prevBase.y;
  // A vertical needs no root; the rest, the root of the sum of squares.
  if (dx == 0.0) return std::fabs(dy);
  return std::sqrt(dx * dx + dy * dy);
}

double TSlice::SetBaseChord(const TDoublePoint& prevBase, const TDoublePoint& base, std::int32_t direction) {
  FAlpha = static_cast<float>(BaseInclination(prevBase, base, direction));
  return SetBaseChordSineCosine(prevBase, base, direction);
}

double TSlice::SetBaseChordByAngle(const TDoublePoint& prevBase, const TDoublePoint& base, std::int32_t direction) {
  // A chord that does not run rightwards (no slicer makes one): the angle's own.
  const double alpha = BaseInclination(prevBase, base, direction);
  FSinAlpha = std::sin(alpha * DegToRad);
  FCosAlpha = std::cos(alpha * DegToRad);
  return BaseChordLength(prevBase, base);
}

void TSlice::SetAlpha(double degrees) {
  FAlpha = static_cast<float>(degrees);
  FSinAlpha = std::sin(static_cast<double>(FAlpha) * DegToRad);
  FCosAlpha = std::cos(static_cast<double>(FAlpha) * DegToRad);
}

double TopAngleAgainstMovement(const TDoublePoint& prevTop, const TDoublePoint& top, std::int32_t direction) {
  const double a = ageom::PointAngle(prevTop, top) * RadToDeg;
  return direction == 0 ? 360.0 - a : a;
}

TDoublePointArr TSlice::Outline() const {
  TDoublePointArr pts;
  pts.reserve(static_cast<std::size_t>(FPolygon.Count()));
  for (const TClipVertex& v : FPolygon) pts.push_back({v.x, v.y, 0.0});
  return pts;
}

}  // namespace orv

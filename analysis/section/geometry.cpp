/*
 * Plane geometry for the section: areas and centroids, point-in-polygon tests, distances and
 * angles, and the crossings of segments, lines, polylines and circles. Turn directions decide
 * whether two segments cross, and LineIntersectionPoint works out where without checking that the
 * point lies on either of them, so the yes-or-no test has to come first, as in PolylineYAtX. The
 * routines at the end pass straight through to the geometry kit. Nothing is kept between calls.
 */
#include "analysis/section/geometry.h"

#include "foundation/geom/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orv::ageom {

namespace {

inline double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

}  // namespace

// The shoelace sum, signed: positive when the vertices run counter-clockwise with y upwards,
// negative when clockwise. The square (0,0), (2,0), (2,2), (0,2) sums to 8 and gives 4; reversed,
// it gives -4. The modulo closes the last edge, so the first vertex need not be repeated.
double PolygonArea(const TDoublePointArr& p) {
  const std::size_t n = p.size();
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const TDoublePoint& a = p[i];
    const TDoublePoint& b = p[(i + 1) % n];
    sum += a.x * b.y - b.x * a.y;
  }
  return 0.5 * sum;
}

// The signed area is used on purpose: the sums change sign with the vertex order just as the area
// does, so the direction cancels out. The area must not be zero, since it is the divisor.
TDoublePoint PolygonCentroid(const TDoublePointArr& p) {
  const std::size_t n = p.size();
  const double area = PolygonArea(p);
  double cx = 0.0, cy = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const TDoublePoint& a = p[i];
    const TDoublePoint& b = p[(i + 1) % n];
    const double c = a.x * b.y - b.x * a.y;
    cx += (a.x + b.x) * c;
    cy += (a.y + b.y) * c;
  }
  return {cx / (6.0 * area), cy / (6.0 * area), 0.0};
}

// Each vertex weighs the same, so extra vertices along one edge pull the point towards that edge,
// unlike the centroid.
TDoublePoint VertexMean(const TDoublePointArr& p) {
  if (p.empty()) return {};
  double sx = 0.0, sy = 0.0;
  for (const TDoublePoint& v : p) {
    sx += v.x;
    sy += v.y;
  }
  const double n = static_cast<double>(p.size());
  return {sx / n, sy / n, 0.0};
}

// An odd number of crossed edges means `t` is inside, provided `outside` really lies outside the
// polygon.
bool PolygonCrossingParity(const TDoublePointArr& p, const TDoublePoint& outside, const TDoublePoint& t) {
  const std::size_t n = p.size();
  bool odd = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (SegmentsIntersect(outside, t, p[i], p[(i + 1) % n])) odd = !odd;
  }
  return odd;
}

bool PointInsidePolygon(const TDoublePointArr& p, double x, double y) {
  if (p.size() < 3) return false;
  double maxY = -BigValue;
  for (const TDoublePoint& v : p) maxY = std::max(maxY, v.y);
  return PointInsidePolygonBelow(p, maxY, x, y);
}

// Takes the height of the highest vertex from the caller, so that many points can be tested
// against one polygon without searching for it each time.
bool PointInsidePolygonBelow(const TDoublePointArr& p, double maxY, double x, double y) {
  const std::size_t n = p.size();
  if (n < 3) return false;
  // PolygonCrossingParity from (-BigValue, maxY): each vertex's side of the
  // probe is worked out once and shared by the two edges that meet there.
  const TDoublePoint outside{-BigValue, maxY, 0.0}, t{x, y, 0.0};
  const std::int32_t first = TurnDirection(outside, t, p[0]);
  std::int32_t side = first;
  bool odd = false;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = i + 1 < n ? i + 1 : 0;
    const std::int32_t next = j == 0 ? first : TurnDirection(outside, t, p[j]);
    // An edge is crossed when its ends lie on different sides of the probe and the probe's ends on
    // different sides of the edge. The first condition needs no new turn and spares the other two
    // for edges wholly on one side.
    if (side != next && TurnDirection(p[i], p[j], outside) != TurnDirection(p[i], p[j], t)) odd = !odd;
    side = next;
  }
  return odd;
}

double SquaredDistance(const TDoublePoint& a, const TDoublePoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  return dx * dx + dy * dy;
}

double Distance2D(const TDoublePoint& a, const TDoublePoint& b) { return std::sqrt(SquaredDistance(a, b)); }

bool InsideCircle(const TDoublePoint& centre, double radius, const TDoublePoint& p) {
  return SquaredDistance(centre, p) <= radius * radius;
}

bool NearlyEqual(double a, double b) { return std::fabs(b - a) <= NearlyEqualTol; }

// The cross product is twice the area of the triangle and is compared with a fixed tolerance, so
// the test depends on scale: doubling the coordinates makes the product four times as large.
bool AreCollinear(const TDoublePoint& a, const TDoublePoint& b, const TDoublePoint& c) {
  return NearlyEqual(0.0, Cross(b.x - a.x, b.y - a.y, c.x - b.x, c.y - b.y));
}


double AngleAtVertex(const TDoublePoint& p, const TDoublePoint& v, const TDoublePoint& q) {
  const double ax = p.x - v.x, ay = p.y - v.y, bx = q.x - v.x, by = q.y - v.y;
  const double la = std::sqrt(ax * ax + ay * ay), lb = std::sqrt(bx * bx + by * by);
  // A side of almost no length has no direction, and dividing by it would be meaningless.
  if (NearlyEqual(la, 0.0) || NearlyEqual(lb, 0.0)) return 0.0;
  const double c = (ax * bx + ay * by) / (la * lb);
  // Rounding can carry the cosine just past the range acos accepts. Written as a negation, the
  // test catches NaN as well.
  if (!(c >= -1.0 && c <= 1.0)) return 0.0;
  return std::acos(c) * 180.0 / std::numbers::pi;
}

bool SegmentsIntersect(const TDoublePoint& a, const TDoublePoint& b, const TDoublePoint& c, const TDoublePoint& d) {
  return TurnDirection(a, b, c) != TurnDirection(a, b, d) && TurnDirection(c, d, a) != TurnDirection(c, d, b);
}

TDoublePoint LineIntersectionPoint(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                                   double dy) {
  // Zero when the two directions are parallel. For (0,0)-(4,0) and (1,-1)-(1,1) it is -8, `t` is
  // -2 / -8 = 0.25 and the point is (1,0). `t` is not limited to 0 to 1, so the point may lie
  // beyond either segment.
  const double r = (ax - bx) * (dy - cy) - (ay - by) * (dx - cx);
  if (r != 0.0) {
    const double t = ((ax - cx) * (dy - cy) - (ay - cy) * (dx - cx)) / r;
    return {ax + t * (bx - ax), ay + t * (by - ay), 0.0};
  }
  // Parallel lines still return a point: the third one given when all lie on one line, otherwise
  // the first. The result alone does not tell this from a real crossing.
  if (AreCollinear({ax, ay, 0}, {bx, by, 0}, {cx, cy, 0}) && AreCollinear({ax, ay, 0}, {bx, by, 0}, {dx, dy, 0}))
    return {cx, cy, 0.0};
  return {ax, ay, 0.0};
}

TDoublePoint SegmentIntersectionPoint(const TDoublePoint& a, const TDoublePoint& b, const TDoublePoint& c,
                                      const TDoublePoint& d) {
  return LineIntersectionPoint(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y);
}

std::int32_t NonZeroSign(double x) { return x < 0 ? -1 : 1; }

// Needs a <= b and c <= d. Returns how many values were written: [0,5] with [3,8] gives 2 and the
// ends 3 and 5, while [0,3] with [3,8] gives 1 and only out[0] is set.
std::int32_t OverlapInterval(double a, double b, double c, double d, double out[2]) {
  if (b < c || d < a) return 0;
  const double lo = std::max(a, c), hi = std::min(b, d);
  out[0] = lo;
  if (lo == hi) return 1;
  out[1] = hi;
  return 2;
}

bool SegmentPolylineIntersection(const TDoublePoint& a, const TDoublePoint& b, const TDoublePointArr& polyline,
                                 TDoublePoint& out) {
  TDoublePoint pts[2];
  for (std::size_t i = 0; i + 1 < polyline.size(); ++i) {
    // Only a result of exactly one point counts. The first such segment in polyline order wins,
    // even if a later one is crossed nearer to `a`; `out` stays untouched when there is none.
    if (SegmentIntersection(a, b, polyline[i], polyline[i + 1], pts) == 1) {
      out = pts[0];
      return true;
    }
  }
  return false;
}

std::int32_t LineCircleIntersection(const TDoublePoint& p1, const TDoublePoint& p2, const TDoublePoint& centre,
                                    double radius, bool lineMode, TDoublePoint& r1, TDoublePoint& r2) {
  const double x1 = p1.x - centre.x, y1 = p1.y - centre.y;
  const double x2 = p2.x - centre.x, y2 = p2.y - centre.y;
  const double dx = x2 - x1, dy = y2 - y1;
  const double dr2 = dx * dx + dy * dy;
  if (dr2 == 0.0) return 0;  // no direction: no line
  const double D = x1 * y2 - x2 * y1;
  // Negative when the line misses the circle, zero when it touches. With radius 5 about the origin
  // and a line from (-10,3) to (10,3), dr2 is 400, D is -60 and delta is 6400, so the points are
  // (4,3) and (-4,3).
  const double delta = radius * radius * dr2 - D * D;
  if (delta < 0.0) return 0;
  const double sq = std::sqrt(delta);
  // A horizontal line has dy = 0 and must still get 1 here; a sign of 0 would drop the dx term and
  // merge the two points.
  const double s = NonZeroSign(dy);
  TDoublePoint a{(D * dy + s * dx * sq) / dr2 + centre.x, (-D * dx + std::fabs(dy) * sq) / dr2 + centre.y, 0.0};
  TDoublePoint b{(D * dy - s * dx * sq) / dr2 + centre.x, (-D * dx - std::fabs(dy) * sq) / dr2 + centre.y, 0.0};
  std::int32_t count = delta == 0.0 ? 1 : 2;
  if (!lineMode) {
    // PointNearSegment asks a segment of some length for the point within
    // its box widened by 0.1 and its distance from the line: that box, drawn
    // by the same routine, rules out most points first and spares the rest.
    TDoubleRect box;
    orv::SegmentBox(box, p1.x, p1.y, p2.x, p2.y, 0.1);
    const double l2 = (p2.x - p1.x) * (p2.x - p1.x) + (p2.y - p1.y) * (p2.y - p1.y);
    const auto near = [&](const TDoublePoint& p) {
      return l2 != 0 ? orv::PointInRect(p, box) && orv::PointNearLine(p1, p2, l2, p, 0.1, 1)
                     : ageom::PointNearSegment(p1, p2, p, 0.1, 1);
    };
    const bool okA = near(a);
    // At a touch both roots are the same point, so the second is not counted again.
    const bool okB = count == 2 && near(b);
    if (okA && okB) {
      r1 = a;
      r2 = b;
      return 2;
    }
    if (okA) {
      r1 = a;
      return 1;
    }
    // A single hit goes into r1 whichever root it came from, so callers can read r1 whenever the
    // count is 1.
    if (okB) {
      r1 = b;
      return 1;
    }
    return 0;
  }
  r1 = a;
  if (count == 2) r2 = b;
  return count;
}

std::int32_t VerticalSegmentIntersectionGeneral(double x, double y0, double y1, const TDoublePoint& q1,
                                                const TDoublePoint& q2, TDoublePoint out[2]) {
  return SegmentIntersection({x, y0, 0.0}, {x, y1, 0.0}, q1, q2, out);
}

// `x` and `y` are both the start of the probe and the result; they keep their values when no
// segment is hit. The first hit in list order ends the search.
void VerticalIntersection(const TDoublePointArr& points, double& x, double& y, double length) {
  TDoublePoint pts[2];
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const double top = ProbeEnd(y, length, points[i], points[i + 1]);
    if (VerticalSegmentIntersection(x, y, top, points[i], points[i + 1], pts) == 1) {
      x = pts[0].x;
      y = pts[0].y;
      return;
    }
  }
}

double PolylineYAtX(const TDoublePointArr& points, double x, std::int32_t& index) {
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const TDoublePoint top{x, ProbeEnd(0.0, 10000.0, points[i], points[i + 1]), 0.0},
        bottom{x, ProbeEnd(0.0, -10000.0, points[i], points[i + 1]), 0.0};
    if (SegmentsIntersect(top, bottom, points[i], points[i + 1])) {
      // Segments are numbered from 1 so that 0 can mean that none was found. Callers must look at
      // the index, because 0.0 is also a possible height.
      index = static_cast<std::int32_t>(i) + 1;
      return SegmentIntersectionPoint(top, bottom, points[i], points[i + 1]).y;
    }
  }
  index = 0;
  return 0.0;
}

// --- Geometry-kit routines, from the kit -----------------------------------

double PointAngle(const TDoublePoint& a, const TDoublePoint& b) { return orv::PointAngle(a, b); }

bool PointNearSegment(const TDoublePoint& a, const TDoublePoint& b, const TDoublePoint& p, double tol,
                      std::int32_t margin) {
  // The orv:: prefix is needed: the bare name would find this function itself.
  return orv::PointNearSegment(a, b, p, tol, margin);
}

bool SegmentCrossPoint(const TDoublePoint& p1, const TDoublePoint& p2, const TDoublePoint& p3,
                       const TDoublePoint& p4, TDoublePoint& r, bool unbounded, bool touch) {
  return orv::SegmentCrossPoint(p1, p2, p3, p4, r, unbounded, touch);
}

bool SegmentCircleIntersection(const TDoublePoint& a, const TDoublePoint& b, const TDoublePoint& centre,
                               double radius, TDoublePoint& r1, TDoublePoint& r2, std::int32_t& count,
                               bool unbounded) {
  int n = 0;
  const bool ok = orv::SegmentCircleIntersection(a, b, centre, radius, r1, r2, n, unbounded);
  count = n;
  return ok;
}

}  // namespace orv::ageom

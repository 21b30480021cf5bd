/*
 * Plane geometry for outlines, polylines, segments and circles; z is ignored on input and written
 * as 0. Two families live here. The first rests on cross products: TurnDirection drives
 * SegmentsIntersect, which in turn drives the polygon and polyline probes, while
 * SegmentIntersection solves for the points themselves. The second works with drawing tolerances
 * through SamePoint, ValuesClose and PointNearSegment, and so accepts near misses. Results come
 * back through reference arguments, which are meaningful only as far as the returned count or flag
 * says.
 */
#include "analysis/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orv::ageom {

namespace {

inline double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

}  // namespace

// Half the sum of the edge cross products, the last vertex joined to the first. The sign gives the
// direction: the square (0,0), (1,0), (1,1), (0,1) sums to 2 and answers +1, and the same square
// listed backwards answers -1.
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

// Weights each edge's vertex sum by its cross product. The area keeps its sign, so the direction
// of the outline cancels out; it must not be zero, since both sums are divided by it.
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

// Each edge crossed by the line from `outside` to `t` flips the answer, so an odd number of
// crossings means inside. This holds only if `outside` really lies outside the outline.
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
  // The probe starts far to the left at the height of the topmost vertex, so it generally runs at
  // a slant and not along horizontal edges.
  return PolygonCrossingParity(p, {-BigValue, maxY, 0.0}, {x, y, 0.0});
}

double SquaredDistance(const TDoublePoint& a, const TDoublePoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  return dx * dx + dy * dy;
}

double Distance2D(const TDoublePoint& a, const TDoublePoint& b) { return std::sqrt(SquaredDistance(a, b)); }

// Compares squares to spare the root; a point exactly on the circle counts as inside.
bool InsideCircle(const TDoublePoint& centre, double radius, const TDoublePoint& p) {
  return SquaredDistance(centre, p) <= radius * radius;
}

bool NearlyEqual(double a, double b) { return std::fabs(b - a) <= NearlyEqualTol; }

// The cross product is twice the area of the triangle, so the tolerance is on an area and not a
// distance: long segments must line up more closely than short ones.
bool AreCollinear(const TDoublePoint& a, const TDoublePoint& b, const TDoublePoint& c) {
  return NearlyEqual(0.0, Cross(b.x - a.x, b.y - a.y, c.x - b.x, c.y - b.y));
}

// Answers 1 when a, b, c turn counter-clockwise with y upwards, -1 when clockwise and 0 when
// exactly in line: (0,0), (1,0), (0,1) gives 1. There is no tolerance.
std::int32_t TurnDirection(const TDoublePoint& a, const TDoublePoint& b, const TDoublePoint& c) {
  const double v = Cross(a.x - c.x, a.y - c.y, b.x - c.x, b.y - c.y);
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// The angle in degrees from 0 to 180, without a direction; an arm of nearly no length gives 0.
double AngleAtVertex(const TDoublePoint& p, const TDoublePoint& v, const TDoublePoint& q) {
  const double ax = p.x - v.x, ay = p.y - v.y, bx = q.x - v.x, by = q.y - v.y;
  const double la = std::sqrt(ax * ax + ay * ay), lb = std::sqrt(bx * bx + by * by);
  if (NearlyEqual(la, 0.0) || NearlyEqual(lb, 0.0)) return 0.0;
  const double c = (ax * bx + ay * by) / (la * lb);
  if (!(c >= -1.0 && c <= 1.0)) return 0.0;
  return std::acos(c) * 180.0 / std::numbers::pi;
}

// Each segment's ends must turn differently as seen from the other segment. A turn of 0 differs
// from 1 and -1, so an end touching the other segment can count as a crossing, but four points in
// one line never do.
bool SegmentsIntersect(const TDoublePoint& a, const TDoublePoint& b, const TDoublePoint& c, const TDoublePoint& d) {
  return TurnDirection(a, b, c) != TurnDirection(a, b, d) && TurnDirection(c, d, a) != TurnDirection(c, d, b);
}

// Treats both pairs as unbounded lines; t is the position along AB. For (0,0)-(2,0) and
// (1,-1)-(1,1), r is -4 and t is 0.5, giving (1,0). Parallel lines answer C when they coincide and
// A otherwise, which looks like any other result, so callers must know beforehand that the lines
// cross.
TDoublePoint LineIntersectionPoint(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                                   double dy) {
  const double r = (ax - bx) * (dy - cy) - (ay - by) * (dx - cx);
  if (r != 0.0) {
    const double t = ((ax - cx) * (dy - cy) - (ay - cy) * (dx - cx)) / r;
    return {ax + t * (bx - ax), ay + t * (by - ay), 0.0};
  }
  if (AreCollinear({ax, ay, 0}, {bx, by, 0}, {cx, cy, 0}) && AreCollinear({ax, ay, 0}, {bx, by, 0}, {dx, dy, 0}))
    return {cx, cy, 0.0};
  return {ax, ay, 0.0};
}

TDoublePoint SegmentIntersectionPoint(const TDoublePoint& a, const TDoublePoint& b, const TDoublePoint& c,
                                      const TDoublePoint& d) {
  return LineIntersectionPoint(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y);
}

// Zero counts as positive: for a horizontal line a sign of 0 would wipe out the root term and
// merge the two circle crossings into one.
std::int32_t NonZeroSign(double x) { return x < 0 ? -1 : 1; }

// Needs a <= b and c <= d. out[1] is written only when the answer is 2: [0, 1] and [0.5, 2] give
// 0.5 and 1, while [0, 1] and [1, 2] give the single value 1.
std::int32_t OverlapInterval(double a, double b, double c, double d, double out[2]) {
  if (b < c || d < a) return 0;
  const double lo = std::max(a, c), hi = std::min(b, d);
  out[0] = lo;
  if (lo == hi) return 1;
  out[1] = hi;
  return 2;
}

std::int32_t SegmentIntersection(const TDoublePoint& p1, const TDoublePoint& p2, const TDoublePoint& q1,
                                 const TDoublePoint& q2, TDoublePoint out[2]) {
  const double ex = p2.x - p1.x, ey = p2.y - p1.y;
  const double fx = q2.x - q1.x, fy = q2.y - q1.y;
  const double gx = q1.x - p1.x, gy = q1.y - p1.y;
  const double e2 = ex * ex + ey * ey;
  const double f2 = fx * fx + fy * fy;
  if (e2 == 0.0 || f2 == 0.0) return 0;  // a segment of no length meets nothing
  const double k = Cross(ex, ey, fx, fy);
  // Compares the squared sine of the angle between the segments with 1e-4, so directions within
  // about 0.6 degrees are taken as parallel, whatever the lengths.
  if (k * k > 1e-4 * e2 * f2) {
    const double s = Cross(gx, gy, fx, fy) / k;
    const double t = Cross(gx, gy, ex, ey) / k;
    // s runs along P and t along Q, both from 0 to 1 with the ends included. For (0,0)-(4,0) and
    // (1,-1)-(1,3), k is 16 and both are 0.25, which gives (1,0).
    if (s < 0.0 || s > 1.0 || t < 0.0 || t > 1.0) return 0;
    out[0] = {p1.x + s * ex, p1.y + s * ey, 0.0};
    return 1;
  }
  const double ge = Cross(gx, gy, ex, ey);
  // The same sine limit decides whether Q starts on P's line; if not, the parallel segments are
  // apart.
  if (ge * ge > 1e-4 * e2 * (gx * gx + gy * gy)) return 0;
  // Projects Q's ends onto P as fractions of its length. Q may run against P, hence the min and
  // max in the overlap call.
  const double s0 = (ex * gx + ey * gy) / e2;
  const double s1 = s0 + (ex * fx + ey * fy) / e2;
  double sv[2];
  const std::int32_t n = OverlapInterval(0.0, 1.0, std::min(s0, s1), std::max(s0, s1), sv);
  for (std::int32_t i = 0; i < n; ++i) out[i] = {p1.x + sv[i] * ex, p1.y + sv[i] * ey, 0.0};
  return n;
}

bool SegmentPolylineIntersection(const TDoublePoint& a, const TDoublePoint& b, const TDoublePointArr& polyline,
                                 TDoublePoint& out) {
  TDoublePoint pts[2];
  for (std::size_t i = 0; i + 1 < polyline.size(); ++i) {
    // Takes the first hit in the polyline's order, not the nearest to `a`. A piece that overlaps
    // AB along a stretch answers 2 and is passed over.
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
  // Negative when the line misses the circle, zero when it touches. For radius 5 about the origin
  // and the line from (-10,3) to (10,3), D is -60, delta is 6400 and the root 80, giving (4,3) and
  // (-4,3).
  const double delta = radius * radius * dr2 - D * D;
  if (delta < 0.0) return 0;
  const double sq = std::sqrt(delta);
  const double s = NonZeroSign(dy);
  TDoublePoint a{(D * dy + s * dx * sq) / dr2 + centre.x, (-D * dx + std::fabs(dy) * sq) / dr2 + centre.y, 0.0};
  TDoublePoint b{(D * dy - s * dx * sq) / dr2 + centre.x, (-D * dx - std::fabs(dy) * sq) / dr2 + centre.y, 0.0};
  std::int32_t count = delta == 0.0 ? 1 : 2;
  // Outside line mode a crossing must also lie near the segment. If only the second qualifies it
  // moves to r1, so a count of 1 always means r1.
  if (!lineMode) {
    const bool okA = PointNearSegment(p1, p2, a, 0.1, 1);
    const bool okB = count == 2 && PointNearSegment(p1, p2, b, 0.1, 1);
    if (okA && okB) {
      r1 = a;
      r2 = b;
      return 2;
    }
    if (okA) {
      r1 = a;
      return 1;
    }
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

// x and y are both the start of the probe and its result: they move to the first segment met, and
// stay as they were when none is met.
void VerticalIntersection(const TDoublePointArr& points, double& x, double& y, double length) {
  const TDoublePoint from{x, y, 0.0}, to{x, y + length, 0.0};
  TDoublePoint pts[2];
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    if (SegmentIntersection(from, to, points[i], points[i + 1], pts) == 1) {
      x = pts[0].x;
      y = pts[0].y;
      return;
    }
  }
}

// The probe spans y from -10000 to 10000. `index` is the 1-based number of the segment hit; 0
// means none, and is what tells a miss from a true height of 0.
double PolylineYAtX(const TDoublePointArr& points, float x, std::int32_t& index) {
  const TDoublePoint top{x, 10000.0, 0.0}, bottom{x, -10000.0, 0.0};
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    if (SegmentsIntersect(top, bottom, points[i], points[i + 1])) {
      index = static_cast<std::int32_t>(i) + 1;
      return SegmentIntersectionPoint(top, bottom, points[i], points[i + 1]).y;
    }
  }
  index = 0;
  return 0.0;
}

// --- Geometry-kit routines -------------------------------------------------

bool SamePoint(const TDoublePoint& a, const TDoublePoint& b) {
  // A box test on each axis, not a distance. It is not transitive: x values 0, 0.015 and 0.03
  // match in neighbouring pairs, but the first and last do not.
  return std::fabs(a.x - b.x) < 0.02 && std::fabs(a.y - b.y) < 0.02;
}

bool ValuesClose(double a, double b) { return std::fabs(a - b) < 0.001; }

double PointDistance(const TDoublePoint& a, const TDoublePoint& b) {
  if (SamePoint(a, b)) return 0.0;
  return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
}

// Radians counter-clockwise from the x axis, from 0 up to 2 pi. The arctangent of the absolute
// slopes is placed by quadrant: from (0,0) to (-1,1) t is pi/4 and the answer 3 pi/4.
double PointAngle(const TDoublePoint& a, const TDoublePoint& b) {
  constexpr double pi = std::numbers::pi;
  const double dx = b.x - a.x, dy = b.y - a.y;
  if (dx == 0.0 && dy == 0.0) return 0.0;
  if (dx == 0.0) return dy > 0 ? pi / 2 : 3 * pi / 2;
  if (dy == 0.0) return dx > 0 ? 0.0 : pi;
  const double t = std::atan(std::fabs(dy) / std::fabs(dx));
  if (dx > 0) return dy > 0 ? t : 2 * pi - t;
  return dy > 0 ? pi - t : pi + t;
}

bool PointNearSegment(const TDoublePoint& a, const TDoublePoint& b, const TDoublePoint& p, double tol,
                      std::int32_t margin) {
  const double L2 = SquaredDistance(a, b);
  const double D = margin + tol;
  if (L2 != 0.0) {
    const double a2 = SquaredDistance(a, p), b2 = SquaredDistance(b, p);
    const double m = L2 - a2 - b2;
    // The squared height of p above AB, from the three squared side lengths: a=(0,0), b=(2,0),
    // p=(1,1) gives 16 / 16 = 1. The absolute value absorbs a slightly negative rounding result.
    const double h2 = std::fabs(4.0 * a2 * b2 - m * m) / (4.0 * L2);
    if (!(D * D >= h2)) return false;
    // The distance from the line may reach margin + tol, but the bounding box is widened by tol
    // alone. Without the box, points far beyond the ends would pass.
    return p.x >= std::min(a.x, b.x) - tol && p.x <= std::max(a.x, b.x) + tol &&
           p.y >= std::min(a.y, b.y) - tol && p.y <= std::max(a.y, b.y) + tol;
  }
  return std::fabs(p.x - a.x) <= D && std::fabs(p.y - a.y) <= D;
}

namespace {

// Slope and intercept of the line AB, on points cut to 4 decimals; (0, 0)
// marks a vertical line; false for coinciding points.
bool LineEquation(const TDoublePoint& a0, const TDoublePoint& b0, double& slope, double& intercept) {
  const TDoublePoint a{std::trunc(a0.x * 10000) / 10000, std::trunc(a0.y * 10000) / 10000, 0};
  const TDoublePoint b{std::trunc(b0.x * 10000) / 10000, std::trunc(b0.y * 10000) / 10000, 0};
  if (SamePoint(a, b)) {
    slope = intercept = 0.0;
    return false;
  }
  if (ValuesClose(b.y, a.y)) {
    slope = 0.0;
    intercept = a.y;
  } else if (ValuesClose(b.x, a.x)) {
    slope = intercept = 0.0;
  } else {
    slope = (b.y - a.y) / (b.x - a.x);
    intercept = (a.y * b.x - b.y * a.x) / (b.x - a.x);
  }
  if (ValuesClose(intercept, a.y)) slope = 0.0;
  return true;
}

}  // namespace

bool SegmentCrossPoint(const TDoublePoint& p1, const TDoublePoint& p2, const TDoublePoint& p3,
                       const TDoublePoint& p4, TDoublePoint& r, bool unbounded, bool touch) {
  if (!unbounded && (SamePoint(p1, p2) || SamePoint(p1, p3) || SamePoint(p2, p3) || SamePoint(p2, p4) ||
                     SamePoint(p3, p4)))
    return false;
  double m1 = 0, b1 = 0, m2 = 0, b2 = 0;
  const bool ok1 = LineEquation(p1, p2, m1, b1);
  const bool ok2 = LineEquation(p3, p4, m2, b2);
  // A horizontal line at y = 0 also has slope and intercept 0, so the differing y values are what
  // confirm a vertical one.
  const bool v1 = ok1 && m1 == 0.0 && b1 == 0.0 && !ValuesClose(p1.y, p2.y);
  const bool v2 = ok2 && m2 == 0.0 && b2 == 0.0 && !ValuesClose(p3.y, p4.y);
  const auto cut = [](double v) { return std::trunc(v * 100000) / 100000; };
  m1 = cut(m1); b1 = cut(b1); m2 = cut(m2); b2 = cut(b2);
  double x = 0, y = 0;
  if (ok1 && ok2 && v1 && !v2) {
    x = p1.x;
    y = m2 * x + b2;
  } else if (ok1 && ok2 && v2 && !v1) {
    x = p3.x;
    y = m1 * x + b1;
  } else if (ok1 && ok2 && !ValuesClose(m2, m1)) {
    // Equates the two lines: slopes 1 and -1 with intercepts 1 and 5 give x = 4 / 2 = 2 and y = 3.
    x = (b2 - b1) / (m1 - m2);
    y = m1 * x + b1;
  } else if (SamePoint(p2, p3) || SamePoint(p2, p4)) {
    // No usable crossing of the equations, as with parallel lines: an end the segments share is
    // then the answer.
    x = p2.x;
    y = p2.y;
  } else if (SamePoint(p1, p3) || SamePoint(p1, p4)) {
    x = p1.x;
    y = p1.y;
  } else {
    return false;
  }
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  // Set before the bounds tests below, so r can change even when the answer is false.
  r = {x, y, 0.0};
  if (!unbounded) {
    if (!PointNearSegment(p1, p2, r, 0.1, 1) || !PointNearSegment(p3, p4, r, 0.1, 1)) return false;
    if (!touch && (SamePoint(p1, p3) || SamePoint(p2, p3) || SamePoint(p1, p4) || SamePoint(p2, p4))) return false;
  }
  return true;
}

bool SegmentCircleIntersection(const TDoublePoint& a, const TDoublePoint& b, const TDoublePoint& centre,
                               double radius, TDoublePoint& r1, TDoublePoint& r2, std::int32_t& count,
                               bool unbounded) {
  const double ax = a.x - centre.x, ay = a.y - centre.y, bx = b.x - centre.x, by = b.y - centre.y;
  const double dx = bx - ax, dy = by - ay;
  const double dr2 = dx * dx + dy * dy;
  const double D = ax * by - bx * ay;
  const double delta = radius * radius * dr2 - D * D;
  count = 0;
  if (delta < 0.0 || dr2 == 0.0) return false;
  const double sq = std::sqrt(delta);
  const double s = NonZeroSign(dy);
  r1 = {(D * dy + s * dx * sq) / dr2 + centre.x, (-D * dx + std::fabs(dy) * sq) / dr2 + centre.y, 0.0};
  r2 = {(D * dy - s * dx * sq) / dr2 + centre.x, (-D * dx - std::fabs(dy) * sq) / dr2 + centre.y, 0.0};
  count = delta == 0.0 ? 1 : 2;
  if (unbounded) return true;
  const auto counts = [&](const TDoublePoint& p) {
    // Unlike LineCircleIntersection, hits at the segment's own ends are dropped.
    return PointNearSegment(a, b, p, 0.1, 1) && !SamePoint(p, a) && !SamePoint(p, b);
  };
  if (count == 1) {
    if (counts(r1)) return true;
    count = 0;
    return false;
  }
  // When the first point fails, the second takes its place in r1, so the points that count always
  // come first. After a count of 1, r2 is not to be read.
  if (!counts(r1)) {
    count = 1;
    r1 = r2;
    if (counts(r1)) return true;
    count = 0;
    return false;
  }
  if (!counts(r2)) count = 1;
  return true;
}

}  // namespace orv::ageom

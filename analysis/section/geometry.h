// Plane geometry of the analysis, in drawing units: polygon area, centroid and
// containment, segment orientation and intersection, lines and segments
// against circles, vertical probes into polylines. Free functions without state.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "foundation/geom/geometry.h"
#include "foundation/geom/types.h"

namespace orv::ageom {

inline constexpr double BigValue = 1e300;    // start values of bounding-box searches
inline constexpr double NearlyEqualTol = 1e-12;

// Signed area, counter-clockwise positive.
double PolygonArea(const TDoublePointArr& points);
// Area centroid (no guard against a zero area).
TDoublePoint PolygonCentroid(const TDoublePointArr& points);
TDoublePoint VertexMean(const TDoublePointArr& points);
bool PointInsidePolygon(const TDoublePointArr& points, double x, double y);
// The same for a polygon whose largest y is known: PointInsidePolygon's answer
// without its pass over the vertices for that top.
bool PointInsidePolygonBelow(const TDoublePointArr& points, double maxY, double x, double y);
// Parity of the polygon edges crossed by the segment from `outside` to `p`.
bool PolygonCrossingParity(const TDoublePointArr& points, const TDoublePoint& outside, const TDoublePoint& p);

double SquaredDistance(const TDoublePoint& a, const TDoublePoint& b);
double Distance2D(const TDoublePoint& a, const TDoublePoint& b);
bool InsideCircle(const TDoublePoint& centre, double radius, const TDoublePoint& p);
bool NearlyEqual(double a, double b);
bool AreCollinear(const TDoublePoint& a, const TDoublePoint& b, const TDoublePoint& c);
// Sign of the turn a-b-c seen from c: 1 left, -1 right, 0 straight. Inline: the
// soil lookups of every slice ask it many times.
inline std::int32_t TurnDirection(const TDoublePoint& a, const TDoublePoint& b, const TDoublePoint& c) {
  const double v = (a.x - c.x) * (b.y - c.y) - (a.y - c.y) * (b.x - c.x);
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}
// Angle PVQ in degrees; 0 for a (nearly) zero leg.
double AngleAtVertex(const TDoublePoint& p, const TDoublePoint& v, const TDoublePoint& q);
bool SegmentsIntersect(const TDoublePoint& a, const TDoublePoint& b, const TDoublePoint& c, const TDoublePoint& d);
TDoublePoint SegmentIntersectionPoint(const TDoublePoint& a, const TDoublePoint& b, const TDoublePoint& c,
                                      const TDoublePoint& d);
TDoublePoint LineIntersectionPoint(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                                   double dy);
std::int32_t NonZeroSign(double x);
// Overlap of [a, b] and [c, d]: 0, 1 or 2 end values.
std::int32_t OverlapInterval(double a, double b, double c, double d, double out[2]);
// Intersection of segments P1P2 and Q1Q2: 0, 1 or 2 points (2 for a collinear
// overlap). Inline: every slice's ground probe asks it.
inline std::int32_t SegmentIntersection(const TDoublePoint& p1, const TDoublePoint& p2, const TDoublePoint& q1,
                                        const TDoublePoint& q2, TDoublePoint out[2]) {
  const double ex = p2.x - p1.x, ey = p2.y - p1.y;
  const double fx = q2.x - q1.x, fy = q2.y - q1.y;
  const double gx = q1.x - p1.x, gy = q1.y - p1.y;
  const double e2 = ex * ex + ey * ey;
  const double f2 = fx * fx + fy * fy;
  if (e2 == 0.0 || f2 == 0.0) return 0;  // a segment of no length meets nothing
  const double k = ex * fy - ey * fx;
  if (k * k > 1e-4 * e2 * f2) {
    const double s = (gx * fy - gy * fx) / k;
    const double t = (gx * ey - gy * ex) / k;
    if (s < 0.0 || s > 1.0 || t < 0.0 || t > 1.0) return 0;
    out[0] = {p1.x + s * ex, p1.y + s * ey, 0.0};
    return 1;
  }
  const double ge = gx * ey - gy * ex;
  if (ge * ge > 1e-4 * e2 * (gx * gx + gy * gy)) return 0;
  const double s0 = (ex * gx + ey * gy) / e2;
  const double s1 = s0 + (ex * fx + ey * fy) / e2;
  double sv[2];
  const std::int32_t n = OverlapInterval(0.0, 1.0, std::min(s0, s1), std::max(s0, s1), sv);
  for (std::int32_t i = 0; i < n; ++i) out[i] = {p1.x + sv[i] * ex, p1.y + sv[i] * ey, 0.0};
  return n;
}

// SegmentIntersection for the vertical segment from (x, y0) to (x, y1), with
// the same answer bit for bit: its x-extent is exactly zero for a finite x, so
// the terms it enters are left out where that is exact (a finite value times
// zero is a zero, and a zero subtracted from a non-zero leaves it; a zero's
// sign only reaches a range test, which it cannot change). Every other
// operation is the general one, in the same order. Taking the coordinates as
// numbers, not as points just stored, also spares the probe a reload of them.
// A non-finite term, and the near-parallel case, go to the general routine.
// SegmentIntersection of the vertical segment, out of line: the rare cases
// of the probe below, kept apart so that its common path stays small.
std::int32_t VerticalSegmentIntersectionGeneral(double x, double y0, double y1, const TDoublePoint& q1,
                                                const TDoublePoint& q2, TDoublePoint out[2]);
// VerticalSegmentIntersection's terms that do not depend on x: the probes
// of one segment from one height up by one length share them.
struct TVerticalProbeTerms {
  enum TKind : std::uint8_t { Crossing, None, General } Kind;  // for a finite x
  double fy, ey, k, gyfx;
};
inline TVerticalProbeTerms VerticalProbeTerms(double y0, double y1, const TDoublePoint& q1, const TDoublePoint& q2) {
  const double fx = q2.x - q1.x, fy = q2.y - q1.y;
  const double gy = q1.y - y0;
  TVerticalProbeTerms t{TVerticalProbeTerms::General, fy, 0.0, 0.0, 0.0};
  if (std::isfinite(fy) && std::isfinite(gy)) {
    const double ey = y1 - y0;
    const double e2 = ey * ey;  // 0 * 0 + ey * ey
    const double f2 = fx * fx + fy * fy;
    if (e2 == 0.0 || f2 == 0.0) {
      t.Kind = TVerticalProbeTerms::None;
    } else {
      t.ey = ey;
      t.k = -(ey * fx);  // 0 * fy - ey * fx
      t.gyfx = gy * fx;
      if (t.k * t.k > 1e-4 * e2 * f2) t.Kind = TVerticalProbeTerms::Crossing;
    }
  }
  return t;
}
// VerticalSegmentIntersection for a finite x, from the segment's terms.
inline std::int32_t VerticalProbeAt(const TVerticalProbeTerms& terms, double x, double y0, double y1,
                                    const TDoublePoint& q1, const TDoublePoint& q2, TDoublePoint out[2]) {
  if (terms.Kind == TVerticalProbeTerms::None) return 0;
  if (terms.Kind == TVerticalProbeTerms::General) return VerticalSegmentIntersectionGeneral(x, y0, y1, q1, q2, out);
  const double gx = q1.x - x;
  const double s = (gx * terms.fy - terms.gyfx) / terms.k;
  const double t = (gx * terms.ey) / terms.k;  // (gx * ey - gy * 0) / k, up to a zero's sign
  if (s < 0.0 || s > 1.0 || t < 0.0 || t > 1.0) return 0;
  out[0] = {x + s * 0.0, y0 + s * terms.ey, 0.0};
  return 1;
}
inline std::int32_t VerticalSegmentIntersection(double x, double y0, double y1, const TDoublePoint& q1,
                                                const TDoublePoint& q2, TDoublePoint out[2]) {
  if (!std::isfinite(x)) return VerticalSegmentIntersectionGeneral(x, y0, y1, q1, q2, out);
  return VerticalProbeAt(VerticalProbeTerms(y0, y1, q1, q2), x, y0, y1, q1, q2, out);
}

// Which boxes may hold a crossing of a circle with a segment inside them, in
// segment mode (LineCircleIntersection: a point within `tolerance` of the
// segment, in x and in y, beyond its ends too): a box wholly inside the
// circle or wholly away from it by more than that holds none. A point within
// `tolerance` of a segment's box and on its line lies within tolerance *
// sqrt(2) of the segment; twice that, and a margin for the rounding of the
// crossing, keeps every box whose segment can answer. Only for a centre and
// radius that are numbers (Usable()).
class TCircleBand {
public:
  TCircleBand(const TDoublePoint& centre, double radius, double tolerance)
      : FX(centre.x), FY(centre.y),
        FPad(2.0 * tolerance * 1.5 + 1e-9 * (std::fabs(centre.x) + std::fabs(centre.y) + std::fabs(radius))),
        FInner(std::fabs(radius) - FPad), FOuter(std::fabs(radius) + FPad),
        FUsable(std::isfinite(centre.x) && std::isfinite(centre.y) && std::isfinite(radius)) {}
  bool Usable() const { return FUsable; }
  bool MayMeet(double x0, double x1, double y0, double y1) const {
    const double fx = std::max(std::fabs(x0 - FX), std::fabs(x1 - FX));
    const double fy = std::max(std::fabs(y0 - FY), std::fabs(y1 - FY));
    if (FInner > 0.0 && fx * fx + fy * fy < FInner * FInner) return false;  // wholly inside
    const double nx = std::max({0.0, x0 - FX, FX - x1});
    const double ny = std::max({0.0, y0 - FY, FY - y1});
    return !(nx * nx + ny * ny > FOuter * FOuter);  // not wholly away
  }

private:
  double FX, FY, FPad, FInner, FOuter;
  bool FUsable;
};

// The end of a vertical probe that starts at height `from` and reaches by
// `length` (up when positive, down when negative), as it meets segment ab:
// from + length when that reaches past the segment's ends in y, else a probe
// as long again past the segment's farther end. A probe has no fixed reach
// then: a section within the given length is probed to exactly that end, and
// a taller one across its whole height.
inline double ProbeEnd(double from, double length, const TDoublePoint& a, const TDoublePoint& b) {
  const double end = from + length;
  if (length >= 0.0) {
    const double hi = std::max(a.y, b.y);
    return hi <= end ? end : hi + length;
  }
  const double lo = std::min(a.y, b.y);
  return lo >= end ? end : lo + length;
}

// First single crossing of the segment with the polyline's segments.
bool SegmentPolylineIntersection(const TDoublePoint& a, const TDoublePoint& b, const TDoublePointArr& polyline,
                                 TDoublePoint& out);
// Intersections of the line (lineMode) or segment P1P2 with a circle. In
// segment mode a point counts only within 0.1 of the segment. Outputs are left
// unchanged when there is no crossing at all.
std::int32_t LineCircleIntersection(const TDoublePoint& p1, const TDoublePoint& p2, const TDoublePoint& centre,
                                    double radius, bool lineMode, TDoublePoint& r1, TDoublePoint& r2);
// Moves (x, y) up to the first crossing of the vertical segment from (x, y)
// to (x, y + length) with a segment of `points`, tried in order; unchanged
// when none. The probe reaches past every segment (ProbeEnd).
void VerticalIntersection(const TDoublePointArr& points, double& x, double& y, double length = 100000.0);
// y of the polyline at x and the 1-based segment index; (0, 0) when none.
// The vertical through x runs from 10000 down to -10000, and past every
// segment that reaches beyond (ProbeEnd).
double PolylineYAtX(const TDoublePointArr& points, double x, std::int32_t& index);

// --- Geometry-kit routines the analysis relies on (forwarded to the kit) ---
// The kit's rules, written out here because every slice asks them several times.
// Two points coincide within 0.02 in x and in y.
inline bool SamePoint(const TDoublePoint& a, const TDoublePoint& b) {
  return std::abs(a.x - b.x) < kSamePointTol && std::abs(a.y - b.y) < kSamePointTol;
}
inline bool ValuesClose(double a, double b) { return std::abs(a - b) < kValuesCloseTol; }
// Plan distance, 0 for coinciding points.
inline double PointDistance(const TDoublePoint& a, const TDoublePoint& b) {
  // A vertical (a slice's height), the usual case first: hypot(0, d) is |d|,
  // without its cost, and the points coincide where |d| is below the
  // tolerance. (Equal infinite x's differ by no zero, and go on below.)
  if (a.x - b.x == 0.0) {
    const double d = std::abs(b.y - a.y);
    return d < kSamePointTol ? 0.0 : d;
  }
  if (ageom::SamePoint(a, b)) return 0.0;
  if (a.x == b.x) return std::abs(b.y - a.y);
  return std::hypot(b.x - a.x, b.y - a.y);
}
// Plan distance however short, by PointDistance's operations: a slice's
// base chord, whose length the point tolerance must not take.
inline double ChordLength(const TDoublePoint& a, const TDoublePoint& b) {
  if (a.x == b.x) return std::abs(b.y - a.y);
  return std::hypot(b.x - a.x, b.y - a.y);
}
// Direction from a to b in [0, 2pi).
double PointAngle(const TDoublePoint& a, const TDoublePoint& b);
bool PointNearSegment(const TDoublePoint& a, const TDoublePoint& b, const TDoublePoint& p, double tol,
                      std::int32_t margin);
bool SegmentCrossPoint(const TDoublePoint& p1, const TDoublePoint& p2, const TDoublePoint& p3,
                       const TDoublePoint& p4, TDoublePoint& r, bool unbounded, bool touch);
bool SegmentCircleIntersection(const TDoublePoint& a, const TDoublePoint& b, const TDoublePoint& centre,
                               double radius, TDoublePoint& r1, TDoublePoint& r2, std::int32_t& count,
                               bool unbounded);

}  // namespace orv::ageom

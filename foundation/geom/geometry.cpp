/*
 * Works on points, segments, lines, circles and ellipses in the plane, with height carried or
 * measured by some of the functions. Most slanted problems are solved by turning the input so that
 * one direction lies along +x, doing axis-aligned arithmetic there, and turning the result back,
 * which is why PointAngle and RotatePointAbout sit under much of the code. Line problems go
 * through LineEquationKind, whose kind tells callers whether the slope and intercept mean
 * anything. Comparisons rest on SamePoint and ValuesClose rather than exact equality, except where
 * a division needs an exact zero test. No state is kept between calls; results come back through
 * reference parameters.
 */
#include "foundation/geom/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace orv {

namespace {

constexpr double kPi = std::numbers::pi;

double PlanLength(const TDoublePoint& A, const TDoublePoint& B) { return std::hypot(B.x - A.x, B.y - A.y); }

// Slopes and intercepts are cut to 5 decimals before two lines are intersected.
double Cut5(double v) { return std::trunc(v * 100000.0) / 100000.0; }

// Looks at x and y alone, so a non-finite z passes.
bool Finite(const TDoublePoint& P) { return std::isfinite(P.x) && std::isfinite(P.y); }

// A crossing counts on a segment when it lies on it and is not one of its ends.
bool CountsOnSegment(const TDoublePoint& A, const TDoublePoint& B, const TDoublePoint& P) {
  return PointNearSegment(A, B, P, 0.1, 1) && !SamePoint(P, A) && !SamePoint(P, B);
}

// Keeps only the crossings that count; a failing first point is replaced by the second.
bool FilterSegmentHits(const TDoublePoint& A, const TDoublePoint& B, TDoublePoint& P1, const TDoublePoint& P2,
                       int& Count) {
  // Stays false for a Count other than 1 or 2, so such a call ends with Count = 0.
  bool ok = false;
  if (Count == 1) {
    ok = CountsOnSegment(A, B, P1);
  } else if (Count == 2) {
    if (!CountsOnSegment(A, B, P1)) {
      Count = 1;
      // The caller's second point is left in place, so after this Count, not the contents of P2,
      // says how many points are valid.
      P1 = P2;
      ok = CountsOnSegment(A, B, P1);
    } else {
      // The first point has passed already, so losing the second still leaves a hit.
      if (!CountsOnSegment(A, B, P2)) Count = 1;
      ok = true;
    }
  }
  if (!ok) Count = 0;
  return ok;
}

// Value-returning form of RotatePointAbout, so a turn can stand inside an expression or initialise
// a const.
TDoublePoint Turned(const TDoublePoint& C, const TDoublePoint& P, double Angle) {
  TDoublePoint R;
  RotatePointAbout(C, P, R, Angle);
  return R;
}

}  // namespace

// ---------------------------------------------------------------------------

TDoublePoint TruncatePoint(const TDoublePoint& P) {
  // Cuts toward zero at 4 decimals, so 1.23456 gives 1.2345 and -1.23456 gives -1.2345.
  return DoublePoint(std::trunc(P.x * 10000.0) / 10000.0, std::trunc(P.y * 10000.0) / 10000.0);
}

// Compares each axis on its own and ignores z, so two points straight above each other count as
// the same. Closeness does not chain: A may match B and B match C while A and C differ.
bool SamePoint(const TDoublePoint& A, const TDoublePoint& B) {
  return std::abs(A.x - B.x) < kSamePointTol && std::abs(A.y - B.y) < kSamePointTol;
}

bool ValuesClose(double a, double b) { return std::abs(a - b) < kValuesCloseTol; }

int ValueSign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Zero counts as positive, so the result can be used as a factor without wiping out a term.
int NonZeroSign(double v) { return v == 0 ? 1 : ValueSign(v); }

// The bounds may come in either order and both are included; 3 lies between 5 and 3.
bool ValueBetween(double Value, double B1, double B2) {
  return std::min(B1, B2) <= Value && Value <= std::max(B1, B2);
}

bool PointNearSegment(const TDoublePoint& A, const TDoublePoint& B, const TDoublePoint& P, double Tol,
                      int Margin) {
  const double l2 = (B.x - A.x) * (B.x - A.x) + (B.y - A.y) * (B.y - A.y);
  // An exact zero test: it only keeps a zero length away from the line test, and very short
  // segments still take the line route.
  if (l2 != 0) {
    TDoubleRect box;
    SegmentBox(box, A.x, A.y, B.x, B.y, Tol);
    // The line test alone would accept points beyond the ends; the box around the segment cuts
    // those off.
    return PointNearLine(A, B, l2, P, Tol, Margin) && PointInRect(P, box);
  }
  // With no direction to measure against, the point must fall in a square of half-width Margin +
  // Tol around A.
  const double d = Margin + Tol;
  return std::abs(P.x - A.x) <= d && std::abs(P.y - A.y) <= d;
}

// Needs one upright and one level segment, in either order; touching counts. For example
// (2,0)-(2,5) and (0,3)-(4,3) cross, because 2 lies in 0..4 and 3 in 0..5. Two parallel segments
// of non-zero length give false even when they overlap.
bool AxisSegmentsCross(const TDoublePoint& A1, const TDoublePoint& A2, const TDoublePoint& B1,
                       const TDoublePoint& B2) {
  const TDoublePoint *v1 = &A1, *v2 = &A2, *h1 = &B1, *h2 = &B2;
  if (A1.x != A2.x) {
    if (B1.x != B2.x) return false;
    // After the swap v1 and v2 are the upright segment and h1 and h2 the other one, so the test
    // below needs no second form.
    std::swap(v1, h1);
    std::swap(v2, h2);
  }
  if (h1->y != h2->y) return false;
  return ValueBetween(v1->x, h1->x, h2->x) && ValueBetween(h1->y, v1->y, v2->y);
}

// Corners may be given in any order, and touching or full containment counts as intersecting.
bool RectsIntersect(const TDoubleRect& R1, const TDoubleRect& R2) {
  auto inBox = [](double x, double y, const TDoubleRect& R) {
    return ValueBetween(x, R.x1, R.x2) && ValueBetween(y, R.y1, R.y2);
  };
  auto cornerIn = [&](const TDoubleRect& C, const TDoubleRect& R) {
    return inBox(C.x1, C.y1, R) || inBox(C.x2, C.y1, R) || inBox(C.x2, C.y2, R) || inBox(C.x1, C.y2, R);
  };
  if (cornerIn(R2, R1) || cornerIn(R1, R2)) return true;
  // Catches the plus shape, where neither rectangle has a corner inside the other, such as 0..10
  // by 4..6 against 4..6 by 0..10. Each call pairs the upright sides of V with the level sides of
  // H, so both orders are tried.
  auto edgesCross = [](const TDoubleRect& V, const TDoubleRect& H) {
    const TDoublePoint vert[2][2] = {{DoublePoint(V.x1, V.y1), DoublePoint(V.x1, V.y2)},
                                     {DoublePoint(V.x2, V.y1), DoublePoint(V.x2, V.y2)}};
    const TDoublePoint horz[2][2] = {{DoublePoint(H.x1, H.y1), DoublePoint(H.x2, H.y1)},
                                     {DoublePoint(H.x1, H.y2), DoublePoint(H.x2, H.y2)}};
    for (const auto& v : vert)
      for (const auto& h : horz)
        if (AxisSegmentsCross(v[0], v[1], h[0], h[1])) return true;
    return false;
  };
  return edgesCross(R1, R2) || edgesCross(R2, R1);
}

// ---------------------------------------------------------------------------

double PointDistance(const TDoublePoint& A, const TDoublePoint& B, bool Flat) {
  // Points that count as the same in plan contribute exactly 0, so a steep line between them
  // measures its height difference alone. From (0,0,0) to (3,4,12) the plan distance is 5 and the
  // full distance 13.
  const double d = SamePoint(A, B) ? 0.0 : PlanLength(A, B);
  if (Flat || ValuesClose(A.z, B.z)) return d;
  const double dz = B.z - A.z;
  return std::sqrt(d * d + dz * dz);
}

double Distance(TDoublePoint A, TDoublePoint B, bool Flat) { return PointDistance(A, B, Flat); }

// Angle of the direction A to B, counterclockwise from +x with y up, measured from 0 to a full
// turn instead of the signed range of atan2. Coincident points give 0, so callers that rotate by
// it simply do not turn.
double PointAngle(const TDoublePoint& A, const TDoublePoint& B) {
  const double dx = B.x - A.x;
  const double dy = B.y - A.y;
  if (dx == 0 && dy == 0) return 0.0;
  if (dx == 0) return dy > 0 ? kPi / 2 : 3 * kPi / 2;
  if (dy == 0) return dx > 0 ? 0.0 : kPi;
  // The first-quadrant angle is found from absolute values and then placed by the signs: dx = -1,
  // dy = -1 gives pi/4, then pi + pi/4.
  const double a = std::atan(std::abs(dy) / std::abs(dx));
  if (dx > 0) return dy > 0 ? a : 2 * kPi - a;
  return dy > 0 ? kPi - a : kPi + a;
}

// Not normalised: with A straight below B and C to its right the result is 0 - 3pi/2, not pi/2.
// Callers must allow for values on both sides of 0.
double VertexAngle(const TDoublePoint& A, const TDoublePoint& B, const TDoublePoint& C) {
  return PointAngle(B, C) - PointAngle(B, A);
}

// On a tie B is returned.
TDoublePoint NearerPoint(const TDoublePoint& P, const TDoublePoint& A, const TDoublePoint& B) {
  return PlanLength(P, A) < PlanLength(P, B) ? A : B;
}

double CircleCircumference(double R) { return 2 * kPi * R; }

double CircleArea(double R) { return kPi * R * R; }

// Shoelace sum with the last point joined to the first, so the outline need not repeat its start.
// The square (0,0), (2,0), (2,2), (0,2) sums to 8 and gives 4. The absolute value removes the
// winding direction, but in a self-crossing outline lobes of opposite winding cancel.
double EnclosedArea(const TDoublePointArr& Points) {
  const size_t n = Points.size();
  if (n < 3) return 0.0;
  double sum = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const TDoublePoint& p = Points[i];
    const TDoublePoint& q = Points[(i + 1) % n];
    sum += p.x * q.y - q.x * p.y;
  }
  return std::abs(sum) / 2;
}

// ---------------------------------------------------------------------------

TDoublePoint MidPoint(const TDoublePoint& A, const TDoublePoint& B) {
  return DoublePoint3((A.x + B.x) / 2, (A.y + B.y) / 2, (A.z + B.z) / 2);
}

TDoublePoint QuarterPoint(const TDoublePoint& A, const TDoublePoint& B) { return MidPoint(A, MidPoint(A, B)); }

// T outside 0..1 extends past the ends, and points that count as the same yield A's x and y for
// any T. Neither height is carried over.
void InterpolatePoint(const TDoublePoint& A, const TDoublePoint& B, TDoublePoint& R, double T) {
  const double d = PointDistance(A, B, true);
  if (d > 0) {
    const double f = T * d / d;
    R = DoublePoint(A.x + f * (B.x - A.x), A.y + f * (B.y - A.y));
  } else {
    R = DoublePoint(A.x, A.y);
  }
}

// R lies Dist from A in the direction of B, and a negative Dist goes the other way. With Flat,
// Dist is measured in plan and z is scaled by the same fraction; otherwise Dist is measured along
// the slope. R is written in one assignment after the inputs are read, so it may be the same
// object as A or B.
void PointAtDistance(const TDoublePoint& A, const TDoublePoint& B, bool Flat, TDoublePoint& R, double Dist) {
  if (Flat && SamePoint(A, B)) {
    R = A;
    return;
  }
  if (Flat || ValuesClose(A.z, B.z)) {
    const double d = PointDistance(A, B, true);
    if (d == 0) {
      R = A;
      return;
    }
    const double f = Dist / d;
    R = DoublePoint3(A.x + (B.x - A.x) * f, A.y + (B.y - A.y) * f, A.z + (B.z - A.z) * f);
    return;
  }
  // A sloping line: the plan step and the height step share Dist.
  const bool up = B.z > A.z;
  // A line that is upright within tolerance has a plan length of 0, which would be divided by
  // below, so Dist goes wholly into the height.
  if (SamePoint(A, B)) {
    R = DoublePoint3(A.x, A.y, up ? A.z + Dist : A.z - Dist);
    return;
  }
  const double plan = PointDistance(A, B, true);
  // The slope angle splits Dist: from (0,0,0) toward (3,4,12) with Dist 6.5 the cosine is 5/13,
  // giving a plan step of 2.5 to (1.5, 2) and a rise of 6.
  const double theta = std::atan(std::abs(B.z - A.z) / plan);
  TDoublePoint flat;
  PointAtDistance(A, B, true, flat, Dist * std::cos(theta));
  const double dz = Dist * std::sin(theta);
  R = DoublePoint3(flat.x, flat.y, up ? A.z + dz : A.z - dz);
}

void MovePointToward(const TDoublePoint& A, const TDoublePoint& B, TDoublePoint& R, double Dist) {
  const double d = PlanLength(A, B);
  // With no direction to follow the point moves along +x, so the result is still Dist away from A.
  if (d == 0) {
    R = DoublePoint(A.x + Dist, A.y);
    return;
  }
  R = DoublePoint(A.x + (B.x - A.x) * Dist / d, A.y + (B.y - A.y) * Dist / d);
}

void OffsetPoint(const TDoublePoint& P, TDoublePoint& R, double DX, double DY) {
  R = DoublePoint3(P.x + DX, P.y + DY, P.z);
}

// DX and DY are sizes; each axis takes its sign from where Q lies, and an equal coordinate takes
// the plus sign. P (5,5), Q (2,9), DX 1 and DY 2 give (4,7).
void OffsetToward(const TDoublePoint& P, const TDoublePoint& Q, TDoublePoint& R, double DX, double DY) {
  OffsetPoint(P, R, Q.x < P.x ? -DX : DX, Q.y < P.y ? -DY : DY);
}

// Moves C by Dist at right angles to AB, to the left of the direction A to B for a positive Dist.
// With A (0,0), B (0,10), C (3,4) and Dist 2, C turns to (4,-3), is raised to (4,-1) and turns
// back to (1,4).
void OffsetPerpendicular(const TDoublePoint& A, const TDoublePoint& B, const TDoublePoint& C, TDoublePoint& R,
                         double Dist) {
  const double ang = PointAngle(A, B);
  TDoublePoint t = Turned(A, C, -ang);
  t.y += Dist;
  RotatePointAbout(A, t, R, ang);
}

// Both ends are turned about the same centre A and raised equally, so the new segment keeps its
// length and stays parallel.
void OffsetSegment(const TDoublePoint& A, const TDoublePoint& B, TDoublePoint& A2, TDoublePoint& B2,
                   double Dist) {
  const double ang = PointAngle(A, B);
  TDoublePoint ta = Turned(A, A, -ang);
  TDoublePoint tb = Turned(A, B, -ang);
  ta.y += Dist;
  tb.y += Dist;
  RotatePointAbout(A, ta, A2, ang);
  RotatePointAbout(A, tb, B2, ang);
}

// Counterclockwise for a positive Angle with y up; z comes from P. R is assigned last, after P and
// C are read, so rotating a point in place works.
void RotatePointAbout(const TDoublePoint& C, const TDoublePoint& P, TDoublePoint& R, double Angle) {
  const double c = std::cos(Angle);
  const double s = std::sin(Angle);
  const double dx = P.x - C.x;
  const double dy = P.y - C.y;
  R = DoublePoint3(C.x + dx * c - dy * s, C.y + dx * s + dy * c, P.z);
}

void RotatePoint(TDoublePoint C, TDoublePoint P, TDoublePoint& R, double Angle) {
  RotatePointAbout(C, P, R, Angle);
}

// Tenths of a degree are subtracted, so a positive angle turns clockwise with y up: 900 takes
// (10,0) about the origin to (0,-10).
void RotateIntPoint(int AngleTenths, const TPoint& C, const TPoint& P, TPoint& R) {
  const TDoublePoint c = PointToDoublePoint(C);
  const TDoublePoint p = PointToDoublePoint(P);
  const double l = PlanLength(c, p);
  const double a = PointAngle(c, p) - (AngleTenths / 10.0) * kPi / 180.0;
  // Each offset is rounded on its own, then added in a wide type and clamped.
  auto add = [](std::int32_t base, std::int32_t off) {
    const std::int64_t v = static_cast<std::int64_t>(base) + off;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  R = TPoint{add(C.x, SafeRound(l * std::cos(a))), add(C.y, SafeRound(l * std::sin(a)))};
}

// A factor of exactly 1 copies the coordinate, so an axis that is not scaled picks up no rounding
// error. With base 10, coordinate 14 and factor 1.5 the result is 16.
void ScalePoint(const TDoublePoint& Base, const TDoublePoint& P, TDoublePoint& R, double XFactor,
                double YFactor) {
  R.x = XFactor == 1 ? P.x : Base.x - (Base.x - P.x) * XFactor;
  R.y = YFactor == 1 ? P.y : Base.y - (Base.y - P.y) * YFactor;
  R.z = P.z;
}

TDoublePoint MirrorPoint(const TDoublePoint& P, const TDoublePoint& A, const TDoublePoint& B) {
  // Also takes the case A equal to B, which mirrors in the upright line through A and keeps the
  // division below from meeting a zero length.
  if (A.x == B.x) return DoublePoint(2 * A.x - P.x, P.y);
  if (A.y == B.y) return DoublePoint(P.x, 2 * A.y - P.y);
  const double ux = B.x - A.x;
  const double uy = B.y - A.y;
  // t places the foot of the perpendicular from P on AB; the mirror image lies as far beyond that
  // foot as P lies before it.
  const double t = ((P.x - A.x) * ux + (P.y - A.y) * uy) / (ux * ux + uy * uy);
  const double fx = A.x + t * ux;
  const double fy = A.y + t * uy;
  return DoublePoint(2 * fx - P.x, 2 * fy - P.y);
}

// Builds the two handles at B by taking a quarter of each arm and turning both about B. Without
// Flag they end up opposite each other, in one straight line through B, so the curve passes
// smoothly.
void TangentControlPoints(const TDoublePoint& A, const TDoublePoint& B, const TDoublePoint& C,
                          TDoublePoint& BeforeHandle, TDoublePoint& AfterHandle, bool Flag) {
  const TDoublePoint qa = QuarterPoint(B, A);
  const TDoublePoint qc = QuarterPoint(B, C);
  const double a = PointAngle(B, A);
  const double b = PointAngle(B, C);
  const double c = std::abs(b - a);
  const double between = c > kPi ? 2 * kPi - c : c;
  // Half of what the angle between the arms lacks to a straight line. Arms at pi and pi/2 give e =
  // pi/4, and the turned handles point at 5pi/4 and pi/4.
  const double e = (kPi - between) / 2;
  double d = Flag ? 2 * e : e;
  double g = -d;
  const double f = std::abs((a + e) - (b - e)) - kPi;
  // The guess turns BA forward and BC back; if those directions are not opposite, the arms lie the
  // other way round and the turns are exchanged. The test uses e even when Flag has doubled the
  // turns.
  if (!(-0.0001 < f && f < 0.0001)) std::swap(d, g);
  RotatePointAbout(B, qa, BeforeHandle, d);
  RotatePointAbout(B, qc, AfterHandle, g);
}

// Angle is the arc's sweep. For P1 (0,0), P2 (2,0) and a quarter turn, h is 1 and tan(Angle/2) is
// 1, so the centre is (1,-1), to the right of the direction P1 to P2. Past a half turn the tangent
// is negative and the centre moves to the left side.
void ArcCenterFromChord(const TDoublePoint& P1, const TDoublePoint& P2, TDoublePoint& Center, double Angle) {
  const TDoublePoint m = MidPoint(P1, P2);
  // Near a half turn the tangent grows without bound, and the centre is the middle of the chord.
  if (std::abs(Angle - kPi) < 0.001) {
    Center = m;
    return;
  }
  const double ang = PointAngle(P1, m);
  const TDoublePoint mt = Turned(P1, m, -ang);
  const double h = PlanLength(P1, mt);
  const double t = std::tan(Angle / 2);
  const TDoublePoint c = t == 0 ? DoublePoint(P1.x + h, P1.y) : DoublePoint(P1.x + h, P1.y - h / t);
  RotatePointAbout(P1, c, Center, ang);
  // A non-finite angle has no centre; the chord's midpoint keeps stored data finite.
  if (!Finite(Center)) Center = m;
}

// ---------------------------------------------------------------------------
// The line model

TLineKind LineEquationKind(TDoublePoint A, TDoublePoint B, double& Slope, double& Intercept) {
  A = TruncatePoint(A);
  B = TruncatePoint(B);
  if (SamePoint(A, B)) {
    Slope = 0;
    Intercept = 0;
    return TLineKind::None;
  }
  if (ValuesClose(B.y, A.y)) {
    Slope = 0;
    Intercept = A.y;
    return TLineKind::Horizontal;
  }
  if (ValuesClose(B.x, A.x)) {
    Slope = 0;
    Intercept = 0;
    return TLineKind::Vertical;
  }
  Slope = (B.y - A.y) / (B.x - A.x);
  Intercept = (A.y * B.x - B.y * A.x) / (B.x - A.x);
  // A line that stays within the value tolerance of its intercept at both of its
  // points is taken as horizontal. (Testing the first point alone would flatten
  // any steep line that starts near x = 0.)
  if (ValuesClose(Intercept, A.y) && std::abs(Slope * B.x) < kValuesCloseTol) {
    Slope = 0;
    return TLineKind::Horizontal;
  }
  return TLineKind::Sloped;
}

bool LineEquation(TDoublePoint A, TDoublePoint B, double& Slope, double& Intercept) {
  return LineEquationKind(A, B, Slope, Intercept) != TLineKind::None;
}

// Coincident points leave the outputs untouched. For a Vertical result they are 0 and the caller
// supplies the middle x itself. Points (0,0) and (2,4) give slope -0.5 and intercept 2.5 through
// the middle (1,2).
TLineKind PerpendicularBisectorKind(const TDoublePoint& A, const TDoublePoint& B, double& Slope,
                                    double& Intercept) {
  if (A.x == B.x && A.y == B.y) return TLineKind::None;
  double m = 0, b = 0;
  const TLineKind kind = LineEquationKind(A, B, m, b);
  const TDoublePoint mid = MidPoint(A, B);
  // Points that differ by less than the tolerance arrive here as None and are treated like an
  // upright pair, which gives a level bisector.
  if (kind == TLineKind::Vertical || kind == TLineKind::None) {
    Slope = 0;
    Intercept = mid.y;
    return TLineKind::Horizontal;
  }
  if (m != 0) {
    Slope = -1 / m;
    Intercept = mid.y - Slope * mid.x;
    return TLineKind::Sloped;
  }
  Slope = 0;
  Intercept = 0;
  return TLineKind::Vertical;
}

bool PerpendicularBisector(const TDoublePoint& A, const TDoublePoint& B, double& Slope, double& Intercept) {
  return PerpendicularBisectorKind(A, B, Slope, Intercept) != TLineKind::None;
}

// Moves (X, Y) to the foot of its perpendicular on the line through A and B, which may lie beyond
// either end. A point already near the segment stays where it is, and so does one with no line to
// project to.
void ProjectToLine(const TDoublePoint& A, const TDoublePoint& B, double& X, double& Y) {
  if (PointNearSegment(A, B, DoublePoint(X, Y), 0.1, 1)) return;
  double m = 0, b = 0;
  switch (LineEquationKind(A, B, m, b)) {
    case TLineKind::None:
      return;
    case TLineKind::Vertical:
      X = A.x;
      return;
    case TLineKind::Horizontal:
      Y = b;
      return;
    case TLineKind::Sloped: {
      const double p = -1 / m;
      const double bp = Y - p * X;
      // Intersects the line with the perpendicular through the point: for (0,0)-(4,4) and the
      // point (4,0), p is -1, bp is 4 and the foot is (2,2).
      const double x = (bp - b) / (m - p);
      X = x;
      Y = m * x + b;
      return;
    }
  }
}

double DistanceToSegment(const TDoublePoint& A, const TDoublePoint& B, const TDoublePoint& P) {
  TDoublePoint f = P;
  ProjectToLine(A, B, f.x, f.y);
  // A foot beyond the ends does not belong to the segment, so the nearer end decides instead.
  if (PointNearSegment(A, B, f, 2, 1)) return PointDistance(f, P, true);
  return std::min(PointDistance(P, A, true), PointDistance(P, B, true));
}

// Puts a point on the bisector at whole coordinates for slanted and level bisectors; for an
// upright one X takes the exact middle.
void SnapToBisector(const TDoublePoint& A, const TDoublePoint& B, double& X, double& Y) {
  double m = 0, b = 0;
  switch (PerpendicularBisectorKind(A, B, m, b)) {
    case TLineKind::None:
      return;
    case TLineKind::Vertical:
      X = (A.x + B.x) / 2;
      return;
    case TLineKind::Horizontal:
      Y = std::nearbyint(b);
      return;
    case TLineKind::Sloped: {
      // One coordinate is kept and the other follows, whichever needs the smaller move, with Y on
      // a tie. On the bisector of (0,0) and (2,4), the point (5,3) would need X = -1 or Y = 0, so
      // it becomes (5,0).
      const double xb = std::nearbyint((Y - b) / m);
      const double yb = std::nearbyint(b + m * X);
      if (std::abs(xb - X) >= std::abs(yb - Y))
        Y = yb;
      else
        X = xb;
      return;
    }
  }
}

// Slides the point parallel to AB until it meets the bisector, so its distance from line AB is
// kept. For (0,0)-(4,4) the point (0,2) follows y = x + 2 and ends at (1,3).
void ProjectToBisector(const TDoublePoint& A, const TDoublePoint& B, double& X, double& Y) {
  double m = 0, b = 0;
  switch (LineEquationKind(A, B, m, b)) {
    case TLineKind::None:
    case TLineKind::Vertical:
      Y = (A.y + B.y) / 2;
      return;
    case TLineKind::Horizontal:
      X = (A.x + B.x) / 2;
      return;
    case TLineKind::Sloped: {
      const double b2 = Y - m * X;
      double pm = 0, pb = 0;
      PerpendicularBisectorKind(A, B, pm, pb);
      X = (pb - b2) / (m - pm);
      Y = b2 + m * X;
      return;
    }
  }
}

bool SegmentCrossPoint(const TDoublePoint& P1, const TDoublePoint& P2, const TDoublePoint& P3,
                       const TDoublePoint& P4, TDoublePoint& R, bool Unbounded, bool Touch) {
  if (!Unbounded && (SamePoint(P1, P2) || SamePoint(P1, P3) || SamePoint(P2, P3) || SamePoint(P2, P4) ||
                     SamePoint(P3, P4)))
    return false;
  double m1 = 0, b1 = 0, m2 = 0, b2 = 0;
  const TLineKind k1 = LineEquationKind(P1, P2, m1, b1);
  const TLineKind k2 = LineEquationKind(P3, P4, m2, b2);
  const bool ok = k1 != TLineKind::None && k2 != TLineKind::None;
  const bool v1 = k1 == TLineKind::Vertical;
  const bool v2 = k2 == TLineKind::Vertical;
  // Cut after the kinds are fixed, so the cut cannot change which branch is taken.
  m1 = Cut5(m1);
  b1 = Cut5(b1);
  m2 = Cut5(m2);
  b2 = Cut5(b2);
  double x = 0, y = 0;
  if (ok && v1 && !v2) {
    x = P1.x;
    y = m2 * x + b2;
  } else if (ok && v2 && !v1) {
    x = P3.x;
    y = m1 * x + b1;
  } else if (ok && !v1 && !v2 && !ValuesClose(m2, m1)) {
    // For (0,0)-(4,4) and (0,4)-(4,0) the slopes are 1 and -1 and the intercepts 0 and 4, so x = 4
    // / 2 = 2 and y = 2. Close slopes are kept out because the divisor would approach 0.
    x = (b2 - b1) / (m1 - m2);
    y = m1 * x + b1;
  } else if (SamePoint(P2, P3) || SamePoint(P2, P4)) {
    x = P2.x;
    y = P2.y;
  } else if (SamePoint(P1, P3) || SamePoint(P1, P4)) {
    x = P1.x;
    y = P1.y;
  } else {
    return false;
  }
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  // R is written before the segment tests, so it can change even when the result is false.
  R = DoublePoint(x, y);
  if (!Unbounded) {
    if (!PointNearSegment(P1, P2, R, 0.1, 1) || !PointNearSegment(P3, P4, R, 0.1, 1)) return false;
    if (!Touch && (SamePoint(P1, P3) || SamePoint(P2, P3) || SamePoint(P1, P4) || SamePoint(P2, P4))) return false;
  }
  return true;
}

// Works with coordinates relative to the centre: D is the cross product of the ends, and the sign
// of delta tells whether the line misses, touches or cuts the circle. For (-10,3)-(10,3) and
// radius 5, dr2 is 400, D is -60 and delta is 6400, giving (4,3) and (-4,3).
bool SegmentCircleIntersection(const TDoublePoint& A, const TDoublePoint& B, const TDoublePoint& Centre,
                               double Radius, TDoublePoint& R1, TDoublePoint& R2, int& Count, bool Unbounded) {
  const double ax = A.x - Centre.x, ay = A.y - Centre.y;
  const double bx = B.x - Centre.x, by = B.y - Centre.y;
  const double dx = bx - ax, dy = by - ay;
  const double dr2 = dx * dx + dy * dy;
  const double D = ax * by - bx * ay;
  const double delta = Radius * Radius * dr2 - D * D;
  // A segment of no length gives no line to intersect.
  if (dr2 == 0 || !std::isfinite(dr2) || !std::isfinite(delta) || delta < 0) {
    Count = 0;
    return false;
  }
  // A level segment has dy = 0; a plain sign of 0 would remove the root term and fold both
  // crossings into one.
  const double s = NonZeroSign(dy);
  const double root = std::sqrt(delta);
  R1 = DoublePoint((D * dy + s * dx * root) / dr2 + Centre.x, (-D * dx + std::abs(dy) * root) / dr2 + Centre.y);
  R2 = DoublePoint((D * dy - s * dx * root) / dr2 + Centre.x, (-D * dx - std::abs(dy) * root) / dr2 + Centre.y);
  Count = delta == 0 ? 1 : 2;
  if (Unbounded) return true;
  return FilterSegmentHits(A, B, R1, R2, Count);
}

// Gives two points or none: circles that only touch, or share a centre, return false. P1 lies to
// the left of the direction C1 to C2 and P2 to the right.
bool CircleCircleIntersection(const TDoublePoint& C1, const TDoublePoint& C2, double R1, double R2,
                              TDoublePoint& P1, TDoublePoint& P2, int& Count) {
  const double ang = PointAngle(C1, C2);
  const TDoublePoint c2 = Turned(C1, C2, -ang);
  const double d = c2.x - C1.x;
  Count = 0;
  if (d == 0 || R1 + R2 < d || R1 > R2 + d) return false;
  const double k = d * d - R2 * R2 + R1 * R1;
  // x is the distance from C1 to the common chord and c the chord's length. Radii 5 and 5 at
  // distance 8 give k = 64, x = 4, q = 2304 and c = 6, so the points sit at 4 along and 3 to
  // either side.
  const double x = k / (2 * d);
  const double q = 4 * d * d * R1 * R1 - k * k;
  // Written as a negation so that a non-number also ends here, along with touching circles and the
  // first circle lying inside the second.
  if (!(q > 0)) return false;
  const double c = std::sqrt(q) / d;
  RotatePointAbout(C1, DoublePoint(C1.x + x, C1.y + c / 2), P1, ang);
  RotatePointAbout(C1, DoublePoint(C1.x + x, C1.y - c / 2), P2, ang);
  P1.z = 0;
  P2.z = 0;
  Count = 2;
  return true;
}

bool SegmentEllipseIntersection(const TDoublePoint& A, const TDoublePoint& B, const TDoublePoint& Centre,
                                double RX, double RY, double Angle, TDoublePoint& P1, TDoublePoint& P2,
                                int& Count, bool Unbounded) {
  Count = 0;
  if (SamePoint(A, B)) return false;
  // A flat ellipse has no area to cross.
  if (RX == 0 || RY == 0 || !std::isfinite(RX) || !std::isfinite(RY)) return false;
  // Undoing the ellipse's turn and moving its centre to the origin leaves an axis-aligned ellipse,
  // for which each kind of line has a simple solution.
  TDoublePoint a = Turned(Centre, A, -Angle);
  TDoublePoint b = Turned(Centre, B, -Angle);
  a = DoublePoint(a.x - Centre.x, a.y - Centre.y);
  b = DoublePoint(b.x - Centre.x, b.y - Centre.y);
  double m = 0, k = 0;
  const TLineKind kind = LineEquationKind(a, b, m, k);
  TDoublePoint q1, q2;
  // The square roots are taken of values clamped at 0, so a line tangent within the
  // tolerance gives its touching point instead of a non-number.
  auto along = [](double v, double r) { return std::sqrt(std::max(0.0, 1 - (v / r) * (v / r))); };
  if (kind == TLineKind::Sloped) {
    // Putting y = m * x + k into the ellipse equation gives alpha * x^2 + beta * x + gamma = 0,
    // and the sign of delta sets the number of crossings.
    const double alpha = 1 / (RX * RX) + m * m / (RY * RY);
    const double beta = 2 * m * k / (RY * RY);
    const double gamma = (k * k - RY * RY) / (RY * RY);
    const double delta = beta * beta - 4 * alpha * gamma;
    if (delta > 0) {
      Count = 2;
      const double x1 = (std::sqrt(delta) - beta) / (2 * alpha);
      const double x2 = (-std::sqrt(delta) - beta) / (2 * alpha);
      q1 = DoublePoint(x1, m * x1 + k);
      q2 = DoublePoint(x2, m * x2 + k);
    } else if (delta == 0) {
      Count = 1;
      const double x1 = -beta / (2 * alpha);
      q1 = DoublePoint(x1, m * x1 + k);
    }
  } else if (kind == TLineKind::Vertical) {
    const double x = a.x;
    // Touching is decided with the value tolerance before the range test, so a line just outside
    // the extreme still yields one point. With RX 5, RY 10 and x = 3 the factor is 0.8 and the
    // crossings are at y = 8 and -8.
    if (ValuesClose(RX, std::abs(x))) {
      Count = 1;
      q1 = DoublePoint(x, RY * along(x, RX));
    } else if (-RX <= x && x <= RX) {
      Count = 2;
      q1 = DoublePoint(x, RY * along(x, RX));
      q2 = DoublePoint(x, -RY * along(x, RX));
    }
  } else if (kind == TLineKind::Horizontal) {
    const double y = a.y;
    if (ValuesClose(RY, std::abs(y))) {
      Count = 1;
      q1 = DoublePoint(RX * along(y, RY), y);
    } else if (-RY <= y && y <= RY) {
      Count = 2;
      q1 = DoublePoint(RX * along(y, RY), y);
      q2 = DoublePoint(-RX * along(y, RY), y);
    }
  }
  // P1 and P2 are still untouched here, and Count 0 also covers a segment that shrank to a point
  // when its ends were cut.
  if (Count == 0) return false;
  const TDoublePoint origin = DoublePoint(0, 0);
  P1 = Turned(origin, DoublePoint(q1.x, q1.y), Angle);
  P1 = DoublePoint(P1.x + Centre.x, P1.y + Centre.y);
  if (Count == 2) {
    P2 = Turned(origin, DoublePoint(q2.x, q2.y), Angle);
    P2 = DoublePoint(P2.x + Centre.x, P2.y + Centre.y);
  }
  if (Unbounded) return true;
  // The hits are back in the caller's coordinates, so they are tested against the original A and
  // B.
  return FilterSegmentHits(A, B, P1, P2, Count);
}

// ---------------------------------------------------------------------------

TPointArray SegmentRegion(const TDoublePoint& A, const TDoublePoint& B) {
  TDoublePoint l = A, r = B;
  if (A.x > B.x) std::swap(l, r);
  const double ang = PointAngle(l, r);
  const TDoublePoint rt = Turned(l, r, -ang);
  const TDoublePoint corners[4] = {DoublePoint(l.x - 2, l.y - 2), DoublePoint(rt.x + 2, l.y - 2),
                                   DoublePoint(rt.x + 2, rt.y + 2), DoublePoint(l.x - 2, rt.y + 2)};
  TPointArray out;
  out.reserve(4);
  for (const auto& c : corners) out.push_back(RoundPoint(Turned(l, c, ang)));
  return out;
}

// Corner is the pivot and the other corners swing about it; rounding comes last, after the turn.
TPointArray RotatedRectRegion(const TDoublePoint& Corner, double Width, double Height, double Angle) {
  const TDoublePoint corners[4] = {Corner, DoublePoint(Corner.x + Width, Corner.y),
                                   DoublePoint(Corner.x + Width, Corner.y + Height),
                                   DoublePoint(Corner.x, Corner.y + Height)};
  TPointArray out;
  out.reserve(4);
  for (const auto& c : corners) out.push_back(RoundPoint(Turned(Corner, c, Angle)));
  return out;
}

// Adds the product M2 * M1 to what C already holds, so C must start at zero to receive the plain
// product, and must not share storage with either input. N is clamped to 0..4.
void MultiplyMatrices(int N, const TMatrixRows& M1, const TMatrixRows& M2, TMatrixRows& C) {
  const int n = std::clamp(N, 0, 4);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) C[i][j] += M2[i][k] * M1[k][j];
}

// Measures depth g down from Height, combines it with x by Style, adds the height z, and flips y
// back at the end. For Style 0, Height 100, 30 degrees and P (10,40,5), g is 60, X about 61.96 and
// Y 35, so R is about (61.96, 65). An unlisted Style leaves x and y as they were and ignores z.
void IsometricProject(const TDoublePoint& P, int Style, TDoublePoint& R, double Height, double Angle) {
  const double g = Height - P.y;
  double X = P.x, Y = g;
  switch (Style) {
    case 0:
      X = P.x + g * std::cos(Angle);
      Y = P.z + g * std::sin(Angle);
      break;
    case 1:
    case 2: {
      // Styles 1 and 2 share the depth direction and differ in the angle given to the x axis.
      const double mu = Style == 1 ? Angle : kPi / 2 - Angle;
      X = P.x * std::cos(mu) - g * std::cos(Angle);
      Y = P.z + (P.x * std::sin(mu) + g * std::sin(Angle));
      break;
    }
    case 3:
      X = P.x * std::cos(Angle) - g * std::sin(Angle);
      Y = P.z + (P.x * std::sin(Angle) + g * std::cos(Angle));
      break;
    default:
      break;
  }
  R = DoublePoint(X, Height - Y);
}

// Inverse of IsometricProject for Style 0. P.z must hold the original height, since the drawn y
// mixes depth and height: (61.96, 65) with z 5 at 30 degrees gives (35 - 5) / 0.5 = 60 for the
// depth, hence y 40 and x 10.
void IsometricUnproject(const TDoublePoint& P, TDoublePoint& R, double Height, double Angle) {
  const double s = std::sin(Angle);
  // At a flat projection angle the height cannot be separated from y: keep the point.
  if (std::abs(s) < 1e-9) {
    R = P;
    return;
  }
  const double y = Height - ((Height - P.y) - P.z) / s;
  const double x = P.x - std::cos(Angle) * (Height - y);
  R = DoublePoint3(x, y, P.z);
}

}  // namespace orv

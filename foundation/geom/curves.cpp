/*
 * Evaluates, hit-tests, measures, splits, offsets and intersects cubic Bezier curves, and turns
 * circular and elliptic arcs into them. BezierPointAt is the base: hit tests, extents and offsets
 * sample it in kBezierSteps steps, and the root search scans ever narrower ranges of t through
 * BracketBezierRoot. For line crossings the curve is first turned so that the line is horizontal,
 * which leaves only y to compare. Paths hold 3n + 1 points, as neighbouring pieces share an end. A
 * curve parameter lies in 0..1, and -1 stands for "none found".
 */
#include "foundation/geom/curves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/geom/geometry.h"

namespace orv {

namespace {

constexpr double kPi = std::numbers::pi;
// The width in t below which a bracket counts as a root, and also the distance the search skips
// past an exact hit.
constexpr double kRootWidth = 1e-6;
// A cubic meets a line at most three times; more roots can only come from
// rounding noise near a tangent, so the search stops there.
constexpr int kMaxLineRoots = 3;

struct Piece {
  TDoublePoint p0, p1, p2, p3;
};

TDoublePoint At(const Piece& c, double t) {
  TDoublePoint r;
  BezierPointAt(c.p0, c.p1, c.p2, c.p3, r, t);
  return r;
}

// The piece and B turned about A so that AB lies on the horizontal through A.
Piece TurnedAbout(const TDoublePoint& A, double angle, const TDoublePoint& P0, const TDoublePoint& P1,
                  const TDoublePoint& P2, const TDoublePoint& P3) {
  Piece c;
  RotatePointAbout(A, P0, c.p0, -angle);
  RotatePointAbout(A, P1, c.p1, -angle);
  RotatePointAbout(A, P2, c.p2, -angle);
  RotatePointAbout(A, P3, c.p3, -angle);
  return c;
}

// Narrows [0, 1] around the first root: an exact hit, the middle of a bracket
// narrower than 1e-6, or the bracket's middle after 12 scans; -1 for none.
double SettleRoot(const Piece& c, int mode, const TDoublePoint& target) {
  double lo = 0.0, hi = 1.0;
  // Each scan cuts the range to one step of the last: with 500 steps, 1 becomes 0.002, then
  // 0.000004, then 8e-9, which is below the limit. Three scans are therefore the usual case, and
  // the cap only bounds the loop.
  for (int calls = 1;; ++calls) {
    const int r = BracketBezierRoot(c.p0, c.p1, c.p2, c.p3, lo, hi, mode, target);
    if (r == 1) return lo;
    if (r == 0) return -1.0;
    if (hi - lo < kRootWidth || calls >= 12) return (lo + hi) / 2;
  }
}

TDoublePoint Lerp(const TDoublePoint& a, const TDoublePoint& b, double t) {
  return DoublePoint((1 - t) * a.x + t * b.x, (1 - t) * a.y + t * b.y);
}

void SplitAt(const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2, const TDoublePoint& P3,
             TDoublePoint& Split, TDoublePoint& A1, TDoublePoint& A2, TDoublePoint& B1, TDoublePoint& B2, double T) {
  // Repeated halfway-style interpolation (de Casteljau) gives the pieces P0, A1, A2, Split and
  // Split, B1, B2, P3. For x values 0, 0, 8, 8 and T = 0.5: A1 = 0, m = 4, B2 = 8, A2 = 2, B1 = 6,
  // Split = 4. A1 is written while P1 to P3 are still to be read, so it must not refer to one of
  // them.
  A1 = Lerp(P0, P1, T);
  const TDoublePoint m = Lerp(P1, P2, T);
  B2 = Lerp(P2, P3, T);
  A2 = Lerp(A1, m, T);
  B1 = Lerp(m, B2, T);
  Split = Lerp(A2, B1, T);
}

bool InUnitRange(double t) { return t >= 0 && t <= 1; }

int ClampHigh(const T2DPointArray& Points, int High) {
  // An empty array gives -1, so loops up to this bound do not run; four points with High = 10 give
  // 3.
  return std::min<long long>(High, static_cast<long long>(Points.size()) - 1);
}

}  // namespace

// ---------------------------------------------------------------------------

void BezierPointAt(const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2,
                   const TDoublePoint& P3, TDoublePoint& R, double T) {
  // Out of range means the origin, not a point on the extended curve, so callers have to keep T
  // within 0..1.
  if (!InUnitRange(T)) {  // also catches a non-number
    R = TDoublePoint{};
    return;
  }
  // Power basis (t^3, t^2, t, 1) times the cubic Bezier basis matrix.
  const double t2 = T * T;
  const double t3 = t2 * T;
  // At T = 0 only a remains, and at T = 1 the terms add up to d. For 0, 0, 8, 8 at T = 0.5 the sum
  // is -2 + 6 + 0 + 0 = 4.
  auto eval = [&](double a, double b, double c, double d) {
    return t3 * (-a + 3 * b - 3 * c + d) + t2 * (3 * a - 6 * b + 3 * c) + T * (-3 * a + 3 * b) + a;
  };
  R = DoublePoint(eval(P0.x, P1.x, P2.x, P3.x), eval(P0.y, P1.y, P2.y, P3.y));
}

void BezierPointAtStep(const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2,
                       const TDoublePoint& P3, TDoublePoint& R, int I, int N) {
  if (N == 0) {
    R = TDoublePoint{};
    return;
  }
  BezierPointAt(P0, P1, P2, P3, R, static_cast<double>(I) / N);
}

bool PointNearBezier(const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2,
                     const TDoublePoint& P3, const TDoublePoint& Pt) {
  TDoublePoint s;
  for (int i = 0; i <= kBezierSteps; ++i) {
    BezierPointAtStep(P0, P1, P2, P3, s, i, kBezierSteps);
    // The tolerance applies to x and y separately, so the hit area around a sample is a square.
    if (std::abs(s.x - Pt.x) <= kBezierHitTol && std::abs(s.y - Pt.y) <= kBezierHitTol) return true;
  }
  return false;
}

bool PointNearBezierPath(const TDoublePointArr& Points, const TDoublePoint& Pt) {
  if (Points.size() < 4) return false;
  // The step is 3 because the end of one piece is the start of the next: seven points give pieces
  // at 0 and 3. Leftover points that do not complete a piece are ignored.
  for (size_t k = 0; k + 3 < Points.size(); k += 3)
    if (PointNearBezier(Points[k], Points[k + 1], Points[k + 2], Points[k + 3], Pt)) return true;
  return false;
}

bool PointNearCircle(double X, double Y, double CX, double CY, double R) {
  if (R == 0) return false;
  // A ratio of squared distances, so the limits 0.9 and 1.1 mean about 0.949 to 1.049 times the
  // radius. With R = 100 a point from roughly 94.9 to 104.9 away is a hit; the band grows with the
  // circle.
  const double q = ((X - CX) * (X - CX) + (Y - CY) * (Y - CY)) / (R * R);
  return 0.9 < q && q < 1.1;
}

bool PointNearEllipse(double X, double Y, double CX, double CY, double RX, double RY, double Angle) {
  TDoublePoint p;
  // Turning the point back by the ellipse's angle lines the axes up with x and y, so each offset
  // can be divided by its own radius.
  RotatePointAbout(DoublePoint(CX, CY), DoublePoint(X, Y), p, -Angle);
  if (RX * RY == 0) return false;
  const double dx = (p.x - CX) / RX;
  const double dy = (p.y - CY) / RY;
  const double q = dx * dx + dy * dy;
  return 0.9 < q && q < 1.1;
}

bool PointNearArc(const TDoublePoint& Pt, const TDoublePoint& Centre, TArcStyle Style, double Radius,
                  double StartAngle, double EndAngle) {
  // Equal angles stand for the full circle, which is tested by distance, with a tolerance relative
  // to the radius instead of the fixed one of the curve test.
  if (StartAngle == EndAngle) return PointNearCircle(Pt.x, Pt.y, Centre.x, Centre.y, Radius);
  T2DPointArray arc;
  CircularArcToBezier(arc, Centre.x, Centre.y, Radius, StartAngle, EndAngle);
  if (arc.empty()) return false;
  TDoublePointArr path = ToDoublePointArr(arc);
  // The closing lines become part of the path, so a point on a pie's side or a chord is a hit too.
  AppendArcClosing(path, Style, Centre);
  return PointNearBezierPath(path, Pt);
}

// ---------------------------------------------------------------------------

void BezierExtents(const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2, const TDoublePoint& P3,
                   double& MaxX, double& MaxY, double& MinX, double& MinY) {
  // Starting from P0 means the caller's old values do not take part.
  MaxX = MinX = P0.x;
  MaxY = MinY = P0.y;
  TDoublePoint s;
  for (int i = 0; i <= kBezierSteps; ++i) {
    BezierPointAtStep(P0, P1, P2, P3, s, i, kBezierSteps);
    MaxX = std::max(MaxX, s.x);
    MaxY = std::max(MaxY, s.y);
    MinX = std::min(MinX, s.x);
    MinY = std::min(MinY, s.y);
  }
}

void BezierPathExtents(const TDoublePointArr& Points, double& MaxX, double& MaxY, double& MinX, double& MinY) {
  // With no points the four outputs stay as they were, so the caller must set them beforehand if
  // the path may be empty.
  if (Points.empty()) return;
  MaxX = MinX = Points[0].x;
  MaxY = MinY = Points[0].y;
  // A path too short for a piece skips the loop and keeps the extents of its first point.
  for (size_t k = 0; k + 3 < Points.size(); k += 3) {
    double ax, ay, ix, iy;
    BezierExtents(Points[k], Points[k + 1], Points[k + 2], Points[k + 3], ax, ay, ix, iy);
    MaxX = std::max(MaxX, ax);
    MaxY = std::max(MaxY, ay);
    MinX = std::min(MinX, ix);
    MinY = std::min(MinY, iy);
  }
}

void EllipticArcExtents(const TDoublePoint& Centre, TArcStyle Style, double RX, double RY, double StartAngle,
                        double EndAngle, double Rotation, double& MaxX, double& MaxY, double& MinX, double& MinY) {
  T2DPointArray arc;
  EllipticArcToBezier(arc, Centre.x, Centre.y, RX, RY, Rotation, StartAngle, EndAngle);
  // An arc that yields no curve, for instance from an angle that is not finite, leaves the outputs
  // unchanged.
  if (arc.empty()) return;
  TDoublePointArr path = ToDoublePointArr(arc);
  AppendArcClosing(path, Style, Centre);
  BezierPathExtents(path, MaxX, MaxY, MinX, MinY);
}

// ---------------------------------------------------------------------------

double NormalizeAngle(double A) {
  // Works in whole turns and brings the angle into -pi up to but not including pi. 3 pi / 2 is
  // 0.75 turns, becomes -0.25 and returns -pi / 2; both pi and -pi return -pi.
  const double q = A / (2 * kPi);
  double f = q - std::trunc(q);
  if (f < -0.5)
    f += 1;
  else if (f >= 0.5)
    f -= 1;
  return f * 2 * kPi;
}

void UnitArcToBezier(T2DPointArray& Points, double StartAngle, double EndAngle) {
  if (!std::isfinite(StartAngle) || !std::isfinite(EndAngle)) return;
  const double s = NormalizeAngle(StartAngle);
  double e = NormalizeAngle(EndAngle);
  // Equal angles mean a full turn, not an empty arc.
  if (s == e) e += 2 * kPi;
  // h is half the sweep, and adding pi to a negative one makes the arc run from start to end with
  // growing angle. From 0 to pi, the end normalises to -pi, h goes from -pi / 2 to pi / 2, and n =
  // 2 pieces of a quarter turn follow, each with h = pi / 4. A full turn takes four.
  double h = (e - s) / 2;
  if (h < 0) h += kPi;
  const int n = std::clamp(static_cast<int>(std::ceil(h * 4 / kPi)), 1, 4);
  if (n > 1) h /= n;
  // Leaves before the division by sn, which would be close to zero; Points is not touched.
  if (h < 1e-12) return;
  const double c = std::cos(h);
  const double sn = std::sin(h);
  // The handle length that puts the middle of the piece exactly on the circle; for a quarter turn
  // it is about 0.5523.
  const double k = 4 * (1 - c) / (3 * sn);
  // One piece laid symmetrically about the x axis, from -h to h. The loop below turns copies of it
  // into place.
  const T2DPoint piece[4] = {{c, -sn}, {c + k * sn, -sn + k * c}, {c + k * sn, sn - k * c}, {c, sn}};
  Points.assign(3 * n + 1, T2DPoint{});
  for (int i = 0; i < n; ++i) {
    // The middle angle of piece i. Its first point has the same index as the last point of piece i
    // - 1 and is simply written again.
    const double a = s + (2 * i + 1) * h;
    const double ca = std::cos(a);
    const double sa = std::sin(a);
    for (int j = 0; j < 4; ++j)
      Points[3 * i + j] = T2DPoint{piece[j].x * ca - piece[j].y * sa, piece[j].x * sa + piece[j].y * ca};
  }
}

void CircularArcToBezier(T2DPointArray& Points, double CX, double CY, double Radius, double StartAngle,
                         double EndAngle) {
  T2DPointArray unit;
  UnitArcToBezier(unit, StartAngle, EndAngle);
  if (unit.empty()) return;  // nothing to draw: the caller's array stays as it was
  Points = std::move(unit);
  const int high = static_cast<int>(Points.size()) - 1;
  ScalePoints2D(Points, high, Radius, Radius);
  TranslatePoints2D(Points, high, CX, CY);
}

void EllipticArcToBezier(T2DPointArray& Points, double CX, double CY, double RX, double RY, double Rotation,
                         double StartAngle, double EndAngle) {
  // The unit arc is stretched later, which shifts its angles, so they are corrected beforehand.
  // With RX = 2 and RY = 1, a direction of 45 degrees needs the parameter angle 63.4 degrees.
  // Equal radii need no correction.
  if (RX != RY) {
    // From polar angles to the ellipse's parameter angles.
    StartAngle = std::atan2(std::sin(StartAngle) * RX, std::cos(StartAngle) * RY);
    EndAngle = std::atan2(std::sin(EndAngle) * RX, std::cos(EndAngle) * RY);
  }
  T2DPointArray unit;
  UnitArcToBezier(unit, StartAngle, EndAngle);
  if (unit.empty()) return;
  Points = std::move(unit);
  const int high = static_cast<int>(Points.size()) - 1;
  // The order matters: scaling must happen along the unturned axes, and rotation while the centre
  // is still at the origin.
  ScalePoints2D(Points, high, RX, RY);
  RotatePoints2D(Points, high, Rotation);
  TranslatePoints2D(Points, high, CX, CY);
}

void RotatePoints2D(T2DPointArray& Points, int High, double Angle) {
  const double c = std::cos(Angle);
  const double s = std::sin(Angle);
  for (int i = 0; i <= ClampHigh(Points, High); ++i) {
    // A copy, because the new y needs the old x.
    const T2DPoint p = Points[i];
    Points[i] = T2DPoint{p.x * c - p.y * s, p.x * s + p.y * c};
  }
}

void ScalePoints2D(T2DPointArray& Points, int High, double SX, double SY) {
  for (int i = 0; i <= ClampHigh(Points, High); ++i) {
    Points[i].x *= SX;
    Points[i].y *= SY;
  }
}

void TranslatePoints2D(T2DPointArray& Points, int High, double DX, double DY) {
  for (int i = 0; i <= ClampHigh(Points, High); ++i) {
    Points[i].x += DX;
    Points[i].y += DY;
  }
}

TDoublePointArr ToDoublePointArr(const T2DPointArray& Points) {
  TDoublePointArr out;
  out.reserve(Points.size());
  for (const auto& p : Points) out.push_back(DoublePoint(p.x, p.y));
  return out;
}

void AppendArcClosing(TDoublePointArr& Points, TArcStyle Style, const TDoublePoint& Centre) {
  if (Points.empty()) return;
  // The ends are copied, as inserting may move the array's storage.
  const TDoublePoint last = Points.back();
  const TDoublePoint first = Points.front();
  const TDoublePoint c = DoublePoint(Centre.x, Centre.y);
  switch (Style) {
    case TArcStyle::asPie:
      // Straight sides are written as cubics whose control points sit on their ends: last, last,
      // c, c and then c, c, first, first. Adding points in threes keeps the 3n + 1 layout.
      Points.insert(Points.end(), {last, c, c, c, first, first});
      break;
    case TArcStyle::asChord:
      Points.insert(Points.end(), {last, first, first});
      break;
    case TArcStyle::asOpen:
      break;
  }
}

// ---------------------------------------------------------------------------

int BracketBezierRoot(const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2,
                      const TDoublePoint& P3, double& Lo, double& Hi, int Mode, const TDoublePoint& Target) {
  // Scans the range once for the first root. It returns 1 with an exact hit in Lo, 2 with the
  // enclosing step in Lo and Hi, or 0 with both unchanged. Mode 0 looks for the point Target;
  // other modes compare only its y, which suits a curve turned against a horizontal line.
  const double lo = Lo;
  const double hi = Hi;
  int prevSx = 0, prevSy = 0;
  double prevT = lo;
  TDoublePoint b;
  for (int i = 0; i <= kBezierSteps; ++i) {
    // The last sample is the range's end itself: lo + 500 * (hi - lo) / 500 can
    // round past it, and a sample beyond t = 1 evaluates to the origin.
    const double t = i == kBezierSteps ? hi : lo + i * (hi - lo) / kBezierSteps;
    BezierPointAt(P0, P1, P2, P3, b, t);
    const double dx = Target.x - b.x;
    const double dy = Target.y - b.y;
    const bool exact = Mode == 0 ? (dx == 0 && dy == 0) : dy == 0;
    if (exact) {
      Lo = t;
      return 1;
    }
    const int sx = ValueSign(dx);
    const int sy = ValueSign(dy);
    if (i >= 1) {
      // In mode 0 both coordinates must change sign within the same step, since passing the target
      // in x alone is not reaching it.
      const bool bracket = Mode == 0 ? (sx != prevSx && sy != prevSy) : sy != prevSy;
      if (bracket) {
        Lo = prevT;
        Hi = t;
        return 2;
      }
    }
    prevSx = sx;
    prevSy = sy;
    prevT = t;
  }
  return 0;
}

double BezierLineCrossing(const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2,
                          const TDoublePoint& P3, const TDoublePoint& A, const TDoublePoint& B) {
  const double ang = PointAngle(A, B);
  const Piece c = TurnedAbout(A, ang, P0, P1, P2, P3);
  // Finds the first meeting with the endless line through A and B; the point is then turned back
  // and accepted only if it lies near the segment itself.
  const double t = SettleRoot(c, 2, A);
  if (t == -1.0) return t;
  TDoublePoint back;
  RotatePointAbout(A, At(c, t), back, ang);
  return PointNearSegment(A, B, back, 2, 2) ? t : -1.0;
}

double BezierPointParameter(const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2,
                            const TDoublePoint& P3, const TDoublePoint& Target) {
  return SettleRoot(Piece{P0, P1, P2, P3}, 0, Target);
}

bool SegmentBezierIntersection(const TDoublePoint& A, const TDoublePoint& B, const TDoublePoint& P0,
                               const TDoublePoint& P1, const TDoublePoint& P2, const TDoublePoint& P3,
                               TDoublePointArr& Points, int& Count, bool Unbounded) {
  const double ang = PointAngle(A, B);
  const Piece c = TurnedAbout(A, ang, P0, P1, P2, P3);
  Points.clear();
  Count = 0;
  // A curve lying along the line overlaps it; that is no crossing.
  if (c.p0.y == A.y && c.p1.y == A.y && c.p2.y == A.y && c.p3.y == A.y) return false;
  // The root is only approximate, so y is set to the line's own height before turning back, which
  // puts the result on the line. For a bounded segment, points at A or B themselves are not
  // recorded.
  auto record = [&](double t) {
    TDoublePoint p = At(c, t);
    p.y = A.y;
    TDoublePoint back;
    RotatePointAbout(A, p, back, ang);
    back.z = 0;
    if (Unbounded || (PointNearSegment(A, B, back, 0.1, 1) && !SamePoint(back, A) && !SamePoint(back, B))) {
      Points.push_back(back);
      ++Count;
    }
  };
  double lo = 0.0, hi = 1.0;
  int calls = 0, roots = 0;
  while (lo < hi && roots < kMaxLineRoots) {
    const int r = BracketBezierRoot(c.p0, c.p1, c.p2, c.p3, lo, hi, 2, A);
    ++calls;
    if (r == 0) break;
    if (r == 1) {
      const double t = lo;
      record(t);
      ++roots;
      // Starting again at t would find the same exact hit, so the search moves on by a small step.
      // If that passes 1, the loop ends.
      lo = t + kRootWidth;
      hi = 1.0;
      // The scan limit applies to each root separately, so the count starts anew.
      calls = 0;
    } else if (hi - lo < kRootWidth || calls > 10) {
      // Until the bracket is narrow enough or the scans run out, the loop just scans again inside
      // lo and hi.
      record((lo + hi) / 2);
      ++roots;
      // Goes on from the bracket's far end, where the sign has already changed, so this root is
      // not counted twice.
      lo = hi;
      hi = 1.0;
      calls = 0;
    }
  }
  return Count > 0;
}

bool SplitBezierAtLine(const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2,
                       const TDoublePoint& P3, TDoublePoint& Split, TDoublePoint& A1, TDoublePoint& A2,
                       TDoublePoint& B1, TDoublePoint& B2, double T, const TDoublePoint& LineA,
                       const TDoublePoint& LineB) {
  // A T within 0..1 is used as it is; any other value, such as -1, asks for a search. If that
  // finds nothing, the outputs stay unchanged.
  if (!InUnitRange(T)) T = BezierLineCrossing(P0, P1, P2, P3, LineA, LineB);
  if (!InUnitRange(T)) return false;
  SplitAt(P0, P1, P2, P3, Split, A1, A2, B1, B2, T);
  return true;
}

bool SplitBezierAtPoint(const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2,
                        const TDoublePoint& P3, TDoublePoint& Split, TDoublePoint& A1, TDoublePoint& A2,
                        TDoublePoint& B1, TDoublePoint& B2, double T) {
  // Split serves twice: on entry it is the point to look for when T is out of range, and on
  // success it receives the split point.
  if (!InUnitRange(T)) T = BezierPointParameter(P0, P1, P2, P3, Split);
  if (!InUnitRange(T)) return false;
  SplitAt(P0, P1, P2, P3, Split, A1, A2, B1, B2, T);
  return true;
}

void OffsetBezier(const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2, const TDoublePoint& P3,
                  TDoublePointArr& Points, double Dist) {
  // All samples are taken before Points is replaced, so the control points may themselves be
  // elements of Points.
  TDoublePointArr s(kBezierSteps + 1);
  for (int i = 0; i <= kBezierSteps; ++i) BezierPointAtStep(P0, P1, P2, P3, s[i], i, kBezierSteps);
  Points.assign(kBezierSteps + 1, TDoublePoint{});
  for (int i = 0; i < kBezierSteps; ++i) {
    TDoublePoint m, n;
    OffsetSegment(s[i], s[i + 1], m, n, Dist);
    m.z = 0;
    n.z = 0;
    if (i == 0) {
      Points[0] = m;
    } else {
      TDoublePoint x;
      // Neighbouring offset chords rarely meet end to end. Where the previous one, Points[i - 1]
      // to Points[i], crosses the new one, the crossing becomes the joint; otherwise the new
      // chord's start does.
      Points[i] = SegmentCrossPoint(Points[i - 1], Points[i], m, n, x, false, false) ? x : m;
    }
    Points[i + 1] = n;
  }
}

// ---------------------------------------------------------------------------

double StepAlongLine(const TDoublePoint& A, const TDoublePoint& B, double& Travelled, double Step,
                     const TDoublePoint& Current, TDoublePoint& Next) {
  // Coinciding ends give no direction, so Next and Travelled are left alone.
  if (A.x == B.x && A.y == B.y) return Step;
  if (A.x != B.x && A.y != B.y) {
    const double len = std::hypot(B.x - A.x, B.y - A.y);
    // Slanted lines measure from A through Travelled, while the two axis-parallel cases step from
    // Current and leave Travelled as it is. From (0, 0) to (30, 40) with Travelled 10 and Step 5,
    // f = 15 / 50 = 0.3 and Next is (9, 12). Nothing stops f from going past 1, so Next can lie
    // beyond B.
    const double f = (Travelled + Step) / len;
    Next = DoublePoint(A.x + f * (B.x - A.x), A.y + f * (B.y - A.y));
    Travelled += Step;
  } else if (A.y == B.y) {
    Next = DoublePoint(A.x < B.x ? Current.x + Step : Current.x - Step, Current.y);
  } else {
    Next = DoublePoint(Current.x, A.y < B.y ? Current.y + Step : Current.y - Step);
  }
  return Step;
}

double StepAlongBezier(const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2,
                       const TDoublePoint& P3, int N, bool Flag, TDoublePoint& Found, TDoublePoint& First,
                       int& Index, double MinDist) {
  double d = 0.0;
  TDoublePoint last{};
  for (int i = Index; i <= N; ++i) {
    TDoublePoint s;
    BezierPointAtStep(P0, P1, P2, P3, s, i, N);
    last = s;
    if (i == Index) {
      First = s;
      continue;
    }
    // The straight distance from the first sample, not the length along the curve.
    d = std::hypot(s.x - First.x, s.y - First.y);
    if (!Flag && d >= MinDist) {
      // Index moves to the sample found, so a following call can continue from there. The distance
      // is rounded only on this path.
      Index = i;
      Found = s;
      return std::nearbyint(d);
    }
  }
  // Reached when Flag is set or no sample is far enough: the walk ends at N, and d is the distance
  // from First to the last sample. An Index beyond N skips the loop and gives a zero point and
  // distance 0.
  Index = N;
  Found = last;
  return d;
}

void BezierPointFromStart(const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2,
                          const TDoublePoint& P3, TDoublePoint& R, int N, double MinDist) {
  // P0 is the answer when N is not positive or no sample lies MinDist away.
  R = P0;
  if (N <= 0) return;
  TDoublePoint s0, s;
  BezierPointAtStep(P0, P1, P2, P3, s0, 0, N);
  for (int i = 0; i <= N; ++i) {
    BezierPointAtStep(P0, P1, P2, P3, s, i, N);
    if (std::hypot(s.x - s0.x, s.y - s0.y) >= MinDist) {
      R = s;
      return;
    }
  }
}

void BezierPointFromEnd(const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2,
                        const TDoublePoint& P3, TDoublePoint& R, int N, double MinDist) {
  // The fallback is P0 here too, so a curve that stays within MinDist of its end gives its start
  // point.
  R = P0;
  if (N <= 0) return;
  TDoublePoint sn, s;
  BezierPointAtStep(P0, P1, P2, P3, sn, N, N);
  // Walks backwards so that the sample nearest the end in parameter order is the one taken.
  for (int i = N; i >= 0; --i) {
    BezierPointAtStep(P0, P1, P2, P3, s, i, N);
    if (std::hypot(s.x - sn.x, s.y - sn.y) >= MinDist) {
      R = s;
      return;
    }
  }
}

}  // namespace orv

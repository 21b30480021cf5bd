// Non-finite and extreme coordinates must neither crash, hang nor reach an
// integer conversion; run under the sanitizers.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "foundation/geom/curves.h"
#include "foundation/geom/geometry.h"

namespace orv {
namespace {

// Ordered comparisons with NaN are false, so a guard written as x < lo || x > hi lets it through.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// No result is compared; a routine passes by returning, so new routines only need a call inside
// the loop.
TEST(GeometryHostileInput, EveryRoutineReturns) {
  // Squaring 1e308 overflows to infinity and squaring 1e-300 underflows to 0, so a squared length
  // can vanish although the points differ.
  const std::vector<double> values = {0, 1, -1, 1e-300, 1e308, -1e308, kNan, kInf, -kInf};
  for (double v : values) {
    // v lands in x, in y and in both. For v = 1 the three points coincide in the plane, which adds
    // zero-length segments to the extreme values.
    const TDoublePoint a = DoublePoint3(v, 1, v), b = DoublePoint(1, v), c = DoublePoint(v, v),
                       o = DoublePoint(0, 0);
    TDoublePoint r, r2, r3, r4, r5;
    int count = 0;
    double x = v, y = 1, m = 0, k = 0;
    TPoint ri;

    (void)PointDistance(a, b, false);
    (void)PointAngle(a, b);
    (void)EnclosedArea({a, b, c});
    InterpolatePoint(a, b, r, v);
    PointAtDistance(a, DoublePoint3(1, 2, 3), false, r, v);
    MovePointToward(a, b, r, v);
    OffsetPerpendicular(a, b, c, r, v);
    // Converting NaN or an out-of-range double to an integer is undefined in C++, so both values
    // go through the rounding helpers first.
    RotateIntPoint(SafeRound(v), TPoint{1, 2}, RoundPoint(c), ri);
    (void)MirrorPoint(c, a, b);
    TangentControlPoints(a, b, c, r, r2, true);
    ArcCenterFromChord(a, b, r, v);
    (void)LineEquation(a, b, m, k);
    (void)PerpendicularBisector(a, b, m, k);
    ProjectToLine(a, b, x, y);
    (void)DistanceToSegment(a, b, c);
    SnapToBisector(o, b, x, y);
    ProjectToBisector(o, b, x, y);
    (void)SegmentCrossPoint(a, b, c, o, r, true, true);
    (void)SegmentCircleIntersection(a, b, o, v, r, r2, count, false);
    (void)CircleCircleIntersection(o, a, v, 1, r, r2, count);
    (void)SegmentEllipseIntersection(a, b, o, v, 2, v, r, r2, count, false);
    (void)SegmentRegion(a, b);
    (void)RotatedRectRegion(a, v, v, v);
    IsometricProject(a, 1, r, v, v);
    IsometricUnproject(a, r, v, v);

    (void)PointNearBezier(a, b, c, o, c);
    (void)PointNearCircle(v, v, 0, 0, v);
    (void)PointNearEllipse(v, 1, 0, 0, v, 1, v);
    (void)PointNearArc(c, o, TArcStyle::asPie, v, v, 1);
    double ax = 0, ay = 0, ix = 0, iy = 0;
    BezierExtents(a, b, c, o, ax, ay, ix, iy);
    EllipticArcExtents(a, TArcStyle::asChord, v, 2, v, 1, v, ax, ay, ix, iy);
    T2DPointArray arc;
    // Subtracting a full turn from 1e308 leaves it unchanged, so a loop that reduces angles that
    // way would never end.
    UnitArcToBezier(arc, v, 1);
    EllipticArcToBezier(arc, v, 0, v, 1, v, 0, 1);
    TDoublePointArr pts;
    (void)BezierLineCrossing(a, b, c, o, o, b);
    (void)BezierPointParameter(a, b, c, o, c);
    (void)SegmentBezierIntersection(o, b, a, b, c, o, pts, count, true);
    (void)SplitBezierAtLine(a, b, c, o, r, r2, r3, r4, r5, -1, o, b);
    // r is an input here, the point to split at, so it is set again after the call above used it
    // for output.
    r = c;
    (void)SplitBezierAtPoint(a, b, c, o, r, r2, r3, r4, r5, -1);
    OffsetBezier(a, b, c, o, pts, v);
    double travelled = 0;
    StepAlongLine(a, b, travelled, v, c, r);
    int index = 0;
    (void)StepAlongBezier(a, b, c, o, 20, false, r, r2, index, v);
    // No comparison can show that a NaN distance has been reached; the count of 20 is the finite
    // bound on the walk.
    BezierPointFromStart(a, b, c, o, r, 20, v);
    BezierPointFromEnd(a, b, c, o, r, 20, v);
  }
  SUCCEED();
}

}  // namespace
}  // namespace orv

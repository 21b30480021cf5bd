/*
 * Checks plane geometry and cubic Bezier routines against figures small enough to work out by
 * hand, such as 3-4-5 triangles, quarter arcs and an arch with its top at (5, 7.5). The cases
 * share no state with one another. Within a case, output variables such as r, r1, r2 and count are
 * reused from call to call, so the expectations on a result must stay directly behind the call
 * that wrote it. Many pairs of calls sit on either side of a limit and pin down whether the limit
 * itself counts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/geom/curves.h"
#include "foundation/geom/geometry.h"
#include "tests/foundation/geom/geom_test_util.h"

namespace orv {
namespace {

using test::NearPoint;
constexpr double kPi = 3.14159265358979323846;

// A straight diagonal piece from (0, 0) to (10, 10) crosses a horizontal line
// once. The scan after a root runs up to t = 1; its last sample must not step
// past the end of the curve (a sample beyond t = 1 evaluates to the origin and
// would look like a second crossing near the end of the curve).
TEST(BezierRoots, OneCrossingOfAStraightPieceGivesOnePoint) {
  // Control points at thirds of the chord make the cubic uniform, B(t) = (10t, 10t), so the line
  // at height y must be met at exactly (y, y).
  const TDoublePoint p0 = DoublePoint(0, 0), p1 = DoublePoint(10.0 / 3, 10.0 / 3),
                     p2 = DoublePoint(20.0 / 3, 20.0 / 3), p3 = DoublePoint(10, 10);
  int failures = 0;
  // The last line lies at 4999 * 0.0019937 = 9.9665, so the lines all stay strictly between the
  // ends and one crossing is the right answer throughout.
  for (int k = 1; k < 5000; ++k) {
    const double y = k * 0.0019937;  // lines across the whole height
    TDoublePointArr pts;
    int count = -1;
    const bool hit = SegmentBezierIntersection(DoublePoint(-100, y), DoublePoint(100, y), p0, p1, p2, p3, pts,
                                               count, true);
    // The order matters: pts[0] is read only once hit and count == 1 are known.
    if (!hit || count != 1 || !NearPoint(pts[0], y, y, 1e-4)) {
      ++failures;
      ADD_FAILURE() << "line y = " << y << ": count " << count;
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(GeometryKit, TolerancesAndDistances) {
  // The straight distance here is about 0.028, so the 0.02 tolerance applies to each axis
  // separately. The next check shows that a difference of exactly 0.02 is already outside.
  EXPECT_TRUE(SamePoint(DoublePoint(0, 0), DoublePoint(0.0199, -0.0199)));
  EXPECT_FALSE(SamePoint(DoublePoint(0, 0), DoublePoint(0.02, 0)));
  EXPECT_TRUE(ValuesClose(1.0, 1.0009));
  EXPECT_FALSE(ValuesClose(1.0, 1.0011));
  // The true distance is about 0.021, yet exactly 0 is expected, because neither axis differs by
  // as much as 0.02.
  EXPECT_EQ(PointDistance(DoublePoint(0, 0), DoublePoint(0.015, 0.015), false), 0.0);
  // The flag leaves z out: sqrt(9 + 16 + 144) = 13 with it, sqrt(9 + 16) = 5 without.
  EXPECT_DOUBLE_EQ(PointDistance(DoublePoint3(0, 0, 0), DoublePoint3(3, 4, 12), false), 13.0);
  EXPECT_DOUBLE_EQ(PointDistance(DoublePoint3(0, 0, 0), DoublePoint3(3, 4, 12), true), 5.0);
  // Angles are expected as positive values up to a full turn, where atan2 alone would give -pi / 2
  // for straight down.
  EXPECT_DOUBLE_EQ(PointAngle(DoublePoint(0, 0), DoublePoint(0, -5)), 3 * kPi / 2);
  EXPECT_DOUBLE_EQ(PointAngle(DoublePoint(1, 1), DoublePoint(-1, -1)), 5 * kPi / 4);
  EXPECT_DOUBLE_EQ(PointAngle(DoublePoint(1, 1), DoublePoint(2, 0)), 7 * kPi / 4);
  // Counterclockwise from B->A to B->C, not normalised.
  EXPECT_DOUBLE_EQ(VertexAngle(DoublePoint(0, 1), DoublePoint(0, 0), DoublePoint(1, 0)), -kPi / 2);
}

TEST(GeometryKit, TurnsMirrorsScalesAndOffsets) {
  TDoublePoint r;
  // The offset (1, 0) from the centre turns into (0, 1), giving (1, 2). The z of 7 comes from the
  // turned point, not from the centre.
  RotatePointAbout(DoublePoint(1, 1), DoublePoint3(2, 1, 7), r, kPi / 2);
  EXPECT_TRUE(NearPoint(r, 1, 2));
  EXPECT_EQ(r.z, 7.0);
  TPoint ri;
  // The angle is an integer in tenths of a degree, so 900 is the quarter turn.
  RotateIntPoint(900, TPoint{0, 0}, TPoint{10, 0}, ri);  // screen y down: a quarter turn ends at y = -10
  EXPECT_EQ(ri, (TPoint{0, -10}));
  // Mirroring in the line y = x swaps the coordinates. The next axis, x = 1, is vertical and has
  // no finite slope, so it covers the case a slope formula cannot handle.
  EXPECT_TRUE(NearPoint(MirrorPoint(DoublePoint(2, 0), DoublePoint(0, 0), DoublePoint(1, 1)), 0, 2));
  EXPECT_TRUE(NearPoint(MirrorPoint(DoublePoint(2, 5), DoublePoint(1, 0), DoublePoint(1, 9)), 0, 5));
  // Only the offset from the centre (10, 10) is scaled: 10 + 2 * 2 = 14 and 10 + 4 * 0.5 = 12,
  // while z passes through unscaled.
  ScalePoint(DoublePoint(10, 10), DoublePoint3(12, 14, 3), r, 2, 0.5);
  EXPECT_TRUE(NearPoint(r, 14, 12));
  EXPECT_EQ(r.z, 3.0);
  TDoublePoint a2, b2;
  OffsetSegment(DoublePoint(0, 0), DoublePoint(10, 0), a2, b2, 2);  // left of +x is +y
  EXPECT_TRUE(NearPoint(a2, 0, 2));
  EXPECT_TRUE(NearPoint(b2, 10, 2));
  OffsetPerpendicular(DoublePoint(0, 0), DoublePoint(0, 10), DoublePoint(0, 5), r, 3);  // left of +y is -x
  EXPECT_TRUE(NearPoint(r, -3, 5));
  TDoublePoint c;
  // The centre lies (chord / 2) / tan(angle / 2) from the chord: 5 / tan(pi / 4) = 5. For 3 * pi /
  // 2 the tangent is -1, which moves the centre to the other side.
  ArcCenterFromChord(DoublePoint(0, 0), DoublePoint(10, 0), c, kPi / 2);  // below pi: right of P1->P2
  EXPECT_TRUE(NearPoint(c, 5, -5));
  ArcCenterFromChord(DoublePoint(0, 0), DoublePoint(10, 0), c, 3 * kPi / 2);
  EXPECT_TRUE(NearPoint(c, 5, 5));
}

TEST(GeometryKit, IntersectionBoundsAndTouches) {
  TDoublePoint r;
  // Diagonals of a square cross at its centre.
  EXPECT_TRUE(SegmentCrossPoint(DoublePoint(0, 0), DoublePoint(10, 10), DoublePoint(0, 10), DoublePoint(10, 0), r,
                                false, false));
  EXPECT_TRUE(NearPoint(r, 5, 5, 1e-6));
  // A crossing beyond the second segment counts only unbounded.
  EXPECT_FALSE(SegmentCrossPoint(DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(20, -5), DoublePoint(20, 5), r,
                                 false, false));
  // The lines meet at (20, 0), inside the vertical segment but 10 past the end of the horizontal
  // one.
  EXPECT_TRUE(SegmentCrossPoint(DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(20, -5), DoublePoint(20, 5), r,
                                true, false));
  EXPECT_TRUE(NearPoint(r, 20, 0));
  // Shared end P2 = P3: never, even with Touch.
  EXPECT_FALSE(SegmentCrossPoint(DoublePoint(0, 0), DoublePoint(5, 5), DoublePoint(5, 5), DoublePoint(10, 0), r,
                                 false, true));
  // Shared end P1 = P4 is not refused up front: Touch decides.
  EXPECT_FALSE(SegmentCrossPoint(DoublePoint(0, 0), DoublePoint(5, 5), DoublePoint(-5, 5), DoublePoint(0, 0), r,
                                 false, false));
  EXPECT_TRUE(SegmentCrossPoint(DoublePoint(0, 0), DoublePoint(5, 5), DoublePoint(-5, 5), DoublePoint(0, 0), r,
                                false, true));
  EXPECT_TRUE(NearPoint(r, 0, 0, 1e-6));

  TDoublePoint r1, r2;
  int count = -1;
  EXPECT_TRUE(SegmentCircleIntersection(DoublePoint(-10, 0), DoublePoint(10, 0), DoublePoint(0, 0), 5, r1, r2, count,
                                        false));
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(NearPoint(r1, 5, 0));  // dy = 0: sign +1, R1 takes +dx
  EXPECT_TRUE(NearPoint(r2, -5, 0));
  // The segment runs from the centre to a point exactly on the circle, and that end does not count
  // as a hit. Since count was 2 before, the 0 also shows that a miss resets it.
  EXPECT_FALSE(SegmentCircleIntersection(DoublePoint(0, 0), DoublePoint(5, 0), DoublePoint(0, 0), 5, r1, r2, count,
                                         false));
  EXPECT_EQ(count, 0);
  // A count of 2 has to include (-5, 0), which lies behind the segment's start, so the last
  // argument lifts the segment's bounds.
  EXPECT_TRUE(SegmentCircleIntersection(DoublePoint(0, 0), DoublePoint(5, 0), DoublePoint(0, 0), 5, r1, r2, count,
                                        true));
  EXPECT_EQ(count, 2);
  // The distance 10 equals the sum of the radii, so the circles only touch, and touching is
  // expected to report nothing.
  EXPECT_FALSE(CircleCircleIntersection(DoublePoint(0, 0), DoublePoint(10, 0), 5, 5, r1, r2, count));
  EXPECT_EQ(count, 0);
  // The common chord lies halfway, at y = 4, and its half length is sqrt(25 - 16) = 3.
  EXPECT_TRUE(CircleCircleIntersection(DoublePoint(0, 0), DoublePoint(0, 8), 5, 5, r1, r2, count));
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(NearPoint(r1, -3, 4, 1e-9));  // +c/2 in the turned frame is to the left of C1->C2
  EXPECT_TRUE(NearPoint(r2, 3, 4, 1e-9));
  // The quarter turn puts the short half axis along x, so the hits are at x = 5 and -5 rather than
  // 10 and -10. The check on abs accepts either order.
  EXPECT_TRUE(SegmentEllipseIntersection(DoublePoint(-20, 0), DoublePoint(20, 0), DoublePoint(0, 0), 10, 5, kPi / 2,
                                         r1, r2, count, false));
  EXPECT_EQ(count, 2);
  EXPECT_NEAR(std::abs(r1.x), 5, 1e-9);
  EXPECT_NEAR(r1.y, 0, 1e-9);
}

TEST(GeometryKit, RectangleTests) {
  const TDoubleRect cross1 = DoubleRect(0, 4, 10, 6), cross2 = DoubleRect(4, 0, 6, 10);
  EXPECT_TRUE(RectsIntersect(cross1, cross2));  // no corner inside the other: edges cross
  EXPECT_TRUE(RectsIntersect(DoubleRect(10, 10, 0, 0), DoubleRect(10, 10, 20, 20)));  // shared corner
  EXPECT_FALSE(RectsIntersect(DoubleRect(0, 0, 10, 10), DoubleRect(11, 0, 20, 10)));
  // The segments meet only at the end point (10, 5), which counts.
  EXPECT_TRUE(AxisSegmentsCross(DoublePoint(0, 5), DoublePoint(10, 5), DoublePoint(10, 0), DoublePoint(10, 9)));
  // These would cross at (3, 5.3), but the first one is slanted and the routine accepts only
  // axis-parallel segments.
  EXPECT_FALSE(AxisSegmentsCross(DoublePoint(0, 5), DoublePoint(10, 6), DoublePoint(3, 0), DoublePoint(3, 9)));
  EXPECT_TRUE(PointInRect(DoublePoint(0, 0), DoubleRect(0, 0, 1, 1)));
  EXPECT_FALSE(PointInRect(DoublePoint(0.5, 0.5), DoubleRect(1, 1, 0, 0)));  // unordered: as given
}

TEST(CurveGeometry, ArcPiecesAndControlPoints) {
  // One cubic covers at most a quarter turn and neighbours share an end, so n pieces give 3n + 1
  // points. Equal angles mean a full turn (4 pieces, 13 points), and an end below the start wraps
  // round: from pi / 4 to -pi / 4 is 3 * pi / 2, hence 3 pieces and 10 points.
  const struct {
    double s, e;
    size_t points;
  } table[] = {{0, kPi / 2, 4}, {0, 0, 13}, {0, kPi, 7}, {kPi / 4, -kPi / 4, 10}, {0, 0.1, 4}};
  for (const auto& row : table) {
    T2DPointArray pts;
    UnitArcToBezier(pts, row.s, row.e);
    EXPECT_EQ(pts.size(), row.points) << row.s << " " << row.e;
  }
  T2DPointArray q;
  UnitArcToBezier(q, 0, kPi / 2);
  // About 0.5523, the handle length that puts the middle of the cubic on the circle: (4 + 3k) / 8
  // = sqrt(2) / 2.
  const double k = 4 * (std::sqrt(2.0) - 1) / 3;
  ASSERT_EQ(q.size(), 4u);
  EXPECT_NEAR(q[0].x, 1, 1e-12);
  EXPECT_NEAR(q[0].y, 0, 1e-12);
  EXPECT_NEAR(q[1].x, 1, 1e-12);
  EXPECT_NEAR(q[1].y, k, 1e-12);
  EXPECT_NEAR(q[2].x, k, 1e-12);
  EXPECT_NEAR(q[2].y, 1, 1e-12);
  EXPECT_NEAR(q[3].x, 0, 1e-12);
  EXPECT_NEAR(q[3].y, 1, 1e-12);
  // Ellipse: a polar angle of 45 degrees on RX = 2, RY = 1 ends on the ray y = x.
  T2DPointArray e;
  // Taken as the ellipse parameter, pi / 4 would end at offset (1.414, 0.707). As a polar angle it
  // ends near (0.894, 0.894), which the equal offsets below confirm.
  EllipticArcToBezier(e, 10, 20, 2, 1, 0, 0, kPi / 4);
  ASSERT_FALSE(e.empty());
  EXPECT_NEAR(e.back().x - 10, e.back().y - 20, 1e-12);
  EXPECT_NEAR(e.front().x, 12, 1e-12);
  // The range is half open: pi itself maps to -pi.
  EXPECT_DOUBLE_EQ(NormalizeAngle(kPi), -kPi);
  EXPECT_NEAR(NormalizeAngle(-3 * kPi / 2), kPi / 2, 1e-12);
}

TEST(CurveGeometry, ExtentsHitsSplitsAndSteps) {
  // An arch with x = 30t^2 - 20t^3 and y = 30t(1 - t). Its top is 7.5, below the control points at
  // 10, so extents taken from the control points would fail.
  const TDoublePoint p0 = DoublePoint(0, 0), p1 = DoublePoint(0, 10), p2 = DoublePoint(10, 10), p3 = DoublePoint(10, 0);
  double ax, ay, ix, iy;
  BezierExtents(p0, p1, p2, p3, ax, ay, ix, iy);
  EXPECT_DOUBLE_EQ(ax, 10);
  EXPECT_DOUBLE_EQ(ay, 7.5);  // t = 0.5 is sample 250
  EXPECT_DOUBLE_EQ(ix, 0);
  EXPECT_DOUBLE_EQ(iy, 0);
  // The band is 0.3 per axis: this point differs from the top (5, 7.5) by 0.3 in both x and y and
  // still counts, while 0.31 in y alone does not.
  EXPECT_TRUE(PointNearBezier(p0, p1, p2, p3, DoublePoint(5.3, 7.8)));
  EXPECT_FALSE(PointNearBezier(p0, p1, p2, p3, DoublePoint(5, 7.81)));
  TDoublePoint s, a1, a2, b1, b2;
  // A parameter of 0.5 is used as given and the line's points play no part. The expected handles
  // are repeated midpoints: (0, 5), (5, 10), (10, 5), then (2.5, 7.5), (7.5, 7.5), then the split
  // point.
  ASSERT_TRUE(SplitBezierAtLine(p0, p1, p2, p3, s, a1, a2, b1, b2, 0.5, TDoublePoint{}, TDoublePoint{}));
  EXPECT_TRUE(NearPoint(s, 5, 7.5));
  EXPECT_TRUE(NearPoint(a1, 0, 5));
  EXPECT_TRUE(NearPoint(a2, 2.5, 7.5));
  EXPECT_TRUE(NearPoint(b1, 7.5, 7.5));
  EXPECT_TRUE(NearPoint(b2, 10, 5));
  // A parameter of -1 makes the routine look for the crossing with the line. The line y = 20
  // passes above the arch, so there is nothing to split.
  EXPECT_FALSE(SplitBezierAtLine(p0, p1, p2, p3, s, a1, a2, b1, b2, -1, DoublePoint(0, 20), DoublePoint(10, 20)));
  ASSERT_TRUE(SplitBezierAtLine(p0, p1, p2, p3, s, a1, a2, b1, b2, -1, DoublePoint(5, -5), DoublePoint(5, 20)));
  EXPECT_TRUE(NearPoint(s, 5, 7.5, 1e-4));
  TDoublePointArr off;
  OffsetBezier(DoublePoint(0, 0), DoublePoint(10.0 / 3, 0), DoublePoint(20.0 / 3, 0), DoublePoint(10, 0), off, 1);
  // 500 steps with both ends included.
  ASSERT_EQ(off.size(), 501u);
  EXPECT_TRUE(NearPoint(off.front(), 0, 1, 1e-9));
  EXPECT_TRUE(NearPoint(off.back(), 10, 1, 1e-9));
  TDoublePoint r;
  // The control polygon is only 30 long and the curve cannot be longer, so a distance of 100 runs
  // out and stops at the start point.
  BezierPointFromEnd(p0, p1, p2, p3, r, 10, 100);
  EXPECT_TRUE(NearPoint(r, 0, 0));
  // Ten steps of length 1 each: 2.5 is first reached after the third, and the result is that
  // sample, not a point interpolated at 2.5.
  BezierPointFromStart(DoublePoint(0, 0), DoublePoint(10.0 / 3, 0), DoublePoint(20.0 / 3, 0), DoublePoint(10, 0), r,
                       10, 2.5);
  EXPECT_TRUE(NearPoint(r, 3, 0, 1e-9));
  double travelled = 0;
  TDoublePoint next;
  // The step continues from (7, 0), not from the line's start, towards its end. travelled carries
  // over into the next call, so the order of these two calls matters.
  EXPECT_EQ(StepAlongLine(DoublePoint(10, 0), DoublePoint(0, 0), travelled, 2, DoublePoint(7, 0), next), 2);
  EXPECT_TRUE(NearPoint(next, 5, 0));
  EXPECT_EQ(travelled, 0);
  EXPECT_EQ(StepAlongLine(DoublePoint(0, 0), DoublePoint(3, 4), travelled, 5, TDoublePoint{}, next), 5);
  EXPECT_TRUE(NearPoint(next, 3, 4, 1e-12));
  EXPECT_EQ(travelled, 5);
  TDoublePoint found, first;
  int index = 0;
  const double d = StepAlongBezier(DoublePoint(0, 0), DoublePoint(10.0 / 3, 0), DoublePoint(20.0 / 3, 0),
                                   DoublePoint(10, 0), 10, false, found, first, index, 2.5);
  EXPECT_EQ(d, 3);
  EXPECT_EQ(index, 3);
  EXPECT_TRUE(NearPoint(found, 3, 0, 1e-9));
}

TEST(CurveGeometry, ArcClosingPieces) {
  const TDoublePoint c = DoublePoint(100, 50);
  // Quarter arc of radius 10 from +x to +y; the pie's radii end at the centre.
  const struct {
    TArcStyle style;
    double x, y;
    bool hit;
  } table[] = {{TArcStyle::asPie, 100, 55, true},   {TArcStyle::asPie, 105, 50, true},
               {TArcStyle::asOpen, 100, 55, false}, {TArcStyle::asOpen, 105, 50, false},
               {TArcStyle::asChord, 105, 55, true}, {TArcStyle::asChord, 100, 55, false},
               {TArcStyle::asOpen, 107.0710678, 57.0710678, true}};
  // The points are the middles of the two radii, the middle (105, 55) of the chord from (110, 50)
  // to (100, 60), and the arc's 45 degree point, 10 * 0.70710678 from the centre on both axes. A
  // style must accept its own closing lines and refuse those of the others.
  for (const auto& row : table)
    EXPECT_EQ(PointNearArc(DoublePoint(row.x, row.y), c, row.style, 10, 0, kPi / 2), row.hit)
        << static_cast<int>(row.style) << " " << row.x << " " << row.y;
  double ax = -1, ay = -1, ix = -1, iy = -1;
  EllipticArcExtents(c, TArcStyle::asPie, 10, 10, 0, kPi / 2, 0, ax, ay, ix, iy);
  EXPECT_NEAR(ax, 110, 1e-9);
  EXPECT_NEAR(ay, 60, 1e-9);
  EXPECT_NEAR(ix, 100, 1e-9);  // the centre closes the pie
  EXPECT_NEAR(iy, 50, 1e-9);
  EllipticArcExtents(c, TArcStyle::asOpen, 10, 10, 0, kPi / 2, 0, ax, ay, ix, iy);
  EXPECT_NEAR(ix, 100, 1e-9);  // the arc's own end (100, 60)
  EXPECT_NEAR(iy, 50, 1e-9);   // and its start (110, 50)
  // A relative band of +-10 % of the squared radius; no radius, no hit.
  EXPECT_FALSE(PointNearCircle(3, 0, 0, 0, 2));  // q = 2.25
  // q is the squared distance over the squared radius, here 4 / 4 = 1, in the middle of the band.
  EXPECT_TRUE(PointNearCircle(0, 2, 0, 0, 2));
  EXPECT_FALSE(PointNearCircle(1, 1, 0, 0, 0));
}

}  // namespace
}  // namespace orv

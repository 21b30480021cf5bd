/*
 * Checks the point, segment, line, circle and ellipse functions with inputs whose answers follow
 * from simple triangles or symmetry. Tables drive the cases that share a call, and outputs are
 * often preset to odd values so that a test can tell a written result from an untouched one. Two
 * tolerances shape many expectations: points closer than 0.02 on both axes count as equal, and
 * values about 0.001 apart count as close. LineEquation and PerpendicularBisector return slope and
 * intercept, which the matching Kind functions then need to classify the line. The last test
 * repeats many of the calls with degenerate input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "foundation/geom/geometry.h"
#include "tests/foundation/geom/geom_test_util.h"

namespace orv {
namespace {

using test::FinitePoint;
using test::NearPoint;
constexpr double kPi = std::numbers::pi;

TEST(GeometryKit, TolerancesAndSigns) {
  // The limit holds for each axis and not for the distance: these points are 0.028 apart and still
  // count as the same. It is exclusive, as the next line shows.
  EXPECT_TRUE(SamePoint(DoublePoint(0, 0), DoublePoint(0.0199, -0.0199)));
  EXPECT_FALSE(SamePoint(DoublePoint(0, 0), DoublePoint(0.02, 0)));
  EXPECT_TRUE(SamePoint(DoublePoint3(1, 1, 0), DoublePoint3(1, 1, 50)));  // z ignored
  EXPECT_TRUE(ValuesClose(1, 1.0009));
  EXPECT_FALSE(ValuesClose(1, 1.0011));
  EXPECT_EQ(ValueSign(-3), -1);
  EXPECT_EQ(ValueSign(0), 0);
  // Zero counts as positive here, so the result can be used as a factor without wiping out a
  // product; ValueSign keeps the zero.
  EXPECT_EQ(NonZeroSign(0), 1);
  EXPECT_EQ(NonZeroSign(-0.1), -1);
  // The two bounds may come in either order, and both belong to the range.
  EXPECT_TRUE(ValueBetween(2, 3, 1));
  EXPECT_TRUE(ValueBetween(3, 3, 1));
  EXPECT_FALSE(ValueBetween(3.01, 3, 1));
  // Cuts after four decimals. Rounding down instead would turn -1.23456789 into -1.2346.
  const TDoublePoint t = TruncatePoint(DoublePoint3(1.23456789, -1.23456789, 5));
  EXPECT_DOUBLE_EQ(t.x, 1.2345);
  EXPECT_DOUBLE_EQ(t.y, -1.2345);  // towards zero
  EXPECT_EQ(t.z, 0);
}

TEST(GeometryKit, DistancesAndAngles) {
  // Points that count as the same are at distance 0, although these are about 0.021 apart.
  EXPECT_EQ(PointDistance(DoublePoint(0, 0), DoublePoint(0.015, 0.015), false), 0);
  // The last argument leaves z out: 3, 4 and 12 give 13 in space, and 5 in the plane on the next
  // line.
  EXPECT_DOUBLE_EQ(PointDistance(DoublePoint3(0, 0, 0), DoublePoint3(3, 4, 12), false), 13);
  EXPECT_DOUBLE_EQ(PointDistance(DoublePoint3(0, 0, 0), DoublePoint3(3, 4, 12), true), 5);
  EXPECT_DOUBLE_EQ(Distance(DoublePoint3(0, 0, 0), DoublePoint3(0, 0, 12), false), 12);

  // Angles run counterclockwise from +x and stay below a full turn, so straight down is 3pi/2 and
  // not -pi/2. Coinciding points have no direction and give 0.
  const struct {
    double bx, by, angle;
  } angles[] = {{0, -5, 3 * kPi / 2}, {0, 0, 0},          {0, 2, kPi / 2},         {3, 0, 0},
                {-3, 0, kPi},         {1, 1, kPi / 4},    {-1, 1, 3 * kPi / 4},   {-1, -1, 5 * kPi / 4},
                {1, -1, 7 * kPi / 4}};
  for (const auto& c : angles)
    EXPECT_NEAR(PointAngle(DoublePoint(0, 0), DoublePoint(c.bx, c.by)), c.angle, 1e-12) << c.bx << "," << c.by;
  EXPECT_EQ(PointAngle(DoublePoint(1, 1), DoublePoint(1, 1)), 0);
  // From B->A (left) to B->C (up): a quarter turn clockwise is -pi/2.
  EXPECT_NEAR(VertexAngle(DoublePoint(-1, 0), DoublePoint(0, 0), DoublePoint(0, 1)), -kPi / 2, 1e-12);
  // Both candidates are at distance 1, so y = 1 shows that the second one was chosen.
  EXPECT_NEAR(NearerPoint(DoublePoint(0, 0), DoublePoint(1, 0), DoublePoint(0, 1)).y, 1, 0);  // tie goes to B
  EXPECT_DOUBLE_EQ(EnclosedArea({DoublePoint(0, 0), DoublePoint(2, 0), DoublePoint(2, 3), DoublePoint(0, 3)}), 6);
  EXPECT_DOUBLE_EQ(EnclosedArea({DoublePoint(0, 0), DoublePoint(0, 3), DoublePoint(2, 0)}), 3);  // clockwise too
  // Two points enclose nothing; an area needs at least three.
  EXPECT_EQ(EnclosedArea({DoublePoint(0, 0), DoublePoint(1, 1)}), 0);
  EXPECT_DOUBLE_EQ(CircleArea(2), 4 * kPi);
  EXPECT_DOUBLE_EQ(CircleCircumference(2), 4 * kPi);
}

TEST(GeometryKit, SegmentAndRectTests) {
  const TDoublePoint a = DoublePoint(0, 0), b = DoublePoint(10, 0);
  // The distance band is Margin + Tol wide, but P must also lie in the box widened by Tol alone:
  // beside an axis-parallel segment only Tol remains.
  const TDoublePoint d = DoublePoint(10, 10), off = DoublePoint(-0.7, 0.7);  // 0.99 from the diagonal
  // Margin + Tol is 1.1 here, and the point is 0.99 away. The next one is 1.19 away and misses.
  EXPECT_TRUE(PointNearSegment(a, d, DoublePoint(5 + off.x, 5 + off.y), 0.1, 1));
  EXPECT_FALSE(PointNearSegment(a, d, DoublePoint(5 + 1.2 * off.x, 5 + 1.2 * off.y), 0.1, 1));
  // The box around a horizontal segment has no height of its own, so it reaches only 0.1 up: 0.09
  // hits and 0.2 misses, although both are well inside the margin.
  EXPECT_TRUE(PointNearSegment(a, b, DoublePoint(5, 0.09), 0.1, 1));
  EXPECT_FALSE(PointNearSegment(a, b, DoublePoint(5, 0.2), 0.1, 1));
  // The box is widened by Tol alone, so the margin does not reach beyond the ends.
  EXPECT_TRUE(PointNearSegment(a, b, DoublePoint(10.05, 0), 0.1, 1));
  EXPECT_FALSE(PointNearSegment(a, b, DoublePoint(10.2, 0), 0.1, 1));
  // The square reaches 1.1 on each axis, so the corner point counts although it is about 1.48
  // away.
  EXPECT_TRUE(PointNearSegment(a, a, DoublePoint(1.05, -1.05), 0.1, 1));  // zero length: a square
  EXPECT_FALSE(PointNearSegment(a, a, DoublePoint(1.2, 0), 0.1, 1));

  EXPECT_TRUE(AxisSegmentsCross(DoublePoint(5, -1), DoublePoint(5, 1), DoublePoint(0, 0), DoublePoint(10, 0)));
  EXPECT_TRUE(AxisSegmentsCross(DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(5, -1), DoublePoint(5, 1)));
  // Touching at an end point counts as crossing.
  EXPECT_TRUE(AxisSegmentsCross(DoublePoint(10, 0), DoublePoint(10, 1), DoublePoint(0, 0), DoublePoint(10, 0)));
  EXPECT_FALSE(AxisSegmentsCross(DoublePoint(5, 1), DoublePoint(5, 2), DoublePoint(0, 0), DoublePoint(10, 0)));
  // These diagonals do meet at (0.5, 0.5), but the function only answers for one upright and one
  // level segment.
  EXPECT_FALSE(AxisSegmentsCross(DoublePoint(0, 0), DoublePoint(1, 1), DoublePoint(0, 1), DoublePoint(1, 0)));

  // The cross is the case that a test of corners alone would miss: neither rectangle has a corner
  // inside the other.
  const struct {
    TDoubleRect r1, r2;
    bool hit;
  } rects[] = {
      {DoubleRect(0, 0, 10, 10), DoubleRect(5, 5, 15, 15), true},
      {DoubleRect(10, 10, 0, 0), DoubleRect(15, 15, 5, 5), true},   // corners in any order
      {DoubleRect(0, 4, 10, 6), DoubleRect(4, 0, 6, 10), true},     // a cross: no corner inside
      {DoubleRect(0, 0, 1, 1), DoubleRect(2, 2, 3, 3), false},
      {DoubleRect(0, 0, 10, 10), DoubleRect(2, 2, 3, 3), true},     // contained
      {DoubleRect(0, 0, 1, 1), DoubleRect(1, 1, 2, 2), true},       // shared corner
  };
  for (const auto& c : rects) EXPECT_EQ(RectsIntersect(c.r1, c.r2), c.hit) << c.r1.x1 << "," << c.r2.x1;
  TDoubleRect box;
  // The ends are sorted and then widened by 0.5, giving x from 1.5 to 5.5 and y from 0.5 to 4.5.
  // The point tested next is a corner of that box, so the edge is inside.
  SegmentBox(box, 5, 1, 2, 4, 0.5);
  EXPECT_TRUE(PointInRect(DoublePoint(1.5, 4.5), box));
  EXPECT_FALSE(PointInRect(DoublePoint(1.4, 4.5), box));
}

TEST(GeometryKit, DerivedPoints) {
  TDoublePoint r;
  EXPECT_TRUE(NearPoint(MidPoint(DoublePoint3(0, 0, 2), DoublePoint3(4, 2, 4)), 2, 1));
  EXPECT_EQ(MidPoint(DoublePoint3(0, 0, 2), DoublePoint3(4, 2, 4)).z, 3);
  EXPECT_TRUE(NearPoint(QuarterPoint(DoublePoint(0, 0), DoublePoint(8, 4)), 2, 1));

  // With equal points the result takes x and y from them but sets z to 0 instead of blending 7 and
  // 9.
  InterpolatePoint(DoublePoint3(1, 2, 7), DoublePoint3(1, 2, 9), r, 0.5);  // equal points
  EXPECT_TRUE(NearPoint(r, 1, 2));
  EXPECT_EQ(r.z, 0);
  InterpolatePoint(DoublePoint(0, 0), DoublePoint(10, 0), r, 0.25);
  EXPECT_TRUE(NearPoint(r, 2.5, 0));

  PointAtDistance(DoublePoint(0, 0), DoublePoint(0, 10), true, r, 3);
  EXPECT_TRUE(NearPoint(r, 0, 3));
  // The flag is false, so the distance is measured in space: 5 along the 3-4-5 slope ends exactly
  // at the second point.
  PointAtDistance(DoublePoint3(0, 0, 0), DoublePoint3(3, 0, 4), false, r, 5);  // along the slope
  EXPECT_TRUE(NearPoint(r, 3, 0, 1e-12));
  EXPECT_NEAR(r.z, 4, 1e-12);
  // x and y coincide, so only z can show the direction: 5 goes down by 2 to 3.
  PointAtDistance(DoublePoint3(1, 1, 5), DoublePoint3(1, 1, 0), false, r, 2);  // plumb line, going down
  EXPECT_TRUE(NearPoint(r, 1, 1));
  EXPECT_EQ(r.z, 3);
  // The points are 0.01 apart, which counts as equal in the plane, so the first one is returned
  // with its z.
  PointAtDistance(DoublePoint3(1, 1, 5), DoublePoint3(1.01, 1, 5), true, r, 2);  // coinciding: A
  EXPECT_EQ(r.x, 1);
  EXPECT_EQ(r.z, 5);

  // A negative distance moves away from the target.
  MovePointToward(DoublePoint(0, 0), DoublePoint(0, 10), r, -2);
  EXPECT_TRUE(NearPoint(r, 0, -2));
  // Without a direction between the points the move goes along +x.
  MovePointToward(DoublePoint(3, 3), DoublePoint(3, 3), r, 2);
  EXPECT_TRUE(NearPoint(r, 5, 3));

  OffsetPoint(DoublePoint3(1, 1, 9), r, 2, 3);
  EXPECT_TRUE(NearPoint(r, 3, 4));
  EXPECT_EQ(r.z, 9);
  // The offsets take their signs from where the target lies: it is to the left and above, so x
  // falls by 1 and y rises by 1.
  OffsetToward(DoublePoint(5, 5), DoublePoint(0, 10), r, 1, 1);
  EXPECT_TRUE(NearPoint(r, 4, 6));

  OffsetPerpendicular(DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(5, 0), r, 2);  // left of +x is +y
  EXPECT_TRUE(NearPoint(r, 5, 2, 1e-12));
  TDoublePoint a2, b2;
  OffsetSegment(DoublePoint(0, 0), DoublePoint(0, 10), a2, b2, 1);  // left of +y is -x
  EXPECT_TRUE(NearPoint(a2, -1, 0, 1e-12));
  EXPECT_TRUE(NearPoint(b2, -1, 10, 1e-12));
}

TEST(GeometryKit, TurnsScalesMirrors) {
  TDoublePoint r;
  // The turn is counterclockwise in a system with y upwards: the point one to the right of the
  // centre ends one above it, and z is carried over.
  RotatePointAbout(DoublePoint(1, 1), DoublePoint3(2, 1, 7), r, kPi / 2);
  EXPECT_TRUE(NearPoint(r, 1, 2, 1e-12));
  EXPECT_EQ(r.z, 7);

  TPoint ri;
  // The angle is in tenths of a degree, so 900 is a quarter turn. Screen y grows downwards, so up
  // means a smaller y.
  RotateIntPoint(900, TPoint{100, 100}, TPoint{110, 100}, ri);  // counterclockwise on screen: upwards
  EXPECT_EQ(ri, (TPoint{100, 90}));
  RotateIntPoint(-450, TPoint{0, 0}, TPoint{0, 0}, ri);
  EXPECT_EQ(ri, (TPoint{0, 0}));

  // Compared exactly on purpose: with factors of 1 the coordinates must come back bit for bit,
  // which 5 + (1.1 - 5) would not guarantee.
  ScalePoint(DoublePoint(5, 5), DoublePoint3(1.1, 2.2, 3.3), r, 1, 1);
  EXPECT_EQ(r.x, 1.1);
  EXPECT_EQ(r.y, 2.2);
  EXPECT_EQ(r.z, 3.3);
  // Only the distance from the centre is scaled: 5 + 2 * 2 = 9 and 5 - 1 * 3 = 2.
  ScalePoint(DoublePoint(5, 5), DoublePoint(7, 4), r, 2, 3);
  EXPECT_TRUE(NearPoint(r, 9, 2));

  // A vertical, a level and a sloped mirror line; the last is y = x, which swaps the coordinates.
  EXPECT_TRUE(NearPoint(MirrorPoint(DoublePoint(5, 1), DoublePoint(2, 0), DoublePoint(2, 9)), -1, 1));
  EXPECT_TRUE(NearPoint(MirrorPoint(DoublePoint(5, 1), DoublePoint(0, 3), DoublePoint(9, 3)), 5, 5));
  EXPECT_TRUE(NearPoint(MirrorPoint(DoublePoint(4, 1), DoublePoint(0, 0), DoublePoint(2, 2)), 1, 4, 1e-12));
}

TEST(GeometryKit, TangentHandlesAndArcCentres) {
  TDoublePoint before, after;
  // Right angle at the origin: handles on the line y = x, on opposite sides.
  TangentControlPoints(DoublePoint(-4, 0), DoublePoint(0, 0), DoublePoint(0, 4), before, after, false);
  // Each handle is a quarter as long as the side next to it: sides of 4 give length 1, which is
  // sqrt(0.5) along both axes.
  EXPECT_TRUE(NearPoint(before, -std::sqrt(0.5), -std::sqrt(0.5), 1e-12));
  EXPECT_TRUE(NearPoint(after, std::sqrt(0.5), std::sqrt(0.5), 1e-12));
  // Straight through: the handles are the quarter points.
  TangentControlPoints(DoublePoint(-4, 0), DoublePoint(0, 0), DoublePoint(8, 0), before, after, false);
  EXPECT_TRUE(NearPoint(before, -1, 0, 1e-12));
  EXPECT_TRUE(NearPoint(after, 2, 0, 1e-12));

  // The chord is 2 long with its middle at (1, 0). For a quarter turn the centre is 1 / tan(45
  // degrees) = 1 to the right of the chord's direction, and past half a turn it changes sides. At
  // pi + 0.0005 the exact centre would be 0.00025 off, so the expected (1, 0) shows that angles
  // near pi snap to the middle.
  const struct {
    double angle, cx, cy;
  } arcs[] = {{kPi / 2, 1, -1}, {3 * kPi / 2, 1, 1}, {kPi, 1, 0}, {kPi + 0.0005, 1, 0}};
  for (const auto& c : arcs) {
    TDoublePoint centre;
    ArcCenterFromChord(DoublePoint(0, 0), DoublePoint(2, 0), centre, c.angle);
    EXPECT_TRUE(NearPoint(centre, c.cx, c.cy, 1e-12)) << c.angle;
  }
}

// (Slope, Intercept, result, kind) for each pair of points.
TEST(GeometryKit, LineModel) {
  // A vertical line has no slope to store and is reported as 0 and 0, just like the level line y =
  // 0; only the kind tells them apart. In the fifth row the points count as equal, so there is no
  // line, and both values are still set to 0. In the last row both points lie 0.00075 from the
  // kept intercept.
  const struct {
    TDoublePoint a, b;
    double slope, intercept;
    bool ok;
    TLineKind kind;
  } lines[] = {
      {DoublePoint(0, 5), DoublePoint(10, 5.0005), 0, 5, true, TLineKind::Horizontal},
      {DoublePoint(3, 1), DoublePoint(3, 9), 0, 0, true, TLineKind::Vertical},
      {DoublePoint(3, 1), DoublePoint(3.0005, 9), 0, 0, true, TLineKind::Vertical},
      {DoublePoint(1, 2), DoublePoint(3, 6), 2, 0, true, TLineKind::Sloped},
      {DoublePoint(1, 1), DoublePoint(1.01, 1.01), 0, 0, false, TLineKind::None},
      {DoublePoint(-5, 0), DoublePoint(5, 0), 0, 0, true, TLineKind::Horizontal},  // same pair as vertical
      // A steep line starting at x = 0 stays steep.
      {DoublePoint(0, 0), DoublePoint(10, 10), 1, 0, true, TLineKind::Sloped},
      {DoublePoint(0, 7), DoublePoint(4, 15), 2, 7, true, TLineKind::Sloped},
      // Flat within the value tolerance at both points: horizontal, the intercept kept.
      {DoublePoint(-0.5, 0), DoublePoint(0.5, 0.0015), 0, 0.00075, true, TLineKind::Horizontal},
  };
  for (const auto& c : lines) {
    double m = -99, b = -99;
    EXPECT_EQ(LineEquation(c.a, c.b, m, b), c.ok);
    EXPECT_NEAR(m, c.slope, 1e-9) << c.a.x << "," << c.a.y;
    EXPECT_NEAR(b, c.intercept, 1e-9) << c.a.x << "," << c.a.y;
    // The kind is worked out from the points together with the slope and intercept, so this must
    // follow the LineEquation call that fills m and b.
    EXPECT_EQ(LineEquationKind(c.a, c.b, m, b), c.kind) << c.a.x << "," << c.a.y;
  }

  // A bisector stands across its segment, so a vertical segment gives a horizontal line and the
  // other way round. For (0, 0) and (2, 2) it passes through (1, 1) with slope -1, hence the
  // intercept 2.
  const struct {
    TDoublePoint a, b;
    double slope, intercept;
    TLineKind kind;
  } bisectors[] = {
      {DoublePoint(3, 1), DoublePoint(3, 9), 0, 5, TLineKind::Horizontal},
      {DoublePoint(0, -3), DoublePoint(0, 3), 0, 0, TLineKind::Horizontal},  // through y = 0
      {DoublePoint(0, 4), DoublePoint(6, 4), 0, 0, TLineKind::Vertical},
      {DoublePoint(0, 0), DoublePoint(4, 0), 0, 0, TLineKind::Vertical},
      {DoublePoint(0, 0), DoublePoint(2, 2), -1, 2, TLineKind::Sloped},
  };
  for (const auto& c : bisectors) {
    double m = -99, b = -99;
    EXPECT_TRUE(PerpendicularBisector(c.a, c.b, m, b));
    EXPECT_NEAR(m, c.slope, 1e-12);
    EXPECT_NEAR(b, c.intercept, 1e-12);
    EXPECT_EQ(PerpendicularBisectorKind(c.a, c.b, m, b), c.kind);
  }
  double m = -99, b = -99;
  // Unlike LineEquation, which sets both values to 0 when the points coincide, this one leaves
  // them as they were.
  EXPECT_FALSE(PerpendicularBisector(DoublePoint(1, 1), DoublePoint(1, 1), m, b));
  EXPECT_EQ(m, -99);  // untouched
  EXPECT_EQ(b, -99);
}

TEST(GeometryKit, ProjectionsAndSnaps) {
  // x and y hold the point to project and receive the result, so they are set again before the
  // later calls.
  double x = 0, y = 10;
  ProjectToLine(DoublePoint(0, 0), DoublePoint(10, 10), x, y);
  EXPECT_NEAR(x, 5, 1e-9);
  EXPECT_NEAR(y, 5, 1e-9);
  x = 4, y = 7;
  // On a vertical line only x changes, and on a horizontal one only y.
  ProjectToLine(DoublePoint(2, 0), DoublePoint(2, 10), x, y);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 7);
  x = 4, y = 7;
  ProjectToLine(DoublePoint(0, 0), DoublePoint(10, 0), x, y);  // horizontal through y = 0
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 0);
  // The point is 0.99 from the diagonal, which the hit test already accepts as being on the
  // segment.
  x = 4.3, y = 5.7;  // already near the segment: left where it is
  ProjectToLine(DoublePoint(0, 0), DoublePoint(10, 10), x, y);
  EXPECT_EQ(x, 4.3);
  EXPECT_EQ(y, 5.7);

  // Past the end of a segment the distance goes to the end point, as for (15, 3). The foot of (11,
  // 3) is only 1 beyond the end, so the perpendicular distance 3 is kept instead of sqrt(10).
  const struct {
    TDoublePoint a, b, p;
    double dist;
  } dists[] = {
      {DoublePoint(0, 0), DoublePoint(10, 10), DoublePoint(4.3, 5.7), 0},  // within the hit band
      {DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(5, 0.05), 0},
      {DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(5, 5), 5},
      {DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(15, 3), std::hypot(5, 3)},
      {DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(11, 3), 3},  // foot within 2 beyond the end
      {DoublePoint(0, 0), DoublePoint(10, 10), DoublePoint(0, 10), std::sqrt(50)},
      {DoublePoint(0, 0), DoublePoint(0, 0), DoublePoint(3, 4), 5},
  };
  for (const auto& c : dists) EXPECT_NEAR(DistanceToSegment(c.a, c.b, c.p), c.dist, 1e-9) << c.p.x << "," << c.p.y;

  // One coordinate moves onto the bisector, the one with the shorter way to go. For (0, 0) and (4,
  // 2) the bisector is y = 5 - 2x: from the origin y would move by 5 and x by 2.5, so x moves and
  // is rounded to a whole number.
  const struct {
    TDoublePoint a, b;
    double x, y, sx, sy;
  } snaps[] = {
      {DoublePoint(0, 0), DoublePoint(10, 0), 3, 4, 5, 4},
      {DoublePoint(0, -3), DoublePoint(0, 3), 3, 4, 3, 0},  // horizontal bisector through y = 0
      {DoublePoint(0, 2), DoublePoint(0, 8), 3, 4.4, 3, 5},
      {DoublePoint(0, 0), DoublePoint(10, 10), 3, 4, 3, 7},   // tie: y moves
      {DoublePoint(0, 0), DoublePoint(4, 2), 0, 0, 2, 0},     // x moves less; 2.5 rounds to 2
      {DoublePoint(2, 2), DoublePoint(2, 2), 3, 4, 3, 4},     // no bisector
  };
  for (const auto& c : snaps) {
    x = c.x, y = c.y;
    SnapToBisector(c.a, c.b, x, y);
    EXPECT_NEAR(x, c.sx, 1e-12) << c.a.y << "," << c.b.y;
    EXPECT_NEAR(y, c.sy, 1e-12) << c.a.y << "," << c.b.y;
  }

  x = 0, y = 2;
  // The bisector is x + y = 10. The point (0, 2) goes to it at a right angle, by 4 in each
  // direction, unlike the snap, which moves a single coordinate.
  ProjectToBisector(DoublePoint(0, 0), DoublePoint(10, 10), x, y);
  EXPECT_NEAR(x, 4, 1e-9);
  EXPECT_NEAR(y, 6, 1e-9);
  x = 1, y = 1;
  ProjectToBisector(DoublePoint(0, 0), DoublePoint(0, 8), x, y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 4);
  x = 1, y = 1;
  ProjectToBisector(DoublePoint(0, 0), DoublePoint(8, 0), x, y);
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 1);
}

// unbounded treats both segments as endless lines, and touch lets a shared end point count. x and
// y are read only when hit is true.
struct CrossCase {
  const char* name;
  TDoublePoint p1, p2, p3, p4;
  bool unbounded, touch;
  bool hit;
  double x, y;
};

TEST(GeometryKit, SegmentCrossPoint) {
  // Shared ends are the delicate rows: P1 = P4 follows the touch flag, while P2 = P3 is refused
  // for bounded segments even with touch set. Collinear lines have no single crossing, but a
  // shared end still gives a point when they are unbounded.
  const CrossCase cases[] = {
      {"diagonals from the origin", DoublePoint(0, 0), DoublePoint(10, 10), DoublePoint(0, 10), DoublePoint(10, 0),
       false, false, true, 5, 5},
      {"horizontal on y=0 and vertical", DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(5, -5),
       DoublePoint(5, 5), false, false, true, 5, 0},
      {"vertical and sloped", DoublePoint(2, -10), DoublePoint(2, 10), DoublePoint(0, 1), DoublePoint(4, 3), false,
       false, true, 2, 2},
      {"sloped and vertical", DoublePoint(0, 1), DoublePoint(4, 3), DoublePoint(2, -10), DoublePoint(2, 10), false,
       false, true, 2, 2},
      {"parallel", DoublePoint(0, 0), DoublePoint(10, 5), DoublePoint(0, 1), DoublePoint(10, 6), false, false,
       false, 0, 0},
      {"two verticals", DoublePoint(1, 0), DoublePoint(1, 5), DoublePoint(2, 0), DoublePoint(2, 5), true, true,
       false, 0, 0},
      {"lines cross beyond the segments", DoublePoint(0, 0), DoublePoint(1, 1), DoublePoint(10, 0),
       DoublePoint(9, 1), false, false, false, 0, 0},
      {"same, unbounded", DoublePoint(0, 0), DoublePoint(1, 1), DoublePoint(10, 0), DoublePoint(9, 1), true, false,
       true, 5, 5},
      {"P2 = P3 never counts when bounded", DoublePoint(0, 0), DoublePoint(5, 5), DoublePoint(5, 5),
       DoublePoint(10, 0), false, true, false, 0, 0},
      {"P1 = P4 with touch", DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(5, 5), DoublePoint(0, 0), false,
       true, true, 0, 0},
      {"P1 = P4 without touch", DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(5, 5), DoublePoint(0, 0), false,
       false, false, 0, 0},
      {"collinear, sharing P2 = P3, unbounded", DoublePoint(0, 0), DoublePoint(5, 0), DoublePoint(5, 0),
       DoublePoint(9, 0), true, true, true, 5, 0},
      {"first segment a point, unbounded", DoublePoint(3, 3), DoublePoint(3, 3), DoublePoint(0, 0),
       DoublePoint(9, 9), true, true, false, 0, 0},
  };
  for (const auto& c : cases) {
    // z starts at 4 so that the later check proves it was set to 0.
    TDoublePoint r = DoublePoint3(-1, -1, 4);
    EXPECT_EQ(SegmentCrossPoint(c.p1, c.p2, c.p3, c.p4, r, c.unbounded, c.touch), c.hit) << c.name;
    if (c.hit) {
      EXPECT_TRUE(NearPoint(r, c.x, c.y, 1e-4)) << c.name;
      EXPECT_EQ(r.z, 0) << c.name;
    }
  }
}

TEST(GeometryKit, SegmentCircleIntersection) {
  const TDoublePoint c = DoublePoint(0, 0);
  TDoublePoint r1, r2;
  int count = -1;
  for (bool unbounded : {false, true}) {  // a chord with both ends outside
    EXPECT_TRUE(SegmentCircleIntersection(DoublePoint(-10, 0), DoublePoint(10, 0), c, 5, r1, r2, count, unbounded));
    EXPECT_EQ(count, 2);
    // Only the symmetry is checked, so either crossing may come first.
    EXPECT_NEAR(std::abs(r1.x), 5, 1e-12);
    EXPECT_NEAR(r1.x, -r2.x, 1e-12);
  }
  // Ends on the circle never count when bounded.
  EXPECT_FALSE(SegmentCircleIntersection(DoublePoint(0, 0), DoublePoint(5, 0), c, 5, r1, r2, count, false));
  EXPECT_EQ(count, 0);
  // As a line the same input runs through the centre and cuts the circle on both sides.
  EXPECT_TRUE(SegmentCircleIntersection(DoublePoint(0, 0), DoublePoint(5, 0), c, 5, r1, r2, count, true));
  EXPECT_EQ(count, 2);
  // One end inside: the crossing beyond the other end is dropped and the second point moves up.
  EXPECT_TRUE(SegmentCircleIntersection(DoublePoint(0, 1), DoublePoint(0, 10), c, 5, r1, r2, count, false));
  // The line x = 0 meets the circle at (0, 5) and (0, -5), and the second lies below the start of
  // the segment at y = 1.
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(NearPoint(r1, 0, 5, 1e-12));
  // Tangent line.
  EXPECT_TRUE(SegmentCircleIntersection(DoublePoint(-10, 5), DoublePoint(10, 5), c, 5, r1, r2, count, false));
  EXPECT_EQ(count, 1);
  // The line touches the circle at its top, and the double root must be reported once.
  EXPECT_TRUE(NearPoint(r1, 0, 5, 1e-12));
  // Misses.
  EXPECT_FALSE(SegmentCircleIntersection(DoublePoint(-10, 6), DoublePoint(10, 6), c, 5, r1, r2, count, true));
  EXPECT_EQ(count, 0);
}

TEST(GeometryKit, CircleCircleIntersection) {
  TDoublePoint p1, p2;
  int count = -1;
  EXPECT_TRUE(CircleCircleIntersection(DoublePoint(0, 0), DoublePoint(6, 0), 5, 5, p1, p2, count));
  EXPECT_EQ(count, 2);
  // The centres are 6 apart with radii 5, so the crossings lie 3 along and 4 across. The first is
  // to the left seen from the first centre towards the second, which becomes -x in the upright
  // case below.
  EXPECT_TRUE(NearPoint(p1, 3, 4, 1e-12));
  EXPECT_TRUE(NearPoint(p2, 3, -4, 1e-12));
  EXPECT_TRUE(CircleCircleIntersection(DoublePoint(0, 0), DoublePoint(0, 6), 5, 5, p1, p2, count));
  EXPECT_TRUE(NearPoint(p1, -4, 3, 1e-12));
  EXPECT_TRUE(NearPoint(p2, 4, 3, 1e-12));
  // Touching from outside is listed as a miss, and so is the last row, where a circle of radius
  // zero has its centre on the other one.
  const struct {
    TDoublePoint c2;
    double r1, r2;
  } misses[] = {
      {DoublePoint(10, 0), 5, 5},  // touching from outside
      {DoublePoint(0, 0), 5, 3},   // concentric
      {DoublePoint(20, 0), 5, 5},  // apart
      {DoublePoint(1, 0), 10, 2},  // one inside the other
      {DoublePoint(1, 0), 2, 10},
      {DoublePoint(3, 0), 0, 3},   // zero radius on the other circle
  };
  for (const auto& m : misses) {
    count = -1;
    EXPECT_FALSE(CircleCircleIntersection(DoublePoint(0, 0), m.c2, m.r1, m.r2, p1, p2, count)) << m.c2.x;
    EXPECT_EQ(count, 0);
  }
}

TEST(GeometryKit, SegmentEllipseIntersection) {
  const TDoublePoint c = DoublePoint(1, 1);
  TDoublePoint p1, p2;
  int count = -1;
  EXPECT_TRUE(SegmentEllipseIntersection(DoublePoint(-10, 1), DoublePoint(10, 1), c, 4, 2, 0, p1, p2, count, false));
  EXPECT_EQ(count, 2);
  // The first point is the one on the positive side along the ellipse's own axes, which is the
  // right one here and the upper one for a vertical line.
  EXPECT_TRUE(NearPoint(p1, 5, 1, 1e-9));
  EXPECT_TRUE(NearPoint(p2, -3, 1, 1e-9));
  EXPECT_TRUE(SegmentEllipseIntersection(DoublePoint(1, -10), DoublePoint(1, 10), c, 4, 2, 0, p1, p2, count, false));
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(NearPoint(p1, 1, 3, 1e-9));
  EXPECT_TRUE(NearPoint(p2, 1, -1, 1e-9));
  // Sloped line y = x through the centre: x^2/16 + x^2/4 = 1.
  const double x = std::sqrt(16.0 / 5);
  EXPECT_TRUE(SegmentEllipseIntersection(DoublePoint(-9, -9), DoublePoint(11, 11), c, 4, 2, 0, p1, p2, count, true));
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(NearPoint(p1, 1 + x, 1 + x, 1e-9));
  EXPECT_TRUE(NearPoint(p2, 1 - x, 1 - x, 1e-9));
  // Turned a quarter: the long axis is vertical.
  EXPECT_TRUE(
      SegmentEllipseIntersection(DoublePoint(-10, 1), DoublePoint(10, 1), c, 4, 2, kPi / 2, p1, p2, count, false));
  EXPECT_EQ(count, 2);
  // The horizontal reach is now the short radius, from 1 - 2 to 1 + 2. The left point comes first
  // because the ellipse's own upward axis points left after the turn.
  EXPECT_TRUE(NearPoint(p1, -1, 1, 1e-9));
  EXPECT_TRUE(NearPoint(p2, 3, 1, 1e-9));
  // A vertical line tangent within the value tolerance but just outside: one finite point.
  EXPECT_TRUE(
      SegmentEllipseIntersection(DoublePoint(5.0005, -9), DoublePoint(5.0005, 9), c, 4, 2, 0, p1, p2, count, false));
  EXPECT_EQ(count, 1);
  // The rightmost point of the ellipse is at x = 5. Just beyond it the term under the square root
  // is negative, so the touching point has to be produced without taking that root.
  EXPECT_TRUE(NearPoint(p1, 5.0005, 1, 1e-9));
  // Bounded: the segment ends inside, so only one crossing counts.
  EXPECT_TRUE(SegmentEllipseIntersection(DoublePoint(1, 1), DoublePoint(10, 1), c, 4, 2, 0, p1, p2, count, false));
  // The start is the centre itself, so the crossing at x = -3 lies behind it and is dropped.
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(NearPoint(p1, 5, 1, 1e-9));
  EXPECT_FALSE(SegmentEllipseIntersection(DoublePoint(1, 4), DoublePoint(9, 4), c, 4, 2, 0, p1, p2, count, true));
  EXPECT_EQ(count, 0);
}

TEST(GeometryKit, RegionsTransformsMatrices) {
  // The region reaches 2 units past the segment on all sides. The ends are given right to left,
  // yet the corners still start at the left.
  EXPECT_EQ(SegmentRegion(DoublePoint(10, 0), DoublePoint(0, 0)),
            (TPointArray{{-2, -2}, {12, -2}, {12, 2}, {-2, 2}}));
  EXPECT_EQ(SegmentRegion(DoublePoint(0, 0), DoublePoint(0, 10)),
            (TPointArray{{2, -2}, {2, 12}, {-2, 12}, {-2, -2}}));
  // (1, 1) is the corner the rectangle turns about. After a quarter turn the width 4 runs up to
  // (1, 5) and the height 2 runs left to x = -1.
  EXPECT_EQ(RotatedRectRegion(DoublePoint(1, 1), 4, 2, kPi / 2), (TPointArray{{1, 1}, {1, 5}, {-1, 5}, {-1, 1}}));

  // Rows of m1 hold 1, 2, 3, 4 and columns of m2 hold the same, so the way the product pairs its
  // indices shows in the result.
  TMatrixRows m1{}, m2{}, c{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      m1[i][j] = i + 1;
      m2[i][j] = j + 1;
      c[i][j] = (i == 3 || j == 3) ? -7 : 1;  // the fourth row and column must stay as they are
    }
  MultiplyMatrices(3, m1, m2, c);
  // The sum pairs rows of m1 with columns of m2, so each entry gains 1 + 4 + 9 = 14, and it is
  // added to the 1 already stored. Pairing columns of m1 with rows of m2 would give 3(i + 1)(j +
  // 1) instead.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(c[i][j], 1 + (1 * 1 + 2 * 2 + 3 * 3)) << i << j;
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(c[3][k], -7);
    EXPECT_EQ(c[k][3], -7);
  }
  // Nothing is compared after this call; it is here to show that a size of 9 does not index past
  // the four rows.
  MultiplyMatrices(9, m1, m2, c);  // clamped to the stored size
}

TEST(GeometryKit, IsometricProjection) {
  const double height = 100, angle = kPi / 6;
  const TDoublePoint p = DoublePoint3(10, 40, 5);
  TDoublePoint r, back;
  IsometricProject(p, 0, r, height, angle);
  // The depth 100 - 40 = 60 is drawn at 30 degrees: x becomes 10 + 51.96 = 61.96, and y becomes
  // 100 - (5 + 30) = 65.
  EXPECT_NEAR(r.x, 10 + 60 * std::cos(angle), 1e-12);
  EXPECT_NEAR(r.y, height - (5 + 60 * std::sin(angle)), 1e-12);
  // A flat picture does not determine the height, so the original z has to be passed along with
  // the projected x and y.
  IsometricUnproject(DoublePoint3(r.x, r.y, p.z), back, height, angle);
  EXPECT_TRUE(NearPoint(back, 10, 40, 1e-9));
  EXPECT_EQ(back.z, 5);
  IsometricProject(p, 7, r, height, angle);  // unknown style: unchanged, z 0
  EXPECT_TRUE(NearPoint(r, 10, 40));
  EXPECT_EQ(r.z, 0);
  // This style lowers y by z, which leaves 35.
  IsometricProject(p, 3, r, height, 0);  // no turn: y kept
  EXPECT_TRUE(NearPoint(r, 10, 40 - 5, 1e-12));
}

// Degenerate input gives a defined, finite result (run under the sanitizers).
TEST(GeometryKit, DegenerateInputStaysFinite) {
  const TDoublePoint p = DoublePoint(3, 4);
  // Distinct presets, to show below that a failed call leaves the points alone.
  TDoublePoint r1 = DoublePoint(7, 7), r2 = DoublePoint(8, 8);
  int count = -1;
  EXPECT_FALSE(SegmentCircleIntersection(p, p, DoublePoint(0, 0), 5, r1, r2, count, true));
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(NearPoint(r1, 7, 7));  // outputs untouched
  EXPECT_FALSE(SegmentCircleIntersection(p, p, DoublePoint(0, 0), 5, r1, r2, count, false));

  EXPECT_TRUE(SegmentCircleIntersection(DoublePoint(-1, 0), DoublePoint(1, 0), DoublePoint(0, 0), 0, r1, r2,
                                        count, true));  // zero radius: the line touches the centre
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(FinitePoint(r1));

  // Each radius in turn is zero while the other is not: first 0 and 2, then 4 and 0.
  for (double rx : {0.0, 4.0}) {
    const double ry = rx == 0 ? 2 : 0;
    EXPECT_FALSE(SegmentEllipseIntersection(DoublePoint(-9, 0), DoublePoint(9, 0), DoublePoint(0, 0), rx, ry, 0, r1,
                                            r2, count, true));
    EXPECT_EQ(count, 0);
  }
  EXPECT_FALSE(SegmentEllipseIntersection(p, p, DoublePoint(0, 0), 4, 2, 0, r1, r2, count, true));

  TDoublePoint centre;
  // At 0 and a full turn the tangent of half the angle vanishes and the radius would be infinite;
  // NaN must not spread into the centre either.
  for (double angle : {0.0, kPi / 2, 2 * kPi, kPi, std::numeric_limits<double>::quiet_NaN()}) {
    ArcCenterFromChord(p, p, centre, angle);
    EXPECT_TRUE(FinitePoint(centre)) << angle;
    ArcCenterFromChord(DoublePoint(0, 0), DoublePoint(2, 0), centre, angle);
    EXPECT_TRUE(FinitePoint(centre)) << angle;
  }

  TDoublePoint r;
  // At both angles the sine is zero or nearly so, and undoing the projection would divide by it.
  // The point is expected back unchanged.
  for (double angle : {0.0, kPi}) {
    IsometricUnproject(DoublePoint3(3, 4, 5), r, 100, angle);
    EXPECT_TRUE(FinitePoint(r));
    EXPECT_TRUE(NearPoint(r, 3, 4));
  }

  double x = 1, y = 1;
  ProjectToLine(p, p, x, y);
  SnapToBisector(p, p, x, y);
  // These two points are 0.01 apart, so they count as equal although their coordinates differ.
  ProjectToBisector(p, DoublePoint(3.01, 4.01), x, y);
  EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
  EXPECT_TRUE(std::isfinite(DistanceToSegment(p, p, DoublePoint(0, 0))));

  TDoublePoint before, after;
  // With all three points equal there is neither a direction nor a side length for the handles.
  TangentControlPoints(p, p, p, before, after, true);
  EXPECT_TRUE(FinitePoint(before) && FinitePoint(after));
  TDoublePoint a2, b2;
  OffsetSegment(p, p, a2, b2, 2);
  EXPECT_TRUE(FinitePoint(a2) && FinitePoint(b2));
  EXPECT_TRUE(FinitePoint(MirrorPoint(DoublePoint(1, 2), p, p)));
  TPoint ri;
  // The difference between these coordinates needs more than 32 bits. No result is compared; the
  // call is for the sanitizer run.
  RotateIntPoint(INT32_MAX, TPoint{INT32_MAX, INT32_MIN}, TPoint{INT32_MIN, INT32_MAX}, ri);  // no overflow
}

}  // namespace
}  // namespace orv

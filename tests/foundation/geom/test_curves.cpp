/*
 * Checks the Bezier, arc and ellipse functions against curves whose points can be worked out by
 * hand. ArchFixture supplies a symmetric arch, and kS0 to kS3 a straight piece with evenly spaced
 * control points, on which equal parameter steps are equal distances. Many calls return results
 * through reference arguments, so tests preset these to odd values to show whether a call wrote
 * them. The last test feeds collapsed curves, zero radii and zero step counts, and mostly asks for
 * finite results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "foundation/geom/curves.h"
#include "foundation/geom/geometry.h"
#include "tests/foundation/geom/geom_test_util.h"

namespace orv {
namespace {

using test::FinitePoint;
using test::NearPoint;
constexpr double kPi = std::numbers::pi;

// An arch from (0, 0) to (10, 0): x = 10(3t^2 - 2t^3), y = 30t(1 - t), top (5, 7.5) at t = 0.5.
struct ArchFixture : ::testing::Test {
  // The handles stand 10 above the ends, and a symmetric cubic reaches three quarters of that
  // height, hence the top at 7.5.
  TDoublePoint p0 = DoublePoint(0, 0), p1 = DoublePoint(0, 10), p2 = DoublePoint(10, 10), p3 = DoublePoint(10, 0);
  TDoublePoint At(double t) const {
    TDoublePoint r;
    BezierPointAt(p0, p1, p2, p3, r, t);
    return r;
  }
};

// A straight piece along +x from (0, 0) to (10, 0), x = 10t.
const TDoublePoint kS0 = DoublePoint(0, 0), kS1 = DoublePoint(10.0 / 3, 0), kS2 = DoublePoint(20.0 / 3, 0),
                   kS3 = DoublePoint(10, 0);

TEST_F(ArchFixture, EvaluationAndRange) {
  EXPECT_TRUE(NearPoint(At(0), 0, 0));
  EXPECT_TRUE(NearPoint(At(1), 10, 0));
  EXPECT_TRUE(NearPoint(At(0.5), 5, 7.5));
  // The true end is (10, 0), so a result of (0, 0) shows that the parameter was rejected and not
  // clamped to 1.
  EXPECT_TRUE(NearPoint(At(1.0001), 0, 0));  // outside [0, 1]: the origin
  EXPECT_TRUE(NearPoint(At(-0.1), 0, 0));
  EXPECT_TRUE(NearPoint(At(std::numeric_limits<double>::quiet_NaN()), 0, 0));
  TDoublePoint r;
  // Step 125 of 500 is t = 0.25.
  BezierPointAtStep(p0, p1, p2, p3, r, 125, 500);
  EXPECT_TRUE(NearPoint(r, At(0.25).x, At(0.25).y));
  // With zero steps there is no fraction to form. The variable still holds the point at t = 0.25,
  // so (0, 0) proves that it was overwritten.
  BezierPointAtStep(p0, p1, p2, p3, r, 1, 0);
  EXPECT_TRUE(NearPoint(r, 0, 0));
  EXPECT_EQ(At(0.3).z, 0);
}

TEST_F(ArchFixture, HitTestsAndExtents) {
  // The curve passes about 0.26 from this point and 0.35 from the next one, so the two calls
  // bracket the hit tolerance.
  EXPECT_TRUE(PointNearBezier(p0, p1, p2, p3, DoublePoint(5.25, 7.75)));
  EXPECT_FALSE(PointNearBezier(p0, p1, p2, p3, DoublePoint(5, 7.85)));
  EXPECT_FALSE(PointNearBezier(p0, p1, p2, p3, DoublePoint(5, 5)));  // inside the arch

  // The output order is both maxima first, then both minima; four doubles of the same type swap
  // without any compiler message.
  double maxX, maxY, minX, minY;
  BezierExtents(p0, p1, p2, p3, maxX, maxY, minX, minY);
  EXPECT_DOUBLE_EQ(maxY, 7.5);
  EXPECT_DOUBLE_EQ(maxX, 10);
  EXPECT_DOUBLE_EQ(minX, 0);
  EXPECT_DOUBLE_EQ(minY, 0);

  // Two pieces; then an incomplete piece is ignored rather than read past the end.
  TDoublePointArr path = {p0, p1, p2, p3, DoublePoint(10, -5), DoublePoint(20, -5), DoublePoint(20, 0)};
  // Neighbouring pieces share an end point, so two pieces take 7 points. The second hangs below
  // the axis with handles at -5, and three quarters of that gives the minimum of -3.75.
  BezierPathExtents(path, maxX, maxY, minX, minY);
  EXPECT_DOUBLE_EQ(maxX, 20);
  EXPECT_NEAR(minY, -3.75, 1e-12);
  EXPECT_TRUE(PointNearBezierPath(path, DoublePoint(15, -3.75)));
  // Five points are one whole piece and a lone handle at (10, -5), which must count neither for
  // the extents nor for the hit test.
  path.resize(5);
  BezierPathExtents(path, maxX, maxY, minX, minY);
  EXPECT_DOUBLE_EQ(maxX, 10);
  EXPECT_FALSE(PointNearBezierPath(path, DoublePoint(10, -5)));
  EXPECT_FALSE(PointNearBezierPath({p0, p1, p2}, p0));  // fewer than 4 points
  // A marker value: an empty path has no extents and must leave the outputs alone.
  maxX = 123;
  BezierPathExtents({}, maxX, maxY, minX, minY);
  EXPECT_EQ(maxX, 123);
}

TEST(CurveGeometry, CircleAndEllipseBands) {
  // The band is set on squared distances: 9.6 squared is 92.16 and hits, while (9, 3) gives
  // exactly 90 for a squared radius of 100 and misses, so the inner limit is exclusive. The outer
  // limit lies between 108.16 and 112.36.
  const struct {
    double x, y;
    bool hit;
  } circle[] = {{9, 3, false},  // exactly 0.9 of the squared radius
                {9.4, 0, false}, {9.6, 0, true}, {0, -10, true}, {10.4, 0, true}, {10.6, 0, false}};
  for (const auto& c : circle) EXPECT_EQ(PointNearCircle(c.x, c.y, 0, 0, 10), c.hit) << c.x << "," << c.y;
  EXPECT_FALSE(PointNearCircle(0, 0, 0, 0, 0));

  // The centre is (1, 1) with radii 4 and 2. After a quarter turn the reach is 4 upwards, to (1,
  // 5), and only 2 sideways, so (5, 1) no longer hits.
  EXPECT_TRUE(PointNearEllipse(1, 5, 1, 1, 4, 2, kPi / 2));  // long axis turned upright
  EXPECT_FALSE(PointNearEllipse(5, 1, 1, 1, 4, 2, kPi / 2));
  EXPECT_TRUE(PointNearEllipse(5, 1, 1, 1, 4, 2, 0));
  EXPECT_FALSE(PointNearEllipse(5, 1, 1, 1, 0, 2, 0));
}

TEST(CurveGeometry, ArcHitTestsByStyle) {
  const TDoublePoint c = DoublePoint(0, 0);
  // The arc is the quarter from (10, 0) to (0, 10). A pie adds the two radii, a chord adds the
  // line through (5, 5), and an open arc adds nothing. The last row is on the circle but outside
  // the sweep.
  const struct {
    TArcStyle style;
    TDoublePoint pt;
    bool hit;
  } cases[] = {
      {TArcStyle::asPie, DoublePoint(5, 0), true},     {TArcStyle::asPie, DoublePoint(0, 5), true},
      {TArcStyle::asOpen, DoublePoint(5, 0), false},   {TArcStyle::asOpen, DoublePoint(0, 5), false},
      {TArcStyle::asChord, DoublePoint(5, 5), true},   {TArcStyle::asOpen, DoublePoint(5, 5), false},
      {TArcStyle::asPie, DoublePoint(5, 5), false},    {TArcStyle::asOpen, DoublePoint(7.0711, 7.0711), true},
      {TArcStyle::asOpen, DoublePoint(-7.0711, 7.0711), false},
  };
  for (const auto& k : cases)
    EXPECT_EQ(PointNearArc(k.pt, c, k.style, 10, 0, kPi / 2), k.hit)
        << static_cast<int>(k.style) << " " << k.pt.x << "," << k.pt.y;
  EXPECT_TRUE(PointNearArc(DoublePoint(-10, 0), c, TArcStyle::asOpen, 10, 1, 1));  // equal angles: whole circle
}

TEST(CurveGeometry, NormalizeAngle) {
  // The result range includes -pi and excludes pi, so pi itself comes back as -pi; 5pi/2 loses one
  // whole turn and becomes pi/2.
  const struct {
    double in, out;
  } cases[] = {{0, 0},           {3 * kPi / 2, -kPi / 2}, {kPi, -kPi},         {-kPi, -kPi},
               {5 * kPi / 2, kPi / 2}, {-3 * kPi / 2, kPi / 2}, {kPi / 4, kPi / 4}};
  for (const auto& c : cases) EXPECT_NEAR(NormalizeAngle(c.in), c.out, 1e-12) << c.in;
}

// Every piece of an arc path sweeps at most a quarter turn and its ends lie on the unit circle.
void ExpectUnitArc(const T2DPointArray& pts, double start, double sweep) {
  // Pieces share their ends, so n pieces have 3n + 1 points. A failed ASSERT leaves only this
  // helper, and the calling test goes on.
  ASSERT_EQ((pts.size() - 1) % 3, 0u);
  const size_t pieces = (pts.size() - 1) / 3;
  for (size_t i = 0; i < pieces; ++i) {
    const T2DPoint a = pts[3 * i], b = pts[3 * i + 3];
    EXPECT_NEAR(std::hypot(a.x, a.y), 1, 1e-12);
    EXPECT_NEAR(std::hypot(b.x, b.y), 1, 1e-12);
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos returns
    // NaN; the clamp prevents that.
    const double turn = std::acos(std::clamp(a.x * b.x + a.y * b.y, -1.0, 1.0));
    EXPECT_LE(turn, kPi / 2 + 1e-12);
  }
  // The end is compared through sine and cosine, so an end angle given a whole turn away still
  // matches start + sweep.
  EXPECT_NEAR(pts.front().x, std::cos(start), 1e-12);
  EXPECT_NEAR(pts.front().y, std::sin(start), 1e-12);
  EXPECT_NEAR(pts.back().x, std::cos(start + sweep), 1e-12);
  EXPECT_NEAR(pts.back().y, std::sin(start + sweep), 1e-12);
}

TEST(CurveGeometry, UnitArcToBezier) {
  // One piece is used for each started quarter turn: a sweep of 3pi/2 needs 3 pieces and 10
  // points. An end below the start is reached by going on counterclockwise, so 0 to -pi/2 sweeps
  // 3pi/2, and equal angles mean a full turn.
  const struct {
    double start, end, sweep;
    size_t points;
  } cases[] = {
      {0, kPi / 2, kPi / 2, 4},  {0, 0, 2 * kPi, 13},   {0, -kPi / 2, 3 * kPi / 2, 10},
      {kPi / 2, 0, 3 * kPi / 2, 10}, {0, kPi, kPi, 7},  {-kPi / 4, kPi / 4, kPi / 2, 4},
      {7, 7, 2 * kPi, 13},  // a whole turn from an angle past 2*pi
  };
  for (const auto& c : cases) {
    T2DPointArray pts;
    UnitArcToBezier(pts, c.start, c.end);
    EXPECT_EQ(pts.size(), c.points) << c.start << " -> " << c.end;
    ExpectUnitArc(pts, c.start, c.sweep);
  }
  T2DPointArray pts;
  UnitArcToBezier(pts, 0, kPi / 2);
  // Handle length for a quarter of the unit circle. The handles leave the ends along the tangents,
  // which puts them at (1, k) and (k, 1).
  const double k = 4 * (1 - std::cos(kPi / 4)) / (3 * std::sin(kPi / 4));  // the usual 0.5523
  EXPECT_NEAR(pts[1].x, 1, 1e-12);
  EXPECT_NEAR(pts[1].y, k, 1e-12);
  EXPECT_NEAR(pts[2].x, k, 1e-12);
  EXPECT_NEAR(pts[2].y, 1, 1e-12);

  // No sweep to speak of, or no finite angle: the array is left as it was.
  const T2DPointArray keep = {{9, 9}};
  for (const auto& [s, e] : {std::pair{0.0, 1e-13}, std::pair{std::numeric_limits<double>::quiet_NaN(), 1.0},
                             std::pair{0.0, std::numeric_limits<double>::infinity()}}) {
    // Refilled on each pass, so that a write made for one pair of angles cannot hide behind the
    // next.
    pts = keep;
    UnitArcToBezier(pts, s, e);
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_EQ(pts[0].x, 9);
  }
}

TEST(CurveGeometry, CircularAndEllipticArcs) {
  T2DPointArray circ, ell;
  CircularArcToBezier(circ, 1, 2, 3, 0.3, 2.0);
  EllipticArcToBezier(ell, 1, 2, 3, 3, 0, 0.3, 2.0);  // equal radii: angles used as they are
  ASSERT_EQ(circ.size(), ell.size());
  for (size_t i = 0; i < circ.size(); ++i) {
    EXPECT_NEAR(circ[i].x, ell[i].x, 1e-12);
    EXPECT_NEAR(circ[i].y, ell[i].y, 1e-12);
  }
  EXPECT_NEAR(circ.front().x, 1 + 3 * std::cos(0.3), 1e-12);

  // Unequal radii: the angles are polar, so the arc starts on the 45-degree ray.
  EllipticArcToBezier(ell, 0, 0, 4, 2, 0, kPi / 4, kPi);
  // On the ray x = y the ellipse equation gives x^2/16 + x^2/4 = 1, so x = 4/sqrt(5), about 1.789.
  // Taking the angle as the ellipse parameter would start at (2.83, 1.41) instead.
  EXPECT_NEAR(ell.front().x, ell.front().y, 1e-12);
  EXPECT_NEAR(ell.front().x, 4 / std::sqrt(5.0), 1e-12);
  EXPECT_NEAR(ell.back().x, -4, 1e-12);
  // Turned a quarter about the origin, then moved.
  EllipticArcToBezier(ell, 10, 0, 4, 2, kPi / 2, 0, kPi / 2);
  // The start (4, 0) turns to (0, 4) and then moves by the centre (10, 0). Moving first would turn
  // the centre as well.
  EXPECT_NEAR(ell.front().x, 10, 1e-12);
  EXPECT_NEAR(ell.front().y, 4, 1e-12);

  double maxX = 0, maxY = 0, minX = 0, minY = 0;
  // Equal angles stand for the whole ellipse: 1 plus or minus 4 in x, and 1 plus or minus 2 in y.
  EllipticArcExtents(DoublePoint(1, 1), TArcStyle::asOpen, 4, 2, 0, 0, 0, maxX, maxY, minX, minY);
  EXPECT_NEAR(maxX, 5, 0.01);
  EXPECT_NEAR(minX, -3, 0.01);
  EXPECT_NEAR(maxY, 3, 0.01);
  EXPECT_NEAR(minY, -1, 0.01);
  // This quarter runs from (0, 2) to (-4, 0).
  EllipticArcExtents(DoublePoint(0, 0), TArcStyle::asPie, 4, 2, kPi / 2, kPi, 0, maxX, maxY, minX, minY);
  EXPECT_NEAR(maxX, 0, 1e-9);  // the centre is part of a pie
  EXPECT_NEAR(minY, 0, 1e-9);
  EXPECT_NEAR(minX, -4, 0.01);
  maxX = 77;
  EllipticArcExtents(DoublePoint(0, 0), TArcStyle::asOpen, 4, 2, 0, 1e-13, 0, maxX, maxY, minX, minY);
  EXPECT_EQ(maxX, 77);  // no arc: untouched
}

TEST(CurveGeometry, PointArrayHelpersStayInBounds) {
  // The second argument of the helpers is the index of the last point to change, inclusive, not a
  // count.
  T2DPointArray pts = {{1, 0}, {0, 1}, {2, 2}};
  RotatePoints2D(pts, 0, kPi / 2);
  EXPECT_NEAR(pts[0].x, 0, 1e-15);
  EXPECT_NEAR(pts[0].y, 1, 1e-15);
  EXPECT_EQ(pts[1].x, 0);  // beyond High: untouched
  // Factors 2 and 3 turn (2, 2) into (4, 6). The index 99 must be cut to 2 before the loop, or it
  // would run off the array.
  ScalePoints2D(pts, 99, 2, 3);  // High past the end is clamped
  EXPECT_EQ(pts[2].x, 4);
  EXPECT_EQ(pts[2].y, 6);
  TranslatePoints2D(pts, -1, 5, 5);  // nothing
  EXPECT_EQ(pts[2].x, 4);
  // Index 2 covers the whole array, so the last point goes from (4, 6) to (5, 5).
  TranslatePoints2D(pts, 2, 1, -1);
  EXPECT_EQ(pts[2].y, 5);
  const TDoublePointArr d = ToDoublePointArr(pts);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[2].x, 5);
  EXPECT_EQ(d[2].z, 0);
}

TEST_F(ArchFixture, SegmentCrossings) {
  TDoublePointArr pts;
  // Starts at -1 so that the function has to write the count itself.
  int count = -1;
  EXPECT_TRUE(SegmentBezierIntersection(DoublePoint(-5, 5), DoublePoint(15, 5), p0, p1, p2, p3, pts, count, false));
  ASSERT_EQ(count, 2);
  ASSERT_EQ(pts.size(), 2u);
  // The smaller root is about 0.2113, which puts the crossing at x of about 1.151. The arch is
  // symmetric about x = 5, so the other one is at 10 - x1.
  const double t1 = (1 - std::sqrt(1.0 / 3)) / 2;  // 30t(1 - t) = 5
  const double x1 = 10 * (3 * t1 * t1 - 2 * t1 * t1 * t1);
  EXPECT_TRUE(NearPoint(pts[0], x1, 5, 1e-4));
  EXPECT_TRUE(NearPoint(pts[1], 10 - x1, 5, 1e-4));

  // A segment that ends exactly on the curve: the end does not count unless unbounded.
  EXPECT_FALSE(SegmentBezierIntersection(DoublePoint(5, 7.5), DoublePoint(5, 20), p0, p1, p2, p3, pts, count, false));
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(SegmentBezierIntersection(DoublePoint(5, 7.5), DoublePoint(5, 20), p0, p1, p2, p3, pts, count, true));
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(NearPoint(pts[0], 5, 7.5, 1e-4));

  // The same segment, short of the curve: the line still crosses when unbounded.
  EXPECT_FALSE(SegmentBezierIntersection(DoublePoint(5, 9), DoublePoint(5, 20), p0, p1, p2, p3, pts, count, false));
  EXPECT_TRUE(SegmentBezierIntersection(DoublePoint(5, 9), DoublePoint(5, 20), p0, p1, p2, p3, pts, count, true));

  // Returns the curve parameter of the crossing, or -1 for none. The segment may fall a little
  // short of the curve: the next two calls show that a gap of 1.5 is bridged and one of 2.5 is
  // not.
  const double t = BezierLineCrossing(p0, p1, p2, p3, DoublePoint(5, 0), DoublePoint(5, 20));
  EXPECT_NEAR(t, 0.5, 1e-6);
  EXPECT_NEAR(BezierLineCrossing(p0, p1, p2, p3, DoublePoint(5, 9), DoublePoint(5, 20)), 0.5, 1e-6);  // 1.5 short
  EXPECT_EQ(BezierLineCrossing(p0, p1, p2, p3, DoublePoint(5, 10), DoublePoint(5, 20)), -1);  // 2.5 short
  EXPECT_EQ(BezierLineCrossing(p0, p1, p2, p3, DoublePoint(20, 0), DoublePoint(20, 20)), -1);
  // The reverse of At: it finds the parameter of a point on the curve and gives -1 for one that is
  // off it.
  EXPECT_NEAR(BezierPointParameter(p0, p1, p2, p3, At(0.3)), 0.3, 1e-6);
  EXPECT_EQ(BezierPointParameter(p0, p1, p2, p3, DoublePoint(5, 5)), -1);
}

TEST(CurveGeometry, SegmentCrossingsOfAnSCurveAndALine) {
  // y is odd about t = 0.5 and crosses y = 0 three times; x = 10t.
  TDoublePointArr pts;
  int count = 0;
  // With u = 1 - t, y factors into (t - u)(5 - 50tu), which is zero at t = 0.5 and where tu = 0.1.
  // The crossings are therefore near x = 1.127, 5 and 8.873.
  const TDoublePoint q0 = DoublePoint(0, -5), q1 = DoublePoint(10.0 / 3, 15), q2 = DoublePoint(20.0 / 3, -15),
                     q3 = DoublePoint(10, 5);
  EXPECT_TRUE(SegmentBezierIntersection(DoublePoint(-1, 0), DoublePoint(11, 0), q0, q1, q2, q3, pts, count, false));
  ASSERT_EQ(count, 3);
  EXPECT_LT(pts[0].x, pts[1].x);
  EXPECT_LT(pts[1].x, pts[2].x);
  // The reported points must satisfy both shapes: exactly on the segment's line and within the hit
  // tolerance of the curve.
  for (const auto& p : pts) {
    EXPECT_EQ(p.y, 0);
    EXPECT_TRUE(PointNearBezier(q0, q1, q2, q3, p));
  }
  EXPECT_NEAR(pts[1].x, 5, 1e-4);

  // A curve lying along the line overlaps it: no crossings, and the search ends at once.
  EXPECT_FALSE(SegmentBezierIntersection(DoublePoint(-5, 0), DoublePoint(15, 0), kS0, kS1, kS2, kS3, pts, count, true));
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(pts.empty());
}

TEST_F(ArchFixture, Splitting) {
  // a1 and a2 are the handles of the first half, b1 and b2 those of the second; the outer ends
  // stay p0 and p3.
  TDoublePoint split, a1, a2, b1, b2;
  // A usable parameter decides by itself, so the line can be left at default points. Repeated
  // halving gives (0, 5), (5, 10), (10, 5), then (2.5, 7.5), (7.5, 7.5), and finally (5, 7.5).
  EXPECT_TRUE(SplitBezierAtLine(p0, p1, p2, p3, split, a1, a2, b1, b2, 0.5, TDoublePoint{}, TDoublePoint{}));
  EXPECT_TRUE(NearPoint(split, 5, 7.5));
  EXPECT_TRUE(NearPoint(a1, 0, 5));
  EXPECT_TRUE(NearPoint(a2, 2.5, 7.5));
  EXPECT_TRUE(NearPoint(b1, 7.5, 7.5));
  EXPECT_TRUE(NearPoint(b2, 10, 5));
  // The halves trace the original curve.
  TDoublePoint h, o;
  // Halfway along the first half is a quarter of the way along the whole curve.
  BezierPointAt(p0, a1, a2, split, h, 0.5);
  BezierPointAt(p0, p1, p2, p3, o, 0.25);
  EXPECT_TRUE(NearPoint(h, o.x, o.y, 1e-12));

  EXPECT_FALSE(
      SplitBezierAtLine(p0, p1, p2, p3, split, a1, a2, b1, b2, -1, DoublePoint(20, 0), DoublePoint(20, 9)));
  // With -1 for the parameter the split is looked up from the line; the call above fails because x
  // = 20 never meets the arch.
  EXPECT_TRUE(SplitBezierAtLine(p0, p1, p2, p3, split, a1, a2, b1, b2, -1, DoublePoint(5, 0), DoublePoint(5, 20)));
  EXPECT_TRUE(NearPoint(split, 5, 7.5, 1e-4));

  // Here split is an input as well: it names the point to cut at. The parameter 2 is out of range,
  // so the position comes from the point, and a1 is a quarter of the way from p0 to p1.
  split = At(0.25);
  EXPECT_TRUE(SplitBezierAtPoint(p0, p1, p2, p3, split, a1, a2, b1, b2, 2));
  EXPECT_TRUE(NearPoint(a1, 0, 2.5, 1e-5));
  split = DoublePoint(5, 5);
  EXPECT_FALSE(SplitBezierAtPoint(p0, p1, p2, p3, split, a1, a2, b1, b2, -1));
}

TEST(CurveGeometry, OffsetCurve) {
  for (double dist : {2.0, -2.0}) {
    TDoublePointArr pts;
    OffsetBezier(kS0, kS1, kS2, kS3, pts, dist);
    // 500 steps give 501 samples, both ends included.
    ASSERT_EQ(pts.size(), 501u);
    for (const auto& p : pts) EXPECT_NEAR(p.y, dist, 1e-9);  // to the left of +x for a positive distance
    EXPECT_NEAR(pts.front().x, 0, 1e-9);
    EXPECT_NEAR(pts.back().x, 10, 1e-9);
  }
  // A quarter circle of radius 10 offset outwards by 1 (to the right of its counterclockwise run).
  T2DPointArray arc;
  CircularArcToBezier(arc, 0, 0, 10, 0, kPi / 2);
  const TDoublePointArr a = ToDoublePointArr(arc);
  TDoublePointArr pts;
  OffsetBezier(a[0], a[1], a[2], a[3], pts, -1);
  ASSERT_EQ(pts.size(), 501u);
  // The tolerance is loose because a cubic only approximates a circle; at radius 10 it strays by a
  // few thousandths.
  for (const auto& p : pts) EXPECT_NEAR(std::hypot(p.x, p.y), 11, 0.01);
}

TEST(CurveGeometry, SteppingAlongLines) {
  double travelled = 0;
  TDoublePoint next = DoublePoint(-1, -1);
  EXPECT_EQ(StepAlongLine(DoublePoint(0, 0), DoublePoint(3, 4), travelled, 5, TDoublePoint{}, next), 5);
  EXPECT_TRUE(NearPoint(next, 3, 4, 1e-12));
  EXPECT_EQ(travelled, 5);
  // travelled carries over from the first call. The step is measured from the start of the line,
  // 10 along (0.6, 0.8), and may pass its end. next serves as input and output in one call.
  StepAlongLine(DoublePoint(0, 0), DoublePoint(3, 4), travelled, 5, next, next);
  EXPECT_TRUE(NearPoint(next, 6, 8, 1e-12));
  EXPECT_EQ(travelled, 10);

  // On axis-parallel lines the step starts at the current point (5, 1) instead, and travelled is
  // left alone. In the first row the line runs left, so x becomes 5 - 2 = 3.
  const struct {
    TDoublePoint a, b;
    double nx, ny;
  } axis[] = {
      {DoublePoint(10, 0), DoublePoint(0, 0), 3, 1},   // right to left: -Step in x
      {DoublePoint(0, 0), DoublePoint(10, 0), 7, 1},
      {DoublePoint(0, 0), DoublePoint(0, 10), 5, 3},
      {DoublePoint(0, 10), DoublePoint(0, 0), 5, -1},
  };
  for (const auto& c : axis) {
    travelled = 4;
    StepAlongLine(c.a, c.b, travelled, 2, DoublePoint(5, 1), next);
    EXPECT_TRUE(NearPoint(next, c.nx, c.ny)) << c.a.x << "," << c.a.y;
    EXPECT_EQ(travelled, 4);
  }
  // A line of no length has no direction, so the output keeps its old value.
  next = DoublePoint(9, 9);
  StepAlongLine(DoublePoint(1, 1), DoublePoint(1, 1), travelled, 2, DoublePoint(5, 1), next);
  EXPECT_TRUE(NearPoint(next, 9, 9));
}

TEST(CurveGeometry, SteppingAlongCurves) {
  TDoublePoint found, first;
  int index = 0;
  // Ten steps put the samples at x = 0, 1, 2 and so on. The first sample at least 2.5 away from
  // the start is 3 away, and index carries the position into the next call, giving 3, 6 and 9.
  for (int expected : {3, 6, 9}) {
    EXPECT_EQ(StepAlongBezier(kS0, kS1, kS2, kS3, 10, false, found, first, index, 2.5), 3);
    EXPECT_EQ(index, expected);
    EXPECT_TRUE(NearPoint(found, expected, 0, 1e-9));
  }
  // The rest of the curve is shorter than the step: the end is reported with its distance.
  EXPECT_NEAR(StepAlongBezier(kS0, kS1, kS2, kS3, 10, false, found, first, index, 2.5), 1, 1e-9);
  EXPECT_EQ(index, 10);
  EXPECT_TRUE(NearPoint(found, 10, 0, 1e-9));
  // first is where this step began, at the sample found by the call before.
  EXPECT_TRUE(NearPoint(first, 9, 0, 1e-9));

  index = 0;
  // With the flag set the walk does not stop at 2.5 but runs to the end and returns the full
  // length.
  EXPECT_NEAR(StepAlongBezier(kS0, kS1, kS2, kS3, 10, true, found, first, index, 2.5), 10, 1e-9);
  EXPECT_EQ(index, 10);
  // An index past the last sample is pulled back to 10, nothing is travelled, and found is reset
  // to the origin instead of keeping (4, 4).
  index = 11;
  found = DoublePoint(4, 4);
  EXPECT_EQ(StepAlongBezier(kS0, kS1, kS2, kS3, 10, false, found, first, index, 2.5), 0);
  EXPECT_EQ(index, 10);
  EXPECT_TRUE(NearPoint(found, 0, 0));

  TDoublePoint r;
  BezierPointFromStart(kS0, kS1, kS2, kS3, r, 10, 2.5);
  EXPECT_TRUE(NearPoint(r, 3, 0, 1e-9));
  // The same search from the other end: the sample 3 away from x = 10 is 7.
  BezierPointFromEnd(kS0, kS1, kS2, kS3, r, 10, 2.5);
  EXPECT_TRUE(NearPoint(r, 7, 0, 1e-9));
  // Shorter than MinDist: P0, not P3.
  const TDoublePoint s0 = DoublePoint(1, 1), s3 = DoublePoint(1.3, 1);
  BezierPointFromEnd(s0, s0, s3, s3, r, 10, 1);
  EXPECT_TRUE(NearPoint(r, 1, 1));
  BezierPointFromStart(s0, s0, s3, s3, r, 10, 1);
  EXPECT_TRUE(NearPoint(r, 1, 1));
}

// A curve collapsed to one point, zero radii and empty ranges give defined, finite results.
TEST(CurveGeometry, DegenerateCurvesStayFinite) {
  const TDoublePoint p = DoublePoint(2, 3);
  EXPECT_TRUE(PointNearBezier(p, p, p, p, p));
  double maxX, maxY, minX, minY;
  BezierExtents(p, p, p, p, maxX, maxY, minX, minY);
  EXPECT_EQ(maxX, 2);
  EXPECT_EQ(minY, 3);
  TDoublePointArr pts;
  // A collapsed curve has no tangent to offset from, yet the number of samples must not change and
  // none may be NaN.
  OffsetBezier(p, p, p, p, pts, 1);
  ASSERT_EQ(pts.size(), 501u);
  for (const auto& q : pts) EXPECT_TRUE(FinitePoint(q));
  int count = -1;
  EXPECT_FALSE(SegmentBezierIntersection(DoublePoint(0, 0), DoublePoint(5, 5), p, p, p, p, pts, count, false));
  // The return value is left open here; only the points that are handed back must be finite.
  SegmentBezierIntersection(p, p, p, p, p, p, pts, count, true);
  for (const auto& q : pts) EXPECT_TRUE(FinitePoint(q));
  TDoublePoint split = p, a1, a2, b1, b2;
  // Either answer is accepted for a collapsed curve, but a reported split must be at the one point
  // there is.
  if (SplitBezierAtPoint(p, p, p, p, split, a1, a2, b1, b2, -1)) {
    EXPECT_TRUE(NearPoint(split, 2, 3));
  }
  EXPECT_TRUE(FinitePoint(split));

  T2DPointArray arc;
  CircularArcToBezier(arc, 4, 5, 0, 0, kPi);  // zero radius: every point at the centre
  // Half a turn is still built from two pieces, hence 7 points even at radius zero.
  ASSERT_EQ(arc.size(), 7u);
  for (const auto& q : arc) EXPECT_TRUE(q.x == 4 && q.y == 5);
  EllipticArcToBezier(arc, 0, 0, 0, 3, 0.5, 0.2, 2.5);
  for (const auto& q : arc) EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
  EXPECT_FALSE(PointNearArc(DoublePoint(1, 1), DoublePoint(0, 0), TArcStyle::asPie, 0, 0, 0));

  TDoublePoint found, first;
  int index = 0;
  EXPECT_EQ(StepAlongBezier(p, p, p, p, 0, false, found, first, index, 1), 0);
  TDoublePoint r = DoublePoint(9, 9);
  // With zero steps the result is the start of the curve, not the origin and not the old value (9,
  // 9).
  BezierPointFromStart(p, p, p, p, r, 0, 1);
  EXPECT_TRUE(NearPoint(r, 2, 3));
}

}  // namespace
}  // namespace orv

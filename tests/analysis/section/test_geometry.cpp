#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "analysis/calculation/analysis.h"
#include "analysis/section/geometry.h"
#include "analysis/section/ground_index.h"
#include "analysis/section/range_tree.h"
#include "analysis/section/xy_point_list.h"

namespace orv {
namespace {

using namespace ageom;

TDoublePoint P(double x, double y) { return {x, y, 0.0}; }

TEST(AnalysisGeometry, PolygonAreaSignAndCentroid) {
  const TDoublePointArr ccw{P(0, 0), P(2, 0), P(2, 2), P(0, 2)};
  const TDoublePointArr cw{P(0, 0), P(0, 2), P(2, 2), P(2, 0)};
  EXPECT_DOUBLE_EQ(PolygonArea(ccw), 4.0);
  EXPECT_DOUBLE_EQ(PolygonArea(cw), -4.0);
  const TDoublePoint c = PolygonCentroid({P(0, 0), P(3, 0), P(0, 3)});
  EXPECT_DOUBLE_EQ(c.x, 1.0);
  EXPECT_DOUBLE_EQ(c.y, 1.0);
  // The vertex mean differs from the area centroid of an uneven outline.
  const TDoublePoint m = VertexMean({P(0, 0), P(4, 0), P(4, 1), P(3, 1), P(0, 1)});
  EXPECT_DOUBLE_EQ(m.x, 2.2);
}

TEST(AnalysisGeometry, PointInsidePolygonByCrossingParity) {
  // A U shape: the notch between the arms is outside.
  const TDoublePointArr u{P(0, 0), P(6, 0), P(6, 6), P(4, 6), P(4, 2), P(2, 2), P(2, 6), P(0, 6)};
  EXPECT_TRUE(PointInsidePolygon(u, 1, 5));
  EXPECT_TRUE(PointInsidePolygon(u, 5, 5));
  EXPECT_TRUE(PointInsidePolygon(u, 3, 1));
  EXPECT_FALSE(PointInsidePolygon(u, 3, 4));  // in the notch
  EXPECT_FALSE(PointInsidePolygon(u, 7, 1));
  EXPECT_FALSE(PointInsidePolygon(u, 3, -1));
  EXPECT_FALSE(PointInsidePolygon({P(0, 0), P(1, 1)}, 0.5, 0.5));
}

TEST(AnalysisGeometry, SegmentIntersectionCounts) {
  TDoublePoint out[2];
  // Crossing.
  ASSERT_EQ(SegmentIntersection(P(0, 0), P(2, 2), P(0, 2), P(2, 0), out), 1);
  EXPECT_NEAR(out[0].x, 1.0, 1e-12);
  // Collinear overlap: the two ends of the overlap.
  ASSERT_EQ(SegmentIntersection(P(0, 0), P(4, 0), P(2, 0), P(6, 0), out), 2);
  EXPECT_DOUBLE_EQ(out[0].x, 2.0);
  EXPECT_DOUBLE_EQ(out[1].x, 4.0);
  // Collinear and touching at an end.
  ASSERT_EQ(SegmentIntersection(P(0, 0), P(4, 0), P(4, 0), P(6, 0), out), 1);
  EXPECT_DOUBLE_EQ(out[0].x, 4.0);
  // Parallel on different lines, apart, and a segment of no length.
  EXPECT_EQ(SegmentIntersection(P(0, 0), P(4, 0), P(0, 1), P(4, 1), out), 0);
  EXPECT_EQ(SegmentIntersection(P(0, 0), P(4, 0), P(5, -1), P(5, 1), out), 0);
  EXPECT_EQ(SegmentIntersection(P(1, 1), P(1, 1), P(0, 0), P(2, 2), out), 0);
}

TEST(AnalysisGeometry, LineCircleIntersection) {
  TDoublePoint r1{9, 9, 0}, r2{9, 9, 0};
  // Line mode through the centre: both points.
  EXPECT_EQ(LineCircleIntersection(P(-10, 0), P(10, 0), P(0, 0), 5, true, r1, r2), 2);
  // A segment that ends inside the circle: one point.
  ASSERT_EQ(LineCircleIntersection(P(-10, 0), P(0, 0), P(0, 0), 5, false, r1, r2), 1);
  EXPECT_NEAR(r1.x, -5.0, 1e-12);
  // A vertical line: the second point is the lower crossing.
  ASSERT_EQ(LineCircleIntersection(P(3, 100), P(3, -100), P(0, 0), 5, true, r1, r2), 2);
  EXPECT_NEAR(r2.y, -4.0, 1e-12);
  // No crossing leaves the outputs as they were.
  r1 = P(9, 9);
  EXPECT_EQ(LineCircleIntersection(P(-10, 10), P(10, 10), P(0, 0), 5, true, r1, r2), 0);
  EXPECT_EQ(r1.x, 9.0);
  EXPECT_EQ(LineCircleIntersection(P(1, 1), P(1, 1), P(0, 0), 5, true, r1, r2), 0);
}

// Tangent and vertical lines through a circle, and where lines and segments
// meet: crossing, collinear, parallel, touching at an end.
TEST(AnalysisGeometry, LinesSegmentsAndCircles) {
  TDoublePoint r1{99, 99, 0}, r2{99, 99, 0};
  // A segment ending inside the circle: one crossing, which becomes the first output.
  EXPECT_EQ(LineCircleIntersection(P(0, 0), P(-10, 0), P(0, 0), 5, false, r1, r2), 1);
  EXPECT_NEAR(r1.x, -5.0, 1e-12);
  EXPECT_NEAR(r1.y, 0.0, 1e-12);
  // A tangent line: one point.
  EXPECT_EQ(LineCircleIntersection(P(-10, 5), P(10, 5), P(0, 0), 5, true, r1, r2), 1);
  EXPECT_NEAR(r1.x, 0.0, 1e-12);
  EXPECT_NEAR(r1.y, 5.0, 1e-12);
  // A vertical line: the second point is the lower one, whichever way it runs.
  for (const double dir : {1.0, -1.0}) {
    EXPECT_EQ(LineCircleIntersection(P(3, -dir), P(3, dir), P(0, 0), 5, true, r1, r2), 2);
    EXPECT_NEAR(r1.y, 4.0, 1e-12);
    EXPECT_NEAR(r2.y, -4.0, 1e-12);
  }
  // Intersection point of lines: crossing, collinear (C), parallel (A).
  TDoublePoint q = SegmentIntersectionPoint(P(0, 0), P(4, 4), P(0, 4), P(4, 0));
  EXPECT_NEAR(q.x, 2.0, 1e-12);
  EXPECT_NEAR(q.y, 2.0, 1e-12);
  q = SegmentIntersectionPoint(P(0, 0), P(1, 0), P(5, 0), P(7, 0));
  EXPECT_EQ(q.x, 5.0);
  q = SegmentIntersectionPoint(P(0, 0), P(1, 0), P(5, 1), P(7, 1));
  EXPECT_EQ(q.x, 0.0);
  EXPECT_EQ(q.y, 0.0);
  // A touching end counts as crossing; a clear miss does not.
  EXPECT_TRUE(SegmentsIntersect(P(0, 0), P(2, 0), P(2, 0), P(3, 1)));
  EXPECT_FALSE(SegmentsIntersect(P(0, 0), P(2, 0), P(2.5, 0.5), P(3, 1)));
  TDoublePoint out[2];
  EXPECT_EQ(SegmentIntersection(P(0, 0), P(2, 0), P(2, 0), P(3, 1), out), 1);
  EXPECT_EQ(ageom::NonZeroSign(0.0), 1);
  EXPECT_EQ(ageom::NonZeroSign(-1e-300), -1);
}

TEST(AnalysisGeometry, ProbesAndAngles) {
  const TDoublePointArr ground{P(0, 20), P(20, 20), P(40, 10)};
  double x = 30, y = -1000;
  VerticalIntersection(ground, x, y);
  EXPECT_NEAR(y, 15.0, 1e-9);
  x = 50;
  y = -1000;
  VerticalIntersection(ground, x, y);
  EXPECT_EQ(y, -1000.0);  // nothing above: unchanged
  std::int32_t index = -1;
  EXPECT_NEAR(PolylineYAtX(ground, 30.0f, index), 15.0, 1e-9);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(PolylineYAtX(ground, 50.0f, index), 0.0);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(AngleAtVertex(P(0, 0), P(0, 0), P(1, 0)), 0.0);
  EXPECT_NEAR(AngleAtVertex(P(1, 0), P(0, 0), P(0, 1)), 90.0, 1e-12);
  EXPECT_TRUE(InsideCircle(P(0, 0), 5, P(3, 4)));  // on the circle counts
  EXPECT_FALSE(InsideCircle(P(0, 0), 5, P(3, 4.01)));
}

// The plan distance, which takes a vertical pair (a slice's height) first,
// answers as the rule it shortcuts, to the bit: 0 for points that coincide
// within the tolerance, else |dy| for a shared x and the hypotenuse
// otherwise. Within and beyond the tolerance, zeros of either sign, infinite
// and missing coordinates, and slanted pairs.
TEST(AnalysisGeometry, PlanDistanceOfAVerticalIsTheRulesToTheBit) {
  const auto rule = [](const TDoublePoint& a, const TDoublePoint& b) {
    if (ageom::SamePoint(a, b)) return 0.0;
    if (a.x == b.x) return std::abs(b.y - a.y);
    return std::hypot(b.x - a.x, b.y - a.y);
  };
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  const std::vector<std::pair<TDoublePoint, TDoublePoint>> pairs{
      {P(3, 10), P(3, 10)},        {P(3, 10), P(3, 10.0199)},   {P(3, 10), P(3, 10.02)},
      {P(3, 10), P(3, -5)},        {P(0.0, 1), P(-0.0, 1.01)},   {P(-0.0, 1), P(0.0, 4)},
      {P(inf, 1), P(inf, 1.01)},   {P(inf, 1), P(inf, 9)},      {P(-inf, 1), P(inf, 1)},
      {P(nan, 1), P(nan, 1.01)},   {P(3, nan), P(3, 1)},        {P(3, inf), P(3, 1)},
      {P(3, 10), P(3.01, 10.01)},  {P(3, 10), P(7, 13)},        {P(1e300, 0), P(-1e300, 1e300)}};
  for (const auto& [a, b] : pairs) {
    const double shortcut = ageom::PointDistance(a, b), ruled = rule(a, b);
    if (std::isnan(ruled)) {
      EXPECT_TRUE(std::isnan(shortcut)) << a.x << ", " << a.y << " to " << b.x << ", " << b.y;
    } else {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(shortcut), std::bit_cast<std::uint64_t>(ruled))
          << a.x << ", " << a.y << " to " << b.x << ", " << b.y << ": " << shortcut << " " << ruled;
    }
  }
}

// The vertical probe answers what the general intersection answers for the
// same vertical segment, to the bit, over random segments and the cases at
// its edges: segments through an end of the probe or ending on it, vertical
// (collinear) ones, near-parallel ones, points, zeros of either sign, huge and
// non-finite coordinates, and probes of no length.
TEST(AnalysisGeometry, VerticalProbeIsTheGeneralIntersectionBitForBit) {
  const auto bits = [](double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  std::size_t crossings = 0, overlaps = 0;
  const auto check = [&](double x, double y0, double y1, const TDoublePoint& q1, const TDoublePoint& q2) {
    TDoublePoint general[2] = {P(7, 7), P(7, 7)}, vertical[2] = {P(7, 7), P(7, 7)};
    const std::int32_t n = SegmentIntersection(P(x, y0), P(x, y1), q1, q2, general);
    ASSERT_EQ(VerticalSegmentIntersection(x, y0, y1, q1, q2, vertical), n)
        << x << " " << y0 << " " << y1 << " " << q1.x << " " << q1.y << " " << q2.x << " " << q2.y;
    for (std::int32_t i = 0; i < n; ++i) {
      EXPECT_EQ(bits(vertical[i].x), bits(general[i].x)) << x << " " << q1.x << " " << q2.x;
      EXPECT_EQ(bits(vertical[i].y), bits(general[i].y)) << x << " " << q1.y << " " << q2.y;
    }
    crossings += n == 1 ? 1 : 0;
    overlaps += n == 2 ? 1 : 0;
  };
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> coord(-50.0, 50.0);
  std::uniform_int_distribution<int> grid(-4, 4);
  for (int i = 0; i < 200000; ++i) {
    const bool onGrid = i % 4 == 0;  // shared values: ends on the probe, vertical and level segments
    const auto c = [&] { return onGrid ? 0.5 * grid(rng) : coord(rng); };
    const double x = c(), y0 = c();
    const double y1 = i % 3 == 0 ? y0 + 100000.0 : c();
    TDoublePoint q1 = P(c(), c()), q2 = P(c(), c());
    if (i % 7 == 0) q2.x = q1.x + (q2.x - q1.x) * 1e-7;  // near-parallel to the probe
    if (i % 11 == 0) q1.x = x;                           // an end on the probe's line
    check(x, y0, y1, q1, q2);
  }
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  for (const double x : {0.0, -0.0, 1.0, -3.0, 1e300, inf, nan})
    for (const double y0 : {-1000.0, -0.0, 0.0, 2.0, -1e308, nan})
      for (const double y1 : {y0 + 100000.0, y0, 5.0, inf})
        for (const TDoublePoint& q1 : {P(-1, 0), P(0, 0), P(-0.0, -0.0), P(x, 1), P(x, -2), P(-1e308, 1), P(2, inf)})
          for (const TDoublePoint& q2 : {P(1, 0), P(0, 3), P(-0.0, 4), P(x, 3), P(1e308, -1), P(nan, 0), P(1, 1)})
            check(x, y0, y1, q1, q2);
  EXPECT_GT(crossings, 10000u);
  EXPECT_GT(overlaps, 100u);
}

// In segment mode the crossings are those of the line that lie near the
// segment by PointNearSegment's own test, in the same order and to the bit:
// segments through the circle, ending just short of it or 0.1 beyond,
// tangent ones, tiny and vertical ones, and a segment that is a point.
TEST(AnalysisGeometry, SegmentCrossingsAreTheLinesNearTheSegment) {
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::size_t found = 0, dropped = 0;
  const auto check = [&](const TDoublePoint& a, const TDoublePoint& b, const TDoublePoint& c, double r) {
    TDoublePoint l1 = P(9, 9), l2 = P(9, 9), s1 = P(9, 9), s2 = P(9, 9);
    const std::int32_t lines = LineCircleIntersection(a, b, c, r, true, l1, l2);
    std::vector<TDoublePoint> near;
    if (lines >= 1 && ageom::PointNearSegment(a, b, l1, 0.1, 1)) near.push_back(l1);
    if (lines >= 2 && ageom::PointNearSegment(a, b, l2, 0.1, 1)) near.push_back(l2);
    const std::int32_t n = LineCircleIntersection(a, b, c, r, false, s1, s2);
    ASSERT_EQ(n, static_cast<std::int32_t>(near.size())) << a.x << " " << a.y << " " << b.x << " " << b.y;
    if (n >= 1) {
      EXPECT_EQ(s1.x, near[0].x);
      EXPECT_EQ(s1.y, near[0].y);
    }
    if (n >= 2) {
      EXPECT_EQ(s2.x, near[1].x);
      EXPECT_EQ(s2.y, near[1].y);
    }
    found += static_cast<std::size_t>(n);
    dropped += static_cast<std::size_t>(std::max(lines, 0) - n);
  };
  for (int i = 0; i < 100000; ++i) {
    const TDoublePoint c = P(5 * u(rng), 5 * u(rng));
    const double r = 0.5 + 5 * std::fabs(u(rng));
    const TDoublePoint a = P(c.x + 1.5 * r * u(rng), c.y + 1.5 * r * u(rng));
    const double len = i % 3 == 0 ? 0.05 * std::fabs(u(rng)) : 2 * r * std::fabs(u(rng));
    const double angle = 3.14159 * u(rng);
    TDoublePoint b = P(a.x + len * std::cos(angle), a.y + len * std::sin(angle));
    if (i % 17 == 0) b.x = a.x;  // vertical
    check(a, b, c, r);
  }
  // Ends exactly on the circle, 0.1 short of it and beyond, a tangent, a point.
  for (const double gap : {0.0, 0.0999, 0.1, 0.1001, -0.1, 1.0}) {
    check(P(0, -10 - gap), P(0, -12), P(0, 0), 10.0);
    check(P(-3, 10 + gap), P(3, 10 + gap), P(0, 0), 10.0);
  }
  check(P(1, 1), P(1, 1), P(0, 0), 1.0);
  EXPECT_GT(found, 20000u);
  EXPECT_GT(dropped, 20000u);
}

// The ground index leaves out the segments wholly inside a circle or away
// from it; the crossings are those of every segment, in the same order, for
// circles that meet the ground, touch it, miss it and hold all of it.
TEST(AnalysisGeometry, CircleCrossingsOfAManyVertexGround) {
  TDoublePointArr ground;
  for (int i = 0; i <= 4000; ++i) ground.push_back(P(0.025 * i, 20.0 + (i % 2 == 0 ? 0.0 : 0.05 * (i % 7))));
  const TGroundIndex index(ground);
  TXYPointList all, near;
  std::size_t found = 0;
  for (const double cx : {-5.0, 0.0, 33.3, 50.0, 99.9, 120.0})
    for (const double cy : {20.0, 25.0, 40.0, 80.0})
      for (const double r : {0.05, 1.0, 5.2, 20.0, 20.05, 30.0, 60.0, 200.0}) {
        CircleSurfaceCrossings(ground, P(cx, cy), r, all, nullptr);
        CircleSurfaceCrossings(ground, P(cx, cy), r, near, &index);
        ASSERT_EQ(near.Count(), all.Count()) << cx << ", " << cy << ", " << r;
        for (std::int32_t k = 1; k <= all.Count(); ++k) {
          EXPECT_EQ(near.Get(k).X, all.Get(k).X);
          EXPECT_EQ(near.Get(k).Y, all.Get(k).Y);
          EXPECT_EQ(near.Get(k).Segment, all.Get(k).Segment);
        }
        found += static_cast<std::size_t>(all.Count());
      }
  EXPECT_GT(found, 100u);
}

// The walk along the ground answers what the bisection answers for every x,
// whichever way the walk goes: on lines drawn either way, with vertical steps
// (vertices sharing an x), at vertices, between them and beyond the ends. So
// does the walk that keeps the last segment's terms for probes from one height,
// with the probes at the vertices kept beforehand for that height and length,
// or for another.
TEST(AnalysisGeometry, GroundWalkMatchesTheSearchForEveryX) {
  // With a segment all but vertical, which the probe leaves to the general
  // crossing.
  TDoublePointArr rising{P(0, 20), P(10, 20), P(10, 18), P(15, 17), P(15, 17),
                         P(30, 9), P(30, 12), P(40, 11), P(40 + 1e-4, 14), P(55, 10)};
  for (int i = 0; i < 40; ++i) rising.push_back(P(55 + 0.25 * (i + 1), 10 + 0.01 * (i % 3)));
  // And a stretch bent at every vertex by a millimetre's sine, where the
  // probes of the two segments meeting at a vertex need not agree to the bit.
  for (int i = 1; i <= 400; ++i) rising.push_back(P(65 + 0.0070007 * i, 10 + 0.001 * std::sin(i)));
  TDoublePointArr falling(rising.rbegin(), rising.rend());
  std::vector<double> xs;
  for (int i = -8; i <= 270; ++i) xs.push_back(0.25 * i);
  xs.push_back(40 + 0.5e-4);
  for (const TDoublePoint& v : rising) xs.push_back(v.x);
  struct TKept {
    double Y0, Length;
  };
  for (const TDoublePointArr* ground : {&rising, &falling})
  for (const TKept kept : {TKept{0.0, 0.0}, TKept{-1000.0, 100000.0}, TKept{-1000.0, 99999.0}, TKept{-999.0, 100000.0}}) {
    TGroundIndex index(*ground);
    if (kept.Length > 0.0) index.KeepVertexProbes(kept.Y0, kept.Length);
    ASSERT_TRUE(index.Monotone());
    for (const bool backwards : {false, true}) {
      TGroundIndex::TWalk walk;
      TGroundIndex::TWalk longWalk;
      TGroundIndex::TProbeWalk probeWalk(-1000.0, 100000.0);
      for (std::size_t k = 0; k < xs.size(); ++k) {
        const double x0 = backwards ? xs[xs.size() - 1 - k] : xs[k];
        double bx = x0, by = -1000.0, wx = x0, wy = -1000.0, px = x0, py = -1000.0;
        const bool bisected = index.VerticalIntersection(bx, by, 100000.0);
        const bool walked = index.VerticalIntersection(walk, wx, wy, 100000.0);
        double qx = x0, qy = -1000.0;
        EXPECT_EQ(index.VerticalIntersection(probeWalk, qx, qy), bisected) << x0;
        EXPECT_EQ(qx, bx) << x0;
        EXPECT_EQ(qy, by) << x0;
        VerticalIntersection(*ground, px, py, 100000.0);
        EXPECT_EQ(wx, bx) << x0;
        EXPECT_EQ(wy, by) << x0;
        EXPECT_EQ(by, py) << x0;
        EXPECT_EQ(bisected, walked) << x0;
        EXPECT_EQ(bisected, by != -1000.0) << x0;
        // The trial surfaces' probe: from -100000 up through the whole ground,
        // the same point as the crossing of the segment over it.
        TDoublePoint scanned;
        const bool found = SegmentPolylineIntersection(P(x0, -100000.0), P(x0, 100000.0), *ground, scanned);
        double lx = x0, ly = -100000.0;
        EXPECT_EQ(index.VerticalIntersection(longWalk, lx, ly, 200000.0), found) << x0;
        if (found) {
          EXPECT_EQ(lx, scanned.x) << x0;
          EXPECT_EQ(ly, scanned.y) << x0;
        }
      }
    }
  }
  // In any order, from any height (the circle crossings come profile by
  // profile), the walk finds what the search finds; the probe walk too, from
  // its one height.
  std::mt19937 random(17);
  for (const TDoublePointArr* ground : {&rising, &falling}) {
    TGroundIndex index(*ground);
    index.KeepVertexProbes(-1000.0, 100000.0);
    TGroundIndex::TWalk walk;
    TGroundIndex::TProbeWalk probeWalk(-1000.0, 100000.0);
    for (int k = 0; k < 2000; ++k) {
      const double x0 = xs[std::uniform_int_distribution<std::size_t>(0, xs.size() - 1)(random)];
      const double y0 = std::uniform_real_distribution<double>(0.0, 25.0)(random);
      double bx = x0, by = y0, wx = x0, wy = y0;
      const bool bisected = index.VerticalIntersection(bx, by);
      EXPECT_EQ(index.VerticalIntersection(walk, wx, wy), bisected) << x0 << ", " << y0;
      EXPECT_EQ(wx, bx) << x0 << ", " << y0;
      EXPECT_EQ(wy, by) << x0 << ", " << y0;
      double fx = x0, fy = -1000.0, qx = x0, qy = -1000.0;
      EXPECT_EQ(index.VerticalIntersection(probeWalk, qx, qy), index.VerticalIntersection(fx, fy)) << x0;
      EXPECT_EQ(qx, fx) << x0;
      EXPECT_EQ(qy, fy) << x0;
      // A walk set down by WalkOn on some segment (a circle's entry) first,
      // or beyond the last.
      const std::size_t at = std::uniform_int_distribution<std::size_t>(0, ground->size() + 2)(random);
      TGroundIndex::TWalk seeded = index.WalkOn(at);
      TGroundIndex::TProbeWalk seededProbe(-1000.0, 100000.0);
      static_cast<TGroundIndex::TWalk&>(seededProbe) = index.WalkOn(at);
      double sx = x0, sy = y0, rx = x0, ry = -1000.0;
      EXPECT_EQ(index.VerticalIntersection(seeded, sx, sy), bisected) << at << ": " << x0 << ", " << y0;
      EXPECT_EQ(sx, bx) << at << ": " << x0;
      EXPECT_EQ(sy, by) << at << ": " << x0 << ", " << y0;
      index.VerticalIntersection(seededProbe, rx, ry);
      EXPECT_EQ(rx, fx) << at << ": " << x0;
      EXPECT_EQ(ry, fy) << at << ": " << x0;
    }
  }
  // A line that turns back is scanned whole, as the plain probe does.
  const TDoublePointArr folded{P(0, 20), P(10, 20), P(5, 15), P(20, 10)};
  const TGroundIndex index(folded);
  TGroundIndex::TWalk walk;
  for (const double x0 : {2.0, 7.0, 12.0, 7.0}) {
    double bx = x0, by = -1000.0, wx = x0, wy = -1000.0;
    VerticalIntersection(folded, bx, by, 100000.0);
    EXPECT_TRUE(index.VerticalIntersection(walk, wx, wy, 100000.0));
    EXPECT_EQ(wy, by) << x0;
  }
  // Lines of no segment, and x's no walk can order (non-finite, or so large
  // that the probe's margin is all of the key's precision), on lines drawn
  // either way: the walk answers as the bisection.
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<TDoublePointArr> odd{{}, {P(5, 5)}, {P(0, 0), P(1e300, 3)}, {P(1e300, 3), P(0, 0)}, rising};
  for (std::size_t l = 0; l < odd.size(); ++l) {
    const TGroundIndex oddIndex(odd[l]);
    TGroundIndex::TWalk oddWalk = oddIndex.WalkOn(odd[l].size());
    TGroundIndex::TProbeWalk oddProbeWalk(-1000.0, 100000.0);
    static_cast<TGroundIndex::TWalk&>(oddProbeWalk) = oddIndex.WalkOn(1);
    for (const double x0 : {5.0, std::nan(""), inf, -inf, 1e300, 5e299, -1e300, 30.0}) {
      double bx = x0, by = -1000.0, wx = x0, wy = -1000.0, qx = x0, qy = -1000.0;
      const bool bisected = oddIndex.VerticalIntersection(bx, by, 100000.0);
      EXPECT_EQ(oddIndex.VerticalIntersection(oddWalk, wx, wy, 100000.0), bisected) << l << ", " << x0;
      EXPECT_EQ(oddIndex.VerticalIntersection(oddProbeWalk, qx, qy), bisected) << l << ", " << x0;
      EXPECT_EQ(std::isnan(wx), std::isnan(bx)) << l << ", " << x0;
      EXPECT_EQ(std::isnan(qx), std::isnan(bx)) << l << ", " << x0;
      if (!std::isnan(bx)) {
        EXPECT_EQ(wx, bx) << l << ", " << x0;
        EXPECT_EQ(qx, bx) << l << ", " << x0;
      }
      EXPECT_EQ(wy, by) << l << ", " << x0;
      EXPECT_EQ(qy, by) << l << ", " << x0;
    }
  }
}

// A probe walk asked at the x of the vertex ahead of it (where its last
// segment ends), as the slice edges on a ground bent at every vertex ask,
// answers what the search answers, to the bit: vertex after vertex, every
// second or third vertex, with x's a few ulps either side of each vertex
// between them, from walks set down at the first, a middle or the last
// segment; at a vertical step and a repeated vertex (whose probes are not
// kept); on grounds of huge and tiny scales and far from 0; with the probes
// kept for the walk's height and length, or for another height or length.
TEST(AnalysisGeometry, ProbeAtTheVertexAheadIsTheSearchsAnswer) {
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  struct TPlace {
    double Scale, Offset;
  };
  std::size_t probes = 0;
  for (const TPlace place : {TPlace{1.0, 0.0}, TPlace{1e-7, 0.0}, TPlace{1e9, 0.0}, TPlace{1.0, 1e7},
                             TPlace{1e-3, -5e4}}) {
    TDoublePointArr ground;
    for (int i = 0; i <= 300; ++i)
      ground.push_back(P(place.Offset + place.Scale * 0.0070007 * i, place.Scale * (10 + 0.001 * std::sin(i))));
    ground.insert(ground.begin() + 101, P(ground[100].x, ground[100].y + place.Scale));  // a vertical step
    ground.insert(ground.begin() + 201, ground[200]);                                   // a repeated vertex
    const double y0 = -1000.0 * place.Scale, length = 100000.0 * place.Scale;
    for (const auto& [keptY0, keptLength] : {std::pair{y0, length}, std::pair{y0, length - place.Scale},
                                             std::pair{y0 + place.Scale, length}}) {
      TGroundIndex index(ground);
      index.KeepVertexProbes(keptY0, keptLength);
      for (const std::size_t step : {1u, 2u, 3u})
        for (const bool beside : {false, true})
          for (const std::size_t start : {std::size_t{0}, ground.size() / 2, ground.size()}) {
            TGroundIndex::TProbeWalk walk(y0, length);
            static_cast<TGroundIndex::TWalk&>(walk) = index.WalkOn(start);
            for (std::size_t v = 0; v < ground.size(); v += step) {
              const double at = ground[v].x;
              std::vector<double> xs{at};
              if (beside) xs = {std::nextafter(at, -INFINITY), at, std::nextafter(at, INFINITY)};
              for (const double x0 : xs) {
                double bx = x0, by = y0, wx = x0, wy = y0;
                const bool searched = index.VerticalIntersection(bx, by, length);
                ASSERT_EQ(index.VerticalIntersection(walk, wx, wy), searched) << place.Scale << ": " << v;
                EXPECT_EQ(bits(wx), bits(bx)) << place.Scale << ", " << place.Offset << ": " << v << ", " << x0;
                EXPECT_EQ(bits(wy), bits(by)) << place.Scale << ", " << place.Offset << ": " << v << ", " << x0;
                probes += searched ? 1 : 0;
              }
            }
          }
    }
  }
  EXPECT_GT(probes, 10000u);
}

// The index answers for each vertex whether the ground bends there, as the
// test on the line itself does.
TEST(AnalysisGeometry, GroundIndexKnowsTheBendsOfItsLine) {
  const std::vector<TDoublePointArr> lines{
      {P(0, 20), P(10, 20), P(20, 20), P(30, 15), P(40, 10), P(40, 5), P(50, 5)},  // straight runs, a step
      {P(0, 20), P(10, 20), P(5, 15), P(20, 10), P(20, 10)},                        // folded, a repeated vertex
      {P(0, 0), P(1, 1e-12), P(2, 0), P(3, 3)},                                     // a bend too small to show
      {P(0, 0)},
      {}};
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const TGroundIndex index(lines[l]);
    for (std::size_t v = 0; v < lines[l].size(); ++v)
      EXPECT_EQ(index.BendsAt(v), GroundBendsAt(lines[l], v)) << l << ", " << v;
  }
  EXPECT_FALSE(TGroundIndex(lines[0]).BendsAt(1));
  EXPECT_TRUE(TGroundIndex(lines[0]).BendsAt(2));
}

// A circle's bends the plain way: the bends of the vertices [v0, v1) with x
// in [lo, hi], one by one, each of the sorted others put before the first
// bend it comes before; none where the list is not in the one order, else
// rid of near neighbours.
std::optional<std::vector<TXYPoint>> BendsMergedOneByOne(const TDoublePointArr& ground, std::size_t v0,
                                                         std::size_t v1, double lo, double hi,
                                                         const std::vector<TXYPoint>& others) {
  TXYPointList list;
  bool ordered = true;
  const auto put = [&](const TXYPoint& p) {
    ordered = ordered && (list.Count() == 0 || FollowsInTheOneOrder(list.Items().back(), p));
    list.Add(p);
  };
  std::size_t next = 0;
  for (std::size_t v = v0; v < std::min(v1, ground.size()); ++v) {
    if (!GroundBendsAt(ground, v) || !(ground[v].x >= lo && ground[v].x <= hi)) continue;
    const TXYPoint p(ground[v].x, ground[v].y);
    while (next < others.size() && BeforeXY(others[next], p)) put(others[next++]);
    put(p);
  }
  while (next < others.size()) put(others[next++]);
  if (!ordered) return std::nullopt;
  // In the one order: what a sort gives.
  TXYPointList sorted = list;
  sorted.SortXY();
  for (std::int32_t k = 1; k <= list.Count(); ++k)
    EXPECT_TRUE(std::bit_cast<std::uint64_t>(sorted.Get(k).X) == std::bit_cast<std::uint64_t>(list.Get(k).X) &&
                std::bit_cast<std::uint64_t>(sorted.Get(k).Y) == std::bit_cast<std::uint64_t>(list.Get(k).Y));
  list.RemoveSamePointsOrX();
  return list.Items();
}

// The bends listed once per line and merged a run at a time give, bit for
// bit, the list the bends taken one by one give, or fail where that is not
// in the one order: on lines whose neighbouring vertices lie far apart, one
// with the other (within 0.02, or 0.001 in x), on one x going up or down,
// repeated, +0 beside -0, on straight runs (no bends) or with a height that
// is no number; for runs of vertices cut anywhere, spans cut at vertices and
// between them (or by no number), and other points at, beside, above and
// below bends, one with them or not.
TEST(AnalysisGeometry, GroundBendsMergedRunAtATimeAreTheBendsOneByOne) {
  std::mt19937 random(62);
  const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  const auto u = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Rising lines: steps in x of every kind the test of near points tells
  // apart, and in y small and large.
  const auto line = [&](std::size_t n, bool upOnly) {
    const double dxs[] = {0.5, 0.05, 0.015, 0.0005, 0.0};
    const double dys[] = {0.0, 0.001, 0.01, 0.5, -0.001, -0.5};
    TDoublePointArr g{P(-3, 20)};
    for (std::size_t i = 1; i < n; ++i) {
      const double dx = dxs[pick(std::size(dxs))];
      const double dy = dx == 0.0 && upOnly ? 0.5 : dys[pick(std::size(dys))];
      g.push_back(P(g.back().x + dx, g.back().y + dy));
      if (pick(20) == 0) {  // a straight run: its middle vertex no bend
        g.push_back(P(g.back().x + 0.25, g.back().y + 0.5));
        g.push_back(P(g.back().x + 0.25, g.back().y + 0.5));
      }
    }
    return g;
  };
  std::vector<TDoublePointArr> lines{line(400, true), line(400, false), line(60, false)};
  lines.push_back({P(-1, 5), P(-0.0, 5.5), P(0.0, 5.5), P(1, 5), P(1, -0.0), P(1, 0.0), P(2, 3)});  // zeros
  lines.push_back({P(0, 1), P(1, nan), P(2, 1), P(3, 2), P(3, nan), P(4, 0), P(5, 1)});          // no number
  TDoublePointArr wavy;
  for (int i = 0; i < 300; ++i) wavy.push_back(P(0.007 * i, 20.0 + 0.001 * std::sin(i)));  // each one with the next
  lines.push_back(wavy);
  std::size_t merged = 0, refused = 0;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const TDoublePointArr& g = lines[l];
    const TGroundIndex index(g);
    TGroundBends bends;
    bends.Assign(g, index);
    ASSERT_FALSE(bends.Empty()) << l;
    for (int trial = 0; trial < 3000; ++trial) {
      // Bounds at vertices, a hair off them, between them, or no number.
      const auto bound = [&] {
        const double x = g[pick(g.size())].x;
        switch (pick(5)) {
          case 0: return std::nextafter(x, -1e300);
          case 1: return std::nextafter(x, 1e300);
          case 2: return u(g.front().x - 1, g.back().x + 1);
          case 3: return pick(30) == 0 ? nan : x;
          default: return x;
        }
      };
      double lo = bound(), hi = bound();
      if (lo > hi) std::swap(lo, hi);
      std::size_t v0 = pick(g.size() + 1), v1 = pick(g.size() + 3);
      if (pick(2) == 0) std::swap(v0, v1);
      std::vector<TXYPoint> others;
      for (std::size_t k = pick(7); k > 0; --k) {
        const TDoublePoint& b = g[pick(g.size())];
        const double ys[] = {b.y, b.y + 0.01, b.y - 0.01, b.y + 3, b.y - 3, -b.y};
        const double y = ys[pick(std::size(ys))];
        const double xs[] = {b.x, b.x + 0.0005, b.x - 0.015, b.x + 0.1, -b.x, u(lo - 1, hi + 1)};
        const double x = xs[pick(std::size(xs))];
        if (!std::isnan(x) && !std::isnan(y)) others.emplace_back(x, y);
      }
      std::sort(others.begin(), others.end(), [](const TXYPoint& a, const TXYPoint& b) { return BeforeXY(a, b); });
      const std::optional<std::vector<TXYPoint>> expected = BendsMergedOneByOne(g, v0, v1, lo, hi, others);
      const auto [first, last] = bends.Run(v0, v1, lo, hi);
      ASSERT_LE(first, last);
      TXYPointList list;
      const bool ok = bends.Merge(first, last, others, list);
      ASSERT_EQ(ok, expected.has_value()) << l << ", " << trial;
      if (!ok) {
        ++refused;
        continue;
      }
      ++merged;
      ASSERT_EQ(list.Items().size(), expected->size()) << l << ", " << trial;
      for (std::size_t k = 0; k < expected->size(); ++k) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(list.Items()[k].X), std::bit_cast<std::uint64_t>((*expected)[k].X))
            << l << ", " << trial << ", " << k;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(list.Items()[k].Y), std::bit_cast<std::uint64_t>((*expected)[k].Y))
            << l << ", " << trial << ", " << k;
        ASSERT_EQ(list.Items()[k].Segment, 0);
      }
    }
  }
  EXPECT_GT(merged, 5000u);
  EXPECT_GT(refused, 1000u);
  // A line whose x turns back lists none: its bends need not come in order.
  const TDoublePointArr folded{P(0, 0), P(2, 1), P(1, 2), P(3, 3)};
  TGroundBends none;
  none.Assign(folded, TGroundIndex(folded));
  EXPECT_TRUE(none.Empty());
  EXPECT_EQ(none.Run(0, 4, -1, 4), (std::pair<std::size_t, std::size_t>(0, 0)));
}

// The slabs list, for each slab, the items whose interval meets its inside,
// in order, and a value's slab is found as a search of the bounds finds it,
// from any hint: for scattered intervals, nested long ones, points, and a
// band where many waver about one height (whose slabs are merged).
TEST(SlabIndex, ListsTheItemsMeetingEachSlabAndFindsItsSlab) {
  std::mt19937 random(11);
  const auto u = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
  std::vector<std::vector<std::pair<double, double>>> cases(4);
  for (int i = 0; i < 300; ++i) {
    const double a = u(0, 100), b = u(0, 100);
    cases[0].push_back({std::min(a, b), std::max(a, b)});
  }
  for (int i = 0; i < 200; ++i) cases[1].push_back({i * 0.5, i * 0.5 + (i % 10 == 0 ? 60.0 : 0.7)});
  for (int i = 0; i < 100; ++i) cases[2].push_back({std::floor(u(0, 20)), std::floor(u(0, 20))});  // points, repeated
  for (int i = 0; i < 2000; ++i) {  // a wavering ground and the edges closing it
    const double a = 20.0 + 0.001 * std::sin(i), b = 20.0 + 0.001 * std::sin(i + 1);
    cases[3].push_back({std::min(a, b), std::max(a, b)});
  }
  cases[3].push_back({0.0, 20.0});
  cases[3].push_back({0.0, 0.0});
  for (std::size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(c);
    const auto& items = cases[c];
    TSlabIndex slabs;
    slabs.Build(items, 100 * items.size());
    ASSERT_FALSE(slabs.Empty());
    const std::vector<double>& b = slabs.Bounds();
    ASSERT_TRUE(std::is_sorted(b.begin(), b.end()) && std::adjacent_find(b.begin(), b.end()) == b.end());
    double lo = 1e300, hi = -1e300;
    for (const auto& [l, h] : items) {
      lo = std::min(lo, l);
      hi = std::max(hi, h);
    }
    EXPECT_EQ(b.front(), lo);
    EXPECT_EQ(b.back(), hi);
    for (std::size_t k = 0; k < slabs.Slabs(); ++k) {
      std::vector<std::uint32_t> meeting;
      for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].first < b[k + 1] && items[i].second > b[k]) meeting.push_back(static_cast<std::uint32_t>(i));
      const auto listed = slabs.Items(k);
      ASSERT_EQ(std::vector<std::uint32_t>(listed.begin(), listed.end()), meeting) << k;
    }
    std::vector<double> values = {lo - 1.0, hi + 1.0, std::nan(""), -1e300, 1e300};
    for (const double v : b)
      for (const double d : {-1.0, 0.0, 1.0}) values.push_back(std::nextafter(v, v + d));
    for (int k = 0; k < 500; ++k) values.push_back(u(lo - 1.0, hi + 1.0));
    std::size_t hint = 0;
    for (const double v : values) {
      // None for a value that is not a number.
      const auto expected =
          v == v ? static_cast<std::size_t>(std::upper_bound(b.begin(), b.end(), v) - b.begin()) : 0;
      ASSERT_EQ(slabs.BoundsAtOrBelow(v), expected) << v;
      ASSERT_EQ(slabs.BoundsAtOrBelow(v, hint), expected) << v;
      std::size_t far = static_cast<std::size_t>(u(0, 3.0 * static_cast<double>(b.size())));
      ASSERT_EQ(slabs.BoundsAtOrBelow(v, far), expected) << v;
      EXPECT_EQ(far, expected);
    }
  }
  // The wavering band is cut seldom: far fewer slabs than ends.
  TSlabIndex band;
  band.Build(cases[3], 100 * cases[3].size());
  EXPECT_LT(band.Slabs(), 100u);
  // Lists longer in all than allowed: none.
  band.Build(cases[3], 10);
  EXPECT_TRUE(band.Empty());
}

TEST(XYPointList, SortAndDuplicates) {
  TXYPointList list;
  list.Add(2, 5);
  list.Add(1, 7);
  list.Add(2, 3);
  list.SortXY();
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Get(1).X, 1);
  EXPECT_EQ(list.Get(2).Y, 3);
  EXPECT_EQ(list.Get(3).Y, 5);

  // The earlier point of each coinciding pair goes.
  TXYPointList d;
  d.Add(0, 0);
  d.Add(0.01, 0.01);
  d.Add(0.015, 0.0);
  d.Add(1, 1);
  d.SortXY();
  d.RemoveSamePoints();
  ASSERT_EQ(d.Count(), 2);
  EXPECT_EQ(d.Get(1).X, 0.015);
  EXPECT_EQ(d.Get(2).X, 1);

  // The slicer's test also merges points less than 0.001 apart in x.
  TXYPointList x;
  x.Add(5, 0);
  x.Add(5.0005, 3);
  x.Add(6, 0);
  x.SortXY();
  x.RemoveSamePointsOrX();
  ASSERT_EQ(x.Count(), 2);
  EXPECT_EQ(x.Get(1).X, 5.0005);
}

// The slicer merges the ground's bends into the other break points, in
// order, instead of sorting them all, where the list it makes is the one
// list any sort gives: each neighbour FollowsInTheOneOrder the one before.
// Where every neighbour does, every order of the points sorts to that list
// bit for bit; +0 beside -0, or a point out of order or not a number, fails
// the test, and for the zeros the sorts do disagree.
TEST(XYPointList, ListOfNeighboursInTheOneOrderIsWhatEverySortGives) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct TCase {
    std::vector<TXYPoint> Points;
    bool OneOrder;
  };
  const TCase cases[] = {
      {{{1, 2}, {1, 3}, {2, 0}, {2.5, -1}}, true},
      {{{0.0, 5}, {1, 5}, {1, 6}}, true},          // a zero no other point is held equal to
      {{{-0.0, 5}, {0.0, 6}, {0.0, 7}}, true},     // zeros held apart by y
      {{{3, 4}, {3, 4}, {5, 1}}, true},            // the same numbers twice
      {{{-inf, 1}, {2, 2}, {inf, 1}}, true},
      {{{0.0, 5}, {-0.0, 5}, {1, 1}}, false},      // +0 and -0 the order holds equal
      {{{1, 0.0}, {1, -0.0}, {2, 2}}, false},
      {{{1, 2}, {0.5, 2}, {3, 3}}, false},         // out of order
      {{{1, 2}, {1, 1}, {3, 3}}, false},
      {{{1, nan}, {2, 3}, {4, 4}}, true},          // a y the order never reads
      {{{nan, 1}, {2, 3}, {4, 4}}, false},         // not a number where the order reads it
      {{{1, 2}, {1, nan}, {4, 4}}, false},
  };
  const auto bits = [](const std::vector<TXYPoint>& points) {
    std::vector<std::uint64_t> b;
    for (const TXYPoint& p : points) {
      b.push_back(std::bit_cast<std::uint64_t>(p.X));
      b.push_back(std::bit_cast<std::uint64_t>(p.Y));
    }
    return b;
  };
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    const std::vector<TXYPoint>& points = cases[c].Points;
    bool follows = true;
    for (std::size_t k = 1; k < points.size(); ++k) follows = follows && FollowsInTheOneOrder(points[k - 1], points[k]);
    EXPECT_EQ(follows, cases[c].OneOrder) << c;
    // A sort by an order that reads a number that is not one may do anything.
    if (!follows &&
        std::any_of(points.begin(), points.end(), [](const TXYPoint& p) { return std::isnan(p.X) || std::isnan(p.Y); }))
      continue;
    // Every order of the points, sorted.
    std::vector<std::size_t> order(points.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    bool allAgree = true;
    std::vector<std::uint64_t> first;
    do {
      TXYPointList list;
      for (const std::size_t k : order) list.Add(points[k]);
      list.SortXY();
      if (first.empty()) first = bits(list.Items());
      allAgree = allAgree && bits(list.Items()) == first;
      if (follows) {
        EXPECT_EQ(bits(list.Items()), bits(points)) << c;
      }
    } while (std::next_permutation(order.begin(), order.end()));
    // In order, yet failing: the zeros' cases, where the sorts do disagree.
    if (!follows && std::is_sorted(points.begin(), points.end(), BeforeXY)) {
      EXPECT_FALSE(allAgree) << c;
    }
  }
}

}  // namespace
}  // namespace orv

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "analysis/slice.h"
#include "platform/clipper/clip_polygon.h"

namespace orv {
namespace {

TClipPolygon Poly(std::initializer_list<TClipVertex> v) {
  TClipPolygon p;
  p.Contours.push_back({std::vector<TClipVertex>(v), false});
  return p;
}

double Area(const TClipPolygon& p) {
  double a = 0;
  for (const auto& c : p.Contours) a += std::fabs(ContourSignedArea(c));
  return a;
}

TEST(ClipperLayer, IntersectionAndDifference) {
  const TClipPolygon a = Poly({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  const TClipPolygon b = Poly({{2, 2}, {6, 2}, {6, 6}, {2, 6}});
  TClipPolygon r;
  ClipPolygon(GPC_INT, a, b, r);
  EXPECT_NEAR(Area(r), 4.0, 1e-6);
  ClipPolygon(GPC_DIFF, a, b, r);
  EXPECT_NEAR(Area(r), 12.0, 1e-6);
  // Disjoint: no contour at all.
  ClipPolygon(GPC_INT, a, Poly({{10, 10}, {11, 10}, {11, 11}}), r);
  EXPECT_TRUE(r.Empty());
}

TEST(ClipperLayer, HoleFlagsAndErrors) {
  const TClipPolygon outer = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const TClipPolygon inner = Poly({{4, 4}, {6, 4}, {6, 6}, {4, 6}});
  TClipPolygon r;
  ClipPolygon(GPC_DIFF, outer, inner, r);
  ASSERT_EQ(r.NumContours(), 2);
  int holes = 0;
  for (const auto& c : r.Contours) holes += c.Hole ? 1 : 0;
  EXPECT_EQ(holes, 1);
  EXPECT_THROW(ClipPolygon(7, outer, inner, r), EClipError);
  EXPECT_THROW(ClipPolygon(GPC_INT, Poly({{0, 0}, {1e30, 0}, {0, 1}}), outer, r), EClipError);
  EXPECT_THROW(ClipPolygon(GPC_INT, Poly({{0, 0}, {std::nan(""), 0}, {0, 1}}), outer, r), EClipError);
}

// The slices clip soil polygons with their own convex outline; that fast path
// must give the clipper's area for any simple polygon, concave ones included.
TEST(ClipperLayer, ConvexWindowAgreesWithClipper) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0.0, 10.0);
  for (int trial = 0; trial < 300; ++trial) {
    // A slice-like window: vertical sides, straight top and base.
    const double x0 = u(rng), x1 = x0 + 0.2 + u(rng) / 5;
    const double b0 = u(rng) / 2, b1 = u(rng) / 2;
    const double t0 = 5 + u(rng) / 2, t1 = 5 + u(rng) / 2;
    TClipContour window{{{x0, t0}, {x1, t1}, {x1, b1}, {x0, b0}}, false};
    // A star-shaped, generally concave polygon around a random point.
    const double cx = u(rng), cy = u(rng) / 2 + 2;
    TClipContour subject;
    const int n = 5 + trial % 9;
    for (int k = 0; k < n; ++k) {
      const double ang = 2 * std::numbers::pi * k / n;
      const double rad = 0.5 + u(rng) / 2;
      subject.Vertices.push_back({cx + rad * std::cos(ang), cy + rad * std::sin(ang)});
    }
    TClipPolygon w, s, r;
    w.Contours.push_back(window);
    s.Contours.push_back(subject);
    ClipPolygon(GPC_INT, w, s, r);
    EXPECT_NEAR(ConvexClipArea(window, subject), Area(r), 1e-3) << "trial " << trial;
  }
}

}  // namespace
}  // namespace orv

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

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

}  // namespace
}  // namespace orv

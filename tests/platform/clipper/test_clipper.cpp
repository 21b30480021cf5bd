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

// The region an outline encloses by the even-odd rule, as simple contours
// whose signed areas add up to its area (outer contours counter-clockwise,
// holes clockwise); and whether the outline already bounds it once.
TEST(ClipperLayer, EvenOddRegionOfAnOutline) {
  const std::vector<TClipVertex> square{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  const auto times = [](const std::vector<TClipVertex>& v, int k) {
    std::vector<TClipVertex> out;
    for (int i = 0; i < k; ++i) out.insert(out.end(), v.begin(), v.end());
    return out;
  };
  // A ring: the outer square one way, then (by a cut there and back) the
  // inner one the same way, which it goes round twice.
  const std::vector<TClipVertex> ring{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {4, 4},
                                      {6, 4}, {6, 6},   {4, 6},   {4, 4}};
  const struct {
    const char* name;
    std::vector<TClipVertex> outline;
    bool plain;
    std::size_t contours, holes;
    double area;
  } cases[] = {
      {"a square", square, true, 1, 0, 16},
      {"a square drawn clockwise", {{0, 0}, {0, 4}, {4, 4}, {4, 0}}, true, 1, 0, 16},
      {"a vertex on a straight run and one repeated", {{0, 0}, {2, 0}, {4, 0}, {4, 4}, {4, 4}, {0, 4}, {0, 0}}, true,
       1, 0, 16},
      {"fewer than three distinct vertices", {{0, 0}, {4, 0}, {4, 0}}, true, 0, 0, 0},
      {"a square traced twice", times(square, 2), false, 0, 0, 0},
      {"a square traced three times", times(square, 3), false, 1, 0, 16},
      {"a line out and back", {{0, 0}, {4, 0}, {2, 0}}, false, 0, 0, 0},
      {"a bow-tie", {{0, 0}, {4, 4}, {4, 0}, {0, 4}}, false, 2, 0, 8},
      {"a vertex touching an edge", {{0, 0}, {10, 0}, {10, 10}, {5, 0}, {0, 10}}, false, 2, 0, 50},
      {"a ring", ring, false, 2, 1, 96},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TClipPolygon region;
    EXPECT_EQ(EvenOddRegion(c.outline, region), c.plain);
    ASSERT_EQ(region.Contours.size(), c.contours);
    std::size_t holes = 0;
    double area = 0.0;
    for (const TClipContour& contour : region.Contours) {
      const double a = ContourSignedArea(contour);
      EXPECT_EQ(a < 0.0, contour.Hole);
      holes += contour.Hole ? 1 : 0;
      area += a;
    }
    EXPECT_EQ(holes, c.holes);
    EXPECT_NEAR(area, c.area, 1e-9);
  }
  TClipPolygon region;
  EXPECT_THROW(EvenOddRegion({{0, 0}, {1e30, 0}, {0, 1}}, region), EClipError);
  EXPECT_THROW(EvenOddRegion({{0, 0}, {std::nan(""), 0}, {0, 1}}, region), EClipError);
}

// The pairs of an outline's edges that cross or touch, the edges it goes
// along an even number of times left out, counted up to a bound.
TEST(ClipperLayer, OutlineCrossingsCountedUpToABound) {
  const std::vector<TClipVertex> square{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  std::vector<TClipVertex> thrice;
  for (int k = 0; k < 3; ++k) thrice.insert(thrice.end(), square.begin(), square.end());
  // A star of 101 points, each joined to the tenth after it: 909 crossings.
  std::vector<TClipVertex> star;
  for (int i = 0; i < 101; ++i) {
    const double a = 2.0 * std::numbers::pi * (i * 10 % 101) / 101.0;
    star.push_back({100.0 * std::cos(a), 100.0 * std::sin(a)});
  }
  const struct {
    const char* name;
    std::vector<TClipVertex> outline;
    std::size_t cap, count;
  } cases[] = {
      {"a square", square, 10, 0},
      {"a square traced three times", thrice, 10, 0},
      {"a bow-tie", {{0, 0}, {4, 4}, {4, 0}, {0, 4}}, 10, 1},
      {"a vertex touching an edge: both its edges touch it", {{0, 0}, {10, 0}, {10, 10}, {5, 0}, {0, 10}}, 10, 2},
      {"a line out and partly back", {{0, 0}, {4, 0}, {2, 0}}, 10, 2},
      {"a star", star, 2000, 909},
      {"a star, counted up to 100", star, 100, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OutlineCrossings(c.outline, c.cap), c.count);
  }
  EXPECT_THROW(OutlineCrossings({{0, 0}, {1e30, 0}, {0, 1}}, 10), EClipError);
}

}  // namespace
}  // namespace orv

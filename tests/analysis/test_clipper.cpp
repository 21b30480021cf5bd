#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "analysis/slices/slice.h"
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

// The slices measure soil polygons within their own outline without the
// clipper, by a convex clip or by a sweep between the outline's verticals;
// both must give the clipper's area for any simple polygon, concave ones and
// either winding included, on four-corner outlines and on the triangles at
// the ends of a surface, with polygons that straddle the base or the top.
TEST(ClipperLayer, SliceWindowAreasAgreeWithClipper) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0.0, 10.0);
  for (int trial = 0; trial < 300; ++trial) {
    // A slice-like window: vertical sides, straight top and base; every third
    // a triangle whose left or right side is a point.
    const double x0 = u(rng), x1 = x0 + 0.2 + u(rng) / 5;
    double b0 = u(rng) / 2, b1 = u(rng) / 2;
    double t0 = 5 + u(rng) / 2, t1 = 5 + u(rng) / 2;
    TSliceOutline outline;
    if (trial % 3 == 1) {
      b0 = t0;
      outline.Assign({{x0, t0}, {x1, t1}, {x1, b1}});
    } else if (trial % 3 == 2) {
      b1 = t1;
      outline.Assign({{x0, t0}, {x1, t1}, {x0, b0}});
    } else {
      outline.Assign({{x0, t0}, {x1, t1}, {x1, b1}, {x0, b0}});
    }
    const TClipContour window = outline.Contour();
    TSliceStrip strip;
    ASSERT_TRUE(SliceStrip(outline, strip)) << "trial " << trial;
    EXPECT_EQ(strip.B0, b0);
    EXPECT_EQ(strip.B1, b1);
    // A star-shaped, generally concave polygon around a random point, wound
    // either way, some with a vertical edge.
    const double cx = x0 + u(rng) / 10 - 0.5, cy = u(rng) / 2 + 2;
    TClipContour subject;
    const int n = 5 + trial % 9;
    for (int k = 0; k < n; ++k) {
      const double ang = 2 * std::numbers::pi * k / n * (trial % 2 == 0 ? 1 : -1);
      const double rad = 0.5 + u(rng) / 2 + (trial % 4 == 0 ? 2.0 : 0.0);
      subject.Vertices.push_back({cx + rad * std::cos(ang), cy + rad * std::sin(ang)});
    }
    if (trial % 5 == 0) subject.Vertices[1].x = subject.Vertices[0].x;
    TClipPolygon w, s, r;
    w.Contours.push_back(window);
    s.Contours.push_back(subject);
    ClipPolygon(GPC_INT, w, s, r);
    EXPECT_NEAR(ConvexClipArea(window, subject), Area(r), 1e-3) << "trial " << trial;
    EXPECT_NEAR(SliceStripArea(strip, subject), Area(r), 1e-3) << "trial " << trial;
  }
}

// Only an outline between two verticals with its top above its base is a strip;
// any other is left to the clippers.
TEST(ClipperLayer, SliceStripShapes) {
  struct TCase {
    const char* Name;
    std::initializer_list<TClipVertex> Outline;
    bool Strip;
  };
  const TCase cases[] = {
      {"four corners", {{0, 5}, {1, 6}, {1, 1}, {0, 2}}, true},
      {"left side a point", {{0, 5}, {1, 6}, {1, 1}}, true},
      {"right side a point", {{0, 5}, {1, 1}, {0, 2}}, true},
      {"anticlockwise", {{0, 2}, {1, 1}, {1, 6}, {0, 5}}, false},
      {"top below base on the right", {{0, 5}, {1, 1}, {1, 6}, {0, 2}}, false},
      {"leaning side", {{0, 5}, {1, 6}, {1.1, 1}, {0, 2}}, false},
      {"no width", {{0, 5}, {0, 6}, {0, 1}, {0, 2}}, false},
      {"two corners", {{0, 5}, {1, 6}}, false},
  };
  for (const TCase& c : cases) {
    TSliceOutline outline;
    outline.Assign(c.Outline);
    TSliceStrip strip;
    EXPECT_EQ(SliceStrip(outline, strip), c.Strip) << c.Name;
  }
}

}  // namespace
}  // namespace orv

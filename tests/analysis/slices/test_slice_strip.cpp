// The slices' strips and windows: a slice outline cut into the strip the
// weighing sums over, and the areas of soil polygons inside it, held against
// the clipper layer's own.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "analysis/slices/slice_strip.h"
#include "analysis/slices/slice_weighing.h"
#include "platform/clipper/clip_polygon.h"

namespace orv {
namespace {

double Area(const TClipPolygon& p) {
  double a = 0;
  for (const auto& c : p.Contours) a += std::fabs(ContourSignedArea(c));
  return a;
}

// The slices measure soil polygons within their own outline without the
// clipper, by a convex clip or by a sweep between the outline's verticals;
// both must give the clipper's area for any simple polygon, concave ones and
// either winding included, on four-corner outlines and on the triangles at
// the ends of a surface, with polygons that straddle the base or the top.
TEST(SliceStrip, WindowAreasAgreeWithClipper) {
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
TEST(SliceStrip, Shapes) {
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

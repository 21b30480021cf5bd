#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "analysis/section/geometry.h"
#include "analysis/slices/prepared_profiles.h"
#include "analysis/slices/region_outline.h"
#include "analysis/slices/slice_weighing.h"
#include "analysis/slices/soil_polygons.h"
#include "tests/analysis/analysis_fixtures.h"
#include "tests/analysis/slices/slice_fixtures.h"

namespace orv {
namespace {

using test::Box;
using test::P;

TDoublePointArr Times(const TDoublePointArr& v, int k) {
  TDoublePointArr out;
  for (int i = 0; i < k; ++i) out.insert(out.end(), v.begin(), v.end());
  return out;
}

// Whether a point lies in the region an outline encloses by the even-odd
// rule: the parity of its edges crossed by a ray to the right, worked out
// here on its own.
bool EvenOddInside(const TDoublePointArr& v, double x, double y) {
  bool inside = false;
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++)
    if ((v[i].y > y) != (v[j].y > y) && x < v[j].x + (y - v[j].y) * (v[i].x - v[j].x) / (v[i].y - v[j].y))
      inside = !inside;
  return inside;
}

// Whether two outlines are the same vertices, to the bit.
bool SameBits(const TDoublePointArr& a, const TDoublePointArr& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::bit_cast<std::uint64_t>(a[i].x) != std::bit_cast<std::uint64_t>(b[i].x) ||
        std::bit_cast<std::uint64_t>(a[i].y) != std::bit_cast<std::uint64_t>(b[i].y))
      return false;
  return true;
}

double Shoelace(const TDoublePointArr& v) {
  double a = 0.0;
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) a += (v[j].x - v[i].x) * (v[j].y + v[i].y);
  return 0.5 * a;
}

// What every reader of a resolved outline relies on: it crosses itself
// nowhere (the weighing takes it as simple), the material lookup finds it
// just where the drawn outline encloses a point an odd number of times, and
// it encloses every such point once (its signed area is the region's).
void ExpectOneRegion(const TDoublePointArr& drawn, const TDoublePointArr& resolved, double area) {
  TSoilPolygon polygon;
  polygon.Polygon.Contours.push_back({});
  for (const TDoublePoint& p : resolved) polygon.Polygon.Contours[0].Vertices.push_back({p.x, p.y});
  EXPECT_TRUE(polygon.IsSimple());
  EXPECT_NEAR(Shoelace(resolved), area, 1e-9);
  const std::vector<TSoilProfileData> profiles{{1, resolved}};
  const TPreparedProfiles prepared(profiles);
  // A grid of points that lies on no edge.
  for (double x = -3.0137; x < 14.0; x += 0.4711)
    for (double y = -3.0291; y < 14.0; y += 0.3923)
      ASSERT_EQ(prepared.MaterialAt(x, y) == 1, EvenOddInside(drawn, x, y)) << x << ", " << y;
}

// An outline that goes round or back over itself becomes one that bounds the
// ground it encloses an odd number of times, once; an outline that bounds
// its ground once stays as drawn, to the bit.
TEST(SoilPolygons, ProfileOutlinesBoundTheirGroundOnce) {
  const TDoublePointArr square{P(0, 0), P(4, 0), P(4, 4), P(0, 4)};
  const TDoublePointArr bowTie{P(0, 0), P(4, 4), P(4, 0), P(0, 4)};
  // A square with a square hole, drawn as one outline: round the outer one,
  // along a cut to the inner one, round it the same way (so that the outline
  // goes round it twice) and back.
  const TDoublePointArr ring{P(0, 0), P(10, 0), P(10, 10), P(0, 10), P(0, 0), P(3, 3), P(7, 3), P(7, 7), P(3, 7),
                             P(3, 3)};
  // Two squares side by side, and one in the hole of a ring: pieces that
  // hang from a level under the region and from the contour below them.
  TDoublePointArr pieces{P(0, 0), P(2, 0), P(2, 2), P(0, 2), P(0, 0)};
  for (const TDoublePoint& p : TDoublePointArr{P(4, 1), P(12, 1), P(12, 12), P(4, 12), P(4, 1), P(6, 3), P(6, 10),
                                               P(10, 10), P(10, 3), P(6, 3), P(7, 4), P(9, 4), P(9, 6), P(7, 6),
                                               P(7, 4), P(6, 3), P(4, 1), P(0, 0)})
    pieces.push_back(p);
  const struct {
    const char* name;
    TDoublePointArr drawn;
    bool resolved;
    double area;
  } cases[] = {
      {"a square", square, false, 16},
      {"a square with a vertex repeated", {P(0, 0), P(4, 0), P(4, 0), P(4, 4), P(0, 4)}, false, 16},
      {"a square traced three times", Times(square, 3), true, 16},
      {"a square traced five times, clockwise", Times({P(0, 4), P(4, 4), P(4, 0), P(0, 0)}, 5), true, 16},
      {"a square traced twice", Times(square, 2), true, 0},
      {"a bow-tie", bowTie, true, 8},
      {"a bow-tie traced three times", Times(bowTie, 3), true, 8},
      {"a ring", ring, true, 84},
      {"pieces", pieces, true, 4 + 88 - 28 + 4},
      {"a triangle off the clipper's grid traced three times",
       Times({P(1.0 / 3, 0), P(13.0 / 3, 1.0 / 7), P(0, 11.0 / 3)}, 3), true,
       0.5 * (4.0 * 11.0 / 3 - (-1.0 / 3) * (1.0 / 7))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TSoilProfileData> profiles{{1, square}, {2, c.drawn}};
    const std::vector<TProfileRegionNote> notes = ResolveProfileOutlines(profiles);
    ASSERT_EQ(notes.size(), c.resolved ? 1u : 0u);
    EXPECT_TRUE(SameBits(profiles[0].Points, square));
    if (!c.resolved) {
      EXPECT_TRUE(SameBits(profiles[1].Points, c.drawn));
      continue;
    }
    EXPECT_EQ(notes[0].Profile, 2);
    EXPECT_EQ(notes[0].Empty, c.area == 0.0);
    if (c.area == 0.0) {
      EXPECT_TRUE(profiles[1].Points.empty());
      continue;
    }
    // The outline's own vertices come back exact.
    for (const TDoublePoint& p : profiles[1].Points)
      for (const TDoublePoint& q : c.drawn)
        if (std::fabs(p.x - q.x) < 1e-3 && std::fabs(p.y - q.y) < 1e-3) {
          EXPECT_EQ(p.x, q.x);
          EXPECT_EQ(p.y, q.y);
        }
    ExpectOneRegion(c.drawn, profiles[1].Points, c.area);
  }
  // Coordinates the clipper cannot take: the outline stays as drawn.
  std::vector<TSoilProfileData> far{{1, Times({P(0, 0), P(4e15, 0), P(4e15, 4e15)}, 3)}};
  const TDoublePointArr drawn = far[0].Points;
  EXPECT_TRUE(ResolveProfileOutlines(far).empty());
  EXPECT_TRUE(SameBits(far[0].Points, drawn));
}

// The contours of a region joined into one outline: nested and side by side,
// touching at a vertex, and a contour whose cut meets an edge below it inside
// (a point added there) or at a vertex.
TEST(SoilPolygons, RegionOutlineEnclosesEveryContourOnce) {
  const auto contour = [](std::initializer_list<TClipVertex> v, bool hole) { return TClipContour{v, hole}; };
  // Outer contours counter-clockwise, holes clockwise.
  const TClipContour outer = contour({{0, 0}, {12, 0}, {12, 12}, {0, 12}}, false);
  const TClipContour hole = contour({{2, 2}, {2, 10}, {10, 10}, {10, 2}}, true);
  const TClipContour island = contour({{4, 5}, {8, 3}, {8, 8}, {4, 8}}, false);  // lowest vertex over the hole's edge
  const TClipContour small = contour({{5, 1}, {4, 1.5}, {5, 1.8}}, true);  // over the outer's edge, as the hole
  const TClipContour apart = contour({{14, -2}, {16, -2}, {16, 3}, {14, 3}}, false);
  const TClipContour stacked = contour({{16, 5}, {17, 6}, {16, 7}, {15, 6}}, false);  // over a vertex of `apart`
  const TClipContour touching = contour({{12, 12}, {14, 12}, {14, 14}}, false);  // meets the outer at a corner
  const struct {
    const char* name;
    std::vector<TClipContour> contours;
    double area;
  } cases[] = {
      {"one contour", {outer}, 144},
      {"a hole", {outer, hole}, 144 - 64},
      {"an island in a hole", {outer, hole, island}, 144 - 64 + 16},
      {"two holes over one edge", {outer, hole, small}, 144 - 64 - 0.4},
      {"pieces apart", {apart, outer, island, hole, stacked}, 10 + 144 - 64 + 16 + 2},
      {"pieces touching at a corner", {touching, outer}, 146},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TClipPolygon region;
    region.Contours = c.contours;
    const TDoublePointArr outline = RegionOutline(region);
    TSoilPolygon polygon;
    polygon.FMaterial = 1;
    polygon.Polygon.Contours.push_back({});
    for (const TDoublePoint& p : outline) polygon.Polygon.Contours[0].Vertices.push_back({p.x, p.y});
    EXPECT_TRUE(polygon.IsSimple());
    EXPECT_NEAR(Shoelace(outline), c.area, 1e-9);
    const std::vector<TSoilProfileData> profiles{{1, outline}};
    const TPreparedProfiles prepared(profiles);
    for (double x = -3.0137; x < 17.0; x += 0.3711)
      for (double y = -3.0291; y < 15.0; y += 0.2923) {
        bool inside = false;
        for (const TClipContour& k : c.contours) {
          TDoublePointArr v;
          for (const TClipVertex& p : k.Vertices) v.push_back(P(p.x, p.y));
          inside = inside != EvenOddInside(v, x, y);
        }
        ASSERT_EQ(prepared.MaterialAt(x, y) == 1, inside) << x << ", " << y;
      }
    // The strip sums of the weighing find every contour's area once.
    const TSoilTable soils({test::Soil("1", "1", "30", "0")});
    const std::vector<TSoilPolygon> list{polygon};
    TSlice s = Box(-5, 20, -5, 20);
    ASSERT_TRUE(s.ComputeWeight(list, soils, nullptr, 1.0, TClipPolygon{}));
    EXPECT_NEAR(s.FWeight, c.area, 1e-4);
  }
  EXPECT_TRUE(RegionOutline(TClipPolygon{}).empty());
}

// A profile traced k times over, k odd, weighs what it weighs traced once; k
// even, nothing. Random star-shaped outlines, each weighed in strips and in
// slices that are no strips (wet, and sloping four-sided outlines clipped
// whole).
TEST(SoilPolygons, OutlineTracedAnOddNumberOfTimesWeighsAsOnce) {
  std::mt19937 random(85);
  std::uniform_real_distribution<double> radius(2.0, 6.0);
  const TSoilTable soils({test::Soil("18", "21", "30", "10")});
  TClipPolygon water;
  water.Contours.push_back({{{-20, -20}, {20, -20}, {20, 1.5}, {-20, -0.5}}, false});
  const TDoublePointArr waterLine{P(-20, -0.5), P(20, 1.5)};
  for (int shape = 0; shape < 8; ++shape) {
    TDoublePointArr once;
    const int n = 5 + shape * 3;
    for (int i = 0; i < n; ++i) {
      const double a = 2.0 * std::numbers::pi * i / n;
      once.push_back(P(std::round(radius(random) * std::cos(a) * 64.0) / 64.0,
                       std::round(radius(random) * std::sin(a) * 64.0) / 64.0));
    }
    const auto weights = [&](const TDoublePointArr& outline) {
      std::vector<TSoilProfileData> profiles{{1, outline}};
      ResolveProfileOutlines(profiles);
      std::vector<TSoilPolygon> list;
      SoilPolygonsOfProfiles(profiles, list);
      std::vector<float> w;
      for (double x = -7.0; x < 7.0; x += 0.7) {
        TSlice dry = Box(x, x + 0.7, -3.1 + 0.1 * x, 4.2 - 0.05 * x);
        TSlice wet = dry;
        TSlice sloping;
        sloping.BuildPolygon(P(x, 5), P(x + 0.7, 4.5), P(x + 0.9, -4), P(x + 0.1, -4.5));
        EXPECT_TRUE(dry.ComputeWeight(list, soils, nullptr, 1.0, TClipPolygon{}));
        EXPECT_TRUE(wet.ComputeWeight(list, soils, &waterLine, 1.0, water));
        EXPECT_TRUE(sloping.ComputeWeight(list, soils, nullptr, 1.0, TClipPolygon{}));
        w.insert(w.end(), {dry.FWeight, wet.FWeight, sloping.FWeight});
      }
      return w;
    };
    const std::vector<float> expected = weights(once);
    for (const int k : {2, 3, 5}) {
      SCOPED_TRACE(::testing::Message() << "shape " << shape << ", traced " << k << " times");
      const std::vector<float> w = weights(Times(once, k));
      ASSERT_EQ(w.size(), expected.size());
      for (std::size_t i = 0; i < w.size(); ++i)
        EXPECT_NEAR(w[i], k % 2 == 1 ? expected[i] : 0.0f, 1e-5 * (1.0 + std::fabs(expected[i])));
    }
  }
}

// Profiles that overlap are named a few pairs at a time, then counted:
// 2,000 copies of one profile give three pairs and a count, and weigh once.
TEST(SoilPolygons, OverlapsAreNamedAFewThenCounted) {
  const TDoublePointArr square{P(0, 0), P(4, 0), P(4, 4), P(0, 4)};
  std::vector<TSoilProfileData> copies(2000, TSoilProfileData{1, square});
  std::vector<TSoilPolygon> list;
  const TProfileOverlaps overlaps = SoilPolygonsOfProfiles(copies, list);
  ASSERT_EQ(overlaps.Pairs.size(), 3u);
  const std::pair<int, int> named[] = {{1, 2}, {1, 3}, {2, 3}};
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(overlaps.Pairs[k].First, named[k].first);
    EXPECT_EQ(overlaps.Pairs[k].Second, named[k].second);
    EXPECT_NEAR(overlaps.Pairs[k].Area, 16.0, 1e-9);
  }
  EXPECT_EQ(overlaps.MoreProfiles, 1997u);
  ASSERT_EQ(list.size(), 1u);
  const std::vector<std::string> lines = SoilNoticeLines({}, overlaps, 1000);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Soil profiles 1 and 2 overlap over 16.00 m2; each point is weighed with the first.");
  EXPECT_EQ(lines[3], "1997 more soil profiles overlap profiles before them; each point is weighed with the first.");

  // The lines of outlines that cross or go back over themselves come first,
  // a few named, then counted; so do overlaps of a first profile with more
  // pairs than are named.
  std::vector<TProfileRegionNote> regions;
  for (std::int32_t k = 1; k <= 7; ++k) regions.push_back({k, k == 2});
  const std::vector<std::string> all = SoilNoticeLines(regions, {{}, 1}, 50);
  const std::vector<std::string> expected{
      "Soil profile 1 crosses, touches or goes back over its own outline: it holds the ground its outline encloses "
      "an odd number of times, once.",
      "Soil profile 2 goes back over its own outline and encloses no ground an odd number of times: it holds none.",
      "Soil profile 3 crosses, touches or goes back over its own outline: it holds the ground its outline encloses "
      "an odd number of times, once.",
      "Soil profile 4 crosses, touches or goes back over its own outline: it holds the ground its outline encloses "
      "an odd number of times, once.",
      "Soil profile 5 crosses, touches or goes back over its own outline: it holds the ground its outline encloses "
      "an odd number of times, once.",
      "2 more soil profiles cross, touch or go back over their own outlines.",
      "1 soil profile overlaps profiles before it; each point is weighed with the first."};
  EXPECT_EQ(all, expected);
}

}  // namespace
}  // namespace orv

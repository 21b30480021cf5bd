#include <gtest/gtest.h>

#include <algorithm>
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
#include "analysis/support/cancel_poll.h"
#include "analysis/support/recording_host.h"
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

// A zigzag side of 12,000 vertices, a ground of 30,000 and a comb of
// 20,000 long parallel edges: each outline bounds its ground once and stays
// as drawn, to the bit, with no notice; its soil polygon is simple. The
// zigzag with one corner moved over its teeth crosses them: it is resolved,
// and its polygon as drawn is not simple.
TEST(SoilPolygons, SimpleOutlinesOfManyVerticesStayAsDrawn) {
  TDoublePointArr side;
  const int k = 12000;
  for (int i = 0; i < k; ++i) side.push_back(P((0.25 + 0.25 * std::sin(i * 0.9)) * 20.0, (20.0 - 20.0 * i / (k - 1)) * 20.0));
  side.front().x = side.back().x = 0.0;
  for (const TDoublePoint& p : {P(1400, 0), P(1400, 200), P(800, 200), P(400, 400)}) side.push_back(p);
  // Apart from the others, right of them.
  TDoublePointArr comb{P(2000, 0)};
  for (int row = 0; row < 5000; ++row) {
    const double y = 2.0 * row;
    for (const TDoublePoint& p : {P(3000, y), P(3000, y + 1), P(2001, y + 1), P(2001, y + 2)}) comb.push_back(p);
  }
  comb.push_back(P(1999, 10000));
  comb.push_back(P(1999, 0));
  TDoublePointArr ground = test::ZigzagProfile(30000);
  for (TDoublePoint& p : ground) p.x -= 200.0;  // left of the others
  std::vector<TSoilProfileData> profiles{{1, side}, {2, ground}, {3, comb}};
  const std::vector<TSoilProfileData> drawn = profiles;
  EXPECT_TRUE(ResolveProfileOutlines(profiles).empty());
  std::vector<TSoilPolygon> list;
  const TProfileOverlaps overlaps = SoilPolygonsOfProfiles(profiles, list);
  EXPECT_TRUE(overlaps.Pairs.empty());
  EXPECT_EQ(overlaps.MoreProfiles, 0u);
  ASSERT_EQ(list.size(), drawn.size());
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(SameBits(profiles[i].Points, drawn[i].Points));
    EXPECT_TRUE(list[i].IsSimple());
  }
  // The closing corner over the teeth: its edges cross them.
  TDoublePointArr crossed = side;
  crossed[crossed.size() - 2] = P(-100, 200);
  TSoilPolygon asDrawn;
  asDrawn.Polygon.Contours.push_back({});
  for (const TDoublePoint& p : crossed) asDrawn.Polygon.Contours[0].Vertices.push_back({p.x, p.y});
  EXPECT_FALSE(asDrawn.IsSimple());
  std::vector<TSoilProfileData> one{{1, crossed}};
  const std::vector<TProfileRegionNote> notes = ResolveProfileOutlines(one);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_FALSE(notes[0].Empty);
}

// A star of 301 points, each joined to the tenth after it (2,709 pairs of
// edges cross): one outline that crosses itself nowhere, the material lookup
// finding the ground the drawn outline encloses an odd number of times
// (points off its edges by more than the clipper's grid), whose area is the
// region's (but for the outline's own vertices, put back off the grid).
TEST(SoilPolygons, AnOutlineOfThousandsOfCrossingsBoundsItsGroundOnce) {
  TDoublePointArr star;
  for (int i = 0; i < 301; ++i) {
    const double a = 2.0 * std::numbers::pi * (i * 10 % 301) / 301.0;
    star.push_back(P(10.0 * std::cos(a), 10.0 * std::sin(a)));
  }
  std::vector<TClipVertex> outline;
  for (const TDoublePoint& p : star) outline.push_back({p.x, p.y});
  EXPECT_EQ(OutlineCrossings(outline, 100000), 2709u);
  TClipPolygon region;
  ASSERT_FALSE(EvenOddRegion(outline, region));
  double area = 0.0;
  for (const TClipContour& c : region.Contours) area += ContourSignedArea(c);
  std::vector<TSoilProfileData> profiles{{1, star}};
  ASSERT_EQ(ResolveProfileOutlines(profiles).size(), 1u);
  const TDoublePointArr& resolved = profiles[0].Points;
  TSoilPolygon polygon;
  polygon.Polygon.Contours.push_back({});
  for (const TDoublePoint& p : resolved) polygon.Polygon.Contours[0].Vertices.push_back({p.x, p.y});
  EXPECT_TRUE(polygon.IsSimple());
  // The outline's own vertices are put back off the grid.
  EXPECT_NEAR(Shoelace(resolved), area, 1e-4);
  const TPreparedProfiles prepared(profiles);
  const auto nearEdge = [&](double x, double y) {
    for (std::size_t i = 0, j = star.size() - 1; i < star.size(); j = i++) {
      const double ex = star[i].x - star[j].x, ey = star[i].y - star[j].y;
      const double t = std::clamp(((x - star[j].x) * ex + (y - star[j].y) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
      if (std::hypot(x - star[j].x - t * ex, y - star[j].y - t * ey) < 1e-3) return true;
    }
    return false;
  };
  for (double x = -10.3137; x < 10.5; x += 0.4711)
    for (double y = -10.3291; y < 10.5; y += 0.3923)
      if (!nearEdge(x, y)) ASSERT_EQ(prepared.MaterialAt(x, y) == 1, EvenOddInside(star, x, y)) << x << ", " << y;
}

// Overlapping profiles drawn many at a time: each nested round the one
// before, each 5 cm right of the one before, copies of one, and profiles
// apart. Each point weighs with the first profile that holds it, as a
// profile cut by each profile before it, one at a time, leaves it (what
// the pass did profile by profile): the same areas, the same slice weights,
// the same pairs named and profiles counted; profiles that overlap no other
// stay as drawn.
TEST(SoilPolygons, ManyOverlappingProfilesWeighAsCutOneByOne) {
  const auto rectangle = [](double x0, double y0, double x1, double y1) {
    return TDoublePointArr{P(x0, y0), P(x1, y0), P(x1, y1), P(x0, y1)};
  };
  const auto set = [&](const char* kind) {
    std::vector<TSoilProfileData> p;
    for (int i = 0; i < 40; ++i) {
      const auto material = static_cast<std::int32_t>(1 + i % 2);
      if (std::string(kind) == "nested")
        p.push_back({material, rectangle(-0.1 * i, -0.05 * i, 70 + 0.1 * i, 21 + 0.05 * i)});
      else if (std::string(kind) == "shifted")
        p.push_back({material, rectangle(0.05 * i, 0, 60 + 0.05 * i, 21)});
      else if (std::string(kind) == "copies")
        p.push_back({material, rectangle(0, 0, 70, 21)});
      else if (std::string(kind) == "apart")
        p.push_back({material, rectangle(3.0 * i, 0, 3.0 * i + 2, 21)});
      else  // a layer over a row of lenses, then lenses over it
        p.push_back(i < 20 ? TSoilProfileData{material, rectangle(3.0 * i, 5, 3.0 * i + 2, 7)}
                           : TSoilProfileData{material, i == 20 ? rectangle(-1, 0, 70, 10)
                                                                : rectangle(3.0 * (i - 20) + 1, 6, 3.0 * (i - 20) + 4, 12)});
    }
    return p;
  };
  const TSoilTable soils({test::Soil("10", "10", "30", "0"), test::Soil("20", "20", "30", "0")});
  for (const char* kind : {"nested", "shifted", "copies", "apart", "lenses"}) {
    SCOPED_TRACE(kind);
    const std::vector<TSoilProfileData> profiles = set(kind);
    std::vector<TSoilPolygon> list;
    const TProfileOverlaps overlaps = SoilPolygonsOfProfiles(profiles, list);
    // The same cut one profile at a time, and the pairs worked out pair by
    // pair.
    std::vector<TSoilPolygon> expected;
    std::vector<TProfileOverlap> pairs;
    std::size_t more = 0;
    bool naming = true;
    const auto polygonOf = [](const TDoublePointArr& points) {
      TClipPolygon c;
      c.Contours.push_back({});
      for (const TDoublePoint& q : points) c.Contours[0].Vertices.push_back({q.x, q.y});
      return c;
    };
    const auto areaOf = [](const TClipPolygon& c) {
      double a = 0.0;
      for (const TClipContour& k : c.Contours) a += std::fabs(ContourSignedArea(k)) * (k.Hole ? -1 : 1);
      return a;
    };
    for (std::size_t k = 0; k < profiles.size(); ++k) {
      TClipPolygon left = polygonOf(profiles[k].Points), next;
      std::vector<TProfileOverlap> mine;
      for (std::size_t j = 0; j < k; ++j) {
        ClipPolygon(GPC_DIFF, left, polygonOf(profiles[j].Points), next);
        left = next;
        ClipPolygon(GPC_INT, polygonOf(profiles[k].Points), polygonOf(profiles[j].Points), next);
        if (areaOf(next) > 1e-3) mine.push_back({static_cast<std::int32_t>(j + 1), static_cast<std::int32_t>(k + 1), areaOf(next)});
      }
      if (!mine.empty()) {
        if (naming) naming = pairs.size() + mine.size() <= MaxNamedOverlaps;
        if (naming)
          pairs.insert(pairs.end(), mine.begin(), mine.end());
        else
          ++more;
      }
      if (areaOf(left) > 1e-3) {
        TSoilPolygon piece;
        piece.Polygon = left;
        piece.FMaterial = profiles[k].FMaterial;
        expected.push_back(std::move(piece));
      }
    }
    ASSERT_EQ(overlaps.Pairs.size(), pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      EXPECT_EQ(overlaps.Pairs[i].First, pairs[i].First);
      EXPECT_EQ(overlaps.Pairs[i].Second, pairs[i].Second);
      EXPECT_NEAR(overlaps.Pairs[i].Area, pairs[i].Area, 1e-6);
    }
    EXPECT_EQ(overlaps.MoreProfiles, more);
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i].FMaterial, expected[i].FMaterial);
      EXPECT_NEAR(areaOf(list[i].Polygon), areaOf(expected[i].Polygon), 1e-6);
    }
    if (std::string(kind) == "apart")
      for (std::size_t i = 0; i < list.size(); ++i) {
        ASSERT_EQ(list[i].Polygon.Contours.size(), 1u);
        TDoublePointArr v;
        for (const TClipVertex& q : list[i].Polygon.Contours[0].Vertices) v.push_back(P(q.x, q.y));
        EXPECT_TRUE(SameBits(v, profiles[i].Points));
      }
    for (double x = -4.0; x < 130.0; x += 3.7) {
      TSlice a = Box(x, x + 2.9, -3, 25), b = a;
      ASSERT_TRUE(a.ComputeWeight(list, soils, nullptr, 1.0, TClipPolygon{}));
      ASSERT_TRUE(b.ComputeWeight(expected, soils, nullptr, 1.0, TClipPolygon{}));
      EXPECT_NEAR(a.FWeight, b.FWeight, 1e-3) << x;
    }
  }
}

// Two layers that meet along a boundary of 40,000 vertices a millimetre's
// sine off a line (a finely surveyed boundary; their boxes overlap): they
// only touch, and both stay as drawn, without the time the clipper's scan
// lines took over such a boundary (the square of its vertices).
TEST(SoilPolygons, LayersSharingAFinelySurveyedBoundaryStayAsDrawn) {
  TDoublePointArr boundary;
  for (int i = 0; i < 40000; ++i) boundary.push_back(P(1400.0 * i / 39999.0, 200.0 + 0.02 * std::sin(i)));
  TDoublePointArr upper{P(0, 400), P(1400, 400)};
  upper.insert(upper.end(), boundary.rbegin(), boundary.rend());
  TDoublePointArr lower = boundary;
  lower.push_back(P(1400, 0));
  lower.push_back(P(0, 0));
  const std::vector<TSoilProfileData> profiles{{1, upper}, {2, lower}};
  std::vector<TSoilPolygon> list;
  const TProfileOverlaps overlaps = SoilPolygonsOfProfiles(profiles, list);
  EXPECT_TRUE(overlaps.Pairs.empty());
  EXPECT_EQ(overlaps.MoreProfiles, 0u);
  ASSERT_EQ(list.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    ASSERT_EQ(list[k].Polygon.Contours.size(), 1u);
    TDoublePointArr v;
    for (const TClipVertex& q : list[k].Polygon.Contours[0].Vertices) v.push_back(P(q.x, q.y));
    EXPECT_TRUE(SameBits(v, profiles[k].Points));
  }
}

// A host whose "Cancel calculations" answers yes from its n-th question on.
class TCancellingHost : public TRecordingHost {
public:
  explicit TCancellingHost(int after) : FAfter(after) {}
  bool Cancelled() const override { return ++FAsked > FAfter; }
  int Asked() const { return FAsked; }

private:
  int FAfter;
  mutable int FAsked = 0;
};

// The preparation asks the command's cancel poll between profiles and
// between the steps of one profile's region, and stops at once when it
// answers yes: a host whose flag is set from the start gets nothing done,
// the profiles as drawn; one whose flag is set later gets what was done
// before it.
TEST(SoilPolygons, CancelStopsThePreparation) {
  const TDoublePointArr bowTie{P(0, 0), P(4, 4), P(4, 0), P(0, 4)};
  std::vector<TSoilProfileData> profiles;
  for (int i = 0; i < 6; ++i) {
    TDoublePointArr shifted;
    for (const TDoublePoint& p : bowTie) shifted.push_back(P(p.x + 10.0 * i, p.y));
    profiles.push_back({1, shifted});
  }
  {
    TCancellingHost host(0);
    TCancelPoll poll(host);
    std::vector<TSoilProfileData> p = profiles;
    EXPECT_TRUE(ResolveProfileOutlines(p, &poll).empty());
    for (std::size_t i = 0; i < p.size(); ++i) EXPECT_TRUE(SameBits(p[i].Points, profiles[i].Points));
    std::vector<TSoilPolygon> list;
    SoilPolygonsOfProfiles(p, list, &poll);
    EXPECT_TRUE(list.empty());
    EXPECT_GT(host.Asked(), 0);
  }
  {
    // A profile asks before it starts and, one that crosses itself, three
    // more times while its region is worked out (once its shape is told, its
    // region found and its own vertices put back): the second profile is
    // stopped before anything is done to it.
    TCancellingHost host(4);
    TCancelPoll poll(host);
    std::vector<TSoilProfileData> p = profiles;
    const std::vector<TProfileRegionNote> notes = ResolveProfileOutlines(p, &poll);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].Profile, 1);
    EXPECT_FALSE(SameBits(p[0].Points, profiles[0].Points));
    for (std::size_t i = 1; i < p.size(); ++i) EXPECT_TRUE(SameBits(p[i].Points, profiles[i].Points));
    TCancellingHost later(3);
    TCancelPoll poll2(later);
    std::vector<TSoilPolygon> list;
    SoilPolygonsOfProfiles(profiles, list, &poll2);
    EXPECT_EQ(list.size(), 3u);
  }
}

}  // namespace
}  // namespace orv

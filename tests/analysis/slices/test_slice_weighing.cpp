#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <tuple>
#include <utility>

#include "analysis/section/geometry.h"
#include "analysis/section/run_extremes.h"
#include "analysis/slices/column_weighing.h"
#include "analysis/slices/prepared_soils.h"
#include "analysis/slices/slice.h"
#include "analysis/slices/slice_strip.h"
#include "analysis/slices/slice_weighing.h"
#include "analysis/slices/soil_polygons.h"
#include "tests/analysis/analysis_fixtures.h"
#include "tests/analysis/slices/slice_fixtures.h"

namespace orv {
namespace {

using test::Box;
using test::P;
using test::SoilPoly;
using test::ZigzagProfile;

// Weighs strips over the contour of the only soil polygon of `prepared`
// (unit weight 10) from one vertex x to the next (the edges of one slab or
// one step of a chain) and over a few (merged from the slabs' lists) or many
// (by the tree, or a longer stretch of a chain), inside a vertex gap, beyond
// the ends and sloping, walked in order with one scratch (each search
// starting from the last) and shuffled: the weight is that of every edge's
// integral, in the contour's order, to the bit.
void ExpectStripWeightsOfEveryEdge(const TPreparedSoils& prepared, const TClipContour& contour) {
  const TSoilTable soils({test::Soil("10", "20", "30", "10")});
  TSliceScratch scratch;
  std::vector<double> xs;
  for (const TClipVertex& v : contour.Vertices) xs.push_back(v.x);
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::vector<TSliceStrip> strips;
  for (std::size_t i = 0; i + 40 < xs.size(); i += 101)
    for (const std::size_t span : {1, 2, 3, 5, 40})
      strips.push_back({xs[i], xs[i + span], 10.4, 9.9, 2.0, 3.5});
  for (const auto& [x0, x1] : {std::pair{-3.0, 0.01}, std::pair{99.99, 103.0}, std::pair{-5.0, -1.0},
                               std::pair{101.0, 104.0}, std::pair{40.001, 40.002}, std::pair{-1.0, 101.0}})
    strips.push_back({x0, x1, 10.4, 9.9, 2.0, 3.5});
  std::vector<float> expected;
  for (const TSliceStrip& strip : strips) expected.push_back(static_cast<float>(SliceStripArea(strip, contour) * 10.0));
  std::vector<std::size_t> order(strips.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  const auto weighAll = [&] {
    for (const std::size_t k : order) {
      const TSliceStrip& strip = strips[k];
      TSlice s;
      s.BuildPolygon(P(strip.X0, strip.T0), P(strip.X1, strip.T1), P(strip.X1, strip.B1), P(strip.X0, strip.B0));
      ASSERT_TRUE(s.ComputeWeight(prepared, soils, nullptr, 1.0, TClipPolygon{}, scratch));
      ASSERT_EQ(s.FWeight, expected[k]) << strip.X0 << " " << strip.X1;
    }
  };
  weighAll();
  std::shuffle(order.begin(), order.end(), std::mt19937(3));
  weighAll();
}

// Strip areas on such a polygon read only the edges beside the strip; the
// weight is that of the area over every edge.
TEST(Slice, ManyVertexSoilGivesTheAreaOfEveryEdge) {
  const TSoilTable soils({test::Soil("10", "20", "30", "10")});
  std::vector<TSoilPolygon> polys(1);
  polys[0].FMaterial = 1;
  TClipContour contour;
  for (const TDoublePoint& p : ZigzagProfile(3000)) contour.Vertices.push_back({p.x, p.y});
  polys[0].Polygon.Contours.push_back(contour);
  EXPECT_TRUE(polys[0].IsSimple());
  const TPreparedSoils prepared(polys);
  TSliceScratch scratch;
  for (const double x0 : {0.0, 12.345, 50.0, 99.0}) {
    SCOPED_TRACE(x0);
    TSlice s = Box(x0, x0 + 0.8, 2.0, 10.8);
    TSliceStrip strip;
    ASSERT_TRUE(SliceStrip(s.FPolygon, strip));
    ASSERT_TRUE(s.ComputeWeight(prepared, soils, nullptr, 1.0, TClipPolygon{}, scratch));
    EXPECT_EQ(s.FWeight, static_cast<float>(SliceStripArea(strip, contour) * 10.0));
    EXPECT_GT(s.FWeight, 10.0f * 0.8f * 7.7f);
  }
  ExpectStripWeightsOfEveryEdge(prepared, contour);
}

// The same on contours of many edges kept in chains (runs of edges whose
// x-ranges move one way: the ground rightwards and the bottom, the other way
// round, a ground with a few overhangs) and in slabs (a ground overhanging
// at every tooth, too many chains).
TEST(Slice, ManyVertexSoilInChainsOrSlabsGivesTheAreaOfEveryEdge) {
  const auto ground = [](std::size_t teeth, std::size_t overhangEvery) {
    TClipContour c;
    const double d = 100.0 / static_cast<double>(teeth);
    for (std::size_t i = 0; i < teeth; ++i) {
      const double x = d * static_cast<double>(i);
      if (i % overhangEvery == overhangEvery / 2) {
        // Right and up, back left beyond the tooth's start and up, then down
        // to the next tooth.
        c.Vertices.push_back({x, 10.0});
        c.Vertices.push_back({x + 0.6 * d, 10.2});
        c.Vertices.push_back({x - 0.5 * d, 10.9});
      } else {
        c.Vertices.push_back({x, i % 2 == 0 ? 10.0 : 10.5});
      }
    }
    c.Vertices.push_back({100.0, 10.0});
    c.Vertices.push_back({100.0, 0.0});
    c.Vertices.push_back({0.0, 0.0});
    return c;
  };
  TClipContour reversed;
  for (const TDoublePoint& p : ZigzagProfile(3000)) reversed.Vertices.push_back({p.x, p.y});
  std::reverse(reversed.Vertices.begin(), reversed.Vertices.end());
  const struct {
    const char* Name;
    TClipContour Contour;
    bool Chains;
  } cases[] = {{"anticlockwise", reversed, true},
               {"a few overhangs", ground(2000, 700), true},
               {"an overhang at every tooth", ground(1000, 1), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<TSoilPolygon> polys(1);
    polys[0].FMaterial = 1;
    polys[0].Polygon.Contours.push_back(c.Contour);
    ASSERT_TRUE(polys[0].IsSimple());
    const TPreparedSoils prepared(polys);
    EXPECT_EQ(prepared.Contours[0].ChainEnd > prepared.Contours[0].ChainBegin, c.Chains);
    EXPECT_EQ(prepared.EdgeSlabs[0].Empty(), c.Chains);
    ExpectStripWeightsOfEveryEdge(prepared, c.Contour);
  }
}

// The strip sums with every cut at the base or the top found by its
// division, as they were first written.
double StripAreaByDivisions(const TSliceStrip& s, const TClipContour& contour) {
  const std::vector<TClipVertex>& v = contour.Vertices;
  const double baseSlope = (s.B1 - s.B0) / (s.X1 - s.X0), topSlope = (s.T1 - s.T0) / (s.X1 - s.X0);
  double sum = 0.0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const TClipVertex& a = v[i];
    const TClipVertex& b = v[(i + 1) % v.size()];
    if (a.x == b.x) continue;
    const double ex0 = std::min(a.x, b.x), ex1 = std::max(a.x, b.x), slope = (b.y - a.y) / (b.x - a.x);
    if (!(ex1 > s.X0 && ex0 < s.X1)) continue;
    const double lo = std::max(s.X0, ex0), hi = std::min(s.X1, ex1);
    const double f0 = a.y + (lo - a.x) * slope - (s.B0 + (lo - s.X0) * baseSlope);
    const double df = slope - baseSlope, w = hi - lo;
    if (f0 <= 0.0 && f0 + df * w <= 0.0 && w < 1e300) continue;
    const double h0 = s.T0 - s.B0 + (lo - s.X0) * (topSlope - baseSlope), dh = topSlope - baseSlope;
    double cuts[2];
    std::size_t m = 0;
    if ((f0 > 0.0 && df < 0.0) || (f0 < 0.0 && df > 0.0)) {
      const double t = -f0 / df;
      if (t > 0.0 && t < w) cuts[m++] = t;
    }
    const double up = h0 - f0, rate = df - dh;
    if ((up > 0.0 && rate > 0.0) || (up < 0.0 && rate < 0.0)) {
      const double t = up / rate;
      if (t > 0.0 && t < w) cuts[m++] = t;
    }
    if (m == 2 && cuts[0] > cuts[1]) std::swap(cuts[0], cuts[1]);
    double integral = 0.0, from = 0.0;
    for (std::size_t k = 0; k <= m; ++k) {
      const double to = k < m ? cuts[k] : w;
      const double mid = 0.5 * (from + to);
      integral += (to - from) * std::clamp(f0 + df * mid, 0.0, std::max(0.0, h0 + dh * mid));
      from = to;
    }
    sum += a.x < b.x ? integral : -integral;
  }
  return std::fabs(sum);
}

// The strip sums leave out the division of a cut they show to lie at or
// beyond the strip's end: the areas are those of the divisions, to the bit,
// for edges that cross the base or the top a few units in the last place
// either side of the strip's end, at every scale (products that overflow or
// fall below the normal numbers included).
TEST(Slice, StripSumsCutWhereTheDivisionsCut) {
  std::mt19937_64 rng(62);
  const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  std::size_t cutNearTheEnd = 0;
  for (const double scale : {1.0, 1e-300, 1e300, 1e-160}) {
    for (int trial = 0; trial < 4000; ++trial) {
      const double x0 = uniform(-50.0, 50.0), w = std::pow(10.0, uniform(-3.0, 1.0)), x1 = x0 + w;
      const double b0 = uniform(-1.0, 1.0), b1 = uniform(-1.0, 1.0);
      const double t0 = b0 + uniform(0.5, 3.0), t1 = b1 + uniform(0.5, 3.0);
      // An edge through the base or the top at x1, moved a few units in the
      // last place, or anywhere over the strip.
      const bool top = trial % 2 == 1;
      double xc = trial % 5 == 0 ? uniform(x0, x1) : x1;
      for (int u = trial % 7 - 3; u != 0; u += u > 0 ? -1 : 1) xc = std::nextafter(xc, u > 0 ? 1e300 : -1e300);
      const double t = (xc - x0) / w;
      const double yc = top ? t0 + t * (t1 - t0) : b0 + t * (b1 - b0);
      const double slope = uniform(-5.0, 5.0), left = uniform(0.5, 3.0) * w, right = uniform(0.5, 3.0) * w;
      TClipContour c;
      c.Vertices = {{(xc - left) * scale, (yc - slope * left) * scale},
                    {(xc + right) * scale, (yc + slope * right) * scale},
                    {xc * scale, -100.0 * scale}};
      if (trial % 3 == 0) std::reverse(c.Vertices.begin(), c.Vertices.end());
      const TSliceStrip strip{x0 * scale, x1 * scale, t0 * scale, t1 * scale, b0 * scale, b1 * scale};
      const double expected = StripAreaByDivisions(strip, c);
      const double area = SliceStripArea(strip, c);
      ASSERT_EQ(std::bit_cast<std::uint64_t>(area), std::bit_cast<std::uint64_t>(expected))
          << scale << " " << trial << ": " << area << " " << expected;
      cutNearTheEnd += xc != x1 && std::fabs(xc - x1) < 1e-12 * std::fabs(x1) + 1e-300 ? 1 : 0;
    }
  }
  EXPECT_GT(cutNearTheEnd, 1000u);
}

// A strip without width, or turned round, or with an end that is no number,
// holds no soil: the edge sums assume a strip's left end below its right.
TEST(Slice, StripWithoutWidthHoldsNoArea) {
  TClipContour square;
  square.Vertices = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const auto& [x0, x1] : {std::pair{5.0, 5.0}, std::pair{6.0, 4.0}, std::pair{nan, 4.0}, std::pair{4.0, nan}}) {
    SCOPED_TRACE(testing::Message() << x0 << " " << x1);
    EXPECT_EQ(SliceStripArea(TSliceStrip{x0, x1, 8.0, 8.0, 2.0, 2.0}, square), 0.0);
  }
  EXPECT_EQ(SliceStripArea(TSliceStrip{4.0, 6.0, 8.0, 8.0, 2.0, 2.0}, square), 12.0);
}

// The self-crossing check on a long contour finds a crossing between edges
// far apart in its order, and none where there is none.
TEST(Slice, ManyVertexSoilCrossingItself) {
  TSoilPolygon zigzag;
  TClipContour c;
  for (const TDoublePoint& p : ZigzagProfile(3000)) c.Vertices.push_back({p.x, p.y});
  zigzag.Polygon.Contours.push_back(c);
  EXPECT_TRUE(zigzag.IsSimple());
  // The closing corner moved above the ground: the last edges cross the teeth.
  TSoilPolygon crossed;
  c.Vertices.back() = {30.0, 12.0};
  crossed.Polygon.Contours.push_back(c);
  EXPECT_FALSE(crossed.IsSimple());
  // An edge with an end that is no number crosses nothing.
  TSoilPolygon nan;
  c.Vertices.back() = {std::nan(""), 0.0};
  nan.Polygon.Contours.push_back(c);
  EXPECT_TRUE(nan.IsSimple());
  // A coordinate too small for the exact signs is read as 0, one too large
  // as 2^400: the long contour is still swept, not tried pair by pair.
  for (const double tiny : {1e-300, -1e-300}) {
    TSoilPolygon near;
    c.Vertices.back() = {0.0, 0.0};
    c.Vertices.front().x = tiny;
    near.Polygon.Contours.push_back(c);
    EXPECT_EQ(near.IsSimple(), zigzag.IsSimple()) << tiny;
  }
  // A tooth far out to the left: its edges run back over the teeth at the
  // height of its neighbours (10), which zigzag across it.
  TSoilPolygon far;
  c.Vertices[1501] = {-1e300, 5.0};
  far.Polygon.Contours.push_back(c);
  EXPECT_FALSE(far.IsSimple());
}

// A slice narrower than the point tolerance (0.02) is as large as its corners
// say: its base chord has its length, and it weighs its trapezoid, dry and
// wet, a triangle where one side has no height. The tolerance only merges
// corners of a wider slice (the end triangles of a circle).
TEST(Slice, NarrowSlicesKeepTheirBaseAndTheirWeight) {
  const TSoilTable soils({test::Soil("18", "20", "30", "10")});
  const std::vector<TSoilPolygon> polys = {SoilPoly(1, {{0, 0}, {10, 0}, {10, 6}, {0, 6}})};
  const TDoublePointArr water{P(0, 3), P(10, 3)};
  TClipPolygon wetArea;
  wetArea.Contours.push_back({{{0, -1000}, {0, 3}, {10, 3}, {10, -1000}}, false});
  struct TCase {
    double width, leftTop, rightTop, base;  // the sides at x = 4 and 4 + width, a flat base
  } const cases[] = {
      {0.019, 5.0, 5.01, 2.0},   {0.001, 2.5, 2.505, 2.49}, {1e-5, 4.0, 4.0, 3.99},
      {0.005, 2.0, 2.012, 2.0},  // the left side has no height: a triangle
      {0.02, 5.0, 5.01, 2.0},    // as wide as the tolerance: the usual slice
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width);
    const double x0 = 4.0, x1 = 4.0 + c.width;
    TSlice s;
    s.FBaseMid = P((x0 + x1) / 2, c.base);
    s.FTopMid = P((x0 + x1) / 2, (c.leftTop + c.rightTop) / 2);
    s.BuildPolygon(P(x0, c.leftTop), P(x1, c.rightTop), P(x1, c.base), P(x0, c.base));
    EXPECT_EQ(s.FPolygon.Count(), c.leftTop == c.base ? 3 : 4);
    const double area = c.width * ((c.leftTop - c.base) + (c.rightTop - c.base)) / 2;
    ASSERT_TRUE(s.ComputeWeight(polys, soils, nullptr, 1.0, TClipPolygon{}));
    EXPECT_NEAR(s.FWeight, area * 18, area * 18 * 1e-6);
    // Under water to y = 3: the part below it saturated.
    const double below = c.width * (std::min(c.leftTop, 3.0) - c.base + std::min(c.rightTop, 3.0) - c.base) / 2;
    if (c.leftTop > 3.0 && c.base < 3.0) {
      ASSERT_TRUE(s.ComputeWeight(polys, soils, &water, 1.0, wetArea));
      EXPECT_NEAR(s.FWeight, below * 20 + (area - below) * 18, area * 20 * 1e-3);
    }
    // The base chord, flat or rising by as much as the slice is wide.
    const double w = x1 - x0;
    for (const double rise : {0.0, c.width, -0.5 * c.width}) {
      const double length = std::hypot(w, (c.base + rise) - c.base);
      TSlice b;
      EXPECT_DOUBLE_EQ(b.SetBaseChord(P(x0, c.base), P(x1, c.base + rise), 0), length);
      EXPECT_DOUBLE_EQ(BaseChordLength(P(x0, c.base), P(x1, c.base + rise)), length);
      EXPECT_DOUBLE_EQ(ageom::ChordLength(P(x0, c.base), P(x1, c.base + rise)), length);
      EXPECT_DOUBLE_EQ(b.FCosAlpha, w / length);
    }
  }
  // A chord whose ends are one point has no length.
  TSlice b;
  EXPECT_EQ(b.SetBaseChord(P(4, 2), P(4, 2), 0), 0.0);
  EXPECT_EQ(ageom::ChordLength(P(4, 2), P(4, 2)), 0.0);
}

// The soil polygons leave each point of the ground to the first profile
// that holds it: a profile loses what the ones before it hold (one left with
// nothing goes), and the pairs that overlap are named with their shared
// area. Profiles that overlap nothing, or cannot be told to (no area, no
// number, beyond the clipper's range, a sliver along a shared edge), stay as
// drawn. A slice over the ground weighs each point once.
TEST(Slice, OverlappingProfilesLeaveEachPointToTheFirst) {
  const TSoilTable soils({test::Soil("10", "10", "30", "0"), test::Soil("20", "20", "30", "0")});
  const auto pts = [](std::initializer_list<TDoublePoint> v) { return TDoublePointArr(v); };
  const TDoublePointArr square = pts({P(0, 0), P(4, 0), P(4, 4), P(0, 4)});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    std::vector<TSoilProfileData> profiles;
    std::vector<std::tuple<std::int32_t, std::int32_t, double>> overlaps;  // first, second, area
    std::size_t polygons;
    bool asDrawn;     // every polygon is its profile, vertex for vertex
    TSlice slice;     // a slice over the ground
    double weight;    // and what it weighs
  } cases[] = {
      {"a square drawn twice", {{1, square}, {2, square}}, {{1, 2, 16.0}}, 1, true, Box(1, 3, 0, 4), 2 * 4 * 10},
      {"a lens drawn before the layer around it",
       {{2, pts({P(1, 1), P(2, 1), P(2, 2), P(1, 2)})}, {1, square}},
       {{1, 2, 1.0}},
       2,
       false,
       Box(0.5, 3.5, 0, 4),  // holds the whole lens: the layer's part of it has a hole
       1 * 20 + 11 * 10},
      {"a bow-tie drawn twice",
       {{1, pts({P(0, 0), P(4, 4), P(4, 0), P(0, 4)})}, {2, pts({P(0, 0), P(4, 4), P(4, 0), P(0, 4)})}},
       {{1, 2, 8.0}},
       1,
       true,
       Box(0, 4, 0, 4),
       8 * 10},
      {"a square under a taller one, partly",
       {{1, square}, {2, pts({P(2, -2), P(6, -2), P(6, 2), P(2, 2)})}},
       {{1, 2, 4.0}},
       2,
       false,
       Box(1, 5, -2, 4),
       3 * 4 * 10 + (3 * 4 - 2 * 2) * 20},
      {"a profile of no area", {{1, square}, {2, pts({P(1, 1), P(2, 2), P(3, 3)})}}, {}, 2, true, Box(1, 3, 0, 4), 80},
      {"a profile of two points", {{1, square}, {2, pts({P(1, 1), P(3, 3)})}}, {}, 2, true, Box(1, 3, 0, 4), 80},
      {"squares meeting along an edge drawn 0.001 apart",
       {{1, square}, {2, pts({P(3.999, 0), P(8, 0), P(8, 4), P(3.999, 4)})}},
       {},
       2,
       true,
       Box(3, 5, 0, 4),
       4 * 10 + 4.004 * 20},
      {"a vertex that is not a number",
       {{1, square}, {2, pts({P(0, 0), P(nan, 0), P(4, 4), P(0, 4)})}},
       {},
       2,
       true,
       TSlice{},
       0},
      {"coordinates beyond the clipper's range",
       {{1, pts({P(0, 0), P(4e15, 0), P(4e15, 4e15)})}, {2, pts({P(0, 0), P(4e15, 0), P(4e15, 4e15)})}},
       {},
       2,
       true,
       TSlice{},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TSoilPolygon> list;
    const std::vector<TProfileOverlap> overlaps = SoilPolygonsOfProfiles(c.profiles, list).Pairs;
    ASSERT_EQ(overlaps.size(), c.overlaps.size());
    for (std::size_t k = 0; k < overlaps.size(); ++k) {
      EXPECT_EQ(overlaps[k].First, std::get<0>(c.overlaps[k]));
      EXPECT_EQ(overlaps[k].Second, std::get<1>(c.overlaps[k]));
      EXPECT_NEAR(overlaps[k].Area, std::get<2>(c.overlaps[k]), 1e-9);
    }
    ASSERT_EQ(list.size(), c.polygons);
    if (c.asDrawn)
      for (std::size_t k = 0; k < list.size(); ++k) {
        EXPECT_EQ(list[k].FMaterial, c.profiles[k].FMaterial);
        ASSERT_EQ(list[k].Polygon.Contours.size(), 1u);
        const std::vector<TClipVertex>& v = list[k].Polygon.Contours[0].Vertices;
        ASSERT_EQ(v.size(), c.profiles[k].Points.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
          EXPECT_EQ(std::bit_cast<std::uint64_t>(v[i].x), std::bit_cast<std::uint64_t>(c.profiles[k].Points[i].x));
          EXPECT_EQ(std::bit_cast<std::uint64_t>(v[i].y), std::bit_cast<std::uint64_t>(c.profiles[k].Points[i].y));
        }
      }
    if (c.slice.FPolygon.Count() == 0) continue;
    TSlice s = c.slice;
    ASSERT_TRUE(s.ComputeWeight(list, soils, nullptr, 1.0, TClipPolygon{}));
    EXPECT_NEAR(s.FWeight, c.weight, 1e-3);
  }
}

TEST(Slice, WeightPerSoilAndAboveAndBelowWater) {
  const TSoilTable soils({test::Soil("18", "20", "30", "10"), test::Soil("16", "19", "25", "5")});
  // Two soils split at y = 2; the slice spans both.
  const std::vector<TSoilPolygon> polys = {SoilPoly(1, {{0, 0}, {10, 0}, {10, 2}, {0, 2}}),
                                           SoilPoly(2, {{0, 2}, {10, 2}, {10, 6}, {0, 6}})};
  TSlice s = Box(4, 6, 0, 5);  // 2 wide, 5 high
  ASSERT_TRUE(s.ComputeWeight(polys, soils, nullptr, 1.0, TClipPolygon{}));
  EXPECT_NEAR(s.FWeight, 2 * 2 * 18 + 2 * 3 * 16, 1e-4);
  // At another scale the areas scale with its square.
  ASSERT_TRUE(s.ComputeWeight(polys, soils, nullptr, 0.5, TClipPolygon{}));
  EXPECT_NEAR(s.FWeight, (2 * 2 * 18 + 2 * 3 * 16) * 0.25, 1e-4);

  // Water line at y = 3: below it saturated, above it the unit weight.
  const TDoublePointArr water{P(0, 3), P(10, 3)};
  TClipPolygon area;
  area.Contours.push_back({{{0, -1000}, {0, 3}, {10, 3}, {10, -1000}}, false});
  ASSERT_TRUE(s.ComputeWeight(polys, soils, &water, 1.0, area));
  EXPECT_NEAR(s.FWeight, 2 * 2 * 20 + 2 * 1 * 19 + 2 * 2 * 16, 1e-4);
  // A water area that misses the slice: as if dry.
  TClipPolygon low;
  low.Contours.push_back({{{0, -1000}, {0, -5}, {10, -5}, {10, -1000}}, false});
  ASSERT_TRUE(s.ComputeWeight(polys, soils, &water, 1.0, low));
  EXPECT_NEAR(s.FWeight, 2 * 2 * 18 + 2 * 3 * 16, 1e-4);
  // A water line with a kink inside the slice (a concave wet part) goes the clipper's way.
  TClipPolygon kinked;
  kinked.Contours.push_back({{{0, -1000}, {0, 3}, {5, 1}, {10, 3}, {10, -1000}}, false});
  ASSERT_TRUE(s.ComputeWeight(polys, soils, &water, 1.0, kinked));
  // Wet: below the V from (4, 1.4) to (5, 1) to (6, 1.4): soil 1 only.
  const double wet = 2 * 1.4 - 0.4;  // the V's area above y = 1 taken out
  EXPECT_NEAR(s.FWeight, wet * 20 + (4 - wet) * 18 + 6 * 16, 2e-3);
}

// Where the soils of a slice weigh the same saturated as above the water
// line, the wet part changes nothing: the weight is the dry one to the bit.
// A soil whose two weights differ still splits; a saturated weight that is
// not a number still stops a slice the water reaches.
TEST(Slice, WaterChangesNothingWhereBothWeightsAreEqual) {
  const auto polys = [] {
    return std::vector<TSoilPolygon>{SoilPoly(1, {{0, 0}, {10, 0}, {10, 2}, {0, 2}}),
                                     SoilPoly(2, {{0, 2}, {10, 2}, {10, 6}, {0, 6}})};
  };
  const TDoublePointArr water{P(0, 3), P(10, 3)};
  TClipPolygon area;
  area.Contours.push_back({{{0, -1000}, {0, 3}, {10, 3}, {10, -1000}}, false});
  struct TCase {
    TSoilMaterials Materials;
    double Wet;  // the weight with the water line; 0: the dry weight, exactly
  } cases[] = {
      {{test::Soil("18", "18", "30", "10"), test::Soil("16", "16", "25", "5")}, 0.0},
      {{test::Soil("18", "18", "30", "10"), test::Soil("16", "19", "25", "5")}, 2 * 2 * 18 + 2 * 1 * 19 + 2 * 2 * 16},
  };
  for (const TCase& c : cases) {
    const TSoilTable soils(c.Materials);
    const std::vector<TSoilPolygon> soilPolys = polys();
    TSlice dry = Box(4, 6, 0, 5), wet = Box(4, 6, 0, 5);
    ASSERT_TRUE(dry.ComputeWeight(soilPolys, soils, nullptr, 1.0, TClipPolygon{}));
    ASSERT_TRUE(wet.ComputeWeight(soilPolys, soils, &water, 1.0, area));
    if (c.Wet == 0.0)
      EXPECT_EQ(wet.FWeight, dry.FWeight) << c.Materials[1].SaturatedWeight.Text();
    else
      EXPECT_NEAR(wet.FWeight, c.Wet, 1e-4) << c.Materials[1].SaturatedWeight.Text();
  }
  const TSoilTable broken(TSoilMaterials{test::Soil("18", "x", "30", "10"), test::Soil("16", "16", "25", "5")});
  TSlice s = Box(4, 6, 0, 5);
  EXPECT_THROW(s.ComputeWeight(polys(), broken, &water, 1.0, area), EConvertError);
}

TEST(Slice, WeightOfANonConvexOutline) {
  const TSoilTable soils({test::Soil("10", "10", "0", "0")});
  const std::vector<TSoilPolygon> polys = {SoilPoly(1, {{0, 0}, {10, 0}, {10, 10}, {0, 10}})};
  TSlice s;
  s.FPolygon.Assign({{0, 0}, {4, 0}, {2, 1}, {4, 4}, {0, 4}});
  ASSERT_TRUE(s.ComputeWeight(polys, soils, nullptr, 1.0, TClipPolygon{}));
  EXPECT_NEAR(s.FWeight, 10 * (16 - 4), 2e-3);  // the notch (4,0) (2,1) (4,4) is 4
}

// A profile drawn as a bow tie: both lobes count, dry and under water.
TEST(Slice, WeightOfACrossingProfile) {
  const TSoilTable soils({test::Soil("10", "20", "0", "0")});
  const std::vector<TSoilPolygon> bow = {SoilPoly(1, {{0, 0}, {10, 4}, {10, 0}, {0, 4}})};
  const std::vector<TSoilPolygon> square = {SoilPoly(1, {{0, 0}, {10, 0}, {10, 4}, {0, 4}})};
  EXPECT_FALSE(bow[0].IsSimple());
  EXPECT_TRUE(square[0].IsSimple());
  // The slice from x = 4 to 6 holds the waist of the bow tie: two triangles of 0.4 each.
  TSlice s = Box(4, 6, 0, 4);
  ASSERT_TRUE(s.ComputeWeight(bow, soils, nullptr, 1.0, TClipPolygon{}));
  EXPECT_NEAR(s.FWeight, 10 * 0.8, 2e-3);
  const TDoublePointArr water{P(0, 2), P(10, 2)};
  TClipPolygon area;
  area.Contours.push_back({{{0, -1000}, {0, 2}, {10, 2}, {10, -1000}}, false});
  ASSERT_TRUE(s.ComputeWeight(bow, soils, &water, 1.0, area));
  EXPECT_NEAR(s.FWeight, 20 * 0.4 + 10 * 0.4, 2e-3);  // half the waist lies below y = 2
}

// The same bow tie as a long outline: its crossing edges surveyed in 399
// points each, or left whole with its two upright sides surveyed in 200
// points each. The general clipper reads it cut down to each slice, and
// every slice weighs its share of the two lobes, dry and wet, wherever it
// lies; a cut that lost, doubled or bent a run would not.
TEST(Slice, WeightOfALongCrossingProfile) {
  const TSoilTable soils({test::Soil("10", "20", "0", "0")});
  // The lobes' height at x is |4 - 0.8 x|; below y = 2 lies half of it.
  const auto area = [](double a, double b) {
    const auto F = [](double x) { return x <= 5 ? 4 * x - 0.4 * x * x : 10 + (0.4 * x * x - 4 * x + 10); };
    return F(b) - F(a);
  };
  const TDoublePointArr water{P(0, 2), P(10, 2)};
  TClipPolygon wet;
  wet.Contours.push_back({{{0, -1000}, {0, 2}, {10, 2}, {10, -1000}}, false});
  for (const bool longEdges : {false, true}) {
    SCOPED_TRACE(longEdges ? "long crossing edges" : "short edges");
    TSoilPolygon bow;
    bow.FMaterial = 1;
    TClipContour& c = bow.Polygon.Contours.emplace_back();
    const TClipVertex corners[] = {{0, 0}, {10, 4}, {10, 0}, {0, 4}};
    for (std::size_t k = 0; k < 4; ++k) {
      const TClipVertex& a = corners[k];
      const TClipVertex& b = corners[(k + 1) % 4];
      const int n = !longEdges ? 399 : a.x == b.x ? 200 : 1;
      for (int i = 0; i < n; ++i) c.Vertices.push_back({a.x + (b.x - a.x) * i / n, a.y + (b.y - a.y) * i / n});
    }
    const std::vector<TSoilPolygon> polys = {bow};
    ASSERT_FALSE(polys[0].IsSimple());
    const TPreparedSoils prepared(polys);
    TSliceScratch scratch;
    for (const auto& [x0, x1] : {std::pair{0.0, 0.7}, {2.3, 2.9}, {4.0, 6.0}, {4.99, 5.01}, {7.25, 10.0}, {0.0, 10.0}}) {
      SCOPED_TRACE(::testing::Message() << x0 << " to " << x1);
      TSlice s;
      s.FPolygon.Assign({{x0, -1}, {x1, -1}, {x1, 5}, {(x0 + x1) / 2, 4.5}, {x0, 5}});  // not a strip
      ASSERT_TRUE(s.ComputeWeight(prepared, soils, nullptr, 1.0, TClipPolygon{}, scratch));
      EXPECT_NEAR(s.FWeight, 10 * area(x0, x1), 2e-3);
      ASSERT_TRUE(s.ComputeWeight(prepared, soils, &water, 1.0, wet, scratch));
      EXPECT_NEAR(s.FWeight, 15 * area(x0, x1), 2e-3);
    }
  }
}

// A soil polygon of several contours (a ring, with an island in its hole)
// weighs what each slice holds of it: a slice in the hole holds nothing, one
// in the ring or on the island all its area, one across the boundaries its
// share, and a slice beside the ring but under its box nothing; a slice
// that comes within a hair of an edge is weighed by the clipper as before.
TEST(Slice, WeightOfARingWithAnIsland) {
  const TSoilTable soils({test::Soil("10", "20", "0", "0")});
  TSoilPolygon ring;
  ring.FMaterial = 1;
  ring.Polygon.Contours.push_back({{{0, 0}, {30, 0}, {30, 30}, {0, 30}}, false});
  ring.Polygon.Contours.push_back({{{10, 10}, {10, 20}, {20, 20}, {20, 10}}, true});
  ring.Polygon.Contours.push_back({{{14, 14}, {16, 14}, {16, 16}, {14, 16}}, false});
  const std::vector<TSoilPolygon> polys = {ring};
  ASSERT_FALSE(polys[0].IsSimple());
  const TPreparedSoils prepared(polys);
  TSliceScratch scratch;
  const struct {
    double X0, X1, Y0, Y1, Area;
  } cases[] = {
      {11, 13, 11, 19, 0},             // in the hole
      {12, 18, 11, 13.5, 0},           // in the hole, under the island
      {2, 8, 2, 28, 6 * 26},           // in the ring
      {14.5, 15.5, 14.5, 15.5, 1},     // on the island
      {5, 15, 12, 13, 5},              // across the hole's edge
      {13, 17, 15, 18, 2},             // across the island's edge
      {9.9995, 11, 12, 13, 0.0005},    // a hair into the ring
      {35, 40, 5, 25, 0},              // beside it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.X0 << ".." << c.X1 << " x " << c.Y0 << ".." << c.Y1);
    TSlice s = Box(c.X0, c.X1, c.Y0, c.Y1);
    ASSERT_TRUE(s.ComputeWeight(prepared, soils, nullptr, 1.0, TClipPolygon{}, scratch));
    EXPECT_NEAR(s.FWeight, 10 * c.Area, 2e-3);
  }
}

// A slice weighed by the general clipper while its thread's work is being
// stopped (a cancel) fails at once; the same slice weighs once it is not.
TEST(Slice, WeighingStopsWithItsThreadsWork) {
  const TSoilTable soils({test::Soil("10", "20", "0", "0")});
  const std::vector<TSoilPolygon> bow = {SoilPoly(1, {{0, 0}, {10, 4}, {10, 0}, {0, 4}})};
  const TPreparedSoils prepared(bow);
  TSliceScratch scratch;
  std::atomic<bool> stop{true};
  scratch.Stop = &stop;
  TSlice s = Box(4, 6, 0, 4);
  EXPECT_FALSE(s.ComputeWeight(prepared, soils, nullptr, 1.0, TClipPolygon{}, scratch));
  stop = false;
  ASSERT_TRUE(s.ComputeWeight(prepared, soils, nullptr, 1.0, TClipPolygon{}, scratch));
  EXPECT_NEAR(s.FWeight, 10 * 0.8, 2e-3);
}

TEST(Slice, SoilWithoutRecordRejectsOnlyWhereItOverlaps) {
  const TSoilTable soils({test::Soil("18", "20", "30", "10")});
  TSlice s = Box(4, 6, 0, 5);
  const std::vector<TSoilPolygon> far = {SoilPoly(1, {{0, 0}, {10, 0}, {10, 6}, {0, 6}}),
                                         SoilPoly(0, {{20, 0}, {30, 0}, {30, 6}})};
  EXPECT_TRUE(s.ComputeWeight(far, soils, nullptr, 1.0, TClipPolygon{}));
  for (std::int32_t bad : {0, 2, -3}) {
    const std::vector<TSoilPolygon> near = {SoilPoly(1, {{0, 0}, {10, 0}, {10, 2}, {0, 2}}),
                                            SoilPoly(bad, {{0, 2}, {10, 2}, {10, 6}, {0, 6}})};
    EXPECT_FALSE(s.ComputeWeight(near, soils, nullptr, 1.0, TClipPolygon{})) << bad;
  }
  // A weight that is not a number stops the command with the conversion error.
  const TSoilTable broken({test::Soil("abc", "20", "30", "10")});
  EXPECT_THROW(s.ComputeWeight(far, broken, nullptr, 1.0, TClipPolygon{}), EConvertError);
}

// One prepared set of soils and one scratch serve slice after slice (the
// soils prepared again after an earlier, different set): every weight, dry and
// wet, is the one of soils prepared afresh with a fresh scratch, to the bit,
// whichever path weighs it (strips among simple soils, a bow tie and a soil of
// two contours clipped, outlines that are triangles or not convex), and so is
// every refusal.
TEST(Slice, ReusedPreparedSoilsAndScratchWeighAsFreshOnes) {
  const TSoilTable soils({test::Soil("18", "20", "30", "10"), test::Soil("16", "19", "25", "5"),
                          test::Soil("21", "21", "35", "0")});
  std::vector<TSoilPolygon> polys = {SoilPoly(1, {{0, 0}, {30, 0}, {30, 3}, {12, 5}, {0, 4}}),
                                     SoilPoly(2, {{0, 4}, {12, 5}, {30, 3}, {30, 9}, {0, 8}}),
                                     SoilPoly(3, {{14, 2}, {20, 8}, {20, 2}, {14, 8}}),  // a bow tie
                                     SoilPoly(9, {{24, 6}, {26, 6}, {26, 7}, {24, 7}})};  // no record
  TSoilPolygon two = SoilPoly(3, {{2, 1}, {4, 1}, {4, 3}, {2, 3}});
  two.Polygon.Contours.push_back({{{6, 1}, {8, 1}, {8, 3}, {6, 3}}, false});
  polys.push_back(two);
  const std::vector<TSoilPolygon> earlier = {SoilPoly(2, {{-5, -5}, {40, -5}, {40, 20}, {-5, 20}}),
                                             SoilPoly(1, {{1, 1}, {2, 1}, {2, 2}})};
  TPreparedSoils prepared(earlier);
  prepared.Prepare(polys);
  TSliceScratch scratch;

  const TDoublePointArr water{P(0, 5.5), P(30, 2.5)};
  TClipPolygon area;
  area.Contours.push_back({{{0, -100}, {0, 5.5}, {30, 2.5}, {30, -100}}, false});
  std::vector<TSlice> slices;
  for (double x = 0.5; x < 29.0; x += 1.7) slices.push_back(Box(x, x + 1.3, 0.5 + 0.1 * x, 8.5 - 0.05 * x));
  TSlice triangle;
  triangle.FPolygon.Assign({{13, 7}, {19, 6}, {16, 1}});
  slices.push_back(triangle);
  TSlice notched;
  notched.FPolygon.Assign({{1, 1}, {9, 1}, {5, 2}, {9, 6}, {1, 6}});
  slices.push_back(notched);
  slices.push_back(Box(23, 27, 5, 8));  // over the soil without record
  std::int32_t refused = 0, clipped = 0;
  for (std::size_t i = 0; i < slices.size(); ++i) {
    for (const bool wet : {false, true}) {
      SCOPED_TRACE(testing::Message() << "slice " << i << (wet ? " wet" : " dry"));
      TSlice reused = slices[i], fresh = slices[i];
      const TDoublePointArr* line = wet ? &water : nullptr;
      const TClipPolygon& under = wet ? area : TClipPolygon{};
      const bool kept = reused.ComputeWeight(prepared, soils, line, 1.0, under, scratch);
      EXPECT_EQ(fresh.ComputeWeight(polys, soils, line, 1.0, under), kept);
      EXPECT_EQ(std::memcmp(&reused.FWeight, &fresh.FWeight, sizeof(float)), 0) << reused.FWeight;
      refused += kept ? 0 : 1;
      TSliceStrip strip;
      clipped += kept && !SliceStrip(slices[i].FPolygon, strip) ? 1 : 0;
    }
  }
  EXPECT_EQ(refused, 4);  // the two slices over the soil without record, dry and wet
  EXPECT_EQ(clipped, 4);  // the triangle and the notched outline, dry and wet
}

// Where a slice overlaps a soil without record and a soil that is not simple,
// it is refused whichever comes first; with both soils sound it is weighed.
TEST(Slice, SoilWithoutRecordBesideACrossingSoil) {
  const TSoilTable soils({test::Soil("10", "20", "0", "0")});
  const TSoilPolygon bow = SoilPoly(1, {{0, 0}, {10, 4}, {10, 0}, {0, 4}});
  const TSoilPolygon above = SoilPoly(7, {{0, 4}, {10, 4}, {10, 8}, {0, 8}});
  TSoilPolygon sound = above;
  sound.FMaterial = 1;
  const TSlice box = Box(4, 6, 1, 6);
  for (const bool bowFirst : {false, true}) {
    TSlice s = box;
    const std::vector<TSoilPolygon> refused = bowFirst ? std::vector{bow, above} : std::vector{above, bow};
    EXPECT_FALSE(s.ComputeWeight(refused, soils, nullptr, 1.0, TClipPolygon{})) << bowFirst;
    const std::vector<TSoilPolygon> kept = bowFirst ? std::vector{bow, sound} : std::vector{sound, bow};
    ASSERT_TRUE(s.ComputeWeight(kept, soils, nullptr, 1.0, TClipPolygon{})) << bowFirst;
    EXPECT_NEAR(s.FWeight, 10 * (2 * 2 + 0.8), 2e-3) << bowFirst;  // the square and the waist
  }
}

// Numbers drawn the same way on every platform (the standard distributions
// are not), so that recorded results can be compared bit for bit.
class TDraw {
public:
  explicit TDraw(std::uint64_t seed) : FState(seed) {}
  std::uint64_t Bits() {
    std::uint64_t z = (FState += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  double Uniform(double a, double b) { return a + (b - a) * (static_cast<double>(Bits() >> 11) * 0x1p-53); }
  bool Chance(double p) { return Uniform(0.0, 1.0) < p; }
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Bits() % n); }

private:
  std::uint64_t FState;
};

// FNV-1a over the bytes of the values given.
struct TBitHash {
  std::uint64_t H = 1469598103934665603ull;
  template <class T>
  void Add(T v) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    for (unsigned char c : b) H = (H ^ c) * 1099511628211ull;
  }
};

// The slice weights, strip areas and clipped areas of random layered
// sections, hashed per section, against those recorded: any change of any
// bit of a weight or an area fails. The sections have steps, shared
// heights, a lens, a crossing profile, a soil of two contours, a soil
// without a record, water lines above, below and through the slices (with
// kinks, and one of two contours), soils that weigh the same saturated, and
// outlines of four corners, triangles and irregular five-corner ones.
// Set ORV_RECORD_SLICE_WEIGHTS to write the record anew.
TEST(Slice, WeightsAndAreasOfRandomSectionsAreThoseRecorded) {
  const std::string path = std::string(ORV_FIXTURES) + "/slice_weights.txt";
  const bool record = std::getenv("ORV_RECORD_SLICE_WEIGHTS") != nullptr;
  std::ostringstream written;
  std::vector<std::string> expected;
  if (!record) {
    std::ifstream f(path);
    ASSERT_TRUE(f.good()) << path;
    for (std::string line; std::getline(f, line);)
      if (!line.empty()) expected.push_back(line);
  }
  const char* const weights[] = {"16", "17", "18.5", "19", "20", "21.25", "22"};
  std::size_t slices = 0, wetChanged = 0, rejected = 0;
  for (std::uint64_t section = 0; section < 40; ++section) {
    SCOPED_TRACE(section);
    TDraw draw(section * 7919 + 11);
    const double unit = section % 3 == 0 ? 1.0 : (section % 3 == 1 ? 20.0 : 0.37);
    const double scale = section % 3 == 0 ? 1.0 : (section % 3 == 1 ? 0.05 : 0.2);
    const auto at = [&](double x, double y) { return TClipVertex{x * unit, y * unit}; };
    const bool grid = section % 4 == 0;
    const auto height = [&](double a, double b) {
      const double v = draw.Uniform(a, b);
      return grid ? 0.5 * std::floor(v / 0.5) : v;
    };
    // Boundaries from the ground down, each a run of x from 0 to 100.
    const std::size_t layers = 2 + section % 3;
    std::vector<std::vector<TClipVertex>> bounds;
    double top = 40.0;
    for (std::size_t b = 0; b <= layers; ++b) {
      std::vector<TClipVertex> line;
      double x = 0.0;
      while (x < 100.0) {
        const double y = b == layers ? 0.0 : std::max(top - 12.0, height(top - 10.0, top));
        line.push_back({x, y});
        if (b < layers && draw.Chance(0.25)) line.push_back({x, y - height(0.5, 3.0)});  // a step
        x = std::min(100.0, x + (grid ? 0.5 * std::floor(draw.Uniform(1.0, 30.0) / 0.5) : draw.Uniform(1.0, 30.0)));
      }
      line.push_back({100.0, b == layers ? 0.0 : top - 6.0});
      if (!bounds.empty()) {  // a boundary never rises above the one over it
        double cap = 1e9;
        for (const TClipVertex& u : bounds.back()) cap = std::min(cap, u.y);
        for (TClipVertex& v : line) v.y = std::min(v.y, cap);
      }
      bounds.push_back(line);
      top -= 10.0;
    }
    std::vector<TSoilPolygon> polys;
    const auto add = [&](std::int32_t material, std::vector<std::vector<TClipVertex>> contours) {
      TSoilPolygon p;
      p.FMaterial = material;
      for (std::vector<TClipVertex>& c : contours) {
        for (TClipVertex& v : c) v = at(v.x, v.y);
        p.Polygon.Contours.push_back({std::move(c), false});
      }
      polys.push_back(std::move(p));
    };
    if (section % 2 == 0) add(5, {{{30, 30}, {50, 36}, {70, 30}, {50, 22}}});  // a lens
    for (std::size_t b = 0; b < layers; ++b) {
      std::vector<TClipVertex> pts = bounds[b];
      const std::vector<TClipVertex>& below = bounds[b + 1];
      for (std::size_t k = below.size(); k-- > 0;) pts.push_back(below[k]);
      add(static_cast<std::int32_t>(b + 1), {pts});
    }
    if (section % 5 == 0) add(6, {{{10, 5}, {90, 35}, {90, 5}, {10, 35}}});  // a bow tie
    if (section % 7 == 3) add(7, {{{20, 10}, {40, 10}, {40, 30}, {20, 30}}, {{60, 10}, {80, 10}, {80, 30}, {60, 30}}});
    if (section % 6 == 1) add(12, {{{-40, 0}, {-20, 0}, {-20, 40}, {-40, 40}}});  // no record, beside the slices
    if (section == 13) add(12, {{{45, 20}, {55, 20}, {55, 25}, {45, 25}}});       // no record, among them
    TSoilMaterials materials;
    for (int m = 0; m < 7; ++m) {
      const char* w = weights[draw.Below(7)];
      const char* sat = section % 3 == 0 || draw.Chance(0.3) ? w : weights[draw.Below(7)];
      materials.push_back(test::Soil(w, sat, "30", "10"));
    }
    const TSoilTable soils(materials);
    const TPreparedSoils prepared(polys);
    TSliceScratch scratch;

    // The water line across the section, and the area under it.
    std::vector<TClipVertex> waterAt;
    TDoublePointArr water;
    const std::size_t waterVertices = 2 + draw.Below(6);
    for (std::size_t k = 0; k < waterVertices; ++k) {
      const double x = -5.0 + 110.0 * static_cast<double>(k) / static_cast<double>(waterVertices - 1);
      const TClipVertex v = at(x, height(section % 8 < 2 ? 0.0 : 10.0, section % 8 == 7 ? 50.0 : 42.0));
      water.push_back(P(v.x, v.y));
    }
    TDoublePointArr ground;
    for (const TClipVertex& v : bounds[0]) ground.push_back(P(v.x * unit, v.y * unit));
    TClipPolygon waterPoly = BuildWaterPolygon(ground, water, -10.0 * unit);
    if (section % 11 == 5) waterPoly.Contours.push_back({{at(60, -5), at(60, 45), at(65, 45), at(65, -5)}, false});
    const auto groundY = [&](double x) {
      const std::vector<TClipVertex>& g = bounds[0];
      for (std::size_t i = 0; i + 1 < g.size(); ++i)
        if (g[i].x <= x && x <= g[i + 1].x && g[i].x < g[i + 1].x)
          return g[i].y + (x - g[i].x) / (g[i + 1].x - g[i].x) * (g[i + 1].y - g[i].y);
      return g.back().y;
    };

    TBitHash dry, wet, strips, clips;
    const auto weigh = [&](TSlice& s) {
      ++slices;
      const bool dryKept = s.ComputeWeight(prepared, soils, nullptr, scale, TClipPolygon{}, scratch);
      dry.Add(dryKept);
      dry.Add(s.FWeight);
      const float dryWeight = s.FWeight;
      const bool wetKept = s.ComputeWeight(prepared, soils, &water, scale, waterPoly, scratch);
      wet.Add(wetKept);
      wet.Add(s.FWeight);
      rejected += wetKept ? 0 : 1;
      wetChanged += s.FWeight != dryWeight ? 1 : 0;
      if (slices % 7 == 0) {  // unprepared, with a scratch of its own: the same
        const float prep = s.FWeight;
        EXPECT_EQ(s.ComputeWeight(polys, soils, &water, scale, waterPoly), wetKept);
        EXPECT_EQ(s.FWeight, prep);
      }
      const TClipContour window = s.FPolygon.Contour();
      TSliceStrip strip;
      const bool isStrip = SliceStrip(s.FPolygon, strip);
      for (const TSoilPolygon& p : polys)
        for (const TClipContour& c : p.Polygon.Contours) {
          if (isStrip) strips.Add(SliceStripArea(strip, c));
          clips.Add(ConvexClipArea(window, c));
        }
      for (const TClipContour& c : waterPoly.Contours) clips.Add(ConvexClipArea(window, c));
    };
    for (int circle = 0; circle < 15; ++circle) {
      const double cx = draw.Uniform(20, 80), cy = draw.Uniform(30, 90);
      const double r = draw.Uniform(cy - 35.0, cy + 5.0);
      if (r <= 1.0) continue;
      const int n = 5 + circle * 3;
      const double x0 = std::max(0.0, cx - r), x1 = std::min(100.0, cx + r);
      if (!(x0 < x1)) continue;
      const auto corners = [&](double x) {
        const double dx = x - cx;
        const double base = cy - std::sqrt(std::max(0.0, r * r - dx * dx));
        const double t = groundY(x);
        return std::pair{at(x, t), at(x, std::min(base, t))};
      };
      auto prev = corners(x0);
      for (int k = 1; k <= n; ++k) {
        const auto cur = corners(x0 + (x1 - x0) * k / n);
        TSlice s;
        s.BuildPolygon(P(prev.first.x, prev.first.y), P(cur.first.x, cur.first.y), P(cur.second.x, cur.second.y),
                       P(prev.second.x, prev.second.y));
        weigh(s);
        prev = cur;
      }
    }
    for (int k = 0; k < 40; ++k) {  // irregular outlines
      TSliceOutline outline;
      const double cx = draw.Uniform(0, 100), cy = draw.Uniform(0, 45);
      // Clockwise around the centre, each corner moved at random.
      const double dirs[5][2] = {{1, 0}, {0.309, -0.951}, {-0.809, -0.588}, {-0.809, 0.588}, {0.309, 0.951}};
      for (const auto& d : dirs) {
        const double len = draw.Uniform(0.5, 12.0);
        // Drawn one after the other: the order of a call's arguments is the compiler's.
        const double jx = draw.Uniform(-2, 2);
        const double jy = draw.Uniform(-2, 2);
        outline.Add(at(cx + len * d[0] + jx, cy + len * d[1] + jy));
      }
      TSlice s;
      s.FPolygon = outline;
      weigh(s);
    }
    char line[160];
    std::snprintf(line, sizeof line, "%llu %016llx %016llx %016llx %016llx", static_cast<unsigned long long>(section),
                  static_cast<unsigned long long>(dry.H), static_cast<unsigned long long>(wet.H),
                  static_cast<unsigned long long>(strips.H), static_cast<unsigned long long>(clips.H));
    if (record)
      written << line << "\n";
    else if (section < expected.size())
      EXPECT_EQ(std::string(line), expected[section]) << "section, dry, wet, strip areas, clipped areas";
    else
      ADD_FAILURE() << "no record for section " << section;
  }
  // The water changed some weights and not others.
  EXPECT_GT(wetChanged, slices / 4);
  EXPECT_LT(wetChanged + rejected, slices);
  if (record) {
    std::ofstream(path) << written.str();
    GTEST_SKIP() << "recorded " << path;
  }
}

// A run of slices inside one soil polygon weighs each slice from its corners
// where that gives the float the strip sums give, and leaves the rest to
// them: each weight it gives is theirs to the bit, and it rejects a slice
// only where they do. A column that the polygon's edges do not leave clear,
// or that another polygon's box meets, is no such run. The strips are wide,
// narrow, all but without width, and triangles; near the origin and far
// from it, in small units and large.
TEST(Slice, ColumnWeightIsTheStripSumsOwnFloat) {
  struct TCase {
    const char* name;
    double lift;      // of the soil's top above the ground line (negative: under it)
    double lineLift;  // of the column's top line above the slices' tops
    bool second;      // a second polygon whose box meets the column's
    std::int32_t material;
    bool inside;  // whether the column is a run inside one polygon
  };
  const TCase cases[] = {
      {"top on the ground", 0.0, 0.0, false, 1, true},
      {"top a rounding under", -1e-13, 0.0, false, 1, true},
      {"top a hair under", -1e-8, 0.0, false, 1, true},
      {"top line a hair above the tops", 0.0, 1e-8, false, 1, true},
      {"top and top line a hair under the tops", -1e-8, -1e-8, false, 1, true},
      {"top well above", 2.0, 0.0, false, 1, true},
      {"top a millimetre under", -1e-3, 0.0, false, 1, false},
      {"a second polygon", 0.0, 0.0, true, 1, false},
      {"soil without a record", 0.0, 0.0, false, 9, true},
  };
  const TSoilTable soils({test::Soil("18.5", "20", "30", "10")});
  for (const TCase& c : cases) {
    for (const std::pair<double, double>& place : {std::pair{1.0, 0.0}, std::pair{37.0, 1e4}, std::pair{0.02, -300.0}}) {
      const double unit = place.first, offset = place.second;
      SCOPED_TRACE(std::string(c.name) + ", unit " + std::to_string(unit));
      const auto X = [&](double x) { return x * unit + offset; };
      const auto ground = [&](double x) { return (40.0 + 0.3 * (x - 10.0)) * unit + offset; };  // x in metres
      std::vector<TSoilPolygon> polys = {SoilPoly(c.material, {{X(0), ground(0) + c.lift * unit},
                                                               {X(100), ground(100) + c.lift * unit},
                                                               {X(100), X(-10)},
                                                               {X(0), X(-10)}})};
      if (c.second) polys.push_back(SoilPoly(1, {{X(55), X(0)}, {X(80), X(0)}, {X(80), X(10)}, {X(55), X(10)}}));
      const TPreparedSoils prepared(polys);
      TSoilColumn column;
      const double line = c.lineLift * unit;
      column.Build(prepared, X(10), X(60), P(X(20), ground(20) + line), P(X(50), ground(50) + line), X(5),
                   ground(60) + line);
      EXPECT_EQ(column.Inside, c.inside);
      if (!column.Inside) continue;
      TDraw draw(static_cast<std::uint64_t>(unit * 1000) + 7);
      TSliceScratch scratch;
      std::size_t decided = 0, corners = 0;
      const std::size_t strips = 300;
      for (std::size_t k = 0; k < strips; ++k) {
        const double x0 = draw.Uniform(10, 59);
        const double width = k % 3 == 0 ? draw.Uniform(1e-9, 1e-6) : (k % 3 == 1 ? draw.Uniform(0.01, 1) : 40.0);
        const double x1 = std::min(60.0, x0 + width);
        const double t0 = ground(x0), t1 = ground(x1);
        const double b0 = k % 7 == 0 ? t0 : draw.Uniform(5, 40) * unit + offset;
        const double b1 = draw.Uniform(5, 40) * unit + offset;
        TSlice quick;
        quick.BuildPolygon(P(X(x0), t0), P(X(x1), t1), P(X(x1), b1), P(X(x0), b0));
        // A strip narrower than the outline's corner tolerance loses a corner.
        if (quick.FPolygon.Count() == 4) ++corners;
        TSlice sums = quick;
        const double scale = 0.05;
        const bool ok = sums.ComputeWeight(prepared, soils, nullptr, scale, TClipPolygon{}, scratch);
        switch (quick.ComputeWeightInColumn(column, prepared, soils, scale)) {
          case TSlice::TColumnWeight::Done:
            EXPECT_TRUE(ok) << k;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(quick.FWeight), std::bit_cast<std::uint32_t>(sums.FWeight))
                << k << ": " << quick.FWeight << " " << sums.FWeight;
            decided += quick.FPolygon.Count() == 4 ? 1 : 0;
            break;
          case TSlice::TColumnWeight::Rejected:
            EXPECT_FALSE(ok) << k;
            decided += quick.FPolygon.Count() == 4 ? 1 : 0;
            break;
          case TSlice::TColumnWeight::Unsure:
            break;
        }
      }
      // Nearly every slice of four corners needs no edge.
      EXPECT_GE(decided * 10, corners * 9);
      EXPECT_GT(corners, strips / 4);
    }
  }
}

// A slice under one top edge of a stretch weighs its trapezoid where that
// gives the float the strip sums give: each weight it gives is theirs to the
// bit, and it rejects a slice only where they do. The soil's top is a ground
// of many bends; the slices run from vertex to vertex or lie inside an
// edge, their tops on the edge, a few units in the last place off it, a
// hair or a millimetre above or under it, some of them triangles, and some
// with weights put on the midpoint between two floats (a few units in the
// last place either way), where only the margin keeps a trapezoid's float
// from being taken for the sums'. A stretch that an edge over a base or
// less than the margin under the lowest, a second polygon or an overhang
// leaves unclear is no such stretch. Near
// the origin and far from it, in small units and large, huge and tiny.
TEST(Slice, WeightUnderATopEdgeIsTheStripSumsOwnFloat) {
  struct TCase {
    const char* name;
    double topLift;  // of the slices' tops above the soil's top edge, m (NaN: a few units in the last place)
    double bottom;   // of the soil, m
    bool second;     // a second polygon whose box meets the stretch's
    bool overhang;   // the ground turns back over itself in the stretch
    std::int32_t material;
    bool inside;  // whether the stretch is as TSoilTopEdges has it
  };
  const double ulps = std::numeric_limits<double>::quiet_NaN();
  const TCase cases[] = {
      {"tops on the edges", 0.0, -10.0, false, false, 1, true},
      {"tops a few units in the last place off", ulps, -10.0, false, false, 1, true},
      {"tops a hair above", 1e-9, -10.0, false, false, 1, true},
      {"tops a hair under", -1e-9, -10.0, false, false, 1, true},
      {"tops a millimetre under", -1e-3, -10.0, false, false, 1, true},
      {"soil without a record", 0.0, -10.0, false, false, 9, true},
      {"soil's bottom over a base", 0.0, 6.0, false, false, 1, false},
      {"soil's bottom a rounding under the lowest base", 0.0, 5.0 - 1e-13, false, false, 1, false},
      {"a second polygon", 0.0, -10.0, true, false, 1, false},
      {"an overhang", 0.0, -10.0, false, true, 1, false},
  };
  const TSoilTable soils({test::Soil("18.5", "20", "30", "10")});
  constexpr int vertices = 300;
  for (const TCase& c : cases) {
    for (const std::pair<double, double>& place : {std::pair{1.0, 0.0}, std::pair{37.0, 1e4}, std::pair{0.02, -300.0},
                                                  std::pair{1e140, 0.0}, std::pair{1e-140, 0.0}}) {
      const double unit = place.first, offset = place.second;
      std::ostringstream trace;
      trace << c.name << ", unit " << unit;
      SCOPED_TRACE(trace.str());
      const auto X = [&](double x) { return x * unit + offset; };
      // The ground in metres: every vertex a bend.
      std::vector<TDoublePoint> ground;
      for (int i = 0; i < vertices; ++i) {
        const double x = 70.0 * i / (vertices - 1);
        ground.push_back(P(x, 40.0 + 0.3 * (x - 10.0) + 0.02 * std::sin(1.7 * i)));
      }
      if (c.overhang) ground.insert(ground.begin() + vertices / 2, {P(ground[vertices / 2].x - 0.3, 45.0)});
      std::vector<TClipVertex> outline;
      for (const TDoublePoint& g : ground) outline.push_back({X(g.x), X(g.y)});
      outline.push_back({X(70), X(c.bottom)});
      outline.push_back({X(0), X(c.bottom)});
      std::vector<TSoilPolygon> polys(1);
      polys[0].FMaterial = c.material;
      polys[0].Polygon.Contours.push_back({outline, false});
      if (c.second) polys.push_back(SoilPoly(1, {{X(55), X(0)}, {X(80), X(0)}, {X(80), X(10)}, {X(55), X(10)}}));
      const TPreparedSoils prepared(polys);
      TSoilTopEdges stretch;
      stretch.Build(prepared, X(10), X(60), X(5), X(70));
      EXPECT_EQ(stretch.Inside, c.inside);
      if (!stretch.Inside) continue;
      TDraw draw(static_cast<std::uint64_t>(std::fabs(std::log(unit)) * 1000) + 11);
      TSliceScratch scratch;
      const double scale = 0.05;
      std::size_t decided = 0, plain = 0, ties = 0;
      for (std::size_t k = 0; k < 600; ++k) {
        // Between neighbouring vertices, or inside one edge.
        const std::size_t v = 45 + draw.Below(200);
        const TDoublePoint a = ground[v], b = ground[v + 1];
        double x0 = a.x, x1 = b.x;
        if (k % 3 == 2) {
          const double s = draw.Uniform(0.0, 0.5), t = draw.Uniform(0.5, 1.0);
          x0 = a.x + s * (b.x - a.x);
          x1 = a.x + t * (b.x - a.x);
        }
        if (!(x0 >= 10.0 && x1 <= 60.0)) continue;
        const auto topAt = [&](double x) {
          if (x == a.x) return X(a.y);
          if (x == b.x) return X(b.y);
          return X(a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x));
        };
        double t0 = topAt(x0), t1 = topAt(x1);
        if (std::isnan(c.topLift)) {
          for (int u = static_cast<int>(draw.Below(7)) - 3; u != 0; u += u > 0 ? -1 : 1)
            t0 = std::nextafter(t0, u > 0 ? 1e300 : -1e300);
          for (int u = static_cast<int>(draw.Below(7)) - 3; u != 0; u += u > 0 ? -1 : 1)
            t1 = std::nextafter(t1, u > 0 ? 1e300 : -1e300);
        } else {
          t0 += c.topLift * unit;
          t1 += c.topLift * unit;
        }
        const double b0 = k % 7 == 0 ? t0 : t0 - draw.Uniform(0.1, 30.0) * unit;
        double b1 = t1 - draw.Uniform(0.1, 30.0) * unit;
        const bool tie = k % 4 == 1;
        if (tie) {
          // The base's right end where the trapezoid weighs the midpoint
          // between two floats, then a few units in the last place off.
          const double w = X(x1) - X(x0), s2u = scale * scale * 18.5;
          const float f = static_cast<float>(0.5 * ((t0 - b0) + (t1 - b1)) * w * s2u);
          const double mid = (static_cast<double>(f) + static_cast<double>(std::nextafter(f, 1e30f))) / 2;
          b1 = t1 + (t0 - b0) - 2.0 * (mid / s2u) / w;
          for (int u = static_cast<int>(draw.Below(5)) - 2; u != 0; u += u > 0 ? -1 : 1)
            b1 = std::nextafter(b1, u > 0 ? 1e300 : -1e300);
          if (!(b1 < t1)) continue;
        }
        // The corners as given, at every scale (BuildPolygon drops those
        // closer than its tolerance); a triangle where the left side is a
        // point.
        TSlice quick;
        if (b0 == t0)
          quick.FPolygon.Assign({{X(x0), t0}, {X(x1), t1}, {X(x1), b1}});
        else
          quick.FPolygon.Assign({{X(x0), t0}, {X(x1), t1}, {X(x1), b1}, {X(x0), b0}});
        TSliceStrip strip;
        if (!SliceStrip(quick.FPolygon, strip)) continue;
        TSlice sums = quick;
        const bool ok = sums.ComputeWeight(prepared, soils, nullptr, scale, TClipPolygon{}, scratch);
        const TSlice::TColumnWeight got = quick.ComputeWeightUnderTopEdges(stretch, prepared, soils, scale);
        if (got == TSlice::TColumnWeight::Done) {
          EXPECT_TRUE(ok) << k;
          EXPECT_EQ(std::bit_cast<std::uint32_t>(quick.FWeight), std::bit_cast<std::uint32_t>(sums.FWeight))
              << k << (tie ? " (tie)" : "") << ": " << quick.FWeight << " " << sums.FWeight;
        } else if (got == TSlice::TColumnWeight::Rejected) {
          EXPECT_FALSE(ok) << k;
        }
        (tie ? ties : plain) += 1;
        decided += !tie && got != TSlice::TColumnWeight::Unsure ? 1 : 0;
      }
      // Nearly every slice off a float's midpoint needs no edge but its top.
      if (std::fabs(c.topLift) < 1e-6 || std::isnan(c.topLift)) {
        EXPECT_GE(decided * 10, plain * 9);
      }
      EXPECT_GT(plain, 200u);
      EXPECT_GT(ties, 50u);
    }
  }
}

// The least and the greatest of every run of neighbouring values, by the
// two look-ups, are those of the run itself; at one value, two, a power of
// two and beside one, with ties, infinities and signed zeros.
TEST(Slice, RunExtremesAreTheRunsOwn) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  TDraw draw(5);
  for (const std::size_t n : {1u, 2u, 3u, 7u, 8u, 9u, 64u, 100u}) {
    std::vector<double> values(n);
    for (double& v : values) {
      const std::size_t kind = draw.Below(8);
      v = kind == 0 ? inf : kind == 1 ? -inf : kind == 2 ? -0.0 : kind == 3 ? 0.0 : std::floor(draw.Uniform(-4, 4));
    }
    const TRunExtremes lowest(values, false), highest(values, true);
    for (std::size_t a = 0; a < n; ++a)
      for (std::size_t b = a + 1; b <= n; ++b) {
        EXPECT_EQ(lowest.Of(a, b), *std::min_element(values.begin() + a, values.begin() + b)) << n << " " << a << " " << b;
        EXPECT_EQ(highest.Of(a, b), *std::max_element(values.begin() + a, values.begin() + b)) << n << " " << a << " " << b;
      }
  }
}

// A stretch takes its top edges from its polygon's top run where that shows
// them to be the walk's: the same polygon, the same top edges, each cut to
// the stretch as the walk cuts it, and the same top edge over every slice,
// asked in order or afresh. The polygons: a ground of many bends over a
// bottom far under it, or a few units in the last place either side of the
// highest an edge under every base may lie, or wavy and reaching over the
// lowest base; the contour round either way and begun anywhere along the
// ground; a ground with a vertical step or an overhang; a side slanting out
// beyond the ground's end, over the lowest base, or a ledge left of the
// ground over it, round a pocket under the ground. The stretches run from
// vertex to vertex, a few units in the last place off vertices, within one
// edge, beyond the ground's ends, over its dip, the lowest base above its
// bottom, and from or to the dip's bottom, the lowest base over the first or
// the last edge alone, or over that edge's part in the stretch alone. Near
// the origin and far from it, in small units and large, huge and tiny.
TEST(Slice, TopEdgesFromTheTopRunAreTheWalksOwn) {
  constexpr int far = 1000;  // a bottom far under the ground
  // The outline's left side: up from the bottom to the ground's first
  // vertex, out beyond it and up there, or a ledge over the bottom's lowest
  // bases left of the ground (begun at 20), reached round a pocket under
  // it. The edge up to the ground joins its run; the ledge is no part of
  // it, and reaches no run edge's x-range.
  enum class TLeft { Upright, Slanting, Ledge };
  struct TCase {
    const char* name;
    int bottomUlps;  // of the bottom off the highest the walk takes for under every base (far: far under it)
    double wave;     // of the bottom, m
    bool reversed;   // the contour round the other way
    bool rotated;    // the contour begun halfway along the ground
    bool step;       // a vertical step in the ground
    bool overhang;   // the ground turns back over itself
    TLeft left;      // how the outline closes on the left
    double fromRun;  // the least share of the stretches whose top edges come from the run
  };
  const TCase cases[] = {
      {"a bottom far under", far, 0.0, false, false, false, false, TLeft::Upright, 0.4},
      {"round the other way", far, 0.0, true, false, false, false, TLeft::Upright, 0.4},
      {"begun along the ground", far, 0.0, false, true, false, false, TLeft::Upright, 0.4},
      {"the other way, begun along it", far, 0.0, true, true, false, false, TLeft::Upright, 0.4},
      {"a vertical step", far, 0.0, false, false, true, false, TLeft::Upright, 0.4},
      {"an overhang", far, 0.0, false, false, false, true, TLeft::Upright, 0.1},
      {"a side slanting out", far, 0.0, false, false, false, false, TLeft::Slanting, 0.3},
      {"a wavy bottom reaching over the bases", far, 30.0, false, false, false, false, TLeft::Upright, 0.0},
      {"a bottom 2 units in the last place under", -2, 0.0, false, false, false, false, TLeft::Upright, 0.4},
      {"a bottom on the highest under", 0, 0.0, false, false, false, false, TLeft::Upright, 0.4},
      {"a bottom 1 unit in the last place over", 1, 0.0, false, false, false, false, TLeft::Upright, 0.0},
      {"a bottom 3 units in the last place over", 3, 0.0, false, false, false, false, TLeft::Upright, 0.0},
      {"a wavy bottom under", far, 0.3, false, false, false, false, TLeft::Upright, 0.4},
      {"a ledge beyond a pocket", far, 0.0, false, false, false, false, TLeft::Ledge, 0.2},
  };
  constexpr int vertices = 300;
  const std::pair<double, double> places[] = {{1.0, 0.0}, {37.0, 1e4}, {0.02, -300.0}, {1e140, 0.0}, {1e-140, 0.0}};
  // Per place, the highest flat bottom the walk finds under every base (the
  // cases that place their bottom by it share one outline).
  double highestUnder[std::size(places)];
  std::fill(std::begin(highestUnder), std::end(highestUnder), std::numeric_limits<double>::quiet_NaN());
  for (const TCase& c : cases) {
    for (std::size_t p = 0; p < std::size(places); ++p) {
      const double unit = places[p].first, offset = places[p].second;
      std::ostringstream trace;
      trace << c.name << ", unit " << unit;
      SCOPED_TRACE(trace.str());
      const auto X = [&](double v) { return v * unit + offset; };
      // The ground in metres, every vertex a bend, with a dip at 30.
      std::vector<TDoublePoint> ground;
      for (int i = 0; i < vertices; ++i) {
        const double x = 70.0 * i / (vertices - 1);
        const double dip = std::fabs(x - 30.0) < 3.0 ? 3.0 - std::fabs(x - 30.0) : 0.0;
        ground.push_back(P(x, 40.0 + 0.3 * (x - 10.0) + 0.02 * std::sin(1.7 * i) - 4.0 * dip));
      }
      if (c.step) ground.insert(ground.begin() + vertices / 2, P(ground[vertices / 2 - 1].x, 47.0));
      if (c.overhang) ground.insert(ground.begin() + vertices / 2, P(ground[vertices / 2].x - 0.3, 45.0));
      // The soil's outline for a bottom at `bottom`, in drawing units.
      const auto outline = [&](double bottom) {
        std::vector<TClipVertex> v;
        for (const TDoublePoint& g : ground)
          if (c.left != TLeft::Ledge || g.x >= 20.0) v.push_back({X(g.x), X(g.y)});
        v.push_back({X(70), bottom});
        for (int i = 99; c.wave > 0.0 && i > 0; --i)
          v.push_back({X(0.7 * i), bottom + X(c.wave * (0.5 + 0.5 * std::sin(0.9 * i))) - X(0)});
        v.push_back({X(0), bottom});
        if (c.left == TLeft::Slanting) v.push_back({X(-5.0), X(30.0)});
        if (c.left == TLeft::Ledge) {
          const double start = v.front().x;  // the ground's first vertex left in
          for (const TDoublePoint& p : {P(0, 45), P(15, 45), P(16, 0), P(25, 0)}) v.push_back({X(p.x), X(p.y)});
          v.push_back({start, X(2)});
        }
        if (c.rotated) std::rotate(v.begin(), v.begin() + vertices / 2, v.end());
        if (c.reversed) std::reverse(v.begin(), v.end());
        std::vector<TSoilPolygon> polys(1);
        polys[0].FMaterial = 1;
        polys[0].Polygon.Contours.push_back({v, false});
        return polys;
      };
      // The lowest base of most stretches, and the highest bottom the walk
      // finds under every base of the stretch from 10 to 60 (above it the
      // bottom is a top edge, overlapping the ground's).
      const double yLow = X(5.0), yHigh = X(100.0);
      double bottom = X(-10.0);
      if (c.bottomUlps != far && std::isnan(highestUnder[p])) {
        double under = X(-10.0), over = yLow;
        for (int k = 0; k < 3000 && std::nextafter(under, over) != over; ++k) {
          const double mid = under + (over - under) / 2 == under ? std::nextafter(under, over) : under + (over - under) / 2;
          const std::vector<TSoilPolygon> polys = outline(mid);
          TSoilTopEdges walk;
          walk.BuildByWalk(TPreparedSoils(polys), X(10), X(60), yLow, yHigh);
          (walk.Inside ? under : over) = mid;
        }
        highestUnder[p] = under;
      }
      if (c.bottomUlps != far) {
        bottom = highestUnder[p];
        for (int u = c.bottomUlps; u != 0; u += u > 0 ? -1 : 1) bottom = std::nextafter(bottom, u > 0 ? 1e300 : -1e300);
      }
      const std::vector<TSoilPolygon> polys = outline(bottom);
      const TPreparedSoils prepared(polys);
      TDraw draw(static_cast<std::uint64_t>(std::fabs(std::log(unit)) * 1000) + 17);
      const auto off = [&](double x) {
        for (int u = static_cast<int>(draw.Below(7)) - 3; u != 0; u += u > 0 ? -1 : 1)
          x = std::nextafter(x, u > 0 ? 1e300 : -1e300);
        return x;
      };
      const auto vertexX = [&] { return X(ground[draw.Below(ground.size())].x); };
      std::size_t inside = 0, fromRun = 0;
      // The dip's lowest vertex.
      const std::size_t d = static_cast<std::size_t>(
          std::min_element(ground.begin(), ground.end(), [](const TDoublePoint& a, const TDoublePoint& b) { return a.y < b.y; }) -
          ground.begin());
      const auto between = [&](double a, double b) { return X(a + draw.Uniform(0.1, 0.9) * (b - a)); };
      constexpr std::size_t stretches = 160;
      for (std::size_t k = 0; k < stretches; ++k) {
        double x0, x1, low = yLow;
        switch (k % 8) {
          case 0:  // vertex to vertex
            x0 = vertexX(), x1 = vertexX();
            break;
          case 1:  // a few units in the last place off vertices
            x0 = off(vertexX()), x1 = off(vertexX());
            break;
          case 2: {  // within one edge
            const std::size_t v = draw.Below(ground.size() - 1);
            x0 = X(ground[v].x + draw.Uniform(0.0, 0.5) * (ground[v + 1].x - ground[v].x));
            x1 = X(ground[v].x + draw.Uniform(0.5, 1.0) * (ground[v + 1].x - ground[v].x));
            break;
          }
          case 3:  // beyond the ground's ends
            x0 = X(draw.Uniform(-8.0, 20.0)), x1 = X(draw.Uniform(50.0, 78.0));
            break;
          case 4:  // over the dip, the lowest base above its bottom, or at a vertex height
            x0 = X(draw.Uniform(20.0, 29.0)), x1 = X(draw.Uniform(31.0, 40.0));
            low = k % 2 == 0 ? X(draw.Uniform(35.0, 50.0)) : X(ground[draw.Below(ground.size())].y);
            break;
          // From the dip's bottom or to it, the lowest base over the
          // stretch's first or last edge alone, or over that edge's part in
          // the stretch alone.
          case 5:
            x0 = X(ground[d].x), x1 = X(draw.Uniform(40.0, 60.0));
            low = between(ground[d + 1].y, ground[d + 2].y);
            break;
          case 6:
            x0 = X(draw.Uniform(15.0, 25.0)), x1 = X(ground[d].x);
            low = between(ground[d - 1].y, ground[d - 2].y);
            break;
          default: {
            const double t = draw.Uniform(0.6, 0.95);
            x0 = X(ground[d - 1].x + t * (ground[d].x - ground[d - 1].x)), x1 = X(draw.Uniform(40.0, 60.0));
            low = between(ground[d - 1].y + t * (ground[d].y - ground[d - 1].y), std::min(ground[d - 1].y, ground[d + 1].y));
            break;
          }
        }
        if (c.bottomUlps != far) low = yLow;
        if (x1 < x0) std::swap(x0, x1);
        TSoilTopEdges run, walk;
        run.Build(prepared, x0, x1, low, yHigh);
        walk.BuildByWalk(prepared, x0, x1, low, yHigh);
        ASSERT_EQ(run.Inside, walk.Inside) << k << ": " << x0 << " " << x1 << " " << low;
        if (!run.Inside) continue;
        ++inside;
        fromRun += run.FromRun() ? 1 : 0;
        EXPECT_EQ(run.Record, walk.Record);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(run.Magnitude), std::bit_cast<std::uint64_t>(walk.Magnitude));
        ASSERT_EQ(run.Tops().size(), walk.Tops().size()) << k;
        for (std::size_t t = 0; t < run.Tops().size(); ++t) {
          const TTopEdge& a = run.Tops()[t];
          const TTopEdge& b = walk.Tops()[t];
          EXPECT_EQ(a.Edge, b.Edge) << k << " " << t;
          EXPECT_EQ(std::max(a.Lo, x0), b.Lo) << k << " " << t;
          EXPECT_EQ(std::min(a.Hi, x1), b.Hi) << k << " " << t;
        }
        // Slices in order: from vertex to vertex, split within an edge,
        // and a few units in the last place off the vertices.
        std::vector<double> cuts{x0};
        for (const TDoublePoint& g : ground) {
          const double x = X(g.x);
          if (!(x > cuts.back() && x < x1)) continue;
          if (draw.Chance(0.2)) cuts.push_back(std::min(x, cuts.back() + (x - cuts.back()) * draw.Uniform(0.1, 0.9)));
          const double moved = draw.Chance(0.3) ? off(x) : x;
          if (moved > cuts.back() && moved < x1) cuts.push_back(moved);
        }
        cuts.push_back(x1);
        std::size_t inRun = 0, inWalk = 0;
        for (std::size_t s = 1; s < cuts.size(); ++s) {
          const TTopEdge* a = run.Over(cuts[s - 1], cuts[s], inRun);
          const TTopEdge* b = walk.Over(cuts[s - 1], cuts[s], inWalk);
          ASSERT_EQ(a == nullptr, b == nullptr) << k << " " << s;
          if (a != nullptr) {
            EXPECT_EQ(a->Edge, b->Edge) << k << " " << s;
          }
          // Asked afresh, now and then, any x-range.
          if (s % 8 != 0) continue;
          const double u = draw.Uniform(x0 - (x1 - x0) * 0.1, x1), v = u + (x1 - x0) * draw.Uniform(0.0, 0.05);
          std::size_t fresh = 0, freshWalk = 0;
          const TTopEdge* e = run.Over(u, v, fresh);
          const TTopEdge* f = walk.Over(u, v, freshWalk);
          ASSERT_EQ(e == nullptr, f == nullptr) << k << " " << s;
          if (e != nullptr) {
            EXPECT_EQ(e->Edge, f->Edge) << k << " " << s;
          }
        }
      }
      EXPECT_GE(static_cast<double>(fromRun), c.fromRun * stretches) << inside;
      if (c.bottomUlps != far && c.bottomUlps > 0) {
        EXPECT_EQ(inside, 0u);
      }
      if (c.bottomUlps != far && c.bottomUlps <= 0) {
        EXPECT_GT(inside, stretches / 2);
      }
    }
  }
}

// A run whose soil's unit weight is no number: a slice that holds soil raises
// the error the strip sums raise for it.
TEST(Slice, ColumnWeightOfASoilWithoutAUnitWeightRaisesTheStripSumsError) {
  const std::vector<TSoilPolygon> polys = {SoilPoly(1, {{0, 40}, {100, 70}, {100, -10}, {0, -10}})};
  const TPreparedSoils prepared(polys);
  const TSoilTable broken({test::Soil("x", "20", "30", "10")});
  TSoilColumn column;
  column.Build(prepared, 10, 60, P(20, 46), P(50, 55), 5, 60);
  ASSERT_TRUE(column.Inside);
  TSlice inside;
  inside.BuildPolygon(P(20, 46), P(30, 49), P(30, 20), P(20, 22));
  TSlice sums = inside;
  TSliceScratch scratch;
  EXPECT_THROW(sums.ComputeWeight(prepared, broken, nullptr, 0.05, TClipPolygon{}, scratch), EConvertError);
  EXPECT_THROW(inside.ComputeWeightInColumn(column, prepared, broken, 0.05), EConvertError);
}

}  // namespace
}  // namespace orv

#include <gtest/gtest.h>

#include <algorithm>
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
#include "analysis/slices/prepared_profiles.h"
#include "analysis/slices/slice.h"
#include "analysis/slices/slice_strip.h"
#include "analysis/slices/soil_polygons.h"
#include "tests/analysis/analysis_fixtures.h"
#include "tests/analysis/slices/slice_fixtures.h"

namespace orv {
namespace {

using test::Box;
using test::P;
using test::SoilPoly;
using test::ZigzagProfile;

// A slope from 20 down to 10 between x = 20 and 40, over 0 to 70, its ground
// of 2,000 vertices wavering by 0.001 about it, closed along y = 0.
TDoublePointArr WavySlopeProfile() {
  TDoublePointArr wavy;
  for (int i = 0; i < 2000; ++i) {
    const double x = 70.0 * i / 1999.0;
    wavy.push_back(P(x, (x <= 20 ? 20.0 : x <= 40 ? 20.0 - (x - 20) / 2 : 10.0) + 0.001 * std::sin(i)));
  }
  wavy.push_back(P(70, 0));
  wavy.push_back(P(0, 0));
  return wavy;
}

// The base midpoints of `slices` equal slices of the circle (centre c, radius
// r) from x = a to x = b, left to right, as a slicer asks them.
TDoublePointArr BaseMidsOfArc(const TDoublePoint& c, double r, double a, double b, int slices) {
  TDoublePointArr mids;
  TDoublePoint left = P(a, c.y - std::sqrt(std::max(0.0, r * r - (a - c.x) * (a - c.x))));
  for (int i = 1; i <= slices; ++i) {
    const double x = a + (b - a) * i / slices;
    const TDoublePoint base = P(x, c.y - std::sqrt(std::max(0.0, r * r - (x - c.x) * (x - c.x))));
    mids.push_back(P((left.x + base.x) / 2, (left.y + base.y) / 2));
    left = base;
  }
  return mids;
}

// 17 points evenly along the edge from a to b, each moved `ulps` units in the
// last place off it (x up and y down for ulps > 0, the other way below 0).
TDoublePointArr RunAlongEdge(const TDoublePoint& a, const TDoublePoint& b, int ulps) {
  TDoublePointArr run;
  for (int j = 0; j <= 16; ++j) {
    const double t = j / 16.0;
    double x = a.x + t * (b.x - a.x), y = a.y + t * (b.y - a.y);
    for (int u = 0; u < std::abs(ulps); ++u) {
      x = std::nextafter(x, ulps > 0 ? 1e300 : -1e300);
      y = std::nextafter(y, ulps > 0 ? -1e300 : 1e300);
    }
    run.push_back(P(x, y));
  }
  return run;
}


TEST(Slice, OutlineDropsCoincidingCorners) {
  TSlice s;
  s.FBaseMid = P(1, -1);
  // The first slice of a circle: its left top and base corners are the entry point.
  s.BuildPolygon(P(0, 0), P(2, 1), P(2, -2), P(0.01, 0.01));
  EXPECT_EQ(s.FPolygon.Count(), 3);  // the outline closes on itself
  s.BuildPolygon(P(0, 0), P(0.01, 0), P(2, -2), P(0, -2));
  EXPECT_EQ(s.FPolygon.Count(), 3);
  // Centroid is the vertex mean; its height is taken from the base midpoint.
  EXPECT_NEAR(s.FCentroid.x, (0.01 + 2 + 0) / 3.0, 1e-12);
  EXPECT_NEAR(s.FCentroidHeight, static_cast<float>((0 - 2 - 2) / 3.0 + 1), 1e-6);
  // Four distinct corners stay, clockwise from the top left.
  s.BuildPolygon(P(0, 1), P(2, 3), P(2, -2), P(0, -1));
  ASSERT_EQ(s.FPolygon.Count(), 4);
  EXPECT_EQ(s.FPolygon[1].x, 2.0);
  EXPECT_EQ(s.FPolygon[1].y, 3.0);
  EXPECT_EQ(s.FPolygon[3].y, -1.0);
  EXPECT_EQ(s.FCentroid.x, 1.0);
  EXPECT_EQ(s.FCentroid.y, 0.25);
  EXPECT_EQ(s.FCentroidHeight, 1.25f);
}

// Corners that coincide in any pattern (within the 0.02 of a same point, or
// exactly; those of a slice narrower than 0.02 only exactly) give the outline and centroid of dropping them one at a time:
// the earlier of two coinciding neighbours goes and the comparison is made
// again at its place, then the last corner goes if it meets the first. The
// builder for a slice between two verticals gives the same for the same
// corners put on verticals; and, where it keeps the four corners, its test
// from the sides alone says so, their strip is CornerStrip's from the sides
// alone, and the centroid height without the outline is the same numbers.
TEST(Slice, OutlineDropsCoincidingCornersOneAtATime) {
  // What the circle slicer reads of a slice between verticals from its sides.
  const auto sidesAgree = [](const TDoublePoint& tl, const TDoublePoint& tr, const TDoublePoint& br,
                             const TDoublePoint& bl) {
    TSlice general;
    general.FBaseMid = P(0.5, -0.25);
    general.BuildPolygon(tl, tr, br, bl);
    const TVerticalSide left = TVerticalSide::Of(tl.y, bl.y), right = TVerticalSide::Of(tr.y, br.y);
    if (!TSlice::FourCornersBetweenVerticals(std::fabs(tl.x - tr.x), left, right)) return;
    ASSERT_EQ(general.FPolygon.Count(), 4);
    TSliceStrip fromSides, fromCorners;
    const bool strip = StripBetweenVerticals(tl, tr, br, bl, left, right, fromSides);
    ASSERT_EQ(strip, CornerStrip(tl, tr, br, bl, fromCorners));
    if (strip) {
      EXPECT_EQ(std::memcmp(&fromSides, &fromCorners, sizeof(TSliceStrip)), 0);
    }
    TSlice heightOnly;
    heightOnly.FBaseMid = general.FBaseMid;
    heightOnly.SetFourCornersHeight(tl, tr, br, bl);
    EXPECT_EQ(heightOnly.FPolygon.Count(), 0);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(heightOnly.FCentroid.y), std::bit_cast<std::uint64_t>(general.FCentroid.y));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(heightOnly.FCentroidHeight),
              std::bit_cast<std::uint32_t>(general.FCentroidHeight));
  };
  const auto dropped = [](const TDoublePoint (&given)[4], TSlice& s) {
    TDoublePoint corners[4] = {given[0], given[1], given[2], given[3]};
    // Corners whose x's spread less than the tolerance are a narrow slice's:
    // only a corner that repeats the next one exactly goes there.
    double xMin = given[0].x, xMax = given[0].x;
    for (const TDoublePoint& c : given) {
      xMin = std::min(xMin, c.x);
      xMax = std::max(xMax, c.x);
    }
    const bool narrow = !(xMax - xMin >= 0.02);
    const auto same = [narrow](const TDoublePoint& a, const TDoublePoint& b) {
      return narrow ? a.x == b.x && a.y == b.y : ageom::SamePoint(a, b);
    };
    std::int32_t n = 4, i = 0;
    while (i + 1 < n) {
      if (same(corners[i], corners[i + 1])) {
        for (std::int32_t k = i; k + 1 < n; ++k) corners[k] = corners[k + 1];
        --n;
      } else {
        ++i;
      }
    }
    if (n > 3 && same(corners[n - 1], corners[0])) --n;
    s.FPolygon.Clear();
    double sx = 0.0, sy = 0.0;
    for (std::int32_t k = 0; k < n; ++k) {
      s.FPolygon.Add({corners[k].x, corners[k].y});
      sx += corners[k].x;
      sy += corners[k].y;
    }
    s.FCentroid = {sx / n, sy / n, 0.0};
    s.FCentroidHeight = static_cast<float>(s.FCentroid.y - s.FBaseMid.y);
  };
  std::mt19937 rng(11);
  const double steps[] = {0.0, -0.0, 0.005, 0.015, 0.019999, 0.02, 0.025, 1.0, -0.015};
  std::uniform_int_distribution<int> pick(0, 8);
  std::size_t triangles = 0, fewer = 0, sidesMet = 0;
  for (int i = 0; i < 50000; ++i) {
    TDoublePoint corners[4];
    for (TDoublePoint& c : corners) {
      const double x = steps[pick(rng)];
      c = P(i % 3 == 0 ? x + 10.0 : x, steps[pick(rng)]);
    }
    TSlice built, expected;
    built.FBaseMid = expected.FBaseMid = P(0.5, -0.25);
    built.BuildPolygon(corners[0], corners[1], corners[2], corners[3]);
    dropped(corners, expected);
    ASSERT_EQ(built.FPolygon.Count(), expected.FPolygon.Count()) << i;
    for (std::int32_t k = 0; k < built.FPolygon.Count(); ++k) {
      EXPECT_EQ(std::memcmp(&built.FPolygon[k], &expected.FPolygon[k], sizeof(TClipVertex)), 0) << i << ", " << k;
    }
    EXPECT_EQ(std::memcmp(&built.FCentroid, &expected.FCentroid, sizeof(TDoublePoint)), 0) << i;
    EXPECT_EQ(std::memcmp(&built.FCentroidHeight, &expected.FCentroidHeight, sizeof(float)), 0) << i;
    triangles += built.FPolygon.Count() == 3 ? 1 : 0;
    fewer += built.FPolygon.Count() < 3 ? 1 : 0;

    const TDoublePoint tl = corners[0], tr = corners[1], br = P(tr.x, corners[2].y), bl = P(tl.x, corners[3].y);
    TSlice onVerticals, general;
    onVerticals.FBaseMid = general.FBaseMid = P(0.5, -0.25);
    onVerticals.BuildPolygonBetweenVerticals(tl, tr, br, bl);
    general.BuildPolygon(tl, tr, br, bl);
    ASSERT_EQ(onVerticals.FPolygon.Count(), general.FPolygon.Count()) << i;
    for (std::int32_t k = 0; k < general.FPolygon.Count(); ++k) {
      EXPECT_EQ(std::memcmp(&onVerticals.FPolygon[k], &general.FPolygon[k], sizeof(TClipVertex)), 0) << i << ", " << k;
    }
    EXPECT_EQ(std::memcmp(&onVerticals.FCentroid, &general.FCentroid, sizeof(TDoublePoint)), 0) << i;
    {
      SCOPED_TRACE(i);
      sidesAgree(tl, tr, br, bl);
    }
    sidesMet += general.FPolygon.Count() < 4 && std::fabs(tr.x - tl.x) >= 0.02 ? 1 : 0;
  }
  EXPECT_GT(triangles, 1000u);  // the patterns were met
  EXPECT_GT(fewer, 100u);
  EXPECT_GT(sidesMet, 1000u);  // slices between verticals apart whose sides lose a corner
  // Sides whose distance is no finite number: infinite and missing x's, and
  // finite ones too far apart to subtract.
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  const std::pair<double, double> sides[] = {{-inf, 5}, {5, inf}, {-inf, inf}, {inf, inf}, {nan, 5},
                                             {5, nan}, {-1e308, 1e308}, {0, 1e-300}};
  for (const auto& [x0, x1] : sides) {
    for (const double drop : {0.0, 0.01, 3.0}) {
      TSlice onVerticals, general;
      const TDoublePoint tl = P(x0, 4), tr = P(x1, 6), br = P(x1, 6 - drop), bl = P(x0, 4 - drop);
      onVerticals.BuildPolygonBetweenVerticals(tl, tr, br, bl);
      general.BuildPolygon(tl, tr, br, bl);
      ASSERT_EQ(onVerticals.FPolygon.Count(), general.FPolygon.Count()) << x0 << ", " << x1 << ", " << drop;
      for (std::int32_t k = 0; k < general.FPolygon.Count(); ++k)
        EXPECT_EQ(std::memcmp(&onVerticals.FPolygon[k], &general.FPolygon[k], sizeof(TClipVertex)), 0) << k;
      SCOPED_TRACE(testing::Message() << x0 << ", " << x1 << ", " << drop);
      sidesAgree(tl, tr, br, bl);
      // Right to left, the sides' order is the strip's to refuse.
      sidesAgree(tr, tl, bl, br);
    }
  }
}

// A slice of four distinct corners keeps them as they are, and its centroid is
// their vertex mean as the outline's own vertices give it, to the bit, for
// corners of any size and sign (zeros of either sign too).
TEST(Slice, FourCornerOutlineIsItsCornersWithTheirVertexMean) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::uniform_int_distribution<int> e(-8, 12);
  const auto coord = [&] { return std::ldexp(u(rng), e(rng)); };
  for (int i = 0; i < 20000; ++i) {
    const double x0 = i % 50 == 0 ? -0.0 : coord(), x1 = x0 + 0.05 + std::fabs(coord());
    const TDoublePoint tl = P(x0, coord()), tr = P(x1, coord());
    const TDoublePoint br = P(x1, tr.y - 0.05 - std::fabs(coord())), bl = P(x0, tl.y - 0.05 - std::fabs(coord()));
    TSlice s;
    s.FBaseMid = P((x0 + x1) / 2, (br.y + bl.y) / 2);
    s.BuildPolygon(tl, tr, br, bl);
    ASSERT_EQ(s.FPolygon.Count(), 4);
    const TDoublePoint corners[4] = {tl, tr, br, bl};
    for (std::int32_t k = 0; k < 4; ++k) {
      EXPECT_EQ(s.FPolygon[k].x, corners[k].x);
      EXPECT_EQ(s.FPolygon[k].y, corners[k].y);
    }
    const TDoublePoint mean = ageom::VertexMean(s.Outline());
    EXPECT_EQ(std::signbit(s.FCentroid.x), std::signbit(mean.x));
    EXPECT_EQ(s.FCentroid.x, mean.x);
    EXPECT_EQ(s.FCentroid.y, mean.y);
    EXPECT_EQ(s.FCentroidHeight, static_cast<float>(mean.y - s.FBaseMid.y));
    // Without the outline: the same centroid height, to the bit.
    TSlice heightOnly;
    heightOnly.FBaseMid = s.FBaseMid;
    heightOnly.SetFourCornersHeight(tl, tr, br, bl);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(heightOnly.FCentroid.y), std::bit_cast<std::uint64_t>(mean.y));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(heightOnly.FCentroidHeight), std::bit_cast<std::uint32_t>(s.FCentroidHeight));
  }
}

// The methods read the base inclination's sine and cosine from the chord; they
// must be those of the stored angle, whose sign says whether the base descends
// in the direction of movement, for either movement and a rising, falling or
// flat base.
TEST(Slice, BaseChordSineAndCosineFollowTheAngle) {
  struct TCase {
    TDoublePoint From, To;
    std::int32_t Direction;
    double Alpha;  // degrees
  };
  const double a = std::atan(0.5) * RadToDeg;
  const TCase cases[] = {
      {P(0, 1), P(2, 0), 0, a},  {P(0, 0), P(2, 1), 0, -a}, {P(0, 1), P(2, 0), 1, -a},
      {P(0, 0), P(2, 1), 1, a},  {P(0, 3), P(5, 3), 0, 0},  {P(0, 3), P(5, 3), 1, 0},
      {P(0, 0), P(1e-3, -4), 0, std::atan(4000.0) * RadToDeg},
  };
  for (const TCase& c : cases) {
    TSlice s;
    s.SetBaseChord(c.From, c.To, c.Direction);
    EXPECT_NEAR(s.FAlpha, c.Alpha, 1e-5) << c.To.y << " direction " << c.Direction;
    EXPECT_NEAR(s.FSinAlpha, std::sin(c.Alpha * DegToRad), 1e-12) << c.To.y << " direction " << c.Direction;
    EXPECT_NEAR(s.FCosAlpha, std::cos(c.Alpha * DegToRad), 1e-12) << c.To.y << " direction " << c.Direction;
    EXPECT_NEAR(s.FSinAlpha * s.FSinAlpha + s.FCosAlpha * s.FCosAlpha, 1.0, 1e-15);
  }
  // A slice made by hand takes its angle's own.
  TSlice s;
  s.SetAlpha(-30.0);
  EXPECT_EQ(s.FAlpha, -30.0f);
  EXPECT_NEAR(s.FSinAlpha, -0.5, 1e-15);
  EXPECT_NEAR(s.FCosAlpha, std::sqrt(3.0) / 2, 1e-15);
}

TEST(Slice, MaterialOfTheFirstContainingProfile) {
  std::vector<TSoilProfileData> profiles = {
      {2, {P(0, 0), P(10, 0), P(10, 10), P(0, 10)}},
      {1, {P(0, 0), P(20, 0), P(20, 10), P(0, 10)}},
  };
  TSlice s;
  s.FBaseMid = P(5, 5);
  s.FindMaterial(profiles);
  EXPECT_EQ(s.FMaterial, 2);
  s.FBaseMid = P(15, 5);
  s.FindMaterial(profiles);
  EXPECT_EQ(s.FMaterial, 1);
  s.FBaseMid = P(25, 5);
  s.FindMaterial(profiles);
  EXPECT_EQ(s.FMaterial, -1);
}

// The prepared profiles skip the edges far from a point; the answer is that
// of the test over every edge, also for points at a vertex's height, on a
// vertex, on an edge and outside.
TEST(Slice, ManyVertexProfileGivesTheMaterialOfTheWholeTest) {
  const std::vector<TSoilProfileData> profiles = {{3, ZigzagProfile(3000)}};
  const TPreparedProfiles prepared(profiles);
  const TDoublePointArr& pts = profiles[0].Points;
  std::size_t inside = 0;
  const auto check = [&](double x, double y) {
    const bool whole = ageom::PointInsidePolygon(pts, x, y);
    inside += whole ? 1 : 0;
    EXPECT_EQ(prepared.MaterialAt(x, y), whole ? 3 : -1) << x << ", " << y;
    EXPECT_EQ(prepared.Contains(x, y), whole) << x << ", " << y;
  };
  for (double x = -1.0; x <= 101.0; x += 0.37)
    for (const double y : {-0.5, 0.0, 0.1, 5.0, 9.75, 9.9, 10.0, 10.2, 10.5, 11.0})
      check(x, y);
  for (std::size_t i = 0; i < pts.size(); i += 7) {
    check(pts[i].x, pts[i].y);
    const TDoublePoint& b = pts[(i + 1) % pts.size()];
    check((pts[i].x + b.x) / 2, (pts[i].y + b.y) / 2);
  }
  EXPECT_GT(inside, 1000u);  // the check saw both answers
}

// A profile of many vertices keeps its edges in slabs by height; the answer
// is that of the test over every edge, for points along a circle's base
// asked in turn (each lookup's slab search starting from the one before) and
// the same points shuffled, in the band where the ground wavers about one
// height, at its vertices' heights and beside every slab's bounds; a second
// profile in front of it is asked first.
TEST(Slice, ManyVertexProfileLookedUpAlongACircleGivesTheWholeTest) {
  const TDoublePointArr wavy = WavySlopeProfile();
  const std::vector<TSoilProfileData> profiles = {{2, {P(5, 12), P(9, 12), P(9, 15), P(5, 15)}}, {3, wavy}};
  const TPreparedProfiles prepared(profiles);
  std::vector<TDoublePoint> points;
  for (const double r : {8.0, 15.0, 23.4, 30.0})
    for (int k = 0; k <= 600; ++k) {
      const double a = 3.14159265358979 * (1.0 + k / 600.0);
      points.push_back(P(32.0 + r * std::cos(a), 32.0 - r * std::fabs(std::sin(a))));
    }
  for (int k = 0; k < 500; ++k) points.push_back(P(0.14 * k, 20.0 + 0.0011 * std::cos(k)));  // the band
  for (std::size_t i = 0; i < wavy.size(); i += 29) {
    points.push_back(wavy[i]);
    for (const double d : {-1e-9, 1e-9}) points.push_back(P(wavy[i].x + 0.5, wavy[i].y + d));
  }
  const auto whole = [&](const TDoublePoint& p) {
    TSlice s;
    s.FBaseMid = p;
    s.FindMaterial(profiles);
    return s.FMaterial;
  };
  std::vector<std::size_t> hints(prepared.Count(), 0);
  std::size_t inside = 0;
  for (const TDoublePoint& p : points) {
    const std::int32_t expected = whole(p);
    inside += expected == 3 ? 1 : 0;
    ASSERT_EQ(prepared.MaterialAt(p.x, p.y, hints.data()), expected) << p.x << ", " << p.y;
    ASSERT_EQ(prepared.MaterialAt(p.x, p.y), expected) << p.x << ", " << p.y;
  }
  std::shuffle(points.begin(), points.end(), std::mt19937(5));
  for (const TDoublePoint& p : points) ASSERT_EQ(prepared.MaterialAt(p.x, p.y, hints.data()), whole(p));
  EXPECT_GT(inside, points.size() / 10);  // both answers were asked
  EXPECT_LT(inside, points.size());
}

// The profile edges left out near a circle hold no crossing with it: for
// circles through a profile of many vertices, touching it, missing it and
// holding all of it, every edge that has a crossing in segment mode (within
// 0.1 of the edge) is visited, and far fewer edges than all of them.
TEST(Slice, ProfileEdgesNearACircleHoldEveryCrossing) {
  const std::vector<TSoilProfileData> profiles = {{1, ZigzagProfile(3000)}};
  const TPreparedProfiles prepared(profiles);
  const TDoublePointArr& v = profiles[0].Points;
  const std::size_t n = v.size();
  std::size_t crossed = 0, visitedAll = 0, circles = 0;
  for (const double cx : {-5.0, 0.0, 33.3, 50.0, 100.0})
    for (const double cy : {10.25, 15.0, 40.0})
      for (const double r : {0.05, 0.5, 5.25, 10.0, 29.9, 60.0, 200.0}) {
        SCOPED_TRACE(testing::Message() << cx << ", " << cy << ", " << r);
        std::vector<bool> visited(n, false);
        prepared.ForEachEdgeNearCircle(0, -1e9, 1e9, P(cx, cy), r, 0.1, [&](std::size_t k) { visited[k] = true; });
        for (std::size_t k = 0; k < n; ++k) {
          TDoublePoint r1, r2;
          if (ageom::LineCircleIntersection(v[k], v[(k + 1) % n], P(cx, cy), r, false, r1, r2) == 0) continue;
          ++crossed;
          ASSERT_TRUE(visited[k]) << k;
        }
        visitedAll += static_cast<std::size_t>(std::count(visited.begin(), visited.end(), true));
        ++circles;
      }
  EXPECT_GT(crossed, 500u);
  EXPECT_LT(visitedAll, circles * n / 4);
}

// The material at a slice's base midpoint, from the prepared profiles, is
// that of the test over every edge of every profile, profile by profile in
// order. Random layered sections: boundaries with steps (vertical edges),
// heights on a coarse grid (so vertices of different profiles share a
// height), a lens over the layers and a crossing profile, read at the
// midpoints of the base chords of random circles (the points a slicer asks,
// on the chords just above the arc, where a boundary can pass between two
// break points), at vertices, on edges and at vertex heights.
TEST(Slice, PreparedMaterialIsThatOfTheWholeTestOnRandomSections) {
  std::mt19937 random(4242);
  const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
  const auto grid = [&](double a, double b) { return 0.5 * std::floor(uniform(a, b) / 0.5); };
  std::size_t asked = 0, found = 0;
  for (int section = 0; section < 40; ++section) {
    SCOPED_TRACE(section);
    // Boundaries from the ground down, each a run of x from 0 to 100.
    const int layers = 2 + section % 4;
    std::vector<TDoublePointArr> bounds;
    double top = 40.0;
    for (int b = 0; b <= layers; ++b) {
      TDoublePointArr line;
      double x = 0.0;
      while (x < 100.0) {
        const double y = b == layers ? 0.0 : std::max(top - 12.0, grid(top - 10.0, top));
        line.push_back(P(x, y));
        if (b < layers && uniform(0, 1) < 0.25) line.push_back(P(x, y - grid(0.5, 3.0)));  // a step
        x = std::min(100.0, x + (section % 3 == 0 ? grid(0.5, 30.0) : uniform(1.0, 30.0)));
      }
      line.push_back(P(100.0, b == layers ? 0.0 : top - 6.0));
      // A boundary never rises above the one over it.
      if (!bounds.empty())
        for (TDoublePoint& v : line) {
          double cap = 1e9;
          for (const TDoublePoint& u : bounds.back()) cap = std::min(cap, u.y);
          v.y = std::min(v.y, cap);
        }
      bounds.push_back(line);
      top -= 10.0;
    }
    std::vector<TSoilProfileData> profiles;
    // A lens across the upper layers, listed first, so it wins where it lies.
    if (section % 2 == 0)
      profiles.push_back({9, {P(30, 30), P(50, 36), P(70, 30), P(50, 22)}});
    // Or a comb of teeth of many heights (more than a few to count through).
    if (section % 2 == 1) {
      TDoublePointArr comb{P(20, 18), P(80, 18)};
      for (int k = 0; k < 24; ++k) comb.push_back(P(80 - 2.5 * k, uniform(20, 38)));
      profiles.push_back({10, comb});
    }
    for (int b = 0; b < layers; ++b) {
      TDoublePointArr pts = bounds[static_cast<std::size_t>(b)];
      const TDoublePointArr& below = bounds[static_cast<std::size_t>(b) + 1];
      for (std::size_t k = below.size(); k-- > 0;) pts.push_back(below[k]);
      profiles.push_back({b + 1, pts});
    }
    // A bow tie (its edges cross) and a profile too short to hold anything.
    profiles.push_back({7, {P(10, 5), P(90, 35), P(90, 5), P(10, 35)}});
    profiles.push_back({8, {P(0, 0), P(100, 50)}});
    const TPreparedProfiles prepared(profiles);
    const auto check = [&](double x, double y) {
      TSlice s;
      s.FBaseMid = P(x, y);
      s.FindMaterial(profiles);
      ++asked;
      found += s.FMaterial > 0 ? 1 : 0;
      ASSERT_EQ(prepared.MaterialAt(x, y), s.FMaterial) << x << ", " << y;
      ASSERT_EQ(prepared.Contains(x, y), s.FMaterial != -1) << x << ", " << y;
    };
    for (int circle = 0; circle < 60; ++circle) {
      const TDoublePoint c = P(uniform(20, 80), uniform(30, 90));
      const double r = uniform(c.y - 35.0, c.y + 5.0);
      if (r <= 1.0) continue;
      const int slices = 5 + circle % 40;
      TDoublePoint prev = P(c.x - r, c.y);
      for (int k = 1; k <= slices; ++k) {
        const double x = c.x - r + 2.0 * r * k / slices;
        const double dx = x - c.x;
        const TDoublePoint base = P(x, c.y - std::sqrt(std::max(0.0, r * r - dx * dx)));
        check((prev.x + base.x) / 2, (prev.y + base.y) / 2);
        prev = base;
      }
    }
    for (const TSoilProfileData& pr : profiles) {
      const TDoublePointArr& pts = pr.Points;
      for (std::size_t i = 0; i < pts.size(); ++i) {
        const TDoublePoint& a = pts[i];
        const TDoublePoint& b = pts[(i + 1) % pts.size()];
        check(a.x, a.y);
        check((a.x + b.x) / 2, (a.y + b.y) / 2);
        const double t = uniform(0, 1);
        check(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
        check(uniform(-5, 105), a.y);
        check(a.x, uniform(-5, 45));
        check(std::nextafter(a.x, 1e9), std::nextafter(a.y, -1e9));
      }
    }
  }
  EXPECT_GT(found, asked / 4);  // both answers were asked
  EXPECT_LT(found, asked);
}

// Materials looked up along a surface, neighbours together, are each point's
// own: on sections of one profile of a few vertices (a slope, a slope far
// from the origin, a slope with a step and an overhang, a bow tie), and, point
// by point, on a profile of many vertices and on two profiles. The points:
// base midpoints of circles' slices, as a slicer asks them, many of them near
// the ground; runs a hair off each edge; and runs at the vertex heights.
TEST(Slice, MaterialsAlongASurfaceAreEachPointsOwn) {
  const auto shifted = [](TDoublePointArr pts, double dx, double dy) {
    for (TDoublePoint& v : pts) v = P(v.x + dx, v.y + dy);
    return pts;
  };
  const TDoublePointArr slope{P(0, 35), P(30, 35), P(50, 25), P(80, 25), P(80, 0), P(0, 0)};
  const TDoublePointArr stepped{P(0, 35), P(20, 35), P(20, 33), P(30, 33), P(45, 40), P(44, 25),
                                P(80, 25), P(80, 0), P(0, 0)};
  const std::vector<std::vector<TSoilProfileData>> sections = {
      {{1, slope}},
      {{2, shifted(slope, 1e6, -3e5)}},
      {{3, stepped}},
      {{4, {P(10, 5), P(70, 35), P(70, 5), P(10, 35)}}},
      {{5, ZigzagProfile(300)}},
      {{6, slope}, {7, shifted(slope, 0, -20)}},
  };
  std::mt19937 random(90210);
  const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
  std::size_t inside = 0, asked = 0;
  for (std::size_t k = 0; k < sections.size(); ++k) {
    SCOPED_TRACE(k);
    const std::vector<TSoilProfileData>& profiles = sections[k];
    const TPreparedProfiles prepared(profiles);
    EXPECT_EQ(prepared.AnswersAlong(), k < 4);
    const TDoublePointArr& outline = profiles.front().Points;
    double x0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const TDoublePoint& v : outline) {
      x0 = std::min(x0, v.x);
      x1 = std::max(x1, v.x);
      y1 = std::max(y1, v.y);
    }
    const auto check = [&](const TDoublePointArr& points) {
      std::vector<std::int32_t> materials(points.size(), 99);
      prepared.MaterialsAlong(points, materials);
      for (std::size_t i = 0; i < points.size(); ++i) {
        ASSERT_EQ(materials[i], prepared.MaterialAt(points[i].x, points[i].y))
            << i << " of " << points.size() << ": " << points[i].x << ", " << points[i].y;
        inside += materials[i] > 0 ? 1 : 0;
      }
      asked += points.size();
    };
    // Circles through the section, cut as a slicer cuts them.
    for (int circle = 0; circle < 250; ++circle) {
      const TDoublePoint c = P(uniform(x0, x1), uniform(y1 - 10.0, y1 + 40.0));
      const double r = uniform(c.y - y1 + 1.0, c.y - y1 + 45.0);
      const double a = std::max(x0 - 5.0, c.x - r), b = std::min(x1 + 5.0, c.x + r);
      const int slices = 3 + circle % 50;
      check(BaseMidsOfArc(c, r, a, b, slices));
    }
    // Runs along each edge, on it and a few units in the last place off it,
    // and along the vertex heights.
    for (std::size_t i = 0; i < outline.size(); ++i) {
      const TDoublePoint& a = outline[i];
      const TDoublePoint& b = outline[(i + 1) % outline.size()];
      for (const int ulps : {-3, -1, 0, 1, 3}) {
        check(RunAlongEdge(a, b, ulps));
      }
      TDoublePointArr level;
      for (int j = 0; j <= 24; ++j) level.push_back(P(x0 - 2.0 + (x1 - x0 + 4.0) * j / 24.0, a.y));
      check(level);
    }
  }
  EXPECT_GT(inside, asked / 4);  // both answers were asked
  EXPECT_LT(inside, asked);
}

// Profiles of many vertices of the kinds a ground gives: a wavy slope of
// 2,000 vertices (a wiggle of 0.001 on flats and a slope), a stepped ground
// (flat runs and vertical steps, vertices sharing heights), a zigzag about
// y = 10, the wavy slope far from the origin, scaled up to near the
// coordinates the lookups take and down to tiny ones, and a profile whose
// height overflows the outside probe's turns (a spike to 1e12 over the wavy
// ground, so that far below it TurnDirection(P, Q, outside) is 0), and the
// wavy slope lowered through y = 0.
std::vector<std::vector<TSoilProfileData>> ManyVertexSections() {
  const auto transformed = [](TDoublePointArr pts, double scale, double dx, double dy) {
    for (TDoublePoint& v : pts) v = P(v.x * scale + dx, v.y * scale + dy);
    return pts;
  };
  const TDoublePointArr wavy = WavySlopeProfile();
  TDoublePointArr stepped;
  for (int i = 0; i < 100; ++i) {  // flats 0.7 long, each 0.125 under the one before
    stepped.push_back(P(0.7 * i, 20.0 - 0.125 * i));
    stepped.push_back(P(0.7 * (i + 1), 20.0 - 0.125 * i));
  }
  stepped.push_back(P(70, 0));
  stepped.push_back(P(0, 0));
  TDoublePointArr spiked = wavy;
  spiked.insert(spiked.begin() + 1000, P(35.01, 1e12));
  return {{{3, wavy}},
          {{4, stepped}},
          {{5, ZigzagProfile(3000)}},
          {{2, {P(5, 12), P(9, 12), P(9, 15), P(5, 15)}}, {3, wavy}},
          {{6, transformed(wavy, 1.0, 1e6, -3e5)}},
          {{7, transformed(wavy, 1e98, 0, 0)}},
          {{8, transformed(wavy, 1e-290, 0, 0)}},
          {{9, spiked}},
          {{10, transformed(wavy, 1.0, 0, -15)}}};
}

// The materials of a run of points, found a group at a time, are each
// point's own, that of the test over every edge: along circles' bases as a
// slicer asks them (a few slices and thousands), and along runs that cross
// or follow an edge a few units in the last place off it, at vertices'
// heights beside a run of vertices, through vertices, and with a point that
// is no number or too large among them.
TEST(Slice, MaterialsOfARunOnAManyVertexProfileAreEachPointsOwn) {
  std::mt19937 random(6262);
  const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
  std::size_t inside = 0, asked = 0, grouped = 0;
  const auto sections = ManyVertexSections();
  for (std::size_t s = 0; s < sections.size(); ++s) {
    SCOPED_TRACE(s);
    const std::vector<TSoilProfileData>& profiles = sections[s];
    const TPreparedProfiles prepared(profiles);
    ASSERT_TRUE(prepared.AnswersInGroups());
    const TDoublePointArr& outline = profiles.back().Points;
    double x0 = 1e300, x1 = -1e300, y0 = 1e300;
    for (const TDoublePoint& v : outline) {
      x0 = std::min(x0, v.x);
      x1 = std::max(x1, v.x);
      y0 = std::min(y0, v.y);
    }
    const double unit = (x1 - x0) / 70.0;  // the section's scale
    const double y1 = outline[0].y;        // the ground's left end
    std::vector<std::size_t> hints(prepared.Count(), 0), hintsOwn(prepared.Count(), 0);
    // Each point's own answer, and for a few that of the test over every edge.
    const auto check = [&](const TDoublePointArr& points) {
      std::vector<std::int32_t> materials(points.size(), 99);
      prepared.MaterialsOfRun(points, materials, hints.data());
      for (std::size_t i = 0; i < points.size(); ++i) {
        const std::int32_t own = prepared.MaterialAt(points[i].x, points[i].y, hintsOwn.data());
        ASSERT_EQ(materials[i], own) << i << " of " << points.size() << ": " << points[i].x << ", " << points[i].y;
        inside += own > 0 ? 1 : 0;
        // The lookups are that test's (ManyVertexProfileGivesTheMaterialOfTheWholeTest); a few to be sure.
        if (i % 61 != 0) continue;
        TSlice slice;
        slice.FBaseMid = points[i];
        slice.FindMaterial(profiles);
        ASSERT_EQ(own, slice.FMaterial) << points[i].x << ", " << points[i].y;
      }
      asked += points.size();
    };
    for (int circle = 0; circle < 16; ++circle) {
      const TDoublePoint c = P(x0 + uniform(0.2, 0.8) * (x1 - x0), y1 + uniform(-5.0, 30.0) * unit);
      const double r = std::max(unit, c.y - y0 - uniform(0.0, 20.0) * unit);
      const double a = std::max(x0 - unit, c.x - r), b = std::min(x1 + unit, c.x + r);
      const int slices = circle % 2 == 0 ? 2000 : 8 + circle;
      check(BaseMidsOfArc(c, r, a, b, slices));
    }
    for (std::size_t i = 0; i + 1 < outline.size(); i += 37) {
      const TDoublePoint& a = outline[i];
      const TDoublePoint& b = outline[i + 1];
      // Across the edge, and along it a few units in the last place off it.
      for (const int ulps : {-3, -1, 0, 1, 3}) {
        check(RunAlongEdge(a, b, ulps));
        TDoublePointArr across;
        double y = a.y;
        for (int u = 0; u < 8; ++u) y = std::nextafter(y, -1e300);
        for (int j = 0; j < 16; ++j, y = std::nextafter(y, 1e300)) across.push_back(P(a.x + (b.x - a.x) / 3, y));
        check(across);
      }
      // At the vertex's height, from well left of it to well right, and
      // under it; and down through it.
      TDoublePointArr level, down;
      for (int j = -12; j <= 12; ++j) level.push_back(P(a.x + j * 0.05 * unit, a.y));
      for (int j = -12; j <= 12; ++j) down.push_back(P(a.x, a.y + j * 0.0002 * unit));
      check(level);
      check(down);
    }
    // How many points a run's groups answered for at once.
    TDoublePointArr deep;
    for (int j = 0; j < 512; ++j) deep.push_back(P(x0 + (x1 - x0) * (0.3 + 0.4 * j / 512.0), y0 + 2.0 * unit));
    for (std::size_t j = 0; j + 64 <= deep.size(); j += 64) {
      const auto [lo, hi] = std::minmax({deep[j].x, deep[j + 63].x});
      grouped += prepared.OneAnswerOverBox(lo, hi, deep[j].y, deep[j].y, 1000) ? 1 : 0;
    }
    check(deep);
    // A coordinate that is no number, or too large for a group's proof,
    // among them (at either place of a pair, as a group's box is taken two
    // points at a time): that point's groups are looked up one by one.
    for (const std::size_t at : {std::size_t{36}, std::size_t{37}, std::size_t{64}, std::size_t{101}})
      for (const double odd : {std::numeric_limits<double>::quiet_NaN(), 1e200, -1e200}) {
        TDoublePointArr run = deep;
        run[at].y = odd;
        check(run);
        run[at] = P(odd, deep[at].y);
        check(run);
      }
  }
  EXPECT_GT(inside, asked / 4);  // both answers were asked
  EXPECT_LT(inside, asked);
  EXPECT_GT(grouped, 30u);  // groups deep in the soil share an answer
}

// A box the lookups find to get one answer from every profile does: every
// point of it asked gets the one answer of the test over every edge (its
// corners, its sides a few units in the last place in, points at the
// heights of vertices beside it and random ones); boxes about edges and
// vertices, across horizontal runs and beside vertical steps, of every size.
TEST(Slice, BoxOfOneAnswerHoldsItForEveryPoint) {
  std::mt19937 random(77);
  const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
  std::size_t shown = 0, tried = 0;
  const auto sections = ManyVertexSections();
  for (std::size_t s = 0; s < sections.size(); ++s) {
    SCOPED_TRACE(s);
    const std::vector<TSoilProfileData>& profiles = sections[s];
    const TPreparedProfiles prepared(profiles);
    const TDoublePointArr& outline = profiles.back().Points;
    const double unit = outline[1].x - outline[0].x;  // about the vertices' spacing
    const auto whole = [&](double x, double y) {
      TSlice slice;
      slice.FBaseMid = P(x, y);
      slice.FindMaterial(profiles);
      return slice.FMaterial;
    };
    for (std::size_t i = 0; i < outline.size(); i += 3) {
      const TDoublePoint& v = outline[i];
      const double size = unit * std::ldexp(1.0, static_cast<int>(i % 12) - 8);
      const double cx = v.x + uniform(-4.0, 4.0) * size, cy = v.y + uniform(-4.0, 2.0) * size;
      const double bx0 = cx - size * uniform(0.0, 1.0), bx1 = cx + size * uniform(0.0, 1.0);
      const double by0 = cy - size * uniform(0.0, 1.0), by1 = cy + size * uniform(0.0, 1.0);
      ++tried;
      if (!prepared.OneAnswerOverBox(bx0, bx1, by0, by1, 1u << 20)) continue;
      ++shown;
      const std::int32_t answer = whole(bx0, by0);
      std::vector<TDoublePoint> asks{P(bx0, by1), P(bx1, by0), P(bx1, by1),
                                     P(std::nextafter(bx1, -1e300), std::nextafter(by1, -1e300)),
                                     P(std::nextafter(bx0, 1e300), std::nextafter(by0, 1e300))};
      for (int k = 0; k < 16; ++k) asks.push_back(P(uniform(bx0, bx1), uniform(by0, by1)));
      // The heights of the vertices near the box, and a unit in the last place about them.
      for (std::size_t j = i >= 8 ? i - 8 : 0; j < std::min(outline.size(), i + 8); ++j)
        if (outline[j].y >= by0 && outline[j].y <= by1)
          for (const double y : {outline[j].y, std::nextafter(outline[j].y, 1e300)})
            if (y <= by1) asks.push_back(P(uniform(bx0, bx1), y));
      for (const TDoublePoint& p : asks) ASSERT_EQ(whole(p.x, p.y), answer) << p.x << ", " << p.y;
    }
  }
  EXPECT_GT(shown, tried / 4);  // most boxes beside the vertices were shown
  EXPECT_LT(shown, tried);
}

TEST(Slice, DistributedLoads) {
  TSlice s = Box(4, 6, 0, 5);
  s.FWidth = 2.0f;
  s.FTopAngle = 350.0f;
  const TLoadData covering{{P(0, 5), P(10, 5)}, 20.0, 0};
  const TLoadData missing{{P(7, 5), P(10, 5)}, 50.0, 1};
  const TLoadData normal{{P(5, 5), P(8, 5)}, 10.0, 1};  // starts at the base midpoint: covers
  struct Case {
    std::vector<TLoadData> loads;
    float load, angle;
  } cases[] = {
      {{covering, missing}, 40.0f, 0.0f},
      {{covering, normal}, 60.0f, 350.0f},  // the last covering load decides the angle
      {{normal, covering}, 60.0f, 0.0f},
      {{missing}, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    s.FLoad = 0;
    s.FLoadAngle = 0;
    s.ApplyDistributedLoads(c.loads);
    EXPECT_FLOAT_EQ(s.FLoad, c.load);
    EXPECT_FLOAT_EQ(s.FLoadAngle, c.angle);
  }
}

TEST(Slice, PoreForceIsTheFullBaseForce) {
  const double deg = 0.017453292519943295;
  struct Case {
    TDoublePointArr water;
    double head, force;
  } cases[] = {
      // Horizontal water line 5 above the base midpoint: U = 9.81 * l * hw.
      {{P(0, 5), P(20, 5)}, 5.0, 9.81 * 2 * 5},
      // Seepage parallel to a 30 degree slope: U = 9.81 * l * hw * cos^2(30).
      {{P(0, 5 + 10 * std::tan(30 * deg)), P(20, 5 - 10 * std::tan(30 * deg))},
       5.0,
       9.81 * 2 * 5 * std::pow(std::cos(30 * deg), 2)},
      // Water line below the base; and one drawn right to left (no segment found).
      {{P(0, -1), P(20, -1)}, 0.0, 0.0},
      {{P(20, 5), P(0, 5)}, 0.0, 0.0},
  };
  // Remembered cosines, shared by the cases: each water line's segment
  // differs from the one before, and is worked out again.
  TWaterCosines cosines;
  for (const Case& c : cases) {
    for (TWaterCosines* remembered : {static_cast<TWaterCosines*>(nullptr), &cosines}) {
      TSlice s;
      s.FBaseMid = P(10, 0);
      s.FBaseLength = 2.0f;
      s.FAlpha = 30.0f;  // the base inclination does not enter
      s.ComputePoreForce(&c.water, 1000, remembered);
      EXPECT_NEAR(s.FPressureHead, c.head, 1e-5);
      EXPECT_NEAR(s.FPoreForce, c.force, 1e-4);
    }
  }
  TSlice dry;
  dry.FBaseMid = P(10, 0);
  dry.FBaseLength = 2;
  dry.ComputePoreForce(nullptr, 1000);
  EXPECT_EQ(dry.FPoreForce, 0.0f);
  // The head is in metres: drawing units times MapScale / 1000.
  const TDoublePointArr w{P(0, 5), P(20, 5)};
  dry.ComputePoreForce(&w, 50);
  EXPECT_NEAR(dry.FPressureHead, 0.25, 1e-6);
}

TEST(Slice, PondedWaterAboveTheTop) {
  TSlice s;
  s.FTopMid = P(10, 2);
  s.FWidth = 2.0f;
  const TDoublePointArr above{P(0, 5), P(20, 5)};
  s.ComputeTopWaterForce(&above, 1000);
  EXPECT_NEAR(s.FPondedForce, 3 * 2 * 9.81, 1e-4);
  for (double y : {2.0, 1.0}) {  // at or below the top: none
    const TDoublePointArr w{P(0, y), P(20, y)};
    s.ComputeTopWaterForce(&w, 1000);
    EXPECT_EQ(s.FPondedForce, 0.0f) << y;
  }
  s.ComputeTopWaterForce(nullptr, 1000);
  EXPECT_EQ(s.FPondedForce, 0.0f);
}

TEST(Slice, AssignCopiesAllButTheOutline) {
  TSlice a = Box(0, 2, 0, 3);
  a.FWeight = 12.5f;
  a.FMaterial = 3;
  a.FPsi = 0.75f;
  TSlice b;
  b.Assign(a);
  EXPECT_EQ(b.FWeight, 12.5f);
  EXPECT_EQ(b.FMaterial, 3);
  EXPECT_EQ(b.FPsi, 0.75f);
  EXPECT_TRUE(b.FPolygon.Empty());
  b.FPolygon = a.FPolygon;
  EXPECT_EQ(b.Outline().size(), 4u);
}

}  // namespace
}  // namespace orv

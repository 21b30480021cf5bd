#include <gtest/gtest.h>

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <map>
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

// The pairs counted against pairs counted by hand, and whether the outline
// bounds its region once as drawn.
TEST(ClipperLayer, OutlineCrossingsAgainstHandCounts) {
  std::vector<TClipVertex> pentagram;
  for (int i = 0; i < 5; ++i) {
    const double a = std::numbers::pi / 2 + 2.0 * std::numbers::pi * (2 * i % 5) / 5.0;
    pentagram.push_back({10.0 * std::cos(a), 10.0 * std::sin(a)});
  }
  const struct {
    const char* name;
    std::vector<TClipVertex> outline;
    std::size_t count;
    bool once;
  } cases[] = {
      {"a square", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 0, true},
      {"a bow-tie", {{0, 0}, {4, 4}, {4, 0}, {0, 4}}, 1, false},
      {"a bow-tie at 4e12", {{0, 0}, {4e12, 4e12}, {4e12, 0}, {0, 4e12}}, 1, false},
      {"a pentagram: each side crosses the two it does not meet", pentagram, 5, false},
      // Three edges through the origin (3 pairs), two more crossing one
      // diagonal each and one another (3).
      {"an asterisk", {{-2, -2}, {2, 2}, {2, -2}, {-2, 2}, {0, -2}, {0, 2}}, 6, false},
      {"two squares meeting at a corner, a vertex met twice", {{0, 0}, {2, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2},
                                                              {0, 2}}, 0, false},
      // The spike's two edges end on the inside of the right side.
      {"a spike touching a vertical side", {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 4}, {6, 3}, {0, 2}}, 2, false},
      {"a line out and partly back", {{0, 0}, {4, 0}, {2, 0}}, 2, false},
      {"a square with a vertex on a straight run", {{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}}, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OutlineCrossings(c.outline, 1000), c.count);
    const TOutlineShape shape = OutlineShape(c.outline, 1000);
    EXPECT_EQ(shape.Crossings, c.count);
    EXPECT_EQ(shape.BoundsOnce, c.once);
  }
}

// The sweep against every pair of edges tried, on random outlines of a few
// vertices on a small grid (many on one line, at one height, or met twice;
// some traced several times, some far out on the clipper's grid).
TEST(ClipperLayer, OutlineCrossingsAgreeWithEveryPairTried) {
  using ClipperLib::IntPoint;
  struct TEdge {
    IntPoint A, B;
  };
  const auto turn = [](const IntPoint& p, const IntPoint& q, const IntPoint& r) {
    const __int128 v = static_cast<__int128>(q.X - p.X) * (r.Y - p.Y) - static_cast<__int128>(q.Y - p.Y) * (r.X - p.X);
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
  };
  // Whether two edges meet other than at an end they share.
  const auto meet = [&](const TEdge& a, const TEdge& b) {
    const int d1 = turn(b.A, b.B, a.A), d2 = turn(b.A, b.B, a.B), d3 = turn(a.A, a.B, b.A), d4 = turn(a.A, a.B, b.B);
    if (d1 * d2 < 0 && d3 * d4 < 0) return true;
    const auto within = [](const IntPoint& p, const IntPoint& q, const IntPoint& r) {
      return std::min(p.X, q.X) <= r.X && r.X <= std::max(p.X, q.X) && std::min(p.Y, q.Y) <= r.Y &&
             r.Y <= std::max(p.Y, q.Y);
    };
    if (d1 == 0 && d2 == 0) {
      const bool byX = a.A.X != a.B.X;
      const auto lo = [&](const TEdge& e) { return byX ? std::min(e.A.X, e.B.X) : std::min(e.A.Y, e.B.Y); };
      const auto hi = [&](const TEdge& e) { return byX ? std::max(e.A.X, e.B.X) : std::max(e.A.Y, e.B.Y); };
      return std::min(hi(a), hi(b)) > std::max(lo(a), lo(b));
    }
    const auto endOf = [](const TEdge& e, const IntPoint& p) { return e.A == p || e.B == p; };
    return (d1 == 0 && within(b.A, b.B, a.A) && !endOf(b, a.A)) || (d2 == 0 && within(b.A, b.B, a.B) && !endOf(b, a.B)) ||
           (d3 == 0 && within(a.A, a.B, b.A) && !endOf(a, b.A)) || (d4 == 0 && within(a.A, a.B, b.B) && !endOf(a, b.B));
  };
  std::mt19937_64 random(20260);
  for (int trial = 0; trial < 4000; ++trial) {
    const int n = 3 + static_cast<int>(random() % 18);
    const int range = 1 + static_cast<int>(random() % 6);
    const double scale = random() % 4 == 0 ? 1e12 : 1e-4;  // grid units of 1e16 or 1
    std::vector<TClipVertex> outline;
    for (int i = 0; i < n; ++i)
      outline.push_back({scale * (static_cast<int>(random() % (2 * range + 1)) - range),
                         scale * (static_cast<int>(random() % (2 * range + 1)) - range)});
    if (random() % 5 == 0) {
      const std::vector<TClipVertex> once = outline;
      for (int k = 0; k < 2; ++k) outline.insert(outline.end(), once.begin(), once.end());
    }
    // The edges gone along an odd number of times, each once.
    std::vector<IntPoint> path;
    for (const TClipVertex& v : outline) {
      const IntPoint p(std::llround(v.x * ClipScale), std::llround(v.y * ClipScale));
      if (path.empty() || !(path.back() == p)) path.push_back(p);
    }
    while (path.size() > 1 && path.back() == path.front()) path.pop_back();
    std::map<std::pair<std::pair<long long, long long>, std::pair<long long, long long>>, int> times;
    for (std::size_t i = 0; i < path.size() && path.size() >= 3; ++i) {
      std::pair<long long, long long> a{path[i].X, path[i].Y}, b{path[(i + 1) % path.size()].X, path[(i + 1) % path.size()].Y};
      ++times[std::minmax(a, b)];
    }
    std::vector<TEdge> odd;
    for (const auto& [e, k] : times)
      if (k % 2 == 1) odd.push_back({IntPoint(e.first.first, e.first.second), IntPoint(e.second.first, e.second.second)});
    std::size_t pairs = 0;
    for (std::size_t i = 0; i < odd.size(); ++i)
      for (std::size_t j = i + 1; j < odd.size(); ++j) pairs += meet(odd[i], odd[j]) ? 1 : 0;
    SCOPED_TRACE(trial);
    ASSERT_EQ(OutlineCrossings(outline, 100000), pairs);
    const std::size_t cap = 1 + random() % 4;
    ASSERT_EQ(OutlineCrossings(outline, cap), std::min(pairs, cap));
  }
}

// A zigzag side of 12,000 vertices (edges side by side in x, as the old
// count's pairs of edges side by side were) and a comb of 20,000 long
// parallel edges: no crossing, counted in full (not given up), and each is
// its region as drawn.
TEST(ClipperLayer, SimpleOutlinesOfManyVerticesBoundTheirRegionAsDrawn) {
  std::vector<TClipVertex> zigzag;
  const int k = 12000;
  for (int i = 0; i < k; ++i)
    zigzag.push_back({(0.25 + 0.25 * std::sin(i * 0.9)) * 20.0, (20.0 - 20.0 * i / (k - 1)) * 20.0});
  zigzag.front().x = zigzag.back().x = 0.0;
  for (const TClipVertex v : {TClipVertex{1400, 0}, TClipVertex{1400, 200}, TClipVertex{800, 200}, TClipVertex{400, 400}})
    zigzag.push_back(v);
  std::vector<TClipVertex> comb{{0, 0}};
  for (int row = 0; row < 5000; ++row) {
    const double y = 2.0 * row;
    comb.push_back({1000, y});
    comb.push_back({1000, y + 1});
    comb.push_back({1, y + 1});
    comb.push_back({1, y + 2});
  }
  comb.push_back({-1, 10000});
  comb.push_back({-1, 0});
  for (const auto* outline : {&zigzag, &comb}) {
    EXPECT_EQ(OutlineCrossings(*outline, 10001), 0u);
    const TOutlineShape shape = OutlineShape(*outline, 10001);
    EXPECT_EQ(shape.Crossings, 0u);
    EXPECT_TRUE(shape.BoundsOnce);
    TClipPolygon region;
    EXPECT_TRUE(EvenOddRegion(*outline, region));
    ASSERT_EQ(region.Contours.size(), 1u);
    EXPECT_EQ(region.Contours[0].Vertices.size(), outline->size());
  }
}

// An outline with thousands of crossings: a star of 1,001 points (9,009
// pairs) and a wavy ground of 20,000 vertices whose closing edge runs along
// its waves (1,834): its region's contours add up to the area of the
// clipper's own union of the outline (to the rounding of the crossings to
// the grid, which the two do each their own way), the holes turn clockwise,
// and no contour crosses itself.
TEST(ClipperLayer, EvenOddRegionOfAnOutlineWithThousandsOfCrossings) {
  std::vector<TClipVertex> star;
  for (int i = 0; i < 1001; ++i) {
    const double a = 2.0 * std::numbers::pi * (i * 10 % 1001) / 1001.0;
    star.push_back({100.0 * std::cos(a), 100.0 * std::sin(a)});
  }
  std::vector<TClipVertex> wavy;
  for (int i = 0; i < 20000; ++i) {
    const double x = 70.0 * i / 19999.0;
    wavy.push_back({x * 20.0, (x <= 20 ? 20.0 : x <= 40 ? 20.0 - (x - 20) / 2 : 10.0) * 20.0 + 0.02 * std::sin(i)});
  }
  for (const TClipVertex v : {TClipVertex{1400, 0}, TClipVertex{400, 0}, TClipVertex{400, 400}}) wavy.push_back(v);
  for (const auto* outline : {&star, &wavy}) {
    TClipPolygon region;
    EXPECT_FALSE(EvenOddRegion(*outline, region));
    ClipperLib::Path path;
    for (const TClipVertex& v : *outline) path.emplace_back(std::llround(v.x * ClipScale), std::llround(v.y * ClipScale));
    ClipperLib::Clipper clipper;
    clipper.AddPath(path, ClipperLib::ptSubject, true);
    ClipperLib::Paths out;
    ASSERT_TRUE(clipper.Execute(ClipperLib::ctUnion, out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd));
    double expected = 0.0;
    for (const ClipperLib::Path& p : out) expected += ClipperLib::Area(p) / (ClipScale * ClipScale);
    double area = 0.0;
    for (const TClipContour& c : region.Contours) {
      const double a = ContourSignedArea(c);
      EXPECT_EQ(a < 0.0, c.Hole);
      area += a;
      EXPECT_EQ(OutlineCrossings(c.Vertices, 10), 0u);
    }
    EXPECT_NEAR(area, expected, 1e-5 * std::fabs(expected));
    EXPECT_GT(region.Contours.size(), 1000u);
  }
}

// The layer's own clips against the even-odd rule point by point: random
// pairs of polygons of one or two contours on a small grid (crossing, touching
// and lying on one another), each operation's result holding just the points
// of the subject and the clip it should (points within the grid's rounding of
// an edge left out), its contours' hole flags the signs of their areas.
TEST(ClipperLayer, OverlayPolygonsHoldWhatTheOperationsSay) {
  const auto inside = [](const TClipPolygon& p, double x, double y) {
    bool odd = false;
    for (const TClipContour& c : p.Contours) {
      const std::vector<TClipVertex>& v = c.Vertices;
      for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++)
        if ((v[i].y > y) != (v[j].y > y) && x < v[j].x + (y - v[j].y) * (v[i].x - v[j].x) / (v[i].y - v[j].y))
          odd = !odd;
    }
    return odd;
  };
  const auto nearEdge = [](const TClipPolygon& p, double x, double y) {
    for (const TClipContour& c : p.Contours)
      for (std::size_t i = 0, j = c.Vertices.size() - 1; i < c.Vertices.size(); j = i++) {
        const TClipVertex& a = c.Vertices[j];
        const TClipVertex& b = c.Vertices[i];
        const double ex = b.x - a.x, ey = b.y - a.y, l = ex * ex + ey * ey;
        const double t = l == 0.0 ? 0.0 : std::clamp(((x - a.x) * ex + (y - a.y) * ey) / l, 0.0, 1.0);
        if (std::hypot(x - a.x - t * ex, y - a.y - t * ey) < 1e-3) return true;
      }
    return false;
  };
  std::mt19937_64 random(4411);
  for (int trial = 0; trial < 200; ++trial) {
    const auto polygon = [&] {
      TClipPolygon p;
      const int contours = 1 + static_cast<int>(random() % 2);
      for (int c = 0; c < contours; ++c) {
        TClipContour k;
        const int n = 3 + static_cast<int>(random() % 9), r = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < n; ++i)
          k.Vertices.push_back({static_cast<double>(static_cast<int>(random() % (2 * r + 1)) - r),
                                static_cast<double>(static_cast<int>(random() % (2 * r + 1)) - r)});
        p.Contours.push_back(k);
      }
      return p;
    };
    const TClipPolygon a = polygon(), b = polygon();
    for (const std::int32_t op : {GPC_DIFF, GPC_INT, GPC_UNION}) {
      SCOPED_TRACE(::testing::Message() << "trial " << trial << ", operation " << op);
      TClipPolygon r;
      OverlayPolygons(op, a, b, r);
      for (const TClipContour& c : r.Contours) EXPECT_EQ(ContourSignedArea(c) < 0.0, c.Hole);
      for (double x = -4.3137; x < 4.5; x += 0.2711)
        for (double y = -4.3291; y < 4.5; y += 0.2923) {
          if (nearEdge(a, x, y) || nearEdge(b, x, y)) continue;
          const bool inA = inside(a, x, y), inB = inside(b, x, y);
          const bool expected = op == GPC_DIFF ? inA && !inB : op == GPC_INT ? inA && inB : inA || inB;
          ASSERT_EQ(inside(r, x, y), expected) << x << ", " << y;
        }
    }
  }
}

}  // namespace
}  // namespace orv

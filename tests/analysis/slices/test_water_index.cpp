// The water line and area indexed by x (TWaterIndex): a slice's pore force,
// ponded water and wet weight read the water points near it, with the
// answers of the whole line and area.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "analysis/section/section.h"
#include "analysis/slices/prepared_soils.h"
#include "analysis/slices/slice.h"
#include "analysis/slices/slice_weighing.h"
#include "analysis/slices/soil_polygons.h"
#include "analysis/slices/water_index.h"
#include "tests/analysis/analysis_fixtures.h"
#include "tests/analysis/slices/slice_fixtures.h"

namespace orv {
namespace {

using test::P;
using test::SoilPoly;

bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// A line of `n` points from left to right over x 0 to 100, wavering about
// y = 10 by up to `amp`: a rising and falling zigzag whose segments are
// steep (nearly vertical) where the points lie close.
TDoublePointArr Wavy(std::size_t n, double amp) {
  TDoublePointArr w;
  for (std::size_t i = 0; i < n; ++i)
    w.push_back(P(100.0 * static_cast<double>(i) / static_cast<double>(n - 1), 10.0 + amp * std::sin(0.37 * i)));
  return w;
}

// The ground the slices' tops lie on in these tests.
const TDoublePointArr Ground{P(0, 20), P(40, 20), P(60, 12), P(100, 12)};

// Each probe of the pore force and of the ponded water through the index
// answers what the pass over the whole line answers, to the bit: on lines
// of steep and flat segments, vertical and tiny ones, one that turns back,
// and probes at the vertices, between them, beyond the line and from
// heights beyond the ground's.
TEST(WaterIndex, ProbesAnswerAsTheWholeLineDoes) {
  std::vector<TDoublePointArr> lines = {Wavy(2, 0), Wavy(3, 4), Wavy(200, 3), Wavy(5000, 3), Wavy(8000, 6)};
  // Vertical and tiny segments, a repeated point, and a part that turns back.
  TDoublePointArr odd = Wavy(300, 2);
  odd.insert(odd.begin() + 100, P(odd[100].x, odd[100].y + 7));
  odd.insert(odd.begin() + 150, odd[150]);
  odd.insert(odd.begin() + 200, P(odd[200].x + 1e-9, odd[200].y - 1e-9));
  lines.push_back(odd);
  TDoublePointArr back = Wavy(400, 2);
  back[250].x -= 3.0;
  lines.push_back(back);
  // A steep segment rising to the height of a top midpoint within 1 % of
  // its rise from the probe (the probe meets it in one point, at its end),
  // before the segment over the probe: the whole line stops there.
  lines.push_back({P(0, 12), P(9.96, 0), P(9.97, 15), P(20, 18), P(100, 18)});
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> ux(-5.0, 105.0), uy(0.0, 30.0);
  for (const TDoublePointArr& w : lines) {
    const TClipPolygon area = BuildWaterPolygon(Ground, w, -1000.0);
    TWaterIndex index;
    index.Assign(w, area, Ground);
    std::vector<TDoublePoint> probes;
    for (const TDoublePoint& v : w) {
      probes.push_back(P(v.x, v.y - 2.0));
      probes.push_back(P(v.x, 15.0));
      probes.push_back(P(std::nextafter(v.x, 1e9), 14.0));
      probes.push_back(P(std::nextafter(v.x, -1e9), 14.0));
      if (probes.size() > 3000) break;
    }
    probes.push_back(P(10.0, 15.0));
    for (int k = 0; k < 2000; ++k) probes.push_back(P(ux(rng), uy(rng)));
    probes.push_back(P(50.0, 1e6));    // far above the ground
    probes.push_back(P(50.0, -1e6));   // far below
    probes.push_back(P(std::nan(""), 10.0));
    for (const TDoublePoint& at : probes) {
      TSlice whole, indexed;
      for (TSlice* s : {&whole, &indexed}) {
        s->FBaseMid = at;
        s->FTopMid = at;
        s->FBaseLength = 1.5f;
        s->FWidth = 1.25f;
      }
      TWaterCosines cosines;
      whole.ComputePoreForce(&w, 50, nullptr);
      indexed.ComputePoreForce(&w, 50, &cosines, &index);
      whole.ComputeTopWaterForce(&w, 50);
      indexed.ComputeTopWaterForce(&w, 50, &index);
      EXPECT_TRUE(SameBits(whole.FPoreForce, indexed.FPoreForce)) << at.x << " " << at.y;
      EXPECT_TRUE(SameBits(whole.FPressureHead, indexed.FPressureHead)) << at.x << " " << at.y;
      EXPECT_TRUE(SameBits(whole.FPondedForce, indexed.FPondedForce)) << at.x << " " << at.y;
    }
  }
  // The case the steep segment makes: no ponded water at (10, 15), though the
  // line lies above it there.
  const TDoublePointArr& steep = lines.back();
  TWaterIndex index;
  const TClipPolygon area = BuildWaterPolygon(Ground, steep, -1000.0);
  index.Assign(steep, area, Ground);
  TSlice s;
  s.FTopMid = P(10.0, 15.0);
  s.FWidth = 1.0f;
  s.ComputeTopWaterForce(&steep, 50, &index);
  EXPECT_EQ(s.FPondedForce, 0.0f);
  // An index over another line answers nothing for this one: the whole line is read.
  const TDoublePointArr copy = steep;
  TSlice t;
  t.FTopMid = P(30.0, 15.0);
  t.FWidth = 1.0f;
  t.ComputeTopWaterForce(&copy, 50, &index);
  EXPECT_NEAR(t.FPondedForce, 3.0 * 50 / 1000.0 * 9.81, 1e-6);
}

// The area cut down to a slice's x-range is the whole area there: the part
// of any strip within that range is the same, up to rounding. Only an area
// of more than WholeVertices vertices, one contour whose x never falls,
// closed below all its vertices, is cut.
TEST(WaterIndex, CutAreaIsTheWholeAreaOverTheSlice) {
  const TDoublePointArr w = Wavy(3000, 3);
  const TClipPolygon area = BuildWaterPolygon(Ground, w, -1000.0);
  TWaterIndex index;
  index.Assign(w, area, Ground);
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> ux(-2.0, 102.0), uw(0.0, 3.0), uy(4.0, 16.0);
  TClipPolygon cut;
  for (int k = 0; k < 500; ++k) {
    const double x0 = ux(rng), x1 = x0 + (k % 7 == 0 ? 0.0 : uw(rng));
    ASSERT_TRUE(index.Crop(x0, x1, cut));
    ASSERT_EQ(cut.Contours.size(), 1u);
    EXPECT_LT(cut.Contours[0].Vertices.size(), 100u);
    const double t0 = uy(rng), t1 = uy(rng);
    const TSliceStrip strip{x0, x1, t0 - 8.0, t1 - 8.0, t0, t1};
    const double whole = SliceStripArea(strip, area.Contours[0]);
    const double part = SliceStripArea(strip, cut.Contours[0]);
    EXPECT_NEAR(part, whole, 1e-9 * (1.0 + whole)) << x0 << " " << x1;
  }
  EXPECT_FALSE(index.Crop(2.0, 1.0, cut));
  // Not cut: a short line, a line that turns back, an area of two contours.
  const TDoublePointArr shortLine = Wavy(TWaterIndex::WholeVertices - 2, 3);
  const TClipPolygon shortArea = BuildWaterPolygon(Ground, shortLine, -1000.0);
  index.Assign(shortLine, shortArea, Ground);
  EXPECT_FALSE(index.Crop(10.0, 11.0, cut));
  TDoublePointArr back = w;
  back[1000].x -= 1.0;
  const TClipPolygon backArea = BuildWaterPolygon(Ground, back, -1000.0);
  index.Assign(back, backArea, Ground);
  EXPECT_FALSE(index.Crop(10.0, 11.0, cut));
  TClipPolygon two = area;
  two.Contours.push_back(area.Contours[0]);
  index.Assign(w, two, Ground);
  EXPECT_FALSE(index.Crop(10.0, 11.0, cut));
}

// A water line of a few points (the area of at most WholeVertices vertices)
// is read whole: with the index, every slice weighs what it weighs without,
// to the bit (cut, the area's wet parts come out of the clips with other
// roundings, and a float weight here and there moves).
TEST(WaterIndex, FewPointsWeighAsTheWholeArea) {
  const TSoilTable soils({test::Soil("18", "20", "30", "10"), test::Soil("16", "21", "25", "5")});
  const std::vector<TSoilPolygon> polygons = {SoilPoly(1, {{0, 0}, {100, 0}, {100, 9}, {0, 13}}),
                                              SoilPoly(2, {{0, 13}, {100, 9}, {100, 20}, {0, 20}})};
  const TPreparedSoils prepared(polygons);
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> uy(8, 19), ux(0, 97), uw(0.05, 5), ut(12, 20), ud(0.5, 12);
  for (const std::size_t n : {std::size_t{2}, std::size_t{3}, std::size_t{6}, TWaterIndex::WholeVertices - 2}) {
    TDoublePointArr w;
    for (std::size_t i = 0; i < n; ++i)
      w.push_back(P(100.0 * static_cast<double>(i) / static_cast<double>(n - 1), uy(rng)));
    const TClipPolygon area = BuildWaterPolygon(Ground, w, -1000.0);
    TWaterIndex index;
    index.Assign(w, area, Ground);
    TSliceScratch plain, indexed;
    for (int k = 0; k < 3000; ++k) {
      const double x0 = ux(rng), x1 = x0 + uw(rng);
      const double t0 = ut(rng), t1 = ut(rng), b0 = t0 - ud(rng), b1 = t1 - ud(rng);
      TSlice a, b;
      a.BuildPolygon(P(x0, t0), P(x1, t1), P(x1, b1), P(x0, b0));
      b.BuildPolygon(P(x0, t0), P(x1, t1), P(x1, b1), P(x0, b0));
      ASSERT_TRUE(a.ComputeWeight(prepared, soils, &w, 1.0, area, plain));
      ASSERT_TRUE(b.ComputeWeight(prepared, soils, &w, 1.0, area, indexed, &index));
      ASSERT_TRUE(SameBits(a.FWeight, b.FWeight)) << n << ": " << x0 << " " << x1;
    }
  }
}

// A straight line and the same line with points on its straight runs (here
// thousands of them) are one water line: every slice weighs the same and
// carries the same pore force and ponded water, whether the line crosses
// the slice through its sides, its top or its base, bends inside it or
// runs above it.
TEST(WaterIndex, PointsOnStraightRunsChangeNothing) {
  // The water line's bends, and the same line with 255 points on each run,
  // each on it exactly (the coordinates are multiples of 1/1024), so that no
  // turn of the wet part is one of rounding.
  const std::vector<TDoublePoint> bends = {P(0, 15), P(24, 13), P(32, 17), P(48, 14.5), P(52, 11.25), P(100, 13)};
  TDoublePointArr plain(bends.begin(), bends.end()), dense;
  for (std::size_t i = 0; i + 1 < bends.size(); ++i)
    for (int k = 0; k < 256; ++k) {
      const double t = k / 256.0;
      dense.push_back(
          P(bends[i].x + t * (bends[i + 1].x - bends[i].x), bends[i].y + t * (bends[i + 1].y - bends[i].y)));
    }
  dense.push_back(bends.back());
  const TClipPolygon plainArea = BuildWaterPolygon(Ground, plain, -1000.0);
  const TClipPolygon denseArea = BuildWaterPolygon(Ground, dense, -1000.0);
  TWaterIndex plainIndex, denseIndex;
  plainIndex.Assign(plain, plainArea, Ground);
  denseIndex.Assign(dense, denseArea, Ground);
  TClipPolygon cut;
  ASSERT_FALSE(plainIndex.Crop(10.0, 11.0, cut));  // read whole
  ASSERT_TRUE(denseIndex.Crop(10.0, 11.0, cut));   // read cut

  // Two soils split along a sloping line, weights that differ wet and dry.
  const TSoilTable soils({test::Soil("18", "20", "30", "10"), test::Soil("16", "21", "25", "5")});
  const std::vector<TSoilPolygon> polygons = {SoilPoly(1, {{0, 0}, {100, 0}, {100, 9}, {0, 13}}),
                                              SoilPoly(2, {{0, 13}, {100, 9}, {100, 20}, {0, 20}})};
  const TPreparedSoils prepared(polygons);
  TSliceScratch plainScratch, denseScratch;
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> ux(0.0, 97.0), uw(0.05, 3.0), utop(12.0, 20.0), udepth(0.5, 12.0);
  std::int32_t crossed = 0, bent = 0;
  for (int k = 0; k < 3000; ++k) {
    const double x0 = ux(rng), x1 = x0 + uw(rng);
    const double t0 = utop(rng), t1 = utop(rng), b0 = t0 - udepth(rng), b1 = t1 - udepth(rng);
    TSlice a, b;
    for (TSlice* s : {&a, &b}) {
      s->BuildPolygon(P(x0, t0), P(x1, t1), P(x1, b1), P(x0, b0));
      s->FBaseMid = P((x0 + x1) / 2, (b0 + b1) / 2);
      s->FTopMid = P((x0 + x1) / 2, (t0 + t1) / 2);
      s->FBaseLength = static_cast<float>(std::hypot(x1 - x0, b1 - b0));
      s->FWidth = static_cast<float>(x1 - x0);
    }
    ASSERT_TRUE(a.ComputeWeight(prepared, soils, &plain, 1.0, plainArea, plainScratch, &plainIndex));
    ASSERT_TRUE(b.ComputeWeight(prepared, soils, &dense, 1.0, denseArea, denseScratch, &denseIndex));
    a.ComputePoreForce(&plain, 1000, &plainScratch.WaterCosines, &plainIndex);
    b.ComputePoreForce(&dense, 1000, &denseScratch.WaterCosines, &denseIndex);
    a.ComputeTopWaterForce(&plain, 1000, &plainIndex);
    b.ComputeTopWaterForce(&dense, 1000, &denseIndex);
    // How the line meets the slice: between its sides in the middle (above
    // the base at one side and below the top at the other), and at a bend.
    const auto lineAt = [&](double x) {
      for (std::size_t i = 0; i + 1 < bends.size(); ++i)
        if (x <= bends[i + 1].x)
          return bends[i].y + (x - bends[i].x) / (bends[i + 1].x - bends[i].x) * (bends[i + 1].y - bends[i].y);
      return bends.back().y;
    };
    const double w0 = lineAt(x0), w1 = lineAt(x1);
    if ((w0 > b0 && w0 < t0) || (w1 > b1 && w1 < t1)) ++crossed;
    if (std::any_of(bends.begin(), bends.end(), [&](const TDoublePoint& v) { return v.x > x0 && v.x < x1; })) ++bent;
    // Where a side of the slice passes close to a water point (here within
    // some 1e-3 units), the wet part has a short edge there whose direction
    // the rounding of the crossing turns the wrong way beyond what the test
    // of the convex clips lets pass: the general clipper weighs it, on its
    // grid (1e-4 units, ClipScale), and the two lines' wet parts are the same
    // region to within a grid step along the outline. So the weights agree
    // to that, at the highest unit weight; where both are clipped the convex
    // way, to the rounding.
    const double perimeter = std::hypot(x1 - x0, t1 - t0) + std::hypot(x1 - x0, b1 - b0) + (t0 - b0) + (t1 - b1);
    EXPECT_NEAR(b.FWeight, a.FWeight, 21.0 * perimeter * 1e-4 + 2e-6 * a.FWeight) << x0 << " " << x1;
    EXPECT_NEAR(b.FPoreForce, a.FPoreForce, 2e-6 * a.FPoreForce) << x0 << " " << x1;
    EXPECT_NEAR(b.FPressureHead, a.FPressureHead, 2e-6 * a.FPressureHead) << x0 << " " << x1;
    EXPECT_NEAR(b.FPondedForce, a.FPondedForce, 2e-6 * a.FPondedForce) << x0 << " " << x1;
  }
  EXPECT_GT(crossed, 500);
  EXPECT_GT(bent, 20);
}

// The same on a circle: the reference slope under a water line (metres)
// and under the same line with points on its straight runs where they make
// no break points of their own (over the ground outside the circle's span,
// and over the ponded toe); each slice weighs the same and carries the same
// pore force and ponded water, and the factor of safety is the same.
TEST(WaterIndex, PointsOnStraightRunsGiveTheCirclesFactorOfSafety) {
  const std::vector<test::TM> bends = {{0, 15}, {16, 14.5}, {30, 13.2}, {52, 12.5}, {70, 12.4}};
  std::vector<test::TM> dense;
  for (std::size_t i = 0; i + 1 < bends.size(); ++i) {
    dense.push_back(bends[i]);
    for (int k = 1; k < 1000; ++k) {
      const double t = k / 1000.0;
      const test::TM p{bends[i].x + t * (bends[i + 1].x - bends[i].x), bends[i].y + t * (bends[i + 1].y - bends[i].y)};
      if (p.x < 11.0 || p.x > 37.0) dense.push_back(p);
    }
  }
  dense.push_back(bends.back());
  ASSERT_GT(dense.size(), 2000u);
  const auto run = [](const std::vector<test::TM>& line) {
    TSectionData s = test::ReferenceSection();
    s.WaterLine = test::ToUnits(line, 50);
    s.WaterPolygon = BuildWaterPolygon(s);
    auto r = std::make_unique<test::TCircleRun>(s, mtMorgensternPrice);
    r->Run(test::ReferenceCentre, test::ReferenceRadius);
    return r;
  };
  const auto plain = run(bends), many = run(dense);
  ASSERT_TRUE(std::isfinite(plain->Fos()));
  EXPECT_NEAR(many->Fos(), plain->Fos(), 1e-6 * plain->Fos());
  const auto& a = plain->analysis.Result().Critical.Slices;
  const auto& b = many->analysis.Result().Critical.Slices;
  ASSERT_EQ(a.size(), b.size());
  std::int32_t wet = 0, ponded = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const TSlice& p = a[i].Slice;
    const TSlice& q = b[i].Slice;
    EXPECT_NEAR(q.FWeight, p.FWeight, 1e-5 * p.FWeight) << i;
    EXPECT_NEAR(q.FPoreForce, p.FPoreForce, 1e-5 * p.FPoreForce) << i;
    EXPECT_NEAR(q.FPondedForce, p.FPondedForce, 1e-5 * p.FPondedForce) << i;
    wet += p.FPoreForce > 0.0f ? 1 : 0;
    ponded += p.FPondedForce > 0.0f ? 1 : 0;
  }
  EXPECT_GT(wet, 5);
  EXPECT_GT(ponded, 0);
}

}  // namespace
}  // namespace orv

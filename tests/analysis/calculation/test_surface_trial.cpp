// Trial surfaces: slicing, and the two factors of safety with their failure
// values.
#include <cmath>
#include <numeric>
#include <random>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "analysis/calculation/trial_surface.h"
#include "analysis/searches/specified_surface.h"
#include "analysis/section/geometry.h"
#include "tests/analysis/test_surface_util.h"

namespace orv::test {
namespace {


// --- Slicing ----------------------------------------------------------------------------

TEST(TrialSurfaceSlicing, FourVertexBlockSharesAreTruncatedAndCoverTheSpan) {
  TSurfaceInputs a;
  a.Section = MetreSection();
  a.Params.FNumSlices = 20;
  const TSoilTable soils(a.Section.FSoils);
  auto s = SurfaceThrough(a, soils, ToUnits({{10, 20}, {18, 12}, {50, 8}, {62, 10}}, 1000));
  s->MakeSlices(a.Section.SurfacePoints, a.Section.Loads);
  // Break points: the four vertices and the ground vertices at x = 20 and 40.
  const std::vector<double> breaks = {10, 18, 20, 40, 50, 62};
  std::int32_t expected = 0;
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i)
    expected += std::max(1, static_cast<std::int32_t>(20 * (breaks[i + 1] - breaks[i]) / 52.0));
  ASSERT_EQ(static_cast<std::int32_t>(s->FSlices.size()), expected);
  EXPECT_LE(expected, 20 + 5);
  double width = 0;
  for (const auto& sl : s->FSlices) width += sl.FWidth;
  EXPECT_NEAR(width, 52.0, 1e-3);
  for (std::size_t i = 0; i < s->FSlices.size(); ++i) {
    EXPECT_EQ(s->FSlices[i].FNumber, static_cast<std::int32_t>(i));
    EXPECT_EQ(s->FSlices[i].FMaterial, 1);
    EXPECT_GT(s->FSlices[i].FWeight, 0.0f);
  }
  // Slices of the second segment (18,12)-(50,8) descend to the right: positive alpha for direction 0;
  // those of the last segment rise: negative alpha.
  EXPECT_GT(s->FSlices[s->FSlices.size() / 2].FAlpha, 0.0f);
  EXPECT_LT(s->FSlices.back().FAlpha, 0.0f);
  EXPECT_LT(s->CarterFos(), FailureFos);
}

// A command that solves many surfaces finds each slice top through its index
// of the ground, and the water line's crossings with the ground from a list
// made once; the slices are those of the plain scans, bit for bit, on a
// ground of many vertices with vertical steps, for surfaces entering and
// leaving at a step and between vertices. A search's surface, whose slices
// leave out the angles no force reads, has the same forces and factor of
// safety, with and without a load normal to the ground, ponded water included.
TEST(TrialSurfaceSlicing, PreparedSectionCutsTheSameSlices) {
  TSurfaceInputs a;
  a.Section = MetreSection();
  a.Params.FNumSlices = 25;
  TDoublePointArr ground;
  for (int i = 0; i <= 140; ++i) {
    const double x = 0.5 * i;
    const double y = x <= 20 ? 20.0 : x <= 40 ? 20.0 - (x - 20) / 2 : 10.0;
    ground.push_back({x, y + (i % 7 == 3 ? 0.05 : 0.0), 0.0});
    if (i % 23 == 11) ground.push_back({x, y - 0.3, 0.0});  // a vertical step down
  }
  a.Section.SurfacePoints = ground;
  a.Section.Profiles.clear();
  TDoublePointArr soil = ground;
  soil.push_back({70, 0, 0});
  soil.push_back({0, 0, 0});
  a.Section.Profiles.push_back({1, soil});
  // The water line meets the ground near x = 35 and stands above it beyond.
  a.Section.WaterLine = ToUnits({{0, 16}, {30, 13}, {45, 11}, {70, 11}}, 1000);
  a.Section.WaterPolygon = BuildWaterPolygon(a.Section.SurfacePoints, a.Section.WaterLine);
  a.BuildSoilPolygons();
  const TSoilTable soils(a.Section.FSoils);
  const TPreparedSurfaceSection prepared(a.Inputs(&soils));
  TWaterGroundCrossings crossings;
  crossings.Assign(a.Section.WaterLine, a.Section.SurfacePoints);
  std::size_t crossed = 0;
  for (const TDoublePointArr& c : crossings.Points) crossed += c.size();
  EXPECT_GE(crossed, 1u);  // near x = 35
  const std::vector<TDoublePointArr> surfaces = {
      ToUnits({{10, 20}, {18, 12}, {50, 8}, {62, 10}}, 1000),
      ToUnits({{6.5, 20}, {20, 13}, {44, 9}, {62, 10}}, 1000),
      ToUnits({{11.5, 20}, {30, 7}, {56, 10}}, 1000),
      ToUnits({{0.25, 20}, {35, 3}, {69.75, 10}}, 1000),
  };
  for (const TDoublePointArr& points : surfaces) {
    SCOPED_TRACE(points.front().x);
    const auto count = static_cast<std::int32_t>(points.size());
    auto plain = TTrialSurface::CreateFromPoints(count, a.Params.FNumSlices, TSurfaceSection::From(a.Inputs(&soils)), points);
    auto fast = TTrialSurface::CreateFromPoints(count, a.Params.FNumSlices, prepared.Section(), points);
    plain->FWaterLine = fast->FWaterLine = &a.Section.WaterLine;
    plain->MakeSlices(a.Section.SurfacePoints, a.Section.Loads);
    fast->MakeSlices(a.Section.SurfacePoints, a.Section.Loads);
    ASSERT_GT(plain->FSlices.size(), 20u);
    ASSERT_EQ(fast->FSlices.size(), plain->FSlices.size());
    for (std::size_t i = 0; i < plain->FSlices.size(); ++i) {
      const TSlice& p = plain->FSlices[i];
      const TSlice& f = fast->FSlices[i];
      EXPECT_EQ(f.FTopMid.x, p.FTopMid.x) << i;
      EXPECT_EQ(f.FTopMid.y, p.FTopMid.y) << i;
      EXPECT_EQ(f.FHeight, p.FHeight) << i;
      EXPECT_EQ(f.FTopAngle, p.FTopAngle) << i;
      EXPECT_EQ(f.FWeight, p.FWeight) << i;
      EXPECT_EQ(f.FMaterial, p.FMaterial) << i;
      EXPECT_EQ(f.FPondedForce, p.FPondedForce) << i;
    }
    EXPECT_EQ(fast->CarterFos(), plain->CarterFos());

    TLoadData normal;
    normal.Points = ToUnits({{5, 20}, {15, 20}}, 1000);
    normal.FMagnitude1 = 20.0;
    normal.FOrientation = 1;
    for (const std::vector<TLoadData>& loads : {std::vector<TLoadData>{}, std::vector<TLoadData>{normal}}) {
      auto shown = TTrialSurface::CreateFromPoints(count, a.Params.FNumSlices, prepared.Section(), points);
      auto unshown = TTrialSurface::CreateFromPoints(count, a.Params.FNumSlices, prepared.Section(), points);
      unshown->FShownAngles = false;
      shown->FWaterLine = unshown->FWaterLine = &a.Section.WaterLine;
      shown->MakeSlices(a.Section.SurfacePoints, loads);
      unshown->MakeSlices(a.Section.SurfacePoints, loads);
      ASSERT_EQ(unshown->FSlices.size(), shown->FSlices.size());
      std::size_t ponded = 0, loaded = 0;
      for (std::size_t i = 0; i < shown->FSlices.size(); ++i) {
        const TSlice& p = shown->FSlices[i];
        const TSlice& u = unshown->FSlices[i];
        EXPECT_EQ(u.FSinAlpha, p.FSinAlpha) << i;
        EXPECT_EQ(u.FCosAlpha, p.FCosAlpha) << i;
        EXPECT_EQ(u.FWeight, p.FWeight) << i;
        EXPECT_EQ(u.FLoad, p.FLoad) << i;
        EXPECT_EQ(u.FLoadAngle, p.FLoadAngle) << i;
        EXPECT_EQ(u.FPoreForce, p.FPoreForce) << i;
        EXPECT_EQ(u.FPondedForce, p.FPondedForce) << i;
        if (p.FPondedForce != 0.0f || !loads.empty()) {
          EXPECT_EQ(u.FTopAngle, p.FTopAngle) << i;
        }
        ponded += p.FPondedForce != 0.0f ? 1 : 0;
        loaded += p.FLoad != 0.0f ? 1 : 0;
      }
      EXPECT_GT(ponded, 0u);
      EXPECT_EQ(loaded > 0, !loads.empty());
      EXPECT_EQ(unshown->CarterFos(), shown->CarterFos());
    }
  }
}

TEST(TrialSurfaceSlicing, VertexBelowEverySoilRejectsTheSurface) {
  TSurfaceInputs a;
  a.Section = MetreSection();
  const TSoilTable soils(a.Section.FSoils);
  auto s = SurfaceThrough(a, soils, ToUnits({{10, 20}, {30, -5}, {62, 10}}, 1000));
  s->MakeSlices(a.Section.SurfacePoints, a.Section.Loads);
  EXPECT_TRUE(s->FSlices.empty());
  EXPECT_EQ(s->CarterFos(), FailureFos);
}

// Below the water line a trial surface's slices weigh at the saturated unit
// weight, as circle slices do.
TEST(TrialSurfaceSlicing, WaterGivesPoreForcesAndSaturatedWeightBelowIt) {
  TSurfaceInputs a;
  a.Section = MetreSection(test::Soil("18", "22", "30", "10"));
  const TSoilTable soils(a.Section.FSoils);
  const TDoublePointArr pts = ToUnits({{10, 20}, {25, 9}, {45, 7}, {62, 10}}, 1000);
  auto dry = SurfaceThrough(a, soils, pts);
  dry->MakeSlices(a.Section.SurfacePoints, a.Section.Loads);
  a.Section.WaterLine = ToUnits({{0, 15}, {70, 9}}, 1000);
  a.Section.WaterPolygon = BuildWaterPolygon(a.Section.SurfacePoints, a.Section.WaterLine);
  auto wet = SurfaceThrough(a, soils, pts);
  wet->MakeSlices(a.Section.SurfacePoints, a.Section.Loads);
  ASSERT_FALSE(dry->FSlices.empty());
  ASSERT_FALSE(wet->FSlices.empty());
  double wDry = 0, wWet = 0, u = 0;
  for (const auto& s : dry->FSlices) wDry += s.FWeight;
  for (const auto& s : wet->FSlices) {
    wWet += s.FWeight;
    u += s.FPoreForce;
  }
  // The extra weight is (22 - 18) times the area of the sliding mass under the
  // water line: the integral over x of min(ground, water) - slip surface where
  // that is positive (piecewise linear lines, integrated finely).
  const auto lerp = [](const std::vector<TM>& line, double x) {
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
      if (x <= line[i + 1].x)
        return line[i].y + (x - line[i].x) / (line[i + 1].x - line[i].x) * (line[i + 1].y - line[i].y);
    return line.back().y;
  };
  const std::vector<TM> ground{{0, 20}, {20, 20}, {40, 10}, {70, 10}}, slip{{10, 20}, {25, 9}, {45, 7}, {62, 10}},
      water{{0, 15}, {70, 9}};
  double wetArea = 0;
  const int steps = 52000;
  for (int k = 0; k < steps; ++k) {
    const double x = 10 + (k + 0.5) * 52.0 / steps;
    wetArea += std::max(0.0, std::min(lerp(ground, x), lerp(water, x)) - lerp(slip, x)) * 52.0 / steps;
  }
  EXPECT_NEAR(wWet - wDry, 4 * wetArea, 1e-3 * wDry);
  EXPECT_GT(u, 0.0);
  EXPECT_LT(wet->CarterFos(), dry->CarterFos());
}

TEST(TrialSurfaceSlicing, LoadEndsBreakTheSlicesAndLoadTheTops) {
  TSurfaceInputs a;
  a.Section = MetreSection();
  a.Section.Loads.push_back({ToUnits({{12.5, 20}, {17.5, 20}}, 1000), 30.0, 0});
  a.Params.FNumSlices = 10;
  const TSoilTable soils(a.Section.FSoils);
  auto s = SurfaceThrough(a, soils, ToUnits({{10, 20}, {25, 9}, {45, 7}, {62, 10}}, 1000));
  s->MakeSlices(a.Section.SurfacePoints, a.Section.Loads);
  ASSERT_FALSE(s->FSlices.empty());
  bool at12 = false, at17 = false;
  double load = 0;
  for (const auto& sl : s->FSlices) {
    const TDoublePointArr o = sl.Outline();
    for (const TDoublePoint& p : o) {
      at12 = at12 || std::fabs(p.x - 12.5) < 1e-9;
      at17 = at17 || std::fabs(p.x - 17.5) < 1e-9;
    }
    load += sl.FLoad;
  }
  EXPECT_TRUE(at12);
  EXPECT_TRUE(at17);
  EXPECT_NEAR(load, 30.0 * 5.0, 1e-3);  // 30 kN/m over 5 m
  auto unloaded = SurfaceThrough(a, soils, ToUnits({{10, 20}, {25, 9}, {45, 7}, {62, 10}}, 1000));
  a.Section.Loads.clear();
  unloaded->MakeSlices(a.Section.SurfacePoints, a.Section.Loads);
  EXPECT_LT(s->CarterFos(), unloaded->CarterFos());
}

TEST(TrialSurfaceSlicing, SurfaceHeightProbe) {
  const TDoublePointArr g = ToUnits({{0, 20}, {20, 20}, {40, 10}, {70, 10}}, 1000);
  struct {
    float x;
    double y;
  } cases[] = {{10, 20}, {30, 15}, {40, 10}, {69.5f, 10}, {-1, NoGroundY}, {71, NoGroundY}};
  for (const auto& c : cases) {
    if (c.y == NoGroundY)
      EXPECT_EQ(SurfaceYAt(g, c.x), NoGroundY) << c.x;
    else
      EXPECT_NEAR(SurfaceYAt(g, c.x), c.y, 1e-9) << c.x;
  }
  EXPECT_EQ(SurfaceYAt(g, std::nan("")), NoGroundY);
  EXPECT_EQ(SurfaceYAt(g, 1e300), NoGroundY);
  // A ground that rises and falls past the probe's usual reach (10,000 units
  // either side of 0) is found all the same.
  const TDoublePointArr tall = {{0, 30000, 0}, {100, -30000, 0}, {200, -30000, 0}};
  EXPECT_NEAR(SurfaceYAt(tall, 10.0f), 24000.0, 1e-6);
  EXPECT_NEAR(SurfaceYAt(tall, 150.0f), -30000.0, 1e-6);
  EXPECT_EQ(SoilIndexAtPoint(MetreSection().Profiles, {30, 5, 0}), 1);
  EXPECT_EQ(SoilIndexAtPoint(MetreSection().Profiles, {30, 25, 0}), -1);
}

// The break points pass over a surface segment beside a vertical probe, and
// a crossing of segments whose boxes are apart: over random pairs, many of
// them placed at the very edge of what is passed over (a segment end one
// rounding step beside the probe, runs near a tenth of the rise, steep and
// flat segments, large and small coordinates), every pair passed over is one
// the intersection itself finds nothing on.
TEST(TrialSurfaceSlicing, BreakPointPairsPassedOverFindNothing) {
  std::mt19937 random(20261215);
  const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
  const auto pick = [&](std::initializer_list<double> v) {
    return *(v.begin() + std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(random));
  };
  std::size_t probesSkipped = 0, probesFound = 0, crossesSkipped = 0, crossesFound = 0;
  for (int k = 0; k < 200000; ++k) {
    const double unit = pick({1e-3, 1.0, 50.0, 1e4, 1e7});
    const TDoublePoint a{uniform(-100, 100) * unit, uniform(-100, 100) * unit, 0.0};
    const double slope = pick({0.0, 0.5, 3.0, 9.99, 10.0, 10.01, 1e3, uniform(-20, 20)});
    const double run = pick({-1.0, 1.0}) * uniform(1e-4, 80.0) * unit;
    const TDoublePoint b{a.x + run, a.y + slope * run * pick({-1.0, 1.0}), 0.0};
    // The probe: at an end, a few rounding steps or a billionth beside it, or anywhere.
    const double end = pick({a.x, b.x});
    double x = end;
    switch (k % 5) {
      case 0: x = std::nextafter(end, pick({-1e300, 1e300})); break;
      case 1: x = end + pick({-1.0, 1.0}) * (1e-9 * 3.0 * std::fabs(end) + 1e-6) * uniform(0.9, 1.1); break;
      case 2: x = end + uniform(-1.0, 1.0) * std::fabs(run) * 0.01; break;
      case 3: x = uniform(-150, 150) * unit; break;
      default: x = end + pick({-1.0, 1.0}) * uniform(0, 5.0) * unit; break;
    }
    const double y = uniform(-100, 300) * unit;
    const TDoublePoint top{x, y, 0.0};
    const TDoublePoint bottom{x, y - pick({1e4, 2e4, 1e6, 1e-3, 1e9}), 0.0};
    TDoublePoint out[2];
    const std::int32_t found = ageom::SegmentIntersection(top, bottom, a, b, out);
    if (VerticalProbeMisses(top, bottom, a, b)) {
      ++probesSkipped;
      ASSERT_EQ(found, 0) << k << ": " << x << " " << y << " / " << a.x << " " << a.y << " " << b.x << " " << b.y;
    }
    probesFound += found > 0 ? 1 : 0;
    // A second segment near the first: its boxes a rounding step either side of touching.
    const double gap = 0.2 + pick({-1.0, 0.0, 1.0}) * pick({0.0, 1e-15, 1e-12, 1e-3});
    const TDoublePoint c{std::max(a.x, b.x) + gap, uniform(-100, 100) * unit, 0.0};
    const TDoublePoint d{c.x + uniform(0, 50) * unit, c.y + uniform(-50, 50) * unit, 0.0};
    const TDoublePoint p = k % 2 == 0 ? c : TDoublePoint{c.x - gap - uniform(0, 40) * unit, c.y, 0.0};
    TDoublePoint r;
    const bool crossed = ageom::SegmentCrossPoint(a, b, p, d, r, false, false);
    if (CrossBoxesApart(a, b, p, d)) {
      ++crossesSkipped;
      ASSERT_FALSE(crossed) << k;
    }
    crossesFound += crossed ? 1 : 0;
  }
  // Both filters pass over many pairs, and the pairs kept still cross.
  EXPECT_GT(probesSkipped, 50000u);
  EXPECT_GT(probesFound, 10000u);
  EXPECT_GT(crossesSkipped, 20000u);
  EXPECT_GT(crossesFound, 1000u);
  // A steep segment a hair beside the probe is an overlap to the
  // intersection: never passed over.
  const TDoublePoint top{0.0, 100.0, 0.0}, bottom{0.0, -1e4, 0.0};
  const TDoublePoint a{0.001, 0.0, 0.0}, b{0.0015, 50.0, 0.0};
  TDoublePoint out[2];
  EXPECT_GT(ageom::SegmentIntersection(top, bottom, a, b, out), 0);
  EXPECT_FALSE(VerticalProbeMisses(top, bottom, a, b));
  // Coordinates that are not numbers are never passed over.
  EXPECT_FALSE(VerticalProbeMisses({std::nan(""), 0, 0}, {std::nan(""), -1e4, 0}, a, b));
  EXPECT_FALSE(CrossBoxesApart({std::nan(""), 0, 0}, {1, 1, 0}, {5, 0.5, 0}, {6, 2, 0}));
}

// --- The factor of safety and its failure values ---------------------------------------

TSlice MakeSlice(double alpha, double weight, double c, double phi, double length) {
  TSlice slice;
  TSlice* s = &slice;
  s->SetAlpha(alpha);
  s->FWeight = static_cast<float>(weight);
  s->FCohesion = static_cast<float>(c);
  s->FPhi = static_cast<float>(phi);
  s->FBaseLength = static_cast<float>(length);
  return slice;
}

TEST(TrialSurfaceFos, FailureValues) {
  TSurfaceInputs a;
  a.Section = MetreSection();
  const TSoilTable soils(a.Section.FSoils);
  auto s = SurfaceThrough(a, soils, ToUnits({{10, 20}, {40, 10}}, 1000));

  // No slices.
  EXPECT_EQ(s->CarterFos(), FailureFos);

  struct TCase {
    const char* Name;
    double Alpha, Weight, C, Phi;
    double Expected;  // < 0: the failure value
  };
  const double closedC = 10.0 / (100.0 * std::sin(70 * DegToRad));
  const TCase cases[] = {
      // phi = 0: F = c*l / (W sin(alpha)).
      {"normal", 70, 100, 10, 0, closedC},
      // Same, but m_alpha = cos(85) < 0.2: always tested for surfaces.
      {"malpha", 85, 100, 10, 0, -1},
      // Converges to about 2e-6, below 0.01.
      {"tiny", 30, 1000, 0.001, 0, -1},
      // A + B*C = 0 on every slice: the Newton slope vanishes.
      {"flat_slope", 30, 0, 0, 0, -1},
  };
  for (const TCase& c : cases) {
    s->FSlices.clear();
    s->FSlices.push_back(MakeSlice(c.Alpha, c.Weight, c.C, c.Phi, 1.0));
    const double f = s->CarterFos();
    if (c.Expected < 0)
      EXPECT_EQ(f, FailureFos) << c.Name;
    else
      EXPECT_NEAR(f, c.Expected, 1e-3) << c.Name;  // within the Newton tolerance
  }

  // Ordinary FOS: 1.5 when the driving sum vanishes.
  s->FSlices.clear();
  s->FSlices.push_back(MakeSlice(0, 100, 10, 30, 1.0));
  EXPECT_EQ(s->OrdinaryFos(s->FSlices), 1.5);
}

}  // namespace
}  // namespace orv::test

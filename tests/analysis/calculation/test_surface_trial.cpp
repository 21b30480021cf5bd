// Trial surfaces: slicing, the two factors of safety and their failure values,
// and the fully specified surface command.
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

double Shoelace(const std::vector<TM>& p) {
  double a = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const TM& u = p[i];
    const TM& v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return std::fabs(a) / 2;
}

// --- A planar block against the closed form ------------------------------------------

struct TPlanarCase {
  const char* Name;
  std::vector<TM> Ground;
  std::vector<TM> Soil;
  TM From, To;              // the slip plane, on the ground at both ends
  std::vector<TM> Wedge;    // the sliding mass above the plane
  double Gamma, Phi, C;
  std::int32_t Direction;
  std::int32_t MapScale;
};

double ClosedForm(const TPlanarCase& c) {
  const double W = Shoelace(c.Wedge) * c.Gamma;
  const double L = std::hypot(c.To.x - c.From.x, c.To.y - c.From.y);
  const double psi = std::atan(std::fabs(c.To.y - c.From.y) / std::fabs(c.To.x - c.From.x));
  return (c.C * L + W * std::cos(psi) * std::tan(c.Phi * DegToRad)) / (W * std::sin(psi));
}

std::vector<TPlanarCase> PlanarCases() {
  const std::vector<TM> g0 = {{0, 20}, {20, 20}, {40, 10}, {70, 10}};
  const std::vector<TM> s0 = {{0, 20}, {20, 20}, {40, 10}, {70, 10}, {70, 0}, {0, 0}};
  const std::vector<TM> g1 = {{0, 10}, {30, 10}, {50, 20}, {70, 20}};
  const std::vector<TM> s1 = {{0, 10}, {30, 10}, {50, 20}, {70, 20}, {70, 0}, {0, 0}};
  return {
      {"c_phi", g0, s0, {10, 20}, {40, 10}, {{10, 20}, {20, 20}, {40, 10}}, 18, 30, 10, 0, 1000},
      {"phi_only", g0, s0, {5, 20}, {40, 10}, {{5, 20}, {20, 20}, {40, 10}}, 18, 35, 0, 0, 1000},
      {"c_only", g0, s0, {14, 20}, {40, 10}, {{14, 20}, {20, 20}, {40, 10}}, 20, 0, 25, 0, 1000},
      {"scale_50", g0, s0, {10, 20}, {40, 10}, {{10, 20}, {20, 20}, {40, 10}}, 18, 30, 10, 0, 50},
      {"direction_1", g1, s1, {30, 10}, {60, 20}, {{30, 10}, {50, 20}, {60, 20}}, 18, 30, 10, 1, 200},
  };
}

class PlanarBlock : public ::testing::TestWithParam<TPlanarCase> {};

TEST_P(PlanarBlock, MatchesClosedFormAsSpecifiedSurfaceAndAsBlock) {
  const TPlanarCase& c = GetParam();
  TSurfaceHost host;
  TAnalysis a(host);
  a.Section.MapScale = c.MapScale;
  a.Section.SurfacePoints = ToUnits(c.Ground, c.MapScale);
  a.Section.Profiles.push_back({1, ToUnits(c.Soil, c.MapScale)});
  a.Section.FSoils = {MakeSoilMaterial(c.Gamma, c.Gamma + 2, c.Phi, c.C, "Soil", "clRed")};
  a.Params.FDirection = c.Direction;
  a.Params.FNumSlices = 20;
  const double expected = ClosedForm(c);

  // The user's surface: a single plane.
  a.Section.SpecificSurface = ToUnits({c.From, c.To}, c.MapScale);
  const TSurfaceRunSummary r = Fullyspecified1Click(a);
  ASSERT_TRUE(r.MinimumFos.has_value()) << c.Name;
  EXPECT_NEAR(*r.MinimumFos, expected, 0.005 * expected) << c.Name;

  // The same plane as a four-vertex block with its inner vertices on the plane.
  const TSoilTable soils(a.Section.FSoils);
  const TM p1{c.From.x + (c.To.x - c.From.x) / 3, c.From.y + (c.To.y - c.From.y) / 3};
  const TM p2{c.From.x + 2 * (c.To.x - c.From.x) / 3, c.From.y + 2 * (c.To.y - c.From.y) / 3};
  a.BuildSoilPolygons();
  auto block = TTrialSurface::CreateBlock(4, 20, TSurfaceSection::From(a.Inputs(&soils)), ToUnits(c.From, c.MapScale),
                                          ToUnits(p1, c.MapScale), ToUnits(p2, c.MapScale),
                                          ToUnits(c.To, c.MapScale));
  block->MakeSlices(a.Section.SurfacePoints, a.Section.Loads);
  EXPECT_NEAR(block->IterativeFos(), expected, 0.005 * expected) << c.Name;
  // The ordinary FOS of a plane without water is the same closed form.
  EXPECT_NEAR(block->OrdinaryFos(block->FSlices), expected, 0.005 * expected) << c.Name;
}

// Slices narrower than the point tolerance (0.02 drawing units: 2 cm at
// 1 : 1000) keep their weights and base chords: the plane's closed form holds
// from 20 slices to the most the dialogs accept, at every drawing scale.
TEST_P(PlanarBlock, ClosedFormHoldsForNarrowSlicesAtEveryScale) {
  const TPlanarCase& c = GetParam();
  const double expected = ClosedForm(c);
  for (const std::int32_t scale : {1, 50, 1000}) {
    for (const std::int32_t slices : {20, 500, 2000, 10000}) {
      SCOPED_TRACE(testing::Message() << c.Name << ", 1 : " << scale << ", " << slices << " slices");
      TSurfaceHost host;
      TAnalysis a(host);
      a.Section.MapScale = scale;
      a.Section.SurfacePoints = ToUnits(c.Ground, scale);
      a.Section.Profiles.push_back({1, ToUnits(c.Soil, scale)});
      a.Section.FSoils = {MakeSoilMaterial(c.Gamma, c.Gamma + 2, c.Phi, c.C, "Soil", "clRed")};
      a.Params.FDirection = c.Direction;
      a.Params.FNumSlices = slices;
      a.Section.SpecificSurface = ToUnits({c.From, c.To}, scale);
      const TSurfaceRunSummary r = Fullyspecified1Click(a);
      ASSERT_TRUE(r.MinimumFos.has_value());
      EXPECT_NEAR(*r.MinimumFos, expected, 0.005 * expected);
      const TSoilTable soils(a.Section.FSoils);
      const TM p1{c.From.x + (c.To.x - c.From.x) / 3, c.From.y + (c.To.y - c.From.y) / 3};
      const TM p2{c.From.x + 2 * (c.To.x - c.From.x) / 3, c.From.y + 2 * (c.To.y - c.From.y) / 3};
      a.BuildSoilPolygons();
      auto block = TTrialSurface::CreateBlock(4, slices, TSurfaceSection::From(a.Inputs(&soils)), ToUnits(c.From, scale),
                                              ToUnits(p1, scale), ToUnits(p2, scale), ToUnits(c.To, scale));
      block->MakeSlices(a.Section.SurfacePoints, a.Section.Loads);
      EXPECT_NEAR(block->IterativeFos(), expected, 0.005 * expected);
      EXPECT_NEAR(block->OrdinaryFos(block->FSlices), expected, 0.005 * expected);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Surfaces, PlanarBlock, ::testing::ValuesIn(PlanarCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- Slicing ----------------------------------------------------------------------------

TEST(TrialSurfaceSlicing, FourVertexBlockSharesAreTruncatedAndCoverTheSpan) {
  TSurfaceHost host;
  TAnalysis a(host);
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
  EXPECT_LT(s->IterativeFos(), FailureFos);
}

// A command that solves many surfaces finds each slice top through its index
// of the ground, and the water line's crossings with the ground from a list
// made once; the slices are those of the plain scans, bit for bit, on a
// ground of many vertices with vertical steps, for surfaces entering and
// leaving at a step and between vertices. A search's surface, whose slices
// leave out the angles no force reads, has the same forces and factor of
// safety, with and without a load normal to the ground, ponded water included.
TEST(TrialSurfaceSlicing, PreparedSectionCutsTheSameSlices) {
  TSurfaceHost host;
  TAnalysis a(host);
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
    EXPECT_EQ(fast->IterativeFos(), plain->IterativeFos());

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
      EXPECT_EQ(unshown->IterativeFos(), shown->IterativeFos());
    }
  }
}

TEST(TrialSurfaceSlicing, VertexBelowEverySoilRejectsTheSurface) {
  TSurfaceHost host;
  TAnalysis a(host);
  a.Section = MetreSection();
  const TSoilTable soils(a.Section.FSoils);
  auto s = SurfaceThrough(a, soils, ToUnits({{10, 20}, {30, -5}, {62, 10}}, 1000));
  s->MakeSlices(a.Section.SurfacePoints, a.Section.Loads);
  EXPECT_TRUE(s->FSlices.empty());
  EXPECT_EQ(s->IterativeFos(), FailureFos);
}

// Below the water line a trial surface's slices weigh at the saturated unit
// weight, as circle slices do.
TEST(TrialSurfaceSlicing, WaterGivesPoreForcesAndSaturatedWeightBelowIt) {
  TSurfaceHost host;
  TAnalysis a(host);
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
  EXPECT_LT(wet->IterativeFos(), dry->IterativeFos());
}

TEST(TrialSurfaceSlicing, LoadEndsBreakTheSlicesAndLoadTheTops) {
  TSurfaceHost host;
  TAnalysis a(host);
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
  EXPECT_LT(s->IterativeFos(), unloaded->IterativeFos());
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
  TSurfaceHost host;
  TAnalysis a(host);
  a.Section = MetreSection();
  const TSoilTable soils(a.Section.FSoils);
  auto s = SurfaceThrough(a, soils, ToUnits({{10, 20}, {40, 10}}, 1000));

  // No slices.
  EXPECT_EQ(s->IterativeFos(), FailureFos);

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
    const double f = s->IterativeFos();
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

// --- Fully specified surface ---------------------------------------------------------------

TEST(FullySpecified, WithoutSurfaceAsksForOne) {
  TSurfaceHost host;
  TAnalysis a(host);
  a.Section = MetreSection();
  const TSurfaceRunSummary r = Fullyspecified1Click(a);
  ASSERT_EQ(host.Errors.size(), 1u);
  EXPECT_EQ(host.Errors[0].Text, "You must define a surface first.");
  EXPECT_EQ(host.Errors[0].Caption, "Error");
  EXPECT_FALSE(r.Completed);
  // The command began at once (the window goes idle with the selection
  // tool); no surface to show.
  EXPECT_TRUE(a.Result().Began);
  EXPECT_EQ(a.Result().Critical.Kind, TSurfaceKind::None);
}

TEST(FullySpecified, ReportsTwoDecimalsAndDrawsTheSlices) {
  TSurfaceHost host;
  TAnalysis a(host);
  a.Section = MetreSection();
  a.Section.SpecificSurface = ToUnits({{10, 20}, {25, 9}, {45, 7}, {62, 10}}, 1000);
  a.SetResultLines({{1.5, 0}});
  const TSurfaceRunSummary r = Fullyspecified1Click(a);
  ASSERT_TRUE(r.MinimumFos.has_value());
  ASSERT_EQ(host.Info.size(), 2u);
  EXPECT_EQ(host.Info[0], "Done calculation.....");
  EXPECT_EQ(host.Info[1], "Calculated FOS : " + FormatFixed(*r.MinimumFos, 10, 2));
  EXPECT_EQ(host.Info[1].size(), std::string("Calculated FOS : 1.23").size());
  EXPECT_EQ(host.Progress, 1);
  ASSERT_GT(r.CriticalSlices, 0);
  const TCriticalSurface& critical = a.Result().Critical;
  EXPECT_EQ(critical.Kind, TSurfaceKind::Polygonal);
  ASSERT_EQ(static_cast<std::int32_t>(critical.Slices.size()), r.CriticalSlices);
  for (std::size_t k = 0; k < critical.Slices.size(); ++k) {
    EXPECT_EQ(critical.Slices[k].Number, static_cast<std::int32_t>(k) + 1);
    EXPECT_GE(critical.Slices[k].Outline.size(), 3u);
  }
  // The circle results are not touched.
  EXPECT_EQ(ResultTexts(a.ResultLines()), std::vector<std::string>{"1.500;0"});
}

TEST(FullySpecified, UnsolvableSurfaceIsNotReportedAsAFactorOfSafety) {
  TSurfaceHost host;
  TAnalysis a(host);
  a.Section = MetreSection();
  a.Section.SpecificSurface = ToUnits({{10, 20}, {30, -5}, {62, 10}}, 1000);
  const TSurfaceRunSummary r = Fullyspecified1Click(a);
  EXPECT_FALSE(r.MinimumFos.has_value());
  // Its base leaves the soils: the line before the last says so.
  ASSERT_EQ(host.Info.size(), 3u);
  EXPECT_EQ(host.Info[1],
            "The surface could not be cut into slices: a slice lies outside the ground or every soil (surface No 1).");
  EXPECT_EQ(host.Info[2], "*** No valid FS was calculated ***");
  for (const std::string& line : host.Info) EXPECT_EQ(line.find("500"), std::string::npos);
}

// A slope under still water stands as the same slope dry at its buoyant unit
// weight (20 - 9.81 kN/m3): pore and ponded forces balance the water's part.
// The Newton steps from the submerged surface's ordinary value (-1.9, which
// leaves the ponded water out) run off below zero; bracketed above the poles
// of the sum where every m_alpha is positive, the root is the dry slope's.
// Likewise a block surface of a slope under a horizontal seismic force, whose
// steps from 3.49 jump past the poles to 0.281, has its root at 1.764 (the
// same sum worked out by bisection from its slice table).
TEST(FullySpecified, SteppedPastThePolesTheSurfaceStillHasItsRoot) {
  const auto fos = [](const TSectionData& section, std::int32_t slices, double kh) {
    TSurfaceHost host;
    TAnalysis a(host);
    a.Section = section;
    a.Params.FNumSlices = slices;
    a.Params.FKh = static_cast<float>(kh);
    return Fullyspecified1Click(a).MinimumFos;
  };
  TSectionData submerged = MetreSection(test::Soil("18", "20", "30", "10"));
  submerged.SpecificSurface = ToUnits({{5, 20}, {20, 9}, {35, 7}, {44, 10}}, 1000);
  submerged.WaterLine = ToUnits({{-10, 30}, {80, 30}}, 1000);
  submerged.WaterPolygon = BuildWaterPolygon(submerged);
  TSectionData dry = submerged;
  dry.FSoils = {test::Soil("10.19", "10.19", "30", "10")};
  dry.WaterLine.clear();
  dry.WaterPolygon = BuildWaterPolygon(dry);
  const auto wet = fos(submerged, 20, 0.0), buoyant = fos(dry, 20, 0.0);
  ASSERT_TRUE(wet && buoyant);
  EXPECT_NEAR(*buoyant, 2.7338, 1e-4);
  EXPECT_NEAR(*wet, *buoyant, 1e-5 * *buoyant);

  TSectionData block = MetreSection(test::Soil("18", "18", "30", "10"));
  block.SpecificSurface = ToUnits({{18.178443813859540, 20.0}, {26.145842173187408, 5.36309473296072},
                                   {39.391325937095170, 4.606209946451705}, {47.42590414950032, 10.0}},
                                  1000);
  const auto seismic = fos(block, 20, 0.15);
  ASSERT_TRUE(seismic.has_value());
  EXPECT_NEAR(*seismic, 1.7644, 1e-4);
}

// A load normal to the slope face and water ponded against it push into the
// slope whichever way the mass moves: the mirrored section, with the mass moving
// the other way, has the same factor of safety.
TEST(FullySpecified, MirroredSectionWithNormalLoadOrPondedWaterKeepsItsFos) {
  struct TCase {
    const char* Name;
    std::vector<TLoadData> Loads;  // in metres at scale 1000
    std::vector<TM> WaterLine;
  };
  const std::vector<TCase> cases = {
      {"normal load on the face", {{ToUnits({{24, 18}, {36, 12}}, 1000), 40.0, 1}}, {}},
      {"ponded water", {}, {{0, 5}, {30, 15}, {70, 15}}},
      {"both", {{ToUnits({{22, 19}, {30, 15}}, 1000), 25.0, 1}}, {{0, 5}, {30, 15}, {70, 15}}},
  };
  const TSectionTransform mirror{1000, 0, 0, true};
  for (const TCase& c : cases) {
    TSectionData base = MetreSection();
    base.SpecificSurface = ToUnits({{10, 20}, {25, 9}, {45, 7}, {62, 10}}, 1000);
    base.Loads = c.Loads;
    base.WaterLine = ToUnits(c.WaterLine, 1000);
    base.WaterPolygon = BuildWaterPolygon(base);
    const auto fos = [](const TSectionData& section, std::int32_t direction) {
      TSurfaceHost host;
      TAnalysis a(host);
      a.Section = section;
      a.Params.FDirection = direction;
      return Fullyspecified1Click(a).MinimumFos;
    };
    const auto ref = fos(base, 0);
    const auto mirrored = fos(TransformSection(base, mirror), 1);
    ASSERT_TRUE(ref.has_value()) << c.Name;
    ASSERT_TRUE(mirrored.has_value()) << c.Name;
    EXPECT_NEAR(*mirrored, *ref, 1e-4 * *ref) << c.Name;
    // The sideways part of a normal load matters here: taken as vertical it
    // gives another value.
    if (c.Loads.empty()) continue;
    TSectionData vertical = base;
    for (TLoadData& l : vertical.Loads) l.FOrientation = 0;
    const auto other = fos(vertical, 0);
    ASSERT_TRUE(other.has_value()) << c.Name;
    EXPECT_GT(std::fabs(*other - *ref), 0.01) << c.Name;
  }
}

// A polyline along a slip circle is solved like Carter's Method on the circle,
// whose force formulation it shares, and takes the sideways parts of a normal
// load and of ponded water the same way round.
TEST(FullySpecified, PolylineAlongACircleMatchesCartersMethodWithNormalLoadAndPondedWater) {
  for (const bool normal : {false, true}) {
    // Both weigh the soil below the water line at its saturated unit weight.
    TSectionData section = MetreSection(test::Soil("18", "20", "30", "10"));
    section.Loads = {{ToUnits({{22, 19}, {34, 13}}, 1000), 40.0, normal ? 1 : 0}};
    section.WaterLine = ToUnits({{0, 5}, {30, 15}, {70, 15}}, 1000);
    section.WaterPolygon = BuildWaterPolygon(section);
    for (const std::int32_t direction : {0, 1}) {
      const TSectionData s = direction == 0 ? section : TransformSection(section, {1000, 0, 0, true});
      const double mx = direction == 0 ? 1.0 : -1.0;
      TCircleRun circle(s, mtCarter);
      circle.analysis.Params.FDirection = direction;
      circle.Run({mx * ReferenceCentre.x, ReferenceCentre.y}, ReferenceRadius);
      ASSERT_TRUE(circle.analysis.LastRun().MinimumFos.has_value()) << normal << direction;
      // The circle as drawn.
      const TSlipCircle& c = *circle.analysis.Circles().front();

      TSurfaceHost host;
      TAnalysis a(host);
      a.Section = s;
      a.Params.FDirection = direction;
      const double from = std::atan2(c.FEntry.y - c.FCenter.y, c.FEntry.x - c.FCenter.x);
      const double to = std::atan2(c.FExit.y - c.FCenter.y, c.FExit.x - c.FCenter.x);
      a.Section.SpecificSurface = {c.FEntry};
      for (int k = 1; k < 60; ++k) {
        const double t = from + (to - from) * k / 60;
        a.Section.SpecificSurface.push_back(
            {c.FCenter.x + c.FRadius * std::cos(t), c.FCenter.y + c.FRadius * std::sin(t), 0.0});
      }
      a.Section.SpecificSurface.push_back(c.FExit);
      const auto fos = Fullyspecified1Click(a).MinimumFos;
      ASSERT_TRUE(fos.has_value()) << normal << direction;
      EXPECT_NEAR(*fos, circle.Fos(), 0.005 * circle.Fos())
          << "normal " << normal << ", direction " << direction;
    }
  }
}

TEST(FullySpecified, BadSoilRecordStopsWithAMessageAndRestoresTheDrawing) {
  TSurfaceHost host;
  TAnalysis a(host);
  a.Section = MetreSection(test::Soil("18", "20", "abc", "10"));
  a.Section.SpecificSurface = ToUnits({{10, 20}, {40, 10}}, 1000);
  const TSurfaceRunSummary r = Fullyspecified1Click(a);
  EXPECT_FALSE(r.Completed);
  ASSERT_EQ(host.Errors.size(), 1u);
  EXPECT_NE(host.Errors[0].Text.find("abc"), std::string::npos);
}

}  // namespace
}  // namespace orv::test

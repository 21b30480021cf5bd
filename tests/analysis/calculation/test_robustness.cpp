// Odd sections must never crash, hang or leave the drawing locked: random
// grounds, profiles (crossing ones, ones past the ground, deleted materials),
// water lines, loads and circles, run through every method.
#include <gtest/gtest.h>

#include <random>

#include "analysis/section/geometry.h"
#include "tests/analysis/analysis_fixtures.h"
#include "app/section/result_labels.h"

namespace orv {
namespace {

TEST(Robustness, RandomSectionsEndCleanly) {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const auto pick = [&](double a, double b) { return a + (b - a) * u(rng); };
  int completed = 0;
  for (int trial = 0; trial < 600; ++trial) {
    TSectionData s;
    s.MapScale = trial % 3 == 0 ? 50 : (trial % 3 == 1 ? 10 : 500);
    const double k = 1000.0 / s.MapScale;
    // Ground: mostly left to right, now and then a step back or a vertical face.
    double x = 0;
    const int n = 2 + trial % 6;
    for (int i = 0; i < n; ++i) {
      s.SurfacePoints.push_back({x * k, pick(5, 25) * k, 0});
      x += trial % 11 == 0 ? pick(-3, 15) : (trial % 13 == 0 && i == 1 ? 0 : pick(2, 20));
    }
    const int profiles = trial % 4;
    for (int p = 0; p < profiles; ++p) {
      TSoilProfileData prof;
      prof.FMaterial = trial % 17 == 0 ? 0 : 1 + p % 3;
      const int m = 3 + (trial + p) % 5;
      for (int i = 0; i < m; ++i) prof.Points.push_back({pick(-5, x + 5) * k, pick(-5, 30) * k, 0});
      s.Profiles.push_back(prof);
    }
    if (trial % 10 < 7) {
      // A soil under everything, last in figure order.
      s.Profiles.push_back({1 + trial % 3, {{-5 * k, -20 * k, 0}, {(x + 5) * k, -20 * k, 0}, {(x + 5) * k, 30 * k, 0},
                                            {-5 * k, 30 * k, 0}}});
    }
    s.FSoils = {test::Soil("18", "20", "30", "10"), test::Soil("17", "19", "0", "25"),
                trial % 7 == 0 ? test::Soil("x", "20", "25", "5") : test::Soil("20", "21", "35", "0")};
    if (trial % 2 == 0) {
      for (int i = 0; i < 3; ++i) s.WaterLine.push_back({pick(-2, x) * k, pick(0, 30) * k, 0});
      if (trial % 4 == 0) s.WaterPolygon = BuildWaterPolygon(s);
    }
    if (trial % 3 == 0) s.Loads.push_back({{{pick(0, x) * k, 20 * k, 0}, {pick(0, x) * k, 20 * k, 0}}, pick(-50, 50), trial % 2});

    TRecordingHost host;
    TAnalysis a(host);
    a.Section = s;
    a.Params.FMethod = trial % 6;  // 5 is no method
    a.Params.FDirection = trial % 5 == 0 ? 1 : 0;
    a.Params.FNumSlices = 1 + trial % 60;
    a.Params.FTolerance = trial % 19 == 0 ? 0.0f : 0.005f;
    a.Params.FMinDepth = trial % 9 == 0 ? -1.0f : 0.0f;
    a.Params.CheckMalpha = trial % 2 == 1;
    a.Params.FKh = trial % 5 == 1 ? 0.15f : 0.0f;
    a.Params.FKv = trial % 7 == 1 ? 0.1f : 0.0f;
    a.Params.FFunctionType = 1 + trial % 4;
    // A circle through a random ground point, from a centre above the ground.
    const auto& g = s.SurfacePoints;
    const std::size_t seg = static_cast<std::size_t>(trial) % (g.size() - 1);
    const double t = pick(0, 1);
    const TDoublePoint on{g[seg].x + t * (g[seg + 1].x - g[seg].x), g[seg].y + t * (g[seg + 1].y - g[seg].y), 0};
    const TDoublePoint centre{on.x + pick(-10, 25) * k, on.y + pick(2, 30) * k, 0};
    const double radius = trial % 23 == 0 ? pick(0, 50) * k : ageom::Distance2D(centre, on);
    ComputeByCircle(a, centre, radius);
    EXPECT_FALSE(host.Calls.empty());
    if (a.LastRun().MinimumFos) {
      ++completed;
      EXPECT_TRUE(std::isfinite(*a.LastRun().MinimumFos)) << "trial " << trial;
      EXPECT_EQ(CriticalSurfaceLabels(a.Result().Critical).size(), 3u) << "trial " << trial;
    }
  }
  EXPECT_GT(completed, 0);
}

}  // namespace
}  // namespace orv

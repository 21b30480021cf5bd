// The section as the analysis gets it: one scan of the drawing by kind tag,
// and the reference slope drawn with the tools giving its known factor of safety.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

#include "app/section/section_scan.h"
#include "circle_run.h"
#include "section_fixture.h"

namespace orv::test {
namespace {

TEST(SectionScan, TakesTheFirstSurfaceTheLastWaterLineAndEveryProfileByExactKindTag) {
  TSectionFixture f;
  f.D().SetMapScale(200);
  f.AddTagged("Surface", {{0, 0}, {5, 5}});  // not the kind: tags compare with case
  f.AddTagged("surface", {{0, 50}, {80, 40}});
  f.AddTagged("water", {{0, 45}, {80, 35}});
  f.AddTagged("soilprofile", {{0, 50}, {80, 40}, {80, 0}, {0, 0}});
  f.AddTagged("surface", {{0, 60}, {80, 60}});
  TPolyline* water = f.AddTagged("water", {{0, 44}, {80, 34}});
  f.AddTagged("soilprofile", {{0, 0}, {80, 0}, {80, -20}});
  f.AddTagged("soil", {{0, 30}, {80, 30}});
  std::int32_t handle = 0;
  const TSectionData s = ScanSection(f.D(), &handle);
  EXPECT_EQ(s.MapScale, 200);
  EXPECT_TRUE(SameXY(s.SurfacePoints, {{0, 50}, {80, 40}}));
  EXPECT_TRUE(SameXY(s.WaterLine, {{0, 44}, {80, 34}}));
  EXPECT_EQ(handle, water->FHandle);
  ASSERT_EQ(s.Profiles.size(), 2u);
  EXPECT_EQ(s.Profiles[0].Points.size(), 4u);
  EXPECT_EQ(s.Profiles[1].Points.size(), 3u);
  EXPECT_TRUE(s.WaterPolygon.Empty());

  TSectionFixture empty;
  empty.AddTagged("surface", {{0, 50}, {80, 40}});
  ScanSection(empty.D(), &handle);
  EXPECT_EQ(handle, -1);
}

nlohmann::json LoadSection(const std::string& Name) {
  std::ifstream in(std::string(ORV_FIXTURES) + "/sections/" + Name);
  EXPECT_TRUE(in.good()) << Name;
  return nlohmann::json::parse(in);
}

TDoublePointArr PointsOf(const nlohmann::json& J, double Factor) {
  TDoublePointArr out;
  for (const auto& p : J) out.push_back(DoublePoint(p[0].get<double>() * Factor, p[1].get<double>() * Factor));
  return out;
}

TEST(SectionScan, ReferenceSlopeDrawnWithTheToolsGivesItsFactorOfSafety) {
  const nlohmann::json ref = LoadSection("reference_slope.json");
  // The section is given in metres; at 1 : 1000 one metre is one unit of the 100 x 100 page.
  constexpr std::int32_t kScale = 1000;
  const double k = 1000.0 / kScale;
  const TDoublePointArr surface = PointsOf(ref["surface"], k);
  TSectionFixture f;
  f.D().SetMapScale(kScale);
  f.cad.SetTool(TDraftel::tkCreate, "TSurface");
  for (const TDoublePoint& p : surface) f.Click(p.x, p.y);
  f.Click(surface.back().x + 5, surface.back().y, Qt::RightButton);

  TSectionData s = ScanSection(f.D());
  EXPECT_EQ(s.MapScale, kScale);
  EXPECT_TRUE(SameXY(s.SurfacePoints, surface));
  EXPECT_EQ(f.host.Params.FDirection, ref["params"]["direction"].get<int>());

  // The profile and the soil are not drawn by these tools: they join the scanned section as data.
  for (const auto& prof : ref["profiles"]) {
    TSoilProfileData p;
    p.FMaterial = prof["material"].get<std::int32_t>();
    p.Points = PointsOf(prof["points"], k);
    s.Profiles.push_back(p);
  }
  for (const auto& soil : ref["soils"]) s.FSoils.push_back(soil.get<std::string>());
  const auto& cmd = ref["command"];
  const TCircleRunResult run = ComputeByCircle(s, ref["params"]["method"].get<std::int32_t>(),
                                               cmd["centre"][0].get<double>(), cmd["centre"][1].get<double>(),
                                               cmd["radius"].get<double>());
  EXPECT_TRUE(run.Errors.empty());
  ASSERT_TRUE(run.MinimumFos.has_value());
  EXPECT_NEAR(*run.MinimumFos, 2.296, 0.0005);
  ASSERT_FALSE(run.Info.empty());
  EXPECT_EQ(run.Info.back(), "Minimum calculated FOS : 2.296");
}

}  // namespace
}  // namespace orv::test

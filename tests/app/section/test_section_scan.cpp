// The section as the analysis gets it: one scan of the drawing by kind tag,
// and the reference slope drawn with the tools giving its known factor of safety.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

#include "analysis/searches/centre_grid.h"
#include "app/section/centers.h"
#include "app/section/control_point.h"
#include "app/section/load.h"
#include "app/section/search_lines.h"
#include "app/section/section_kinds.h"
#include "app/section/section_scan.h"
#include "app/section/soils_file.h"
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

// The searches' input: every load (its magnitude and orientation, none for a
// figure of another class with the tag), every control point, the first
// grid, every tangent and block line and the last specified surface.
TEST(SectionScan, TakesTheSearchesFiguresByKindTag) {
  TSectionFixture f;
  TLayer* layer = f.D().GetLayer(0);
  auto load = TPolyline::Create<TFortio>({{10, 40}, {30, 40}}, 1, psSolid, clBlue, bsClear, clBlue, 0, false, layer,
                                         1, &f.D());
  load->FCaption = kKindLoad;
  load->SetProperties({12.5, 0, 1, 0});
  f.D().AppendFigure(std::move(load));
  f.AddTagged(kKindLoad, {{50, 30}, {60, 30}});
  f.AddTagged("load", {{70, 30}, {80, 30}});  // a load no tool finished: not read
  for (std::int32_t n : {2, 1}) {
    auto p = TVertex::Create<TControlPoint>(layer, 10.0 * n, 60, 1, &f.D());
    p->FNumber = n;
    p->FCaption = kKindControlPoint;
    f.D().AppendFigure(std::move(p));
  }
  for (const double x : {20.0, 40.0}) {
    auto grid = TRectangle::Create<TCenters>(1, x, 90, x + 40, 70, psSolid, clNavy, bsClear, clWhite, layer, 1, &f.D());
    grid->FXIntervals = 20;
    grid->FYIntervals = 10;
    grid->FCaption = kKindCenters;
    f.D().AppendFigure(std::move(grid));
  }
  f.AddTagged(kKindTangentLine, {{0, 0}, {10, 5}});
  auto block = TLine::Create<TBlockLine>(2, 5, 5, 45, 5, psDash, clRed, 0, layer, 1, &f.D());
  block->FCaption = kKindBlockLine;
  block->SetProperties({40, 100, 150, 20, 70});
  f.D().AppendFigure(std::move(block));
  f.AddTagged(kKindBlockLine, {{1, 1}, {2, 2}});
  f.AddTagged(kKindSpecific, {{0, 50}, {20, 30}});
  f.AddTagged(kKindSpecific, {{5, 50}, {25, 30}, {40, 45}});

  const TSectionData s = ScanSection(f.D());
  ASSERT_EQ(s.Loads.size(), 2u);
  EXPECT_TRUE(SameXY(s.Loads[0].Points, {{10, 40}, {30, 40}}));
  EXPECT_EQ(s.Loads[0].FMagnitude1, 12.5);
  EXPECT_EQ(s.Loads[0].FOrientation, 1);
  EXPECT_EQ(s.Loads[1].FMagnitude1, 0.0);
  ASSERT_EQ(s.ControlPoints.size(), 2u);
  EXPECT_EQ(s.ControlPoints[0].FNumber, 2);
  EXPECT_TRUE(SameXY({s.ControlPoints[0].Location}, {{20, 60}}));
  ASSERT_EQ(s.Centers.size(), 1u);
  EXPECT_TRUE(SameXY({s.Centers[0].P1, s.Centers[0].P2, s.Centers[0].P4}, {{20, 90}, {60, 90}, {20, 70}}));
  // 20 x 10 intervals: 21 x 11 centres.
  const TCenterGrid nodes = BuildCenterGrid(s.Centers[0]);
  ASSERT_EQ(nodes.size(), 21u);
  EXPECT_EQ(nodes[0].size(), 11u);
  ASSERT_EQ(s.TangentLines.size(), 1u);
  EXPECT_TRUE(SameXY(s.TangentLines[0], {{0, 0}, {10, 5}}));
  ASSERT_EQ(s.BlockLines.size(), 2u);
  EXPECT_EQ(s.BlockLines[0].FNumSurfaces, 40);
  EXPECT_EQ(s.BlockLines[0].FLeftMinAngle, 100);
  EXPECT_EQ(s.BlockLines[0].FRightMaxAngle, 70);
  EXPECT_EQ(s.BlockLines[1].FNumSurfaces, 3000);  // a figure of another class: the block line's defaults
  EXPECT_TRUE(SameXY(s.SpecificSurface, {{5, 50}, {25, 30}, {40, 45}}));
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
  for (const auto& soil : ref["soils"]) s.FSoils.push_back(SoilMaterialOfRecord(soil.get<std::string>()));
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

// A grid read from a record without its interval counts is one centre at its
// corner 1: "Compute by one point" tries exactly that circle.
// A grid record without interval counts reads as 0 by 0 intervals, and
// "Compute by one point" on such a grid has no centre to try: it is refused,
// naming the counts and their range.
TEST(SectionScan, AGridWithoutIntervalCountsIsRefusedByComputeByOnePoint) {
  const nlohmann::json ref = LoadSection("reference_slope.json");
  const double k = 1000.0 / 50;
  TSectionFixture f;
  const TDoublePointArr ground = PointsOf(ref["surface"], k);
  auto surface = TPolyline::Create(ground, 1, psSolid, clBlack, bsClear, clWhite, 0, false, f.D().GetLayer(0), 1, &f.D());
  surface->FCaption = kKindSurface;
  f.D().AppendFigure(std::move(surface));
  TLayer* layer = f.D().GetLayer(0);
  // The grid's record: the rectangle's, then only the flag, font name and height.
  auto written = TRectangle::Create<TCenters>(1, 32 * k, 32 * k, 40 * k, 24 * k, psSolid, clNavy, bsClear, clWhite,
                                              layer, 1, &f.D());
  written->FCaption = kKindCenters;
  TMemoryStream stream;
  written->TRectangle::WriteRecord(stream);
  WriteSectionFlag(stream, TCenters::tagShowCoords, 1);
  WriteTaggedString(TCenters::tagFontName, stream, "Tahoma");
  WriteSectionReal(stream, TCenters::tagFontHeight, 3.0);
  const ByteBuffer record = stream.TakeBytes();
  std::unique_ptr<TFigure> read = ReadFigureRecord(ByteSpan(record.data(), record.size()), layer, 1, &f.D());
  auto* grid = dynamic_cast<TCenters*>(read.get());
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->FXIntervals, 0);
  EXPECT_EQ(grid->FYIntervals, 0);
  EXPECT_EQ(TCenters::TickFractions(grid->FXIntervals), std::vector<double>{0.0});
  f.D().AppendFigure(std::move(read));
  auto point = TVertex::Create<TControlPoint>(layer, 55.3 * k, 27.7 * k, 1, &f.D());
  point->FNumber = 1;
  point->FCaption = kKindControlPoint;
  f.D().AppendFigure(std::move(point));

  TSectionData s = ScanSection(f.D());
  for (const auto& prof : ref["profiles"])
    s.Profiles.push_back({prof["material"].get<std::int32_t>(), PointsOf(prof["points"], k)});
  for (const auto& soil : ref["soils"]) s.FSoils.push_back(SoilMaterialOfRecord(soil.get<std::string>()));
  ASSERT_EQ(s.Centers.size(), 1u);
  const TCircleRunResult run = ComputeByOnePoint(s, 2, 1);
  ASSERT_EQ(run.Errors.size(), 1u);
  EXPECT_NE(run.Errors[0].find("The centre grid has 0 x 0 intervals"), std::string::npos) << run.Errors[0];
  EXPECT_TRUE(run.Info.empty());
  EXPECT_EQ(run.ValidCircles, 0);
  EXPECT_FALSE(run.MinimumFos.has_value());
}

}  // namespace
}  // namespace orv::test

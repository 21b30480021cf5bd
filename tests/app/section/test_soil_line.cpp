// The soil line: its tool keeps to the ground surface's extent and stops where
// a segment would cross the surface, except through a surface vertex.
#include <gtest/gtest.h>

#include "app/section/section_kinds.h"
#include "app/section/soil_line.h"
#include "section_fixture.h"

namespace orv::test {
namespace {

// A surface from (10, 60) over a crest at (40, 60) down to (70, 30), in the state only.
struct TSoilFixture : TSectionFixture {
  TSoilFixture() {
    DrawAndEnd("TSurface", {{10, 60}, {40, 60}, {70, 30}}, {80, 30});
    cad.SetTool(TDraftel::tkCreate, "TSoil");
  }
};

TEST(SoilLineTool, StartsOnTheLeftEndAndKeepsWithinTheSurface) {
  TSoilFixture f;
  f.Click(25, 40);
  f.Move(30, 45);  // the first vertex follows, on the left end at the mouse's height
  ASSERT_NE(f.cad.ToolFigure(), nullptr);
  EXPECT_EQ(f.cad.ToolFigure()->ReadPoint(1).x, 10);
  EXPECT_EQ(f.cad.ToolFigure()->ReadPoint(1).y, 45);
  f.Click(30, 45);
  f.Click(95, 0);  // beyond the surface's last x
  f.Click(97, 0, Qt::RightButton);
  TPolyline* soil = f.Last();
  ASSERT_NE(soil, nullptr);
  EXPECT_STREQ(soil->ClassName(), "TSoil");
  EXPECT_EQ(soil->FCaption, kKindSoil);
  EXPECT_TRUE(SameXY(f.Points(soil), {{10, 45}, {30, 45}, {70, 0}}));
  EXPECT_EQ(soil->FPenColor, clGray);
  EXPECT_EQ(f.cad.ToolKind(), TDraftel::tkCreate);  // the tool stays
}

TEST(SoilLineTool, SegmentAcrossTheSurfaceStopsAtTheCrossingOneThroughAVertexPasses) {
  {
    TSoilFixture f;
    f.Click(20, 30);
    f.Move(50, 30);
    f.Click(50, 30);
    f.Move(70, 50);  // aimed across the slope y = 100 - x: stops at (60, 40)
    EXPECT_NEAR(f.cad.ToolFigure()->ReadPoint(3).x, 60, 1e-9);
    EXPECT_NEAR(f.cad.ToolFigure()->ReadPoint(3).y, 40, 1e-9);
    f.Click(70, 50);
    f.Click(70, 10, Qt::RightButton);
    EXPECT_TRUE(SameXY(f.Points(f.Last()), {{10, 30}, {50, 30}, {60, 40}}, 1e-9));
  }
  {
    TSoilFixture f;
    f.Click(20, 50);
    f.Move(30, 50);
    f.Click(30, 50);
    f.Move(50, 70);  // through the crest vertex (40, 60)
    EXPECT_NEAR(f.cad.ToolFigure()->ReadPoint(3).x, 50, 1e-9);
    EXPECT_NEAR(f.cad.ToolFigure()->ReadPoint(3).y, 70, 1e-9);
    f.Click(50, 70);
    f.Click(50, 71, Qt::RightButton);
    EXPECT_TRUE(SameXY(f.Points(f.Last()), {{10, 50}, {30, 50}, {50, 70}}, 1e-9));
  }
}

TEST(SoilLineTool, SegmentReadOutOfAHundredUnitsAtOneToFifty) {
  TSectionFixture f;
  f.D().SetMapScale(50);
  f.DrawAndEnd("TSurface", {{0, 90}, {120, 90}}, {130, 90});
  f.cad.SetTool(TDraftel::tkCreate, "TSoil");
  f.Click(0, 50);
  f.Move(100, 50);
  EXPECT_EQ(f.host.Panel1, "L=5.00 <0.00\xB0");
}

TEST(SoilLineCrossing, Rule) {
  const TDoublePointArr surface = {{0, 10}, {10, 10}, {20, 0}};
  const struct {
    const char* name;
    TDoublePoint from, to, want;
  } cases[] = {
      {"below, no crossing", {0, 5}, {15, 2}, {15, 2}},
      {"up through the flat part", {5, 5}, {5, 15}, {5, 10}},
      {"through the vertex", {5, 5}, {15, 15}, {15, 15}},
      {"across the slope", {10, 0}, {20, 10}, {15, 5}},
      {"down through the flat part", {5, 15}, {5, 0}, {5, 10}},
      {"up the left, parallel to the slope", {18, 0}, {4, 14}, {8, 10}},
  };
  for (const auto& c : cases) {
    double x = c.to.x, y = c.to.y;
    StopAtSurface(surface, c.from, x, y);
    EXPECT_NEAR(x, c.want.x, 1e-9) << c.name;
    EXPECT_NEAR(y, c.want.y, 1e-9) << c.name;
  }
}

}  // namespace
}  // namespace orv::test

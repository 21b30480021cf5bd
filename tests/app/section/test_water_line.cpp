// The water line: its tool's clamps to the ground surface, its vertex drags,
// the water area it leaves in the section state, its look (ponded water,
// water-table signs) and the refusal without a ground surface.
#include <gtest/gtest.h>

#include "app/section/section_kinds.h"
#include "app/section/water_line.h"
#include "section_fixture.h"

namespace orv::test {
namespace {

const TDoublePointArr kSurface = {{20, 60}, {50, 60}, {60, 40}, {90, 40}};

struct TWaterFixture : TSectionFixture {
  TWaterFixture() {
    // The section follows the drawing's reports of changes, as in the window.
    D().OnDocumentChanged = [this](void*, TFigure* Changed) {
      if (TSectionState::ChangeTouches(Changed)) state.Rebuild(D());
    };
    DrawAndEnd("TSurface", {{20, 60}, {50, 60}, {60, 40}, {90, 40}}, {95, 40});
  }
  TPolyline* DrawWater(std::initializer_list<TDoublePoint> Clicks, const TDoublePoint& End) {
    DrawAndEnd("TWaterPolyLine", Clicks, End);
    return Last();
  }
  // What the analysis builds from the surface and this water line.
  TDoublePointArr AnalysisArea(const TDoublePointArr& Water) const {
    TSectionData s;
    s.SurfacePoints = kSurface;
    s.WaterLine = Water;
    return ContourPoints(BuildWaterPolygon(s));
  }
  bool AreaMatches(const TFigure* Water) const {
    return SameXY(ContourPoints(state.WaterPolygon()), AnalysisArea(Water->CopyPoints()));
  }
};

TEST(WaterLineTool, StartsOnTheSurfaceAndAClickBeyondItsEndEndsTheLineThere) {
  TWaterFixture f;
  f.cad.SetTool(TDraftel::tkCreate, "TWaterPolyLine");
  f.Click(5, 55);    // left of the surface
  f.Click(40, 55);
  f.Move(99, 45);    // the band stops on the surface's last x
  EXPECT_EQ(f.cad.ToolFigure()->ReadPoint(3).x, 90);
  EXPECT_FALSE(f.host.Panel1.empty());
  f.Click(99, 45);   // beyond it: the last vertex goes onto its vertical, at the click's height
  TPolyline* w = f.Last();
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(w->ClassName(), "TWaterPolyLine");
  EXPECT_EQ(w->FCaption, kKindWater);
  EXPECT_TRUE(SameXY(f.Points(w), {{20, 55}, {40, 55}, {90, 45}}));
  EXPECT_EQ(w->FPenColor, clBlue);
  EXPECT_EQ(w->FPenWidth, 2);
  EXPECT_TRUE(f.host.Panel1.empty());
  EXPECT_EQ(f.cad.ToolKind(), TDraftel::tkSelect);
  EXPECT_EQ(f.state.FWaterLine, w->FHandle);
  EXPECT_TRUE(f.AreaMatches(w));
}

TEST(WaterLineTool, ARightClickBeyondTheEndAfterAVertexOnItAddsNoSecondOne) {
  TWaterFixture f;
  TPolyline* w = f.DrawWater({{30, 50}, {90, 45}}, {97, 45});
  EXPECT_TRUE(SameXY(f.Points(w), {{30, 50}, {90, 45}}));
  TPolyline* v = f.DrawWater({{30, 50}, {90, 45}}, {97, 48});  // a new height: a vertical last segment
  EXPECT_TRUE(SameXY(f.Points(v), {{30, 50}, {90, 45}, {90, 48}}));
}

TEST(WaterLineTool, AClickLeftOfTheLastVertexKeepsItsX) {
  TWaterFixture f;
  TPolyline* w = f.DrawWater({{30, 50}, {60, 50}, {45, 45}}, {46, 45});
  EXPECT_TRUE(SameXY(f.Points(w), {{30, 50}, {60, 50}, {60, 45}}));
}

TEST(WaterLineDrag, AVertexDraggedBeyondTheSurfaceStaysOnItsEndAndCtrlKeepsItsHeight) {
  TWaterFixture f;
  TPolyline* w = f.DrawWater({{30, 50}, {50, 50}, {70, 45}}, {75, 45});
  ASSERT_TRUE(w->FSelected);
  f.Press(70, 45);
  ASSERT_EQ(f.cad.Mouse().MouseMode, 2);
  f.Move(71, 46, Qt::LeftButton);
  f.Move(97, 48, Qt::LeftButton);
  f.Release(97, 48);
  EXPECT_TRUE(SameXY(f.Points(w), {{30, 50}, {50, 50}, {90, 48}}));
  EXPECT_TRUE(f.AreaMatches(w));
  f.Press(30, 50);
  f.Move(29, 52, Qt::LeftButton, Qt::ControlModifier);
  f.Move(10, 58, Qt::LeftButton, Qt::ControlModifier);
  f.Release(10, 58, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_TRUE(SameXY(f.Points(w), {{20, 50}, {50, 50}, {90, 48}}));
  EXPECT_TRUE(f.AreaMatches(w));
}

TEST(WaterLineArea, EqualsTheAnalysisAreaAfterDrawingReplacingAndARecordRoundTrip) {
  TWaterFixture f;
  TPolyline* first = f.DrawWater({{20, 70}, {50, 30}}, {55, 30});
  EXPECT_TRUE(f.AreaMatches(first));
  // Closed under the surface's ends, 1000 below the lowest vertex (here the water line's).
  const TDoublePointArr area = ContourPoints(f.state.WaterPolygon());
  ASSERT_EQ(area.size(), 4u);
  EXPECT_EQ(area.front().x, 20);
  EXPECT_EQ(area.front().y, -970);
  EXPECT_EQ(area.back().x, 90);
  EXPECT_EQ(area.back().y, -970);

  TPolyline* second = f.DrawWater({{20, 52}, {70, 47}, {80, 42}}, {85, 42});
  EXPECT_TRUE(f.AreaMatches(second));
  EXPECT_EQ(f.state.FWaterLine, second->FHandle);

  // Write the drawing's figures, read them back into an empty drawing.
  std::vector<ByteBuffer> records;
  for (const auto& fig : f.D().Figures()) records.push_back(fig->RecordBytes());
  f.D().DeleteAllFigures();
  f.state.Clear();
  for (const ByteBuffer& r : records)
    f.D().AppendFigure(ReadFigureRecord(ByteSpan(r.data(), r.size()), f.D().GetLayer(0), 1, &f.D()));
  ASSERT_TRUE(f.state.Rebuild(f.D()));
  TPolyline* read = f.Last();
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read->ClassName(), "TWaterPolyLine");
  EXPECT_TRUE(SameXY(f.state.SurfacePoints(), kSurface));
  EXPECT_TRUE(f.AreaMatches(read));
  EXPECT_EQ(f.state.FWaterLine, read->FHandle);
}

TEST(WaterLineTool, WithoutAGroundSurfaceMakesNothingAndSaysSo) {
  TSectionFixture f;
  f.cad.SetTool(TDraftel::tkCreate, "TWaterPolyLine");
  f.Click(30, 50);
  EXPECT_EQ(f.D().FigureCount(), 0);
  ASSERT_EQ(f.prompts.Calls().size(), 1u);
  EXPECT_EQ(f.prompts.Calls()[0].Text.toStdString(), "There is no soil surface present.");
  EXPECT_EQ(f.prompts.Calls()[0].Caption.toStdString(), "Error");
  EXPECT_EQ(f.cad.ToolKind(), TDraftel::tkSelect);
  EXPECT_TRUE(f.state.WaterPolygon().Empty());
}

TEST(WaterLineTool, EndedBeforeItsSecondVertexMakesNothingAndKeepsTheArea) {
  TWaterFixture f;
  TPolyline* w = f.DrawWater({{30, 50}, {70, 45}}, {75, 45});
  const TDoublePointArr area = ContourPoints(f.state.WaterPolygon());
  f.cad.SetTool(TDraftel::tkCreate, "TWaterPolyLine");
  f.Click(40, 55);
  f.Click(50, 55, Qt::RightButton);
  EXPECT_EQ(f.Last(), w);
  EXPECT_TRUE(SameXY(ContourPoints(f.state.WaterPolygon()), area));
  EXPECT_EQ(f.state.FWaterLine, w->FHandle);
}

TEST(WaterLineLook, PondedHatchOnlyAboveGroundAndSignsBelowTheLine) {
  TWaterFixture f;
  // Level at 50: below the ground left of x = 55, above it over the lower bench.
  TPolyline* w = f.DrawWater({{20, 50}, {90, 50}}, {95, 50});
  f.D().DeselectFigure(w);
  f.D().Refresh();
  EXPECT_GT(f.CountColour(65, 41, 85, 49, kPondedWaterColor), 20);  // water standing on the bench
  EXPECT_EQ(f.CountColour(25, 51, 45, 59, kPondedWaterColor), 0);   // between water line and ground above it
  EXPECT_EQ(f.CountColour(65, 20, 85, 38, kPondedWaterColor), 0);   // in the ground
  EXPECT_EQ(f.CountColour(25, 30, 45, 48, kPondedWaterColor), 0);
  // The strokes of the sign at the line's middle (55, 50) lie under it.
  EXPECT_GT(f.CountColour(52, 47.6, 58, 49.2, clBlue), 0);
  EXPECT_EQ(f.CountColour(52, 50.8, 58, 52.4, clBlue), 0);
}

TEST(WaterLineLook, NoGripsRightAfterAnInsertion) {
  TWaterFixture f;
  TPolyline* w = f.DrawWater({{30, 50}, {70, 45}}, {75, 45});
  ASSERT_TRUE(w->FSelected);
  f.host.Mode = emIdle;
  f.D().Refresh();
  const int shown = f.CountColour(28, 48, 32, 52, clBlue);
  f.host.Mode = emInserted;
  f.D().Refresh();
  // The line and its vertex dot stay; only the grip square goes.
  EXPECT_LT(f.CountColour(28, 48, 32, 52, clBlue), shown);
}

}  // namespace
}  // namespace orv::test

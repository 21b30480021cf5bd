// The section state: its polygons built by the analysis' own rule from the
// figures, a clipper failure that keeps the old data, and the figures working
// in a drawing without a section.
#include <gtest/gtest.h>

#include "app/section/section_scan.h"
#include "section_fixture.h"

namespace orv::test {
namespace {

TEST(SectionState, PolygonsCloseBelowTheLowestVertexOfSurfaceProfilesAndWaterLine) {
  const struct {
    const char* name;
    double profileBottom, waterEnd;
    double base;
  } cases[] = {{"surface lowest", 20, 30, -990},
               {"profile reaches deeper", -300, 30, -1300},
               {"water line lowest", 20, -50, -1050}};
  for (const auto& c : cases) {
    TSectionFixture f;
    f.AddTagged("surface", {{0, 40}, {30, 40}, {60, 10}});
    f.AddTagged("soilprofile", {{0, 40}, {60, 10}, {60, c.profileBottom}, {0, c.profileBottom}});
    f.AddTagged("water", {{0, 35}, {60, c.waterEnd}});
    ASSERT_TRUE(f.state.Rebuild(f.D())) << c.name;
    const TDoublePointArr region = ContourPoints(f.state.SurfacePolygon());
    EXPECT_TRUE(SameXY(region, {{0, c.base}, {0, 40}, {30, 40}, {60, 10}, {60, c.base}})) << c.name;
    const TDoublePointArr area = ContourPoints(f.state.WaterPolygon());
    EXPECT_TRUE(SameXY(area, {{0, c.base}, {0, 35}, {60, c.waterEnd}, {60, c.base}})) << c.name;
    // The very polygons the analysis builds for the scanned section.
    const TSectionData s = ScanSection(f.D());
    EXPECT_TRUE(SameXY(region, ContourPoints(BuildSurfacePolygon(s)))) << c.name;
    EXPECT_TRUE(SameXY(area, ContourPoints(BuildWaterPolygon(s)))) << c.name;
  }
}

TEST(SectionState, WithoutASurfaceThereAreNoPolygons) {
  TSectionFixture f;
  f.AddTagged("water", {{0, 35}, {60, 30}});
  ASSERT_TRUE(f.state.Rebuild(f.D()));
  EXPECT_FALSE(f.state.HasSurface());
  EXPECT_TRUE(f.state.SurfacePolygon().Empty());
  EXPECT_TRUE(f.state.WaterPolygon().Empty());
  EXPECT_NE(f.state.FWaterLine, -1);
  f.state.Clear();
  EXPECT_EQ(f.state.FWaterLine, -1);
  EXPECT_TRUE(f.state.SurfacePoints().empty());
}

// A state whose clipper runs out of memory once armed.
class TFailingState : public TSectionState {
 public:
  using TSectionState::TSectionState;
  bool Fail = false;

 protected:
  void BuildPolygons(TSectionData& Section, TClipPolygon& SurfacePolygon) const override {
    if (Fail) throw EClipError("Soil Surface Creation");
    TSectionState::BuildPolygons(Section, SurfacePolygon);
  }
};

TEST(SectionState, AnAllocationFailureShowsItsTextAndKeepsTheOldSection) {
  TSectionFixture f;
  TFailingState failing(&f.host);
  f.D().SetHostContext(&failing);
  f.DrawAndEnd("TSurface", {{10, 50}, {40, 50}, {60, 40}}, {70, 40});
  ASSERT_EQ(f.D().FigureCount(), 1);
  const TDoublePointArr region = ContourPoints(failing.SurfacePolygon());
  const TCalculationParameters params = f.host.Params;

  failing.Fail = true;
  f.host.Params.FDirection = 1 - params.FDirection;
  const TCalculationParameters changed = f.host.Params;
  f.DrawAndEnd("TSurface", {{10, 30}, {40, 30}, {60, 45}}, {70, 45});
  EXPECT_EQ(f.D().FigureCount(), 1);  // no figure
  ASSERT_EQ(f.prompts.Calls().size(), 1u);
  EXPECT_EQ(f.prompts.Calls()[0].Text.toStdString(), "Soil Surface Creation");
  EXPECT_TRUE(SameXY(failing.SurfacePoints(), {{10, 50}, {40, 50}, {60, 40}}));
  EXPECT_TRUE(SameXY(ContourPoints(failing.SurfacePolygon()), region));
  EXPECT_EQ(f.host.Params, changed);  // the direction is not set either

  EXPECT_FALSE(failing.Rebuild(f.D()));
  EXPECT_EQ(f.prompts.Calls().size(), 2u);
  f.D().SetHostContext(&f.state);
}

// A water line's vertex dragged while the section cannot be built: the
// reason shows once, when the drawing reports the drag done.
TEST(SectionState, AFailedRebuildAfterAWaterLineDragSaysSoOnce) {
  TSectionFixture f;
  TFailingState failing(&f.host);
  f.D().SetHostContext(&failing);
  f.D().OnDocumentChanged = [&](void*, TFigure* Changed) {
    if (TSectionState::ChangeTouches(Changed)) failing.Rebuild(f.D());
  };
  f.DrawAndEnd("TSurface", {{20, 60}, {50, 60}, {60, 40}, {90, 40}}, {95, 40});
  f.DrawAndEnd("TWaterPolyLine", {{30, 50}, {50, 50}, {70, 45}}, {75, 45});
  TPolyline* water = f.Last();
  ASSERT_NE(water, nullptr);
  ASSERT_TRUE(water->FSelected);
  failing.Fail = true;
  f.prompts.Clear();
  f.Press(70, 45);
  ASSERT_EQ(f.cad.Mouse().MouseMode, 2);
  f.Move(71, 46, Qt::LeftButton);
  f.Move(80, 47, Qt::LeftButton);
  f.Release(80, 47);
  EXPECT_TRUE(SameXY(f.Points(water), {{30, 50}, {50, 50}, {80, 47}}));
  EXPECT_EQ(f.prompts.Calls().size(), 1u);
  f.D().OnDocumentChanged = nullptr;
  f.D().SetHostContext(&f.state);
}

TEST(SectionState, FiguresWorkInADrawingWithoutASection) {
  TSectionFixture f;
  f.D().SetHostContext(nullptr);
  f.DrawAndEnd("TSurface", {{10, 50}, {40, 50}, {60, 40}}, {70, 40});
  ASSERT_EQ(f.D().FigureCount(), 1);
  f.DrawAndEnd("TSoil", {{10, 30}, {60, 30}}, {70, 30});
  EXPECT_EQ(f.D().FigureCount(), 2);
  f.cad.SetTool(TDraftel::tkCreate, "TWaterPolyLine");
  f.Click(20, 45);  // no section to draw a water line against
  EXPECT_EQ(f.D().FigureCount(), 2);
  EXPECT_EQ(f.host.SelectToolCalls, 0);
  EXPECT_EQ(f.host.ParameterWrites, 0);
  f.D().Refresh();
  f.D().SetHostContext(&f.state);
}

}  // namespace
}  // namespace orv::test

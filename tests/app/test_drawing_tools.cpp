// The drawing-tool commands: each one's editing mode, layer, working-layer
// code and figure class; what "Soil surface", "Add grid" and "Draw Axis" look
// at first; and the section brought up to date before a tool starts.
#include <QAction>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/section/section_state.h"
#include "app/section/surface.h"
#include "app/ui/drawing_tools.h"
#include "app/ui/edit_modes.h"
#include "app/ui/working_layer.h"
#include "window_fixture.h"

namespace orv {
namespace {

using test::SectionWindowTest;
using test::WindowTest;

constexpr std::int32_t kUnchanged = -12345;  // a mode no command sets

// Runs the action even when it is disabled, as its command would run.
void Trigger(QAction* A) {
  const bool enabled = A->isEnabled();
  A->setEnabled(true);
  A->trigger();
  A->setEnabled(enabled);
}

TEST_F(WindowTest, EachDrawingToolSetsItsModeLayerCodeAndClass) {
  const struct {
    const char* Action;
    std::int32_t Mode;  // kUnchanged: the command keeps the mode
    const char* Layer;
    std::int32_t Code;  // -1: the command keeps the button's code
    const char* Class;
  } rows[] = {
      {"soil_surface1", emDrawPolygon, "surface", 3, "TSurface"},
      {"soillayer", emDrawPolygon, "soilprofile", 5, "TSoilProfile"},
      {"line_loads", emDrawLoad, "fortia", 15, "TFortio"},
      {"water", emDrawWater, "water", -1, "TWaterPolyLine"},
      {"Action4", kUnchanged, "centergrid", -1, "TCenters"},
      {"Action5", kUnchanged, "controlpoints", -1, "TControlPoint"},
      {"tangent_line", kUnchanged, "controlpoints", -1, "TTangentLine"},
      {"block_line", kUnchanged, "controlpoints", -1, "TBlockLine"},
      {"user_surface", kUnchanged, "controlpoints", -1, "TSpecificSurface"},
      {"draw_nails", kUnchanged, "water", -1, "TSoilNail"},
      {"Action1", kUnchanged, "tmpnodes", -1, "TAxis1"},
  };
  EXPECT_EQ(TDrawingTools::Tools().size(), std::size(rows));
  for (const auto& r : rows) {
    W().FEditMode = kUnchanged;
    W().WorkingLayer().ShowCode(TWorkingLayer::kUtilitiesCode);
    View().SetActiveLayer(0);
    Cad().SetTool(TDraftel::tkSelect, "");
    Trigger(Action(r.Action));
    EXPECT_EQ(W().FEditMode, r.Mode) << r.Action;
    EXPECT_EQ(ActiveLayerName(), r.Layer) << r.Action;
    EXPECT_EQ(W().WorkingLayer().Code(), r.Code < 0 ? TWorkingLayer::kUtilitiesCode : r.Code) << r.Action;
    EXPECT_EQ(Cad().ToolKind(), TDraftel::tkCreate) << r.Action;
    EXPECT_EQ(Cad().ToolClass(), r.Class) << r.Action;
  }
}

// One ground surface at a time: with one drawn, the command only ends the
// running tool, but the mode, layer and code are set all the same.
TEST_F(SectionWindowTest, SoilSurfaceWithASurfaceDrawnEndsTheTool) {
  Put(W().Layers().FLayerSurface, "surface", {{20, 100}, {200, 80}});
  Cad().SetTool(TDraftel::tkCreate, "TLine");
  Action("soil_surface1")->trigger();
  EXPECT_EQ(Cad().ToolKind(), TDraftel::tkSelect);
  EXPECT_EQ(W().FEditMode, emDrawPolygon);
  EXPECT_EQ(ActiveLayerName(), "surface");
  EXPECT_EQ(W().WorkingLayer().Code(), TWorkingLayer::kSurfaceCode);
  EXPECT_EQ(D().FigureCount(), 1);
}

// "Add grid" looks down from the top of the drawing: block marks above the
// last centre grid go (one undo step brings them back), the grid itself ends
// the command; without a grid every mark goes and the grid tool starts.
TEST_F(SectionWindowTest, AddGridTakesOutTheBlockMarksAboveTheLastGrid) {
  const struct {
    const char* Name;
    std::vector<std::string> Kinds;  // bottom up
    std::vector<std::string> Left;
    bool ToolStarts;
  } cases[] = {
      {"with a grid",
       {"left_block", "centers", "right_block", "soil", "left_block"},
       {"left_block", "centers", "soil"},
       false},
      {"without a grid", {"right_block", "soil", "left_block"}, {"soil"}, true},
  };
  for (const auto& c : cases) {
    D().ClearUndo();
    D().DeleteAllFigures();
    for (const std::string& k : c.Kinds) Put(0, k, {{10, 10}, {20, 20}});
    Cad().SetTool(TDraftel::tkSelect, "");
    Action("Action4")->trigger();
    std::vector<std::string> left;
    for (const auto& f : D().Figures()) left.push_back(f->FCaption);
    EXPECT_EQ(left, c.Left) << c.Name;
    EXPECT_EQ(ActiveLayerName(), "centergrid") << c.Name;
    EXPECT_EQ(Cad().ToolKind(), c.ToolStarts ? TDraftel::tkCreate : TDraftel::tkSelect) << c.Name;
    Action("ToolButton30")->trigger();  // "Undo actions"
    std::vector<std::string> back;
    for (const auto& f : D().Figures()) back.push_back(f->FCaption);
    EXPECT_EQ(back, c.Kinds) << c.Name;
  }
}

TEST_F(SectionWindowTest, DrawAxisTakesOutTheFirstAxesAndUndoBringsThemBack) {
  TFigure* first = Put(W().Layers().FLayerTmpNodes, "axes1", {{10, 10}, {50, 10}});
  Put(0, "soil", {{10, 20}, {50, 20}});
  TFigure* second = Put(W().Layers().FLayerTmpNodes, "axes1", {{10, 30}, {50, 30}});
  Action("Action1")->trigger();
  ASSERT_EQ(D().FigureCount(), 2);
  EXPECT_EQ(D().IndexOfFigure(first), -1);
  EXPECT_EQ(D().IndexOfFigure(second), 1);
  EXPECT_EQ(Cad().ToolClass(), "TAxis1");
  Action("ToolButton30")->trigger();
  EXPECT_EQ(D().IndexOfFigure(first), 0);
  EXPECT_EQ(D().FigureCount(), 3);
}

// A ground surface the section has not heard of (put in by code, or brought
// back by an undo) is the one the next tool works against.
TEST_F(SectionWindowTest, ToolsStartFromTheSectionAsTheFiguresStand) {
  Put<TSurface>(W().Layers().FLayerSurface, "", {{20, 100}, {120, 90}, {200, 80}});
  ASSERT_FALSE(State().HasSurface());
  Action("soillayer")->trigger();
  ASSERT_TRUE(State().HasSurface());
  EXPECT_EQ(State().SurfaceFirstPoint().x, 20.0);
  EXPECT_EQ(State().SurfaceLastPoint().y, 80.0);
  EXPECT_FALSE(State().SurfacePolygon().Empty());
}

}  // namespace
}  // namespace orv

// The drawing-tool commands: each one's editing mode, layer, working-layer
// code and figure class; the zoom and slice information modes they end; what
// "Soil surface", "Add grid" and "Draw Axis" look at first; the section
// brought up to date before a tool starts; and the search inputs drawn with
// their dialogs answered as a user would, after "Zoom area" too.
#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/section/centers.h"
#include "app/section/control_point.h"
#include "app/section/load.h"
#include "app/section/search_lines.h"
#include "app/section/section_kinds.h"
#include "app/section/section_state.h"
#include "app/section/soil_profile.h"
#include "app/section/soil_records.h"
#include "app/section/surface.h"
#include "app/ui/commands/drawing_tools.h"
#include "app/ui/commands/tool_windows.h"
#include "app/ui/dialogs/axes_dialog.h"
#include "app/ui/dialogs/control_point_coordinates.h"
#include "app/ui/dialogs/dimension_tool.h"
#include "app/ui/dialogs/distributed_load.h"
#include "app/ui/dialogs/grid_properties.h"
#include "app/ui/dialogs/info_dlg.h"
#include "app/ui/dialogs/projection_angles.h"
#include "app/ui/dialogs/text_tool.h"
#include "app/section/edit_modes.h"
#include "app/ui/parts/working_layer.h"
#include "app/ui/widgets/number_edit.h"
#include "cad/model/edit_selection.h"
#include "cad/model/selection.h"
#include "modal_answer.h"
#include "window_fixture.h"

namespace orv {
namespace {

using test::SectionWindowTest;
using test::WindowTest;

constexpr auto kUnchanged = static_cast<TEditMode>(-12345);  // a number that is no mode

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
    TEditMode Mode;  // kUnchanged: the command keeps the mode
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
      {"rich_text", kUnchanged, "tmpnodes", -1, "TRichText"},
      {"math_graph", kUnchanged, "tmpnodes", -1, "TMathGraph"},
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

// "Zoom area" and the slice information tool hold the window's mode until a
// command sets another: a drawing tool that has no mode of its own (and the
// dimension tool's draw buttons) ends them, and leaves every other mode as
// it was. "Draw text" with its window up takes the text tool's mode again.
TEST_F(WindowTest, DrawingToolsEndTheZoomAndSliceInformationModes) {
  const struct {
    TEditMode Before, After;
  } modes[] = {{emZoomArea, emIdle},
               {emSliceInfo, emIdle},
               {emIdle, emIdle},
               {emInserted, emInserted},
               {emTextInsert, emTextInsert}};
  Tdim& dim = W().ToolWindows().Dim();
  std::vector<std::pair<std::string, std::function<void()>>> starts;
  for (const TDrawingTools::TTool& tool : TDrawingTools::Tools())
    if (!tool.Mode) starts.emplace_back(tool.Action, [this, &tool] { Trigger(Action(tool.Action)); });
  starts.emplace_back("Draw horizontal dim line", [&dim] { dim.SpeedButton1->click(); });
  starts.emplace_back("Draw vertical dim line", [&dim] { dim.SpeedButton2->click(); });
  for (const auto& [name, start] : starts)
    for (const auto& m : modes) {
      W().FEditMode = m.Before;
      start();
      EXPECT_EQ(W().FEditMode, m.After) << name << " from mode " << m.Before;
      EXPECT_EQ(Cad().ToolKind(), TDraftel::tkCreate) << name;
    }

  Action("Drawtext1")->trigger();
  Ttext1& text = W().ToolWindows().Text1();
  ASSERT_TRUE(text.isVisible());
  ASSERT_EQ(W().FEditMode, emTextInsert);
  for (const bool modify : {false, true}) {
    if (modify) text.SpeedButton1->click();
    Action("zoom_area")->trigger();
    ASSERT_EQ(W().FEditMode, emZoomArea);
    Action("Drawtext1")->trigger();
    EXPECT_EQ(W().FEditMode, modify ? emTextEdit : emTextInsert);
  }
  text.close();
  EXPECT_EQ(W().FEditMode, emIdle);
}

// After "Zoom area" each drawing tool that keeps the window's mode draws as
// without it: the right click that ends the figure (here the last click of
// each) is the tool's, not the zoom tool's, and the figure is made. The user
// surface drawn so is the one "Fully specified" computes.
TEST_F(SectionWindowTest, AfterZoomAreaEveryDrawingToolMakesItsFigure) {
  const TWindowLayers& l = W().Layers();
  Put<TSurface>(l.FLayerSurface, "", {{20, 100}, {120, 100}, {200, 60}});
  Put<TSoilProfile>(l.FLayerSoilProfile, "", {{20, 100}, {120, 100}, {200, 60}, {200, 20}, {20, 20}})->FMaterial = 1;
  W().Project().Soils() = {SoilMaterialOfRecord("1;18;20;30;10;Clay;clRed;0;0")};
  ASSERT_TRUE(W().RebuildSection());
  // Clicks land on whole tens, so the user surface ends on the ground.
  View().SetGridStep(10);
  View().SetSnapToGrids(true);

  const struct {
    const char* Action;
    const char* Class;
    std::function<void()> Answer;  // the dialog the figure asks for
    std::vector<TDoublePoint> Clicks;  // the last one with the right button
  } tools[] = {
      {"Action4", "TCenters",
       [] { test::AnswerModal<Taxes_dlg>([](Taxes_dlg& d) { QTest::mouseClick(d.xibutton1, Qt::LeftButton); }); },
       {{60, 180}, {140, 130}}},
      {"Action5", "TControlPoint",
       [] { test::AnswerModal<TForm4>([](TForm4& d) { QTest::mouseClick(d.xibutton1, Qt::LeftButton); }); },
       {{150, 50}}},
      {"tangent_line", "TTangentLine", nullptr, {{40, 30}, {180, 30}}},
      {"block_line", "TBlockLine",
       [] { test::AnswerModal<TForm10>([](TForm10& d) { QTest::mouseClick(d.Xibutton1, Qt::LeftButton); }); },
       {{60, 50}, {150, 40}}},
      {"user_surface", "TSpecificSurface", nullptr, {{40, 100}, {80, 70}, {120, 60}, {160, 80}, {170, 90}}},
      {"draw_nails", "TSoilNail", nullptr, {{130, 80}, {170, 60}}},
      {"Action1", "TAxis1",
       [] { test::AnswerModal<Taxes1_dlg>([](Taxes1_dlg& d) { QTest::mouseClick(d.BitBtn1, Qt::LeftButton); }); },
       {{10, 10}, {210, 190}}},
      {"rich_text", "TRichText", nullptr, {{10, 200}, {50, 190}}},
      {"math_graph", "TMathGraph", nullptr, {{60, 200}, {100, 190}}},
  };
  std::size_t kept = 0;
  for (const TDrawingTools::TTool& tool : TDrawingTools::Tools()) kept += tool.Mode ? 0 : 1;
  EXPECT_EQ(std::size(tools), kept) << "a drawing tool that keeps the mode is left out";
  for (const auto& t : tools) {
    SCOPED_TRACE(t.Action);
    Action("zoom_area")->trigger();
    ASSERT_EQ(Cad().ToolKind(), TDraftel::tkZoomArea);
    Trigger(Action(t.Action));
    const std::int32_t before = D().FigureCount();
    if (t.Answer) t.Answer();
    for (std::size_t i = 0; i < t.Clicks.size(); ++i)
      Click(t.Clicks[i].x, t.Clicks[i].y, i + 1 == t.Clicks.size() ? Qt::RightButton : Qt::LeftButton);
    ASSERT_EQ(D().FigureCount(), before + 1);
    const TFigure* made = D().FigureAt(D().FigureCount() - 1);
    EXPECT_EQ(std::string(made->ClassName()), t.Class);
    EXPECT_EQ(made->FLayer, LayerOf(View().ActiveLayer()));
    EXPECT_NE(W().FEditMode, emZoomArea);
    W().SelectTool();
  }
  EXPECT_TRUE(FPrompts.Calls().empty());

  const TSpecificSurface* specific = nullptr;
  for (const auto& f : D().Figures())
    if (f->FCaption == kKindSpecific) specific = dynamic_cast<const TSpecificSurface*>(f.get());
  ASSERT_NE(specific, nullptr);
  EXPECT_EQ(specific->FPointCount, 4);
  Action("Fullyspecified1")->trigger();
  EXPECT_TRUE(FPrompts.Calls().empty()) << FPrompts.Calls().front().Text.toStdString();
  const QStringList lines = W().InfoDialog().Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.back().startsWith(QStringLiteral("Calculated FOS : "))) << lines.join("\n").toStdString();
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

// The window's Undo during the ground-surface tool ends the surface begun:
// no band follows the pointer and the next click begins a surface of its own.
TEST_F(SectionWindowTest, UndoDuringTheGroundSurfaceToolEndsTheSurfaceBegun) {
  Action("soil_surface1")->trigger();
  Click(20, 100);
  Click(100, 90);
  Move(150, 80);
  ASSERT_NE(Cad().ToolFigure(), nullptr);
  Action("ToolButton30")->trigger();  // "Undo actions"
  EXPECT_EQ(Cad().ToolFigure(), nullptr);
  EXPECT_EQ(Cad().ClickCount(), 0);
  EXPECT_EQ(Cad().ToolClass(), "TSurface");
  Click(60, 120);
  ASSERT_NE(Cad().ToolFigure(), nullptr);
  EXPECT_EQ(Cad().ClickCount(), 1);
  EXPECT_NEAR(Cad().ToolFigure()->ReadPoint(1).x, 60.0, 1.0);  // not the abandoned surface's 20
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

// A ground surface put in by code that reports its change, or brought back
// by an undo, is the one the next tool works against: the section followed
// the drawing's report, and taking up a tool scans the figures no more.
TEST_F(SectionWindowTest, ToolsStartFromTheSectionAsTheFiguresStand) {
  TSurface* surface = Put<TSurface>(W().Layers().FLayerSurface, "", {{20, 100}, {120, 90}, {200, 80}});
  ASSERT_FALSE(State().HasSurface());
  D().DocumentChanged(surface);
  ASSERT_TRUE(State().HasSurface());
  DeselectAll(D(), 0);
  surface->SelectFigure();
  FPrompts.AnswerMessage(TMsgResult::Yes);
  DeleteSelection(D());
  ASSERT_FALSE(State().HasSurface());
  Action("ToolButton30")->trigger();
  const std::int64_t scans = State().Rebuilds();
  Action("soillayer")->trigger();
  EXPECT_EQ(State().Rebuilds(), scans);
  ASSERT_TRUE(State().HasSurface());
  EXPECT_EQ(State().SurfaceFirstPoint().x, 20.0);
  EXPECT_EQ(State().SurfaceLastPoint().y, 80.0);
  EXPECT_FALSE(State().SurfacePolygon().Empty());
}

// ---------------------------------------------------------------------------
// The search inputs with their dialogs

using test::AnswerModal;

std::vector<std::int32_t> ControlPointNumbers(TDLDrawing& D) {
  std::vector<std::int32_t> out;
  for (const auto& f : D.Figures())
    if (auto* p = dynamic_cast<TControlPoint*>(f.get())) out.push_back(p->FNumber);
  return out;
}

TEST_F(SectionWindowTest, ControlPointsAreNumberedInTurnAndPlacedWhereTheDialogSays) {
  ASSERT_EQ(D().MapScale(), 50);
  Action("Action5")->trigger();
  for (int i = 0; i < 3; ++i) {
    AnswerModal<TForm4>([i](TForm4& d) {
      if (i == 2) {
        d.NumericEditor1->setText(QStringLiteral("10"));
        d.NumericEditor2->setText(QStringLiteral("5"));
      }
      QTest::mouseClick(d.xibutton1, Qt::LeftButton);
    });
    Click(60 + 30 * i, 150);
  }
  EXPECT_EQ(ControlPointNumbers(D()), (std::vector<std::int32_t>{1, 2, 3}));
  TFigure* third = D().FigureAt(D().FigureCount() - 1);
  EXPECT_EQ(third->FLayer, LayerOf(W().Layers().FLayerControlPoints));
  EXPECT_EQ(third->ReadPoint(1).x, 200);
  EXPECT_EQ(third->ReadPoint(1).y, 100);
  EXPECT_EQ(Cad().ToolClass(), "TControlPoint");

  // Cancel: no point, and the selection tool.
  AnswerModal<TForm4>([](TForm4& d) { d.xibutton2->click(); });
  Click(150, 150);
  EXPECT_EQ(ControlPointNumbers(D()).size(), 3u);
  EXPECT_EQ(Cad().ToolKind(), TDraftel::tkSelect);
}

// A control point at drawing x 100 shows 5.000 m at 1 : 50; the typed
// position moves it, and one undo takes the move back.
TEST_F(SectionWindowTest, AControlPointsPropertiesShowMetresAndTheEditIsOneUndoStep) {
  auto* point = static_cast<TControlPoint*>(D().AppendFigure(
      TVertex::Create<TControlPoint>(D().GetLayer(W().Layers().FLayerControlPoints), 100, 40, 1, &D())));
  QString shown;
  AnswerModal<TForm4>([&](TForm4& d) {
    shown = d.NumericEditor1->text();
    d.NumericEditor1->setText(QStringLiteral("6"));
    QTest::mouseClick(d.xibutton1, Qt::LeftButton);
  });
  ASSERT_TRUE(point->EditFigure());
  EXPECT_EQ(shown, QStringLiteral("5.000"));
  EXPECT_EQ(point->ReadPoint(1).x, 120);
  EXPECT_TRUE(D().Modified());
  Action("ToolButton30")->trigger();
  EXPECT_EQ(point->ReadPoint(1).x, 100);
}

// Pixels of colour C in the window's frame inside a world box.
int CountColour(TDLDrawBox& View, double X1, double Y1, double X2, double Y2, TColor C) {
  const QImage img = View.BackBuffer();
  double ax = X1, ay = Y1, bx = X2, by = Y2;
  View.WorldToScreen(ax, ay);
  View.WorldToScreen(bx, by);
  int n = 0;
  for (int x = static_cast<int>(std::min(ax, bx)); x <= static_cast<int>(std::max(ax, bx)); ++x)
    for (int y = static_cast<int>(std::min(ay, by)); y <= static_cast<int>(std::max(ay, by)); ++y)
      if (img.valid(x, y) && QColorToColor(img.pixelColor(x, y)) == C) ++n;
  return n;
}

TEST_F(SectionWindowTest, ALoadDrawnAboveTheGroundLiesOnItAndShowsRedArrowsWhenGrabbed) {
  Put<TSurface>(W().Layers().FLayerSurface, "", {{20, 100}, {120, 100}, {200, 60}});
  W().RebuildSection();
  Action("line_loads")->trigger();
  AnswerModal<TForm11>([](TForm11& d) {
    EXPECT_EQ(d.NumericEditor1->text(), QStringLiteral("0.00"));
    d.NumericEditor1->setText(QStringLiteral("12.5"));
    QTest::mouseClick(d.xibutton1, Qt::LeftButton);
  });
  Click(40, 105);
  Click(100, 105);
  Click(160, 85);
  Click(170, 85, Qt::RightButton);
  auto* load = dynamic_cast<TFortio*>(D().FigureAt(D().FigureCount() - 1));
  ASSERT_NE(load, nullptr);
  EXPECT_EQ(load->FCaption, "fortio");
  EXPECT_EQ(load->FLayer, LayerOf(W().Layers().FLayerLoads));
  EXPECT_EQ(load->FMagnitude1, 12.5);
  ASSERT_EQ(load->FPointCount, 3);
  EXPECT_EQ(load->ReadPoint(1).y, 100);
  EXPECT_EQ(load->ReadPoint(2).y, 100);
  const TDoublePoint third = load->ReadPoint(3);
  EXPECT_NEAR(third.y, 100 - (third.x - 120) * 0.5, 1e-9);  // on the sloping segment

  // In the select tool, away from a drawing mode: a grab shows the arrows red.
  W().SelectTool();
  W().FEditMode = emIdle;
  DeselectAll(D(), 0);
  D().Refresh();
  EXPECT_EQ(CountColour(View(), 45, 101, 95, 109, clRed), 0);
  EXPECT_GT(CountColour(View(), 45, 101, 95, 109, clBlue), 0);
  Click(70, 106);
  ASSERT_TRUE(load->FSelected);
  EXPECT_GT(CountColour(View(), 45, 101, 95, 109, clRed), 0);
}

TEST_F(SectionWindowTest, AGridCancelledLeavesNoFigureAndOneConfirmedTakesTheDialogsValues) {
  Action("Action4")->trigger();
  AnswerModal<Taxes_dlg>([](Taxes_dlg& d) { d.xibutton2->click(); });
  Click(60, 180);
  Click(140, 130);
  EXPECT_EQ(D().FigureCount(), 0);
  EXPECT_EQ(Cad().ToolKind(), TDraftel::tkSelect);

  Action("Action4")->trigger();
  AnswerModal<Taxes_dlg>([](Taxes_dlg& d) {
    d.NumericEditor2->setText(QStringLiteral("10"));
    QTest::mouseClick(d.xibutton1, Qt::LeftButton);
  });
  Click(60, 180);
  Click(140, 130);
  ASSERT_EQ(D().FigureCount(), 1);
  auto* grid = dynamic_cast<TCenters*>(D().FigureAt(0));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->FLayer, LayerOf(W().Layers().FLayerCenterGrid));
  EXPECT_EQ(grid->Properties(), (TGridProperties{20, 10, true, "Tahoma", 3.0}));
  EXPECT_EQ(Cad().ToolKind(), TDraftel::tkSelect);
}

TEST_F(SectionWindowTest, ABlockLineStartsFromTheProjectionAnglesDialogsValues) {
  Action("block_line")->trigger();
  TBlockLineProperties shown;
  AnswerModal<TForm10>([&](TForm10& d) {
    shown = {static_cast<std::int32_t>(d.NumericEditor7->Value()), static_cast<std::int32_t>(d.NumericEditor1->Value()),
             static_cast<std::int32_t>(d.NumericEditor2->Value()), static_cast<std::int32_t>(d.NumericEditor4->Value()),
             static_cast<std::int32_t>(d.NumericEditor5->Value())};
    QTest::mouseClick(d.Xibutton1, Qt::LeftButton);
  });
  Click(150, 60);
  Click(60, 70);
  EXPECT_EQ(shown, (TBlockLineProperties{2, 95, 165, 15, 85}));
  auto* line = dynamic_cast<TBlockLine*>(D().FigureAt(D().FigureCount() - 1));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Properties(), (TBlockLineProperties{2, 95, 165, 15, 85}));
  EXPECT_EQ(Cad().ToolClass(), "TBlockLine");
}

}  // namespace
}  // namespace orv

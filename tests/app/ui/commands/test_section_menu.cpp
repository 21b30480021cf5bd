// The right-click menu of the section layers: which layer gets which items,
// no menu without a selection or on other layers, and deletions that ask once
// and are one undo step.
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/section/centers.h"
#include "app/section/load.h"
#include "app/section/section_state.h"
#include "app/section/soil_profile.h"
#include "app/section/surface.h"
#include "app/section/water_line.h"
#include "app/ui/commands/section_events.h"
#include "app/ui/commands/section_menu.h"
#include "app/ui/dialogs/distributed_load.h"
#include "app/ui/dialogs/grid_properties.h"
#include "app/ui/widgets/number_edit.h"
#include "cad/model/selection.h"
#include "modal_answer.h"
#include "window_fixture.h"

namespace orv {
namespace {

using test::SectionWindowTest;

class SectionMenuTest : public SectionWindowTest {
 protected:
  TSectionMenu& M() { return W().SectionEvents().Menu(); }
  // The menu's items, separators as "-".
  std::vector<std::string> Items() {
    std::vector<std::string> items;
    for (QAction* a : M().Menu()->actions()) items.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    return items;
  }
  QAction* Item(int Position) { return M().Menu()->actions().at(Position); }
  void TearDown() override {
    M().Menu()->hide();
    SectionWindowTest::TearDown();
  }
};

// The ground surface's menu: one item; No keeps the surface, Yes takes it
// and its soil region out, and one Undo brings both back.
TEST_F(SectionMenuTest, SurfaceMenuDeletesTheSurfaceOnYesAndUndoBringsItBack) {
  TSurface* surface = Put<TSurface>(W().Layers().FLayerSurface, "", {{20, 100}, {110, 90}, {200, 80}});
  Put<TWaterPolyLine>(W().Layers().FLayerWater, "", {{20, 95}, {200, 85}});
  W().RebuildSection();
  View().SetActiveLayer(W().Layers().FLayerSurface);

  Click(65, 95, Qt::RightButton);
  ASSERT_TRUE(surface->FSelected);
  EXPECT_TRUE(M().Menu()->isVisible());
  EXPECT_EQ(Items(), (std::vector<std::string>{"Delete soil surface"}));
  FPrompts.AnswerMessage(TMsgResult::No);
  Item(0)->trigger();
  ASSERT_EQ(FPrompts.Calls().size(), 1u);
  EXPECT_EQ(FPrompts.Calls()[0].Caption, QStringLiteral("Message"));
  EXPECT_EQ(FPrompts.Calls()[0].Text, QStringLiteral("Are you sure you wish to delete the soil surface?"));
  EXPECT_EQ(FPrompts.Calls()[0].Buttons, TMsgButtons::YesNo);
  EXPECT_EQ(D().IndexOfFigure(surface), 0);

  M().Menu()->hide();
  Click(65, 95, Qt::RightButton);
  FPrompts.AnswerMessage(TMsgResult::Yes);
  Item(0)->trigger();
  EXPECT_EQ(FPrompts.Calls().size(), 2u);  // asked once more, by the menu only
  EXPECT_EQ(D().IndexOfFigure(surface), -1);
  EXPECT_EQ(D().FigureCount(), 1);
  EXPECT_FALSE(State().HasSurface());
  EXPECT_TRUE(State().SurfacePolygon().Empty());

  Action("ToolButton30")->trigger();  // "Undo actions"
  EXPECT_EQ(D().IndexOfFigure(surface), 0);
  EXPECT_TRUE(State().HasSurface());
  EXPECT_FALSE(State().SurfacePolygon().Empty());
  EXPECT_FALSE(State().WaterPolygon().Empty());
}

TEST_F(SectionMenuTest, NoMenuWithoutASelectionOrOnOtherLayers) {
  Put(W().Layers().FLayerWater, "water", {{20, 100}, {200, 80}});
  // On the surface layer a click on nothing selects nothing.
  View().SetActiveLayer(W().Layers().FLayerSurface);
  Click(100, 150, Qt::RightButton);
  EXPECT_FALSE(AnySelected(D()));
  EXPECT_FALSE(M().Menu()->isVisible());
  // On the water layer the line is selected, but the layer has no menu.
  View().SetActiveLayer(W().Layers().FLayerWater);
  Click(110, 90, Qt::RightButton);
  EXPECT_TRUE(AnySelected(D()));
  EXPECT_FALSE(M().Menu()->isVisible());
  EXPECT_EQ(M().Kind(), TSectionMenu::TKind::None);
  EXPECT_EQ(FPrompts.Calls().size(), 0u);
}

// Each section layer's menu, built for the active layer at the right click;
// the soil-profile menu has an item per soil material ("k. description",
// the description decoded from the project's code page). Items that edit
// a figure of a class not in the drawing change nothing.
TEST_F(SectionMenuTest, EachSectionLayerHasItsMenu) {
  W().Project().Soils() = {test::Soil("18.00", "20.00", "30.00", "5.00"),
                test::Soil("19.00", "21.00", "32.00", "0.00", "Sand", "clYellow"),
                test::Soil("22.00", "23.00", "40.00", "50.00", "\xC1\xF1\xE3\xE9\xEB\xEF\xF2", "clGray")};
  const TWindowLayers& l = W().Layers();
  const struct {
    std::int32_t Layer;
    const char* Kind;
    std::vector<std::string> Items;
  } rows[] = {
      {l.FLayerSoilProfile,
       "soilprofile",
       {"Delete soil profile", "-", "1. Clay", "2. Sand", "3. \xCE\x91\xCF\x81\xCE\xB3\xCE\xB9\xCE\xBB\xCE\xBF\xCF\x82",
        "-", "Properties"}},
      {l.FLayerSurface, "surface", {"Delete soil surface"}},
      {l.FLayerLoads, "fortio", {"Delete distributed load", "-", "Properties"}},
      {l.FLayerCenterGrid, "centers", {"Delete centers grid", "-", "Properties"}},
  };
  for (const auto& r : rows) {
    D().ClearUndo();
    D().DeleteAllFigures();
    TFigure* f = Put(r.Layer, r.Kind, {{20, 150}, {200, 150}});
    View().SetActiveLayer(r.Layer);
    M().Menu()->hide();
    Click(100, 150, Qt::RightButton);
    ASSERT_TRUE(f->FSelected) << r.Kind;
    EXPECT_TRUE(M().Menu()->isVisible()) << r.Kind;
    EXPECT_EQ(Items(), r.Items) << r.Kind;
    const TDoublePointArr before = f->CopyPoints();
    for (int i = 1; i < static_cast<int>(r.Items.size()); ++i)
      if (r.Items[static_cast<std::size_t>(i)] != "-") Item(i)->trigger();
    EXPECT_EQ(D().FigureCount(), 1) << r.Kind;
    EXPECT_EQ(f->CopyPoints().size(), before.size()) << r.Kind;
    EXPECT_EQ(D().UndoList().size(), 0u) << r.Kind;
  }
  EXPECT_EQ(FPrompts.Calls().size(), 0u);
}

// "Properties" of a load and of the grid: their dialogs show the figure's
// values, OK takes what was typed, and one Undo takes it back.
TEST_F(SectionMenuTest, PropertiesOfALoadAndOfTheGridEditThemInOneUndoStep) {
  const TWindowLayers& l = W().Layers();
  auto* load = Put<TFortio>(l.FLayerLoads, "fortio", {{20, 150}, {200, 150}});
  load->FMagnitude1 = 5.0;
  View().SetActiveLayer(l.FLayerLoads);
  Click(100, 155, Qt::RightButton);
  ASSERT_TRUE(load->FSelected);
  ASSERT_EQ(M().Kind(), TSectionMenu::TKind::Loads);
  test::AnswerModal<TForm11>([](TForm11& d) {
    EXPECT_EQ(d.NumericEditor1->text(), QStringLiteral("5.00"));
    d.NumericEditor1->setText(QStringLiteral("8"));
    QTest::mouseClick(d.xibutton1, Qt::LeftButton);
  });
  Item(2)->trigger();
  EXPECT_EQ(load->FMagnitude1, 8.0);
  Action("ToolButton30")->trigger();
  EXPECT_EQ(load->FMagnitude1, 5.0);

  M().Menu()->hide();
  DeselectAll(D(), 0);
  auto* grid = static_cast<TCenters*>(D().AppendFigure(TRectangle::Create<TCenters>(
      1, 60, 100, 160, 60, psSolid, clNavy, bsClear, clWhite, D().GetLayer(l.FLayerCenterGrid), 1, &D())));
  grid->FCaption = "centers";
  grid->SetProperties({5, 5, true, "Tahoma", 3.0});
  View().SetActiveLayer(l.FLayerCenterGrid);
  Click(110, 80, Qt::RightButton);  // inside the grid
  ASSERT_TRUE(grid->FSelected);
  ASSERT_EQ(M().Kind(), TSectionMenu::TKind::CenterGrid);
  test::AnswerModal<Taxes_dlg>([](Taxes_dlg& d) {
    EXPECT_EQ(d.NumericEditor1->text(), QStringLiteral("5"));
    d.NumericEditor1->setText(QStringLiteral("7"));
    QTest::mouseClick(d.xibutton1, Qt::LeftButton);
  });
  Item(2)->trigger();
  EXPECT_EQ(grid->FXIntervals, 7);
  Action("ToolButton30")->trigger();
  EXPECT_EQ(grid->FXIntervals, 5);
  EXPECT_EQ(FPrompts.Calls().size(), 0u);
}

// A material item gives the soil profile under the click that material.
TEST_F(SectionMenuTest, MaterialItemGivesTheProfileItsMaterial) {
  W().Project().Soils() = {test::Soil("18.00", "20.00", "30.00", "5.00"),
                test::Soil("19.00", "21.00", "32.00", "0.00", "Sand", "clYellow"),
                test::Soil("22.00", "23.00", "40.00", "50.00", "Rock", "clGray")};
  auto* profile =
      Put<TSoilProfile>(W().Layers().FLayerSoilProfile, "", {{40, 60}, {160, 60}, {160, 90}, {40, 90}});
  View().SetActiveLayer(W().Layers().FLayerSoilProfile);
  D().SetModified(false);
  Click(100, 75, Qt::RightButton);
  ASSERT_TRUE(profile->FSelected);
  ASSERT_EQ(Items().size(), 7u);
  EXPECT_EQ(Items()[3], "2. Sand");
  Item(3)->trigger();
  EXPECT_EQ(profile->FMaterial, 2);
  EXPECT_TRUE(D().Modified());
  EXPECT_EQ(FPrompts.Calls().size(), 0u);
}

// A deletion from the menu asks its own question once (the questions of the
// user's deletions are not asked again), takes every selected figure (the
// surface menu the first only) and is one undo step.
TEST_F(SectionMenuTest, MenuDeletionAsksOnceAndIsOneUndoStep) {
  const TWindowLayers& l = W().Layers();
  const struct {
    std::int32_t Layer;
    const char* Kind;
    const char* Question;
    int Left;
  } rows[] = {
      {l.FLayerSoilProfile, "soilprofile", "Are you sure you wish to delete the selected layer?", 0},
      {l.FLayerLoads, "fortio", "Are you sure you wish to delete the selected load?", 0},
      {l.FLayerCenterGrid, "centers", "Are you sure you wish to delete the grid?", 0},
      {l.FLayerSurface, "surface", "Are you sure you wish to delete the soil surface?", 1},
  };
  for (const auto& r : rows) {
    D().ClearUndo();
    D().DeleteAllFigures();
    FPrompts.Clear();
    Put(r.Layer, r.Kind, {{20, 150}, {200, 150}})->SelectFigure();
    Put(r.Layer, r.Kind, {{20, 160}, {200, 160}})->SelectFigure();
    View().SetActiveLayer(r.Layer);
    ASSERT_NE(M().Build(), TSectionMenu::TKind::None) << r.Kind;
    FPrompts.AnswerMessage(TMsgResult::Yes);
    Item(0)->trigger();
    ASSERT_EQ(FPrompts.Calls().size(), 1u) << r.Kind;
    EXPECT_EQ(FPrompts.Calls()[0].Text, QString::fromLatin1(r.Question)) << r.Kind;
    EXPECT_EQ(D().FigureCount(), r.Left) << r.Kind;
    EXPECT_EQ(D().UndoList().size(), 1u) << r.Kind;
    Action("ToolButton30")->trigger();
    EXPECT_EQ(D().FigureCount(), 2) << r.Kind;
  }
}

}  // namespace
}  // namespace orv

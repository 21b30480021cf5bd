// The working layer: the items of the "Select working layer" menu and the
// button itself, which remembers the chosen layer by the code it shows.
#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include "app/section/edit_modes.h"
#include "app/ui/parts/working_layer.h"
#include "cad/model/insertion.h"
#include "cad/figures/line.h"
#include "window_fixture.h"

namespace orv {
namespace {

class WorkingLayerTest : public test::WindowTest {
 protected:
  // One selected line on "surface" and one on "water", with "surface" active
  // and the line tool running.
  void SetUp() override {
    WindowTest::SetUp();
    FOnSurface = AddLine(D(), W().Layers().FLayerSurface, 1, 10, 10, 60, 10, 0, clBlack, 0, true);
    FOnWater = AddLine(D(), W().Layers().FLayerWater, 1, 10, 30, 60, 30, 0, clBlack, 0, true);
    View().SetActiveLayer(W().Layers().FLayerSurface);
    Cad().SetTool(TDraftel::tkCreate, "TLine");
  }
  TFigure* FOnSurface = nullptr;
  TFigure* FOnWater = nullptr;
};

TEST_F(WorkingLayerTest, EachMenuItemActivatesItsLayerAndShowsItsCode) {
  const struct {
    const char* item;
    const char* layer;
    std::int32_t code;
  } items[] = {
      {"Soilsurfacelayer1", "surface", 3},   {"Soillayer2", "soilprofile", 5},
      {"Loadlayer1", "fortia", 15},           {"Waterlevel2", "water", 10},
      {"ControlPointslayer1", "controlpoints", 1}, {"Gridlayer1", "centergrid", 0},
      {"Utilitiesdata1", "tmpnodes", 2},
  };
  for (const auto& i : items) {
    Cad().SetTool(TDraftel::tkCreate, "TLine");
    Action(i.item)->trigger();
    EXPECT_EQ(ActiveLayerName(), i.layer) << i.item;
    EXPECT_EQ(W().WorkingLayer().Code(), i.code) << i.item;
    EXPECT_EQ(Cad().ToolKind(), TDraftel::tkSelect) << i.item;
  }
  // The menu lists them in this order with one separator before "Utilities data".
  const QList<QAction*> menu = W().Actions().Menu("PopupMenu1")->actions();
  ASSERT_EQ(menu.size(), 8);
  EXPECT_TRUE(menu[6]->isSeparator());
  EXPECT_EQ(menu[2]->text().toStdString(), "Loads layer");
}

TEST_F(WorkingLayerTest, LoadsLayerDeselectsTheActiveLayersFiguresEndsTheToolAndShowsFifteen) {
  Action("Loadlayer1")->trigger();
  // Deselected on the layer that was active, before the change; the other layer keeps its selection.
  EXPECT_FALSE(FOnSurface->FSelected);
  EXPECT_TRUE(FOnWater->FSelected);
  EXPECT_EQ(Cad().ToolKind(), TDraftel::tkSelect);
  EXPECT_EQ(ActiveLayerName(), "fortia");
  EXPECT_EQ(W().WorkingLayer().Code(), 15);
}

TEST_F(WorkingLayerTest, ButtonWithTheUtilitiesCodeDeselectsAllEndsTheToolAndKeepsTheLayer) {
  ASSERT_EQ(W().WorkingLayer().Code(), TWorkingLayer::kUtilitiesCode);
  W().FEditMode = emZoomArea;
  Action("ToolButton3")->trigger();
  EXPECT_EQ(W().FEditMode, emIdle);
  EXPECT_FALSE(FOnSurface->FSelected);
  EXPECT_FALSE(FOnWater->FSelected);
  EXPECT_EQ(Cad().ToolKind(), TDraftel::tkSelect);
  EXPECT_EQ(ActiveLayerName(), "surface");
}

TEST_F(WorkingLayerTest, ButtonReturnsToTheLayerOfItsCode) {
  Action("Soillayer2")->trigger();
  View().SetActiveLayer(W().Layers().FLayerWater);
  Cad().SetTool(TDraftel::tkCreate, "TLine");
  Action("ToolButton3")->trigger();
  EXPECT_EQ(ActiveLayerName(), "soilprofile");
  EXPECT_EQ(Cad().ToolKind(), TDraftel::tkSelect);
  EXPECT_FALSE(FOnWater->FSelected);
  EXPECT_EQ(W().WorkingLayer().Code(), 5);
}

}  // namespace
}  // namespace orv

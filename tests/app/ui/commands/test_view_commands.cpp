// The window's view commands: the grid and snap toggles with their pressed
// buttons, the zoom commands and the picture tools.
#include <QAction>
#include <QToolButton>

#include <gtest/gtest.h>

#include "app/ui/commands/view_commands.h"
#include "app/section/edit_modes.h"
#include "window_fixture.h"

namespace orv {
namespace {

using test::WindowTest;

// Runs the view's commands through their actions and tool buttons and reads the outcome back from
// the view, the editor and the window's edit mode. The view holds the state: buttons are compared
// with its getters, and zoom commands with the scale it reports afterwards. The grid test goes
// further and counts pixels in the back buffer. The rounding of a zoom step is checked first as
// plain arithmetic, then through the actions, where the view's setter has the last word.
TEST_F(WindowTest, TogglesFlipTheViewAndTheirButtonsFollowTheView) {
  const struct {
    const char* action;
    bool (TDLDrawBox::*get)() const;
    void (TDLDrawBox::*set)(bool);
  } toggles[] = {
      {"show_grid", &TDLDrawBox::Grids, &TDLDrawBox::SetGrids},
      {"snap_grid", &TDLDrawBox::SnapToGrids, &TDLDrawBox::SetSnapToGrids},
      {"Snap_nearest", &TDLDrawBox::SnapToNearPoint, &TDLDrawBox::SetSnapToNearPoint},
  };
  // Only the states count here (the grid's picture has a test of its own): no repaints.
  View().SetRepaintEnabled(false);
  for (const auto& t : toggles) {
    QToolButton* button = W().Actions().Button(t.action);
    ASSERT_NE(button, nullptr) << t.action;
    const bool before = (View().*t.get)();
    EXPECT_EQ(button->isChecked(), before) << t.action;
    button->click();
    EXPECT_EQ((View().*t.get)(), !before) << t.action;
    EXPECT_EQ(button->isChecked(), !before) << t.action;
    // The click left the setting at !before, so triggering the action must bring it back: both
    // routes flip the same state.
    Action(t.action)->trigger();
    EXPECT_EQ((View().*t.get)(), before) << t.action;
    EXPECT_EQ(button->isChecked(), before) << t.action;
    // Changed by something else, the button still shows the view's state.
    (View().*t.set)(!before);
    EXPECT_EQ(button->isChecked(), !before) << t.action;
  }
}

TEST_F(WindowTest, ShowGridPutsTheGridPointsOnThePage) {
  W().resize(900, 700);
  W().show();
  // Lets the pending show and resize events run, so that "zoompage" fits the page to the final
  // surface size.
  QApplication::processEvents();
  Action("zoompage")->trigger();
  const QColor grid(227, 224, 213);
  auto gridPixels = [&] {
    const QImage frame = View().BackBuffer();
    // WorldToScreen converts its arguments in place. World y grows upwards and screen y downwards,
    // so y0 starts as the larger value (60) to become the smaller row; the other way round the
    // loop would be empty and count 0.
    double x0 = 20, y0 = 60, x1 = 60, y1 = 20;  // a 40 x 40 mm patch of the page
    View().WorldToScreen(x0, y0);
    View().WorldToScreen(x1, y1);
    int n = 0;
    for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y)
      for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x)
        if (frame.pixelColor(x, y) == grid) ++n;
    return n;
  };
  // No pixel of the patch has the grid's colour beforehand, so those counted next come from the
  // grid.
  EXPECT_EQ(gridPixels(), 0);
  Action("show_grid")->trigger();
  // 40 mm hold about 40 points each way; 39 leaves room for a row and a column lost to rounding at
  // the edges.
  EXPECT_GE(gridPixels(), 39 * 39);  // a point every millimetre
  Action("show_grid")->trigger();
  EXPECT_EQ(gridPixels(), 0);
}

// 25 x 0.9 = 22.5 gives 22, where rounding halves up would give 23. At 4 both directions stand
// still, since 3.6 and 4.4 round back to 4.
TEST(ZoomStep, TenPercentStepsRoundHalfToEven) {
  const struct {
    std::int32_t zoom;
    double factor;
    std::int32_t want;
  } cases[] = {
      {100, 0.9, 90}, {90, 0.9, 81}, {81, 0.9, 73}, {73, 0.9, 66},  // 72.9, 65.7
      {4, 0.9, 4},    {5, 1.1, 6},   {4, 1.1, 4},                   // 3.6, 5.5 and 4.4
      {15, 0.9, 14},  {25, 0.9, 22},                                // halves go to the even neighbour
      {3000, 1.1, 3300},                                            // which the view's setter refuses
  };
  for (const auto& c : cases)
    EXPECT_EQ(TViewCommands::ZoomStep(c.zoom, c.factor), c.want) << c.zoom << " x " << c.factor;
}

TEST_F(WindowTest, ZoomInAndOutStepThroughTheViewsSetter) {
  ASSERT_EQ(View().ZoomScale(), 100);
  std::vector<std::int32_t> seen;
  // Each step starts from the rounded scale before it: 81 x 0.9 = 72.9 becomes 73, then 73 x 0.9 =
  // 65.7 becomes 66.
  for (int i = 0; i < 4; ++i) {
    Action("zoom_out")->trigger();
    seen.push_back(View().ZoomScale());
  }
  EXPECT_EQ(seen, (std::vector<std::int32_t>{90, 81, 73, 66}));
  View().SetZoomScale(4);
  Action("zoom_out")->trigger();
  EXPECT_EQ(View().ZoomScale(), 4);
  View().SetZoomScale(5);
  Action("zoom_in")->trigger();
  EXPECT_EQ(View().ZoomScale(), 6);
  View().SetZoomScale(3000);
  // The step asks for 3300, but the view stays at 3000.
  Action("zoom_in")->trigger();
  EXPECT_EQ(View().ZoomScale(), 3000);
}

TEST_F(WindowTest, ZoomAreaStartsTheEditorsZoomToolAndZoomPageFitsThePage) {
  Action("zoom_area")->trigger();
  EXPECT_EQ(W().FEditMode, emZoomArea);
  EXPECT_EQ(Cad().ToolKind(), TDraftel::tkZoomArea);

  W().resize(1000, 700);
  W().show();
  QApplication::processEvents();
  // A large zoom to start from, so that a smaller scale afterwards shows the command took effect.
  View().SetZoomScale(400);
  Action("zoompage")->trigger();
  const std::int32_t fitted = View().ZoomScale();
  EXPECT_LT(fitted, 400);
  // The whole page lies on the surface.
  double x0 = 0, y0 = View().WorkHeight(), x1 = View().WorkWidth(), y1 = 0;
  View().WorldToScreen(x0, y0);
  View().WorldToScreen(x1, y1);
  // The differences are the page's width and height in pixels, wherever the page is placed on the
  // surface.
  EXPECT_LE(x1 - x0, View().SurfaceWidth());
  EXPECT_LE(y1 - y0, View().SurfaceHeight());
  // Fitting again from another zoom gives the same zoom.
  View().SetZoomScale(25);
  Action("zoompage")->trigger();
  EXPECT_EQ(View().ZoomScale(), fitted);
}

TEST_F(WindowTest, PictureAndMagicWandButtonsStartTheirTools) {
  const struct {
    const char* action;
    std::int32_t kind;
  } tools[] = {{"insert_picture", TDraftel::tkPicture}, {"magic_wand", TDraftel::tkMagicWand}};
  for (const auto& t : tools) {
    // Puts another tool and emZoomArea in force before each round, so the kind and emIdle checked
    // below must come from the button.
    Action("zoom_area")->trigger();
    QToolButton* button = W().Actions().Button(t.action);
    ASSERT_NE(button, nullptr) << t.action;
    button->click();
    EXPECT_EQ(Cad().ToolKind(), t.kind) << t.action;
    EXPECT_EQ(W().FEditMode, emIdle) << t.action;
  }
}

}  // namespace
}  // namespace orv

// The editing tools' figures: the clicks of each tool hand one command with
// its arguments to the drawing and make no figure; the calibration bar's label.
#include "cad/figures/tool_figures.h"

#include <gtest/gtest.h>

#include <QColor>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tests/cad/figures/fake_drawing.h"
#include "tests/cad/figures/view_drawing.h"

namespace orv {
namespace {

using test::TFakeDrawing;
using test::TViewDrawing;

constexpr double kPi = std::numbers::pi;

struct ToolCase {
  const char* Label;
  const TFigureClass& Class;
  std::vector<TDoublePoint> Clicks;
  std::string Command;
  std::vector<double> Args;
  bool Straight = false;
  TShiftState Shift = 0;
};

// The editor's protocol: the first click makes the band (step 1), a move
// before each further click, the finishing click, then the class's figure.
TEST(ToolFigures, EachToolHandsItsCommandWithTheGivenPoints) {
  const TDoublePoint O = DoublePoint(0, 0);
  const ToolCase cases[] = {
      {"move", TMove::Class(), {DoublePoint(10, 10), DoublePoint(15, 7)}, "MoveSelection", {5, -3}},
      {"duplicate", TDuplicate::Class(), {DoublePoint(10, 10), DoublePoint(15, 7)}, "DuplicateSelection", {5, -3}},
      {"as curves", TDuplicateAsBezier::Class(), {DoublePoint(1, 1), DoublePoint(0, 4)}, "DuplicateAsBezier",
       {-1, 3}},
      {"knife", TKnife::Class(), {DoublePoint(1, 2), DoublePoint(3, 4)}, "KnifeCutSelection", {1, 2, 3, 4}},
      {"calibrate", TCalibrate::Class(), {DoublePoint(0, 0), DoublePoint(3, 4)}, "CalibrateLayer", {0, 0, 3, 4, 0}},
      {"rotate left", TRotate::Class(), {O, DoublePoint(1, 0), DoublePoint(0, 1)}, "RotateSelection", {0, 0, kPi / 2}},
      {"rotate right", TRotate::Class(), {O, DoublePoint(0, 1), DoublePoint(1, 0)}, "RotateSelection",
       {0, 0, -kPi / 2}},
      // The reference is taken as -pi + a, the turned direction stays at pi - a: 2 pi - 2a (a = atan 0.01).
      {"rotate across pi", TRotate::Class(), {O, DoublePoint(-1, -0.01), DoublePoint(-1, 0.01)}, "RotateSelection",
       {0, 0, 2 * kPi - 2 * std::atan(0.01)}},
      {"polar array", TArrayPol::Class(), {DoublePoint(2, 3), DoublePoint(3, 3), DoublePoint(2, 4)},
       "ArrayPolarSelection", {2, 3, kPi / 2}},
      // 1 + 3.5 columns round to 4 (half to even).
      {"array", TArrayRect::Class(),
       {O, DoublePoint(10, 0), DoublePoint(0, 5), DoublePoint(35, 0), DoublePoint(0, 20)},
       "ArrayRectSelection", {4, 5, 10, 5}},
      {"array, column step at the origin", TArrayRect::Class(),
       {O, DoublePoint(0, 3), DoublePoint(0, 5), DoublePoint(35, 0), DoublePoint(0, 20)},
       "ArrayRectSelection", {1, 5, 0, 5}},
      {"mirror", TMirror::Class(), {O, DoublePoint(10, 3)}, "MirrorSelection", {0, 0, 10, 3, 0}},
      {"straight mirror, horizontal", TMirror::Class(), {O, DoublePoint(10, 3)}, "MirrorSelection",
       {0, 0, 10, 0, 0}, true},
      {"straight mirror, vertical", TMirror::Class(), {O, DoublePoint(3, 10)}, "MirrorSelection", {0, 0, 0, 10, 0},
       true},
      {"mirror with Shift", TMirror::Class(), {O, DoublePoint(10, 3)}, "MirrorSelection", {0, 0, 10, 3, 1}, false,
       ssShift | ssLeft},
  };
  for (const ToolCase& c : cases) {
    SCOPED_TRACE(c.Label);
    TFakeDrawing D;
    D.MouseShift = c.Shift;
    std::unique_ptr<TFigure> band = c.Class.CreateRubberBand(c.Clicks[0].x, c.Clicks[0].y);
    ASSERT_TRUE(band);
    EXPECT_FALSE(band->FPermanent);
    EXPECT_EQ(band->FLayer, nullptr);
    // A tool's band is no kind of figure of its own to the user.
    EXPECT_EQ(band->GetTypeName(), "Figure");
    if (auto* m = dynamic_cast<TMirror*>(band.get())) m->FStraight = c.Straight ? 1 : 0;
    bool done = band->RubberBandClick(1, c.Clicks[0].x, c.Clicks[0].y);
    for (std::size_t i = 1; i < c.Clicks.size(); ++i) {
      EXPECT_FALSE(done);
      const auto step = static_cast<std::int32_t>(i);
      band->RubberBandMove(step, c.Clicks[i].x + 1, c.Clicks[i].y + 1);  // passing through elsewhere
      band->RubberBandMove(step, c.Clicks[i].x, c.Clicks[i].y);
      done = band->RubberBandClick(step + 1, c.Clicks[i].x, c.Clicks[i].y);
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(c.Class.CreateFromRubberBand(&D, D.LayerAt(0), *band), nullptr);
    ASSERT_EQ(D.ToolCalls.size(), 1u);
    EXPECT_EQ(D.ToolCalls[0].Name, c.Command);
    ASSERT_EQ(D.ToolCalls[0].Args.size(), c.Args.size());
    for (std::size_t i = 0; i < c.Args.size(); ++i) EXPECT_NEAR(D.ToolCalls[0].Args[i], c.Args[i], 1e-12) << i;
  }
}

TEST(ToolFigures, ClicksAtOtherStepsChangeNothing) {
  auto band = TMove::Class().CreateRubberBand(1, 1);
  EXPECT_FALSE(band->RubberBandClick(3, 9, 9));
  band->RubberBandMove(2, 9, 9);
  EXPECT_EQ(band->ReadPoint(2).x, 1.0);
  auto rotate = TRotate::Class().CreateRubberBand(0, 0);
  EXPECT_FALSE(rotate->RubberBandClick(4, 9, 9));
  EXPECT_EQ(static_cast<TRotate&>(*rotate).RotationAngle(), 0.0);
}

// Pixels of the picture left of x = 150 and below the bar's middle that are not white.
int LabelPixels(TViewDrawing& D) {
  int n = 0;
  for (int y = 101; y < 125; ++y)
    for (int x = 103; x < 160; ++x)
      if (D.At(x, y) != QColor(Qt::white)) ++n;
  return n;
}

TEST(ToolFigures, TheCalibrationLabelShowsOnlyOnceTheBarHasALength) {
  TViewDrawing D;
  // A vertical bar through (50, 50): its middle is pixel (100, 100).
  auto bar = TCalibrate::Class().CreateRubberBand(50, 50);
  bar->DrawFigure(D.View, 0);
  EXPECT_EQ(LabelPixels(D), 0);
  bar->DrawFigure(D.View, 0);  // XOR: drawn again it is gone
  bar->WritePoint(1, DoublePoint(50, 20));
  bar->WritePoint(2, DoublePoint(50, 80));
  bar->DrawFigure(D.View, 0);
  EXPECT_GT(LabelPixels(D), 10);
  EXPECT_EQ(std::string(CalibrationUnitName(CalibrationUnit)), "nm");
  // The bar itself in XOR lime over white, and its end ticks.
  EXPECT_EQ(D.At(100, 70), QColor(255, 0, 255));
  EXPECT_EQ(D.At(104, 160), QColor(255, 0, 255));
}

}  // namespace
}  // namespace orv

// Further probes of the rendering engine: background mode of dashed outlines
// drawn after a solid brush, and other pixel rules checked on small images.
#include "cad/base/render/shapes.h"
#include "tests/cad/base/render/render_test_util.h"

#include <gtest/gtest.h>

#include <numbers>

namespace orv {
namespace {

using test::BindIdentity;
using test::WhiteImage;

int CountColor(TCanvas& C, QImage& I, QRgb Rgb) {
  C.Release();
  int N = 0;
  for (int Y = 0; Y < I.height(); ++Y)
    for (int X = 0; X < I.width(); ++X) N += (I.pixel(X, Y) & 0xFFFFFF) == (Rgb & 0xFFFFFF) ? 1 : 0;
  return N;
}

// A shape that clears the brush also clears the background, so the gaps of a
// dashed outline stay untouched even when the canvas had a solid brush before.
TEST(ReviewShapes, DashedOutlineAfterSolidBrushLeavesGapsClear) {
  QImage I = WhiteImage(120, 120);
  TCanvas C(&I);
  TDLDrawEngine E;
  BindIdentity(E, C);
  for (int Case = 0; Case < 2; ++Case) {
    I.fill(Qt::white);
    C.SetBrush(clRed, bsSolid);  // left behind by an earlier operation
    THitRegion R;
    if (Case == 0) {
      DrawEllipse(E, clBlack, 1, 60, 60, 40, 30, 0.0, 1, clBlue, bsClear, R, false);
    } else {
      TDoublePoint S, En;
      DrawArc(E, clBlack, 1, 60, 60, 40, 0.0, std::numbers::pi, 2, clBlue, bsClear, TArcStyle::asOpen, R, S, En,
              false, TRowStyle::rsNone, 0.0, 0.0);
    }
    EXPECT_EQ(CountColor(C, I, qRgb(255, 0, 0)), 0) << "case " << Case;
    EXPECT_GT(CountColor(C, I, qRgb(0, 0, 0)), 20) << "case " << Case;
  }
}

}  // namespace
}  // namespace orv

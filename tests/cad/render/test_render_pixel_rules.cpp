// Further probes of the rendering engine: background mode of dashed outlines
// drawn after a solid brush, and other pixel rules checked on small images.
#include "cad/render/shapes.h"
#include "tests/cad/render/render_test_util.h"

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
TEST(ShapePixels, DashedOutlineAfterSolidBrushLeavesGapsClear) {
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

// Inside a group's open path a pie arc only adds its outline: arc, end to
// centre, centre back to start; nothing is filled and no region is built.
TEST(ShapePixels, GroupMemberPieAddsItsOutlineToTheOpenPath) {
  QImage I = WhiteImage(100, 100);
  TCanvas C(&I);
  TDLDrawEngine E;
  BindIdentity(E, C);
  C.BeginPath();
  THitRegion R;
  TDoublePoint S, En;
  DrawArc(E, clBlack, 1, 50, 50, 20, 0.0, std::numbers::pi / 2, 0, clBlue, bsSolid, TArcStyle::asPie, R, S, En, true,
          TRowStyle::rsNone, 0.0, 0.0);
  C.EndPath();
  EXPECT_TRUE(R.IsEmptySlot());
  EXPECT_NEAR(S.x, 70, 1e-9);
  EXPECT_NEAR(S.y, 50, 1e-9);
  EXPECT_NEAR(En.x, 50, 1e-9);
  EXPECT_NEAR(En.y, 70, 1e-9);
  const std::vector<TPathPoint> P = C.GetPath();
  ASSERT_GE(P.size(), 10u);
  EXPECT_EQ(P.front().Type, PT_MOVETO);
  EXPECT_EQ(P.front().x, 70);
  EXPECT_EQ(P.front().y, 50);
  // The last two pieces: arc end -> centre, centre -> start.
  const std::size_t N = P.size();
  EXPECT_EQ(P[N - 4].x, 50);
  EXPECT_EQ(P[N - 4].y, 50);
  EXPECT_EQ(P[N - 7].x, 50);
  EXPECT_EQ(P[N - 7].y, 70);
  EXPECT_EQ(P[N - 1].x, 70);
  EXPECT_EQ(P[N - 1].y, 50);
  C.AbortPath();
  EXPECT_EQ(test::InkCount(I), 0);
}

// Arrowheads of a chain: the start head and the end head point along the chord
// from the sample 5 units inside the chain to its end; solid heads are filled.
TEST(ShapePixels, ChainArrowheadsSitOnTheChainEnds) {
  QImage I = WhiteImage(120, 60);
  TCanvas C(&I);
  TDLDrawEngine E;
  BindIdentity(E, C);
  const TDoublePointArr Chain = {DoublePoint(10, 30), DoublePoint(10, 30), DoublePoint(110, 30),
                                 DoublePoint(110, 30)};
  THitRegion R;
  DrawPolyShape(E, Chain, 4, clBlack, 1, 0, clWhite, bsClear, false, false, nullptr, R, TRowStyle::rsBothSolid, 10.0,
                4.0, nullptr);
  C.Release();
  // Filled heads: ink off the line inside both triangles, none beyond their bases.
  EXPECT_TRUE(test::IsInk(I, 104, 32));
  EXPECT_TRUE(test::IsInk(I, 16, 28));
  EXPECT_FALSE(test::IsInk(I, 97, 33));
  EXPECT_FALSE(test::IsInk(I, 23, 27));
  EXPECT_TRUE(test::IsInk(I, 60, 30));
  EXPECT_TRUE(R.IsEmptySlot());
}

// Fitting with letter spacing: the start width is round(line / characters -
// round(spacing)) + 1, the spacing stays as the character extra, and a line
// that is not horizontal turns the font by -angle in tenths of a degree.
TEST(TextAlongLine, FitTextToLineWithSpacingAndAngle) {
  QImage I = WhiteImage(200, 200);
  TCanvas C(&I);
  TDLDrawEngine E;
  BindIdentity(E, C);
  TFont F;
  F.Name = "Arial";
  struct Row {
    TDoublePoint P2, P4;
    double Spacing;
    int Width, Extra, Escapement;
  };
  const Row Rows[] = {
      {DoublePoint(150, 0), DoublePoint(0, 20), 4.0, 22, 4, 0},     // 150 / 6 - 4 = 21
      {DoublePoint(150, 0), DoublePoint(0, 20), 2.5, 24, 2, 0},     // round(2.5) = 2: 25 - 2 = 23
      {DoublePoint(0, 150), DoublePoint(-20, 0), 0.0, 26, 0, -900}, // turned a quarter
  };
  for (const Row& R : Rows) {
    double CW = 0, HT = 0;
    C.CharacterExtra = 0;
    E.FitTextToLine(DoublePoint(0, 0), R.P2, DoublePoint(0, 0), R.P4, "iiiiii", F, R.Spacing, CW, HT);
    EXPECT_EQ(CW, R.Width);
    EXPECT_EQ(HT, 20);
    EXPECT_EQ(C.Font.Width, R.Width);
    EXPECT_EQ(C.CharacterExtra, R.Extra);
    EXPECT_EQ(C.Font.Escapement, R.Escapement);
  }
}

}  // namespace
}  // namespace orv

#include "cad/render/engine.h"

#include "render_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orv {
namespace {

using test::BindIdentity;
using test::BindScaled;
using test::IsInk;
using test::WhiteImage;

constexpr double kPi = std::numbers::pi;

struct HeadCase {
  const char* Name;
  double BX, BY, TX, TY;
  TDoublePoint C1, C2;  // expected corners in the order the head is drawn
};

class ArrowheadPointsTest : public ::testing::TestWithParam<HeadCase> {};

TEST_P(ArrowheadPointsTest, CornersAndTip) {
  const HeadCase& H = GetParam();
  TDLDrawEngine E;
  TDoublePoint C1, T, C2;
  ASSERT_TRUE(E.ArrowheadPoints(H.BX, H.BY, H.TX, H.TY, 3.5, 1.2, C1, T, C2));
  EXPECT_DOUBLE_EQ(T.x, H.TX);
  EXPECT_DOUBLE_EQ(T.y, H.TY);
  EXPECT_NEAR(C1.x, H.C1.x, 1e-12);
  EXPECT_NEAR(C1.y, H.C1.y, 1e-12);
  EXPECT_NEAR(C2.x, H.C2.x, 1e-12);
  EXPECT_NEAR(C2.y, H.C2.y, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    AxisParallel, ArrowheadPointsTest,
    ::testing::Values(HeadCase{"right", 0, 0, 10, 0, {6.5, -1.2, 0}, {6.5, 1.2, 0}},
                      HeadCase{"left", 10, 0, 0, 0, {3.5, -1.2, 0}, {3.5, 1.2, 0}},
                      HeadCase{"up", 0, 0, 0, 10, {-1.2, 6.5, 0}, {1.2, 6.5, 0}},
                      HeadCase{"down", 0, 10, 0, 0, {-1.2, 3.5, 0}, {1.2, 3.5, 0}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Slanted heads in every quadrant equal the direct construction: tip minus
// Length along the segment, HalfWidth to either side.
TEST(Arrowheads, SlantedHeadsMatchTheDirectConstruction) {
  TDLDrawEngine E;
  for (const double Deg : {17.0, 45.0, 80.0, 100.0, 135.0, 200.0, 260.0, 300.0, 359.0}) {
    const double A = Deg * kPi / 180;
    const double TX = 3 + 10 * std::cos(A), TY = -2 + 10 * std::sin(A);
    TDoublePoint C1, T, C2;
    ASSERT_TRUE(E.ArrowheadPoints(3, -2, TX, TY, 3.5, 1.2, C1, T, C2)) << Deg;
    const double BX = TX - 3.5 * std::cos(A), BY = TY - 3.5 * std::sin(A);
    const double NX = -std::sin(A) * 1.2, NY = std::cos(A) * 1.2;
    // Either order of the two corners.
    const bool Same = std::hypot(C1.x - (BX - NX), C1.y - (BY - NY)) < 1e-9 &&
                      std::hypot(C2.x - (BX + NX), C2.y - (BY + NY)) < 1e-9;
    const bool Swapped = std::hypot(C1.x - (BX + NX), C1.y - (BY + NY)) < 1e-9 &&
                         std::hypot(C2.x - (BX - NX), C2.y - (BY - NY)) < 1e-9;
    EXPECT_TRUE(Same || Swapped) << Deg << ": " << C1.x << "," << C1.y << " " << C2.x << "," << C2.y;
  }
}

TEST(Arrowheads, ZeroLengthSegmentGivesNoPoints) {
  TDLDrawEngine E;
  TDoublePoint C1 = DoublePoint(7, 7), T = DoublePoint(8, 8), C2 = DoublePoint(9, 9);
  EXPECT_FALSE(E.ArrowheadPoints(4, 4, 4, 4, 3.5, 1.2, C1, T, C2));
  EXPECT_EQ(C1.x, 7);
  EXPECT_EQ(T.x, 8);
  EXPECT_EQ(C2.x, 9);
}

// The contours an arrow line records into a path, in drawing order.
struct Contour {
  std::vector<TPathPoint> Points;
  bool Closed() const { return (Points.back().Type & PT_CLOSEFIGURE) != 0; }
};

std::vector<Contour> Contours(const std::vector<TPathPoint>& Path) {
  std::vector<Contour> Out;
  for (const TPathPoint& P : Path) {
    if (P.Type == PT_MOVETO) Out.emplace_back();
    Out.back().Points.push_back(P);
  }
  return Out;
}

class ArrowLineTest : public ::testing::Test {
 protected:
  TCanvas Canvas;  // paths only
  TDLDrawEngine Engine;
  void SetUp() override { BindScaled(Engine, Canvas, 10.0, 20.0, 0.0, 100.0); }  // (0,0)->(20,100), (10,0)->(120,100)

  std::vector<Contour> Record(TRowStyle Style, double X2 = 10, double Y2 = 0) {
    Canvas.BeginPath();
    Engine.DrawArrowLine(clBlack, 1, 0, 0, X2, Y2, 0, Style, 3.5, 1.2);
    Canvas.EndPath();
    return Contours(Canvas.GetPath());
  }
};

// Tip of a head contour: the middle of corner, tip, corner.
TPathPoint TipOf(const Contour& C) { return C.Points.at(1); }

TEST_F(ArrowLineTest, HeadsByRowStyle) {
  struct Row {
    TRowStyle Style;
    std::vector<double> TipXs;  // device x of each head tip, in drawing order
    bool Solid;
  };
  const Row Rows[] = {
      {TRowStyle::rsNone, {}, false},
      {TRowStyle::rsRightSolid, {120}, true},
      {TRowStyle::rsLeftSolid, {20}, true},
      {TRowStyle::rsBothSolid, {20, 120}, true},  // start head first
      {TRowStyle::rsRightLight, {120}, false},
      {TRowStyle::rsLeftLight, {20}, false},
      {TRowStyle::rsBothLight, {20, 120}, false},
      {static_cast<TRowStyle>(7), {}, false},
      {static_cast<TRowStyle>(9), {}, false},
  };
  for (const Row& R : Rows) {
    const std::vector<Contour> C = Record(R.Style);
    ASSERT_EQ(C.size(), R.TipXs.size() + 1) << static_cast<int>(R.Style);
    for (std::size_t i = 0; i < R.TipXs.size(); ++i) {
      EXPECT_EQ(TipOf(C[i]).x, R.TipXs[i]);
      EXPECT_EQ(TipOf(C[i]).y, 100);
      EXPECT_EQ(C[i].Closed(), R.Solid);
    }
    // The line comes last, from the start to the end.
    const Contour& Line = C.back();
    ASSERT_EQ(Line.Points.size(), 2u);
    EXPECT_EQ(Line.Points[0].x, 20);
    EXPECT_EQ(Line.Points[1].x, 120);
  }
}

TEST_F(ArrowLineTest, LeftLightHeadUsesThePassedSize) {
  const std::vector<Contour> C = Record(TRowStyle::rsLeftLight);
  ASSERT_EQ(C.size(), 2u);
  const Contour& Head = C[0];
  ASSERT_EQ(Head.Points.size(), 3u);
  // World corners (3.5, -1.2) and (3.5, 1.2) on the device: x 55, y 112 and 88.
  EXPECT_EQ(Head.Points[0].x, 55);
  EXPECT_EQ(Head.Points[0].y, 112);
  EXPECT_EQ(Head.Points[1].x, 20);
  EXPECT_EQ(Head.Points[2].x, 55);
  EXPECT_EQ(Head.Points[2].y, 88);
}

TEST_F(ArrowLineTest, ZeroLengthLineDrawsNoHeadButTheLine) {
  for (const TRowStyle S : {TRowStyle::rsRightSolid, TRowStyle::rsBothLight}) {
    const std::vector<Contour> C = Record(S, 0, 0);
    ASSERT_EQ(C.size(), 1u);  // the line's own contour, no head
    EXPECT_EQ(C[0].Points[0].x, 20);
  }
}

TEST_F(ArrowLineTest, PolylineDrawsTheEndHeadFirst) {
  Canvas.BeginPath();
  Engine.DrawArrowPolyline({DoublePoint(0, 0), DoublePoint(5, 5), DoublePoint(10, 0)}, clBlack, 1, 0,
                           TRowStyle::rsBothSolid);
  Canvas.EndPath();
  const std::vector<Contour> C = Contours(Canvas.GetPath());
  ASSERT_EQ(C.size(), 3u);
  EXPECT_EQ(TipOf(C[0]).x, 120);
  EXPECT_EQ(TipOf(C[1]).x, 20);
  EXPECT_EQ(C[2].Points.size(), 3u);
}

TEST(ArrowPixels, SolidHeadIsFilledAndLightHeadIsOpen) {
  QImage Img = WhiteImage(140, 80);
  TCanvas Canvas(&Img);
  TDLDrawEngine Engine;
  BindScaled(Engine, Canvas, 10.0, 10.0, 0.0, 80.0);
  Engine.DrawArrowLine(clRed, 1, 0, 6, 12, 6, 0, TRowStyle::rsRightSolid, 3.5, 1.2);  // device y 20
  Engine.DrawArrowLine(clRed, 1, 0, 2, 12, 2, 0, TRowStyle::rsRightLight, 3.5, 1.2);  // device y 60
  Canvas.Release();
  // Head from x 95 to the tip at 130, 12 pixels to either side of the line.
  EXPECT_EQ(Img.pixelColor(105, 15), QColor(255, 0, 0));
  EXPECT_FALSE(IsInk(Img, 105, 55));  // open head: inside the triangle stays white
  EXPECT_TRUE(IsInk(Img, 105, 60));   // the line itself
  EXPECT_GT(test::InkCount(Img, QRect(95, 47, 3, 3)), 0);  // at the upper base corner (95, 48) of the open head
  EXPECT_FALSE(IsInk(Img, 90, 15));
}

// A slanted head in pixels differs from the world head by no more than the
// angle's rounding to a tenth of a degree and each corner's rounding.
TEST(ArrowPixels, PixelHeadFollowsTheWorldHead) {
  TCanvas Canvas;
  TDLDrawEngine Engine;
  BindIdentity(Engine, Canvas);
  for (const double Deg : {20.0, 70.0, 110.0, 160.0, 200.0, 250.0, 290.0, 340.0}) {
    const double A = Deg * kPi / 180;
    const int TX = SafeRound(200 + 150 * std::cos(A)), TY = SafeRound(200 + 150 * std::sin(A));
    Canvas.BeginPath();
    Engine.DrawArrowheadPx(200, 200, TX, TY, 12, 35, false);
    Canvas.EndPath();
    const std::vector<TPathPoint> Px = Canvas.GetPath();
    ASSERT_EQ(Px.size(), 3u) << Deg;
    TDoublePoint C1, T, C2;
    ASSERT_TRUE(Engine.ArrowheadPoints(200, 200, TX, TY, 35, 12, C1, T, C2));
    EXPECT_EQ(Px[1].x, TX);
    EXPECT_EQ(Px[1].y, TY);
    const auto Near = [](const TPathPoint& P, const TDoublePoint& Q) { return std::hypot(P.x - Q.x, P.y - Q.y) < 1.5; };
    EXPECT_TRUE((Near(Px[0], C1) && Near(Px[2], C2)) || (Near(Px[0], C2) && Near(Px[2], C1)))
        << Deg << ": px " << Px[0].x << "," << Px[0].y << " / " << Px[2].x << "," << Px[2].y << " world " << C1.x
        << "," << C1.y << " / " << C2.x << "," << C2.y;
  }
  Canvas.BeginPath();
  Engine.DrawArrowheadPx(5, 5, 5, 5, 3, 4, true);  // tip on the from-point
  Engine.DrawArrowheadPx(5, 5, 50, 5, 0, 4, true);
  Engine.DrawArrowheadPx(5, 5, 50, 5, 3, 0, true);
  Canvas.EndPath();
  EXPECT_TRUE(Canvas.GetPath().empty());
}

TEST(ArrowPixels, PixelArrowLineTakesItsHeadSizeFromTheLengthCallback) {
  TCanvas Canvas;
  TDLDrawEngine Engine;
  BindScaled(Engine, Canvas, 10.0, 0.0, 0.0, 100.0);  // 3.5 -> 35 px, 1.2 -> 12 px
  Canvas.BeginPath();
  Engine.DrawArrowLineXY(clBlack, 1, 10.4, 50, 100.5, 50, 0, TRowStyle::rsLeftSolid);
  Canvas.EndPath();
  const std::vector<Contour> C = Contours(Canvas.GetPath());
  ASSERT_EQ(C.size(), 2u);
  EXPECT_EQ(TipOf(C[0]).x, 10);
  EXPECT_EQ(C[0].Points[0].x, 45);
  EXPECT_EQ(C[0].Points[0].y, 38);
  EXPECT_EQ(C[1].Points[1].x, 100);  // 100.5 rounds to the even 100
}

}  // namespace
}  // namespace orv

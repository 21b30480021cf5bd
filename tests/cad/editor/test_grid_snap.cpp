// Grid lines, snapping to grid and guides, guide lookup and the grid and guide pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include <QImage>

#include "cad/render/canvas.h"
#include "cad/render/engine.h"
#include "cad/editor/grid_snap.h"
#include "cad/model/guides.h"

using namespace orv;

namespace {

// Sets just the two sizes. The zero corner and the ruler system keep the defaults of TGridPage, so
// a test that depends on either assigns it after this call.
TGridPage Page(double W, double H) {
  TGridPage P;
  P.WorkWidth = W;
  P.WorkHeight = H;
  return P;
}

// Binds an engine to an image with 4 pixels per world unit and y down.
void BindPlain(TDLDrawEngine& E, TCanvas& C) {
  // The four functions are point to pixels, pixels to point, length to pixels and length to world.
  // Each inverse has to undo its partner: world 5 becomes pixel 20, and 20 / 4 gives 5 again. The
  // pixel positions in the picture tests below are worked out with this factor.
  E.Bind(
      &C, false, [](double& X, double& Y, double&) { X *= 4.0, Y *= 4.0; },
      [](double& X, double& Y, double&) { X /= 4.0, Y /= 4.0; }, [](double& D) { D *= 4.0; },
      [](double& D) { D /= 4.0; }, nullptr);
}

}  // namespace

TEST(GridLines, CountsAndPositions) {
  struct Case {
    double W, H, Step;
    TVertZero VZ;
    THorzZero HZ;
    // These hold only the leading positions, in the order the lines are produced, which starts at
    // the zero corner. NX and NY give the full counts.
    std::vector<double> X, Y;  // first values expected (all when complete)
    std::size_t NX, NY;
  };
  // Positions are counted from the zero corner but stored as plain page coordinates. With step 30
  // on height 100 and the zero at the bottom the lines are 100 - 30 = 70, then 40, then 10. Step 7
  // gives 14 lines, the last at 98, while step 5 gives 19 because the twentieth would lie on the
  // border at 100. Height 50 has room for 30 but not for 60.
  const Case Cases[] = {
      {100, 100, 5, TVertZero::vzTop, THorzZero::vzLeft, {5, 10}, {5, 10}, 19, 19},
      {100, 100, 7, TVertZero::vzTop, THorzZero::vzLeft, {7, 14}, {7, 14}, 14, 14},
      {100, 100, 30, TVertZero::vzBottom, THorzZero::vzLeft, {30, 60, 90}, {70, 40, 10}, 3, 3},
      {100, 50, 30, TVertZero::vzTop, THorzZero::vzRight, {70, 40, 10}, {30}, 3, 1},
  };
  for (const Case& c : Cases) {
    TGridPage P = Page(c.W, c.H);
    P.VerticalZero = c.VZ;
    P.HorizontalZero = c.HZ;
    const TGridLines G = ComputeGridLines(P, c.Step);
    // The sizes are asserted before the loops index the vectors, so a grid that is too short ends
    // the test here instead of reading past the end.
    ASSERT_EQ(G.XLines.size(), c.NX) << c.Step;
    ASSERT_EQ(G.YLines.size(), c.NY) << c.Step;
    for (std::size_t i = 0; i < c.X.size(); ++i) EXPECT_DOUBLE_EQ(G.XLines[i], c.X[i]);
    for (std::size_t i = 0; i < c.Y.size(); ++i) EXPECT_DOUBLE_EQ(G.YLines[i], c.Y[i]);
  }
  // Step 5 on 100: the lines run 5 .. 95, nothing on the borders.
  const TGridLines G = ComputeGridLines(Page(100, 100), 5);
  EXPECT_DOUBLE_EQ(G.XLines.back(), 95.0);
}

TEST(GridLines, InchStepsAreSixteenths) {
  TGridPage P = Page(100, 100);
  P.RulerSystem = TRulerSystem::rsWhitworth;
  const TGridLines G = ComputeGridLines(P, 4.0);  // a quarter inch
  // The step counts sixteenths of an inch here, so 4 becomes 4 * 25.4 / 16 = 6.35 mm. The page
  // width divided by that is 15.7, which leaves 15 whole lines, the second of them at 12.7.
  EXPECT_DOUBLE_EQ(G.Step, 6.35);
  EXPECT_EQ(G.XLines.size(), 15u);  // 100 mm = 62.99 sixteenths
  EXPECT_NEAR(G.XLines[1], 12.7, 1e-12);
}

TEST(GridLines, UnusableStepsGiveNoGrid) {
  // The last value is positive and finite, yet it would ask for about 1e11 lines on this page. It
  // must be refused like the others, before any memory is taken for the lines.
  for (double Step : {0.0, -5.0, std::nan(""), static_cast<double>(INFINITY), 1e-9}) {
    const TGridLines G = ComputeGridLines(Page(100, 100), Step);
    EXPECT_TRUE(G.XLines.empty()) << Step;
    EXPECT_TRUE(G.YLines.empty()) << Step;
  }
  // A step larger than the page gives no line, without fault.
  EXPECT_TRUE(ComputeGridLines(Page(100, 100), 500).XLines.empty());
}

TEST(GridStep, ConvertsWithTheRulerSystem) {
  // The step is not converted as a length: 5 mm measures about 3.15 sixteenths, yet 5 becomes 4.
  // What matters is that 4 leads back to 5, so switching the ruler system to and fro keeps this
  // step.
  const double Inch = ConvertGridStep(5.0, TRulerSystem::rsMetric, TRulerSystem::rsWhitworth);
  EXPECT_DOUBLE_EQ(Inch, 4.0);
  EXPECT_DOUBLE_EQ(ConvertGridStep(Inch, TRulerSystem::rsWhitworth, TRulerSystem::rsMetric), 5.0);
  EXPECT_DOUBLE_EQ(ConvertGridStep(5.0, TRulerSystem::rsMetric, TRulerSystem::rsMetric), 5.0);
}

TEST(SnapPoint, GridAndGuideTable) {
  struct Case {
    const char* What;
    bool Grid, Guides;
    TGuideList List;
    double X, Y;
    double EX, EY;
  };
  // With the point at x = 11 this guide is exactly as far away as the grid line at 10, one unit.
  // The guide at 11.9 is 0.9 away and so breaks the tie.
  const TGuideList VerticalAt12{{TGuideLine::kVertical, 12.0}};
  const TGuideList VerticalAt119{{TGuideLine::kVertical, 11.9}};
  // At factor 4 the reach is 3 world units, and the limit itself is outside: 12.9 goes to 10 but
  // 13.0 stays. Each axis is decided alone, so 12.0 goes to 10 while 47.5 goes up to 50. In the
  // rows with y = 35 the grid lines at 30 and 40 are 5 away, which keeps y out of the result.
  const Case Cases[] = {
      {"2.9 from a line snaps", true, false, {}, 12.9, 50.0, 10.0, 50.0},
      {"3.0 from a line stays", true, false, {}, 13.0, 53.0, 13.0, 53.0},
      {"axes snap independently", true, false, {}, 12.0, 47.5, 10.0, 50.0},
      {"tie goes to the grid", true, true, VerticalAt12, 11.0, 35.0, 10.0, 35.0},
      {"nearer guide wins", true, true, VerticalAt119, 11.0, 35.0, 11.9, 35.0},
      {"guides only", false, true, VerticalAt12, 11.0, 35.0, 12.0, 35.0},
      {"horizontal guide moves y", false, true, {{TGuideLine::kHorizontal, 33.0}}, 11.0, 35.0, 11.0, 33.0},
      {"nothing set", false, false, VerticalAt12, 11.0, 35.0, 11.0, 35.0},
  };
  for (const Case& c : Cases) {
    TGridSettings S;
    S.GridStep = 10.0;
    S.SnapToGrids = c.Grid;
    S.SnapToGuides = c.Guides;
    double X = c.X, Y = c.Y;
    const bool Moved = SnapWorldPoint(X, Y, 4.0, S, Page(100, 100), c.List, nullptr);
    EXPECT_DOUBLE_EQ(X, c.EX) << c.What;
    EXPECT_DOUBLE_EQ(Y, c.EY) << c.What;
    // The return value must agree with the coordinates: true when at least one of them changed,
    // false when the point came back as it went in.
    EXPECT_EQ(Moved, c.X != c.EX || c.Y != c.EY) << c.What;
  }
}

TEST(SnapPoint, ToleranceFollowsTheZoom) {
  TGridSettings S;
  S.GridStep = 10.0;
  S.SnapToGrids = true;
  double X = 15.5, Y = 55.5;  // 5.5 from the lines
  // The reach is fixed in pixels and shrinks as the factor grows: 12 / 4 = 3 units here, 12 / 2 =
  // 6 in the next call. The x of 15.5 is 4.5 from the line at 20, so it stays now and moves there
  // next, 20 being nearer than 10.
  EXPECT_FALSE(SnapWorldPoint(X, Y, 4.0, S, Page(100, 100), {}, nullptr));
  EXPECT_TRUE(SnapWorldPoint(X, Y, 2.0, S, Page(100, 100), {}, nullptr));  // 6 units at zoom 50
  EXPECT_DOUBLE_EQ(X, 20.0);
  // A useless zoom factor leaves the point alone.
  X = 15.5;
  EXPECT_FALSE(SnapWorldPoint(X, Y, 0.0, S, Page(100, 100), {}, nullptr));
  EXPECT_DOUBLE_EQ(X, 15.5);
}

TEST(SnapPoint, FigurePointWinsOverCloserGrid) {
  TGridSettings S;
  S.GridStep = 10.0;
  S.SnapToGrids = true;
  S.SnapToNearPoint = true;
  int Asked = 0;
  // The finder receives the point by reference, overwrites it with the figure's point and returns
  // true. Returning false hands the decision on to the grid.
  auto Figure = [&](double& X, double& Y) {
    ++Asked;
    X = 12.5;
    Y = 41.0;
    return true;
  };
  // The grid crossing at 10, 40 is only 0.1 away on both axes and the figure's point is 2.4 away
  // in x, so distance alone would choose the grid.
  double X = 10.1, Y = 40.1;
  EXPECT_TRUE(SnapWorldPoint(X, Y, 4.0, S, Page(100, 100), {}, Figure));
  EXPECT_EQ(Asked, 1);
  EXPECT_DOUBLE_EQ(X, 12.5);
  EXPECT_DOUBLE_EQ(Y, 41.0);
  // No figure point near: the grid is used.
  X = 10.1;
  EXPECT_TRUE(SnapWorldPoint(X, Y, 4.0, S, Page(100, 100), {}, [](double&, double&) { return false; }));
  EXPECT_DOUBLE_EQ(X, 10.0);
}

TEST(Guides, LookupTakesTheFirstCreatedWithinSixPixels) {
  const TGuideList G{{TGuideLine::kHorizontal, 20.0}, {TGuideLine::kHorizontal, 21.0}, {TGuideLine::kVertical, 50.0}};
  auto SX = [](double X) { return X * 4.0; };
  auto SY = [](double Y) { return 400.0 - Y * 4.0; };
  // A horizontal guide is compared by y alone and a vertical one by x alone. World 20.5 maps to
  // 318, two pixels from both guides at 320 and 316, and the earlier index is returned.
  EXPECT_EQ(GuideAtSurfacePoint(G, 0, SY(20.5), SX, SY), 0);  // both within 6 pixels
  EXPECT_EQ(GuideAtSurfacePoint(G, 0, SY(21.0) - 5.9, SX, SY), 1);
  // Exactly six pixels is already a miss, and -1 stands for no guide. The call before it, at 5.9,
  // still finds guide 1, because guide 0 is 9.9 pixels away.
  EXPECT_EQ(GuideAtSurfacePoint(G, 0, SY(21.0) - 6.0, SX, SY), -1);
  EXPECT_EQ(GuideAtSurfacePoint(G, 203.0, 0, SX, SY), 2);
}

TEST(GridPicture, LinesDotsAndCrossesInGridColour) {
  // The page covers 400 pixels, and the 20 spare ones let the test look at the right border, pixel
  // 400, and find it free of grid colour.
  QImage Img(420, 420, QImage::Format_RGB32);
  auto Draw = [&](TGridType Type) {
    // All three grid types are drawn into the same image, so it is wiped first. Otherwise the red
    // of the lines would still be there when the dots are checked.
    Img.fill(Qt::white);
    TCanvas C(&Img);
    TDLDrawEngine E;
    BindPlain(E, C);
    TGridSettings S;
    S.GridType = Type;
    S.GridColor = clRed;
    DrawGrid(E, S, Page(100, 100));
    C.Release();
  };
  const QRgb Red = qRgb(255, 0, 0);
  Draw(TGridType::grtLine);
  EXPECT_EQ(Img.pixel(20, 2), Red);     // x = 5
  EXPECT_EQ(Img.pixel(2, 380), Red);    // y = 95
  EXPECT_NE(Img.pixel(22, 2), Red);
  EXPECT_NE(Img.pixel(0, 2), Red);      // no line on the border
  EXPECT_NE(Img.pixel(400, 2), Red);
  Draw(TGridType::grtPoint);
  EXPECT_EQ(Img.pixel(20, 20), Red);
  EXPECT_NE(Img.pixel(20, 30), Red);
  Draw(TGridType::grtCross);
  // Crosses sit 20 pixels apart and reach 8 pixels each way. The one at 20 ends at 28 and the next
  // begins at 32, so pixel 30 lies in the gap.
  EXPECT_EQ(Img.pixel(20, 27), Red);    // arm of 2 units = 8 pixels
  EXPECT_NE(Img.pixel(20, 30), Red);
}

TEST(GridPicture, PointGridHasTheSamePixelsAsDotByDotAndKeepsTheClip) {
  // A fractional scale and offset put the dots' centres on every kind of
  // rounding; a clip region stands for a partial repaint.
  const std::optional<QRegion> Clips[] = {std::nullopt, QRegion(37, 41, 150, 90)};
  for (const std::optional<QRegion>& Clip : Clips) {
    auto Picture = [&](bool DotByDot) {
      QImage Img(300, 240, QImage::Format_RGB32);
      Img.fill(Qt::white);
      TCanvas C(&Img);
      if (Clip) C.SelectClipRegion(&*Clip);
      TDLDrawEngine E;
      // Only the directions from world to pixels are supplied, as drawing a grid needs no inverse.
      // World (3, 3) lands at 8.45, 225.3, and neighbouring dots are 8.1 pixels apart, so the
      // fraction shifts from dot to dot.
      E.Bind(
          &C, false, [](double& X, double& Y, double&) { X = X * 2.7 + 0.35, Y = 233.4 - Y * 2.7; }, {},
          [](double& D) { D *= 2.7; }, {}, nullptr);
      TGridSettings S;
      S.GridType = TGridType::grtPoint;
      S.GridColor = clBlue;
      S.GridStep = 3.0;
      // The slow way serves as the reference: the same computed lines, with one DrawColorDot at
      // each crossing. DrawGrid may take any shortcut as long as the picture is equal.
      if (DotByDot) {
        const TGridLines G = ComputeGridLines(Page(110, 90), S.GridStep);
        for (double x : G.XLines)
          for (double y : G.YLines) E.DrawColorDot(DoublePoint(x, y), S.GridColor);
      } else {
        DrawGrid(E, S, Page(110, 90));
      }
      C.Release();
      return Img;
    };
    const QImage Fast = Picture(false);
    EXPECT_EQ(Fast, Picture(true));
    // Two blank images would compare equal as well, so the pixels that are not white are counted.
    // The mask drops the unused top byte of the RGB32 pixel.
    int Ink = 0;
    for (int y = 0; y < Fast.height(); ++y)
      for (int x = 0; x < Fast.width(); ++x) Ink += (Fast.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(Ink, 100);
  }
}

TEST(GuidePicture, XorShowsTheGuideColourAndErasesOnRedraw) {
  QImage Img(200, 200, QImage::Format_RGB32);
  Img.fill(Qt::white);
  TCanvas C(&Img);
  TDLDrawEngine E;
  BindPlain(E, C);
  const TGuideList G{{TGuideLine::kVertical, 10.0}, {TGuideLine::kHorizontal, 25.0}};
  // XOR gives green on white only if the pen is green XOR white, that is 255, 127, 255; in the
  // green channel 255 XOR 127 is 128. The background colour must therefore match what is really on
  // the image.
  DrawGuideLines(E, G, 200, 200, clGreen, clWhite);
  C.Release();
  EXPECT_EQ(Img.pixel(40, 150), qRgb(0, 128, 0));
  EXPECT_EQ(Img.pixel(150, 100), qRgb(0, 128, 0));
  TCanvas C2(&Img);
  // The start position lies far outside the image, so the erasing stroke of the first move touches
  // no pixel.
  std::int32_t Stored = -50000;
  MoveGuideDragLine(C2, Stored, 60, TGuideLine::kHorizontal, 200, 200, clGreen, clWhite);
  C2.Release();
  EXPECT_EQ(Stored, 60);
  EXPECT_EQ(Img.pixel(100, 60), qRgb(0, 128, 0));
  TCanvas C3(&Img);
  // The line is drawn again at the stored 60, which XOR turns back to white, and then at 70.
  // Stored has to be carried from move to move unchanged, or the old line would stay behind.
  MoveGuideDragLine(C3, Stored, 70, TGuideLine::kHorizontal, 200, 200, clGreen, clWhite);
  C3.Release();
  EXPECT_EQ(Img.pixel(100, 60), qRgb(255, 255, 255));
  EXPECT_EQ(Img.pixel(100, 70), qRgb(0, 128, 0));
  // A vertical drag line leaves the ruler corner clear.
  TCanvas C4(&Img);
  Stored = -5000;
  MoveGuideDragLine(C4, Stored, 12, TGuideLine::kVertical, 200, 200, clGreen, clWhite);
  C4.Release();
  EXPECT_EQ(Img.pixel(12, 10), qRgb(255, 255, 255));
  EXPECT_EQ(Img.pixel(12, 150), qRgb(0, 128, 0));
}

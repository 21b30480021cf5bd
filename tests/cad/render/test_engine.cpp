/*
 * Draws primitives, markers, curves, rich text and box contents with the engine on small offscreen
 * pictures and checks the pixels, the recorded canvas paths and the hit regions that result. A
 * test binds the engine to a canvas, with or without conversion callbacks, sets pen and brush,
 * draws, and lets go of the canvas before it looks for ink. The tests on non-finite values compare
 * pictures instead: Drawn() makes each one from a fresh image, canvas and engine, so two ways of
 * drawing the same thing can be held against each other pixel by pixel. Hit regions go into slots
 * that are filled once, so most tests use a new slot per shape.
 */
#include "cad/render/engine.h"

#include "cad/render/shapes.h"

#include "render_test_util.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextListFormat>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace orv {
namespace {

using test::BindIdentity;
using test::BindScaled;
using test::InkBox;
using test::InkCount;
using test::IsInk;
using test::WhiteImage;

constexpr double kPi = std::numbers::pi;

using EngineTest = test::TImageTest<100, 100>;

TEST_F(EngineTest, WithoutCallbacksWorldValuesAreDevicePixels) {
  Canvas.SetPen(clBlack, 1, psSolid);
  Engine.DrawPolyline({DoublePoint(10, 20), DoublePoint(50, 20), DoublePoint(50, 60)});
  Done();
  EXPECT_TRUE(IsInk(Img, 10, 20));
  EXPECT_TRUE(IsInk(Img, 30, 20));
  EXPECT_TRUE(IsInk(Img, 50, 40));
  // The box ends at y = 59 although the last corner is (50, 60): a line leaves out the pixel of
  // its end point. At the corner (50, 20) nothing is missing, since the next piece starts there.
  EXPECT_EQ(InkBox(Img), QRect(QPoint(10, 20), QPoint(50, 59)));
}

TEST_F(EngineTest, ScaleAndOffsetCallbacksPlaceThePoints) {
  BindScaled(Engine, Canvas, 2.0, 10.0, 5.0, 100.0);  // x -> 2x + 10, y -> 95 - 2y
  Canvas.SetPen(clBlack, 1, psSolid);
  Engine.DrawSegment(DoublePoint(5, 10), DoublePoint(30, 10));  // device (20, 75) to (70, 75)
  THitRegion R;
  // The radius goes through the length callback: 5 units at scale 2 are 10 pixels. The centre is 2
  // * 20 + 10 = 50 across and 95 - 2 * 30 = 35 down.
  Engine.DrawCircle(DoublePoint(20, 30), clRed, 5.0, 1, psSolid, clRed, 0, R);  // centre (50, 35), radius 10
  Done();
  EXPECT_TRUE(IsInk(Img, 20, 75));
  EXPECT_TRUE(IsInk(Img, 69, 75));
  EXPECT_FALSE(IsInk(Img, 20, 74));
  EXPECT_EQ(Img.pixelColor(50, 35), QColor(255, 0, 0));
  // Only the upper 60 rows are copied, which keeps the segment at y = 75 out of the box. The
  // circle takes 20 pixels, 40 to 59 and 25 to 44: like a line's end, its right and bottom bounds
  // are left out.
  EXPECT_EQ(InkBox(Img.copy(0, 0, 100, 60)), QRect(40, 25, 20, 20));
  EXPECT_TRUE(R.Contains(50, 35));
  EXPECT_FALSE(R.Contains(41, 26));  // corner of the box, outside the circle
}

// A figure pass converts by the binder's plain placement itself: points and
// lengths come out as the binder's own conversions give them, to the bit, for
// origins on either side and a scaled, shifted group's render context; a
// binding made during the pass, or a binder without a placement, converts
// through the callbacks again.
TEST(EnginePlacement, APassConvertsAsTheCallbacksDo) {
  struct Case {
    const char* Name;
    TPlainPlacement Placement;
    TRenderContext Context;
  } Cases[] = {
      {"left and top", {0.37, 35.0, 35.0, false, false}, {}},
      {"right and bottom", {2.9, 1235.0, 835.0, true, true}, {}},
      {"a scaled group", {1.7, -12.0, 610.0, false, true}, {0.3, 12.25, -7.5}},
  };
  // Values such as 0.1 and 33.3333333 have no exact binary form, so multiplying in another order
  // can change the last bit. Negative and very large or small values are mixed in so that both
  // signs and the loss of low digits are met.
  const TDoublePoint Points[] = {DoublePoint(0.1, 0.7), DoublePoint(-123.456, 789.012), DoublePoint(1e6, -3e-3),
                                 DoublePoint(33.3333333, 66.6666667)};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TDLDrawEngine Engine;
    const TPlainPlacement P = C.Placement;
    // R refers to the engine's own context, not to a copy, so the context assigned below reaches
    // the two conversions. A copy taken here would keep the default scale and the scaled group
    // would compare wrongly.
    const TRenderContext& R = Engine.RenderContext();
    // The conversions a view's binder makes, written out as it writes them.
    auto ToScreen = [&](double& X, double& Y, double&) {
      // The order of the operations is part of what is tested: zoom first, then render scale, then
      // the origin, then the render offset. For the scaled group and the point (0.1, 0.7), px =
      // 0.1 * 1.7 * 0.3 = 0.051 and X = -12 + 0.051 + 12.25 = 0.301; py = 0.357 and, mirrored, Y =
      // 610 - 0.357 - 7.5 = 602.143.
      const double px = X * P.Zoom * R.RenderScale, py = Y * P.Zoom * R.RenderScale;
      X = (P.MirrorX ? P.OriginX - px : P.OriginX + px) + R.RenderOffsetX;
      Y = (P.MirrorY ? P.OriginY - py : P.OriginY + py) + R.RenderOffsetY;
    };
    auto Length = [&](double& D) { D = D * P.Zoom * R.RenderScale; };
    auto Bind = [&](bool WithPlacement) {
      // The same callbacks are bound both times; only the placement source differs. With an empty
      // source the engine has nothing but the callbacks to convert with, so both rounds must meet
      // the same expected values.
      Engine.Bind(nullptr, false, ToScreen, {}, Length, {}, nullptr,
                  WithPlacement ? TPlacementSource([&](TPlainPlacement& Out) {
                    Out = P;
                    return true;
                  })
                                : TPlacementSource());
    };
    Engine.RenderContext() = C.Context;
    for (const bool WithPlacement : {true, false}) {
      Bind(WithPlacement);
      // The pass has to begin after Bind, because a binding made inside a pass sends the
      // conversions back to the callbacks and the placement would go untested. It ends with each
      // round of the loop, so the next Bind falls outside it.
      const TPlainPass Pass(Engine);
      for (const TDoublePoint& Q : Points) {
        double X = Q.x, Y = Q.y, Z = 0.0, EX = Q.x, EY = Q.y, EZ = 0.0;
        Engine.WorldToScreen(X, Y, Z);
        ToScreen(EX, EY, EZ);
        EXPECT_EQ(X, EX);
        EXPECT_EQ(Y, EY);
        // The x coordinate serves as the length too, so a negative length such as -123.456 is
        // converted as well and must keep its sign.
        double L = Q.x, EL = Q.x;
        Length(EL);
        EXPECT_EQ(Engine.LengthToDevice(L), EL);
        // The expected pixel is rounded once, from the unrounded callback values. An engine that
        // rounded at some earlier step could differ here by a pixel.
        EXPECT_EQ(Engine.ToDevice(Q), RoundXY(EX, EY));
      }
    }
    // Bound again within a pass: the new callbacks convert, not the old placement.
    Bind(true);
    const TPlainPass Pass(Engine);
    // The new callbacks have no scale or origin in common with the placement, so a stale one
    // cannot go unnoticed: x = 10 must give 11, while the first case's old placement would give 35
    // + 10 * 0.37 = 38.7.
    Engine.Bind(nullptr, false, [](double& X, double& Y, double&) { X += 1.0, Y += 2.0; }, {},
                [](double& D) { D *= 3.0; }, {}, nullptr);
    double X = 10.0, Y = 20.0, Z = 0.0;
    Engine.WorldToScreen(X, Y, Z);
    EXPECT_EQ(X, 11.0);
    EXPECT_EQ(Y, 22.0);
    EXPECT_EQ(Engine.LengthToDevice(5.0), 15.0);
  }
}

TEST_F(EngineTest, HalfwayCoordinatesRoundToTheEvenPixel) {
  Canvas.SetPen(clBlack, 1, psSolid);
  Engine.MoveToXY(2.5, 10);
  Engine.LineToXY(2.5, 30);
  // 13.5 goes up to 14 while 2.5 above goes down to 2. Both are needed: rounding halves up would
  // give 3 and 14, rounding them down 2 and 13, and only rounding to even gives 2 and 14.
  Engine.MoveToXY(3.5 + 10, 10);
  Engine.LineToXY(3.5 + 10, 30);
  // Through the callbacks: 1.25 * 2 = 2.5 lands on 2; y: 30.5 to 30.
  BindScaled(Engine, Canvas, 2.0, 40.0, 0.0, 100.0);
  // With the offset of 40 the start lies at device x = 2 * 1.25 + 40 = 42.5, which rounds to 42,
  // as the probes at 41 and 42 check.
  Engine.DrawSegment(DoublePoint(1.25, 34.75), DoublePoint(11.25, 34.75));  // y: 100 - 69.5 = 30.5
  Done();
  EXPECT_TRUE(IsInk(Img, 2, 20));
  EXPECT_FALSE(IsInk(Img, 3, 20));
  EXPECT_TRUE(IsInk(Img, 14, 20));
  EXPECT_FALSE(IsInk(Img, 13, 20));
  EXPECT_TRUE(IsInk(Img, 42, 30));
  EXPECT_FALSE(IsInk(Img, 42, 31));
  EXPECT_FALSE(IsInk(Img, 41, 30));
}

// A primitive drawn with one of its values (coordinate, size or angle) set to V.
struct TNonFiniteCase {
  std::string Name;
  double Finite;  // a value with which the primitive draws
  std::function<void(TDLDrawEngine& Engine, double V)> Draw;
};

// A 100 x 100 picture of Draw, through conversions with y up (world (x, y)
// at device (x, 100 - y)).
QImage Drawn(const std::function<void(TDLDrawEngine&)>& Draw) {
  // Image, canvas and engine are new for each call, so no pen place, font or binding carries over
  // from one picture to the next. The comparisons of whole pictures below depend on that.
  QImage Img = WhiteImage(100, 100);
  TCanvas Canvas(&Img);
  TDLDrawEngine Engine;
  BindScaled(Engine, Canvas, 1.0, 0.0, 0.0, 100.0);
  // Pen and brush are set before Draw runs, because primitives such as DrawSegment or EllipseXY
  // take no colours of their own and use what the canvas holds.
  Canvas.SetPen(clBlack, 3, psSolid);
  Canvas.SetBrush(clBlue, bsSolid);
  Draw(Engine);
  // The canvas must let go of Img before the picture is handed back; its own destructor runs only
  // after the return value has been made.
  Canvas.Release();
  return Img;
}

std::vector<TNonFiniteCase> NonFiniteCases() {
  using E = TDLDrawEngine;
  // The cases outlive this function and several of them use the picture's address, so it is
  // static. That is also why those lambdas can name it without capturing it.
  static const QImage Black = [] {
    QImage I(8, 8, QImage::Format_RGB32);
    I.fill(Qt::black);
    return I;
  }();
  TDimensionStyle Dim;
  Dim.EndType = 1;
  std::vector<TNonFiniteCase> Cases = {
      {"segment start x", 10, [](E& En, double V) { En.DrawSegment(DoublePoint(V, 50), DoublePoint(90, 50)); }},
      {"segment start y", 50, [](E& En, double V) { En.DrawSegment(DoublePoint(10, V), DoublePoint(90, 50)); }},
      {"segment end x", 90, [](E& En, double V) { En.DrawSegment(DoublePoint(10, 50), DoublePoint(V, 50)); }},
      {"segment end y", 60, [](E& En, double V) { En.DrawSegment(DoublePoint(10, 50), DoublePoint(90, V)); }},
      {"line from a move to the value", 10,
       [](E& En, double V) {
         // Here the bad value is in the move, not in the line. The line has a good end point but
         // no known start, so it may only move the pen and the picture stays white.
         En.MoveToPoint(DoublePoint(V, 50));
         En.LineToPoint(DoublePoint(90, 50));
       }},
      {"device line", 10,
       [](E& En, double V) {
         En.MoveToXY(10, V);
         En.LineToXY(90, 50);
       }},
      {"polyline corner", 50,
       [](E& En, double V) { En.DrawPolyline({DoublePoint(10, 10), DoublePoint(V, 50), DoublePoint(90, 10)}); }},
      {"filled polygon corner", 90,
       [](E& En, double V) {
         THitRegion S;
         En.FillPolygon({DoublePoint(10, 10), DoublePoint(90, 10), DoublePoint(90, V), DoublePoint(10, 90)}, S);
       }},
      {"pattern polygon corner", 10,
       [](E& En, double V) {
         THitRegion S;
         En.DrawPatternPolygon({DoublePoint(V, 10), DoublePoint(90, 10), DoublePoint(50, 90)}, clBlack, 1, 0, clRed,
                               0, S, &Black);
       }},
      {"bezier control point", 10,
       [](E& En, double V) {
         En.DrawBezier(DoublePoint(10, 10), DoublePoint(V, 90), DoublePoint(90, 90), DoublePoint(90, 10));
       }},
      {"bezier piece from the pen", 90,
       [](E& En, double V) {
         En.MoveToPoint(DoublePoint(10, 10));
         En.BezierTo(10, 90, V, 90, 90, 10);
       }},
      {"circle centre x", 50,
       [](E& En, double V) {
         THitRegion S;
         En.DrawCircle(DoublePoint(V, 50), clBlack, 20, 1, psSolid, clRed, bsSolid, S);
       }},
      {"circle centre y", 50,
       [](E& En, double V) {
         THitRegion S;
         En.DrawCircleXY(clBlack, 1, 50, V, 20, psSolid, clRed, bsSolid, S);
       }},
      {"circle radius", 20,
       [](E& En, double V) {
         THitRegion S;
         En.DrawCircle(DoublePoint(50, 50), clBlack, V, 1, psSolid, clRed, bsSolid, S);
       }},
      {"circle outline centre", 50, [](E& En, double V) { En.CircleOutline(DoublePoint(50, V), 20); }},
      {"circle outline radius", 20, [](E& En, double V) { En.CircleOutline(DoublePoint(50, 50), V); }},
      {"dot", 50, [](E& En, double V) { En.DrawColorDot(DoublePoint(V, 50), clRed); }},
      {"device ellipse", 90, [](E& En, double V) { En.EllipseXY(10, 10, V, 90); }},
      {"device rectangle", 90, [](E& En, double V) { En.RectangleXY(10, V, 90, 10); }},
      {"rotated ellipse centre", 50,
       [](E& En, double V) { En.DrawRotatedEllipse(DoublePoint(50, V), 30, 20, 0.3); }},
      {"rotated ellipse radius x", 30,
       [](E& En, double V) { En.DrawRotatedEllipse(DoublePoint(50, 50), V, 20, 0.3); }},
      {"rotated ellipse radius y", 20,
       [](E& En, double V) { En.DrawRotatedEllipse(DoublePoint(50, 50), 30, V, 0.3); }},
      {"rotated ellipse angle", 0.3,
       [](E& En, double V) { En.DrawRotatedEllipse(DoublePoint(50, 50), 30, 20, V); }},
      {"cross marker centre", 50,
       [](E& En, double V) { En.DrawCrossMarker(DoublePoint(50, V), clBlack, 1, 0, 10, true); }},
      {"cross marker size", 10,
       [](E& En, double V) { En.DrawCrossMarker(DoublePoint(50, 50), clBlack, 1, 0, V, false); }},
      {"arrow line start", 10,
       [](E& En, double V) {
         En.DrawArrowLine(clBlack, 1, V, 50, 90, 50, 0, TRowStyle::rsBothSolid, 3.5, 1.2);
       }},
      {"arrow line end", 50,
       [](E& En, double V) {
         En.DrawArrowLine(clBlack, 1, 10, 50, 90, V, 0, TRowStyle::rsBothSolid, 3.5, 1.2);
       }},
      {"device arrow line", 90,
       [](E& En, double V) { En.DrawArrowLineXY(clBlack, 1, 10, 50, V, 50, 0, TRowStyle::rsBothSolid); }},
      {"arrow polyline corner", 50,
       [](E& En, double V) {
         // With three points the bad middle corner touches both pieces, so nothing may remain. A
         // further good point at the end would leave one piece that is rightly drawn, and the case
         // would no longer expect a white picture; the plain polyline case above is built the same
         // way.
         En.DrawArrowPolyline({DoublePoint(10, 50), DoublePoint(V, 50), DoublePoint(90, 80)}, clBlack, 1, 0,
                              TRowStyle::rsBothSolid);
       }},
      {"bitmap box corner", 90,
       [](E& En, double V) {
         THitRegion S;
         // The cache image starts empty, so the call is told to build it from the picture.
         bool Rebuild = true;
         QImage Cache;
         En.DrawBitmapInBox(DoublePoint(10, 90), DoublePoint(V, 90), DoublePoint(90, 10), DoublePoint(10, 10),
                            clBlack, 1, 0, false, Rebuild, &Black, Cache, false, nullptr, S);
       }},
      {"text x", 10,
       [](E& En, double V) {
         int H = 0, W = 0;
         En.DrawSpacedText(DoublePoint(V, 60), 0.0, "Ab", "Arial", clBlack, 20, 0, 0, H, W);
       }},
      {"text y", 60,
       [](E& En, double V) {
         int H = 0, W = 0;
         En.DrawSpacedText(DoublePoint(10, V), 0.3, "Ab", "Arial", clBlack, 20, 0, 0, H, W);
       }},
      {"text angle", 0.3,
       [](E& En, double V) {
         int H = 0, W = 0;
         En.DrawSpacedText(DoublePoint(10, 60), V, "Ab", "Arial", clBlack, 20, 0, 0, H, W);
       }},
      {"text height", 20,
       [](E& En, double V) {
         int H = 0, W = 0;
         En.DrawSpacedText(DoublePoint(10, 60), 0.0, "Ab", "Arial", clBlack, V, 0, 0, H, W);
       }},
      {"text character width", 8,
       [](E& En, double V) {
         int H = 0, W = 0;
         En.DrawSpacedText(DoublePoint(10, 60), 0.0, "Ab", "Arial", clBlack, 20, V, 0, H, W);
       }},
      {"text spacing", 2,
       [](E& En, double V) {
         int H = 0, W = 0;
         En.DrawSpacedText(DoublePoint(10, 60), 0.0, "Ab", "Arial", clBlack, 20, 0, V, H, W);
       }},
      {"caption centre", 50, [](E& En, double V) { En.DrawCaption(DoublePoint(V, 50), clBlack, "Ab", "Arial", 20); }},
      {"caption height", 20, [](E& En, double V) { En.DrawCaption(DoublePoint(50, 50), clBlack, "Ab", "Arial", V); }},
      {"xor label corner", 60,
       [](E& En, double V) { En.DrawXorLabel(DoublePoint(20, V), clLime, "Ab", "Arial", 12); }},
      {"box text corner", 90,
       [](E& En, double V) {
         // DrawBoxText takes no font argument, so the font has to be selected before it is called.
         En.SelectBoxFont("Arial", 0, 14, 0, 0, 0, 0, clBlack);
         En.DrawBoxText(DoublePoint(10, 90), DoublePoint(V, 90), DoublePoint(90, 10), DoublePoint(10, 10), "Ab Cd", 0,
                        0);
       }},
      {"horizontal dimension point", 80,
       [Dim](E& En, double V) {
         THitRegion S;
         En.DrawHorzDimension(DoublePoint(20, 30), DoublePoint(V, 30), DoublePoint(50, 60), Dim, S);
       }},
      {"vertical dimension line", 60,
       [Dim](E& En, double V) {
         THitRegion S;
         En.DrawVertDimension(DoublePoint(30, 20), DoublePoint(30, 80), DoublePoint(V, 50), Dim, S);
       }},
      {"aligned dimension point", 20,
       [Dim](E& En, double V) {
         THitRegion S;
         En.DrawAlignedDimension(DoublePoint(V, 20), DoublePoint(80, 60), DoublePoint(40, 70), Dim, false, S);
       }},
      {"centre dimension point", 80,
       [Dim](E& En, double V) {
         THitRegion S;
         En.DrawCDimension(DoublePoint(20, 50), DoublePoint(80, V), Dim, false, true, true, S);
       }},
      {"arc dimension centre", 30,
       [Dim](E& En, double V) {
         THitRegion S;
         TDoublePoint A, B;
         En.DrawArcDimension(DoublePoint(V, 30), 40, 0, kPi / 2, Dim, 10, 0, S, A, B);
       }},
      {"arc dimension radius", 40,
       [Dim](E& En, double V) {
         THitRegion S;
         TDoublePoint A, B;
         En.DrawArcDimension(DoublePoint(30, 30), V, 0, kPi / 2, Dim, 10, 0, S, A, B);
       }},
      {"arc dimension angle", kPi / 2,
       [Dim](E& En, double V) {
         THitRegion S;
         TDoublePoint A, B;
         En.DrawArcDimension(DoublePoint(30, 30), 40, 0, V, Dim, 10, 0, S, A, B);
       }},
      {"shape chain control point", 90,
       [](E& En, double V) {
         THitRegion S;
         DrawPolyShape(En, {DoublePoint(10, 10), DoublePoint(10, 90), DoublePoint(V, 90), DoublePoint(90, 10)}, 4,
                       clBlack, 1, 0, clRed, bsClear, false, false, nullptr, S, TRowStyle::rsBothSolid, 3.5, 1.2,
                       nullptr);
       }},
      {"filled shape, one piece's corner", 50,
       [](E& En, double V) {
         // The first piece is whole: a fill is drawn whole or not at all.
         THitRegion S;
         // Seven points are two Bezier pieces: a start point and three more for each piece. V sits
         // in the second piece's last control point only, so the first piece, the side from (10,
         // 10) to (90, 10), is finite in itself and must still vanish with the rest.
         const TDoublePointArr Chain = {DoublePoint(10, 10), DoublePoint(10, 10), DoublePoint(90, 10),
                                        DoublePoint(90, 10), DoublePoint(90, 90), DoublePoint(V, 90),
                                        DoublePoint(10, 10)};
         DrawPolyShape(En, Chain, 7, clBlack, 1, 0, clRed, bsSolid, true, false, nullptr, S, TRowStyle::rsNone, 0,
                       0, nullptr);
       }},
      {"ellipse shape rotation", 0.3,
       [](E& En, double V) {
         THitRegion S;
         DrawEllipse(En, clBlack, 1, 50, 50, 30, 20, V, 0, clRed, bsSolid, S, false);
       }},
      {"arc shape radius", 30,
       [](E& En, double V) {
         THitRegion S;
         TDoublePoint A, B;
         DrawArc(En, clBlack, 1, 50, 50, V, 0, 2, 0, clRed, bsSolid, TArcStyle::asPie, S, A, B, false,
                 TRowStyle::rsBothSolid, 3.5, 1.2);
       }},
      {"fill bitmap box", 90,
       [](E& En, double V) { DrawFillBitmap(En, DoubleRect(10, 90, V, 10), 2, 0, 0, 2, Black); }},
      {"fill bitmap offset", 5,
       [](E& En, double V) { DrawFillBitmap(En, DoubleRect(10, 90, 90, 10), 0, V, 0, 0, Black); }},
  };
  // Every marker kind that draws, in each of its values.
  for (const int Kind : {0, 1, 2, 3, 4, 5, 6, 8}) {
    // Kind 7 is missing from the list because it draws nothing, as the marker table below shows,
    // and its finite control would fail. The eight kinds add 24 cases, one each for x, y and size.
    const std::string K = "marker " + std::to_string(Kind);
    const auto Marker = [Kind](E& En, double X, double Y, double Size) {
      // Odd kinds are drawn with the xor flag set and even kinds without it, so both ways of
      // drawing are covered without doubling the cases.
      En.DrawMarker(static_cast<std::uint8_t>(Kind), clRed, X, Y, 0, Size, Kind % 2 == 1);
    };
    // Marker is captured by value, and holds Kind by value, since the cases run long after this
    // round of the loop has ended.
    Cases.push_back({K + " x", 50, [Marker](E& En, double V) { Marker(En, V, 50, 6); }});
    Cases.push_back({K + " y", 50, [Marker](E& En, double V) { Marker(En, 50, V, 6); }});
    Cases.push_back({K + " size", 6, [Marker](E& En, double V) { Marker(En, 50, 50, V); }});
  }
  return Cases;
}

// A coordinate, size or angle that is not a finite number has no pixel: the
// primitive that needs it leaves the picture white, whether through a
// clamped coordinate or not; with a finite value in its place it draws.
TEST(EngineNonFinite, NonNumbersAndInfinitiesNeverReachThePixels) {
  const double Nan = std::numeric_limits<double>::quiet_NaN();
  const double Inf = std::numeric_limits<double>::infinity();
  for (const TNonFiniteCase& K : NonFiniteCases()) {
    SCOPED_TRACE(K.Name);
    for (const double Bad : {Nan, Inf, -Inf}) {
      SCOPED_TRACE(Bad);
      EXPECT_EQ(InkCount(Drawn([&](TDLDrawEngine& E) { K.Draw(E, Bad); })), 0);
    }
    // The control proves that the white pictures come from the bad value: a case that drew nothing
    // for some other reason, such as wrong arguments, would pass the checks above and fail here.
    EXPECT_GT(InkCount(Drawn([&](TDLDrawEngine& E) { K.Draw(E, K.Finite); })), 0) << "the finite control";
  }
}

// A point without a place breaks a line: the pieces on either side of it are
// left out and the rest drawn as if the line had stopped and started again.
TEST(EngineNonFinite, LinesLoseOnlyThePiecesThatTouchThePoint) {
  const double Nan = std::numeric_limits<double>::quiet_NaN();
  const TDoublePoint A = DoublePoint(10, 10), B = DoublePoint(40, 30), C = DoublePoint(60, 30),
                     D = DoublePoint(90, 90), Gone = DoublePoint(Nan, 50);
  // Gone lacks only its x, and that is enough to take away the pieces from B to Gone and from Gone
  // to C. No shortcut from B to C may appear in their place.
  EXPECT_EQ(Drawn([&](TDLDrawEngine& E) { E.DrawPolyline({A, B, Gone, C, D}); }), Drawn([&](TDLDrawEngine& E) {
              E.DrawPolyline({A, B});
              E.DrawPolyline({C, D});
            }));
  // A bad point at the start costs only the first piece. D at the end is left alone after its
  // piece is lost, and a single point draws nothing.
  EXPECT_EQ(Drawn([&](TDLDrawEngine& E) { E.DrawPolyline({Gone, A, B, C, Gone, D}); }),
            Drawn([&](TDLDrawEngine& E) { E.DrawPolyline({A, B, C}); }));

  // A Bezier chain of three pieces whose middle one has a control point
  // without a place: the outer pieces as two chains of their own.
  THitRegion R;
  const TDoublePoint E1 = DoublePoint(50, 90), E2 = DoublePoint(70, 90);
  // Ten points are three pieces that share their ends: A A B B, then B E1 Gone C, then C C E2 D.
  // Leaving out the middle one must not shift the grouping by threes, or the last piece would be
  // read from the wrong points.
  const TDoublePointArr Chain = {A, A, B, B, E1, Gone, C, C, E2, D};
  auto Shape = [&](TDLDrawEngine& E, const TDoublePointArr& Points) {
    DrawPolyShape(E, Points, static_cast<int>(Points.size()), clBlack, 1, 0, clRed, bsClear, false, false, nullptr,
                  R, TRowStyle::rsNone, 0.0, 0.0, nullptr);
  };
  EXPECT_EQ(Drawn([&](TDLDrawEngine& E) { Shape(E, Chain); }), Drawn([&](TDLDrawEngine& E) {
              Shape(E, {A, A, B, B});
              Shape(E, {C, C, E2, D});
            }));
}

// After a move or line to a point without a place the pen's place is
// unknown: the next line only moves the pen, the one after draws from
// there. A move the canvas is given directly makes the place known again.
TEST(EngineNonFinite, AfterAPointWithoutAPlaceTheNextLineOnlyMoves) {
  const double Inf = std::numeric_limits<double>::infinity();
  // The line lies at y = 50 on purpose: with device y = 100 - y it has the same height in world
  // and in device values. World calls and the device calls LineToXY and Canvas().MoveTo below can
  // therefore all be compared with this one picture.
  const QImage Expected = Drawn([](TDLDrawEngine& E) { E.DrawSegment(DoublePoint(20, 50), DoublePoint(80, 50)); });
  EXPECT_EQ(Drawn([&](TDLDrawEngine& E) {
              E.MoveToPoint(DoublePoint(10, 10));
              E.LineToPoint(DoublePoint(-Inf, 90));
              EXPECT_FALSE(E.Canvas().PenPosKnown());
              E.LineToPoint(DoublePoint(20, 50));
              EXPECT_TRUE(E.Canvas().PenPosKnown());
              E.LineToPoint(DoublePoint(80, 50));
            }),
            Expected);
  EXPECT_EQ(Drawn([&](TDLDrawEngine& E) {
              E.MoveToXY(Inf, 0);
              E.BezierTo(30, 30, 60, 60, 20, 50);  // only moves, to the piece's end (device (20, 50))
              E.LineToXY(80, 50);
            }),
            Expected);
  EXPECT_EQ(Drawn([&](TDLDrawEngine& E) {
              E.MoveToPoint(DoublePoint(Inf, Inf));
              E.Canvas().MoveTo(20, 50);
              E.LineToXY(80, 50);
            }),
            Expected);
}

// Nothing drawn, nothing to hit: the slot stays empty for the figure to fill
// another time. The outputs of an arc dimension keep their values.
TEST(EngineNonFinite, NoRegionForAShapeWithoutAPlace) {
  const double Nan = std::numeric_limits<double>::quiet_NaN();
  QImage Img = WhiteImage(100, 100);
  TCanvas Canvas(&Img);
  TDLDrawEngine Engine;
  BindIdentity(Engine, Canvas);
  const TDoublePointArr Poly = {DoublePoint(10, 10), DoublePoint(Nan, 10), DoublePoint(50, 90)};
  THitRegion Fill, Circle, Offered, Box, Dim;
  Engine.FillPolygon(Poly, Fill);
  Engine.DrawCircle(DoublePoint(50, Nan), clBlack, 10, 1, psSolid, clRed, bsSolid, Circle);
  Engine.OfferPolygonRegion(Poly, Offered);
  bool Rebuild = true;
  QImage Cache;
  const QImage Picture = WhiteImage(4, 4);
  Engine.DrawBitmapInBox(DoublePoint(10, 10), DoublePoint(Nan, 10), DoublePoint(90, 90), DoublePoint(10, 90), clBlack,
                         1, 0, false, Rebuild, &Picture, Cache, true, nullptr, Box);
  // The two points start with values of their own, so that a write to them would show. The call
  // fails on its radius and must leave both as they are.
  TDoublePoint Start = DoublePoint(1, 2), End = DoublePoint(3, 4);
  Engine.DrawArcDimension(DoublePoint(50, 50), Nan, 0, 1, TDimensionStyle(), 5, 0, Dim, Start, End);
  for (const THitRegion* R : {&Fill, &Circle, &Offered, &Box, &Dim}) EXPECT_TRUE(R->IsEmptySlot());
  EXPECT_TRUE(Engine.PolygonRegion(Poly).isEmpty());
  EXPECT_TRUE(Rebuild);  // the cache is still to be made
  EXPECT_EQ(Start.x, 1);
  EXPECT_EQ(End.y, 4);

  // The same calls with the point in place do build their regions.
  const TDoublePointArr Placed = {DoublePoint(10, 10), DoublePoint(90, 10), DoublePoint(50, 90)};
  // Offered was passed to a failed call above and is still empty, not suppressed, so it takes this
  // region. At y = 30 the triangle reaches from x = 20 to 80, which puts (50, 30) well inside.
  Engine.OfferPolygonRegion(Placed, Offered);
  EXPECT_TRUE(Offered.Contains(50, 30));
}

// Huge but finite coordinates are not refused: they are clamped, so a line
// towards one still runs to the edge of the picture.
TEST(EngineNonFinite, HugeFiniteCoordinatesStillDraw) {
  const QImage Img = Drawn([](TDLDrawEngine& E) {
    E.DrawSegment(DoublePoint(10, 50), DoublePoint(1e300, 50));
    E.DrawPolyline({DoublePoint(50, 90), DoublePoint(50, -1e300)});
  });
  // Pixels 10 to 99 of the row are 90, so the line has no gap up to the picture's edge. The pen is
  // 3 wide, but the strip counted is 1 pixel high. The second check does the same for the column,
  // from device y = 100 - 90 = 10 down.
  EXPECT_EQ(InkCount(Img, QRect(10, 50, 90, 1)), 90);
  EXPECT_EQ(InkCount(Img, QRect(50, 10, 1, 90)), 90);
}

// Kind, whether it draws, and probes relative to the centre: (dx, dy, ink expected).
struct MarkerCase {
  int Kind;
  bool Draws;
  std::vector<std::tuple<int, int, bool>> Probes;
};

class MarkerTest : public EngineTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(MarkerTest, DrawsItsShape) {
  const MarkerCase& M = GetParam();
  BindScaled(Engine, Canvas, 2.0, 0.0, 0.0, 100.0);  // world (25, 25) -> device (50, 50)
  // Size 6 at scale 2 is 12 pixels, which fits the probes for kind 0: ink at -6 and 5, none at -7
  // and 6. The right and bottom edges again stop one pixel short.
  Engine.DrawMarker(static_cast<std::uint8_t>(M.Kind), clBlue, 25, 25, 0, 6, false);
  Done();
  EXPECT_EQ(InkCount(Img) > 0, M.Draws);
  for (const auto& [DX, DY, Ink] : M.Probes) EXPECT_EQ(IsInk(Img, 50 + DX, 50 + DY), Ink) << DX << "," << DY;
}

// Each kind that draws has probes with ink and without, so neither an empty picture nor a solid
// blot can pass. Kinds 7, 9 and 200 must leave the whole picture white; 200 stands for a value far
// outside the known kinds.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MarkerTest,
    ::testing::Values(
        MarkerCase{0, true, {{0, 0, true}, {-6, -6, true}, {5, 5, true}, {6, 0, false}, {-7, 0, false}}},
        MarkerCase{1, true, {{0, 0, true}, {-7, 0, true}, {6, 0, true}, {-7, -7, false}}},
        MarkerCase{2, true, {{0, -6, true}, {0, 5, true}, {-6, 0, true}, {3, 3, false}, {0, 6, false}}},
        MarkerCase{3, true, {{-6, 6, true}, {3, -3, true}, {3, 3, true}, {0, 4, false}}},
        MarkerCase{4, true, {{-3, 0, true}, {-3, -6, true}, {8, 0, true}, {0, 0, false}, {-6, 0, false}}},
        MarkerCase{5, true, {{0, 0, true}, {-9, 0, true}, {-7, 0, false}, {0, 8, true}}},
        MarkerCase{6, true, {{0, 0, false}, {-7, 0, true}, {0, 6, true}, {-4, 0, false}}},
        MarkerCase{7, false, {}},
        MarkerCase{8, true, {{0, -6, true}, {-6, 0, true}, {-4, 0, true}, {-2, -2, false}, {0, 4, true}}},
        MarkerCase{9, false, {}}, MarkerCase{200, false, {}}));

TEST_F(EngineTest, XorMarkersTwiceRestoreTheBackground) {
  // Red and green follow x and y, so no two pixels have the same colour, and a pixel restored
  // wrongly cannot match by chance.
  for (int Y = 0; Y < 100; ++Y)
    for (int X = 0; X < 100; ++X) Img.setPixel(X, Y, qRgb(X * 2, 255 - Y * 2, (X ^ Y) & 0xFF));
  const QImage Before = Img.copy();
  // The second pass repeats the first exactly. Applying the same xor twice gives back the old
  // value, also where markers overlap. Kinds 0 to 4 stand at y = 30 and 5 to 9 at y = 70, at x =
  // 10, 30, 50, 70 and 90.
  for (int Pass = 0; Pass < 2; ++Pass)
    for (int Kind = 0; Kind <= 9; ++Kind)
      Engine.DrawMarker(static_cast<std::uint8_t>(Kind), clLime, 10 + (Kind % 5) * 20, 30 + (Kind / 5) * 40, 0, 5,
                        true);
  EXPECT_EQ(Done(), Before);
}

TEST_F(EngineTest, RotatedEllipseAtAngleZeroStartsAtTheLeftmostPoint) {
  BindScaled(Engine, Canvas, 2.0, 0.0, 0.0, 100.0);
  // Between BeginPath and EndPath the outline is recorded, not painted, so its points can be
  // checked exactly instead of through pixels.
  Canvas.BeginPath();
  Engine.DrawRotatedEllipse(DoublePoint(25, 25), 20, 10, 0.0);  // device centre (50, 50), radii 40, 20
  Canvas.EndPath();
  std::vector<TPathPoint> Path = Canvas.GetPath();
  ASSERT_FALSE(Path.empty());
  EXPECT_EQ(Path[0].x, 10);
  EXPECT_EQ(Path[0].y, 50);
  double MinX = 1e9;
  for (const TPathPoint& P : Path) MinX = std::min(MinX, P.x);
  EXPECT_EQ(MinX, 10);

  // A quarter turn: t = 0 gives (cx, cy + rx) on the device.
  Canvas.BeginPath();
  // The leftmost point, turned counter-clockwise in a world with y up, comes to lie below the
  // centre: device y = 50 + 40 = 90.
  Engine.DrawRotatedEllipse(DoublePoint(25, 25), 20, 10, kPi / 2);
  Canvas.EndPath();
  Path = Canvas.GetPath();
  ASSERT_FALSE(Path.empty());
  EXPECT_EQ(Path[0].x, 50);
  EXPECT_EQ(Path[0].y, 90);
}

TEST_F(EngineTest, PolygonRegionHoldsTheInteriorAndASuppressedSlotStays) {
  const TDoublePointArr Poly = {DoublePoint(10, 10), DoublePoint(90, 10), DoublePoint(90, 90), DoublePoint(50, 40),
                                DoublePoint(10, 90)};
  Canvas.SetBrush(clGreen, bsSolid);
  THitRegion R;
  Engine.FillPolygon(Poly, R);
  ASSERT_TRUE(R.IsBuilt());
  EXPECT_TRUE(R.Contains(20, 20));
  // The notch's right edge runs from (50, 40) to (90, 90) and is at y = 77.5 for x = 80, so (80,
  // 70) lies just inside the polygon.
  EXPECT_TRUE(R.Contains(80, 70));
  EXPECT_FALSE(R.Contains(50, 60));  // in the notch
  EXPECT_FALSE(R.Contains(95, 50));
  EXPECT_TRUE(R.Region() == Engine.PolygonRegion(Poly));

  THitRegion Kept = THitRegion::MakeSuppressed();
  Engine.FillPolygon(Poly, Kept);
  Engine.DrawPatternPolygon(Poly, clBlack, 1, 0, clRed, 0, Kept, nullptr);
  THitRegion Circle = THitRegion::MakeSuppressed();
  Engine.DrawCircle(DoublePoint(50, 50), clBlack, 10, 1, psSolid, clRed, 0, Circle);
  EXPECT_TRUE(Kept.IsSuppressed());
  EXPECT_TRUE(Circle.IsSuppressed());

  THitRegion Built;
  Built.Offer(QRegion(0, 0, 5, 5));
  // This last fill uses whatever brush the canvas still has, and it covers (50, 30) again. The red
  // expected there at the end therefore also depends on the brush the calls before it left behind.
  Engine.FillPolygon(Poly, Built);
  EXPECT_FALSE(Built.Contains(20, 20));  // the region already there is not replaced
  Done();
  EXPECT_EQ(Img.pixelColor(50, 30), QColor(255, 0, 0));  // the pattern polygon filled with its brush
}

TEST_F(EngineTest, PatternPolygonFillsWithTheBitmapAndPutsTheBrushBack) {
  QImage Pattern(8, 8, QImage::Format_RGB32);
  Pattern.fill(Qt::white);
  // Only the top row of the 8 x 8 tile is blue. Tiles repeat from the picture's origin, so row 16
  // = 2 * 8 is blue again and row 17 is white.
  for (int I = 0; I < 8; ++I) Pattern.setPixel(I, 0, qRgb(0, 0, 255));
  THitRegion R;
  Engine.DrawPatternPolygon({DoublePoint(0, 0), DoublePoint(64, 0), DoublePoint(64, 64), DoublePoint(0, 64)}, clBlack,
                            1, 5, clRed, 0, R, &Pattern);
  Canvas.SetPen(clBlack, 1, psClear);
  // The rectangle lies outside the 64 x 64 polygon, so its colour shows the current brush alone. A
  // pattern left in place would give white or blue here.
  Canvas.FillRect(70, 70, 90, 90);  // the plain red brush again
  Done();
  EXPECT_EQ(Img.pixelColor(20, 16), QColor(0, 0, 255));
  EXPECT_EQ(Img.pixelColor(20, 17), QColor(255, 255, 255));
  EXPECT_EQ(Img.pixelColor(80, 80), QColor(255, 0, 0));
}

TEST_F(EngineTest, CrossMarkerTurnsByAQuarterOfPi) {
  BindScaled(Engine, Canvas, 1.0, 0.0, 0.0, 100.0);
  Engine.DrawCrossMarker(DoublePoint(30, 50), clBlack, 1, 0, 10, false);
  Engine.DrawCrossMarker(DoublePoint(70, 50), clBlack, 1, 0, 10, true);
  Done();
  // The plain cross has ink 5 pixels from its centre along the axes, the turned one 5 across and 5
  // up. Each must also be blank where the other has ink, or a filled square would pass.
  EXPECT_TRUE(IsInk(Img, 25, 50));
  EXPECT_TRUE(IsInk(Img, 30, 45));
  EXPECT_FALSE(IsInk(Img, 25, 45));
  EXPECT_TRUE(IsInk(Img, 65, 45));
  EXPECT_TRUE(IsInk(Img, 75, 45));
  EXPECT_FALSE(IsInk(Img, 65, 50));
}

TEST_F(EngineTest, DotsAndScreenCircles) {
  Engine.DrawColorDot(DoublePoint(20, 20), clRed);
  THitRegion R;
  Engine.DrawScreenCircle(60, 60, 10, clBlack, 1, 0, clBlue, 1, R);  // brush clear: a ring
  Done();
  EXPECT_EQ(Img.pixelColor(19, 19), QColor(255, 0, 0));
  EXPECT_FALSE(IsInk(Img, 22, 20));
  EXPECT_TRUE(IsInk(Img, 50, 60));
  EXPECT_FALSE(IsInk(Img, 60, 60));
  // The ring's inside has no ink, yet it belongs to the hit region, so a click in the middle still
  // finds the circle.
  EXPECT_TRUE(R.Contains(60, 60));
}

TEST_F(EngineTest, BezierPiecesGoOutAsConvertedControlPoints) {
  BindScaled(Engine, Canvas, 2.0, 0.0, 0.0, 100.0);
  Canvas.BeginPath();
  Engine.MoveToPoint(DoublePoint(5, 5));
  Engine.BezierTo(5, 40, 45, 40, 45, 5);
  Canvas.EndPath();
  const std::vector<TPathPoint> Path = Canvas.GetPath();
  ASSERT_EQ(Path.size(), 4u);
  EXPECT_EQ(Path[0].Type, PT_MOVETO);
  EXPECT_EQ(Path[1].Type, PT_BEZIERTO);
  EXPECT_EQ(Path[1].y, 20);  // 100 - 2 * 40
  EXPECT_EQ(Path[3].x, 90);
  EXPECT_EQ(Canvas.PenPos(), (TPoint{90, 90}));

  Canvas.SetPen(clBlack, 1, psSolid);
  Engine.DrawBezier(DoublePoint(5, 5), DoublePoint(5, 40), DoublePoint(45, 40), DoublePoint(45, 5));
  Done();
  // The device control points are at y = 90, 20, 20 and 90, so the curve's middle is at (90 + 3 *
  // 20 + 3 * 20 + 90) / 8 = 37.5 and x = 50. It does not reach the control points' height of 20,
  // which the next check confirms.
  EXPECT_GT(InkCount(Img, QRect(50, 36, 1, 4)), 0);  // the top of the arch at y 37.5
  EXPECT_FALSE(IsInk(Img, 50, 20));
  EXPECT_TRUE(IsInk(Img, 10, 89));
}

TEST_F(EngineTest, RenderScaleScopePutsTheContextBack) {
  TRenderContext& Ctx = Engine.RenderContext();
  {
    // The scope changes the engine's own context and puts the former values back when the block
    // ends. Ctx is a reference, so the checks after the block read the restored context.
    TRenderScaleScope Scope(Ctx, 2.5, 10, -4);
    EXPECT_EQ(Engine.RenderContext().RenderScale, 2.5);
    EXPECT_EQ(Engine.RenderContext().RenderOffsetY, -4);
  }
  EXPECT_EQ(Ctx.RenderScale, 1.0);
  EXPECT_EQ(Ctx.RenderOffsetX, 0.0);
}

// A numbered paragraph draws its marker and text; a text without a character
// draws nothing, even when its only paragraph is in a list (a document Qt
// cannot copy).
TEST_F(EngineTest, RichTextDrawsWhatItHoldsAndAnEmptyNumberedTextNothing) {
  QTextDocument Empty;
  QTextCursor(&Empty).createList(QTextListFormat::ListDecimal);
  Engine.RenderRichText(&Empty, Canvas, 0, 0, 100, 100, false);
  QTextDocument Numbered;
  QTextCursor C(&Numbered);
  C.insertText("WWW");
  // createList turns the paragraph the cursor stands in into the first list item, so the text
  // inserted before it gets the number.
  C.createList(QTextListFormat::ListDecimal);
  Engine.RenderRichText(&Numbered, Canvas, 0, 50, 100, 100, false);
  Done();
  EXPECT_EQ(InkCount(Img, QRect(0, 0, 100, 50)), 0);
  EXPECT_GT(InkCount(Img, QRect(0, 50, 100, 50)), 10);
}

TEST(EngineBinding, OwnCanvasDrawsNothingAndRebindingSwitchesCanvas) {
  TDLDrawEngine E;
  E.DrawSegment(DoublePoint(0, 0), DoublePoint(10, 10));  // no device: nothing happens
  QImage A = WhiteImage(20, 20), B = WhiteImage(20, 20);
  TCanvas CA(&A), CB(&B);
  E.SetCanvas(&CA);
  E.DrawSegment(DoublePoint(0, 5), DoublePoint(10, 5));
  E.SetCanvas(&CB);
  E.DrawSegment(DoublePoint(0, 15), DoublePoint(10, 15));
  // The engine lets go of the canvas before both are released. CA and CB are also destroyed before
  // E, which was declared first.
  E.SetCanvas(nullptr);
  CA.Release();
  CB.Release();
  EXPECT_TRUE(IsInk(A, 5, 5));
  EXPECT_FALSE(IsInk(A, 5, 15));
  EXPECT_TRUE(IsInk(B, 5, 15));
  EXPECT_FALSE(IsInk(B, 5, 5));
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// Box content 20 x 10 units: left half red, right half blue, top row of the
// right half green (so turns and flips can be told apart).
class TTwoHalves : public IBoxContent {
 public:
  QSizeF Size() const override { return QSizeF(20, 10); }
  void Paint(TCanvas& Canvas) const override {
    QPainter* P = Canvas.Painter();
    P->fillRect(QRectF(0, 0, 10, 10), QColor(255, 0, 0));
    P->fillRect(QRectF(10, 0, 10, 10), QColor(0, 0, 255));
    // Painted after the blue half, which would otherwise cover it. In a box 40 pixels high the 2
    // units become 8 pixels, so the probe at y = 12 meets the strip and the one at y = 30 does
    // not.
    P->fillRect(QRectF(10, 0, 10, 2), QColor(0, 255, 0));
  }
};

// The mask drops the alpha byte, so pixels compare with plain red-green-blue values.
QRgb At(const QImage& I, int X, int Y) { return I.pixel(X, Y) & 0xFFFFFF; }

using MetafileBoxTest = test::TImageTest<120, 120>;

TEST_F(MetafileBoxTest, ContentFillsTheBoxMirroredAsItsCornersLie) {
  const TTwoHalves Content;
  struct Case {
    const char* Name;
    TDoublePoint P1, P2, P3, P4;
    QRgb Left, Right, TopRight;
  };
  // P1 to P4 take the content's top left, top right, bottom right and bottom left corners. With P1
  // right of P2, x = 20 shows content x = (90 - 20) / 80 * 20 = 17.5, which is blue. With P1 below
  // P4, (80, 12) shows content y = (50 - 12) / 40 * 10 = 9.5, below the green strip, so blue too.
  const Case Cases[] = {
      {"upright", {10, 10}, {90, 10}, {90, 50}, {10, 50}, 0xFF0000, 0x0000FF, 0x00FF00},
      {"P1 right of P2", {90, 10}, {10, 10}, {10, 50}, {90, 50}, 0x0000FF, 0xFF0000, 0xFF0000},
      {"P1 below P4", {10, 50}, {90, 50}, {90, 10}, {10, 10}, 0xFF0000, 0x0000FF, 0x0000FF},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    Img.fill(Qt::white);
    // Each case needs its own slot: a region that is already built is not replaced, so later cases
    // would be checked against the first one's.
    THitRegion Region;
    Engine.DrawMetafileInBox(K.P1, K.P2, K.P3, K.P4, clBlack, 1, 5, &Content, true, Region);
    Canvas.Release();
    EXPECT_EQ(At(Img, 20, 30), K.Left);
    EXPECT_EQ(At(Img, 80, 30), K.Right);
    EXPECT_EQ(At(Img, 80, 12), K.TopRight);
    EXPECT_EQ(At(Img, 5, 30), 0xFFFFFFu);
    EXPECT_EQ(At(Img, 50, 60), 0xFFFFFFu);
    EXPECT_TRUE(Region.Contains(50, 30));
    // The release above ended the painting so that the pixels could be read; the next case needs
    // the canvas on the picture again.
    Canvas.Bind(&Img);
  }
}

TEST_F(MetafileBoxTest, ATurnedBoxTurnsTheContentAndNoContentDrawsNothing) {
  const TTwoHalves Content;
  THitRegion Region;
  // The top side runs downwards: the content is turned by a quarter.
  Engine.DrawMetafileInBox({60, 10}, {60, 90}, {20, 90}, {20, 10}, clBlack, 1, 5, &Content, true, Region);
  Canvas.Release();
  EXPECT_EQ(At(Img, 40, 20), 0xFF0000u);
  EXPECT_EQ(At(Img, 40, 80), 0x0000FFu);
  // Content x now runs down and content y to the left. The probe (57, 80) is content x = (80 - 10)
  // / 80 * 20 = 17.5 and y = (60 - 57) / 40 * 10 = 0.75, inside the green strip. A box that was
  // mirrored instead of turned would have the strip on the other side.
  EXPECT_EQ(At(Img, 57, 80), 0x00FF00u);
  Img.fill(Qt::white);
  Canvas.Bind(&Img);
  THitRegion Empty;
  Engine.DrawMetafileInBox({10, 10}, {90, 10}, {90, 50}, {10, 50}, clBlack, 1, 0, nullptr, true, Empty);
  EXPECT_EQ(test::InkCount(Img), 0);
  // A box without size still gets the two extra pixels of the placement.
  Engine.DrawMetafileInBox({10, 10}, {10, 10}, {10, 10}, {10, 10}, clBlack, 1, 0, &Content, true, Empty);
  EXPECT_TRUE(QRect(10, 10, 2, 2).contains(test::InkBox(Done())));
}

}  // namespace
}  // namespace orv

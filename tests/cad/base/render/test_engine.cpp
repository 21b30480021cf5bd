/*
 * Draws with the engine into small images and checks single pixels, ink boxes, hit regions and
 * recorded paths. World values go through the bound callbacks, are rounded to whole pixels and
 * reach the image through the canvas; with nothing bound they are taken as pixels directly. In the
 * EngineTest cases the drawn pixels are read after Done(). The metafile box cases release the
 * canvas to read the image and bind it again to go on drawing.
 */
#include "cad/base/render/engine.h"

#include "render_test_util.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextListFormat>

#include <cmath>
#include <limits>
#include <numbers>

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
  // The box ends at y 59 although the last point is (50, 60): the end pixel of a line is not
  // painted.
  EXPECT_EQ(InkBox(Img), QRect(QPoint(10, 20), QPoint(50, 59)));
}

TEST_F(EngineTest, ScaleAndOffsetCallbacksPlaceThePoints) {
  BindScaled(Engine, Canvas, 2.0, 10.0, 5.0, 100.0);  // x -> 2x + 10, y -> 95 - 2y
  Canvas.SetPen(clBlack, 1, psSolid);
  // x: 2 * 5 + 10 = 20 and 2 * 30 + 10 = 70; y: 95 - 2 * 10 = 75.
  Engine.DrawSegment(DoublePoint(5, 10), DoublePoint(30, 10));  // device (20, 75) to (70, 75)
  THitRegion R;
  Engine.DrawCircle(DoublePoint(20, 30), clRed, 5.0, 1, psSolid, clRed, 0, R);  // centre (50, 35), radius 10
  Done();
  EXPECT_TRUE(IsInk(Img, 20, 75));
  EXPECT_TRUE(IsInk(Img, 69, 75));
  EXPECT_FALSE(IsInk(Img, 20, 74));
  EXPECT_EQ(Img.pixelColor(50, 35), QColor(255, 0, 0));
  // Only the top 60 rows are copied, which keeps the segment at y 75 out of the box. Radius 10
  // about (50, 35) covers x 40 to 59 and y 25 to 44, so the right and bottom limits are exclusive.
  EXPECT_EQ(InkBox(Img.copy(0, 0, 100, 60)), QRect(40, 25, 20, 20));
  EXPECT_TRUE(R.Contains(50, 35));
  // The point is 9 pixels from the centre both ways, about 12.7 in all, which is more than the
  // radius of 10.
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
  const TDoublePoint Points[] = {DoublePoint(0.1, 0.7), DoublePoint(-123.456, 789.012), DoublePoint(1e6, -3e-3),
                                 DoublePoint(33.3333333, 66.6666667)};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TDLDrawEngine Engine;
    const TPlainPlacement P = C.Placement;
    // A reference, not a copy: the lambdas below read the context as it is when they run, so they
    // see the values assigned after they are defined.
    const TRenderContext& R = Engine.RenderContext();
    // The conversions a view's binder makes, written out as it writes them.
    auto ToScreen = [&](double& X, double& Y, double&) {
      // The order of the factors matters. The results are compared with EXPECT_EQ, and
      // floating-point products grouped in another way can differ in the last bit.
      const double px = X * P.Zoom * R.RenderScale, py = Y * P.Zoom * R.RenderScale;
      X = (P.MirrorX ? P.OriginX - px : P.OriginX + px) + R.RenderOffsetX;
      Y = (P.MirrorY ? P.OriginY - py : P.OriginY + py) + R.RenderOffsetY;
    };
    auto Length = [&](double& D) { D = D * P.Zoom * R.RenderScale; };
    // With a placement source the pass can convert by itself; with an empty one it has to use the
    // callbacks. Both ways must give the same numbers.
    auto Bind = [&](bool WithPlacement) {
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
      // The pass lasts as long as this object, here to the end of the loop body, so the engine is
      // bound before it is made.
      const TPlainPass Pass(Engine);
      for (const TDoublePoint& Q : Points) {
        double X = Q.x, Y = Q.y, Z = 0.0, EX = Q.x, EY = Q.y, EZ = 0.0;
        Engine.WorldToScreen(X, Y, Z);
        ToScreen(EX, EY, EZ);
        EXPECT_EQ(X, EX);
        EXPECT_EQ(Y, EY);
        double L = Q.x, EL = Q.x;
        Length(EL);
        EXPECT_EQ(Engine.LengthToDevice(L), EL);
        EXPECT_EQ(Engine.ToDevice(Q), RoundXY(EX, EY));
      }
    }
    // Bound again within a pass: the new callbacks convert, not the old placement.
    Bind(true);
    const TPlainPass Pass(Engine);
    // These callbacks ignore zoom and render context, so the expected values are the same for each
    // case: 10 + 1, 20 + 2 and 5 * 3. A conversion still using the old placement would give other
    // numbers.
    Engine.Bind(nullptr, false, [](double& X, double& Y, double&) { X += 1.0, Y += 2.0; }, {},
                [](double& D) { D *= 3.0; }, {}, nullptr);
    double X = 10.0, Y = 20.0, Z = 0.0;
    Engine.WorldToScreen(X, Y, Z);
    EXPECT_EQ(X, 11.0);
    EXPECT_EQ(Y, 22.0);
    EXPECT_EQ(Engine.LengthToDevice(5.0), 15.0);
  }
}

// A half goes to the even neighbour, so it can round down or up: 2.5 becomes 2, while 13.5 becomes
// 14.
TEST_F(EngineTest, HalfwayCoordinatesRoundToTheEvenPixel) {
  Canvas.SetPen(clBlack, 1, psSolid);
  Engine.MoveToXY(2.5, 10);
  Engine.LineToXY(2.5, 30);
  Engine.MoveToXY(3.5 + 10, 10);
  Engine.LineToXY(3.5 + 10, 30);
  // Through the callbacks: 1.25 * 2 = 2.5 lands on 2; y: 30.5 to 30.
  BindScaled(Engine, Canvas, 2.0, 40.0, 0.0, 100.0);
  // With the offset of 40, x is 1.25 * 2 + 40 = 42.5, which lands on 42.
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

// No pixel is compared here. The calls mix NaN, infinities and values far beyond the integer
// range, and the test passes when they all return.
TEST_F(EngineTest, NonNumbersAndInfinitiesNeverReachThePixels) {
  const double Nan = std::numeric_limits<double>::quiet_NaN();
  const double Inf = std::numeric_limits<double>::infinity();
  Canvas.SetPen(clBlack, 3, psSolid);
  Engine.DrawSegment(DoublePoint(Nan, 10), DoublePoint(Inf, -Inf));
  Engine.DrawPolyline({DoublePoint(1e300, 1), DoublePoint(-1e300, Nan)});
  THitRegion R;
  Engine.DrawCircle(DoublePoint(50, 50), clBlack, Inf, 1, psSolid, clBlack, 0, R);
  Engine.DrawRotatedEllipse(DoublePoint(Nan, 5), 10, Inf, Nan);
  Engine.DrawMarker(1, clBlack, Nan, Inf, 0, Nan, true);
  Engine.DrawArrowLine(clBlack, 1, 0, 0, Nan, 5, 0, TRowStyle::rsBothSolid, 3.5, 1.2);
  Done();
  SUCCEED();  // the sanitizers check the conversions
}

// Kind, whether it draws, and probes relative to the centre: (dx, dy, ink expected).
struct MarkerCase {
  // Kinds 7, 9 and 200 stand for values without a shape: they must leave the image white and need
  // no probes.
  int Kind;
  bool Draws;
  std::vector<std::tuple<int, int, bool>> Probes;
};

class MarkerTest : public EngineTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(MarkerTest, DrawsItsShape) {
  const MarkerCase& M = GetParam();
  BindScaled(Engine, Canvas, 2.0, 0.0, 0.0, 100.0);  // world (25, 25) -> device (50, 50)
  // The size of 6 is in device pixels and is not multiplied by the zoom of 2: kind 0 has ink from
  // -6 to 5 about the centre and none at -7 or 6.
  Engine.DrawMarker(static_cast<std::uint8_t>(M.Kind), clBlue, 25, 25, 0, 6, false);
  Done();
  EXPECT_EQ(InkCount(Img) > 0, M.Draws);
  for (const auto& [DX, DY, Ink] : M.Probes) EXPECT_EQ(IsInk(Img, 50 + DX, 50 + DY), Ink) << DX << "," << DY;
}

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

// Drawing in exclusive-or mode is its own inverse, so a second identical pass has to bring back
// each pixel. The background varies from pixel to pixel, so a marker that wrote a fixed colour
// would show.
TEST_F(EngineTest, XorMarkersTwiceRestoreTheBackground) {
  for (int Y = 0; Y < 100; ++Y)
    for (int X = 0; X < 100; ++X) Img.setPixel(X, Y, qRgb(X * 2, 255 - Y * 2, (X ^ Y) & 0xFF));
  // A separate copy, taken before the first marker, so that later drawing does not change it.
  const QImage Before = Img.copy();
  for (int Pass = 0; Pass < 2; ++Pass)
    for (int Kind = 0; Kind <= 9; ++Kind)
      Engine.DrawMarker(static_cast<std::uint8_t>(Kind), clLime, 10 + (Kind % 5) * 20, 30 + (Kind / 5) * 40, 0, 5,
                        true);
  EXPECT_EQ(Done(), Before);
}

TEST_F(EngineTest, RotatedEllipseAtAngleZeroStartsAtTheLeftmostPoint) {
  BindScaled(Engine, Canvas, 2.0, 0.0, 0.0, 100.0);
  Canvas.BeginPath();
  // The path starts at 50 - 40 = 10 on the x axis, at the height of the centre.
  Engine.DrawRotatedEllipse(DoublePoint(25, 25), 20, 10, 0.0);  // device centre (50, 50), radii 40, 20
  Canvas.EndPath();
  std::vector<TPathPoint> Path = Canvas.GetPath();
  ASSERT_FALSE(Path.empty());
  EXPECT_EQ(Path[0].x, 10);
  EXPECT_EQ(Path[0].y, 50);
  // The smallest x over the whole path equals the start, so no path point lies further left.
  double MinX = 1e9;
  for (const TPathPoint& P : Path) MinX = std::min(MinX, P.x);
  EXPECT_EQ(MinX, 10);

  // A quarter turn: t = 0 gives (cx, cy + rx) on the device.
  Canvas.BeginPath();
  // The long radius of 40 now points down the device, so the start moves to y = 50 + 40 = 90.
  Engine.DrawRotatedEllipse(DoublePoint(25, 25), 20, 10, kPi / 2);
  Canvas.EndPath();
  Path = Canvas.GetPath();
  ASSERT_FALSE(Path.empty());
  EXPECT_EQ(Path[0].x, 50);
  EXPECT_EQ(Path[0].y, 90);
}

TEST_F(EngineTest, PolygonRegionHoldsTheInteriorAndASuppressedSlotStays) {
  // The fourth vertex (50, 40) cuts a notch into the bottom side. At x 80 the notch edge is at y
  // 77.5, so (80, 70) is still inside, while (50, 60) lies below the tip and is outside.
  const TDoublePointArr Poly = {DoublePoint(10, 10), DoublePoint(90, 10), DoublePoint(90, 90), DoublePoint(50, 40),
                                DoublePoint(10, 90)};
  Canvas.SetBrush(clGreen, bsSolid);
  THitRegion R;
  Engine.FillPolygon(Poly, R);
  ASSERT_TRUE(R.IsBuilt());
  EXPECT_TRUE(R.Contains(20, 20));
  EXPECT_TRUE(R.Contains(80, 70));
  EXPECT_FALSE(R.Contains(50, 60));  // in the notch
  EXPECT_FALSE(R.Contains(95, 50));
  EXPECT_TRUE(R.Region() == Engine.PolygonRegion(Poly));

  // A suppressed slot takes no region. The calls still draw, but must leave the slot in its state.
  THitRegion Kept = THitRegion::MakeSuppressed();
  Engine.FillPolygon(Poly, Kept);
  Engine.DrawPatternPolygon(Poly, clBlack, 1, 0, clRed, 0, Kept, nullptr);
  THitRegion Circle = THitRegion::MakeSuppressed();
  Engine.DrawCircle(DoublePoint(50, 50), clBlack, 10, 1, psSolid, clRed, 0, Circle);
  EXPECT_TRUE(Kept.IsSuppressed());
  EXPECT_TRUE(Circle.IsSuppressed());

  // The first region offered stays: the slot holds only the 5 x 5 square, so (20, 20) is not in it
  // after the polygon is filled.
  THitRegion Built;
  Built.Offer(QRegion(0, 0, 5, 5));
  Engine.FillPolygon(Poly, Built);
  EXPECT_FALSE(Built.Contains(20, 20));  // the region already there is not replaced
  Done();
  EXPECT_EQ(Img.pixelColor(50, 30), QColor(255, 0, 0));  // the pattern polygon filled with its brush
}

// The 8 x 8 tile has a blue top row and white below. It repeats from the image origin, so row 16
// (16 mod 8 = 0) is blue and row 17 is white.
TEST_F(EngineTest, PatternPolygonFillsWithTheBitmapAndPutsTheBrushBack) {
  QImage Pattern(8, 8, QImage::Format_RGB32);
  Pattern.fill(Qt::white);
  for (int I = 0; I < 8; ++I) Pattern.setPixel(I, 0, qRgb(0, 0, 255));
  THitRegion R;
  Engine.DrawPatternPolygon({DoublePoint(0, 0), DoublePoint(64, 0), DoublePoint(64, 64), DoublePoint(0, 64)}, clBlack,
                            1, 5, clRed, 0, R, &Pattern);
  // Without a pen the rectangle shows nothing but the brush, and it lies outside the 64 x 64
  // pattern area.
  Canvas.SetPen(clBlack, 1, psClear);
  Canvas.FillRect(70, 70, 90, 90);  // the plain red brush again
  Done();
  EXPECT_EQ(Img.pixelColor(20, 16), QColor(0, 0, 255));
  EXPECT_EQ(Img.pixelColor(20, 17), QColor(255, 255, 255));
  EXPECT_EQ(Img.pixelColor(80, 80), QColor(255, 0, 0));
}

// Size 10 reaches 5 pixels each way from the centre. The turned cross has its ends at the corners
// of that box, (65, 45) and (75, 45), so its arms are longer than the upright ones instead of
// being shortened to fit a circle.
TEST_F(EngineTest, CrossMarkerTurnsByAQuarterOfPi) {
  BindScaled(Engine, Canvas, 1.0, 0.0, 0.0, 100.0);
  Engine.DrawCrossMarker(DoublePoint(30, 50), clBlack, 1, 0, 10, false);
  Engine.DrawCrossMarker(DoublePoint(70, 50), clBlack, 1, 0, 10, true);
  Done();
  EXPECT_TRUE(IsInk(Img, 25, 50));
  EXPECT_TRUE(IsInk(Img, 30, 45));
  EXPECT_FALSE(IsInk(Img, 25, 45));
  EXPECT_TRUE(IsInk(Img, 65, 45));
  EXPECT_TRUE(IsInk(Img, 75, 45));
  EXPECT_FALSE(IsInk(Img, 65, 50));
}

// The hit region of the ring covers the whole disc: its centre is not painted but still counts as
// a hit.
TEST_F(EngineTest, DotsAndScreenCircles) {
  Engine.DrawColorDot(DoublePoint(20, 20), clRed);
  THitRegion R;
  Engine.DrawScreenCircle(60, 60, 10, clBlack, 1, 0, clBlue, 1, R);  // brush clear: a ring
  Done();
  EXPECT_EQ(Img.pixelColor(19, 19), QColor(255, 0, 0));
  EXPECT_FALSE(IsInk(Img, 22, 20));
  EXPECT_TRUE(IsInk(Img, 50, 60));
  EXPECT_FALSE(IsInk(Img, 60, 60));
  EXPECT_TRUE(R.Contains(60, 60));
}

TEST_F(EngineTest, BezierPiecesGoOutAsConvertedControlPoints) {
  BindScaled(Engine, Canvas, 2.0, 0.0, 0.0, 100.0);
  Canvas.BeginPath();
  Engine.MoveToPoint(DoublePoint(5, 5));
  Engine.BezierTo(5, 40, 45, 40, 45, 5);
  Canvas.EndPath();
  const std::vector<TPathPoint> Path = Canvas.GetPath();
  // One start point and the three points of a single Bezier piece; the curve is kept as control
  // points and not flattened into lines.
  ASSERT_EQ(Path.size(), 4u);
  EXPECT_EQ(Path[0].Type, PT_MOVETO);
  EXPECT_EQ(Path[1].Type, PT_BEZIERTO);
  EXPECT_EQ(Path[1].y, 20);  // 100 - 2 * 40
  EXPECT_EQ(Path[3].x, 90);
  EXPECT_EQ(Canvas.PenPos(), (TPoint{90, 90}));

  Canvas.SetPen(clBlack, 1, psSolid);
  Engine.DrawBezier(DoublePoint(5, 5), DoublePoint(5, 40), DoublePoint(45, 40), DoublePoint(45, 5));
  Done();
  // At t = 0.5 the curve has y = (5 + 3 * 40 + 3 * 40 + 5) / 8 = 31.25 and x = 25, which is (50,
  // 37.5) on the device. The control points at device y 20 are not touched.
  EXPECT_GT(InkCount(Img, QRect(50, 36, 1, 4)), 0);  // the top of the arch at y 37.5
  EXPECT_FALSE(IsInk(Img, 50, 20));
  EXPECT_TRUE(IsInk(Img, 10, 89));
}

TEST_F(EngineTest, RenderScaleScopePutsTheContextBack) {
  TRenderContext& Ctx = Engine.RenderContext();
  {
    // The scope changes the engine's own context, seen here through the reference, and puts the
    // earlier values back at the closing brace.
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
  // The list gives the paragraph a number although it has no text, so only a check for characters
  // can keep the marker from being drawn.
  QTextCursor(&Empty).createList(QTextListFormat::ListDecimal);
  Engine.RenderRichText(&Empty, Canvas, 0, 0, 100, 100, false);
  QTextDocument Numbered;
  QTextCursor C(&Numbered);
  C.insertText("WWW");
  C.createList(QTextListFormat::ListDecimal);
  // The two texts are drawn in separate halves, from y 0 and y 50, so ink in the top half could
  // only come from the empty one.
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
  // E is declared first and therefore destroyed last, so it lets go of the canvases before they
  // end.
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
  // Paints in content units, 20 by 10; the engine has set up the painter to map them to the box.
  // Green goes last because it covers part of the blue half.
  void Paint(TCanvas& Canvas) const override {
    QPainter* P = Canvas.Painter();
    P->fillRect(QRectF(0, 0, 10, 10), QColor(255, 0, 0));
    P->fillRect(QRectF(10, 0, 10, 10), QColor(0, 0, 255));
    P->fillRect(QRectF(10, 0, 10, 2), QColor(0, 255, 0));
  }
};

// Drops the alpha byte, so the result can be compared with plain 0xRRGGBB values.
QRgb At(const QImage& I, int X, int Y) { return I.pixel(X, Y) & 0xFFFFFF; }

using MetafileBoxTest = test::TImageTest<120, 120>;

// P1 is where the content's top left corner goes, P2 its top right and P4 its bottom left. In the
// 80 x 40 box one unit is 4 pixels, so the green strip is 8 pixels high: upright it covers y 10 to
// 18, and with P1 below P4 it moves to the bottom, leaving blue at (80, 12).
TEST_F(MetafileBoxTest, ContentFillsTheBoxMirroredAsItsCornersLie) {
  const TTwoHalves Content;
  struct Case {
    const char* Name;
    TDoublePoint P1, P2, P3, P4;
    QRgb Left, Right, TopRight;
  };
  const Case Cases[] = {
      {"upright", {10, 10}, {90, 10}, {90, 50}, {10, 50}, 0xFF0000, 0x0000FF, 0x00FF00},
      {"P1 right of P2", {90, 10}, {10, 10}, {10, 50}, {90, 50}, 0x0000FF, 0xFF0000, 0xFF0000},
      {"P1 below P4", {10, 50}, {90, 50}, {90, 10}, {10, 10}, 0xFF0000, 0x0000FF, 0x0000FF},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    Img.fill(Qt::white);
    THitRegion Region;
    Engine.DrawMetafileInBox(K.P1, K.P2, K.P3, K.P4, clBlack, 1, 5, &Content, true, Region);
    // The painting has to end before the pixels are read; the canvas is bound again below for the
    // next case.
    Canvas.Release();
    EXPECT_EQ(At(Img, 20, 30), K.Left);
    EXPECT_EQ(At(Img, 80, 30), K.Right);
    EXPECT_EQ(At(Img, 80, 12), K.TopRight);
    EXPECT_EQ(At(Img, 5, 30), 0xFFFFFFu);
    EXPECT_EQ(At(Img, 50, 60), 0xFFFFFFu);
    EXPECT_TRUE(Region.Contains(50, 30));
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

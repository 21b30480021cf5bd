// Bezier-chain shapes: pattern repeats along straight and curved pieces,
// path fills and hit regions, arc closures and fill-bitmap placement, probed
// on an offscreen image.
#include "cad/render/shapes.h"

#include "cad/render/canvas.h"
#include "cad/render/engine.h"
#include "foundation/geom/curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace orv {
namespace {

// A 100 x 100 image showing world (0..50, 0..50) at 2 pixels per unit, y up.
struct Scene {
  QImage Image{100, 100, QImage::Format_RGB32};
  TCanvas Canvas;
  TDLDrawEngine Engine;
  Scene() {
    Image.fill(Qt::white);
    Canvas.Bind(&Image);
    Engine.Bind(
        &Canvas, false, [](double& X, double& Y, double&) { X = X * 2; Y = 100 - Y * 2; },
        [](double& X, double& Y, double&) { X = X / 2; Y = (100 - Y) / 2; }, [](double& V) { V *= 2; },
        [](double& V) { V /= 2; }, nullptr);
  }
  QColor At(int X, int Y) {
    Canvas.Release();
    return Image.pixelColor(X, Y);
  }
  int Count(const QColor& C) {
    Canvas.Release();
    int N = 0;
    for (int y = 0; y < Image.height(); ++y)
      for (int x = 0; x < Image.width(); ++x)
        if (Image.pixelColor(x, y) == C) ++N;
    return N;
  }
};

// Records every repeat the engine asks for.
struct RecordingPattern : TLinePattern {
  double Unit = 2.0, Gap = 1.0;
  bool Segs = true, Objs = false;
  struct Call {
    TDoublePoint S;
    double Factor;
    TDoublePoint E;
    bool Objects;
  };
  mutable std::vector<Call> Calls;
  mutable int Moves = 0;
  mutable std::vector<TDoublePoint> Starts;
  double UnitLength() const override { return Unit; }
  double GapLength() const override { return Gap; }
  bool HasSegments() const override { return Segs; }
  bool HasObjects() const override { return Objs; }
  void MoveToStart(TDLDrawEngine&, const TDoublePoint& P) const override {
    ++Moves;
    Starts.push_back(P);
  }
  void DrawSegmentsAlong(TDLDrawEngine&, const TDoublePoint& S, double F, const TDoublePoint& E) const override {
    Calls.push_back({S, F, E, false});
  }
  void DrawObjectsAlong(TDLDrawEngine&, const TDoublePoint& S, double F, const TDoublePoint& E) const override {
    Calls.push_back({S, F, E, true});
  }
};

TDoublePointArr StraightChain(std::initializer_list<TDoublePoint> Knots) {
  TDoublePointArr C;
  const std::vector<TDoublePoint> K(Knots);
  C.push_back(K[0]);
  for (std::size_t i = 1; i < K.size(); ++i) {
    C.push_back(K[i - 1]);
    C.push_back(K[i]);
    C.push_back(K[i]);
  }
  return C;
}

TDoublePointArr CircleChain(double CX, double CY, double R) {
  T2DPointArray A;
  CircularArcToBezier(A, CX, CY, R, 0.0, 2 * std::numbers::pi);
  return ToDoublePointArr(A);
}

TEST(Shapes, StraightPatternFitTable) {
  struct Case {
    double L, U, G;
    bool Ok;
    int N;
    double Stretched;
  } Cases[] = {
      {10, 2, 1, true, 3, 8.0 / 3.0},  // trunc(11/3) = 3 repeats of 2.667
      {2, 2, 1, true, 1, 2.0},
      {1.5, 2, 1, true, 1, 1.5},  // shorter than a period: one repeat over the whole piece
      {9, 3, 0, true, 3, 3.0},
      {5, 0, 0, false, 0, 0},
      {5, 1, -2, false, 0, 0},
  };
  for (const Case& C : Cases) {
    int N = 0;
    double S = 0;
    ASSERT_EQ(StraightPatternFit(C.L, C.U, C.G, N, S), C.Ok) << C.L;
    if (!C.Ok) continue;
    EXPECT_EQ(N, C.N) << C.L;
    EXPECT_NEAR(S, C.Stretched, 1e-12) << C.L;
  }
}

// A piece with a point that has no place on the device is left out: no
// repeat is asked for along it, and the pattern's pen starts again where the
// next piece begins (nothing bridges the gap).
TEST(Shapes, PatternLeavesOutAPieceWithoutAPlace) {
  Scene S;
  RecordingPattern P;
  TDoublePointArr Chain =
      StraightChain({DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(20, 0), DoublePoint(30, 0)});
  Chain[5] = DoublePoint(std::numeric_limits<double>::quiet_NaN(), 5);  // the middle piece's second control
  StrokePattern(S.Engine, Chain, 10, P);
  ASSERT_EQ(P.Calls.size(), 6u);  // three repeats on each whole piece
  for (const RecordingPattern::Call& C : P.Calls) EXPECT_TRUE(std::isfinite(C.S.x) && std::isfinite(C.E.x));
  EXPECT_LT(P.Calls[2].E.x, 12);  // the first piece's last repeat and gap
  EXPECT_NEAR(P.Calls[3].S.x, 20, 1e-9);
  ASSERT_EQ(P.Starts.size(), 2u);
  EXPECT_EQ(P.Starts[1].x, 20);
}

TEST(Shapes, StraightPieceRepeatsAreStretched) {
  Scene S;
  RecordingPattern P;
  const TDoublePointArr Chain = StraightChain({DoublePoint(0, 0), DoublePoint(10, 0)});
  StrokePattern(S.Engine, Chain, 4, P);
  ASSERT_EQ(P.Calls.size(), 3u);
  EXPECT_EQ(P.Moves, 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(P.Calls[i].Factor, 4.0 / 3.0, 1e-12);
    EXPECT_NEAR(P.Calls[i].S.x, i * (8.0 / 3.0 + 1.0), 1e-9);
  }
  // A chain of straight pieces (coincident controls) uses the straight rule on
  // every piece; objects get a second pass that starts again at the chain's start.
  RecordingPattern Q;
  Q.Objs = true;
  const TDoublePointArr Two = StraightChain({DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(10, 1.5)});
  StrokePattern(S.Engine, Two, 7, Q);
  EXPECT_EQ(Q.Moves, 2);
  ASSERT_EQ(Q.Calls.size(), 8u);
  EXPECT_FALSE(Q.Calls[3].Objects);
  EXPECT_NEAR(Q.Calls[3].Factor, 0.75, 1e-12);  // one repeat over 1.5
  EXPECT_TRUE(Q.Calls[4].Objects);

  RecordingPattern Z;
  Z.Unit = 0;
  Z.Gap = 0;
  StrokePattern(S.Engine, Chain, 4, Z);
  EXPECT_TRUE(Z.Calls.empty());
}

TEST(Shapes, CurvedPieceStepsCoverThePiece) {
  Scene S;
  RecordingPattern P;
  P.Unit = 3;
  P.Gap = 0;
  // A quarter circle of radius 20: about 31.4 long.
  T2DPointArray A;
  CircularArcToBezier(A, 0, 0, 20, 0, std::numbers::pi / 2);
  const TDoublePointArr Chain = ToDoublePointArr(A);
  StrokePattern(S.Engine, Chain, 4, P);
  ASSERT_GE(P.Calls.size(), 9u);
  ASSERT_LE(P.Calls.size(), 11u);
  EXPECT_NEAR(P.Calls.front().S.x, 20, 1e-9);
  EXPECT_NEAR(P.Calls.back().E.x, 0, 1e-9);
  EXPECT_NEAR(P.Calls.back().E.y, 20, 1e-9);
  for (std::size_t i = 1; i < P.Calls.size(); ++i) {
    EXPECT_NEAR(P.Calls[i].S.x, P.Calls[i - 1].E.x, 1e-9);
    EXPECT_GT(P.Calls[i].Factor, 0.5);
    EXPECT_LT(P.Calls[i].Factor, 2.0);
  }
}

TEST(Shapes, ClosedChainFillsWithSolidBrushOnly) {
  const QColor Red(255, 0, 0);
  {
    Scene S;
    THitRegion R;
    const TDoublePointArr C = CircleChain(25, 25, 15);
    DrawPolyShape(S.Engine, C, static_cast<int>(C.size()), clBlack, 1, 0, clRed, bsSolid, true, false, nullptr, R,
                  TRowStyle::rsNone, 0, 0, nullptr);
    EXPECT_EQ(S.At(50, 50), Red);
    EXPECT_EQ(S.At(5, 5), QColor(Qt::white));
    ASSERT_TRUE(R.IsBuilt());
    EXPECT_TRUE(R.Contains(50, 50));
    EXPECT_FALSE(R.Contains(5, 5));
  }
  {
    Scene S;
    THitRegion R;
    const TDoublePointArr C = CircleChain(25, 25, 15);
    DrawPolyShape(S.Engine, C, static_cast<int>(C.size()), clBlack, 1, 0, clRed, bsClear, false, false, nullptr, R,
                  TRowStyle::rsNone, 0, 0, nullptr);
    EXPECT_EQ(S.At(50, 50), QColor(Qt::white));
    EXPECT_GT(S.Count(QColor(0, 0, 0)), 100);  // the outline is drawn
    EXPECT_FALSE(R.IsBuilt());
  }
  {
    // A member of a combined group neither fills nor builds its region.
    Scene S;
    THitRegion R;
    const TDoublePointArr C = CircleChain(25, 25, 15);
    S.Canvas.BeginPath();
    DrawPolyShape(S.Engine, C, static_cast<int>(C.size()), clBlack, 1, 0, clRed, bsSolid, true, true, nullptr, R,
                  TRowStyle::rsNone, 0, 0, nullptr);
    S.Canvas.EndPath();
    EXPECT_FALSE(R.IsBuilt());
    EXPECT_TRUE(S.Canvas.HasPath());
    EXPECT_EQ(S.Count(Red), 0);
  }
}

// A hatch brush fills the inside with its lines only: some pixels take the
// brush colour, most stay white.
TEST(Shapes, HatchBrushFillsWithLines) {
  Scene S;
  THitRegion R;
  const TDoublePointArr C = CircleChain(25, 25, 20);
  DrawPolyShape(S.Engine, C, static_cast<int>(C.size()), clBlack, 1, 0, clRed, bsCross, true, false, nullptr, R,
                TRowStyle::rsNone, 0, 0, nullptr);
  int Red = 0, White = 0;
  S.Canvas.Release();
  for (int y = 30; y < 70; ++y)
    for (int x = 30; x < 70; ++x) {
      const QColor Px = S.Image.pixelColor(x, y);
      if (Px == QColor(255, 0, 0)) ++Red;
      if (Px == QColor(255, 255, 255)) ++White;
    }
  EXPECT_GT(Red, 40);
  EXPECT_GT(White, 800);
  EXPECT_TRUE(R.IsBuilt());
}

TEST(Shapes, EllipticArcFullTurnFillsButCircularArcDoesNot) {
  const QColor Red(255, 0, 0);
  TDoublePoint A, B;
  {
    Scene S;
    THitRegion R;
    DrawEllipticArc(S.Engine, clBlack, 1, 25, 25, 15, 10, 0, 2 * std::numbers::pi, 0, 0, clRed, bsSolid,
                    TArcStyle::asOpen, R, A, B, false, TRowStyle::rsNone);
    EXPECT_EQ(S.At(50, 50), Red);
  }
  {
    Scene S;
    THitRegion R;
    DrawArc(S.Engine, clBlack, 1, 25, 25, 15, 0, 2 * std::numbers::pi, 0, clRed, bsSolid, TArcStyle::asOpen, R, A,
            B, false, TRowStyle::rsNone, 3.5, 1.2);
    EXPECT_EQ(S.At(50, 50), QColor(Qt::white));
    EXPECT_FALSE(R.IsBuilt());
  }
  {
    // Pie quarter: arc, end to centre, centre to start; filled inside the quarter only.
    Scene S;
    THitRegion R;
    DrawArc(S.Engine, clBlack, 1, 10, 10, 30, 0, std::numbers::pi / 2, 0, clRed, bsSolid, TArcStyle::asPie, R, A, B,
            false, TRowStyle::rsNone, 3.5, 1.2);
    EXPECT_NEAR(A.x, 40, 1e-9);
    EXPECT_NEAR(B.y, 40, 1e-9);
    EXPECT_EQ(S.At(40, 60), Red);                  // world (20, 20)
    EXPECT_EQ(S.At(10, 90), QColor(Qt::white));    // world (5, 5), below-left of the centre
    EXPECT_TRUE(R.Contains(40, 60));
  }
  {
    Scene S;
    THitRegion R;
    DrawEllipse(S.Engine, clBlack, 1, 25, 25, 15, 10, 0.3, 0, clRed, bsClear, R, false);
    EXPECT_FALSE(R.IsBuilt());
    EXPECT_EQ(S.At(50, 50), QColor(Qt::white));
  }
}

TEST(Shapes, FillBitmapAlignment) {
  QImage Bmp(4, 6, QImage::Format_RGB32);
  Bmp.fill(QColor(0, 0, 255));
  const QColor Blue(0, 0, 255);
  struct Case {
    std::uint8_t V, H;
    int X, Y;  // top-left pixel of the bitmap
  } Cases[] = {{0, 0, 20, 20}, {1, 1, 76, 74}, {2, 2, 48, 47}};
  for (const Case& C : Cases) {
    Scene S;
    // Box world (10, 10)-(40, 40): device x 20..80, y 20..80.
    DrawFillBitmap(S.Engine, DoubleRect(10, 40, 40, 10), C.V, 0, 0, C.H, Bmp);
    EXPECT_EQ(S.At(C.X, C.Y), Blue) << int(C.V);
    EXPECT_EQ(S.At(C.X + 3, C.Y + 5), Blue) << int(C.V);
    EXPECT_EQ(S.Count(Blue), 24) << int(C.V);
  }
  Scene S;
  DrawFillBitmap(S.Engine, DoubleRect(10, 40, 40, 10), 3, 0, 0, 0, Bmp);
  EXPECT_EQ(S.Count(Blue), 0);

  // Offsets far beyond the 32-bit range are clamped without overflowing:
  // the bitmap lands off the picture.
  for (const double Far : {1e12, -1e12}) {
    for (const std::uint8_t Align : {0, 1, 2}) {
      Scene F;
      DrawFillBitmap(F.Engine, DoubleRect(10, 40, 40, 10), Align, Far, Far, Align, Bmp);
      EXPECT_EQ(F.Count(Blue), 0) << Far << " " << int(Align);
    }
  }
}

}  // namespace
}  // namespace orv

// Polyline and rectangle: arcs met by hit tests, bounds, crossings and splits;
// handle and knot drags; rectangle hit tolerance in screen pixels.
#include "cad/figures/polyline.h"
#include "cad/figures/rectangle.h"

#include "cad/render/canvas.h"
#include "cad/render/engine.h"
#include "cad/figures/drawing_services.h"
#include "cad/figures/layer.h"
#include "foundation/geom/geometry.h"
#include "view_drawing.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace orv {
namespace {

using ViewDrawing = test::TViewDrawing;

struct Installed {
  Installed() {
    TPolyline::Install();
    TRectangle::Install();
  }
};
const Installed kInstalled;

std::unique_ptr<TPolyline> Make(const TDoublePointArr& Pts, bool Closed) {
  return TPolyline::Create(Pts, 1, 0, clBlack, 1, clWhite, 0, Closed, nullptr, 1, nullptr);
}

void ExpectPoint(const TDoublePoint& P, double X, double Y, double Tol = 1e-6) {
  EXPECT_NEAR(P.x, X, Tol);
  EXPECT_NEAR(P.y, Y, Tol);
}

// (0,0) - (5,0) ~ arc about (5,5) ~ (10,5) - (10,10): a corner rounded by 5.
std::unique_ptr<TPolyline> Rounded() {
  auto P = Make({DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(10, 10)}, false);
  P->RoundCorner(2, 5.0);
  return P;
}

const double kS = 5.0 * std::sqrt(0.5);  // 3.5355...

TEST(PolylineHitsAndDrags, RoundedCornerArcIsMetWhereItRuns) {
  auto P = Rounded();
  ASSERT_EQ(P->FPointCount, 4);
  ASSERT_EQ(P->GetSegmentKind(2), TPlSegment::skArc);
  ExpectPoint(P->FSegments[1].FControl1, 5, 5);
  // The middle of the arc lies towards the old corner.
  P->FActiveIndex = 1;
  EXPECT_TRUE(P->HitTest(5 + kS, 5 - kS));
  EXPECT_EQ(P->FActiveIndex, 2);
  EXPECT_FALSE(P->HitTest(5 - kS, 5 + kS));
  double MaxX, MaxY, MinX, MinY;
  P->GetBounds(MaxX, MaxY, MinX, MinY);
  EXPECT_NEAR(MaxX, 10, 1e-9);
  EXPECT_NEAR(MaxY, 10, 1e-9);
  EXPECT_NEAR(MinX, 0, 1e-9);
  EXPECT_NEAR(MinY, 0, 1e-9);
  TDoublePointArr X;
  EXPECT_TRUE(P->IntersectSegment(DoublePoint(5, 5), DoublePoint(12, -2), X));
  ASSERT_EQ(X.size(), 1u);
  ExpectPoint(X[0], 5 + kS, 5 - kS);
}

TEST(PolylineHitsAndDrags, SplitOnTheArcGivesTwoArcPieces) {
  auto P = Rounded();
  TFigureList Pieces;
  ASSERT_TRUE(P->SplitAt(DoublePoint(5 + kS, 5 - kS), Pieces));
  ASSERT_EQ(Pieces.size(), 2u);
  auto& Tail = static_cast<TPolyline&>(*Pieces[0]);
  auto& Head = static_cast<TPolyline&>(*Pieces[1]);
  ASSERT_EQ(Tail.FPointCount, 3);
  ASSERT_EQ(Head.FPointCount, 3);
  EXPECT_EQ(Tail.GetSegmentKind(1), TPlSegment::skArc);
  EXPECT_EQ(Head.GetSegmentKind(2), TPlSegment::skArc);
  // Each piece still meets the part of the arc it holds, and not the other part.
  EXPECT_TRUE(Tail.HitTest(5 + 5 * std::cos(-0.3), 5 + 5 * std::sin(-0.3)));
  EXPECT_FALSE(Tail.HitTest(5 + 5 * std::cos(-1.2), 5 + 5 * std::sin(-1.2)));
  EXPECT_TRUE(Head.HitTest(5 + 5 * std::cos(-1.2), 5 + 5 * std::sin(-1.2)));
  EXPECT_FALSE(Head.HitTest(5 + 5 * std::cos(-0.3), 5 + 5 * std::sin(-0.3)));
}

TEST(PolylineHitsAndDrags, MirrorKeepsTheArcOnItsMirroredSide) {
  auto P = Rounded();
  P->MirrorAbout(DoublePoint(0, 0), DoublePoint(0, 1));  // x := -x
  for (const TPlSegment& S : P->FSegments) EXPECT_EQ(S.FInverted, 1);
  ExpectPoint(P->FSegments[1].FControl1, -5, 5);
  EXPECT_TRUE(P->HitTest(-5 - kS, 5 - kS));
  EXPECT_FALSE(P->HitTest(-5 + kS, 5 + kS));
}

TEST(PolylineHitsAndDrags, CurveSplitAndCutHalvesMeetAtThePoint) {
  // One curve segment from (0,0) to (30,0) with handles (10,10) and (20,10): its middle is (15,7.5).
  auto P = Make({DoublePoint(0, 0), DoublePoint(30, 0), DoublePoint(40, 0)}, false);
  P->SetSegmentKind(1, TPlSegment::skCurve);
  P->SetSegmentControls(1, DoublePoint(10, 10), DoublePoint(20, 10));
  TFigureList Pieces;
  ASSERT_TRUE(P->SplitAt(DoublePoint(15, 7.5), Pieces));
  ASSERT_EQ(Pieces.size(), 2u);
  auto& Tail = static_cast<TPolyline&>(*Pieces[0]);
  auto& Head = static_cast<TPolyline&>(*Pieces[1]);
  ASSERT_EQ(Tail.FPointCount, 3);
  ASSERT_EQ(Head.FPointCount, 2);
  ExpectPoint(Tail.ReadPoint(1), 15, 7.5, 0.05);
  ExpectPoint(Head.ReadPoint(2), 15, 7.5, 0.05);
  EXPECT_EQ(Tail.GetSegmentKind(1), TPlSegment::skCurve);
  EXPECT_EQ(Head.GetSegmentKind(1), TPlSegment::skCurve);
  ExpectPoint(Head.FSegments[0].FControl1, 5, 5, 0.05);
  ExpectPoint(Tail.FSegments[0].FControl2, 25, 5, 0.05);
  // Cutting along x = 15 splits at the crossing.
  TFigureList Cut;
  auto Q = Make({DoublePoint(0, 0), DoublePoint(30, 0), DoublePoint(40, 0)}, false);
  Q->SetSegmentKind(1, TPlSegment::skCurve);
  Q->SetSegmentControls(1, DoublePoint(10, 10), DoublePoint(20, 10));
  ASSERT_TRUE(Q->CutAtSegment(DoublePoint(15, -20), DoublePoint(15, 20), Cut));
  EXPECT_FALSE(Q->FCutByLine);
  ASSERT_GE(Cut.size(), 2u);
  bool Found = false;
  for (auto& F : Cut) {
    if (F.get() == Q.get() || !F) continue;
    for (std::int32_t i = 1; i <= F->FPointCount; ++i)
      if (std::fabs(F->ReadPoint(i).x - 15) < 1e-3 && std::fabs(F->ReadPoint(i).y - 7.5) < 1e-3) Found = true;
  }
  EXPECT_TRUE(Found);
}

TEST(PolylineHitsAndDrags, RoundedRightTurnBulgesTowardsTheCorner) {
  // (0,0) - (10,0) - (10,-10): a right turn; the arc runs about (5,-5).
  auto P = Make({DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(10, -10)}, false);
  P->RoundCorner(2, 5.0);
  ASSERT_EQ(P->GetSegmentKind(2), TPlSegment::skArc);
  ExpectPoint(P->FSegments[1].FControl1, 5, -5);
  EXPECT_TRUE(P->HitTest(5 + kS, -5 + kS));
  EXPECT_EQ(P->FActiveIndex, 2);
  EXPECT_FALSE(P->HitTest(5 - kS, -5 - kS));
  double MaxX, MaxY, MinX, MinY;
  P->GetBounds(MaxX, MaxY, MinX, MinY);
  EXPECT_NEAR(MaxY, 0, 1e-9);
  EXPECT_NEAR(MinY, -10, 1e-9);
  TFigureList Pieces;
  ASSERT_TRUE(P->SplitAt(DoublePoint(5 + kS, -5 + kS), Pieces));
  ASSERT_EQ(Pieces.size(), 2u);
  auto& Tail = static_cast<TPolyline&>(*Pieces[0]);
  EXPECT_TRUE(Tail.HitTest(5 + 5 * std::cos(0.3), -5 + 5 * std::sin(0.3)));
  EXPECT_FALSE(Tail.HitTest(5 + 5 * std::cos(1.2), -5 + 5 * std::sin(1.2)));
}

TEST(PolylineHitsAndDrags, ClosingSegmentIsMetOnlyWhenClosed) {
  const TDoublePointArr Sq{DoublePoint(0, 0), DoublePoint(20, 0), DoublePoint(20, 20), DoublePoint(0, 20)};
  auto Open = Make(Sq, false);
  auto Closed = Make(Sq, true);
  EXPECT_FALSE(Open->HitTest(0, 10));
  EXPECT_TRUE(Closed->HitTest(0, 10));
  EXPECT_EQ(Closed->FActiveIndex, 4);
  EXPECT_TRUE(Closed->HitTest(20, 10));
  EXPECT_EQ(Closed->FActiveIndex, 2);
  EXPECT_FALSE(Closed->HitTest(10, 10));  // unfilled: the inside misses
  TDoublePointArr X;
  EXPECT_TRUE(Open->IntersectSegment(DoublePoint(-5, 10), DoublePoint(25, 10), X));
  EXPECT_EQ(X.size(), 1u);
  X.clear();
  EXPECT_TRUE(Closed->IntersectSegment(DoublePoint(-5, 10), DoublePoint(25, 10), X));
  EXPECT_EQ(X.size(), 2u);
  EXPECT_EQ(Closed->ExplodeFigure(), nullptr);
}

// Drags a grip of P the way the editor does: preview on an edit copy, then done.
void DragGrip(TPolyline& P, std::uint8_t Kind, std::int32_t Index, double X, double Y) {
  auto Copy = P.MakeEditCopy();
  TModPoint Grip(&P, Kind, 0, clBlue, 2.0, 0, 0, Index, 0);
  P.GripDragPreview(nullptr, &Grip, Copy.get(), X, Y, 0);
  P.GripDragDone(nullptr, &Grip, Copy.get(), X, Y, 0);
}

TEST(PolylineHitsAndDrags, HandleDragTurnsTheOppositeHandleOfASmoothKnot) {
  auto P = Make({DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(20, 0)}, false);
  P->CurveAll();
  P->SetKnotHandles(2, DoublePoint(7, 0), DoublePoint(14, 0));
  ASSERT_TRUE(P->IsSmoothKnot(2));
  // The before-handle turned to straight below the knot: the after-handle goes
  // straight above it and keeps its length 4.
  DragGrip(*P, gkCurveHandle, 21, 10, -3);
  TDoublePoint B, A;
  P->GetKnotHandles(2, B, A);
  ExpectPoint(B, 10, -3);
  ExpectPoint(A, 10, 4);
  // A broken knot leaves the opposite handle.
  P->SetBrokenKnot(2);
  DragGrip(*P, gkCurveHandle, 22, 13, 0);
  P->GetKnotHandles(2, B, A);
  ExpectPoint(A, 13, 0);
  ExpectPoint(B, 10, -3);
}

TEST(PolylineHitsAndDrags, KnotDragRecomputesArcsAndCarriesHandles) {
  auto P = Rounded();
  P->SetSegmentKind(3, TPlSegment::skCurve);
  const TDoublePoint C1 = P->FSegments[2].FControl1;
  const TDoublePoint C2 = P->FSegments[2].FControl2;
  DragGrip(*P, gkKnot, 3, 10, 6);
  ExpectPoint(P->ReadPoint(3), 10, 6);
  // The curve after knot 3 takes its after-handle along; its other handle stays.
  ExpectPoint(P->FSegments[2].FControl1, C1.x, C1.y + 1);
  ExpectPoint(P->FSegments[2].FControl2, C2.x, C2.y);
  // The arc before knot 3 is rebuilt tangent to its legs: its centre is
  // equally far from both of its knots.
  const TDoublePoint C = P->FSegments[1].FControl1;
  EXPECT_NEAR(PointDistance(C, P->ReadPoint(2), true), PointDistance(C, P->ReadPoint(3), true), 1e-6);
  EXPECT_FALSE(P->FShowHandles);
}

// ---------------------------------------------------------------------------
// Rectangle

TEST(RectangleHitsAndGrips, SideHitIsMeasuredInScreenPixels) {
  ViewDrawing D;
  // 2 px per unit: an unfilled box is met within 2 px (1 unit) beside a side,
  // and not inside.
  auto R = TRectangle::Create(1, 10, 10, 50, 30, 0, clBlack, 1, clWhite, D.LayerAt(0), 1, &D);
  struct Probe { double X, Y; bool Hit; };
  const Probe Probes[] = {{30, 10.9, true}, {30, 9.1, true}, {30, 11.2, false}, {30, 8.8, false},
                          {50.9, 20, true}, {51.2, 20, false}, {30, 20, false}, {10, 29.5, true}};
  for (const Probe& Q : Probes) EXPECT_EQ(R->HitTest(Q.X, Q.Y), Q.Hit) << Q.X << ", " << Q.Y;
}

TEST(RectangleHitsAndGrips, GripsAreBlueBoxGripsOfSizeThree) {
  auto R = TRectangle::Create(1, 0, 0, 40, 20, 0, clBlack, 1, clWhite, nullptr, 1, nullptr);
  R->FKeepRatio = 1;
  TGripList G;
  R->BuildGrips(G);
  ASSERT_EQ(G.size(), 8u);
  const double Xs[8] = {0, 20, 40, 40, 40, 20, 0, 0};
  const double Ys[8] = {0, 0, 0, 10, 20, 20, 20, 10};
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(G[i]->FIndex, static_cast<std::int32_t>(i) + 1);
    EXPECT_EQ(G[i]->FKind, gkBoxPoint);
    EXPECT_EQ(G[i]->FColor, clBlue);
    EXPECT_EQ(G[i]->FSize, 3.0);
    ExpectPoint(G[i]->Point(), Xs[i], Ys[i]);
  }
}

TEST(RectangleHitsAndGrips, KeepRatioOnARotatedBox) {
  // A 40 x 20 box turned by 30 degrees about its corner 4 at the origin.
  const double T = std::numbers::pi / 6;
  auto At = [&](double U, double V) { return DoublePoint(U * std::cos(T) - V * std::sin(T), U * std::sin(T) + V * std::cos(T)); };
  auto R = TRectangle::Create(1, 0, 20, 40, 0, 0, clBlack, 1, clWhite, nullptr, 1, nullptr);
  R->WritePoint(1, At(0, 20));
  R->WritePoint(2, At(40, 20));
  R->WritePoint(3, At(40, 0));
  R->WritePoint(4, At(0, 0));
  // Mid-side grip 4 (side 2-3) dragged 10 along the box's own x: width 50.
  auto Copy = R->MakeEditCopy();
  const TDoublePoint M = At(50, 10);
  R->DragGripInto(*Copy, 4, M.x, M.y);
  ExpectPoint(Copy->ReadPoint(2), At(50, 20).x, At(50, 20).y);
  ExpectPoint(Copy->ReadPoint(3), At(50, 0).x, At(50, 0).y);
  ExpectPoint(Copy->ReadPoint(1), At(0, 20).x, At(0, 20).y);
}

TEST(RectangleHitsAndGrips, SegmentEndingAtACornerDoesNotCrossItsSides) {
  auto R = TRectangle::Create(1, 0, 0, 40, 20, 0, clBlack, 1, clWhite, nullptr, 1, nullptr);
  TDoublePointArr X;
  EXPECT_FALSE(R->IntersectSegment(DoublePoint(-10, -10), DoublePoint(0, 0), X));
  EXPECT_TRUE(X.empty());
  // Through the corner and on across side 2-3: only that crossing counts.
  EXPECT_TRUE(R->IntersectSegment(DoublePoint(0, 0), DoublePoint(60, 15), X));
  ASSERT_EQ(X.size(), 1u);
  ExpectPoint(X[0], 40, 10);
}

}  // namespace
}  // namespace orv

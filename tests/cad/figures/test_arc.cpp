// Arc and elliptic arc figures: which angles lie on an arc, the ends kept as
// drawn, grips and drags, creation by clicks, mirrors, turns and axis-zero
// changes, splits, crossings, explode, the pop-up menu and records.
#include "cad/figures/arc.h"

#include <gtest/gtest.h>

#include <QAction>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "cad/figures/ellipse.h"
#include "cad/figures/figure_menu.h"
#include "cad/figures/layer.h"
#include "cad/figures/polyline.h"
#include "foundation/geom/geometry.h"
#include "foundation/records/tagged.h"
#include "tests/cad/figures/fake_drawing.h"
#include "tests/cad/figures/installed_figures.h"
#include "tests/cad/figures/test_shapes.h"
#include "tests/cad/figures/view_drawing.h"

namespace orv {
namespace {

using test::ExpectPoint;
constexpr double kPi = std::numbers::pi;

// Reading a record back starts from a class name, so the classes have to be installed before a
// test calls ReadFigureRecord. At namespace scope this happens before main runs the tests.
const test::TInstalledFigures<TPolyline, TEllipse, TArc, TElpArc, TCircle> kInstalled;

// S and E are radians, counter-clockwise from the x axis. Without a drawing the arc has neither
// layer nor services, which is enough for the geometry tests. With one, the arc keeps a plain
// pointer to its layer, so the tests declare the drawing first and the arc is destroyed before it.
std::unique_ptr<TArc> Arc(double X, double Y, double R, double S, double E, IDrawingServices* D = nullptr,
                          TArcStyle Style = TArcStyle::asOpen, std::int32_t Brush = 1) {
  return TArc::Create(1, X, Y, R, S, E, 0, clBlack, Brush, clYellow, Style, D ? D->LayerAt(0) : nullptr, 1, D);
}

// S and E are measured in the frame turned by Rot, not in the world. With radii 10 and 5 and Rot
// at pi/2, angle 0 lies at the world's (0, 10) and angle pi/2 at (-5, 0); several tests below rest
// on these two points.
std::unique_ptr<TElpArc> ElpArc(double X, double Y, double RX, double RY, double S, double E, double Rot,
                                IDrawingServices* D = nullptr) {
  return TElpArc::Create(1, X, Y, RX, RY, S, E, Rot, 0, clBlack, 1, clWhite, TArcStyle::asOpen,
                         D ? D->LayerAt(0) : nullptr, 1, D);
}

// Draws the figure through the fake drawing's engine (which has no device), so
// the figure keeps its drawn ends.
void DrawIn(test::TFakeDrawing& D, TFigure& F) {
  // An engine the test has bound itself is kept; otherwise one pixel per unit is used.
  if (!D.Engine()) D.BindScale(1.0);
  F.DrawFigure(*D.Engine(), 0);
}

// A start beyond the end means that the arc runs through zero: from 3pi/2 to pi/2 it holds 0 and
// 7pi/4 but not pi. The ends themselves count for an arc such as 0 to pi, yet not for one that
// runs through zero. Equal angles are a whole turn, so 1 to 1 holds 4.
TEST(Arc, AngleInArc) {
  struct Case {
    double Start, End, A;
    bool In;
  } Cases[] = {
      {3 * kPi / 2, kPi / 2, 0.0, true},          {3 * kPi / 2, kPi / 2, 7 * kPi / 4, true},
      {3 * kPi / 2, kPi / 2, kPi, false},         {3 * kPi / 2, kPi / 2, 3 * kPi / 2, false},
      {3 * kPi / 2, kPi / 2, kPi / 2, false},     {0.0, kPi, 0.0, true},
      {0.0, kPi, kPi, true},                      {0.0, kPi, 3 * kPi / 2, false},
      {1.0, 1.0, 4.0, true},
  };
  for (const Case& C : Cases) EXPECT_EQ(AngleInArc(C.Start, C.End, C.A), C.In) << C.Start << " " << C.End << " " << C.A;
}

TEST(Arc, DrawingKeepsTheEndsCutToFourDecimals) {
  test::TFakeDrawing D;
  auto A = Arc(50, 50, 10.123456789, 0.0, kPi / 2, &D);
  ExpectPoint(A->ReadPoint(2), 50, 50);  // the centre until drawn
  DrawIn(D, *A);
  // Cut, not rounded: 60.123456789 keeps 60.1234. (A coordinate a hair below a
  // whole number is cut to the 4th decimal below it.)
  EXPECT_DOUBLE_EQ(A->ReadPoint(2).x, 60.1234);
  EXPECT_NEAR(A->ReadPoint(2).y, 50, 2e-4);
  EXPECT_NEAR(A->ReadPoint(3).x, 50, 2e-4);
  EXPECT_DOUBLE_EQ(A->ReadPoint(3).y, 60.1234);
  TDoublePoint First, Last;
  A->GetFirstPoint(First);
  A->GetLastPoint(Last);
  EXPECT_DOUBLE_EQ(First.x, 60.1234);
  EXPECT_DOUBLE_EQ(Last.y, 60.1234);

  // Angles both 0.0 are unset: the next drawing takes them from the ends.
  A->WritePoint(2, DoublePoint(50, 40));
  A->WritePoint(3, DoublePoint(40, 50));
  A->FStartAngle = A->FEndAngle = 0.0;
  DrawIn(D, *A);
  // Seen from the centre (50, 50), point 2 at (50, 40) is straight below, which is 3pi/2, and
  // point 3 at (40, 50) is straight to the left, which is pi.
  EXPECT_DOUBLE_EQ(A->FStartAngle, 3 * kPi / 2);
  EXPECT_DOUBLE_EQ(A->FEndAngle, kPi);
  // Undrawn with unset angles: a whole turn.
  auto W = Arc(0, 0, 5, 0.0, 0.0, &D);
  DrawIn(D, *W);
  EXPECT_EQ(W->FStartAngle, 0.0);
  EXPECT_EQ(W->FEndAngle, 0.0);
  ExpectPoint(W->ReadPoint(2), 5, 0, 1e-9);
}

TEST(Arc, GripsAndDrags) {
  test::TFakeDrawing D;
  struct Case {
    const char* Name;
    double S, E, MiddleAngle;
  } Cases[] = {{"quarter", 0.0, kPi / 2, kPi / 4}, {"through zero", 3 * kPi / 2, kPi / 2, 2 * kPi}, {"whole", 1, 1, 0}};
  // The grips come as centre, start, end and middle. For the arc through zero the middle is
  // reached by adding a turn to the end: halfway from 3pi/2 to 5pi/2 is 2pi, the point (10, 0). A
  // whole turn has its middle grip at angle 0, wherever its start lies.
  for (const Case& C : Cases) {
    auto A = Arc(0, 0, 10, C.S, C.E, &D);
    DrawIn(D, *A);
    TGripList G;
    A->BuildGrips(G);
    ASSERT_EQ(G.size(), 4u) << C.Name;
    EXPECT_EQ(G[0]->FKind, gkVertex);
    ExpectPoint(G[1]->Point(), A->ReadPoint(2).x, A->ReadPoint(2).y);
    ExpectPoint(G[2]->Point(), A->ReadPoint(3).x, A->ReadPoint(3).y);
    ExpectPoint(G[3]->Point(), 10 * std::cos(C.MiddleAngle), 10 * std::sin(C.MiddleAngle), 1e-9);
    EXPECT_EQ(G[3]->FColor, clRed);
    EXPECT_DOUBLE_EQ(G[3]->FSize, 2.0);
  }
  TGripList One;
  // With a zero radius the other grips would all fall on the centre, so just the radius grip,
  // index 4, is left.
  auto Dot = Arc(3, 4, 0, 0, 1);
  Dot->BuildGrips(One);
  ASSERT_EQ(One.size(), 1u);
  EXPECT_EQ(One[0]->FIndex, 4);
  ExpectPoint(One[0]->Point(), 3, 4);

  auto A = Arc(0, 0, 10, 0.0, kPi / 2);
  auto Copy = A->MakeEditCopy();
  // Grips made by hand select the drag by their index, the argument before the last: 4 sets the
  // radius, 2 the start and 3 the end. The new radius is the distance from the centre to the drop
  // point, here from (0, 0) to (0, -20).
  TModPoint Radius(A.get(), gkShapePoint, 1, clRed, 2.0, 0, 0, 4, 0);
  A->GripDragPreview(nullptr, &Radius, Copy.get(), 0, -20, 0);
  auto* C = static_cast<TArc*>(Copy.get());
  EXPECT_DOUBLE_EQ(C->FRadius, 20);
  EXPECT_EQ(C->FEndAngle, C->FStartAngle);  // the preview shows the whole circle
  A->GripDragDone(nullptr, &Radius, Copy.get(), 0, -20, 0);
  EXPECT_DOUBLE_EQ(A->FRadius, 20);
  // The whole circle belongs to the preview copy. Finishing the drag changes the radius of the
  // real arc and leaves its angles alone.
  EXPECT_DOUBLE_EQ(A->FEndAngle, kPi / 2);
  TModPoint Start(A.get(), gkShapePoint, 0, clBlue, 3.0, 0, 0, 2, 0);
  // Only the direction from the centre counts for an end. The point (-5, 0) is well inside the
  // radius of 20 and still gives pi.
  A->GripDragDone(nullptr, &Start, nullptr, -5, 0, 0);
  EXPECT_DOUBLE_EQ(A->FStartAngle, kPi);
  TModPoint End(A.get(), gkShapePoint, 0, clBlue, 3.0, 0, 0, 3, 0);
  A->GripDragDone(nullptr, &End, nullptr, 0, -5, 0);
  EXPECT_DOUBLE_EQ(A->FEndAngle, 3 * kPi / 2);
}

TEST(ElpArc, FourClicksAndTheGreenGrip) {
  test::TFakeDrawing D;
  D.DefaultValues.ArcStyle = TArcStyle::asChord;
  const TFigureClass& Cls = TElpArc::Class();
  auto Band = Cls.CreateRubberBand(0, 0);
  auto* B = dynamic_cast<TElpArc*>(Band.get());
  ASSERT_NE(B, nullptr);
  // The clicks give the centre, the first radius, then the second radius together with the start,
  // and last the end. The third at (0, 10) therefore sets both FRadiusY 10 and the start pi/2, and
  // the fourth at (-7, 0) sets the end pi whatever its distance. A click returns true when the
  // band is complete. The move before the last click previews the end: (0, -3) lies at 3pi/2.
  EXPECT_FALSE(Band->RubberBandClick(1, 0, 0));
  EXPECT_FALSE(Band->RubberBandClick(2, 20, 0));
  EXPECT_FALSE(Band->RubberBandClick(3, 0, 10));
  Band->RubberBandMove(3, 0, -3);
  EXPECT_DOUBLE_EQ(B->FEndAngle, 3 * kPi / 2);
  EXPECT_TRUE(Band->RubberBandClick(4, -7, 0));
  auto F = Cls.CreateFromRubberBand(&D, D.LayerAt(0), *Band);
  auto* A = dynamic_cast<TElpArc*>(F.get());
  ASSERT_NE(A, nullptr);
  EXPECT_DOUBLE_EQ(A->FRadiusX, 20);
  EXPECT_DOUBLE_EQ(A->FRadiusY, 10);
  EXPECT_DOUBLE_EQ(A->FStartAngle, kPi / 2);
  EXPECT_DOUBLE_EQ(A->FEndAngle, kPi);
  EXPECT_EQ(A->FArcStyle, TArcStyle::asChord);
  DrawIn(D, *A);
  EXPECT_DOUBLE_EQ(A->FAngle2, 0.0);  // never turned at creation

  // The green grip turns it about its centre; the angles in its frame stay.
  TGripList G;
  A->BuildGrips(G);
  ASSERT_EQ(G.size(), 6u);
  EXPECT_EQ(G[5]->FColor, clGreen);
  EXPECT_EQ(G[5]->FIndex, 6);
  ExpectPoint(G[5]->Point(), 20, 0);
  TModPoint Green(A, gkShapePoint, 1, clGreen, 4.0, 20, 0, 6, 0);
  // The drop point (0, 30) lies at pi/2 from the centre, and that becomes the rotation. Its
  // distance does not stretch the arc, as point 2 below is still 10 from the centre.
  A->GripDragDone(&D, &Green, nullptr, 0, 30, 0);
  DrawIn(D, *A);
  EXPECT_DOUBLE_EQ(A->FAngle2, kPi / 2);
  EXPECT_DOUBLE_EQ(A->FStartAngle, kPi / 2);
  EXPECT_DOUBLE_EQ(A->FEndAngle, kPi);
  ExpectPoint(A->ReadPoint(2), -10, 0, 1e-4);  // the frame's +y is the world's -x
}

// A mirror reverses the sense of rotation, so the start and end also trade places to keep the arc
// counter-clockwise. In the y axis an angle a becomes pi - a: 0 to pi/2 gives pi and pi/2, kept as
// pi/2 to pi. The vertical zero turns a into 2pi - a, giving 3pi/2 to 2pi. A plain turn adds to
// both angles without a swap.
TEST(Arc, MirrorsTurnsAndAxisZeroChanges) {
  struct Case {
    const char* Name;
    double S, E;
    std::function<void(TArc&)> Apply;
    double WantS, WantE;
  } Cases[] = {
      {"mirror in the y axis", 0, kPi / 2, [](TArc& A) { A.MirrorAbout(DoublePoint(0, 0), DoublePoint(0, 1)); },
       kPi / 2, kPi},
      {"quarter turn", 0, kPi / 2, [](TArc& A) { A.RotateAbout(DoublePoint(0, 0), kPi / 2); }, kPi / 2, kPi},
      {"vertical zero", 0, kPi / 2, [](TArc& A) { A.ApplyAxisZero(1, 0); }, 3 * kPi / 2, 2 * kPi},
      {"horizontal zero", 0, kPi / 2, [](TArc& A) { A.ApplyAxisZero(0, 1); }, kPi / 2, kPi},
      // pi minus an angle beyond pi is kept in [0, 2pi).
      {"horizontal zero, lower left", kPi, 3 * kPi / 2, [](TArc& A) { A.ApplyAxisZero(0, 1); }, 3 * kPi / 2, 0.0},
  };
  for (const Case& C : Cases) {
    test::TFakeDrawing D;
    auto A = Arc(100, 100, 10, C.S, C.E, &D);
    DrawIn(D, *A);
    C.Apply(*A);
    EXPECT_NEAR(A->FStartAngle, C.WantS, 1e-4) << C.Name;
    EXPECT_NEAR(A->FEndAngle, C.WantE, 1e-4) << C.Name;
  }
  // The lower-right quarter it became is hit there.
  test::TFakeDrawing D;
  auto A = Arc(100, 100, 10, kPi, 3 * kPi / 2, &D);
  A->ApplyAxisZero(0, 1);
  // The axis change also moves the centre, so it is read again. The offset 7.07 is about 10 *
  // cos(pi/4), which puts both probes on the circle in the middle of a quarter.
  const TDoublePoint C = A->ReadPoint(1);
  EXPECT_TRUE(A->HitTest(C.x + 7.07, C.y - 7.07));
  EXPECT_FALSE(A->HitTest(C.x - 7.07, C.y - 7.07));
}

TEST(ElpArc, MirrorsRunBetweenTheMirroredEndsTheOtherWay) {
  struct Case {
    const char* Name;
    std::int32_t Vert, Horz;
  } Cases[] = {{"horizontal zero", 0, 1}, {"vertical zero", 1, 0}};
  for (const Case& C : Cases) {
    test::TFakeDrawing D;
    auto A = ElpArc(100, 80, 20, 10, kPi / 4, kPi, kPi / 6, &D);
    DrawIn(D, *A);
    const TDoublePoint S0 = A->ReadPoint(2), E0 = A->ReadPoint(3);
    A->ApplyAxisZero(C.Vert, C.Horz);
    // The ends that ReadPoint gives are those kept by a drawing, so the arc is drawn again before
    // they are compared. The mirrored end is expected as the new start and the mirrored start as
    // the new end. The tolerance leaves room for the ends being cut to four decimals.
    DrawIn(D, *A);
    auto Mirrored = [&](const TDoublePoint& P) {
      return C.Horz ? DoublePoint(D.Width - P.x, P.y) : DoublePoint(P.x, D.Height - P.y);
    };
    const TDoublePoint WantS = Mirrored(E0), WantE = Mirrored(S0);
    ExpectPoint(A->ReadPoint(2), WantS.x, WantS.y, 1e-3);
    ExpectPoint(A->ReadPoint(3), WantE.x, WantE.y, 1e-3);
  }
  // A mirror in any line: the same, through unset angles taken at the next drawing.
  test::TFakeDrawing D;
  auto A = ElpArc(100, 80, 20, 10, kPi / 4, kPi, kPi / 6, &D);
  DrawIn(D, *A);
  const TDoublePoint S0 = A->ReadPoint(2), E0 = A->ReadPoint(3);
  const TDoublePoint L1 = DoublePoint(0, 0), L2 = DoublePoint(1, 2);
  A->MirrorAbout(L1, L2);
  DrawIn(D, *A);
  const TDoublePoint WantS = MirrorPoint(E0, L1, L2), WantE = MirrorPoint(S0, L1, L2);
  ExpectPoint(A->ReadPoint(2), WantS.x, WantS.y, 1e-3);
  ExpectPoint(A->ReadPoint(3), WantE.x, WantE.y, 1e-3);
  // A turn keeps the angles in the frame and turns the rotation.
  const double S = A->FStartAngle, E = A->FEndAngle, R = A->FAngle2;
  A->RotateAbout(DoublePoint(0, 0), 0.4);
  EXPECT_NEAR(A->FStartAngle, S, 1e-3);
  EXPECT_NEAR(A->FEndAngle, E, 1e-3);
  // The rotation is compared modulo a whole turn, so a value wrapped into another turn still
  // passes.
  EXPECT_NEAR(std::remainder(A->FAngle2 - R - 0.4, 2 * kPi), 0.0, 1e-9);
}

TEST(ElpArc, ScalingMeasuresTheRadiiAlongTheTurnedAxesAndTakesTheAnglesAgain) {
  test::TFakeDrawing D;
  // The first axis is vertical: the arc runs from (0, 10) to (-5, 0).
  auto A = ElpArc(0, 0, 10, 5, 0.0, kPi / 2, kPi / 2, &D);
  DrawIn(D, *A);
  ExpectPoint(A->ReadPoint(2), 0, 10, 1e-3);
  ExpectPoint(A->ReadPoint(3), -5, 0, 1e-3);
  // The factors 2 and 3 belong to the world's x and y. The first axis points along y, so its
  // radius goes from 10 to 30, and the second lies along x and goes from 5 to 10. The ends move to
  // (0, 30) and (-10, 0), which in the turned frame are again 0 and pi/2 once a drawing has taken
  // the angles from them.
  A->ScaleAbout(DoublePoint(0, 0), 2, 3);
  EXPECT_NEAR(A->FRadiusX, 30, 1e-9);
  EXPECT_NEAR(A->FRadiusY, 10, 1e-9);
  EXPECT_EQ(A->FStartAngle, 0.0);  // unset until the next drawing
  EXPECT_EQ(A->FEndAngle, 0.0);
  DrawIn(D, *A);
  EXPECT_NEAR(std::remainder(A->FAngle2 - kPi / 2, 2 * kPi), 0.0, 1e-9);
  // An angle of 0 taken from a point may come out a hair below 2pi; the remainder treats both as
  // the same.
  EXPECT_NEAR(std::remainder(A->FStartAngle, 2 * kPi), 0.0, 1e-6);
  EXPECT_NEAR(std::remainder(A->FEndAngle - kPi / 2, 2 * kPi), 0.0, 1e-6);
  ExpectPoint(A->ReadPoint(2), 0, 30, 1e-3);
  ExpectPoint(A->ReadPoint(3), -10, 0, 1e-3);
}

TEST(Arc, SplitsAndCrossings) {
  auto A = Arc(0, 0, 10, 0.0, kPi);
  TFigureList Pieces;
  // A point off the arc returns false and adds nothing, which the count of two after the next call
  // confirms. There (0, 10) lies at pi/2, so the halves run from 0 to pi/2 and from pi/2 to pi.
  EXPECT_FALSE(A->SplitAt(DoublePoint(0, -10), Pieces));
  ASSERT_TRUE(A->SplitAt(DoublePoint(0, 10), Pieces));
  ASSERT_EQ(Pieces.size(), 2u);
  const double Want[2][2] = {{0, kPi / 2}, {kPi / 2, kPi}};
  for (std::size_t i = 0; i < 2; ++i) {
    auto* P = dynamic_cast<TArc*>(Pieces[i].get());
    ASSERT_NE(P, nullptr);
    EXPECT_DOUBLE_EQ(P->FStartAngle, Want[i][0]);
    EXPECT_DOUBLE_EQ(P->FEndAngle, Want[i][1]);
    EXPECT_DOUBLE_EQ(P->FRadius, 10);
    EXPECT_EQ(P->FPermanent, 1);
  }
  // A whole turn splits into the arc to the point and the arc back to its start.
  auto W = Arc(0, 0, 10, kPi / 2, kPi / 2);
  TFigureList Two;
  ASSERT_TRUE(W->SplitAt(DoublePoint(-10, 0), Two));
  EXPECT_DOUBLE_EQ(static_cast<TArc*>(Two[0].get())->FEndAngle, kPi);
  EXPECT_DOUBLE_EQ(static_cast<TArc*>(Two[1].get())->FStartAngle, kPi);
  // The elliptic arc splits in its own frame.
  auto E = ElpArc(0, 0, 10, 5, 0.0, kPi, kPi / 2);
  TFigureList EP;
  // In the turned frame (5, 0) lies at 3pi/2, outside 0 to pi, while (-5, 0) lies at pi/2 and
  // splits the arc there.
  EXPECT_FALSE(E->SplitAt(DoublePoint(5, 0), EP));
  ASSERT_TRUE(E->SplitAt(DoublePoint(-5, 0), EP));
  EXPECT_NEAR(static_cast<TElpArc*>(EP[0].get())->FEndAngle, kPi / 2, 1e-12);

  // Only the crossings on the arc count; they are appended.
  TDoublePointArr Pts{DoublePoint(7, 7)};
  // The vertical line meets the full circle at (0, -10) and (0, 10), and the lower one is off the
  // arc. The point already in the array stays first.
  ASSERT_TRUE(A->IntersectSegment(DoublePoint(0, -20), DoublePoint(0, 20), Pts));
  ASSERT_EQ(Pts.size(), 2u);
  ExpectPoint(Pts[1], 0, 10, 1e-9);
  TDoublePointArr None;
  EXPECT_FALSE(A->IntersectSegment(DoublePoint(-20, -5), DoublePoint(20, -5), None));
  EXPECT_TRUE(None.empty());
  TDoublePointArr EPts;
  // The line cuts the whole ellipse at x = -5 and x = 5; the arc covers the left one.
  ASSERT_TRUE(E->IntersectSegment(DoublePoint(-20, 0), DoublePoint(20, 0), EPts));
  ASSERT_EQ(EPts.size(), 1u);
  ExpectPoint(EPts[0], -5, 0, 1e-9);
}

TEST(Arc, ExplodeClosesPiesThroughTheCentreAndChordsStraight) {
  struct Case {
    TArcStyle Style;
    bool Closed;
    std::int32_t Knots;
  } Cases[] = {{TArcStyle::asOpen, false, 2}, {TArcStyle::asChord, true, 2}, {TArcStyle::asPie, true, 3}};
  for (const Case& C : Cases) {
    // Segment 1 is the curve itself and is not checked for straightness. The closing segments
    // start at knot 2, and KnotAfter leads from the last knot back to the first. For the chord
    // that is (0, 10) to (10, 0), with handles at (2.5, 7.5) and (7.5, 2.5). The pie has two
    // closing segments, by way of (0, 0). For the open arc the loop bound of 1 means that no
    // segment is looked at.
    auto A = Arc(0, 0, 10, 0.0, kPi / 2, nullptr, C.Style);
    auto F = A->ExplodeFigure();
    auto* P = dynamic_cast<TPolyline*>(F.get());
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->FClosed != 0, C.Closed);
    ASSERT_EQ(P->FPointCount, C.Knots);
    ExpectPoint(P->ReadPoint(1), 10, 0, 1e-9);
    ExpectPoint(P->ReadPoint(2), 0, 10, 1e-9);
    if (C.Style == TArcStyle::asPie) ExpectPoint(P->ReadPoint(3), 0, 0);
    // Every closing piece is straight: its handles lie a quarter of the way along it.
    for (std::int32_t i = 2; i <= (C.Closed ? C.Knots : 1); ++i) {
      const TDoublePoint K = P->ReadPoint(i), N = P->ReadPoint(P->KnotAfter(i));
      const TPlSegment* S = P->Segment(i);
      ASSERT_NE(S, nullptr);
      ExpectPoint(S->FControl1, K.x + (N.x - K.x) / 4, K.y + (N.y - K.y) / 4, 1e-9);
      ExpectPoint(S->FControl2, N.x + (K.x - N.x) / 4, N.y + (K.y - N.y) / 4, 1e-9);
    }
  }
  auto E = ElpArc(0, 0, 10, 5, 0.0, kPi / 2, kPi / 2);
  auto EF = E->ExplodeFigure();
  ASSERT_NE(EF, nullptr);
  ExpectPoint(EF->ReadPoint(1), 0, 10, 1e-9);
  ExpectPoint(EF->ReadPoint(EF->FPointCount), -5, 0, 1e-9);
}

// Matches the caption exactly and gives null when no item has it.
QAction* FindAction(TFigureMenu& M, const QString& Text) {
  for (QAction* A : M.actions())
    if (A->text() == Text) return A;
  return nullptr;
}

TEST(Arc, PopupMenuSetsTheStyleAndInverts) {
  test::TViewDrawing V;
  auto A = TArc::Create(1, 50, 50, 30, 0.0, kPi / 2, 0, clBlack, 0, clYellow, TArcStyle::asOpen, &V.Layer, 1, &V);
  A->DrawFigure(V.View, 0);
  EXPECT_FALSE(A->HitTest(60, 60));  // an open arc is not filled
  std::int32_t Base = 300;
  {
    TFigureMenu M;
    // Each item carries its command number, and the base is moved past the four items so that the
    // next owner of the menu can number on from there. MenuCommand works from the base of the
    // latest AddMenuItems call: the first menu uses 300 to 303, the second 10 to 13.
    A->AddMenuItems(&M, Base);
    EXPECT_EQ(Base, 304);
    ASSERT_EQ(M.actions().size(), 4);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(M.actions()[i]->text(), QString::fromLatin1(kArcMenuCaptions[i]));
      EXPECT_EQ(M.actions()[i]->data().toInt(), 300 + i);
    }
    EXPECT_TRUE(FindAction(M, "Open Arc")->isChecked());
    A->MenuCommand(FindAction(M, "Pie Arc")->data().toInt());
  }
  EXPECT_EQ(A->FArcStyle, TArcStyle::asPie);
  TFigureMenu Next;
  std::int32_t Base2 = 10;
  // The check marks are set while the items are added, so a changed style shows in a newly filled
  // menu.
  A->AddMenuItems(&Next, Base2);
  EXPECT_TRUE(FindAction(Next, "Pie Arc")->isChecked());
  EXPECT_FALSE(FindAction(Next, "Open Arc")->isChecked());
  A->DrawFigure(V.View, 0);
  EXPECT_TRUE(A->HitTest(60, 60));  // inside the filled pie
  EXPECT_FALSE(A->HitTest(40, 40));
  // Inverting swaps the two angles, so the quarter from 0 to pi/2 becomes the other three
  // quarters, from pi/2 through pi back to 0.
  A->MenuCommand(FindAction(Next, "Invert Arc")->data().toInt());
  EXPECT_DOUBLE_EQ(A->FStartAngle, kPi / 2);
  EXPECT_DOUBLE_EQ(A->FEndAngle, 0.0);
  A->MenuCommand(Base2);  // past the items: nothing
  EXPECT_EQ(A->FArcStyle, TArcStyle::asPie);
}

TEST(Arc, ClonesKeepAnglesPointsAndArrowheads) {
  test::TFakeDrawing D;
  auto A = Arc(5, 5, 3, 1.0, 2.0, &D, TArcStyle::asChord);
  A->FRowStyle = 3;
  // Drawn before it is cloned, so that point 3 is a real end and not the centre it holds until
  // then.
  DrawIn(D, *A);
  auto C = A->CloneFigure();
  auto* B = dynamic_cast<TArc*>(C.get());
  ASSERT_NE(B, nullptr);
  EXPECT_EQ(B->FRowStyle, 3);
  EXPECT_EQ(B->FArcStyle, TArcStyle::asChord);
  EXPECT_DOUBLE_EQ(B->FStartAngle, 1.0);
  ExpectPoint(B->ReadPoint(3), A->ReadPoint(3).x, A->ReadPoint(3).y);
  auto E = ElpArc(5, 5, 3, 2, 1.0, 2.0, 0.5, &D);
  auto EC = E->CloneFigure();
  auto* F = dynamic_cast<TElpArc*>(EC.get());
  ASSERT_NE(F, nullptr);
  EXPECT_DOUBLE_EQ(F->FRadiusY, 2);
  ExpectPoint(F->ReadPoint(4), E->ReadPoint(4).x, E->ReadPoint(4).y);
}

TEST(Arc, RecordsAreStableAfterOneDrawing) {
  test::TViewDrawing V;
  std::vector<std::unique_ptr<TFigure>> Figures;
  Figures.push_back(TEllipse::Create(2, 40, 50, 20, 7, 0.3, 1, clRed, 0, clBlue, &V.Layer, 1, &V));
  Figures.push_back(TCircle::Create(1, 30, 30, 12.25, 0, kByLayerColor, 1, clWhite, &V.Layer, 1, &V));
  Figures.push_back(TArc::Create(1, 50, 50, 10.123456, 0.25, 4.5, 2, clGreen, 0, clAqua, TArcStyle::asPie, &V.Layer, 1,
                                 &V));
  Figures.push_back(TElpArc::Create(3, 60, 40, 15, 5, 1.0, 5.0, 2.0, 0, clBlack, 1, clWhite, TArcStyle::asChord,
                                    &V.Layer, 1, &V));
  for (auto& F : Figures) {
    F->FRowStyle = 1;
    // Drawing fixes the ends that go into the record, so the bytes are taken afterwards. The
    // figure read back is drawn as well, and its bytes must match exactly: cutting ends already
    // cut to four decimals must not shift them again.
    F->DrawFigure(V.View, 0);
    const ByteBuffer First = F->RecordBytes();
    auto Back = ReadFigureRecord(ByteSpan(First.data(), First.size()), &V.Layer, 1, &V);
    ASSERT_NE(Back, nullptr) << F->ClassName();
    EXPECT_STREQ(Back->ClassName(), F->ClassName());
    Back->DrawFigure(V.View, 0);
    EXPECT_EQ(Back->RecordBytes(), First) << F->ClassName();
  }
}

TEST(Arc, OlderAndDamagedRecordValues) {
  // Builds a record by hand: class name, figure name, the marker that closes the base part, and
  // then the tags of the class itself. Values left out keep what the reader starts with. It is
  // read without a layer or a drawing.
  auto Read = [](const char* Class, const std::function<void(TMemoryStream&)>& Tags) {
    TMemoryStream S;
    WriteStreamString(S, Class);
    WriteStreamString(S, "A1");
    WriteTaggedString(180, S, "BaseEnd");
    Tags(S);
    const ByteBuffer B = S.TakeBytes();
    return ReadFigureRecord(ByteSpan(B.data(), B.size()), nullptr, 1, nullptr);
  };
  auto A = Read("TArc", [](TMemoryStream& S) {
    // The integer form of the radius counts tenths, so 75 reads as 7.5.
    WriteTaggedInt32(21, S, 75);
    WriteTaggedByte(91, S, 9);
  });
  ASSERT_NE(A, nullptr);
  EXPECT_DOUBLE_EQ(A->FRadius, 7.5);
  EXPECT_EQ(static_cast<TArc*>(A.get())->FArcStyle, TArcStyle::asOpen);  // an unknown style reads as open
  auto E = Read("TElpArc", [](TMemoryStream& S) {
    WriteTaggedByte(91, S, 1);
    WriteTaggedDouble(222, S, 6);
    WriteTaggedDouble(223, S, 3);
  });
  ASSERT_NE(E, nullptr);
  auto* EA = static_cast<TElpArc*>(E.get());
  EXPECT_EQ(EA->FArcStyle, TArcStyle::asPie);
  EXPECT_DOUBLE_EQ(EA->FRadiusX, 6);
  EXPECT_DOUBLE_EQ(EA->FRadiusY, 3);
  EXPECT_EQ(EA->GetTypeName(), "ElpArc");
  EXPECT_EQ(A->GetTypeName(), "Arc");
}

}  // namespace
}  // namespace orv

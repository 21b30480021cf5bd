// Ellipse and circle figures: the axis rule, creation by clicks, grips and
// drags, scaling (a circle scaled unevenly gives its place to an ellipse),
// hit tests, splits, crossings, explode, records with their older forms, the
// radius prompt, length and area, and drawing.
#include "cad/figures/ellipse.h"

#include <gtest/gtest.h>

#include <QColor>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "cad/figures/arc.h"
#include "cad/figures/layer.h"
#include "cad/figures/polyline.h"
#include "foundation/geom/geometry.h"
#include "foundation/records/tagged.h"
#include "platform/system/scripted_prompts.h"
#include "tests/cad/figures/fake_drawing.h"
#include "tests/cad/figures/hex_fixture.h"
#include "tests/cad/figures/installed_figures.h"
#include "tests/cad/figures/test_shapes.h"
#include "tests/cad/figures/view_drawing.h"

namespace orv {
namespace {

using test::ExpectPoint;
constexpr double kPi = std::numbers::pi;

// Lists the classes that the tests below get back from splits, explodes, uneven scaling and record
// reads.
const test::TInstalledFigures<TPolyline, TEllipse, TArc, TElpArc, TCircle> kInstalled;

// Builds an ellipse centred on the origin. Brush style 1 is hollow and 0 is filled, so the default
// has no filled inside. Without a drawing the layer is null as well.
std::unique_ptr<TEllipse> Ellipse(double RX, double RY, double Angle = 0.0, std::int32_t BrushStyle = 1,
                                  IDrawingServices* D = nullptr) {
  return TEllipse::Create(1, 0, 0, RX, RY, Angle, 0, clBlack, BrushStyle, clWhite, D ? D->LayerAt(0) : nullptr, 1,
                          D);
}

std::unique_ptr<TCircle> Circle(double X, double Y, double R, IDrawingServices* D = nullptr) {
  return TCircle::Create(1, X, Y, R, 0, clBlack, 1, clWhite, D ? D->LayerAt(0) : nullptr, 1, D);
}

// The rule acts like the arc tangent of the slope with pi added when the axis point lies left of
// the centre. For (-3, -3) the slope is 1, so pi / 4 + pi gives 5 * pi / 4, where atan2 would give
// -3 * pi / 4. Straight below stays at -pi / 2, and a point on the centre counts as left and gives
// pi.
TEST(Ellipse, AxisRuleByWhereTheAxisPointLies) {
  struct Case {
    const char* Name;
    TDoublePoint Axis;
    double Rotation;
  } Cases[] = {
      {"above", {0, 5, 0}, kPi / 2},   {"below", {0, -5, 0}, -kPi / 2},   {"left", {-5, 0, 0}, kPi},
      {"right", {5, 0, 0}, 0.0},       {"on the centre", {0, 0, 0}, kPi}, {"up and right", {3, 3, 0}, kPi / 4},
      {"down and left", {-3, -3, 0}, 5 * kPi / 4},
  };
  for (const Case& C : Cases) {
    EXPECT_DOUBLE_EQ(AxisRotation(DoublePoint(0, 0), C.Axis), C.Rotation) << C.Name;
    // Drawing takes the rotation from the points.
    test::TViewDrawing V;
    auto E = TEllipse::Create(1, 50, 50, 10, 5, 0.0, 0, clBlack, 1, clWhite, nullptr, 1, &V);
    // The figure was created with rotation 0, and only its axis point is moved here. FAngle2 can
    // therefore match the case only if DrawFigure works it out again from points 1 and 2.
    E->WritePoint(2, DoublePoint(50 + C.Axis.x, 50 + C.Axis.y));
    E->DrawFigure(V.View, 0);
    EXPECT_DOUBLE_EQ(E->FAngle2, C.Rotation) << C.Name;
  }
}

// The first click sets the centre, the second the X radius and the third the Y radius.
// RubberBandClick returns false until the click that completes the shape.
TEST(Ellipse, ThreeClicksMakeAnUnturnedEllipse) {
  test::TFakeDrawing D;
  D.DefaultValues.PenWidth = 3;
  D.DefaultValues.BrushStyle = 0;
  D.DefaultValues.BrushColor = clYellow;
  const TFigureClass& Cls = TEllipse::Class();
  auto Band = Cls.CreateRubberBand(0, 0);
  ASSERT_NE(Band, nullptr);
  EXPECT_EQ(Band->FPermanent, 0);
  EXPECT_EQ(Band->FPenColor, clLime);
  EXPECT_FALSE(Band->RubberBandClick(1, 0, 0));
  Band->RubberBandMove(1, 12, 0);
  auto* E = static_cast<TEllipse*>(Band.get());
  EXPECT_DOUBLE_EQ(E->FRadiusY, 12);  // a circle follows the pointer
  EXPECT_FALSE(Band->RubberBandClick(2, 30, 0));
  // The pointer is below the centre, yet the radius comes out as 4 and not -4.
  Band->RubberBandMove(2, 0, -4);
  EXPECT_DOUBLE_EQ(E->FRadiusX, 30);
  EXPECT_DOUBLE_EQ(E->FRadiusY, 4);
  EXPECT_TRUE(Band->RubberBandClick(3, 0, 10));
  // The radii come from the rubber band, but pen width and brush colour come from the drawing's
  // default values. The new figure is also marked permanent, which the band is not.
  auto F = Cls.CreateFromRubberBand(&D, D.LayerAt(0), *Band);
  auto* Made = dynamic_cast<TEllipse*>(F.get());
  ASSERT_NE(Made, nullptr);
  EXPECT_DOUBLE_EQ(Made->FRadiusX, 30);
  EXPECT_DOUBLE_EQ(Made->FRadiusY, 10);
  EXPECT_DOUBLE_EQ(Made->FAngle2, 0.0);
  // The axis point is stored as a real point, at the centre plus the X radius along the unturned
  // axis: (0 + 30, 0).
  ExpectPoint(Made->ReadPoint(2), 30, 0);
  EXPECT_EQ(Made->FPenWidth, 3);
  EXPECT_EQ(Made->FBrushColor, clYellow);
  EXPECT_EQ(Made->FPermanent, 1);
  EXPECT_EQ(Made->FLayer, D.LayerAt(0));
}

TEST(Ellipse, GripsOfEllipsesAndCircles) {
  // A quarter turn points the first axis upwards. The X radius grip is then at (0, 10), the Y
  // radius grip a further quarter turn on at (-4, 0), and the green one opposite the axis point at
  // (0, -10).
  auto E = Ellipse(10, 4, kPi / 2);
  TGripList G;
  E->BuildGrips(G);
  ASSERT_EQ(G.size(), 4u);
  struct Want {
    std::uint8_t Kind, Shape;
    TColor Colour;
    double Size;
    std::int32_t Index;
    double X, Y;
  } Wants[] = {{0, 2, clBlue, 3.0, 1, 0, 0},
               {8, 0, clRed, 2.0, 2, 0, 10},
               {8, 0, clRed, 2.0, 3, -4, 0},
               {8, 1, clGreen, 4.0, 4, 0, -10}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(G[i]->FKind, Wants[i].Kind) << i;
    EXPECT_EQ(G[i]->FShape, Wants[i].Shape) << i;
    EXPECT_EQ(G[i]->FColor, Wants[i].Colour) << i;
    EXPECT_DOUBLE_EQ(G[i]->FSize, Wants[i].Size) << i;
    EXPECT_EQ(G[i]->FIndex, Wants[i].Index) << i;
    // The tolerance is needed because the cosine of a rounded pi / 2 is not exactly zero.
    ExpectPoint(G[i]->Point(), Wants[i].X, Wants[i].Y, 1e-9);
  }
  // With both radii zero the grips would all fall on one spot, so a single one is built. It keeps
  // index 4 but is red instead of green.
  auto Dot = Ellipse(0, 0);
  TGripList One;
  Dot->BuildGrips(One);
  ASSERT_EQ(One.size(), 1u);
  EXPECT_EQ(One[0]->FIndex, 4);
  EXPECT_EQ(One[0]->FColor, clRed);

  auto C = Circle(5, 5, 2);
  TGripList Four;
  C->BuildGrips(Four);
  ASSERT_EQ(Four.size(), 4u);
  // The order is top, bottom, right, left. They share index 0, since a circle has just one radius
  // to set.
  const double Pos[4][2] = {{5, 7}, {5, 3}, {7, 5}, {3, 5}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Four[i]->FIndex, 0);
    EXPECT_EQ(Four[i]->FKind, gkRadius);
    ExpectPoint(Four[i]->Point(), Pos[i][0], Pos[i][1]);
  }
}

void Drag(TFigure& F, std::int32_t Index, double X, double Y) { test::DragGrip(F, gkShapePoint, Index, X, Y); }

TEST(Ellipse, GreenGripTurnsTheAxisAwayFromThePointer) {
  test::TViewDrawing V;
  auto E = TEllipse::Create(1, 50, 50, 10, 4, 0.0, 0, clBlack, 1, clWhite, nullptr, 1, &V);
  // The pointer gives only a direction. It is 20 away from the centre, but the axis point lands at
  // the X radius of 10 on the opposite side, at (50, 40).
  Drag(*E, 4, 50, 70);  // straight above the centre
  ExpectPoint(E->ReadPoint(2), 50, 40);
  EXPECT_EQ(E->FBoundsStale, 1);
  // The drag moves the axis point, and drawing then brings FAngle2 into line with it before the
  // grips are built and checked.
  E->DrawFigure(V.View, 0);
  EXPECT_DOUBLE_EQ(E->FAngle2, -kPi / 2);
  TGripList G;
  E->BuildGrips(G);
  ExpectPoint(G[3]->Point(), 50, 60, 1e-9);  // the green grip, above the centre
  // The radius grips set the radii from the centre.
  Drag(*E, 2, 53, 54);
  // The radius is the full distance to the pointer: offsets of 3 and 4 give 5. A projection onto
  // the axis, which is vertical by now, would give 4.
  EXPECT_DOUBLE_EQ(E->FRadiusX, 5);
  Drag(*E, 3, 50, 42);
  EXPECT_DOUBLE_EQ(E->FRadiusY, 8);
  // The circle's grips set its radius.
  auto C = Circle(0, 0, 2);
  Drag(*C, 0, 6, 8);
  EXPECT_DOUBLE_EQ(C->FRadius, 10);
}

TEST(Ellipse, ScalingMeasuresTheRadiiAlongTheTurnedAxes) {
  // The first axis is vertical, so the Y factor acts on the X radius, 10 * 3 = 30, and the X
  // factor on the Y radius, 5 * 2 = 10.
  auto E = Ellipse(10, 5, kPi / 2);
  E->ScaleAbout(DoublePoint(0, 0), 2, 3);
  EXPECT_NEAR(E->FRadiusX, 30, 1e-9);  // the first axis is vertical
  EXPECT_NEAR(E->FRadiusY, 10, 1e-9);
  ExpectPoint(E->ReadPoint(2), 0, 30, 1e-9);
}

TEST(Circle, ScaledEvenlyStaysACircle) {
  test::TFakeDrawing D;
  TCircle* C = D.Add(Circle(0, 0, 5, &D));
  C->ScaleAbout(DoublePoint(0, 0), 2, 2);
  // The same object must still be in the list: even scaling changes the radius in place and
  // replaces nothing.
  EXPECT_EQ(D.Figures[0].get(), C);
  EXPECT_DOUBLE_EQ(C->FRadius, 10);
}

TEST(Circle, ScaledUnevenlyGivesItsPlaceToAnEllipse) {
  test::TFakeDrawing D;
  D.Add(test::MakeLine(0, 0, 1, 1, &D));
  // The circle sits between two lines, so the test can tell that the ellipse takes over index 1
  // and is not added at the end, where the drawing order would change.
  TCircle* C = D.Add(TCircle::Create(2, 3, 4, 5, 1, clRed, 0, clBlue, D.LayerAt(0), 1, &D));
  D.Add(test::MakeLine(0, 0, 2, 2, &D));
  // Selected beforehand, so that the handover of the selection from circle to ellipse can be
  // checked too.
  C->SelectFigure();
  C->ScaleAbout(DoublePoint(3, 4), 2, 1);
  auto* E = dynamic_cast<TEllipse*>(D.Figures[1].get());
  ASSERT_NE(E, nullptr);
  EXPECT_DOUBLE_EQ(E->FRadiusX, 10);
  EXPECT_DOUBLE_EQ(E->FRadiusY, 5);
  ExpectPoint(E->ReadPoint(1), 3, 4);
  EXPECT_EQ(E->FPenWidth, 2);
  EXPECT_EQ(E->FPenColor, clRed);
  EXPECT_EQ(E->FBrushColor, clBlue);
  EXPECT_EQ(E->FLayer, D.LayerAt(0));
  EXPECT_TRUE(E->FSelected);
  // The circle is out of the list, without grips, and still alive until the drawing frees it.
  ASSERT_EQ(D.Retired.size(), 1u);
  EXPECT_EQ(D.Retired[0].get(), C);
  EXPECT_FALSE(C->FSelected);
  EXPECT_TRUE(C->FGrips.empty());
  // The drawing holds as many grips as the ellipse alone, so none of the circle's grips are left
  // in its list.
  EXPECT_EQ(D.Grips.size(), E->FGrips.size());

  // Outside a drawing's figure list (a group member, a copy) it is left alone.
  auto Loose = Circle(0, 0, 5, &D);
  // This circle knows the drawing but is not in its figure list, so there is no place to give to
  // an ellipse. Its radius stays 5 rather than being scaled in one direction.
  Loose->ScaleAbout(DoublePoint(0, 0), 2, 1);
  EXPECT_DOUBLE_EQ(Loose->FRadius, 5);
  EXPECT_EQ(D.Figures.size(), 3u);
}

TEST(Ellipse, HollowIsHitOnItsBandFilledAlsoInside) {
  // Style 1 is the hollow case and style 0 the filled one. The outline is hit in both, the inside
  // only when filled.
  for (std::int32_t Brush : {1, 0}) {
    test::TViewDrawing V;
    auto E = TEllipse::Create(1, 50, 50, 20, 10, 0.0, 0, clBlack, Brush, clYellow, &V.Layer, 1, &V);
    E->DrawFigure(V.View, 0);
    EXPECT_TRUE(E->HitTest(70, 50)) << Brush;
    // The lower end of the outline is at y = 40, so this point is half a unit inside it and still
    // within the hit band.
    EXPECT_TRUE(E->HitTest(50, 40.5)) << Brush;
    EXPECT_EQ(E->HitTest(52, 51), Brush == 0) << Brush;
    EXPECT_FALSE(E->HitTest(80, 80)) << Brush;
    if (Brush == 0) {
      // The view has 2 pixels to a unit, so pixel (104, 100) is the point (52, 50), inside the
      // ellipse and off its centre.
      EXPECT_EQ(V.At(104, 100), QColor(Qt::yellow));
    }
  }
}

// A pixel of the colour within 1 pixel of (X, Y).
bool AnyNear(test::TViewDrawing& V, int X, int Y, const QColor& C) {
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      if (V.At(X + dx, Y + dy) == C) return true;
  return false;
}

TEST(Circle, DrawsWithARedCentreAndHitsLikeTheBase) {
  test::TViewDrawing V;
  V.Layer.FPenColor = clBlue;
  // The pen colour is the by-layer marker, so the outline has to come out in the layer's blue.
  auto C = TCircle::Create(1, 50, 50, 20, 0, kByLayerColor, 1, clWhite, &V.Layer, 1, &V);
  C->DrawFigure(V.View, 0);
  C->DrawExtras(V.View);
  EXPECT_EQ(V.At(100, 100), QColor(Qt::red));
  EXPECT_EQ(V.At(100, 102), QColor(Qt::red));
  EXPECT_EQ(V.At(97, 100), QColor(Qt::red));
  EXPECT_TRUE(AnyNear(V, 140, 100, QColor(Qt::blue)));  // by layer
  // Pixel 120 is 10 units right of the centre, halfway to the outline. White there shows that the
  // circle is hollow and that the centre mark does not reach so far.
  EXPECT_EQ(V.At(120, 100), QColor(Qt::white));
  EXPECT_TRUE(C->HitTest(50, 70.5));
  EXPECT_FALSE(C->HitTest(50, 60));
  // Greyed: silver.
  test::TViewDrawing G;
  auto S = TCircle::Create(1, 50, 50, 20, 0, clBlack, 1, clWhite, nullptr, 1, &G);
  // The second argument asks for the greyed look, which overrides the figure's own black pen.
  S->DrawFigure(G.View, 1);
  EXPECT_TRUE(AnyNear(G, 140, 100, QColor(192, 192, 192)));
}

TEST(Ellipse, SplitsAndCrossings) {
  // A circle splits into one arc of a whole turn at a point on its band.
  auto C = Circle(0, 0, 5);
  TFigureList Pieces;
  ASSERT_TRUE(C->SplitAt(DoublePoint(0, 5), Pieces));
  ASSERT_EQ(Pieces.size(), 1u);
  auto* A = dynamic_cast<TArc*>(Pieces[0].get());
  ASSERT_NE(A, nullptr);
  // Equal start and end angles stand for a whole turn here, not for an empty arc. Code that takes
  // end minus start as the sweep would get zero.
  EXPECT_DOUBLE_EQ(A->FStartAngle, kPi / 2);
  EXPECT_DOUBLE_EQ(A->FEndAngle, kPi / 2);
  EXPECT_DOUBLE_EQ(A->FRadius, 5);
  EXPECT_EQ(A->FArcStyle, TArcStyle::asOpen);
  EXPECT_FALSE(C->SplitAt(DoublePoint(0, 3), Pieces));  // 0.36 of the squared radius
  // A refused split leaves the caller's list as it was.
  EXPECT_EQ(Pieces.size(), 1u);

  // An ellipse gives an elliptic arc from the point's angle in its own frame.
  auto E = Ellipse(10, 5, kPi / 2);
  TFigureList EP;
  // The ellipse is turned by a quarter, so its second axis points to -x and (-5, 0) is the end of
  // that axis. The angle is pi in the drawing but pi / 2 in the ellipse's own frame, and the arc
  // stores the latter.
  ASSERT_TRUE(E->SplitAt(DoublePoint(-5, 0), EP));
  auto* EA = dynamic_cast<TElpArc*>(EP[0].get());
  ASSERT_NE(EA, nullptr);
  EXPECT_NEAR(EA->FStartAngle, kPi / 2, 1e-12);
  EXPECT_DOUBLE_EQ(EA->FAngle2, kPi / 2);
  EXPECT_FALSE(E->SplitAt(DoublePoint(0, 0), EP));

  // A segment through both: two crossings each.
  TDoublePointArr Pts{DoublePoint(99, 99)};
  ASSERT_TRUE(C->IntersectSegment(DoublePoint(-10, 0), DoublePoint(10, 0), Pts));
  // The array started with one unrelated point, so a size of 2 shows that the crossings replace
  // its contents and are not appended.
  ASSERT_EQ(Pts.size(), 2u);
  // Only magnitude and opposite signs are checked, so the order of the two crossings is left open.
  EXPECT_NEAR(std::fabs(Pts[0].x), 5, 1e-9);
  EXPECT_NEAR(Pts[0].x, -Pts[1].x, 1e-9);
  TDoublePointArr Far;
  EXPECT_FALSE(C->IntersectSegment(DoublePoint(-10, 9), DoublePoint(10, 9), Far));
  TDoublePointArr EPts;
  ASSERT_TRUE(E->IntersectSegment(DoublePoint(0, -20), DoublePoint(0, 20), EPts));
  ASSERT_EQ(EPts.size(), 2u);
  // The long radius of 10 lies along y because of the quarter turn.
  EXPECT_NEAR(std::fabs(EPts[0].y), 10, 1e-9);
}

TEST(Ellipse, ExplodesIntoAClosedCurvedPolyline) {
  struct Case {
    const char* Name;
    std::unique_ptr<TFigure> Figure;
    double RX, RY;
  };
  // Filled by push_back because the cases own their figures through unique_ptr, which cannot be
  // copied out of an initializer list.
  std::vector<Case> Cases;
  Cases.push_back({"circle", Circle(0, 0, 5), 5, 5});
  Cases.push_back({"ellipse", Ellipse(8, 3), 8, 3});
  for (Case& C : Cases) {
    auto F = C.Figure->ExplodeFigure();
    auto* P = dynamic_cast<TPolyline*>(F.get());
    ASSERT_NE(P, nullptr) << C.Name;
    EXPECT_EQ(P->FClosed, 1) << C.Name;
    EXPECT_EQ(P->FPointCount, 4) << C.Name;
    for (std::int32_t i = 1; i <= 4; ++i) {
      const TDoublePoint K = P->ReadPoint(i);
      // Each vertex must satisfy the ellipse equation, so it lies on the original outline. The
      // shape of the curves between vertices is not checked.
      EXPECT_NEAR(K.x * K.x / (C.RX * C.RX) + K.y * K.y / (C.RY * C.RY), 1.0, 1e-9) << C.Name << i;
      EXPECT_EQ(P->GetSegmentKind(i), TPlSegment::skCurve) << C.Name << i;
    }
  }
}

TEST(Ellipse, LengthAreaAndPatternObjects) {
  struct Case {
    const char* Name;
    std::unique_ptr<TFigure> Figure;
    double Length, Area;
  };
  std::vector<Case> Cases;
  Cases.push_back({"ellipse 3 3", Ellipse(3, 3), 6 * kPi, 9 * kPi});
  // The length is an approximation, pi * sqrt(2 * (a² + b²) - (a - b)² / 2). For 4 and 2 that is
  // pi * sqrt(40 - 2). With equal radii the second term vanishes and the exact circumference
  // remains, 6 * pi for radius 3.
  Cases.push_back({"ellipse 4 2", Ellipse(4, 2), kPi * std::sqrt(2.0 * 20 - 2), 8 * kPi});
  Cases.push_back({"circle 2", Circle(1, 1, 2), 4 * kPi, 4 * kPi});
  for (const Case& C : Cases) {
    EXPECT_DOUBLE_EQ(C.Figure->GetLength(), C.Length) << C.Name;
    EXPECT_DOUBLE_EQ(C.Figure->GetArea(), C.Area) << C.Name;
  }
  TVectorObjectList L;
  // The given point is subtracted from the centre: (5, 6) - (1, 1) = (4, 5). The figure is a
  // temporary that is gone after this statement, so the list entries must not depend on it.
  Circle(5, 6, 2)->AddToVector(L, DoublePoint(1, 1));
  TEllipse::Create(1, 3, 3, 4, 2, 0.7, 0, clBlack, 1, clWhite, nullptr, 1, nullptr)->AddToVector(L, DoublePoint(1, 1));
  ASSERT_EQ(L.size(), 2u);
  EXPECT_EQ(L[0]->Kind, TVectorObject::voCircle);
  ExpectPoint(L[0]->Points[0], 4, 5);
  // For a circle the X of the second point holds the radius and is not a position, so the offset
  // is not applied to it.
  EXPECT_DOUBLE_EQ(L[0]->Points[1].x, 2);
  EXPECT_EQ(L[1]->Kind, TVectorObject::voEllipse);
  ExpectPoint(L[1]->Points[0], 2, 2);
  ExpectPoint(L[1]->Points[1], 4, 2);  // the rotation is not carried
}

TEST(Ellipse, ClonesKeepTheirShape) {
  auto E = Ellipse(7, 2, 0.3, 0);
  // Turning about a point away from the centre moves both the centre and the axis point, so the
  // clone has to copy the current points and not the ones given at creation.
  E->RotateAbout(DoublePoint(10, 0), 0.5);
  auto EC = E->CloneFigure();
  auto* E2 = dynamic_cast<TEllipse*>(EC.get());
  ASSERT_NE(E2, nullptr);
  EXPECT_DOUBLE_EQ(E2->FRadiusX, 7);
  EXPECT_DOUBLE_EQ(E2->FRadiusY, 2);
  EXPECT_EQ(E2->FBrushStyle, 0);
  ExpectPoint(E2->ReadPoint(1), E->ReadPoint(1).x, E->ReadPoint(1).y);
  ExpectPoint(E2->ReadPoint(2), E->ReadPoint(2).x, E->ReadPoint(2).y);
  // FAngle holds only the 0.5 of the later turn. The 0.3 given at creation is not added to it.
  EXPECT_DOUBLE_EQ(E2->FAngle, 0.5);
  auto C = Circle(1, 2, 3);
  auto CC = C->CloneFigure();
  EXPECT_STREQ(CC->ClassName(), "TCircle");
  EXPECT_DOUBLE_EQ(CC->FRadius, 3);
  ExpectPoint(CC->ReadPoint(1), 1, 2);
}

// A circle at (10, 20) of radius 2.5, brush solid yellow, as written by hand
// from the record layout.
TEST(Circle, RecordMatchesTheHandBuiltBytes) {
  test::TFakeDrawing D;
  auto C = TCircle::Create(1, 10, 20, 2.5, 0, clBlue, 0, clYellow, D.LayerAt(0), 1, &D);
  C->FName = "Circle7";
  C->FFigureId = 1234;
  const ByteBuffer Expected = test::LoadHexFixture("tcircle_record.hex");
  EXPECT_EQ(C->RecordBytes(), Expected);
  // Reading the fixture and writing it again must give the same bytes, so a field lost or changed
  // by the reader shows up even if no check names it.
  auto Back = ReadFigureRecord(ByteSpan(Expected.data(), Expected.size()), D.LayerAt(0), 1, &D);
  auto* R = dynamic_cast<TCircle*>(Back.get());
  ASSERT_NE(R, nullptr);
  EXPECT_DOUBLE_EQ(R->FRadius, 2.5);
  EXPECT_EQ(R->FBrushStyle, 0);
  EXPECT_EQ(R->FBrushColor, clYellow);
  ExpectPoint(R->ReadPoint(1), 10, 20);
  EXPECT_EQ(R->RecordBytes(), Expected);
}

// A record with only the base section's points and the given class tags.
ByteBuffer RecordWith(const char* ClassName, const TDoublePointArr& Points,
                      const std::function<void(TMemoryStream&)>& ClassTags, double Angle2 = 0.0) {
  TMemoryStream S;
  WriteStreamString(S, ClassName);
  WriteStreamString(S, "Old1");
  // Tag 221 is the rotation here in the base section. The ellipse's own section uses the same
  // number again for another value, so its meaning depends on which side of BaseEnd it stands.
  WriteTaggedDouble(221, S, Angle2);
  TMemoryStream Pts;
  // Points are stored as bare pairs of doubles without z, all within one nested stream.
  for (const TDoublePoint& P : Points) {
    Pts.WriteF64(P.x);
    Pts.WriteF64(P.y);
  }
  WriteTaggedStream(152, S, Pts);
  // Ends the base section and must come before the class tags, because tag numbers are reused
  // after it.
  WriteTaggedString(180, S, "BaseEnd");
  ClassTags(S);
  return S.TakeBytes();
}

TEST(Ellipse, OlderRecordForms) {
  // Tenth-unit radii.
  const ByteBuffer C = RecordWith("TCircle", {DoublePoint(1, 1)}, [](TMemoryStream& S) { WriteTaggedInt32(21, S, 125); });
  // The integer 125 under tag 21 is read as 125 / 10 = 12.5. Neither a layer nor a drawing is
  // needed to read a record.
  auto Circ = ReadFigureRecord(ByteSpan(C.data(), C.size()), nullptr, 1, nullptr);
  ASSERT_NE(Circ, nullptr);
  EXPECT_DOUBLE_EQ(Circ->FRadius, 12.5);
  const ByteBuffer E = RecordWith("TEllipse", {DoublePoint(0, 0), DoublePoint(1, 0)}, [](TMemoryStream& S) {
    WriteTaggedInt32(21, S, 45);
    WriteTaggedInt32(22, S, 15);
  });
  auto El = ReadFigureRecord(ByteSpan(E.data(), E.size()), nullptr, 1, nullptr);
  ASSERT_NE(El, nullptr);
  EXPECT_DOUBLE_EQ(static_cast<TEllipse*>(El.get())->FRadiusX, 4.5);
  EXPECT_DOUBLE_EQ(static_cast<TEllipse*>(El.get())->FRadiusY, 1.5);

  // Three points: two remain, the axis point at distance RX on the -x side (turned by the rotation).
  for (double Rot : {0.0, kPi / 2}) {
    const ByteBuffer T = RecordWith(
        "TEllipse", {DoublePoint(5, 5), DoublePoint(9, 9), DoublePoint(7, 7)},
        [](TMemoryStream& S) {
          WriteTaggedDouble(220, S, 6.0);
          WriteTaggedDouble(221, S, 2.0);
        },
        Rot);
    // The stored second and third points are dropped and the axis point is worked out afresh. With
    // centre (5, 5) and X radius 6 it is (5 - 6, 5) = (-1, 5), and after a quarter turn (5, 5 - 6)
    // = (5, -1).
    auto F = ReadFigureRecord(ByteSpan(T.data(), T.size()), nullptr, 1, nullptr);
    ASSERT_NE(F, nullptr);
    EXPECT_EQ(F->FPointCount, 2);
    EXPECT_EQ(F->FPoints.size(), 2u);
    if (Rot == 0.0)
      ExpectPoint(F->ReadPoint(2), -1, 5);
    else
      ExpectPoint(F->ReadPoint(2), 5, -1, 1e-9);
  }
}

TEST(Circle, RadiusPrompt) {
  test::TFakeDrawing D;
  TScriptedPrompts Prompts;
  // Declared after Prompts, so it is destroyed first and does not outlive the object it refers to.
  TScopedUserPrompts Scope(Prompts);
  // A third cannot be written exactly in decimal, so the 15 digits shown in the prompt differ from
  // the stored radius. Parsing that text back would change the value slightly.
  auto C = Circle(0, 0, 10.0 / 3.0, &D);

  // Answers are queued before the call that uses them up.
  Prompts.AnswerCancel();
  EXPECT_FALSE(C->EditFigure());
  EXPECT_EQ(C->FRadius, 10.0 / 3.0);  // exactly, not read back from its text
  ASSERT_EQ(Prompts.Calls().size(), 1u);
  EXPECT_EQ(Prompts.Calls()[0].Caption, "Circle Radius");
  EXPECT_EQ(Prompts.Calls()[0].Text, "Enter the value as mm");
  EXPECT_EQ(Prompts.Calls()[0].Initial, "3.33333333333333");

  Prompts.AnswerText("abc");
  // Bad text needs a second answer, for the error message that follows. That is why the call count
  // goes from 1 to 3.
  Prompts.AnswerMessage(TMsgResult::Ok);
  EXPECT_FALSE(C->EditFigure());
  EXPECT_EQ(C->FRadius, 10.0 / 3.0);
  ASSERT_EQ(Prompts.Calls().size(), 3u);
  EXPECT_EQ(Prompts.Calls()[2].Kind, TPromptKind::Message);
  EXPECT_EQ(Prompts.Calls()[2].Text, "'abc' is not a valid floating point value");

  // Infinity, a number too large for a double, a decimal comma and empty text are each refused
  // with a message, and the radius keeps its exact value.
  for (const char* Bad : {"inf", "1e999", "12,5", ""}) {
    Prompts.AnswerText(Bad);
    Prompts.AnswerMessage(TMsgResult::Ok);
    EXPECT_FALSE(C->EditFigure()) << Bad;
    EXPECT_EQ(C->FRadius, 10.0 / 3.0) << Bad;
  }

  // Spaces around the number are accepted.
  Prompts.AnswerText(" 12.5 ");
  EXPECT_TRUE(C->EditFigure());
  EXPECT_DOUBLE_EQ(C->FRadius, 12.5);
  // No prompt went without an answer and no answer is left over, so the edits asked exactly as
  // often as the script expected.
  EXPECT_EQ(Prompts.UnansweredCount(), 0);
  EXPECT_EQ(Prompts.PendingAnswers(), 0u);
}

}  // namespace
}  // namespace orv

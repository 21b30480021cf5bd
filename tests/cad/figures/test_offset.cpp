// Offset copies: the polyline's pieces joined into one chain (corners met,
// curves as straight pieces, arcs about their centres, pieces without a
// crossing bridged once), and the copies of lines, boxes, circles, arcs and
// ellipses, which follow the figure's vertical zero and are not made inside out.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "cad/figures/arc.h"
#include "cad/figures/ellipse.h"
#include "cad/figures/layer.h"
#include "cad/figures/line.h"
#include "cad/figures/polyline.h"
#include "cad/figures/rectangle.h"
#include "foundation/geom/geometry.h"
#include "tests/cad/figures/fake_drawing.h"
#include "tests/cad/figures/test_shapes.h"

namespace orv {
namespace {

using test::ExpectPoint;
constexpr double kPi = std::numbers::pi;

// Passes pen width 2, brush clYellow and row style 3, the values the copy is checked for later.
// Layer and drawing are null, so these offsets run without a drawing's vertical zero and depend on
// the direction of travel alone.
std::unique_ptr<TPolyline> Poly(const TDoublePointArr& Knots, bool Closed = false) {
  return TPolyline::Create(Knots, 2, 1, clRed, 0, clYellow, 3, Closed, nullptr, 1, nullptr);
}

// The result points into F, so the caller keeps the unique_ptr in a variable for as long as it
// uses the pointer. EXPECT_NE only records the failure and the null is still returned, hence the
// ASSERT_NE after each call.
TPolyline* AsPolyline(const std::unique_ptr<TFigure>& F) {
  auto* P = dynamic_cast<TPolyline*>(F.get());
  EXPECT_NE(P, nullptr);
  return P;
}

// The first leg runs along +x, so its left is +y and it moves to y = 1; the second runs along +y,
// so its left is -x and it moves to x = 9. The first is cut back and the second starts later, both
// at (9, 1), which leaves three knots and not four.
TEST(PolylineOffset, StraightLegsMeetAtOneCorner) {
  auto P = Poly({DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(10, 10)});
  auto F = P->MakeOffsetCopy(1);
  TPolyline* C = AsPolyline(F);
  ASSERT_NE(C, nullptr);
  ASSERT_EQ(C->FPointCount, 3);
  ExpectPoint(C->ReadPoint(1), 0, 1, 1e-9);  // to the left of the direction of travel
  ExpectPoint(C->ReadPoint(2), 9, 1, 1e-9);
  ExpectPoint(C->ReadPoint(3), 9, 10, 1e-9);
  EXPECT_EQ(C->FPenWidth, 2);
  EXPECT_EQ(C->FRowStyle, 3);
  EXPECT_EQ(C->FBrushColor, clYellow);
  EXPECT_EQ(C->FClosed, 0);

  // A closed square: every corner met, the chain closed.
  auto Sq = Poly({DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(10, 10), DoublePoint(0, 10)}, true);
  // The square runs counterclockwise, so left is inwards and the side shrinks from 10 to 8. The
  // closing corner at (1, 1) is met like the others and is not repeated as a fifth knot.
  auto SF = Sq->MakeOffsetCopy(1);
  TPolyline* S = AsPolyline(SF);
  ASSERT_NE(S, nullptr);
  ASSERT_EQ(S->FPointCount, 4);
  EXPECT_EQ(S->FClosed, 1);
  const double Corners[4][2] = {{1, 1}, {9, 1}, {9, 9}, {1, 9}};
  for (std::int32_t i = 0; i < 4; ++i) ExpectPoint(S->ReadPoint(i + 1), Corners[i][0], Corners[i][1], 1e-9);
}

TEST(PolylineOffset, CurveSegmentGivesFiveHundredStraightPieces) {
  auto P = Poly({DoublePoint(0, 0), DoublePoint(30, 0)});
  P->SetSegmentControls(1, DoublePoint(10, 10), DoublePoint(20, 10));
  P->SetSegmentKind(1, TPlSegment::skCurve);
  // Given again after the change of kind, so that the curve has these controls whatever that
  // change left in them. They make the curve leave (0, 0) towards (10, 10), whose left normal is
  // (-sqrt(0.5), sqrt(0.5)).
  P->SetSegmentControls(1, DoublePoint(10, 10), DoublePoint(20, 10));
  auto F = P->MakeOffsetCopy(1);
  TPolyline* C = AsPolyline(F);
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->FPointCount, 501);  // 500 pieces and the last end
  // An open chain has one segment fewer than knots, so the last index is FPointCount - 1.
  for (std::int32_t i = 1; i < C->FPointCount; ++i) ASSERT_EQ(C->GetSegmentKind(i), TPlSegment::skLinear) << i;
  // The first piece starts 1 to the left of the curve's start (as the sampled direction gives it).
  ExpectPoint(C->ReadPoint(1), -std::sqrt(0.5), std::sqrt(0.5), 2e-3);
}

TEST(PolylineOffset, ArcSegmentKeepsItsCentre) {
  for (bool Inverted : {false, true}) {
    auto P = Poly({DoublePoint(10, 0), DoublePoint(0, 10)});
    P->SetSegmentKind(1, TPlSegment::skArc);
    TPlSegment* S = P->Segment(1);
    // Both controls of an arc segment hold its centre. Segment() gives access to the polyline's
    // own segment, so these writes change P directly.
    S->FControl1 = S->FControl2 = DoublePoint(0, 0);
    S->FInverted = Inverted ? 1 : 0;  // set after the kind, which picks its own
    auto F = P->MakeOffsetCopy(1);
    TPolyline* C = AsPolyline(F);
    ASSERT_NE(C, nullptr);
    ASSERT_EQ(C->FPointCount, 2);
    const TPlSegment* CS = C->Segment(1);
    ASSERT_NE(CS, nullptr);
    EXPECT_EQ(CS->FKind, TPlSegment::skArc);
    ExpectPoint(CS->FControl1, 0, 0);
    EXPECT_EQ(CS->FInverted, Inverted ? 1 : 0);
    // Uninverted, the arc runs counterclockwise from (10, 0) to (0, 10) and its left faces the
    // centre: 10 - 1 = 9. Inverted, it runs clockwise between the same knots, left faces outwards,
    // and the radius is 10 + 1 = 11.
    const double R = Inverted ? 11 : 9;
    ExpectPoint(C->ReadPoint(1), R, 0, 1e-9);
    ExpectPoint(C->ReadPoint(2), 0, R, 1e-9);
  }
}

// Pieces with no crossing to compute: the chain still ends, with the knots it needs.
TEST(PolylineOffset, PiecesWithoutACrossingEndTheJoin) {
  // Collinear vertical pieces already meet.
  auto V = Poly({DoublePoint(0, 0), DoublePoint(0, 5), DoublePoint(0, 10)});
  // Both pieces lie on x = -1 and share the end (-1, 5). Parallel lines give no crossing, but as
  // the ends coincide no bridge is added, so the count stays at 3.
  auto VF = V->MakeOffsetCopy(1);
  TPolyline* VC = AsPolyline(VF);
  ASSERT_NE(VC, nullptr);
  ASSERT_EQ(VC->FPointCount, 3);
  for (std::int32_t i = 1; i <= 3; ++i) EXPECT_DOUBLE_EQ(VC->ReadPoint(i).x, -1) << i;

  // A line that turns back: parallel pieces on either side, one straight bridge.
  std::vector<TPlSegment> Pieces;
  auto Z = Poly({DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(5, 0)});
  // The leg out moves to y = 1 and the leg back, whose left is -y, to y = -1. Their ends at x = 10
  // are 2 apart, so the list is leg, bridge, leg.
  Z->BuildOffsetSegments(Pieces, 1);
  ASSERT_EQ(Pieces.size(), 3u);
  EXPECT_EQ(Pieces[1].FKind, TPlSegment::skLinear);
  ExpectPoint(Pieces[1].FPieceStart, 10, 1, 1e-9);
  ExpectPoint(Pieces[1].FPieceEnd, 10, -1, 1e-9);
  ExpectPoint(Pieces[2].FPieceStart, 10, -1, 1e-9);

  // Concentric arcs: joined where they already meet, bridged where they do not.
  auto A = Poly({DoublePoint(10, 0), DoublePoint(0, 10), DoublePoint(-10, 0)});
  for (std::int32_t i : {1, 2}) {
    A->SetSegmentKind(i, TPlSegment::skArc);
    A->Segment(i)->FControl1 = A->Segment(i)->FControl2 = DoublePoint(0, 0);
  }
  // Opposite turns about one centre put left on opposite sides: the first arc shrinks to radius 9
  // and ends at (0, 9), the second grows to 11 and starts at (0, 11).
  A->Segment(1)->FInverted = 0;
  A->Segment(2)->FInverted = 1;
  // Pieces still holds the three from the line above, so a size of 3 again also shows that the
  // call replaces the list and does not append to it.
  A->BuildOffsetSegments(Pieces, 1);
  ASSERT_EQ(Pieces.size(), 3u);
  EXPECT_EQ(Pieces[1].FKind, TPlSegment::skLinear);
  ExpectPoint(Pieces[1].FPieceStart, 0, 9, 1e-9);
  ExpectPoint(Pieces[1].FPieceEnd, 0, 11, 1e-9);

  // Nothing to offset: no copy.
  auto Dot = Poly({DoublePoint(3, 3), DoublePoint(3, 3)});
  // The two knots coincide, so the only leg has no length and no direction to be left of.
  EXPECT_EQ(Dot->MakeOffsetCopy(1), nullptr);
}

TEST(PolylineOffset, JoinsMeetLinesAndCircles) {
  // Leaves FKind at its default, which the cases rely on being linear.
  auto Linear = [](double X1, double Y1, double X2, double Y2) {
    TPlSegment S;
    S.FPieceStart = DoublePoint(X1, Y1);
    S.FPieceEnd = DoublePoint(X2, Y2);
    return S;
  };
  auto Round = [](double X1, double Y1, double X2, double Y2, double CX, double CY) {
    TPlSegment S;
    S.FKind = TPlSegment::skArc;
    S.FPieceStart = DoublePoint(X1, Y1);
    S.FPieceEnd = DoublePoint(X2, Y2);
    S.FControl1 = S.FControl2 = DoublePoint(CX, CY);
    return S;
  };
  // X and Y are the expected common point and count only when Met is true. Lines are extended past
  // their ends: y = 0 and x = 6 meet at (6, 0), outside both pieces. Where a circle gives two
  // crossings the near one wins: y = 6 cuts radius 10 at x = 8 and x = -8, and 8 is closer to the
  // line's start at x = 1.
  struct Case {
    const char* Name;
    TPlSegment A, B;
    bool Met;
    double X, Y;
  } Cases[] = {
      {"two lines", Linear(0, 0, 4, 0), Linear(6, 1, 6, 5), true, 6, 0},
      {"parallel lines", Linear(0, 0, 4, 0), Linear(5, 1, 9, 1), false, 0, 0},
      {"line into circle", Linear(-20, 0, -12, 0), Round(-10, 0, 0, 10, 0, 0), true, -10, 0},
      {"circle into line", Round(10, 0, 0, 10, 0, 0), Linear(-3, 12, 5, 12), false, 0, 0},
      {"circle into line, nearer crossing", Round(10, 0, 0, 10, 0, 0), Linear(1, 6, 9, 6), true, 8, 6},
      {"two circles", Round(10, 0, 0, 10, 0, 0), Round(10, 10, 20, 0, 10, 0), true, 5, std::sqrt(75.0)},
      {"concentric circles", Round(10, 0, 0, 10, 0, 0), Round(0, 9, -9, 0, 0, 0), false, 0, 0},
  };
  for (Case& C : Cases) {
    // The join changes both segments in place, so the originals are kept to show that a failed
    // join leaves the two facing ends as they were.
    const TPlSegment A0 = C.A, B0 = C.B;
    EXPECT_EQ(JoinOffsetSegments(C.A, C.B), C.Met) << C.Name;
    if (C.Met) {
      ExpectPoint(C.A.FPieceEnd, C.X, C.Y, 1e-9);
      ExpectPoint(C.B.FPieceStart, C.X, C.Y, 1e-9);
    } else {
      ExpectPoint(C.A.FPieceEnd, A0.FPieceEnd.x, A0.FPieceEnd.y);
      ExpectPoint(C.B.FPieceStart, B0.FPieceStart.x, B0.FPieceStart.y);
    }
  }
}

// With vertical zero on, a positive distance shrinks the radius, 5 - 2 = 3; with it off, it grows,
// 5 + 2 = 7, and a negative one shrinks, 5 - 6 = -1. A radius of exactly 0 still gives a copy, a
// negative one gives null.
TEST(Offset, CurvedFiguresFollowTheVerticalZero) {
  struct Case {
    const char* Name;
    std::int32_t VertZero;
    double Distance;
    bool Made;
    double Radius;
  } Cases[] = {
      {"on", 1, 2, true, 3}, {"off", 0, 2, true, 7}, {"to zero", 1, 5, true, 0}, {"below zero", 1, 7, false, 0},
      {"off, below zero", 0, -6, false, 0},
  };
  for (const Case& C : Cases) {
    test::TFakeDrawing D;
    D.VertZero = C.VertZero;
    // Declared after D so that the figures, which were given its address, are destroyed before it.
    std::vector<std::unique_ptr<TFigure>> Figures;
    Figures.push_back(TCircle::Create(2, 1, 1, 5, 1, clRed, 0, clBlue, D.LayerAt(0), 1, &D));
    Figures.push_back(TArc::Create(2, 1, 1, 5, 0.5, 2.0, 1, clRed, 0, clBlue, TArcStyle::asPie, D.LayerAt(0), 1, &D));
    Figures.push_back(TEllipse::Create(2, 1, 1, 5, 8, 0.3, 1, clRed, 0, clBlue, D.LayerAt(0), 1, &D));
    // The radii are swapped against the ellipse above, so the smaller one, which decides whether a
    // copy is made, is tried once as X and once as Y.
    Figures.push_back(TElpArc::Create(2, 1, 1, 8, 5, 0.5, 2.0, 0.3, 1, clRed, 0, clBlue, TArcStyle::asChord,
                                      D.LayerAt(0), 1, &D));
    for (auto& F : Figures) {
      const std::string Name = std::string(C.Name) + " " + F->ClassName();
      F->FRowStyle = 2;
      auto Copy = F->MakeOffsetCopy(C.Distance);
      ASSERT_EQ(Copy != nullptr, C.Made) << Name;
      if (!Copy) continue;
      // Guards the casts below: a copy of the wrong class could otherwise match none of them and
      // pass without its radii being checked.
      EXPECT_STREQ(Copy->ClassName(), F->ClassName()) << Name;
      ExpectPoint(Copy->ReadPoint(1), 1, 1);
      EXPECT_EQ(Copy->FPenWidth, 2) << Name;
      EXPECT_EQ(Copy->FBrushColor, clBlue) << Name;
      EXPECT_EQ(Copy->FLayer, D.LayerAt(0)) << Name;
      EXPECT_EQ(Copy->FPermanent, 1) << Name;
      // Signed change shared by both radii of an ellipse: 2 for "on", so 8 becomes 6, and -2 for
      // "off", so 8 becomes 10.
      const double Shrink = 5 - C.Radius;
      if (auto* Circ = dynamic_cast<TCircle*>(Copy.get())) {
        EXPECT_DOUBLE_EQ(Circ->FRadius, C.Radius);
      }
      if (auto* A = dynamic_cast<TArc*>(Copy.get())) {
        EXPECT_DOUBLE_EQ(A->FRadius, C.Radius);
        EXPECT_DOUBLE_EQ(A->FStartAngle, 0.5);
        EXPECT_EQ(A->FArcStyle, TArcStyle::asPie);
        EXPECT_EQ(A->FRowStyle, 2);
      }
      if (auto* E = dynamic_cast<TEllipse*>(Copy.get())) {
        EXPECT_DOUBLE_EQ(E->FRadiusX, C.Radius);
        EXPECT_DOUBLE_EQ(E->FRadiusY, 8 - Shrink);
        EXPECT_DOUBLE_EQ(E->FAngle2, 0.3);
      }
      if (auto* EA = dynamic_cast<TElpArc*>(Copy.get())) {
        EXPECT_DOUBLE_EQ(EA->FRadiusX, 8 - Shrink);
        EXPECT_DOUBLE_EQ(EA->FRadiusY, C.Radius);
        EXPECT_DOUBLE_EQ(EA->FEndAngle, 2.0);
        EXPECT_EQ(EA->FArcStyle, TArcStyle::asChord);
      }
    }
  }
}

TEST(Offset, LinesAndBoxes) {
  auto L = TLine::Create(2, 0, 0, 10, 0, 1, clRed, 3, nullptr, 1, nullptr);
  auto LC = L->MakeOffsetCopy(2);
  ASSERT_NE(LC, nullptr);
  EXPECT_STREQ(LC->ClassName(), "TLine");
  ExpectPoint(LC->ReadPoint(1), 0, 2, 1e-9);
  ExpectPoint(LC->ReadPoint(2), 10, 2, 1e-9);
  EXPECT_EQ(LC->FRowStyle, 3);

  // Corners move towards the middle by the shrink distance in the box's own directions.
  test::TFakeDrawing D;
  // Set before the box is made and copied, since the direction of the offset depends on it: on
  // shrinks the 10 x 6 box to 8 x 4.
  D.VertZero = 1;
  auto B = TRectangle::Create(1, 0, 0, 10, 6, 0, clRed, 0, clBlue, D.LayerAt(0), 1, &D);
  auto BC = B->MakeOffsetCopy(1);
  ASSERT_NE(BC, nullptr);
  const double Want[4][2] = {{1, 1}, {9, 1}, {9, 5}, {1, 5}};
  for (std::int32_t i = 0; i < 4; ++i) ExpectPoint(BC->ReadPoint(i + 1), Want[i][0], Want[i][1], 1e-9);
  EXPECT_EQ(BC->FBrushColor, clBlue);
  // A tilted box shrinks in its own frame.
  B->RotateAbout(DoublePoint(0, 0), kPi / 6);
  auto TC = B->MakeOffsetCopy(1);
  ASSERT_NE(TC, nullptr);
  // Side lengths do not change under rotation, so 8 and 4 hold at any tilt without working out the
  // turned corners.
  EXPECT_NEAR(PointDistance(TC->ReadPoint(1), TC->ReadPoint(2), true), 8, 1e-9);
  EXPECT_NEAR(PointDistance(TC->ReadPoint(2), TC->ReadPoint(3), true), 4, 1e-9);
  // Vertical zero off: the box grows.
  D.VertZero = 0;
  // The source box is a temporary and is gone after this statement, while the copy in G lives on
  // as a figure of its own.
  auto G = TRectangle::Create(1, 0, 0, 10, 6, 0, clRed, 0, clBlue, D.LayerAt(0), 1, &D)->MakeOffsetCopy(1);
  ExpectPoint(G->ReadPoint(1), -1, -1, 1e-9);
  // Classes without an offset copy make none.
  EXPECT_EQ(test::TTestCircle::Make(0, 0, 5, nullptr)->MakeOffsetCopy(1), nullptr);
}

}  // namespace
}  // namespace orv

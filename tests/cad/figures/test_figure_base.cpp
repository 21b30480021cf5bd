// The figure base: points, selection and grips, grip rotation, hit tests,
// snapping, transformations, splitting and line joins.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include <QRegion>

#include "cad/figures/arc.h"
#include "cad/figures/ellipse.h"
#include "cad/figures/figure.h"
#include "cad/figures/freehand.h"
#include "cad/figures/layer.h"
#include "cad/figures/line.h"
#include "cad/figures/vertex.h"
#include "tests/cad/figures/fake_drawing.h"
#include "tests/cad/figures/test_shapes.h"

namespace orv {
namespace {

using test::TFakeDrawing;
using test::TTestBox;
using test::TTestCircle;

constexpr double kPi = std::numbers::pi;

using test::ExpectPoint;
using test::MakeLine;

// The point array and the point count are separate: a new figure already holds one entry at the
// origin while FPointCount is 0. CopyPoints goes by the count, so it returns nothing here.
TEST(FigurePoints, NewFigureHasOneOriginPointButNoCount) {
  auto f = NewFigure<TFigure>(nullptr, 1, nullptr);
  EXPECT_EQ(f->FPointCount, 0);
  EXPECT_EQ(f->FPoints.size(), 1u);
  ExpectPoint(f->GetPoint(1), 0, 0);
  EXPECT_TRUE(f->CopyPoints().empty());
}

// Point indices start at 1. Writing past the end grows the array to that index and fills the gap
// with origins, but leaves FPointCount alone. FitPointArrays then cuts the array back to the
// count, here from 5 entries to 2.
TEST(FigurePoints, IndicesBeyondTheArrayNeverFail) {
  auto l = MakeLine(1, 2, 3, 4);
  ExpectPoint(l->GetPoint(9), 1, 2);      // beyond the array: point 1
  ExpectPoint(l->GetRefPoint(9), 0, 0);   // beyond the reference array: the origin
  l->SetPoint(5, DoublePoint(7, 8));
  EXPECT_EQ(l->FPoints.size(), 5u);
  ExpectPoint(l->GetPoint(3), 0, 0);
  ExpectPoint(l->GetPoint(4), 0, 0);
  ExpectPoint(l->GetPoint(5), 7, 8);
  EXPECT_EQ(l->FPointCount, 2);
  // The request for nine points is limited by the count of 2, not by the five entries now in the
  // array.
  EXPECT_EQ(l->CopyFirstPoints(9).size(), 2u);
  l->FitPointArrays();
  EXPECT_EQ(l->FPoints.size(), 2u);
  l->ClearPoints();
  ExpectPoint(l->GetPoint(1), 0, 0);  // empty array: the origin
}

TEST(FigureNames, NameIsClassNameWithoutTAndHandle) {
  auto a = MakeLine(0, 0, 1, 1);
  auto b = MakeLine(0, 0, 1, 1);
  EXPECT_EQ(a->FClassName, "TLine");
  EXPECT_EQ(a->FName, "Line" + std::to_string(a->FHandle));
  EXPECT_NE(a->FHandle, b->FHandle);
  EXPECT_EQ(a->GetTypeName(), "Line");
  EXPECT_EQ(NewFigure<TFigure>(nullptr, 1, nullptr)->GetTypeName(), "Figure");
}

// The selection is ordered by FSelectSerial, which follows the order of the SelectFigure calls, so
// the result is c, a, b although the drawing received a, b, c.
TEST(FigureSelection, SerialOrderAndReselection) {
  TFakeDrawing d;
  TFigure* a = d.Add(MakeLine(0, 0, 1, 0, &d));
  TFigure* b = d.Add(MakeLine(0, 1, 1, 1, &d));
  TFigure* c = d.Add(MakeLine(0, 2, 1, 2, &d));
  c->SelectFigure();
  a->SelectFigure();
  b->SelectFigure();
  EXPECT_EQ(d.Selection(), (std::vector<TFigure*>{c, a, b}));
  EXPECT_EQ(d.HasSelection, 1);

  // Selecting a selected figure again changes nothing: the serial stays, the grip pointers stay
  // the same, and the drawing still has 3 lines with 2 grips each, 6 in all.
  const std::int32_t serial = a->FSelectSerial;
  const TGripList grips = a->FGrips;
  a->SelectFigure();
  EXPECT_EQ(a->FSelectSerial, serial);
  EXPECT_EQ(a->FGrips, grips);
  EXPECT_EQ(d.Grips.size(), 6u);

  // Deselecting clears the first-selected mark too, and a serial of 0 means not selected.
  a->FFirstSelected = 1;
  a->DeselectFigure();
  EXPECT_EQ(a->FSelectSerial, 0);
  EXPECT_EQ(a->FFirstSelected, 0);
  EXPECT_TRUE(a->FGrips.empty());
  EXPECT_EQ(d.Grips.size(), 4u);  // freed through the drawing
}

TEST(FigureGrips, ByShapeKind) {
  TFakeDrawing d;
  TFigure* box = d.Add(TTestBox::Make(0, 0, 10, 6, &d));
  box->SelectFigure();
  ASSERT_EQ(box->FGrips.size(), 8u);
  // Corner grips come first with the odd indices, then side grips with the even ones, so the
  // position in FGrips is not the grip index. Entry 4 has index 2 and lies halfway between (0, 0)
  // and (10, 0).
  const std::int32_t indices[] = {1, 3, 5, 7, 2, 4, 6, 8};
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(box->FGrips[i]->FIndex, indices[i]);
    EXPECT_EQ(box->FGrips[i]->FKind, gkBoxPoint);
    EXPECT_EQ(box->FGrips[i]->FSize, 3.0);
  }
  ExpectPoint(box->FGrips[4]->Point(), 5, 0);  // middle of side 1-2

  // Keeping the ratio leaves four grips. RefreshGrips replaces the old set instead of adding to
  // it, so the drawing's list also drops from 8 to 4.
  box->FKeepRatio = 1;
  box->RefreshGrips();
  EXPECT_EQ(box->FGrips.size(), 4u);
  EXPECT_EQ(d.Grips.size(), 4u);

  TFigure* circle = d.Add(TTestCircle::Make(5, 5, 2, &d));
  circle->SelectFigure();
  ASSERT_EQ(circle->FGrips.size(), 4u);
  // All four circle grips share index 0, because each of them changes the same radius; the kind is
  // what tells them from point grips.
  for (TModPoint* g : circle->FGrips) {
    EXPECT_EQ(g->FIndex, 0);
    EXPECT_EQ(g->FKind, gkRadius);
  }
  // The second grip is on the left of the circle, at centre x minus radius: 5 - 2 = 3.
  ExpectPoint(circle->FGrips[1]->Point(), 3, 5);

  TFigure* line = d.Add(MakeLine(1, 2, 3, 4, &d));
  line->SelectFigure();
  ASSERT_EQ(line->FGrips.size(), 2u);
  EXPECT_EQ(line->FGrips[1]->FKind, gkLineEnd);
  EXPECT_EQ(line->FGrips[1]->FColor, clBlue);
  ExpectPoint(line->FGrips[1]->Point(), 3, 4);
}

// Rotate mode swaps the two end grips for five: four at the corners of the bounds and one at the
// centre. For bounds from (0, 0) to (10, 4) the centre is (5, 2), and the third grip is at the
// corner with the largest x and y.
TEST(FigureGrips, RotateModeGripsAtBoundsAndCentre) {
  TFakeDrawing d;
  TFigure* line = d.Add(MakeLine(0, 0, 10, 4, &d));
  line->SelectFigure();
  line->EnterRotateMode();
  ASSERT_EQ(line->FGrips.size(), 5u);
  ExpectPoint(line->FCenter, 5, 2);
  ExpectPoint(line->FGrips[2]->Point(), 10, 4);
  EXPECT_EQ(line->FGrips[0]->FKind, gkRotateCorner);
  EXPECT_EQ(line->FGrips[4]->FKind, gkRotateCentre);
  EXPECT_EQ(line->FGrips[4]->FIndex, 5);
  ExpectPoint(line->FGrips[4]->Point(), 5, 2);
}

TEST(FigureGrips, WorldAndScreenHits) {
  TModPoint g(nullptr, 2, 0, clBlue, 3.0, 10, 10, 1, 0);
  // The tolerance is checked on each axis and includes its limit: (13, 7) is 3 away in both x and
  // y and hits, though its straight distance is about 4.24.
  EXPECT_TRUE(g.HitWorld(13, 7, 3));
  EXPECT_FALSE(g.HitWorld(13.01, 10, 3));
  g.FScreenPos = TPoint{100, 50};
  g.FAltScreenPos = TPoint{10, 5};
  EXPECT_TRUE(g.HitScreen(103, 47, 3));
  EXPECT_FALSE(g.HitScreen(104, 50, 3));
  // Hiding a grip turns off the world test and the main screen test. The alternative screen
  // position is still tested, so a hidden grip can be hit there.
  g.FHidden = 1;
  EXPECT_FALSE(g.HitWorld(10, 10, 3));
  EXPECT_FALSE(g.HitScreen(100, 50, 3));
  EXPECT_TRUE(g.HitScreenAlt(10, 5, 3));
}

// A corner grip at (10, 0) dragged about the centre (0, 0) to the given angle.
struct RotateCase {
  // Angle of the pointer about the centre; the grip itself starts at 0 degrees.
  double SweepDegrees;
  // Turn the line should make, equal to the sweep unless a multiple of 90 degrees is close enough
  // to snap to.
  double TurnDegrees;
};
class GripRotation : public ::testing::TestWithParam<RotateCase> {};

TEST_P(GripRotation, SnapsToRightAnglesWithinFiveDegrees) {
  const RotateCase c = GetParam();
  auto line = MakeLine(0, 0, 10, 0);
  line->FCenter = DoublePoint(0, 0);
  TModPoint grip(line.get(), gkRotateCorner, 1, clGreen, 3.0, 10, 0, 2, 0);
  const double a = c.SweepDegrees * kPi / 180;
  // The drop gets no edit copy here, so the turn has to come from the grip's start position, the
  // pointer and FCenter. Point 1 lies on the centre and therefore stays where it is.
  line->RotateByGrip(nullptr, &grip, nullptr, 10 * std::cos(a), 10 * std::sin(a), 0);
  const double t = c.TurnDegrees * kPi / 180;
  ExpectPoint(line->GetPoint(2), 10 * std::cos(t), 10 * std::sin(t), 1e-9);
  ExpectPoint(line->GetPoint(1), 0, 0);
}

// 86 is 4 degrees from 90 and snaps, while 84 is 6 degrees away and is kept. The others show that
// snapping also works for negative turns (-88 to -90), at zero (3 to 0) and at a half turn (178 to
// 180).
INSTANTIATE_TEST_SUITE_P(Sweeps, GripRotation,
                         ::testing::Values(RotateCase{86, 90}, RotateCase{84, 84}, RotateCase{-88, -90},
                                           RotateCase{3, 0}, RotateCase{178, 180}));

// Dragging the centre grip is split like the other drags: the preview writes FCenter of the copy,
// the drop writes FCenter of the figure. No point turns, so point 2 remains at (10, 0).
TEST(FigureGrips, CentreGripMovesOnlyTheRotationCentre) {
  auto line = MakeLine(0, 0, 10, 0);
  line->FCenter = DoublePoint(5, 0);
  TModPoint centre(line.get(), gkRotateCentre, 5, clRed, 3.0, 5, 0, 5, 0);
  std::unique_ptr<TFigure> copy = line->MakeEditCopy();
  ASSERT_TRUE(copy);
  line->RotateByGripPreview(nullptr, &centre, copy, 7, 3, 0);
  ExpectPoint(copy->FCenter, 7, 3);
  line->RotateByGrip(nullptr, &centre, copy.get(), 7, 3, 0);
  ExpectPoint(line->FCenter, 7, 3);
  ExpectPoint(line->GetPoint(2), 10, 0);
}

TEST(FigureGrips, RotatePreviewTurnsAFreshEditCopy) {
  auto line = MakeLine(0, 0, 10, 0);
  line->FCenter = DoublePoint(0, 0);
  TModPoint grip(line.get(), gkRotateCorner, 1, clGreen, 3.0, 10, 0, 2, 0);
  std::unique_ptr<TFigure> copy = line->MakeEditCopy();
  // The owning pointer itself is passed, so the preview can put a new copy in its place; any raw
  // pointer taken from it earlier must not be used afterwards. The snapped turn of 90 degrees
  // brings (10, 0) to (0, 10).
  line->RotateByGripPreview(nullptr, &grip, copy, 0.5, 10, 0);  // about 87 degrees: snaps to 90
  ASSERT_TRUE(copy);
  ExpectPoint(copy->GetPoint(2), 0, 10, 1e-9);
  EXPECT_EQ(copy->FPermanent, 0);
  EXPECT_EQ(copy->FPenColor, clLime);
  ExpectPoint(line->GetPoint(2), 10, 0);  // the figure itself is untouched
}

// Box and circle makers standing in for the rectangle and circle classes.
class FigureMakersScope {
 public:
  // The makers are global state shared by the whole program. Edit copies and rubber bands of boxes
  // and circles come from them, so a test that needs such copies must hold this scope first.
  FigureMakersScope() {
    FigureMakers().Box = [](const TDoublePoint& P1, const TDoublePoint& P2, const TDoublePoint& P3,
                            const TDoublePoint& P4) -> std::unique_ptr<TFigure> {
      // The box starts with zero size and then gets its corners one by one. SetBothPoints writes
      // the current and the reference point together, so the two arrays agree from the start.
      auto b = TTestBox::Make(0, 0, 0, 0, nullptr);
      b->SetBothPoints(1, P1);
      b->SetBothPoints(2, P2);
      b->SetBothPoints(3, P3);
      b->SetBothPoints(4, P4);
      return b;
    };
    FigureMakers().Circle = [](const TDoublePoint& C, double R) -> std::unique_ptr<TFigure> {
      return TTestCircle::Make(C.x, C.y, R, nullptr);
    };
  }
  // Putting back empty makers keeps tests independent: the test of neutral answers expects a null
  // rubber band because no box maker is installed.
  ~FigureMakersScope() { FigureMakers() = TFigureMakers(); }
};

TEST(FigureGrips, EditCopiesAndDropsByShapeKind) {
  FigureMakersScope makers;
  TFakeDrawing d;
  auto box = TTestBox::Make(0, 0, 10, 6, &d);
  box->FKeepRatio = 1;
  box->FCenter = DoublePoint(5, 3);
  // The copy takes over what affects the drag, such as the ratio setting and the rotation centre,
  // but has its own look and is marked as not permanent.
  auto copy = box->MakeEditCopy();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->FKeepRatio, 1);
  EXPECT_EQ(copy->FPenColor, clLime);
  EXPECT_EQ(copy->FPenStyle, 1);
  EXPECT_EQ(copy->FBrushStyle, 1);
  EXPECT_EQ(copy->FBrushColor, clWhite);
  EXPECT_EQ(copy->FPermanent, 0);
  ExpectPoint(copy->FCenter, 5, 3);
  // The test plays the part of the preview by moving a corner of the copy; the drop then carries
  // that corner over to the box.
  copy->SetPoint(3, DoublePoint(20, 16));
  box->GripDragDone(&d, nullptr, copy.get(), 20, 16, ssLeft);
  ExpectPoint(box->GetPoint(3), 20, 16);
  // The drop changes current points only. The reference corner keeps the geometry from before the
  // drag, (10, 6).
  ExpectPoint(box->GetRefPoint(3), 10, 6);

  auto circle = TTestCircle::Make(0, 0, 4, &d);
  auto ccopy = circle->MakeEditCopy();
  ASSERT_TRUE(ccopy);
  ccopy->FRadius = 7;
  circle->GripDragDone(&d, nullptr, ccopy.get(), 7, 0, ssLeft);
  EXPECT_EQ(circle->FRadius, 7);

  // A circle's rubber band starts with radius 0, since only one point is known yet, and it belongs
  // to no drawing.
  auto band = TTestCircle::Class().CreateRubberBand(2, 3);
  ASSERT_TRUE(band);
  EXPECT_EQ(band->FRadius, 0.0);
  EXPECT_EQ(band->FDrawing, nullptr);
  EXPECT_EQ(band->FBrushStyle, 1);
}

// A figure that moves its own grips: the preview moves the grip in the edit
// copy only, the drop moves it in the figure. The copies here are plain
// figures of the same class, so every class is driven the same way.
TEST(FigureGrips, OwnGripStepsPreviewOnTheCopyAndDropOnTheFigure) {
  using TProbe = std::vector<double>;
  // Flattens the counted points to x, y, x, y so that whole figures can be compared with one
  // equality.
  const auto Points = [](const TFigure& F) {
    TProbe P;
    for (std::int32_t i = 1; i <= F.FPointCount; ++i) P.insert(P.end(), {F.ReadPoint(i).x, F.ReadPoint(i).y});
    return P;
  };
  // Ellipses and elliptic arcs keep two half-axes of their own, so they are tried first; the other
  // figures fall through to FRadius.
  const auto Radii = [](const TFigure& F) {
    if (const auto* E = dynamic_cast<const TEllipse*>(&F)) return TProbe{E->FRadiusX, E->FRadiusY};
    if (const auto* A = dynamic_cast<const TElpArc*>(&F)) return TProbe{A->FRadiusX, A->FRadiusY};
    return TProbe{F.FRadius};
  };
  struct TCase {
    const char* Name;
    std::function<std::unique_ptr<TFigure>()> Make;
    std::int32_t Grip;  // -1: no grip
    double X, Y;
    std::function<TProbe(const TFigure&)> Probe;
    // Expected return value of GripDragPreview. When it is false the copy is not checked, so
    // Previewed stays empty in those rows.
    bool Previews;
    TProbe Previewed;  // the copy after the preview
    TProbe Dropped;    // the figure after the drop
  };
  const auto Vertex = [] { return TVertex::Create(nullptr, 1, 2, 0, nullptr); };
  const auto Circle = [] { return TCircle::Create(1, 0, 0, 2, 0, clBlack, 1, clWhite, nullptr, 0, nullptr); };
  const auto Ellipse = [] { return TEllipse::Create(1, 0, 0, 4, 2, 0.0, 0, clBlack, 1, clWhite, nullptr, 0, nullptr); };
  const auto Coil = [] { return THellical::Create(1, 0, 0, 3, 4, 0, clBlack, 0, nullptr, 0, nullptr); };
  const auto Arc = [] {
    return TArc::Create(1, 0, 0, 10, 0.0, kPi / 2, 0, clBlack, 1, clWhite, TArcStyle::asOpen, nullptr, 0, nullptr);
  };
  const auto ElpArc = [] {
    return TElpArc::Create(1, 0, 0, 4, 2, 0.0, kPi / 2, 0.0, 0, clBlack, 1, clWhite, TArcStyle::asOpen, nullptr, 0,
                           nullptr);
  };
  const auto Line = [] { return TLine::Create(1, 0, 0, 10, 0, 0, clBlack, 0, nullptr, 0, nullptr); };
  // A radius becomes the pointer's distance from the centre, whatever its direction: (0, 6) sets
  // the first half-axis to 6 although it lies on the other axis, and (3, 4) gives exactly 5, which
  // allows comparison without a tolerance. Arc grip 5 is the exception at the drop: the preview
  // shows 20, but the figure keeps 10.
  const TCase Cases[] = {
      {"vertex follows any grip", Vertex, 0, 5, 6, Points, true, {5, 6}, {5, 6}},
      {"circle radius", Circle, 1, 3, 4, Radii, true, {5}, {5}},
      {"ellipse first half-axis", Ellipse, 2, 0, 6, Radii, true, {6, 2}, {6, 2}},
      {"ellipse second half-axis", Ellipse, 3, 3, 4, Radii, true, {4, 5}, {4, 5}},
      {"ellipse without a grip", Ellipse, -1, 3, 4, Radii, false, {}, {4, 2}},
      {"coil end", Coil, 2, 7, 1, Points, true, {0, 0, 7, 1}, {0, 0, 7, 1}},
      {"coil grip beyond its points", Coil, 3, 7, 1, Points, false, {}, {0, 0, 3, 4}},
      {"arc radius", Arc, 4, 0, -20, Radii, true, {20}, {20}},
      {"arc dimension guide only previews", Arc, 5, 0, -20, Radii, true, {20}, {10}},
      {"elliptic arc half-axes", ElpArc, 4, 0, 5, Radii, true, {5, 2}, {5, 2}},
      {"elliptic arc second half-axis", ElpArc, 5, 3, 4, Radii, true, {4, 5}, {4, 5}},
      {"line end", Line, 2, 10, 5, Points, true, {0, 0, 10, 5}, {0, 0, 10, 5}},
      {"line without a grip", Line, -1, 10, 5, Points, false, {}, {0, 0, 10, 0}},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto Figure = c.Make();
    auto Copy = c.Make();
    const TProbe Before = c.Probe(*Figure);
    TModPoint Grip(Figure.get(), gkShapePoint, 0, clBlue, 3.0, 0, 0, c.Grip, 0);
    // A null grip stands for a drag that started on no grip. Both steps are still called and must
    // accept it.
    TModPoint* G = c.Grip >= 0 ? &Grip : nullptr;
    EXPECT_EQ(Figure->GripDragPreview(nullptr, G, Copy.get(), c.X, c.Y, 0), c.Previews);
    // The preview may touch nothing but the copy, otherwise a drag that is given up would leave
    // the figure changed.
    EXPECT_EQ(c.Probe(*Figure), Before);
    if (c.Previews) {
      EXPECT_EQ(c.Probe(*Copy), c.Previewed);
    }
    // The drop reports true in every row, even where it changes nothing, so its result does not
    // tell whether the figure moved.
    EXPECT_TRUE(Figure->GripDragDone(nullptr, G, Copy.get(), c.X, c.Y, 0));
    EXPECT_EQ(c.Probe(*Figure), c.Dropped);
  }
}

// The ratio is squared distance over squared radius, for example 10.4 * 10.4 / 100 = 1.0816. The
// ring therefore grows with the circle instead of having a fixed width.
TEST(FigureHitTest, CircleRingInWorldUnits) {
  auto c = TTestCircle::Make(0, 0, 10, nullptr);
  EXPECT_TRUE(c->HitTest(10.4, 0));   // ratio 1.0816
  EXPECT_FALSE(c->HitTest(10.6, 0));  // ratio 1.1236
  EXPECT_FALSE(c->HitTest(0, 9.48));  // ratio 0.8987
  // With radius 0 the ratio would be a division by zero, so such a circle is not hit even at its
  // centre.
  c->FRadius = 0;
  EXPECT_FALSE(c->HitTest(0, 0));
}

TEST(FigureHitTest, BoxSidesHollowAndRegion) {
  TFakeDrawing d;
  d.BindScale(1.0);
  auto box = TTestBox::Make(0, 0, 100, 100, &d);
  box->FPenWidth = 1;
  EXPECT_TRUE(box->HitTest(50, 1.9));  // near side 1-2 (and inside its box grown by 2)
  EXPECT_FALSE(box->HitTest(50, 2.1));
  // Brush style 1 leaves the box hollow, so its inside does not count. Style 0 makes the inside
  // count, but only once a region has been offered.
  box->FBrushStyle = 1;
  EXPECT_FALSE(box->HitTest(50, 50));
  box->FBrushStyle = 0;
  EXPECT_FALSE(box->HitTest(50, 50));  // no region built yet
  // The region covers 101 pixels each way because both edges belong to it: world y 0 falls on row
  // 1000 and world y 100 on row 900.
  box->FRegion.Offer(QRegion(0, 900, 101, 101));  // device pixels of the box (y flipped)
  EXPECT_TRUE(box->HitTest(50, 50));
  box->FreeRegion();
  EXPECT_FALSE(box->HitTest(50, 50));
}

// The drawing decides the unit of the tolerance. With one, the offset is multiplied by the scale
// first (0.45 * 4 = 1.8); without one, it is compared as it stands. The limit is 2 in both cases
// at pen width 1.
TEST(FigureHitTest, LineToleranceIsInPixelsWithADrawing) {
  TFakeDrawing d;
  d.BindScale(4.0);  // 4 pixels per unit
  auto line = MakeLine(0, 0, 100, 0, &d);
  line->FPenWidth = 1;
  EXPECT_TRUE(line->HitTest(50, 0.45));   // 1.8 pixels
  EXPECT_FALSE(line->HitTest(50, 0.55));  // 2.2 pixels
  auto plain = MakeLine(0, 0, 100, 0);
  plain->FPenWidth = 1;
  EXPECT_TRUE(plain->HitTest(50, 1.9));  // world units without a drawing
  EXPECT_FALSE(plain->HitTest(50, 2.1));
}

TEST(FigureSnap, OwnPointsWithinTwelvePixels) {
  auto c = TTestCircle::Make(0, 0, 5, nullptr);
  double x = 2.9, y = 1;
  // Each axis is checked separately against 12 pixels. The straight distance here is about 12.3
  // pixels, yet the point snaps because 11.6 and 4 are both below the limit.
  EXPECT_TRUE(c->FindSnapPoint(x, y, 4));  // 11.6 and 4 pixels
  ExpectPoint(DoublePoint(x, y), 0, 0);
  x = 3.1;
  y = 1;
  EXPECT_FALSE(c->FindSnapPoint(x, y, 4));  // 12.4 pixels
  // The coordinates are both input and output, and are overwritten only when a snap is found.
  EXPECT_EQ(x, 3.1);
}

// A line also offers the nearest point on itself, with a wider reach than its end points: 16
// pixels is accepted and 20 is not. At x = 120 the distance is small, but the foot (120, 0) is
// outside the segment.
TEST(FigureSnap, LineSnapsToTheFootOfThePerpendicular) {
  auto l = MakeLine(0, 0, 100, 0);
  double x = 50, y = 4;
  EXPECT_TRUE(l->FindSnapPoint(x, y, 4));  // 16 pixels away
  ExpectPoint(DoublePoint(x, y), 50, 0);
  x = 50;
  y = 5;
  EXPECT_FALSE(l->FindSnapPoint(x, y, 4));  // 20 pixels away
  x = 120;
  y = 1;
  EXPECT_FALSE(l->FindSnapPoint(x, y, 4));  // foot beyond the segment
}

// All three must move together. If the reference points or the centre stayed behind, a later
// rotation starting from them would throw the figure back to its old place.
TEST(FigureTransform, MoveMovesCurrentReferenceAndCentre) {
  auto l = MakeLine(0, 0, 10, 0);
  l->FCenter = DoublePoint(1, 1);
  l->MoveBy(3, -1);
  ExpectPoint(l->GetPoint(1), 3, -1);
  ExpectPoint(l->GetRefPoint(2), 13, -1);
  ExpectPoint(l->FCenter, 4, 0);
}

// While the figure is stale, each turn first takes the current points as its new reference and
// sets FAngle to that turn alone. Two turns of 30 degrees thus put the points at 60 degrees, but
// FAngle says 30.
TEST(FigureTransform, RotationsOfAStaleFigureRestartFromTheCurrentPoints) {
  auto l = MakeLine(0, 0, 10, 0);
  l->RotateAbout(DoublePoint(0, 0), kPi / 6);
  l->RotateAbout(DoublePoint(0, 0), kPi / 6);
  ExpectPoint(l->GetPoint(2), 5, 10 * std::sin(kPi / 3), 1e-9);
  EXPECT_NEAR(l->FAngle, kPi / 6, 1e-12);
  // Without a stale mark the turn adds to FAngle and starts from the reference points.
  l->FBoundsStale = 0;
  // The second turn left the reference points at 30 degrees and FAngle at 30. Now FAngle becomes
  // 30 + 30 = 60, and turning the reference by 60 gives 90 degrees, hence (0, 10).
  l->RotateAbout(DoublePoint(0, 0), kPi / 6);
  ExpectPoint(l->GetPoint(2), 0, 10, 1e-9);
  EXPECT_NEAR(l->FAngle, kPi / 3, 1e-12);
}

TEST(FigureTransform, MirrorScaleAndAxisZero) {
  auto l = MakeLine(2, 7, 4, 1);
  // FPoints is counted from 0, so this is the point that GetPoint(1) returns. Mirroring at x = 5
  // maps x to 10 - x (2 to 8, 4 to 6) and sets z to 0.
  l->FPoints[0].z = 3;
  l->MirrorAbout(DoublePoint(5, 0), DoublePoint(5, 10));
  ExpectPoint(l->GetPoint(1), 8, 7);
  EXPECT_EQ(l->GetPoint(1).z, 0.0);
  ExpectPoint(l->GetRefPoint(2), 6, 1);

  auto c = TTestCircle::Make(1, 1, 4, nullptr);
  // With unequal factors the circle stays a circle: the radius follows the x factor, 4 * 2 = 8,
  // while the centre uses both.
  c->ScaleAbout(DoublePoint(0, 0), 2, 3);
  EXPECT_EQ(c->FRadius, 8);
  ExpectPoint(c->GetPoint(1), 2, 3);

  TFakeDrawing d;
  d.Height = 200;
  d.Width = 300;
  auto a = MakeLine(10, 20, 30, 40, &d);
  // The first flag flips y within the drawing height, 200 - 20 = 180. The next call works on that
  // result: y goes back to 20, and the second flag flips x within the width, 300 - 10 = 290.
  a->ApplyAxisZero(1, 0);
  ExpectPoint(a->GetPoint(1), 10, 180);
  ExpectPoint(a->GetRefPoint(2), 30, 160);
  a->ApplyAxisZero(1, 1);
  ExpectPoint(a->GetPoint(1), 290, 20);
  EXPECT_EQ(a->FVertZero, 0);  // the settings themselves are not changed
}

TEST(FigureSplit, SplitAtTwoPointsGivesThreeLines) {
  auto l = MakeLine(0, 0, 10, 0);
  TFigureList pieces;
  // The pieces are new lines listed from point 1 towards point 2, and the caller's list owns them.
  // Replacing the original in a drawing is left to the caller.
  EXPECT_TRUE(l->SplitAtPoints({DoublePoint(3, 0), DoublePoint(7, 0)}, pieces));
  ASSERT_EQ(pieces.size(), 3u);
  for (auto& p : pieces) EXPECT_NE(p.get(), l.get());
  ExpectPoint(pieces[0]->GetPoint(1), 0, 0);
  ExpectPoint(pieces[0]->GetPoint(2), 3, 0);
  ExpectPoint(pieces[1]->GetPoint(1), 3, 0);
  ExpectPoint(pieces[1]->GetPoint(2), 7, 0);
  ExpectPoint(pieces[2]->GetPoint(2), 10, 0);
  ExpectPoint(l->GetPoint(2), 10, 0);  // the line itself is not changed

  TFigureList none;
  // A point off the line cuts nothing: the result is false and the list stays empty.
  EXPECT_FALSE(l->SplitAtPoints({DoublePoint(5, 8)}, none));
  EXPECT_TRUE(none.empty());
}

TEST(FigureSplit, CutAtACrossingSegment) {
  auto l = MakeLine(0, 0, 10, 0);
  TFigureList pieces;
  EXPECT_TRUE(l->CutAtSegment(DoublePoint(4, -5), DoublePoint(4, 5), pieces));
  ASSERT_EQ(pieces.size(), 2u);
  ExpectPoint(pieces[0]->GetPoint(2), 4, 0);
  EXPECT_FALSE(l->CutAtSegment(DoublePoint(14, -5), DoublePoint(14, 5), pieces));
}

// Operations a class does not support answer with null or zero instead of failing, so callers have
// to check for null before using a clone, a rubber band or an exploded figure.
TEST(FigureBase, NeutralAnswersOfUnsupportedOperations) {
  auto box = TTestBox::Make(0, 0, 1, 1, nullptr);
  EXPECT_EQ(box->CloneFigure(), nullptr);  // the class is not registered
  EXPECT_EQ(TTestBox::Class().CreateRubberBand(1, 1), nullptr);  // no box class installed
  EXPECT_EQ(TTestBox::Class().CreateFromRubberBand(nullptr, nullptr, *box), nullptr);
  EXPECT_EQ(box->GetLength(), 0.0);
  EXPECT_EQ(box->ExplodeFigure(), nullptr);

  box->FPenColor = 5;
  // Value 6 is ignored by this figure and leaves the pen colour alone, while value 5 reaches
  // FRowStyle.
  box->SetStyleValue(6, 99);
  EXPECT_EQ(box->FPenColor, 5);
  box->SetStyleValue(5, 3);
  EXPECT_EQ(box->FRowStyle, 3);
}

TEST(FigureBase, EventsGoToTheDrawing) {
  TFakeDrawing d;
  auto l = MakeLine(0, 0, 1, 0, &d);
  l->NotifyModified();
  // The drawing is told about the edit request even though the answer is false.
  EXPECT_FALSE(l->EditFigure());
  EXPECT_EQ(d.Modified, std::vector<TFigure*>{l.get()});
  EXPECT_EQ(d.Edited, std::vector<TFigure*>{l.get()});
}

TEST(FigureBase, BoundsRectAndHelpers) {
  auto l = MakeLine(4, 1, -2, 3);
  const TDoubleRect r = l->GetBoundsRect();
  EXPECT_EQ(r.x1, -2);
  EXPECT_EQ(r.y1, 1);
  EXPECT_EQ(r.x2, 4);
  EXPECT_EQ(r.y2, 3);
  EXPECT_TRUE(FigureInRect(*l, DoubleRect(4, 3, -2, 1)));  // edges touch
  EXPECT_FALSE(FigureInRect(*l, DoubleRect(-2, 1, 3.9, 3)));
  // Starts at a non-zero value to show that the call writes 0 when the rectangle overlaps the
  // bounds.
  double dist = 5;
  EXPECT_TRUE(l->IntersectsRect(DoubleRect(3, 2, 10, 10), dist));
  EXPECT_EQ(dist, 0.0);
  TLayer hidden("h");
  l->FLayer = &hidden;
  // The layer is visible until FMode is set to 1, whatever its name says.
  EXPECT_TRUE(FigureLayerVisible(*l));
  hidden.FMode = 1;
  EXPECT_FALSE(FigureLayerVisible(*l));
}

TEST(FigureBase, SimplifyKnotsAtEvenPositions) {
  auto f = NewFigure<TFigure>(nullptr, 1, nullptr);
  const TDoublePointArr pts{DoublePoint(0, 0), DoublePoint(5, 0.5), DoublePoint(10, 0), DoublePoint(15, 3),
                            DoublePoint(20, 0)};
  for (std::size_t i = 0; i < pts.size(); ++i) f->SetBothPoints(static_cast<std::int32_t>(i) + 1, pts[i]);
  // A new figure has a count of 0, so the count is set by hand to make all five points take part.
  f->FPointCount = 5;
  // Of the even positions, point 2 is only 0.5 off the straight line between its neighbours and is
  // reported; point 4 is 3 off and is not.
  EXPECT_EQ(SimplifyPolylineKnots(*f), std::vector<std::int32_t>{2});
}

}  // namespace
}  // namespace orv

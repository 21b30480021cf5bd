// More base geometry of figures and lines: rotation about one centre, snapping
// to a line and to grips, bounds, scaling, mirroring and join following.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "cad/figures/figure.h"
#include "cad/figures/layer.h"
#include "cad/figures/line.h"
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

// Turns add up only if the figure is not stale and the centre equals FCenter, which is why both
// are set first. Each turn is then computed from the untouched reference points with the total
// angle, so rounding errors do not pile up.
TEST(FigureRotation, FreshFigureAccumulatesAboutOneCentre) {
  auto l = MakeLine(10, 0, 20, 0);
  l->FBoundsStale = 0;
  l->FCenter = DoublePoint(0, 0);
  l->RotateAbout(DoublePoint(0, 0), kPi / 6);
  l->RotateAbout(DoublePoint(0, 0), kPi / 6);
  EXPECT_NEAR(l->FAngle, kPi / 3, 1e-12);
  ExpectPoint(l->GetPoint(1), 10 * std::cos(kPi / 3), 10 * std::sin(kPi / 3));
  ExpectPoint(l->GetRefPoint(1), 10, 0);  // the reference points keep the start geometry
  // Another centre restarts from the current points.
  l->RotateAbout(DoublePoint(5, 0), kPi / 2);
  // The angle starts again at 90 degrees instead of growing to 60 + 90 = 150, because the points
  // already turned by 60 have become the new reference.
  EXPECT_NEAR(l->FAngle, kPi / 2, 1e-12);
  ExpectPoint(l->FCenter, 5, 0);
  ExpectPoint(l->GetRefPoint(1), 10 * std::cos(kPi / 3), 10 * std::sin(kPi / 3));
}

TEST(FigureRotation, StaleFigureKeepsOnlyTheLastAngle) {
  auto l = MakeLine(10, 0, 20, 0);
  // A line from MakeLine starts out stale, and the rest of the test depends on it.
  ASSERT_EQ(l->FBoundsStale, 1);
  l->RotateAbout(DoublePoint(0, 0), kPi / 6);
  l->RotateAbout(DoublePoint(0, 0), kPi / 6);
  EXPECT_NEAR(l->FAngle, kPi / 6, 1e-12);
  // The points carry both turns, 60 degrees in all, although FAngle holds just the last 30.
  ExpectPoint(l->GetPoint(2), 20 * std::cos(kPi / 3), 20 * std::sin(kPi / 3));
}

struct LineSnapCase {
  // Pointer position in world units, and the scale in pixels per unit.
  double X, Y, Scale;
  bool Snaps;
  // Expected coordinates after the call; they equal the input when nothing snaps.
  double SX, SY;
};
class LineSnap : public ::testing::TestWithParam<LineSnapCase> {};

TEST_P(LineSnap, FootOnTheSegmentWithinEighteenPixels) {
  const LineSnapCase c = GetParam();
  auto l = MakeLine(0, 0, 100, 0);
  double x = c.X, y = c.Y;
  EXPECT_EQ(l->FindSnapPoint(x, y, c.Scale), c.Snaps);
  EXPECT_NEAR(x, c.SX, 1e-9);
  EXPECT_NEAR(y, c.SY, 1e-9);
}

// The limit is exclusive, so exactly 18 pixels fails. In the fourth case the foot (2.9, 0) would
// be nearer, but the line's own point wins because points are tried before the foot. The last case
// shows that the limit is in pixels: 30 units at scale 0.5 are only 15.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineSnap,
    ::testing::Values(LineSnapCase{50, 4.4, 4, true, 50, 0},       // 17.6 pixels
                      LineSnapCase{50, 4.5, 4, false, 50, 4.5},    // 18 pixels: not less than 18
                      LineSnapCase{50, -4, 4, true, 50, 0},        // below the line
                      LineSnapCase{2.9, 1, 4, true, 0, 0},         // own point first (11.6 and 4 pixels)
                      LineSnapCase{-20, 1, 4, false, -20, 1},      // foot beyond the start
                      LineSnapCase{50, 30, 0.5, true, 50, 0}));    // 15 pixels at half a pixel a unit

TEST(FigureSnap, GripsFromTheSecondWhenSelected) {
  auto c = TTestCircle::Make(0, 0, 10, nullptr);
  c->SelectFigure();
  ASSERT_EQ(c->FGrips.size(), 4u);
  // The pointer is 2 pixels from the first grip on each axis, yet nothing snaps: that grip is
  // skipped, and the centre is 42 pixels away.
  double x = 10.5, y = 0.5;  // near the first grip (10, 0): not tried
  EXPECT_FALSE(c->FindSnapPoint(x, y, 4));
  x = -10.5, y = 0.5;  // the second grip (-10, 0)
  EXPECT_TRUE(c->FindSnapPoint(x, y, 4));
  ExpectPoint(DoublePoint(x, y), -10, 0);
  // Deselecting removes the grips, so the position that just snapped no longer finds anything.
  c->DeselectFigure();
  x = -10.5, y = 0.5;
  EXPECT_FALSE(c->FindSnapPoint(x, y, 4));
}

TEST(FigureBounds, ByShapeKindAndExtend) {
  const double big = std::numeric_limits<double>::max();
  // Starting from the opposite extremes lets the first figure with real bounds replace all four
  // values.
  double maxX = -big, maxY = -big, minX = big, minY = big;
  // Widens the running bounds by a figure's own.
  const auto extend = [&](const TFigure& F) {
    // GetBounds works on copies filled with the running values, so a figure that writes nothing
    // leaves the result as it was.
    double ax = maxX, ay = maxY, ix = minX, iy = minY;
    F.GetBounds(ax, ay, ix, iy);
    maxX = std::max(maxX, ax), maxY = std::max(maxY, ay);
    minX = std::min(minX, ix), minY = std::min(minY, iy);
  };
  auto f = NewFigure<TFigure>(nullptr, 1, nullptr);
  extend(*f);  // kind 0 adds nothing
  EXPECT_EQ(maxX, -big);
  EXPECT_EQ(minY, big);
  auto c = TTestCircle::Make(5, 6, 2, nullptr);
  extend(*c);
  EXPECT_EQ(maxX, 7);
  EXPECT_EQ(maxY, 8);
  EXPECT_EQ(minX, 3);
  EXPECT_EQ(minY, 4);
  // The line spans x -1 to 9 and y 1 to 5. It widens three sides, while the top stays at 8 from
  // the circle (6 + 2).
  auto l = MakeLine(9, 1, -1, 5);
  extend(*l);
  EXPECT_EQ(maxX, 9);
  EXPECT_EQ(maxY, 8);
  EXPECT_EQ(minX, -1);
  EXPECT_EQ(minY, 1);
  ExpectPoint(l->GetCenter(), 4, 3);
  double d = -1;
  EXPECT_TRUE(l->IntersectsRect(DoubleRect(9, 5, 20, 20), d));  // touching corners meet
  EXPECT_EQ(d, 0.0);
}

TEST(FigureTransform, ScaleKeepsUnitFactorsAndScalesTheRadius) {
  auto c = TTestCircle::Make(4, 6, 10, nullptr);
  // Distances from the fixed point are scaled: x is 1 + 3 * 2 = 7 and y is 1 + 5 * 3 = 16. The
  // radius uses the x factor only, 10 * 2 = 20.
  c->ScaleAbout(DoublePoint(1, 1), 2, 3);
  ExpectPoint(c->GetPoint(1), 7, 16);
  ExpectPoint(c->GetRefPoint(1), 7, 16);
  EXPECT_EQ(c->FRadius, 20);
  auto l = MakeLine(2, 3, 4, 5);
  l->ScaleAbout(DoublePoint(0, 0), 1, -1);
  ExpectPoint(l->GetPoint(2), 4, -5);
}

TEST(FigureTransform, MirrorDropsZAndLeavesAngleAndCentre) {
  auto l = MakeLine(2, 7, 4, 1);
  TDoublePoint p = l->GetPoint(1);
  p.z = 3;
  // z is set in both point arrays, so the test can see that mirroring clears it in the reference
  // points as well.
  l->SetBothPoints(1, p);
  l->FAngle = 0.5;
  l->FCenter = DoublePoint(1, 1);
  l->MirrorAbout(DoublePoint(5, 0), DoublePoint(5, 10));
  ExpectPoint(l->GetPoint(1), 8, 7);
  EXPECT_EQ(l->GetPoint(1).z, 0);
  EXPECT_EQ(l->GetRefPoint(1).z, 0);
  ExpectPoint(l->GetPoint(2), 6, 1);
  EXPECT_EQ(l->FAngle, 0.5);
  ExpectPoint(l->FCenter, 1, 1);
  // A slanted mirror line y = x swaps the coordinates.
  l->MirrorAbout(DoublePoint(0, 0), DoublePoint(1, 1));
  ExpectPoint(l->GetPoint(1), 7, 8);
}

// FMovePending marks a joined line that is about to be moved itself. Until then it ignores its
// target; otherwise a line moved along with its target would be shifted twice at the joined end.
TEST(LineJoins, PendingMoveLineIgnoresItsTargetUntilItMoves) {
  auto t = TTestBox::Make(0, 0, 10, 10, nullptr);
  auto l = MakeLine(10, 10, 20, 20);
  l->SetStartJoin(t.get());
  l->FMovePending = 1;
  t->MoveBy(1, 1);
  ExpectPoint(l->GetPoint(1), 10, 10);  // a free end: the line moves as a whole
  // Moving the line shifts both ends and clears the mark, after which the join works again.
  l->MoveBy(1, 1);
  EXPECT_EQ(l->FMovePending, 0);
  ExpectPoint(l->GetPoint(1), 11, 11);
  ExpectPoint(l->GetPoint(2), 21, 21);
  // Following changes the current start point only, 11 + 2 = 13. The reference point and the far
  // end keep their values.
  t->MoveBy(2, 0);  // now it follows at its start only, current point only
  ExpectPoint(l->GetPoint(1), 13, 11);
  ExpectPoint(l->GetRefPoint(1), 11, 11);
  ExpectPoint(l->GetPoint(2), 21, 21);
}

// The crossing must lie within both segments, not just on their extended lines: x = 12 is past the
// end of the line, and a segment from y = 1 to 2 stops above it. A miss adds no point.
TEST(LineCrossing, CrossingIsBoundedOnBothSegments) {
  auto l = MakeLine(0, 0, 10, 0);
  TDoublePointArr pts;
  EXPECT_TRUE(l->IntersectSegment(DoublePoint(4, -2), DoublePoint(4, 2), pts));
  ASSERT_EQ(pts.size(), 1u);
  ExpectPoint(pts[0], 4, 0);
  pts.clear();
  EXPECT_FALSE(l->IntersectSegment(DoublePoint(12, -2), DoublePoint(12, 2), pts));  // beyond the line
  EXPECT_FALSE(l->IntersectSegment(DoublePoint(4, 1), DoublePoint(4, 2), pts));     // short of the line
  EXPECT_TRUE(pts.empty());
  EXPECT_DOUBLE_EQ(MakeLine(0, 0, 3, 4)->GetLength(), 5.0);
  EXPECT_EQ(MakeLine(0, 0, 3, 4)->GetArea(), 0.0);
}

TEST(FigureGrips, RotateGripLook) {
  auto l = MakeLine(0, 0, 10, 4);
  // Rotate mode creates its grips even for a line that is neither selected nor in a drawing.
  l->EnterRotateMode();
  ASSERT_EQ(l->FGrips.size(), 5u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(l->FGrips[i]->FKind, gkRotateCorner);
    EXPECT_EQ(l->FGrips[i]->FShape, 1);
    EXPECT_EQ(l->FGrips[i]->FColor, clGreen);
    EXPECT_EQ(l->FGrips[i]->FIndex, i + 1);
    EXPECT_EQ(l->FGrips[i]->FSize, 3.0);
  }
  EXPECT_EQ(l->FGrips[4]->FKind, gkRotateCentre);
  EXPECT_EQ(l->FGrips[4]->FShape, 5);
  EXPECT_EQ(l->FGrips[4]->FColor, clRed);
  ExpectPoint(l->FGrips[4]->Point(), 5, 2);
  // This style value is ignored, so the pen width stays 1.
  l->SetStyleValue(6, 99);
  EXPECT_EQ(l->FPenWidth, 1);
}


TEST(FigureGrips, LiveExactlyAsLongAsTheSelection) {
  TFakeDrawing d;
  auto* l = d.Add(MakeLine(0, 0, 10, 0, &d));
  l->SelectFigure();
  ASSERT_EQ(d.Grips.size(), 2u);
  EXPECT_EQ(d.HasSelection, 1);
  EXPECT_EQ(l->FGrips[0]->FKind, gkLineEnd);
  EXPECT_EQ(l->FGrips[1]->FIndex, 2);
  l->MoveBy(0, 5);
  // Rebuilds the grips at the current points, keeping the number at 2. For a figure with serial 0
  // the same call creates nothing.
  l->RefreshGrips();
  ASSERT_EQ(d.Grips.size(), 2u);
  ExpectPoint(l->FGrips[1]->Point(), 10, 5);
  l->DeselectFigure();
  EXPECT_TRUE(d.Grips.empty());
  EXPECT_TRUE(l->FGrips.empty());
  EXPECT_EQ(l->FSelectSerial, 0);
  l->RefreshGrips();  // not selected: nothing
  EXPECT_TRUE(d.Grips.empty());
}

struct PenHitCase {
  // Added to the base tolerance of 2 pixels, as the cases show for widths 0 and 3.
  std::int32_t PenWidth;
  double Offset;  // world units off the middle of the line, at 2 pixels per unit
  bool Hit;
};
class LineHit : public ::testing::TestWithParam<PenHitCase> {};

TEST_P(LineHit, TwoPixelsPlusThePenWidth) {
  const PenHitCase c = GetParam();
  TFakeDrawing d;
  d.BindScale(2);
  auto l = TLine::Create(c.PenWidth, 0, 0, 10, 10, 0, clBlack, 0, nullptr, 1, &d);
  // The line runs at 45 degrees, so a step of (-s, +s) is perpendicular to it and has length s *
  // sqrt(2), which is exactly the wanted offset.
  const double s = c.Offset / std::sqrt(2.0);
  EXPECT_EQ(l->HitTest(5 - s, 5 + s), c.Hit);
}

// Offsets count double at 2 pixels per unit. Width 0 allows 2 pixels: 1.9 hits, 2.1 misses. Width
// 3 allows 2 + 3 = 5: 4.9 hits, 5.1 misses.
INSTANTIATE_TEST_SUITE_P(Cases, LineHit,
                         ::testing::Values(PenHitCase{0, 0.95, true}, PenHitCase{0, 1.05, false},
                                           PenHitCase{3, 2.45, true}, PenHitCase{3, 2.55, false}));

TEST(LineCopies, GeometryCopyAndCloneOfALine) {
  TFakeDrawing d;
  auto l = MakeLine(1, 2, 3, 4, &d);
  l->FAngle = 0.25;
  l->FAngle2 = 0.5;
  l->FPenColor = clRed;
  l->FPenStyle = 2;
  l->FLayer = d.Layers[0].get();
  // Makes the reference point differ from the current one, so the checks show that both arrays are
  // copied and not derived from each other.
  l->SetRefPoint(2, DoublePoint(9, 9));
  auto t = NewFigure<TFigure>(nullptr, 1, nullptr);
  l->CopyGeometryTo(*t);
  EXPECT_EQ(t->FLayer, d.Layers[0].get());
  EXPECT_EQ(t->FAngle, 0.25);
  EXPECT_EQ(t->FAngle2, 0.5);
  EXPECT_EQ(t->FPointCount, 2);
  EXPECT_EQ(t->FPenColor, clRed);
  EXPECT_EQ(t->FPenStyle, 2);
  ExpectPoint(t->GetPoint(2), 3, 4);
  ExpectPoint(t->GetRefPoint(2), 9, 9);
  auto c = l->CloneFigure();
  ASSERT_TRUE(c);
  ExpectPoint(c->GetPoint(2), 3, 4);
  ExpectPoint(c->GetRefPoint(2), 9, 9);
  EXPECT_EQ(c->FAngle2, 0.5);
  // The clone repeats geometry and look but gets a name of its own.
  EXPECT_NE(c->FName, l->FName);
  // All four start at 7 so that any write by the call would show.
  double maxX = 7, maxY = 7, minX = 7, minY = 7;
  l->GetRegionBounds(maxX, maxY, minX, minY);  // no region: unchanged
  EXPECT_EQ(maxX, 7);
  EXPECT_EQ(minY, 7);
}

}  // namespace
}  // namespace orv

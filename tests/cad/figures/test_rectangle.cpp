// Rectangle figure: grip drags (corners with and without Keep Ratio, mid-sides
// on a rotated box), record, hit test, split, crossings and explode.
#include "cad/figures/rectangle.h"

#include "cad/figures/layer.h"
#include "cad/figures/polyline.h"
#include "foundation/geom/geometry.h"
#include "foundation/records/tagged.h"
#include "tests/cad/figures/installed_figures.h"
#include "tests/cad/figures/test_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace orv {
namespace {

using test::ExpectPoint;

// Drives a rectangle through drags, storage, hit tests, cuts and creation, then compares corner
// coordinates worked out by hand. The tests build their figures through Box and move grips through
// Drag, so no drawing or layer is involved. Corners count from 1 and grips run round the outline:
// odd grips sit on corners, even ones halfway along sides. The polyline is named here too, since
// exploding a rectangle gives one.
const test::TInstalledFigures<TPolyline, TRectangle> kInstalled;

// The corners become P1 (X1,Y1), P2 (X2,Y1), P3 (X2,Y2) and P4 (X1,Y2). The default brush style 1
// leaves the box hollow, which the hit test relies on.
std::unique_ptr<TRectangle> Box(double X1, double Y1, double X2, double Y2, std::int32_t BrushStyle = 1) {
  return TRectangle::Create(1, X1, Y1, X2, Y2, 0, clBlack, BrushStyle, clWhite, nullptr, 1, nullptr);
}

// Index is a grip number, not a corner number: 1, 3, 5 and 7 are P1 to P4, while 4 is the middle
// of side 2-3.
void Drag(TRectangle& R, std::int32_t Index, double X, double Y) { test::DragGrip(R, gkBoxPoint, Index, X, Y); }

TEST(Rectangle, CornersKeepTheirOrderAndEightGrips) {
  // Both coordinates run backwards here, so sorting the corners into minimum and maximum would
  // fail the checks below.
  auto R = Box(10, 20, 0, 0);
  EXPECT_EQ(R->FPointCount, 4);
  ExpectPoint(R->ReadPoint(1), 10, 20);
  ExpectPoint(R->ReadPoint(2), 0, 20);
  ExpectPoint(R->ReadPoint(3), 0, 0);
  ExpectPoint(R->ReadPoint(4), 10, 0);
  EXPECT_EQ(R->GetTypeName(), "Rectangle");
  EXPECT_EQ(R->GetShapeKind(), 2);
  EXPECT_DOUBLE_EQ(R->GetLength(), 60);
  EXPECT_DOUBLE_EQ(R->GetArea(), 200);
  R->FKeepRatio = 1;
  TGripList Grips;
  R->BuildGrips(Grips);
  ASSERT_EQ(Grips.size(), 8u);  // mid-side grips also with Keep Ratio
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(Grips[i]->FIndex, static_cast<std::int32_t>(i) + 1);
  ExpectPoint(Grips[1]->Point(), 5, 20);
  ExpectPoint(Grips[7]->Point(), 10, 10);
}

TEST(Rectangle, CornerDrags) {
  {
    // Without Keep Ratio the corner follows the pointer; the opposite corner stays.
    auto R = Box(10, 20, 0, 0);
    // P2 shares the y of P1 and P4 shares its x, so each neighbour takes one coordinate and the
    // box stays upright.
    Drag(*R, 1, 13, 25);
    ExpectPoint(R->ReadPoint(1), 13, 25);
    ExpectPoint(R->ReadPoint(2), 0, 25);
    ExpectPoint(R->ReadPoint(4), 13, 0);
    ExpectPoint(R->ReadPoint(3), 0, 0);
  }
  {
    // Keep Ratio: 40 x 20 dragged outward by (10, 1) grows to 50 x 25.
    auto R = Box(0, 0, 40, 20);
    R->FKeepRatio = 1;
    // The width grows by 50/40 = 1.25 and the height by 21/20 = 1.05. The result follows the
    // larger factor, so the height becomes 20 * 1.25 = 25 and the corner leaves the pointer.
    Drag(*R, 5, 50, 21);
    ExpectPoint(R->ReadPoint(3), 50, 25);
    ExpectPoint(R->ReadPoint(1), 0, 0);
    EXPECT_NEAR(PointDistance(R->ReadPoint(1), R->ReadPoint(2), true), 50, 1e-9);
    EXPECT_NEAR(PointDistance(R->ReadPoint(2), R->ReadPoint(3), true), 25, 1e-9);
  }
  {
    // Keep Ratio from the lower-left corner, dragged outward: still 2 : 1.
    auto R = Box(0, 0, 40, 20);
    R->FKeepRatio = 1;
    // Here the height leads: 30/20 = 1.5 against 41/40. The width becomes 60, which puts P1 at x =
    // 40 - 60 = -20 while P3 stays.
    Drag(*R, 1, -1, -10);
    ExpectPoint(R->ReadPoint(1), -20, -10);
    ExpectPoint(R->ReadPoint(3), 40, 20);
  }
  {
    // A box without height has no ratio: the drag goes without it, never NaN.
    auto R = Box(0, 0, 40, 0);
    R->FKeepRatio = 1;
    Drag(*R, 5, 50, 5);
    for (std::int32_t i = 1; i <= 4; ++i) {
      EXPECT_TRUE(std::isfinite(R->ReadPoint(i).x) && std::isfinite(R->ReadPoint(i).y));
    }
    ExpectPoint(R->ReadPoint(3), 50, 5);
  }
}

TEST(Rectangle, MidSideDragOnARotatedBoxFollowsTheBoxAxis) {
  auto R = Box(0, 0, 40, 20);
  const double A = std::numbers::pi / 6;
  R->RotateAbout(DoublePoint(0, 0), A);
  const TDoublePoint U = DoublePoint(std::cos(A), std::sin(A));    // box x axis
  const TDoublePoint V = DoublePoint(-std::sin(A), std::cos(A));   // box y axis
  // Grip 4 sits at this midpoint, so offsets from it are pure pointer movement. The 3 across the
  // box must have no effect: the width becomes 50 and the height stays 20.
  const TDoublePoint M = MidPoint(R->ReadPoint(2), R->ReadPoint(3));
  // Pointer 10 along the box's x axis and 3 across it.
  Drag(*R, 4, M.x + 10 * U.x + 3 * V.x, M.y + 10 * U.y + 3 * V.y);
  EXPECT_NEAR(PointDistance(R->ReadPoint(1), R->ReadPoint(2), true), 50, 1e-9);
  EXPECT_NEAR(PointDistance(R->ReadPoint(2), R->ReadPoint(3), true), 20, 1e-9);
  ExpectPoint(R->ReadPoint(1), 0, 0);
  ExpectPoint(R->ReadPoint(2), 50 * U.x, 50 * U.y);
  // Side 1-2 (grip 2) moves across the box.
  Drag(*R, 2, 25 * U.x - 4 * V.x, 25 * U.y - 4 * V.y);
  // The drag starts from the widened box, whose side 1-2 has its middle 25 along U. Moving it by
  // -4 along V shifts P1 off the origin and makes the height 20 + 4 = 24.
  ExpectPoint(R->ReadPoint(1), -4 * V.x, -4 * V.y);
  EXPECT_NEAR(PointDistance(R->ReadPoint(2), R->ReadPoint(3), true), 24, 1e-9);
}

TEST(Rectangle, RecordRoundTrips) {
  auto R = Box(0, 0, 40, 20, 0);
  R->FBrushColor = 0x00ABCDEF;
  // These two flags are set opposite to their defaults, so a reader that skipped them would be
  // caught.
  R->FSideDim14 = 1;
  R->FSideDim23 = 0;
  TMemoryStream S;
  R->WriteRecord(S);
  const ByteBuffer B = S.TakeBytes();
  auto F = ReadFigureRecord(ByteSpan(B), nullptr, 1, nullptr);
  auto* Q = dynamic_cast<TRectangle*>(F.get());
  ASSERT_TRUE(Q);
  EXPECT_EQ(Q->FBrushStyle, 0);
  EXPECT_EQ(Q->FBrushColor, 0x00ABCDEF);
  EXPECT_EQ(Q->FSideDim14, 1);
  EXPECT_EQ(Q->FSideDim23, 0);
  EXPECT_EQ(Q->FSideDim12, 1);
  ExpectPoint(Q->ReadPoint(3), 40, 20);
  TMemoryStream S2;
  Q->WriteRecord(S2);
  // Writing the loaded figure again must give identical bytes, which also covers stored fields not
  // compared one by one above.
  EXPECT_EQ(S2.Bytes(), B);
  // A copy has the default side flags.
  auto C = R->CloneFigure();
  // The source holds 1 and 0 here, so cloning, unlike the record, does not carry these flags over.
  EXPECT_EQ(static_cast<TRectangle&>(*C).FSideDim14, 0);
  EXPECT_EQ(static_cast<TRectangle&>(*C).FSideDim23, 1);
}

TEST(Rectangle, HitTestNearTheSidesInWorldUnitsWithoutADrawing) {
  auto R = Box(0, 0, 40, 20);
  EXPECT_TRUE(R->HitTest(20, 21.5));   // within 2 of the side
  EXPECT_FALSE(R->HitTest(20, 22.5));
  EXPECT_TRUE(R->HitTest(41.5, 10));
  EXPECT_FALSE(R->HitTest(20, 10));    // hollow: the inside misses
}

TEST(Rectangle, SplitCrossAndExplode) {
  auto R = Box(0, 0, 40, 20);
  {
    TFigureList L;
    // The outline opens into one path that runs from the cut through P4, P1, P2 and P3 and back.
    // Its last point is the given point itself, not its projection (20,20) on the side.
    ASSERT_TRUE(R->SplitAt(DoublePoint(20, 21.5), L));  // 1.5 off side 3-4
    ASSERT_EQ(L.size(), 1u);
    const TDoublePointArr K = L[0]->CopyPoints();
    ASSERT_EQ(K.size(), 6u);
    ExpectPoint(K[1], 0, 20);  // P4
    ExpectPoint(K[2], 0, 0);   // P1
    ExpectPoint(K[4], 40, 20); // P3
    ExpectPoint(K[5], 20, 21.5);
    TFigureList None;
    // At 3 units off the side the split is refused and the list stays empty.
    EXPECT_FALSE(R->SplitAt(DoublePoint(20, 23), None));
    EXPECT_TRUE(None.empty());
  }
  {
    TDoublePointArr P;
    // The line x = 10 runs parallel to sides 2-3 and 4-1, so it meets just the other two, at y = 0
    // and y = 20.
    ASSERT_TRUE(R->IntersectSegment(DoublePoint(10, -5), DoublePoint(10, 25), P));
    ASSERT_EQ(P.size(), 2u);
    ExpectPoint(P[0], 10, 0);
    ExpectPoint(P[1], 10, 20);
  }
  {
    auto E = R->ExplodeFigure();
    auto* P = dynamic_cast<TPolyline*>(E.get());
    ASSERT_TRUE(P);
    EXPECT_TRUE(P->FClosed);
    ASSERT_EQ(P->FPointCount, 4);
    for (std::int32_t i = 1; i <= 4; ++i) EXPECT_EQ(P->GetSegmentKind(i), TPlSegment::skCurve);
    // Segment 4 closes the outline from P4 (0,20) to P1 (0,0). Its handles lie on the side, a
    // quarter of its length from either end: 20 - 5 = 15 and 0 + 5 = 5, so the curve still runs
    // straight.
    ExpectPoint(P->Segment(4)->FControl1, 0, 15);
    ExpectPoint(P->Segment(4)->FControl2, 0, 5);
  }
}

TEST(Rectangle, RubberBandIsAnAxisAlignedBoxAndMakesPenWidthTwo) {
  auto Band = TRectangle::Class().CreateRubberBand(5, 5);
  ASSERT_TRUE(Band);
  Band->RubberBandMove(1, 25, 15);
  ExpectPoint(Band->ReadPoint(2), 25, 5);
  ExpectPoint(Band->ReadPoint(4), 5, 15);
  // The first click leaves the band unfinished and the second completes it; the figure is then
  // made from the finished band.
  EXPECT_FALSE(Band->RubberBandClick(1, 25, 15));
  EXPECT_TRUE(Band->RubberBandClick(2, 25, 15));
  auto F = TRectangle::Class().CreateFromRubberBand(nullptr, nullptr, *Band);
  ASSERT_TRUE(F);
  EXPECT_EQ(F->FPenWidth, 2);
  ExpectPoint(F->ReadPoint(3), 25, 15);
}

}  // namespace
}  // namespace orv

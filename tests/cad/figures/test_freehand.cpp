// The free-hand trace (its points, closing onto its start, what it inserts)
// and the coil (its half circles, no pick by click, its record).
#include "cad/figures/freehand.h"

#include <gtest/gtest.h>

#include <QColor>

#include <string>
#include <utility>
#include <vector>

#include "cad/figures/layer.h"
#include "cad/figures/line.h"
#include "cad/figures/polyline.h"
#include "tests/cad/figures/fake_drawing.h"
#include "tests/cad/figures/installed_figures.h"
#include "tests/cad/figures/test_shapes.h"
#include "tests/cad/figures/view_drawing.h"

namespace orv {
namespace {

using test::ExpectPoint;

// Built during static initialisation, so it is complete before a test body runs. The tests rely on
// it without naming it.
const test::TInstalledFigures<TPolyline, TFreeHand, THellical> kInstalled;

// Starts a band at (0, 0), clicks there and feeds each pair in as a mouse move. The first click
// has to return false, since true would mean the trace is finished. The start is point 1, so n
// moves that are all accepted leave n + 1 points.
std::unique_ptr<TFreeHand> Trace(const std::vector<std::pair<double, double>>& Moves) {
  auto Band = TFreeHand::Class().CreateRubberBand(0, 0);
  auto* F = dynamic_cast<TFreeHand*>(Band.release());
  EXPECT_NE(F, nullptr);
  std::unique_ptr<TFreeHand> T(F);
  EXPECT_FALSE(T->RubberBandClick(1, 0, 0));
  for (const auto& [X, Y] : Moves) T->RubberBandMove(1, X, Y);
  return T;
}

// Leaving the start is judged for each axis, not by distance: (4, 4) is about 5.66 away yet still
// inside the square, so the second trace ends on (1, 1) unclosed. In the first, x = 10 leaves the
// square, and the later (2, 2) is replaced by the start itself. The third drops (3.0005, 3) for
// lying 0.0005 from the point before it.
TEST(FreeHand, TraceAddsPointsAndClosesOnlyAfterLeavingItsStart) {
  struct Case {
    const char* Name;
    std::vector<std::pair<double, double>> Moves;
    std::int32_t Count;
    TDoublePoint Last;
  } Cases[] = {
      {"out 10 and back to (2,2)", {{4, 4}, {10, 0}, {8, 8}, {2, 2}}, 5, {0, 0, 0}},
      {"inside the 5-unit square", {{4, 4}, {-4, 3}, {2, 2}, {1, 1}}, 5, {1, 1, 0}},
      {"a repeated point", {{3, 3}, {3.0005, 3}}, 2, {3, 3, 0}},
      {"back before leaving", {{2, 2}, {0.5, 0.5}}, 3, {0.5, 0.5, 0}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto T = Trace(C.Moves);
    EXPECT_EQ(T->FPointCount, C.Count);
    // Points are numbered from 1, so the count is also the index of the last point.
    ExpectPoint(T->ReadPoint(T->FPointCount), C.Last.x, C.Last.y);
  }
}

TEST(FreeHand, SecondClickInsertsAPlainPolylineOfAtLeastFourPoints) {
  test::TFakeDrawing D;
  auto Long = Trace({{10, 0}, {10, 10}, {0, 10}, {2, 2}});
  // The caption has to be read before the second click, which empties it.
  EXPECT_EQ(Long->FCaption, "X");
  EXPECT_TRUE(Long->RubberBandClick(2, 2, 2));
  EXPECT_EQ(Long->FCaption, "");
  auto F = TFreeHand::Class().CreateFromRubberBand(&D, D.LayerAt(0), *Long);
  ASSERT_NE(F, nullptr);
  EXPECT_STREQ(F->ClassName(), "TPolyline");
  EXPECT_EQ(F->FPointCount, Long->FPointCount - 2);
  EXPECT_EQ(F->FLayer, D.LayerAt(0));

  // The start and two moves make three points, one too few, so the class returns null instead of a
  // figure.
  auto Short = Trace({{10, 0}, {10, 10}});
  ASSERT_EQ(Short->FPointCount, 3);
  EXPECT_EQ(TFreeHand::Class().CreateFromRubberBand(&D, D.LayerAt(0), *Short), nullptr);
}

// ---------------------------------------------------------------------------
// Coil

bool Dark(const QColor& C) { return C.lightness() < 128; }
// Counts dark pixels in the 3 x 3 block around a world point, which allows for a pixel of
// rounding. (22.5, 47.5) becomes pixel (45, 105).
int DarkAround(test::TViewDrawing& V, double X, double Y) {
  const int PX = static_cast<int>(X * 2), PY = static_cast<int>(200 - Y * 2);
  int N = 0;
  for (int y = PY - 1; y <= PY + 1; ++y)
    for (int x = PX - 1; x <= PX + 1; ++x) N += Dark(V.At(x, y)) ? 1 : 0;
  return N;
}

// Radii grow in steps of D / 2 = 2.5, lower halves about x = 22.5 and upper ones about x = 20.
// Each probe sits at the bottom or top of its half circle, so 50 - 17.5 = 32.5 is the last one
// below, and a radius of 20 would have reached y = 70.
TEST(Coil, HalfCirclesGrowAlongTheHorizontalWhateverPointTwo) {
  // D = 5 either way: (3, 4) off point 1, or straight up.
  for (TDoublePoint P2 : {TDoublePoint{23, 54, 0}, TDoublePoint{20, 55, 0}}) {
    SCOPED_TRACE(P2.y);
    test::TViewDrawing V;
    auto C = THellical::Create(1, 20, 50, P2.x, P2.y, 0, clBlack, 0, &V.Layer, 1, &V);
    C->DrawFigure(V.View, 0);
    EXPECT_GT(DarkAround(V, 22.5, 47.5), 0);  // radius 2.5 about (22.5, 50), below
    EXPECT_GT(DarkAround(V, 20, 55), 0);      // radius 5 about (20, 50), above
    EXPECT_GT(DarkAround(V, 22.5, 42.5), 0);  // radius 7.5 about (22.5, 50), below
    EXPECT_GT(DarkAround(V, 20, 60), 0);      // radius 10 about (20, 50), above
    EXPECT_GT(DarkAround(V, 22.5, 32.5), 0);  // the fourth turn: radius 17.5 below
    EXPECT_EQ(DarkAround(V, 20, 70), 0);      // no fourth half circle above
    EXPECT_EQ(DarkAround(V, 22.5, 52.5), 0);  // nothing above the first half circle
  }
}

// The points tried are both ends, the middle of the segment and (2.5, -2.5), the bottom of the
// first half circle, so even a click on drawn ink misses.
TEST(Coil, ClickNeverPicksItARectangleDoes) {
  test::TFakeDrawing D;
  D.BindScale(2.0);
  auto C = THellical::Create(1, 0, 0, 3, 4, 0, clBlack, 0, D.LayerAt(0), 1, &D);
  for (const TDoublePoint& P : {C->ReadPoint(1), C->ReadPoint(2), DoublePoint(1.5, 2), DoublePoint(2.5, -2.5)})
    EXPECT_FALSE(C->HitTest(P.x, P.y));
  // Its bounds are the segment's.
  EXPECT_TRUE(FigureInRect(*C, DoubleRect(-0.5, -0.5, 3.5, 4.5)));
  // The right edge at 2.5 falls short of point 2 at x = 3, so the bounds are not wholly inside.
  EXPECT_FALSE(FigureInRect(*C, DoubleRect(-0.5, -0.5, 2.5, 4.5)));
  EXPECT_EQ(C->CloneFigure(), nullptr);
  EXPECT_EQ(C->ExplodeFigure(), nullptr);
  EXPECT_EQ(C->MakeOffsetCopy(1.0), nullptr);
  TFigureList Pieces;
  EXPECT_FALSE(C->SplitAt(DoublePoint(1.5, 2), Pieces));
}

TEST(Coil, DrawnFromTheLineBandAndReadBackWithFourTurns) {
  test::TFakeDrawing D;
  D.DefaultValues.PenWidth = 2;
  D.DefaultValues.PenColor = clRed;
  auto Band = THellical::Class().CreateRubberBand(0, 0);
  ASSERT_NE(Band, nullptr);
  Band->RubberBandMove(1, 3, 4);
  EXPECT_TRUE(Band->RubberBandClick(2, 3, 4));
  auto F = THellical::Class().CreateFromRubberBand(&D, D.LayerAt(0), *Band);
  ASSERT_NE(F, nullptr);
  auto& C = dynamic_cast<THellical&>(*F);
  ExpectPoint(C.ReadPoint(2), 3, 4);
  EXPECT_EQ(C.FPenWidth, 2);
  EXPECT_EQ(C.FPenColor, clRed);
  EXPECT_EQ(C.GetTypeName(), "Hellical");

  // Seven differs from the value a new coil has, so reading back 4 shows that the record does not
  // carry the turns.
  C.FTurns = 7;
  const ByteBuffer R = C.RecordBytes();
  auto Back = ReadFigureRecord(ByteSpan(R.data(), R.size()), nullptr, 1, &D);
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(dynamic_cast<THellical&>(*Back).FTurns, 4);
  ExpectPoint(Back->ReadPoint(2), 3, 4);
}

}  // namespace
}  // namespace orv

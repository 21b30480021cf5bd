// Point figures: the vertex and circle vertex (creation, hit test, drawing,
// the circle vertex's edit copy and the editor's grab offset), the point set
// (dots, the closing marker of its band, its points) and the angle line (its
// arc and label).
#include "cad/figures/vertex.h"

#include <gtest/gtest.h>

#include <QColor>

#include <functional>
#include <string>

#include "cad/figures/layer.h"
#include "cad/figures/polyline.h"
#include "tests/cad/figures/fake_drawing.h"
#include "tests/cad/figures/installed_figures.h"
#include "tests/cad/figures/test_shapes.h"
#include "tests/cad/figures/view_drawing.h"

namespace orv {
namespace {

using test::ExpectPoint;

const test::TInstalledFigures<TPolyline, TVertex, TCircleVertex, TPointSet, TAngleLine> kInstalled;

// Pixels of a square of the view's picture (half side R around a world point) that Is accepts.
int CountAround(test::TViewDrawing& V, double X, double Y, int R, const std::function<bool(const QColor&)>& Is) {
  // The view has two pixels per unit and its y axis points down: world (20,50) is pixel (40,100).
  // Fractions are cut off, so 62.83 becomes 125.
  const int PX = static_cast<int>(X * 2), PY = static_cast<int>(200 - Y * 2);
  int N = 0;
  // The square has 2R + 1 pixels a side, so R = 0 tests a single pixel. Pixels outside the 200 by
  // 200 picture are skipped and At is not called for them.
  for (int y = PY - R; y <= PY + R; ++y)
    for (int x = PX - R; x <= PX + R; ++x)
      if (x >= 0 && y >= 0 && x < 200 && y < 200 && Is(V.At(x, y))) ++N;
  return N;
}
bool NotWhite(const QColor& C) { return C != QColor(Qt::white); }
// Accepts a range, but not pale edge pixels: red mixed half with white is about (255,128,128) and
// fails on green.
bool Reddish(const QColor& C) { return C.red() > 150 && C.green() < 100 && C.blue() < 100; }
// Exact match, so pixels blended at an edge do not count as silver.
bool Silver(const QColor& C) { return C == QColor(192, 192, 192); }

TEST(Vertex, HitStrictlyWithinOneUnit) {
  auto V = TVertex::Create(nullptr, 10, 20, 1, nullptr);
  struct Case {
    double DX, DY;
    bool Hit;
  } Cases[] = {{0.99, 0.99, true}, {-0.99, -0.99, true}, {1.0, 0.0, false}, {0.0, -1.0, false}, {0.5, 1.2, false}};
  // Each axis is checked on its own, so the hit area is a square: (0.99,0.99) hits although it is
  // 1.4 away, while 1.0 on one axis already misses.
  for (const Case& C : Cases) EXPECT_EQ(V->HitTest(10 + C.DX, 20 + C.DY), C.Hit) << C.DX << " " << C.DY;
  double MaxX = 0, MaxY = 0, MinX = 0, MinY = 0;
  // The arguments go maxima first, X before Y. The result is the point plus and minus 1, the same
  // reach as the hit test.
  V->GetBounds(MaxX, MaxY, MinX, MinY);
  EXPECT_EQ((std::vector<double>{MaxX, MaxY, MinX, MinY}), (std::vector<double>{11, 21, 9, 19}));
}

TEST(Vertex, OneClickMakesTheVertexOfTheToolsClass) {
  test::TFakeDrawing D;
  // Both tools share a band of class TVertex; the class that CreateFromRubberBand is called on
  // decides what is made from it.
  for (const TFigureClass* Class : {&TVertex::Class(), &TCircleVertex::Class()}) {
    SCOPED_TRACE(Class->Name());
    auto Band = Class->CreateRubberBand(10, 20);
    ASSERT_NE(Band, nullptr);
    EXPECT_STREQ(Band->ClassName(), "TVertex");
    EXPECT_EQ(Band->FPermanent, 0);
    EXPECT_TRUE(Band->RubberBandClick(1, 10, 20));
    auto F = Class->CreateFromRubberBand(&D, D.LayerAt(0), *Band);
    ASSERT_NE(F, nullptr);
    EXPECT_STREQ(F->ClassName(), Class->Name());
    EXPECT_EQ(F->FPermanent, 1);
    EXPECT_EQ(F->FLayer, D.LayerAt(0));
    ExpectPoint(F->ReadPoint(1), 10, 20);
    ExpectPoint(F->GetRefPoint(1), 10, 20);
    if (Class == &TCircleVertex::Class()) {
      EXPECT_DOUBLE_EQ(F->FRadius, 4.0);
      EXPECT_EQ(F->FPenColor, clRed);
      EXPECT_EQ(F->FRegionHitTest, 1);
      double MaxX = 0, MaxY = 0, MinX = 0, MinY = 0;
      F->GetBounds(MaxX, MaxY, MinX, MinY);
      // Radius 4 and one unit of margin: 10 + 4 + 1 = 15 to the right, and 20 - 4 - 1 = 15 at the
      // bottom.
      EXPECT_DOUBLE_EQ(MaxX, 15.0);
      EXPECT_DOUBLE_EQ(MinY, 15.0);
    }
    // One grip that cannot be dragged.
    F->SelectFigure();
    ASSERT_EQ(F->FGrips.size(), 1u);
    EXPECT_EQ(F->FGrips[0]->FKind, gkVertex);
    EXPECT_EQ(F->FGrips[0]->FShape, Class == &TVertex::Class() ? 2 : 0);
  }
}

TEST(Vertex, StarAndCircleInTheirColours) {
  test::TViewDrawing V;
  auto Star = TVertex::Create(&V.Layer, 20, 50, 1, &V);
  auto Circle = TVertex::Create<TCircleVertex>(&V.Layer, 60, 50, 1, &V);
  Star->DrawFigure(V.View, 0);
  Circle->DrawFigure(V.View, 0);
  EXPECT_GT(CountAround(V, 20, 50, 2, Reddish), 3);
  // At 45 degrees the ring is 4 / sqrt(2) = 2.83 from the centre on both axes, clear of the ticks,
  // which run along the axes.
  EXPECT_GT(CountAround(V, 62.83, 52.83, 1, Reddish), 0);  // the ring at radius 4, off the ticks
  EXPECT_GT(CountAround(V, 62, 50, 0, Reddish), 0);   // a tick inside the ring
  // (62,52) is 2.83 from the centre, well inside the ring of 4. The same spot is hit below
  // although nothing is painted there, so the hit test must not depend on ink.
  EXPECT_EQ(CountAround(V, 62, 52, 1, NotWhite), 0);  // hollow inside
  // The cached region of the drawn circle is hit first.
  EXPECT_TRUE(Circle->HitTest(62, 52));
  // Offset by 7 and 5, this point lies 8.6 from the centre, outside both the ring and the bounds.
  EXPECT_FALSE(Circle->HitTest(67, 55));

  // A fresh picture is needed, as the red figures in V would spoil the check that no red is left.
  // Half a side of 12 pixels is 6 units and takes in the whole ring.
  test::TViewDrawing G;
  auto Grey = TVertex::Create<TCircleVertex>(&G.Layer, 60, 50, 1, &G);
  Grey->DrawFigure(G.View, 1);
  EXPECT_EQ(CountAround(G, 60, 50, 12, Reddish), 0);
  EXPECT_GT(CountAround(G, 60, 50, 12, Silver), 10);
}

// A drawing run by an editor: its last press and the grab offset it is given.
class TEditorDrawing : public test::TFakeDrawing {
 public:
  // Returning true tells the figure that an editor is running, and P receives the place of its
  // last press.
  bool EditorMouseDown(TDoublePoint& P) const override {
    P = Down;
    return true;
  }
  void SetEditorGrabOffset(double DX, double DY) override { Offset = DoublePoint(DX, DY); }
  TDoublePoint Down = DoublePoint(13, 24);
  // A value no case here produces, so an offset that was never set can be told from one that was.
  TDoublePoint Offset = DoublePoint(-99, -99);
};

TEST(Vertex, CircleVertexCopyStartsAtThePressAndSetsTheGrabOffset) {
  TEditorDrawing D;
  auto C = TVertex::Create<TCircleVertex>(D.LayerAt(0), 10, 20, 1, &D);
  auto Copy = C->MakeEditCopy();
  ASSERT_NE(Copy, nullptr);
  EXPECT_STREQ(Copy->ClassName(), "TCircleVertex");
  EXPECT_EQ(Copy->FPermanent, 0);
  EXPECT_EQ(Copy->FDrawing, nullptr);
  EXPECT_EQ(Copy->FPenColor, clLime);
  // The copy starts at the press, not at the vertex, and the drawing is told the difference:
  // (13,24) - (10,20) = (3,4).
  ExpectPoint(Copy->ReadPoint(1), 13, 24);
  ExpectPoint(D.Offset, 3, 4);

  // Without an editor the copy stays on the vertex; a plain vertex never asks.
  test::TFakeDrawing Plain;
  auto P = TVertex::Create<TCircleVertex>(Plain.LayerAt(0), 10, 20, 1, &Plain);
  ExpectPoint(P->MakeEditCopy()->ReadPoint(1), 10, 20);
  auto V = TVertex::Create(D.LayerAt(0), 10, 20, 1, &D);
  // The circle vertex left (3,4) here. Reset it, or a call from the plain vertex could not be told
  // from the old value.
  D.Offset = DoublePoint(-99, -99);
  ExpectPoint(V->MakeEditCopy()->ReadPoint(1), 10, 20);
  ExpectPoint(D.Offset, -99, -99);
}

TEST(Vertex, CopiesKeepTheirClass) {
  test::TFakeDrawing D;
  auto C = TVertex::Create<TCircleVertex>(D.LayerAt(0), 10, 20, 1, &D);
  C->FRadius = 6.0;
  // Moves the point but not its reference point, so the two differ and the clone has to copy each
  // of them.
  C->WritePoint(1, DoublePoint(11, 21));
  auto K = C->CloneFigure();
  ASSERT_NE(K, nullptr);
  EXPECT_STREQ(K->ClassName(), "TCircleVertex");
  EXPECT_DOUBLE_EQ(K->FRadius, 6.0);
  ExpectPoint(K->ReadPoint(1), 11, 21);
  ExpectPoint(K->GetRefPoint(1), 10, 20);

  auto S = TPolyline::Create<TPointSet>({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}}, 1, 0, clBlack, 1, clWhite, 0, false,
                                        D.LayerAt(0), 1, &D);
  auto A = TPolyline::Create<TAngleLine>({{10, 0, 0}, {0, 0, 0}, {0, 10, 0}}, 1, 0, clBlack, 1, clWhite, 0, false,
                                         D.LayerAt(0), 1, &D);
  // Both are cloned through the base pointer, so CloneFigure must itself produce the derived
  // class. The casts give the list one common type.
  for (TPolyline* P : {static_cast<TPolyline*>(S.get()), static_cast<TPolyline*>(A.get())}) {
    auto Copy = P->CloneFigure();
    ASSERT_NE(Copy, nullptr);
    EXPECT_STREQ(Copy->ClassName(), P->ClassName());
    EXPECT_EQ(Copy->FPointCount, 3);
    ExpectPoint(Copy->ReadPoint(3), P->ReadPoint(3).x, P->ReadPoint(3).y);
  }
}

// ---------------------------------------------------------------------------
// Point set

TEST(PointSet, BandBackOnItsStartShowsTheClosingMarkerAndKeepsCountMinusTwoPoints) {
  test::TFakeDrawing D;
  auto Band = TPointSet::Class().CreateRubberBand(50, 50);
  auto& B = dynamic_cast<TPolyline&>(*Band);
  EXPECT_FALSE(B.RubberBandClick(1, 50, 50));
  B.RubberBandMove(1, 55, 50);
  EXPECT_FALSE(B.RubberBandClick(2, 55, 50));
  B.RubberBandMove(2, 55, 55);
  EXPECT_FALSE(B.RubberBandClick(3, 55, 55));

  // Only moves the loose end at step 3 and never clicks, so one band can be measured several
  // times. Each call draws into a new picture, which keeps ink of the previous position out of the
  // count.
  auto MarkerPixels = [&](double X, double Y) {
    B.RubberBandMove(3, X, Y);
    test::TViewDrawing V;
    B.DrawFigure(V.View, 0);
    return CountAround(V, 50, 50, 6, NotWhite);
  };
  const int Away = MarkerPixels(60, 60);
  const int Back = MarkerPixels(50, 50);
  // Ink near the start from the first side is in both counts. A thin line from (55,55) back to the
  // start would cross about 7 pixels of the square, so a margin of more than 10 needs the marker
  // as well.
  EXPECT_GT(Back, Away + 10);

  EXPECT_TRUE(B.RubberBandClick(4, 50, 50));
  auto F = TPointSet::Class().CreateFromRubberBand(&D, D.LayerAt(0), B);
  ASSERT_NE(F, nullptr);
  EXPECT_STREQ(F->ClassName(), "TPointSet");
  // After four clicks the band holds 5 points and the figure keeps 3 of them, ending with (55,55).
  // The return to the start survives as FClosed.
  ASSERT_EQ(F->FPointCount, B.FPointCount - 2);
  EXPECT_EQ(F->FPointCount, 3);
  ExpectPoint(F->ReadPoint(3), 55, 55);
  EXPECT_EQ(dynamic_cast<TPolyline&>(*F).FClosed, 1);
  EXPECT_EQ(F->FPermanent, 1);

  // A band that was never clicked is too short and gives no figure, so callers must expect null.
  auto Short = TPointSet::Class().CreateRubberBand(0, 0);
  EXPECT_EQ(TPointSet::Class().CreateFromRubberBand(&D, D.LayerAt(0), *Short), nullptr);
}

TEST(PointSet, DotsOfRadiusPointEightSilverWhenGreyed) {
  for (std::uint8_t Greyed : {0, 1}) {
    test::TViewDrawing V;
    // The pen is red, so silver in the greyed pass shows that greying overrides the figure's own
    // colour.
    auto S = TPolyline::Create<TPointSet>({{20, 20, 0}, {60, 20, 0}}, 1, 0, clRed, 1, clWhite, 0, false, &V.Layer, 1,
                                          &V);
    S->DrawFigure(V.View, Greyed);
    const auto Colour = Greyed ? Silver : Reddish;
    // 1.6 pixels of radius: the dot covers its centre and not 3 pixels away; no line between the dots.
    EXPECT_GT(CountAround(V, 20, 20, 1, Colour), 3) << int(Greyed);
    // 1.5 units to the right is 3 pixels from the dot's centre, past its radius of 1.6. The next
    // check looks halfway between the dots.
    EXPECT_EQ(CountAround(V, 21.5, 20, 0, NotWhite), 0) << int(Greyed);
    EXPECT_EQ(CountAround(V, 40, 20, 1, NotWhite), 0) << int(Greyed);
  }
}

// ---------------------------------------------------------------------------
// Angle line

TEST(AngleLine, LabelIsTheAngleCutToOneDecimal) {
  // C is the end of the second arm; the first points along the x axis from the origin. For
  // (-10,-0.1) the arm stands at 180.57 degrees, the smaller angle is 179.43 and the label 179.4.
  // (0,-10) gives 90, not 270, and whole degrees carry no decimal.
  struct Case {
    TDoublePoint C;
    std::string Label;
  } Cases[] = {{{0, 10, 0}, "90\xB0"}, {{-10, -0.1, 0}, "179.4\xB0"}, {{10, 10, 0}, "45\xB0"}, {{0, -10, 0}, "90\xB0"}};
  for (const Case& C : Cases) {
    auto A = TPolyline::Create<TAngleLine>({{10, 0, 0}, {0, 0, 0}, C.C}, 1, 0, clBlack, 1, clWhite, 0, false, nullptr,
                                           1, nullptr);
    // The figure has neither layer nor drawing, so the label has to come from the points alone.
    // \xB0 is the degree sign as a single Latin-1 byte.
    EXPECT_EQ(A->AngleLabel(), C.Label);
  }
}

TEST(AngleLine, ThreeClicksThenAnArcOverTheOpeningOnceInserted) {
  test::TFakeDrawing D;
  auto Band = TAngleLine::Class().CreateRubberBand(60, 30);
  EXPECT_FALSE(Band->RubberBandClick(1, 60, 30));
  // The second click is the corner of the angle: the arms run from (40,30) to (60,30) and to
  // (40,50), which makes a right angle with its bisector at 45 degrees.
  EXPECT_FALSE(Band->RubberBandClick(2, 40, 30));
  EXPECT_TRUE(Band->RubberBandClick(3, 40, 50));
  // The band shows the lines only.
  test::TViewDrawing BandView;
  Band->DrawFigure(BandView.View, 0);
  // 7.07 is 10 / sqrt(2), the point on the bisector 10 units from the corner. The finished figure
  // has its arc there; the same spot is checked again below.
  EXPECT_EQ(CountAround(BandView, 40 + 7.07, 30 + 7.07, 2, NotWhite), 0);

  auto F = TAngleLine::Class().CreateFromRubberBand(&D, D.LayerAt(0), *Band);
  ASSERT_NE(F, nullptr);
  ASSERT_EQ(F->FPointCount, 3);
  test::TViewDrawing V;
  // The figure was made in D, which has no picture to read. Its layer and drawing are switched to
  // V before it is drawn there.
  F->FLayer = &V.Layer;
  F->FDrawing = &V;
  F->DrawFigure(V.View, 0);
  EXPECT_GT(CountAround(V, 40 + 7.07, 30 + 7.07, 2, NotWhite), 0);  // on the arc, inside the opening
  // The mirrored point behind the corner stays white, so the arc spans the opening and is no full
  // circle.
  EXPECT_EQ(CountAround(V, 40 - 7.07, 30 - 7.07, 2, NotWhite), 0);  // not on the far side
  // The label stands beyond the arc on the bisector.
  EXPECT_GT(CountAround(V, 40 + 7.07 + 2.5, 30 + 7.07, 3, NotWhite), 3);
}

}  // namespace
}  // namespace orv

// Function plot figure: defaults and record (with the older scale tag), what
// the plot draws (probes on a 2 px per unit view), expressions that never
// evaluate, marks at any zoom, the origin grip and the pop-up menu.
#include "cad/figures/math_graph.h"

#include <QAction>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "cad/figures/figure_menu.h"
#include "cad/figures/layer.h"
#include "foundation/records/tagged.h"
#include "platform/system/scripted_prompts.h"
#include "tests/cad/figures/installed_figures.h"
#include "tests/cad/figures/test_shapes.h"
#include "tests/cad/figures/view_drawing.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::ExpectPoint;

const test::TInstalledFigures<TRectangle, TMathGraph> kInstalled;

const QColor kRed(255, 0, 0), kBlue(0, 0, 255), kGreen(0, 255, 0), kBlack(0, 0, 0);

// A graph over the whole view, world (0, 0)-(100, 100), origin (50, 50) at
// pixel (100, 100): curve red, axes blue, marks green, frame black.
std::unique_ptr<TMathGraph> ViewGraph(test::TViewDrawing& D, std::uint8_t Marks = 0) {
  auto G = TMathGraph::CreateBox(1, 0, 100, 100, 0, 0, clRed, 1, clWhite, &D.Layer, 1, &D);
  G->FAxisColor = clBlue;
  G->FLabelColor = clLime;
  G->FFrameColor = clBlack;
  G->FAxisMarks = Marks;
  return G;
}

int Count(test::TViewDrawing& D, QColor C, int X1 = 0, int Y1 = 0, int X2 = 199, int Y2 = 199) {
  int N = 0;
  for (int y = Y1; y <= Y2; ++y)
    for (int x = X1; x <= X2; ++x) N += D.At(x, y) == C;
  return N;
}

bool Near(test::TViewDrawing& D, QColor C, int X, int Y, int Radius = 1) {
  return Count(D, C, X - Radius, Y - Radius, X + Radius, Y + Radius) > 0;
}

TEST(MathGraph, DefaultsFollowThePenAndTheOriginStartsInTheMiddle) {
  test::TViewDrawing D;
  auto G = TMathGraph::CreateBox(3, 10, 80, 50, 20, 2, clNavy, 1, clWhite, &D.Layer, 1, &D);
  EXPECT_EQ(G->FPointCount, 5);
  EXPECT_EQ(G->FExpression, "Sin(x)");
  EXPECT_DOUBLE_EQ(G->FScale, 8.0);
  EXPECT_EQ(G->FAxisMarks, 3);
  EXPECT_EQ(G->FTickStep, 1);
  EXPECT_EQ(G->FOriginCentered, 1);
  EXPECT_EQ(G->FRadians, 0);
  for (TColor C : {G->FFrameColor, G->FAxisColor, G->FLabelColor}) EXPECT_EQ(C, clNavy);
  EXPECT_EQ(G->FFramePenStyle, 2);
  EXPECT_EQ(G->FAxisPenStyle, 2);
  EXPECT_EQ(G->FFramePenWidth, 3);
  EXPECT_EQ(G->FAxisPenWidth, 3);
  ExpectPoint(G->ReadPoint(5), 30, 50);
  ExpectPoint(G->GetRefPoint(5), 30, 50);
  // Never copied, turned or mirrored.
  EXPECT_EQ(G->CloneFigure(), nullptr);
  G->RotateAbout(DoublePoint(0, 0), 1.0);
  G->MirrorAbout(DoublePoint(0, 0), DoublePoint(0, 10));
  ExpectPoint(G->ReadPoint(1), 10, 80);
  ExpectPoint(G->ReadPoint(5), 30, 50);
}

TEST(MathGraph, RecordRoundTripsByteForByte) {
  test::TViewDrawing D;
  auto G = ViewGraph(D, 2);
  G->FExpression = "x^2/10";
  G->FScale = 12.5;
  G->FTickStep = 2;
  G->FAxisPenStyle = 1;
  G->FFramePenStyle = 3;
  G->FBrushColor = clYellow;
  G->FBrushStyle = 0;
  G->WritePoint(5, DoublePoint(20, 30));
  const ByteBuffer Bytes = G->RecordBytes();
  auto R = ReadFigureRecord(ByteSpan(Bytes), &D.Layer, 1, &D);
  ASSERT_NE(R, nullptr);
  auto* Back = dynamic_cast<TMathGraph*>(R.get());
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(Back->RecordBytes(), Bytes);
  EXPECT_EQ(Back->FExpression, "x^2/10");
  EXPECT_DOUBLE_EQ(Back->FScale, 12.5);
  EXPECT_EQ(Back->FAxisMarks, 2);
  EXPECT_EQ(Back->FAxisPenStyle, 1);
  EXPECT_EQ(Back->FFramePenStyle, 3);
  EXPECT_EQ(Back->FBrushColor, clYellow);
  ExpectPoint(Back->ReadPoint(5), 20, 30);
  // The rectangle's side flags are not the graph's tags 91 to 93: they keep their defaults.
  EXPECT_EQ(Back->FSideDim14, 0);
  EXPECT_EQ(Back->FSideDim23, 1);
  EXPECT_EQ(Back->FSideDim12, 1);
}

TEST(MathGraph, OlderScaleTagIsInTenths) {
  test::TViewDrawing D;
  auto G = ViewGraph(D);
  TTaggedItem Item;
  Item.Tag = 25;
  Item.Kind = TagPayload::Int32;
  const std::int32_t V = 80;
  std::memcpy(Item.Raw, &V, 4);
  G->ApplyTag(25, Item);
  EXPECT_DOUBLE_EQ(G->FScale, 8.0);
}

TEST(MathGraph, SineAtScale8CrossesTheAxisEvery8PiUnits) {
  test::TViewDrawing D;
  auto G = ViewGraph(D);
  G->DrawFigure(D.View, 0);
  // 2 px per unit: one unit of x is 16 px, so sin(x) crosses the axis
  // (row 100) every 8 pi units = 50.27 px and peaks 16 px from it.
  const double Period = 8.0 * std::numbers::pi * 2.0;
  for (double Cross : {100.0 - Period, 100.0, 100.0 + Period}) {
    SCOPED_TRACE(Cross);
    EXPECT_TRUE(Near(D, kRed, SafeRound(Cross), 100));
  }
  EXPECT_TRUE(Near(D, kRed, SafeRound(100 + Period / 2), 84));   // sin(pi/2) = 1: up
  EXPECT_TRUE(Near(D, kRed, SafeRound(100 - Period / 2), 116));  // sin(-pi/2) = -1: down
  EXPECT_FALSE(Near(D, kRed, SafeRound(100 + Period / 2), 116, 3));
  // Axes and frame.
  EXPECT_EQ(D.At(22, 100), kBlue);
  EXPECT_EQ(D.At(100, 22), kBlue);
  EXPECT_EQ(D.At(0, 20), kBlack);
}

TEST(MathGraph, ExpressionThatNeverEvaluatesDrawsFrameAndAxesOnly) {
  // "sin(x" does not parse, nor do an unknown name or a byte outside ASCII;
  // the square root is never finite in the box. None of them may draw a line
  // on the axis as though it were the function; the marks still show. An
  // empty expression plots nothing at all.
  struct Case {
    const char* Expression;
    bool Marks;
  };
  for (const Case& C : {Case{"sin(x", true}, Case{"sqrt(x-1000)", true}, Case{"y+1", true},
                        Case{"\xE1(x)", true}, Case{"", false}}) {
    SCOPED_TRACE(C.Expression);
    test::TViewDrawing D;
    auto G = ViewGraph(D, 3);
    G->FExpression = C.Expression;
    G->DrawFigure(D.View, 0);
    EXPECT_EQ(Count(D, kRed), 0);
    EXPECT_EQ(D.At(22, 100), kBlue);
    EXPECT_EQ(D.At(0, 20), kBlack);
    EXPECT_EQ(Count(D, kGreen) > 0, C.Marks);
  }
}

TEST(MathGraph, CurveStartsAtTheFirstColumnThatEvaluates) {
  // sqrt(x) exists right of the origin only: nothing left of it, a curve right of it.
  test::TViewDrawing D;
  auto G = ViewGraph(D);
  G->FExpression = "sqrt(x)";
  G->DrawFigure(D.View, 0);
  EXPECT_EQ(Count(D, kRed, 0, 0, 98, 199), 0);
  EXPECT_GT(Count(D, kRed, 101, 0, 199, 199), 50);
  EXPECT_TRUE(Near(D, kRed, 116, 84));  // sqrt(1) = 1 at one unit (16 px) right
}

TEST(MathGraph, TickMarksAndNumbersByTheMarksSetting) {
  struct Case {
    std::uint8_t Marks;
    bool Ticks, Numbers;
  };
  for (const Case& C : {Case{0, false, false}, Case{1, true, false}, Case{2, false, true}, Case{3, true, true}}) {
    SCOPED_TRACE(static_cast<int>(C.Marks));
    test::TViewDrawing D;
    auto G = ViewGraph(D, C.Marks);
    G->FExpression = "100";  // far above the box: no curve ink where the marks are
    G->DrawFigure(D.View, 0);
    // A tick every unit (16 px) across the x axis, 2 px each way.
    EXPECT_EQ(D.At(116, 98) == kGreen, C.Ticks);
    EXPECT_EQ(D.At(100, 68) == kGreen, C.Ticks);
    // "1" right of the y axis, one unit up (labels 4 units = 8 px high).
    const int Ink = 12 * 15 - Count(D, QColor(255, 255, 255), 103, 76, 114, 90);  // text is smoothed
    EXPECT_EQ(Ink > 0, C.Numbers);
  }
}

// At 1 % (0.0378 px per unit) one unit of x is 0.3 px: marks whose spacing
// rounds to 0 are left out, and a scale of 0 or one that is not finite draws
// no curve; none of it divides by zero or converts a non-number.
TEST(MathGraph, LowZoomAndDegenerateScalesPaintCleanly) {
  struct Case {
    double PxPerUnit;
    double Scale;
    bool Curve;
  };
  const double Inf = std::numeric_limits<double>::infinity();
  for (const Case& C : {Case{0.0378, 8.0, true}, Case{2.0, 0.0, false}, Case{2.0, -8.0, false},
                        Case{2.0, std::nan(""), false}, Case{2.0, Inf, false}, Case{2.0, 0.2, true},
                        Case{2.0, 1e300, true}}) {
    SCOPED_TRACE(C.Scale);
    test::TViewDrawing D;
    const double K = C.PxPerUnit;
    D.View.SetWorldToScreen([K](double& X, double& Y, double&) { X = X * K; Y = 200 - Y * K; });
    D.View.SetWorldToScreenLength([K](double& V) { V *= K; });
    auto G = K < 1 ? TMathGraph::CreateBox(1, 0, 5000, 5000, 0, 0, clRed, 1, clWhite, &D.Layer, 1, &D)
                   : ViewGraph(D, 3);
    G->FAxisMarks = 3;
    G->FLabelColor = clLime;
    G->FScale = C.Scale;
    G->DrawFigure(D.View, 0);
    EXPECT_EQ(Count(D, kRed) > 0, C.Curve);
  }
}

TEST(MathGraph, HugeBoxComputesOnlyWhatShows) {
  // A box of 2 x 10^7 units at 2 px per unit: the curve, ticks and numbers are
  // computed for the visible columns and rows only, so this returns at once.
  test::TViewDrawing D;
  auto G = TMathGraph::CreateBox(1, -1e7, 1e7, 1e7, -1e7, 0, clRed, 1, clWhite, &D.Layer, 1, &D);
  G->FLabelColor = clLime;
  G->WritePoint(5, DoublePoint(50, 50));
  G->DrawFigure(D.View, 0);
  EXPECT_TRUE(Near(D, kRed, 100, 100));
  EXPECT_GT(Count(D, kGreen), 0);
}

TEST(MathGraph, ZoomMenuStepsBy30AndNeverBelow10) {
  test::TViewDrawing D;
  auto G = ViewGraph(D);
  TFigureMenu Menu;
  std::int32_t Tag = 100;
  G->AddMenuItems(&Menu, Tag);
  EXPECT_EQ(Tag, 103);
  ASSERT_EQ(Menu.actions().size(), 3);
  EXPECT_EQ(Menu.actions()[0]->text(), "Set Origin To Center");
  EXPECT_EQ(Menu.actions()[1]->text(), "Zoom In");
  EXPECT_EQ(Menu.actions()[2]->text(), "Zoom Out");
  G->FScale = 35;
  G->MenuCommand(102);
  EXPECT_DOUBLE_EQ(G->FScale, 10);
  G->MenuCommand(101);
  EXPECT_DOUBLE_EQ(G->FScale, 40);
  G->MenuCommand(102);
  EXPECT_DOUBLE_EQ(G->FScale, 10);
}

TEST(MathGraph, DraggedOriginStaysUntilSetToCenter) {
  test::TViewDrawing D;
  auto G = TMathGraph::CreateBox(1, 0, 40, 40, 0, 0, clRed, 1, clWhite, &D.Layer, 1, &D);
  TGripList Grips;
  G->BuildGrips(Grips);
  ASSERT_EQ(Grips.size(), 9u);
  TModPoint* Origin = Grips[8];
  EXPECT_EQ(Origin->FIndex, TMathGraph::kOriginGrip);
  EXPECT_EQ(Origin->FColor, clRed);
  EXPECT_DOUBLE_EQ(Origin->FSize, 2.0);
  TModPoint* Corner3 = Grips[4];
  ASSERT_EQ(Corner3->FIndex, 5);

  auto Drag = [&](TModPoint* Grip, double X, double Y) {
    auto Copy = G->MakeEditCopy();
    G->GripDragPreview(&D, Grip, Copy.get(), X, Y, 0);
    G->GripDragDone(&D, Grip, Copy.get(), X, Y, 0);
  };
  // While centred, a corner drag takes the origin along.
  Drag(Corner3, 60, 0);
  ExpectPoint(G->ReadPoint(5), 30, 20);
  Drag(Origin, 10, 15);
  EXPECT_EQ(G->FOriginCentered, 0);
  ExpectPoint(G->ReadPoint(5), 10, 15);
  Drag(Corner3, 80, -20);
  ExpectPoint(G->ReadPoint(3), 80, -20);
  ExpectPoint(G->ReadPoint(5), 10, 15);
  std::int32_t Tag = 0;
  G->AddMenuItems(nullptr, Tag);
  G->MenuCommand(0);  // Set Origin To Center
  ExpectPoint(G->ReadPoint(5), 40, 10);
  Drag(Corner3, 40, 0);
  ExpectPoint(G->ReadPoint(5), 20, 20);
  for (TModPoint* Gp : Grips) D.RemoveGrip(Gp);
}

TEST(MathGraph, EditAsksForTheExpression) {
  TScriptedPrompts Prompts;
  TScopedUserPrompts Scope(Prompts);
  test::TViewDrawing D;
  auto G = ViewGraph(D);
  Prompts.AnswerText("cos(x)*2");
  EXPECT_TRUE(G->EditFigure());
  EXPECT_EQ(G->FExpression, "cos(x)*2");
  ASSERT_EQ(Prompts.Calls().size(), 1u);
  EXPECT_EQ(Prompts.Calls()[0].Caption, "Math Graph Source");
  EXPECT_EQ(Prompts.Calls()[0].Text, "Enter the function to be drawn. Use x as variable");
  EXPECT_EQ(Prompts.Calls()[0].Initial, "Sin(x)");
  Prompts.AnswerCancel();
  EXPECT_FALSE(G->EditFigure());
  EXPECT_EQ(G->FExpression, "cos(x)*2");
}

}  // namespace
}  // namespace orv

// Dimension figures: labels in metres, feet and degrees, rubber bands, grips,
// pop-up menus, label prompts, copies, records, bounds, and the dimensions
// that lines, polylines, boxes, circles and arcs attach to themselves.
#include "cad/figures/dimension.h"

#include <gtest/gtest.h>

#include <QAction>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "cad/figures/arc.h"
#include "cad/figures/ellipse.h"
#include "cad/figures/figure_menu.h"
#include "cad/figures/layer.h"
#include "cad/figures/line.h"
#include "cad/figures/polyline.h"
#include "cad/figures/rectangle.h"
#include "foundation/geom/geometry.h"
#include "foundation/records/tagged.h"
#include "platform/system/scripted_prompts.h"
#include "tests/cad/figures/fake_drawing.h"
#include "tests/cad/figures/hex_fixture.h"
#include "tests/cad/figures/installed_figures.h"
#include "tests/cad/figures/test_shapes.h"

namespace orv {
namespace {

using test::ExpectPoint;
constexpr double kPi = std::numbers::pi;

const test::TInstalledFigures<TPolyline, TRectangle, TCircle, TArc, THDimLine, TVDimLine, TADimLine, TCDimLine,
                              TArcDimLine> kInstalled;

// A drawing with a map scale and a ruler system of its own, and prompts a test scripts.
class TDimDrawing : public test::TFakeDrawing {
 public:
  // Binds the drawing's view at two to one before a test can call Engine(), so the tests that draw
  // need no set-up of their own.
  TDimDrawing() { BindScale(2.0); }
  std::int32_t MapScale() const override { return Scale; }
  TRulerSystem RulerSystem() const override { return Ruler; }
  IUserPrompts& Prompts() override { return Script; }
  // Map scale the labels are worked out with: a drawing unit counts as a millimetre times this, so
  // at 50 a span of 40 units gives 40 * 50 / 1000 = 2 m. Tests that measure another scale set it
  // before they make the figure.
  std::int32_t Scale = 50;
  TRulerSystem Ruler = TRulerSystem::rsMetric;
  TScriptedPrompts Script;
};

// A permanent figure of class T in D through the points, with the class's defaults.
template <class T>
std::unique_ptr<T> Dim(IDrawingServices* D, std::initializer_list<TDoublePoint> Points) {
  // With a null D the figure gets neither layer nor drawing, which the tests of loose dimensions
  // use. The defaults are set before the points go in.
  auto F = NewFigure<T>(D ? D->LayerAt(0) : nullptr, 1, D);
  F->InitDefaults();
  std::int32_t i = 0;
  // Points are numbered from 1, hence the increment before the call. The list may hold two points
  // (centre dimension) or three.
  for (const TDoublePoint& P : Points) F->SetBothPoints(++i, P);
  return F;
}

TDoublePoint P(double X, double Y) { return DoublePoint(X, Y); }

// ---------------------------------------------------------------------------
// Labels

TEST(DimensionLabel, MeasuredValueInMetresOrFeet) {
  struct Case {
    const char* Name;
    // A factory and not a finished figure, because each row needs a drawing whose scale and ruler
    // are already set when the figure is made. The horizontal kind measures x only: (0, 0) to (40,
    // 10) at 1:50 is 2 m, or 6.56 ft. The vertical kind measures y only: 25.005 * 100 / 1000 =
    // 2.5005 m, shown as "2.5 m" without the trailing zero.
    std::function<std::unique_ptr<TDimLine>(IDrawingServices*)> Make;
    std::int32_t Scale;
    TRulerSystem Ruler;
    // Labels are single-byte text, so the diameter sign is the one byte D8. Its literal is split
    // from the digit that follows, since a hex escape takes in every hex digit after it and
    // "\xD81" would be read as one character.
    std::string Label;
  } Cases[] = {
      {"horizontal", [](IDrawingServices* D) { return Dim<THDimLine>(D, {P(0, 0), P(40, 10), P(20, 20)}); }, 50,
       TRulerSystem::rsMetric, "2 m"},
      {"horizontal in feet", [](IDrawingServices* D) { return Dim<THDimLine>(D, {P(0, 0), P(40, 10), P(20, 20)}); },
       50, TRulerSystem::rsWhitworth, "6.56 ft"},
      {"vertical", [](IDrawingServices* D) { return Dim<TVDimLine>(D, {P(0, 0), P(3, 25.005), P(9, 12)}); }, 100,
       TRulerSystem::rsMetric, "2.5 m"},
      {"aligned with prefix and suffix",
       [](IDrawingServices* D) {
         // The ends form a 6-8-10 triangle, so at 1:1000 the slanted length is 10 m. The suffix
         // follows the unit, not the number, which gives "a10 mb".
         auto A = Dim<TADimLine>(D, {P(0, 0), P(6, 8), P(-4, 7)});
         A->FPrefix = "a";
         A->FSuffix = "b";
         return A;
       },
       1000, TRulerSystem::rsMetric, "a10 mb"},
      {"centre", [](IDrawingServices* D) { return Dim<TCDimLine>(D, {P(0, 0), P(20, 0)}); }, 50,
       TRulerSystem::rsMetric, "\xD8" "1 m"},
      // 0.125 m rounds to the even hundredth.
      {"half to even", [](IDrawingServices* D) { return Dim<THDimLine>(D, {P(0, 0), P(125, 0), P(60, 9)}); }, 1,
       TRulerSystem::rsMetric, "0.12 m"},
      {"entered label",
       [](IDrawingServices* D) {
         // The same span would measure 2 m, so getting "gap" shows that the stored text wins once
         // the automatic label is off. Both fields are set by hand here; EditFigure sets them
         // together.
         auto H = Dim<THDimLine>(D, {P(0, 0), P(40, 0), P(20, 9)});
         H->FLabel = "gap";
         H->FAutoLabel = 0;
         return H;
       },
       50, TRulerSystem::rsMetric, "gap"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TDimDrawing D;
    // Scale and ruler go in before Make runs, because the figure keeps the scale in its own
    // FScale, checked below.
    D.Scale = C.Scale;
    D.Ruler = C.Ruler;
    auto F = C.Make(&D);
    EXPECT_EQ(F->LabelText(), C.Label);
    EXPECT_EQ(F->FScale, C.Scale);
  }
}

// The band spans 40 units after the move and still answers an empty label, as it is not a
// permanent figure. The loose dimension has no drawing to ask, so it takes scale 1 and metres: 40
// / 1000 = 0.04 m.
TEST(DimensionLabel, RubberBandsShowNoLabelAndDimensionsWithoutDrawingMeasureAtScaleOne) {
  auto Band = THDimLine::Class().CreateRubberBand(0, 0);
  Band->RubberBandMove(1, 40, 0);
  EXPECT_EQ(static_cast<TDimLine&>(*Band).LabelText(), "");
  auto Loose = Dim<THDimLine>(nullptr, {P(0, 0), P(40, 0), P(20, 9)});
  EXPECT_EQ(Loose->FScale, 1);
  EXPECT_EQ(Loose->LabelText(), "0.04 m");
}

TEST(DimensionLabel, ArcSweepInWholeDegrees) {
  struct Case {
    // Angles in radians; the sweep runs counterclockwise from Start to End. From 270 to 90 degrees
    // the difference is -180, and a full turn is added to give 180. Equal angles mean the whole
    // circle, 360, and not an empty arc.
    double Start, End;
    bool Invert;
    std::string Label;
  } Cases[] = {
      {0, kPi / 2, false, "90\xB0"},
      {3 * kPi / 2, kPi / 2, false, "180\xB0"},
      {1.0, 1.0, false, "360\xB0"},
      {0, kPi / 2, true, "270\xB0"},
      {0, 2.5 * kPi / 180, false, "2\xB0"},  // halves to even
      {0, 3.5 * kPi / 180, false, "4\xB0"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Label);
    auto A = TArcDimLine::Create(nullptr, 0, 0, 10, C.Start, C.End, 1, nullptr);
    if (C.Invert) {
      // Commands are numbered from the base handed to AddMenuItems, so that call has to come
      // before MenuCommand even with no menu to fill. Inverting is the fourth number, 40 + 3, and
      // turns a sweep of 90 degrees into the remaining 270.
      std::int32_t Base = 40;
      A->AddMenuItems(nullptr, Base);
      A->MenuCommand(43);  // "Invert Arc"
    }
    EXPECT_EQ(A->LabelText(), C.Label);
  }
}

// "Dimension Label" replaces the measured value until "AutoLabel" is chosen again.
TEST(DimensionLabel, EnteredLabelSwitchesTheAutoLabelOff) {
  TDimDrawing D;
  auto H = Dim<THDimLine>(&D, {P(0, 0), P(40, 0), P(20, 9)});
  // Answers are scripted ahead of the call that asks for them. A cancelled prompt makes EditFigure
  // return false and leaves the automatic label on.
  D.Script.AnswerCancel();
  EXPECT_FALSE(H->EditFigure());
  EXPECT_EQ(H->FAutoLabel, 1);
  D.Script.AnswerText(QStringLiteral("Span \u00c9"));
  EXPECT_TRUE(H->EditFigure());
  // The cancelled prompt is recorded as well, so the answered one is the second call, at index 1.
  ASSERT_EQ(D.Script.Calls().size(), 2u);
  EXPECT_EQ(D.Script.Calls()[1].Caption, QStringLiteral("Dimension Label"));
  EXPECT_EQ(D.Script.Calls()[1].Text, QStringLiteral("Enter New Label Text"));
  // The prompt starts from the stored label text, not from the measured "2 m" that is on show.
  EXPECT_EQ(D.Script.Calls()[1].Initial, QStringLiteral("Label"));
  EXPECT_EQ(H->FAutoLabel, 0);
  EXPECT_EQ(H->LabelText(), "Span \xC9");  // Western code page
  std::int32_t Base = 100;
  H->AddMenuItems(nullptr, Base);
  // 105 is the base 100 plus 5. Switching back measures again from the points, 40 * 50 / 1000, and
  // the entered text no longer shows.
  H->MenuCommand(105);  // "AutoLabel"
  EXPECT_EQ(H->LabelText(), "2 m");

  // A half turn would read 180 degrees, so "half" can only come from the prompt. The arc dimension
  // is not a TDimLine and has its own label handling, hence the separate check.
  auto A = TArcDimLine::Create(nullptr, 0, 0, 10, 0, kPi, 1, &D);
  D.Script.AnswerText(QStringLiteral("half"));
  EXPECT_TRUE(A->EditFigure());
  EXPECT_EQ(A->LabelText(), "half");
}

TEST(DimensionLabel, TextValueCodes) {
  // Runs twice because TArcDimLine and TDimLine each have their own text fields, with no shared
  // class to check them through. Both must answer the same codes in the same way.
  for (const bool Arc : {false, true}) {
    SCOPED_TRACE(Arc);
    std::unique_ptr<TFigure> F = Arc ? std::unique_ptr<TFigure>(TArcDimLine::Create(nullptr, 0, 0, 5, 0, 1, 1, nullptr))
                                     : std::unique_ptr<TFigure>(Dim<TADimLine>(nullptr, {P(0, 0), P(9, 0), P(4, 4)}));
    // Cleared by hand so that the next call can be seen to mark the bounds stale: a new font
    // changes the extent of the label.
    F->FBoundsStale = 0;
    F->SetTextValue(7, "Arial", 0, 0, 0);
    EXPECT_EQ(F->FBoundsStale, 1);
    // Each code reads just one of the value arguments: 7 takes the string, 8 and 10 the last
    // number, 12 and 13 the integer. The colour comes in as a floating number and is rounded, so
    // 255.5 becomes 256.
    F->SetTextValue(8, "", 0, 0, 6.5);
    F->SetTextValue(10, "", 0, 0, 255.5);  // rounded to the even integer
    F->SetTextValue(12, "", 1, 0, 0);
    F->SetTextValue(13, "", 1, 0, 0);
    F->FBoundsStale = 0;
    // Codes a dimension has no use for change nothing, yet are answered as taken.
    for (const std::int32_t Code : {0, 9, 11, 14, 15, 99, -1}) {
      EXPECT_TRUE(F->SetTextValue(Code, "Times", 1, 0, 99)) << Code;
      EXPECT_EQ(F->FBoundsStale, 0) << Code;
    }
    if (auto* A = dynamic_cast<TArcDimLine*>(F.get())) {
      EXPECT_EQ(A->FFontName, "Arial");
      EXPECT_EQ(A->FFontSize, 6.5);
      EXPECT_EQ(A->FFontColor, 256);
      // Each flag is 0 or 1, so a sum of 2 means both codes were taken.
      EXPECT_EQ(A->FBold + A->FItalic, 2);
    } else {
      auto* D = dynamic_cast<TDimLine*>(F.get());
      EXPECT_EQ(D->FFontName, "Arial");
      EXPECT_EQ(D->FFontSize, 6.5);
      EXPECT_EQ(D->FFontColor, 256);
      EXPECT_EQ(D->FBold + D->FItalic, 2);
    }
  }
}

// ---------------------------------------------------------------------------
// Creation by the mouse and grips

// The horizontal band takes its labeling from moves before the second click,
// the vertical one after every move.
TEST(DimensionBand, ShortDimensionsPutTheLabelOutside) {
  struct Move {
    // Step 1 moves the second end, step 2 the label. Moving to (5, 30) leaves a width of 5, too
    // short for the horizontal label, and a height of 30, long enough for the vertical one; (30,
    // 5) is the reverse. The outside value is 2 for the horizontal kind and 1 for the vertical. In
    // step 2 the ends stay 5 apart in height, so the vertical kind keeps 1 even with the pointer
    // at (100, 100).
    std::int32_t Step;
    double X, Y;
    std::uint8_t H, V;  // labeling after the move
  } Moves[] = {{1, 5, 30, 2, 0}, {1, 30, 5, 0, 1}, {2, 0, 0, 0, 1}, {2, 100, 100, 0, 1}};
  auto H = THDimLine::Class().CreateRubberBand(0, 0);
  auto V = TVDimLine::Class().CreateRubberBand(0, 0);
  for (const Move& M : Moves) {
    H->RubberBandMove(M.Step, M.X, M.Y);
    V->RubberBandMove(M.Step, M.X, M.Y);
    EXPECT_EQ(static_cast<TDimLine&>(*H).FLabeling, M.H) << M.X << "," << M.Y;
    EXPECT_EQ(static_cast<TDimLine&>(*V).FLabeling, M.V) << M.X << "," << M.Y;
  }
}

TEST(DimensionBand, ClicksMakeTheFigureWithItsThirdPointPlaced) {
  TDimDrawing D;
  struct Case {
    const TFigureClass* Class;
    // Where the third point must land for a click at (7, 30) with the ends at (0, 0) and (40, 20).
    // The horizontal kind keeps the click's y and the vertical one its x. For the aligned kind the
    // click lies (-13, 20) from the midpoint (20, 10); projected on the normal direction (-1, 2)
    // that is 53 / 5 = 10.6 times the direction, or (-10.6, 21.2), which gives (9.4, 31.2).
    TDoublePoint Third;
  } Cases[] = {
      {&THDimLine::Class(), P(20, 30)},  // centred between the ends
      {&TVDimLine::Class(), P(7, 10)},   // at half height
      {&TADimLine::Class(), P(9.4, 31.2)},  // on the bisector, on the parallel through the click
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Class->Name());
    auto Band = C.Class->CreateRubberBand(0, 0);
    // A band is a temporary figure in its own colour; the permanent figure is a new object made
    // from it further down.
    EXPECT_EQ(Band->FPermanent, 0);
    EXPECT_EQ(Band->FPenColor, clLime);
    // A click answers true only when it completes the figure, here the third. The moves between
    // clicks carry the points along, as they do with a real mouse.
    EXPECT_FALSE(Band->RubberBandClick(1, 0, 0));
    Band->RubberBandMove(1, 40, 20);
    EXPECT_FALSE(Band->RubberBandClick(2, 40, 20));
    Band->RubberBandMove(2, 7, 30);
    EXPECT_TRUE(Band->RubberBandClick(3, 7, 30));
    // Set on the band after the last click, so that finding it on the figure shows that settings
    // are carried over along with the points.
    static_cast<TDimLine&>(*Band).FEndType = 3;
    auto F = C.Class->CreateFromRubberBand(&D, D.LayerAt(0), *Band);
    ASSERT_NE(F, nullptr);
    EXPECT_STREQ(F->ClassName(), C.Class->Name());
    EXPECT_EQ(F->FPermanent, 1);
    EXPECT_EQ(F->FLayer, D.LayerAt(0));
    ExpectPoint(F->ReadPoint(1), 0, 0);
    ExpectPoint(F->ReadPoint(2), 40, 20);
    ExpectPoint(F->ReadPoint(3), C.Third.x, C.Third.y, 1e-9);
    EXPECT_EQ(static_cast<TDimLine&>(*F).FEndType, 3);
  }
}

TEST(DimensionBand, CentreDimensionTakesTwoClicks) {
  TDimDrawing D;
  auto Band = TCDimLine::Class().CreateRubberBand(2, 2);
  // The band's label setting differs from that of the finished figure, which has Always Horizontal
  // on. A value copied blindly from the band would fail the check below.
  EXPECT_EQ(static_cast<TCDimLine&>(*Band).FAlwaysHorizontal, 0);
  EXPECT_FALSE(Band->RubberBandClick(1, 2, 2));
  Band->RubberBandMove(1, 22, 2);
  // There is no label point to place, so the second click already completes the figure.
  EXPECT_TRUE(Band->RubberBandClick(2, 22, 2));
  auto F = TCDimLine::Class().CreateFromRubberBand(&D, D.LayerAt(0), *Band);
  auto& C = static_cast<TCDimLine&>(*F);
  EXPECT_EQ(C.FPointCount, 2);
  EXPECT_EQ(C.FAlwaysHorizontal, 1);
  EXPECT_EQ(C.FOuterGuide, 1);
  EXPECT_EQ(C.FInnerGuide, 0);
  ExpectPoint(C.ReadPoint(2), 22, 2);
  EXPECT_EQ(C.LabelText(), "\xD8" "1 m");
}

TEST(DimensionGrips, GripsAtThePointsAndTheCentreDimensionTurnsAboutItsMiddle) {
  TDimDrawing D;
  auto H = Dim<THDimLine>(&D, {P(0, 0), P(40, 0), P(20, 9)});
  H->SelectFigure();
  ASSERT_EQ(H->FGrips.size(), 3u);
  for (std::int32_t i = 0; i < 3; ++i) {
    // Grips sit in a list counted from 0, but carry the number of their point, counted from 1.
    EXPECT_EQ(H->FGrips[i]->FIndex, i + 1);
    EXPECT_EQ(H->FGrips[i]->FKind, gkLineEnd);
    ExpectPoint(H->FGrips[i]->Point(), H->ReadPoint(i + 1).x, H->ReadPoint(i + 1).y);
  }
  auto C = Dim<TCDimLine>(&D, {P(0, 0), P(20, 0)});
  C->SelectFigure();
  EXPECT_EQ(C->FGrips.size(), 2u);
  C->DeselectFigure();
  C->EnterRotateMode();
  // Rotate mode gives four grips and then the turning centre, whatever the number of points. The
  // centre starts at the middle of the two ends, (0 + 20) / 2 = 10.
  ASSERT_EQ(C->FGrips.size(), 5u);
  EXPECT_EQ(C->FGrips[4]->FKind, gkRotateCentre);
  ExpectPoint(C->FGrips[4]->Point(), 10, 0);
  ExpectPoint(C->FCenter, 10, 0);
  // Without a drawing, rotate mode sets up no grips at all, so callers cannot count on a fifth one
  // being there.
  auto Loose = Dim<TCDimLine>(nullptr, {P(0, 0), P(20, 0)});
  Loose->EnterRotateMode();
  EXPECT_TRUE(Loose->FGrips.empty());
}

// The arc dimension's guide: it reaches the centre when made, follows a
// radius drag while it did, never stays longer than the radius after one, and
// a guide drag sets it from the pointer's distance to the centre.
TEST(DimensionGrips, ArcDimensionGuideLength) {
  TDimDrawing D;
  auto Band = TArcDimLine::Class().CreateRubberBand(0, 0);
  // The clicks give the centre, then the start at distance 30, which fixes the radius, then the
  // end direction.
  Band->RubberBandClick(1, 0, 0);
  Band->RubberBandClick(2, 30, 0);
  EXPECT_TRUE(Band->RubberBandClick(3, 0, 30));
  auto F = TArcDimLine::Class().CreateFromRubberBand(&D, D.LayerAt(0), *Band);
  auto& A = static_cast<TArcDimLine&>(*F);
  EXPECT_EQ(A.FGuideLength, 30);
  A.SelectFigure();
  // Finds a grip by its number, since the guide grip with number 5 stands first in the list. It is
  // asked again for every use, because RefreshGrips may replace the grips and leave an old pointer
  // dangling. Answers null when there is no such grip.
  auto GripOf = [&](std::int32_t Index) -> TModPoint* {
    for (TModPoint* G : A.FGrips)
      if (G->FIndex == Index) return G;
    return nullptr;
  };
  ASSERT_NE(GripOf(5), nullptr);
  EXPECT_EQ(A.FGrips.front()->FIndex, 5);  // the guide grip comes first
  ExpectPoint(GripOf(5)->Point(), 0, 0, 1e-9);  // at the centre: the guide reaches it
  // Each drag starts from the state the last one left, so the order matters. Radius to 20: the
  // guide reached the centre and follows to 20. Guide to a point 15 from the centre: 20 - 15 = 5.
  // Radius to 40: the guide no longer reaches the centre and stays 5. Radius to 3: the guide is
  // cut from 5 to 3.
  struct Drag {
    std::int32_t Grip;
    double X, Y;
    double Radius, Guide;
  } Drags[] = {{4, 20, 0, 20, 20}, {5, 0, 15, 20, 5}, {4, 40, 0, 40, 5}, {4, 3, 0, 3, 3}};
  for (const Drag& G : Drags) {
    SCOPED_TRACE(::testing::Message() << G.Grip << " to " << G.X);
    // The preview works on an edit copy made anew for each drag, so one drag cannot start from
    // what an earlier preview left behind.
    auto Copy = A.MakeEditCopy();
    ASSERT_NE(GripOf(G.Grip), nullptr);
    A.GripDragPreview(&D, GripOf(G.Grip), Copy.get(), G.X, G.Y, 0);
    A.GripDragDone(&D, GripOf(G.Grip), Copy.get(), G.X, G.Y, 0);
    EXPECT_DOUBLE_EQ(A.FRadius, G.Radius);
    EXPECT_DOUBLE_EQ(A.FGuideLength, G.Guide);
    A.RefreshGrips();
  }
  auto B = TArcDimLine::Create(D.LayerAt(0), 0, 0, 30, 0, kPi, 1, &D);
  B->SelectFigure();
  TModPoint* Guide = B->FGrips.front();
  // A guide drag may end without a preview or an edit copy. The pointer is 25 from the centre and
  // the radius 30, so the guide becomes 5.
  B->GripDragDone(&D, Guide, nullptr, 25, 0, 0);
  EXPECT_DOUBLE_EQ(B->FGuideLength, 5);
}

// ---------------------------------------------------------------------------
// Menus

TEST(DimensionMenu, ItemsAndTheirCommands) {
  TDimDrawing D;
  struct Case {
    std::function<std::unique_ptr<TDimLine>()> Make;
    // How many command numbers the menu uses. From the base on: 0 is the EndType entry, 1 to 4 its
    // choices, 5 AutoLabel, 6 the text position entry, 7 to 9 its choices, 10 the Labeling entry,
    // and from 11 the labelings. Seven labelings end at 17, which makes 18; three end at 13, and
    // the extra items follow from 14, which makes 15 or 17.
    std::int32_t Size;
    std::vector<std::string> Tail;  // items after "Labeling"
    // Highest labeling value. Values count from 0, so the submenu holds one entry more than this.
    std::int32_t LastLabeling;
  } Cases[] = {
      {[&] { return std::unique_ptr<TDimLine>(Dim<THDimLine>(&D, {P(0, 0), P(9, 0), P(4, 4)})); }, 18, {}, 6},
      {[&] { return std::unique_ptr<TDimLine>(Dim<TVDimLine>(&D, {P(0, 0), P(0, 9), P(4, 4)})); }, 18, {}, 6},
      {[&] { return std::unique_ptr<TDimLine>(Dim<TADimLine>(&D, {P(0, 0), P(9, 0), P(4, 4)})); }, 15,
       {"Always Horizontal"}, 2},
      {[&] { return std::unique_ptr<TDimLine>(Dim<TCDimLine>(&D, {P(0, 0), P(9, 0)})); }, 17,
       {"Always Horizontal", "Inner Guide", "Outer Guide"}, 2},
  };
  for (const Case& C : Cases) {
    auto F = C.Make();
    SCOPED_TRACE(F->ClassName());
    TFigureMenu Menu;
    std::int32_t Base = 200;
    F->AddMenuItems(&Menu, Base);
    // The base is advanced past the numbers used, so that whoever adds items next continues
    // without a clash.
    EXPECT_EQ(Base, 200 + C.Size);
    const QList<QAction*> Items = Menu.actions();
    ASSERT_EQ(Items.size(), 4 + static_cast<qsizetype>(C.Tail.size()));
    EXPECT_EQ(Items[0]->text(), QStringLiteral("EndType"));
    EXPECT_EQ(Items[0]->data().toInt(), 200);
    ASSERT_NE(Menu.submenu(Items[0]), nullptr);
    EXPECT_EQ(Menu.submenu(Items[0])->actions()[1]->text(), QStringLiteral("RowEnd"));
    // The second choice is ticked because a new dimension has end type 1; a choice's place in its
    // submenu is the value it sets.
    EXPECT_TRUE(Menu.submenu(Items[0])->actions()[1]->isChecked());
    EXPECT_EQ(Items[1]->text(), QStringLiteral("AutoLabel"));
    EXPECT_TRUE(Items[1]->isChecked());
    EXPECT_EQ(Menu.submenu(Items[2])->actions()[1]->text(), QStringLiteral("Above Line"));
    EXPECT_EQ(Menu.submenu(Items[2])->actions()[1]->data().toInt(), 208);
    const QList<QAction*> Labeling = Menu.submenu(Items[3])->actions();
    EXPECT_EQ(Labeling.size(), C.LastLabeling + 1);
    EXPECT_EQ(Labeling.back()->data().toInt(), 211 + C.LastLabeling);
    for (std::size_t i = 0; i < C.Tail.size(); ++i) {
      EXPECT_EQ(Items[4 + static_cast<qsizetype>(i)]->text().toStdString(), C.Tail[i]);
      // Holds for the two kinds with extra items, as both have three labelings and so continue at
      // 214.
      EXPECT_EQ(Items[4 + static_cast<qsizetype>(i)]->data().toInt(), 214 + static_cast<int>(i));
    }

    F->FBoundsStale = 0;
    // The choices start at 201, so 204 sets 204 - 201 = 3. In the same way 209 sets text position
    // 209 - 207 = 2.
    F->MenuCommand(204);  // "NickEnd"
    EXPECT_EQ(F->FEndType, 3);
    EXPECT_EQ(F->FBoundsStale, 1);
    // AutoLabel is a toggle and was on by default, so one command turns it off.
    F->MenuCommand(205);
    EXPECT_EQ(F->FAutoLabel, 0);
    F->MenuCommand(209);  // "Below Line"
    EXPECT_EQ(F->FTextPosition, 2);
    F->MenuCommand(211 + C.LastLabeling);
    EXPECT_EQ(F->FLabeling, C.LastLabeling);
    F->FBoundsStale = 0;
    // 200, 206 and 210 are the entries that open submenus; the others lie past the end or below
    // the base. None of them may change the figure or mark its bounds stale.
    for (const std::int32_t Unknown : {200, 206, 210, 200 + C.Size + 3, -5}) F->MenuCommand(Unknown);
    EXPECT_EQ(F->FBoundsStale, 0);
  }
  auto A = Dim<TADimLine>(&D, {P(0, 0), P(9, 0), P(4, 4)});
  // With base 0 the command numbers are the plain offsets. The guides are toggles with opposite
  // defaults, so one command each turns the inner guide on and the outer one off.
  std::int32_t Base = 0;
  A->AddMenuItems(nullptr, Base);
  A->MenuCommand(14);
  EXPECT_EQ(A->FAlwaysHorizontal, 1);
  auto C = Dim<TCDimLine>(&D, {P(0, 0), P(9, 0)});
  Base = 0;
  C->AddMenuItems(nullptr, Base);
  C->MenuCommand(15);
  C->MenuCommand(16);
  EXPECT_EQ(C->FInnerGuide, 1);
  EXPECT_EQ(C->FOuterGuide, 0);
}

TEST(DimensionMenu, ArcDimensionItems) {
  auto A = TArcDimLine::Create(nullptr, 0, 0, 10, 0, kPi / 2, 1, nullptr);
  TFigureMenu Menu;
  std::int32_t Base = 30;
  A->AddMenuItems(&Menu, Base);
  // Five numbers for four items: 30 Draw Guides, 31 and 32 the two positions, 33 Invert Arc, 34
  // AutoLabel. The Dim Position entry has no number to itself, unlike the submenu entries of the
  // straight dimensions.
  EXPECT_EQ(Base, 35);
  const QList<QAction*> Items = Menu.actions();
  ASSERT_EQ(Items.size(), 4);
  EXPECT_EQ(Items[0]->text(), QStringLiteral("Draw Guides"));
  EXPECT_TRUE(Items[0]->isChecked());
  EXPECT_EQ(Items[1]->text(), QStringLiteral("Dim Position"));
  EXPECT_EQ(Menu.submenu(Items[1])->actions()[1]->text(), QStringLiteral("Outside Arc"));
  EXPECT_EQ(Menu.submenu(Items[1])->actions()[1]->data().toInt(), 32);
  EXPECT_EQ(Items[2]->text(), QStringLiteral("Invert Arc"));
  EXPECT_EQ(Items[3]->text(), QStringLiteral("AutoLabel"));
  A->MenuCommand(30);
  A->MenuCommand(32);
  A->MenuCommand(34);
  EXPECT_EQ(A->FDrawGuides, 0);
  EXPECT_EQ(A->FDimPosition, 1);
  EXPECT_EQ(A->FAutoLabel, 0);
  A->MenuCommand(31);
  EXPECT_EQ(A->FDimPosition, 0);
}

// ---------------------------------------------------------------------------
// The base class, copies, bounds and transformations

// The base draws nothing, is never hit and makes no copy and no figure from a band.
TEST(DimensionBase, DrawsNothingAndMakesNoCopy) {
  TDimDrawing D;
  auto B = Dim<TDimLine>(&D, {P(0, 0), P(9, 0), P(4, 4)});
  B->DrawFigure(*D.Engine(), 0);
  EXPECT_TRUE(B->FRegion.IsEmptySlot());
  EXPECT_FALSE(B->HitTest(4, 4));
  // Marker values: the base must leave all four untouched, as it has no extent to report. A caller
  // that does not set them first would read whatever was there.
  double MaxX = 7, MaxY = 7, MinX = 7, MinY = 7;
  B->GetBounds(MaxX, MaxY, MinX, MinY);
  EXPECT_EQ(MaxX + MaxY + MinX + MinY, 28);
  EXPECT_EQ(B->CloneFigure(), nullptr);
  EXPECT_EQ(B->GetTypeName(), "Figure");
  // The base can still make a band, but turning that band into a figure answers null, so the
  // result has to be checked before use.
  auto Band = TDimLine::Class().CreateRubberBand(3, 4);
  ASSERT_NE(Band, nullptr);
  ExpectPoint(Band->ReadPoint(1), 3, 4);
  EXPECT_EQ(TDimLine::Class().CreateFromRubberBand(&D, nullptr, *Band), nullptr);
}

TEST(DimensionBase, CopiesKeepTheirSettingsButNotTheLabelColour) {
  TDimDrawing D;
  auto A = Dim<TADimLine>(&D, {P(0, 0), P(9, 0), P(4, 4)});
  // Each setting gets a value other than its default, as a copy that forgot one would otherwise
  // still look right.
  A->FLabel = "x";
  A->FAutoLabel = 0;
  A->FFontName = "Arial";
  A->FEndType = 2;
  A->FLabeling = 2;
  A->FAlwaysHorizontal = 1;
  A->FFontColor = clRed;
  auto Copy = A->CloneFigure();
  auto& C = dynamic_cast<TADimLine&>(*Copy);
  EXPECT_EQ(C.LabelText(), "x");
  EXPECT_EQ(C.FFontName, "Arial");
  EXPECT_EQ(C.FEndType, 2);
  EXPECT_EQ(C.FLabeling, 2);
  EXPECT_EQ(C.FAlwaysHorizontal, 1);
  // The colour falls back to 0 while the font name beside it is kept. Code that needs the colour
  // on a copy must set it again.
  EXPECT_EQ(C.FFontColor, 0);
  // The copy points to the same layer object as the source.
  EXPECT_EQ(C.FLayer, A->FLayer);
  ExpectPoint(C.ReadPoint(3), 4, 4);

  auto Arc = TArcDimLine::Create(D.LayerAt(0), 1, 2, 10, 0, 1, 1, &D);
  Arc->FPrefix = "<";
  Arc->FGuideLength = 3;
  Arc->FDrawGuides = 0;
  Arc->FDimPosition = 1;
  Arc->FFontSize = 7;
  auto ArcCopy = Arc->CloneFigure();
  auto& AC = dynamic_cast<TArcDimLine&>(*ArcCopy);
  EXPECT_EQ(AC.FPrefix, "<");
  EXPECT_EQ(AC.FGuideLength, 3);
  EXPECT_EQ(AC.FDrawGuides, 0);
  EXPECT_EQ(AC.FDimPosition, 1);
  EXPECT_EQ(AC.FFontSize, 7);
  EXPECT_EQ(AC.FRadius, 10);
}

// Horizontal and vertical dimensions stay as they are when turned or
// mirrored; the aligned one turns with the selection.
TEST(DimensionBase, OnlyTheAlignedKindTurnsAndMirrors) {
  TDimDrawing D;
  auto H = Dim<THDimLine>(&D, {P(0, 0), P(40, 0), P(20, 9)});
  auto V = Dim<TVDimLine>(&D, {P(0, 0), P(0, 40), P(9, 20)});
  auto A = Dim<TADimLine>(&D, {P(0, 0), P(40, 0), P(20, 9)});
  for (TFigure* F : {static_cast<TFigure*>(H.get()), static_cast<TFigure*>(V.get()), static_cast<TFigure*>(A.get())}) {
    F->RotateAbout(P(0, 0), kPi / 2);
    F->MirrorAbout(P(0, 0), P(0, 10));
  }
  ExpectPoint(H->ReadPoint(2), 40, 0);
  ExpectPoint(V->ReadPoint(2), 0, 40);
  ExpectPoint(A->ReadPoint(2), 0, 40, 1e-9);  // turned up, then mirrored onto itself
  // The label point goes from (20, 9) to (-9, 20) by the quarter turn, then to (9, 20) by the
  // mirror line along the y axis.
  ExpectPoint(A->ReadPoint(3), 9, 20, 1e-9);
}

// Without a region (never drawn) every kind answers the extremes of its
// points; once drawn, the region (lines and label).
TEST(DimensionBase, BoundsFromPointsUntilDrawn) {
  TDimDrawing D;
  std::vector<std::unique_ptr<TDimLine>> Figures;
  Figures.push_back(Dim<THDimLine>(&D, {P(100, 100), P(110, 100), P(105, 106)}));
  Figures.push_back(Dim<TVDimLine>(&D, {P(100, 100), P(100, 110), P(106, 105)}));
  Figures.push_back(Dim<TADimLine>(&D, {P(100, 100), P(110, 100), P(105, 106)}));
  Figures.push_back(Dim<TCDimLine>(&D, {P(100, 100), P(110, 106)}));
  for (auto& F : Figures) {
    SCOPED_TRACE(F->ClassName());
    const TDoubleRect B = F->GetBoundsRect();
    EXPECT_EQ(B.x1, 100);
    EXPECT_EQ(B.y1, 100);
    EXPECT_GE(B.x2, 106);
    EXPECT_EQ(B.y2, F->ClassName() == std::string("TVDimLine") ? 110 : 106);
    // (105, 106) is a point of three of the figures and is still missed, because hits are tested
    // against the region and drawing is what builds it.
    EXPECT_FALSE(F->HitTest(105, 106));
    F->DrawFigure(*D.Engine(), 0);
    ASSERT_TRUE(F->FRegion.IsBuilt());
    // The region's box: the lines' bands and the label reach past the points.
    const TDoubleRect R = F->GetBoundsRect();
    // The box has to differ on at least one side, which shows the answer now comes from the region
    // and not from the points.
    EXPECT_FALSE(R.x1 == B.x1 && R.y1 == B.y1 && R.x2 == B.x2 && R.y2 == B.y2);
    EXPECT_LT(R.x1, 105);
    EXPECT_GT(R.x2, 105);
    EXPECT_LE(R.y1, 101);
    EXPECT_GT(R.y2, 104);
  }
  // A rubber band draws without a region.
  auto Band = TADimLine::Class().CreateRubberBand(0, 0);
  Band->RubberBandMove(1, 30, 0);
  Band->DrawFigure(*D.Engine(), 0);
  // A band is redrawn at every mouse move and cannot be picked, so its region is marked as
  // suppressed instead of being built.
  EXPECT_TRUE(Band->FRegion.IsSuppressed());
}

TEST(DimensionBase, DrawnLabelIsHit) {
  TDimDrawing D;
  auto H = Dim<THDimLine>(&D, {P(100, 100), P(160, 100), P(130, 120)});
  // Drawing has to come first: without the region it builds, the three hit tests below would all
  // miss.
  H->DrawFigure(*D.Engine(), 0);
  EXPECT_TRUE(H->HitTest(130, 121));   // the label above the line
  EXPECT_TRUE(H->HitTest(115, 120));   // the line
  EXPECT_FALSE(H->HitTest(130, 108));  // between the line and the measured points
}

// ---------------------------------------------------------------------------
// Records

TEST(DimensionRecord, HorizontalMatchesTheHandWrittenFixture) {
  TDimDrawing D;
  const ByteBuffer Fixture = test::LoadHexFixture("thdimline_record.hex");
  auto H = Dim<THDimLine>(&D, {P(0, 0), P(40, 10), P(20, 20)});
  // Name and id are part of the record, so they have to be those of the fixture for the bytes to
  // match. The fixture is checked both ways, written from a figure and read into one.
  H->FName = "HDimLine7";
  H->FFigureId = 1234;
  EXPECT_EQ(H->RecordBytes(), Fixture);
  auto Back = ReadFigureRecord(ByteSpan(Fixture.data(), Fixture.size()), nullptr, 1, &D);
  ASSERT_NE(Back, nullptr);
  auto& R = dynamic_cast<THDimLine&>(*Back);
  ExpectPoint(R.ReadPoint(3), 20, 20);
  EXPECT_EQ(R.FFontName, "Courier New");
  EXPECT_EQ(R.FTextPosition, 1);
  // Worked out again from the points that were read and the drawing's scale, 40 * 50 / 1000.
  EXPECT_EQ(R.LabelText(), "2 m");
  EXPECT_EQ(R.RecordBytes(), Fixture);
}

TEST(DimensionRecord, EveryKindWritesBackWhatItRead) {
  TDimDrawing D;
  std::vector<std::unique_ptr<TFigure>> Figures;
  auto H = Dim<THDimLine>(&D, {P(0, 0), P(40, 10), P(20, 20)});
  // The values in this test differ from the defaults, so that a field the record leaves out or
  // reads back wrongly changes the second set of bytes.
  H->FPrefix = "L=";
  H->FBold = 1;
  H->FLabeling = 5;
  H->FEndType = 3;
  Figures.push_back(std::move(H));
  auto V = Dim<TVDimLine>(&D, {P(1, 0), P(1, 30), P(8, 15)});
  V->FAutoLabel = 0;
  V->FLabel = "h";
  V->FTextPosition = 2;
  Figures.push_back(std::move(V));
  auto A = Dim<TADimLine>(&D, {P(0, 0), P(6, 8), P(-4, 7)});
  A->FAlwaysHorizontal = 1;
  A->FItalic = 1;
  A->FLabeling = 2;
  Figures.push_back(std::move(A));
  auto C = Dim<TCDimLine>(&D, {P(0, 0), P(20, 0)});
  C->FInnerGuide = 1;
  C->FOuterGuide = 0;
  C->FFontSize = 2.5;
  Figures.push_back(std::move(C));
  auto Arc = TArcDimLine::Create(D.LayerAt(0), 5, 5, 12, 0.5, 2.0, 1, &D);
  Arc->FDimPosition = 1;
  // A negative guide length is outside what dragging gives, and has to come back unchanged, not
  // cut to the radius.
  Arc->FGuideLength = -3;
  Arc->FDrawGuides = 0;
  Arc->FSuffix = " deg";
  Figures.push_back(std::move(Arc));
  for (auto& F : Figures) {
    SCOPED_TRACE(F->ClassName());
    const ByteBuffer First = F->RecordBytes();
    auto Back = ReadFigureRecord(ByteSpan(First.data(), First.size()), nullptr, 1, &D);
    ASSERT_NE(Back, nullptr);
    EXPECT_STREQ(Back->ClassName(), F->ClassName());
    // Comparing bytes covers every stored field at once, without a list of fields that would need
    // care whenever the record grows.
    EXPECT_EQ(Back->RecordBytes(), First);
  }
}

// One-byte flags count as set only when the byte is exactly 1; other bytes are taken as they are.
TEST(DimensionRecord, FlagBytesOtherThanOneReadAsOff) {
  TDimDrawing D;
  struct Case {
    std::function<std::unique_ptr<TFigure>()> Make;
    // Each item here is a tag byte followed by one value byte. The record already holds the
    // class's own items, and the later one wins when a tag appears twice, so appending is enough
    // to override a value.
    ByteBuffer Tail;  // items appended after the class's own
    std::function<void(TFigure&)> Check;
  } Cases[] = {
      {[&] { return std::unique_ptr<TFigure>(Dim<THDimLine>(&D, {P(0, 0), P(9, 0), P(4, 4)})); },
       {92, 2, 94, 2, 90, 7},
       [](TFigure& F) {
         auto& H = dynamic_cast<THDimLine&>(F);
         // The byte 2 counts as off here, although it is not zero; a plain test for nonzero would
         // turn the flag on.
         EXPECT_EQ(H.FAutoLabel, 0);
         EXPECT_EQ(H.FEndType, 2);  // "DotEnd"
         EXPECT_EQ(H.FBold, 0);
       }},
      {[&] { return std::unique_ptr<TFigure>(Dim<TADimLine>(&D, {P(0, 0), P(9, 0), P(4, 4)})); },
       {93, 2, 94, 2, 96, 9},
       [](TFigure& F) {
         auto& A = dynamic_cast<TADimLine&>(F);
         EXPECT_EQ(A.FAlwaysHorizontal, 0);
         EXPECT_EQ(A.FTextPosition, 2);
         // Values that are not flags are not checked for range: 9 is kept although the menu of
         // this kind offers 0 to 2. The same goes for position 7 of the arc dimension below.
         EXPECT_EQ(A.FLabeling, 9);
       }},
      {[&] { return std::unique_ptr<TFigure>(Dim<TCDimLine>(&D, {P(0, 0), P(9, 0)})); },
       {97, 2, 98, 1, 93, 255},
       [](TFigure& F) {
         auto& C = dynamic_cast<TCDimLine&>(F);
         EXPECT_EQ(C.FInnerGuide, 0);
         EXPECT_EQ(C.FOuterGuide, 1);
         EXPECT_EQ(C.FAlwaysHorizontal, 0);
       }},
      {[&] { return std::unique_ptr<TFigure>(TArcDimLine::Create(nullptr, 0, 0, 5, 0, 1, 1, &D)); },
       {103, 2, 102, 1, 104, 7},
       [](TFigure& F) {
         auto& A = dynamic_cast<TArcDimLine&>(F);
         EXPECT_EQ(A.FDrawGuides, 0);
         EXPECT_EQ(A.FAutoLabel, 1);
         EXPECT_EQ(A.FDimPosition, 7);
       }},
  };
  for (const Case& C : Cases) {
    auto F = C.Make();
    SCOPED_TRACE(F->ClassName());
    ByteBuffer Bytes = F->RecordBytes();
    Bytes.insert(Bytes.end(), C.Tail.begin(), C.Tail.end());
    auto Back = ReadFigureRecord(ByteSpan(Bytes.data(), Bytes.size()), nullptr, 1, &D);
    ASSERT_NE(Back, nullptr);
    C.Check(*Back);
  }
}

// A centre dimension stores two points and shows the same label when read back.
TEST(DimensionRecord, CentreDimensionStoresTwoPoints) {
  TDimDrawing D;
  auto C = Dim<TCDimLine>(&D, {P(0, 0), P(20, 0)});
  C->SetBothPoints(3, P(10, 7));  // kept while editing, never stored
  const ByteBuffer Bytes = C->RecordBytes();
  auto Back = ReadFigureRecord(ByteSpan(Bytes.data(), Bytes.size()), nullptr, 1, &D);
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(Back->FPointCount, 2);
  // The point list itself has two entries after reading, so code that uses a third point must not
  // assume it exists. Drawing below shows that the figure manages without it.
  EXPECT_EQ(Back->FPoints.size(), 2u);
  EXPECT_EQ(dynamic_cast<TCDimLine&>(*Back).LabelText(), "\xD8" "1 m");
  Back->DrawFigure(*D.Engine(), 0);
  EXPECT_TRUE(Back->FRegion.IsBuilt());
}

// ---------------------------------------------------------------------------
// Attached dimensions

TEST(AttachedDimensions, LineGetsOneAlignedDimensionAwayFromTheOffset) {
  TDimDrawing D;
  auto L = TLine::Create(1, 0, 0, 10, 0, 0, clBlack, 0, D.LayerAt(0), 1, &D);
  L->RebuildAttached();
  ASSERT_EQ(L->FAttached.size(), 1u);
  auto* A = dynamic_cast<TADimLine*>(L->FAttached[0].get());
  ASSERT_NE(A, nullptr);
  // The attached dimension has no layer although its line has one. The one attached to a circle is
  // given its owner's layer, so code must not rely on either.
  EXPECT_EQ(A->FLayer, nullptr);
  EXPECT_EQ(A->FPermanent, 1);
  EXPECT_EQ(A->FDrawing, &D);
  ExpectPoint(A->ReadPoint(1), 0, 0);
  ExpectPoint(A->ReadPoint(2), 10, 0);
  TDoublePoint C, E;
  // Gives a parallel to the line at distance 5; only the side on which it lies matters, read from
  // the sign of C.y.
  OffsetSegment(P(0, 0), P(10, 0), C, E, 5.0);
  const TDoublePoint P3 = A->ReadPoint(3);
  // The third point is 6 from the midpoint (5, 0) with x still 5, so it is straight above or below
  // the line.
  EXPECT_NEAR(PointDistance(P3, P(5, 0), true), 6.0, 1e-9);
  EXPECT_NEAR(P3.x, 5, 1e-9);
  // A negative product means the two y values have opposite signs, so the dimension does not run
  // into the offset line.
  EXPECT_LT(P3.y * C.y, 0);  // opposite sides of the line
  EXPECT_EQ(A->LabelText(), "0.5 m");
}

TEST(AttachedDimensions, BoxDimensionsTwoSidesByDefault) {
  TDimDrawing D;
  auto R = TRectangle::Create(1, 0, 0, 20, 10, 0, clBlack, 1, clWhite, D.LayerAt(0), 1, &D);
  R->RebuildAttached();
  ASSERT_EQ(R->FAttached.size(), 2u);
  auto* Side12 = dynamic_cast<TADimLine*>(R->FAttached[0].get());
  auto* Side23 = dynamic_cast<TADimLine*>(R->FAttached[1].get());
  ASSERT_TRUE(Side12 && Side23);
  ExpectPoint(Side12->ReadPoint(1), R->ReadPoint(1).x, R->ReadPoint(1).y);
  ExpectPoint(Side12->ReadPoint(2), R->ReadPoint(2).x, R->ReadPoint(2).y);
  // The second side runs from corner 3 back to corner 2, against the order of the corners. The
  // direction decides on which side the third point falls.
  ExpectPoint(Side23->ReadPoint(1), R->ReadPoint(3).x, R->ReadPoint(3).y);
  ExpectPoint(Side23->ReadPoint(2), R->ReadPoint(2).x, R->ReadPoint(2).y);
  // Each lies 6 units outside its side.
  const TDoubleRect B = R->GetBoundsRect();
  for (TADimLine* A : {Side12, Side23}) {
    const TDoublePoint P3 = A->ReadPoint(3);
    // Being outside the box in one direction is enough, so the test does not depend on which
    // corner is number 1.
    EXPECT_FALSE(P3.x > B.x1 && P3.x < B.x2 && P3.y > B.y1 && P3.y < B.y2);
  }
}

TEST(AttachedDimensions, CircleDiameterIsRebuiltForItsNewRadius) {
  TDimDrawing D;
  auto C = TCircle::Create(1, 50, 50, 10, 0, clBlack, 1, clWhite, D.LayerAt(0), 1, &D);
  C->RebuildAttached();
  ASSERT_EQ(C->FAttached.size(), 1u);
  auto Check = [&](double R) {
    // Fetched from the list at every check, because scaling makes a new dimension and a pointer
    // from before would no longer be valid.
    auto* Dm = dynamic_cast<TCDimLine*>(C->FAttached[0].get());
    ASSERT_NE(Dm, nullptr);
    EXPECT_EQ(Dm->FLayer, C->FLayer);
    // Off here, while a centre dimension made with the mouse has it on, so the label can follow
    // the slanted line.
    EXPECT_EQ(Dm->FAlwaysHorizontal, 0);
    const TDoublePoint Ctr = C->ReadPoint(1);
    // Both coordinates of a point on the circle at 45 degrees. For radius 10 that is 7.07, so the
    // line runs from (42.93, 57.07) to (57.07, 42.93).
    const double H = R / std::sqrt(2.0);
    ExpectPoint(Dm->ReadPoint(1), Ctr.x - H, Ctr.y + H, 1e-9);  // turned a quarter right angle clockwise
    ExpectPoint(Dm->ReadPoint(2), Ctr.x + H, Ctr.y - H, 1e-9);
  };
  Check(10);
  // Scaling about the circle's own centre leaves that in place and makes the radius 15. The
  // diameter of 30 then reads 30 * 50 / 1000 = 1.5 m.
  C->ScaleAbout(P(50, 50), 1.5, 1.5);
  ASSERT_EQ(C->FAttached.size(), 1u);
  Check(15);
  EXPECT_EQ(static_cast<TCDimLine&>(*C->FAttached[0]).LabelText(), "\xD8" "1.5 m");
}

TEST(AttachedDimensions, ArcDimensionSixUnitsOutsideTheArc) {
  TDimDrawing D;
  auto A = TArc::Create(1, 0, 0, 10, 0, kPi / 2, 0, clBlack, 1, clWhite, TArcStyle::asOpen, D.LayerAt(0), 1, &D);
  A->RebuildAttached();
  ASSERT_EQ(A->FAttached.size(), 1u);
  auto* Ad = dynamic_cast<TArcDimLine*>(A->FAttached[0].get());
  ASSERT_NE(Ad, nullptr);
  EXPECT_EQ(Ad->FRadius, 16);
  // Measured inwards from the radius of 16, the guides end at 10.5, half a unit short of the arc
  // itself.
  EXPECT_EQ(Ad->FGuideLength, 5.5);
  EXPECT_EQ(Ad->FLayer, nullptr);
  EXPECT_EQ(Ad->LabelText(), "90\xB0");
  // Turning the arc turns its dimension with the new angles.
  A->RotateAbout(P(0, 0), kPi / 2);
  ASSERT_EQ(A->FAttached.size(), 1u);
  // Looked up again after the turn, since the attached dimension may be a new object by then. Its
  // angles must equal those of the arc, whatever range the arc keeps them in.
  auto* Turned = dynamic_cast<TArcDimLine*>(A->FAttached[0].get());
  EXPECT_NEAR(Turned->FStartAngle, A->FStartAngle, 1e-12);
  EXPECT_NEAR(Turned->FEndAngle, A->FEndAngle, 1e-12);
}

// The owner's record carries its dimensions, which read back with the same labels.
TEST(AttachedDimensions, OwnersRecordCarriesThem) {
  TDimDrawing D;
  std::vector<std::unique_ptr<TFigure>> Owners;
  Owners.push_back(TLine::Create(1, 0, 0, 10, 0, 0, clBlack, 0, D.LayerAt(0), 1, &D));
  Owners.push_back(TRectangle::Create(1, 0, 0, 20, 10, 0, clBlack, 1, clWhite, D.LayerAt(0), 1, &D));
  Owners.push_back(TCircle::Create(1, 5, 5, 4, 0, clBlack, 1, clWhite, D.LayerAt(0), 1, &D));
  Owners.push_back(
      TArc::Create(1, 0, 0, 10, 0, kPi / 3, 0, clBlack, 1, clWhite, TArcStyle::asOpen, D.LayerAt(0), 1, &D));
  auto Labels = [](TFigure& F) {
    std::vector<std::string> Out;
    for (auto& A : F.FAttached) {
      // Two casts are needed because the arc dimension does not derive from TDimLine. At most one
      // of them succeeds for a figure, so each dimension adds one label, in list order.
      if (auto* Dm = dynamic_cast<TDimLine*>(A.get())) Out.push_back(Dm->LabelText());
      if (auto* Ad = dynamic_cast<TArcDimLine*>(A.get())) Out.push_back(Ad->LabelText());
    }
    return Out;
  };
  for (auto& F : Owners) {
    SCOPED_TRACE(F->ClassName());
    F->RebuildAttached();
    const std::vector<std::string> Before = Labels(*F);
    // Without this, an owner that made no dimensions would pass, as two empty lists are equal.
    ASSERT_FALSE(Before.empty());
    const ByteBuffer Bytes = F->RecordBytes();
    // Read with the same drawing, as the labels depend on its scale and ruler.
    auto Back = ReadFigureRecord(ByteSpan(Bytes.data(), Bytes.size()), nullptr, 1, &D);
    ASSERT_NE(Back, nullptr);
    EXPECT_EQ(Labels(*Back), Before);
    EXPECT_EQ(Back->RecordBytes(), Bytes);
  }
}

// A drawn arc's ends are its first and last points, so chains find it.
TEST(AttachedDimensions, DrawnArcEndsMeetALine) {
  TDimDrawing D;
  auto A = TArc::Create(1, 0, 0, 10, 0, kPi / 2, 0, clBlack, 1, clWhite, TArcStyle::asOpen, D.LayerAt(0), 1, &D);
  A->DrawFigure(*D.Engine(), 0);
  TDoublePoint First, Last;
  A->GetFirstPoint(First);
  A->GetLastPoint(Last);
  // At radius 10 the start angle 0 gives (10, 0) and the end angle of a quarter turn gives (0,
  // 10).
  ExpectPoint(First, 10, 0);
  ExpectPoint(Last, 0, 10);
  auto L = TLine::Create(1, 0, 10, -5, 20, 0, clBlack, 0, D.LayerAt(0), 1, &D);
  // The arc's last point and the line's first are both (0, 10), and no other ends meet. So the 2
  // tells which ends coincide; it is not a count of them.
  EXPECT_EQ(EndsCoincide(*A, *L), 2);
}

}  // namespace
}  // namespace orv

// Text and text panel figures: the text's box from its measured extent, the
// spacing grip, refitting, the outlined mode, prompts and menus, records with
// their older tags and the stored character set, the panel's alignments and
// colour, and the conversion of a text into its letter outlines.
#include "cad/figures/text.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QColor>
#include <QRect>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "cad/figures/figure_menu.h"
#include "cad/figures/group.h"
#include "cad/figures/layer.h"
#include "cad/figures/polyline.h"
#include "foundation/records/tagged.h"
#include "platform/system/scripted_prompts.h"
#include "tests/cad/figures/fake_drawing.h"
#include "tests/cad/figures/hex_fixture.h"
#include "tests/cad/figures/installed_figures.h"
#include "tests/cad/figures/paint_extent_probe.h"
#include "tests/cad/figures/test_shapes.h"
#include "tests/cad/figures/view_drawing.h"

namespace orv {
namespace {

using test::ExpectPoint;
constexpr double kPi = std::numbers::pi;

// Built at namespace scope, so it is in place before a test body runs. The polyline and the group
// are in the list because ExplodeFigure turns a text into a group of polylines.
const test::TInstalledFigures<TPolyline, TRectangle, TFigureGrp, TText, TTextPanel> kInstalled;

// The fifth argument, 0.0, is the font width and leaves the letters their natural width. With a
// null D the text has neither drawing nor layer, which the tests of a missing drawing rely on.
std::unique_ptr<TText> MakeText(const std::string& S, double X, double Y, double Height, IDrawingServices* D,
                                TColor Colour = clBlack) {
  return TText::Create(S, X, Y, Height, 0.0, "Arial", ANSI_CHARSET, Colour, D ? D->LayerAt(0) : nullptr, 1, D);
}

// Pixels of the view's picture that Is accepts, and their bounding box.
struct TInk {
  int Count = 0;
  // Starts as a null rectangle. Uniting a null QRect with another gives the other one, so the
  // first accepted pixel becomes the whole box and no special first case is needed.
  QRect Box;
};
// Scans the whole picture and can be called again with another test of colour, since it changes
// nothing in the image. With no accepted pixel, Count is 0 and Box stays null, so callers check
// Count before they use Box.
TInk InkOf(test::TViewDrawing& V, const std::function<bool(const QColor&)>& Is) {
  // Comes before the first pixel is read, so that the scan sees the finished picture.
  V.Canvas.Release();
  TInk Ink;
  for (int y = 0; y < V.Image.height(); ++y)
    for (int x = 0; x < V.Image.width(); ++x)
      if (Is(V.Image.pixelColor(x, y))) {
        ++Ink.Count;
        // QRect edges are inclusive: pixels at x 5 and x 9 give left 5, right 9 and width 5. The
        // comparisons with figure bounds below count on that.
        Ink.Box |= QRect(x, y, 1, 1);
      }
  return Ink;
}
// An exact comparison, so the faintest smoothed edge of a letter counts as ink too. That makes it
// the strict choice for tests that expect an empty picture.
bool NotWhite(const QColor& C) { return C != QColor(Qt::white); }
// Wants a strong colour, not a tint: red covering 70 percent of a white pixel gives about (255,
// 76, 76) and passes, while half cover gives (255, 128, 128) and fails on green and blue.
bool Reddish(const QColor& C) { return C.red() > 150 && C.green() < 100 && C.blue() < 100; }
bool Bluish(const QColor& C) { return C.blue() > 150 && C.red() < 100 && C.green() < 100; }
// The bar for the main channel is 100 here and not 150 as for red and blue, so that a dark green
// such as (0, 128, 0) still counts.
bool Greenish(const QColor& C) { return C.green() > 100 && C.red() < 100 && C.blue() < 100; }

ByteBuffer RecordOf(TFigure& F) { return F.RecordBytes(); }

// ---------------------------------------------------------------------------
// What a text paints

// Every pixel a text paints lies in its paint extent, turned, stretched,
// spaced, styled or outlined, at two zooms, with its box measured or not:
// the view passes over a text whose extent does not meet the surface.
TEST(Text, PaintsOnlyInsideItsPaintExtent) {
  struct Case {
    const char* Name;
    std::string Text;
    // Width 0 means the natural letter width. Spacing is extra room between characters and may be
    // negative, which pulls them together. Angle is in radians and goes into FAngle2 after the
    // text is made.
    double Height, Width, Spacing, Angle;
    TFontStyles Style;
    bool Outlined;
    const char* Font;
  } Cases[] = {
      {"label", "1.234", 1.5, 0, 0, 0, 0, false, "Tahoma"},
      {"wide letters", "WWMM@@%%", 6, 0, 0, 0, fsBold, false, "Arial"},
      {"turned", "Turned text", 5, 0, 0, kPi / 6, 0, false, "Tahoma"},
      {"upside down", "gjpqy", 6, 0, 0, kPi, fsItalic, false, "Times New Roman"},
      {"downwards", "Down", 5, 0, 0, -kPi / 2, 0, false, "Courier New"},
      {"stretched", "Stretched", 5, 6, 0, 0.3, 0, false, "Arial"},
      {"narrowed", "Narrow", 8, 0.5, 0, 0, 0, false, "Arial"},
      {"spaced", "S p a c e d", 4, 0, 2.5, -0.4, 0, false, "Tahoma"},
      {"pulled together", "together", 6, 0, -1.5, 0, 0, false, "Tahoma"},
      {"outlined", "OUTLINE", 9, 0, 0, 2.0, fsBold, true, "Arial"},
      {"Greek", "\xe1\xe2\xe3 \xc4\xd3", 6, 0, 0, 0, 0, false, "Tahoma"},
  };
  // The scale changes which rows are drawn at all: the label, 1.5 units high, is 1.5 pixels at
  // scale 1 and 4.5 pixels at scale 3.
  for (const double Scale : {1.0, 3.0}) {
    for (const Case& C : Cases) {
      SCOPED_TRACE(std::string(C.Name) + " at " + std::to_string(Scale));
      test::TWideView V(Scale);
      // Character set 161 is used for all rows because the bytes of the Greek row need it; the
      // other rows hold plain ASCII, which reads the same in that set.
      auto T = TText::Create(C.Text, -20, 10, C.Height, C.Width, C.Font, 161, clRed, V.LayerAt(0), 1, &V);
      T->FSpacing = C.Spacing;
      T->FFont.Style = C.Style;
      T->FOutlined = C.Outlined ? 1 : 0;
      // A wide pen for the outlined row makes the stroke reach well beyond the letter shapes, so
      // an extent taken from the letters alone would be too small.
      T->FPenWidth = C.Outlined ? 6 : 1;
      T->FBrushStyle = C.Outlined ? 0 : 1;
      T->FAngle2 = C.Angle;
      // A text too small to be drawn keeps its stale box, so for the label at scale 1 both passes
      // run on an estimated box.
      for (int Draw = 0; Draw < 2; ++Draw) {  // the box stale, then measured
        const test::TExtentProbe P = test::ProbePaintExtent(*T, V);
        // ASSERT leaves the whole test here, since the checks below mean nothing without a finite
        // extent to compare the ink with.
        ASSERT_TRUE(P.Bounded);
        // Ink is demanded just for texts at or above the smallest drawn height. Below it an empty
        // picture is right, and the check of the extent then holds without any ink.
        if (C.Height * Scale >= TText::kMinPixels) {
          EXPECT_GT(P.Ink, 0);
        }
        EXPECT_TRUE(P.Inside()) << "ink " << P.InkBox.left() << "," << P.InkBox.top() << " .. " << P.InkBox.right()
                                << "," << P.InkBox.bottom();
      }
    }
  }
}

// Only the text says so: a class derived from it may paint more.
TEST(Text, ADerivedClassGivesNoPaintExtent) {
  // Overrides nothing and takes over the constructors of TText. Being a subclass is enough to lose
  // the extent, because the text can't know what a subclass would add to the picture.
  class TBigText : public TText {
   public:
    using TText::TText;
  };
  TPaintExtent E;
  auto Plain = MakeText("plain", 0, 0, 5, nullptr);
  EXPECT_TRUE(Plain->GetPaintExtent(E));
  auto Derived = NewFigure<TBigText>(nullptr, 1, nullptr);
  Derived->InitDefaults();
  EXPECT_FALSE(Derived->GetPaintExtent(E));
  // A size that isn't finite must give no extent, as a view that trusted such a box could pass
  // over the text by mistake. Each bad value is tried alone: the height goes back to 5 before the
  // width becomes NaN.
  Plain->FHeight = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(Plain->GetPaintExtent(E));
  Plain->FHeight = 5;
  Plain->FFontWidth = std::nan("");
  EXPECT_FALSE(Plain->GetPaintExtent(E));
}

// ---------------------------------------------------------------------------
// The box

TEST(Text, BoxFromTheExtentRunsAlongTheTextAndDownTheScreen) {
  struct Case {
    const char* Name;
    // 1 puts the origin at the top, so y grows down the screen; 0 puts it at the bottom. Point 4
    // thus lies at y 15 in the first row and at y 5 in the second, though both texts hang down
    // from y 10.
    std::int32_t VertZero;
    double Angle;
    // Divided by the scale to get units: 60 by 10 pixels at 2 per unit are 30 by 5 units, so point
    // 2 lies at x 10 + 30 = 40. Zeros mean nothing was measured, and the estimate 3 x 5 x 0.8 = 12
    // gives x 22.
    double MeasuredW, MeasuredH;  // pixels, at 2 per unit
    TDoublePoint P2, P3, P4;
  } Cases[] = {
      {"origin at the top", 1, 0.0, 60, 10, {40, 10, 0}, {40, 15, 0}, {10, 15, 0}},
      {"origin at the bottom", 0, 0.0, 60, 10, {40, 10, 0}, {40, 5, 0}, {10, 5, 0}},
      {"turned a quarter", 0, kPi / 2, 60, 10, {10, 40, 0}, {15, 40, 0}, {15, 10, 0}},
      // Nothing measured: 3 characters x 5 high x 0.8 wide, 5 high.
      {"estimated", 0, 0.0, 0, 0, {22, 10, 0}, {22, 5, 0}, {10, 5, 0}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    test::TFakeDrawing D;
    // The origin and the scale are set before the text is made, since the box is worked out from
    // both.
    D.VertZero = C.VertZero;
    D.BindScale(2.0);
    auto T = MakeText("ABC", 10, 10, 5.0, &D);
    T->FAngle2 = C.Angle;
    // The extent is put in by hand instead of being measured, so the expected corners don't depend
    // on the fonts of the machine. UpdateBox must come after it.
    T->FTextWidth = C.MeasuredW;
    T->FTextHeight = C.MeasuredH;
    T->UpdateBox();
    ExpectPoint(T->ReadPoint(1), 10, 10);
    ExpectPoint(T->ReadPoint(2), C.P2.x, C.P2.y);
    ExpectPoint(T->ReadPoint(3), C.P3.x, C.P3.y);
    ExpectPoint(T->ReadPoint(4), C.P4.x, C.P4.y);
    // The reference points of a text number its corners the same way as its stored points.
    ExpectPoint(T->GetRefPoint(3), C.P3.x, C.P3.y);
  }
}

TEST(Text, DrawingMeasuresTheBoxOrEstimatesItBelowFourPixels) {
  struct Case {
    const char* Name;
    double Height;  // units, 2 pixels each
    bool Drawn;
  } Cases[] = {{"20 units", 20.0, true}, {"3 pixels", 1.5, false}};
  // At 2 pixels per unit the first text is 40 pixels high and the second 3, one on each side of
  // the four pixel limit.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    test::TViewDrawing V;
    auto T = MakeText("HE", 10, 80, C.Height, &V);
    T->DrawFigure(V.View, 0);
    const TInk Ink = InkOf(V, NotWhite);
    double MaxX = 0, MaxY = 0, MinX = 0, MinY = 0;
    // The out parameters come with both maxima first and then both minima; swapping them compiles
    // without a word.
    T->GetBounds(MaxX, MaxY, MinX, MinY);
    if (C.Drawn) {
      EXPECT_GT(Ink.Count, 50);
      // A drawn text leaves its box measured, so the flag is down and the bounds read above are
      // those of the real letters.
      EXPECT_EQ(T->FBoundsStale, 0);
      // The box is the measured cell: the ink lies inside it, the cell as high as the text.
      EXPECT_NEAR(MaxY - MinY, C.Height, 1.0);
      EXPECT_GE(Ink.Box.left(), 2 * MinX - 1);
      EXPECT_LE(Ink.Box.right(), 2 * MaxX + 1);
      // The view turns y over: pixel row = 200 - 2 x Y. The top edge MaxY is therefore the
      // smallest row, for example Y 80 is row 40. One pixel of slack covers rounding.
      EXPECT_GE(Ink.Box.top(), 200 - 2 * MaxY - 1);
      EXPECT_LE(Ink.Box.bottom(), 200 - 2 * MinY + 1);
    } else {
      EXPECT_EQ(Ink.Count, 0);
      EXPECT_EQ(T->FBoundsStale, 1);  // estimated again at the next drawing
      // The estimate is characters x height x 0.8, here 2 x 1.5 x 0.8 = 2.4 units wide.
      EXPECT_DOUBLE_EQ(MaxX - MinX, 2 * C.Height * 0.8);
      EXPECT_DOUBLE_EQ(MaxY - MinY, C.Height);
    }
  }
}

// ---------------------------------------------------------------------------
// Grips, drags and transformations

TEST(Text, SpacingGripIsTheRedGripOfIndexFour) {
  for (std::uint8_t Keep : {0, 1}) {
    SCOPED_TRACE(Keep ? "keep ratio" : "free");
    test::TFakeDrawing D;
    auto T = MakeText("AB", 10, 10, 5.0, &D);
    // Set before SelectFigure, because the grips are made on selection and their number depends on
    // this flag.
    T->FKeepRatio = Keep;
    T->SelectFigure();
    EXPECT_EQ(T->FGrips.size(), Keep ? 5u : 8u);
    int Spacing = 0;
    // The grip is looked up by its index: its kind is the same gkBoxPoint that box grips use, so
    // the kind can't tell it apart.
    for (TModPoint* G : T->FGrips)
      if (G->FIndex == 4) {
        ++Spacing;
        EXPECT_EQ(G->FShape, 4);
        EXPECT_EQ(G->FColor, clRed);
        EXPECT_EQ(G->FKind, gkBoxPoint);
      }
    EXPECT_EQ(Spacing, 1);
  }
}

TEST(Text, SpacingGripSharesTheWidthOutBetweenTheCharacters) {
  // The box is 30 units wide and the drag to x 46 adds 6, shared among the gaps between
  // characters: one gap in "AB" gives 6, two in "ABC" give 3. A single character has no gap, so
  // its spacing stays 0 and nothing is divided by zero.
  struct Case {
    const char* Text;
    double Spacing;
  } Cases[] = {{"A", 0.0}, {"AB", 6.0}, {"ABC", 3.0}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    test::TFakeDrawing D;
    auto T = MakeText(C.Text, 10, 10, 5.0, &D);
    const TDoublePoint Box[4] = {{10, 10, 0}, {40, 10, 0}, {40, 5, 0}, {10, 5, 0}};
    // Points count from 1, hence i + 1. The corners are fixed by hand so that the width before the
    // drag is exactly 30.
    for (int i = 0; i < 4; ++i) T->SetBothPoints(i + 1, Box[i]);
    T->SelectFigure();
    TModPoint* Grip = nullptr;
    for (TModPoint* G : T->FGrips)
      if (G->FIndex == 4) Grip = G;
    ASSERT_NE(Grip, nullptr);
    // The preview works with this copy while the figure waits for the drop. Preview and drop get
    // the same position, in the order in which the editor makes the calls.
    auto Copy = T->MakeEditCopy();
    ASSERT_NE(Copy, nullptr);
    T->GripDragPreview(&D, Grip, Copy.get(), 46, 7, 0);
    T->GripDragDone(&D, Grip, Copy.get(), 46, 7, 0);
    EXPECT_DOUBLE_EQ(T->FSpacing, C.Spacing);
    // The pointer's y of 7 is ignored: point 2 slides along the baseline and stays at y 10.
    ExpectPoint(T->ReadPoint(2), 46, 10);
    // The new spacing changes the measured extent, so the box has to be measured again at the next
    // drawing.
    EXPECT_EQ(T->FBoundsStale, 1);
  }
}

TEST(Text, CornerDragAndScalingRefitTheFontToTheBox) {
  test::TViewDrawing V;
  auto T = MakeText("ABCD", 10, 50, 5.0, &V);
  T->DrawFigure(V.View, 0);
  // Read after the first drawing, when the box is measured. Before that it could be an estimate,
  // and the comparison with the scaled width would be off.
  const double W0 = T->ReadPoint(2).x - T->ReadPoint(1).x;
  T->ScaleAbout(T->ReadPoint(1), 2.0, 2.0);
  EXPECT_NEAR(T->FHeight, 10.0, 0.6);  // the height is the side 1-4 of the box (a measured cell)
  EXPECT_GT(T->FFontWidth, 0.0);        // the widest whole-pixel width that fits
  // Draws again so that the box is measured with the refitted font. The width may miss the doubled
  // box on the short side, since the font width goes in whole pixels, but may pass it by no more
  // than half a unit, which is one pixel.
  T->DrawFigure(V.View, 0);
  EXPECT_LE(T->ReadPoint(2).x - T->ReadPoint(1).x, 2 * W0 + 0.5);
  EXPECT_GT(T->ReadPoint(2).x - T->ReadPoint(1).x, 1.5 * W0);
}

TEST(Text, RotationTurnsTheBaselineAndMirroringLeavesTheText) {
  test::TFakeDrawing D;
  auto T = MakeText("AB", 10, 10, 5.0, &D);
  const TDoublePoint Box[4] = {{10, 10, 0}, {30, 10, 0}, {30, 5, 0}, {10, 5, 0}};
  for (int i = 0; i < 4; ++i) T->SetBothPoints(i + 1, Box[i]);
  // A quarter turn about (10, 10) takes the corner (30, 10) to (10, 30), and the angle of the text
  // follows the box.
  T->RotateAbout(DoublePoint(10, 10), kPi / 2);
  EXPECT_NEAR(T->FAngle2, kPi / 2, 1e-12);
  ExpectPoint(T->ReadPoint(2), 10, 30);
  // Mirroring about the y axis would send x 10 to -10. The corner stays at 10 because a text is
  // left as it is instead of being written backwards.
  T->MirrorAbout(DoublePoint(0, 0), DoublePoint(0, 10));
  ExpectPoint(T->ReadPoint(2), 10, 30);
}

// ---------------------------------------------------------------------------
// Drawing

TEST(Text, OutlinedLettersAreAStrokedAndFilledPath) {
  test::TViewDrawing V;
  // The text colour strokes the outline and the brush colour fills it, so two different colours
  // let the test count stroke and fill apart.
  auto T = MakeText("O", 10, 80, 20.0, &V, clBlue);  // 40 pixels high
  T->FOutlined = 1;
  T->FBrushStyle = bsSolid;
  T->FBrushColor = clRed;
  T->DrawFigure(V.View, 0);
  const TInk Red = InkOf(V, Reddish);
  const TInk Blue = InkOf(V, Bluish);
  EXPECT_GT(Red.Count, 100);  // the ring between the outlines is filled
  EXPECT_GT(Blue.Count, 50);  // and stroked
  // The counter of the O stays empty.
  const QPoint Middle = Red.Box.center();
  // The red ring surrounds the hole of the letter, so the middle of its bounding box falls into
  // the hole. A path filled without regard to the inner contour would be red here.
  EXPECT_EQ(V.At(Middle.x(), Middle.y()), QColor(Qt::white));

  // Inside a combined group the letters go into the group's path: nothing is drawn here.
  test::TViewDrawing W;
  // Built like T above except for FPathMember, so the missing fill can come from that flag alone.
  auto M = MakeText("O", 10, 80, 20.0, &W, clBlue);
  M->FOutlined = 1;
  M->FBrushStyle = bsSolid;
  M->FBrushColor = clRed;
  M->FPathMember = 1;
  M->DrawFigure(W.View, 0);
  EXPECT_EQ(InkOf(W, Reddish).Count, 0);
}

TEST(Text, ByLayerTextColourPlainAndOutlined) {
  for (std::uint8_t Outlined : {0, 1}) {
    SCOPED_TRACE(Outlined ? "outlined" : "plain");
    test::TViewDrawing V;
    // The layer's text and pen colours differ on purpose: a text by layer must take the text
    // colour in both modes, even though it keeps its own colour in FPenColor.
    V.Layer.FTextColor = clGreen;
    V.Layer.FPenColor = clRed;
    auto T = MakeText("H", 10, 80, 20.0, &V, kByLayerColor);
    T->FOutlined = Outlined;
    T->DrawFigure(V.View, 0);
    EXPECT_GT(InkOf(V, Greenish).Count, 20);
    EXPECT_EQ(InkOf(V, Reddish).Count, 0);
  }
}

TEST(Text, RubberBandIsATraceOfItsBoxAndClosesAtOnce) {
  auto Band = TText::Class().CreateRubberBand(10, 20);
  ASSERT_NE(Band, nullptr);
  EXPECT_EQ(Band->FPermanent, 0);
  EXPECT_EQ(Band->FLayer, nullptr);
  // One click completes the band, as a text needs no second point.
  EXPECT_TRUE(Band->RubberBandClick(1, 10, 20));
  test::TViewDrawing V;
  Band->DrawFigure(V.View, 0);
  Band->DrawFigure(V.View, 0);
  EXPECT_EQ(InkOf(V, NotWhite).Count, 0);  // xor: drawn twice, gone
}

// ---------------------------------------------------------------------------
// Prompts, values and menus

TEST(Text, ToolAsksForTheTextAndCancelMakesNone) {
  test::TFakeDrawing D;
  // Values unlike those MakeText uses, so that each check below shows the tool took the setting
  // from the drawing.
  D.DefaultValues.Font.Name = "Courier New";
  D.DefaultValues.Font.Style = fsItalic;
  D.DefaultValues.Font.Color = clBlue;
  D.DefaultValues.Font.Charset = GREEK_CHARSET;
  D.DefaultValues.TextHeight = 3.5;
  TScriptedPrompts Prompts;
  // Declared after Prompts and so destroyed before it: the scope ends while the prompts it refers
  // to still exist.
  TScopedUserPrompts Scope(Prompts);
  auto Band = TText::Class().CreateRubberBand(10, 20);
  // The answer is queued before the call that asks for it, since the prompt is answered on the
  // spot.
  Prompts.AnswerText(QString::fromUtf8("Σ1"));
  auto F = TText::Class().CreateFromRubberBand(&D, D.LayerAt(0), *Band);
  ASSERT_NE(F, nullptr);
  auto& T = dynamic_cast<TText&>(*F);
  // Two literals side by side, because a hex escape takes in every hex digit that follows: "\xD31"
  // would be read as one number and not as a letter and a 1. The answer comes in as Unicode and is
  // stored in the code page of the font's character set.
  EXPECT_EQ(T.FText, "\xD3" "1");  // Greek capital sigma in code page 1253
  EXPECT_EQ(T.FFont.Name, "Courier New");
  EXPECT_EQ(T.FFont.Style, fsItalic);
  // The font colour of the drawing ends up in the pen colour, which is where a text keeps its
  // colour.
  EXPECT_EQ(T.FPenColor, clBlue);
  EXPECT_DOUBLE_EQ(T.FHeight, 3.5);
  EXPECT_DOUBLE_EQ(T.FFontWidth, 0.0);
  ExpectPoint(T.ReadPoint(1), 10, 20);
  ASSERT_EQ(Prompts.Calls().size(), 1u);
  EXPECT_EQ(Prompts.Calls()[0].Caption, "Text Tool");
  EXPECT_EQ(Prompts.Calls()[0].Text, "Enter Text");
  EXPECT_EQ(Prompts.Calls()[0].Initial, "");

  // A cancelled prompt gives a null figure, so callers must check the result before adding it to a
  // drawing.
  Prompts.AnswerCancel();
  EXPECT_EQ(TText::Class().CreateFromRubberBand(&D, D.LayerAt(0), *Band), nullptr);
}

TEST(Text, EditPromptsShowTheTextAndCancelKeepsIt) {
  test::TFakeDrawing D;
  TScriptedPrompts Prompts;
  TScopedUserPrompts Scope(Prompts);
  auto T = MakeText("old", 10, 10, 5.0, &D);
  auto P = TTextPanel::Create(DoublePoint(0, 0), DoublePoint(20, 10), D.LayerAt(0), 1, &D);
  P->FText = "one\r\ntwo";
  // Cleared by hand, so that the flag found set at the end must come from the edit.
  T->FBoundsStale = 0;
  Prompts.AnswerText("new");
  Prompts.AnswerText("three");
  EXPECT_TRUE(T->EditFigure());
  EXPECT_TRUE(P->EditFigure());
  // Answers are used in the order queued: the text and the panel first get their new contents,
  // then one cancel each.
  Prompts.AnswerCancel();
  Prompts.AnswerCancel();
  EXPECT_FALSE(T->EditFigure());
  EXPECT_FALSE(P->EditFigure());
  EXPECT_EQ(T->FText, "new");
  EXPECT_EQ(T->FBoundsStale, 1);
  EXPECT_EQ(P->FText, "three");
  const auto& Calls = Prompts.Calls();
  // Cancelled prompts are recorded as well, which makes four calls for two edits.
  ASSERT_EQ(Calls.size(), 4u);
  EXPECT_EQ(Calls[0].Caption, "Text Tool");
  EXPECT_EQ(Calls[0].Text, "Enter New Text");
  EXPECT_EQ(Calls[0].Initial, "old");
  // The panel holds several lines, so it asks with a memo. Its CR LF breaks reach the prompt
  // unchanged.
  EXPECT_EQ(Calls[1].InputKind, TInputKind::Memo);
  EXPECT_EQ(Calls[1].Caption, "Text Panel Content");
  EXPECT_EQ(Calls[1].Text, "Type Text");
  EXPECT_EQ(Calls[1].Initial, "one\r\ntwo");
}

TEST(Text, TextValuesByCode) {
  // Each code uses one of the value columns and ignores the rest: codes 6 and 7 the text, 8 to 10
  // the number, 11 the whole style set, and 12 to 15 the flag, which switches a single style bit.
  struct Case {
    std::int32_t Code;
    std::string Text;
    std::int32_t Flag, Style;
    // Also carries whole values. A character set is rounded and not cut off, so 160.6 becomes 161.
    double Number;
    std::function<void(const TText&)> Check;
    // Whether the change must mark the box for measuring again. Colour has no effect on size, and
    // an unknown code changes nothing, so those two leave the box valid.
    bool Stale;
  } Cases[] = {
      {6, "abc", 0, 0, 0, [](const TText& T) { EXPECT_EQ(T.FText, "abc"); }, true},
      {7, "Tahoma", 0, 0, 0, [](const TText& T) { EXPECT_EQ(T.FFont.Name, "Tahoma"); }, true},
      {8, "", 0, 0, 7.5, [](const TText& T) { EXPECT_DOUBLE_EQ(T.FHeight, 7.5); }, true},
      {9, "", 0, 0, 160.6, [](const TText& T) { EXPECT_EQ(T.FFont.Charset, 161); }, true},
      {10, "", 0, 0, 255, [](const TText& T) {
         // 255 is pure red because a TColor keeps red in its lowest byte. Font and pen colour are
         // set together so that they can't drift apart.
         EXPECT_EQ(T.FFont.Color, clRed);
         EXPECT_EQ(T.FPenColor, clRed);
       }, false},
      {11, "", 0, fsBold | fsUnderline, 0, [](const TText& T) { EXPECT_EQ(T.FFont.Style, fsBold | fsUnderline); },
       true},
      {12, "", 1, 0, 0, [](const TText& T) { EXPECT_EQ(T.FFont.Style, fsBold | fsItalic); }, true},
      {13, "", 0, 0, 0, [](const TText& T) { EXPECT_EQ(T.FFont.Style, 0); }, true},
      {14, "", 1, 0, 0, [](const TText& T) { EXPECT_EQ(T.FFont.Style, fsItalic | fsUnderline); }, true},
      {15, "", 1, 0, 0, [](const TText& T) { EXPECT_EQ(T.FFont.Style, fsItalic | fsStrikeOut); }, true},
      {99, "", 1, 0, 0, [](const TText& T) { EXPECT_EQ(T.FFont.Style, fsItalic); }, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Code);
    test::TFakeDrawing D;
    auto T = MakeText("x", 0, 0, 5.0, &D);
    // Starting from italic shows that the flag codes touch one bit: bold is added beside italic by
    // code 12, and code 13 with flag 0 takes italic away.
    T->FFont.Style = fsItalic;
    T->FBoundsStale = 0;
    T->SetTextValue(C.Code, C.Text, C.Flag, C.Style, C.Number);
    C.Check(*T);
    EXPECT_EQ(T->FBoundsStale, C.Stale ? 1 : 0);
  }
}

TEST(Text, MenusOfTextAndPanel) {
  test::TFakeDrawing D;
  auto T = MakeText("x", 0, 0, 5.0, &D);
  // Width and spacing start away from 0, so that the first two commands have something to reset.
  T->FFontWidth = 2.0;
  T->FSpacing = 1.0;
  TFigureMenu Menu;
  // Passed by reference and moved past the tags used: three items take 100 to 102 and leave 103
  // for whoever adds items next.
  std::int32_t Tag = 100;
  T->AddMenuItems(&Menu, Tag);
  EXPECT_EQ(Tag, 103);
  const auto Items = Menu.actions();
  ASSERT_EQ(Items.size(), 3);
  EXPECT_EQ(Items[0]->text(), "Aspect Ratio");
  EXPECT_EQ(Items[1]->text(), "Default Spacing");
  EXPECT_EQ(Items[2]->text(), "Outlined");
  EXPECT_FALSE(Items[2]->isChecked());
  EXPECT_EQ(Items[2]->data().toInt(), 102);
  T->FBoundsStale = 0;
  // A command is the tag its item carries, so it makes sense only with the starting tag given to
  // AddMenuItems before.
  T->MenuCommand(100);
  T->MenuCommand(101);
  T->MenuCommand(102);
  EXPECT_DOUBLE_EQ(T->FFontWidth, 0.0);
  EXPECT_DOUBLE_EQ(T->FSpacing, 0.0);
  EXPECT_EQ(T->FOutlined, 1);
  EXPECT_EQ(T->FBoundsStale, 1);

  auto P = TTextPanel::Create(DoublePoint(0, 0), DoublePoint(20, 10), D.LayerAt(0), 1, &D);
  TFigureMenu PanelMenu;
  Tag = 200;
  P->AddMenuItems(&PanelMenu, Tag);
  // The parent item takes 200 and the nine alignments 201 to 209. Alignment n thus has tag 201 +
  // n, and tag 208 chooses alignment 7. Adding an item to this menu shifts those numbers.
  EXPECT_EQ(Tag, 210);
  ASSERT_EQ(PanelMenu.actions().size(), 1);
  QAction* Parent = PanelMenu.actions()[0];
  EXPECT_EQ(Parent->text(), "Text Alignment");
  ASSERT_NE(PanelMenu.submenu(Parent), nullptr);
  const auto Sub = PanelMenu.submenu(Parent)->actions();
  ASSERT_EQ(Sub.size(), 9);
  EXPECT_EQ(Sub[0]->text(), "Text Top Left");
  EXPECT_EQ(Sub[8]->text(), "Text Bottom Right");
  EXPECT_TRUE(Sub[4]->isChecked());  // middle centre, the default
  EXPECT_EQ(Sub[7]->data().toInt(), 208);
  P->MenuCommand(208);
  EXPECT_EQ(P->FAlignment, 7);
  P->MenuCommand(200);  // the parent item chooses nothing
  EXPECT_EQ(P->FAlignment, 7);
}

// ---------------------------------------------------------------------------
// Text panel

TEST(TextPanel, EachAlignmentPutsTheTextInItsThirdOfTheBox) {
  // The number of an alignment is row x 3 + column: 5 is row 1, column 2, the middle right.
  for (std::uint8_t A = 0; A <= 8; ++A) {
    SCOPED_TRACE(kTextAlignmentNames[A]);
    test::TViewDrawing V;
    // The box spans pixels 20..180 both ways: thirds end at 73 and 127.
    auto P = TTextPanel::Create(DoublePoint(10, 90), DoublePoint(90, 10), &V.Layer, 1, &V);
    P->FText = "Ab";
    P->FHeight = 8.0;
    P->FFont.Name = "Arial";
    P->FAlignment = A;
    P->DrawFigure(V.View, 0);
    const TInk Ink = InkOf(V, NotWhite);
    ASSERT_GT(Ink.Count, 20);
    const QPoint C = Ink.Box.center();
    // Whole-number division turns a pixel into a third of the 160 pixel box: x 73 gives 159 / 160
    // = 0, x 74 gives 162 / 160 = 1.
    const int Column = (C.x() - 20) * 3 / 160, Row = (C.y() - 20) * 3 / 160;
    EXPECT_EQ(Column, A % 3);
    EXPECT_EQ(Row, A / 3);
  }
}

TEST(TextPanel, DrawingForcesNoOutlineAndNoFillIntoTheRecord) {
  test::TViewDrawing V;
  auto P = TTextPanel::Create(DoublePoint(10, 90), DoublePoint(90, 10), &V.Layer, 1, &V);
  // Set to an outline and a yellow fill that must not survive, neither in the picture nor in the
  // record.
  P->FPenStyle = 0;
  P->FBrushStyle = 0;
  P->FBrushColor = clYellow;
  P->DrawFigure(V.View, 0);
  EXPECT_EQ(InkOf(V, [](const QColor& C) { return C == QColor(Qt::yellow); }).Count, 0);
  // Taken after the drawing, and reads back pen style 5 and brush style 1 in place of the zeros
  // set above.
  const ByteBuffer R = RecordOf(*P);
  auto Back = ReadFigureRecord(ByteSpan(R.data(), R.size()), nullptr, 1, &V);
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(Back->FPenStyle, 5);
  EXPECT_EQ(Back->FBrushStyle, 1);
  // The box is hit inside, where nothing is drawn.
  EXPECT_TRUE(P->HitTest(50, 50));
  // The box ends at x 90, so a point at 95 misses: the hit area is the box itself and not some
  // larger margin.
  EXPECT_FALSE(P->HitTest(95, 50));
}

TEST(TextPanel, ColourSetByCodeTenSurvivesTheRecord) {
  test::TViewDrawing V;
  // Must be set before Create, which copies it into the panel.
  V.D.Font.Color = clBlue;  // a new panel takes the drawing's font colour...
  auto P = TTextPanel::Create(DoublePoint(10, 90), DoublePoint(90, 10), &V.Layer, 1, &V);
  EXPECT_EQ(P->FPenColor, clBlue);  // ...and keeps it as its pen colour from the start
  P->FText = "Red";
  P->FHeight = 10.0;
  P->SetTextValue(10, {}, 0, 0, clRed);
  const ByteBuffer R = RecordOf(*P);
  auto Back = ReadFigureRecord(ByteSpan(R.data(), R.size()), nullptr, 1, &V);
  ASSERT_NE(Back, nullptr);
  // The figure read back is drawn, not the original. The drawing's font colour is still blue, so a
  // panel that lost its own colour on the way through the record would show up as blue ink.
  Back->DrawFigure(V.View, 0);
  EXPECT_GT(InkOf(V, Reddish).Count, 30);
  EXPECT_EQ(InkOf(V, Bluish).Count, 0);
}

TEST(TextPanel, DefaultsFromTheDrawingAndNoCopy) {
  test::TFakeDrawing D;
  D.DefaultValues.Font.Name = "Courier New";
  D.DefaultValues.Font.Style = fsBold;
  D.DefaultValues.TextHeight = 4.0;
  // Asks for a figure that isn't permanent, by the 0 before the drawing, and still gets a
  // permanent one.
  auto P = TTextPanel::Create(DoublePoint(0, 0), DoublePoint(20, 10), D.LayerAt(0), 0, &D);
  EXPECT_EQ(P->FPermanent, 1);  // a panel is never a band
  EXPECT_EQ(P->FText, "TextPanel" + std::to_string(P->FHandle));
  EXPECT_EQ(P->FFont.Name, "Courier New");
  EXPECT_EQ(P->FFont.Style, fsBold);
  EXPECT_DOUBLE_EQ(P->FHeight, 4.0);
  EXPECT_EQ(P->FAlignment, 4);
  EXPECT_EQ(P->GetTypeName(), "TTextPanel");
  // A panel has no copy, so code that clones figures must be ready for null.
  EXPECT_EQ(P->CloneFigure(), nullptr);
  // A record holds only the bits it stores, whatever the drawing's font.
  P->FFont.Style = fsItalic;
  const ByteBuffer R = RecordOf(*P);
  auto Back = ReadFigureRecord(ByteSpan(R.data(), R.size()), nullptr, 1, &D);
  ASSERT_NE(Back, nullptr);
  // The drawing's default style is bold. Reading must replace that with the stored bits and not
  // add to it, or the result would be bold and italic.
  EXPECT_EQ(dynamic_cast<TTextPanel&>(*Back).FFont.Style, fsItalic);
}

// ---------------------------------------------------------------------------
// Records

TEST(TextRecord, MatchesTheHandBuiltRecord) {
  test::TFakeDrawing D;
  const ByteBuffer Fixture = test::LoadHexFixture("ttext_record.hex");
  auto F = ReadFigureRecord(ByteSpan(Fixture.data(), Fixture.size()), nullptr, 1, &D);
  ASSERT_NE(F, nullptr);
  auto& T = dynamic_cast<TText&>(*F);
  EXPECT_EQ(T.FText, "Hi");
  EXPECT_EQ(T.FFont.Name, "Arial");
  EXPECT_EQ(T.FFont.Style, fsBold);
  EXPECT_EQ(T.FFont.Charset, GREEK_CHARSET);
  EXPECT_EQ(T.FPenColor, clBlue);
  EXPECT_DOUBLE_EQ(T.FHeight, 2.5);
  EXPECT_DOUBLE_EQ(T.FSpacing, 0.5);
  EXPECT_EQ(T.FOutlined, 1);
  ExpectPoint(T.ReadPoint(3), 14, 17.5);
  // Writing gives back the fixture byte for byte, so a change to the tags, their order or their
  // number formats shows here even when reading still works.
  EXPECT_EQ(RecordOf(T), Fixture);
}

// A TText record of the base part and then the class items Tags writes.
ByteBuffer TextRecordWith(const std::function<void(TMemoryStream&)>& Tags) {
  // Height 0 and an empty text, so that the heights and widths the cases expect can come only from
  // the items written by Tags.
  auto T = MakeText("", 0, 0, 0.0, nullptr);
  TMemoryStream S;
  // The qualified call skips the virtual override: it writes the base part alone, without the
  // items TText would add and which would mix with those of the case.
  T->TFigure::WriteRecord(S);
  Tags(S);
  return S.TakeBytes();
}

TEST(TextRecord, OlderHeightAndWidthTagsInStreamOrder) {
  struct Case {
    const char* Name;
    std::function<void(TMemoryStream&)> Tags;
    // Tag 20 holds the height in tenths, so 50 is 5.0. Tag 220 is a ratio applied to the height
    // read so far: 0.5 after height 5.0 gives 2.5, but before any height it gives 0. A negative
    // value is the width with its sign turned, so -3.0 gives 3.0.
    double Height, Width;
  } Cases[] = {
      {"tenths then ratio", [](TMemoryStream& S) { WriteTaggedInt32(20, S, 50); WriteTaggedDouble(220, S, 0.5); },
       5.0, 2.5},
      {"ratio before the height", [](TMemoryStream& S) { WriteTaggedDouble(220, S, 0.5); WriteTaggedDouble(221, S, 5.0); },
       5.0, 0.0},
      {"negative: the width itself", [](TMemoryStream& S) { WriteTaggedDouble(221, S, 5.0); WriteTaggedDouble(220, S, -3.0); },
       5.0, 3.0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const ByteBuffer R = TextRecordWith(C.Tags);
    auto F = ReadFigureRecord(ByteSpan(R.data(), R.size()), nullptr, 1, nullptr);
    ASSERT_NE(F, nullptr);
    auto& T = dynamic_cast<TText&>(*F);
    EXPECT_DOUBLE_EQ(T.FHeight, C.Height);
    EXPECT_DOUBLE_EQ(T.FFontWidth, C.Width);
    EXPECT_EQ(T.FFont.Charset, DEFAULT_CHARSET);  // no character set stored: the default
  }
}

TEST(TextRecord, GreekTextKeepsItsCharacterSet) {
  test::TFakeDrawing D;
  auto T = TText::Create("\xC1\xE2", 0, 0, 5.0, 0.0, "Arial", GREEK_CHARSET, clBlack, D.LayerAt(0), 1, &D);
  auto P = TTextPanel::Create(DoublePoint(0, 0), DoublePoint(20, 10), D.LayerAt(0), 1, &D);
  P->FFont.Charset = GREEK_CHARSET;
  // Plain pointers for the loop only; T and P keep ownership and outlive it.
  for (TFigure* F : std::initializer_list<TFigure*>{T.get(), P.get()}) {
    SCOPED_TRACE(F->ClassName());
    const ByteBuffer R = RecordOf(*F);
    auto Back = ReadFigureRecord(ByteSpan(R.data(), R.size()), nullptr, 1, &D);
    ASSERT_NE(Back, nullptr);
    // A panel isn't a TText, so the first cast is null for it and the font is taken from the other
    // type.
    const TFont& Font =
        dynamic_cast<TText*>(Back.get()) ? dynamic_cast<TText&>(*Back).FFont : dynamic_cast<TTextPanel&>(*Back).FFont;
    EXPECT_EQ(Font.Charset, GREEK_CHARSET);
  }
}

TEST(TextRecord, ReadInPlaceClearsStylesAndOutlineItDoesNotStore) {
  // An undo step rewinds a figure to its record: bits that were set since go.
  test::TFakeDrawing D;
  auto T = MakeText("x", 0, 0, 5.0, &D);
  // Taken while style and outline are still clear, so rewinding must switch bits off, not just on.
  const ByteBuffer Plain = RecordOf(*T);
  T->FFont.Style = fsBold | fsItalic;
  T->FOutlined = 1;
  // Reads straight from the bytes of Plain, which must stay alive and unchanged until the read is
  // done.
  TByteReader R(ByteSpan(Plain.data(), Plain.size()));
  std::string Name;
  // A record begins with its class name. ReadFigureBase expects the reader to stand after it, so
  // the name has to be taken off first.
  ReadStreamString(R, Name);
  T->ReadFigureBase(R);
  EXPECT_EQ(T->FFont.Style, 0);
  EXPECT_EQ(T->FOutlined, 0);
}

// ---------------------------------------------------------------------------
// Outlines

TEST(TextOutline, ContoursBecomeClosedPolylinesOfTheFontsSegments) {
  // "O" has an outer and an inner contour and only curves; "L" has a single contour of straight
  // sides. Together they cover both segment kinds.
  struct Case {
    const char* Text;
    std::size_t Contours;
    bool Curves;
  } Cases[] = {{"O", 2, true}, {"L", 1, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    test::TViewDrawing V;
    auto T = MakeText(C.Text, 10, 80, 20.0, &V, clBlue);
    auto F = T->ExplodeFigure();
    ASSERT_NE(F, nullptr);
    auto* G = dynamic_cast<TFigureGrp*>(F.get());
    ASSERT_NE(G, nullptr);
    ASSERT_EQ(G->FMembers.size(), C.Contours);
    for (const auto& M : G->FMembers) {
      auto* P = dynamic_cast<TPolyline*>(M.get());
      ASSERT_NE(P, nullptr);
      EXPECT_EQ(P->FClosed, 1);
      EXPECT_EQ(P->FPenColor, clBlue);
      EXPECT_EQ(P->FLayer, &V.Layer);
      EXPECT_GE(P->FPointCount, 4);
      // Segments count from 1 up to the number of points, because a closed polyline has one more
      // segment, from its last point back to the first.
      for (std::int32_t i = 1; i <= P->FPointCount; ++i)
        EXPECT_EQ(P->GetSegmentKind(i), C.Curves ? TPlSegment::skCurve : TPlSegment::skLinear) << "segment " << i;
    }
  }
}

TEST(TextOutline, OutlinesLieWithinTheTextsBox) {
  test::TViewDrawing V;
  auto T = MakeText("LO", 10, 80, 20.0, &V);
  // Drawn first so that the bounds are measured; an estimated box is only a rough guess at the
  // width and could cut the letters off.
  T->DrawFigure(V.View, 0);
  double MaxX = 0, MaxY = 0, MinX = 0, MinY = 0;
  T->GetBounds(MaxX, MaxY, MinX, MinY);
  auto F = T->ExplodeFigure();
  ASSERT_NE(F, nullptr);
  const double Px = 0.5;  // 1 pixel at 2 pixels per unit
  for (const auto& M : dynamic_cast<TFigureGrp&>(*F).FMembers)
    for (std::int32_t i = 1; i <= M->FPointCount; ++i) {
      const TDoublePoint P = M->ReadPoint(i);
      EXPECT_GE(P.x, MinX - Px);
      EXPECT_LE(P.x, MaxX + Px);
      EXPECT_GE(P.y, MinY - Px);
      EXPECT_LE(P.y, MaxY + Px);
    }
  // Nothing of the conversion shows on the picture.
  test::TViewDrawing W;
  // Uses a fresh view, since V already shows the text drawn above. U is converted without being
  // drawn, so any ink would come from the conversion.
  auto U = MakeText("LO", 10, 80, 20.0, &W);
  EXPECT_NE(U->ExplodeFigure(), nullptr);
  EXPECT_EQ(InkOf(W, NotWhite).Count, 0);
}

TEST(TextOutline, NoneBelowFourPixelsOrWithoutADrawing) {
  test::TViewDrawing V;
  // 1.5 units are 3 pixels at this view's scale, too small to be drawn and so too small to
  // convert. All three cases give null and not an empty group.
  EXPECT_EQ(MakeText("O", 10, 80, 1.5, &V)->ExplodeFigure(), nullptr);
  EXPECT_EQ(MakeText("O", 10, 80, 20.0, nullptr)->ExplodeFigure(), nullptr);
  EXPECT_EQ(MakeText("", 10, 80, 20.0, &V)->ExplodeFigure(), nullptr);
}

}  // namespace
}  // namespace orv

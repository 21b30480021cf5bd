// Rich-text box: the stored RTF kept byte for byte in records and copies,
// the side flags and brush a record reads back, what the box draws (probes on
// a 2 px per unit view, at two zooms and mirrored) and editing through the
// drawing's rich-text editor.
#include "cad/figures/rich_text.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "cad/figures/layer.h"
#include "tests/cad/figures/fake_drawing.h"
#include "tests/cad/figures/installed_figures.h"
#include "tests/cad/figures/view_drawing.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

const test::TInstalledFigures<TRectangle, TRichText> kInstalled;

// Written the way a rich-edit control writes, not the way our writer does.
const std::string kForeignRtf =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
    "\\viewkind4\\uc1\\pard\\lang1033\\f0\\fs48 WW\\b WW\\b0\\par\r\n}\r\n";

std::unique_ptr<TRichText> Box(IDrawingServices& D, TLayer* Layer, const std::string& Rtf = kForeignRtf) {
  auto F = TRichText::CreateBox(1, 10, 90, 90, 10, 0, clBlack, 1, clWhite, Layer, 1, &D);
  F->SetRtf(Rtf);
  return F;
}

// Rows and columns holding dark ink (text), as a box; empty when none.
QRect InkBox(test::TViewDrawing& D) {
  D.At(0, 0);  // ends the painter
  QRect R;
  for (int y = 0; y < D.Image.height(); ++y)
    for (int x = 0; x < D.Image.width(); ++x)
      if (const QRgb P = D.Image.pixel(x, y); std::max({qRed(P), qGreen(P), qBlue(P)}) < 100) R |= QRect(x, y, 1, 1);
  return R;
}

TEST(RichText, RecordKeepsTheStoredBytesAndReadsDefaultSideFlags) {
  test::TViewDrawing D;
  auto F = Box(D, &D.Layer);
  F->FShowFrame = 0;
  // As read from a file: the brush is the default one (see below).
  F->FBrushStyle = -1;
  F->FBrushColor = kUnsetColor;
  const ByteBuffer Bytes = F->RecordBytes();
  auto R = ReadFigureRecord(ByteSpan(Bytes), &D.Layer, 1, &D);
  auto* Back = dynamic_cast<TRichText*>(R.get());
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(Back->Rtf(), kForeignRtf);
  EXPECT_EQ(Back->FShowFrame, 0);
  EXPECT_EQ(Back->RecordBytes(), Bytes);
  EXPECT_EQ(Back->Document().toPlainText(), "WWWW");

  // The rectangle's tags are not the box's: whatever was written, side flags
  // and brush read back as the defaults.
  F->FSideDim14 = 1;
  F->FSideDim23 = 0;
  F->FSideDim12 = 0;
  F->FSideDim34 = 1;
  F->FBrushStyle = 0;
  F->FBrushColor = clYellow;
  auto R2 = ReadFigureRecord(ByteSpan(F->RecordBytes()), &D.Layer, 1, &D);
  auto* Flags = dynamic_cast<TRichText*>(R2.get());
  ASSERT_NE(Flags, nullptr);
  EXPECT_EQ(Flags->FSideDim14, 0);
  EXPECT_EQ(Flags->FSideDim23, 1);
  EXPECT_EQ(Flags->FSideDim12, 1);
  EXPECT_EQ(Flags->FSideDim34, 0);
  EXPECT_EQ(Flags->FBrushStyle, -1);
  EXPECT_EQ(Flags->FBrushColor, kUnsetColor);

  // A copy keeps the bytes too.
  auto Copy = F->CloneFigure();
  EXPECT_EQ(dynamic_cast<TRichText*>(Copy.get())->Rtf(), kForeignRtf);
}

TEST(RichText, TextInkInsideTheBoxAndTheRedDashedFrame) {
  test::TViewDrawing D;
  auto F = Box(D, &D.Layer);  // pixels (20, 20) to (180, 180)
  F->DrawFigure(D.View, 0);
  F->DrawExtras(D.View);
  const QRect Ink = InkBox(D);
  ASSERT_FALSE(Ink.isEmpty());
  // 24-point text on a page of 4 units per drawing unit, shown at 2 px per
  // unit: about 16 px high, at the box's top left.
  EXPECT_GE(Ink.left(), 20);
  EXPECT_GE(Ink.top(), 20);
  EXPECT_LT(Ink.bottom(), 60);
  EXPECT_LT(Ink.right(), 180);
  int RedOnTop = 0, RedOnLeft = 0;
  for (int i = 20; i <= 180; ++i) {
    RedOnTop += D.At(i, 20) == QColor(255, 0, 0);
    RedOnLeft += D.At(20, i) == QColor(255, 0, 0);
  }
  EXPECT_GT(RedOnTop, 40);
  EXPECT_LT(RedOnTop, 150);
  EXPECT_GT(RedOnLeft, 40);
  // Without the frame flag no red at all.
  test::TViewDrawing Plain;
  auto G = Box(Plain, &Plain.Layer);
  G->FShowFrame = 0;
  G->DrawFigure(Plain.View, 0);
  G->DrawExtras(Plain.View);
  int Red = 0;
  for (int i = 0; i < 200; ++i) Red += Plain.At(i, 20) == QColor(255, 0, 0);
  EXPECT_EQ(Red, 0);
}

TEST(RichText, DoubleZoomDrawsTextTwiceAsTall) {
  // The same box at 1 and at 2 px per unit.
  test::TViewDrawing Small, Large;
  Small.View.SetWorldToScreen([](double&, double& Y, double&) { Y = 200 - Y; });
  Small.View.SetWorldToScreenLength([](double&) {});
  auto A = Box(Small, &Small.Layer);
  auto B = Box(Large, &Large.Layer);
  A->DrawFigure(Small.View, 0);
  B->DrawFigure(Large.View, 0);
  const QRect InkA = InkBox(Small), InkB = InkBox(Large);
  ASSERT_FALSE(InkA.isEmpty());
  EXPECT_NEAR(InkB.height(), 2 * InkA.height(), 1);
  EXPECT_NEAR(InkB.width(), 2 * InkA.width(), 2);
}

TEST(RichText, MirroredBoxShowsItsTextMirrored) {
  test::TViewDrawing D;
  auto F = Box(D, &D.Layer);
  F->MirrorAbout(DoublePoint(50, 0), DoublePoint(50, 100));
  F->DrawFigure(D.View, 0);
  const QRect Ink = InkBox(D);
  ASSERT_FALSE(Ink.isEmpty());
  // The text started at the box's left; mirrored it ends at its right.
  EXPECT_GT(Ink.right(), 170);
  EXPECT_GT(Ink.left(), 100);
}

TEST(RichText, EditingThroughTheDrawingsEditor) {
  struct Case {
    const char* Name;
    int EditorAnswer;  // 0 cancel, 1 a changed text, 2 the same text written anew
    bool Changed;
  };
  const Case Cases[] = {{"changed", 1, true}, {"cancelled", 0, false}, {"same text rewritten", 2, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    test::TFakeDrawing D;
    auto F = Box(D, D.LayerAt(0));
    D.OnEditRichText = [&](std::string& Rtf) {
      if (C.EditorAnswer == 0) return false;
      QTextDocument Doc;
      ReadRtf(Rtf, Doc);
      if (C.EditorAnswer == 1) {
        QTextCursor Cur(&Doc);
        Cur.movePosition(QTextCursor::End);
        QTextCharFormat Bold;
        Bold.setFontWeight(QFont::Bold);
        Cur.insertText(" typed", Bold);
      }
      Rtf = WriteRtf(Doc);
      return true;
    };
    EXPECT_EQ(F->EditFigure(), C.Changed);
    ASSERT_EQ(D.RichTextEdits.size(), 1u);
    EXPECT_EQ(D.RichTextEdits[0], kForeignRtf);  // the editor sees the stored bytes
    if (C.Changed) {
      EXPECT_NE(F->Rtf(), kForeignRtf);
      EXPECT_EQ(F->Document().toPlainText(), "WWWW typed");
      // The new text is what the record stores and shows.
      auto R = ReadFigureRecord(ByteSpan(F->RecordBytes()), D.LayerAt(0), 1, &D);
      EXPECT_EQ(dynamic_cast<TRichText*>(R.get())->Rtf(), F->Rtf());
    } else {
      EXPECT_EQ(F->Rtf(), kForeignRtf);
    }
  }
}

TEST(RichText, WithoutADrawingThereIsNoEditor) {
  auto F = TRichText::CreateBox(1, 0, 10, 10, 0, 0, clBlack, 1, clWhite, nullptr, 1, nullptr);
  EXPECT_FALSE(F->EditFigure());
}

}  // namespace
}  // namespace orv

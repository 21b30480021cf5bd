// Pictures in the editor: the picture tool (kind 6), the magic wand (kind 10)
// and the clip and unclip commands with their undo.
#include "cad/model/picture_commands.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <numbers>

#include "cad/model/picture_insert.h"
#include "cad/figures/bmp_object.h"
#include "cad/figures/polyline.h"
#include "cad/figures/rectangle.h"
#include "cad/figures/wmf_object.h"
#include "tests/cad/editor/editor_fixture.h"
#include "platform/system/scripted_prompts.h"
#include "tests/support/metafile_builder.h"

namespace orv {
namespace {

using Editor = test::TEditorFixture;

// A black picture with a white square in its middle third.
QImage Target(int N) {
  QImage I(N, N, QImage::Format_RGB888);
  I.fill(Qt::black);
  for (int y = N / 3; y < 2 * N / 3; ++y)
    for (int x = N / 3; x < 2 * N / 3; ++x) I.setPixelColor(x, y, Qt::white);
  return I;
}

struct PictureEditor : Editor {
  PictureEditor() { D().SetPrompts(&prompts); }
  ~PictureEditor() { D().SetPrompts(nullptr); }
  TBMPObject* Picture(const QImage& I, double X, double Y) {
    auto* P = static_cast<TBMPObject*>(D().AppendFigure(TBMPObject::CreateFromPicture(I, X, Y, D().GetLayer(0), 1, &D())));
    D().Refresh();
    return P;
  }
  TScriptedPrompts prompts;
};

TEST(PictureTool, PutsTheChosenFileOrTheToolsImageAtTheClickInOneUndoStep) {
  PictureEditor e;
  QTemporaryDir Dir;
  const QString Png = Dir.filePath("p.png");
  ASSERT_TRUE(Target(90).save(Png, "PNG"));
  e.prompts.AnswerFile(Png);
  e.cad.SetTool(TDraftel::tkPicture, "");
  e.Click(20, 30);
  ASSERT_EQ(e.D().FigureCount(), 1);
  auto* P = dynamic_cast<TBMPObject*>(e.D().FigureAt(0));
  ASSERT_TRUE(P);
  EXPECT_NEAR(P->ReadPoint(1).x, 20, 1e-9);
  EXPECT_NEAR(P->ReadPoint(1).y, 30, 1e-9);
  EXPECT_NEAR(std::fabs(P->ReadPoint(3).x - 20), 12.7, 1e-9);  // 90 px at 180 dpi
  EXPECT_EQ(P->FFileName, "p.png");
  EXPECT_EQ(e.UndoSteps(), 1);
  e.D().Undo();
  EXPECT_EQ(e.D().FigureCount(), 0);
  EXPECT_EQ(e.cad.ToolKind(), TDraftel::tkSelect);  // undo ends the tool

  // Cancelled dialog: nothing; an image carried by the tool: no dialog.
  e.cad.SetTool(TDraftel::tkPicture, "");
  e.prompts.AnswerCancel();
  e.Click(20, 30);
  EXPECT_EQ(e.D().FigureCount(), 0);
  QImage Carried = Target(30);
  e.cad.ChangeTool(TDraftel::tkPicture, "", &Carried);
  e.Click(40, 40);
  ASSERT_EQ(e.D().FigureCount(), 1);
  EXPECT_EQ(e.prompts.PendingAnswers(), 0u);
}

TEST(PictureTool, AMetafileFileMakesAMetafileFigureAndABadOneIsRefusedWithItsReason) {
  PictureEditor e;
  QTemporaryDir Dir;
  const auto Write = [&](const char* Name, const std::vector<std::uint8_t>& Bytes) {
    const QString Path = Dir.filePath(QString::fromLatin1(Name));
    QFile F(Path);
    EXPECT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<qint64>(Bytes.size()));
    return Path;
  };
  const QString Good = Write("m.EMF", test::TEmfBuilder({0, 0, 188, 94}, {0, 0, 5000, 2500}).Eof().Bytes());
  auto Cut = test::TEmfBuilder().Eof().Bytes();
  Cut.resize(30);
  const QString Bad = Write("cut.wmf", Cut);

  e.prompts.AnswerFile(Good);
  e.cad.SetTool(TDraftel::tkPicture, "");
  e.Click(20, 30);
  ASSERT_EQ(e.D().FigureCount(), 1);
  auto* M = dynamic_cast<TWMFObject*>(e.D().FigureAt(0));
  ASSERT_TRUE(M);
  EXPECT_NEAR(std::fabs(M->ReadPoint(3).x - M->ReadPoint(1).x), 50, 1e-9);
  EXPECT_EQ(e.UndoSteps(), 1);
  EXPECT_TRUE(e.prompts.Calls()[0].Filter.contains(QStringLiteral("*.emf")));

  e.prompts.AnswerFile(Bad);
  e.Click(60, 30);
  EXPECT_EQ(e.D().FigureCount(), 1);
  EXPECT_EQ(e.UndoSteps(), 1);
  ASSERT_EQ(e.prompts.Calls().back().Kind, TPromptKind::Message);
  EXPECT_TRUE(e.prompts.Calls().back().Text.contains(QStringLiteral("cut.wmf")));
}

TEST(MagicWandTool, OutlinesTheRegionUnderTheClick) {
  struct Case {
    const char* Name;
    double Angle;
  };
  for (const Case& C : {Case{"upright", 0.0}, Case{"turned 90 degrees", std::numbers::pi / 2}}) {
    SCOPED_TRACE(C.Name);
    PictureEditor e;
    TBMPObject* P = e.Picture(Target(180), 20, 20);  // 25.4 mm square
    if (C.Angle != 0.0) {
      const TDoublePoint Mid = MidPoint(P->ReadPoint(1), P->ReadPoint(3));
      P->RotateAbout(Mid, C.Angle);
      e.D().Refresh();
    }
    const TDoublePoint Mid = MidPoint(P->ReadPoint(1), P->ReadPoint(3));
    e.cad.SetTool(TDraftel::tkMagicWand, "");
    e.Click(Mid.x, Mid.y);
    ASSERT_EQ(e.D().FigureCount(), 2);
    auto* L = dynamic_cast<TPolyline*>(e.D().FigureAt(1));
    ASSERT_TRUE(L);
    EXPECT_TRUE(L->FClosed);
    double MaxX, MaxY, MinX, MinY;
    L->GetBounds(MaxX, MaxY, MinX, MinY);
    // The white square: the middle third of the picture, about 8.5 mm wide around its middle.
    EXPECT_NEAR(MaxX - MinX, 25.4 / 3, 0.6);
    EXPECT_NEAR(MaxY - MinY, 25.4 / 3, 0.6);
    EXPECT_NEAR((MaxX + MinX) / 2, Mid.x, 0.6);
    EXPECT_NEAR((MaxY + MinY) / 2, Mid.y, 0.6);
    EXPECT_EQ(e.UndoSteps(), 1);
  }
}

TEST(MagicWandTool, NothingOffThePictureOrOnAnIsolatedPixel) {
  PictureEditor e;
  // Made larger than its pixels on the screen, so it is sampled as it is.
  QImage I(40, 40, QImage::Format_RGB888);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) I.setPixelColor(x, y, (x + y) % 2 ? Qt::black : Qt::white);
  TBMPObject* P = e.Picture(I, 20, 20);
  P->ScaleAbout(P->ReadPoint(1), 4, 4);
  e.D().Refresh();
  e.cad.SetTool(TDraftel::tkMagicWand, "");
  e.Click(30, 30);  // a checkerboard: every seed is isolated
  e.Click(20 - 0.25, 30);  // one pixel left of the picture, within the hit margin
  EXPECT_EQ(e.D().FigureCount(), 1);
  EXPECT_EQ(MagicWand(e.D(), 5, 25, 25), nullptr);  // no such layer
  (void)P;
}

// A right click of the picture tool ends it without asking for a file; a
// click with Shift keeps the earlier selection beside the new picture.
TEST(PictureTool, ARightClickInsertsNothingAndShiftKeepsTheSelection) {
  PictureEditor e;
  QImage Carried = Target(30);
  TLine* L = e.AddLine(70, 70, 80, 70);
  L->SelectFigure();
  e.D().Refresh();
  e.cad.SetTool(TDraftel::tkPicture, "");
  e.Click(20, 30, Qt::RightButton);
  EXPECT_EQ(e.D().FigureCount(), 1);
  EXPECT_TRUE(e.prompts.Calls().empty());
  EXPECT_EQ(e.cad.ClickCount(), 0);
  EXPECT_EQ(e.cad.ToolKind(), TDraftel::tkPicture);
  EXPECT_EQ(e.UndoSteps(), 0);

  e.cad.ChangeTool(TDraftel::tkPicture, "", &Carried);
  L->SelectFigure();
  e.D().Refresh();
  e.Click(20, 30, Qt::LeftButton, Qt::ShiftModifier);
  ASSERT_EQ(e.D().FigureCount(), 2);
  EXPECT_TRUE(L->FSelected);
  EXPECT_EQ(e.cad.ClickCount(), 0);
  EXPECT_EQ(e.UndoSteps(), 1);
}

// A right click of the magic wand outlines nothing, even on a picture.
TEST(MagicWandTool, ARightClickOutlinesNothing) {
  PictureEditor e;
  TBMPObject* P = e.Picture(Target(180), 20, 20);
  const TDoublePoint Mid = MidPoint(P->ReadPoint(1), P->ReadPoint(3));
  e.cad.SetTool(TDraftel::tkMagicWand, "");
  e.Click(Mid.x, Mid.y, Qt::RightButton);
  EXPECT_EQ(e.D().FigureCount(), 1);
  EXPECT_EQ(e.UndoSteps(), 0);
  EXPECT_EQ(e.cad.ClickCount(), 0);
  EXPECT_EQ(e.cad.ToolKind(), TDraftel::tkMagicWand);
}

// The metafile tool's class is complete when created: its first click asks
// for the file and puts the metafile there, with no second click.
TEST(PictureTool, AToolWhoseClassIsCompleteOnCreationInsertsOnTheFirstClick) {
  PictureEditor e;
  QTemporaryDir Dir;
  const QString Path = Dir.filePath("m.emf");
  {
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    const auto Bytes = test::TEmfBuilder({0, 0, 188, 94}, {0, 0, 5000, 2500}).Eof().Bytes();
    F.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<qint64>(Bytes.size()));
  }
  e.prompts.AnswerFile(Path);
  e.prompts.AnswerCancel();
  e.cad.SetTool(TDraftel::tkCreate, "TWMFObject");
  e.Click(20, 30);
  ASSERT_EQ(e.D().FigureCount(), 1);
  auto* M = dynamic_cast<TWMFObject*>(e.D().FigureAt(0));
  ASSERT_TRUE(M);
  EXPECT_NEAR(M->ReadPoint(1).x, 20, 1e-9);
  EXPECT_NEAR(M->ReadPoint(1).y, 30, 1e-9);
  EXPECT_EQ(e.cad.ToolFigure(), nullptr);
  EXPECT_EQ(e.UndoSteps(), 1);
  // Cancelled, the next click inserts nothing and the tool stays ready.
  e.Click(60, 30);
  EXPECT_EQ(e.D().FigureCount(), 1);
  EXPECT_EQ(e.cad.ToolFigure(), nullptr);
  EXPECT_EQ(e.cad.ToolKind(), TDraftel::tkCreate);
  EXPECT_EQ(e.prompts.PendingAnswers(), 0u);
}

TEST(PictureClip, ClipUnclipAndUndo) {
  PictureEditor e;
  TBMPObject* P = e.Picture(Target(180), 20, 20);
  auto* R = static_cast<TRectangle*>(e.D().AppendFigure(
      TRectangle::Create(1, 25, 25, 35, 35, 0, clBlack, 0, clWhite, e.D().GetLayer(0), 1, &e.D())));
  e.D().Refresh();
  P->SelectFigure();
  R->SelectFigure();
  e.D().Refresh();
  ClipPicture(e.D());
  EXPECT_EQ(e.D().FigureCount(), 1);
  EXPECT_EQ(P->PictureClipFigure(), R);
  e.D().Undo();
  EXPECT_EQ(e.D().FigureCount(), 2);
  EXPECT_EQ(P->PictureClipFigure(), nullptr);
  e.D().Redo();
  EXPECT_EQ(P->PictureClipFigure(), R);
  EXPECT_EQ(e.D().FigureCount(), 1);

  P->SelectFigure();
  e.D().Refresh();
  UnclipPictures(e.D());
  EXPECT_EQ(e.D().FigureCount(), 2);
  EXPECT_EQ(e.D().FigureAt(1), R);
  EXPECT_TRUE(R->FSelected);
  e.D().Undo();
  EXPECT_EQ(P->PictureClipFigure(), R);
  EXPECT_EQ(e.D().FigureCount(), 1);
}

TEST(PictureClip, AnythingButAPictureAndAClosedFigureIsRefused) {
  PictureEditor e;
  TBMPObject* A = e.Picture(Target(60), 10, 10);
  TBMPObject* B = e.Picture(Target(60), 50, 50);
  A->SelectFigure();
  B->SelectFigure();
  e.D().Refresh();
  e.prompts.AnswerMessage(TMsgResult::Ok);
  ClipPicture(e.D());
  ASSERT_EQ(e.prompts.Calls().size(), 1u);
  EXPECT_EQ(e.prompts.Calls()[0].Text, QStringLiteral("Select a BitmapObj and a Closed Figure for Clipping"));
  EXPECT_EQ(e.D().FigureCount(), 2);
  EXPECT_EQ(e.UndoSteps(), 0);
}

}  // namespace
}  // namespace orv

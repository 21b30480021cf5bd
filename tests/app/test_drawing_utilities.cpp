// The main window's drawing utilities and page commands: Move objects,
// Center objects, Copy drawing to clipboard, the drawing scale and page
// setup dialogs, and the print preview with its zoom, quality and printing.
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include "app/section/surface.h"
#include "app/ui/drawing_utilities.h"
#include "app/ui/page_dialogs.h"
#include "app/ui/printout_window.h"
#include "app/ui/progress_bar.h"
#include "app/ui/widgets/number_edit.h"
#include "cad/document/drawing.h"
#include "modal_answer.h"
#include "window_fixture.h"

namespace orv {
namespace {

using test::AnswerModal;

class Utilities : public test::SectionWindowTest {
 protected:
  // A slope 150 units wide and 50 high, falling from y = 100 to y = 50. The numbers expected by
  // the move and centring tests are worked out from these corners, so changing one means changing
  // those too.
  TSurface* Ground() {
    return Put<TSurface>(W().Layers().FLayerSurface, "", {{10, 100, 0}, {60, 100, 0}, {110, 50, 0}, {160, 50, 0}});
  }
};

TEST_F(Utilities, MoveObjectsShiftsEveryFigureInOneStepAndRebuildsTheSection) {
  // At 1 : 50 a metre is 1000 / 50 = 20 units, so the 1 typed below moves x from 10 to 30 and from
  // 160 to 180.
  D().SetMapScale(50);
  TSurface* ground = Ground();
  // Puts the unmoved surface, starting at x = 10, into the section state first; the 30 read from
  // it later can then come only from a rebuild after the move.
  W().RebuildSection();
  const std::size_t undo = D().UndoList().size();
  // The answer is set up before the action is triggered, because the modal dialog holds up the
  // trigger until it is closed.
  AnswerModal<TForm12>([](TForm12& d) {
    d.NumericEditor1->setText(QStringLiteral("1"));
    d.BitBtn1->click();
  });
  Action("Moveobjects1")->trigger();
  EXPECT_DOUBLE_EQ(ground->ReadPoint(1).x, 30.0);
  EXPECT_DOUBLE_EQ(ground->ReadPoint(4).x, 180.0);
  EXPECT_DOUBLE_EQ(ground->ReadPoint(4).y, 50.0);
  // What the next calculation reads is the moved surface.
  ASSERT_FALSE(W().SectionState().SurfacePoints().empty());
  EXPECT_DOUBLE_EQ(W().SectionState().SurfacePoints().front().x, 30.0);
  EXPECT_EQ(D().UndoList().size(), undo + 1);
  // The check after this reads through the same pointer, so undo has to put the points back into
  // the same figure object.
  D().Undo();
  EXPECT_DOUBLE_EQ(ground->ReadPoint(1).x, 10.0);

  // Cancel moves nothing.
  AnswerModal<TForm12>([](TForm12& d) {
    // Taken by mistake, this 5 would shift the surface by 100 units, to x = 110.
    d.NumericEditor1->setText(QStringLiteral("5"));
    d.BitBtn2->click();
  });
  Action("Moveobjects1")->trigger();
  EXPECT_DOUBLE_EQ(ground->ReadPoint(1).x, 10.0);
}

TEST_F(Utilities, CenterObjectsCentresThePointsOnThePage) {
  EXPECT_FALSE(CenterObjects(D()));  // an empty drawing: nothing to move
  TSurface* ground = Ground();
  Action("Centerobjectstopage1")->trigger();
  const double w = D().WorkWidth(), h = D().WorkHeight();
  // Point 1 holds the smallest x and point 3 the smallest y. Centred, the 150 by 50 extents leave
  // half of the remaining width and height on either side.
  EXPECT_DOUBLE_EQ(ground->ReadPoint(1).x, (w - 150) / 2);
  EXPECT_DOUBLE_EQ(ground->ReadPoint(3).y, (h - 50) / 2);
  D().Undo();
  EXPECT_DOUBLE_EQ(ground->ReadPoint(1).x, 10.0);
}

TEST_F(Utilities, CopyDrawingPutsItsExtentsOnTheClipboard) {
  Put<TPolyline>(W().Layers().FLayerSurface, "x", {{20, 20, 0}, {120, 70, 0}});
  Action("Copytoclipoard1")->trigger();
  const QImage image = QGuiApplication::clipboard()->image();
  // The extents are 100 by 50 units, and the image has 4 pixels a unit plus one closing pixel: 100
  // * 4 + 1 = 401 and 50 * 4 + 1 = 201.
  EXPECT_EQ(image.size(), QSize(401, 201));
}

TEST_F(Utilities, AlignmentMenuAlignsTheSelection) {
  QMenu* menu = W().OutputCommands().AlignMenu();
  ASSERT_NE(menu, nullptr);
  struct Case {
    const char* Item;
    // The first figure spans x 10 to 40 and y 60 to 70 and stays the reference; the second is 10
    // wide and 5 high. Left edges meet at x = 10, right edges at 40 - 10 = 30, tops at y = 70 - 5
    // = 65 and bottoms at y = 60. The other coordinate keeps its 50 or 40.
    double X1, Y1;  // the second figure's first point afterwards
  } cases[] = {{"Left1", 10, 40}, {"Right1", 30, 40}, {"Left2", 50, 65}, {"Right2", 50, 60}};
  for (const Case& c : cases) {
    // Each case starts from fresh figures, since the item before has already moved the second one.
    D().DeleteAllFigures();
    TPolyline* a = Put<TPolyline>(W().Layers().FLayerSurface, "a", {{10, 60, 0}, {40, 70, 0}});
    TPolyline* b = Put<TPolyline>(W().Layers().FLayerSurface, "b", {{50, 40, 0}, {60, 45, 0}});
    a->SelectFigure();
    b->SelectFigure();
    QAction* item = menu->findChild<QAction*>(QString::fromLatin1(c.Item));
    ASSERT_NE(item, nullptr) << c.Item;
    item->trigger();
    EXPECT_DOUBLE_EQ(b->ReadPoint(1).x, c.X1) << c.Item;
    EXPECT_DOUBLE_EQ(b->ReadPoint(1).y, c.Y1) << c.Item;
  }
}

TEST_F(Utilities, DrawingScaleShowsTheLimitsAndRefusesAnEmptyScale) {
  View().SetWorkWidth(297);
  View().SetWorkHeight(210);
  D().SetMapScale(50);
  Tscale_setup d(FPrompts, &W());
  d.Load(D().MapScale(), D().WorkWidth(), D().WorkHeight());
  // The limits are the page in metres of ground: 297 mm * 50 / 1000 = 14.85 and 210 mm * 50 / 1000
  // = 10.50.
  EXPECT_EQ(d.Label5->text(), QStringLiteral("14.85"));
  EXPECT_EQ(d.Label6->text(), QStringLiteral("10.50"));
  d.s->setText(QStringLiteral("100"));
  // QLineEdit sends textEdited only for a user's typing, not for setText, so the test sends it
  // itself to have the limits worked out again.
  emit d.s->textEdited(d.s->text());
  EXPECT_EQ(d.Label5->text(), QStringLiteral("29.70"));
  EXPECT_EQ(d.Label6->text(), QStringLiteral("21.00"));

  d.s->clear();
  std::int32_t scale = 50;
  // Queued before Accept, which reports the empty text in a message box.
  FPrompts.AnswerMessage(TMsgResult::Ok);
  EXPECT_FALSE(d.Accept(scale));
  ASSERT_EQ(FPrompts.Calls().size(), 1u);
  EXPECT_EQ(FPrompts.Calls()[0].Text, QStringLiteral("'' is not a valid integer value"));
  EXPECT_EQ(D().MapScale(), 50);

  // Through the menu: 0 becomes 1.
  AnswerModal<Tscale_setup>([](Tscale_setup& s) {
    s.s->setText(QStringLiteral("0"));
    s.button1->click();
  });
  Action("Drawingscale1")->trigger();
  EXPECT_EQ(D().MapScale(), 1);
}

TEST_F(Utilities, PageSetupTakesThePrintersPaper) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageSize(QPageSize(QPageSize::A4));
  Tpage_setup d(FPrompts, printer, &W());
  d.Load(View());
  // Answers the printer setup without changing anything in it.
  FPrompts.AnswerMessage(TMsgResult::Ok);  // setup left in landscape
  d.SelectPrinter();
  EXPECT_DOUBLE_EQ(d.w->Value(), 297.0);
  EXPECT_DOUBLE_EQ(d.h->Value(), 210.0);
  // Stands in for a user who turns the paper to portrait in the setup; width and height then
  // change places.
  FPrompts.OnPrinter = [](QPrinter& P) { P.setPageOrientation(QPageLayout::Portrait); };
  FPrompts.AnswerMessage(TMsgResult::Ok);
  d.SelectPrinter();
  EXPECT_DOUBLE_EQ(d.w->Value(), 210.0);
  EXPECT_DOUBLE_EQ(d.h->Value(), 297.0);
  // The sizes chosen so far are read from the dialog's fields; the page's own size is checked only
  // after Store.
  ASSERT_TRUE(d.Store(View()));
  EXPECT_DOUBLE_EQ(D().WorkWidth(), 210.0);
  EXPECT_DOUBLE_EQ(D().WorkHeight(), 297.0);
}

TEST_F(Utilities, PreviewZoomsPrintsAndItsRulersFollowThePage) {
  // Declared before the printer and the preview, so it is destroyed after them and the PDF's
  // directory outlasts both.
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("preview.pdf")));
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Portrait);
  Ground();
  TpreviewForm p(D(), FPrompts, printer, &W(), QStringLiteral("Section"));
  p.show();
  QApplication::processEvents();
  // A4 in whole points is 595 by 842, which at 25.4 / 72 mm a point gives 209.90 by 297.04 mm,
  // hence the tolerance.
  EXPECT_NEAR(p.PaperWidth(), 210.0, 0.2);  // the paper in whole points
  EXPECT_NEAR(p.PaperHeight(), 297.0, 0.2);

  p.ChooseZoom(QStringLiteral("50%"));
  EXPECT_EQ(p.ToolButton7->text(), QStringLiteral("50%"));
  EXPECT_DOUBLE_EQ(p.Zoom(), 50.0);
  p.ChooseZoom(QStringLiteral("Zoom all"));
  // The button's caption differs from the menu text that was chosen.
  EXPECT_EQ(p.ToolButton7->text(), QStringLiteral("Zoom Page"));
  EXPECT_LE(p.PageWidget->height(), p.Viewer->viewport()->height());

  // At 150 % the page scrolls; the rulers move with it and with the zoom.
  p.ChooseZoom(QStringLiteral("150%"));
  // Lets the layout settle, because a scroll bar clamps setValue to its current range and the 100
  // below needs room.
  QApplication::processEvents();
  const double origin = p.RsRuler1->Origin();
  p.Viewer->horizontalScrollBar()->setValue(100);
  QApplication::processEvents();
  // Scrolling right by 100 pixels moves the ruler's zero 100 pixels to the left.
  EXPECT_NEAR(p.RsRuler1->Origin(), origin - 100, 1.0);
  EXPECT_NEAR(p.RsRuler1->PixelsPerMm(), p.PixelsPerMm(), 1e-9);

  p.ChooseQuality(QStringLiteral("Low quality"));
  EXPECT_EQ(p.ToolButton5->text(), QStringLiteral("Low quality"));
  EXPECT_EQ(p.QualityDpi(), 75);
  p.ChooseQuality(QStringLiteral("Use device"));
  // 0 stands for no fixed resolution: the device's own is used.
  EXPECT_EQ(p.QualityDpi(), 0);

  // Prints once at the device's resolution and once at a fixed one, both times to the same file
  // name, so each pass reads the PDF it has just written.
  for (const char* quality : {"Use device", "Medium quality"}) {
    p.ChooseQuality(QString::fromLatin1(quality));
    ASSERT_TRUE(p.Print()) << quality;
    EXPECT_EQ(p.LastProgress(), 100) << quality;
    // The preview must be usable again after printing: its button enabled and the progress bar
    // hidden.
    EXPECT_TRUE(p.ToolButton1->isEnabled());
    EXPECT_FALSE(p.ProgressBar1->isVisible());
    QFile pdf(printer.outputFileName());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // The text "/Type /Page" is also found inside "/Type /Pages", the page tree's entry, so those
    // are taken off: one page gives 2 - 1 = 1.
    EXPECT_EQ(bytes.count("/Type /Page") - bytes.count("/Type /Pages"), 1) << quality;
  }
}

}  // namespace
}  // namespace orv

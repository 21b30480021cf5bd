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
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include "analysis/calculation/analysis.h"
#include "analysis/commands/circle_commands.h"
#include "analysis/section/geometry.h"
#include "app/section/slice_figure.h"
#include "app/section/soil_profile.h"
#include "app/section/surface.h"
#include "app/ui/commands/calculation_commands.h"
#include "app/ui/commands/drawing_utilities.h"
#include "app/ui/commands/file_commands.h"
#include "app/ui/dialogs/move_objects_dialog.h"
#include "app/ui/dialogs/page_setup.h"
#include "app/ui/dialogs/printout_window.h"
#include "app/ui/dialogs/scale_setup.h"
#include "app/ui/dialogs/statistics.h"
#include "app/ui/parts/window_actions.h"
#include "app/ui/widgets/number_edit.h"
#include "app/ui/widgets/progress_bar.h"
#include "cad/model/drawing.h"
#include "modal_answer.h"
#include "window_fixture.h"

namespace orv {
namespace {

using test::AnswerModal;

// Drives the window's move, centre, align, scale, page, print and soil commands on figures the
// tests place or load, then reads the results back from the figures, the clipboard, the dialogs or
// the PDF. A modal dialog blocks the command that opens it, so its answer is arranged with
// AnswerModal before the action is triggered; answers to prompts are likewise queued in FPrompts
// beforehand. Figures put in directly do not reach the section until something rebuilds it or
// reports the change. Ground() gives the tests a shared slope whose extents, 150 by 50 drawing
// units, the expected numbers rest on.
class Utilities : public test::SectionWindowTest {
 protected:
  // Two level stretches joined by a slope falling from y 100 to y 50. The first point is the
  // leftmost and the third is already at the lowest y, so these two are enough to check a shift in
  // either direction.
  TSurface* Ground() {
    return Put<TSurface>(W().Layers().FLayerSurface, "", {{10, 100, 0}, {60, 100, 0}, {110, 50, 0}, {160, 50, 0}});
  }
};

// Expected values follow from the scale: 1 m at 1 : 50 is 1000 / 50 = 20 drawing units, so x 10
// becomes 30 and x 160 becomes 180. The second editor is left alone, so y must stay at 50.
TEST_F(Utilities, MoveObjectsShiftsEveryFigureInOneStepAndRebuildsTheSection) {
  D().SetMapScale(50);
  TSurface* ground = Ground();
  // The section has to know the surface at its old place first; otherwise the later check for 30
  // could not tell a moved section from one read for the first time.
  W().RebuildSection();
  const std::size_t undo = D().UndoList().size();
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
  // One step however many figures are moved, so a single Undo restores the whole drawing. The
  // count is taken relative to the steps already there.
  EXPECT_EQ(D().UndoList().size(), undo + 1);
  D().Undo();
  EXPECT_DOUBLE_EQ(ground->ReadPoint(1).x, 10.0);

  // Cancel moves nothing.
  AnswerModal<TForm12>([](TForm12& d) {
    d.NumericEditor1->setText(QStringLiteral("5"));
    d.BitBtn2->click();
  });
  Action("Moveobjects1")->trigger();
  // A cancelled 5 m would have shown as 100 units, putting this point at x 110.
  EXPECT_DOUBLE_EQ(ground->ReadPoint(1).x, 10.0);
}

TEST_F(Utilities, CenterObjectsCentresThePointsOnThePage) {
  // Called directly because the return value is what tells that nothing was moved; the menu action
  // gives no such answer.
  EXPECT_FALSE(CenterObjects(D()));  // an empty drawing: nothing to move
  TSurface* ground = Ground();
  Action("Centerobjectstopage1")->trigger();
  const double w = D().WorkWidth(), h = D().WorkHeight();
  // The extents are centred, not the average of the points. The leftmost point therefore lands at
  // half the width left over beside 150 units, and below the third point, the lowest, lies half
  // the height left over beside 50.
  EXPECT_DOUBLE_EQ(ground->ReadPoint(1).x, (w - 150) / 2);
  EXPECT_DOUBLE_EQ(ground->ReadPoint(3).y, (h - 50) / 2);
  D().Undo();
  EXPECT_DOUBLE_EQ(ground->ReadPoint(1).x, 10.0);
}

// The figure spans 100 by 50 units and the image is 401 by 201 pixels: four pixels a unit plus
// one, so that both end lines of the extents fit in. The page size plays no part.
TEST_F(Utilities, CopyDrawingPutsItsExtentsOnTheClipboard) {
  Put<TPolyline>(W().Layers().FLayerSurface, "x", {{20, 20, 0}, {120, 70, 0}});
  Action("Copytoclipoard1")->trigger();
  const QImage image = QGuiApplication::clipboard()->image();
  EXPECT_EQ(image.size(), QSize(401, 201));
}

TEST_F(Utilities, AlignmentMenuAlignsTheSelection) {
  QMenu* menu = W().OutputCommands().AlignMenu();
  ASSERT_NE(menu, nullptr);
  // The second figure is 10 wide and 5 high, and takes an edge of the first, which spans x 10 to
  // 40 and y 60 to 70. Left edges meet at x 10, right edges at 40 - 10 = 30, upper edges at 70 - 5
  // = 65 and lower edges at y 60. The other coordinate keeps its 50 or 40.
  struct Case {
    const char* Item;
    double X1, Y1;  // the second figure's first point afterwards
  } cases[] = {{"Left1", 10, 40}, {"Right1", 30, 40}, {"Left2", 50, 65}, {"Right2", 50, 60}};
  for (const Case& c : cases) {
    // Each case starts from fresh figures, since the previous alignment has moved the old ones.
    // Deleting them also ends the life of the pointers, which is why both are declared inside the
    // loop.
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
  // The limits are the page size in metres at the scale: 297 * 50 / 1000 = 14.85 and 210 * 50 /
  // 1000 = 10.50. Doubling the scale to 100 doubles both.
  d.Load(D().MapScale(), D().WorkWidth(), D().WorkHeight());
  EXPECT_EQ(d.Label5->text(), QStringLiteral("14.85"));
  EXPECT_EQ(d.Label6->text(), QStringLiteral("10.50"));
  d.s->setText(QStringLiteral("100"));
  // QLineEdit::setText does not send textEdited, which comes from typing alone, so the signal is
  // sent by hand to make the dialog work out the limits again.
  emit d.s->textEdited(d.s->text());
  EXPECT_EQ(d.Label5->text(), QStringLiteral("29.70"));
  EXPECT_EQ(d.Label6->text(), QStringLiteral("21.00"));

  d.s->clear();
  std::int32_t scale = 50;
  FPrompts.AnswerMessage(TMsgResult::Ok);
  // A refused entry is reported through one message and a false result, and the drawing keeps its
  // scale.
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
  // Just the paper size is set here, and a QPrinter starts in portrait. The landscape size found
  // after the first setup thus comes from the dialog's own handling, not from this test.
  printer.setPageSize(QPageSize(QPageSize::A4));
  Tpage_setup d(FPrompts, printer, &W());
  d.Load(View());
  FPrompts.AnswerMessage(TMsgResult::Ok);  // setup left in landscape
  d.SelectPrinter();
  EXPECT_DOUBLE_EQ(d.w->Value(), 297.0);
  EXPECT_DOUBLE_EQ(d.h->Value(), 210.0);
  // The hook stands in for the user's choice inside the printer setup, so it must be in place
  // before SelectPrinter opens it. Turning the paper swaps the two sizes.
  FPrompts.OnPrinter = [](QPrinter& P) { P.setPageOrientation(QPageLayout::Portrait); };
  FPrompts.AnswerMessage(TMsgResult::Ok);
  d.SelectPrinter();
  EXPECT_DOUBLE_EQ(d.w->Value(), 210.0);
  EXPECT_DOUBLE_EQ(d.h->Value(), 297.0);
  // Until Store, the new size exists in the dialog's editors; Store is what hands it to the view
  // and so to the drawing.
  ASSERT_TRUE(d.Store(View()));
  EXPECT_DOUBLE_EQ(D().WorkWidth(), 210.0);
  EXPECT_DOUBLE_EQ(D().WorkHeight(), 297.0);
}

TEST_F(Utilities, PreviewZoomsPrintsAndItsRulersFollowThePage) {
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
  // A4 in whole points is 595 by 842, which gives 209.90 by 297.04 mm, hence the tolerance of 0.2.
  EXPECT_NEAR(p.PaperWidth(), 210.0, 0.2);  // the paper in whole points
  EXPECT_NEAR(p.PaperHeight(), 297.0, 0.2);

  p.ChooseZoom(QStringLiteral("50%"));
  EXPECT_EQ(p.ToolButton7->text(), QStringLiteral("50%"));
  EXPECT_DOUBLE_EQ(p.Zoom(), 50.0);
  p.ChooseZoom(QStringLiteral("Zoom all"));
  EXPECT_EQ(p.ToolButton7->text(), QStringLiteral("Zoom Page"));
  // The fitted page must not be higher than the visible area, or it would need scrolling to be
  // seen whole.
  EXPECT_LE(p.PageWidget->height(), p.Viewer->viewport()->height());

  // At 150 % the page scrolls; the rulers move with it and with the zoom.
  p.ChooseZoom(QStringLiteral("150%"));
  // The layout has to settle first: a scroll bar clamps its value to its range, and before the
  // enlarged page is laid out that range may be too short for 100.
  QApplication::processEvents();
  const double origin = p.RsRuler1->Origin();
  p.Viewer->horizontalScrollBar()->setValue(100);
  QApplication::processEvents();
  // Scrolling right by 100 pixels carries the page, and with it the ruler's zero, 100 pixels to
  // the left.
  EXPECT_NEAR(p.RsRuler1->Origin(), origin - 100, 1.0);
  EXPECT_NEAR(p.RsRuler1->PixelsPerMm(), p.PixelsPerMm(), 1e-9);

  p.ChooseQuality(QStringLiteral("Low quality"));
  EXPECT_EQ(p.ToolButton5->text(), QStringLiteral("Low quality"));
  EXPECT_EQ(p.QualityDpi(), 75);
  p.ChooseQuality(QStringLiteral("Use device"));
  // "Use device" is reported as 0 instead of a number of dots per inch, so callers must not use
  // this value as a resolution unchecked.
  EXPECT_EQ(p.QualityDpi(), 0);

  for (const char* quality : {"Use device", "Medium quality"}) {
    p.ChooseQuality(QString::fromLatin1(quality));
    ASSERT_TRUE(p.Print()) << quality;
    EXPECT_EQ(p.LastProgress(), 100) << quality;
    EXPECT_TRUE(p.ToolButton1->isEnabled());
    EXPECT_FALSE(p.ProgressBar1->isVisible());
    QFile pdf(printer.outputFileName());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // The search for "/Type /Page" also finds "/Type /Pages", the node of the page tree, so those
    // hits are taken off: one page and one tree node give 2 - 1 = 1.
    EXPECT_EQ(bytes.count("/Type /Page") - bytes.count("/Type /Pages"), 1) << quality;
  }
}

// The printer setup of the print preview chooses where printing goes: here a
// PDF file, as a user picks "Print to file" in it. The window names the file,
// and Print writes the reference project to it as one page with its texts.
TEST_F(Utilities, PreviewPrintsToThePdfFileChosenInThePrinterSetup) {
  ASSERT_TRUE(W().FileCommands().LoadProject(QStringLiteral(ORV_FIXTURES "/projects/reference_slope.orv"), false));
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("slope.pdf"));
  // Left without an output format or file name, so that the PDF file can come from nowhere but the
  // setup answered below.
  QPrinter printer(QPrinter::HighResolution);
  TpreviewForm p(D(), FPrompts, printer, &W(), QStringLiteral("Section"));
  p.show();
  QApplication::processEvents();
  FPrompts.OnPrinter = [&](QPrinter& P) {
    P.setOutputFormat(QPrinter::PdfFormat);
    P.setOutputFileName(pdf);
    P.setPageSize(QPageSize(QPageSize::A4));
    P.setPageOrientation(QPageLayout::Landscape);
  };
  FPrompts.AnswerMessage(TMsgResult::Ok);
  p.ToolButton2->click();  // "Page setup"
  ASSERT_EQ(FPrompts.Calls().size(), 1u);
  EXPECT_EQ(FPrompts.Calls()[0].Kind, TPromptKind::PrinterSetup);
  EXPECT_EQ(p.StatusPanel0->text(), "Selected Printer: PDF file " + QDir::toNativeSeparators(pdf));
  // The status panel gets its new width when the layout runs, so pending events are handled before
  // it is measured against the width its text asks for.
  QApplication::processEvents();
  EXPECT_GE(p.StatusPanel0->width(), p.StatusPanel0->sizeHint().width());  // the path is not cut off
  EXPECT_NEAR(p.PaperWidth(), 297.0, 0.2);

  p.ToolButton1->click();  // "Print"
  // The one call is still the printer setup; a failed print would have added a message to the
  // list.
  EXPECT_EQ(FPrompts.Calls().size(), 1u);  // no error
  ASSERT_TRUE(QFileInfo::exists(pdf));
  // GTEST_SKIP leaves the test function, so the text checks and the page setup check after them
  // run just where the tool is installed.
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  QProcess text;
  // The "-" sends the text to standard output instead of a file.
  text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString out = QString::fromUtf8(text.readAllStandardOutput());
  // pdftotext ends each page with a form feed, so counting them counts pages.
  EXPECT_EQ(out.count(QLatin1Char('\f')), 1) << out.toStdString();  // one page
  EXPECT_TRUE(out.contains(QStringLiteral("Clay"))) << out.toStdString();

  // The page setup window names the same file.
  Tpage_setup setup(FPrompts, printer, &W());
  setup.Load(View());
  EXPECT_EQ(setup.Label5->text(), "PDF file " + QDir::toNativeSeparators(pdf));
}

// "Soil data..." fills the statistics window from the soil materials: three
// rows a material under the header (3n + 1 rows), each in its colour.
TEST_F(Utilities, SoilDataFillsTheStatisticsFromTheMaterials) {
  // Of the four leading values, the first, third and fourth reach the table as unit weight, Phi
  // and cohesion; the second is not listed. The last two numbers are repeated in each of the
  // material's rows.
  W().Project().Soils() = {test::Soil("18.00", "20.00", "30.00", "10.00", "Clay", "clRed", "2.50", "1.25"),
                test::Soil("19.50", "21.00", "35.00", "0.00", "Sand", "clYellow", "3.00", "0.50")};
  std::vector<std::vector<QString>> cells;
  std::vector<QColor> colours;
  AnswerModal<Tstatistics>([&](Tstatistics& d) {
    // Texts and colours are copied out while the dialog is up, because its table cannot be relied
    // on once the command has returned. rowCount leaves out the header, so two materials give 3 *
    // 2 = 6 rows.
    for (int r = 0; r < d.g->rowCount(); ++r) {
      cells.emplace_back();
      for (int c = 0; c < 5; ++c) cells.back().push_back(d.g->item(r, c)->text());
      colours.push_back(d.g->item(r, 2)->background().color());
    }
    d.BitBtn1->click();
  });
  Action("Soildata2")->trigger();
  const std::vector<std::vector<QString>> expected = {
      {"Clay", "Phi", "30.00", "2.50", "1.25"},    {"Clay", "Cohesion", "10.00", "2.50", "1.25"},
      {"Clay", "Un. weight", "18.00", "2.50", "1.25"}, {"Sand", "Phi", "35.00", "3.00", "0.50"},
      {"Sand", "Cohesion", "0.00", "3.00", "0.50"},  {"Sand", "Un. weight", "19.50", "3.00", "0.50"}};
  EXPECT_EQ(cells, expected);
  ASSERT_EQ(colours.size(), 6u);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(colours[static_cast<std::size_t>(r)], QColor(Qt::red)) << r;
  for (int r = 3; r < 6; ++r) EXPECT_EQ(colours[static_cast<std::size_t>(r)], QColor(Qt::yellow)) << r;
  // The menu that holds the item stays as it is.
  EXPECT_FALSE(W().Actions().Menu("Statistics1")->menuAction()->isEnabled());
}

// The soil profile's label and the slices' numbers stay on their figures
// through Move objects, a changed drawing scale and a save and reopen.
TEST_F(Utilities, LabelsAndSliceNumbersStayOnTheirFigures) {
  ASSERT_TRUE(W().FileCommands().LoadProject(QStringLiteral(ORV_FIXTURES "/projects/reference_slope.orv"), false));
  // A circle through crest and toe of the reference slope (1 : 500).
  W().Calculations().Run(TAfterCalculation::IdleAndSelect,
                         [](TAnalysis& a) { ComputeByCircle(a, DoublePoint(90, 70), 60); });
  // The figures are looked up afresh at each call, as commands may replace them and the window
  // itself is replaced further down; pointers kept from an earlier call could be dangling.
  const auto profiles = [&] {
    std::vector<TSoilProfile*> list;
    for (const auto& f : D().Figures())
      if (auto* p = dynamic_cast<TSoilProfile*>(f.get())) list.push_back(p);
    return list;
  };
  const auto slices = [&] {
    std::vector<TSliceFigure*> list;
    for (const auto& f : D().Figures())
      if (auto* s = dynamic_cast<TSliceFigure*>(f.get())) list.push_back(s);
    return list;
  };
  ASSERT_EQ(profiles().size(), 1u);
  ASSERT_FALSE(slices().empty());
  // How far each number stands from its slice's area centroid, per drawing unit of scale.
  std::vector<double> offsets;
  // Measured before any command runs, at 1 : 500, and in drawing order, so that entry i belongs to
  // slice i in the later checks. A number need not stand exactly on the centroid, which is why its
  // distance is kept.
  for (TSliceFigure* s : slices())
    offsets.push_back(ageom::Distance2D(s->FCentroid, ageom::PolygonCentroid(s->CopyPoints())));
  // Scale is the ratio to the sizes at the start, not to the previous check. A move leaves
  // distances alone, so it passes 1.0; going from 1 : 500 to 1 : 1000 halves the lengths on the
  // drawing, so that passes 0.5.
  const auto check = [&](const char* After, double Scale) {
    SCOPED_TRACE(After);
    for (TSoilProfile* p : profiles()) {
      const TDoublePoint c = ProfileLabelPoint(p->CopyPoints());
      EXPECT_NEAR(p->FLabelPoint.x, c.x, 1e-6);
      EXPECT_NEAR(p->FLabelPoint.y, c.y, 1e-6);
    }
    const std::vector<TSliceFigure*> list = slices();
    ASSERT_EQ(list.size(), offsets.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      const TDoublePointArr outline = list[i]->CopyPoints();
      // Distance alone would accept a number on the wrong side of the centroid, so it must also
      // lie inside its slice.
      EXPECT_TRUE(ageom::PointInsidePolygon(outline, list[i]->FCentroid.x, list[i]->FCentroid.y)) << i;
      EXPECT_NEAR(ageom::Distance2D(list[i]->FCentroid, ageom::PolygonCentroid(outline)), offsets[i] * Scale, 1e-6);
    }
  };
  AnswerModal<TForm12>([](TForm12& d) {
    // At 1 : 500 a metre is 2 drawing units, so the figures shift by 10 and -4. A label left
    // behind would be off by about 10.8 units, far beyond the tolerance.
    d.NumericEditor1->setText(QStringLiteral("5"));
    d.NumericEditor2->setText(QStringLiteral("-2"));
    d.BitBtn1->click();
  });
  Action("Moveobjects1")->trigger();
  check("Move objects", 1.0);
  AnswerModal<Tscale_setup>([](Tscale_setup& s) {
    s.s->setText(QStringLiteral("1000"));
    s.button1->click();
  });
  Action("Drawingscale1")->trigger();
  ASSERT_EQ(D().MapScale(), 1000);
  check("the drawing scale from 500 to 1000", 0.5);

  // Saved and opened again, the label is where the figure is.
  FPrompts.AnswerFile(FDir.filePath(QStringLiteral("moved.orv")));
  ASSERT_TRUE(W().FileCommands().SaveAs());
  // A new window on the same settings file starts without the old drawing, so what is checked next
  // was read from the saved file. Figures of the old window are destroyed with it.
  FWindow = std::make_unique<TForm1>(FPrompts, SettingsFile());
  ASSERT_TRUE(W().FileCommands().LoadProject(FDir.filePath(QStringLiteral("moved.orv")), false));
  ASSERT_EQ(profiles().size(), 1u);
  const TDoublePoint c = ProfileLabelPoint(profiles()[0]->CopyPoints());
  EXPECT_NEAR(profiles()[0]->FLabelPoint.x, c.x, 1e-6);
  EXPECT_NEAR(profiles()[0]->FLabelPoint.y, c.y, 1e-6);
}

}  // namespace
}  // namespace orv

// The drawing painted outside its view: a caller's canvas, pictures of the
// selection and of the page, the clipboard copy, cut and paste, and export.
#include "cad/editor/page_output.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QDir>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cad/editor/drawbox.h"
#include "cad/model/drawing.h"
#include "cad/editor/printout_form.h"
#include "cad/figures/bmp_object.h"
#include "cad/figures/line.h"
#include "cad/figures/rectangle.h"
#include "cad/figures/wmf_object.h"
#include "platform/system/clipboard.h"
#include "platform/system/scripted_prompts.h"
#include "tests/support/metafile_builder.h"

namespace orv {
namespace {

// A 100 x 100 page in a view, the origin at the bottom left.
struct Page {
  explicit Page(double W = 100, double H = 100) {
    view.SetWorkWidth(W);
    view.SetWorkHeight(H);
    view.SetVerticalZero(TVertZero::vzBottom);
    doc = std::make_unique<TDLDrawing>(&view);
  }
  TLine* Line(double X1, double Y1, double X2, double Y2, std::int32_t Layer = 0, bool Selected = false) {
    auto l = TLine::Create(1, X1, Y1, X2, Y2, 0, clBlack, 0, doc->GetLayer(Layer), 1, doc.get());
    auto* raw = static_cast<TLine*>(doc->AppendFigure(std::move(l)));
    if (Selected) raw->SelectFigure();
    return raw;
  }
  TDLDrawBox view;
  std::unique_ptr<TDLDrawing> doc;
};

TColor Px(const QImage& I, int X, int Y) { return QColorToColor(I.pixelColor(X, Y)); }

int CountInRow(const QImage& I, int Y, TColor C, int* First = nullptr, int* Last = nullptr) {
  int n = 0;
  for (int x = 0; x < I.width(); ++x)
    if (Px(I, x, Y) == C) {
      if (First && n == 0) *First = x;
      if (Last) *Last = x;
      ++n;
    }
  return n;
}

TEST(PageOutput, PaintToCanvasPlacesThePageAndKeepsLayerModes) {
  Page p;
  const std::int32_t hidden = p.doc->AddLayer("hidden");
  const std::int32_t greyed = p.doc->AddLayer("greyed");
  p.doc->GetLayer(hidden)->FMode = 1;
  p.doc->GetLayer(greyed)->FMode = 2;
  p.Line(0, 100, 10, 100);         // along the page's top edge, 10 mm long
  p.Line(0, 90, 10, 90, hidden);   // 10 mm lower
  p.Line(0, 80, 10, 80, greyed);   // 20 mm lower
  QImage img(200, 200, QImage::Format_RGB32);
  img.fill(Qt::white);
  PaintToCanvas(*p.doc, &img, 20, 30, 0.5);
  int first = -1, last = -1;
  // 10 mm at 2 px/mm; the end point itself is not painted.
  EXPECT_EQ(CountInRow(img, 30, clBlack, &first, &last), 20);
  EXPECT_EQ(first, 20);
  EXPECT_EQ(last, 39);
  EXPECT_EQ(CountInRow(img, 29, clBlack), 0);
  EXPECT_EQ(CountInRow(img, 50, clBlack) + CountInRow(img, 50, clSilver), 0);
  EXPECT_EQ(CountInRow(img, 70, clSilver), 20);
  EXPECT_EQ(CountInRow(img, 70, clBlack), 0);
}

TEST(PageOutput, SelectionPicturesAreCutToTheSelection) {
  Page p;
  // A 10 x 5 rectangle: an extent picture of 41 x 21 device units.
  auto r = TRectangle::Create(1, 20, 60, 30, 55, 0, clBlack, 1, clWhite, p.doc->GetLayer(0), 1, p.doc.get());
  TFigure* rect = p.doc->AppendFigure(std::move(r));
  EXPECT_TRUE(MakeExtentMetafile(*p.doc).isEmpty());
  EXPECT_TRUE(MakeSelectionBitmap(*p.doc, 80).isNull());
  rect->SelectFigure();
  QSize size;
  const QByteArray svg = MakeExtentMetafile(*p.doc, &size);
  EXPECT_EQ(size, QSize(41, 21));
  QSvgRenderer renderer(svg);
  ASSERT_TRUE(renderer.isValid());
  QImage drawn(41, 21, QImage::Format_RGB32);
  drawn.fill(Qt::white);
  {
    QPainter painter(&drawn);
    renderer.render(&painter);
  }
  EXPECT_LT(qGray(drawn.pixel(0, 0)), 128);  // the rectangle's top-left corner at (0, 0)
  EXPECT_EQ(Px(drawn, 20, 10), clWhite);

  // 100 x 50 at 80 dpi: 316 x 158 pixels, figures on white.
  Page q(300, 300);
  q.Line(10, 150, 110, 100, 0, true);
  const QImage bmp = MakeSelectionBitmap(*q.doc, 80);
  ASSERT_EQ(bmp.size(), QSize(316, 158));
  EXPECT_EQ(Px(bmp, 315, 0), clWhite);
  EXPECT_EQ(Px(bmp, 0, 157), clWhite);
  EXPECT_EQ(Px(bmp, 0, 0), clBlack);
  EXPECT_EQ(Px(bmp, 157, 78), clBlack);
}

// ---------------------------------------------------------------------------
// Clipboard

ByteSpan SpanOf(const QByteArray& B) {
  return ByteSpan(reinterpret_cast<const std::uint8_t*>(B.constData()), static_cast<std::size_t>(B.size()));
}

TEST(PageOutput, CopyPutsThreeFormatsAndPasteAddsOneUndoStep) {
  Page p;
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  TLine* a = p.Line(10, 10, 20, 20);
  TLine* b = p.Line(30, 30, 40, 30);
  CopyToClipboard(*p.doc);  // nothing selected: the clipboard is untouched
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
  b->SelectFigure();
  CopyToClipboard(*p.doc);
  const QMimeData* m = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->hasFormat(QString::fromLatin1(kDraftelFigureMime)));
  EXPECT_TRUE(m->hasFormat(QStringLiteral("image/svg+xml")));
  EXPECT_TRUE(m->hasImage());

  a->SelectFigure();
  const std::size_t undo = p.doc->UndoList().size();
  PasteFromClipboard(*p.doc, -1);
  ASSERT_EQ(p.doc->FigureCount(), 3);
  TFigure* pasted = p.doc->FigureAt(2);
  EXPECT_NE(pasted->FName, b->FName);
  EXPECT_EQ(pasted->FLayer, p.doc->GetLayer(0));
  EXPECT_TRUE(pasted->FSelected);
  EXPECT_TRUE(a->FSelected);  // the selection is added to, not replaced
  EXPECT_TRUE(p.doc->Modified());
  EXPECT_EQ(p.doc->UndoList().size(), undo + 1);
  p.doc->Undo();
  EXPECT_EQ(p.doc->FigureCount(), 2);
}

TEST(PageOutput, PasteOfAnotherProgramsMetafileMakesAMetafileFigure) {
  Page p;
  TScriptedPrompts prompts;
  p.doc->SetPrompts(&prompts);
  const std::vector<std::uint8_t> emf = test::TEmfBuilder().Rectangle({0, 0, 50, 50}).Eof().Bytes();
  auto put = [](const QByteArray& Bytes) {
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("image/x-emf"), Bytes);
    QGuiApplication::clipboard()->setMimeData(mime);
  };
  put(QByteArray(reinterpret_cast<const char*>(emf.data()), static_cast<qsizetype>(emf.size())));
  p.doc->AddLayer("second");
  PasteFromClipboard(*p.doc, 1);
  ASSERT_EQ(p.doc->FigureCount(), 1);
  auto* m = dynamic_cast<TWMFObject*>(p.doc->FigureAt(0));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->FLayer, p.doc->GetLayer(0));
  EXPECT_TRUE(m->FSelected);
  EXPECT_NEAR(m->ReadPoint(1).x, 0, 1e-12);
  EXPECT_TRUE(p.doc->UndoList().empty());

  put(QByteArray("not a metafile"));
  PasteFromClipboard(*p.doc, 0);
  EXPECT_EQ(p.doc->FigureCount(), 1);
  ASSERT_EQ(prompts.Calls().size(), 1u);
  EXPECT_EQ(prompts.Calls()[0].Kind, TPromptKind::Message);
  p.doc->SetPrompts(nullptr);
}

TEST(PageOutput, PasteTakesTheTargetLayerOrTheRecordsOwn) {
  Page p;
  const std::int32_t second = p.doc->AddLayer("second");
  const std::int32_t third = p.doc->AddLayer("third");
  p.Line(0, 0, 10, 10, second, true);
  TMemoryStream s;
  WriteFigureRecords(*p.doc, s);
  struct Case {
    std::int32_t Layer;
    std::int32_t Expected;
  } cases[] = {{third, third}, {-1, second}, {99, second}};
  for (const Case& c : cases) {
    ASSERT_EQ(PasteFigureRecords(*p.doc, c.Layer, s.View()), 1) << c.Layer;
    EXPECT_EQ(p.doc->IndexOfLayer(p.doc->FigureAt(p.doc->FigureCount() - 1)->FLayer), c.Expected) << c.Layer;
  }
  // A record naming a layer this drawing does not have lands on the base layer.
  Page other;
  EXPECT_EQ(PasteFigureRecords(*other.doc, -1, s.View()), 1);
  EXPECT_EQ(other.doc->FigureAt(0)->FLayer, other.doc->GetLayer(0));
}

TEST(PageOutput, PasteOfDamagedPayloadsKeepsWhatWasRead) {
  Page p;
  p.Line(0, 0, 10, 10, 0, true);
  p.Line(0, 5, 10, 5, 0, true);
  TMemoryStream good;
  WriteFigureRecords(*p.doc, good);
  const QByteArray whole(reinterpret_cast<const char*>(good.View().data()), static_cast<qsizetype>(good.Size()));

  QByteArray truncated = whole.left(whole.size() - 3);
  QByteArray hugeCount = whole;
  hugeCount[0] = hugeCount[1] = hugeCount[2] = hugeCount[3] = '\xff';
  QByteArray oversized = whole;
  // The second record's size claims far more than is left.
  TByteReader r(good.View());
  std::uint32_t n = 0, size = 0;
  r.ReadU32(n);
  r.ReadU32(size);
  const qsizetype second = static_cast<qsizetype>(8 + size);
  oversized[second] = oversized[second + 1] = oversized[second + 2] = '\x7f';
  struct Case {
    const char* Name;
    QByteArray Bytes;
    std::int32_t Pasted;
  } cases[] = {{"whole", whole, 2},       {"truncated", truncated, 1}, {"huge count", hugeCount, 2},
               {"oversized", oversized, 1}, {"empty", QByteArray(), 0}, {"count only", whole.left(4), 0}};
  for (const Case& c : cases) {
    Page q;
    EXPECT_EQ(PasteFigureRecords(*q.doc, -1, SpanOf(c.Bytes)), c.Pasted) << c.Name;
    EXPECT_EQ(q.doc->FigureCount(), c.Pasted) << c.Name;
    EXPECT_EQ(q.doc->UndoList().size(), c.Pasted ? 1u : 0u) << c.Name;
  }
}

TEST(PageOutput, CutKeepsAFigureTheHostRefusesToDelete) {
  Page p;
  TLine* kept = p.Line(0, 0, 10, 10, 0, true);
  p.Line(0, 5, 10, 5, 0, true);
  p.doc->RebuildSelectionState();
  p.doc->OnBeforeDelete = [kept](void*, TFigure* F, bool& Can) { Can = F != kept; };
  CutToClipboard(*p.doc);
  ASSERT_EQ(p.doc->FigureCount(), 1);
  EXPECT_EQ(p.doc->FigureAt(0), kept);
  TMemoryStream s;
  ASSERT_TRUE(GetClipboardStream(s));
  std::uint32_t count = 0;
  TByteReader(s).ReadU32(count);
  EXPECT_EQ(count, 2u);
}

// ---------------------------------------------------------------------------
// Export

QByteArray ReadAll(const QString& Name) {
  QFile f(Name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(PageOutput, ExportWritesTheWholePage) {
  Page p(297, 210);
  p.Line(0, 0, 297, 210);
  QTemporaryDir dir;
  const QString bmp = dir.filePath(QStringLiteral("page.bmp"));
  const QString svg = dir.filePath(QStringLiteral("page.svg"));
  QString error;
  ASSERT_TRUE(ExportBMP(*p.doc, bmp, &error)) << error.toStdString();
  const QImage image(bmp);
  EXPECT_EQ(image.size(), QSize(1188, 840));
  EXPECT_EQ(Px(image, 0, 0), clWhite);  // the page is white, the diagonal black
  EXPECT_EQ(Px(image, 1187, 839), clWhite);
  EXPECT_EQ(Px(image, 594, 420), clBlack);
  ASSERT_TRUE(ExportSVG(*p.doc, svg, &error)) << error.toStdString();
  const QByteArray text = ReadAll(svg);
  EXPECT_TRUE(text.contains("width=\"297mm\"")) << text.left(400).toStdString();
  EXPECT_TRUE(text.contains("height=\"210mm\""));
  QSvgRenderer renderer(svg);
  ASSERT_TRUE(renderer.isValid());
  EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 1188, 840));

  // A page too large for a bitmap writes nothing and keeps the old file.
  const QByteArray before = ReadAll(bmp);
  p.view.SetWorkWidth(500000);
  EXPECT_FALSE(ExportBMP(*p.doc, bmp, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(ReadAll(bmp), before);
  // A file that cannot be written reports it (a folder stands in its way).
  EXPECT_FALSE(ExportSVG(*p.doc, dir.path(), &error));
}

// ---------------------------------------------------------------------------
// Printing

TEST(PageOutput, TilePlans) {
  struct Case {
    double PageW, PageH, PaperW, PaperH;
    std::int32_t Rows, Columns;
    double StepX;
  } cases[] = {
      {420, 297, 210, 297, 1, 3, 208},  // A3 landscape on A4 portrait
      {210, 297, 210, 297, 1, 1, 210},  // the paper covers the page
      {100, 100, 2, 100, 1, 100, 1},     // no paper to overlap: a step of 1 mm still ends
      {100, 100, 0.5, 100, 1, 100, 1},
  };
  for (const Case& c : cases) {
    const TTilePlan plan = PlanTiles(c.PageW, c.PageH, c.PaperW, c.PaperH);
    EXPECT_EQ(plan.Rows, c.Rows) << c.PageW << " on " << c.PaperW;
    EXPECT_EQ(plan.Columns, c.Columns) << c.PageW << " on " << c.PaperW;
    EXPECT_DOUBLE_EQ(plan.StepX, c.StepX) << c.PageW << " on " << c.PaperW;
  }
}

QString Tool(const char* Name) {
  const QString path = QStandardPaths::findExecutable(QString::fromLatin1(Name));
  if (path.isEmpty()) ADD_FAILURE() << Name << " is missing (poppler-utils)";
  return path;
}

QString RunTool(const QString& Program, const QStringList& Args) {
  QProcess p;
  p.start(Program, Args);
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

struct PdfPrinter {
  explicit PdfPrinter(const QString& Name) : printer(QPrinter::HighResolution) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Name);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
  }
  QPrinter printer;
};

TEST(PageOutput, PrintTilesAPageLargerThanThePaper) {
  const QString pdfinfo = Tool("pdfinfo");
  const QString pdftoppm = Tool("pdftoppm");
  if (pdfinfo.isEmpty() || pdftoppm.isEmpty()) return;
  QTemporaryDir dir;
  Page p(420, 297);
  p.Line(300, 20, 300, 280);
  const QString tiled = dir.filePath(QStringLiteral("tiled.pdf"));
  {
    PdfPrinter pdf(tiled);
    QString error;
    std::vector<std::int32_t> progress;
    ASSERT_TRUE(PrintDrawing(*p.doc, pdf.printer, QStringLiteral("Section A"), &error,
                             [&](std::int32_t Done, std::int32_t Total) {
                               progress.push_back(Done * 100 / Total);
                               return true;
                             }))
        << error.toStdString();
    EXPECT_EQ(progress, (std::vector<std::int32_t>{33, 66, 100}));
  }
  const QString info = RunTool(pdfinfo, {tiled});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Section A")))) << info.toStdString();

  // Sheet 2 starts 208 mm into the page: the line lies 92 mm from its left edge (5 px/mm).
  RunTool(pdftoppm, {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"), QStringLiteral("2"),
                 QStringLiteral("-r"), QStringLiteral("127"), QStringLiteral("-gray"), tiled,
                 dir.filePath(QStringLiteral("sheet"))});
  const QDir out(dir.path());
  const QStringList pages = out.entryList({QStringLiteral("sheet*.pgm")});
  ASSERT_EQ(pages.size(), 1);
  const QImage sheet(out.filePath(pages.front()));
  ASSERT_FALSE(sheet.isNull());
  int first = -1;
  for (int x = 0; x < sheet.width() && first < 0; ++x)
    if (qGray(sheet.pixel(x, sheet.height() / 2)) < 128) first = x;
  EXPECT_NEAR(first, 460, 2);

  // Without tiling the page is cut at the paper's edge on one sheet.
  p.doc->SetAutoTilePrint(false);
  const QString single = dir.filePath(QStringLiteral("single.pdf"));
  {
    PdfPrinter pdf(single);
    ASSERT_TRUE(PrintDrawing(*p.doc, pdf.printer, QStringLiteral("Section A")));
  }
  const QString one = RunTool(pdfinfo, {single});
  EXPECT_TRUE(one.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << one.toStdString();
  EXPECT_TRUE(one.contains(QRegularExpression(QStringLiteral("Title:\\s+Section A")))) << one.toStdString();
}

// A transparent picture reaches the printer as plain bits composed over what
// was printed before it: no soft mask in the file, a red figure under its
// transparent part shows, a figure on a hidden layer does not (a picture
// handed over with its transparency would come with a mask).
TEST(PageOutput, TransparentPicturePrintsComposedOverTheFiguresBeneath) {
  const QString pdfimages = Tool("pdfimages");
  const QString pdftoppm = Tool("pdftoppm");
  if (pdfimages.isEmpty() || pdftoppm.isEmpty()) return;
  Page p;
  const std::int32_t hidden = p.doc->AddLayer("hidden");
  p.doc->GetLayer(hidden)->FMode = 1;
  p.doc->AppendFigure(TRectangle::Create(1, 10, 80, 30, 60, 0, clRed, bsSolid, clRed, p.doc->GetLayer(0), 1, p.doc.get()));
  p.doc->AppendFigure(
      TRectangle::Create(1, 30, 80, 50, 60, 0, clBlue, bsSolid, clBlue, p.doc->GetLayer(hidden), 1, p.doc.get()));
  // 40 x 20 pixels at one pixel per mm over x 10..50, y 60..80: white (its
  // transparent colour, bottom left) with a black band at x 26..34 mm.
  QImage image(40, 20, QImage::Format_RGB888);
  image.fill(Qt::white);
  for (int y = 0; y < 20; ++y)
    for (int x = 16; x < 24; ++x) image.setPixelColor(x, y, Qt::black);
  auto picture = TBMPObject::CreateFromPicture(image, 10, 80, p.doc->GetLayer(0), 1, p.doc.get());
  picture->PlaceCorners(10, 80, 40, 20, 25.4);
  picture->SetTransparent(true);
  p.doc->AppendFigure(std::move(picture));

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("picture.pdf"));
  {
    PdfPrinter pdf(file);
    ASSERT_TRUE(PrintDrawing(*p.doc, pdf.printer, QStringLiteral("Picture")));
  }
  const QString images = RunTool(pdfimages, {QStringLiteral("-list"), file});
  EXPECT_TRUE(images.contains(QStringLiteral("image"))) << images.toStdString();
  EXPECT_FALSE(images.contains(QStringLiteral("mask"))) << images.toStdString();

  RunTool(pdftoppm, {QStringLiteral("-r"), QStringLiteral("127"), file, dir.filePath(QStringLiteral("sheet"))});
  const QStringList pages = QDir(dir.path()).entryList({QStringLiteral("sheet*.ppm")});
  ASSERT_EQ(pages.size(), 1);
  const QImage sheet(QDir(dir.path()).filePath(pages.front()));
  ASSERT_FALSE(sheet.isNull());
  // 5 pixels per mm; world y 70 lies 30 mm below the page's top.
  struct Probe {
    double Xmm;
    QColor Expected;
  };
  for (const Probe& c : {Probe{18, Qt::red}, Probe{30, Qt::black}, Probe{42, Qt::white}}) {
    const QColor got = sheet.pixelColor(static_cast<int>(c.Xmm * 5), 150);
    EXPECT_NEAR(got.red(), c.Expected.red(), 40) << c.Xmm;
    EXPECT_NEAR(got.green(), c.Expected.green(), 40) << c.Xmm;
    EXPECT_NEAR(got.blue(), c.Expected.blue(), 40) << c.Xmm;
  }
}

TEST(PageOutput, PrintReportsWhatCannotBePrinted) {
  QTemporaryDir dir;
  Page p(420, 297);
  PdfPrinter pdf(dir.filePath(QStringLiteral("none.pdf")));
  QString error;
  EXPECT_FALSE(PrintTiled(*p.doc, pdf.printer, QStringLiteral("t"), 0, 0, &error));
  EXPECT_FALSE(error.isEmpty());
  // A cancelled tiled job stops after the sheet it was cancelled on.
  std::int32_t calls = 0;
  error.clear();
  EXPECT_FALSE(PrintDrawing(*p.doc, pdf.printer, QStringLiteral("t"), &error, [&](std::int32_t, std::int32_t) {
    ++calls;
    return false;
  }));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(error.isEmpty());
  // A job that cannot start (no folder for its file) is reported.
  PdfPrinter nowhere(dir.filePath(QStringLiteral("missing/folder/out.pdf")));
  error.clear();
  p.doc->SetAutoTilePrint(false);
  EXPECT_FALSE(PrintDrawing(*p.doc, nowhere.printer, QStringLiteral("t"), &error));
  EXPECT_FALSE(error.isEmpty());
}

// ---------------------------------------------------------------------------
// The component's print preview

TEST(PageOutput, PreviewDialogShowsShadowPaperDrawingAndMargins) {
  QTemporaryDir dir;
  Page p(210, 297);
  p.Line(-50, 150, 260, 150);  // runs past both paper edges
  PdfPrinter pdf(dir.filePath(QStringLiteral("p.pdf")));
  TfrmPrv dialog;
  dialog.SetDrawing(p.doc.get());
  dialog.ReadPrinterMetrics(pdf.printer);
  EXPECT_TRUE(dialog.prnLabel->text().startsWith(QStringLiteral("Selected Printer: ")));
  const QImage img = dialog.Compose();
  const QRect paper = dialog.PaperRect();
  ASSERT_FALSE(paper.isEmpty());
  EXPECT_LT(paper.width(), paper.height());
  const int midY = paper.top() + paper.height() / 4;
  // The shadow shows 4 px right of and below the paper.
  EXPECT_EQ(Px(img, paper.right() + 2, midY), clGray);
  EXPECT_EQ(Px(img, paper.left() + 10, paper.bottom() + 2), clGray);
  EXPECT_EQ(Px(img, paper.left() + 2, paper.bottom() + 2), clWhite);
  // The outline, then margins of no width drawn 3 px inside the edges in red.
  EXPECT_EQ(Px(img, paper.left(), midY), clBlack);
  EXPECT_EQ(Px(img, paper.left() + 3, midY), clRed);
  EXPECT_EQ(Px(img, paper.left() + paper.width() - 3, midY), clRed);
  EXPECT_EQ(Px(img, paper.left() + 20, paper.top() + 3), clRed);
  // The line is drawn beyond the paper too.
  const int lineY = paper.top() + static_cast<int>(std::lrint(paper.height() * (297.0 - 150.0) / 297.0));
  int black = 0;
  for (int dy = -1; dy <= 1; ++dy) black += CountInRow(img, lineY + dy, clBlack);
  EXPECT_GT(black, paper.width());

  // Landscape paper changes the outline.
  pdf.printer.setPageOrientation(QPageLayout::Landscape);
  dialog.ReadPrinterMetrics(pdf.printer);
  dialog.Compose();
  EXPECT_GT(dialog.PaperRect().width(), dialog.PaperRect().height());
}

}  // namespace
}  // namespace orv

/*
 * Shows a drawing on a sheet the size of the printer's paper and prints that sheet, either
 * straight to the device or as a raster picture. ReadPrinter turns the printer's metrics into
 * millimetres, and the zoom methods go through SetZoom and Relayout, which size the page widget
 * and then realign the rulers. PixelsPerMm is the one screen scale shared by page, rulers and
 * zoom. Print picks the path from FQualityDpi, where 0 means the device's own resolution, and owns
 * the cursor, progress bar and button state around the job. The menu captions double as keys:
 * ChooseZoom and ChooseQuality find their setting by the text.
 */
#include "app/ui/dialogs/printout_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/ui/parts/command_guard.h"
#include "app/ui/widgets/progress_bar.h"
#include "cad/render/canvas.h"
#include "cad/model/drawing.h"
#include "cad/editor/page_output.h"
#include "platform/system/printer.h"
#include "platform/system/prompts.h"

namespace orv {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr int kPageMargin = 10;  // grey around the sheet in the viewer
// Rows rendered at a time by a raster print.
constexpr int kBandRows = 256;
constexpr TColor kRulerScaleColour = 14016739;

// ChooseZoom strips the percent sign and parses the rest, so a new item needs no other code as
// long as it is a whole number followed by "%".
const char* const kZoomItems[] = {"10%", "20%", "30%", "50%", "70%", "100%", "150%"};
// The order is tied to the kDpi table in ChooseQuality, which is read with the same index.
const char* const kQualityItems[] = {"Use device", "Low quality", "Medium quality", "High quality"};

}  // namespace

// The sheet: white, with the drawing painted over it at the viewer's scale.
class TPreviewPage : public QWidget {
 public:
  TPreviewPage(TpreviewForm& Form, QWidget* Parent) : QWidget(Parent), FForm(Form) {
    setObjectName(QStringLiteral("PreviewPage"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QImage image(size(), QImage::Format_RGB32);
    // A widget of zero size or a failed allocation gives a null image, and nothing is painted.
    if (image.isNull()) return;
    image.fill(Qt::white);
    // PaintToCanvas takes a factor relative to kBaseScale, hence the division; PrintRaster passes
    // its scale the same way.
    PaintToCanvas(FForm.FDrawing, &image, 0, 0, FForm.PixelsPerMm() / kBaseScale);
    QPainter p(this);
    p.drawImage(0, 0, image);
    p.setPen(Qt::black);
    // An outline one pixel wide reaches one pixel beyond its rectangle at the right and bottom, so
    // the rectangle is shrunk to keep those edges inside the widget. It comes after the image,
    // which would otherwise cover it.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }

 private:
  TpreviewForm& FForm;
};

// ---------------------------------------------------------------------------

TPreviewRuler::TPreviewRuler(Qt::Orientation Orientation, QWidget* Parent)
    : QWidget(Parent), FOrientation(Orientation) {
  if (Orientation == Qt::Horizontal)
    setFixedHeight(22);
  else
    setFixedWidth(22);
}

void TPreviewRuler::SetPlacement(double Origin, double PixelsPerMm) {
  FOrigin = Origin;
  // paintEvent divides by this scale, so zero, negative and NaN values are replaced by 1.
  FPixelsPerMm = PixelsPerMm > 0 ? PixelsPerMm : 1.0;
  update();
}

void TPreviewRuler::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ColorToQColor(kRulerScaleColour));
  p.setPen(Qt::black);
  QFont f = font();
  f.setPointSize(7);
  p.setFont(f);
  const bool horizontal = FOrientation == Qt::Horizontal;
  const int length = horizontal ? width() : height();
  const int depth = horizontal ? height() : width();
  // Millimetre ticks when they stand apart, else only centimetres.
  const int step = FPixelsPerMm >= 2.0 ? 1 : (FPixelsPerMm >= 0.4 ? 5 : 10);
  // The millimetre at the ruler's first pixel. With the paper's edge at pixel 10 and 4 pixels per
  // mm this is floor(-2.5) = -3; on a ruler 400 pixels long the last one is ceil(97.5) = 98.
  const int firstMm = static_cast<int>(std::floor(-FOrigin / FPixelsPerMm));
  const int lastMm = static_cast<int>(std::ceil((length - FOrigin) / FPixelsPerMm));
  // Starts on a multiple of step. The remainder takes the sign of firstMm, so with step 5 a start
  // of 7 goes back to 5 and a start of -7 goes forward to -5, the first multiple in view; no
  // visible tick is skipped.
  for (int mm = firstMm - firstMm % step; mm <= lastMm; mm += step) {
    const int at = static_cast<int>(std::lrint(FOrigin + mm * FPixelsPerMm));
    const bool cm = mm % 10 == 0;
    // For the 22 pixel depth the ticks are 11 pixels long at centimetres, 7 at half centimetres
    // and 4 at the other millimetres.
    const int tick = cm ? depth / 2 : (mm % 5 == 0 ? depth / 3 : depth / 5);
    if (horizontal)
      p.drawLine(at, depth - tick, at, depth - 1);
    else
      p.drawLine(depth - tick, at, depth - 1, at);
    if (cm) {
      const QString label = QString::number(mm / 10);
      if (horizontal)
        p.drawText(at + 2, depth / 2, label);
      else
        p.drawText(1, at + 10, label);
    }
  }
}

// ---------------------------------------------------------------------------

TpreviewForm::TpreviewForm(TDLDrawing& Drawing, IUserPrompts& Prompts, QPrinter& Printer, QWidget* Parent,
                           const QString& Title)
    : QDialog(Parent), FDrawing(Drawing), FPrompts(Prompts), FPrinter(Printer), FTitle(Title) {
  setObjectName(QStringLiteral("previewForm"));
  setWindowTitle(QStringLiteral("Print preview"));
  setSizeGripEnabled(true);
  resize(1001, 856);

  auto* tools = new QToolBar(this);
  tools->setObjectName(QStringLiteral("ToolBar1"));
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto button = [&](const char* Name, const char* Caption) {
    auto* b = new QToolButton(tools);
    b->setObjectName(QString::fromLatin1(Name));
    b->setText(QString::fromLatin1(Caption));
    b->setAutoRaise(true);
    return b;
  };
  ToolButton7 = button("ToolButton7", "100%");
  ToolButton2 = button("ToolButton2", "Page setup");
  ToolButton5 = button("ToolButton5", "Use device");
  ToolButton1 = button("ToolButton1", "Print");
  tools->addWidget(ToolButton7);
  tools->addWidget(ToolButton2);
  tools->addSeparator();
  tools->addWidget(ToolButton5);
  tools->addSeparator();
  tools->addWidget(ToolButton1);

  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  // An action group is exclusive by default, so ticking one zoom item clears the others, including
  // the two added after the separator.
  auto* zoomGroup = new QActionGroup(this);
  for (const char* item : kZoomItems) {
    QAction* a = PopupMenu2->addAction(QString::fromLatin1(item));
    a->setCheckable(true);
    a->setChecked(QLatin1String(item) == QLatin1String("100%"));
    zoomGroup->addAction(a);
  }
  PopupMenu2->addSeparator();
  for (const char* item : {"Zoom all", "Zoom width"}) {
    QAction* a = PopupMenu2->addAction(QString::fromLatin1(item));
    a->setCheckable(true);
    zoomGroup->addAction(a);
  }
  connect(PopupMenu2, &QMenu::triggered, this, [this](QAction* A) { ChooseZoom(A->text()); });
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  auto* qualityGroup = new QActionGroup(this);
  for (const char* item : kQualityItems) {
    QAction* a = PopupMenu1->addAction(QString::fromLatin1(item));
    a->setCheckable(true);
    // Compares pointers, which works because item is read from the same array.
    a->setChecked(item == kQualityItems[0]);
    qualityGroup->addAction(a);
    if (item == kQualityItems[0]) PopupMenu1->addSeparator();
  }
  connect(PopupMenu1, &QMenu::triggered, this, [this](QAction* A) { ChooseQuality(A->text()); });
  auto popUnder = [](QToolButton* B, QMenu* M) {
    M->popup(B->mapToGlobal(QPoint(4, B->height() + 2 + 2)));
  };
  // popUnder is a local of the constructor, so it is captured by copy; the click comes after the
  // constructor has returned.
  connect(ToolButton7, &QToolButton::clicked, this, [=, this] { popUnder(ToolButton7, PopupMenu2); });
  connect(ToolButton5, &QToolButton::clicked, this, [=, this] { popUnder(ToolButton5, PopupMenu1); });
  connect(ToolButton2, &QToolButton::clicked, this, [this] { RunGuarded(FPrompts, [&] { PageSetup(); }); });
  connect(ToolButton1, &QToolButton::clicked, this, [this] { RunGuarded(FPrompts, [&] { Print(); }); });

  Viewer = new QScrollArea(this);
  Viewer->setObjectName(QStringLiteral("dtpDocument1"));
  Viewer->setBackgroundRole(QPalette::Dark);
  Viewer->setAlignment(Qt::AlignCenter);
  // Created without a parent because setWidget hands it to the scroll area. It is larger than the
  // page inside it, which leaves the margin around the sheet.
  auto* holder = new QWidget;
  PageWidget = new TPreviewPage(*this, holder);
  Viewer->setWidget(holder);
  RsRuler1 = new TPreviewRuler(Qt::Horizontal, this);
  RsRuler1->setObjectName(QStringLiteral("RsRuler1"));
  RsRuler2 = new TPreviewRuler(Qt::Vertical, this);
  RsRuler2->setObjectName(QStringLiteral("RsRuler2"));
  auto* corner = new QWidget(this);
  corner->setObjectName(QStringLiteral("RsRulerCorner1"));
  corner->setFixedSize(22, 22);
  corner->setAutoFillBackground(true);
  auto* grid = new QGridLayout;
  grid->setSpacing(0);
  grid->addWidget(corner, 0, 0);
  grid->addWidget(RsRuler1, 0, 1);
  grid->addWidget(RsRuler2, 1, 0);
  grid->addWidget(Viewer, 1, 1);
  // Scrolling moves the page without a Relayout, so the rulers have to be told separately.
  connect(Viewer->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdateRulers(); });
  connect(Viewer->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdateRulers(); });

  auto* status = new QStatusBar(this);
  status->setObjectName(QStringLiteral("StatusBar1"));
  status->setSizeGripEnabled(false);
  StatusPanel0 = new QLabel(status);
  // Wide enough for a printer's name, and as wide as a PDF file's path needs.
  StatusPanel0->setMinimumWidth(250);
  ProgressBar1 = new TG32_ProgressBar(status);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setFixedWidth(200);
  // Matches the percentages that SetProgress passes.
  ProgressBar1->SetMax(100);
  ProgressBar1->hide();
  status->addWidget(StatusPanel0, 1);
  status->addWidget(ProgressBar1);

  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  main->addWidget(tools);
  main->addLayout(grid, 1);
  main->addWidget(status);

  // Has to stay last: it writes to the status label and, through ZoomWidth, uses the viewer, the
  // page widget and both rulers.
  ReadPrinter();
}

double TpreviewForm::PixelsPerMm() const {
  const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
  // At 96 dpi and 100% this is about 3.78 pixels per mm, at 50% about 1.89.
  return dpi / kMmPerInch * FZoom / 100.0;
}

void TpreviewForm::ReadPrinter() {
  const TPrinterMetrics m = PrinterMetrics(FPrinter);
  if (m.Valid()) {
    // Dots over dots per inch give inches: 6000 dots at 600 dpi are 10 inches, or 254 mm. Valid()
    // is asked first because the resolutions are divisors.
    FPaperWidth = m.PaperWidth / m.ResolutionX * kMmPerInch;
    FPaperHeight = m.PaperHeight / m.ResolutionY * kMmPerInch;
  } else {
    FPaperWidth = 210.0;
    FPaperHeight = 297.0;
  }
  StatusPanel0->setText(QStringLiteral("Selected Printer: ") + PrinterDisplayName(FPrinter));
  // The page widget still has the old paper's size at this point; zooming to the width lays it out
  // again for the new one.
  ZoomWidth();
}

// FZoom is changed nowhere else, which keeps it between 1 and 1000 and so usable as a divisor in
// ZoomAll and ZoomWidth. A zero, negative or non-finite percentage is ignored and the old zoom
// stays.
void TpreviewForm::SetZoom(double Percent) {
  if (!std::isfinite(Percent) || Percent <= 0) return;
  FZoom = std::clamp(Percent, 1.0, 1000.0);
  Relayout();
}

void TpreviewForm::ZoomAll() {
  const QSize view = Viewer->viewport()->size() - QSize(2 * kPageMargin, 2 * kPageMargin);
  // Pixels per mm at 100%, with the current zoom divided out so that the result does not depend on
  // it.
  const double base = PixelsPerMm() / FZoom * 100.0;
  const double zx = view.width() / (FPaperWidth * base);
  const double zy = view.height() / (FPaperHeight * base);
  // The tighter direction decides. A4 at 96 dpi is about 794 by 1123 pixels, so a free area of 800
  // by 600 gives ratios of 1.01 and 0.53 and a zoom of about 53%. The lower bound matters for a
  // tiny viewport, where the ratio can be negative and SetZoom would ignore it.
  SetZoom(std::max(1.0, std::min(zx, zy) * 100.0));
}

void TpreviewForm::ZoomWidth() {
  // Room for the vertical bar is set aside in advance; without it, a bar appearing for a tall page
  // would narrow the view and bring up the horizontal bar too. The size hint serves because the
  // bar may not be shown yet.
  const int scrollBar = Viewer->verticalScrollBar()->sizeHint().width();
  const double view = Viewer->viewport()->width() - 2 * kPageMargin - scrollBar;
  const double base = PixelsPerMm() / FZoom * 100.0;
  SetZoom(std::max(1.0, view / (FPaperWidth * base) * 100.0));
}

void TpreviewForm::ChooseZoom(const QString& Caption) {
  // Ticks the item when the method is called from code as well. setChecked does not emit
  // triggered, so this cannot call back into ChooseZoom.
  for (QAction* a : PopupMenu2->actions())
    if (a->text() == Caption) a->setChecked(true);
  if (Caption == QLatin1String("Zoom all")) {
    ZoomAll();
    ToolButton7->setText(QStringLiteral("Zoom Page"));
  } else if (Caption == QLatin1String("Zoom width")) {
    ZoomWidth();
    ToolButton7->setText(QStringLiteral("Zoom width"));
  } else {
    QString digits = Caption;
    digits.remove(QLatin1Char('%'));
    bool ok = false;
    const int percent = digits.toInt(&ok);
    // A caption that is neither a known word nor a number leaves the zoom and the button's text as
    // they were.
    if (!ok) return;
    SetZoom(percent);
    ToolButton7->setText(Caption);
  }
}

void TpreviewForm::ChooseQuality(const QString& Caption) {
  // One entry per item of kQualityItems, in the same order; the 0 sends Print through the device.
  static const std::int32_t kDpi[] = {0, 75, 150, 300};
  for (int i = 0; i < 4; ++i) {
    if (Caption != QLatin1String(kQualityItems[i])) continue;
    FQualityDpi = kDpi[i];
    for (QAction* a : PopupMenu1->actions())
      if (a->text() == Caption) a->setChecked(true);
    ToolButton5->setText(Caption);
  }
}

void TpreviewForm::PageSetup() {
  // The paper is read again only when the setup reports true, so otherwise the current zoom
  // survives.
  if (FPrompts.PrinterSetup(FPrinter)) ReadPrinter();
}

void TpreviewForm::Relayout() {
  const double ppm = PixelsPerMm();
  const int w = std::max(1, static_cast<int>(std::lrint(FPaperWidth * ppm)));
  const int h = std::max(1, static_cast<int>(std::lrint(FPaperHeight * ppm)));
  // A4 at 96 dpi and 100% gives a page of 794 by 1123 pixels in a holder of 814 by 1143. The size
  // is at least one pixel each way, so the page's image can be created.
  PageWidget->setGeometry(kPageMargin, kPageMargin, w, h);
  Viewer->widget()->resize(w + 2 * kPageMargin, h + 2 * kPageMargin);
  PageWidget->update();
  UpdateRulers();
}

void TpreviewForm::UpdateRulers() {
  // Page and ruler are both mapped into the dialog's coordinates, so their difference is the
  // paper's edge in ruler pixels. A page at x = 32 beside a ruler starting at 22 gives 10;
  // scrolled by 50 pixels it gives -40.
  const QPoint page = PageWidget->mapTo(this, QPoint(0, 0));
  const double ppm = PixelsPerMm();
  RsRuler1->SetPlacement(page.x() - RsRuler1->mapTo(this, QPoint(0, 0)).x(), ppm);
  RsRuler2->SetPlacement(page.y() - RsRuler2->mapTo(this, QPoint(0, 0)).y(), ppm);
}

void TpreviewForm::resizeEvent(QResizeEvent* Event) {
  QDialog::resizeEvent(Event);
  // The viewer centres a page smaller than itself, so a resize can move the page without any
  // scroll bar changing.
  UpdateRulers();
}

void TpreviewForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // The constructor zoomed before the dialog had its shown layout, so the fit is repeated here. It
  // also means that a zoom set before showing is replaced.
  ZoomWidth();
}

void TpreviewForm::SetProgress(double Fraction) {
  const double percent = std::nearbyint(std::clamp(Fraction, 0.0, 1.0) * 100.0);
  const std::int32_t p = std::min(100, static_cast<std::int32_t>(percent));
  // Keeps the peak, because Print sets the bar back to 0 at the end while LastProgress must still
  // report how far the job came.
  FLastProgress = std::max(FLastProgress, p);
  ProgressBar1->SetPosition(p);
}

void TpreviewForm::SetButtonsEnabled(bool Enabled) {
  for (QToolButton* b : {ToolButton7, ToolButton2, ToolButton5, ToolButton1}) b->setEnabled(Enabled);
}

bool TpreviewForm::PrintThroughDevice(QString& Error) {
  const TPrinterMetrics m = PrinterMetrics(FPrinter);
  // Set before the canvas opens the printer, since starting to paint is what starts the job.
  FPrinter.setDocName(FTitle);
  TCanvas canvas(&FPrinter);
  if (!canvas.Painter()) {
    Error = QStringLiteral("The print job could not be started.");
    return false;
  }
  // PaintSheet takes device pixels per millimetre directly, without the division by kBaseScale
  // that PaintToCanvas needs.
  PaintSheet(FDrawing, canvas, m.ResolutionY / kMmPerInch, 0.0, 0.0);
  SetProgress(1.0);
  return true;
}

// Needs FQualityDpi above 0, which Print checks before choosing this path, because the dpi is a
// divisor below. Rendering in bands limits memory: for A4 at 300 dpi a band takes about 2.5 MB,
// the whole page about 35 MB.
bool TpreviewForm::PrintRaster(QString& Error) {
  const TPrinterMetrics m = PrinterMetrics(FPrinter);
  const double ppm = FQualityDpi / kMmPerInch;
  // A4 at 150 dpi becomes 1240 by 1754 pixels.
  const int w = static_cast<int>(std::lrint(FPaperWidth * ppm));
  const int h = static_cast<int>(std::lrint(FPaperHeight * ppm));
  if (w <= 0 || h <= 0) {
    Error = QStringLiteral("The page is empty.");
    return false;
  }
  FPrinter.setDocName(FTitle);
  QPainter painter;
  if (!painter.begin(&FPrinter)) {
    Error = QStringLiteral("The print job could not be started.");
    return false;
  }
  // Device pixels of the printer per raster pixel.
  const double k = m.ResolutionX / FQualityDpi;
  // Rounds up so that a partial band at the bottom counts: 1754 rows make 7 bands, six of 256 rows
  // and a last one of 218.
  const int bands = (h + kBandRows - 1) / kBandRows;
  for (int b = 0; b < bands; ++b) {
    const int top = b * kBandRows;
    const int rows = std::min(kBandRows, h - top);
    QImage band(w, rows, QImage::Format_RGB32);
    if (band.isNull()) {
      // Ends the job explicitly before giving up; bands already drawn have been sent to the
      // painter.
      painter.end();
      Error = QStringLiteral("The picture is too large to be made.");
      return false;
    }
    band.fill(Qt::white);
    // Shifting the drawing up by top puts this band's slice at the image's first row.
    PaintToCanvas(FDrawing, &band, 0, -top, ppm / kBaseScale);
    // Scales from raster to device pixels. At 150 dpi on a 600 dpi printer k is 4, so the second
    // band lands at 1024 and is 1024 high, right where the first one ends.
    painter.drawImage(QRectF(0, top * k, w * k, rows * k), band);
    SetProgress(static_cast<double>(b + 1) / bands);
  }
  painter.end();
  return true;
}

bool TpreviewForm::Print() {
  // Checked before any state changes, as both print paths compute their scale from these metrics.
  if (!PrinterMetrics(FPrinter).Valid()) {
    FPrompts.Message(QString::fromLatin1(kErrorCaption),
                     QStringLiteral("The printer reports no paper size or resolution; choose another printer or paper."),
                     TMsgButtons::Ok, TMsgIcon::Error);
    return false;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Print starts the peak afresh, so LastProgress speaks of this job and not an earlier one.
  FLastProgress = 0;
  ProgressBar1->SetPosition(0);
  ProgressBar1->show();
  SetButtonsEnabled(false);
  QString error;
  bool printed = false;
  try {
    printed = FQualityDpi > 0 ? PrintRaster(error) : PrintThroughDevice(error);
  } catch (...) {
    error = QStringLiteral("Printing failed.");
  }
  ProgressBar1->hide();
  ProgressBar1->SetPosition(0);
  QApplication::restoreOverrideCursor();
  SetButtonsEnabled(true);
  // Shown after the cursor and buttons are restored, so the message does not appear under a wait
  // cursor.
  if (!printed) FPrompts.Message(QString::fromLatin1(kErrorCaption), error, TMsgButtons::Ok, TMsgIcon::Error);
  return printed;
}

}  // namespace orv

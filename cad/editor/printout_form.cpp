/*
 * Shows a modal picture of the printer's page with the drawing on it. Preview stores the drawing
 * and the printer, reads the printer's metrics and runs the dialog; the paint box then calls
 * Compose on every paint, so nothing is cached between paints. Setup and Print are passed to the
 * host's callbacks, and after Setup the metrics are read again before the box is repainted.
 */
#include "cad/editor/printout_form.h"

#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>

#include <algorithm>
#include <cmath>

#include "cad/model/drawing.h"
#include "cad/editor/page_output.h"

namespace orv {

namespace {

// The box and the composed image share this size, so the image is drawn at 0, 0 without scaling.
constexpr int kBoxWidth = 473;
constexpr int kBoxHeight = 513;

// The paint box: shows the composed picture.
class TPreviewBox : public QWidget {
 public:
  TPreviewBox(TfrmPrv& Form, QWidget* Parent) : QWidget(Parent), FForm(Form) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, FForm.Compose());
  }

 private:
  TfrmPrv& FForm;
};

}  // namespace

TfrmPrv::TfrmPrv(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("frmPrv"));
  setWindowTitle(QStringLiteral("Print Preview"));
  setFixedSize(493, 586);
  prnLabel = new QLabel(this);
  prnLabel->setObjectName(QStringLiteral("prnLabel"));
  prnLabel->setGeometry(8, 8, 473, 14);
  pbox = new TPreviewBox(*this, this);
  pbox->setObjectName(QStringLiteral("pbox"));
  pbox->setGeometry(8, 24, kBoxWidth, kBoxHeight);
  auto button = [this](const char* Name, const QString& Caption, int X) {
    auto* b = new QPushButton(Caption, this);
    b->setObjectName(QString::fromLatin1(Name));
    b->setGeometry(X, 552, 75, 25);
    return b;
  };
  BitBtn1 = button("BitBtn1", QStringLiteral("&Close"), 408);
  BitBtn2 = button("BitBtn2", QStringLiteral("Setup"), 8);
  BitBtn3 = button("BitBtn3", QStringLiteral("Print"), 96);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtn2, &QPushButton::clicked, this, [this] {
    if (OnSetup) OnSetup();
    if (FPrinter) ReadPrinterMetrics(*FPrinter);
    pbox->update();
  });
  connect(BitBtn3, &QPushButton::clicked, this, [this] {
    if (OnPrint) OnPrint();
  });
}

void TfrmPrv::ReadPrinterMetrics(const QPrinter& Printer) {
  FMetrics = PrinterMetrics(Printer);
  prnLabel->setText(QStringLiteral("Selected Printer: ") + Printer.printerName());
}

// Both objects are kept as plain pointers and used while exec() runs, so they have to outlive the
// dialog's display.
void TfrmPrv::Preview(TDLDrawing& Drawing, QPrinter& Printer) {
  FDrawing = &Drawing;
  FPrinter = &Printer;
  ReadPrinterMetrics(Printer);
  exec();
}

QImage TfrmPrv::Compose() const {
  QImage image(kBoxWidth, kBoxHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  FPaper = QRect();
  // A printer that reports no paper has nothing to picture.
  if (!FMetrics.Valid()) return image;
  // Pixels per printer dot, with the smaller ratio so that the whole page fits. A page of 2100 by
  // 2970 dots gives min(463/2100, 503/2970) = 0.1694, so the paper becomes 356 by 503 pixels at
  // left 58, top 5.
  const double k = std::min((kBoxWidth - 10) / FMetrics.PaperWidth, (kBoxHeight - 10) / FMetrics.PaperHeight);
  const int pw = static_cast<int>(std::lrint(FMetrics.PaperWidth * k));
  const int ph = static_cast<int>(std::lrint(FMetrics.PaperHeight * k));
  const int mx = std::max(3, static_cast<int>(std::lrint(FMetrics.OffsetX * k)));
  const int my = std::max(3, static_cast<int>(std::lrint(FMetrics.OffsetY * k)));
  const int left = (kBoxWidth - pw) / 2;
  const int top = (kBoxHeight - ph) / 2;
  FPaper = QRect(left, top, pw, ph);
  {
    // This painter has to end before PaintToCanvas paints on the same image, since Qt allows one
    // active painter per device.
    QPainter p(&image);
    p.fillRect(QRect(left + 4, top + 4, pw, ph), ColorToQColor(clGray));
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(QRect(left, top, pw - 1, ph - 1));
  }
  if (FDrawing) {
    // Preview pixels per millimetre: with the 2100-dot page at 254 dots per inch, 356 * 254 / 2100
    // / 25.4 = 1.695.
    const double mmScale = pw * FMetrics.ResolutionX / FMetrics.PaperWidth / 25.4;
    PaintToCanvas(*FDrawing, &image, left, top, mmScale / kBaseScale);
  }
  QPainter p(&image);
  // Drawn last so that the drawing cannot cover the margin lines.
  p.setPen(Qt::red);
  p.drawLine(left + mx, top, left + mx, top + ph - 1);
  p.drawLine(left + pw - mx, top, left + pw - mx, top + ph - 1);
  p.drawLine(left, top + my, left + pw - 1, top + my);
  p.drawLine(left, top + ph - my, left + pw - 1, top + ph - my);
  return image;
}

}  // namespace orv

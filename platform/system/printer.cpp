/*
 * Keeps the program's shared printer and turns what Qt reports about a printer into plain numbers
 * and a display name.
 */
#include "platform/system/printer.h"

#include <QDir>
#include <QPrinter>

#include <cmath>
#include <memory>

namespace orv {

QPrinter& SharedPrinter() {
  // Qt needs the application object before a QPrinter is made, so the first call must come after
  // it.
  static std::unique_ptr<QPrinter> printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer;
}

double TPrinterMetrics::PaperWidthMm() const {
  // 4960 pixels at 600 per inch give 209.97, so 210 mm. A resolution of 0 answers 0 instead of
  // dividing by it.
  return ResolutionX > 0 ? std::nearbyint(PaperWidth / ResolutionX * 25.4) : 0.0;
}

double TPrinterMetrics::PaperHeightMm() const {
  return ResolutionY > 0 ? std::nearbyint(PaperHeight / ResolutionY * 25.4) : 0.0;
}

TPrinterMetrics PrinterMetrics(const QPrinter& Printer) {
  TPrinterMetrics m;
  const QRectF paper = Printer.paperRect(QPrinter::DevicePixel);
  const QRectF page = Printer.pageRect(QPrinter::DevicePixel);
  m.PaperWidth = paper.width();
  m.PaperHeight = paper.height();
  // Qt reports one resolution, used here for both directions.
  m.ResolutionX = Printer.resolution();
  m.ResolutionY = Printer.resolution();
  m.OffsetX = page.left() - paper.left();
  m.OffsetY = page.top() - paper.top();
  return m;
}

QString PrinterDisplayName(const QPrinter& Printer) {
  if (Printer.outputFormat() == QPrinter::PdfFormat && !Printer.outputFileName().isEmpty())
    return QStringLiteral("PDF file ") + QDir::toNativeSeparators(Printer.outputFileName());
  const QString name = Printer.printerName();
  return name.isEmpty() ? QStringLiteral("none") : name;
}

}  // namespace orv

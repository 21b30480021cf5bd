// The program's one printer: a printer chosen in one dialog stays chosen for
// every later print, preview and page setup.
#pragma once

#include <QString>

class QPrinter;

namespace orv {

// The process-wide printer (made on first use, high resolution).
QPrinter& SharedPrinter();

// What the page painting needs to know of a printer, in its device pixels.
struct TPrinterMetrics {
  double PaperWidth = 0.0;   // the whole sheet
  double PaperHeight = 0.0;
  double ResolutionX = 0.0;  // pixels per inch
  double ResolutionY = 0.0;
  double OffsetX = 0.0;      // the printable area's corner on the sheet
  double OffsetY = 0.0;
  // False when the printer reports no paper or no resolution (none installed).
  bool Valid() const { return PaperWidth > 0 && PaperHeight > 0 && ResolutionX > 0 && ResolutionY > 0; }
  // The sheet in millimetres, rounded to whole millimetres.
  double PaperWidthMm() const;
  double PaperHeightMm() const;
};

TPrinterMetrics PrinterMetrics(const QPrinter& Printer);

// How the windows name where printing goes: the PDF file ("PDF file " and its
// path) when the printer writes one, else the printer's name; "none" when
// there is neither.
QString PrinterDisplayName(const QPrinter& Printer);

}  // namespace orv

// The drawing component's own print preview ("Print Preview"): the printer's
// paper scaled into a box, the drawing on it as it will print, the
// unprintable margins in red, and buttons for printer setup, print and close.
#pragma once

#include <QDialog>
#include <QImage>
#include <QRect>

#include <functional>

#include "platform/system/printer.h"

class QLabel;
class QPrinter;
class QPushButton;

namespace orv {

class TDLDrawing;

class TfrmPrv : public QDialog {
 public:
  explicit TfrmPrv(QWidget* Parent = nullptr);

  // The document shown and the printer read; then the dialog is shown modally.
  void Preview(TDLDrawing& Drawing, QPrinter& Printer);
  void SetDrawing(TDLDrawing* Drawing) { FDrawing = Drawing; }
  void ReadPrinterMetrics(const QPrinter& Printer);
  // The paint box's picture: shadow, paper with outline, the drawing (also
  // beyond the paper) and the margin lines, composed in one image.
  QImage Compose() const;
  // The paper's rectangle in the paint box after the last Compose.
  QRect PaperRect() const { return FPaper; }

  // "Setup" and "Print" run through the host (the editor's commands 8 and 6).
  std::function<void()> OnSetup;
  std::function<void()> OnPrint;

  QLabel* prnLabel = nullptr;
  QWidget* pbox = nullptr;
  QPushButton* BitBtn1 = nullptr;  // "&Close"
  QPushButton* BitBtn2 = nullptr;  // "Setup"
  QPushButton* BitBtn3 = nullptr;  // "Print"

 private:
  TDLDrawing* FDrawing = nullptr;
  QPrinter* FPrinter = nullptr;
  TPrinterMetrics FMetrics;
  mutable QRect FPaper;
};

}  // namespace orv

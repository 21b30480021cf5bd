// "Print preview": the drawing on one sheet of the selected printer's paper,
// with zoom, centimetre rulers that follow scrolling and zoom, the printer
// setup, a print quality (the printer's own resolution or the page rendered
// at 75, 150 or 300 dpi) and printing with progress.
#pragma once

#include <QDialog>
#include <QImage>

#include <cstdint>

class QLabel;
class QMenu;
class QPrinter;
class QScrollArea;
class QToolButton;

namespace orv {

class IUserPrompts;
class TDLDrawing;
class TG32_ProgressBar;

// A centimetre ruler along one edge of the viewer; Origin is the pixel (in
// the ruler) where the paper's edge lies, PixelsPerMm the page's scale.
class TPreviewRuler : public QWidget {
  Q_OBJECT
 public:
  TPreviewRuler(Qt::Orientation Orientation, QWidget* Parent);
  void SetPlacement(double Origin, double PixelsPerMm);
  double Origin() const { return FOrigin; }
  double PixelsPerMm() const { return FPixelsPerMm; }

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  Qt::Orientation FOrientation;
  double FOrigin = 0.0;
  double FPixelsPerMm = 1.0;
};

class TpreviewForm : public QDialog {
  Q_OBJECT
 public:
  TpreviewForm(TDLDrawing& Drawing, IUserPrompts& Prompts, QPrinter& Printer, QWidget* Parent = nullptr,
               const QString& Title = QString());

  // The paper of the printer in millimetres (a printer without paper: A4 portrait).
  double PaperWidth() const { return FPaperWidth; }
  double PaperHeight() const { return FPaperHeight; }
  // Zoom in percent (of the screen's true size).
  double Zoom() const { return FZoom; }
  void SetZoom(double Percent);
  void ZoomAll();
  void ZoomWidth();
  // The menu items: "10%" .. "150%", "Zoom all", "Zoom width"; "Use device",
  // "Low quality", "Medium quality", "High quality".
  void ChooseZoom(const QString& Caption);
  void ChooseQuality(const QString& Caption);
  // Dots per inch of the raster print; 0 prints through the printer itself.
  std::int32_t QualityDpi() const { return FQualityDpi; }
  // "Page setup": the printer setup dialog, then the paper again.
  void PageSetup();
  // "Print": the page on the printer; false with a message when it cannot.
  bool Print();
  // The screen's pixels per millimetre times the zoom.
  double PixelsPerMm() const;
  // Reads the printer's paper again (and says which printer it is).
  void ReadPrinter();

  QToolButton* ToolButton7 = nullptr;  // zoom
  QToolButton* ToolButton2 = nullptr;  // "Page setup"
  QToolButton* ToolButton5 = nullptr;  // quality
  QToolButton* ToolButton1 = nullptr;  // "Print"
  QMenu* PopupMenu1 = nullptr;          // quality
  QMenu* PopupMenu2 = nullptr;          // zoom
  TPreviewRuler* RsRuler1 = nullptr;    // top
  TPreviewRuler* RsRuler2 = nullptr;    // left
  QScrollArea* Viewer = nullptr;
  QWidget* PageWidget = nullptr;
  QLabel* StatusPanel0 = nullptr;
  TG32_ProgressBar* ProgressBar1 = nullptr;
  // The highest progress shown during the last print (at most 100).
  std::int32_t LastProgress() const { return FLastProgress; }

 protected:
  void resizeEvent(QResizeEvent* Event) override;
  void showEvent(QShowEvent* Event) override;

 private:
  friend class TPreviewPage;
  void Relayout();
  void UpdateRulers();
  void SetProgress(double Fraction);
  void SetButtonsEnabled(bool Enabled);
  bool PrintThroughDevice(QString& Error);
  bool PrintRaster(QString& Error);

  TDLDrawing& FDrawing;
  IUserPrompts& FPrompts;
  QPrinter& FPrinter;
  QString FTitle;
  double FPaperWidth = 210.0;
  double FPaperHeight = 297.0;
  double FZoom = 100.0;
  std::int32_t FQualityDpi = 0;
  std::int32_t FLastProgress = 0;
};

}  // namespace orv

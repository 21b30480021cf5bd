// TG32_ProgressBar: the program's own progress bar, painted into a 32-bit
// buffer: a flat or shaded bar with the percentage centred on it. Setting the
// position repaints at once (so the bar moves while a calculation keeps the
// event loop waiting) and only when the position changes; the other settings
// only ask for a later repaint.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>

#include "cad/render/color.h"

namespace orv {

class TG32_ProgressBar : public QWidget {
 public:
  explicit TG32_ProgressBar(QWidget* Parent = nullptr);

  void SetBackColor(TColor Value);
  // The bar's colour.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // The text's colour.
  TColor FontColor() const { return FFontColor; }
  void SetFontColor(TColor Value);
  void SetContrast(std::int32_t Value);
  std::int32_t Max() const { return FMax; }
  void SetMax(std::int32_t Value);
  std::int32_t Min() const { return FMin; }
  void SetMin(std::int32_t Value);
  std::int32_t Position() const { return FPosition; }
  // Stores a new position and repaints at once; the same position again does nothing.
  void SetPosition(std::int32_t Value);
  // The end of a run: the bar full at 100 %, whatever the run set (a run of
  // one circle sets a maximum of 0, which shows nothing).
  void Complete();

  // The text the bar shows: the position as a percentage of Max, no
  // decimals, "%" after it; empty when Max is 0. A position past a positive
  // Max shows as Max: never more than 100 %.
  QString Text() const;
  // The bar's filled rectangle inside a client area of that size (empty:
  // width 0); right and bottom are exclusive.
  QRect BarRect(const QSize& Client) const;
  // Paints the whole control into Image (its size is the client area).
  void PaintBuffer(QImage& Image) const;
  // How often the control has painted itself.
  std::int64_t PaintCount() const { return FPaintCount; }

  QSize sizeHint() const override { return QSize(150, 16); }

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  TColor FBackColor;
  TColor FColor;
  TColor FFontColor;
  std::int32_t FContrast = 64;
  bool FFramed = true;
  std::int32_t FMax = 100;
  std::int32_t FMin = 0;
  std::int32_t FPosition = 0;
  std::int64_t FPaintCount = 0;
};

}  // namespace orv

/*
 * Keeps a progress bar's range, position and colours and paints them as a picture. The setters
 * store their value unchecked and ask for a repaint, so an odd range is dealt with while drawing.
 * A paint event builds the picture in an off-screen image: background first, then the filled part
 * measured by BarRect, then the percentage from Text on top. The bar is measured from the minimum
 * to the maximum, while the percentage is taken of the maximum alone.
 */
#include "app/ui/widgets/progress_bar.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace orv {

namespace {

// The desktop colours the bar uses, as the program's palette has them.
constexpr TColor kButtonShadow = RGBColor(160, 160, 160);
constexpr TColor kWindowFrame = RGBColor(0, 0, 0);

int Clamp255(int V) { return std::clamp(V, 0, 255); }

// Adds Amount to each channel and stops at 0 and 255; a negative Amount darkens, so 160 with -32
// gives 128.
QRgb Lighten(TColor C, int Amount) {
  return qRgb(Clamp255(GetRValue(C) + Amount), Clamp255(GetGValue(C) + Amount), Clamp255(GetBValue(C) + Amount));
}

QRgb Rgb(TColor C) { return qRgb(GetRValue(C), GetGValue(C), GetBValue(C)); }

// Pixel writers that keep inside the image; the ends are inclusive.
struct TPixels {
  QImage& Image;
  void Set(int X, int Y, QRgb C) {
    if (X >= 0 && Y >= 0 && X < Image.width() && Y < Image.height()) Image.setPixel(X, Y, C);
  }
  // Alpha runs from 0, which keeps the old pixel, to 255, which replaces it with C.
  void Blend(int X, int Y, QRgb C, int Alpha) {
    if (X < 0 || Y < 0 || X >= Image.width() || Y >= Image.height()) return;
    const QRgb o = Image.pixel(X, Y);
    const auto mix = [&](int a, int b) { return (a * (255 - Alpha) + b * Alpha) / 255; };
    Image.setPixel(X, Y, qRgb(mix(qRed(o), qRed(C)), mix(qGreen(o), qGreen(C)), mix(qBlue(o), qBlue(C))));
  }
  void HLine(int X1, int X2, int Y, QRgb C) {
    for (int x = X1; x <= X2; ++x) Set(x, Y, C);
  }
  void VLine(int X, int Y1, int Y2, QRgb C) {
    for (int y = Y1; y <= Y2; ++y) Set(X, y, C);
  }
  void Fill(const QRect& R, QRgb C) {
    for (int y = R.top(); y <= R.bottom(); ++y) HLine(R.left(), R.right(), y, C);
  }
};

}  // namespace

TG32_ProgressBar::TG32_ProgressBar(QWidget* Parent)
    : QWidget(Parent), FBackColor(kButtonShadow), FColor(RGBColor(89, 115, 174)), FFontColor(clBlack) {
  resize(150, 16);
  // The control paints every pixel itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TG32_ProgressBar::SetBackColor(TColor Value) {
  FBackColor = Value;
  update();
}

void TG32_ProgressBar::SetColor(TColor Value) {
  FColor = Value;
  update();
}

void TG32_ProgressBar::SetFontColor(TColor Value) {
  FFontColor = Value;
  update();
}

// 0 selects a flat fill; otherwise this is roughly the brightness difference between the bar's top
// and bottom rows.
void TG32_ProgressBar::SetContrast(std::int32_t Value) {
  FContrast = Value;
  update();
}

void TG32_ProgressBar::SetMax(std::int32_t Value) {
  FMax = Value;
  update();
}

void TG32_ProgressBar::SetMin(std::int32_t Value) {
  FMin = Value;
  update();
}

void TG32_ProgressBar::SetPosition(std::int32_t Value) {
  if (Value == FPosition) return;
  FPosition = Value;
  repaint();
}

// The maximum is raised first because SetPosition paints at once and needs a usable range. With
// minimum and maximum both 0 the maximum becomes 1 and the position 1, which shows a full bar and
// 100%.
void TG32_ProgressBar::Complete() {
  const std::int32_t low = std::max(FMin, 0);
  if (FMax <= low) SetMax(low + 1);
  SetPosition(FMax);
}

QString TG32_ProgressBar::Text() const {
  if (FMax == 0) return QString();
  // A run whose last step overshoots its count is done, not more than done.
  const std::int32_t shown = FMax > 0 ? std::min(FPosition, FMax) : FPosition;
  // Under the default rounding mode halves go to the even number: 1 of 8 is 12.5 and shows 12%, 3
  // of 8 is 37.5 and shows 38%.
  const double percent = std::nearbyint(static_cast<double>(shown) * 100.0 / static_cast<double>(FMax));
  // A zero is "0%" whatever its sign (0 of a negative maximum).
  return QString::fromStdString(fmt::format("{:.0f}%", percent == 0.0 ? 0.0 : percent));
}

// Framed, at 150 by 16 with a range of 0 to 100 and position 25: the inside is 148 wide, 148 * 25
// / 100 fills 37, and the bar covers columns 1 to 37.
QRect TG32_ProgressBar::BarRect(const QSize& Client) const {
  int left = 0, top = 0, right = Client.width(), bottom = Client.height();
  if (FFramed) {
    ++left;
    ++top;
    --right;
    --bottom;
  }
  if (FMin < FPosition && FMin < FMax) {
    // The sums are done in 64 bits because position times width can exceed 32 bits.
    const std::int64_t width = right - left;
    const std::int64_t filled =
        (static_cast<std::int64_t>(FPosition) - FMin) * width / (static_cast<std::int64_t>(FMax) - FMin);
    // A position past the maximum keeps the bar at its full width.
    if (filled < width) right = left + static_cast<int>(filled);
  } else {
    right = left;
  }
  // A QRect made from two points includes both, hence the -1; with right equal to left the width
  // comes out as 0.
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void TG32_ProgressBar::PaintBuffer(QImage& Image) const {
  TPixels px{Image};
  const int w = Image.width(), h = Image.height();
  // Background: the frame, the fill and its sunken edges. r is inclusive.
  int left = 0, top = 0, right = w - 1, bottom = h - 1;
  if (FFramed) {
    const QRgb frame = Rgb(kWindowFrame);
    px.HLine(left, right, top, frame);
    px.HLine(left, right, bottom, frame);
    px.VLine(left, top, bottom, frame);
    px.VLine(right, top, bottom, frame);
    ++left;
    ++top;
    --right;
    --bottom;
  }
  px.Fill(QRect(QPoint(left, top), QPoint(right, bottom)), Rgb(FBackColor));
  const QRgb shade = Lighten(FBackColor, -32);
  px.HLine(left, right, top, shade);
  px.VLine(left, top + 1, bottom, shade);
  if (!FFramed) {
    // Lighten takes a TColor, so the QRgb shade is converted before it is brightened.
    const TColor shadeColor = RGBColor(qRed(shade), qGreen(shade), qBlue(shade));
    const QRgb light = Lighten(shadeColor, 64);
    px.HLine(left, right, bottom, light);
    px.VLine(right, top + 1, bottom, light);
  }
  // Without a maximum there is no fraction to show, so only the background is left.
  if (FMax == 0) return;

  const QRect bar = BarRect(Image.size());
  if (bar.width() > 0 && bar.height() > 0) {
    if (FContrast != 0) {
      // Rows above the middle are lightened and rows below it darkened. In a 16-pixel framed
      // control the bar has rows 1 to 14 and middle 8, so contrast 64 gives +32 at the top and -27
      // at the bottom.
      const int middle = (bar.top() + bar.bottom() + 1) / 2;
      const int height = bar.height();
      for (int y = bar.top(); y <= bar.bottom(); ++y)
        px.HLine(bar.left(), bar.right(), y, Lighten(FColor, FContrast * (middle - y) / height));
    } else {
      px.Fill(bar, Rgb(FColor));
    }
    // The raised edge: top and left towards white, bottom and right towards black.
    constexpr int kEdgeContrast = 32;
    // Integer division makes these 163 for the light edges and 81 for the dark ones.
    const int lightAlpha = std::min(255, kEdgeContrast * 512 / 100);
    const int darkAlpha = std::min(255, kEdgeContrast * 255 / 100);
    // The four loops start and end so that corners are not blended twice on a bar at least two
    // pixels wide and high.
    for (int x = bar.left(); x <= bar.right(); ++x) px.Blend(x, bar.top(), qRgb(255, 255, 255), lightAlpha);
    for (int y = bar.top() + 1; y <= bar.bottom(); ++y) px.Blend(bar.left(), y, qRgb(255, 255, 255), lightAlpha);
    for (int x = bar.left() + 1; x <= bar.right(); ++x) px.Blend(x, bar.bottom(), qRgb(0, 0, 0), darkAlpha);
    for (int y = bar.top() + 1; y < bar.bottom(); ++y) px.Blend(bar.right(), y, qRgb(0, 0, 0), darkAlpha);
    // Draws a dividing line just past the filled part; on a full bar it falls on the frame's own
    // right side.
    if (FFramed) px.VLine(bar.right() + 1, bar.top(), bar.bottom(), Rgb(kWindowFrame));
  }

  const QString text = Text();
  QPainter p(&Image);
  p.setFont(font());
  p.setPen(ColorToQColor(FFontColor));
  const QFontMetrics fm(font());
  const int x = (w - fm.horizontalAdvance(text)) / 2;
  // drawText takes the baseline, so adding the ascent puts the top of the text 2 pixels down.
  p.drawText(x, 2 + fm.ascent(), text);
}

void TG32_ProgressBar::paintEvent(QPaintEvent*) {
  ++FPaintCount;
  QImage buffer(size(), QImage::Format_RGB32);
  buffer.fill(Qt::white);
  PaintBuffer(buffer);
  QPainter p(this);
  p.drawImage(0, 0, buffer);
}

}  // namespace orv

// Pictures on the canvas: a bitmap stretched, turned or warped into its box.
// Every bitmap here is 24 bits per pixel; the transparent colour of a bitmap
// is its bottom-left pixel. Caches are bounded in size, so a picture zoomed
// far in or a degenerate box never asks for an unbounded allocation.
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "cad/render/engine.h"

namespace orv {

QImage Picture24(const QImage& Image) {
  if (Image.isNull()) return QImage();
  if (Image.format() == QImage::Format_RGB888) return Image;
  return Image.convertToFormat(QImage::Format_RGB888);
}

QImage TransparentCopy(const QImage& Image) {
  if (Image.isNull() || Image.width() < 1 || Image.height() < 1) return Image;
  QImage Out = Image.convertToFormat(QImage::Format_ARGB32);
  const QRgb Key = Out.pixel(0, Out.height() - 1) | 0xFF000000u;
  for (int y = 0; y < Out.height(); ++y) {
    auto* Line = reinterpret_cast<QRgb*>(Out.scanLine(y));
    for (int x = 0; x < Out.width(); ++x)
      if ((Line[x] | 0xFF000000u) == Key) Line[x] = 0;
  }
  return Out;
}

void StretchBitmapBits(TCanvas& Canvas, const TRect& Rect, const QImage& Bitmap) {
  Canvas.StretchDraw(Rect, Bitmap);
}

namespace {

bool Fits(std::int64_t W, std::int64_t H) { return W > 0 && H > 0 && W * H <= kMaxCachePixels; }

// The scale that brings W x H under the cache cap (1 when it fits).
double CapScale(double W, double H) {
  const double A = W * H;
  if (!(A > static_cast<double>(kMaxCachePixels))) return 1.0;
  return std::sqrt(static_cast<double>(kMaxCachePixels) / A);
}

}  // namespace

bool TDLDrawEngine::BoxIsTilted(const TPoint& P1, const TPoint& P2, const TPoint& /*P4*/, const TPoint& /*P3*/) {
  return P2.y != P1.y;
}

void TDLDrawEngine::WarpBitmap(const TPoint& P1, const TPoint& P2, const TPoint& P3, const TPoint& P4,
                               const QImage& Picture, QImage& Cache, bool Transparent) {
  const QImage Src = Picture24(Picture);
  const bool Rectangular = P1.x == P4.x && P2.x == P3.x && P1.y == P2.y && P4.y == P3.y;
  // Under 2 pixels a side the row and column steps are undefined: a plain copy.
  if (Rectangular || Src.width() < 2 || Src.height() < 2) {
    Cache = Src;
    return;
  }
  const double MinX = std::min({P1.x, P2.x, P3.x, P4.x}), MaxX = std::max({P1.x, P2.x, P3.x, P4.x});
  const double MinY = std::min({P1.y, P2.y, P3.y, P4.y}), MaxY = std::max({P1.y, P2.y, P3.y, P4.y});
  // The cache covers the corners' bounding box, made smaller when it would be
  // larger than the cap (it is stretched back when drawn).
  const double S = CapScale(MaxX - MinX + 1, MaxY - MinY + 1);
  const int W = std::max(1, SafeRound((MaxX - MinX) * S) + 1);
  const int H = std::max(1, SafeRound((MaxY - MinY) * S) + 1);
  if (!Fits(W, H)) {
    Cache = Src;
    return;
  }
  Cache = QImage(W, H, QImage::Format_RGB888);
  Cache.fill(Transparent ? Src.pixelColor(0, Src.height() - 1) : QColor(Qt::white));
  auto Local = [&](const TPoint& P) { return std::pair<double, double>((P.x - MinX) * S, (P.y - MinY) * S); };
  const auto [X1, Y1] = Local(P1);
  const auto [X2, Y2] = Local(P2);
  const auto [X3, Y3] = Local(P3);
  const auto [X4, Y4] = Local(P4);
  const int w = Src.width(), h = Src.height();
  // Forward map: which picture pixel lands on each cache pixel (-1: none).
  std::vector<std::int32_t> Map(static_cast<std::size_t>(W) * H, -1);
  for (int i = 0; i < h; ++i) {
    const double fi = static_cast<double>(i) / (h - 1);
    const double LX = X1 + (X4 - X1) * fi, LY = Y1 + (Y4 - Y1) * fi;
    const double RX = X2 + (X3 - X2) * fi, RY = Y2 + (Y3 - Y2) * fi;
    for (int j = 0; j < w; ++j) {
      const double fj = static_cast<double>(j) / (w - 1);
      const int tx = std::clamp(SafeRound(LX + (RX - LX) * fj), 0, W - 1);
      const int ty = std::clamp(SafeRound(LY + (RY - LY) * fj), 0, H - 1);
      Map[static_cast<std::size_t>(ty) * W + tx] = i * w + j;
    }
  }
  // Gaps take the entry of the first mapped neighbour, from the map as made above.
  static constexpr int kDX[8] = {0, -1, -1, 0, 1, 1, 1, -1};
  static constexpr int kDY[8] = {-1, 0, -1, 1, 0, 1, -1, 1};
  const std::vector<std::int32_t> First = Map;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      std::int32_t& E = Map[static_cast<std::size_t>(y) * W + x];
      if (E >= 0) continue;
      for (int k = 0; k < 8 && E < 0; ++k) {
        const int nx = x + kDX[k], ny = y + kDY[k];
        if (nx >= 0 && ny >= 0 && nx < W && ny < H) E = First[static_cast<std::size_t>(ny) * W + nx];
      }
    }
  for (int y = 0; y < H; ++y) {
    uchar* Out = Cache.scanLine(y);
    for (int x = 0; x < W; ++x) {
      const std::int32_t E = Map[static_cast<std::size_t>(y) * W + x];
      if (E < 0) continue;
      const uchar* In = Src.constScanLine(E / w) + 3 * (E % w);
      Out[3 * x] = In[0];
      Out[3 * x + 1] = In[1];
      Out[3 * x + 2] = In[2];
    }
  }
}

void TDLDrawEngine::RotateBitmap(const QImage& Source, QImage& Target, bool Transparent, double Angle) {
  const QImage Src = Picture24(Source);
  const int w = Src.width(), h = Src.height();
  if (w < 1 || h < 1 || !std::isfinite(Angle)) {
    Target = Src;
    return;
  }
  const double s = std::sin(Angle), c = std::cos(Angle);
  const int W = std::abs(SafeRound(h * s)) + std::abs(SafeRound(w * c));
  const int H = std::abs(SafeRound(w * s)) + std::abs(SafeRound(h * c));
  if (!Fits(W, H)) {
    Target = Src;
    return;
  }
  const uchar* TL = Src.constScanLine(0);
  uchar Back[3] = {TL[0], TL[1], TL[2]};
  if (!Transparent)
    for (uchar& b : Back) b = static_cast<uchar>((b + 100) % 256);
  Target = QImage(W, H, QImage::Format_RGB888);
  for (int r = 0; r < H; ++r) {
    uchar* Out = Target.scanLine(r);
    const int v = 2 * (r - (H - h) / 2 - h / 2) + 1;
    for (int k = 0; k < W; ++k) {
      const int u = 2 * (k - (W - w) / 2 - w / 2) + 1;
      const int dx = (SafeRound(c * u - s * v) - 1) / 2;
      const int dy = (SafeRound(s * u + c * v) - 1) / 2;
      const int sx = w / 2 + dx, sy = h / 2 + dy;
      const uchar* In = (sx >= 0 && sy >= 0 && sx < w && sy < h) ? Src.constScanLine(sy) + 3 * sx : Back;
      Out[3 * k] = In[0];
      Out[3 * k + 1] = In[1];
      Out[3 * k + 2] = In[2];
    }
  }
}

void TDLDrawEngine::RotateBitmapToBox(const TPoint& P1, const TPoint& P2, const TPoint& /*P3*/, const TPoint& P4,
                                      const QImage& Picture, QImage& Cache, bool Transparent) {
  const QImage Src = Picture24(Picture);
  const double Side12 = std::nearbyint(std::hypot(P2.x - P1.x, P2.y - P1.y));
  const double Side14 = std::nearbyint(std::hypot(P4.x - P1.x, P4.y - P1.y));
  // A box without height on the device has no proportions: the cache stays as it is.
  if (Src.isNull() || Side14 < 1.0) {
    Cache = Src;
    return;
  }
  double TW = Src.height() * Side12 / Side14;
  double TH = Src.height();
  const double S = CapScale(std::max(TW, 1.0), TH);
  TW *= S;
  TH *= S;
  const int W = std::max(1, SafeRound(TW)), H = std::max(1, SafeRound(TH));
  QImage Temp = Src.scaled(W, H, Qt::IgnoreAspectRatio, Qt::FastTransformation).convertToFormat(QImage::Format_RGB888);
  const double dx = P2.x - P1.x, dy = P2.y - P1.y;
  double m = 0.0;
  if (dy == 0 && dx >= 0) {
    m = 0.0;
  } else if (dy == 0) {
    m = std::numbers::pi;
  } else if (dx == 0) {
    m = dy < 0 ? std::numbers::pi / 2 : 3 * std::numbers::pi / 2;
  } else {
    const double t = std::atan(std::fabs(dy) / std::fabs(dx));
    if (dx > 0 && dy < 0)
      m = t;
    else if (dx < 0 && dy < 0)
      m = std::numbers::pi - t;
    else if (dx < 0)
      m = std::numbers::pi + t;
    else
      m = 2 * std::numbers::pi - t;
  }
  if (m == 0.0)
    Cache = Temp;
  else
    RotateBitmap(Temp, Cache, Transparent, m);
}

void TDLDrawEngine::DrawBitmapInBox(const TDoublePoint& A1, const TDoublePoint& A2, const TDoublePoint& A3,
                                    const TDoublePoint& A4, TColor PenColor, int PenWidth, int PenStyle,
                                    bool Transparent, bool& Rebuild, const QImage* Picture, QImage& Cache, bool Warp,
                                    const QRegion* ClipRegion, THitRegion& Region) {
  // A corner without a place on the device: no picture, outline or region,
  // and a cache asked for is still asked for.
  TPoint P1, P2, P3, P4;
  if (!DevicePixel(A1, P1) || !DevicePixel(A2, P2) || !DevicePixel(A3, P3) || !DevicePixel(A4, P4)) return;
  if (P2.x < P1.x) {
    std::swap(P1, P2);
    std::swap(P3, P4);
  }
  if (P4.y < P1.y) {
    std::swap(P1, P4);
    std::swap(P2, P3);
  }
  const TPoint Poly[5] = {P1, P2, P3, P4, P1};
  if (FRecordsHitRegions) Region.OfferWith([&] { return PolygonRgn(std::span(Poly, 4), pfAlternate); });
  TCanvas& C = Canvas();
  auto Outline = [&] {
    C.SetPen(PenColor, PenWidth, PenStyleFromIndex(PenStyle < 0 ? 0 : PenStyle));
    C.Pen.Mode = pmCopy;
    C.Brush.Style = bsClear;
    C.Polyline(std::span(Poly, 5));
  };
  if (!Picture || Picture->isNull()) {
    Rebuild = false;
    return;
  }
  const int MinX = std::min({P1.x, P2.x, P3.x, P4.x}), MaxX = std::max({P1.x, P2.x, P3.x, P4.x});
  const int MinY = std::min({P1.y, P2.y, P3.y, P4.y}), MaxY = std::max({P1.y, P2.y, P3.y, P4.y});
  const TRect Clip = C.ClipBox();
  // A box without width or height on the device, or wholly outside the
  // window, shows its outline only.
  const bool Flat = MaxX - MinX < 1 || MaxY - MinY < 1;
  const bool Outside = MaxX < 0 || MinX > Clip.right || MaxY < 0 || MinY > Clip.bottom;
  const bool Tilted = BoxIsTilted(P1, P2, P4, P3);
  // The cache is made again whenever it is asked for, off the window too: the
  // flag is cleared below, and a picture scrolled into view later would
  // otherwise show a cache of an older turn, or none.
  if (!Flat) {
    if (Warp && Rebuild)
      WarpBitmap(P1, P2, P3, P4, *Picture, Cache, Transparent);
    else if (!Warp && Tilted && Rebuild)
      RotateBitmapToBox(P1, P2, P3, P4, *Picture, Cache, Transparent);
  }
  if (!Flat && !Outside) {
    const QImage& Source0 = (Warp || Tilted) && !Cache.isNull() ? Cache : *Picture;
    QImage Source = Source0;
    TRect Target{MinX, MinY, MaxX, MaxY};
    if (MinX < 0 || MinY < 0 || MaxX > Clip.right || MaxY > Clip.bottom) {
      // Only the visible part is stretched, taken from the source in proportion.
      const double FX = static_cast<double>(Source.width()) / (MaxX - MinX);
      const double FY = static_cast<double>(Source.height()) / (MaxY - MinY);
      const TRect V{std::max(MinX, 0), std::max(MinY, 0), std::min(MaxX, Clip.right), std::min(MaxY, Clip.bottom)};
      const int SX = SafeRound((V.left - MinX) * FX), SY = SafeRound((V.top - MinY) * FY);
      const int SW = std::max(1, SafeRound((V.right - V.left) * FX));
      const int SH = std::max(1, SafeRound((V.bottom - V.top) * FY));
      Source = Source.copy(SX, SY, SW, SH);
      Target = V;
    }
    if (Transparent) Source = TransparentCopy(Source);
    QRegion Own;
    if (!ClipRegion) Own = PolygonRgn(std::span(Poly, 4), pfAlternate);
    const std::optional<QRegion> Old = C.ClipRegion();
    QRegion Use = ClipRegion ? *ClipRegion : Own;
    if (Old) Use &= *Old;
    C.SelectClipRegion(&Use);
    if (FPrintMode && Transparent && FBackground && !FBackground->isNull()) {
      // The printer takes plain bits: the background under the box is composed
      // first. The background holds device pixels from its offset on.
      const QPoint At = FBackground->offset();
      QImage Work = FBackground->copy(Target.left - At.x(), Target.top - At.y(), Target.right - Target.left,
                                      Target.bottom - Target.top)
                        .scaled(Source.size())
                        .convertToFormat(QImage::Format_RGB32);
      {
        // Painted at 32 bits: a painter on a 24-bit image leaves it untouched here.
        QPainter P(&Work);
        P.drawImage(0, 0, Source);
      }
      Work = Work.convertToFormat(QImage::Format_RGB888);
      StretchBitmapBits(C, Target, Work);
    } else {
      C.StretchDraw(Target, Source);
    }
    if (Old)
      C.SelectClipRegion(&*Old);
    else
      C.SelectClipRegion(nullptr);
  }
  Outline();
  Rebuild = false;
}

}  // namespace orv

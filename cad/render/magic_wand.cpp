/*
 * Grows a region of similar colour in a pixel mask, then walks its border into a list of points.
 * The fill writes the mask and the tracer reads it, so the fill has to run first. Both index the
 * mask column first, and marks already in it stop the fill from entering those pixels.
 */
#include "cad/render/magic_wand.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace orv {

void MagicWandFill(const QImage& Bitmap, int X, int Y, tbool2darray& Mask, double Tolerance, QRgb Seed) {
  // This format stores three bytes per pixel in red, green, blue order, which the offset and the
  // byte indices in Similar rely on.
  const QImage Image =
      Bitmap.format() == QImage::Format_RGB888 ? Bitmap : Bitmap.convertToFormat(QImage::Format_RGB888);
  const int W = Image.width(), H = Image.height();
  if (X < 0 || Y < 0 || X >= W || Y >= H) return;
  // Every pixel looked at lies inside both the bitmap and the mask.
  if (static_cast<int>(Mask.size()) < W) return;
  for (int x = 0; x < W; ++x)
    if (static_cast<int>(Mask[static_cast<std::size_t>(x)].size()) < H) return;
  // The fraction is cut off: 0.5 gives 75 steps per channel, 0.01 gives 1.
  const int T = static_cast<int>(Tolerance * 150.0);
  const int SR = qRed(Seed), SG = qGreen(Seed), SB = qBlue(Seed);
  auto Similar = [&](int x, int y) {
    const uchar* P = Image.constScanLine(y) + 3 * x;
    return std::abs(P[0] - SR) <= T && std::abs(P[1] - SG) <= T && std::abs(P[2] - SB) <= T;
  };
  std::vector<TPoint> Queue;
  Queue.push_back(TPoint{X, Y});
  static constexpr int kDX[4] = {1, -1, 0, 0};
  static constexpr int kDY[4] = {0, 0, 1, -1};
  for (std::size_t i = 0; i < Queue.size(); ++i) {
    // A copy, because push_back below may move the queue's storage.
    const TPoint P = Queue[i];
    for (int k = 0; k < 4; ++k) {
      const int nx = P.x + kDX[k], ny = P.y + kDY[k];
      if (nx < 0 || ny < 0 || nx >= W || ny >= H) continue;
      auto&& M = Mask[static_cast<std::size_t>(nx)][static_cast<std::size_t>(ny)];
      if (M || !Similar(nx, ny)) continue;
      // Marking before queueing keeps a pixel from being queued again by another neighbour, so the
      // loop ends.
      M = true;
      Queue.push_back(TPoint{nx, ny});
    }
  }
}

void TraceRegionContour(const tbool2darray& Mask, TPointArray& Points, bool& Closed) {
  Closed = false;
  Points.clear();
  const int W = static_cast<int>(Mask.size());
  if (W < 3) return;
  int H = static_cast<int>(Mask[0].size());
  for (const auto& Column : Mask) H = std::min(H, static_cast<int>(Column.size()));
  if (H < 3) return;
  auto At = [&](int x, int y) { return static_cast<bool>(Mask[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)]); };
  std::vector<std::uint8_t> Edge(static_cast<std::size_t>(W) * H, 0);
  auto E = [&](int x, int y) -> std::uint8_t& { return Edge[static_cast<std::size_t>(y) * W + x]; };
  bool Found = false;
  TPoint Start;
  for (int y = 1; y <= H - 2; ++y)
    for (int x = 1; x <= W - 2; ++x) {
      if (!At(x, y)) continue;
      if (!At(x + 1, y) || !At(x - 1, y) || !At(x, y + 1) || !At(x, y - 1)) {
        E(x, y) = 1;
        if (!Found) {
          Found = true;
          Start = TPoint{x, y};
        }
      }
    }
  if (!Found) return;
  Points.push_back(Start);
  TPoint C = Start;
  // Straight neighbours come before diagonal ones, so the walk cuts a corner only when no side
  // neighbour is left.
  static constexpr int kDX[8] = {1, 0, 0, -1, -1, 1, -1, 1};
  static constexpr int kDY[8] = {0, -1, 1, 0, 1, 1, -1, -1};
  for (;;) {
    bool Next = false;
    for (int k = 0; k < 8; ++k) {
      const int nx = C.x + kDX[k], ny = C.y + kDY[k];
      if (nx < 0 || ny < 0 || nx >= W || ny >= H || !E(nx, ny)) continue;
      // The start keeps its mark until the walk first comes back to it, so a
      // closed outline ends on it; every edge pixel is then used once.
      E(nx, ny) = 0;
      C = TPoint{nx, ny};
      Points.push_back(C);
      Next = true;
      break;
    }
    if (!Next) break;
  }
  // Touching diagonally counts as closed, and so does a single-pixel region.
  Closed = std::abs(C.x - Start.x) < 2 && std::abs(C.y - Start.y) < 2;
}

}  // namespace orv

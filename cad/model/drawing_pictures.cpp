// Pictures of the drawing made outside its view. The document paints into
// them with an engine of its own, so the view's engine, its binding and the
// figures' hit regions stay as the view left them.
#include <algorithm>

#include "cad/model/drawing.h"
#include "foundation/geom/types.h"

namespace orv {

QImage TDLDrawing::MakePreviewBitmap() {
  const double w = WorkWidth();
  const double h = WorkHeight();
  // Device pixels per drawing unit: the page fits 85 x 100 pixels.
  const double k = std::min(85.0 / w, 100.0 / h);
  QImage image(std::max(1, SafeRound(w * k)), std::max(1, SafeRound(h * k)), QImage::Format_RGB32);
  image.fill(Qt::white);

  TDLDrawEngine engine;
  engine.SetRecordsHitRegions(false);
  const bool fromBottom = VerticalZero() == static_cast<std::int32_t>(TVertZero::vzBottom);
  const bool fromRight = HorizontalZero() == static_cast<std::int32_t>(THorzZero::vzRight);
  const TRenderContext& rc = engine.RenderContext();
  {
    TCanvas canvas(&image);
    engine.Bind(
        &canvas, false,
        [&](double& X, double& Y, double&) {
          if (fromBottom) Y = h - Y;
          if (fromRight) X = w - X;
          const double s = k * rc.RenderScale;
          X = X * s + rc.RenderOffsetX;
          Y = Y * s + rc.RenderOffsetY;
        },
        [](double&, double&, double&) {}, [&](double& L) { L *= k * rc.RenderScale; },
        [&](double& L) { L /= k * rc.RenderScale; }, nullptr);
    for (auto& f : FFigures) {
      if (LayerHidden(*f)) continue;
      const std::uint8_t greyed = LayerGreyed(*f) ? 1 : 0;
      f->DrawFigure(engine, greyed);
      f->DrawAttached(engine, greyed);
    }
    engine.SetCanvas(nullptr);
  }
  return image;
}

}  // namespace orv

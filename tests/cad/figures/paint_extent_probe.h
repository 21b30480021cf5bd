// Whether a figure paints only inside the extent it gives: the figure drawn
// alone on a white picture, its ink compared with the extent's device box.
#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>

#include <cmath>

#include "cad/figures/figure.h"
#include "tests/cad/figures/view_drawing.h"

namespace orv::test {

// An 800 x 800 picture with the world origin in its middle, y up, Scale
// pixels per world unit.
class TWideView : public TViewDrawing {
 public:
  explicit TWideView(double Scale) : FScale(Scale) {
    Image = QImage(800, 800, QImage::Format_RGB32);
    Image.fill(Qt::white);
    Canvas.Bind(&Image);
    View.Bind(
        &Canvas, false, [S = Scale](double& X, double& Y, double&) { X = 400 + X * S; Y = 400 - Y * S; },
        [S = Scale](double& X, double& Y, double&) { X = (X - 400) / S; Y = (400 - Y) / S; },
        [S = Scale](double& V) { V *= S; }, [S = Scale](double& V) { V /= S; }, nullptr);
  }
  double Scale() const { return FScale; }

 private:
  double FScale;
};

struct TExtentProbe {
  bool Bounded = false;
  int Ink = 0;
  QRect InkBox;     // the pixels the figure inked
  QRectF Extent;    // the device box of its extent, margin included
  // Every inked pixel's middle lies in the extent.
  bool Inside() const {
    return Ink == 0 || (InkBox.left() + 0.5 >= Extent.left() && InkBox.right() + 0.5 <= Extent.right() &&
                        InkBox.top() + 0.5 >= Extent.top() && InkBox.bottom() + 0.5 <= Extent.bottom());
  }
};

inline TExtentProbe ProbePaintExtent(TFigure& F, TWideView& V) {
  TExtentProbe P;
  V.Image.fill(Qt::white);
  F.DrawFigure(V.View, 0);
  F.DrawAttached(V.View, 0);
  V.Canvas.Release();
  for (int y = 0; y < V.Image.height(); ++y)
    for (int x = 0; x < V.Image.width(); ++x)
      if (V.Image.pixel(x, y) != qRgb(255, 255, 255)) {
        ++P.Ink;
        P.InkBox |= QRect(x, y, 1, 1);
      }
  TPaintExtent E;
  P.Bounded = F.GetPaintExtent(E);
  if (P.Bounded) {
    const double S = V.Scale();
    P.Extent = QRectF(QPointF(400 + E.MinX * S - E.Margin, 400 - E.MaxY * S - E.Margin),
                      QPointF(400 + E.MaxX * S + E.Margin, 400 - E.MinY * S + E.Margin));
  }
  return P;
}

}  // namespace orv::test

/*
 * Computes the positions of a page's grid lines, draws them and pulls points towards them.
 * ComputeGridLines is the shared source: DrawGrid and SnapWorldPoint both call it afresh with the
 * same page and step, so the lines drawn and the lines snapped to cannot drift apart. Nothing is
 * kept between calls. A step that is refused yields empty line lists, which the drawing and
 * snapping loops simply pass over. Neither function looks at Settings.Grids, so the caller decides
 * whether the grid is shown.
 */
#include "cad/editor/grid_snap.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <cmath>
#include <vector>

#include "cad/render/canvas.h"
#include "cad/render/engine.h"

namespace orv {

namespace {

constexpr double kInch = 25.4;

// Number of lines across an extent of Extent grid units, the far edge left out.
std::int64_t LineCount(double Extent, double GridStep) {
  // The range test comes before the cast because converting a NaN or a huge double to an integer
  // is undefined. The bound is one above the limit since the line on the far edge may still be
  // dropped below.
  const double q = Extent / GridStep;
  if (!std::isfinite(q) || q < 0.0 || q > static_cast<double>(kMaxGridLines) + 1.0) return -1;
  auto n = static_cast<std::int64_t>(std::trunc(q));
  // Drops the line that falls exactly on the far edge. Extent 100 with step 5 gives 20, and 20 * 5
  // == 100, so 19 lines remain (5 to 95); extent 102 gives 20.4, cut to 20, and all 20 stay.
  if (n > 0 && static_cast<double>(n) * GridStep == Extent) --n;
  return n;
}

}  // namespace

TGridLines ComputeGridLines(const TGridPage& Page, double GridStep) {
  TGridLines Out;
  if (!std::isfinite(GridStep) || GridStep <= 0.0) return Out;
  double W = Page.WorkWidth, H = Page.WorkHeight;
  double S = GridStep;
  if (Page.RulerSystem == TRulerSystem::rsWhitworth) {
    // With inch rulers the step counts sixteenths, so the extents are turned into sixteenths for
    // counting while S holds the spacing in millimetres. A page 4 inches wide is 64 sixteenths;
    // step 4 gives 15 lines, 6.35 mm apart.
    S = GridStep / 16.0 * kInch;
    W = Page.WorkWidth / kInch * 16.0;
    H = Page.WorkHeight / kInch * 16.0;
  }
  const std::int64_t nx = LineCount(W, GridStep);
  const std::int64_t ny = LineCount(H, GridStep);
  if (nx < 0 || ny < 0 || nx > kMaxGridLines || ny > kMaxGridLines) return Out;
  Out.Step = S;
  Out.XLines.reserve(static_cast<std::size_t>(nx));
  Out.YLines.reserve(static_cast<std::size_t>(ny));
  for (std::int64_t i = 1; i <= nx; ++i) {
    const double d = static_cast<double>(i) * S;
    Out.XLines.push_back(Page.HorizontalZero == THorzZero::vzRight ? Page.WorkWidth - d : d);
  }
  for (std::int64_t j = 1; j <= ny; ++j) {
    const double d = static_cast<double>(j) * S;
    Out.YLines.push_back(Page.VerticalZero == TVertZero::vzTop ? d : Page.WorkHeight - d);
  }
  return Out;
}

namespace {

// A dense point grid has tens of thousands of dots, each a tiny ellipse on the
// canvas. The pixels one dot covers around its centre are found once by
// drawing it on a scratch image; every dot inside the window then goes to the
// device in a single call, the same pixels as dot by dot.
void DrawPointGrid(TDLDrawEngine& Engine, const TGridLines& G, TColor Color) {
  constexpr int kMid = 4;
  QImage Stamp(2 * kMid + 1, 2 * kMid + 1, QImage::Format_RGB32);
  Stamp.fill(Qt::white);
  {
    TCanvas StampCanvas(&Stamp);
    TDLDrawEngine StampEngine;
    StampEngine.Bind(&StampCanvas, false, {}, {}, {}, {}, nullptr);
    StampEngine.DrawColorDot(DoublePoint(kMid, kMid), clBlack);
    StampCanvas.Release();
  }
  std::vector<QPoint> Offsets;
  // Any pixel that is not pure white counts as covered, softened edges included. The mask removes
  // the top byte, which is not part of the colour in this image format.
  for (int y = 0; y < Stamp.height(); ++y)
    for (int x = 0; x < Stamp.width(); ++x)
      if ((Stamp.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) Offsets.emplace_back(x - kMid, y - kMid);
  TCanvas& C = Engine.Canvas();
  QPainter* P = C.Painter();
  if (!P || Offsets.empty()) return;
  const TRect Clip = C.ClipBox();
  QPolygon Pixels;
  for (double x : G.XLines)
    for (double y : G.YLines) {
      const TPoint D = Engine.ToDevice(DoublePoint(x, y));
      // The margin of kMid keeps dots whose centre lies just outside the clip box but whose pixels
      // may still reach into it.
      if (D.x < Clip.left - kMid || D.x > Clip.right + kMid || D.y < Clip.top - kMid || D.y > Clip.bottom + kMid)
        continue;
      for (const QPoint& O : Offsets) Pixels << QPoint(D.x + O.x(), D.y + O.y());
    }
  P->save();
  // Without smoothing each point stays one whole pixel, which the stamped offsets rely on. The
  // save and restore around this keep the settings from reaching later drawing.
  P->setRenderHint(QPainter::Antialiasing, false);
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
  P->setPen(QPen(ColorToQColor(Color), 1));
  P->setBrush(Qt::NoBrush);
  P->drawPoints(Pixels);
  P->restore();
}

}  // namespace

void DrawGrid(TDLDrawEngine& Engine, const TGridSettings& Settings, const TGridPage& Page) {
  const TGridLines G = ComputeGridLines(Page, Settings.GridStep);
  TCanvas& C = Engine.Canvas();
  C.SetPen(Settings.GridColor, 1, psSolid);
  C.Pen.Mode = pmCopy;
  C.SetBrush(clNone, bsClear);
  switch (Settings.GridType) {
    case TGridType::grtLine:
      for (double x : G.XLines)
        Engine.DrawArrowLine(Settings.GridColor, 1, x, 0.0, x, Page.WorkHeight, 0, TRowStyle::rsNone, 1.2, 3.5);
      for (double y : G.YLines)
        Engine.DrawArrowLine(Settings.GridColor, 1, 0.0, y, Page.WorkWidth, y, 0, TRowStyle::rsNone, 1.2, 3.5);
      break;
    case TGridType::grtPoint:
      DrawPointGrid(Engine, G, Settings.GridColor);
      break;
    case TGridType::grtCross:
      for (double x : G.XLines)
        for (double y : G.YLines) Engine.DrawCrossMarker(DoublePoint(x, y), Settings.GridColor, 1, 0, 2.0, false);
      break;
  }
  C.Pen.Mode = pmCopy;
  C.SetBrush(clNone, bsClear);
}

bool SnapWorldPoint(double& X, double& Y, double ZoomFactor, const TGridSettings& Settings, const TGridPage& Page,
                    const TGuideList& Guides, const std::function<bool(double& X, double& Y)>& SnapToFigure) {
  const double X0 = X, Y0 = Y;
  if (!std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(ZoomFactor) || ZoomFactor <= 0.0) return false;
  // Pixels become world units here: at zoom 4 the tolerance is 3 units, at zoom 0.5 it is 24.
  const double tol = 12.0 / ZoomFactor;
  if (Settings.SnapToNearPoint && SnapToFigure) {
    // The callback works on copies, so a refusal leaves X and Y as they were for the grid and
    // guide search.
    double fx = X, fy = Y;
    if (SnapToFigure(fx, fy)) {
      X = fx;
      Y = fy;
      return X != X0 || Y != Y0;
    }
  }
  // Distances start at the tolerance and are compared with a strict less-than, so a line exactly
  // 12 pixels away does not pull, and an axis without a near line keeps its own coordinate.
  double gridX = X, gridY = Y, gridDX = tol, gridDY = tol;
  double guideX = X, guideY = Y, guideDX = tol, guideDY = tol;
  if (Settings.SnapToGrids) {
    const TGridLines G = ComputeGridLines(Page, Settings.GridStep);
    for (double x : G.XLines) {
      const double d = std::fabs(x - X);
      if (d < gridDX) {
        gridDX = d;
        gridX = x;
      }
    }
    for (double y : G.YLines) {
      const double d = std::fabs(y - Y);
      if (d < gridDY) {
        gridDY = d;
        gridY = y;
      }
    }
  }
  if (Settings.SnapToGuides) {
    for (const TGuideLine& g : Guides) {
      if (g.FKind == TGuideLine::kHorizontal) {
        const double d = std::fabs(g.FPosition - Y);
        if (d < guideDY) {
          guideDY = d;
          guideY = g.FPosition;
        }
      } else if (g.FKind == TGuideLine::kVertical) {
        const double d = std::fabs(g.FPosition - X);
        if (d < guideDX) {
          guideDX = d;
          guideX = g.FPosition;
        }
      }
    }
  }
  X = guideDX < gridDX ? guideX : gridX;
  Y = guideDY < gridDY ? guideY : gridY;
  return X != X0 || Y != Y0;
}

double ConvertGridStep(double GridStep, TRulerSystem From, TRulerSystem To) {
  if (From == To) return GridStep;
  // This keeps step numbers handy rather than lengths equal: 5 mm becomes 4 sixteenths, which is
  // 6.35 mm, and 4 sixteenths becomes 5 mm again.
  return To == TRulerSystem::rsWhitworth ? GridStep * 0.8 : GridStep * 1.25;
}

}  // namespace orv

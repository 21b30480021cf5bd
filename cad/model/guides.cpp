/*
 * Finds the guide near a surface point, draws the guides and moves the line of a guide being
 * dragged. Both drawing functions use an XOR pen whose colour is the guide's mixed with the
 * background's, so that drawing a line a second time takes it away. Each sets the pen back to copy
 * mode when it is done, since the canvas is shared with other drawing.
 */
#include "cad/model/guides.h"

#include <cmath>

#include <QRegion>

#include "cad/render/canvas.h"
#include "cad/render/engine.h"

namespace orv {

std::int32_t GuideAtSurfacePoint(const TGuideList& Guides, double SurfaceX, double SurfaceY,
                                 const std::function<double(double WorldX)>& WorldToScreenX,
                                 const std::function<double(double WorldY)>& WorldToScreenY) {
  for (std::size_t i = 0; i < Guides.size(); ++i) {
    const TGuideLine& g = Guides[i];
    if (g.FKind == TGuideLine::kHorizontal) {
      if (std::fabs(WorldToScreenY(g.FPosition) - SurfaceY) < 6.0) return static_cast<std::int32_t>(i);
    } else if (std::fabs(WorldToScreenX(g.FPosition) - SurfaceX) < 6.0) {
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

void DrawGuideLines(TDLDrawEngine& Engine, const TGuideList& Guides, std::int32_t SurfaceWidth,
                    std::int32_t SurfaceHeight, TColor GuideColor, TColor Background) {
  if (Guides.empty()) return;
  TCanvas& C = Engine.Canvas();
  C.Pen.Mode = pmXor;
  double x1 = 0.0, y1 = 0.0, z1 = 0.0;
  double x2 = SurfaceWidth, y2 = SurfaceHeight, z2 = 0.0;
  Engine.ScreenToWorld(x1, y1, z1);
  Engine.ScreenToWorld(x2, y2, z2);
  // XOR with the background gives the guide's colour back: 0x0000FF over 0xFFFFFF makes a pen of
  // 0xFFFF00, and 0xFFFF00 ^ 0xFFFFFF is 0x0000FF.
  const TColor Colour = (GuideColor ^ Background) & 0xFFFFFF;
  for (const TGuideLine& g : Guides) {
    if (g.FKind == TGuideLine::kHorizontal)
      Engine.DrawArrowLine(Colour, 1, x1, g.FPosition, x2, g.FPosition, 0, TRowStyle::rsNone, 1.2, 3.5);
    else
      Engine.DrawArrowLine(Colour, 1, g.FPosition, y1, g.FPosition, y2, 0, TRowStyle::rsNone, 1.2, 3.5);
  }
  C.Pen.Mode = pmCopy;
}

void MoveGuideDragLine(TCanvas& Canvas, std::int32_t& StoredPosition, std::int32_t NewPosition, std::uint8_t Kind,
                       std::int32_t SurfaceWidth, std::int32_t SurfaceHeight, TColor GuideColor,
                       TColor Background) {
  QRegion Clip(0, 0, SurfaceWidth, SurfaceHeight);
  // The top left 30 x 30 pixels stay out of both the erasing and the new line.
  Clip -= QRegion(0, 0, 30, 30);
  Canvas.SelectClipRegion(&Clip);
  Canvas.SetPen((Background ^ GuideColor) & 0xFFFFFF, 1, psSolid);
  Canvas.Pen.Mode = pmXor;
  Canvas.SetBrush(clNone, bsClear);
  auto Line = [&](std::int32_t P) {
    if (P <= -5000) return;
    if (Kind == TGuideLine::kHorizontal) {
      Canvas.MoveTo(0, P);
      Canvas.LineTo(SurfaceWidth, P);
    } else {
      Canvas.MoveTo(P, 0);
      Canvas.LineTo(P, SurfaceHeight);
    }
  };
  // Erasing works by drawing the same pixels again, so Kind, size and colours must be those the
  // stored line was drawn with.
  Line(StoredPosition);
  Line(NewPosition);
  StoredPosition = NewPosition;
  Canvas.Pen.Mode = pmCopy;
  Canvas.SelectClipRegion(nullptr);
}

}  // namespace orv

// Guide lines of the view: horizontal and vertical lines dragged out of the
// rulers. They belong to no layer and are not undone; the drawing file stores
// them.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "cad/render/color.h"

namespace orv {

class TDLDrawEngine;
class TCanvas;

struct TGuideLine {
  static constexpr std::uint8_t kVertical = 0;    // Position is an x
  static constexpr std::uint8_t kHorizontal = 1;  // Position is a y
  TGuideLine() = default;
  TGuideLine(std::uint8_t Kind, double Position) : FKind(Kind), FPosition(Position) {}
  std::uint8_t FKind = kVertical;
  double FPosition = 0.0;
};

// In creation order.
using TGuideList = std::vector<TGuideLine>;

// The index of the first guide within 6 pixels of the surface point, by the
// surface position that WorldToScreenX/Y give for its world coordinate; -1 when none.
std::int32_t GuideAtSurfacePoint(const TGuideList& Guides, double SurfaceX, double SurfaceY,
                                 const std::function<double(double WorldX)>& WorldToScreenX,
                                 const std::function<double(double WorldY)>& WorldToScreenY);

// Draws every guide across the whole surface (SurfaceWidth x SurfaceHeight
// pixels, converted to world corners through the engine) in XOR, so that it
// shows in GuideColor over Background.
void DrawGuideLines(TDLDrawEngine& Engine, const TGuideList& Guides, std::int32_t SurfaceWidth,
                    std::int32_t SurfaceHeight, TColor GuideColor, TColor Background);

// The XOR line of a guide being dragged: erases the line at the stored
// position (when on screen), draws one at the new position and stores it.
// Kind is TGuideLine::kHorizontal for a horizontal guide (the position is a
// surface y), anything else for a vertical one. Positions at or below -5000
// mean no line on screen.
void MoveGuideDragLine(TCanvas& Canvas, std::int32_t& StoredPosition, std::int32_t NewPosition, std::uint8_t Kind,
                       std::int32_t SurfaceWidth, std::int32_t SurfaceHeight, TColor GuideColor,
                       TColor Background);

}  // namespace orv

// Grid geometry and point snapping of the view.
//
// The grid is counted from the page's left and top edges as seen on the
// screen, whatever corner the world origin sits in; the lines on those edges
// and on the far edges are not part of it. Snapping pulls a world point, per
// axis, to the nearest grid line and the nearest guide line within 12 pixels;
// a tie between the two goes to the grid.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "cad/model/editor_types.h"
#include "cad/render/color.h"
#include "cad/model/guides.h"
#include "foundation/geom/figure_types.h"
#include "foundation/geom/types.h"

namespace orv {

class TDLDrawEngine;

// The view's grid and snap settings with their defaults.
struct TGridSettings {
  bool Grids = true;
  TGridType GridType = TGridType::grtLine;
  // World units with metric rulers, sixteenths of an inch with inch rulers.
  double GridStep = 5.0;
  TColor GridColor = clSilver;
  bool SnapToGrids = false;
  bool SnapToGuides = false;
  bool SnapToNearPoint = false;
};

// The page as the grid sees it.
struct TGridPage {
  double WorkWidth = 100.0;
  double WorkHeight = 100.0;
  TRulerSystem RulerSystem = TRulerSystem::rsMetric;
  THorzZero HorizontalZero = THorzZero::vzLeft;
  TVertZero VerticalZero = TVertZero::vzTop;
};

// World positions of the grid lines: XLines[i - 1] is vertical line i, YLines[j - 1]
// horizontal line j, in the order they are counted.
struct TGridLines {
  double Step = 0.0;  // spacing in world units
  std::vector<double> XLines;
  std::vector<double> YLines;
};

// Most lines per axis a grid may have; a step that asks for more (or a step
// that is zero, negative or not a number) gives no grid at all.
inline constexpr std::int64_t kMaxGridLines = 100000;

TGridLines ComputeGridLines(const TGridPage& Page, double GridStep);

// Draws the grid through the engine (world coordinates) in GridColor, width 1,
// copy mode.
void DrawGrid(TDLDrawEngine& Engine, const TGridSettings& Settings, const TGridPage& Page);

// Snaps a world point in place. ZoomFactor is pixels per world unit; the
// tolerance is 12 pixels. SnapToFigure (may be empty) is asked first when
// SnapToNearPoint is set; when it answers true its point is taken and nothing
// else is done. Answers whether the point changed.
bool SnapWorldPoint(double& X, double& Y, double ZoomFactor, const TGridSettings& Settings, const TGridPage& Page,
                    const TGuideList& Guides, const std::function<bool(double& X, double& Y)>& SnapToFigure);

// GridStep converted for a change of ruler system: metric to inch x 0.8,
// inch to metric x 1.25, unchanged when the system stays.
double ConvertGridStep(double GridStep, TRulerSystem From, TRulerSystem To);

}  // namespace orv

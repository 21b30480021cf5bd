/*
 * Starts the drawing tools from one table, in which each row gives an action, an editing mode, a
 * layer, a button code, a figure class and a check to make first. The constructor connects the
 * rows to their actions, and Run carries out the chosen row: it sets mode and layer, lets
 * LookFirst inspect or tidy the drawing, and then starts the creation tool or falls back to
 * selection. A new tool mostly needs just a new row, with a TBefore case if it must look at the
 * drawing first.
 */
#include "app/ui/commands/drawing_tools.h"

#include <QAction>

#include "app/section/section_kinds.h"
#include "app/ui/parts/command_guard.h"
#include "app/ui/parts/drawing_tool_mode.h"
#include "app/section/edit_modes.h"
#include "app/ui/parts/window_actions.h"
#include "app/ui/parts/working_layer.h"
#include "cad/editor/draftel.h"
#include "cad/model/edit_selection.h"
#include "cad/model/selection.h"

namespace orv {

namespace {

using L = TWindowLayers;
using B = TDrawingTools::TBefore;
constexpr std::optional<TEditMode> kKeep = TDrawingTools::kKeepMode;
constexpr std::int32_t kNoCode = TDrawingTools::kKeepCode;

// Accepts a null figure, which matches no kind.
bool Tagged(const TFigure* F, const char* Kind) { return F && F->FCaption == Kind; }

}  // namespace

// Built once on first use and never changed, so pointers to its rows stay valid for the rest of
// the program.
const std::vector<TDrawingTools::TTool>& TDrawingTools::Tools() {
  static const std::vector<TTool> tools = {
      {"soil_surface1", emDrawPolygon, &L::FLayerSurface, TWorkingLayer::kSurfaceCode, "TSurface", B::OneSurface},
      {"soillayer", emDrawPolygon, &L::FLayerSoilProfile, TWorkingLayer::kSoilProfileCode, "TSoilProfile"},
      {"line_loads", emDrawLoad, &L::FLayerLoads, TWorkingLayer::kLoadsCode, "TFortio"},
      {"water", emDrawWater, &L::FLayerWater, kNoCode, "TWaterPolyLine"},
      {"Action4", kKeep, &L::FLayerCenterGrid, kNoCode, "TCenters", B::GridBlocks},
      {"Action5", kKeep, &L::FLayerControlPoints, kNoCode, "TControlPoint"},
      {"tangent_line", kKeep, &L::FLayerControlPoints, kNoCode, "TTangentLine"},
      {"block_line", kKeep, &L::FLayerControlPoints, kNoCode, "TBlockLine"},
      {"user_surface", kKeep, &L::FLayerControlPoints, kNoCode, "TSpecificSurface"},
      {"draw_nails", kKeep, &L::FLayerWater, kNoCode, "TSoilNail"},
      {"Action1", kKeep, &L::FLayerTmpNodes, kNoCode, "TAxis1", B::OneAxes},
      // Tool bar only: the boxes go with the texts.
      {"rich_text", kKeep, &L::FLayerTmpNodes, kNoCode, "TRichText"},
      {"math_graph", kKeep, &L::FLayerTmpNodes, kNoCode, "TMathGraph"},
  };
  return tools;
}

TDrawingTools::TDrawingTools(const TWindowParts& Parts, TWorkingLayer& WorkingLayer)
    : FParts(Parts), FWorkingLayer(WorkingLayer) {
  for (const TTool& tool : Tools()) {
    QAction* a = FParts.Actions.Action(tool.Action);
    // A row whose action is not found is skipped; the other tools still work.
    if (!a) continue;
    // The handler keeps a pointer to the static row; capturing the loop's reference instead would
    // tie it to a name that ends with each pass.
    const TTool* t = &tool;
    QObject::connect(a, &QAction::triggered, a, [this, t] { RunGuarded(FParts.Prompts, [&] { Run(*t); }); });
  }
}

void TDrawingTools::Run(const TTool& Tool) {
  // The tools clamp to the ground surface and clip to the soil region of the
  // derived section, which every change of the figures keeps up to date.
  // A slice picked with the slice information tool is let go: left selected,
  // the right click that ends the figure would open the pop-up menu instead.
  if (FParts.EditMode == emSliceInfo) DeselectAll(*FParts.Cad.Drawing(), FParts.Layers.FLayerSlices);
  if (Tool.Mode)
    FParts.EditMode = *Tool.Mode;
  else
    EndViewingMode(FParts.EditMode);
  // Layer is a member pointer, so the layer number is looked up when the tool starts, not when the
  // table is built.
  FParts.Cad.View()->SetActiveLayer(FParts.Layers.*Tool.Layer);
  if (Tool.Code != kKeepCode) FWorkingLayer.ShowCode(Tool.Code);
  // Mode, active layer and button code are already set here and stay so even when the tool is
  // refused.
  if (!LookFirst(Tool.Before)) {
    FParts.SelectTool();
    return;
  }
  FParts.Cad.SetTool(TDraftel::tkCreate, Tool.Class);
}

bool TDrawingTools::LookFirst(TBefore Before) {
  TDLDrawing& drawing = *FParts.Cad.Drawing();
  switch (Before) {
    case TBefore::Nothing: return true;
    case TBefore::OneSurface:
      for (const auto& f : drawing.Figures())
        if (Tagged(f.get(), kKindSurface)) return false;
      return true;
    // The marks are deleted even when a grid then keeps the tool from starting.
    case TBefore::GridBlocks: {
      bool grid = false;
      const std::vector<TFigure*> blocks = BlocksAboveGrid(grid);
      // One undo step for the command; Undo brings the marks back.
      DeleteFigures(drawing, blocks);
      return !grid;
    }
    case TBefore::OneAxes: {
      TFigure* axes = nullptr;
      for (const auto& f : drawing.Figures())
        if (Tagged(f.get(), kKindAxes)) {
          axes = f.get();
          break;
        }
      // Deleted after the loop has ended, so the list is not changed while it is walked.
      if (axes) DeleteFigures(drawing, {axes});
      return true;
    }
  }
  return true;
}

// Walks from the last figure down to the nearest centre grid. With a left block at 0, a grid at 1,
// a left block at 2 and a right block at 3, it returns 3 and 2 and leaves 0 alone.
std::vector<TFigure*> TDrawingTools::BlocksAboveGrid(bool& Grid) const {
  const TDLDrawing& drawing = *FParts.Cad.Drawing();
  std::vector<TFigure*> blocks;
  Grid = false;
  for (std::int32_t i = drawing.FigureCount() - 1; i >= 0; --i) {
    TFigure* f = drawing.FigureAt(i);
    if (Tagged(f, kKindCenters)) {
      Grid = true;
      break;
    }
    if (Tagged(f, kKindLeftBlock) || Tagged(f, kKindRightBlock)) blocks.push_back(f);
  }
  return blocks;
}

}  // namespace orv

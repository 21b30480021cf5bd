// The drawing-tool commands of the Draw, Reinforcement and Utilities menus.
// Each brings the section's derived data up to date with the figures, sets
// the window's editing mode where it has one (one without ends the zoom and
// slice information modes, drawing_tool_mode.h), makes its layer active (showing
// that layer's code on the working-layer button where it has one) and starts
// the editor's creation tool for its figure class. A class that is not
// registered yet starts a tool that makes nothing.
//
// Three look at the drawing first. "Soil surface" with a ground surface drawn
// ends the running tool instead: one ground surface at a time. "Add grid"
// takes out the block marks drawn above the last centre grid and, with a grid
// drawn, ends the tool instead. "Draw Axis" takes out the axes drawn before.
// What they take out is one undo step of the command.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/section/edit_modes.h"
#include "app/ui/parts/window_layers.h"
#include "app/ui/parts/window_parts.h"

namespace orv {

class TFigure;
class TWorkingLayer;

class TDrawingTools {
 public:
  // What a command looks at before its tool starts.
  enum class TBefore { Nothing, OneSurface, GridBlocks, OneAxes };

  struct TTool {
    const char* Action;
    std::optional<TEditMode> Mode;  // the window's editing mode; kKeepMode keeps it but for EndViewingMode
    std::int32_t TWindowLayers::*Layer;
    std::int32_t Code;  // the working-layer button's code; kKeepCode leaves it
    const char* Class;
    TBefore Before = TBefore::Nothing;
  };
  static constexpr std::optional<TEditMode> kKeepMode = std::nullopt;
  static constexpr std::int32_t kKeepCode = -1;

  // WorkingLayer: the working-layer button that shows a tool's layer code.
  TDrawingTools(const TWindowParts& Parts, TWorkingLayer& WorkingLayer);
  TDrawingTools(const TDrawingTools&) = delete;
  TDrawingTools& operator=(const TDrawingTools&) = delete;

  // The commands, in the order of the window's menus.
  static const std::vector<TTool>& Tools();
  void Run(const TTool& Tool);

 private:
  // True when the tool may start.
  bool LookFirst(TBefore Before);
  // The figures tagged "left_block" or "right_block" above the last centre
  // grid (all of them without one); Grid tells whether there is a grid.
  std::vector<TFigure*> BlocksAboveGrid(bool& Grid) const;

  TWindowParts FParts;
  TWorkingLayer& FWorkingLayer;
};

}  // namespace orv

// The window's view commands: undo and redo of the drawing, the grid, snap to
// grid and snap to objects toggles (their tool buttons stay pressed while the
// view's setting is on, whoever changed it), and the four zoom commands.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "app/section/edit_modes.h"

namespace orv {

class IUserPrompts;
class TDraftel;
class TWindowActions;
struct TEventItem;

class TViewCommands {
 public:
  // SetEditMode sets the window's editing mode (the zoom-area tool has its own).
  TViewCommands(TDraftel& Cad, TWindowActions& Actions, IUserPrompts& Prompts,
                std::function<void(TEditMode)> SetEditMode);
  ~TViewCommands();
  TViewCommands(const TViewCommands&) = delete;
  TViewCommands& operator=(const TViewCommands&) = delete;

  // The zoom after one zoom-in (factor 1.1) or zoom-out (0.9) step from Zoom,
  // rounded half to even; the view's setter refuses a result outside 1 to 3000 %.
  static std::int32_t ZoomStep(std::int32_t Zoom, double Factor);

  void ToggleGrid();
  void ToggleSnapToGrid();
  void ToggleSnapToObjects();
  // The zoom-area tool of the editor, in the window's zoom-area mode.
  void ZoomArea();
  void InsertPicture();
  void MagicWand();
  // Through the view's zoom setter, which keeps the zoom within 1 to 3000 %.
  void ZoomIn();
  void ZoomOut();
  void ZoomPage();
  void Undo();
  void Redo();

 private:
  void MirrorToggle(std::int32_t StateId, const char* ActionName);

  TDraftel& FCad;
  TWindowActions& FActions;
  std::function<void(TEditMode)> FSetEditMode;
  std::vector<std::pair<std::int32_t, TEventItem*>> FMirrors;  // the view's states the toggles follow
};

}  // namespace orv

// What the main window hands to the commands it connects: the editor (with
// its drawing and view), the named actions, the prompts, the section layers,
// the window's editing mode and the two things the commands ask of the window
// itself. A command takes these and what else it works on (the section state,
// the soil materials, a dialog) instead of the whole window, so the window
// includes its commands and no command includes the window.
#pragma once

#include <functional>

#include "app/section/edit_modes.h"

class QWidget;

namespace orv {

class IUserPrompts;
class TDraftel;
class TWindowActions;
struct TWindowLayers;

struct TWindowParts {
  QWidget& Window;  // the parent of the commands' dialogs, menus and Qt connections
  TDraftel& Cad;
  TWindowActions& Actions;
  IUserPrompts& Prompts;
  const TWindowLayers& Layers;
  // The editing mode (edit_modes.h): how mouse events and new figures are treated.
  TEditMode& EditMode;
  // Rebuilds the section's derived data from the drawing's figures: the
  // drawing's change reports (TSectionEvents::DocumentChanged) and a
  // calculation, which reads the loads and search figures too, ask for it.
  // False when they could not be built (the reason was shown, the old data stay).
  std::function<bool()> RebuildSection;
  // Ends the running tool: the editor's selection tool.
  std::function<void()> SelectTool;
};

}  // namespace orv

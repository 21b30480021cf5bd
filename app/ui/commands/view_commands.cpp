/*
 * Ties the window's actions to the drawing's view and editor. The constructor connects each action
 * to a method, run inside RunGuarded, and subscribes the three toggles to the view's states. A
 * click changes the view, and the view's notification then sets the button's pressed look. The
 * view must exist before construction, as the subscriptions are made on it, and the destructor
 * takes them back.
 */
#include "app/ui/commands/view_commands.h"

#include <QAction>

#include <algorithm>
#include <cmath>

#include "app/ui/parts/command_guard.h"
#include "app/section/edit_modes.h"
#include "app/ui/parts/window_actions.h"
#include "cad/editor/draftel.h"

namespace orv {

TViewCommands::TViewCommands(TDraftel& Cad, TWindowActions& Actions, IUserPrompts& Prompts,
                             std::function<void(TEditMode)> SetEditMode)
    : FCad(Cad), FActions(Actions), FSetEditMode(std::move(SetEditMode)) {
  const struct {
    const char* Action;
    void (TViewCommands::*Run)();
  } commands[] = {
      {"show_grid", &TViewCommands::ToggleGrid},   {"snap_grid", &TViewCommands::ToggleSnapToGrid},
      {"Snap_nearest", &TViewCommands::ToggleSnapToObjects},
      {"zoom_area", &TViewCommands::ZoomArea},     {"zoom_in", &TViewCommands::ZoomIn},
      {"zoom_out", &TViewCommands::ZoomOut},       {"zoompage", &TViewCommands::ZoomPage},
      {"ToolButton30", &TViewCommands::Undo},      {"ToolButton32", &TViewCommands::Redo},
      {"insert_picture", &TViewCommands::InsertPicture}, {"magic_wand", &TViewCommands::MagicWand},
  };
  for (const auto& c : commands) {
    QAction* a = FActions.Action(c.Action);
    // Copied because the lambda outlives both the loop and the local table.
    auto run = c.Run;
    QObject::connect(a, &QAction::triggered, a, [this, &Prompts, run] { RunGuarded(Prompts, [&] { (this->*run)(); }); });
  }
  MirrorToggle(TDLDrawBox::gsGrids, "show_grid");
  MirrorToggle(TDLDrawBox::gsSnapToGrids, "snap_grid");
  MirrorToggle(TDLDrawBox::gsSnapToNearPoint, "Snap_nearest");
}

TViewCommands::~TViewCommands() {
  // With the view already gone the stored items are not touched.
  if (TDLDrawBox* view = FCad.View())
    for (const auto& [id, item] : FMirrors) view->UnsubscribeGUI(id, item);
}

void TViewCommands::MirrorToggle(std::int32_t StateId, const char* ActionName) {
  QAction* a = FActions.Action(ActionName);
  // setChecked does not emit triggered, so following the view never runs the toggle command again.
  TEventItem* item = FCad.View()->SubscribeGUI(
      StateId, this,
      [a](void*, std::int32_t, std::int32_t NumVal, const std::string&, double, bool) { a->setChecked(NumVal != 0); });
  FMirrors.emplace_back(StateId, item);
}

std::int32_t TViewCommands::ZoomStep(std::int32_t Zoom, double Factor) {
  // The steps are relative, so they do not cancel out: 100 goes in to 110, and 110 goes out to 99.
  const double z = std::nearbyint(Zoom * Factor);
  // A product that is infinite or not a number has no integer form, so the zoom stays as it was.
  if (!std::isfinite(z)) return Zoom;
  // The view's setter refuses what lies outside its range; the bound only keeps the conversion defined.
  return static_cast<std::int32_t>(std::clamp(z, -1.0e9, 1.0e9));
}

// The toggles flip what the view holds, not what the button shows, so the two cannot drift apart
// through a click.
void TViewCommands::ToggleGrid() { FCad.View()->SetGrids(!FCad.View()->Grids()); }
void TViewCommands::ToggleSnapToGrid() { FCad.View()->SetSnapToGrids(!FCad.View()->SnapToGrids()); }
void TViewCommands::ToggleSnapToObjects() { FCad.View()->SetSnapToNearPoint(!FCad.View()->SnapToNearPoint()); }

void TViewCommands::ZoomArea() {
  // The callback may be empty, and calling an empty std::function would throw.
  if (FSetEditMode) FSetEditMode(emZoomArea);
  FCad.SetTool(TDraftel::tkZoomArea, "");
}

// The picture tool asks for its file at the click; the wand outlines the
// region of the picture under the click.
void TViewCommands::InsertPicture() {
  // Unlike the zoom area, the picture and wand tools run in the idle mode.
  if (FSetEditMode) FSetEditMode(emIdle);
  FCad.SetTool(TDraftel::tkPicture, "");
}

void TViewCommands::MagicWand() {
  if (FSetEditMode) FSetEditMode(emIdle);
  FCad.SetTool(TDraftel::tkMagicWand, "");
}

void TViewCommands::ZoomIn() { FCad.View()->SetZoomScale(ZoomStep(FCad.View()->ZoomScale(), 1.1)); }
void TViewCommands::ZoomOut() { FCad.View()->SetZoomScale(ZoomStep(FCad.View()->ZoomScale(), 0.9)); }
void TViewCommands::ZoomPage() { FCad.View()->FitToWindow(); }
void TViewCommands::Undo() { FCad.Drawing()->Undo(); }
void TViewCommands::Redo() { FCad.Drawing()->Redo(); }

}  // namespace orv

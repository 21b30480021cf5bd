// The right-click menu of the section layers ("PopupMenu2"): rebuilt at each
// right click that finds a selection, for the active layer, and popped up
// without waiting at the click's screen point. The soil-profile layer offers
// the deletion, one item per soil material and the properties; the surface
// layer the deletion; the loads and centre-grid layers the deletion and the
// properties. Other layers have no menu.
//
// A deletion asks first and then takes the figures out as one undo step,
// without asking again.
#pragma once

#include <QPoint>

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/section/soil_material.h"
#include "app/ui/parts/window_parts.h"
#include "platform/system/prompts.h"

class QMenu;

namespace orv {

class TFigure;

// The questions a section figure's deletion asks, from the delete key and from
// this menu alike, under the caption "Message".
inline constexpr const char* kSectionQuestionCaption = "Message";
inline constexpr const char* kDeleteLoadsQuestion = "Are you sure you wish to delete the selected load?";
inline constexpr const char* kDeleteProfilesQuestion = "Are you sure you wish to delete the selected layer?";
inline constexpr const char* kDeleteSurfaceQuestion = "Are you sure you wish to delete the soil surface?";
inline constexpr const char* kDeleteGridQuestion = "Are you sure you wish to delete the grid?";

// Asks Text with Yes and No under kSectionQuestionCaption; true for Yes.
bool AskSectionQuestion(IUserPrompts& Prompts, const char* Text, TMsgIcon Icon);

class TSectionMenu {
 public:
  // Which menu was built last.
  enum class TKind { None, SoilProfile, Surface, Loads, CenterGrid };

  // Soils: the soil material records the soil-profile menu offers.
  TSectionMenu(const TWindowParts& Parts, const TSoilMaterials& Soils);
  ~TSectionMenu();
  TSectionMenu(const TSectionMenu&) = delete;
  TSectionMenu& operator=(const TSectionMenu&) = delete;

  QMenu* Menu() const { return FMenu; }
  TKind Kind() const { return FKind; }
  // Rebuilds the menu for the active layer and pops it up at ScreenPoint
  // (returning at once); false, and no menu, for a layer without one.
  bool Popup(const QPoint& ScreenPoint);
  // Rebuilds the menu for the active layer; the kind built.
  TKind Build();
  // The command of the menu item at Position (separators counted).
  void Command(std::int32_t Position);

 private:
  void AddItem(const QString& Caption, bool Delete = false);
  // The first selected figure in drawing order; none without a selection.
  TFigure* FirstSelected() const;
  // Asks Question; on Yes deletes every selected figure (Every) or only the
  // first one, as one undo step.
  void AskAndDelete(const char* Question, bool Every);

  TWindowParts FParts;
  const TSoilMaterials& FSoils;
  QMenu* FMenu = nullptr;  // child of the window
  TKind FKind = TKind::None;
  std::int32_t FMaterials = 0;  // material items of the soil-profile menu
};

// The slice figure is known by its class: it has no kind tag.
bool IsSliceFigure(const TFigure& Figure);

}  // namespace orv

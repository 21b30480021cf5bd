// The working layer: the section layer the user works on, chosen from the
// drop-down menu of the "Select working layer" tool button. The button's
// picture shows the chosen layer's code and doubles as its memory: a click on
// the button itself ends any running tool, deselects everything and makes the
// layer of the code it shows active again.
#pragma once

#include <cstdint>
#include <functional>

#include "app/ui/parts/window_layers.h"

namespace orv {

class IUserPrompts;
class TDraftel;
class TWindowActions;

class TWorkingLayer {
 public:
  // Codes the button shows (they name the layers' pictures).
  static constexpr std::int32_t kCentreGridCode = 0;
  static constexpr std::int32_t kControlPointsCode = 1;
  static constexpr std::int32_t kUtilitiesCode = 2;
  static constexpr std::int32_t kSurfaceCode = 3;
  static constexpr std::int32_t kSoilProfileCode = 5;
  static constexpr std::int32_t kWaterCode = 10;
  static constexpr std::int32_t kLoadsCode = 15;

  // SetIdle puts the window's editing mode back to idle. Layers stays owned by
  // the window, which sets it again when a drawing gets new layers.
  TWorkingLayer(TDraftel& Cad, const TWindowLayers& Layers, TWindowActions& Actions, IUserPrompts& Prompts,
                std::function<void()> SetIdle);

  // The code the button shows.
  std::int32_t Code() const { return FCode; }
  // A working-layer menu item: the active layer's figures deselected, the
  // selection tool, the item's layer active, its code on the button.
  void ChooseLayer(std::int32_t Code);
  // The button: editing mode idle, every layer's figures deselected, the
  // selection tool, and the layer of the button's code active (the utilities
  // code keeps the active layer).
  void ButtonClick();
  // The layer index of a code; -1 for a code without one of its own.
  std::int32_t LayerOfCode(std::int32_t Code) const;
  // Shows Code on the button, which then returns to its layer (a drawing
  // tool shows the code of the layer it draws on).
  void ShowCode(std::int32_t Code);

 private:

  TDraftel& FCad;
  const TWindowLayers& FLayers;
  TWindowActions& FActions;
  std::function<void()> FSetIdle;
  std::int32_t FCode = kUtilitiesCode;
};

}  // namespace orv

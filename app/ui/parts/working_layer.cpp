/*
 * Switches the active layer from the menu or the button, using one table of action, code and layer
 * field. FCode links the two paths: ShowCode sets it and ButtonClick returns to its layer. Indices
 * are read through FLayers at each call, so new ones take effect without reconnecting.
 */
#include "app/ui/parts/working_layer.h"

#include <QAction>

#include "app/ui/parts/command_guard.h"
#include "app/ui/parts/window_actions.h"
#include "app/ui/widgets/icons.h"
#include "cad/editor/draftel.h"
#include "cad/model/selection.h"

namespace orv {

namespace {

struct TLayerItem {
  const char* Action;
  std::int32_t Code;
  std::int32_t TWindowLayers::*Layer;
};

const TLayerItem kItems[] = {
    {"Soilsurfacelayer1", TWorkingLayer::kSurfaceCode, &TWindowLayers::FLayerSurface},
    {"Soillayer2", TWorkingLayer::kSoilProfileCode, &TWindowLayers::FLayerSoilProfile},
    {"Loadlayer1", TWorkingLayer::kLoadsCode, &TWindowLayers::FLayerLoads},
    {"Waterlevel2", TWorkingLayer::kWaterCode, &TWindowLayers::FLayerWater},
    {"ControlPointslayer1", TWorkingLayer::kControlPointsCode, &TWindowLayers::FLayerControlPoints},
    {"Gridlayer1", TWorkingLayer::kCentreGridCode, &TWindowLayers::FLayerCenterGrid},
    {"Utilitiesdata1", TWorkingLayer::kUtilitiesCode, &TWindowLayers::FLayerTmpNodes},
};

}  // namespace

TWorkingLayer::TWorkingLayer(TDraftel& Cad, const TWindowLayers& Layers, TWindowActions& Actions,
                             IUserPrompts& Prompts, std::function<void()> SetIdle)
    : FCad(Cad), FLayers(Layers), FActions(Actions), FSetIdle(std::move(SetIdle)) {
  for (const TLayerItem& item : kItems) {
    const std::int32_t code = item.Code;
    // The code is copied because the loop variable ends here. This object and Prompts are held by
    // reference, so both must outlive the actions.
    QObject::connect(FActions.Action(item.Action), &QAction::triggered, FActions.Action(item.Action),
                     [this, &Prompts, code] { RunGuarded(Prompts, [&] { ChooseLayer(code); }); });
  }
  QAction* button = FActions.Action("ToolButton3");
  QObject::connect(button, &QAction::triggered, button, [this, &Prompts] { RunGuarded(Prompts, [&] { ButtonClick(); }); });
  ShowCode(FCode);
}

std::int32_t TWorkingLayer::LayerOfCode(std::int32_t Code) const {
  for (const TLayerItem& item : kItems)
    if (item.Code == Code) return FLayers.*item.Layer;
  return -1;
}

// An unknown code returns before anything changes.
void TWorkingLayer::ChooseLayer(std::int32_t Code) {
  const std::int32_t layer = LayerOfCode(Code);
  if (layer < 0) return;
  // The figures are deselected on the layer that is still active.
  DeselectAll(*FCad.Drawing(), FCad.View()->ActiveLayer());
  FCad.SetTool(TDraftel::tkSelect, "");
  FCad.View()->SetActiveLayer(layer);
  ShowCode(Code);
}

void TWorkingLayer::ButtonClick() {
  // Calling an empty std::function would throw, hence the test.
  if (FSetIdle) FSetIdle();
  TDLDrawing& drawing = *FCad.Drawing();
  for (std::int32_t i = 0; i < drawing.LayerCount(); ++i) DeselectAll(drawing, i);
  FCad.SetTool(TDraftel::tkSelect, "");
  // Needed because LayerOfCode does know this code and would activate FLayerTmpNodes.
  if (FCode == kUtilitiesCode) return;
  if (const std::int32_t layer = LayerOfCode(FCode); layer >= 0) FCad.View()->SetActiveLayer(layer);
}

// Sole place that changes FCode, so picture and memory stay together.
void TWorkingLayer::ShowCode(std::int32_t Code) {
  FCode = Code;
  if (QAction* button = FActions.Action("ToolButton3")) button->setIcon(ProgramIcon(WorkingLayerIconId(Code)));
}

}  // namespace orv

/*
 * Adds a section's layers in the order of one table and stores each index through the member
 * pointer in its row.
 */
#include "app/ui/parts/window_layers.h"

#include <iterator>

#include "app/section/result_drawer.h"
#include "cad/model/drawing.h"

namespace orv {

namespace {

struct TLayerRow {
  const char* Name;
  std::int32_t TWindowLayers::*Field;  // none: the layer is found by its name
};

// The order decides the indices: after the base layer at 0, "tmpnodes" gets 1 and "water" 9.
constexpr TLayerRow kLayers[] = {
    {"tmpnodes", &TWindowLayers::FLayerTmpNodes},
    {"soil", &TWindowLayers::FLayerSoil},
    {"soilprofile", &TWindowLayers::FLayerSoilProfile},
    {"surface", &TWindowLayers::FLayerSurface},
    {"controlpoints", &TWindowLayers::FLayerControlPoints},
    {"centergrid", &TWindowLayers::FLayerCenterGrid},
    {"fortia", &TWindowLayers::FLayerLoads},
    {kLayerResults, nullptr},
    {"water", &TWindowLayers::FLayerWater},
    {kLayerSlices, &TWindowLayers::FLayerSlices},
};

}  // namespace

TWindowLayers AddSectionLayers(TDLDrawing& Drawing) {
  TWindowLayers layers;
  for (const TLayerRow& row : kLayers) {
    const std::int32_t index = Drawing.AddLayer(row.Name);
    // The results row has a null member pointer, which must not be applied.
    if (row.Field) layers.*row.Field = index;
  }
  return layers;
}

}  // namespace orv

#include "app/ui/parts/window_layers.h"

#include <iterator>

#include "app/section/result_drawer.h"
#include "cad/document/drawing.h"

namespace orv {

namespace {

struct TLayerRow {
  const char* Name;
  std::int32_t TWindowLayers::*Field;
};

constexpr TLayerRow kLayers[] = {
    {"tmpnodes", &TWindowLayers::FLayerTmpNodes},
    {"soil", &TWindowLayers::FLayerSoil},
    {"soilprofile", &TWindowLayers::FLayerSoilProfile},
    {"surface", &TWindowLayers::FLayerSurface},
    {"controlpoints", &TWindowLayers::FLayerControlPoints},
    {"centergrid", &TWindowLayers::FLayerCenterGrid},
    {"fortia", &TWindowLayers::FLayerLoads},
    {kLayerResults, &TWindowLayers::FLayerResults},
    {"water", &TWindowLayers::FLayerWater},
    {kLayerSlices, &TWindowLayers::FLayerSlices},
};

}  // namespace

TWindowLayers AddSectionLayers(TDLDrawing& Drawing) {
  TWindowLayers layers;
  for (const TLayerRow& row : kLayers) layers.*row.Field = Drawing.AddLayer(row.Name);
  return layers;
}

}  // namespace orv

// The ten layers of a section drawing and the window's fields that name them.
// They are added in a fixed order right after the drawing's base layer, so a
// new drawing has them at indices 1 to 10, and every project file keeps that
// order (a project's layers replace the drawing's, the indices stay valid).
// The results layer "sdfdsf" (8) has no field: the result drawer finds it by
// its name (TResultLayers, app/section/result_drawer.h), for every command.
#pragma once

#include <cstdint>

namespace orv {

class TDLDrawing;

struct TWindowLayers {
  std::int32_t FLayerTmpNodes = -1;       // "tmpnodes": helper nodes, texts, axes
  std::int32_t FLayerSoil = -1;           // "soil": nothing is drawn on it; keeps the files' layer order
  std::int32_t FLayerSoilProfile = -1;    // "soilprofile": soil layer polygons
  std::int32_t FLayerSurface = -1;        // "surface": the ground surface
  std::int32_t FLayerControlPoints = -1;  // "controlpoints": control points, tangent and block lines, user surface
  std::int32_t FLayerCenterGrid = -1;     // "centergrid": the centre grid
  std::int32_t FLayerLoads = -1;          // "fortia": distributed loads
  std::int32_t FLayerWater = -1;          // "water": the water line (and soil nails)
  std::int32_t FLayerSlices = -1;         // "slices": slice figures of the critical surface
};

// Adds the ten layers to Drawing in their order and answers their indices.
TWindowLayers AddSectionLayers(TDLDrawing& Drawing);

}  // namespace orv

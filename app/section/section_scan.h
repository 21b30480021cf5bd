// The section as the analysis reads it, taken from the drawing's figures by
// their kind tags.
#pragma once

#include <cstdint>

#include "analysis/section/section.h"

namespace orv {

class IDrawingServices;

// One walk over the drawing's figures in drawing order fills the map scale
// and, by kind tag (exact, with case): the ground surface from the first
// figure tagged "surface"; the soil profiles from every figure tagged
// "soilprofile", in order (vertices, and the material of a soil profile
// figure; 0 for a figure of another class with that tag); the water line from the last figure tagged "water".
// When WaterLine is given it receives that figure's handle, or -1 without a
// water line. The water area is left empty (BuildWaterPolygon builds it, as the
// analysis does for a section without one); soil records are not part of the
// drawing: the caller adds them.
TSectionData ScanSection(const IDrawingServices& Drawing, std::int32_t* WaterLine = nullptr);

}  // namespace orv

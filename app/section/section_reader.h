// The section as every calculation reads it from a drawing: the figures by
// their kind tags (ScanSection), the soil materials the program keeps beside
// the drawing, and the water area made by the one builder the section
// state and the analysis share. The main window's calculations and the
// slopecalc tool's projects both read a section through here, so a project
// gives the same result in either.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/section/section.h"

namespace orv {

class IDrawingServices;

// WaterLine, when given, receives the handle of the water-line figure, or -1.
// Raises EClipError when the polygon clipper cannot build the water area.
TSectionData ReadAnalysisSection(const IDrawingServices& Drawing, const TSoilMaterials& Soils,
                                 std::int32_t* WaterLine = nullptr);

}  // namespace orv

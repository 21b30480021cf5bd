/*
 * Scans the drawing into section data, adds the soils handed in, and builds the water polygon only
 * when both surface and water line exist.
 */
#include "app/section/section_reader.h"

#include "app/section/section_scan.h"

namespace orv {

TSectionData ReadAnalysisSection(const IDrawingServices& Drawing, const TSoilMaterials& Soils,
                                 std::int32_t* WaterLine) {
  TSectionData section = ScanSection(Drawing, WaterLine);
  section.FSoils = Soils;
  if (section.HasSurface() && section.HasWaterLine()) section.WaterPolygon = BuildWaterPolygon(section);
  return section;
}

}  // namespace orv

// What the circle solver and the trial surfaces are made from: the section
// after the section scan, its soils and soil polygons, and the calculation
// parameters. TCommandRun::Inputs gives the running command's.
#pragma once

#include <vector>

#include "analysis/section/calculation_parameters.h"
#include "analysis/section/section.h"
#include "analysis/section/soil_table.h"
#include "analysis/slices/soil_polygons.h"

namespace orv {

struct TAnalysisInputs {
  const TSectionData& Section;
  bool HasWater;
  const TSoilTable& Soils;
  const std::vector<TSoilPolygon>& SoilPolygons;
  const TCalculationParameters& Params;
};

}  // namespace orv

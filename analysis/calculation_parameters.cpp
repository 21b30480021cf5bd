/*
 * Starts a new parameter set from an existing one, carrying over four settings.
 */
#include "analysis/calculation_parameters.h"

namespace orv {

TCalculationParameters NewProjectParameters(const TCalculationParameters& Before) {
  // Any field not copied below keeps its default.
  TCalculationParameters p;
  p.FNumSlices = Before.FNumSlices;
  p.FTolerance = Before.FTolerance;
  p.FMinDepth = Before.FMinDepth;
  p.CheckMalpha = Before.CheckMalpha;
  return p;
}

}  // namespace orv

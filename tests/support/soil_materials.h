// Soil materials for tests, written as the soils list would show them.
#pragma once

#include <string>
#include <utility>

#include "analysis/section/soil_material.h"

namespace orv::test {

// A soil material whose unit weight, saturated unit weight, friction angle
// and cohesion are written as given (a text that is no number stands for a
// side file edited by hand).
inline TSoilMaterial Soil(std::string gamma, std::string gammaSat, std::string phi, std::string c,
                          std::string description = "Clay", std::string colour = "clRed",
                          std::string maxOffset = "0.00", std::string minOffset = "0.00") {
  TSoilMaterial m;
  m.UnitWeight = TSoilValue(std::move(gamma));
  m.SaturatedWeight = TSoilValue(std::move(gammaSat));
  m.FrictionAngle = TSoilValue(std::move(phi));
  m.Cohesion = TSoilValue(std::move(c));
  m.Description = std::move(description);
  m.Colour = std::move(colour);
  m.MaxOffset = std::move(maxOffset);
  m.MinOffset = std::move(minOffset);
  return m;
}

}  // namespace orv::test

/*
 * Makes soil materials from plain numbers, compares them, and maps each TSoilProperty to its value
 * and to its name in messages, so the two switches must stay in step with the enum.
 */
#include "analysis/section/soil_material.h"

#include <fmt/format.h>

namespace orv {

TSoilMaterial MakeSoilMaterial(double UnitWeight, double SaturatedWeight, double FrictionAngle, double Cohesion,
                               std::string Description, std::string Colour) {
  // The number goes through text because TSoilValue parses its value from it; the shortest form
  // reads back to the same double.
  const auto number = [](double v) { return TSoilValue(fmt::format("{}", v)); };
  TSoilMaterial m;
  m.UnitWeight = number(UnitWeight);
  m.SaturatedWeight = number(SaturatedWeight);
  m.FrictionAngle = number(FrictionAngle);
  m.Cohesion = number(Cohesion);
  m.Description = std::move(Description);
  m.Colour = std::move(Colour);
  return m;
}

// Numbers compare by their text, so "18" and "18.00" make two materials differ.
bool operator==(const TSoilMaterial& A, const TSoilMaterial& B) {
  return A.UnitWeight == B.UnitWeight && A.SaturatedWeight == B.SaturatedWeight &&
         A.FrictionAngle == B.FrictionAngle && A.Cohesion == B.Cohesion && A.Description == B.Description &&
         A.Colour == B.Colour && A.MaxOffset == B.MaxOffset && A.MinOffset == B.MinOffset;
}

// The reference points into Material and must not outlive it.
const TSoilValue& SoilValue(const TSoilMaterial& Material, TSoilProperty Property) {
  switch (Property) {
    case TSoilProperty::UnitWeight: return Material.UnitWeight;
    case TSoilProperty::SaturatedWeight: return Material.SaturatedWeight;
    case TSoilProperty::FrictionAngle: return Material.FrictionAngle;
    // Cohesion leaves the switch for the final return, so every path returns a value.
    case TSoilProperty::Cohesion: break;
  }
  return Material.Cohesion;
}

const char* SoilPropertyName(TSoilProperty Property) {
  switch (Property) {
    case TSoilProperty::UnitWeight: return "unit weight";
    case TSoilProperty::SaturatedWeight: return "saturated unit weight";
    case TSoilProperty::FrictionAngle: return "friction angle";
    case TSoilProperty::Cohesion: break;
  }
  return "cohesion";
}

}  // namespace orv

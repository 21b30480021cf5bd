// The soil materials as the slices read them: each material's unit weights,
// friction angle and cohesion, looked up by material number. A value whose
// text is not a number raises EConvertError only when it is read, so a broken
// material stops a command only if the command needs it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/section/soil_material.h"
#include "analysis/support/text_fields.h"

namespace orv {

class TSoilTable {
public:
  TSoilTable() = default;
  explicit TSoilTable(const TSoilMaterials& materials) { Assign(materials); }
  void Assign(const TSoilMaterials& materials);

  std::int32_t Count() const { return static_cast<std::int32_t>(FValues.size()); }
  // A material number that names a material (1 to Count).
  bool Valid(std::int32_t material) const { return material >= 1 && material <= Count(); }

  // Property of material; raises EConvertError when its text is not a number.
  // The material must be Valid.
  double Value(std::int32_t material, TSoilProperty property) const {
    // Inline: every slice reads its soil's values.
    if (Valid(material)) {
      const std::optional<double>& v = FValues[static_cast<std::size_t>(material - 1)][Index(property)];
      if (v) return *v;
    }
    return ValueOrError(material, property);
  }
  // Whether the material weighs the same saturated as above the water line:
  // both weights numbers, and equal. False for a material without record.
  bool WaterWeighsNothing(std::int32_t material) const {
    return Valid(material) && FWaterWeighsNothing[static_cast<std::size_t>(material - 1)] != 0;
  }
  double UnitWeight(std::int32_t material) const { return Value(material, TSoilProperty::UnitWeight); }
  // UnitWeight of a material already found Valid, without testing it again.
  double UnitWeightOfValid(std::int32_t material) const {
    const std::optional<double>& v = UnitWeightEntry(material);
    return v ? *v : ValueOrError(material, TSoilProperty::UnitWeight);
  }
  // Whether the unit weight of a Valid material is a number: then `weight` := it.
  bool UnitWeightIfNumber(std::int32_t material, double& weight) const {
    const std::optional<double>& v = UnitWeightEntry(material);
    if (v) weight = *v;
    return v.has_value();
  }
  double SaturatedWeight(std::int32_t material) const { return Value(material, TSoilProperty::SaturatedWeight); }
  double Phi(std::int32_t material) const { return Value(material, TSoilProperty::FrictionAngle); }
  double Cohesion(std::int32_t material) const { return Value(material, TSoilProperty::Cohesion); }

private:
  static std::size_t Index(TSoilProperty property) { return static_cast<std::size_t>(property); }
  const std::optional<double>& UnitWeightEntry(std::int32_t material) const {
    return FValues[static_cast<std::size_t>(material - 1)][Index(TSoilProperty::UnitWeight)];
  }
  // Value() for a value that is missing: raises EConvertError.
  [[noreturn]] double ValueOrError(std::int32_t material, TSoilProperty property) const;

  std::vector<std::array<std::optional<double>, 4>> FValues;
  std::vector<std::array<std::string, 4>> FTexts;  // for the message of a value that is none
  std::vector<std::uint8_t> FWaterWeighsNothing;   // per material, as WaterWeighsNothing
};

}  // namespace orv

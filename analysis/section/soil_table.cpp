/*
 * Reads each material's soil properties once into parallel lists, so that a later lookup is a
 * plain index and a value that is not a number still has its text for the error.
 */
#include "analysis/section/soil_table.h"

#include <fmt/format.h>

namespace orv {

void TSoilTable::Assign(const TSoilMaterials& materials) {
  // The three lists keep the materials' order and one length: material 1 is entry 0.
  FValues.clear();
  FTexts.clear();
  FWaterWeighsNothing.clear();
  FValues.reserve(materials.size());
  FTexts.reserve(materials.size());
  FWaterWeighsNothing.reserve(materials.size());
  for (const TSoilMaterial& m : materials) {
    std::array<std::optional<double>, 4> values;
    std::array<std::string, 4> texts;
    for (const TSoilProperty p : kSoilProperties) {
      values[Index(p)] = SoilValue(m, p).Value();
      texts[Index(p)] = SoilValue(m, p).Text();
    }
    const std::optional<double>& dry = values[Index(TSoilProperty::UnitWeight)];
    const std::optional<double>& wet = values[Index(TSoilProperty::SaturatedWeight)];
    FWaterWeighsNothing.push_back(dry && wet && *dry == *wet ? 1 : 0);
    FValues.push_back(values);
    FTexts.push_back(std::move(texts));
  }
}

// Never returns. The record is tested first, because material 0 would index entry -1.
double TSoilTable::ValueOrError(std::int32_t material, TSoilProperty property) const {
  if (!Valid(material)) throw EConvertError(fmt::format("Soil material {} has no record", material));
  const std::string& text = FTexts[static_cast<std::size_t>(material - 1)][Index(property)];
  throw EConvertError(fmt::format("'{}' is not a valid floating point value", text));
}

}  // namespace orv

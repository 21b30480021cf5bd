// The soil materials of a project. A profile names its material by number:
// material n is entry n - 1 of the list. The soils side file stores them as
// text (app/section/soil_records.h reads and writes a record,
// app/section/soils_file.h the file); everyone else works on these values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/support/text_fields.h"

namespace orv {

// A number of a material as it was written: the soils list, the statistics
// and the report show the text as it stands ("18", "18.00"), the analysis
// reads its value. A text that is no number (a side file edited by hand) has
// no value; it stops only the command that needs it.
class TSoilValue {
public:
  TSoilValue() = default;
  explicit TSoilValue(std::string text) : FText(std::move(text)), FValue(ParseFloat(FText)) {}

  const std::string& Text() const { return FText; }
  const std::optional<double>& Value() const { return FValue; }

  friend bool operator==(const TSoilValue& a, const TSoilValue& b) { return a.FText == b.FText; }

private:
  std::string FText;
  std::optional<double> FValue;
};

// One material. Its number is its place in the list (the side file writes it).
struct TSoilMaterial {
  TSoilValue UnitWeight;       // kN/m3
  TSoilValue SaturatedWeight;  // kN/m3
  TSoilValue FrictionAngle;    // degrees
  TSoilValue Cohesion;         // kPa
  std::string Description = "-";   // code-page 1253 bytes; "-" for none
  std::string Colour = "clBlack";  // a colour name ("clRed") or "$" and eight hex digits
  std::string MaxOffset = "0.00";  // the statistics' offsets, as the soils dialog writes them
  std::string MinOffset = "0.00";
  // The side-file line this material was read from, so that a material nobody
  // changed is written back byte for byte; only the side-file reader and
  // writer use it, and it takes no part in comparing materials.
  std::string ReadAs;

  friend bool operator==(const TSoilMaterial& A, const TSoilMaterial& B);
};

using TSoilMaterials = std::vector<TSoilMaterial>;

// The four properties the analysis reads, in the order the input check names them.
enum class TSoilProperty : std::int32_t { UnitWeight, SaturatedWeight, FrictionAngle, Cohesion };
inline constexpr TSoilProperty kSoilProperties[] = {TSoilProperty::UnitWeight, TSoilProperty::SaturatedWeight,
                                                     TSoilProperty::FrictionAngle, TSoilProperty::Cohesion};

// A material of these values, each number written shortest ("18", "19.5").
TSoilMaterial MakeSoilMaterial(double UnitWeight, double SaturatedWeight, double FrictionAngle, double Cohesion,
                               std::string Description = "-", std::string Colour = "clBlack");

// The value of Property of Material.
const TSoilValue& SoilValue(const TSoilMaterial& Material, TSoilProperty Property);
// The property's name in messages: "unit weight", "saturated unit weight", "friction angle", "cohesion".
const char* SoilPropertyName(TSoilProperty Property);

}  // namespace orv

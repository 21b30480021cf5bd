/*
 * Converts soil materials to and from their text records: reading fills the fields by position and
 * keeps the text in ReadAs, and writing parses that text again and compares, so an untouched
 * material gives its old record back.
 */
#include "app/section/soil_records.h"

#include "analysis/support/text_fields.h"

namespace orv {

namespace {

constexpr std::string_view kSeparator = ";";

// A material's record written from its fields, field 1 its number.
std::string RecordOfFields(const TSoilMaterial& M, std::int32_t Number) {
  // The order must match fields 2 to 9 in SoilMaterialOfRecord; two swapped entries would trade
  // values at the next read.
  const std::string* texts[] = {&M.UnitWeight.Text(), &M.SaturatedWeight.Text(), &M.FrictionAngle.Text(),
                                &M.Cohesion.Text(),   &M.Description,            &M.Colour,
                                &M.MaxOffset,         &M.MinOffset};
  std::string record = std::to_string(Number);
  for (const std::string* t : texts) {
    record += kSeparator;
    record += *t;
  }
  return record;
}

}  // namespace

TSoilMaterial SoilMaterialOfRecord(std::string_view Record) {
  const auto field = [&](std::int32_t n) { return TStringManager::GetToken(n, Record, ";"); };
  TSoilMaterial m;
  m.UnitWeight = TSoilValue(field(2));
  m.SaturatedWeight = TSoilValue(field(3));
  m.FrictionAngle = TSoilValue(field(4));
  m.Cohesion = TSoilValue(field(5));
  m.Description = field(6);
  m.Colour = field(7);
  m.MaxOffset = field(8);
  m.MinOffset = field(9);
  m.ReadAs = std::string(Record);
  return m;
}

std::string SoilRecordOf(const TSoilMaterial& Material, std::int32_t Number) {
  // Materials compare by their fields, whatever records they were read from.
  if (Material == SoilMaterialOfRecord(Material.ReadAs)) return Material.ReadAs;
  // Number counts only here: a record returned from ReadAs keeps the number it was read with, even
  // if the material has moved in the list.
  return RecordOfFields(Material, Number);
}

}  // namespace orv

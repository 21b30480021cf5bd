/*
 * Keeps each record's four fields as text and parsed value side by side, at index field - 2, so
 * Field can answer from the value alone and FieldOrError can still quote the text that failed.
 */
#include "analysis/soil_table.h"

#include <fmt/format.h>

namespace orv {

void TSoilTable::Assign(const std::vector<std::string>& records) {
  FRecords.clear();
  FRecords.reserve(records.size());
  for (const std::string& r : records) {
    TRecord rec;
    for (int f = 0; f < 4; ++f) {
      // Fields count from 2, so f = 0 takes token 2 and f = 3 takes token 5.
      rec.Texts[f] = TStringManager::GetToken(f + 2, r, ";");
      rec.Values[f] = ParseFloat(rec.Texts[f]);
    }
    FRecords.push_back(std::move(rec));
  }
}

double TSoilTable::FieldOrError(std::int32_t material, std::int32_t field) const {
  if (!Valid(material) || field < 2 || field > 5)
    throw EConvertError(fmt::format("Soil material {} has no record", material));
  const TRecord& rec = FRecords[static_cast<std::size_t>(material - 1)];
  throw EConvertError(fmt::format("'{}' is not a valid floating point value", rec.Texts[field - 2]));
}

const std::string& TSoilTable::FieldText(std::int32_t material, std::int32_t field) const {
  // Static, because the caller gets a reference that must outlive this call.
  static const std::string none;
  if (!Valid(material) || field < 2 || field > 5) return none;
  return FRecords[static_cast<std::size_t>(material - 1)].Texts[field - 2];
}

std::optional<double> TSoilTable::FieldValue(std::int32_t material, std::int32_t field) const {
  if (!Valid(material) || field < 2 || field > 5) return std::nullopt;
  return FRecords[static_cast<std::size_t>(material - 1)].Values[field - 2];
}

}  // namespace orv

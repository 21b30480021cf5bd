// The soil material records as the analysis reads them: field 2 unit weight,
// 3 saturated unit weight, 4 friction angle, 5 cohesion. Each record is split
// once; a field that is not a number raises EConvertError only when it is read,
// so a broken record stops a command only if the command needs it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/text_fields.h"

namespace orv {

class TSoilTable {
public:
  TSoilTable() = default;
  explicit TSoilTable(const std::vector<std::string>& records) { Assign(records); }
  void Assign(const std::vector<std::string>& records);

  std::int32_t Count() const { return static_cast<std::int32_t>(FRecords.size()); }
  // A material number that names a record (1 to Count).
  bool Valid(std::int32_t material) const { return material >= 1 && material <= Count(); }

  // Field `field` (2 to 5) of the record of `material`; raises EConvertError
  // when it is not a number. The material must be Valid.
  double Field(std::int32_t material, std::int32_t field) const {
    // Inline: every slice reads its soil's values.
    if (Valid(material) && field >= 2 && field <= 5) {
      const std::optional<double>& v = FRecords[static_cast<std::size_t>(material - 1)].Values[field - 2];
      if (v) return *v;
    }
    return FieldOrError(material, field);
  }
  double UnitWeight(std::int32_t material) const { return Field(material, 2); }
  double SaturatedWeight(std::int32_t material) const { return Field(material, 3); }
  double Phi(std::int32_t material) const { return Field(material, 4); }
  double Cohesion(std::int32_t material) const { return Field(material, 5); }
  // The text of field `field` (2 to 5) of a Valid material's record, and its
  // value when that text is a number; for the messages of the input check.
  const std::string& FieldText(std::int32_t material, std::int32_t field) const;
  std::optional<double> FieldValue(std::int32_t material, std::int32_t field) const;

private:
  // Field() for a value that is missing: raises EConvertError.
  [[noreturn]] double FieldOrError(std::int32_t material, std::int32_t field) const;

  struct TRecord {
    std::optional<double> Values[4];  // fields 2 to 5
    std::string Texts[4];
  };
  std::vector<TRecord> FRecords;
};

}  // namespace orv

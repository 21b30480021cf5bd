/*
 * Turns the section state, the soil records and the result slices into named record sets whose
 * cells are all text. SectionReportData runs the four builders in a fixed order and adds the water
 * flag; the ground surface and the water line share PointRecords. A row carries no field names of
 * its own, so its cells must keep the order of the set's field list.
 */
#include "app/section/report_data.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>

#include "analysis/support/text_fields.h"
#include "app/section/section_state.h"
#include "foundation/codepage/codepage.h"
#include "foundation/geom/number_text.h"

namespace orv {

namespace {

// Numbering starts again at 1 for each set, and no points give a set with its fields but no rows.
// With 3 decimals, 12.3456 becomes "12.346".
TRecordSet PointRecords(const char* Name, const TDoublePointArr& Points, int Decimals) {
  TRecordSet set{Name, {"PointNo", "X", "Y"}, {}};
  for (std::size_t i = 0; i < Points.size(); ++i)
    set.Rows.push_back({std::to_string(i + 1), fmt::format("{:.{}f}", Points[i].x, Decimals),
                        fmt::format("{:.{}f}", Points[i].y, Decimals)});
  return set;
}

// A slice value as the report shows it, with 2 decimals. A value that is no
// number stops the report as a text of it would.
std::string SliceValue(float Value) {
  const double v = static_cast<double>(Value);
  // Catches infinities as well as NaN, which fmt would otherwise write into the cell as "inf" or
  // "nan".
  if (!std::isfinite(v)) throw EConvertError(fmt::format("'{}' is not a valid floating point value", FormatGeneral(v)));
  return fmt::format("{:.2f}", v);
}

}  // namespace

TRecordSet SurfaceRecords(const TSectionState& State) { return PointRecords("sur", State.SurfacePoints(), 3); }

TRecordSet WaterRecords(const TSectionState& State) {
  static const TDoublePointArr none;
  return PointRecords("water1", State.FWaterLine != -1 ? State.Section().WaterLine : none, 2);
}

TRecordSet SoilRecordSet(const TSoilMaterials& Soils) {
  TRecordSet set{"soils", {"Id", "weight", "weight1", "phi", "c", "Des"}, {}};
  for (std::size_t i = 0; i < Soils.size(); ++i) {
    const auto text = [](const std::string& Bytes) { return DecodeCodePage(Bytes, kCodePageGreek).toStdString(); };
    std::vector<std::string> row{std::to_string(i + 1)};
    // The stored texts are passed on without being parsed. The order of kSoilProperties has to
    // agree with weight, weight1, phi and c in the field list.
    for (const TSoilProperty p : kSoilProperties) row.push_back(text(SoilValue(Soils[i], p).Text()));
    row.push_back(text(Soils[i].Description));
    set.Rows.push_back(std::move(row));
  }
  return set;
}

TRecordSet SliceRecords(const std::vector<TResultSlice>& Slices) {
  TRecordSet set{"slices", {"Id", "width", "height", "alpha", "length", "weight", "ua", "ub", "q", "hp"}, {}};
  for (const TResultSlice& r : Slices) {
    const TSlice& s = r.Slice;
    // Id is the number stored with the slice, not its position in the vector.
    set.Rows.push_back({std::to_string(r.Number), SliceValue(s.FWidth), SliceValue(s.FHeight), SliceValue(s.FAlpha),
                        SliceValue(s.FBaseLength), SliceValue(s.FWeight), SliceValue(s.FPoreForce),
                        SliceValue(s.FPondedForce), SliceValue(s.FLoad), SliceValue(s.FPressureHead)});
  }
  return set;
}

TReportData SectionReportData(const TSectionState& State, const TSoilMaterials& Soils,
                              const std::vector<TResultSlice>& Slices) {
  TReportData data;
  // The same test as in WaterRecords, so "False" always comes with an empty water set.
  data.Variables.push_back({kReportWaterExist, State.FWaterLine != -1 ? "True" : "False"});
  data.Sets.push_back(SurfaceRecords(State));
  data.Sets.push_back(WaterRecords(State));
  data.Sets.push_back(SoilRecordSet(Soils));
  data.Sets.push_back(SliceRecords(Slices));
  return data;
}

}  // namespace orv

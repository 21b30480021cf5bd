#include "app/section/report_data.h"

#include <fmt/format.h>

#include <cstdint>
#include <string_view>

#include "analysis/text_fields.h"
#include "app/section/section_state.h"
#include "cad/base/codepage/codepage.h"

namespace orv {

namespace {

TRecordSet PointRecords(const char* Name, const TDoublePointArr& Points, int Decimals) {
  TRecordSet set{Name, {"PointNo", "X", "Y"}, {}};
  for (std::size_t i = 0; i < Points.size(); ++i)
    set.Rows.push_back({std::to_string(i + 1), fmt::format("{:.{}f}", Points[i].x, Decimals),
                        fmt::format("{:.{}f}", Points[i].y, Decimals)});
  return set;
}

// The items of a ";"-separated line, empty ones included.
std::vector<std::string_view> Split(std::string_view Line) {
  std::vector<std::string_view> items;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = Line.find(';', start);
    items.push_back(Line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return items;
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
    for (const TSoilProperty p : kSoilProperties) row.push_back(text(SoilValue(Soils[i], p).Text()));
    row.push_back(text(Soils[i].Description));
    set.Rows.push_back(std::move(row));
  }
  return set;
}

TRecordSet SliceRecords(const std::vector<std::string>& SliceTable) {
  TRecordSet set{"slices", {"Id", "width", "height", "alpha", "length", "weight", "ua", "ub", "q", "hp"}, {}};
  for (const std::string& line : SliceTable) {
    const std::vector<std::string_view> items = Split(line);
    const auto item = [&](std::size_t k) { return k < items.size() ? items[k] : std::string_view(); };
    const std::optional<std::int32_t> id = ParseInt(item(0));
    if (!id) throw EConvertError(fmt::format("'{}' is not a valid integer value", item(0)));
    std::vector<std::string> row{std::to_string(*id)};
    for (std::size_t k = 1; k <= 9; ++k) row.push_back(fmt::format("{:.2f}", StrToFloat(item(k))));
    set.Rows.push_back(std::move(row));
  }
  return set;
}

TReportData SectionReportData(const TSectionState& State, const TSoilMaterials& Soils,
                              const std::vector<std::string>& SliceTable) {
  TReportData data;
  data.Variables.push_back({kReportWaterExist, State.FWaterLine != -1 ? "True" : "False"});
  data.Sets.push_back(SurfaceRecords(State));
  data.Sets.push_back(WaterRecords(State));
  data.Sets.push_back(SoilRecordSet(Soils));
  data.Sets.push_back(SliceRecords(SliceTable));
  return data;
}

}  // namespace orv

// What the report shows of the project: the variable "Water_Exist" and the
// record sets "sur", "water1", "soils" and "slices", read from the section as
// it stands (the ground surface and the water line of the window's section
// state, the soil records, the slices of the critical surface shown).
//
// Values are UTF-8 text for the report filler; the program's own text (soil
// descriptions) is code page 1253 and is converted here.
#pragma once

#include <string>
#include <vector>

#include "analysis/result/analysis_result.h"
#include "analysis/section/soil_material.h"
#include "platform/report/rtf_template.h"

namespace orv {

class TSectionState;

inline constexpr const char* kReportWaterExist = "Water_Exist";

// "sur": PointNo (from 1), X and Y of each ground-surface vertex in drawing
// units with 3 decimals.
TRecordSet SurfaceRecords(const TSectionState& State);
// "water1": PointNo, X and Y of each water-line vertex with 2 decimals; no
// record without a water line.
TRecordSet WaterRecords(const TSectionState& State);
// "soils": Id (from 1) and each material's texts as written: unit weight
// (weight), saturated unit weight (weight1), friction angle (phi), cohesion
// (c) and description (Des).
TRecordSet SoilRecordSet(const TSoilMaterials& Soils);
// "slices": Id (the slice's number) and nine values of each slice of the
// critical surface with 2 decimals: width, height, alpha, length, weight, ua
// (pore force), ub (ponded force), q, hp. The slices hold their sizes in
// metres already. Raises EConvertError for a value that is no number.
TRecordSet SliceRecords(const std::vector<TResultSlice>& Slices);

// The variable ("True" or "False") and the four sets in the order the report
// is filled: sur, water1, soils, slices.
TReportData SectionReportData(const TSectionState& State, const TSoilMaterials& Soils,
                              const std::vector<TResultSlice>& Slices);

}  // namespace orv

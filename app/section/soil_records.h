// One record of the soils side file (app/section/soils_file.h): nine fields
// separated by ";": number; unit weight; saturated unit weight; friction
// angle; cohesion; description; colour; maximum offset; minimum offset.
// This file and its reader are the only places that know that layout. It
// links no Qt, so slopecalc turns the soil records of its JSON input into
// materials through it as the program reads them from the side file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/section/soil_material.h"

namespace orv {

// The material of one record. A field is the n-th run of characters that are
// not ";": a run of separators counts as one, so an empty field moves every
// later field one place forward, and a field past the end is empty. The
// record is kept with the material (ReadAs).
TSoilMaterial SoilMaterialOfRecord(std::string_view Record);

// The record of Material, number Number of the list: the record it was read
// from while its fields are still the ones read, else its fields written
// afresh with Number.
std::string SoilRecordOf(const TSoilMaterial& Material, std::int32_t Number);

}  // namespace orv

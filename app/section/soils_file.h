// The soils side file of a project: the project's soil materials, one record
// per line, each ended by CR LF, as code-page bytes; no header. It lies beside
// the project file under the project's name up to its first "." with
// "_soils.txt" added (slope.rev.orv keeps slope_soils.txt).
//
// A record's fields are app/section/soil_records.h's.
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/section/soil_material.h"
#include "app/section/soil_records.h"
#include "foundation/records/stream.h"

namespace orv {

inline constexpr const char* kSoilsFileSuffix = "_soils.txt";
// No soils list comes near this size: a larger side file is refused unread.
inline constexpr std::uint64_t kMaxSoilsFileSize = 1u << 20;

// The side file's bare name for a project file: the first run of characters
// of the project's name (without its folder) that holds no ".", then
// "_soils.txt". A name without a "." is taken whole.
QString SoilsFileName(const QString& ProjectFile);
// The side file's path: that name in the project file's absolute folder.
QString SoilsFilePath(const QString& ProjectFile);

// The records of a side file's bytes: one per line, a line ended by CR LF or
// by LF alone; a line end at the very end starts no further record. Every
// other byte stays as it is.
std::vector<std::string> ReadSoilRecords(ByteSpan Bytes);

// The materials of a side file's bytes, and the bytes of materials: every
// record followed by CR LF. A list read and written back unchanged gives the
// same bytes.
TSoilMaterials ReadSoilMaterials(ByteSpan Bytes);
ByteBuffer SoilMaterialsBytes(const TSoilMaterials& Materials);
// Whether two lists write the same side file: what decides that the project's
// soils changed.
bool SameSoilsFile(const TSoilMaterials& A, const TSoilMaterials& B);

// Reads the side file at Path. False with a message naming the file: "File
// not found" for a missing one, "Not a regular file" for a folder, device or
// pipe of that name, the system's reason for one that cannot be read, "it is
// larger than 1 MiB" for one beyond kMaxSoilsFileSize.
bool ReadSoilsFile(const QString& Path, TSoilMaterials& Materials, QString& Message);

}  // namespace orv

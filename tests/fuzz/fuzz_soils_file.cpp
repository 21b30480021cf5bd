// libFuzzer target: a byte buffer read as a soils side file, and every record
// read by the readers of its fields: the analysis' soil table (unit weights,
// friction angle, cohesion), the description and the colour text. Written back
// the records must read the same. Nothing may crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/soil_table.h"
#include "analysis/text_fields.h"
#include "app/section/soils_file.h"
#include "cad/base/render/color_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> records = orv::ReadSoilRecords(orv::ByteSpan(data, size));
  const orv::TSoilTable table(records);
  for (std::int32_t m = 1; m <= table.Count(); ++m)
    for (std::int32_t field = 2; field <= 5; ++field) {
      try {
        volatile double v = table.Field(m, field);
        (void)v;
      } catch (const orv::EConvertError&) {
        // A field that is no number stops only the command that reads it.
      }
    }
  for (const std::string& r : records) {
    orv::TStringManager::GetToken(1, r, ";");
    orv::TStringManager::GetToken(6, r, ";");
    orv::StringToColor(orv::TStringManager::GetToken(7, r, ";"));
  }
  const orv::ByteBuffer bytes = orv::SoilRecordsBytes(records);
  if (orv::ReadSoilRecords(orv::ByteSpan(bytes.data(), bytes.size())) != records) __builtin_trap();
  return 0;
}

// libFuzzer target: a byte buffer read as a soils side file, and every
// material read by the readers of its values: the analysis' soil table (unit
// weights, friction angle, cohesion) and the colour text. Written back, the
// materials must give the records read, byte for byte. Nothing may crash,
// hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/section/soil_table.h"
#include "app/section/soils_file.h"
#include "cad/render/color_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const orv::TSoilMaterials materials = orv::ReadSoilMaterials(orv::ByteSpan(data, size));
  const orv::TSoilTable table(materials);
  for (std::int32_t m = 1; m <= table.Count(); ++m)
    for (const orv::TSoilProperty p : orv::kSoilProperties) {
      try {
        volatile double v = table.Value(m, p);
        (void)v;
      } catch (const orv::EConvertError&) {
        // A value that is no number stops only the command that reads it.
      }
    }
  for (const orv::TSoilMaterial& m : materials) orv::StringToColor(m.Colour);
  const std::vector<std::string> records = orv::ReadSoilRecords(orv::ByteSpan(data, size));
  const orv::ByteBuffer bytes = orv::SoilMaterialsBytes(materials);
  if (orv::ReadSoilRecords(orv::ByteSpan(bytes.data(), bytes.size())) != records) __builtin_trap();
  if (!orv::SameSoilsFile(orv::ReadSoilMaterials(orv::ByteSpan(bytes.data(), bytes.size())), materials))
    __builtin_trap();
  return 0;
}

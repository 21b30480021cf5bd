// A placeable Windows metafile turned into the EMF forms of its records, so
// the rest of the program sees one record format. Used by TEnhMetafile.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orv::emf {

struct TWmfConversion {
  std::vector<std::uint8_t> Emf;  // header, converted records, EOF
  double WidthHmm = 0, HeightHmm = 0;  // the box over its units per inch
  bool Truncated = false;              // a damaged record ended the walk
};

// Converts Data (starting with the placeable header). Answers false with a
// message when the headers are unusable; a damaged record later on ends the
// conversion there (Truncated) and keeps what came before.
bool ConvertPlaceableWmf(std::span<const std::uint8_t> Data, TWmfConversion& Out, std::string& Error);

}  // namespace orv::emf

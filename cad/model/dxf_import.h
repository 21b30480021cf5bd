// The drawing's DXF import: a DXF file read by the DXF reader (cad/dxf) and
// made into figures through the insertion interface, on one new layer
// "DXFLayer" (its figures selected afterwards) or on one new layer per DXF
// layer. Messages go through the given prompts; the drawing is repainted
// once at the end.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <string_view>

#include "cad/dxf/dxf_object.h"

namespace orv {

class IUserPrompts;
class TDLDrawing;

// Progress of an import: bytes read of the file's size, then entities
// converted of their number. False stops the import: while reading nothing
// is imported; while converting, what was made stays.
using TDXFProgress = std::function<bool(IDXFHost::Stage Stage, std::int64_t Done, std::int64_t Total)>;

struct TDXFImportOptions {
  bool PerLayer = false;
  bool ImportPoints = false;
  // Without PerLayer: the layer that takes the figures; -1 makes a new layer "DXFLayer".
  std::int32_t IntoLayer = -1;
  DXF_Limits Limits;
  TDXFProgress Progress;  // none: no progress shown
};

inline constexpr const char* kDXFImportCaption = "Import DXF";
inline constexpr const char* kDXFFilter = "AutoCad DXF File (*.dxf)|*.DXF";

// Imports FileName into Drawing. False when nothing was imported (the file
// could not be opened, an error ended the reading before any figure, the
// user stopped the reading, or the file holds only entities of kinds the
// reader does not take); each reason is shown through Prompts. Entities of
// kinds the reader does not take are told once, by kind and number.
bool ImportDXF(TDLDrawing& Drawing, const QString& FileName, IUserPrompts& Prompts,
               const TDXFImportOptions& Options = {});
// The same from bytes in memory; Name stands for the file in messages.
bool ImportDXFBytes(TDLDrawing& Drawing, std::string_view Bytes, const QString& Name, IUserPrompts& Prompts,
                    const TDXFImportOptions& Options = {});

}  // namespace orv

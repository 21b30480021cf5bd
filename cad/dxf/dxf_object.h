// The DXF document (its layers and extents, read by DXF_Reader) and its
// conversion into figures: the page placement, the flips of the view's axes,
// composed transforms and the limits that keep one import bounded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cad/dxf/dxf_entities.h"
#include "cad/dxf/dxf_types.h"

namespace orv {

// What the conversion needs of the drawing's page.
struct DXF_Page {
  double WorkWidth = 297.0;
  double WorkHeight = 210.0;
  bool VerticalTop = false;     // y grows downwards from the top edge
  bool HorizontalRight = false;  // x grows leftwards from the right edge
};

struct DXF_Limits {
  // Figures one import makes at most.
  std::int64_t MaxFigures = 250000;
  // Block insertions expanded at most (a bound on the work also when the
  // blocks hold nothing to draw).
  std::int64_t MaxInserts = 1000000;
  // Insertions nested deeper than this convert nothing.
  std::int32_t MaxDepth = 32;
};

class DXF_Object;

// The state of one conversion, handed to every entity.
class DXF_Converter {
 public:
  DXF_Converter(DXF_Object& Doc, IDXFFigureSink& Sink, const DXF_Limits& Limits)
      : Doc(Doc), Sink(Sink), Limits(Limits) {}

  // The point under T (none: as it stands), placed on the page; none when
  // it is not finite.
  std::optional<TDoublePoint> MapPoint(const TDoublePoint& P, const DXF_Transform& T) const;
  // Arc angles (radians) as the view's axes show them.
  void MapAngles(double& Start, double& End) const;
  // Counts a figure about to be made; raises DXF_limit_reached past the limit.
  void CountFigure();

  // Entered for each block insertion; false when it must convert nothing.
  bool EnterInsert();
  void LeaveInsert() { --Depth; }

  DXF_Object& Doc;
  IDXFFigureSink& Sink;
  DXF_Limits Limits;
  bool ImportPoints = false;
  std::int64_t Figures = 0;
  std::int64_t Inserts = 0;
  std::int32_t Depth = 0;
};

class DXF_Object {
 public:
  // Reads Source through a DXF_Reader (read errors are shown through Host
  // and what was read stays). Raises DXF_error for an error outside the
  // entities that ends the reading, DXF_cancelled when the host stops it.
  static std::unique_ptr<DXF_Object> Create(IDXFByteSource& Source, IDXFHost& Host);

  // Makes the figures: placement from the extents, one new layer "DXFLayer"
  // (answered) or one layer per DXF layer (answers -1). Without PerLayer a
  // TargetLayer of 0 or more takes the figures instead of a new layer.
  // Raises DXF_limit_reached or DXF_cancelled; what was made stays.
  std::int32_t ConvertToDrawing(IDXFFigureSink& Sink, const DXF_Page& Page, bool PerLayer, bool ImportPoints,
                                const DXF_Limits& Limits = {}, IDXFHost* Host = nullptr,
                                std::int32_t TargetLayer = -1);
  // The entities outside block definitions (the conversion's progress total).
  std::int64_t TopLevelEntityCount() const;

  DXF_LayerList Layers;
  TDoublePoint ExtMin{}, ExtMax{};
  // What the reader passed over in the ENTITIES section, by kind.
  DXF_Skipped Skipped;
  double XOffset = 0, YOffset = 0, FlipWidth = 0, FlipHeight = 0;
  bool VerticalTop = false, HorizontalRight = false;
};

}  // namespace orv

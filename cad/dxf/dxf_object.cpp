/*
 * Reads a DXF document and places its entities on a page as figures. Create runs the reader and
 * moves its results into a DXF_Object. ConvertToDrawing derives offsets and flips from extents and
 * page, stores them in the document and walks the layers, handing every entity outside the block
 * definitions the same DXF_Converter. MapPoint and MapAngles read those stored values, so they
 * must be set before the walk.
 */
#include "cad/dxf/dxf_object.h"

#include <cmath>
#include <numbers>

#include "cad/dxf/dxf_reader.h"

namespace orv {

// ---- DXF_Converter -------------------------------------------------------------------------------------------

std::optional<TDoublePoint> DXF_Converter::MapPoint(const TDoublePoint& P, const DXF_Transform& T) const {
  const TDoublePoint Q = T ? T->Apply(P) : P;
  double x = Q.x - Doc.XOffset;
  double y = Q.y - Doc.YOffset;
  // The flips mirror positions on the page, so they follow the offset: at height 210, y = 80
  // becomes 130. A size of 0 means no flip.
  if (Doc.FlipHeight > 0) y = Doc.FlipHeight - y;
  if (Doc.FlipWidth > 0) x = Doc.FlipWidth - x;
  // A point the arithmetic lost (an overflow in the product) skips its entity.
  if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
  return TDoublePoint{x, y, 0.0};
}

// Mirroring reverses the sense of turning, so start and end trade places to keep the arc
// counter-clockwise. For 0 to 90 degrees VerticalTop gives 270 to 360, HorizontalRight 90 to 180.
// Results can leave the range of one turn.
void DXF_Converter::MapAngles(double& Start, double& End) const {
  constexpr double pi = std::numbers::pi;
  if (Doc.VerticalTop) {
    const double s = Start;
    Start = 2 * pi - End;
    End = 2 * pi - s;
  }
  if (Doc.HorizontalRight) {
    const double s = Start;
    Start = pi - End;
    End = pi - s;
  }
}

void DXF_Converter::CountFigure() {
  if (Figures >= Limits.MaxFigures)
    throw DXF_limit_reached("The DXF file makes more than " + std::to_string(Limits.MaxFigures) +
                            " figures; the import stopped there.");
  ++Figures;
}

bool DXF_Converter::EnterInsert() {
  // Counted before the depth check, so refused insertions use up the limit too. With MaxDepth 32,
  // a 33rd level is refused.
  if (++Inserts > Limits.MaxInserts)
    throw DXF_limit_reached("The DXF file inserts blocks more than " + std::to_string(Limits.MaxInserts) +
                            " times; the import stopped there.");
  // Deeper nesting (a block inserting itself, directly or not) converts nothing.
  if (Depth >= Limits.MaxDepth) return false;
  ++Depth;
  return true;
}

// ---- DXF_Object --------------------------------------------------------------------------------------------------

std::unique_ptr<DXF_Object> DXF_Object::Create(IDXFByteSource& Source, IDXFHost& Host) {
  DXF_Reader reader(Source, Host);
  reader.ReadFile();
  auto doc = std::make_unique<DXF_Object>();
  doc->Layers = reader.TakeLayers();
  doc->ExtMin = reader.ExtMin;
  doc->ExtMax = reader.ExtMax;
  doc->Skipped = std::move(reader.Skipped);
  return doc;
}

// An insertion counts as one, whatever its block holds.
std::int64_t DXF_Object::TopLevelEntityCount() const {
  std::int64_t n = 0;
  for (const auto& layer : Layers)
    for (std::size_t i = 0; i < layer->Lists.size(); ++i)
      if (layer->ListNames[i] != "Block_") n += static_cast<std::int64_t>(layer->Lists[i]->Entities.size());
  return n;
}

std::int32_t DXF_Object::ConvertToDrawing(IDXFFigureSink& Sink, const DXF_Page& Page, bool PerLayer,
                                          bool ImportPoints, const DXF_Limits& Limits, IDXFHost* Host,
                                          std::int32_t TargetLayer) {
  // Half the size of the extents, not their centre: a drawing whose extents
  // start at the origin lands centred on the page.
  YOffset = (ExtMax.y - ExtMin.y) / 2 - Page.WorkHeight / 2;
  // Extents from the origin to (100, 50) on a 297 by 210 page give offsets of -98.5 and -80, so
  // the point (50, 25) lands at (148.5, 105), the middle.
  XOffset = (ExtMax.x - ExtMin.x) / 2 - Page.WorkWidth / 2;
  VerticalTop = Page.VerticalTop;
  HorizontalRight = Page.HorizontalRight;
  FlipHeight = VerticalTop ? Page.WorkHeight : 0.0;
  FlipWidth = HorizontalRight ? Page.WorkWidth : 0.0;

  DXF_Converter C(*this, Sink, Limits);
  C.ImportPoints = ImportPoints;
  // The new layer is made up front, even when no figure follows.
  const std::int32_t dxfLayer = PerLayer ? -1 : TargetLayer >= 0 ? TargetLayer : Sink.AddLayer("DXFLayer");
  const std::int64_t total = TopLevelEntityCount();
  std::int64_t done = 0;
  for (const auto& layer : Layers) {
    const std::int32_t target = PerLayer ? Sink.AddLayer(layer->Name) : dxfLayer;
    for (std::size_t i = 0; i < layer->Lists.size(); ++i) {
      // Block definitions reach the page only through their insertions.
      if (layer->ListNames[i] == "Block_") continue;
      for (const auto& e : layer->Lists[i]->Entities) {
        e->ConvertToFigures(C, target, std::nullopt);
        // Without a Host, done does not advance. With one, 130 entities report at 64 and 128.
        if (Host && ++done % 64 == 0 && !Host->Progress(IDXFHost::Stage::Converting, done, total))
          throw DXF_cancelled();
      }
    }
  }
  return dxfLayer;
}

}  // namespace orv

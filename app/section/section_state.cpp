/*
 * Keeps the derived section data in step with the drawing. Each rebuild counts itself, scans the
 * figures, may put in the points of one given figure, and hands the result to Apply, which builds
 * the polygons before it replaces the stored data.
 */
#include "app/section/section_state.h"

#include <utility>

#include "app/section/section_kinds.h"
#include "app/section/section_scan.h"
#include "cad/figures/figure.h"
#include "platform/system/prompts.h"

namespace orv {

void TSectionState::BuildPolygons(TSectionData& Section, TClipPolygon& SurfacePolygon) const {
  SurfacePolygon = BuildSurfacePolygon(Section);
  Section.WaterPolygon = BuildWaterPolygon(Section);
}

bool TSectionState::Apply(IDrawingServices& Drawing, TSectionData Section, std::int32_t WaterLine) {
  // Everything is built aside first: a failure leaves the section as it was.
  TClipPolygon surfacePolygon;
  try {
    BuildPolygons(Section, surfacePolygon);
  } catch (const EClipError& e) {
    Drawing.Prompts().Message(QStringLiteral("Orvale"), QString::fromLatin1(e.what()), TMsgButtons::Ok,
                              TMsgIcon::Error);
    return false;
  }
  // Section, soil region and water line handle change together, after the last step that can raise
  // EClipError, so they describe the same scan.
  FSection = std::move(Section);
  FSurfacePolygon = std::move(surfacePolygon);
  FWaterLine = WaterLine;
  return true;
}

bool TSectionState::Rebuild(IDrawingServices& Drawing) {
  std::int32_t water = -1;
  ++FRebuilds;
  TSectionData section = ScanSection(Drawing, &water);
  return Apply(Drawing, std::move(section), water);
}

bool TSectionState::RebuildWithSurface(IDrawingServices& Drawing, const TFigure& Surface) {
  std::int32_t water = -1;
  ++FRebuilds;
  TSectionData section = ScanSection(Drawing, &water);
  // Replaces the scanned surface before Apply, because the soil region and the water area both
  // depend on the surface's ends.
  section.SurfacePoints = Surface.CopyPoints();
  return Apply(Drawing, std::move(section), water);
}

bool TSectionState::RebuildWithWaterLine(IDrawingServices& Drawing, const TFigure& WaterLine) {
  ++FRebuilds;
  TSectionData section = ScanSection(Drawing);
  section.WaterLine = WaterLine.CopyPoints();
  // The handle comes from the given figure, matching the points put in above, so the scan is not
  // asked for its own.
  return Apply(Drawing, std::move(section), WaterLine.FHandle);
}

bool TSectionState::ChangeTouches(const TFigure* Changed) {
  if (!Changed) return true;
  const std::string& kind = Changed->FCaption;
  return kind == kKindSurface || kind == kKindWater || kind == kKindSoilProfile;
}

void TSectionState::Clear() {
  // The map scale outlives the reset; the rebuild count and the label settings are not touched
  // either.
  const std::int32_t scale = FSection.MapScale;
  FSection = TSectionData{};
  FSection.MapScale = scale;
  FSurfacePolygon.Free();
  FWaterLine = -1;
}

TSectionState* SectionStateOf(const IDrawingServices* Drawing) {
  // The cast also answers null when the drawing has no host context or one of another type, so
  // callers need a single null check.
  return Drawing ? dynamic_cast<TSectionState*>(Drawing->HostContext()) : nullptr;
}

ISectionHost* SectionHostOf(const IDrawingServices* Drawing) {
  TSectionState* state = SectionStateOf(Drawing);
  return state ? state->Host() : nullptr;
}

}  // namespace orv

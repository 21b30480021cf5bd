#include "app/section/section_scan.h"

#include "app/section/section_kinds.h"
#include "app/section/soil_profile.h"
#include "cad/figures/drawing_services.h"
#include "cad/figures/figure.h"

namespace orv {

TSectionData ScanSection(const IDrawingServices& Drawing, std::int32_t* WaterLine) {
  TSectionData section;
  section.MapScale = Drawing.MapScale();
  const TFigure* surface = nullptr;
  const TFigure* water = nullptr;
  for (std::int32_t i = 0; i < Drawing.FigureCount(); ++i) {
    const TFigure* f = Drawing.FigureAt(i);
    if (!f) continue;
    if (f->FCaption == kKindSurface) {
      if (!surface) surface = f;
    } else if (f->FCaption == kKindWater) {
      water = f;
    } else if (f->FCaption == kKindSoilProfile) {
      TSoilProfileData profile;
      profile.Points = f->CopyPoints();
      if (const auto* p = dynamic_cast<const TSoilProfile*>(f)) profile.FMaterial = p->FMaterial;
      section.Profiles.push_back(std::move(profile));
    }
  }
  if (surface) section.SurfacePoints = surface->CopyPoints();
  if (water) section.WaterLine = water->CopyPoints();
  if (WaterLine) *WaterLine = water ? water->FHandle : -1;
  return section;
}

}  // namespace orv

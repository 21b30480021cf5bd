/*
 * Turns a drawing's figures into plain section data in one pass, choosing by caption text and not
 * by class. The helpers copy points from any figure and use a dynamic_cast to pick up
 * class-specific values, so a figure with a known caption but another class still contributes its
 * points, with defaults for the rest. The surface, water line and specific surface are only
 * remembered as pointers in the loop and copied after it, so that one figure of each kind wins.
 */
#include "app/section/section_scan.h"

#include "app/section/centers.h"
#include "app/section/control_point.h"
#include "app/section/load.h"
#include "app/section/search_lines.h"
#include "app/section/section_kinds.h"
#include "app/section/soil_profile.h"
#include "cad/figures/drawing_services.h"
#include "cad/figures/figure.h"

namespace orv {

namespace {

TLoadData LoadOf(const TFigure& F) {
  TLoadData load;
  load.Points = F.CopyPoints();
  if (const auto* f = dynamic_cast<const TFortio*>(&F)) {
    load.FMagnitude1 = f->FMagnitude1;
    load.FOrientation = f->FOrientation;
  }
  return load;
}

TControlPointData ControlPointOf(const TFigure& F) {
  TControlPointData point;
  point.Location = F.ReadPoint(1);
  if (const auto* p = dynamic_cast<const TControlPoint*>(&F)) point.FNumber = p->FNumber;
  return point;
}

// Reads corners up to point 4, so the caller must have checked that the figure has at least four
// points.
TCentersData CentersOf(const TFigure& F) {
  TCentersData grid;
  grid.P1 = F.ReadPoint(1);
  grid.P2 = F.ReadPoint(2);
  grid.P4 = F.ReadPoint(4);
  // A figure of another class carries no counts: one centre at its corner 1.
  grid.FXIntervals = 0;
  grid.FYIntervals = 0;
  if (const auto* c = dynamic_cast<const TCenters*>(&F)) {
    grid.FXIntervals = c->FXIntervals;
    grid.FYIntervals = c->FYIntervals;
  }
  return grid;
}

TBlockLineData BlockLineOf(const TFigure& F) {
  TBlockLineData line;
  line.Points = F.CopyFirstPoints(2);
  // The cast is null for a figure of another class; the line then takes the default trial count
  // and angle limits of a new block line.
  const auto* b = dynamic_cast<const TBlockLine*>(&F);
  const TBlockLineProperties values = b ? b->Properties() : TBlockLine::DefaultProperties();
  line.FNumSurfaces = values.FNumSurfaces;
  line.FLeftMinAngle = values.FLeftMinAngle;
  line.FLeftMaxAngle = values.FLeftMaxAngle;
  line.FRightMinAngle = values.FRightMinAngle;
  line.FRightMaxAngle = values.FRightMaxAngle;
  return line;
}

}  // namespace

TSectionData ScanSection(const IDrawingServices& Drawing, std::int32_t* WaterLine) {
  TSectionData section;
  section.MapScale = Drawing.MapScale();
  section.UnusedStoredMapScale = Drawing.UnusedStoredMapScale();
  const TFigure* surface = nullptr;
  const TFigure* water = nullptr;
  const TFigure* specific = nullptr;
  for (std::int32_t i = 0; i < Drawing.FigureCount(); ++i) {
    const TFigure* f = Drawing.FigureAt(i);
    if (!f) continue;
    const std::string& kind = f->FCaption;
    if (kind == kKindSurface) {
      // The first surface is kept, while a later water line or specific surface replaces an
      // earlier one: with water lines at indexes 2 and 5, the one at 5 is used.
      if (!surface) surface = f;
    } else if (kind == kKindWater) {
      water = f;
    } else if (kind == kKindSoilProfile) {
      TSoilProfileData profile;
      profile.Points = f->CopyPoints();
      if (const auto* p = dynamic_cast<const TSoilProfile*>(f)) profile.FMaterial = p->FMaterial;
      section.Profiles.push_back(std::move(profile));
    } else if (kind == kKindLoad) {
      section.Loads.push_back(LoadOf(*f));
    } else if (kind == kKindControlPoint) {
      if (f->FPointCount >= 1) section.ControlPoints.push_back(ControlPointOf(*f));
    } else if (kind == kKindCenters) {
      // A grid with fewer than four points does not use up the single place, so a later complete
      // one can still fill it.
      if (section.Centers.empty() && f->FPointCount >= 4) section.Centers.push_back(CentersOf(*f));
    } else if (kind == kKindTangentLine) {
      section.TangentLines.push_back(f->CopyFirstPoints(2));
    } else if (kind == kKindBlockLine) {
      section.BlockLines.push_back(BlockLineOf(*f));
    } else if (kind == kKindSpecific) {
      specific = f;
    }
  }
  if (surface) section.SurfacePoints = surface->CopyPoints();
  if (water) section.WaterLine = water->CopyPoints();
  if (specific) section.SpecificSurface = specific->CopyPoints();
  if (WaterLine) *WaterLine = water ? water->FHandle : -1;
  return section;
}

}  // namespace orv

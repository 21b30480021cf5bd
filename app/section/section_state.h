// TSectionState: the one object that holds what the section figures share
// with the main window: the ground surface's vertices, the soil region below
// them, the water line with the water area below it, and the label settings of
// the section's texts. The window owns it and hangs it on its drawing as the
// drawing's host context; a figure reaches it through its drawing
// (SectionStateOf), a rubber band through the drawing the editor gives it.
//
// The derived data are always built from the figures by one rule (the
// analysis' own builders, with the base below the lowest vertex of the
// section), so the tools, the painting and the analysis see the same section
// however it was drawn, edited or reopened.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/section/section.h"
#include "app/section/dimension_settings.h"
#include "app/section/section_host.h"
#include "cad/render/color.h"
#include "cad/figures/drawing_services.h"
#include "foundation/geom/types.h"
#include "platform/clipper/clip_polygon.h"

namespace orv {

class TFigure;

class TSectionState : public THostContext {
 public:
  explicit TSectionState(ISectionHost* Host = nullptr) : FHost(Host) {}
  ~TSectionState() override = default;
  TSectionState(const TSectionState&) = delete;
  TSectionState& operator=(const TSectionState&) = delete;

  // The window's side of the section figures; none in a drawing without a host.
  ISectionHost* Host() const { return FHost; }

  // ---- Derived section data ----------------------------------------------------------
  // The ground surface's vertices, left to right; empty without a ground surface.
  const TDoublePointArr& SurfacePoints() const { return FSection.SurfacePoints; }
  // Its first and last vertices; (0, 0) without a ground surface.
  TDoublePoint SurfaceFirstPoint() const { return FSection.SurfaceFirstPoint(); }
  TDoublePoint SurfaceLastPoint() const { return FSection.SurfaceLastPoint(); }
  // A ground surface of at least two vertices exists.
  bool HasSurface() const { return FSection.HasSurface(); }
  // The soil region: one contour, the surface closed by a horizontal base
  // under its two ends (BuildSurfacePolygon). Empty without a ground surface.
  const TClipPolygon& SurfacePolygon() const { return FSurfacePolygon; }
  // The water area: one contour, the water line closed by the same base under
  // the surface's two ends (BuildWaterPolygon). Empty without a ground surface
  // or without a water line.
  const TClipPolygon& WaterPolygon() const { return FSection.WaterPolygon; }
  // The section as last rebuilt: map scale, ground surface, soil profiles,
  // water line and water area.
  const TSectionData& Section() const { return FSection; }
  // The water line figure's handle (TFigure::FHandle); -1 without a water line.
  std::int32_t FWaterLine = -1;

  // ---- Rebuilding ------------------------------------------------------------------------
  // Rebuilds the derived data from the drawing's figures (ScanSection). When
  // the polygon clipper cannot allocate a polygon its message is shown and the
  // old data are kept: the answer is then false.
  bool Rebuild(IDrawingServices& Drawing);
  // The same, with Surface (a ground surface being made or reshaped, not
  // necessarily in the drawing yet) taken as the ground surface.
  bool RebuildWithSurface(IDrawingServices& Drawing, const TFigure& Surface);
  // The same, with WaterLine taken as the water line.
  bool RebuildWithWaterLine(IDrawingServices& Drawing, const TFigure& WaterLine);
  // Whether a change of the drawing's figures can change the derived data:
  // Changed is the one figure changed (a ground surface, a soil profile or a
  // water line can), none when any may have. What keeps the data up to date
  // rebuilds after such a change, and only then.
  static bool ChangeTouches(const TFigure* Changed);
  // No ground surface, no water line (a new project).
  void Clear();
  // How many rebuilds (each one scan of the drawing's figures) this state has
  // run, failed ones included: what an edit costs.
  std::int64_t Rebuilds() const { return FRebuilds; }

  // ---- Label settings of the section's texts -------------------------------------------------
  std::string SoilLabelFontName = "Tahoma";
  float SoilLabelFontHeight = 3.0f;  // drawing units
  std::string PointLabelFontName = "Tahoma";
  float PointLabelFontHeight = 3.0f;  // drawing units
  TColor PointFillColor = 255;

  // ---- The dimension tool's choices, for the dimensions it makes ----------------------------
  TDimensionSettings DimensionTool;

 protected:
  // Builds the soil region and the water area of Section (its water area in
  // place). Raises EClipError when the clipper cannot allocate them.
  virtual void BuildPolygons(TSectionData& Section, TClipPolygon& SurfacePolygon) const;

 private:
  bool Apply(IDrawingServices& Drawing, TSectionData Section, std::int32_t WaterLine);

  ISectionHost* FHost = nullptr;
  std::int64_t FRebuilds = 0;
  TSectionData FSection;
  TClipPolygon FSurfacePolygon;
};

// The section state the drawing's host hung on it; none without one.
TSectionState* SectionStateOf(const IDrawingServices* Drawing);
// The host of that state; none without a state or host.
ISectionHost* SectionHostOf(const IDrawingServices* Drawing);

// Registers the program's section figure classes with the drawing's
// figure-class registry, in the program's order.
void RegisterSectionClasses(IDrawingServices& Drawing);

}  // namespace orv

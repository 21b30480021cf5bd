// TWaterPolyLine: the phreatic (water) line, drawn from left to right within
// the ground surface's horizontal extent. Its creation and its vertex drags
// rebuild the section's water area; it paints the water standing above the
// ground (ponded water), its vertices and the water-table signs under it.
#pragma once

#include <cstdint>

#include "app/section/section_figure.h"

namespace orv {

// The colour of the ponded water's hatch.
inline constexpr TColor kPondedWaterColor = RGBColor(0, 153, 255);

class TWaterPolyLine : public TSectionPolyline {
 public:
  ORV_FIGURE_CLASS(TWaterPolyLine, TSectionPolyline)

  void InitDefaults() override;
  // The line; the ponded water (water area outside the soil region, hatched)
  // when the figure is permanent; a blue dot at each vertex; three shortening
  // strokes under the middle of each segment.
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  void DrawGrips(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  bool RubberBandClick(std::int32_t Step, double X, double Y) override;
  void RubberBandMove(std::int32_t Step, double X, double Y) override;
  // A dragged vertex stays within the surface's horizontal extent; with Ctrl it
  // keeps its height.
  bool GripDragPreview(IDrawingServices* Drawing, TModPoint* Grip, TFigure* EditCopy, double X, double Y,
                       TShiftState Flags) override;
  bool GripDragDone(IDrawingServices* Drawing, TModPoint* Grip, TFigure* EditCopy, double X, double Y,
                    TShiftState Flags) override;

 private:
  void LimitDrag(const TModPoint* Grip, double& X, double& Y, TShiftState Flags) const;
};

// The ponded water of a section: its water area minus its soil region; empty
// when either is missing. Raises EClipError when the clipper cannot do it.
TClipPolygon PondedWater(const TSectionState& State);

}  // namespace orv

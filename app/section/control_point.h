// TControlPoint: a numbered point through which the searches make trial
// circles. Its dialog (the coordinates in metres) comes before the figure and
// gives a clicked point its exact place; its number is one more than the
// control points already drawn, and the points above a deleted one move down
// by one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "app/section/section_figure.h"
#include "cad/figures/vertex.h"

namespace orv {

class TControlPoint : public TVertex {
 public:
  ORV_FIGURE_CLASS(TControlPoint, TVertex)

  // Stored property tags.
  enum : std::uint8_t { tagNumber = 180 };
  // Radius of the circle drawn around the point, and of the disc a selected one shows.
  static constexpr double kCircleRadius = 1.5;
  static constexpr double kSelectedRadius = 1.4;

  std::int32_t FNumber = 0;  // drawn beside the point

  // The coordinates dialog; on OK the point moves there (one undo step).
  bool EditFigure() override;
  // An unfilled circle in the control points' fill colour and the number in
  // their label font, right of the point.
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  // A white disc over a selected point; no grips. Nothing right after an insertion.
  void DrawGrips(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  // A copy of the same class, number and kind tag.
  std::unique_ptr<TFigure> CloneFigure() override;
  void WriteRecord(TMemoryStream& Stream) override;
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;
};

// The number of figures of the drawing tagged "control_point".
std::int32_t ControlPointCount(const IDrawingServices& Drawing);

// Deleted (a control point) is about to leave the drawing: every control
// point numbered above it moves down by one. Record is called with each point
// before its number changes, so the caller can keep it for undo.
void RenumberControlPoints(IDrawingServices& Drawing, const TFigure& Deleted,
                           const std::function<void(TFigure&)>& Record);

}  // namespace orv

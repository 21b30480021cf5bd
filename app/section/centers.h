// TCenters: the grid of slip-circle centres, a rectangle whose sides are
// divided into equal intervals. The searches try a centre at every node; the
// figure draws its outline with a tick at every node along the sides and,
// optionally, the coordinates of its corners in metres. A click anywhere
// inside it selects it. The class is in the figure-class registry from the
// start, before any drawing registers the section classes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/section/section_figure.h"
#include "cad/figures/rectangle.h"

namespace orv {

class TCenters : public TRectangle {
 public:
  ORV_FIGURE_CLASS(TCenters, TRectangle)

  // Stored property tags (99 one byte, the others decimal texts or the text itself).
  enum : std::uint8_t {
    tagShowCoords = 99,
    tagXIntervals = 180,
    tagYIntervals = 181,
    tagFontName = 182,
    tagFontHeight = 183
  };
  // Length of a tick across a side, in drawing units.
  static constexpr double kTickLength = 2.0;
  // Above this many intervals along a side (more than the dialog takes and
  // than the searches run) only the two end ticks are drawn, so no stored
  // count keeps the painting busy.
  static constexpr std::int32_t kMaxDrawnIntervals = 100000;

  bool FShowCoords = true;
  std::string FFontName = "Tahoma";  // code-page text
  double FFontHeight = 3.0;          // drawing units
  std::int32_t FXIntervals = 0;
  std::int32_t FYIntervals = 0;

  TGridProperties Properties() const;
  void SetProperties(const TGridProperties& Values);

  std::string GetTypeName() const override { return "Axis"; }
  void InitDefaults() override;
  // The grid dialog; on OK the five values are taken (one undo step).
  bool EditFigure() override;
  // Near a side as the rectangle tests it, or anywhere inside the corners.
  bool HitTest(double X, double Y) override;
  std::unique_ptr<TFigure> CloneFigure() override;
  // The rectangle, the ticks and the corner labels.
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  // The basic grips; none right after an insertion.
  void DrawGrips(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  void WriteRecord(TMemoryStream& Stream) override;
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;

  // The label of corner I (1 to 4): "(x y)" in metres at the drawing's map
  // scale, 2 decimals each.
  std::string CornerLabel(std::int32_t I) const;
  // The positions of the ticks along a side divided into Intervals, as
  // fractions of the way from the side's corner-1 end: Intervals + 1 of them
  // at equal steps; one at that end for a count of 0 or less (where the
  // searches put their single row or column); both ends only above
  // kMaxDrawnIntervals.
  static std::vector<double> TickFractions(std::int32_t Intervals);

 private:
  void DrawTicks(TDLDrawEngine& Engine, const TDoublePoint& From, const TDoublePoint& To, std::int32_t Intervals);
  void DrawLabels(TDLDrawEngine& Engine, std::uint8_t Greyed);
};

}  // namespace orv

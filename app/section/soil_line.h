// TSoil: a plain grey soil line drawn across the section, kept within the
// ground surface's horizontal extent and unable to cross the surface except
// through one of its vertices. No command of the program starts its tool, but
// drawing files that hold soil lines read them back as such.
#pragma once

#include <cstdint>

#include "app/section/section_figure.h"

namespace orv {

class TSoil : public TSectionPolyline {
 public:
  ORV_FIGURE_CLASS(TSoil, TSectionPolyline)

  void InitDefaults() override;
  // The line, then a black dot with a silver rim at each vertex.
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  bool RubberBandClick(std::int32_t Step, double X, double Y) override;
  void RubberBandMove(std::int32_t Step, double X, double Y) override;
};

// The soil line's crossing rule: the surface's segments are taken from left to
// right; where one crosses the segment From-(X, Y) in exactly one point that is
// not one of its own ends, (X, Y) moves to that point and the following
// segments are tested against the shortened segment.
void StopAtSurface(const TDoublePointArr& Surface, const TDoublePoint& From, double& X, double& Y);

}  // namespace orv

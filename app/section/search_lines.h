// The lines and the surface the searches read besides the grid and the
// control points: the tangent line (trial circles touch it), the block line
// (the base of the block search, with the projection angles at its ends and
// its number of trial surfaces), the user's specified slip surface, and the
// soil nail, which is only drawn. Each copy keeps its class and kind tag.
#pragma once

#include <cstdint>
#include <memory>

#include "app/section/section_figure.h"
#include "cad/figures/line.h"

namespace orv {

class TTangentLine : public TLine {
 public:
  ORV_FIGURE_CLASS(TTangentLine, TLine)

  static constexpr double kEndDiscRadius = 1.0;

  // White discs at both ends whatever the editing mode; no grips.
  void DrawGrips(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  std::unique_ptr<TFigure> CloneFigure() override;
};

class TBlockLine : public TLine {
 public:
  ORV_FIGURE_CLASS(TBlockLine, TLine)

  // Stored property tags.
  enum : std::uint8_t {
    tagRightMinAngle = 180,
    tagRightMaxAngle = 181,
    tagLeftMinAngle = 182,
    tagLeftMaxAngle = 183,
    tagNumSurfaces = 184
  };
  // Length of the projection arrows at the ends.
  static constexpr double kArrowLength = 9.0;

  // Degrees, counterclockwise from the positive x axis.
  std::int32_t FRightMinAngle = 15;
  std::int32_t FRightMaxAngle = 85;
  std::int32_t FLeftMinAngle = 95;
  std::int32_t FLeftMaxAngle = 165;
  std::int32_t FNumSurfaces = 3000;

  TBlockLineProperties Properties() const;
  void SetProperties(const TBlockLineProperties& Values);
  // What InitDefaults gives: a record without the tags keeps these.
  static TBlockLineProperties DefaultProperties() { return {3000, 95, 165, 15, 85}; }

  // The line's defaults and DefaultProperties.
  void InitDefaults() override;
  // The projection angles dialog; on OK the five values are taken (one undo step).
  bool EditFigure() override;
  // The line, then four red arrows: at the end with the smaller x along the
  // left angles, pointing towards smaller x, at the other along the right
  // angles, towards larger x.
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  std::unique_ptr<TFigure> CloneFigure() override;
  void WriteRecord(TMemoryStream& Stream) override;
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;

  // Where the arrow from End along Degrees ends: kArrowLength from End,
  // towards smaller x (Left) or larger x, along the angle's slope.
  static TDoublePoint ArrowHead(const TDoublePoint& End, std::int32_t Degrees, bool Left);
};

class TSpecificSurface : public TSectionPolyline {
 public:
  ORV_FIGURE_CLASS(TSpecificSurface, TSectionPolyline)
};

class TSoilNail : public TLine {
 public:
  ORV_FIGURE_CLASS(TSoilNail, TLine)

  std::unique_ptr<TFigure> CloneFigure() override;
};

}  // namespace orv

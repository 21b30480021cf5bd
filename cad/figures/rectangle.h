// TRectangle: the four-corner box. All four corners are stored, so the box
// stays a true rectangle under rotation. The base of the text panel, the
// embedded-object boxes, the user-drawn rectangle and the program's centre
// grid and axes figures; the figure base also uses it as the rubber band and
// edit copy of box-kind figures.
//
// Corners are created from (X1, Y1) and (X2, Y2) as 1 = (X1, Y1), 2 = (X2, Y1),
// 3 = (X2, Y2), 4 = (X1, Y2); nothing reorders them.
#pragma once

#include <cstdint>
#include <memory>

#include "cad/figures/figure.h"

namespace orv {

class TRectangle : public TFigure {
 public:
  ORV_FIGURE_CLASS(TRectangle, TFigure)

  // Attached dimensions along the sides (record tags 91..94).
  std::uint8_t FSideDim14 = 0;
  std::uint8_t FSideDim23 = 1;
  std::uint8_t FSideDim12 = 1;
  std::uint8_t FSideDim34 = 0;

  template <class T = TRectangle>
  static std::unique_ptr<T> Create(std::int32_t PenWidth, double X1, double Y1, double X2, double Y2,
                                   std::int32_t PenStyle, TColor PenColor, std::int32_t BrushStyle, TColor BrushColor,
                                   TLayer* Layer, std::uint8_t Permanent, IDrawingServices* Drawing) {
    std::unique_ptr<T> f = NewFigure<T>(Layer, Permanent, Drawing);
    f->SetBoxValues(PenWidth, X1, Y1, X2, Y2, PenStyle, PenColor, BrushStyle, BrushColor);
    f->InitDefaults();
    return f;
  }

  // Registers the class and installs the box maker the figure base uses for
  // rubber bands and edit copies of box-kind figures.
  static void Install();

  void RebuildAttached() override;
  void BuildGrips(TGripList& List) override;
  std::string GetTypeName() const override { return "Rectangle"; }
  void InitDefaults() override;
  void GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const override;
  bool HitTest(double X, double Y) override;
  std::unique_ptr<TFigure> CloneFigure() override;
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  bool RubberBandClick(std::int32_t Step, double X, double Y) override;
  void RubberBandMove(std::int32_t Step, double X, double Y) override;
  std::unique_ptr<TFigure> MakeEditCopy() override;
  // The preview moves the grip in the edit copy; the drop takes the copy's corners.
  TGripMove MoveGrip(TFigure& Target, const TGripDrag& Drag) override;
  void WriteRecord(TMemoryStream& Stream) override;
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;
  void AddToVector(TVectorObjectList& List, const TDoublePoint& Origin) override;
  std::unique_ptr<TFigure> ExplodeFigure() override;
  bool SplitAt(const TDoublePoint& P, TFigureList& List) override;
  bool IntersectSegment(const TDoublePoint& A, const TDoublePoint& B, TDoublePointArr& Points) override;
  double GetLength() const override;
  double GetArea() const override;
  // A box whose corners move towards its middle by the shrink distance of
  // OffsetShrink in both of the box's own directions.
  std::unique_ptr<TFigure> MakeOffsetCopy(double Distance) override;

  // The new corners of a grip drag (indices 1..8 around the box) written into
  // Target, from this box's own corners.
  void DragGripInto(TFigure& Target, std::int32_t GripIndex, double X, double Y) const;

 protected:
  void SetBoxValues(std::int32_t PenWidth, double X1, double Y1, double X2, double Y2, std::int32_t PenStyle,
                    TColor PenColor, std::int32_t BrushStyle, TColor BrushColor);
};

class TRectangleClass : public TFigureClassFor<TRectangle, TShapeKindClass<2>> {
 public:
  // A permanent TRectangle from the band's points 1 and 3: pen width 2, the
  // drawing's other defaults.
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override;
};

}  // namespace orv

// TLine: the straight line between points 1 and 2 with optional arrowheads,
// and the base of every figure whose start and end can be joined to other
// figures (polylines, user lines, the program's tangent and block lines).
#pragma once

#include "cad/figures/figure.h"

namespace orv {

class TLine : public TFigure {
 public:
  ORV_FIGURE_CLASS(TLine, TFigure)
  ~TLine() override;

  std::uint8_t FMovePending = 0;
  TFigure* FStartJoin = nullptr;
  TFigure* FEndJoin = nullptr;
  double FArrowSize1 = 1.2;  // arrowhead half width (class tag 220)
  double FArrowSize2 = 3.5;  // arrowhead length (class tag 221)

  // A figure of class T (TLine or a subclass) from (X1, Y1) to (X2, Y2):
  // base construction, InitDefaults, then these values.
  template <class T = TLine>
  static std::unique_ptr<T> Create(std::int32_t PenWidth, double X1, double Y1, double X2, double Y2,
                                   std::int32_t PenStyle, TColor PenColor, std::int32_t RowStyle, TLayer* Layer,
                                   std::uint8_t Permanent, IDrawingServices* Drawing) {
    std::unique_ptr<T> f = NewFigure<T>(Layer, Permanent, Drawing);
    f->InitDefaults();
    f->SetLineValues(PenWidth, X1, Y1, X2, Y2, PenStyle, PenColor, RowStyle);
    return f;
  }

  void InitDefaults() override;
  std::string GetTypeName() const override { return "Line"; }
  void RubberBandMove(std::int32_t Step, double X, double Y) override { BandMoveSecondPoint(Step, X, Y); }
  bool RubberBandClick(std::int32_t Step, double X, double Y) override { return BandClickSecondPoint(Step, X, Y); }
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  void DrawExtras(TDLDrawEngine& Engine) override;
  void BuildGrips(TGripList& List) override;
  void GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const override;
  // The two points, the arrowheads about them, and the pen's width.
  bool GetPaintExtent(TPaintExtent& Extent) const override;
  bool HitTest(double X, double Y) override;
  bool FindSnapPoint(double& X, double& Y, double Scale) override;
  void MoveBy(double DX, double DY) override;
  void RebuildAttached() override;
  std::unique_ptr<TFigure> CloneFigure() override;
  std::unique_ptr<TFigure> ExplodeFigure() override;
  bool SplitAt(const TDoublePoint& P, TFigureList& List) override;
  bool IntersectSegment(const TDoublePoint& A, const TDoublePoint& B, TDoublePointArr& Points) override;
  void AddToVector(TVectorObjectList& List, const TDoublePoint& Origin) override;
  double GetLength() const override;
  // A line whose ends are moved Distance to the left of point 1 -> point 2.
  std::unique_ptr<TFigure> MakeOffsetCopy(double Distance) override;
  // The grip's end follows the pointer; dropped with Ctrl and Shift held, the
  // end joins the figure under it.
  TGripMove MoveGrip(TFigure& Target, const TGripDrag& Drag) override;
  void WriteRecord(TMemoryStream& Stream) override;
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;

  // Joins (after TFigure's operations).
  virtual void SetStartJoin(TFigure* Target);
  virtual void SetEndJoin(TFigure* Target);
  virtual void ClearJoins();
  // Target (a figure this line is joined to) moved by (DX, DY): each end of
  // the line joined to Target moves once with it.
  virtual void FollowJoin(TFigure* Target, double DX, double DY);

 protected:
  void SetLineValues(std::int32_t PenWidth, double X1, double Y1, double X2, double Y2, std::int32_t PenStyle,
                     TColor PenColor, std::int32_t RowStyle);
  // The colour a line draws in: its own, the layer's for -255, silver greyed.
  TColor DrawColor(std::uint8_t Greyed) const;
  // Index of the point the end join moves (2 for a line).
  virtual std::int32_t EndJoinIndex() const { return 2; }
};

// The first and last points of figures A and B: 3 when both A's first and
// last coincide with an end of B, 1 only the first, 2 only the last, 0 neither.
std::int32_t EndsCoincide(const TFigure& A, const TFigure& B);

class TLineClass : public TFigureClassFor<TLine, TShapeKindClass<1>> {
 public:
  // A TLine from the band's point 1 to its point 2 with the drawing's default
  // pen width, style, colour and row style.
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override;
};

}  // namespace orv

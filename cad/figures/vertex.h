// Point figures: TVertex, a single point drawn as a small star (the base of
// the program's numbered control points and of the user-drawn vertex);
// TCircleVertex, a point drawn as a circle with four ticks; TPointSet, points
// drawn as dots; and TAngleLine, a three-point polyline that shows the angle
// at its middle point. The last two are polylines in all but their drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cad/figures/figure.h"
#include "cad/figures/polyline.h"

namespace orv {

class TVertex : public TFigure {
 public:
  ORV_FIGURE_CLASS(TVertex, TFigure)

  // A vertex of class T (TVertex or a subclass) at (X, Y).
  template <class T = TVertex>
  static std::unique_ptr<T> Create(TLayer* Layer, double X, double Y, std::uint8_t Permanent,
                                   IDrawingServices* Drawing) {
    std::unique_ptr<T> f = NewFigure<T>(Layer, Permanent, Drawing);
    f->InitDefaults();
    f->SetBothPoints(1, DoublePoint(X, Y));
    return f;
  }
  static void Install();

  void InitDefaults() override;
  std::string GetTypeName() const override { return "Vertex"; }
  // The first click completes the vertex.
  bool RubberBandClick(std::int32_t Step, double X, double Y) override;
  std::unique_ptr<TFigure> MakeEditCopy() override;
  // The point follows the pointer, whichever grip is dragged.
  TGripMove MoveGrip(TFigure& Target, const TGripDrag& Drag) override;
  void BuildGrips(TGripList& List) override;
  void GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const override;
  // The base test, then strictly within 1 unit of the point in x and in y.
  bool HitTest(double X, double Y) override;
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  std::unique_ptr<TFigure> CloneFigure() override;
  void AddToVector(TVectorObjectList& List, const TDoublePoint& Origin) override;
};

class TCircleVertex : public TVertex {
 public:
  ORV_FIGURE_CLASS(TCircleVertex, TVertex)

  static constexpr double kRadius = 4.0;

  static void Install();

  void InitDefaults() override;
  std::string GetTypeName() const override { return "CircleVertex"; }
  // A lime copy at the editor's last press; the editor's grab offset becomes
  // the way from the vertex to that press, so the drop puts the vertex under
  // the pointer.
  std::unique_ptr<TFigure> MakeEditCopy() override;
  void BuildGrips(TGripList& List) override;
  void GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const override;
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  std::unique_ptr<TFigure> CloneFigure() override;
};

class TPointSet : public TPolyline {
 public:
  ORV_FIGURE_CLASS(TPointSet, TPolyline)

  static constexpr double kDotRadius = 0.8;

  static void Install();

  std::string GetTypeName() const override { return "PointSet"; }
  std::unique_ptr<TFigure> MakeEditCopy() override;
  std::unique_ptr<TFigure> CloneFigure() override;
  // A dot at every point; a band about to close shows a marker on its start.
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  // Only the knot grips are drawn.
  void DrawGrips(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
};

class TAngleLine : public TPolyline {
 public:
  ORV_FIGURE_CLASS(TAngleLine, TPolyline)

  static constexpr double kArcRadius = 10.0;

  static void Install();

  // The angle at point 2 between the directions to points 1 and 3, in
  // degrees, at most 180, cut (towards zero) to one decimal.
  double AngleDegrees() const;
  // The label: AngleDegrees as its shortest text and the degree sign.
  std::string AngleLabel() const;

  std::string GetTypeName() const override { return "AngleLine"; }
  // The third click completes it.
  bool RubberBandClick(std::int32_t Step, double X, double Y) override;
  std::unique_ptr<TFigure> MakeEditCopy() override;
  std::unique_ptr<TFigure> CloneFigure() override;
  // The polyline, then (inserted figures only) the arc over the angle and its label.
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  void DrawGrips(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
};

// A copy of a polyline as class T (the polyline's own copy is always a
// TPolyline): what that copy holds, in a figure of class T.
template <class T>
std::unique_ptr<T> ClonePolylineAs(TPolyline& From) {
  std::unique_ptr<TFigure> Plain = From.TPolyline::CloneFigure();
  auto& P = static_cast<TPolyline&>(*Plain);
  auto C = TPolyline::Create<T>(P.CopyPoints(), P.FPenWidth, P.FPenStyle, P.FPenColor, P.FBrushStyle, P.FBrushColor,
                                P.FRowStyle, P.FClosed != 0, P.FLayer, P.FPermanent, P.FDrawing);
  for (std::int32_t i = 1; i <= P.FPointCount; ++i) C->SetRefPoint(i, P.GetRefPoint(i));
  C->FSegments = std::move(P.FSegments);
  C->FPenPattern = std::move(P.FPenPattern);
  C->FAngle = P.FAngle;
  C->FAngle2 = P.FAngle2;
  C->FCenter = P.FCenter;
  return C;
}

class TVertexClass : public TFigureClassFor<TVertex, TFigureClass> {
 public:
  // A TVertex at (X, Y): no layer, no drawing, not permanent.
  std::unique_ptr<TFigure> CreateRubberBand(double X, double Y) const override;
  // A TVertex at the band's point; subclasses make their own class.
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override;
};

}  // namespace orv

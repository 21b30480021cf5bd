// TEllipse and TCircle: the closed curved figures.
//
// An ellipse keeps its centre as point 1 and a point on its first axis as
// point 2; the rotation (FAngle2) is taken again from those two points each
// time the ellipse is drawn or exploded, so moving, turning or mirroring the
// points turns the ellipse with them. Every other operation uses the value of
// the last drawing. A circle is its centre (point 1) and FRadius; it is never
// turned, and scaled by two different factors it gives its place in the
// drawing to an ellipse.
#pragma once

#include <cstdint>
#include <memory>

#include "cad/figures/figure.h"

namespace orv {

// Grips of the curved figures that the editor drags through the figure's own
// grip operations (radii, rotation, arc ends).
inline constexpr std::uint8_t gkShapePoint = 8;

// The rotation of an ellipse from its centre C and axis point A, compared
// exactly: on the horizontal through C it is 0 when A lies to the right and
// pi otherwise (A = C included); on the vertical pi/2 above, -pi/2 below;
// else PointAngle(C, A).
double AxisRotation(const TDoublePoint& C, const TDoublePoint& A);


// P turned about C by Angle (RotatePointAbout), with z 0.
TDoublePoint TurnedAbout(const TDoublePoint& C, const TDoublePoint& P, double Angle);

// A grip at P with its own marker size (the figure base makes size 3).
void AddSizedGrip(TFigure& Figure, TGripList& List, std::uint8_t Kind, std::uint8_t Shape, TColor Colour, double Size,
                  const TDoublePoint& P, std::int32_t Index);

// Scaling of an ellipse or elliptic arc with centre point 1, radii RadiusX
// and RadiusY and rotation FAngle2: the figure base scales the points, and the
// radii become the distances from the scaled centre to the scaled ends of
// the two half-axes.
void ScaleEllipseAbout(TFigure& Figure, const TDoublePoint& Base, double XFactor, double YFactor, double& RadiusX,
                       double& RadiusY);

class TEllipse : public TFigure {
 public:
  ORV_FIGURE_CLASS(TEllipse, TFigure)

  double FRadiusX = 0.0;  // half-axis towards point 2
  double FRadiusY = 0.0;  // half-axis at right angles to it

  // Point 2 is (X + RadiusX, Y) turned about the centre by Angle.
  static std::unique_ptr<TEllipse> Create(std::int32_t PenWidth, double X, double Y, double RadiusX, double RadiusY,
                                          double Angle, std::int32_t PenStyle, TColor PenColor,
                                          std::int32_t BrushStyle, TColor BrushColor, TLayer* Layer,
                                          std::uint8_t Permanent, IDrawingServices* Drawing);
  static void Install();

  void InitDefaults() override;
  std::string GetTypeName() const override { return "Ellipse"; }
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  void BuildGrips(TGripList& List) override;
  void RubberBandMove(std::int32_t Step, double X, double Y) override;
  bool RubberBandClick(std::int32_t Step, double X, double Y) override;
  std::unique_ptr<TFigure> MakeEditCopy() override;
  // The grip's drag about this ellipse's centre: half-axes (grips 2, 3) and the turn (grip 4).
  TGripMove MoveGrip(TFigure& Target, const TGripDrag& Drag) override;
  void ScaleAbout(const TDoublePoint& Base, double XFactor, double YFactor) override;
  void GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const override;
  bool HitTest(double X, double Y) override;
  std::unique_ptr<TFigure> CloneFigure() override;
  void WriteRecord(TMemoryStream& Stream) override;
  void ReadTags(TByteReader& Stream) override;
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;
  std::unique_ptr<TFigure> ExplodeFigure() override;
  bool IntersectSegment(const TDoublePoint& A, const TDoublePoint& B, TDoublePointArr& Points) override;
  bool SplitAt(const TDoublePoint& P, TFigureList& List) override;
  void AddToVector(TVectorObjectList& List, const TDoublePoint& Origin) override;
  std::unique_ptr<TFigure> MakeOffsetCopy(double Distance) override;
  double GetLength() const override;
  double GetArea() const override;

};

class TCircle : public TFigure {
 public:
  ORV_FIGURE_CLASS(TCircle, TFigure)

  static constexpr const char* kRadiusCaption = "Circle Radius";
  static constexpr const char* kRadiusPrompt = "Enter the value as mm";

  static std::unique_ptr<TCircle> Create(std::int32_t PenWidth, double X, double Y, double Radius,
                                         std::int32_t PenStyle, TColor PenColor, std::int32_t BrushStyle,
                                         TColor BrushColor, TLayer* Layer, std::uint8_t Permanent,
                                         IDrawingServices* Drawing);
  // Registers the class and installs the circle maker the figure base uses
  // for rubber bands and edit copies of circle-kind figures.
  static void Install();

  void InitDefaults() override;
  std::string GetTypeName() const override { return "Circle"; }
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  // The base extras, then a red cross at the centre.
  void DrawExtras(TDLDrawEngine& Engine) override;
  void BuildGrips(TGripList& List) override;
  void RubberBandMove(std::int32_t Step, double X, double Y) override;
  bool RubberBandClick(std::int32_t Step, double X, double Y) override;
  // The preview takes the radius to the pointer; the drop takes the edit copy's.
  TGripMove MoveGrip(TFigure& Target, const TGripDrag& Drag) override;
  // Equal factors scale the circle. Different ones put an ellipse in its
  // place in its drawing (the drawing's ReplaceFigure; the circle is freed
  // later by the drawing, never inside this call); a circle that is not in a
  // drawing's figure list is then left as it is.
  void ScaleAbout(const TDoublePoint& Base, double XFactor, double YFactor) override;
  // One diameter dimension on the circle's layer, turned a quarter right angle
  // below the horizontal, its label following the line.
  void RebuildAttached() override;
  void GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const override;
  bool HitTest(double X, double Y) override;
  std::unique_ptr<TFigure> CloneFigure() override;
  void WriteRecord(TMemoryStream& Stream) override;
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;
  std::unique_ptr<TFigure> ExplodeFigure() override;
  bool IntersectSegment(const TDoublePoint& A, const TDoublePoint& B, TDoublePointArr& Points) override;
  bool SplitAt(const TDoublePoint& P, TFigureList& List) override;
  void AddToVector(TVectorObjectList& List, const TDoublePoint& Origin) override;
  std::unique_ptr<TFigure> MakeOffsetCopy(double Distance) override;
  double GetLength() const override;
  double GetArea() const override;
  // The radius prompt. A number sets the radius; Cancel keeps it as it is;
  // a text that is no finite number is reported and keeps it too. Answers
  // whether the radius was set.
  bool EditFigure() override;
};

// The signed distance by which an offset copy of a circle, arc, ellipse or
// box shrinks: Distance while the figure's vertical zero is set (origin at
// the top), else -Distance.
double OffsetShrink(const TFigure& Figure, double Distance);

class TEllipseClass : public TFigureClassFor<TEllipse, TFigureClass> {
 public:
  // A dashed lime ellipse of no size at (X, Y).
  std::unique_ptr<TFigure> CreateRubberBand(double X, double Y) const override;
  // An unturned ellipse with the band's centre and radii and the drawing's defaults.
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override;
};

class TCircleClass : public TFigureClassFor<TCircle, TShapeKindClass<3>> {
 public:
  // A circle with the band's centre and radius and the drawing's defaults.
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override;
};

}  // namespace orv

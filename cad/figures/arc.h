// TArc and TElpArc: arcs of a circle and of a turned ellipse, open, closed
// through the centre (pie) or closed by the straight line between their ends
// (chord).
//
// An arc runs counterclockwise from its start angle to its end angle, through
// 0 when the end angle is the smaller one; equal angles make a whole turn. The
// angles of an elliptic arc are polar angles in the ellipse's own frame (the
// direction of an end point about the centre once the rotation is taken off).
// Points 2 and 3 are the arc's ends as last drawn, cut to 4 decimals; a start
// and an end angle that are both exactly 0.0 mean "not set": the next drawing
// takes them from points 2 and 3. The elliptic arc keeps its axis point as
// point 4 and takes its rotation (FAngle2) from it at every drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cad/figures/ellipse.h"
#include "cad/figures/figure.h"

namespace orv {

// True when A (in [0, 2pi)) lies on the arc from Start to End: between them,
// ends included, when End > Start; always for equal angles; when End < Start
// (the arc passes 0) below End or above Start, the ends themselves excluded.
bool AngleInArc(double Start, double End, double A);

// What a copy of an arc takes over beyond the values it is created with: the
// rotation (FAngle2), points 1 to Count with their reference points, the
// centre and the angle.
void CopyArcPlacement(const TFigure& From, TFigure& To, std::int32_t Count);

// Captions of the arc pop-up menu items, at offsets 0 to 3 from the menu base.
inline constexpr const char* kArcMenuCaptions[4] = {"Open Arc", "Pie Arc", "fmChordArc", "Invert Arc"};

// What a circular and an elliptic arc share: the style and the angles, the
// creation values, inverting and the arc menu, the hit test, bounds and
// exploded path of the curve they lie on, the record's arc tags, the ends as
// first and last points, the angles under rotation and axis mirroring, and
// the grip drag. The curve itself (its half-axes and turn, the frame the
// angles are measured in) is each arc's own.
class TArcFigure : public TFigure {
 public:
  using TFigure::TFigure;

  TArcStyle FArcStyle = TArcStyle::asOpen;
  double FStartAngle = 0.0;
  double FEndAngle = 0.0;
  std::int32_t FMenuBase = 0;

  bool AngleInArc(double A) const { return orv::AngleInArc(FStartAngle, FEndAngle, A); }
  // The other part of the curve: the angles exchanged.
  void InvertArc();
  void SetArcStyle(TArcStyle Style);
  bool ApplyArcStyle(TArcStyle Style) override {
    SetArcStyle(Style);
    return true;
  }
  bool InvertArcDirection() override {
    InvertArc();
    return true;
  }

  // The angles are taken again from the turned points.
  void RotateAbout(const TDoublePoint& Centre, double Angle) override;
  // Mirroring about an axis zero runs the arc the other way round.
  void ApplyAxisZero(std::int32_t VertZero, std::int32_t HorzZero) override;
  void GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const override;
  bool HitTest(double X, double Y) override;
  void GetFirstPoint(TDoublePoint& P) const override { P = ReadPoint(2); }
  void GetLastPoint(TDoublePoint& P) const override { P = ReadPoint(3); }
  // "Open Arc", "Pie Arc", "fmChordArc" (the current style ticked) and "Invert Arc" at BaseTag..BaseTag + 3.
  void AddMenuItems(TFigureMenu* Menu, std::int32_t& BaseTag) override;
  void MenuCommand(std::int32_t Tag) override;
  // The base record, tags 90 (brush style), 91 (arc style) and 20 (brush
  // colour), the radii, then 220 and 221 (the angles).
  void WriteRecord(TMemoryStream& Stream) override;
  std::unique_ptr<TFigure> ExplodeFigure() override;
  TGripMove MoveGrip(TFigure& Target, const TGripDrag& Drag) override;

 protected:
  // The half-axes and the turn of the curve the arc lies on.
  virtual void GetCurve(double& RadiusX, double& RadiusY, double& Rotation) const = 0;
  // On the curve's outline band, the angles not considered.
  virtual bool NearCurve(const TDoublePoint& P) const = 0;
  // The polar angle of P about the centre in the curve's own frame.
  virtual double FrameAngle(const TDoublePoint& P) const = 0;
  // The curve's turn taken again from the points (an elliptic arc's axis point).
  virtual void TakeRotation() {}
  // An angle mirrored about a vertical (Vertical) or horizontal axis, in the curve's frame.
  virtual double MirroredAngle(double A, bool Vertical) const = 0;
  // The record tags of the radii.
  virtual void WriteRadii(TMemoryStream& Stream) = 0;
  // The drag of grip Index to M into Target; false when Target is no figure
  // of this arc's class.
  virtual bool DragGripInto(TFigure& Target, std::int32_t Index, const TDoublePoint& M, bool Preview) const = 0;

  // Points 1 to 3 at the centre (X, Y) and the pen, brush, style and angles of a new arc.
  void SetArcValues(std::int32_t PenWidth, double X, double Y, double StartAngle, double EndAngle,
                    std::int32_t PenStyle, TColor PenColor, std::int32_t BrushStyle, TColor BrushColor,
                    TArcStyle ArcStyle);
  // The turn, then unset angles (both exactly 0.0) taken from points 2 and 3.
  void ResolveAngles();
  // On the curve's outline band and within the arc's angles.
  bool OnOutline(const TDoublePoint& P) const { return NearCurve(P) && AngleInArc(FrameAngle(P)); }
  // Applies tags 90, 91, 20, 220 and 221; answers whether Tag was one of them.
  bool ApplyArcTag(std::uint8_t Tag, const TTaggedItem& Item);
  // The crossings of a segment with the whole curve (Count of P1, P2) that
  // lie within the arc, appended to Points; answers whether there were any.
  bool AppendOnArc(std::int32_t Count, const TDoublePoint& P1, const TDoublePoint& P2, TDoublePointArr& Points) const;
};

class TArc : public TArcFigure {
 public:
  ORV_FIGURE_CLASS(TArc, TArcFigure)

  // Points 1 to 3 all at the centre (X, Y) until the first drawing.
  static std::unique_ptr<TArc> Create(std::int32_t PenWidth, double X, double Y, double Radius, double StartAngle,
                                      double EndAngle, std::int32_t PenStyle, TColor PenColor,
                                      std::int32_t BrushStyle, TColor BrushColor, TArcStyle ArcStyle, TLayer* Layer,
                                      std::uint8_t Permanent, IDrawingServices* Drawing);
  static void Install();

  void InitDefaults() override;
  std::string GetTypeName() const override { return "Arc"; }
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  void BuildGrips(TGripList& List) override;
  void RubberBandMove(std::int32_t Step, double X, double Y) override;
  bool RubberBandClick(std::int32_t Step, double X, double Y) override;
  std::unique_ptr<TFigure> MakeEditCopy() override;
  // The attached dimension follows the angles taken from the turned points.
  void RotateAbout(const TDoublePoint& Centre, double Angle) override;
  // The angles are taken again from the mirrored points, and the attached
  // dimension follows them.
  void MirrorAbout(const TDoublePoint& A, const TDoublePoint& B) override;
  // One arc dimension 6 units outside the arc (no layer, in the arc's drawing).
  void RebuildAttached() override;
  std::unique_ptr<TFigure> CloneFigure() override;
  bool ArcCentre(TDoublePoint& Centre) const override {
    Centre = ReadPoint(1);
    return true;
  }
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;
  bool SplitAt(const TDoublePoint& P, TFigureList& List) override;
  bool IntersectSegment(const TDoublePoint& A, const TDoublePoint& B, TDoublePointArr& Points) override;
  std::unique_ptr<TFigure> MakeOffsetCopy(double Distance) override;

 protected:
  void GetCurve(double& RadiusX, double& RadiusY, double& Rotation) const override;
  bool NearCurve(const TDoublePoint& P) const override;
  double FrameAngle(const TDoublePoint& P) const override;
  double MirroredAngle(double A, bool Vertical) const override;
  void WriteRadii(TMemoryStream& Stream) override;
  // Grips 2 and 3 the angles, 4 the radius (5, the arc dimension's guide, only previews).
  bool DragGripInto(TFigure& Target, std::int32_t Index, const TDoublePoint& M, bool Preview) const override;
};

class TElpArc : public TArcFigure {
 public:
  ORV_FIGURE_CLASS(TElpArc, TArcFigure)

  double FRadiusX = 0.0;
  double FRadiusY = 0.0;

  // Points 1 to 3 at the centre; point 4 (X + RadiusX, Y) turned by Rotation.
  static std::unique_ptr<TElpArc> Create(std::int32_t PenWidth, double X, double Y, double RadiusX, double RadiusY,
                                         double StartAngle, double EndAngle, double Rotation, std::int32_t PenStyle,
                                         TColor PenColor, std::int32_t BrushStyle, TColor BrushColor,
                                         TArcStyle ArcStyle, TLayer* Layer, std::uint8_t Permanent,
                                         IDrawingServices* Drawing);
  static void Install();

  void InitDefaults() override;
  std::string GetTypeName() const override { return "ElpArc"; }
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  void BuildGrips(TGripList& List) override;
  void RubberBandMove(std::int32_t Step, double X, double Y) override;
  bool RubberBandClick(std::int32_t Step, double X, double Y) override;
  std::unique_ptr<TFigure> MakeEditCopy() override;
  void MirrorAbout(const TDoublePoint& A, const TDoublePoint& B) override;
  void ScaleAbout(const TDoublePoint& Base, double XFactor, double YFactor) override;
  std::unique_ptr<TFigure> CloneFigure() override;
  bool IsEllipticArc() const override { return true; }
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;
  bool SplitAt(const TDoublePoint& P, TFigureList& List) override;
  bool IntersectSegment(const TDoublePoint& A, const TDoublePoint& B, TDoublePointArr& Points) override;
  std::unique_ptr<TFigure> MakeOffsetCopy(double Distance) override;

 protected:
  void GetCurve(double& RadiusX, double& RadiusY, double& Rotation) const override;
  bool NearCurve(const TDoublePoint& P) const override;
  // The polar angle of P in the ellipse's own frame (the stored rotation taken off).
  double FrameAngle(const TDoublePoint& P) const override;
  // The rotation from points 1 and 4.
  void TakeRotation() override;
  // In the ellipse's own frame either mirror negates the angle: the frame
  // turns with the mirrored axis point.
  double MirroredAngle(double A, bool Vertical) const override;
  void WriteRadii(TMemoryStream& Stream) override;
  // Grips 2 and 3 the angles, 4 and 5 the half-axes, 6 the turn.
  bool DragGripInto(TFigure& Target, std::int32_t Index, const TDoublePoint& M, bool Preview) const override;
};

class TArcClass : public TFigureClassFor<TArc, TFigureClass> {
 public:
  // A dashed lime whole circle of no size at (X, Y).
  std::unique_ptr<TFigure> CreateRubberBand(double X, double Y) const override;
  // An arc with the band's centre, radius and angles and the drawing's defaults (its arc style too).
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override;
};

}  // namespace orv

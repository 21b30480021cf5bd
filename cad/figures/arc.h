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

class TArc;

class TArcClass : public TFigureClassFor<TArc, TFigureClass> {
 public:
  // A dashed lime whole circle of no size at (X, Y).
  std::unique_ptr<TFigure> CreateRubberBand(double X, double Y) const override;
  // An arc with the band's centre, radius and angles and the drawing's defaults (its arc style too).
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override;
};

class TArc : public TFigure {
 public:
  ORV_FIGURE_CLASS(TArc, TFigure)

  TArcStyle FArcStyle = TArcStyle::asOpen;
  double FStartAngle = 0.0;
  double FEndAngle = 0.0;
  std::int32_t FMenuBase = 0;

  // Points 1 to 3 all at the centre (X, Y) until the first drawing.
  static std::unique_ptr<TArc> Create(std::int32_t PenWidth, double X, double Y, double Radius, double StartAngle,
                                      double EndAngle, std::int32_t PenStyle, TColor PenColor,
                                      std::int32_t BrushStyle, TColor BrushColor, TArcStyle ArcStyle, TLayer* Layer,
                                      std::uint8_t Permanent, IDrawingServices* Drawing);
  static void Install();

  bool AngleInArc(double A) const { return orv::AngleInArc(FStartAngle, FEndAngle, A); }
  // The other part of the circle: the angles exchanged.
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

  void InitDefaults() override;
  std::string GetTypeName() const override { return "Arc"; }
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  void BuildGrips(TGripList& List) override;
  void RubberBandMove(std::int32_t Step, double X, double Y) override;
  bool RubberBandClick(std::int32_t Step, double X, double Y) override;
  std::unique_ptr<TFigure> MakeEditCopy() override;
  bool GripDragPreview(IDrawingServices* Drawing, TModPoint* Grip, TFigure* EditCopy, double X, double Y,
                       TShiftState Flags) override;
  bool GripDragDone(IDrawingServices* Drawing, TModPoint* Grip, TFigure* EditCopy, double X, double Y,
                    TShiftState Flags) override;
  // The angles are taken again from the turned (mirrored) points, and the
  // attached dimension follows them.
  void RotateAbout(const TDoublePoint& Centre, double Angle) override;
  void MirrorAbout(const TDoublePoint& A, const TDoublePoint& B) override;
  // One arc dimension 6 units outside the arc (no layer, in the arc's drawing).
  void RebuildAttached() override;
  void ApplyAxisZero(std::int32_t VertZero, std::int32_t HorzZero) override;
  void GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const override;
  bool HitTest(double X, double Y) override;
  std::unique_ptr<TFigure> CloneFigure() override;
  void GetFirstPoint(TDoublePoint& P) const override { P = ReadPoint(2); }
  void GetLastPoint(TDoublePoint& P) const override { P = ReadPoint(3); }
  bool ArcCentre(TDoublePoint& Centre) const override {
    Centre = ReadPoint(1);
    return true;
  }
  // "Open Arc", "Pie Arc", "fmChordArc" (the current style ticked) and "Invert Arc" at BaseTag..BaseTag + 3.
  void AddMenuItems(QMenu* Menu, std::int32_t& BaseTag) override;
  void MenuCommand(std::int32_t Tag) override;
  void WriteRecord(TMemoryStream& Stream) override;
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;
  std::unique_ptr<TFigure> ExplodeFigure() override;
  bool SplitAt(const TDoublePoint& P, TFigureList& List) override;
  bool IntersectSegment(const TDoublePoint& A, const TDoublePoint& B, TDoublePointArr& Points) override;
  std::unique_ptr<TFigure> MakeOffsetCopy(double Distance) override;

 protected:
  // Unset angles (both exactly 0.0) taken from points 2 and 3.
  void ResolveAngles();
  // On the circle's outline band and within the arc's angles.
  bool OnOutline(const TDoublePoint& P) const;
  void DragGripInto(TArc& Target, std::int32_t Index, double X, double Y, bool Preview) const;
};

class TElpArc;

class TElpArcClass : public TFigureClassFor<TElpArc, TFigureClass> {
 public:
  // A dashed lime unturned elliptic arc with radii 0.1 at (X, Y).
  std::unique_ptr<TFigure> CreateRubberBand(double X, double Y) const override;
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override;
};

class TElpArc : public TFigure {
 public:
  ORV_FIGURE_CLASS(TElpArc, TFigure)

  TArcStyle FArcStyle = TArcStyle::asOpen;
  double FStartAngle = 0.0;
  double FEndAngle = 0.0;
  double FRadiusX = 0.0;
  double FRadiusY = 0.0;
  std::int32_t FMenuBase = 0;

  // Points 1 to 3 at the centre; point 4 (X + RadiusX, Y) turned by Rotation.
  static std::unique_ptr<TElpArc> Create(std::int32_t PenWidth, double X, double Y, double RadiusX, double RadiusY,
                                         double StartAngle, double EndAngle, double Rotation, std::int32_t PenStyle,
                                         TColor PenColor, std::int32_t BrushStyle, TColor BrushColor,
                                         TArcStyle ArcStyle, TLayer* Layer, std::uint8_t Permanent,
                                         IDrawingServices* Drawing);
  static void Install();

  bool AngleInArc(double A) const { return orv::AngleInArc(FStartAngle, FEndAngle, A); }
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

  void InitDefaults() override;
  std::string GetTypeName() const override { return "ElpArc"; }
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  void BuildGrips(TGripList& List) override;
  void RubberBandMove(std::int32_t Step, double X, double Y) override;
  bool RubberBandClick(std::int32_t Step, double X, double Y) override;
  std::unique_ptr<TFigure> MakeEditCopy() override;
  bool GripDragPreview(IDrawingServices* Drawing, TModPoint* Grip, TFigure* EditCopy, double X, double Y,
                       TShiftState Flags) override;
  bool GripDragDone(IDrawingServices* Drawing, TModPoint* Grip, TFigure* EditCopy, double X, double Y,
                    TShiftState Flags) override;
  void RotateAbout(const TDoublePoint& Centre, double Angle) override;
  void MirrorAbout(const TDoublePoint& A, const TDoublePoint& B) override;
  void ScaleAbout(const TDoublePoint& Base, double XFactor, double YFactor) override;
  void ApplyAxisZero(std::int32_t VertZero, std::int32_t HorzZero) override;
  void GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const override;
  bool HitTest(double X, double Y) override;
  std::unique_ptr<TFigure> CloneFigure() override;
  void GetFirstPoint(TDoublePoint& P) const override { P = ReadPoint(2); }
  void GetLastPoint(TDoublePoint& P) const override { P = ReadPoint(3); }
  bool IsEllipticArc() const override { return true; }
  void AddMenuItems(QMenu* Menu, std::int32_t& BaseTag) override;
  void MenuCommand(std::int32_t Tag) override;
  void WriteRecord(TMemoryStream& Stream) override;
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;
  std::unique_ptr<TFigure> ExplodeFigure() override;
  bool SplitAt(const TDoublePoint& P, TFigureList& List) override;
  bool IntersectSegment(const TDoublePoint& A, const TDoublePoint& B, TDoublePointArr& Points) override;
  std::unique_ptr<TFigure> MakeOffsetCopy(double Distance) override;

 private:
  // The rotation from points 1 and 4, then unset angles from points 2 and 3.
  void ResolveAngles();
  // The polar angle of P in the ellipse's own frame (the stored rotation taken off).
  double FrameAngle(const TDoublePoint& P) const;
  bool OnOutline(const TDoublePoint& P) const;
  void DragGripInto(TElpArc& Target, std::int32_t Index, double X, double Y) const;
};

}  // namespace orv

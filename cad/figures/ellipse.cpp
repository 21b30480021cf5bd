/*
 * Implements the ellipse and circle figures, from rubber band to permanent figure, with their
 * drawing, grips, hit tests, records and geometry commands. An ellipse is a centre (point 1), two
 * radii and an axis point (point 2). Drawing derives the rotation FAngle2 from the axis point,
 * while grips, hit tests and bounds use the angle as last set, so a moved axis point shows there
 * after the next drawing. A circle has a centre and FRadius alone and is replaced by an ellipse
 * when scaled unequally. Exploding either gives a Bezier polyline, and splitting gives an arc.
 */
#include "cad/figures/ellipse.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

#include "cad/render/engine.h"
#include "cad/render/shapes.h"
#include "cad/figures/arc.h"
#include "cad/figures/dimension.h"
#include "cad/figures/drawing_services.h"
#include "cad/figures/layer.h"
#include "cad/figures/polyline.h"
#include "foundation/geom/curves.h"
#include "foundation/geom/geometry.h"
#include "foundation/geom/number_text.h"

namespace orv {

namespace {

// The end angle of a whole ellipse, used with a start of 0 for bounds and Bezier conversion.
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The radius typed into the prompt: a finite number with "." as its decimal
// point, nothing else around it but blanks.
bool ParseRadius(const QString& Text, double& Value) {
  const std::string s = Text.trimmed().toStdString();
  if (s.empty()) return false;
  const char* first = s.data();
  const char* last = s.data() + s.size();
  // std::from_chars does not accept a leading plus sign, so "+5" has to lose it first.
  if (*first == '+') ++first;
  double v = 0.0;
  const auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
  // Text left over after the number, as in "12abc" or "12,5", fails on ptr. The finite test is
  // needed because from_chars also accepts "inf" and "nan". Value is untouched on failure.
  if (ec != std::errc() || ptr != last || !std::isfinite(v)) return false;
  Value = v;
  return true;
}

}  // namespace

// Answers P turned about C by Angle in radians. The z is cleared so that the result does not
// depend on what the rotation leaves there.
TDoublePoint TurnedAbout(const TDoublePoint& C, const TDoublePoint& P, double Angle) {
  TDoublePoint R;
  RotatePointAbout(C, P, R, Angle);
  R.z = 0.0;
  return R;
}

// The size is set after creation, since AddGripTo takes none; when it answers no grip, nothing is
// done.
void AddSizedGrip(TFigure& Figure, TGripList& List, std::uint8_t Kind, std::uint8_t Shape, TColor Colour, double Size,
                  const TDoublePoint& P, std::int32_t Index) {
  if (TModPoint* g = Figure.AddGripTo(List, Kind, Shape, Colour, P.x, P.y, Index)) g->FSize = Size;
}

// Scales the figure's points and finds the new radii by scaling the ends of both axes and
// measuring them from the new centre. Radii 10 and 5 with factors 2 and 3 become 20 and 15; with
// the ellipse turned by π/2 the long axis lies along y, and they become 30 and 10.
void ScaleEllipseAbout(TFigure& Figure, const TDoublePoint& Base, double XFactor, double YFactor, double& RadiusX,
                       double& RadiusY) {
  const TDoublePoint C0 = Figure.ReadPoint(1);
  // Both axis ends are taken from the old centre, so this must come before the points are scaled.
  const TDoublePoint A0 = TurnedAbout(C0, DoublePoint(C0.x + RadiusX, C0.y), Figure.FAngle2);
  const TDoublePoint B0 = TurnedAbout(C0, DoublePoint(C0.x, C0.y + RadiusY), Figure.FAngle2);
  // The qualified call bypasses virtual dispatch. TEllipse::ScaleAbout calls this function, so a
  // plain call would recurse without end.
  Figure.TFigure::ScaleAbout(Base, XFactor, YFactor);
  TDoublePoint A, B;
  ScalePoint(Base, A0, A, XFactor, YFactor);
  ScalePoint(Base, B0, B, XFactor, YFactor);
  const TDoublePoint C = Figure.ReadPoint(1);
  RadiusX = PointDistance(C, A, true);
  RadiusY = PointDistance(C, B, true);
}

// Answers the direction from C to A in radians, with exact values for horizontal and vertical
// axes: C (0, 0) and A (0, -5) give -π/2. When both points coincide, as with an x radius of 0, the
// first test answers π.
double AxisRotation(const TDoublePoint& C, const TDoublePoint& A) {
  if (A.y == C.y) return C.x < A.x ? 0.0 : std::numbers::pi;
  if (A.x == C.x) return A.y > C.y ? std::numbers::pi / 2.0 : -std::numbers::pi / 2.0;
  return PointAngle(C, A);
}

// Answers how much to take off a radius for an offset. With radius 10 and Distance 3 the copy gets
// 7 when FVertZero is nonzero and 13 when it is 0.
double OffsetShrink(const TFigure& Figure, double Distance) {
  return Figure.FVertZero != 0 ? Distance : -Distance;
}

// ===========================================================================
// TEllipse

std::unique_ptr<TFigure> TEllipseClass::CreateRubberBand(double X, double Y) const {
  // A black solid fill leaves the screen as it is in xor mode.
  return TEllipse::Create(1, X, Y, 0.0, 0.0, 0.0, 1, clLime, 0, 0, nullptr, 0, nullptr);
}

std::unique_ptr<TFigure> TEllipseClass::CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                             TFigure& RubberBand) const {
  // Another kind of figure gives null. From the band come only the centre and the radii; pen and
  // brush are the drawing's defaults, and the new ellipse is unturned.
  auto* Band = dynamic_cast<TEllipse*>(&RubberBand);
  if (!Band) return nullptr;
  const TDrawingDefaults D = DefaultsOf(Drawing);
  const TDoublePoint C = Band->ReadPoint(1);
  return TEllipse::Create(D.PenWidth, C.x, C.y, Band->FRadiusX, Band->FRadiusY, 0.0, D.PenStyle, D.PenColor,
                          D.BrushStyle, D.BrushColor, Layer, 1, Drawing);
}

ORV_FIGURE_CLASS_OBJECT(TEllipse, TEllipseClass)

void TEllipse::Install() { FigureClassList().Register(Class()); }

std::unique_ptr<TEllipse> TEllipse::Create(std::int32_t PenWidth, double X, double Y, double RadiusX,
                                           double RadiusY, double Angle, std::int32_t PenStyle, TColor PenColor,
                                           std::int32_t BrushStyle, TColor BrushColor, TLayer* Layer,
                                           std::uint8_t Permanent, IDrawingServices* Drawing) {
  auto E = NewFigure<TEllipse>(Layer, Permanent, Drawing);
  // Sets the point count to two, so it comes before the points are filled in.
  E->InitDefaults();
  E->FRadiusX = RadiusX;
  E->FRadiusY = RadiusY;
  const TDoublePoint C = DoublePoint(X, Y);
  E->SetBothPoints(1, C);
  // The axis point is the end of the turned x radius, from which DrawFigure finds Angle again.
  // Centre (10, 20), x radius 5 and angle 0 put it at (15, 20).
  E->SetBothPoints(2, TurnedAbout(C, DoublePoint(X + RadiusX, Y), Angle));
  E->SetPenAndBrush(PenWidth, PenStyle, PenColor, BrushStyle, BrushColor);
  E->FAngle2 = Angle;
  return E;
}

void TEllipse::InitDefaults() {
  TFigure::InitDefaults();
  // The centre and the axis point. ReadTags brings older records to this count.
  FPointCount = 2;
}

void TEllipse::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  TColor Pen = clBlack, Brush = clBlack;
  DrawColors(Greyed, Pen, Brush);
  // A band drawn twice in xor mode vanishes again, which is how it follows the pointer.
  Engine.Canvas().Pen.Mode = FPermanent ? pmCopy : pmXor;
  const TDoublePoint C = ReadPoint(1);
  // Taken afresh from the axis point at each drawing, so moving point 2 is enough to turn the
  // ellipse.
  FAngle2 = AxisRotation(C, ReadPoint(2));
  DrawEllipse(Engine, Pen, FPenWidth, C.x, C.y, FRadiusX, FRadiusY, FAngle2, FPenStyle, Brush, FBrushStyle, FRegion,
              FPathMember != 0);
}

void TEllipse::BuildGrips(TGripList& List) {
  const TDoublePoint C = ReadPoint(1);
  // With no size the grips would all fall on the centre, so a single one is placed there.
  if (FRadiusX == 0.0 && FRadiusY == 0.0) {
    AddSizedGrip(*this, List, gkShapePoint, 1, clRed, 2.0, C, 4);
    return;
  }
  AddSizedGrip(*this, List, gkVertex, 2, clBlue, 3.0, C, 1);
  // MoveGrip tells the grips apart by the last argument: 2 sets the x radius, 3 the y radius and 4
  // the rotation.
  AddSizedGrip(*this, List, gkShapePoint, 0, clRed, 2.0, TurnedAbout(C, DoublePoint(C.x + FRadiusX, C.y), FAngle2), 2);
  AddSizedGrip(*this, List, gkShapePoint, 0, clRed, 2.0, TurnedAbout(C, DoublePoint(C.x, C.y + FRadiusY), FAngle2), 3);
  // The rotation grip sits at the end of the x axis opposite to grip 2, so the two never cover
  // each other while the x radius is above 0.
  AddSizedGrip(*this, List, gkShapePoint, 1, clGreen, 4.0, TurnedAbout(C, DoublePoint(C.x - FRadiusX, C.y), FAngle2), 4);
}

// The first move step keeps both radii equal, so the band is a circle; the second changes the y
// radius alone.
void TEllipse::RubberBandMove(std::int32_t Step, double X, double Y) {
  const double D = PointDistance(ReadPoint(1), DoublePoint(X, Y), true);
  if (Step == 1) {
    FRadiusX = FRadiusY = D;
  } else if (Step == 2) {
    FRadiusY = D;
  }
}

// Click steps run one ahead of move steps: click 2 ends move step 1, and click 3 ends step 2 and
// answers true for a finished figure. From centre (0, 0), clicks at (30, 0) and (0, 12) give radii
// 30 and 12.
bool TEllipse::RubberBandClick(std::int32_t Step, double X, double Y) {
  const double D = PointDistance(ReadPoint(1), DoublePoint(X, Y), true);
  if (Step == 2) {
    FRadiusX = FRadiusY = D;
    return false;
  }
  if (Step == 3) {
    FRadiusY = D;
    return true;
  }
  return false;
}

// Has the same look as the rubber band, but keeps the rotation and belongs to no layer or drawing.
std::unique_ptr<TFigure> TEllipse::MakeEditCopy() {
  const TDoublePoint C = ReadPoint(1);
  auto Copy = TEllipse::Create(1, C.x, C.y, FRadiusX, FRadiusY, FAngle2, 1, clLime, 0, 0, nullptr, 0, nullptr);
  Copy->FCenter = FCenter;
  return Copy;
}

TGripMove TEllipse::MoveGrip(TFigure& Into, const TGripDrag& Drag) {
  auto* Target = dynamic_cast<TEllipse*>(&Into);
  // Without a grip, or with a target that is not an ellipse, nothing is changed.
  if (!Drag.Grip || !Target) return TGripMove::Refused;
  // Distances and angles are measured from this figure's centre, while the results go into the
  // target.
  const TDoublePoint C = ReadPoint(1);
  const TDoublePoint M = DoublePoint(Drag.X, Drag.Y);
  switch (Drag.Grip->FIndex) {
    // Point 2 can stay where it was, because the rotation depends on its direction from the centre
    // and not on its distance.
    case 2: Target->FRadiusX = PointDistance(C, M, true); break;
    case 3: Target->FRadiusY = PointDistance(C, M, true); break;
    case 4:
      // The axis points away from the pointer, so the green grip lands under
      // it at the next drawing.
      Target->WritePoint(2, TurnedAbout(C, DoublePoint(C.x - FRadiusX, C.y), PointAngle(C, M)));
      // With the pointer straight to the right the axis point goes to the left, the next drawing
      // finds a rotation of π, and grip 4, placed at -x and turned by π, ends up on the right.
      break;
    default: break;
  }
  return TGripMove::Moved;
}

void TEllipse::ScaleAbout(const TDoublePoint& Base, double XFactor, double YFactor) {
  ScaleEllipseAbout(*this, Base, XFactor, YFactor, FRadiusX, FRadiusY);
}

// The maxima come before the minima in the parameters, and the rotation is that of the last update
// of FAngle2.
void TEllipse::GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const {
  EllipticArcExtents(ReadPoint(1), TArcStyle::asOpen, FRadiusX, FRadiusY, 0.0, kTwoPi, FAngle2, MaxX, MaxY, MinX,
                     MinY);
}

bool TEllipse::HitTest(double X, double Y) {
  if (TFigure::HitTest(X, Y)) return true;
  const TDoublePoint C = ReadPoint(1);
  if (PointNearEllipse(X, Y, C.x, C.y, FRadiusX, FRadiusY, FAngle2)) return true;
  // With brush style 1 the inside does not count, and the ellipse is hit on its outline or through
  // the base test.
  return FBrushStyle != 1 && PointInRegion(X, Y);
}

std::unique_ptr<TFigure> TEllipse::CloneFigure() {
  const TDoublePoint R1 = GetRefPoint(1);
  auto E = TEllipse::Create(FPenWidth, R1.x, R1.y, FRadiusX, FRadiusY, FAngle2, FPenStyle, FPenColor, FBrushStyle,
                            FBrushColor, FLayer, FPermanent, FDrawing);
  E->FAngle2 = FAngle2;
  // Create placed both points from the reference point, so the current ones are written over them
  // here.
  E->WritePoint(1, ReadPoint(1));
  E->WritePoint(2, ReadPoint(2));
  E->FCenter.x = FCenter.x;
  E->FCenter.y = FCenter.y;
  E->FAngle = FAngle;
  return E;
}

void TEllipse::WriteRecord(TMemoryStream& Stream) {
  TFigure::WriteRecord(Stream);
  // One byte is stored, as ApplyTag reads one byte back.
  WriteTaggedByte(90, Stream, static_cast<std::uint8_t>(FBrushStyle & 0xFF));
  WriteTaggedInt32(20, Stream, FBrushColor);
  // The radii are written as doubles under 220 and 221; the integer tags 21 and 22 are still read
  // but not written.
  WriteTaggedDouble(220, Stream, FiniteOrZero(FRadiusX));
  WriteTaggedDouble(221, Stream, FiniteOrZero(FRadiusY));
}

void TEllipse::ReadTags(TByteReader& Stream) {
  TFigure::ReadTags(Stream);
  // The base call must come first: the point count, radius and rotation used below come from the
  // record.
  if (FPointCount != 3) return;
  // The older three-point form: the axis point is rebuilt on the -x side of
  // the centre, turned by the stored rotation.
  FPointCount = 2;
  // Follows the new count, so that the arrays fit before point 2 is set.
  FitPointArrays();
  const TDoublePoint C = ReadPoint(1);
  // With centre (0, 0), x radius 10 and no rotation, point 2 becomes (-10, 0). The next drawing
  // then finds a rotation of π, which leaves the outline the same, since an ellipse maps onto
  // itself in a half turn.
  SetBothPoints(2, TurnedAbout(C, DoublePoint(C.x - FRadiusX, C.y), FAngle2));
}

void TEllipse::ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) {
  switch (Tag) {
    case 90: FBrushStyle = Item.AsByte(); break;
    case 20: FBrushColor = Item.AsInt32(); break;
    // The integer form holds tenths of a unit: 125 is read as 12.5.
    case 21: FRadiusX = Item.AsInt32() / 10.0; break;
    case 22: FRadiusY = Item.AsInt32() / 10.0; break;
    case 220: FRadiusX = Item.AsDouble(); break;
    case 221: FRadiusY = Item.AsDouble(); break;
    default: break;
  }
}

std::unique_ptr<TFigure> TEllipse::ExplodeFigure() {
  const TDoublePoint C = ReadPoint(1);
  // The rotation is refreshed here, so an axis point moved since the last drawing is respected.
  FAngle2 = AxisRotation(C, ReadPoint(2));
  T2DPointArray Arc;
  EllipticArcToBezier(Arc, C.x, C.y, FRadiusX, FRadiusY, FAngle2, 0.0, kTwoPi);
  if (Arc.empty()) return nullptr;
  return TPolyline::BezierToPolyline(ToDoublePointArr(Arc), FPenWidth, FPenStyle, FPenColor, FBrushStyle,
                                     FBrushColor, 0, true, FLayer, 1, FDrawing);
}

bool TEllipse::IntersectSegment(const TDoublePoint& A, const TDoublePoint& B, TDoublePointArr& Points) {
  TDoublePoint P1, P2;
  int Count = 0;
  // On false, Points keeps its old content. On true it is replaced by as many of P1 and P2 as
  // Count reports.
  if (!SegmentEllipseIntersection(A, B, ReadPoint(1), FRadiusX, FRadiusY, FAngle2, P1, P2, Count, false))
    return false;
  Points.clear();
  if (Count > 0) Points.push_back(P1);
  if (Count > 1) Points.push_back(P2);
  return true;
}

bool TEllipse::SplitAt(const TDoublePoint& P, TFigureList& List) {
  const TDoublePoint C = ReadPoint(1);
  if (!PointNearEllipse(P.x, P.y, C.x, C.y, FRadiusX, FRadiusY, FAngle2)) return false;
  // P is turned back by the rotation, because the arc takes its angles relative to its own axes.
  // With a rotation of π/2, a point straight above the centre turns back onto +x, which is angle
  // 0.
  const double A = PointAngle(C, TurnedAbout(C, P, -FAngle2));
  // Start and end are the same angle, so the one resulting arc opens at P.
  List.push_back(TElpArc::Create(FPenWidth, C.x, C.y, FRadiusX, FRadiusY, A, A, FAngle2, FPenStyle, FPenColor,
                                 FBrushStyle, FBrushColor, TArcStyle::asOpen, FLayer, 1, FDrawing));
  return true;
}

void TEllipse::AddToVector(TVectorObjectList& List, const TDoublePoint& Origin) {
  const TDoublePoint C = ReadPoint(1);
  List.push_back(TVectorObject::CreateEllipse(DoublePoint(C.x - Origin.x, C.y - Origin.y), FRadiusX, FRadiusY));
}

std::unique_ptr<TFigure> TEllipse::MakeOffsetCopy(double Distance) {
  // S comes off both radii alike: from 10 and 5, an S of 3 leaves 7 and 2, while 6 would leave 4
  // and -1 and gives no copy. The negated comparisons below also catch NaN.
  const double S = OffsetShrink(*this, Distance);
  const double RX = FRadiusX - S, RY = FRadiusY - S;
  // A radius below zero would turn the copy inside out: no copy.
  if (!(RX >= 0.0) || !(RY >= 0.0) || !std::isfinite(RX) || !std::isfinite(RY)) return nullptr;
  const TDoublePoint C = ReadPoint(1);
  return TEllipse::Create(FPenWidth, C.x, C.y, RX, RY, FAngle2, FPenStyle, FPenColor, FBrushStyle, FBrushColor,
                          FLayer, 1, FDrawing);
}

// An approximation, as an ellipse's perimeter has no elementary formula. For equal radii r it
// reduces exactly to 2πr; for 10 and 5 it is π times the root of 237.5, about 48.4.
double TEllipse::GetLength() const {
  const double a = FRadiusX, b = FRadiusY;
  return std::numbers::pi * std::sqrt(2.0 * (a * a + b * b) - (a - b) * (a - b) / 2.0);
}

double TEllipse::GetArea() const { return std::numbers::pi * FRadiusX * FRadiusY; }

// ===========================================================================
// TCircle

std::unique_ptr<TFigure> TCircleClass::CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                            TFigure& RubberBand) const {
  const TDrawingDefaults D = DefaultsOf(Drawing);
  // No cast is needed, as the centre and FRadius are read through TFigure itself.
  const TDoublePoint C = RubberBand.ReadPoint(1);
  return TCircle::Create(D.PenWidth, C.x, C.y, RubberBand.FRadius, D.PenStyle, D.PenColor, D.BrushStyle,
                         D.BrushColor, Layer, 1, Drawing);
}

ORV_FIGURE_CLASS_OBJECT(TCircle, TCircleClass)

void TCircle::Install() {
  FigureClassList().Register(Class());
  // Lets code make a lime, non-permanent circle through FigureMakers without naming TCircle. The
  // maker is set here, so Install has to run before it is used.
  FigureMakers().Circle = [](const TDoublePoint& Centre, double Radius) -> std::unique_ptr<TFigure> {
    return TCircle::Create(1, Centre.x, Centre.y, Radius, 1, clLime, 1, clWhite, nullptr, 0, nullptr);
  };
}

std::unique_ptr<TCircle> TCircle::Create(std::int32_t PenWidth, double X, double Y, double Radius,
                                         std::int32_t PenStyle, TColor PenColor, std::int32_t BrushStyle,
                                         TColor BrushColor, TLayer* Layer, std::uint8_t Permanent,
                                         IDrawingServices* Drawing) {
  auto C = NewFigure<TCircle>(Layer, Permanent, Drawing);
  C->InitDefaults();
  C->SetBothPoints(1, DoublePoint(X, Y));
  C->FRadius = Radius;
  C->SetPenAndBrush(PenWidth, PenStyle, PenColor, BrushStyle, BrushColor);
  return C;
}

void TCircle::InitDefaults() {
  TFigure::InitDefaults();
  // Just the centre; the size lives in FRadius and not in a second point.
  FPointCount = 1;
}

void TCircle::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  TColor Pen = clBlack, Brush = clBlack;
  DrawColors(Greyed, Pen, Brush);
  Engine.Canvas().Pen.Mode = FPermanent ? pmCopy : pmXor;
  const TDoublePoint C = ReadPoint(1);
  Engine.DrawCircleXY(Pen, FPenWidth, C.x, C.y, FRadius, PenStyleFromIndex(FPenStyle), Brush, FBrushStyle, FRegion);
}

// Marks the centre, where BuildGrips places no grip.
void TCircle::DrawExtras(TDLDrawEngine& Engine) {
  TFigure::DrawExtras(Engine);
  const TDoublePoint C = ReadPoint(1);
  Engine.DrawMarker(2, clRed, C.x, C.y, 0.0, 3.0, false);
}

// The four grips share kind and index, since dragging any of them means the same: a new radius.
void TCircle::BuildGrips(TGripList& List) {
  const TDoublePoint C = ReadPoint(1);
  const double R = FRadius;
  AddGripTo(List, gkRadius, 0, clBlue, C.x, C.y + R, 0);
  AddGripTo(List, gkRadius, 0, clBlue, C.x, C.y - R, 0);
  AddGripTo(List, gkRadius, 0, clBlue, C.x + R, C.y, 0);
  AddGripTo(List, gkRadius, 0, clBlue, C.x - R, C.y, 0);
}

void TCircle::RubberBandMove(std::int32_t, double X, double Y) {
  FRadius = PointDistance(ReadPoint(1), DoublePoint(X, Y), true);
}

// The position of the click is ignored, so the radius is the one from the last move. The second
// click finishes the circle.
bool TCircle::RubberBandClick(std::int32_t Step, double, double) { return Step == 2; }

TGripMove TCircle::MoveGrip(TFigure& Target, const TGripDrag& Drag) {
  // Outside a preview the radius is not set here, and ByShape tells the caller so.
  if (!Drag.Preview) return TGripMove::ByShape;
  Target.FRadius = PointDistance(Target.ReadPoint(1), DoublePoint(Drag.X, Drag.Y), true);
  return TGripMove::Moved;
}

void TCircle::ScaleAbout(const TDoublePoint& Base, double XFactor, double YFactor) {
  // Equal factors keep the figure a circle, so the base handles them.
  if (XFactor == YFactor) {
    TFigure::ScaleAbout(Base, XFactor, YFactor);
    return;
  }
  // Unequal factors need a replacement in the drawing's list; a circle outside it stays unchanged.
  if (!FDrawing || FDrawing->IndexOfFigure(this) < 0) return;
  const TDoublePoint C = ReadPoint(1);
  // Starts as an ellipse with the circle's shape and is scaled before it is handed over: radius 10
  // with factors 2 and 1 ends as radii 20 and 10.
  auto E = TEllipse::Create(FPenWidth, C.x, C.y, FRadius, FRadius, 0.0, FPenStyle, FPenColor, FBrushStyle,
                            FBrushColor, FLayer, 1, FDrawing);
  E->ScaleAbout(Base, XFactor, YFactor);
  // The drawing frees this circle once the call has returned; nothing of it
  // is touched after the replacement.
  FDrawing->ReplaceFigure(this, std::move(E));
}

void TCircle::RebuildAttached() {
  // The old dimension goes first, or each rebuild would add another.
  ClearAttached();
  const TDoublePoint C = ReadPoint(1);
  // Laid out along the horizontal diameter and then turned an eighth of a turn about the centre,
  // which keeps both ends on the circle.
  auto Dim = TCDimLine::Create(DoublePoint(C.x - FRadius, C.y), DoublePoint(C.x + FRadius, C.y), FLayer, 1, FDrawing);
  Dim->RotateAbout(C, -std::numbers::pi / 4);
  Dim->FAlwaysHorizontal = 0;
  FAttached.push_back(std::move(Dim));
}

void TCircle::GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const {
  const TDoublePoint C = ReadPoint(1);
  MaxX = C.x + FRadius;
  MinX = C.x - FRadius;
  MaxY = C.y + FRadius;
  MinY = C.y - FRadius;
}

bool TCircle::HitTest(double X, double Y) {
  if (TFigure::HitTest(X, Y)) return true;
  const TDoublePoint C = ReadPoint(1);
  if (PointNearCircle(X, Y, C.x, C.y, FRadius)) return true;
  return FBrushStyle != 1 && PointInRegion(X, Y);
}

std::unique_ptr<TFigure> TCircle::CloneFigure() {
  const TDoublePoint R1 = GetRefPoint(1);
  auto C = TCircle::Create(FPenWidth, R1.x, R1.y, FRadius, FPenStyle, FPenColor, FBrushStyle, FBrushColor, FLayer,
                           FPermanent, FDrawing);
  C->FAngle2 = FAngle2;
  // Replaces the position that Create took from the reference point with the current one.
  C->WritePoint(1, ReadPoint(1));
  C->FCenter.x = FCenter.x;
  C->FCenter.y = FCenter.y;
  C->FAngle = FAngle;
  return C;
}

void TCircle::WriteRecord(TMemoryStream& Stream) {
  TFigure::WriteRecord(Stream);
  WriteTaggedByte(90, Stream, static_cast<std::uint8_t>(FBrushStyle & 0xFF));
  WriteTaggedInt32(20, Stream, FBrushColor);
  // Uses the same tag as the x radius of an ellipse.
  WriteTaggedDouble(220, Stream, FiniteOrZero(FRadius));
}

void TCircle::ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) {
  switch (Tag) {
    case 90: FBrushStyle = Item.AsByte(); break;
    case 20: FBrushColor = Item.AsInt32(); break;
    // Older integer radius in tenths: 75 is read as 7.5.
    case 21: FRadius = Item.AsInt32() / 10.0; break;
    case 220: FRadius = Item.AsDouble(); break;
    default: break;
  }
}

std::unique_ptr<TFigure> TCircle::ExplodeFigure() {
  const TDoublePoint C = ReadPoint(1);
  T2DPointArray Arc;
  // Equal radii and no rotation make the elliptic conversion serve for a circle.
  EllipticArcToBezier(Arc, C.x, C.y, FRadius, FRadius, 0.0, 0.0, kTwoPi);
  if (Arc.empty()) return nullptr;
  return TPolyline::BezierToPolyline(ToDoublePointArr(Arc), FPenWidth, FPenStyle, FPenColor, FBrushStyle,
                                     FBrushColor, 0, true, FLayer, 1, FDrawing);
}

bool TCircle::IntersectSegment(const TDoublePoint& A, const TDoublePoint& B, TDoublePointArr& Points) {
  TDoublePoint P1, P2;
  int Count = 0;
  if (!SegmentCircleIntersection(A, B, ReadPoint(1), FRadius, P1, P2, Count, false)) return false;
  Points.clear();
  if (Count > 0) Points.push_back(P1);
  if (Count > 1) Points.push_back(P2);
  return true;
}

bool TCircle::SplitAt(const TDoublePoint& P, TFigureList& List) {
  const TDoublePoint C = ReadPoint(1);
  if (!PointNearCircle(P.x, P.y, C.x, C.y, FRadius)) return false;
  // A circle has no axes to turn back to, so the angle is taken straight from P. The arc starts
  // and ends there.
  const double A = PointAngle(C, P);
  List.push_back(TArc::Create(FPenWidth, C.x, C.y, FRadius, A, A, FPenStyle, FPenColor, FBrushStyle, FBrushColor,
                              TArcStyle::asOpen, FLayer, 1, FDrawing));
  return true;
}

void TCircle::AddToVector(TVectorObjectList& List, const TDoublePoint& Origin) {
  const TDoublePoint C = ReadPoint(1);
  // The centre is stored relative to Origin: (120, 80) with origin (100, 50) becomes (20, 30).
  List.push_back(TVectorObject::CreateCircle(DoublePoint(C.x - Origin.x, C.y - Origin.y), FRadius));
}

std::unique_ptr<TFigure> TCircle::MakeOffsetCopy(double Distance) {
  // Radius 10 with 12 to take off would be -2 and gives no copy, while exactly 0 is still
  // accepted.
  const double R = FRadius - OffsetShrink(*this, Distance);
  // A radius below zero would turn the copy inside out: no copy.
  if (!(R >= 0.0) || !std::isfinite(R)) return nullptr;
  const TDoublePoint C = ReadPoint(1);
  return TCircle::Create(FPenWidth, C.x, C.y, R, FPenStyle, FPenColor, FBrushStyle, FBrushColor, FLayer, 1, FDrawing);
}

double TCircle::GetLength() const { return CircleCircumference(FRadius); }

double TCircle::GetArea() const { return CircleArea(FRadius); }

bool TCircle::EditFigure() {
  QString Text = QString::fromStdString(FormatGeneral(FRadius));
  // Cancel keeps the radius exactly: it is never read back from its 15-digit text.
  if (!Prompts().Input(TInputKind::Line, QString::fromLatin1(kRadiusCaption), QString::fromLatin1(kRadiusPrompt),
                     Text))
    return false;
  double Value = 0.0;
  // Text that is not a number is reported with the text as typed, and the radius stays as it was.
  if (!ParseRadius(Text, Value)) {
    Prompts().Message(QStringLiteral("Error"), QStringLiteral("'%1' is not a valid floating point value").arg(Text),
                    TMsgButtons::Ok, TMsgIcon::Error);
    return false;
  }
  FRadius = Value;
  // The region and bounds belong to the old radius, so both are dropped before the change is
  // reported with true.
  FreeRegion();
  FBoundsStale = 1;
  return true;
}

}  // namespace orv

/*
 * Implements circular and elliptic arcs as figures that can be drawn, picked, edited, split and
 * stored. The shared base handles style, angles, menu, records and explosion, and asks the two
 * concrete kinds for radii, rotation and angles in their own frame. Point 1 is the centre and
 * points 2 and 3 are the ends; the elliptic arc adds point 4, the end of its X axis. Angles and
 * end points feed each other: drawing works from the angles and writes the ends back, while two
 * zero angles mean "unset" and are taken from the points first. Equal angles stand for a whole
 * turn.
 */
#include "cad/figures/arc.h"

#include <QAction>
#include "cad/figures/figure_menu.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "cad/render/engine.h"
#include "cad/render/shapes.h"
#include "cad/figures/dimension.h"
#include "cad/figures/drawing_services.h"
#include "cad/figures/layer.h"
#include "cad/figures/polyline.h"
#include "foundation/geom/curves.h"
#include "foundation/geom/geometry.h"

namespace orv {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Marks an end the engine has not reported. StoreDrawnEnds tests for finite values, so a NaN left
// in place keeps the old point.
constexpr double kNoPoint = std::numeric_limits<double>::quiet_NaN();

// A stored style byte; anything unknown is an open arc.
TArcStyle ArcStyleFromByte(std::uint8_t B) {
  return B <= static_cast<std::uint8_t>(TArcStyle::asChord) ? static_cast<TArcStyle>(B) : TArcStyle::asOpen;
}

// A row style outside the enum's range is drawn as none instead of being cast to a value the enum
// lacks.
TRowStyle RowStyleOf(const TFigure& F) {
  return F.FRowStyle >= 0 && F.FRowStyle <= static_cast<std::int32_t>(TRowStyle::rsBothLight)
             ? static_cast<TRowStyle>(F.FRowStyle)
             : TRowStyle::rsNone;
}

// The ends the engine reports become points 2 and 3, cut to 4 decimals; an
// arc the engine could not lay out keeps its points.
void StoreDrawnEnds(TFigure& F, const TDoublePoint& S, const TDoublePoint& E) {
  if (std::isfinite(S.x) && std::isfinite(S.y)) F.WritePoint(2, TruncatePoint(S));
  if (std::isfinite(E.x) && std::isfinite(E.y)) F.WritePoint(3, TruncatePoint(E));
}

// The straight closing pieces of a pie or chord as cubic pieces whose control
// points lie a quarter of the way along them, so the exploded outline is
// still one Bezier path.
void AppendQuarterClosing(TDoublePointArr& Points, TArcStyle Style, const TDoublePoint& C) {
  // Each straight piece adds three points, so the list keeps the 3n + 1 form of a cubic path: an
  // arc of 4 points grows to 10 as a pie and to 7 as a chord. An open arc is left as it is.
  if (Points.empty()) return;
  // The ends are copied because the inserts below may move the vector's storage.
  const TDoublePoint F = Points.front();
  const TDoublePoint L = Points.back();
  if (Style == TArcStyle::asPie) {
    Points.insert(Points.end(), {QuarterPoint(L, C), QuarterPoint(C, L), C, QuarterPoint(C, F), QuarterPoint(F, C), F});
  } else if (Style == TArcStyle::asChord) {
    Points.insert(Points.end(), {QuarterPoint(L, F), QuarterPoint(F, L), F});
  }
}

// pi minus an angle, kept in [0, 2pi) as hit tests and splits expect it.
double MirroredInX(double A) {
  // An angle of 3pi/2 gives -pi/2, which becomes 3pi/2 again; 0 gives pi.
  const double R = kPi - A;
  return R < 0.0 ? R + kTwoPi : R;
}

}  // namespace

// Arcs run from Start to End with growing angle and may pass through zero. With Start 5.5 and End
// 1.0 the last line accepts 0.2 and rejects 3.0. Equal ends accept every angle, being a whole
// turn.
bool AngleInArc(double Start, double End, double A) {
  if (End > Start) return Start <= A && A <= End;
  if (End == Start) return true;
  return A < End || A > Start;
}

// Gives a clone the points and reference points of its source. Create has put all of them at or
// around one centre, so without this the clone would lose its real placement. Count is 3 for a
// circular arc and 4 for an elliptic one.
void CopyArcPlacement(const TFigure& From, TFigure& To, std::int32_t Count) {
  To.FAngle2 = From.FAngle2;
  for (std::int32_t i = 1; i <= Count; ++i) {
    To.WritePoint(i, From.ReadPoint(i));
    To.SetRefPoint(i, From.GetRefPoint(i));
  }
  To.FCenter.x = From.FCenter.x;
  To.FCenter.y = From.FCenter.y;
  To.FAngle = From.FAngle;
}

// ===========================================================================
// TArcFigure

void TArcFigure::SetArcValues(std::int32_t PenWidth, double X, double Y, double StartAngle, double EndAngle,
                              std::int32_t PenStyle, TColor PenColor, std::int32_t BrushStyle, TColor BrushColor,
                              TArcStyle ArcStyle) {
  // All three points start on the centre; the ends get their true places when the arc is first
  // drawn.
  const TDoublePoint C = DoublePoint(X, Y);
  for (std::int32_t i = 1; i <= 3; ++i) SetBothPoints(i, C);
  FStartAngle = StartAngle;
  FEndAngle = EndAngle;
  FArcStyle = ArcStyle;
  SetPenAndBrush(PenWidth, PenStyle, PenColor, BrushStyle, BrushColor);
}

// Swapping the angles selects the other part of the same curve: 0 to pi/2 becomes pi/2 to 0, three
// quarters of a turn. Points 2 and 3 are not swapped here but follow at the next drawing. The
// region and the bounds describe the old part and must go.
void TArcFigure::InvertArc() {
  std::swap(FStartAngle, FEndAngle);
  FreeRegion();
  FBoundsStale = 1;
}

void TArcFigure::SetArcStyle(TArcStyle Style) {
  // The region kept from the last drawing has the old style's shape, so it is dropped until the
  // next drawing.
  FArcStyle = Style;
  FreeRegion();
}

// The rotation has to be fresh before the angles are read, because the elliptic arc measures them
// from its turned axis. One zero angle is an ordinary value; only two zeros together send the
// method to the points.
void TArcFigure::ResolveAngles() {
  TakeRotation();
  if (FStartAngle != 0.0 || FEndAngle != 0.0) return;
  FStartAngle = FrameAngle(ReadPoint(2));
  FEndAngle = FrameAngle(ReadPoint(3));
}

// Here the angles are always read back from the turned points, whatever they held before, so
// points 2 and 3 must hold the arc's ends when this is called.
void TArcFigure::RotateAbout(const TDoublePoint& Centre, double Angle) {
  TFigure::RotateAbout(Centre, Angle);
  TakeRotation();
  FStartAngle = FrameAngle(ReadPoint(2));
  FEndAngle = FrameAngle(ReadPoint(3));
}

void TArcFigure::ApplyAxisZero(std::int32_t VertZero, std::int32_t HorzZero) {
  // The base mirrors nothing without a drawing; the angles stay with the points.
  if (!FDrawing) return;
  // Unset angles are taken from the points before the points move.
  ResolveAngles();
  // The comparison needs the old settings, so it stands before the base call that receives the new
  // ones.
  const bool Vertical = VertZero != FVertZero;
  const bool Horizontal = HorzZero != FHorzZero;
  TFigure::ApplyAxisZero(VertZero, HorzZero);
  for (const auto& [Mirrored, AboutVertical] : {std::pair{Vertical, true}, std::pair{Horizontal, false}}) {
    if (!Mirrored) continue;
    FStartAngle = MirroredAngle(FStartAngle, AboutVertical);
    FEndAngle = MirroredAngle(FEndAngle, AboutVertical);
    // A mirror reverses the running direction, so start and end change places. An arc from pi/6 to
    // pi/3 mirrored left to right gives 5pi/6 and 2pi/3, and after the swap runs from 2pi/3 to
    // 5pi/6. Two mirrors swap twice.
    InvertArc();
  }
}

void TArcFigure::GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const {
  double RX = 0.0, RY = 0.0, Rotation = 0.0;
  // A circle passes through as an ellipse with equal radii and no rotation, so one extent routine
  // serves both kinds.
  GetCurve(RX, RY, Rotation);
  EllipticArcExtents(ReadPoint(1), FArcStyle, RX, RY, FStartAngle, FEndAngle, Rotation, MaxX, MaxY, MinX, MinY);
}

bool TArcFigure::HitTest(double X, double Y) {
  if (TFigure::HitTest(X, Y) || OnOutline(DoublePoint(X, Y))) return true;
  // Inside the filled area of a pie, a chord or a whole turn (the last drawing's region).
  const bool Closed = FArcStyle != TArcStyle::asOpen || FStartAngle == FEndAngle;
  return Closed && FBrushStyle != 1 && PointInRegion(X, Y);
}

// The tag of each item is its offset from the menu base, which the arc keeps
// for MenuCommand.
void TArcFigure::AddMenuItems(TFigureMenu* Menu, std::int32_t& BaseTag) {
  FMenuBase = BaseTag;
  if (Menu) {
    // The first three items stand in the order of TArcStyle, which is what lets the index be
    // compared with the style for the check mark. The fourth is a command and has no check mark.
    for (std::int32_t i = 0; i < 4; ++i) {
      QAction* A = Menu->addAction(QString::fromLatin1(kArcMenuCaptions[i]));
      A->setData(BaseTag + i);
      if (i < 3) {
        A->setCheckable(true);
        A->setChecked(static_cast<std::int32_t>(FArcStyle) == i);
      }
    }
  }
  // The four tags are taken even without a menu, so the numbering stays the same. From a base of
  // 100 the items get 100 to 103, the next user starts at 104, and MenuCommand(102) selects the
  // chord.
  BaseTag += 4;
}

void TArcFigure::MenuCommand(std::int32_t Tag) {
  switch (Tag - FMenuBase) {
    case 0: SetArcStyle(TArcStyle::asOpen); break;
    case 1: SetArcStyle(TArcStyle::asPie); break;
    case 2: SetArcStyle(TArcStyle::asChord); break;
    case 3: InvertArc(); break;
    default: break;
  }
}

// The base record comes first, then the tags that ApplyArcTag and the ApplyTag methods read back.
// An angle that is not finite is stored as 0; if both are, ResolveAngles takes them from the
// points after loading.
void TArcFigure::WriteRecord(TMemoryStream& Stream) {
  TFigure::WriteRecord(Stream);
  WriteTaggedByte(90, Stream, static_cast<std::uint8_t>(FBrushStyle & 0xFF));
  WriteTaggedByte(91, Stream, static_cast<std::uint8_t>(FArcStyle));
  WriteTaggedInt32(20, Stream, FBrushColor);
  WriteRadii(Stream);
  WriteTaggedDouble(220, Stream, FiniteOrZero(FStartAngle));
  WriteTaggedDouble(221, Stream, FiniteOrZero(FEndAngle));
}

// Returns false for tags it does not know, which lets the concrete arc try the tag as a radius.
bool TArcFigure::ApplyArcTag(std::uint8_t Tag, const TTaggedItem& Item) {
  switch (Tag) {
    case 90: FBrushStyle = Item.AsByte(); return true;
    case 91: FArcStyle = ArcStyleFromByte(Item.AsByte()); return true;
    case 20: FBrushColor = Item.AsInt32(); return true;
    case 220: FStartAngle = Item.AsDouble(); return true;
    case 221: FEndAngle = Item.AsDouble(); return true;
    default: return false;
  }
}

// Turns the arc into a Bezier polyline with the same pen, brush and layer. A pie or chord gets its
// closing lines as curve pieces and is marked closed. Returns null when the curve yields no
// points.
std::unique_ptr<TFigure> TArcFigure::ExplodeFigure() {
  const TDoublePoint C = ReadPoint(1);
  double RX = 0.0, RY = 0.0, Rotation = 0.0;
  GetCurve(RX, RY, Rotation);
  T2DPointArray Arc;
  EllipticArcToBezier(Arc, C.x, C.y, RX, RY, Rotation, FStartAngle, FEndAngle);
  if (Arc.empty()) return nullptr;
  TDoublePointArr Points = ToDoublePointArr(Arc);
  AppendQuarterClosing(Points, FArcStyle, C);
  return TPolyline::BezierToPolyline(Points, FPenWidth, FPenStyle, FPenColor, FBrushStyle, FBrushColor, 0,
                                     FArcStyle != TArcStyle::asOpen, FLayer, 1, FDrawing);
}

// The intersection routines work on the whole circle or ellipse, so each hit is kept only if it
// also lies on the drawn part. P1 and P2 count only as far as Count says they were found. Hits are
// added to whatever Points already holds.
bool TArcFigure::AppendOnArc(std::int32_t Count, const TDoublePoint& P1, const TDoublePoint& P2,
                             TDoublePointArr& Points) const {
  bool Found = false;
  if (Count > 0 && OnOutline(P1)) {
    Points.push_back(P1);
    Found = true;
  }
  if (Count > 1 && OnOutline(P2)) {
    Points.push_back(P2);
    Found = true;
  }
  return Found;
}

TGripMove TArcFigure::MoveGrip(TFigure& Target, const TGripDrag& Drag) {
  // A move is refused without a grip or when the target is of another arc kind. The new values are
  // computed from this figure and written into Target, which may be a preview copy.
  if (!Drag.Grip) return TGripMove::Refused;
  return DragGripInto(Target, Drag.Grip->FIndex, DoublePoint(Drag.X, Drag.Y), Drag.Preview) ? TGripMove::Moved
                                                                                             : TGripMove::Refused;
}

// ===========================================================================
// TArc

std::unique_ptr<TFigure> TArcClass::CreateRubberBand(double X, double Y) const {
  // The band has no layer and is not permanent, so DrawFigure paints it in XOR mode.
  return TArc::Create(1, X, Y, 0.0, 0.0, 0.0, 1, clLime, 0, 0, TArcStyle::asOpen, nullptr, 0, nullptr);
}

std::unique_ptr<TFigure> TArcClass::CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                         TFigure& RubberBand) const {
  auto* Band = dynamic_cast<TArc*>(&RubberBand);
  if (!Band) return nullptr;
  // Only the shape comes from the band; pen, brush and arc style come from the drawing's defaults.
  const TDrawingDefaults D = DefaultsOf(Drawing);
  const TDoublePoint C = Band->ReadPoint(1);
  return TArc::Create(D.PenWidth, C.x, C.y, Band->FRadius, Band->FStartAngle, Band->FEndAngle, D.PenStyle,
                      D.PenColor, D.BrushStyle, D.BrushColor, D.ArcStyle, Layer, 1, Drawing);
}

ORV_FIGURE_CLASS_OBJECT(TArc, TArcClass)

void TArc::Install() { FigureClassList().Register(Class()); }

std::unique_ptr<TArc> TArc::Create(std::int32_t PenWidth, double X, double Y, double Radius, double StartAngle,
                                   double EndAngle, std::int32_t PenStyle, TColor PenColor, std::int32_t BrushStyle,
                                   TColor BrushColor, TArcStyle ArcStyle, TLayer* Layer, std::uint8_t Permanent,
                                   IDrawingServices* Drawing) {
  auto A = NewFigure<TArc>(Layer, Permanent, Drawing);
  // Defaults go in first, so that they cannot overwrite the arguments that follow.
  A->InitDefaults();
  A->SetArcValues(PenWidth, X, Y, StartAngle, EndAngle, PenStyle, PenColor, BrushStyle, BrushColor, ArcStyle);
  A->FRadius = Radius;
  return A;
}

void TArc::InitDefaults() {
  TFigure::InitDefaults();
  FPointCount = 3;
}

void TArc::GetCurve(double& RadiusX, double& RadiusY, double& Rotation) const {
  RadiusX = RadiusY = FRadius;
  Rotation = 0.0;
}

// Tests the whole circle; the angles play no part here.
bool TArc::NearCurve(const TDoublePoint& P) const {
  const TDoublePoint C = ReadPoint(1);
  return PointNearCircle(P.x, P.y, C.x, C.y, FRadius);
}

double TArc::FrameAngle(const TDoublePoint& P) const { return PointAngle(ReadPoint(1), P); }

// A vertical flip negates the angle, written as 2pi - A: pi/2 becomes 3pi/2. The other flip sends
// pi/4 to 3pi/4.
double TArc::MirroredAngle(double A, bool Vertical) const { return Vertical ? kTwoPi - A : MirroredInX(A); }

void TArc::WriteRadii(TMemoryStream& Stream) { WriteTaggedDouble(222, Stream, FiniteOrZero(FRadius)); }

void TArc::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  // Comes first because the drawing below needs angles that are set; a loaded or scaled arc may
  // still have two zeros.
  ResolveAngles();
  TColor Pen = clBlack, Brush = clBlack;
  DrawColors(Greyed, Pen, Brush);
  // In XOR mode, drawing a temporary figure a second time removes it.
  Engine.Canvas().Pen.Mode = FPermanent ? pmCopy : pmXor;
  const TDoublePoint C = ReadPoint(1);
  TDoublePoint S = DoublePoint(kNoPoint, kNoPoint), E = S;
  DrawArc(Engine, Pen, FPenWidth, C.x, C.y, FRadius, FStartAngle, FEndAngle, FPenStyle, Brush, FBrushStyle,
          FArcStyle, FRegion, S, E, FPathMember != 0, RowStyleOf(*this), 3.5, 1.2);
  StoreDrawnEnds(*this, S, E);
}

void TArc::BuildGrips(TGripList& List) {
  const TDoublePoint C = ReadPoint(1);
  const double S = FStartAngle, E = FEndAngle;
  double Middle = 0.0;
  // An arc that passes through zero needs its sweep completed by a full turn: from 3pi/2 to pi/2
  // the middle is 3pi/2 + pi/2 = 2pi, on the right-hand side. A plain average would give pi, on
  // the part that is not drawn. A whole turn keeps 0.
  if (S != E) Middle = E >= S ? (S + E) / 2.0 : S + (kTwoPi - S + E) / 2.0;
  const TDoublePoint M = TurnedAbout(C, DoublePoint(C.x + FRadius, C.y), Middle);
  // With no radius all grips would lie on the centre, so only the radius grip is offered; dragging
  // it gives the arc a size.
  if (FRadius == 0.0) {
    AddSizedGrip(*this, List, gkShapePoint, 1, clRed, 2.0, M, 4);
    return;
  }
  AddSizedGrip(*this, List, gkVertex, 2, clBlue, 3.0, C, 1);
  AddSizedGrip(*this, List, gkShapePoint, 0, clBlue, 3.0, ReadPoint(2), 2);
  AddSizedGrip(*this, List, gkShapePoint, 0, clBlue, 3.0, ReadPoint(3), 3);
  AddSizedGrip(*this, List, gkShapePoint, 1, clRed, 2.0, M, 4);
}

// Steps here lag one behind those of RubberBandClick, because the first click only sets the
// centre. Move step 1 previews what click step 2 fixes, and move step 2 what click step 3 fixes.
// While start and end are equal, the band shows a whole circle.
void TArc::RubberBandMove(std::int32_t Step, double X, double Y) {
  const TDoublePoint C = ReadPoint(1);
  const TDoublePoint P = DoublePoint(X, Y);
  if (Step == 1) {
    FRadius = PointDistance(C, P, true);
    FStartAngle = FEndAngle = PointAngle(C, P);
  } else if (Step == 2) {
    FEndAngle = PointAngle(C, P);
  }
}

// Returns true only on the click that sets the end angle, which completes the arc.
bool TArc::RubberBandClick(std::int32_t Step, double X, double Y) {
  const TDoublePoint C = ReadPoint(1);
  const TDoublePoint P = DoublePoint(X, Y);
  if (Step == 2) {
    FRadius = PointDistance(C, P, true);
    FStartAngle = FEndAngle = PointAngle(C, P);
    return false;
  }
  if (Step == 3) {
    FEndAngle = PointAngle(C, P);
    return true;
  }
  return false;
}

// The copy is a temporary lime figure without a layer, to be changed during a drag while this arc
// stays as it is. Its style is set afterwards so that a pie or chord is previewed as one.
std::unique_ptr<TFigure> TArc::MakeEditCopy() {
  const TDoublePoint C = ReadPoint(1);
  auto Copy = TArc::Create(1, C.x, C.y, FRadius, FStartAngle, FEndAngle, 1, clLime, 0, 0, TArcStyle::asOpen, nullptr,
                           0, nullptr);
  Copy->FArcStyle = FArcStyle;
  Copy->FCenter = FCenter;
  return Copy;
}

// Index is the grip number given in BuildGrips. Only the angles or the radius change; the end
// points follow when the target is next drawn. An index without a case of its own changes nothing
// but still counts as handled.
bool TArc::DragGripInto(TFigure& Into, std::int32_t Index, const TDoublePoint& M, bool Preview) const {
  auto* Target = dynamic_cast<TArc*>(&Into);
  if (!Target) return false;
  const TDoublePoint C = ReadPoint(1);
  switch (Index) {
    case 2: Target->FStartAngle = PointAngle(C, M); break;
    case 3: Target->FEndAngle = PointAngle(C, M); break;
    case 4:
    case 5:
      // Index 5 is the guide grip of the arc dimension; it only previews.
      if (Index == 5 && !Preview) break;
      Target->FRadius = PointDistance(C, M, true);
      // The copy shows the whole circle of the new radius.
      if (Preview) Target->FEndAngle = Target->FStartAngle;
      break;
    default: break;
  }
  return true;
}

void TArc::RotateAbout(const TDoublePoint& Centre, double Angle) {
  TArcFigure::RotateAbout(Centre, Angle);
  // The base rebuilt the dimension before the angles were known.
  if (!FAttached.empty()) RebuildAttached();
}

// The mirrored ends come in the wrong order, hence the swap. An arc from 0 to pi/2 mirrored left
// to right gives pi and pi/2, which would cover three quarters of a turn; InvertArc makes it pi/2
// to pi.
void TArc::MirrorAbout(const TDoublePoint& A, const TDoublePoint& B) {
  TFigure::MirrorAbout(A, B);
  const TDoublePoint C = ReadPoint(1);
  FStartAngle = PointAngle(C, ReadPoint(2));
  FEndAngle = PointAngle(C, ReadPoint(3));
  InvertArc();
  if (!FAttached.empty()) RebuildAttached();
}

// The dimension receives the arc's centre, radius and angles as they are now, so it must be
// rebuilt after they change. It lies 6 units outside the arc and is owned by FAttached.
void TArc::RebuildAttached() {
  ClearAttached();
  const TDoublePoint C = ReadPoint(1);
  auto Dim = TArcDimLine::Create(nullptr, C.x, C.y, FRadius + 6.0, FStartAngle, FEndAngle, 1, FDrawing);
  Dim->FGuideLength = 5.5;
  FAttached.push_back(std::move(Dim));
}

std::unique_ptr<TFigure> TArc::CloneFigure() {
  // Create starts from the reference centre; CopyArcPlacement then sets both the points and the
  // reference points.
  const TDoublePoint R1 = GetRefPoint(1);
  auto A = TArc::Create(FPenWidth, R1.x, R1.y, FRadius, FStartAngle, FEndAngle, FPenStyle, FPenColor, FBrushStyle,
                        FBrushColor, FArcStyle, FLayer, FPermanent, FDrawing);
  CopyArcPlacement(*this, *A, 3);
  // A copy keeps its arrowheads, as a copied line does.
  A->FRowStyle = FRowStyle;
  return A;
}

void TArc::ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) {
  if (ApplyArcTag(Tag, Item)) return;
  switch (Tag) {
    // This tag holds the radius as a whole number of tenths: 125 means 12.5.
    case 21: FRadius = Item.AsInt32() / 10.0; break;
    case 222: FRadius = Item.AsDouble(); break;
    default: break;
  }
}

// Adds two pieces that meet at P and leaves this arc unchanged. A whole turn starting at 0 and
// split at pi gives 0 to pi and pi to 0, together the full circle. A point off the outline adds
// nothing and returns false.
bool TArc::SplitAt(const TDoublePoint& P, TFigureList& List) {
  if (!OnOutline(P)) return false;
  const TDoublePoint C = ReadPoint(1);
  const double A = PointAngle(C, P);
  for (const auto& [S, E] : {std::pair{FStartAngle, A}, std::pair{A, FEndAngle}}) {
    auto Piece = TArc::Create(FPenWidth, C.x, C.y, FRadius, S, E, FPenStyle, FPenColor, FBrushStyle, FBrushColor,
                              FArcStyle, FLayer, 1, FDrawing);
    Piece->FAngle2 = FAngle2;
    List.push_back(std::move(Piece));
  }
  return true;
}

bool TArc::IntersectSegment(const TDoublePoint& A, const TDoublePoint& B, TDoublePointArr& Points) {
  TDoublePoint P1, P2;
  int Count = 0;
  // Finds the hits on the full circle; AppendOnArc then drops those outside the arc, so the answer
  // can still be false.
  if (!SegmentCircleIntersection(A, B, ReadPoint(1), FRadius, P1, P2, Count, false)) return false;
  return AppendOnArc(Count, P1, P2, Points);
}

std::unique_ptr<TFigure> TArc::MakeOffsetCopy(double Distance) {
  const double R = FRadius - OffsetShrink(*this, Distance);
  // A radius below zero would put the arc beyond the centre: no copy.
  if (!(R >= 0.0) || !std::isfinite(R)) return nullptr;
  const TDoublePoint C = ReadPoint(1);
  auto A = TArc::Create(FPenWidth, C.x, C.y, R, FStartAngle, FEndAngle, FPenStyle, FPenColor, FBrushStyle,
                        FBrushColor, FArcStyle, FLayer, 1, FDrawing);
  A->FRowStyle = FRowStyle;
  return A;
}

// ===========================================================================
// TElpArc

class TElpArcClass : public TFigureClassFor<TElpArc, TFigureClass> {
 public:
  // A dashed lime unturned elliptic arc with radii 0.1 at (X, Y).
  std::unique_ptr<TFigure> CreateRubberBand(double X, double Y) const override {
    return TElpArc::Create(1, X, Y, 0.1, 0.1, 0.0, 0.0, 0.0, 1, clLime, 0, 0, TArcStyle::asOpen, nullptr, 0, nullptr);
  }
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override {
    auto* Band = dynamic_cast<TElpArc*>(&RubberBand);
    if (!Band) return nullptr;
    const TDrawingDefaults D = DefaultsOf(Drawing);
    const TDoublePoint C = Band->ReadPoint(1);
    return TElpArc::Create(D.PenWidth, C.x, C.y, Band->FRadiusX, Band->FRadiusY, Band->FStartAngle, Band->FEndAngle,
                           Band->FAngle2, D.PenStyle, D.PenColor, D.BrushStyle, D.BrushColor, D.ArcStyle, Layer, 1,
                           Drawing);
  }
};

ORV_FIGURE_CLASS_OBJECT(TElpArc, TElpArcClass)

void TElpArc::Install() { FigureClassList().Register(Class()); }

// Point 4 is placed at the end of the X axis, turned by Rotation. It has to agree with FAngle2,
// because TakeRotation later reads the rotation back from points 1 and 4.
std::unique_ptr<TElpArc> TElpArc::Create(std::int32_t PenWidth, double X, double Y, double RadiusX, double RadiusY,
                                         double StartAngle, double EndAngle, double Rotation, std::int32_t PenStyle,
                                         TColor PenColor, std::int32_t BrushStyle, TColor BrushColor,
                                         TArcStyle ArcStyle, TLayer* Layer, std::uint8_t Permanent,
                                         IDrawingServices* Drawing) {
  auto A = NewFigure<TElpArc>(Layer, Permanent, Drawing);
  A->InitDefaults();
  A->SetArcValues(PenWidth, X, Y, StartAngle, EndAngle, PenStyle, PenColor, BrushStyle, BrushColor, ArcStyle);
  A->SetBothPoints(4, TurnedAbout(DoublePoint(X, Y), DoublePoint(X + RadiusX, Y), Rotation));
  A->FRadiusX = RadiusX;
  A->FRadiusY = RadiusY;
  A->FAngle2 = Rotation;
  return A;
}

void TElpArc::InitDefaults() {
  TFigure::InitDefaults();
  FPointCount = 4;
}

void TElpArc::GetCurve(double& RadiusX, double& RadiusY, double& Rotation) const {
  RadiusX = FRadiusX;
  RadiusY = FRadiusY;
  Rotation = FAngle2;
}

// Tests the whole turned ellipse, without regard to the angles.
bool TElpArc::NearCurve(const TDoublePoint& P) const {
  const TDoublePoint C = ReadPoint(1);
  return PointNearEllipse(P.x, P.y, C.x, C.y, FRadiusX, FRadiusY, FAngle2);
}

// Turns the point back by the rotation and then measures it, so angles count from the ellipse's
// own X axis. With a rotation of pi/6, a point seen at pi/2 has the frame angle pi/3. FAngle2 must
// be up to date.
double TElpArc::FrameAngle(const TDoublePoint& P) const {
  const TDoublePoint C = ReadPoint(1);
  return PointAngle(C, TurnedAbout(C, P, -FAngle2));
}

// The points decide the rotation and FAngle2 only follows. Changing FAngle2 alone would be undone
// at the next drawing; to turn the arc, move point 4.
void TElpArc::TakeRotation() { FAngle2 = AxisRotation(ReadPoint(1), ReadPoint(4)); }

// The same formula serves both flips, because point 4 is mirrored with the figure and carries the
// axis along. Within that mirrored frame only the direction of the angles is reversed.
double TElpArc::MirroredAngle(double A, bool) const { return kTwoPi - A; }

void TElpArc::WriteRadii(TMemoryStream& Stream) {
  WriteTaggedDouble(222, Stream, FiniteOrZero(FRadiusX));
  WriteTaggedDouble(223, Stream, FiniteOrZero(FRadiusY));
}

void TElpArc::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  // Also refreshes FAngle2 from point 4, so a turn made by the rotation grip takes effect here.
  ResolveAngles();
  TColor Pen = clBlack, Brush = clBlack;
  DrawColors(Greyed, Pen, Brush);
  Engine.Canvas().Pen.Mode = FPermanent ? pmCopy : pmXor;
  const TDoublePoint C = ReadPoint(1);
  TDoublePoint S = DoublePoint(kNoPoint, kNoPoint), E = S;
  DrawEllipticArc(Engine, Pen, FPenWidth, C.x, C.y, FRadiusX, FRadiusY, FStartAngle, FEndAngle, FAngle2, FPenStyle,
                  Brush, FBrushStyle, FArcStyle, FRegion, S, E, FPathMember != 0, RowStyleOf(*this));
  StoreDrawnEnds(*this, S, E);
}

void TElpArc::BuildGrips(TGripList& List) {
  const TDoublePoint C = ReadPoint(1);
  // The X radius grip sits on the left end of the axis because the right end carries the rotation
  // grip.
  const TDoublePoint Left = TurnedAbout(C, DoublePoint(C.x - FRadiusX, C.y), FAngle2);
  if (FRadiusX == 0.0 && FRadiusY == 0.0) {
    AddSizedGrip(*this, List, gkShapePoint, 1, clRed, 2.0, Left, 4);
    return;
  }
  AddSizedGrip(*this, List, gkVertex, 2, clBlue, 3.0, C, 1);
  AddSizedGrip(*this, List, gkShapePoint, 0, clBlue, 3.0, ReadPoint(2), 2);
  AddSizedGrip(*this, List, gkShapePoint, 0, clBlue, 3.0, ReadPoint(3), 3);
  AddSizedGrip(*this, List, gkShapePoint, 0, clRed, 2.0, Left, 4);
  AddSizedGrip(*this, List, gkShapePoint, 0, clRed, 2.0, TurnedAbout(C, DoublePoint(C.x, C.y + FRadiusY), FAngle2), 5);
  AddSizedGrip(*this, List, gkShapePoint, 1, clGreen, 4.0, TurnedAbout(C, DoublePoint(C.x + FRadiusX, C.y), FAngle2), 6);
}

void TElpArc::RubberBandMove(std::int32_t Step, double X, double Y) {
  // The band stays unturned, so the plain pointer angles below are already angles in the ellipse's
  // frame.
  FAngle2 = 0.0;
  const TDoublePoint C = ReadPoint(1);
  const TDoublePoint P = DoublePoint(X, Y);
  const double D = PointDistance(C, P, true);
  switch (Step) {
    case 1: FRadiusX = FRadiusY = D; break;
    case 2:
      FRadiusY = D;
      FStartAngle = FEndAngle = PointAngle(C, P);
      break;
    case 3: FEndAngle = PointAngle(C, P); break;
    default: break;
  }
}

// Takes one click more than the circular arc: the first radius, then the Y radius together with
// the start angle, then the end angle, which finishes it. As there, each click step fixes what the
// move step before it previewed.
bool TElpArc::RubberBandClick(std::int32_t Step, double X, double Y) {
  FAngle2 = 0.0;
  const TDoublePoint C = ReadPoint(1);
  const TDoublePoint P = DoublePoint(X, Y);
  const double D = PointDistance(C, P, true);
  switch (Step) {
    case 2: FRadiusX = FRadiusY = D; return false;
    case 3:
      FRadiusY = D;
      FStartAngle = FEndAngle = PointAngle(C, P);
      return false;
    case 4: FEndAngle = PointAngle(C, P); return true;
    default: return false;
  }
}

std::unique_ptr<TFigure> TElpArc::MakeEditCopy() {
  const TDoublePoint C = ReadPoint(1);
  auto Copy = TElpArc::Create(1, C.x, C.y, FRadiusX, FRadiusY, FStartAngle, FEndAngle, FAngle2, 1, clLime, 0, 0,
                              TArcStyle::asOpen, nullptr, 0, nullptr);
  // Copies all four points, so the preview draws with the same rotation and ends as this arc.
  for (std::int32_t i = 1; i <= 4; ++i) Copy->WritePoint(i, ReadPoint(i));
  Copy->FCenter = FCenter;
  return Copy;
}

// The ends are measured in this arc's turned frame, while the two radii are plain distances from
// the centre. Each radius grip changes its own axis only.
bool TElpArc::DragGripInto(TFigure& Into, std::int32_t Index, const TDoublePoint& M, bool) const {
  auto* Target = dynamic_cast<TElpArc*>(&Into);
  if (!Target) return false;
  const TDoublePoint C = ReadPoint(1);
  switch (Index) {
    case 2: Target->FStartAngle = FrameAngle(M); break;
    case 3: Target->FEndAngle = FrameAngle(M); break;
    case 4: Target->FRadiusX = PointDistance(C, M, true); break;
    case 5: Target->FRadiusY = PointDistance(C, M, true); break;
    case 6:
      // The rotation follows the pointer; the angles in the frame stay.
      Target->WritePoint(4, TurnedAbout(C, DoublePoint(C.x + FRadiusX, C.y), PointAngle(C, M)));
      break;
    default: break;
  }
  return true;
}

void TElpArc::MirrorAbout(const TDoublePoint& A, const TDoublePoint& B) {
  TFigure::MirrorAbout(A, B);
  // The mirrored ends run the other way round: the next drawing takes the
  // angles from the exchanged points in the mirrored frame.
  FStartAngle = FEndAngle = 0.0;
  // Each end moves together with its reference point, so that the two stay paired after the
  // exchange.
  const TDoublePoint P2 = ReadPoint(2), R2 = GetRefPoint(2);
  WritePoint(2, ReadPoint(3));
  SetRefPoint(2, GetRefPoint(3));
  WritePoint(3, P2);
  SetRefPoint(3, R2);
  FreeRegion();
}

void TElpArc::ScaleAbout(const TDoublePoint& Base, double XFactor, double YFactor) {
  // Unequal factors change the angles as well as the radii: an end at 45 degrees drops to about
  // 26.6 when only X is doubled. The old angles therefore cannot be kept.
  ScaleEllipseAbout(*this, Base, XFactor, YFactor, FRadiusX, FRadiusY);
  // The next drawing takes the angles again from the scaled ends.
  FStartAngle = FEndAngle = 0.0;
}

std::unique_ptr<TFigure> TElpArc::CloneFigure() {
  const TDoublePoint R1 = GetRefPoint(1);
  auto A = TElpArc::Create(FPenWidth, R1.x, R1.y, FRadiusX, FRadiusY, FStartAngle, FEndAngle, FAngle2, FPenStyle,
                           FPenColor, FBrushStyle, FBrushColor, FArcStyle, FLayer, FPermanent, FDrawing);
  // Four points here, because point 4 carries the rotation.
  CopyArcPlacement(*this, *A, 4);
  A->FRowStyle = FRowStyle;
  return A;
}

void TElpArc::ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) {
  if (ApplyArcTag(Tag, Item)) return;
  switch (Tag) {
    // For an elliptic arc tag 222 is the X radius, where the circular arc stores its only one; 223
    // holds the Y radius.
    case 222: FRadiusX = Item.AsDouble(); break;
    case 223: FRadiusY = Item.AsDouble(); break;
    default: break;
  }
}

bool TElpArc::SplitAt(const TDoublePoint& P, TFigureList& List) {
  if (!OnOutline(P)) return false;
  const TDoublePoint C = ReadPoint(1);
  // The split angle must be measured in the turned frame, like the start and end angles it is
  // paired with.
  const double A = FrameAngle(P);
  for (const auto& [S, E] : {std::pair{FStartAngle, A}, std::pair{A, FEndAngle}}) {
    auto Piece = TElpArc::Create(FPenWidth, C.x, C.y, FRadiusX, FRadiusY, S, E, FAngle2, FPenStyle, FPenColor,
                                 FBrushStyle, FBrushColor, FArcStyle, FLayer, 1, FDrawing);
    List.push_back(std::move(Piece));
  }
  return true;
}

bool TElpArc::IntersectSegment(const TDoublePoint& A, const TDoublePoint& B, TDoublePointArr& Points) {
  TDoublePoint P1, P2;
  int Count = 0;
  // The full turned ellipse is cut first, and AppendOnArc keeps only the hits on the drawn part.
  if (!SegmentEllipseIntersection(A, B, ReadPoint(1), FRadiusX, FRadiusY, FAngle2, P1, P2, Count, false))
    return false;
  return AppendOnArc(Count, P1, P2, Points);
}

std::unique_ptr<TFigure> TElpArc::MakeOffsetCopy(double Distance) {
  const double S = OffsetShrink(*this, Distance);
  // One amount is taken off both radii, and both must stay at zero or above. Radii 10 and 4 shrunk
  // by 5 give 5 and -1, so there is no copy.
  const double RX = FRadiusX - S, RY = FRadiusY - S;
  if (!(RX >= 0.0) || !(RY >= 0.0) || !std::isfinite(RX) || !std::isfinite(RY)) return nullptr;
  const TDoublePoint C = ReadPoint(1);
  auto A = TElpArc::Create(FPenWidth, C.x, C.y, RX, RY, FStartAngle, FEndAngle, FAngle2, FPenStyle, FPenColor,
                           FBrushStyle, FBrushColor, FArcStyle, FLayer, 1, FDrawing);
  A->FRowStyle = FRowStyle;
  return A;
}

}  // namespace orv

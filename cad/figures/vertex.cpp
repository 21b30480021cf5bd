/*
 * Implements four marking figures: a star at a point, a ringed cross, a set of dots and an angle
 * with its arc and label in degrees. A class object turns the finished rubber band into a new
 * permanent figure, taking only geometry from the band. The permanent flag then steers the
 * drawing: permanent figures are painted in copy mode, while bands and edit copies use XOR, where
 * a second identical pass removes the first. The dots and the angle keep their points as polylines
 * do and share the helpers for edit copies and grips.
 */
#include "cad/figures/vertex.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "cad/render/engine.h"
#include "cad/render/shapes.h"
#include "cad/figures/drawing_services.h"
#include "cad/figures/layer.h"
#include "foundation/geom/geometry.h"
#include "foundation/geom/number_text.h"

namespace orv {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr const char* kDegreeSign = "\xB0";  // the same byte in both code pages

// The pen mode of a figure: copy when it is in the drawing, XOR for bands and copies.
void SetDrawMode(TDLDrawEngine& Engine, const TFigure& F) { Engine.Canvas().Pen.Mode = F.FPermanent ? pmCopy : pmXor; }

// A pen colour as drawn: its own, the layer's pen colour for -255, silver when greyed.
TColor PenColorOf(const TFigure& F, std::uint8_t Greyed) {
  if (Greyed) return clSilver;
  // Grey has already won at this point. A figure without a layer falls through and returns its own
  // colour value, even when that is the by-layer one.
  if (F.FPenColor == kByLayerColor && F.FLayer) return F.FLayer->FPenColor;
  return F.FPenColor;
}

// The point set and the angle line are polylines in all but their drawing:
// their edit copy is a lime, unowned copy of their own class.
template <class T>
std::unique_ptr<TFigure> PolylineEditCopyAs(T& From) {
  auto C = ClonePolylineAs<T>(From);
  // Without a layer PenColorOf returns the copy's own lime, and the cleared permanent flag makes
  // SetDrawMode choose XOR.
  C->FLayer = nullptr;
  C->FDrawing = nullptr;
  C->FPermanent = 0;
  C->FPenColor = clLime;
  C->FPenWidth = 1;
  C->FPenStyle = 1;
  C->FActiveIndex = From.FActiveIndex;
  C->FCenter = From.FCenter;
  return C;
}

// Knot grips only; every grip's screen position is still kept for hit tests.
void DrawKnotGrips(TFigure& F, TDLDrawEngine& Engine, std::uint8_t Greyed) {
  for (TModPoint* G : F.FGrips) {
    if (G->FKind == gkKnot) F.DrawGrip(Engine, Greyed, *G);
    const TPoint Px = Engine.ToDevice(G->Point());
    // The flag picks which of the two stored positions is renewed, and the other keeps its last
    // value. This runs for undrawn grips as well, since a stale position would mislead a later hit
    // test.
    if (F.FAltGripView)
      G->FAltScreenPos = Px;
    else
      G->FScreenPos = Px;
  }
}


}  // namespace

// ===========================================================================
// TVertex

std::unique_ptr<TFigure> TVertexClass::CreateRubberBand(double X, double Y) const {
  // No layer, no drawing and a cleared permanent flag mark this as a band, so DrawFigure paints it
  // in XOR.
  return TVertex::Create(nullptr, X, Y, 0, nullptr);
}

std::unique_ptr<TFigure> TVertexClass::CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                            TFigure& RubberBand) const {
  // The band is only read; the permanent figure is a new object at the same point.
  const TDoublePoint P = RubberBand.ReadPoint(1);
  return TVertex::Create(Layer, P.x, P.y, 1, Drawing);
}

ORV_FIGURE_CLASS_OBJECT(TVertex, TVertexClass)

void TVertex::Install() { FigureClassList().Register(Class()); }

void TVertex::InitDefaults() {
  TFigure::InitDefaults();
  // Set after the base defaults so that the count of one stands.
  FPointCount = 1;
}

// A single click places the vertex, so step 1 already ends the tool.
bool TVertex::RubberBandClick(std::int32_t Step, double, double) { return Step == 1; }

std::unique_ptr<TFigure> TVertex::MakeEditCopy() {
  const TDoublePoint P = ReadPoint(1);
  auto C = TVertex::Create(nullptr, P.x, P.y, 0, nullptr);
  C->FCenter = FCenter;
  return C;
}

TGripMove TVertex::MoveGrip(TFigure& Target, const TGripDrag& Drag) {
  // The point is written to Target, not to this figure, and takes the drag position as it is.
  // WritePoint is used rather than SetBothPoints because only the current point is meant to move.
  Target.WritePoint(1, DoublePoint(Drag.X, Drag.Y));
  return TGripMove::Moved;
}

void TVertex::BuildGrips(TGripList& List) {
  const TDoublePoint P = ReadPoint(1);
  AddGripTo(List, gkVertex, 2, clBlue, P.x, P.y, 0);
}

// A bare point would give an empty box, so one unit is added on every side: a vertex at (10, 20)
// spans 9 to 11 by 19 to 21.
void TVertex::GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const {
  const TDoublePoint P = ReadPoint(1);
  MaxX = P.x + 1.0;
  MaxY = P.y + 1.0;
  MinX = P.x - 1.0;
  MinY = P.y - 1.0;
}

bool TVertex::HitTest(double X, double Y) {
  if (TFigure::HitTest(X, Y)) return true;
  const TDoublePoint P = ReadPoint(1);
  // The edges do not count: for a vertex at x = 10, X = 10.9 can hit but X = 11 cannot.
  return P.x - 1.0 < X && X < P.x + 1.0 && P.y - 1.0 < Y && Y < P.y + 1.0;
}

void TVertex::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  SetDrawMode(Engine, *this);
  const TDoublePoint P = ReadPoint(1);
  Engine.DrawColorDot(P, clBlue);
  // The star is always red (silver greyed); the figure's own pen colour is not used.
  const TColor Star = Greyed ? clSilver : clRed;
  auto Stroke = [&](double X1, double Y1, double X2, double Y2) {
    Engine.DrawArrowLine(Star, 1, X1, Y1, X2, Y2, 0, TRowStyle::rsNone, 0.0, 0.0);
  };
  // The four strokes cross at the point and end on the box that GetBounds returns. Longer arms
  // would need a larger box there and in HitTest.
  Stroke(P.x - 1, P.y, P.x + 1, P.y);
  Stroke(P.x, P.y - 1, P.x, P.y + 1);
  Stroke(P.x - 1, P.y - 1, P.x + 1, P.y + 1);
  Stroke(P.x + 1, P.y - 1, P.x - 1, P.y + 1);
}

std::unique_ptr<TFigure> TVertex::CloneFigure() {
  const TDoublePoint R = GetRefPoint(1);
  // The copy is made at the reference point and then given the current one, so the two stay
  // distinct if they differ. Unlike the edit copy, it keeps the layer, drawing and permanent flag.
  auto C = TVertex::Create(FLayer, R.x, R.y, FPermanent, FDrawing);
  C->WritePoint(1, ReadPoint(1));
  C->FAngle = FAngle;
  return C;
}

void TVertex::AddToVector(TVectorObjectList& List, const TDoublePoint& Origin) {
  const TDoublePoint P = ReadPoint(1);
  // Coordinates are stored relative to Origin: a vertex at (12, 7) with origin (10, 5) becomes a
  // dot at (2, 2). The star's strokes are not added.
  List.push_back(TVectorObject::CreateDot(DoublePoint(P.x - Origin.x, P.y - Origin.y)));
}

// ===========================================================================
// TCircleVertex

class TCircleVertexClass : public TFigureClassFor<TCircleVertex, TVertexClass> {
 public:
  // Overridden because the parent's version would make a plain TVertex from the band.
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override {
    const TDoublePoint P = RubberBand.ReadPoint(1);
    return TVertex::Create<TCircleVertex>(Layer, P.x, P.y, 1, Drawing);
  }
};

ORV_FIGURE_CLASS_OBJECT(TCircleVertex, TCircleVertexClass)

void TCircleVertex::Install() { FigureClassList().Register(Class()); }

void TCircleVertex::InitDefaults() {
  TVertex::InitDefaults();
  // These follow the parent's defaults so that they take precedence. Red is only a starting value
  // here, since DrawFigure uses the figure's pen colour, unlike the star.
  FRadius = kRadius;
  FRegionHitTest = 1;
  FPenColor = clRed;
}

std::unique_ptr<TFigure> TCircleVertex::MakeEditCopy() {
  const TDoublePoint P = ReadPoint(1);
  auto C = TVertex::Create<TCircleVertex>(nullptr, P.x, P.y, 0, nullptr);
  C->FRadius = FRadius;
  TDoublePoint Down;
  // When the editor reports a press, the copy is centred on it and the offset from the old centre
  // is handed to the editor. With the centre at (10, 10) and a press at (12, 11) the offset is (2,
  // 1), from which the old centre can be found again.
  if (FDrawing && FDrawing->EditorMouseDown(Down)) {
    FDrawing->SetEditorGrabOffset(Down.x - P.x, Down.y - P.y);
    C->SetBothPoints(1, DoublePoint(Down.x, Down.y));
  }
  // Replaces the red from InitDefaults so that the copy shows in lime.
  C->FPenColor = clLime;
  return C;
}

void TCircleVertex::BuildGrips(TGripList& List) {
  const TDoublePoint P = ReadPoint(1);
  AddGripTo(List, gkVertex, 0, clBlue, P.x, P.y, 0);
}

void TCircleVertex::GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const {
  const TDoublePoint P = ReadPoint(1);
  // The ticks reach one unit past the ring, so the box must as well: a radius of 3 gives 4 units
  // on each side.
  const double R = FRadius + 1.0;
  MaxX = P.x + R;
  MaxY = P.y + R;
  MinX = P.x - R;
  MinY = P.y - R;
}

void TCircleVertex::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  const TColor Colour = PenColorOf(*this, Greyed);
  SetDrawMode(Engine, *this);
  const TDoublePoint P = ReadPoint(1);
  const double R = FRadius;
  Engine.DrawCircleXY(Colour, FPenWidth, P.x, P.y, R, PenStyleFromIndex(FPenStyle), clBlack, bsClear, FRegion);
  auto Tick = [&](double X1, double Y1, double X2, double Y2) {
    Engine.DrawArrowLine(Colour, 1, X1, Y1, X2, Y2, 0, TRowStyle::rsNone, 0.0, 0.0);
  };
  // Each tick starts one unit from the centre and ends one unit outside the ring, leaving the
  // middle open. With the centre at (0, 0) and a radius of 3, the right-hand tick runs from x = 1
  // to x = 4.
  Tick(P.x - 1, P.y, P.x - R - 1, P.y);
  Tick(P.x + 1, P.y, P.x + R + 1, P.y);
  Tick(P.x, P.y - 1, P.x, P.y - R - 1);
  Tick(P.x, P.y + 1, P.x, P.y + R + 1);
}

std::unique_ptr<TFigure> TCircleVertex::CloneFigure() {
  const TDoublePoint R = GetRefPoint(1);
  auto C = TVertex::Create<TCircleVertex>(FLayer, R.x, R.y, FPermanent, FDrawing);
  C->WritePoint(1, ReadPoint(1));
  C->FAngle = FAngle;
  // A new figure starts with the default radius, so the actual one has to be copied.
  C->FRadius = FRadius;
  return C;
}

// ===========================================================================
// TPointSet

class TPointSetClass : public TPolylineToolClass<TPointSet> {
 public:
  // None below 3 band points; else the band's first count - 2 points.
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override {
    // Three band points leave one dot after the last two are dropped, which is enough here,
    // whereas a user polyline asks for four.
    if (RubberBand.FPointCount < 3) return nullptr;
    const bool Closed = DefaultsOf(Drawing).PLineClosed || TPolyline::BandClosed(RubberBand);
    return TPolyline::CreateFromBand<TPointSet>(RubberBand, RubberBand.FPointCount - 2, Closed, Layer, Drawing);
  }
};

ORV_FIGURE_CLASS_OBJECT(TPointSet, TPointSetClass)

void TPointSet::Install() { FigureClassList().Register(Class()); }

std::unique_ptr<TFigure> TPointSet::MakeEditCopy() { return PolylineEditCopyAs(*this); }

std::unique_ptr<TFigure> TPointSet::CloneFigure() { return ClonePolylineAs<TPointSet>(*this); }

void TPointSet::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  const TColor Colour = PenColorOf(*this, Greyed);
  SetDrawMode(Engine, *this);
  // The dots are drawn with a separate local region, so the figure's own FRegion is not touched.
  THitRegion None = THitRegion::MakeSuppressed();
  for (std::int32_t i = 1; i <= FPointCount; ++i)
    Engine.DrawCircle(ReadPoint(i), Colour, kDotRadius, 1, psSolid, Colour, bsSolid, None);
  // While a band or edit copy is shown, a lime marker tells the user that the last point lies
  // exactly on the first. There is no tolerance in this comparison.
  if (!FPermanent && FPointCount >= 3) {
    const TDoublePoint First = ReadPoint(1), Last = ReadPoint(FPointCount);
    if (Last.x == First.x && Last.y == First.y) Engine.DrawMarker(6, clLime, First.x, First.y, 0.0, 6.0, true);
  }
}

void TPointSet::DrawGrips(TDLDrawEngine& Engine, std::uint8_t Greyed) { DrawKnotGrips(*this, Engine, Greyed); }

// ===========================================================================
// TAngleLine

class TAngleLineClass : public TPolylineToolClass<TAngleLine> {
 public:
  // The band's first count - 1 points (the three clicked).
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override {
    // Whether the figure is closed depends on the band alone; the drawing's default for closed
    // polylines is not consulted, as it is for the point set.
    return TPolyline::CreateFromBand<TAngleLine>(RubberBand, RubberBand.FPointCount - 1,
                                                 TPolyline::BandClosed(RubberBand), Layer, Drawing);
  }
};

ORV_FIGURE_CLASS_OBJECT(TAngleLine, TAngleLineClass)

void TAngleLine::Install() { FigureClassList().Register(Class()); }

double TAngleLine::AngleDegrees() const {
  double A = std::fabs(VertexAngle(ReadPoint(1), ReadPoint(2), ReadPoint(3)));
  // An opening above pi is replaced by the other side of the angle: 270 degrees becomes 90.
  if (A > kPi) A = 2.0 * kPi - A;
  const double Degrees = A * 57.29577951308232;
  // Cuts to one decimal instead of rounding: 44.97 becomes 449.7, then 449, then 44.9.
  return std::trunc(Degrees * 10.0) / 10.0;
}

std::string TAngleLine::AngleLabel() const { return FormatGeneral(AngleDegrees()) + kDegreeSign; }

bool TAngleLine::RubberBandClick(std::int32_t Step, double X, double Y) {
  // The polyline's handler runs first on every click, so the third click is also processed before
  // the step ends the tool.
  const bool Done = TPolyline::RubberBandClick(Step, X, Y);
  return Done || Step == 3;
}

std::unique_ptr<TFigure> TAngleLine::MakeEditCopy() { return PolylineEditCopyAs(*this); }

std::unique_ptr<TFigure> TAngleLine::CloneFigure() { return ClonePolylineAs<TAngleLine>(*this); }

void TAngleLine::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  TPolyline::DrawFigure(Engine, Greyed);
  // Bands and edit copies show just the lines. The count check also protects the reads of points 1
  // to 3 below and in AngleDegrees.
  if (!FPermanent || FPointCount < 3) return;
  const TDoublePoint V = ReadPoint(2);
  double A1 = PointAngle(V, ReadPoint(1));
  double A2 = PointAngle(V, ReadPoint(3));
  // The arc spans the opening below pi.
  if (A1 > A2) {
    // The arc runs from A1 upwards to A2. Directions of 100 and 30 degrees are swapped to sweep
    // the 70 between them, while 170 and -170 stay as they are, because going up from 170 through
    // 180 already covers just 20.
    if (A1 - A2 < kPi) std::swap(A1, A2);
  } else if (A2 - A1 > kPi) {
    // With 10 and 350 degrees the upward way would cover 340, so the swap makes it start at 350
    // and pass zero to 10.
    std::swap(A1, A2);
  }
  // Arc and label in the colour the line itself is drawn in (the layer's for
  // -255, silver when greyed).
  TColor Pen = clBlack, Brush = clBlack;
  DrawColors(Greyed, Pen, Brush);
  THitRegion None = THitRegion::MakeSuppressed();
  TDoublePoint S, E;
  DrawArc(Engine, Pen, 1, V.x, V.y, kArcRadius, A1, A2, FPenStyle, FBrushColor, FBrushStyle, TArcStyle::asOpen, None,
          S, E, false, TRowStyle::rsBothSolid, 1.5, 0.7);
  // The label stands beyond the arc on the bisector, a little to the right.
  const double R = kArcRadius;
  const double B1 = PointAngle(V, ReadPoint(1)), B3 = PointAngle(V, ReadPoint(3));
  const TDoublePoint P1 = DoublePoint(V.x + R * std::cos(B1), V.y + R * std::sin(B1));
  const TDoublePoint P3 = DoublePoint(V.x + R * std::cos(B3), V.y + R * std::sin(B3));
  // The midpoint of the two arc ends lies on the bisector of the smaller opening without any care
  // for the wrap at zero. Averaging directions of 350 and 10 degrees would give 180, the wrong
  // side, while the midpoint gives 0.
  const TDoublePoint M = MidPoint(P1, P3);
  double Mid = PointAngle(V, M);
  // Opposite rays put the midpoint on the vertex, where it has no direction; the small tolerance
  // absorbs rounding.
  if (std::hypot(M.x - V.x, M.y - V.y) < 1e-9) {
    // A straight angle has no midpoint off the vertex: the arc's own middle.
    const double Sweep = A2 >= A1 ? A2 - A1 : A2 - A1 + 2.0 * kPi;
    // Adding a full turn when A2 is below A1 keeps the sweep positive. From 0 to 180 degrees the
    // middle is 90; from 180 to 0 the sweep is again 180 and the middle is 270.
    Mid = A1 + Sweep / 2.0;
  }
  // The anchor lies at the arc's radius along the bisector, moved 2.5 units in x: a bisector of 90
  // degrees gives (V.x + 2.5, V.y + R).
  const TDoublePoint L = DoublePoint(V.x + R * std::cos(Mid) + 2.5, V.y + R * std::sin(Mid));
  Engine.DrawCaption(L, Pen, AngleLabel(), "Tahoma", 2.0);
}

void TAngleLine::DrawGrips(TDLDrawEngine& Engine, std::uint8_t Greyed) { DrawKnotGrips(*this, Engine, Greyed); }

}  // namespace orv

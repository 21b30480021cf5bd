/*
 * Turns the rubber band of a base-class tool into a permanent user figure, copies such figures,
 * and offers their drawing and hit tests to the host. The class object passes the finished band to
 * the FromBand specialisation for its figure class, which reads the geometry from it, and then
 * stamps the tool's user key on the result. HostDrawsFigure and HostTestsFigure later hand that
 * key to the host, so a copy has to carry it too. Apart from the polyline, the clones start from
 * CopyOf and add whatever it does not cover.
 */
#include "cad/figures/user_figures.h"

#include "cad/render/engine.h"
#include "cad/figures/drawing_services.h"
#include "foundation/geom/geometry.h"

namespace orv {

namespace {


void SetPenAndBrush(TFigure& F, const TDrawingDefaults& D) {
  F.SetPenAndBrush(D.PenWidth, D.PenStyle, D.PenColor, D.BrushStyle, D.BrushColor);
}

// A user figure of class F from the rubber band its base class's tool drew.
template <class F>
std::unique_ptr<F> FromBand(IDrawingServices* Drawing, TLayer* Layer, TFigure& Band);

// The primary template has no body, so a class given to TUserFigureClass without its own
// specialisation does not build.
template <>
std::unique_ptr<TUserLine> FromBand(IDrawingServices* Drawing, TLayer* Layer, TFigure& Band) {
  const TDrawingDefaults D = DefaultsOf(Drawing);
  const TDoublePoint P1 = Band.ReadPoint(1), P2 = Band.ReadPoint(2);
  auto F = TLine::Create<TUserLine>(D.PenWidth, P1.x, P1.y, P2.x, P2.y, D.PenStyle, D.PenColor, 0, Layer, 1, Drawing);
  // TLine::Create takes no brush, so the defaults are applied once more to bring in the brush
  // style and colour.
  SetPenAndBrush(*F, D);
  return F;
}

template <>
std::unique_ptr<TUserRectangle> FromBand(IDrawingServices* Drawing, TLayer* Layer, TFigure& Band) {
  const TDrawingDefaults D = DefaultsOf(Drawing);
  // Only points 1 and 3 of the band are read; they go to Create as the two corners that span the
  // rectangle.
  const TDoublePoint P1 = Band.ReadPoint(1), P3 = Band.ReadPoint(3);
  return TRectangle::Create<TUserRectangle>(D.PenWidth, P1.x, P1.y, P3.x, P3.y, D.PenStyle, D.PenColor, D.BrushStyle,
                                            D.BrushColor, Layer, 1, Drawing);
}

template <>
std::unique_ptr<TUserVertex> FromBand(IDrawingServices* Drawing, TLayer* Layer, TFigure& Band) {
  const TDoublePoint P = Band.ReadPoint(1);
  auto F = TVertex::Create<TUserVertex>(Layer, P.x, P.y, 1, Drawing);
  SetPenAndBrush(*F, DefaultsOf(Drawing));
  return F;
}

template <>
std::unique_ptr<TUserCircle> FromBand(IDrawingServices* Drawing, TLayer* Layer, TFigure& Band) {
  auto F = NewFigure<TUserCircle>(Layer, 1, Drawing);
  // The defaults come first so that the centre, radius and pen set below are not overwritten.
  F->InitDefaults();
  F->SetBothPoints(1, Band.ReadPoint(1));
  F->FRadius = Band.FRadius;
  SetPenAndBrush(*F, DefaultsOf(Drawing));
  return F;
}

template <>
std::unique_ptr<TUserArc> FromBand(IDrawingServices* Drawing, TLayer* Layer, TFigure& Band) {
  // The angles are read through TArc, so a band of another class gives null; CreateFromRubberBand
  // checks for that before it sets the key.
  auto* Arc = dynamic_cast<TArc*>(&Band);
  if (!Arc) return nullptr;
  const TDrawingDefaults D = DefaultsOf(Drawing);
  auto F = NewFigure<TUserArc>(Layer, 1, Drawing);
  F->InitDefaults();
  const TDoublePoint C = Band.ReadPoint(1);
  // All three points start at the centre: with a centre of (5, 5) each becomes (5, 5). The shape
  // itself is carried by the radius and the two angles.
  for (std::int32_t i = 1; i <= 3; ++i) F->SetBothPoints(i, C);
  F->FRadius = Arc->FRadius;
  F->FStartAngle = Arc->FStartAngle;
  F->FEndAngle = Arc->FEndAngle;
  // The style comes from the drawing's defaults, not from the band.
  F->FArcStyle = D.ArcStyle;
  SetPenAndBrush(*F, D);
  return F;
}

template <>
std::unique_ptr<TUserEllipse> FromBand(IDrawingServices* Drawing, TLayer* Layer, TFigure& Band) {
  auto* Ellipse = dynamic_cast<TEllipse*>(&Band);
  if (!Ellipse) return nullptr;
  auto F = NewFigure<TUserEllipse>(Layer, 1, Drawing);
  F->InitDefaults();
  const TDoublePoint C = Band.ReadPoint(1);
  TDoublePoint A;
  // Point 2 is the end of the X radius, turned about the centre by the ellipse's angle. A centre
  // of (10, 5) with an X radius of 4 and angle 0 gives (14, 5).
  RotatePointAbout(C, DoublePoint(C.x + Ellipse->FRadiusX, C.y), A, Ellipse->FAngle2);
  A.z = 0.0;
  F->SetBothPoints(1, C);
  F->SetBothPoints(2, A);
  F->FRadiusX = Ellipse->FRadiusX;
  F->FRadiusY = Ellipse->FRadiusY;
  F->FAngle2 = Ellipse->FAngle2;
  SetPenAndBrush(*F, DefaultsOf(Drawing));
  return F;
}

template <>
std::unique_ptr<TUserPolyline> FromBand(IDrawingServices* Drawing, TLayer* Layer, TFigure& Band) {
  // Two fewer points than the band holds are passed on, so the smallest accepted band, with 4
  // points, leaves a line of 2.
  if (Band.FPointCount < 4) return nullptr;
  const bool Closed = DefaultsOf(Drawing).PLineClosed || TPolyline::BandClosed(Band);
  return TPolyline::CreateFromBand<TUserPolyline>(Band, Band.FPointCount - 2, Closed, Layer, Drawing);
}

// The class object of a user figure: its base class's tool, and a figure of
// the user class with the tool's user key made from the band.
template <class F, class Parent>
class TUserFigureClass : public TFigureClassFor<F, Parent> {
 public:
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override {
    std::unique_ptr<F> Figure = FromBand<F>(Drawing, Layer, RubberBand);
    // FromBand may return null, and without a drawing there is no tool to ask for a key.
    if (Figure && Drawing) Figure->FUserKey = Drawing->ToolUserKey();
    return Figure;
  }
};

// A copy of a user figure of class F: pen and brush, layer, drawing, the
// permanent flag, points, angles, centre (not for a vertex), user key, and
// the size its base class's copy carries.
template <class F>
std::unique_ptr<F> CopyOf(const F& From, bool WithCentre) {
  auto C = NewFigure<F>(From.FLayer, From.FPermanent, From.FDrawing);
  C->InitDefaults();
  C->FPenWidth = From.FPenWidth;
  C->FPenStyle = From.FPenStyle;
  C->FPenColor = From.FPenColor;
  C->FRowStyle = From.FRowStyle;
  C->FBrushStyle = From.FBrushStyle;
  C->FBrushColor = From.FBrushColor;
  C->FPointCount = From.FPointCount;
  // Current and reference points are copied separately because they may differ; SetBothPoints
  // would make them equal.
  for (std::int32_t i = 1; i <= From.FPointCount; ++i) {
    C->WritePoint(i, From.ReadPoint(i));
    C->SetRefPoint(i, From.GetRefPoint(i));
  }
  C->FAngle = From.FAngle;
  // The flag guards the second angle as well as the centre, so a vertex copy keeps the defaults of
  // both.
  if (WithCentre) {
    C->FAngle2 = From.FAngle2;
    C->FCenter.x = From.FCenter.x;
    C->FCenter.y = From.FCenter.y;
  }
  C->FRadius = From.FRadius;
  C->FUserKey = From.FUserKey;
  return C;
}

}  // namespace

bool HostDrawsFigure(TFigure& Figure, TDLDrawEngine& Engine, std::uint8_t Greyed) {
  // Only a figure in a drawing goes to the host; the editor's bands and copies
  // may point at the drawing but are never permanent.
  if (!Figure.FDrawing || !Figure.FPermanent) return false;
  // Bands and edit copies switch this same canvas pen to XOR, so copy mode is set before the host
  // draws with it.
  Engine.Canvas().Pen.Mode = pmCopy;
  return Figure.FDrawing->DoUserDraw(Figure.FUserKey, &Engine.Canvas(), Greyed != 0, &Figure);
}

// The caller may read Answer only when the result is true; otherwise it runs the base class's own
// test.
bool HostTestsFigure(TFigure& Figure, double X, double Y, bool& Answer) {
  if (!Figure.FDrawing || !Figure.FPermanent) return false;
  return Figure.FDrawing->DoUserHitTest(Figure.FUserKey, &Figure, Answer, X, Y);
}

// Each user class is paired with its base class's tool class as parent, and only the step from
// band to final figure is replaced.
ORV_FIGURE_CLASS_OBJECT(TUserLine, TUserFigureClass<TUserLine, TLineClass>)
ORV_FIGURE_CLASS_OBJECT(TUserPolyline, TUserFigureClass<TUserPolyline, TPolylineClass>)
ORV_FIGURE_CLASS_OBJECT(TUserRectangle, TUserFigureClass<TUserRectangle, TRectangleClass>)
ORV_FIGURE_CLASS_OBJECT(TUserVertex, TUserFigureClass<TUserVertex, TVertexClass>)
ORV_FIGURE_CLASS_OBJECT(TUserCircle, TUserFigureClass<TUserCircle, TCircleClass>)
ORV_FIGURE_CLASS_OBJECT(TUserArc, TUserFigureClass<TUserArc, TArcClass>)
ORV_FIGURE_CLASS_OBJECT(TUserEllipse, TUserFigureClass<TUserEllipse, TEllipseClass>)

std::unique_ptr<TFigure> TUserLine::CloneFigure() {
  auto C = CopyOf(*this, true);
  C->FArrowSize1 = FArrowSize1;
  C->FArrowSize2 = FArrowSize2;
  return C;
}

std::unique_ptr<TFigure> TUserPolyline::CloneFigure() {
  auto C = ClonePolylineAs<TUserPolyline>(*this);
  // This clone does not go through CopyOf, so the user key is set here; the host is asked by that
  // key.
  C->FUserKey = FUserKey;
  return C;
}

std::unique_ptr<TFigure> TUserRectangle::CloneFigure() { return CopyOf(*this, true); }

std::unique_ptr<TFigure> TUserVertex::CloneFigure() { return CopyOf(*this, false); }

std::unique_ptr<TFigure> TUserCircle::CloneFigure() { return CopyOf(*this, true); }

std::unique_ptr<TFigure> TUserArc::CloneFigure() {
  auto C = CopyOf(*this, true);
  C->FStartAngle = FStartAngle;
  C->FEndAngle = FEndAngle;
  C->FArcStyle = FArcStyle;
  return C;
}

std::unique_ptr<TFigure> TUserEllipse::CloneFigure() {
  // Passing true also brings over FAngle2, the tilt of the ellipse, so only the two radii are left
  // to copy.
  auto C = CopyOf(*this, true);
  C->FRadiusX = FRadiusX;
  C->FRadiusY = FRadiusY;
  return C;
}

}  // namespace orv

#include "cad/figures/freehand.h"

#include <cmath>
#include <numbers>

#include "cad/render/engine.h"
#include "cad/render/shapes.h"
#include "cad/figures/drawing_services.h"
#include "cad/figures/layer.h"
#include "foundation/geom/geometry.h"

namespace orv {

namespace {

constexpr double kPi = std::numbers::pi;
// The trace counts as having left its start beyond this distance in x or y...
constexpr double kLeaveDistance = 5.0;
// ...and, after that, closes onto it within this one.
constexpr double kReturnDistance = 3.0;

}  // namespace

// ===========================================================================
// TFreeHand

class TFreeHandClass : public TFigureClassFor<TFreeHand, TPolylineClass> {
 public:
  // A trace of one counted point at (X, Y). Inserting it makes a TPolyline
  // (the polyline class's own rule: none below 4 points).
  std::unique_ptr<TFigure> CreateRubberBand(double X, double Y) const override {
    auto F = TPolyline::CreateBand<TFreeHand>(X, Y);
    F->FPointCount = 1;  // the press point only; the moves add the rest
    return F;
  }
};

ORV_FIGURE_CLASS_OBJECT(TFreeHand, TFreeHandClass)

void TFreeHand::Install() { FigureClassList().Register(Class()); }

void TFreeHand::RubberBandMove(std::int32_t, double X, double Y) {
  const TDoublePoint Start = ReadPoint(1);
  const double DX = std::fabs(Start.x - X);
  const double DY = std::fabs(Start.y - Y);
  // A moved-in string rather than assigning the literal: gcc 12 at -O2 warns
  // falsely (-Wrestrict) on the inlined in-place copy of a short literal.
  if (DX > kLeaveDistance || DY > kLeaveDistance) FCaption = std::string(kLeftStart);
  if (FCaption == kLeftStart && FPointCount > 2 && DX < kReturnDistance && DY < kReturnDistance) {
    X = Start.x;
    Y = Start.y;
  }
  if (FPointCount > 0) {
    const TDoublePoint Last = ReadPoint(FPointCount);
    if (ValuesClose(Last.x, X) && ValuesClose(Last.y, Y)) return;
  }
  ++FPointCount;
  WritePoint(FPointCount, DoublePoint(X, Y));
}

bool TFreeHand::RubberBandClick(std::int32_t Step, double, double) {
  if (Step < 2) return false;
  FCaption.clear();
  return true;
}

// ===========================================================================
// THellical

class THellicalClass : public TFigureClassFor<THellical, TShapeKindClass<1>> {
 public:
  // A coil from the band's point 1 to its point 2 with the drawing's defaults.
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override {
    const TDrawingDefaults D = DefaultsOf(Drawing);
    const TDoublePoint P1 = RubberBand.ReadPoint(1), P2 = RubberBand.ReadPoint(2);
    return THellical::Create(D.PenWidth, P1.x, P1.y, P2.x, P2.y, D.PenStyle, D.PenColor,
                             static_cast<std::int32_t>(D.RowStyle), Layer, 1, Drawing);
  }
};

ORV_FIGURE_CLASS_OBJECT(THellical, THellicalClass)

void THellical::Install() { FigureClassList().Register(Class()); }

std::unique_ptr<THellical> THellical::Create(std::int32_t PenWidth, double X1, double Y1, double X2, double Y2,
                                             std::int32_t PenStyle, TColor PenColor, std::int32_t RowStyle,
                                             TLayer* Layer, std::uint8_t Permanent, IDrawingServices* Drawing) {
  auto H = NewFigure<THellical>(Layer, Permanent, Drawing);
  H->InitDefaults();
  H->FRowStyle = RowStyle;
  H->SetBothPoints(1, DoublePoint(X1, Y1));
  H->SetBothPoints(2, DoublePoint(X2, Y2));
  H->SetPen(PenWidth, PenStyle, PenColor);
  return H;
}

void THellical::InitDefaults() {
  TFigure::InitDefaults();
  FPointCount = 2;
  FTurns = kTurns;
}


void THellical::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  TColor Colour = FPenColor;
  if (Colour == kByLayerColor && FLayer) Colour = FLayer->FPenColor;
  if (Greyed) Colour = clSilver;
  Engine.Canvas().Pen.Mode = FPermanent ? pmCopy : pmXor;
  const TDoublePoint P1 = ReadPoint(1);
  const double D = PointDistance(P1, ReadPoint(2), true);
  const double CX = P1.x + D / 2.0;
  // The coil is never picked by a click, so it keeps no region.
  THitRegion None = THitRegion::MakeSuppressed();
  TDoublePoint S, E;
  auto Half = [&](double X, double Y, double R, double From, double To) {
    DrawArc(Engine, Colour, FPenWidth, X, Y, R, From, To, FPenStyle, clBlack, bsClear, TArcStyle::asOpen, None, S, E,
            FPathMember != 0, TRowStyle::rsNone, 0.0, 0.0);
  };
  for (std::int32_t i = 1; i <= FTurns; ++i) Half(CX, P1.y, (2.0 * (i - 1) * D + D) / 2.0, kPi, 2.0 * kPi);
  for (std::int32_t i = 1; i <= FTurns - 1; ++i) Half(P1.x, P1.y, i * D, 0.0, kPi);
}

TGripMove THellical::MoveGrip(TFigure& Target, const TGripDrag& Drag) {
  if (!Drag.Grip || Drag.Grip->FIndex < 1 || Drag.Grip->FIndex > FPointCount) return TGripMove::Refused;
  Target.WritePoint(Drag.Grip->FIndex, DoublePoint(Drag.X, Drag.Y));
  return TGripMove::Moved;
}

}  // namespace orv

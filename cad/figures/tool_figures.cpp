/*
 * Turns mouse clicks into commands on the drawing: a temporary figure gathers points, draws itself
 * as a rubber band and at the end hands its geometry to the drawing services. The class object
 * creates the figure with its points at the first click, RubberBandMove shifts the pending points,
 * RubberBandClick fixes them and returns true on the last one, and CreateFromRubberBand then calls
 * RunCommand. Click steps run one ahead of move steps, so click 2 settles what move step 1 was
 * previewing. The two methods of a tool must therefore change together.
 */
#include "cad/figures/tool_figures.h"

#include <cmath>
#include <numbers>
#include <type_traits>

#include "cad/render/engine.h"
#include "cad/figures/drawing_services.h"
#include "foundation/geom/geometry.h"

namespace orv {

namespace {

constexpr double kPi = std::numbers::pi;
// Half the length of the ticks of the array and calibration bars, world units.
constexpr double kTickHalf = 3.0;
// The calibration bar's end ticks reach this far to either side of it.
constexpr double kCalibrationTick = 4.0;
// Counts of the rectangular array are taken at most this large: a step of a
// fraction of a pixel against a long extent would otherwise ask for copies
// (and ticks) by the million.
constexpr double kMaxArrayCount = 10000.0;

// The class object of a tool: its rubber band is a new tool figure with every
// point at the click, and finishing it runs the tool's command.
template <class F>
class TToolClass : public TFigureClassFor<F, TFigureClass> {
 public:
  // The branch is picked at compile time from the base class of F, so a new tool derived from
  // TRotate or TMove needs no change here; any other F gets a TArrayRect.
  std::unique_ptr<TFigure> CreateRubberBand(double X, double Y) const override {
    const TDoublePoint P = DoublePoint(X, Y);
    if constexpr (std::is_base_of_v<TRotate, F>)
      return TRotate::Create<F>(P, P, X, Y);
    else if constexpr (std::is_base_of_v<TMove, F>)
      return TMove::Create<F>(P, P);
    else
      return TArrayRect::Create(P, P, P, P, P);
  }
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* /*Layer*/,
                                                TFigure& RubberBand) const override {
    // The null result means there is no figure to keep: the command is the whole outcome. Without
    // a drawing, or with a band of another class, nothing runs.
    if (auto* tool = dynamic_cast<F*>(&RubberBand); tool && Drawing) tool->RunCommand(*Drawing);
    return nullptr;
  }
};

// Angle in (-pi, pi].
double Signed(double A) { return A > kPi ? A - 2.0 * kPi : A; }

// Pen of every tool figure: lime, width 1, XOR unless it is a stored figure.
void ToolPen(TDLDrawEngine& Engine, const TFigure& F) { Engine.Canvas().Pen.Mode = F.FPermanent ? pmCopy : pmXor; }

// Leaves the pen mode alone, so each DrawFigure calls ToolPen before its first line. In XOR mode,
// drawing the same line a second time removes it.
void ToolLine(TDLDrawEngine& Engine, const TDoublePoint& A, const TDoublePoint& B, int PenStyle) {
  Engine.DrawArrowLine(clLime, 1, A.x, A.y, B.x, B.y, PenStyle, TRowStyle::rsNone, 0.0, 0.0);
}

// Number of items along one axis, the original included, so the result is never below 1. Signs are
// dropped: a step of -10 and an extent of 30 give 4.
std::int32_t CountAlong(double Step, double Extent) {
  if (Step == 0.0) return 1;
  const double q = std::fabs(Extent) / std::fabs(Step);
  // A tiny step can overflow the quotient to infinity; this must be caught before the conversion
  // to an integer. A tie goes to the even number in the default rounding mode, so quotients 2.5
  // and 3.5 both give 4.
  if (!std::isfinite(q)) return 1;
  // The whole count is rounded: 1 + 3.5 gives 4.
  return static_cast<std::int32_t>(std::nearbyint(1.0 + std::min(q, kMaxArrayCount)));
}

}  // namespace

const char* CalibrationUnitName(std::uint8_t Unit) {
  static const char* const kNames[] = {"nm", "mm", "cm", "dm", "m", "km"};
  return Unit < 6 ? kNames[Unit] : "";
}

// ---------------------------------------------------------------------------
// TMove and its subclasses

ORV_FIGURE_CLASS_OBJECT(TMove, TToolClass<TMove>)
ORV_FIGURE_CLASS_OBJECT(TDuplicate, TToolClass<TDuplicate>)
ORV_FIGURE_CLASS_OBJECT(TDuplicateAsBezier, TToolClass<TDuplicateAsBezier>)
ORV_FIGURE_CLASS_OBJECT(TMirror, TToolClass<TMirror>)
ORV_FIGURE_CLASS_OBJECT(TKnife, TToolClass<TKnife>)
ORV_FIGURE_CLASS_OBJECT(TCalibrate, TToolClass<TCalibrate>)
ORV_FIGURE_CLASS_OBJECT(TRotate, TToolClass<TRotate>)
ORV_FIGURE_CLASS_OBJECT(TArrayPol, TToolClass<TArrayPol>)
ORV_FIGURE_CLASS_OBJECT(TArrayRect, TToolClass<TArrayRect>)


void TMove::DrawFigure(TDLDrawEngine& Engine, std::uint8_t /*Greyed*/) {
  ToolPen(Engine, *this);
  ToolLine(Engine, ReadPoint(1), ReadPoint(2), psDash);
}

// Only the difference of the two points counts: from (2, 3) to (7, 1) the selection moves by (5,
// -2).
void TMove::RunCommand(IDrawingServices& Drawing) {
  const TDoublePoint A = ReadPoint(1), B = ReadPoint(2);
  Drawing.MoveSelection(B.x - A.x, B.y - A.y);
}

void TDuplicate::RunCommand(IDrawingServices& Drawing) {
  const TDoublePoint A = ReadPoint(1), B = ReadPoint(2);
  Drawing.DuplicateSelection(B.x - A.x, B.y - A.y);
}

void TDuplicateAsBezier::RunCommand(IDrawingServices& Drawing) {
  const TDoublePoint A = ReadPoint(1), B = ReadPoint(2);
  Drawing.DuplicateAsBezier(B.x - A.x, B.y - A.y);
}

// Changes the caller's coordinates in place so that the line from point 1 follows the axis it is
// nearer to. With point 1 at (0, 0), a cursor at (5, 2) becomes (5, 0); equal distances give a
// vertical line.
void TMirror::Straighten(double& X, double& Y) const {
  if (!FStraight) return;
  const TDoublePoint A = ReadPoint(1);
  if (std::fabs(A.x - X) > std::fabs(A.y - Y))
    Y = A.y;  // a horizontal mirror line
  else
    X = A.x;  // a vertical one
}

void TMirror::RubberBandMove(std::int32_t Step, double X, double Y) {
  if (Step == 1) Straighten(X, Y);
  TMove::RubberBandMove(Step, X, Y);
}

// Straightens as the move does, so that the stored line is the one last previewed.
bool TMirror::RubberBandClick(std::int32_t Step, double X, double Y) {
  if (Step == 2) Straighten(X, Y);
  return TMove::RubberBandClick(Step, X, Y);
}

void TMirror::RunCommand(IDrawingServices& Drawing) {
  Drawing.MirrorSelection(ReadPoint(1), ReadPoint(2), (Drawing.LastMouseShift() & ssShift) != 0);
}

void TKnife::RunCommand(IDrawingServices& Drawing) { Drawing.KnifeCutSelection(ReadPoint(1), ReadPoint(2)); }

void TCalibrate::DrawFigure(TDLDrawEngine& Engine, std::uint8_t /*Greyed*/) {
  ToolPen(Engine, *this);
  const TDoublePoint A = ReadPoint(1), B = ReadPoint(2);
  ToolLine(Engine, A, B, psSolid);
  TDoublePoint A1, B1, A2, B2;
  // Offsetting the bar by the same distance to both sides gives two parallels; joining their
  // matching ends yields the end ticks.
  OffsetSegment(A, B, A1, B1, kCalibrationTick);
  OffsetSegment(A, B, A2, B2, -kCalibrationTick);
  ToolLine(Engine, A1, A2, psSolid);
  ToolLine(Engine, B1, B2, psSolid);
  // While both points coincide there is no length to label.
  if (SamePoint(A, B)) return;
  Engine.DrawXorLabel(MidPoint(A, B), clLime, std::string("1 ") + CalibrationUnitName(CalibrationUnit), "Tahoma", 8);
}

void TCalibrate::RunCommand(IDrawingServices& Drawing) {
  Drawing.CalibrateLayer(ReadPoint(1), ReadPoint(2), CalibrationUnit);
}

// ---------------------------------------------------------------------------
// TRotate and TArrayPol

double TRotate::RotationAngle() const {
  // Both directions are folded to signed angles in radians before subtracting, so a turn across
  // the zero direction stays small: from 350 to 10 degrees gives 10 - (-10) = 20.
  const TDoublePoint C = ReadPoint(1);
  return Signed(PointAngle(C, ReadPoint(3))) - Signed(PointAngle(C, ReadPoint(2)));
}

void TRotate::RubberBandMove(std::int32_t Step, double X, double Y) {
  if (Step == 1) WritePoint(2, DoublePoint(X, Y));
  if (Step == 2) WritePoint(3, DoublePoint(X, Y));
}

// Point 1, the centre, is already set when the band is created, so two further clicks complete the
// tool.
bool TRotate::RubberBandClick(std::int32_t Step, double X, double Y) {
  if (Step == 2) WritePoint(2, DoublePoint(X, Y));
  if (Step != 3) return false;
  WritePoint(3, DoublePoint(X, Y));
  return true;
}

void TRotate::DrawFigure(TDLDrawEngine& Engine, std::uint8_t /*Greyed*/) {
  ToolPen(Engine, *this);
  ToolLine(Engine, ReadPoint(1), ReadPoint(2), psDash);
  ToolLine(Engine, ReadPoint(1), ReadPoint(3), psDash);
}

void TRotate::RunCommand(IDrawingServices& Drawing) { Drawing.RotateSelection(ReadPoint(1), RotationAngle()); }

void TArrayPol::RunCommand(IDrawingServices& Drawing) {
  Drawing.ArrayPolarSelection(ReadPoint(1), RotationAngle());
}

// ---------------------------------------------------------------------------
// TArrayRect

std::unique_ptr<TArrayRect> TArrayRect::Create(const TDoublePoint& P1, const TDoublePoint& P2, const TDoublePoint& P3,
                                               const TDoublePoint& P4, const TDoublePoint& P5) {
  std::unique_ptr<TArrayRect> f = NewFigure<TArrayRect>(nullptr, 0, nullptr);
  f->InitDefaults();
  f->FPointCount = 5;
  f->FitPointArrays();
  // Point 1 is the origin, 2 and 3 give the column and row steps, 4 and 5 the column and row
  // extents. Point numbers start at 1, array indexes at 0.
  const TDoublePoint P[5] = {P1, P2, P3, P4, P5};
  for (std::int32_t i = 0; i < 5; ++i) f->SetBothPoints(i + 1, P[i]);
  return f;
}

std::int32_t TArrayRect::Columns() const { return CountAlong(ReadPoint(2).x - ReadPoint(1).x, ReadPoint(4).x - ReadPoint(1).x); }

std::int32_t TArrayRect::Rows() const { return CountAlong(ReadPoint(3).y - ReadPoint(1).y, ReadPoint(5).y - ReadPoint(1).y); }

// While a step is being chosen its extent point follows it, so the preview shows two columns or
// rows. Steps 3 and 4 then stretch the extents alone.
void TArrayRect::RubberBandMove(std::int32_t Step, double X, double Y) {
  const TDoublePoint P = DoublePoint(X, Y);
  switch (Step) {
    case 1:
      WritePoint(2, P);
      WritePoint(4, P);
      break;
    case 2:
      WritePoint(3, P);
      WritePoint(5, P);
      break;
    case 3: WritePoint(4, P); break;
    case 4: WritePoint(5, P); break;
    default: break;
  }
}

bool TArrayRect::RubberBandClick(std::int32_t Step, double X, double Y) {
  // A click puts the points the moves before it showed.
  if (Step >= 2 && Step <= 5) TArrayRect::RubberBandMove(Step - 1, X, Y);
  return Step == 5;
}

void TArrayRect::DrawFigure(TDLDrawEngine& Engine, std::uint8_t /*Greyed*/) {
  ToolPen(Engine, *this);
  const TDoublePoint P1 = ReadPoint(1), P4 = ReadPoint(4), P5 = ReadPoint(5);
  ToolLine(Engine, P1, DoublePoint(P4.x, P1.y), psSolid);
  ToolLine(Engine, P1, DoublePoint(P1.x, P5.y), psSolid);
  // Ticks mark the copies, not the origin. With P1.x = 0, dx = 10 and P4.x = 35 there are 4
  // columns and ticks at 10, 20 and 30. The sign of the step sets their direction.
  const double dx = ReadPoint(2).x - P1.x;
  const double dy = ReadPoint(3).y - P1.y;
  if (dx != 0.0)
    for (std::int32_t i = 1; i < Columns(); ++i) {
      const double x = P1.x + i * dx;
      ToolLine(Engine, DoublePoint(x, P1.y - kTickHalf), DoublePoint(x, P1.y + kTickHalf), psSolid);
    }
  if (dy != 0.0)
    for (std::int32_t i = 1; i < Rows(); ++i) {
      const double y = P1.y + i * dy;
      ToolLine(Engine, DoublePoint(P1.x - kTickHalf, y), DoublePoint(P1.x + kTickHalf, y), psSolid);
    }
}

void TArrayRect::RunCommand(IDrawingServices& Drawing) {
  // The steps keep their sign here, although the counts ignore it, and only the x of point 2 and
  // the y of point 3 are used.
  Drawing.ArrayRectSelection(Columns(), Rows(), ReadPoint(2).x - ReadPoint(1).x, ReadPoint(3).y - ReadPoint(1).y);
}

}  // namespace orv

#include "app/section/slice_figure.h"

#include <cmath>
#include <numbers>

#include "analysis/slice.h"
#include "cad/base/render/color_text.h"
#include "cad/base/render/engine.h"
#include "cad/figures/drawing_services.h"

namespace orv {

namespace {

constexpr const char* kNumberFont = "Tahoma";
constexpr double kNumberHeight = 2.5;  // drawing units

// Slices drawn with the polyline tool are plain green outlines: no number, no values.
class TSliceFigureClass : public TFigureClassFor<TSliceFigure, TPolylineClass> {
 public:
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override {
    const TDoublePointArr points = BandVertices(RubberBand);
    if (points.size() < 2) return nullptr;
    return TPolyline::Create<TSliceFigure>(points, 1, psSolid, clGreen, bsClear, clInfoBk, 0, false, Layer, 1,
                                           Drawing);
  }
};

}  // namespace

ORV_FIGURE_CLASS_OBJECT(TSliceFigure, TSliceFigureClass)

void TSliceFigure::AssignSlice(const TSlice& Slice) {
  FCentroid = Slice.FCentroid;
  FWeight = Slice.FWeight;
  FAlpha = Slice.FAlpha;
  FPhi = Slice.FPhi;
  FCohesion = Slice.FCohesion;
  FWidth = Slice.FWidth;
  FHeight = Slice.FHeight;
  FPoreForce = Slice.FPoreForce;
  FPondedForce = Slice.FPondedForce;
  FPressureHead = Slice.FPressureHead;
  const double omega = static_cast<double>(Slice.FLoadAngle) * std::numbers::pi / 180.0;
  FVerticalLoad = static_cast<float>(static_cast<double>(Slice.FLoad) * std::cos(omega));
  FHorizontalLoad = static_cast<float>(static_cast<double>(Slice.FLoad) * std::sin(omega));
}

void TSliceFigure::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  TSectionPolyline::DrawFigure(Engine, Greyed);
  if (FSliceNumber == 0) return;
  TSectionFont font(Engine, kNumberFont, kNumberHeight, 0, true);
  if (font.PixelHeight() <= 0) return;
  TCanvas& canvas = Engine.Canvas();
  const TBkMode mode = canvas.BkMode;
  canvas.BkMode = bkTransparent;
  canvas.Font.Color = Greyed ? clSilver : clBlack;
  const std::string text = std::to_string(FSliceNumber);
  const TSize extent = canvas.TextExtent(std::string_view(text));
  const TPoint at = Engine.ToDevice(FCentroid);
  canvas.TextOut(at.x - extent.cx / 2, at.y - extent.cy / 2, std::string_view(text));
  canvas.BkMode = mode;
}

void TSliceFigure::DrawGrips(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  if (GripsHidden()) return;
  const std::int32_t penWidth = FPenWidth;
  const std::int32_t brushStyle = FBrushStyle;
  const TColor brushColor = FBrushColor;
  FPenWidth = (penWidth < 0 ? 0 : penWidth) + 2;
  FBrushStyle = bsSolid;
  FBrushColor = clYellow;
  DrawFigure(Engine, Greyed);
  FPenWidth = penWidth;
  FBrushStyle = brushStyle;
  FBrushColor = brushColor;
}

std::unique_ptr<TSliceFigure> MakeResultSliceFigure(const TSlice& Slice, std::int32_t Number,
                                                    const TDoublePointArr& Outline, TLayer* Layer,
                                                    IDrawingServices* Drawing) {
  auto f = TPolyline::Create<TSliceFigure>(Outline, 0, psSolid, clBlack, bsFDiagonal, clSilver, 0, true, Layer, 1,
                                           Drawing);
  f->FLockMove = 1;
  f->FLockEdit = 1;
  f->FSliceNumber = Number;
  f->AssignSlice(Slice);
  return f;
}

}  // namespace orv

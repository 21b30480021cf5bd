/*
 * Draws one slice of the section and keeps its numbers with the figure. Slices come from two
 * places: the polyline tool, which makes a plain outline, and MakeResultSliceFigure, which copies
 * an analysis slice's values and locks the figure. Painting adds the slice number at the centroid
 * when it is not 0, and WriteRecord stores the values when the figure holds results. Reading
 * clears the values first, then refills them tag by tag and sets the locks again.
 */
#include "app/section/slice_figure.h"

#include <cmath>
#include <numbers>

#include "analysis/slices/slice.h"
#include "cad/render/color_text.h"
#include "cad/render/engine.h"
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
    // BandVertices drops the band's first and last points, so a band of three points leaves one
    // vertex and makes no figure, while four points leave two and do.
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
  // The load angle is in degrees from the vertical: a load of 10 at 30 degrees gives about 8.66
  // vertical and 5 horizontal, and at 0 degrees it is all vertical.
  const double omega = static_cast<double>(Slice.FLoadAngle) * std::numbers::pi / 180.0;
  FVerticalLoad = static_cast<float>(static_cast<double>(Slice.FLoad) * std::cos(omega));
  FHorizontalLoad = static_cast<float>(static_cast<double>(Slice.FLoad) * std::sin(omega));
}

void TSliceFigure::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  TSectionPolyline::DrawFigure(Engine, Greyed);
  if (FSliceNumber == 0) return;
  TSectionFont font(Engine, kNumberFont, kNumberHeight, 0, true);
  // The pixel height is cut, not rounded, so 0.9 pixel becomes 0 and the number is left out when
  // the drawing is zoomed far out.
  if (font.PixelHeight() <= 0) return;
  TCanvas& canvas = Engine.Canvas();
  const TBkMode mode = canvas.BkMode;
  canvas.BkMode = bkTransparent;
  canvas.Font.Color = Greyed ? clSilver : clBlack;
  const std::string text = std::to_string(FSliceNumber);
  const TSize extent = canvas.TextExtent(std::string_view(text));
  const TPoint at = Engine.ToDevice(FCentroid);
  // Centres the text on the centroid: an extent of 12 by 10 at device point (100, 50) starts at
  // (94, 45).
  canvas.TextOut(at.x - extent.cx / 2, at.y - extent.cy / 2, std::string_view(text));
  canvas.BkMode = mode;
}

void TSliceFigure::DrawGrips(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  if (GripsHidden()) return;
  // DrawFigure paints from the figure's own fields, so the highlight swaps them for one call and
  // must put them back, or the yellow fill would stay with the figure. A pen width of 3 is drawn
  // as 5; a negative one counts as 0 and is drawn as 2.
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

namespace {

// The stored values of a slice figure, in the order they are written.
struct TSliceField {
  std::uint8_t Tag;
  float TSliceFigure::*Value;
};
// WriteRecord, ReadTags and ApplyTag all walk this table, so a float value added here is stored,
// cleared and read back without further code. The number and the centroid are handled apart
// because they are not float members.
constexpr TSliceField kSliceFields[] = {
    {TSliceFigure::tagWeight, &TSliceFigure::FWeight},
    {TSliceFigure::tagAlpha, &TSliceFigure::FAlpha},
    {TSliceFigure::tagPhi, &TSliceFigure::FPhi},
    {TSliceFigure::tagCohesion, &TSliceFigure::FCohesion},
    {TSliceFigure::tagWidth, &TSliceFigure::FWidth},
    {TSliceFigure::tagHeight, &TSliceFigure::FHeight},
    {TSliceFigure::tagVerticalLoad, &TSliceFigure::FVerticalLoad},
    {TSliceFigure::tagHorizontalLoad, &TSliceFigure::FHorizontalLoad},
    {TSliceFigure::tagPoreForce, &TSliceFigure::FPoreForce},
    {TSliceFigure::tagPondedForce, &TSliceFigure::FPondedForce},
    {TSliceFigure::tagPressureHead, &TSliceFigure::FPressureHead},
};

}  // namespace

void TSliceFigure::WriteRecord(TMemoryStream& Stream) {
  TSectionPolyline::WriteRecord(Stream);
  // A slice without results ends with the base record, so its stored form has none of the slice
  // tags.
  if (!HoldsResults()) return;
  WriteSectionInt(Stream, tagNumber, FSliceNumber);
  for (const TSliceField& f : kSliceFields) WriteSectionReal(Stream, f.Tag, this->*f.Value);
  WriteSectionReal(Stream, tagCentroidX, FCentroid.x);
  WriteSectionReal(Stream, tagCentroidY, FCentroid.y);
}

void TSliceFigure::ReadTags(TByteReader& Stream) {
  // Clearing must come before the base call reads the tags: a record without slice tags then
  // leaves zeros and not the figure's earlier values.
  FSliceNumber = 0;
  for (const TSliceField& f : kSliceFields) this->*f.Value = 0.0f;
  FCentroid = TDoublePoint{};
  TSectionPolyline::ReadTags(Stream);
}

void TSliceFigure::ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) {
  TSectionPolyline::ApplyTag(Tag, Item);
  // A text that is no number leaves its value as it was.
  if (Tag == tagNumber) {
    ReadSectionInt(Item, FSliceNumber);
    // A result's slice is locked against moving and grip editing, as the
    // command made it (the figure record does not keep the locks).
    if (HoldsResults()) FLockMove = FLockEdit = 1;
  } else if (Tag == tagCentroidX) {
    ReadSectionReal(Item, FCentroid.x);
  } else if (Tag == tagCentroidY) {
    ReadSectionReal(Item, FCentroid.y);
  } else {
    for (const TSliceField& f : kSliceFields)
      if (f.Tag == Tag) ReadSectionReal(Item, this->*f.Value);
  }
}

std::unique_ptr<TSliceFigure> MakeResultSliceFigure(const TSlice& Slice, std::int32_t Number,
                                                    const TDoublePointArr& Outline, TLayer* Layer,
                                                    IDrawingServices* Drawing) {
  auto f = TPolyline::Create<TSliceFigure>(Outline, 0, psSolid, clBlack, bsFDiagonal, clSilver, 0, true, Layer, 1,
                                           Drawing);
  // The record does not keep these locks, so ApplyTag sets the same two again when it reads the
  // number; a change here needs the same change there.
  f->FLockMove = 1;
  f->FLockEdit = 1;
  // AssignSlice does not set the number, and with 0 here DrawFigure would paint the outline alone.
  f->FSliceNumber = Number;
  f->AssignSlice(Slice);
  return f;
}

}  // namespace orv

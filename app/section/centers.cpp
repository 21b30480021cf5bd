/*
 * Turns a dragged rectangle into a grid figure once the host's dialog is confirmed, then draws,
 * edits and stores it. Five values (two interval counts, the coordinates switch, the font name and
 * its height) are the state that the dialog, painting and the record share. Painting starts with
 * the base rectangle, lays ticks over the four sides in the pen colour DrawFigure has set, and
 * ends with the corner labels. WriteRecord and ApplyTag must agree on tags and payload kinds, or a
 * grid read back loses values.
 */
#include "app/section/centers.h"

#include <cmath>

#include "analysis/section/geometry.h"
#include "app/section/section_kinds.h"
#include "cad/render/engine.h"
#include "cad/figures/drawing_services.h"
#include "cad/figures/layer.h"
#include "foundation/geom/geometry.h"
#include "foundation/geom/map_scale.h"
#include "foundation/geom/number_text.h"

namespace orv {

namespace {

// Where a corner label starts, in label heights below (+) or above (-) its corner.
constexpr double kBelow = 0.35;
// TextOut places the top of the text, so a label above its corner has to rise by more than its own
// height: text 20 pixels high goes up 25 at 1.25, which leaves 5 clear.
constexpr double kAboveLower = 1.25;
constexpr double kAboveUpper = 1.35;

class TCentersClass : public TFigureClassFor<TCenters, TRectangleClass> {
 public:
  // Gives null without a host or when the dialog is cancelled; nothing has been created by then.
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override {
    TGridProperties values;
    ISectionHost* host = SectionHostOf(Drawing);
    const bool confirmed = host && host->AskGridProperties(values);
    // The tool ends after one grid, whatever the answer.
    ReturnToSelectTool(Drawing);
    if (!confirmed) return nullptr;
    // Without a drawing, the default-constructed pen and brush values are used.
    TDrawingDefaults d;
    if (Drawing) d = Drawing->Defaults();
    // Two opposite corners are enough to fix the rectangle, so corners 2 and 4 are not read.
    const TDoublePoint p1 = RubberBand.ReadPoint(1), p3 = RubberBand.ReadPoint(3);
    auto grid = TRectangle::Create<TCenters>(d.PenWidth, p1.x, p1.y, p3.x, p3.y, d.PenStyle, clNavy, d.BrushStyle,
                                             d.BrushColor, Layer, 1, Drawing);
    grid->SetProperties(values);
    grid->FCaption = kKindCenters;
    return grid;
  }
};

// In the registry from the start: drawings read before any window registers
// the section classes still know their grids.
[[maybe_unused]] const bool kRegistered = (FigureClassList().Register(TCenters::Class()), true);

}  // namespace

ORV_FIGURE_CLASS_OBJECT(TCenters, TCentersClass)

TGridProperties TCenters::Properties() const {
  // The braces fill by position, so this order has to follow the members of TGridProperties;
  // swapping the two interval counts would still compile.
  return {FXIntervals, FYIntervals, FShowCoords, FFontName, FFontHeight};
}

// Copies without checking ranges; TickFractions copes with counts that are zero, negative or very
// large. Keeping the old values for undo is left to the caller, as in EditFigure.
void TCenters::SetProperties(const TGridProperties& Values) {
  FXIntervals = Values.FXIntervals;
  FYIntervals = Values.FYIntervals;
  FShowCoords = Values.FShowCoords;
  FFontName = Values.FFontName;
  FFontHeight = Values.FFontHeight;
}

void TCenters::InitDefaults() {
  TRectangle::InitDefaults();
  FShowCoords = true;
  FXIntervals = 0;
  FYIntervals = 0;
  FFontName = "Tahoma";
  FFontHeight = 3.0;
}

bool TCenters::EditFigure() {
  ISectionHost* host = SectionHostOf(FDrawing);
  // The dialog works on a copy, so cancelling leaves the figure as it was.
  TGridProperties values = Properties();
  if (!host || !host->AskGridProperties(values)) return false;
  // Has to come before SetProperties, while the figure still holds its old values.
  host->BeforeFigureEdit(*this);
  SetProperties(values);
  return true;
}

bool TCenters::HitTest(double X, double Y) {
  if (TRectangle::HitTest(X, Y)) return true;
  // Corners 1 to 4 in this order run round the outline; another order could make the polygon cross
  // itself.
  return ageom::PointInsidePolygon({ReadPoint(1), ReadPoint(2), ReadPoint(3), ReadPoint(4)}, X, Y);
}

std::unique_ptr<TFigure> TCenters::CloneFigure() { return CloneByRecord(*this); }

std::vector<double> TCenters::TickFractions(std::int32_t Intervals) {
  if (Intervals <= 0) return {0.0};
  // 100000 intervals still give 100001 ticks; one more interval drops to the two ends.
  if (Intervals > kMaxDrawnIntervals) return {0.0, 1.0};
  std::vector<double> out;
  out.reserve(static_cast<std::size_t>(Intervals) + 1);
  // Dividing k afresh, instead of adding up a step, avoids accumulated rounding and ends on
  // exactly 1. Four intervals give 0, 0.25, 0.5, 0.75 and 1.
  for (std::int32_t k = 0; k <= Intervals; ++k) out.push_back(static_cast<double>(k) / Intervals);
  return out;
}

void TCenters::DrawTicks(TDLDrawEngine& Engine, const TDoublePoint& From, const TDoublePoint& To,
                         std::int32_t Intervals) {
  // The side and its ticks take the colour of the current pen, so DrawFigure must call SetPen
  // before this method.
  const TColor colour = Engine.Canvas().Pen.Color;
  Engine.DrawArrowLine(colour, FPenWidth, From.x, From.y, To.x, To.y, FPenStyle, TRowStyle::rsNone, 0.0, 0.0);
  if (SamePoint(From, To)) return;  // a side of no length has no direction to tick across
  for (const double f : TickFractions(Intervals)) {
    TDoublePoint t, a, b;
    InterpolatePoint(From, To, t, f);
    // Half the tick goes to either side of the line: with kTickLength at 2, a and b lie one
    // drawing unit from t.
    OffsetPerpendicular(From, To, t, a, kTickLength / 2.0);
    OffsetPerpendicular(From, To, t, b, -kTickLength / 2.0);
    Engine.DrawArrowLine(colour, FPenWidth, a.x, a.y, b.x, b.y, FPenStyle, TRowStyle::rsNone, 0.0, 0.0);
  }
}

std::string TCenters::CornerLabel(std::int32_t I) const {
  const std::int32_t scale = FDrawing ? FDrawing->MapScale() : 50;
  const TDoublePoint p = ReadPoint(I);
  auto metres = [scale](double V) {
    const double m = UnitsToMetres(V, scale);
    // A coordinate that is not finite is shown as 0.00.
    return FormatFixed(std::isfinite(m) ? m : 0.0, 15, 2);
  };
  // Built up in place: "(" + a temporary makes gcc -O3 warn of an overlap
  // inside the string's insert that cannot happen.
  std::string label = "(";
  label += metres(p.x);
  label += ' ';
  label += metres(p.y);
  label += ')';
  return label;
}

void TCenters::DrawLabels(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  TSectionFont font(Engine, FFontName, FFontHeight);
  // Leaves before the canvas is changed, so there is no background mode to restore on this path.
  if (font.PixelHeight() <= 0) return;
  TCanvas& canvas = Engine.Canvas();
  const TBkMode mode = canvas.BkMode;
  canvas.BkMode = bkTransparent;
  canvas.Font.Color = Greyed ? clSilver : clBlack;
  // Corners 1 and 2 share one side, 4 and 3 the other: the labels go above
  // the upper side and below the lower one, however the grid was dragged.
  const bool firstLower = Engine.ToDevice(ReadPoint(1)).y >= Engine.ToDevice(ReadPoint(4)).y;
  // The row gives the corner and the column depends on firstLower. When corner 1 is lower on the
  // device, its label starts 0.35 heights below it and that of corner 4 starts 1.35 heights above.
  const struct {
    std::int32_t Corner;
    double Lower, Upper;  // start in label heights: corner 1 on the lower side, or on the upper one
  } corners[] = {{1, kBelow, -kAboveLower}, {4, -kAboveUpper, kBelow}, {2, kBelow, -kAboveLower},
                 {3, -kAboveLower, kBelow}};
  for (const auto& c : corners) {
    const std::string text = CornerLabel(c.Corner);
    const TSize extent = canvas.TextExtent(std::string_view(text));
    const TPoint at = Engine.ToDevice(ReadPoint(c.Corner));
    // Device y grows downwards, so a positive offset moves the label down: 0.35 of a 20 pixel text
    // is 7 pixels.
    const double offset = (firstLower ? c.Lower : c.Upper) * extent.cy;
    canvas.TextOut(at.x - extent.cx / 2, at.y + static_cast<int>(std::nearbyint(offset)), std::string_view(text));
  }
  canvas.BkMode = mode;
}

void TCenters::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  TRectangle::DrawFigure(Engine, Greyed);
  TColor pen = FPenColor;
  // The by-layer value is a marker, not a colour to paint with, so the layer's pen colour replaces
  // it. Greying comes afterwards and overrides either.
  if (pen == kByLayerColor && FLayer) pen = FLayer->FPenColor;
  if (Greyed) pen = clGray;
  Engine.Canvas().SetPen(pen, FPenWidth, static_cast<TPenStyle>(FPenStyle < 0 ? psSolid : FPenStyle));
  const TDoublePoint p1 = ReadPoint(1), p2 = ReadPoint(2), p3 = ReadPoint(3), p4 = ReadPoint(4);
  // Opposite sides are walked in the same direction, so their ticks face each other. With a count
  // of 0 the single tick of this side sits at corner 1 and that of the next at corner 2.
  DrawTicks(Engine, p1, p4, FYIntervals);
  DrawTicks(Engine, p2, p3, FYIntervals);
  DrawTicks(Engine, p1, p2, FXIntervals);
  DrawTicks(Engine, p4, p3, FXIntervals);
  if (FShowCoords) DrawLabels(Engine, Greyed);
}

void TCenters::DrawGrips(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  if (SectionGripsHidden(FDrawing)) return;
  TRectangle::DrawGrips(Engine, Greyed);
}

void TCenters::WriteRecord(TMemoryStream& Stream) {
  TRectangle::WriteRecord(Stream);
  WriteSectionFlag(Stream, tagShowCoords, FShowCoords ? 1 : 0);
  WriteSectionInt(Stream, tagXIntervals, FXIntervals);
  WriteSectionInt(Stream, tagYIntervals, FYIntervals);
  WriteTaggedString(tagFontName, Stream, FFontName);
  WriteSectionReal(Stream, tagFontHeight, FFontHeight);
}

void TCenters::ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) {
  // The base class sees every tag first; a tag that neither it nor the switch knows changes
  // nothing here.
  TRectangle::ApplyTag(Tag, Item);
  switch (Tag) {
    case tagShowCoords:
      // A payload of another kind leaves the field at its present value.
      if (Item.Kind == TagPayload::Byte) FShowCoords = Item.Raw[0] != 0;
      break;
    case tagXIntervals: ReadSectionInt(Item, FXIntervals); break;
    case tagYIntervals: ReadSectionInt(Item, FYIntervals); break;
    case tagFontName:
      if (Item.Kind == TagPayload::String) FFontName = Item.Text;
      break;
    case tagFontHeight: ReadSectionReal(Item, FFontHeight); break;
    default: break;
  }
}

}  // namespace orv

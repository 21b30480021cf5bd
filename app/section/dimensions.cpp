/*
 * Gives two kinds of dimension line, horizontal and vertical, the tool's style and a label
 * computed from their length. Settings come from the drawing's section state: InitDefaults takes
 * the font name and height, and ApplyDimensionSettings takes the full style on creation or
 * restyling. Each DrawFigure rewrites the label before the base class paints it, so a changed
 * length or map scale shows at the next painting. Whatever alters the label or style also drops
 * the hit region and marks the bounds stale.
 */
#include "app/section/dimensions.h"

#include <cmath>

#include "app/section/section_kinds.h"
#include "app/section/section_state.h"
#include "cad/figures/drawing_services.h"
#include "foundation/geom/map_scale.h"
#include "foundation/geom/number_text.h"

namespace orv {

namespace {

// The class operations of the section dimensions: the figure model's
// dimension band and figure, then the kind tag and the tool's settings.
template <class F>
class TSectionDimClass : public TFigureClassFor<F, TMeasuringDimClass> {
 public:
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override {
    // The base class builds the figure; a null result is passed on untouched.
    std::unique_ptr<TFigure> figure = TMeasuringDimClass::CreateFromRubberBand(Drawing, Layer, RubberBand);
    if (!figure) return nullptr;
    figure->FCaption = kKindDimension;
    // InitDefaults covers only the font's name and height, so bold, italic, text position, arrow
    // style and labeling are set here.
    ApplyDimensionSettings(*figure, DimensionSettingsOf(Drawing));
    return figure;
  }
};

void TakeToolFont(TDimLine& Dimension) {
  const TDimensionSettings settings = DimensionSettingsOf(Dimension.FDrawing);
  // The label is the figure's own text, written at each painting.
  Dimension.FAutoLabel = 0;
  Dimension.FFontName = settings.FontName;
  Dimension.FFontSize = settings.FontHeight;
}

void WriteLabel(TDimLine& Dimension) {
  // Without a drawing, the scale kept in the figure itself is used.
  const std::int32_t scale = Dimension.FDrawing ? Dimension.FDrawing->MapScale() : Dimension.FScale;
  std::string label = DimensionLabel(Dimension.MeasuredDistance(), scale);
  // An unchanged label returns early, so ordinary repainting keeps the region and bounds.
  if (label == Dimension.FLabel) return;
  Dimension.FLabel = std::move(label);
  // The label's box changes with its text.
  Dimension.FreeRegion();
  Dimension.FBoundsStale = 1;
}

}  // namespace

std::string DimensionLabel(double Distance, std::int32_t MapScale) {
  const double metres = UnitsToMetres(Distance, MapScale);
  // Built up in place: " " + a temporary makes gcc -O3 warn of an overlap
  // inside the string's insert that cannot happen.
  std::string label = " ";
  // A distance that is not finite reads " 0.00 m ".
  label += FormatFixed(std::isfinite(metres) ? metres : 0.0, 15, 2);
  label += " m ";
  return label;
}

TDimensionSettings DimensionSettingsOf(const IDrawingServices* Drawing) {
  const TSectionState* state = SectionStateOf(Drawing);
  // Returned by value, so later changes in the tool do not reach a caller's copy.
  return state ? state->DimensionTool : TDimensionSettings{};
}

bool ApplyDimensionSettings(TFigure& Figure, const TDimensionSettings& Settings) {
  // The orientation is kept because label positions map differently for the two kinds.
  const bool horizontal = dynamic_cast<TMyDimH*>(&Figure) != nullptr;
  if (!horizontal && !dynamic_cast<TMyDim*>(&Figure)) return false;
  // One of the two casts above succeeded, so the figure is a TDimLine.
  auto& d = static_cast<TDimLine&>(Figure);
  d.FFontName = Settings.FontName;
  d.FFontSize = Settings.FontHeight;
  d.FBold = Settings.Bold ? 1 : 0;
  d.FItalic = Settings.Italic ? 1 : 0;
  if (Settings.TextPosition >= 0 && Settings.TextPosition <= 2)
    d.FTextPosition = static_cast<std::uint8_t>(Settings.TextPosition);
  // Zero is a real end type (index 3, "None", gives 0), so only a negative result means no choice.
  if (const std::int32_t end = ArrowStyleValue(Settings.ArrowStyle); end >= 0)
    d.FEndType = static_cast<std::uint8_t>(end);
  // Index 1 becomes 2 on a horizontal dimension and stays 1 on a vertical one.
  if (const std::int32_t labeling = LabelPositionValue(Settings.LabelPosition, horizontal); labeling >= 0)
    d.FLabeling = static_cast<std::uint8_t>(labeling);
  d.FreeRegion();
  d.FBoundsStale = 1;
  return true;
}

// ---------------------------------------------------------------------------

ORV_FIGURE_CLASS_OBJECT(TMyDimH, TSectionDimClass<TMyDimH>)

void TMyDimH::InitDefaults() {
  THDimLine::InitDefaults();
  // Comes after the base defaults, which could otherwise overwrite the tool's font.
  TakeToolFont(*this);
}

void TMyDimH::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  // Must precede the base call, which would otherwise paint the previous text.
  WriteLabel(*this);
  THDimLine::DrawFigure(Engine, Greyed);
}

ORV_FIGURE_CLASS_OBJECT(TMyDim, TSectionDimClass<TMyDim>)

void TMyDim::InitDefaults() {
  TVDimLine::InitDefaults();
  TakeToolFont(*this);
}

void TMyDim::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  // Same order as in TMyDimH: label first, then the line.
  WriteLabel(*this);
  TVDimLine::DrawFigure(Engine, Greyed);
}

}  // namespace orv

#include "app/section/result_drawer.h"

#include <cstring>

#include <fmt/format.h>

#include "app/section/result_labels.h"
#include "app/section/slice_figure.h"
#include "cad/model/drawing.h"
#include "cad/model/insertion.h"
#include "cad/figures/layer.h"
#include "cad/figures/text.h"
#include "foundation/geom/colour_values.h"

namespace orv {

namespace {

std::int32_t LayerNamed(const TDLDrawing& Drawing, const char* Name) {
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(Drawing.Layers().size()); ++i) {
    const TLayer* l = Drawing.GetLayer(i);
    if (l && l->FName == Name) return i;
  }
  return -1;
}

// Index 0 would clear every layer: a layer that is missing clears nothing.
void EmptyLayer(TDLDrawing& Drawing, std::int32_t Layer) {
  if (Layer > 0) Drawing.ClearLayer(Layer, false);
}

bool IsFosLabel(const TFigure& Figure) { return Figure.FCaption == kKindFos; }

bool IsSliceFigure(const TFigure& Figure) { return std::strcmp(Figure.ClassName(), TSliceFigure::kClassName) == 0; }

}  // namespace

TResultLayers TResultLayers::Find(const TDLDrawing& Drawing) {
  return {LayerNamed(Drawing, kLayerResults), LayerNamed(Drawing, kLayerSlices)};
}

void DrawResult(TDLDrawing& Drawing, const TAnalysisResult& Result) {
  TUndoRecordingOff off(Drawing);
  const TResultLayers layers = TResultLayers::Find(Drawing);
  const TCriticalSurface& critical = Result.Critical;
  const bool replacesSurface = critical.Kind == TSurfaceKind::Circle || critical.Kind == TSurfaceKind::Polygonal;
  // Every surface found replaces the slices shown, and so does a run of the
  // irregular search that found none: an earlier command's slices do not
  // stay beside its result.
  if (critical.Kind != TSurfaceKind::None) EmptyLayer(Drawing, layers.Slices);
  if (replacesSurface || !critical.Trace.empty()) EmptyLayer(Drawing, layers.Results);

  if (!critical.Trace.empty() && layers.Results >= 0)
    AddPolyline(Drawing, layers.Results, critical.Trace, 2, psSolid, clRed, 0, 1, clBlack, false, false);

  for (const TResultSlice& s : critical.Slices) {
    if (critical.Kind == TSurfaceKind::Polygonal && layers.Results >= 0)
      AddPolyline(Drawing, layers.Results, s.Outline, 0, psSolid, clBlack, 0, 5, clSilver, true, false);
    if (layers.Slices >= 0 && s.Outline.size() >= 2)
      Drawing.AppendFigure(MakeResultSliceFigure(s.Slice, s.Number, s.Outline, Drawing.GetLayer(layers.Slices),
                                                 &Drawing));
  }
  if (layers.Results < 0) return;
  for (const TRadiusLine& l : critical.RadiusLines)
    AddLine(Drawing, layers.Results, 1, l.From.x, l.From.y, l.To.x, l.To.y, psSolid, clGray, 0, false);
  for (const TResultLabel& l : CriticalSurfaceLabels(critical))
    AddText(Drawing, layers.Results, l.Text, l.At.x, l.At.y, 0.0, kResultLabelHeight, 0.0, kResultFont, 0, clBlack,
            false);
}

void DrawFosLabels(TDLDrawing& Drawing, std::int32_t Layer, const std::vector<TTrialOutcome>& Trials) {
  RemoveFosLabels(Drawing);
  // A search may leave tens of thousands of labels: they are made first and
  // go into the drawing together.
  const std::int32_t layerIndex = Layer >= 0 && Layer < Drawing.LayerCount() ? Layer : 0;
  TLayer* layer = Drawing.GetLayer(layerIndex);
  TFigureList labels;
  for (const TTrialOutcome& t : Trials) {
    // Only a line that names one of the circles and holds a factor of safety
    // (not a method's failure value) is labelled, as its line reads.
    if (!t.NamesCircle || t.Sentinel) continue;
    std::unique_ptr<TText> text = TText::Create(fmt::format("{:.3f}", t.ShownFos), t.Centre.x, t.Centre.y,
                                                kFosLabelHeight, 0.0, kResultFont, 0, clBlack, layer, 1, &Drawing);
    TDLDrawing::SetTextColor(text.get(), clRed);
    text->FCaption = kKindFos;
    labels.push_back(std::move(text));
  }
  AddFigures(Drawing, layerIndex, std::move(labels));
}

void RemoveFosLabels(TDLDrawing& Drawing) { Drawing.RemoveFigures(IsFosLabel); }

void ClearResultFigures(TDLDrawing& Drawing, const TResultLayers& Layers) {
  {
    // One repaint for all that goes.
    TRepaintOff repaintOff(Drawing);
    TUndoRecordingOff undoOff(Drawing);
    Drawing.ClearLayer(Layers.Results, false);
    Drawing.ClearLayer(Layers.Slices, false);
    Drawing.RemoveFigures([](const TFigure& f) { return IsSliceFigure(f) || IsFosLabel(f); });
  }
  Drawing.Refresh();
}

}  // namespace orv

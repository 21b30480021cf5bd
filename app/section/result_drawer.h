// The figures of a calculation's result: the slices of the critical surface
// as slice figures, its outline or trace, the radius lines and labels of a
// critical circle, and the "View all FOS" labels. The layer names and the
// fonts of every result figure are defined here and nowhere else.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/result/analysis_result.h"

namespace orv {

class TDLDrawing;

// The layers that hold the results.
inline constexpr const char* kLayerResults = "sdfdsf";  // radius lines, labels, outlines, traces
inline constexpr const char* kLayerSlices = "slices";   // the slice figures

// The labels of the critical circle.
inline constexpr const char* kResultFont = "Tahoma";
inline constexpr double kResultLabelHeight = 2.5;
// The "View all FOS" labels: red, smaller, tagged so they can be told apart.
inline constexpr double kFosLabelHeight = 1.5;
inline constexpr const char* kKindFos = "FOS";

// The indices of the two result layers; -1 for one that is missing.
struct TResultLayers {
  std::int32_t Results = -1;
  std::int32_t Slices = -1;
  // The layers by name.
  static TResultLayers Find(const TDLDrawing& Drawing);
};

// Puts the result's figures into the drawing, in this order: the layers the
// result replaces emptied (the slices layer, and the results layer when a
// critical surface or a trace is shown); the irregular search's trace; the
// slices (each outlined on the results layer first for a specified or block
// surface); the circle's two radius lines in grey; its labels. Nothing is
// recorded for undo and nothing repainted; a missing layer gets nothing.
void DrawResult(TDLDrawing& Drawing, const TAnalysisResult& Result);

// The "View all FOS" labels: every trial circle that names a circle and holds
// a factor of safety gets its value, three decimals, red, at its centre, on
// layer `Layer` (layer 0 for one the drawing lacks). The labels there before
// go first. The labels go in together, with one insertion event; nothing is
// recorded for undo and nothing repainted.
void DrawFosLabels(TDLDrawing& Drawing, std::int32_t Layer, const std::vector<TTrialOutcome>& Trials);
// Removes the "View all FOS" labels in one step, without undo or repaint.
void RemoveFosLabels(TDLDrawing& Drawing);

// "Clear results": both result layers emptied, and every slice figure and
// "View all FOS" label elsewhere removed, without undo; then one repaint.
void ClearResultFigures(TDLDrawing& Drawing, const TResultLayers& Layers);

}  // namespace orv

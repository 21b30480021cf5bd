/*
 * Hands over or clears what the last command left: a taken result is completed from the circles,
 * lines and summary, which stay behind.
 */
#include "analysis/calculation/analysis.h"

namespace orv {

TAnalysisResult TAnalysis::TakeResult() {
  TAnalysisResult result = std::move(FLeft.Result);
  // The move leaves unspecified contents; after this reset a second take has no information lines
  // but the same trials.
  FLeft.Result = TAnalysisResult{};
  const TCircleList& circles = FLeft.Circles;
  const TRunSummary& run = FLeft.Summary;
  result.Circles = static_cast<std::int32_t>(circles.size());
  result.MinimumFos = run.MinimumFos;
  result.JanbuF0 = run.JanbuF0;
  result.CorrectedFos = run.CorrectedFos;
  result.ValidCircles = run.ValidCircles;
  result.Trials.clear();
  result.Trials.reserve(FLeft.Lines.size());
  for (const TResultLine& line : FLeft.Lines) {
    TTrialOutcome t;
    t.Index = line.Index;
    t.Fos = line.Fos;
    t.ShownFos = line.ShownFos();
    t.Sentinel = line.Sentinel;
    // With 3 circles, 0 to 2 pass; -1 or 3 keeps the default centre.
    t.NamesCircle = line.Index >= 0 && line.Index < static_cast<std::int32_t>(circles.size());
    if (t.NamesCircle) t.Centre = circles[static_cast<std::size_t>(line.Index)].FCenter;
    result.Trials.push_back(t);
  }
  return result;
}

// Leaves FLeft.Result alone, so a result not yet taken survives.
void TAnalysis::DropResults() {
  FLeft.Circles.Clear();
  FLeft.Lines.clear();
  FLeft.Summary = TRunSummary{};
  FLeft.SoilPolygons.clear();
}

}  // namespace orv

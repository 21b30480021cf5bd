// The project the window works on, apart from its drawing: what the last
// calculation found and the critical surface now shown, which the report and
// the slice information read. The soil materials and the calculation
// parameters of the project belong here as well, next to the results.
#pragma once

#include <vector>

#include "analysis/analysis_result.h"

namespace orv {

class TAnalysis;

class TSlopeProject {
 public:
  // A calculation command's result becomes the last one. When it shows a
  // critical surface, that surface replaces the one shown; a command that
  // ended before it found one leaves the shown surface as it was.
  void TakeResult(TAnalysisResult Result);
  const TAnalysisResult& LastResult() const { return FLastResult; }
  // The slices of the critical surface shown, numbered from 1.
  const std::vector<TResultSlice>& ShownSlices() const { return FShownSlices; }

  // "Clear results", a new project, a project opened: no circle, result line
  // or shown surface is left, here or in the analysis.
  void DropResults(TAnalysis& Analysis);

 private:
  TAnalysisResult FLastResult;
  std::vector<TResultSlice> FShownSlices;
};

}  // namespace orv

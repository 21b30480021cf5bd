/*
 * Joins the derived section with the soils for a calculation, and keeps the last result apart from
 * the slices on show.
 */
#include "app/section/project.h"

#include <utility>

#include "analysis/calculation/analysis.h"

namespace orv {

TSectionData TSlopeProject::AnalysisSection() const {
  TSectionData section = FSection.Section();
  section.FSoils = FSoils;
  return section;
}

void TSlopeProject::TakeResult(TAnalysisResult Result) {
  // Copied first, because the next line moves Result away.
  if (Result.Critical.Kind != TSurfaceKind::None) FShownSlices = Result.Critical.Slices;
  FLastResult = std::move(Result);
}

void TSlopeProject::DropResults(TAnalysis& Analysis) {
  Analysis.DropResults();
  FLastResult = TAnalysisResult{};
  FShownSlices.clear();
}

}  // namespace orv

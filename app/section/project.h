// The project the window works on, apart from its drawing: the soil
// materials, the calculation parameters, the section derived from the
// drawing's figures (which the figures, the tools and the analysis read),
// what the last calculation found and the critical surface now shown, which
// the report and the slice information read.
#pragma once

#include <vector>

#include "analysis/result/analysis_result.h"
#include "analysis/section/calculation_parameters.h"
#include "analysis/section/soil_material.h"
#include "app/section/section_state.h"

namespace orv {

class ISectionHost;
class TAnalysis;

class TSlopeProject {
 public:
  // Host: the window's side of the section figures (none without a window).
  explicit TSlopeProject(ISectionHost* Host = nullptr) : FSection(Host) {}
  TSlopeProject(const TSlopeProject&) = delete;
  TSlopeProject& operator=(const TSlopeProject&) = delete;

  // The soil materials, as the side file stores them and the soil profiles name them.
  TSoilMaterials& Soils() { return FSoils; }
  const TSoilMaterials& Soils() const { return FSoils; }
  // The calculation parameters: what the parameter dialogs edit, a new or an
  // opened project sets, the save question compares and each calculation
  // command takes when it starts (TAnalysis keeps them in its member Params).
  TCalculationParameters& Parameters() { return FParameters; }
  const TCalculationParameters& Parameters() const { return FParameters; }
  // The section's derived data and label settings; the drawing's host context.
  TSectionState& Section() { return FSection; }
  const TSectionState& Section() const { return FSection; }
  // The section as a calculation reads it: the derived section as last
  // rebuilt, with the soil materials. Right after a rebuild it is what
  // ReadAnalysisSection gives for the same drawing, without scanning the
  // figures again.
  TSectionData AnalysisSection() const;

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
  TSoilMaterials FSoils;
  TCalculationParameters FParameters;
  TSectionState FSection;
  TAnalysisResult FLastResult;
  std::vector<TResultSlice> FShownSlices;
};

}  // namespace orv

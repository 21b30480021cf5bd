// The "Calculation" and "Results" commands of the main window: the
// calculation parameters, the eight analysis commands, "View all FOS",
// "Clear results" and the slice information tool.
//
// Each analysis command reads the section from the drawing first, exactly as
// every calculation reads it, and runs with the window's commands and drawing
// switched off: only the information dialog works meanwhile. Its result is
// then drawn (result_drawer.h) and kept by the project as the last one.
// Closing the window during a run cancels it and closes the window after it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "analysis/result/analysis_result.h"
#include "app/ui/dialogs/calc_params.h"
#include "app/ui/dialogs/function_type.h"
#include "app/ui/parts/window_parts.h"

namespace orv {

class IRandomSource;
class TAnalysis;
class TFigure;
class TForm6;
class TSlopeProject;
class TWindowAnalysisHost;

// How a calculation leaves the window's editing state once it has begun (one
// that ended before it began leaves it as it was). Each command has its own.
enum class TAfterCalculation {
  Idle,           // the window idle (the random and irregular searches)
  IdleAndSelect,  // idle, and the drawing tool back to the selection (the circle commands, a specified surface)
  Inserted,       // idle while its figures go in, then marked as inserted into (the block search)
};

class TCalculationCommands {
 public:
  // What the calculations work on besides the window's parts.
  struct TCalculationParts {
    // The running command's state; it takes the project's calculation
    // parameters when a command starts.
    TAnalysis& Analysis;
    // The soil materials and the derived section the analysis reads, and the
    // last result with the critical surface shown.
    TSlopeProject& Project;
    // Information lines, progress and cancel of a run.
    TWindowAnalysisHost& Host;
    // The dialogs the commands open, made on first use.
    std::function<Tcalc_params&()> CalcParams;
    std::function<Tfunction_type&()> FunctionTypeDialog;
    std::function<TForm6&()> SliceInfo;
    // Turns the window's commands and drawing off while a calculation runs, and on again.
    std::function<void(bool)> SetCalculationRunning;
  };

  TCalculationCommands(const TWindowParts& Parts, TCalculationParts Calculation);
  ~TCalculationCommands();
  TCalculationCommands(const TCalculationCommands&) = delete;
  TCalculationCommands& operator=(const TCalculationCommands&) = delete;

  // The random searches draw from this source, seeded from the clock at the
  // start of each search. Tests give a seeded one (none: the program's own).
  void SetRandomSource(IRandomSource* Source);

  // ---- Commands ----------------------------------------------------------------------------------
  // "Calculation parameters", and the interslice function dialog it opens.
  void CalculationParameters();
  void FunctionType();
  // What the two dialogs show: the calculation's parameters as they stand.
  TCalculationParameters CurrentParameters() const;
  // Runs one analysis command on the section as the drawing now holds it;
  // once begun, it leaves the window's editing state as `After` says.
  // Cancellable commands enable "Cancel calculations".
  void Run(TAfterCalculation After, const std::function<void(TAnalysis&)>& Command, bool Cancellable = false);
  // What the window does with a command's result: the editing state it
  // leaves, its figures, kept as the project's last result, and the "View all
  // FOS" labels run again after a new critical circle.
  void ShowResult(TAnalysisResult Result, TAfterCalculation After);
  // "View all FOS": labels the centre of every circle with a result with its
  // factor of safety while the item is ticked; unticked, the labels go.
  void ViewAllFos();
  // The calculations' "View all FOS" after new results: run again when ticked.
  void RefreshViewAllFos();
  // "Clear results": every slice figure, label, circle, result line and the
  // critical surface shown go, with no undo step.
  void ClearResults();
  // The slice information tool: its window, the "slices" layer active.
  void StartSliceInfo();
  // A slice figure picked while the tool runs.
  void ShowSlice(TFigure& Figure);

  // ---- During a run -------------------------------------------------------------------------------
  bool Running() const { return FRunning; }
  // The window is being closed: cancel the run and close after it.
  void CloseRequested();

 private:
  void Connect();

  TWindowParts FParts;
  TCalculationParts FCalc;
  std::unique_ptr<IRandomSource> FOwnRandom;
  IRandomSource* FRandom = nullptr;
  bool FRunning = false;
  bool FCloseAfterRun = false;
};

// What a command on a drawing without a ground surface says (caption "Error").
inline constexpr const char* kNoSoilSurface = "There is no soil surface present.";

}  // namespace orv

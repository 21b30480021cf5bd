// The analysis object: its inputs, what the last command left, and the
// running of commands. The main window and slopecalc own one: they fill its
// inputs (the section and the calculation parameters; slopecalc the worker
// threads too, which the window leaves at every hardware thread), run
// the commands of the "Calculation" menu on it (analysis/commands), and read
// what the last command left: its result, which they take (TakeResult) for
// the application's one result drawer or the JSON output, its circles and
// their result lines ("View all FOS"), the numbers of its run. A command
// reports and asks through the host.
//
// Each command runs in a run of its own (TCommandRun, command_run.h), made by
// Run from the inputs as they stand: the run works on its own copy of the
// section in the working frame and with its own parameters, so no command
// writes the inputs; when the command ends, the run hands back what it
// leaves, in drawing units, and that replaces what the last command left.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "analysis/calculation/circle_list.h"
#include "analysis/calculation/command_run.h"
#include "analysis/result/analysis_result.h"
#include "analysis/result/result_line.h"
#include "analysis/result/run_summary.h"
#include "analysis/section/calculation_parameters.h"
#include "analysis/section/section.h"
#include "analysis/slices/slip_circle.h"
#include "analysis/slices/soil_polygons.h"
#include "analysis/support/host.h"
#include "analysis/support/worker_pool.h"

namespace orv {

class TAnalysis final {
public:
  explicit TAnalysis(IAnalysisHost& host) : FHost(host) {}
  TAnalysis(const TAnalysis&) = delete;
  TAnalysis& operator=(const TAnalysis&) = delete;

  // --- Inputs: the window and slopecalc fill them, the commands' runs copy them ---
  // The section as drawn (its water line the one the window's section holds,
  // none without one), with its soils.
  TSectionData Section;
  TCalculationParameters Params;
  // Worker threads that evaluate a search's circles and trials; 0 for every
  // hardware thread of the machine. The output is the same for any number.
  std::int32_t Threads = 0;
  // The worker threads, made on first use (again when Threads changed).
  TWorkerPool& Workers() { return FWorkers.Pool(Threads); }

  // --- What the last command left, in drawing units -------------------------------
  // Its result, with the information lines.
  const TAnalysisResult& Result() const { return FLeft.Result; }
  // The result handed over, with the outcome of every circle that has a
  // result line and the numbers of the run that made the circles
  // (LastRun's). The analysis keeps its circles, result lines and LastRun,
  // not the result: whoever takes it keeps it. The window and slopecalc both
  // take a command's result here.
  TAnalysisResult TakeResult();
  // Its circles.
  const TCircleList& Circles() const { return FLeft.Circles; }
  // One line per circle with a value.
  const TResultList& ResultLines() const { return FLeft.Lines; }
  // The numbers of the run that made the circles.
  const TRunSummary& LastRun() const { return FLeft.Summary; }
  // The soil polygons of the section as the last command weighed it.
  const std::vector<TSoilPolygon>& SoilPolygons() const { return FLeft.SoilPolygons; }
  // Forgets the last command's work: its circles, its result lines, the
  // numbers of its run and the soil polygons it weighed.
  void DropResults();

  // --- Commands ----------------------------------------------------------------------
  // Runs one command (analysis/commands): `command` is called with a new run
  // of the inputs as they stand; whatever way it ends, what the run leaves
  // then replaces what the last command left (an error that escapes the
  // command passes on after that).
  template <class Command>
  void Run(Command&& command);

  // --- Test seams: circles, lines and runs made by hand ---------------------------
  // Appends a circle to those the last command left; answers it.
  TSlipCircle& AdoptCircle(TSlipCircle circle) { return FLeft.Circles.Add(std::move(circle)); }
  void SetResultLines(TResultList lines) { FLeft.Lines = std::move(lines); }
  // A run of the inputs for a test that drives the stages one by one, on the
  // section as drawn unless `frame` asks for the working frame; it starts
  // from nothing and hands nothing back.
  TCommandRun StageRun(TRunFrame frame = TRunFrame::AsDrawn) {
    return TCommandRun(FHost, FWorkers, Threads, Section, Params, {}, frame);
  }

private:
  IAnalysisHost& FHost;
  TWorkerThreads FWorkers;
  TCommandLeft FLeft;
};

// --- template implementation ---------------------------------------------------
template <class Command>
void TAnalysis::Run(Command&& command) {
  TCommandRun run(FHost, FWorkers, Threads, Section, Params, std::move(FLeft));
  try {
    std::forward<Command>(command)(run);
  } catch (...) {
    FLeft = run.Leave();
    throw;
  }
  FLeft = run.Leave();
}

}  // namespace orv

// One command's run: everything of the command's time. The analysis object
// (analysis.h) makes one for each command from its inputs; the command, its
// search and the circle stages work on it; when the command ends, the run
// hands the analysis what the command leaves, in drawing units (Leave).
//
// The run holds its own copy of the section, redrawn in the working frame
// (working_frame.h) and prepared as the command goes (the profiles' outlines
// resolved, each load once, the water area), and its own parameters: the
// analysis' inputs are never written. It holds the result being filled, with
// the host tap that keeps every information line in it; the trial circles
// with their snapshot, the result lines, the method results waiting to become
// lines, the numbers of the run and the soil polygons it weighed; and the
// circle stages (circle_stages.h) as its methods.
//
// Its public members are its three roles: what it works with, what a search
// writes (each a named step: the one opening, Open, among them) and its
// stages. What only the run itself calls is private; the tests reach the
// stages one by one through TCommandRunSeam.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/calculation/analysis_inputs.h"
#include "analysis/calculation/circle_list.h"
#include "analysis/calculation/circle_solver.h"
#include "analysis/calculation/circle_stages.h"
#include "analysis/calculation/circle_validation.h"
#include "analysis/calculation/command_opening.h"
#include "analysis/calculation/frame_map.h"
#include "analysis/methods/circle_methods.h"
#include "analysis/methods/method_reasons.h"
#include "analysis/result/analysis_result.h"
#include "analysis/result/result_line.h"
#include "analysis/result/run_summary.h"
#include "analysis/section/calculation_parameters.h"
#include "analysis/section/ground_index.h"
#include "analysis/section/section.h"
#include "analysis/section/soil_table.h"
#include "analysis/section/xy_point_list.h"
#include "analysis/slices/slip_circle.h"
#include "analysis/slices/soil_polygons.h"
#include "analysis/support/host.h"
#include "analysis/support/unfilled_allocator.h"
#include "analysis/support/worker_pool.h"
#include "foundation/geom/types.h"

namespace orv {

class TCancelPoll;

// Messages of a section no analysis can run on.
inline constexpr const char* MsgNoGroundSurface = "The section has no ground surface.";
inline constexpr const char* MsgBadMapScale = "The drawing scale is not valid.";

// The information line a command cancelled by "Cancel calculations" ends
// with: how many trials (`what`: "circles", "surfaces") it had made.
std::string CancelledLine(std::int64_t count, const char* what = "circles");

// What a command leaves, and the analysis keeps until the next one: its
// result, its circles with their result lines, the numbers of its run and the
// soil polygons it weighed. A command that makes none of some (a surface
// command makes no circles; a command refused before its section scan makes
// none at all) leaves those of the command before it.
struct TCommandLeft {
  TAnalysisResult Result;
  TCircleList Circles;
  TResultList Lines;
  TRunSummary Summary;
  std::vector<TSoilPolygon> SoilPolygons;
};

// A command's own checks and question, as its opening takes them (Open):
// false ends the command (the checks have said why).
using TOpeningChecks = std::function<bool()>;

// The section a run works on.
enum class TRunFrame : std::uint8_t {
  Working,  // redrawn in its working frame, as every command runs
  AsDrawn,  // as drawn: for the tests that drive the stages one by one at a drawing's own scale
};

class TCommandRun {
public:
  // A run of `section` and `params` that reports to `host` and evaluates on
  // `workers` (`threads` of them, 0 for every hardware thread), starting from
  // what the last command left (`last`, in drawing units).
  TCommandRun(IAnalysisHost& host, TWorkerThreads& workers, std::int32_t threads, const TSectionData& section,
              const TCalculationParameters& params, TCommandLeft last = {}, TRunFrame frame = TRunFrame::Working);
  TCommandRun(const TCommandRun&) = delete;
  TCommandRun& operator=(const TCommandRun&) = delete;

  // Hands over what the command leaves, in drawing units: the result's
  // coordinates, the circles and the soil polygons made in the working frame
  // turned back. Once, when the command ends; the run is spent.
  TCommandLeft Leave();

  // === What the run works with ====================================================
  // The host as the command sees it: every information line also lands in
  // the run's result.
  IAnalysisHost& Host() { return FTap; }
  // The worker threads that evaluate a search's circles and trials.
  TWorkerPool& Workers() { return FWorkers.Pool(FThreads); }
  // The run's section: in working units, as the command has prepared it so
  // far (Open, SectionScan).
  const TSectionData& Section() const { return FSection; }
  // The map from drawing units to the run's working units and back.
  const TFrameMap& Frame() const { return FFrame; }
  // The parameters the run runs with.
  const TCalculationParameters& Params() const { return FParams; }
  // What a circle solver or a trial surface of this run is made from, as the
  // run's section stands now, with the soil records its opening read.
  TAnalysisInputs Inputs() const {
    return {FSection, WaterLinePoints() != nullptr, Soils(), FSoilPolygons, FParams};
  }
  const TDoublePointArr* WaterLinePoints() const {
    return FSection.HasWaterLine() ? &FSection.WaterLine : nullptr;
  }
  // The ground surface indexed by x for the slicers' probes, built over the
  // run's ground surface as it now is.
  const TGroundIndex& GroundIndex();
  // The result being filled, the circles kept so far and the numbers of the
  // run: a search writes them only through the steps below.
  const TAnalysisResult& Result() const { return FResult; }
  const TCircleList& Circles() const { return FCircles; }
  const TRunSummary& LastRun() const { return FLastRun; }

  // === What a search writes ========================================================
  // The one way into a command: the steps of `opening` (command_opening.h) in
  // their order, `checks` among them, the soil table filled as the section
  // is prepared. False where one ended the command: a check refused it (with
  // its message), or "Cancel calculations" or an error ended the
  // preparation (PrepareSection).
  bool Open(TCommandOpening opening, const TOpeningChecks& checks = {});
  // Runs `body` as the command's work: whatever happens in it (early return
  // or error), the common ending runs. An error ends the command with its
  // message (CommandError, ReportError). Answers whether no error did.
  template <class Body>
  bool RunCommand(Body&& body);
  // Tells the host that an error ended the command: `message` in a message
  // box with the one caption every command's error has.
  void ReportError(const std::string& message);
  // The information lines about the soil profiles (SoilNoticeLines of the
  // profiles the preparation resolved and the overlaps): each command says
  // them once, after its information is cleared. Answers how many there are.
  std::size_t AddSoilNotices();
  // A command stopped by "Cancel calculations" before its result: the line
  // that says so after `count` trials, and the result marked cancelled.
  void EndCancelled(std::int64_t count, const char* what = "circles");
  // The result's critical surface, as a surface search found it.
  void SetCriticalSurface(TCriticalSurface critical) { FResult.Critical = std::move(critical); }
  // Frees every circle with its slices and snapshot; the circles made from
  // here on are in the run's working units.
  void ClearCircles() { FCircles.Clear(FFrame); }
  // Empties the result lines and the results waiting for them: done whenever
  // the circles are refilled, so the result lines never name circles of
  // another run.
  void ClearResultLines() {
    FResults.clear();
    FPendingResults.clear();
  }
  // Appends a circle that passed the validation and answers it.
  TSlipCircle& AddCircle(const TValidCircle& circle);
  // The snapshot the circles are cut with: the list keeps it as long as they live.
  const TCircleSolver& AdoptSolver(std::unique_ptr<const TCircleSolver> solver) {
    return FCircles.Adopt(std::move(solver));
  }
  // A circle the search cut and solved, at the end of the list with its
  // method result waiting for the method stage; answers it as the list keeps it.
  TSlipCircle& KeepSolvedCircle(TSlipCircle circle, const TCircleResult& result) {
    FPendingResults.push_back(result);
    return FCircles.Add(std::move(circle));
  }
  // One more circle analysed by the running search (dropped ones included).
  void CountAnalysedCircle() { ++FLastRun.ValidCircles; }
  // Circles made side by side in blocks join the list: the list keeps the
  // blocks, adds `count` places after its circles and answers where they
  // begin; PutCircle fills each place once (from any thread).
  std::size_t OpenCirclePlaces(std::size_t count, std::vector<TCircleList::TBlock> blocks) {
    for (TCircleList::TBlock& block : blocks) FCircles.KeepBlock(std::move(block));
    return FCircles.OpenPlaces(count);
  }
  void PutCircle(std::size_t place, TSlipCircle& circle) { FCircles.Put(place, circle); }

  // === Its stages (circle_stages.h) ==================================================
  // Before the stages: the section scan. The command opened as `opening`
  // (Open, with `checks`: the circles freed, the section prepared with the
  // information cleared and shown), then its soil notices and water area,
  // "Calculating valid slip circles...". False where the opening ended the
  // command.
  bool SectionScan(TCommandOpening opening = TCommandOpening::ByCircle, const TOpeningChecks& checks = {});
  // The circle validation of one centre and radius: appends a valid circle
  // to the circles and answers it, else nullptr.
  TSlipCircle* ValidateCircle(const TDoublePoint& centre, double radius);
  // The stages from `first` on, in their order (CircleStageOrder), as
  // `options` has them; false where one ended the command.
  bool RunCircleStages(TCircleStage first, const TCircleStageOptions& options);

private:
  // The tests' and the benchmarks' reach into the stages one by one
  // (tests/analysis/command_run_seam.h).
  friend struct TCommandRunSeam;

  // --- What only the run reads ---------------------------------------------------
  // The parameters as the methods of slices read them, at the run's scale.
  TMethodParams MethodParams() const { return TMethodParams::From(FParams, FSection.MapScale); }
  // The section's soil records, as the command's opening read them (Open).
  const TSoilTable& Soils() const { return FSoilTable; }

  // --- The opening's steps --------------------------------------------------------
  // Forgets the numbers of the last run: every circle command starts its own.
  void ForgetLastRun() { FLastRun = TRunSummary{}; }
  // False, with a message box, when the section has no ground surface, the
  // drawing scale is not valid, or a value of the section or the parameters
  // is one no analysis can take (SectionInputProblem, input_check.h).
  bool CheckSection();
  // The section as the command weighs it: each soil profile whose outline
  // crosses, touches or goes back over itself bounding the ground it encloses
  // once (ResolveProfileOutlines, so that the material lookup, the slicer,
  // the weighing and the water read that one region; the profiles kept for
  // the notices), its soil polygons (BuildSoilPolygons), and each load once,
  // a load drawn twice dropped (DropRepeatedLoads). On the run's section,
  // with the information cleared and shown, the progress bar moving and
  // "Cancel calculations" looked at as it goes: false where that was
  // pressed, the command then ended cancelled after no `trials`, and where
  // an error stopped it, the error reported.
  [[nodiscard]] bool PrepareSection(const char* trials);
  // Refills the soil polygons from the run's profiles, each point of the
  // ground in the first profile that holds it (SoilPolygonsOfProfiles), keeps
  // the overlaps for the notices and returns the count of polygons; with
  // `poll`, stops when it says the command is cancelled.
  std::int32_t BuildSoilPolygons(TCancelPoll* poll = nullptr);

  // --- The stages RunCircleStages takes ---------------------------------------------
  // Stage "validation end": progress, the centre grid's count, messages.
  // False when no circle is valid.
  bool FinishCircleValidation();
  // Stage "slicing", with the method of every circle: each circle is cut and
  // solved in working memory; those that cannot be cut leave the list (the
  // first refused for its slice count is named in a line), the others keep
  // their geometry and wait in the pending results for the method stage.
  // With `poll` the cancel button is looked at between circles; false when
  // it was pressed (the circles not yet cut stay, no result waits, and the
  // command ends cancelled after the circles solved: EndCancelled).
  bool SliceCircles(TCancelPoll* poll = nullptr);
  // Stage "method run" by the run's method: the results the slicing stage
  // left waiting become the result lines (with the method's messages); where
  // not every circle came through it (circles made by hand), each circle is
  // solved on its slices.
  void RunMethod();
  // Stage "critical choice": false (with its message) when there is no valid
  // FOS. Without `janbuLines` the Janbu values land in LastRun only, for
  // commands that show them after the minimum line.
  bool ChooseCritical(std::int32_t& index, double& fos, bool janbuLines = true);
  // The end of a command without a valid FOS: the reason for each circle
  // left without one (the slicing stage's and the method's), the line that
  // says so, and no result lines.
  void NoValidFos();
  // Stage "critical circle": circle `index` with its FOS becomes the result's
  // critical surface (its slices cut again, radius lines, the circle with the
  // command that chose it).
  void SetCriticalCircle(std::int32_t index, double fos, TCircleCommand command);

  // Called by RunCommand at the end of the command's work.
  void CommonEnding();
  // "Minimum calculated FOS : " with the minimum.
  void AddMinimumLine(double fos);
  // The lines of the method's correction of the minimum, from LastRun
  // (Simplified Janbu's f0 and corrected value), where it made one.
  void AddCorrectionLines();
  // What the method tells of circle `index` (from 0) as it solves it: the
  // progress bar at it and its lines (CircleReport).
  void AddCircleReport(const TCircleResult& result, std::int32_t index);
  // The run's method on every circle's slices (those it carries, else cut
  // again), into the result lines and the reasons of the run (the method
  // stage of circles the slicing stage did not solve).
  void SolveKeptCircles();
  // For each circle whose cut failed (`outcome`, one per circle, as
  // SliceCircles records it), the height in metres of its deepest slice when
  // it is cut without the minimum depth check, or -1 where it cannot be cut
  // so either; empty when `poll` cancelled it.
  std::vector<float> DeepestSlicesWithoutDepthCheck(const std::vector<std::uint8_t>& outcome, TCancelPoll* poll);
  // For each circle whose cut failed but for its slice count, and that the
  // depth alone did not refuse (`deepest`, where it was probed), why
  // (TCircleSolver::WhyNotCut); empty when `poll` cancelled it.
  std::vector<TNotCut> WhyCirclesWereNotCut(const TCircleSolver& solver, const std::vector<std::uint8_t>& outcome,
                                            const std::vector<float>& deepest, TCancelPoll* poll);

  // Passes everything on to the host and keeps the information lines in the
  // run's result. Every function of the host is pure, so the tap passes each
  // on or does not compile.
  class TResultTap final : public IAnalysisHost {
  public:
    TResultTap(IAnalysisHost& host, TAnalysisResult& result) : FHost(host), FResult(result) {}
    void InfoClear() override;
    void InfoAdd(const std::string& line) override;
    void InfoSetLine(std::int32_t index, const std::string& line) override;
    void InfoShow() override { FHost.InfoShow(); }
    void ProcessMessages() override { FHost.ProcessMessages(); }
    void ProgressSetMax(std::int32_t max) override { FHost.ProgressSetMax(max); }
    void ProgressSetPosition(std::int32_t position) override { FHost.ProgressSetPosition(position); }
    std::int32_t ProgressPosition() const override { return FHost.ProgressPosition(); }
    bool Cancelled() const override { return FHost.Cancelled(); }
    void SetCancelEnabled(bool enabled) override { FHost.SetCancelEnabled(enabled); }
    void ErrorMessage(const std::string& text, const std::string& caption) override {
      FHost.ErrorMessage(text, caption);
    }
    void InputError(const std::string& text) override { FHost.InputError(text); }
    bool AskCircleProperties(const std::vector<std::int32_t>& numbers, TCircleDialogAnswer& answer) override {
      return FHost.AskCircleProperties(numbers, answer);
    }
    bool AskIrregularSearchParameters(std::int32_t direction, TIrregularSearchAnswer& answer) override {
      return FHost.AskIrregularSearchParameters(direction, answer);
    }
    bool AskControlPointSelection(const std::vector<std::int32_t>& numbers, std::int32_t& chosen) override {
      return FHost.AskControlPointSelection(numbers, chosen);
    }
    bool AskAutoGridParameter(double& decrement) override { return FHost.AskAutoGridParameter(decrement); }
    bool AskCircularSearchParameters(TCircularSearchAnswer& answer) override {
      return FHost.AskCircularSearchParameters(answer);
    }
    void CommandFailed(const std::string& text, const std::string& caption) override {
      FHost.CommandFailed(text, caption);
    }

  private:
    IAnalysisHost& FHost;       // the analysis' host, which the tap passes everything on to
    TAnalysisResult& FResult;   // the run's result, which keeps the information lines
  };

  TAnalysisResult FResult;
  TResultTap FTap;
  TWorkerThreads& FWorkers;
  const std::int32_t FThreads;
  // The drawing's scale, which the result's circle is given back.
  const std::int32_t FDrawnMapScale;
  TSectionData FSection;
  TFrameMap FFrame;
  const TCalculationParameters FParams;
  TSoilTable FSoilTable;
  TXYPointList FWorkList;
  TGroundIndex FGroundIndex;
  TCircleList FCircles;
  TResultList FResults;
  // The method results of the circles, one per circle, from the slicing
  // stage (which solves each circle as it cuts it); RunMethod writes them as
  // lines. A resize leaves the new places unwritten: each is written before
  // it is read.
  std::vector<TCircleResult, TUnfilledAllocator<TCircleResult>> FPendingResults;
  TRunSummary FLastRun;
  std::vector<TSoilPolygon> FSoilPolygons;
  // The frame the soil polygons were made in (none for those the last
  // command left).
  TFrameMap FPolygonsFrame;
  // The soil profiles whose outlines PrepareSection found to cross, touch or
  // go back over themselves (ResolveProfileOutlines).
  std::vector<TProfileRegionNote> FProfileRegions;
  // The soil profiles that overlap, as BuildSoilPolygons found them.
  TProfileOverlaps FSoilOverlaps;
};

// The error guard of every command: runs `body` and answers the message of
// the error that ended it ("Calculation error" for one without a text), or
// an empty text when the body ran to its end. The command then reports it
// with TCommandRun::ReportError once its end steps are done.
template <class Body>
std::string CommandError(Body&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    std::string error = e.what();
    if (error.empty()) error = "Calculation error";
    return error;
  }
  return {};
}

// --- template implementation ---------------------------------------------------
template <class Body>
bool TCommandRun::RunCommand(Body&& body) {
  std::string error;
  {
    struct TScope {
      TCommandRun& Run;
      explicit TScope(TCommandRun& run) : Run(run) {}
      ~TScope() { Run.CommonEnding(); }
    } scope(*this);
    error = CommandError(std::forward<Body>(body));
  }
  if (!error.empty()) ReportError(error);
  return error.empty();
}

}  // namespace orv

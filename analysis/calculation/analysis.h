// The analysis object: the calculation parameters, the section, the trial
// circles with their results, and the commands that the main window's menus
// start. The main window owns one, fills its section from the drawing and
// forwards its commands; a command reports and asks through the host and
// leaves what it found in its result, which the caller takes (TakeResult) and
// the application's one result drawer draws.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "analysis/calculation/circle_list.h"
#include "analysis/calculation/circle_solver.h"
#include "analysis/calculation/circle_validation.h"
#include "analysis/calculation/frame_map.h"
#include "analysis/calculation/working_frame.h"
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
#include "analysis/slices/slice.h"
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


// The analysis's inputs are public members (Section, Params, Threads): the
// window and slopecalc fill them, the commands read them. What a command
// leaves (its circles, their result lines, the numbers of its run, the soil
// polygons) is the analysis's own: read through the accessors below, written
// by the commands and the searches through the narrow interface further down.
// The methods of slices and the trial surfaces read the parameters only as the
// TMethodParams of MethodParams().
class TAnalysis final : public IFramedWork {
public:
  explicit TAnalysis(IAnalysisHost& host) : FTap(host, FResult), FHost(&FTap) {}
  TAnalysis(const TAnalysis&) = delete;
  TAnalysis& operator=(const TAnalysis&) = delete;

  // The host as the commands see it: every information line also lands in the
  // running command's result.
  IAnalysisHost& Host() { return *FHost; }

  // --- The command's result ----------------------------------------------------
  // Every command starts a new result.
  void StartResult() { FResult = TAnalysisResult{}; }
  // The result being filled by the running command.
  TAnalysisResult& Result() { return FResult; }
  const TAnalysisResult& Result() const { return FResult; }
  // The last command's result handed over, with the outcome of every circle
  // that now has a result line and the numbers of the run that made the
  // circles (LastRun's). The analysis keeps its circles, result lines and
  // LastRun, not the result: whoever takes it keeps it. The window and
  // slopecalc both take a command's result here.
  TAnalysisResult TakeResult();
  // The worker threads, made on first use (again when Threads changed).
  TWorkerPool& Workers();

  // --- Inputs -------------------------------------------------------------------
  // What the main window gives the command: its water line is the one the
  // window's section holds (none without one).
  TSectionData Section;
  TCalculationParameters Params;
  // The parameters as the methods of slices read them, at the section's scale.
  TMethodParams MethodParams() const { return TMethodParams::From(Params, Section.MapScale); }
  // Worker threads that evaluate a search's circles and trials; 0 for every
  // hardware thread of the machine. The output is the same for any number.
  std::int32_t Threads = 0;

  // --- What the last command left -------------------------------------------------
  // Its circles, in the frame of the drawing once the command has ended.
  const TCircleList& Circles() const { return FCircles; }
  // One line per circle with a value.
  const TResultList& ResultLines() const { return FResults; }
  // The numbers of the run that made the circles.
  const TRunSummary& LastRun() const { return FLastRun; }
  // The soil polygons of the section as the last command weighed it.
  const std::vector<TSoilPolygon>& SoilPolygons() const { return FSoilPolygons; }

  // --- What the searches write ------------------------------------------------------
  // Forgets the numbers of the last run: every command starts its own.
  void ForgetLastRun() { FLastRun = TRunSummary{}; }
  // Empties the result lines and the results waiting for them: done whenever
  // the circles are refilled, so the result lines never name circles of
  // another run.
  void ClearResultLines() {
    FResults.clear();
    FPendingResults.clear();
  }
  // A new circle at the end of the list, to be filled by the caller.
  TSlipCircle& KeepCircle() { return *FCircles.emplace_back(); }
  // The solver whose slices the circles kept from here on read: the list
  // keeps it as long as they live.
  const TCircleSolver& AdoptSolver(std::shared_ptr<const TCircleSolver> solver) {
    return FCircles.Adopt(std::move(solver));
  }
  // The method result of the circle kept last, for the method stage.
  void AddPendingResult(const TCircleResult& result) { FPendingResults.push_back(result); }
  // One more circle analysed by the running search (dropped ones included).
  void CountAnalysedCircle() { ++FLastRun.ValidCircles; }
  // Circles made side by side in blocks join the list: the list keeps the
  // blocks, OpenCirclePlaces adds `count` places after its circles and answers
  // where they begin, and PutCircle fills each place once (from any thread).
  void KeepCircleBlock(TCircleList::TBlock block) { FCircles.KeepBlock(std::move(block)); }
  std::size_t OpenCirclePlaces(std::size_t count) {
    const std::size_t base = FCircles.size();
    FCircles.resize(base + count);
    return base;
  }
  void PutCircle(std::size_t place, TSlipCircle* circle) { FCircles[place] = circle; }

  // --- For tests: circles and lines made by hand ----------------------
  // Appends a circle the caller made; answers it.
  TSlipCircle& AdoptCircle(std::unique_ptr<TSlipCircle> circle) {
    FCircles.push_back(std::move(circle));
    return *FCircles.back();
  }
  void SetResultLines(TResultList lines) { FResults = std::move(lines); }

  // --- Commands ---------------------------------------------------------------
  // "Compute by circle": asks "Circle properties", then analyses that circle.
  void full_circleExecute();
  // The same for a centre and radius in drawing units, without the dialog.
  void ComputeByCircle(const TDoublePoint& centre, double radius);

  // Refills the soil polygons from the section's profiles, each point of the
  // ground in the first profile that holds it (SoilPolygonsOfProfiles), keeps
  // the overlaps for the notices and returns the count of polygons.
  std::int32_t BuildSoilPolygons();
  // The section as the commands weigh it: each soil profile whose outline
  // crosses, touches or goes back over itself bounding the ground it encloses
  // once (ResolveProfileOutlines, in Section.Profiles, so that the material
  // lookup, the slicer, the weighing and the water read that one region; the
  // profiles kept for the notices), its soil polygons (BuildSoilPolygons),
  // and each load once, a load drawn twice dropped from
  // Section.Loads (DropRepeatedLoads).
  void PrepareSection();
  // The information lines about the soil profiles (SoilNoticeLines of the
  // profiles PrepareSection resolved and the overlaps): each command says them once, after its
  // information is cleared. Answers how many there are.
  std::size_t AddSoilNotices();
  // Frees every circle with its slices; the circles made from here on are in
  // the running command's frame.
  void ClearCircles() {
    FCircles.clear();
    FCirclesFrame = FFrame;
  }
  // Forgets the last command's work: its circles, its result lines, the
  // numbers of its run and the soil polygons it weighed.
  void DropResults() {
    ClearCircles();
    FResults.clear();
    FLastRun = TRunSummary{};
    FSoilPolygons.clear();
  }

  // --- Stages of the circle pipeline, shared by the circle commands ---------
  // Runs `body` as one command: whatever happens in the body (early return or
  // error), the common ending frees the work lists. An error ends the command
  // with its message (CommandError, ReportError).
  template <class Body>
  void RunCommand(Body&& body);
  // Tells the host that an error ended the running command: `message` in a
  // message box with the one caption every command's error has.
  void ReportError(const std::string& message);
  // Stage "section scan": section lists, information dialog cleared and shown,
  // circles freed, soil polygons rebuilt, "Calculating valid slip circles...".
  // False (with an error message) when the section has no ground surface.
  bool SectionScan();
  // False, with a message box, when the section has no ground surface, the
  // drawing scale is not valid, or a value of the section or the parameters
  // is one no analysis can take (SectionInputProblem, input_check.h).
  bool CheckSection();
  // Stage "circle validation" for one centre and radius: appends a valid
  // circle to FCircles and answers it, else nullptr.
  TSlipCircle* ValidateCircle(const TDoublePoint& centre, double radius);
  // Appends a circle that passed the validation to FCircles and answers it.
  TSlipCircle* AddCircle(const TValidCircle& circle);
  // The end of the circle validation after all centres: progress, centre grid
  // cleared, messages. False when no circle is valid.
  bool FinishCircleValidation();
  // Stage "slicing", with the method of every circle: each circle of FCircles
  // is cut and solved in working memory; those that cannot be cut leave the
  // list (the first refused for its slice count is named in a line), the
  // others keep their geometry and wait in FPendingResults for the method
  // stage. With `poll` the cancel button is looked at between circles; false
  // when it was pressed (the circles not yet cut stay, no result waits, and
  // the command ends cancelled after the circles solved: EndCancelled).
  bool SliceCircles(TCancelPoll* poll = nullptr);
  // A command stopped by "Cancel calculations" before its result: the line
  // that says so after `count` trials, and the result marked cancelled.
  void EndCancelled(std::int64_t count, const char* what = "circles");
  // Stage "method run" by Params.FMethod: the results of the slicing stage become the
  // result lines (with the method's messages); circles that did not come
  // through it are solved on their Slices().
  void RunMethod();
  // Stage "critical choice": false (with its message) when there is no valid FOS.
  // Without `janbuLines` the Janbu values land in LastRun only, for commands
  // that show them later.
  bool ChooseCritical(std::int32_t& index, double& fos, bool janbuLines = true);
  // The end of a command without a valid FOS: the reason for each circle
  // left without one (the slicing stage's and the method's), the line that
  // says so, and no result lines.
  void NoValidFos();
  // Stage "critical circle": circle `index` with its FOS becomes the result's
  // critical surface (slices, radius lines, the circle with the command that
  // chose it); with `minimumLine` the minimum line is written too.
  void SetCriticalCircle(std::int32_t index, double fos, TCircleCommand command, bool minimumLine = true);
  // "Minimum calculated FOS : " with the minimum.
  void AddMinimumLine(double fos);
  // The two Janbu lines from LastRun, with "Simplified Janbu" only.
  void AddJanbuLines();
  // Stages 3 to 6 after a successful validation.
  void RunCircleStages();

  // --- Slicing --------------------------------------------------------------
  // The ground surface indexed by x for the slicers' probes, built over the
  // section's ground surface as it now is.
  const TGroundIndex& GroundIndex();

  // --- Methods of slices --------------------------------------------------
  // The ordinary method's factor of safety of a circle, the start value of
  // the iterative methods.
  double OrdinaryFosOfCircle(TSlipCircle& circle);
  // The messages of Morgenstern-Price for circle `index` (from 0) and the
  // progress bar at it.
  void AddMorgensternPriceLines(const TCircleResult& result, std::int32_t index);

  // --- Texts ------------------------------------------------------------------
  // The ten ";"-separated fields of a slice as slopecalc writes it.
  static std::string SliceTableLine(const TSlice& slice, std::int32_t number);

  // The section's soil records as read for the running command.
  const TSoilTable& Soils() const { return FSoilTable; }
  // What a circle solver or a trial surface of this analysis is made from, as
  // the section stands now; with `soils` the soil records are read from those
  // instead of the table of the running command.
  TAnalysisInputs Inputs(const TSoilTable* soils = nullptr) const {
    return {Section, WaterLinePoints() != nullptr, soils != nullptr ? *soils : Soils(), FSoilPolygons, Params};
  }
  const TDoublePointArr* WaterLinePoints() const {
    return Section.HasWaterLine() ? &Section.WaterLine : nullptr;
  }

  // Called by RunCommand at the end of every command.
  void CommonEnding();

  // --- The working frame (working_frame.h) -----------------------------------
  TSectionData& FramedSection() override { return Section; }
  TAnalysisResult& FramedResult() override { return FResult; }
  void EnterFrame(const TFrameMap& map) override { FFrame = map; }
  // The circles and the soil polygons (with their overlaps) made in the frame
  // that ends go into drawing units; what an earlier command left is so already.
  void LeaveFrame() override;

private:
  // The method Params.FMethod on every circle's slice records, into the
  // result lines and the reasons of the run (the method stage of circles the
  // slicing stage did not solve).
  void SolveKeptCircles();
  // For each circle of FCircles whose cut failed (`outcome`, one per circle,
  // as SliceCircles records it), the height in metres of its deepest slice
  // when it is cut without the minimum depth check, or -1 where it cannot be
  // cut so either; empty when `poll` cancelled it.
  std::vector<float> DeepestSlicesWithoutDepthCheck(const std::vector<std::uint8_t>& outcome, TCancelPoll* poll);

  // Passes everything on to the host and keeps the information lines in the result.
  class TResultTap final : public IAnalysisHost {
  public:
    TResultTap(IAnalysisHost& host, TAnalysisResult& result) : H(host), R(result) {}
    void InfoClear() override;
    void InfoAdd(const std::string& line) override;
    void InfoSetLine(std::int32_t index, const std::string& line) override;
    void InfoShow() override { H.InfoShow(); }
    void ProcessMessages() override { H.ProcessMessages(); }
    void ProgressSetMax(std::int32_t max) override { H.ProgressSetMax(max); }
    void ProgressSetPosition(std::int32_t position) override { H.ProgressSetPosition(position); }
    std::int32_t ProgressPosition() const override { return H.ProgressPosition(); }
    bool Cancelled() const override { return H.Cancelled(); }
    void SetCancelEnabled(bool enabled) override { H.SetCancelEnabled(enabled); }
    void ErrorMessage(const std::string& text, const std::string& caption) override { H.ErrorMessage(text, caption); }
    void InputError(const std::string& text) override { H.InputError(text); }
    bool AskCircleProperties(const std::vector<std::int32_t>& numbers, TCircleDialogAnswer& answer) override {
      return H.AskCircleProperties(numbers, answer);
    }
    bool AskIrregularSearchParameters(std::int32_t direction, TIrregularSearchAnswer& answer) override {
      return H.AskIrregularSearchParameters(direction, answer);
    }
    bool AskControlPointSelection(const std::vector<std::int32_t>& numbers, std::int32_t& chosen) override {
      return H.AskControlPointSelection(numbers, chosen);
    }
    bool AskAutoGridParameter(double& decrement) override { return H.AskAutoGridParameter(decrement); }
    bool AskCircularSearchParameters(TCircularSearchAnswer& answer) override {
      return H.AskCircularSearchParameters(answer);
    }
    void CommandFailed(const std::string& text, const std::string& caption) override { H.CommandFailed(text, caption); }

  private:
    IAnalysisHost& H;
    TAnalysisResult& R;
  };

  TAnalysisResult FResult;
  TResultTap FTap;
  IAnalysisHost* FHost;
  std::unique_ptr<TWorkerPool> FPool;
  TSoilTable FSoilTable;
  TXYPointList FWorkList;
  TGroundIndex FGroundIndex;
  TCircleList FCircles;
  TResultList FResults;
  // The method results of FCircles, one per circle, from the slicing stage
  // (which solves each circle as it cuts it); RunMethod writes them as lines.
  // A resize leaves the new places unwritten: each is written before it is read.
  std::vector<TCircleResult, TUnfilledAllocator<TCircleResult>> FPendingResults;
  TRunSummary FLastRun;
  std::vector<TSoilPolygon> FSoilPolygons;
  // The soil profiles whose outlines the last PrepareSection found to cross,
  // touch or go back over themselves (ResolveProfileOutlines).
  std::vector<TProfileRegionNote> FProfileRegions;
  // The soil profiles that overlap, as the last BuildSoilPolygons found them.
  TProfileOverlaps FSoilOverlaps;
  // The frame of the running command (inactive between commands), and the
  // frames FCircles and FSoilPolygons were made in.
  TFrameMap FFrame, FCirclesFrame, FPolygonsFrame;
};

// The error guard of every command: runs `body` and answers the message of
// the error that ended it ("Calculation error" for one without a text), or
// an empty text when the body ran to its end. The command then reports it
// with TAnalysis::ReportError once its end steps are done.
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
void TAnalysis::RunCommand(Body&& body) {
  std::string error;
  {
    struct TScope {
      TAnalysis& A;
      explicit TScope(TAnalysis& a) : A(a) {}
      ~TScope() { A.CommonEnding(); }
    } scope(*this);
    error = CommandError(std::forward<Body>(body));
  }
  if (!error.empty()) ReportError(error);
}

}  // namespace orv

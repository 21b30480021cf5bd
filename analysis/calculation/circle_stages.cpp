// The stages every circle command shares (circle_stages.h), as methods of the
// command's run: section scan, circle validation, slicing, method run,
// critical choice and the critical circle of the result.
#include "analysis/calculation/circle_stages.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "analysis/calculation/command_run.h"
#include "analysis/methods/method_messages.h"
#include "analysis/section/geometry.h"
#include "analysis/support/cancel_poll.h"
#include "analysis/support/text_fields.h"

namespace orv {

bool TCommandRun::SectionScan(TCommandOpening opening, const TOpeningChecks& checks) {
  if (!Open(opening, checks)) return false;
  FTap.ProgressSetPosition(0);
  FTap.ProgressSetMax(1);
  FTap.ProcessMessages();
  AddSoilNotices();
  // A water line without its area: build the area, closed below all soil.
  if (FSection.HasWaterLine() && FSection.WaterPolygon.Empty()) FSection.WaterPolygon = BuildWaterPolygon(FSection);
  FTap.InfoAdd("Calculating valid slip circles...");
  FWorkList.Reset();
  return true;
}

TSlipCircle& TCommandRun::AddCircle(const TValidCircle& v) {
  TSlipCircle& circle = FCircles.Add();
  SetCircleGeometry(circle, v);
  return circle;
}

TSlipCircle* TCommandRun::ValidateCircle(const TDoublePoint& centre, double radius) {
  TValidCircle v;
  std::vector<TCrossingHit> hits;
  if (!ValidateCircleGeometry(FSection.SurfacePoints, GroundIndex(), FParams.FDirection, centre, radius, FWorkList,
                              hits, v))
    return nullptr;
  return &AddCircle(v);
}

bool TCommandRun::RunCircleStages(TCircleStage first, const TCircleStageOptions& options) {
  std::int32_t index = -1;
  double fos = 0.0;
  for (const TCircleStage stage : CircleStageOrder) {
    if (stage < first) continue;
    switch (stage) {
      case TCircleStage::ValidationEnd:
        if (!FinishCircleValidation()) return false;
        break;
      case TCircleStage::Slicing:
        if (!SliceCircles(options.Poll)) return false;
        if (options.LeftLine != nullptr) {
          if (FCircles.empty()) {
            FTap.InfoAdd(MsgSliceProblems);
            NoValidFos();  // why, and the closing line
            return false;
          }
          FTap.InfoAdd(std::to_string(FCircles.size()) + options.LeftLine);
        }
        break;
      case TCircleStage::MethodRun:
        RunMethod();
        if (options.RejectedLine && !FResults.empty())
          FTap.InfoAdd(std::to_string(FCircles.size() - FResults.size()) + MsgConvergenceRejected);
        break;
      case TCircleStage::CriticalChoice:
        if (!ChooseCritical(index, fos, !options.JanbuAfterMinimum)) return false;
        break;
      case TCircleStage::CriticalCircle:
        SetCriticalCircle(index, fos, options.Command);
        AddMinimumLine(fos);
        if (options.JanbuAfterMinimum) AddCorrectionLines();
        break;
    }
  }
  return true;
}

bool TCommandRun::FinishCircleValidation() {
  FTap.ProgressSetPosition(FTap.ProgressPosition() + 1);
  FTap.ProcessMessages();
  FLastRun.ValidCircles = static_cast<std::int32_t>(FCircles.size());
  if (FCircles.empty()) {
    FTap.InfoAdd("*** NO VALID SLIP CIRCLES FOUND. PLEASE MODIFY SLIP CIRCLE CENTERS GRID ***");
    return false;
  }
  FTap.InfoAdd(fmt::format("Done calculating slip circles. Found {} valid circles.", FCircles.size()));
  FTap.ProgressSetPosition(0);
  FTap.ProgressSetMax(static_cast<std::int32_t>(FCircles.size()) - 1);
  FTap.InfoAdd("Calculating circle slice.....");
  FTap.ProcessMessages();
  return true;
}

namespace {

// How a circle came out of the slicing stage, in one byte per circle: whether
// it was evaluated, how its cut went, and the two reasons a sliced circle may
// have no factor of safety.
constexpr std::uint8_t OutcomeEvaluated = 1, OutcomeSliced = 2, OutcomeTooManySlices = 4, OutcomeAboveLimit = 8,
                       OutcomeWeightless = 16, OutcomeOverGround = 32, OutcomeValue = 64;

std::uint8_t OutcomeFlags(const TCircleOutcome& o) {
  std::uint8_t f = OutcomeEvaluated;
  if (o.Cut == TCircleOutcome::TCut::Sliced) f |= OutcomeSliced;
  if (o.Cut == TCircleOutcome::TCut::TooManySlices) f |= OutcomeTooManySlices;
  if (o.AboveLimit) f |= OutcomeAboveLimit;
  if (o.Weightless) f |= OutcomeWeightless;
  if (o.OverGround) f |= OutcomeOverGround;
  if (o.Result.HasValue()) f |= OutcomeValue;
  return f;
}

// Circles per block when the slicing stage's results become result lines.
constexpr std::size_t ResultBlock = 8192;

}  // namespace

bool TCommandRun::SliceCircles(TCancelPoll* poll) {
  FPendingResults.clear();
  const TCircleSolver& solver = FCircles.Adopt(std::make_unique<const TCircleSolver>(Inputs()));
  const std::size_t n = FCircles.size();
  // Each circle's method result goes to its own place in the pending list and
  // its outcome to a byte of its own; the list is closed up in place below.
  FPendingResults.resize(n);
  std::vector<std::uint8_t> outcome(n, 0);
  TWorkerPool& pool = Workers();
  std::vector<TCircleScratch> scratch = ScratchPerThread<TCircleScratch>(pool);
  // From the last circle to the first: a cancel leaves the first circles of
  // the list uncut; one whose cut a cancel broke off stays uncut too.
  const std::int32_t start = FTap.ProgressPosition();
  const bool complete = pool.ForEach(
      n, 16,
      [&](std::size_t k, std::int32_t worker) {
        const std::size_t i = n - 1 - k;
        const TSlipCircle& circle = FCircles[i];
        const TCircleOutcome o = solver.Evaluate(circle, circle.FRandomSlices, scratch[static_cast<std::size_t>(worker)]);
        if (pool.Stopping()) return;
        FPendingResults[i] = o.Result;
        outcome[i] = OutcomeFlags(o);
      },
      [&](std::size_t done) {
        FTap.ProgressSetPosition(start + static_cast<std::int32_t>(done));
        return poll == nullptr || !poll->Cancelled();
      });
  if (complete) FTap.ProgressSetPosition(start + static_cast<std::int32_t>(n));
  // A cancel pressed after the last look of the run (a short run has none)
  // still stops the command here, before any result is shown.
  const bool cancelled = !complete || (poll != nullptr && poll->Cancelled(true));
  FLastRun.DepthProbed = false;
  FLastRun.Shallow = {};
  FLastRun.DeepestShallowSlice = 0.0f;
  // Whether the circles none of which could be cut were refused for the
  // minimum depth alone: the line then names the depth and the deepest slice,
  // so that a depth beyond the slope's height says which number to lower.
  std::vector<float> deepest;
  if (!cancelled && FParams.FMinDepth >= 0.0f &&
      std::none_of(outcome.begin(), outcome.end(), [](std::uint8_t o) { return (o & OutcomeSliced) != 0; }))
    deepest = DeepestSlicesWithoutDepthCheck(outcome, poll);
  FLastRun.DepthProbed = !deepest.empty();
  // Where no circle got a factor of safety, the lines say why each circle
  // that could not be cut was left out: each such circle is told its own
  // reason (those the depth alone refused have theirs above).
  std::vector<TNotCut> why;
  const bool noValue =
      std::none_of(outcome.begin(), outcome.end(), [](std::uint8_t o) { return (o & OutcomeValue) != 0; });
  if (!cancelled && noValue) why = WhyCirclesWereNotCut(solver, outcome, deepest, poll);
  // The circles that could not be cut go, and their results with them. One
  // line counts those refused for their slice count, and one those cut
  // without the ground's bends.
  std::size_t pending = 0;
  FLastRun.SlicedCircles = FLastRun.AboveLimitCircles = FLastRun.WeightlessCircles = 0;
  FLastRun.NoValue[static_cast<std::size_t>(TNoValue::NotCut)] = {};
  FLastRun.NotCut = {};
  FLastRun.TooManySlices = FLastRun.OverGround = {};
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t o = outcome[i];
    if (!(o & OutcomeEvaluated)) continue;
    const std::int32_t no = static_cast<std::int32_t>(i) + 1;
    if (!(o & OutcomeSliced)) {
      // Those refused for their slice count have their own line.
      if (o & OutcomeTooManySlices) {
        TRunSummary::Count(FLastRun.TooManySlices, no);
      } else if (!deepest.empty() && deepest[i] >= 0.0f) {
        TRunSummary::Count(FLastRun.Shallow, no);
        FLastRun.DeepestShallowSlice = std::max(FLastRun.DeepestShallowSlice, deepest[i]);
      } else {
        FLastRun.CountNoValue(TNoValue::NotCut, no);
        if (!why.empty()) TRunSummary::Count(FLastRun.NotCut[static_cast<std::size_t>(why[i])], no);
      }
      continue;
    }
    FPendingResults[pending++] = FPendingResults[i];
    ++FLastRun.SlicedCircles;
    if (o & OutcomeAboveLimit) ++FLastRun.AboveLimitCircles;
    if (o & OutcomeWeightless) ++FLastRun.WeightlessCircles;
    if (o & OutcomeOverGround) TRunSummary::Count(FLastRun.OverGround, no);
  }
  // The circles not evaluated (after a cancel) stay, uncut.
  FCircles.Retain([&](std::size_t i) {
    const std::uint8_t o = outcome[i];
    return !(o & OutcomeEvaluated) || (o & OutcomeSliced) != 0;
  });
  FPendingResults.resize(pending);
  if (cancelled) {
    FPendingResults.clear();
    EndCancelled(std::count_if(outcome.begin(), outcome.end(), [](std::uint8_t o) { return o & OutcomeEvaluated; }));
    return false;
  }
  if (FLastRun.OverGround.Circles > 0)
    FTap.InfoAdd(CutOverGroundLine(FLastRun.OverGround.Circles, FLastRun.OverGround.FirstNo));
  if (FLastRun.TooManySlices.Circles > 0)
    FTap.InfoAdd(TooManySlicesLine(FLastRun.TooManySlices.FirstNo, FLastRun.TooManySlices.Circles));
  return true;
}

std::vector<TNotCut> TCommandRun::WhyCirclesWereNotCut(const TCircleSolver& solver,
                                                       const std::vector<std::uint8_t>& outcome,
                                                       const std::vector<float>& deepest, TCancelPoll* poll) {
  const std::size_t n = FCircles.size();
  std::vector<TNotCut> why(n, TNotCut::NoRecord);
  const bool probed = !deepest.empty();
  const bool complete = Workers().ForEach(
      n, 16,
      [&](std::size_t i, std::int32_t) {
        const std::uint8_t o = outcome[i];
        if (!(o & OutcomeEvaluated) || (o & (OutcomeSliced | OutcomeTooManySlices))) return;
        if (probed && deepest[i] >= 0.0f) return;
        // A circle the cut without the depth check refused too has a reason
        // besides the depth.
        why[i] = solver.WhyNotCut(FCircles[i], FParams.FMinDepth >= 0.0f && !probed);
      },
      [&](std::size_t) { return poll == nullptr || !poll->Cancelled(); });
  // Cancelled while it looked: the reasons are not told one by one.
  if (!complete) why.clear();
  return why;
}

std::vector<float> TCommandRun::DeepestSlicesWithoutDepthCheck(const std::vector<std::uint8_t>& outcome,
                                                                 TCancelPoll* poll) {
  // The same section and parameters without the depth check: the run's
  // parameters stay as they are.
  TCalculationParameters withoutDepth = FParams;
  withoutDepth.FMinDepth = -1.0f;
  const TCircleSolver probe(
      TAnalysisInputs{FSection, WaterLinePoints() != nullptr, Soils(), FSoilPolygons, withoutDepth});
  const std::size_t n = FCircles.size();
  std::vector<float> deepest(n, -1.0f);
  TWorkerPool& pool = Workers();
  std::vector<TCircleScratch> scratch = ScratchPerThread<TCircleScratch>(pool);
  std::vector<TSliceList> slices(static_cast<std::size_t>(pool.Size()));
  const bool complete = pool.ForEach(
      n, 16,
      [&](std::size_t i, std::int32_t worker) {
        const std::uint8_t o = outcome[i];
        if (!(o & OutcomeEvaluated) || (o & (OutcomeSliced | OutcomeTooManySlices))) return;
        const auto w = static_cast<std::size_t>(worker);
        bool tooMany = false;
        if (!probe.Cut(FCircles[i], scratch[w], slices[w], tooMany, false)) return;
        float d = 0.0f;
        for (const TSlice& s : slices[w]) d = std::max(d, s.FHeight);
        deepest[i] = d;
      },
      [&](std::size_t) { return poll == nullptr || !poll->Cancelled(); });
  // Cancelled while it looked: the reason stays the general one.
  if (!complete) deepest.clear();
  return deepest;
}

void TCommandRun::RunMethod() {
  // A method number only a damaged project can hold runs no method
  // (SolveKeptCircles).
  const bool methodRuns = IsMethodNumber(FParams.FMethod);
  // Every circle came through the slicing stage, which solved it as it cut
  // it, by the run's method: its result waits.
  if (methodRuns && !FCircles.empty() && FPendingResults.size() == FCircles.size()) {
    FResults.clear();
    const std::size_t n = FPendingResults.size();
    FLastRun.ForgetMethodReasons();
    for (std::size_t i = 0; i < n; ++i)
      if (!FPendingResults[i].HasValue()) FLastRun.CountNoValue(FPendingResults[i].Why, static_cast<std::int32_t>(i) + 1);
    if (ReportsEachCircle(FParams.FMethod)) {
      FTap.ProgressSetPosition(0);
      FTap.ProgressSetMax(static_cast<std::int32_t>(FCircles.size()) - 1);
      for (std::size_t i = 0; i < n; ++i) AddCircleReport(FPendingResults[i], static_cast<std::int32_t>(i));
    }
    // The lines in circle order, a block of circles at a time: where each
    // block's lines begin, then each block's lines written at their places
    // (on the worker threads when there are several blocks, so that the
    // list's pages are first written there).
    const std::size_t blocks = (n + ResultBlock - 1) / ResultBlock;
    std::vector<std::size_t> at(blocks + 1, 0);
    for (std::size_t i = 0; i < n; ++i)
      if (FPendingResults[i].HasLine) ++at[i / ResultBlock + 1];
    for (std::size_t b = 0; b < blocks; ++b) at[b + 1] += at[b];
    FResults.resize(at[blocks]);
    const auto writeBlock = [&](std::size_t b, std::int32_t) {
      std::size_t line = at[b];
      for (std::size_t i = b * ResultBlock; i < std::min(n, (b + 1) * ResultBlock); ++i) {
        const TCircleResult& r = FPendingResults[i];
        if (r.HasLine) FResults[line++] = TResultLine{r.Fos, static_cast<std::int32_t>(i), r.Sentinel};
      }
    };
    if (blocks > 1)
      Workers().ForEach(blocks, 1, writeBlock, [](std::size_t) { return true; });
    else if (blocks == 1)
      writeBlock(0, 0);
    // Freed, not only emptied: a large search's results would stay to its end.
    decltype(FPendingResults)().swap(FPendingResults);
    return;
  }
  decltype(FPendingResults)().swap(FPendingResults);
  FLastRun.ForgetMethodReasons();
  SolveKeptCircles();
}

void TCommandRun::SolveKeptCircles() {
  FResults.clear();
  // A method number only a damaged project can hold: no method runs, so the
  // critical choice reports that no FS was calculated.
  if (!IsMethodNumber(FParams.FMethod)) return;
  const bool reports = ReportsEachCircle(FParams.FMethod);
  if (reports) {
    FTap.ProgressSetPosition(0);
    FTap.ProgressSetMax(static_cast<std::int32_t>(FCircles.size()) - 1);
  }
  const TMethodParams p = MethodParams();
  TMethodScratch scratch;
  for (std::size_t i = 0; i < FCircles.size(); ++i) {
    TSlipCircle& c = FCircles[i];
    const auto index = static_cast<std::int32_t>(i);
    // A circle made by hand is solved on the slices it carries, which get
    // the working values; a command's circle on its slices cut again.
    TSliceList cut;
    TSliceList& slices = c.FSlices.empty() ? (cut = FCircles.CutSlices(i)) : c.FSlices;
    const TCircleResult r = SolveCircle(p, c, slices, scratch);
    // Morgenstern-Price leaves the slices in its walk's order; the other
    // methods keep them as they are.
    PutInMorgensternPriceOrder(p, slices);
    if (reports) AddCircleReport(r, index);
    if (r.HasLine) FResults.push_back({r.Fos, index, r.Sentinel});
    if (!r.HasValue()) FLastRun.CountNoValue(r.Why, index + 1);
  }
}

void TCommandRun::AddCircleReport(const TCircleResult& r, std::int32_t index) {
  const TCircleReport report = CircleReport(FParams.FMethod, r, index + 1);
  // The progress moves before the circle's lines, as the method solves it.
  if (report.MovesProgress) FTap.ProgressSetPosition(index);
  for (const std::string& line : report.Lines) FTap.InfoAdd(line);
}

namespace {

std::string NegativeResistanceLine(const TSectionData& section, const TCalculationParameters& params,
                                   std::int32_t circles, std::int32_t firstNo) {
  // What the section holds that takes the bases' normal forces down, so that
  // a section without water is not told of pore forces.
  const bool water = section.HasWaterLine();
  std::vector<std::string> causes;
  if (water) causes.emplace_back("pore forces");
  if (params.FKh != 0.0f || params.FKv != 0.0f)
    causes.push_back(fmt::format("the seismic forces (kh {}, kv {})", params.FKh, params.FKv));
  if (std::any_of(section.Loads.begin(), section.Loads.end(), [](const TLoadData& l) { return l.FMagnitude1 < 0.0; }))
    causes.emplace_back("the loads of negative magnitude");
  if (water && causes.size() == 1) return NoValueLine(TNoValue::NegativeRoot, circles, firstNo);
  std::string what;
  for (std::size_t k = 0; k < causes.size(); ++k)
    what += (k == 0 ? "" : k + 1 == causes.size() ? " and " : ", ") + causes[k];
  if (what.empty()) what = "the forces on the slices";
  return fmt::format("The resisting forces are negative: {} beyond the bases' normal forces{} ({}).", what,
                     water ? "" : ", on a section without water",
                     TrialsNamed(circles, firstNo));
}

std::string MinimumDepthLine(float minDepth, float deepest, std::int32_t circles, std::int32_t firstNo) {
  return fmt::format(
      "Circles with a slice no deeper than the minimum depth of {} m were left out ({}): the deepest slice of {} "
      "is {:.2f} m.",
      minDepth, TrialsNamed(circles, firstNo, "valid circle", "of the valid circles"),
      circles == 1 ? "it" : "them", deepest);
}

}  // namespace

void TCommandRun::NoValidFos() {
  // Each reason once, with the circles it stopped: first the circles the
  // slicing left out, then the methods' reasons.
  const auto say = [&](TNoValue why) {
    const TRunSummary::TNoValueCount& c = FLastRun.NoValue[static_cast<std::size_t>(why)];
    if (why == TNoValue::NotCut && FLastRun.Shallow.Circles > 0)
      FTap.InfoAdd(MinimumDepthLine(FParams.FMinDepth, FLastRun.DeepestShallowSlice, FLastRun.Shallow.Circles,
                                    FLastRun.Shallow.FirstNo));
    if (c.Circles == 0) return;
    // The circles left out, by what each met; all at once where their
    // reasons were not looked for.
    std::int32_t told = 0;
    if (why == TNoValue::NotCut)
      for (std::size_t k = 0; k < FLastRun.NotCut.size(); ++k) {
        const TRunSummary::TNoValueCount& cause = FLastRun.NotCut[k];
        if (cause.Circles == 0) continue;
        FTap.InfoAdd(NotCutLine(cause.Circles, cause.FirstNo, static_cast<TNotCut>(k)));
        told += cause.Circles;
      }
    if (told > 0) return;
    std::string line;
    if (why == TNoValue::NegativeRoot)
      line = NegativeResistanceLine(FSection, FParams, c.Circles, c.FirstNo);
    else
      line = NoValueLine(why, c.Circles, c.FirstNo);
    if (!line.empty()) FTap.InfoAdd(line);
  };
  say(TNoValue::NotCut);
  for (std::size_t k = 0; k < FLastRun.NoValue.size(); ++k)
    if (static_cast<TNoValue>(k) != TNoValue::NotCut) say(static_cast<TNoValue>(k));
  FTap.InfoAdd(MsgNoValidFs);
  // Lines that hold only failure values are no result: none is shown where
  // no factor of safety is.
  FResults.clear();
}

bool TCommandRun::ChooseCritical(std::int32_t& index, double& fos, bool janbuLines) {
  // The values as their lines show them: of two that read alike the first
  // wins. A failure value (500, 100) is no factor of safety to present, nor
  // does it hide one above it (a soil of phi 89.9 has factors of safety of a
  // thousand and more, and a circle of it that failed wrote 100).
  std::size_t line = FResults.size();
  for (std::size_t i = 0; i < FResults.size(); ++i) {
    const TResultLine& r = FResults[i];
    if (r.Sentinel || r.Index < 0 || r.Index >= static_cast<std::int32_t>(FCircles.size())) continue;
    // Rounding to thousandths moves a value by half a thousandth at most, so
    // one a whole thousandth above the best cannot read below it. This keeps
    // the exact rounding off most of a large search's lines, where it would
    // be most of the time the calling thread spends after the workers.
    if (line < FResults.size() && r.Fos >= fos + 0.001) continue;
    const double f = r.ShownFos();
    if (line == FResults.size() || f < fos) {
      fos = f;
      index = r.Index;
      line = i;
    }
  }
  if (line == FResults.size()) {
    NoValidFos();
    return false;
  }
  if (FLastRun.AboveLimitCircles > 0) FTap.InfoAdd(AboveLimitLine());
  FLastRun.MinimumFos = fos;
  FLastRun.CriticalIndex = index;
  if (const auto correction =
          FosCorrection(FParams.FMethod, FCircles[static_cast<std::size_t>(index)], FSection.MapScale, fos)) {
    FLastRun.JanbuF0 = correction->Factor;
    FLastRun.CorrectedFos = correction->Corrected;
    if (janbuLines) AddCorrectionLines();
  }
  return true;
}

void TCommandRun::SetCriticalCircle(std::int32_t index, double fos, TCircleCommand command) {
  const auto i = static_cast<std::size_t>(index);
  const TSlipCircle& c = FCircles[i];
  // The critical circle's slices, cut again (a circle made by hand carries its own).
  TCriticalSurface& critical = FResult.Critical;
  critical = CriticalSurfaceOf(TSurfaceKind::Circle, c.FSlices.empty() ? FCircles.CutSlices(i) : c.FSlices);
  critical.RadiusLines.push_back({c.FEntry, c.FCenter});
  critical.RadiusLines.push_back({c.FExit, c.FCenter});
  critical.Circle = {c.FCenter, c.FRadius, fos, FSection.MapScale, command};
  FWorkList.Clear();
  FLastRun.Completed = true;
}

void TCommandRun::AddMinimumLine(double fos) { FTap.InfoAdd("Minimum calculated FOS : " + FormatFixed(fos, 6, 3)); }

void TCommandRun::AddCorrectionLines() {
  if (!FLastRun.JanbuF0 || !FLastRun.CorrectedFos) return;
  for (const std::string& line : CorrectionLines({*FLastRun.JanbuF0, *FLastRun.CorrectedFos})) FTap.InfoAdd(line);
}

}  // namespace orv

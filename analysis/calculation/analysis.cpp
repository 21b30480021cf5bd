// "Compute by circle" and the stages every circle command shares: section
// scan, circle validation, slicing, method run, critical choice and the
// critical circle of the result.
#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>

#include <fmt/format.h>

#include "analysis/calculation/analysis.h"
#include "analysis/calculation/circle_solver.h"
#include "analysis/calculation/input_check.h"
#include "analysis/calculation/working_frame.h"
#include "analysis/section/geometry.h"
#include "analysis/support/cancel_poll.h"
#include "foundation/geom/map_scale.h"

namespace orv {

void TAnalysis::ReportError(const std::string& message) { FHost->CommandFailed(message, "Orvale"); }

void TAnalysis::CommonEnding() { FWorkList.Clear(); }

// --- The command's result ----------------------------------------------------------

void TAnalysis::TResultTap::InfoClear() {
  R.Information.clear();
  H.InfoClear();
}

void TAnalysis::TResultTap::InfoAdd(const std::string& line) {
  R.Information.push_back(line);
  H.InfoAdd(line);
}

void TAnalysis::TResultTap::InfoSetLine(std::int32_t index, const std::string& line) {
  if (index >= 0 && static_cast<std::size_t>(index) < R.Information.size())
    R.Information[static_cast<std::size_t>(index)] = line;
  H.InfoSetLine(index, line);
}

TAnalysisResult TAnalysis::TakeResult() {
  TAnalysisResult result = std::move(FResult);
  FResult = TAnalysisResult{};
  result.Circles = static_cast<std::int32_t>(FCircles.size());
  result.MinimumFos = FLastRun.MinimumFos;
  result.JanbuF0 = FLastRun.JanbuF0;
  result.CorrectedFos = FLastRun.CorrectedFos;
  result.ValidCircles = FLastRun.ValidCircles;
  result.Trials.clear();
  result.Trials.reserve(FResults.size());
  for (const TResultLine& line : FResults) {
    TTrialOutcome t;
    t.Index = line.Index;
    t.Fos = line.Fos;
    t.ShownFos = line.ShownFos();
    t.Sentinel = line.Sentinel;
    t.NamesCircle = line.Index >= 0 && line.Index < static_cast<std::int32_t>(FCircles.size());
    if (t.NamesCircle) t.Centre = FCircles[static_cast<std::size_t>(line.Index)]->FCenter;
    result.Trials.push_back(t);
  }
  return result;
}

void TAnalysis::LeaveFrame() {
  FCircles.LeaveFrame(FCirclesFrame);
  for (TSoilPolygon& p : FSoilPolygons) FPolygonsFrame.Out(p);
  for (TProfileOverlap& o : FSoilOverlaps.Pairs) FPolygonsFrame.Out(o);
  FFrame = FCirclesFrame = FPolygonsFrame = TFrameMap{};
}

std::int32_t TAnalysis::BuildSoilPolygons() {
  FSoilOverlaps = SoilPolygonsOfProfiles(Section.Profiles, FSoilPolygons);
  return static_cast<std::int32_t>(FSoilPolygons.size());
}

void TAnalysis::PrepareSection() {
  FProfileRegions = ResolveProfileOutlines(Section.Profiles);
  BuildSoilPolygons();
  FPolygonsFrame = FFrame;
  DropRepeatedLoads(Section.Loads);
}

std::size_t TAnalysis::AddSoilNotices() {
  const std::vector<std::string> lines = SoilNoticeLines(FProfileRegions, FSoilOverlaps, Section.MapScale);
  for (const std::string& line : lines) FHost->InfoAdd(line);
  return lines.size();
}

bool TAnalysis::SectionScan() {
  FResult.Began = true;
  if (!CheckSection()) return false;
  FHost->InfoClear();
  FHost->ProgressSetPosition(0);
  FHost->ProgressSetMax(1);
  FHost->InfoShow();
  FHost->ProcessMessages();
  ClearCircles();
  FSoilTable.Assign(Section.FSoils);
  PrepareSection();
  AddSoilNotices();
  // A water line without its area: build the area, closed below all soil.
  if (Section.HasWaterLine() && Section.WaterPolygon.Empty())
    Section.WaterPolygon = BuildWaterPolygon(Section);
  FGroundIndex.Assign(Section.SurfacePoints);
  FHost->InfoAdd("Calculating valid slip circles...");
  FWorkList.Reset();
  return true;
}

bool TAnalysis::CheckSection() {
  if (!Section.HasSurface()) {
    FHost->ErrorMessage(MsgNoGroundSurface, "Error");
    return false;
  }
  if (Section.MapScale <= 0) {
    FHost->ErrorMessage(MsgBadMapScale, "Error");
    return false;
  }
  if (const auto problem = SectionInputProblem(Section, Params)) {
    FHost->InputError(*problem);
    return false;
  }
  return true;
}

TSlipCircle* TAnalysis::AddCircle(const TValidCircle& v) {
  TSlipCircle* circle = FCircles.emplace_back();
  SetCircleGeometry(*circle, v);
  return circle;
}

TSlipCircle* TAnalysis::ValidateCircle(const TDoublePoint& centre, double radius) {
  TValidCircle v;
  std::vector<TCrossingHit> hits;
  if (!ValidateCircleGeometry(Section.SurfacePoints, GroundIndex(), Params.FDirection, centre, radius, FWorkList, hits,
                              v))
    return nullptr;
  return AddCircle(v);
}

const TGroundIndex& TAnalysis::GroundIndex() {
  if (!FGroundIndex.Covers(Section.SurfacePoints)) FGroundIndex.Assign(Section.SurfacePoints);
  return FGroundIndex;
}

bool TAnalysis::FinishCircleValidation() {
  FHost->ProgressSetPosition(FHost->ProgressPosition() + 1);
  FHost->ProcessMessages();
  FLastRun.ValidCircles = static_cast<std::int32_t>(FCircles.size());
  if (FCircles.empty()) {
    FHost->InfoAdd("*** NO VALID SLIP CIRCLES FOUND. PLEASE MODIFY SLIP CIRCLE CENTERS GRID ***");
    return false;
  }
  FHost->InfoAdd(fmt::format("Done calculating slip circles. Found {} valid circles.", FCircles.size()));
  FHost->ProgressSetPosition(0);
  FHost->ProgressSetMax(static_cast<std::int32_t>(FCircles.size()) - 1);
  FHost->InfoAdd("Calculating circle slice.....");
  FHost->ProcessMessages();
  return true;
}

TWorkerPool& TAnalysis::Workers() {
  const std::int32_t want = Threads > 0 ? Threads : TWorkerPool::HardwareThreads();
  if (!FPool || FPool->Size() != want) {
    FPool.reset();
    FPool = std::make_unique<TWorkerPool>(want);
  }
  return *FPool;
}

namespace {

// How a circle came out of the slicing stage, in one byte per circle: whether
// it was evaluated, how its cut went, and the two reasons a sliced circle may
// have no factor of safety.
constexpr std::uint8_t OutcomeEvaluated = 1, OutcomeSliced = 2, OutcomeTooManySlices = 4, OutcomeAboveLimit = 8,
                       OutcomeWeightless = 16;

std::uint8_t OutcomeFlags(const TCircleOutcome& o) {
  std::uint8_t f = OutcomeEvaluated;
  if (o.Cut == TCircleOutcome::TCut::Sliced) f |= OutcomeSliced;
  if (o.Cut == TCircleOutcome::TCut::TooManySlices) f |= OutcomeTooManySlices;
  if (o.AboveLimit) f |= OutcomeAboveLimit;
  if (o.Weightless) f |= OutcomeWeightless;
  return f;
}

// Circles per block when the slicing stage's results become result lines.
constexpr std::size_t ResultBlock = 8192;

}  // namespace

bool TAnalysis::SliceCircles(TCancelPoll* poll) {
  FPendingResults.clear();
  const TCircleSolver& solver = FCircles.Adopt(std::make_shared<const TCircleSolver>(Inputs()));
  const std::size_t n = FCircles.size();
  // Each circle's method result goes to its own place in the pending list and
  // its outcome to a byte of its own; the list is closed up in place below.
  FPendingResults.resize(n);
  std::vector<std::uint8_t> outcome(n, 0);
  TWorkerPool& pool = Workers();
  std::vector<TCircleScratch> scratch(static_cast<std::size_t>(pool.Size()));
  // From the last circle to the first: a cancel leaves the first circles of
  // the list uncut.
  const std::int32_t start = FHost->ProgressPosition();
  const bool complete = pool.ForEach(
      n, 16,
      [&](std::size_t k, std::int32_t worker) {
        const std::size_t i = n - 1 - k;
        TSlipCircle& circle = *FCircles[i];
        const TCircleOutcome o = solver.Evaluate(circle, circle.FRandomSlices, scratch[static_cast<std::size_t>(worker)]);
        FPendingResults[i] = o.Result;
        outcome[i] = OutcomeFlags(o);
        circle.FSolver = &solver;
      },
      [&](std::size_t done) {
        FHost->ProgressSetPosition(start + static_cast<std::int32_t>(done));
        return poll == nullptr || !poll->Cancelled();
      });
  if (complete) FHost->ProgressSetPosition(start + static_cast<std::int32_t>(n));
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
  if (!cancelled && Params.FMinDepth >= 0.0f &&
      std::none_of(outcome.begin(), outcome.end(), [](std::uint8_t o) { return (o & OutcomeSliced) != 0; }))
    deepest = DeepestSlicesWithoutDepthCheck(outcome, poll);
  FLastRun.DepthProbed = !deepest.empty();
  // The list closed up once: the circles that could not be cut go. One line
  // names the first refused for its slice count, however many are.
  std::int32_t tooMany = 0;
  std::size_t kept = 0, pending = 0;
  FLastRun.SlicedCircles = FLastRun.AboveLimitCircles = FLastRun.WeightlessCircles = 0;
  FLastRun.NoValue[static_cast<std::size_t>(TNoValue::NotCut)] = {};
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t o = outcome[i];
    if (o & OutcomeEvaluated) {
      if (!(o & OutcomeSliced)) {
        if ((o & OutcomeTooManySlices) && tooMany == 0) tooMany = static_cast<std::int32_t>(i) + 1;
        // Those refused for their slice count have their own line.
        if (!(o & OutcomeTooManySlices)) {
          const std::int32_t no = static_cast<std::int32_t>(i) + 1;
          if (!deepest.empty() && deepest[i] >= 0.0f) {
            if (FLastRun.Shallow.Circles++ == 0) FLastRun.Shallow.FirstNo = no;
            FLastRun.DeepestShallowSlice = std::max(FLastRun.DeepestShallowSlice, deepest[i]);
          } else {
            FLastRun.CountNoValue(TNoValue::NotCut, no);
          }
        }
        continue;
      }
      FPendingResults[pending++] = FPendingResults[i];
      ++FLastRun.SlicedCircles;
      if (o & OutcomeAboveLimit) ++FLastRun.AboveLimitCircles;
      if (o & OutcomeWeightless) ++FLastRun.WeightlessCircles;
    } else {
      FCircles[i]->FSolver = &solver;
    }
    FCircles[kept++] = std::move(FCircles[i]);
  }
  FCircles.resize(kept);
  // A copy of the whole list is worth its time only when many circles went.
  if (kept < FCircles.capacity() / 2) FCircles.shrink_to_fit();
  FPendingResults.resize(pending);
  if (cancelled) {
    FPendingResults.clear();
    EndCancelled(std::count_if(outcome.begin(), outcome.end(), [](std::uint8_t o) { return o & OutcomeEvaluated; }));
    return false;
  }
  if (tooMany > 0) FHost->InfoAdd(TooManySlicesLine(tooMany));
  return true;
}

std::vector<float> TAnalysis::DeepestSlicesWithoutDepthCheck(const std::vector<std::uint8_t>& outcome,
                                                               TCancelPoll* poll) {
  // The same section and parameters without the depth check.
  std::unique_ptr<const TCircleSolver> probe;
  {
    const float minDepth = Params.FMinDepth;
    struct TRestore {
      float& Field;
      float Value;
      ~TRestore() { Field = Value; }
    } restore{Params.FMinDepth, minDepth};
    Params.FMinDepth = -1.0f;
    probe = std::make_unique<const TCircleSolver>(Inputs());
  }
  const std::size_t n = FCircles.size();
  std::vector<float> deepest(n, -1.0f);
  TWorkerPool& pool = Workers();
  std::vector<TCircleScratch> scratch(static_cast<std::size_t>(pool.Size()));
  std::vector<TSliceList> slices(static_cast<std::size_t>(pool.Size()));
  const bool complete = pool.ForEach(
      n, 16,
      [&](std::size_t i, std::int32_t worker) {
        const std::uint8_t o = outcome[i];
        if (!(o & OutcomeEvaluated) || (o & (OutcomeSliced | OutcomeTooManySlices))) return;
        const auto w = static_cast<std::size_t>(worker);
        bool tooMany = false;
        if (!probe->Cut(*FCircles[i], scratch[w], slices[w], tooMany, false)) return;
        float d = 0.0f;
        for (const TSlice& s : slices[w]) d = std::max(d, s.FHeight);
        deepest[i] = d;
      },
      [&](std::size_t) { return poll == nullptr || !poll->Cancelled(); });
  // Cancelled while it looked: the reason stays the general one.
  if (!complete) deepest.clear();
  return deepest;
}

void TAnalysis::RunMethod() {
  const TCircleSolver* solver = FCircles.Solver();
  if (!FPendingResults.empty() && FPendingResults.size() == FCircles.size() && solver &&
      solver->Method().Method == Params.FMethod && Params.FMethod >= mtOrdinary &&
      Params.FMethod <= mtMorgensternPrice) {
    FResults.clear();
    const std::size_t n = FPendingResults.size();
    FLastRun.ForgetMethodReasons();
    for (std::size_t i = 0; i < n; ++i)
      if (!FPendingResults[i].HasValue()) FLastRun.CountNoValue(FPendingResults[i].Why, static_cast<std::int32_t>(i) + 1);
    if (Params.FMethod == mtMorgensternPrice) {
      FHost->ProgressSetPosition(0);
      FHost->ProgressSetMax(static_cast<std::int32_t>(FCircles.size()) - 1);
      for (std::size_t i = 0; i < n; ++i) AddMorgensternPriceLines(FPendingResults[i], static_cast<std::int32_t>(i));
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

std::string CancelledLine(std::int64_t count, const char* what) {
  return fmt::format("Calculation cancelled after {} {}.", count, what);
}

void TAnalysis::EndCancelled(std::int64_t count, const char* what) {
  FResult.Cancelled = true;
  FHost->InfoAdd(CancelledLine(count, what));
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

void TAnalysis::NoValidFos() {
  // Each reason once, with the circles it stopped: first the circles the
  // slicing left out, then the methods' reasons.
  const auto say = [&](TNoValue why) {
    const TRunSummary::TNoValueCount& c = FLastRun.NoValue[static_cast<std::size_t>(why)];
    if (why == TNoValue::NotCut && FLastRun.Shallow.Circles > 0)
      FHost->InfoAdd(MinimumDepthLine(Params.FMinDepth, FLastRun.DeepestShallowSlice, FLastRun.Shallow.Circles,
                                      FLastRun.Shallow.FirstNo));
    if (c.Circles == 0) return;
    std::string line;
    if (why == TNoValue::NegativeRoot)
      line = NegativeResistanceLine(Section, Params, c.Circles, c.FirstNo);
    else if (why == TNoValue::NotCut && FLastRun.DepthProbed)
      line = NotCutLine(c.Circles, c.FirstNo, false);
    else
      line = NoValueLine(why, c.Circles, c.FirstNo);
    if (!line.empty()) FHost->InfoAdd(line);
  };
  say(TNoValue::NotCut);
  for (std::size_t k = 0; k < FLastRun.NoValue.size(); ++k)
    if (static_cast<TNoValue>(k) != TNoValue::NotCut) say(static_cast<TNoValue>(k));
  FHost->InfoAdd(MsgNoValidFs);
  // Lines that hold only failure values are no result: none is shown where
  // no factor of safety is.
  FResults.clear();
}

bool TAnalysis::ChooseCritical(std::int32_t& index, double& fos, bool janbuLines) {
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
  if (FLastRun.AboveLimitCircles > 0) FHost->InfoAdd(AboveLimitLine());
  FLastRun.MinimumFos = fos;
  FLastRun.CriticalIndex = index;
  if (Params.FMethod == mtJanbu) {
    const double f0 = JanbuCorrectionFactor(*FCircles[static_cast<std::size_t>(index)], Section.MapScale);
    FLastRun.JanbuF0 = f0;
    FLastRun.CorrectedFos = fos * f0;
    if (janbuLines) AddJanbuLines();
  }
  return true;
}

void TAnalysis::SetCriticalCircle(std::int32_t index, double fos, TCircleCommand command, bool minimumLine) {
  TSlipCircle& c = *FCircles[static_cast<std::size_t>(index)];
  // The critical circle is cut again for its slices.
  TCriticalSurface& critical = FResult.Critical;
  critical = CriticalSurfaceOf(TSurfaceKind::Circle, c.Slices());
  if (minimumLine) AddMinimumLine(fos);
  critical.RadiusLines.push_back({c.FEntry, c.FCenter});
  critical.RadiusLines.push_back({c.FExit, c.FCenter});
  critical.Circle = {c.FCenter, c.FRadius, fos, Section.MapScale, command};
  FWorkList.Clear();
  FLastRun.Completed = true;
}

void TAnalysis::AddMinimumLine(double fos) { FHost->InfoAdd("Minimum calculated FOS : " + FormatFixed(fos, 6, 3)); }

void TAnalysis::AddJanbuLines() {
  if (Params.FMethod != mtJanbu || !FLastRun.JanbuF0 || !FLastRun.CorrectedFos) return;
  FHost->InfoAdd("Janbu correction factor f0 = " + FormatFixed(*FLastRun.JanbuF0, 10, 3));
  FHost->InfoAdd("Corrected FOS = " + FormatFixed(*FLastRun.CorrectedFos, 10, 3));
}

void TAnalysis::RunCircleStages() {
  SliceCircles();
  RunMethod();
  std::int32_t index = -1;
  double fos = 0.0;
  if (!ChooseCritical(index, fos)) return;
  SetCriticalCircle(index, fos, TCircleCommand::ByCircle);
}

void TAnalysis::ComputeByCircle(const TDoublePoint& drawnCentre, double drawnRadius) {
  const TWorkingFrame frame(*this);
  const TDoublePoint centre = frame.In(drawnCentre);
  const double radius = frame.InLength(drawnRadius);
  StartResult();
  FLastRun = TRunSummary{};
  RunCommand([&] {
    if (!SectionScan()) return;
    ValidateCircle(centre, radius);
    if (!FinishCircleValidation()) return;
    RunCircleStages();
  });
}

void TAnalysis::full_circleExecute() {
  const TWorkingFrame frame(*this);
  StartResult();
  std::vector<std::int32_t> numbers;
  for (const TControlPointData& cp : Section.ControlPoints) numbers.push_back(cp.FNumber);
  TCircleDialogAnswer answer;
  if (!FHost->AskCircleProperties(numbers, answer)) return;
  if (Section.MapScale <= 0) {
    FHost->ErrorMessage(MsgBadMapScale, "Error");
    return;
  }
  const double toUnits = UnitsPerMetre(Section.MapScale);
  const TDoublePoint centre{answer.CenterX * toUnits - Section.Offset.x, answer.CenterY * toUnits - Section.Offset.y,
                           0.0};
  double radius = 0.0;
  if (answer.ByDistance) {
    if (const auto problem = CircleRadiusProblem(answer.Distance)) {
      FHost->InputError(*problem);
      return;
    }
    radius = answer.Distance * toUnits;
  } else {
    // A number no control point has is refused by that number.
    if (const auto problem = MissingControlPointProblem(answer.ControlPoint, Section.ControlPoints)) {
      FHost->InputError(*problem);
      return;
    }
    const std::int32_t n = *ParseInt(answer.ControlPoint);
    for (const TControlPointData& cp : Section.ControlPoints) {
      if (cp.FNumber == n) {
        radius = ageom::Distance2D(centre, cp.Location);
        break;
      }
    }
  }
  ComputeByCircle(centre, radius);
}

// --- Texts ---------------------------------------------------------------------

std::string TAnalysis::SliceTableLine(const TSlice& s, std::int32_t number) {
  const auto g = [](float v) { return FormatGeneral(static_cast<double>(v)); };
  return fmt::format("{};{};{};{};{};{};{};{};{};{}", number, g(s.FWidth), g(s.FHeight), g(s.FAlpha),
                     g(s.FBaseLength), g(s.FWeight), g(s.FPoreForce), g(s.FPondedForce), g(s.FLoad),
                     g(s.FPressureHead));
}

// --- The methods of slices over the circles of a command ------------------

double TAnalysis::OrdinaryFosOfCircle(TSlipCircle& circle) {
  TMethodScratch scratch;
  return OrdinaryStartFos(MethodParams(), circle, circle.Slices(), scratch);
}

void TAnalysis::SolveKeptCircles() {
  FResults.clear();
  // A method number only a damaged project can hold: no method runs, so the
  // critical choice reports that no FS was calculated.
  if (Params.FMethod < mtOrdinary || Params.FMethod > mtMorgensternPrice) return;
  const bool mp = Params.FMethod == mtMorgensternPrice;
  if (mp) {
    FHost->ProgressSetPosition(0);
    FHost->ProgressSetMax(static_cast<std::int32_t>(FCircles.size()) - 1);
  }
  const TMethodParams p = MethodParams();
  TMethodScratch scratch;
  for (std::size_t i = 0; i < FCircles.size(); ++i) {
    TSlipCircle& c = *FCircles[i];
    const auto index = static_cast<std::int32_t>(i);
    const TCircleResult r = SolveCircle(p, c, c.Slices(), scratch);
    if (mp) {
      PutInMorgensternPriceOrder(p, c.Slices());
      AddMorgensternPriceLines(r, index);
    }
    if (r.HasLine) FResults.push_back({r.Fos, index, r.Sentinel});
    if (!r.HasValue()) FLastRun.CountNoValue(r.Why, index + 1);
  }
}

void TAnalysis::AddMorgensternPriceLines(const TCircleResult& r, std::int32_t index) {
  const std::int32_t circleNo = index + 1;
  if (r.TooFewSlices) {
    FHost->InfoAdd(fmt::format("Cannot perform calculation for slice {}", circleNo));
    return;
  }
  FHost->ProgressSetPosition(index);
  if (r.NoRoot != TNoValue::None) {
    FHost->InfoAdd(NoRootLine(r.NoRoot, circleNo));
    return;
  }
  for (std::int32_t k = 0; k < r.FailedPasses; ++k) FHost->InfoAdd(fmt::format("No convergence in cirlce No {}", circleNo));
}

}  // namespace orv

// The random irregular search.
#include "analysis/searches/irregular_search.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "analysis/section/geometry.h"
#include "analysis/support/text_fields.h"

namespace orv {

namespace {

// What one trial gave, for the calling thread to show in trial order.
struct TTrialStage {
  double Fos = FailureFos;  // after the walk of the stage
  std::int32_t Vertices = 0;
  TDoublePointArr Points;
};

struct TTrialRun {
  bool Done = false;            // ran to its end (not stopped by a cancel)
  std::int32_t Attempts = 0;    // random first surfaces drawn
  bool NoFirstSurface = false;  // none of them was admissible
  std::vector<TTrialStage> Stages;  // after the first walk, then after each vertex added
};

// One trial, on a worker thread: its own random stream, its own scratch, no
// host. `stopping` answers whether a cancel stops the search.
class TIrregularTrial {
public:
  TIrregularTrial(const TCommandRun& run, const TIrregularSearchParams& params, const TSurfaceSection& section,
                  IRandomSource& random, TSurfaceScratch& scratch, const std::function<bool()>& stopping)
      : FRun(run), P(params), Sec(section), R(random), Scratch(scratch), Stopping(stopping),
        Ground(run.Section().SurfacePoints), Loads(run.Section().Loads) {}

  void Run(TTrialRun& run);

private:
  std::unique_ptr<TTrialSurface> NewSurface(std::int32_t count, bool makeRandom) {
    auto s = TTrialSurface::CreateRandom(count, P.Slices, Ground, makeRandom, Sec, P.EntranceMin, P.EntranceMax,
                                         P.ExitMin, P.ExitMax, P.EntranceLimits, P.ExitLimits, FRun.WaterLinePoints(), R);
    s->FAnyShape = !P.ConcaveOnly;
    s->FScratch = &Scratch;
    s->FShownAngles = false;  // only the best surface is shown, cut again at the end
    return s;
  }
  // The walk of one stage; answers true when a cancel ended it.
  bool Walk(TTrialSurface& s, double& fa, double& fb, bool& momentum, double endTolerance);
  // Cuts the surface again so its slices belong to its present vertices, and solves it.
  double Resolve(TTrialSurface& s) {
    s.MakeSlices(Ground, Loads);
    return s.CarterFos();
  }

  const TCommandRun& FRun;
  const TIrregularSearchParams& P;
  const TSurfaceSection& Sec;
  IRandomSource& R;
  TSurfaceScratch& Scratch;
  const std::function<bool()>& Stopping;
  const TDoublePointArr& Ground;
  const std::vector<TLoadData>& Loads;
};

bool TIrregularTrial::Walk(TTrialSurface& s, double& fa, double& fb, bool& momentum, double endTolerance) {
  for (std::int32_t iteration = 0; iteration < MaxWalkIterations; ++iteration) {
    if (momentum) {
      s.FMinFos = static_cast<float>(fb);
      fa = fb;
      momentum = false;
    }
    const std::int32_t n = s.FVertices.Count();
    for (std::int32_t j = 1; j <= n; ++j) s.PerturbVertex(Ground, Loads, j, R);

    bool onGround = true;
    auto m = MomentumCandidate(s, Ground, onGround, R);
    fb = onGround ? m->Evaluate(Ground, Loads) : FailureFos;
    if (fb < fa) {
      for (std::int32_t j = 1; j <= n; ++j) {
        TSurfacePoint& v = s.FVertices.Get(j);
        v.FPos = m->FVertices.Get(j).FPos;
        v.FPrevPos = v.FPos;
      }
      momentum = true;
    } else {
      fa = s.FMinFos;
      fb = fa;
    }
    m.reset();
    if (Stopping()) return true;
    if (std::fabs(fb - fa) < endTolerance && s.IsConverged()) break;
  }
  return false;
}

void TIrregularTrial::Run(TTrialRun& run) {
  // First surface: random ones until one has a factor of safety.
  std::unique_ptr<TTrialSurface> s;
  double fos = FailureFos;
  for (std::int32_t attempt = 1; attempt <= MaxFirstSurfaceAttempts; ++attempt) {
    s = NewSurface(4, true);
    fos = s->Evaluate(Ground, Loads);
    ++run.Attempts;
    if (fos < FailureFos) break;
    if (Stopping()) return;
  }
  // A surface whose weighing a cancel broke off has no factor: the trial
  // ends undone.
  if (Stopping()) return;
  if (!(fos < FailureFos)) {
    run.NoFirstSurface = true;
    run.Done = true;
    return;
  }
  s->FMinFos = static_cast<float>(fos);
  double fa = fos, fb = fos;
  bool momentum = false;
  if (Walk(*s, fa, fb, momentum, 0.001)) return;
  // The slices must belong to the vertices the walk ended with.
  fb = Resolve(*s);
  run.Stages.push_back({fb, s->FVertices.Count(), s->Points()});

  const std::int32_t target = std::clamp(P.Vertices, 4, 20);
  while (s->FVertices.Count() < target) {
    // The longest segment (the first of equal ones) gets a vertex at its middle.
    std::int32_t longest = 0;
    double length = 1e-16;
    for (std::int32_t j = 1; j < s->FVertices.Count(); ++j) {
      const double d = ageom::Distance2D(s->FVertices.Get(j).FPos, s->FVertices.Get(j + 1).FPos);
      if (d > length) {
        length = d;
        longest = j;
      }
    }
    if (longest == 0) break;
    const TDoublePoint& a = s->FVertices.Get(longest).FPos;
    const TDoublePoint& b = s->FVertices.Get(longest + 1).FPos;
    TSurfacePoint mid;
    mid.FPos = TDoublePoint{(a.x + b.x) / 2, (a.y + b.y) / 2, 0.0};
    s->FVertices.Insert(longest + 1, mid);
    s->FVertices.SortByX();
    s->FVertexCount = s->FVertices.Count();
    s->InitSteps();
    for (std::int32_t j = 1; j <= s->FVertices.Count(); ++j) s->FVertices.Get(j).FPrevPos = s->FVertices.Get(j).FPos;
    s->FMinFos = static_cast<float>(Resolve(*s));
    fa = fb;
    momentum = false;
    if (Walk(*s, fa, fb, momentum, 0.00001)) return;
    fb = Resolve(*s);
    run.Stages.push_back({fb, s->FVertices.Count(), s->Points()});
  }
  if (Stopping()) return;
  run.Done = true;
}

// The search: trials on the worker threads, everything the user sees on the
// calling thread, trial by trial in order as they are done.
class TIrregularSearch {
public:
  TIrregularSearch(TCommandRun& run, IRandomSource& random, const TIrregularSearchParams& params)
      : FRun(run), H(run.Host()), R(random), P(params), Prepared(run.Inputs()) {}

  void Run(TSurfaceRunSummary& summary);

private:
  // Overwrites the search's information line `index` (after the lines
  // before the search's own, FBase of them), adding empty lines until it exists.
  void SetLine(std::int32_t index, const std::string& text) {
    index += FBase;
    while (FLines <= index) {
      H.InfoAdd("");
      ++FLines;
    }
    H.InfoSetLine(index, text);
  }
  void AppendLine(const std::string& text) {
    while (FLines < FBase + 3) {
      H.InfoAdd("");
      ++FLines;
    }
    H.InfoAdd(text);
    ++FLines;
  }
  // The lines, the progress and the best surface of trial `t` (from 1).
  void ShowTrial(std::int64_t t, const TTrialRun& run, TSurfaceRunSummary& summary);
  // The information dialog as the search starts: its notices, its lines and
  // the progress bar, "Cancel calculations" enabled.
  void ShowStart();
  // The trials on the worker threads, each shown on the calling thread as
  // it is done, in order; a cancel ends them with the line that says so.
  void RunTrials(TSurfaceRunSummary& summary);
  // The best surface found, cut again for its slices.
  TSliceList BestSurfaceSlices() const;
  void RecordBest(const TDoublePointArr& points, double fos);

  TCommandRun& FRun;
  IAnalysisHost& H;
  IRandomSource& R;
  TIrregularSearchParams P;
  TPreparedSurfaceSection Prepared;
  std::int32_t FLines = 0;
  std::int32_t FBase = 0;
  double FOverallMin = 1000.0;
  TDoublePointArr FBestVertices;
};

void TIrregularSearch::RecordBest(const TDoublePointArr& points, double fos) {
  FOverallMin = fos;
  FBestVertices = points;
}

void TIrregularSearch::ShowTrial(std::int64_t t, const TTrialRun& run, TSurfaceRunSummary& summary) {
  H.ProgressSetPosition(static_cast<std::int32_t>(t));
  const std::int64_t surfaces = static_cast<std::int64_t>(summary.Surfaces) + run.Attempts;
  summary.Surfaces = static_cast<std::int32_t>(std::min<std::int64_t>(surfaces, std::numeric_limits<std::int32_t>::max()));
  if (run.NoFirstSurface) {
    AppendLine(fmt::format("No admissible trial surface was found for trial surface {} ({} random surfaces tried).", t,
                        MaxFirstSurfaceAttempts));
    return;
  }
  for (std::size_t k = 0; k < run.Stages.size(); ++k) {
    const TTrialStage& stage = run.Stages[k];
    if (k == 0) SetLine(0, fmt::format("Calculating FOS for trial surface {}", t));
    SetLine(1, "Current F.S. = " + FormatFixed(stage.Fos, 10, 3));
    if (stage.Fos < FOverallMin) {
      if (k == 0)
        SetLine(2, "Minimum F.S. = " + FormatFixed(stage.Fos, 10, 3));
      else
        SetLine(2, fmt::format("Minimum F.S. = {} with {} vertices", FormatFixed(stage.Fos, 10, 3), stage.Vertices));
      RecordBest(stage.Points, stage.Fos);
    }
  }
}

void TIrregularSearch::Run(TSurfaceRunSummary& summary) {
  ShowStart();
  std::string error = CommandError([&] { RunTrials(summary); });
  // End steps: the best surface is cut again for its slices.
  TSliceList bestSlices;
  if (!FBestVertices.empty()) {
    const std::string late = CommandError([&] { bestSlices = BestSurfaceSlices(); });
    if (error.empty()) error = late;
  }
  TCriticalSurface critical = CriticalSurfaceOf(TSurfaceKind::Searched, bestSlices);
  critical.Trace = FBestVertices;
  FRun.SetCriticalSurface(std::move(critical));
  H.SetCancelEnabled(false);
  if (!error.empty()) FRun.ReportError(error);

  summary.Completed = error.empty();
  if (FOverallMin < FailureFos) summary.MinimumFos = FOverallMin;
  summary.CriticalPoints = FBestVertices;
  summary.CriticalSlices = static_cast<std::int32_t>(bestSlices.size());
}

void TIrregularSearch::ShowStart() {
  H.InfoClear();
  FBase = static_cast<std::int32_t>(FRun.AddSoilNotices());
  H.ProgressSetPosition(0);
  H.ProgressSetMax(std::max(P.Trials, 0));
  H.InfoAdd("Calculating FOS for trial surfaces...");
  H.InfoAdd("");
  FLines = FBase + 2;
  H.InfoShow();
  H.SetCancelEnabled(true);
}

void TIrregularSearch::RunTrials(TSurfaceRunSummary& summary) {
  const std::size_t trials = static_cast<std::size_t>(std::max(P.Trials, 0));
  // Each trial walks with a stream of its own, seeded from the command's
  // source in trial order: a seed gives the same search on any number of
  // threads.
  std::vector<std::uint64_t> seeds(trials);
  for (std::uint64_t& seed : seeds) seed = static_cast<std::uint64_t>(R.Next() * 0x1p53);
  std::vector<TTrialRun> runs(trials);
  std::vector<std::atomic<bool>> finished(trials);
  TWorkerPool& pool = FRun.Workers();
  std::vector<TSurfaceScratch> scratch = ScratchPerThread<TSurfaceScratch>(pool);
  const std::function<bool()> stopping = [&pool] { return pool.Stopping(); };
  std::size_t shown = 0;
  // The trials done so far, in order, as long as none before them is missing.
  const auto showDone = [&] {
    while (shown < trials && finished[shown].load(std::memory_order_acquire) && runs[shown].Done) {
      ShowTrial(static_cast<std::int64_t>(shown) + 1, runs[shown], summary);
      runs[shown] = TTrialRun{};
      ++shown;
    }
  };
  const bool complete = pool.ForEach(
      trials, 1,
      [&](std::size_t k, std::int32_t worker) {
        TSeededRandom random(seeds[k]);
        TIrregularTrial trial(FRun, P, Prepared.Section(), random, scratch[static_cast<std::size_t>(worker)],
                              stopping);
        trial.Run(runs[k]);
        finished[k].store(true, std::memory_order_release);
      },
      [&](std::size_t) {
        showDone();
        H.ProcessMessages();
        return !H.Cancelled();
      });
  showDone();
  if (!complete || shown < trials) {
    summary.Cancelled = true;
    H.InfoAdd(CancelledLine(static_cast<std::int64_t>(shown), "surfaces"));
  }
  for (const TSurfaceScratch& w : scratch) summary.Evaluations += w.Cuts;
}

TSliceList TIrregularSearch::BestSurfaceSlices() const {
  auto best = TTrialSurface::CreateFromPoints(static_cast<std::int32_t>(FBestVertices.size()), P.Slices,
                                              Prepared.Section(), FBestVertices);
  best->FWaterLine = FRun.WaterLinePoints();
  best->MakeSlices(FRun.Section().SurfacePoints, FRun.Section().Loads);
  return std::move(best->FSlices);
}

}  // namespace

std::unique_ptr<TTrialSurface> MomentumCandidate(const TTrialSurface& s, const TDoublePointArr& ground,
                                                 bool& onGround, IRandomSource& random) {
  const std::int32_t n = s.FVertices.Count();
  auto m = TTrialSurface::CreateRandom(n, s.FNumSlices, ground, false, s.FSection, s.FEntranceMin, s.FEntranceMax,
                                       s.FExitMin, s.FExitMax, s.FEntranceLimits, s.FExitLimits, s.FWaterLine, random);
  m->FAnyShape = s.FAnyShape;
  m->FScratch = s.FScratch;
  m->FShownAngles = s.FShownAngles;
  for (std::int32_t j = 1; j <= n; ++j) {
    const TSurfacePoint& v = s.FVertices.Get(j);
    m->FVertices.Get(j).FPos = TDoublePoint{2 * v.FPos.x - v.FPrevPos.x, 2 * v.FPos.y - v.FPrevPos.y, 0.0};
  }
  onGround = n >= 1;
  if (n >= 1) {
    for (std::int32_t j : {1, n}) {
      TDoublePoint& p = m->FVertices.Get(j).FPos;
      p.y = SurfaceYAt(ground, p.x);
      if (!(p.y > NoGroundY)) onGround = false;
    }
  }
  return m;
}

std::optional<std::string> IrregularCountProblem(const TIrregularSearchParams& p) {
  if (p.Trials < 0 || p.Trials > MaxIrregularTrials)
    return fmt::format("Number of trial surfaces {} must lie between 0 and {}.", p.Trials, MaxIrregularTrials);
  if (p.Slices < 1 || p.Slices > MaxIrregularSlices)
    return fmt::format("Number of slices {} must lie between 1 and {}.", p.Slices, MaxIrregularSlices);
  return std::nullopt;
}

TSurfaceRunSummary IrregularSurfaceSearch(TCommandRun& run, IRandomSource& random,
                                          const TIrregularSearchParams& params) {
  TSurfaceRunSummary summary;
  random.Randomize();
  if (!run.Open(TCommandOpening::Irregular)) {
    summary.Cancelled = run.Result().Cancelled;
    return summary;
  }
  TIrregularSearch search(run, random, params);
  search.Run(summary);
  run.Frame().Out(summary);
  return summary;
}

}  // namespace orv

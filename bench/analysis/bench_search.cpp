// What a user waits for: whole searches from a fresh analysis object (so the
// memory a search touches is cold, as in the program), on one worker thread
// and on all of them.
//
// - Grid auto search on a homogeneous 2:1 slope 10 m high (c = 3 kPa,
//   phi = 19.6 degrees, 20 kN/m3), about 26,000 circles (20 x 20 centres,
//   0.33 m radius step) and about 95,000 (30 x 30 centres, 0.2 m), Simplified
//   Bishop and Morgenstern-Price, 30 and 50 slices. "per_circle" is the time of
//   the whole command divided by the circles analysed; "peak_rss_mb" the
//   process's peak resident memory so far (run one case alone for its own).
// - The slicing alone of the smaller search's circles: "per_circle" is the
//   time of one Cut.
// - Random irregular search on the same slope: "per_surface" is the time per
//   trial surface cut and solved.
// - Grid auto search on a slope whose ground is digitised at 10,000 points,
//   each a bend (bench/analysis/wavy_section.h): 20 x 20 centres from
//   (24, 24) to (44, 44) m, 1 m radius step, Simplified Bishop, 20 slices, on
//   one thread.
//
// Run with --benchmark_filter to pick cases, e.g. 'GridSearch/circles:95000'.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <thread>

#include "analysis/calculation/circle_solver.h"
#include "analysis/commands/circle_commands.h"
#include "analysis/commands/surface_commands.h"
#include "analysis/searches/centre_grid.h"
#include "analysis/searches/circular_search.h"
#include "analysis/searches/irregular_search.h"
#include "analysis/support/recording_host.h"
#include "bench/analysis/search_counters.h"
#include "bench/analysis/wavy_section.h"

namespace orv {
namespace {

constexpr std::int32_t Scale = 100;

TDoublePointArr Units(std::initializer_list<std::pair<double, double>> pts) {
  TDoublePointArr out;
  for (const auto& [x, y] : pts) out.push_back({x * 1000.0 / Scale, y * 1000.0 / Scale, 0.0});
  return out;
}

TSectionData HomogeneousSlope() {
  TSectionData s;
  s.MapScale = Scale;
  s.SurfacePoints = Units({{0, 35}, {30, 35}, {50, 25}, {80, 25}});
  s.Profiles.push_back({1, Units({{0, 35}, {30, 35}, {50, 25}, {80, 25}, {80, 0}, {0, 0}})});
  s.FSoils = {MakeSoilMaterial(20, 20, 19.6, 3, "Clay", "clRed")};
  return s;
}

double PeakResidentMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

std::int32_t AllThreads() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<std::int32_t>(n);
}

// The centre grid of the searches below: 20 x 20 intervals, or 30 x 30 for
// the large search.
TCentersData CentreGrid(bool large) {
  TCentersData grid;
  grid.P1 = Units({{55, 65}}).front();
  grid.P2 = Units({{30, 65}}).front();
  grid.P4 = Units({{55, 40}}).front();
  grid.FXIntervals = grid.FYIntervals = large ? 30 : 20;
  return grid;
}

// Arguments: circles (26000 or 95000, which picks the grid), method, slices,
// threads (0 for all).
void BM_GridSearch(benchmark::State& state) {
  const bool large = state.range(0) > 50000;
  const auto method = static_cast<std::int32_t>(state.range(1));
  const auto slices = static_cast<std::int32_t>(state.range(2));
  const auto threads = static_cast<std::int32_t>(state.range(3));
  const TCentersData grid = CentreGrid(large);
  const double step = large ? 0.2 : 0.33;
  std::int64_t circles = 0;
  for (auto _ : state) {
    TRecordingHost host;
    TAnalysis a(host);
    a.Threads = threads;
    a.Section = HomogeneousSlope();
    a.Section.Centers = {grid};
    a.Params.FMethod = method;
    a.Params.FDirection = 0;
    a.Params.FNumSlices = slices;
    host.AutoGridAnswers.push_back(step);
    Gridsearch1Click(a);
    if (!a.LastRun().MinimumFos) state.SkipWithError("no critical circle");
    circles += a.LastRun().ValidCircles;
  }
  bench::CountSearchCircles(state, circles);
  state.counters["peak_rss_mb"] = PeakResidentMb();
  state.SetLabel(std::to_string(threads == 0 ? AllThreads() : threads) + " threads");
}
BENCHMARK(BM_GridSearch)
    ->ArgNames({"circles", "method", "slices", "threads"})
    ->ArgsProduct({{26000, 95000}, {mtBishop, mtMorgensternPrice}, {30, 50}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// The slicing alone of the smaller search's circles (each node's radii from
// the nearer surface end down by 0.33 m, the valid ones kept), as the search
// cuts them, on one thread: "per_circle" is the time of one Cut.
void BM_GridSearchCut(benchmark::State& state) {
  TRecordingHost host;
  TAnalysis a(host);
  a.Section = HomogeneousSlope();
  a.Params.FDirection = 0;
  a.Params.FNumSlices = static_cast<std::int32_t>(state.range(0));
  TCommandRun run = a.StageRun();
  if (!run.SectionScan()) {
    state.SkipWithError("section refused");
    return;
  }
  const double step = 0.33 * 1000.0 / Scale;
  const TDoublePoint first = run.Section().SurfaceFirstPoint(), last = run.Section().SurfaceLastPoint();
  for (const TDoublePoint& c : CenterGridNodes(BuildCenterGrid(CentreGrid(false)))) {
    const double r0 = std::min(ageom::Distance2D(c, first), ageom::Distance2D(c, last));
    ForEachSearchRadius(r0, step, [&](double r) {
      run.ValidateCircle(c, r);
      return true;
    });
  }
  const TCircleSolver solver(run.Inputs());
  TCircleScratch scratch;
  bool tooMany = false;
  std::int64_t cut = 0;
  for (auto _ : state) {
    for (const TSlipCircle& circle : run.Circles())
      benchmark::DoNotOptimize(solver.Cut(circle, scratch, scratch.Slices, tooMany, false));
    cut += static_cast<std::int64_t>(run.Circles().size());
  }
  state.counters["circles"] = static_cast<double>(run.Circles().size());
  state.counters["per_circle"] =
      benchmark::Counter(static_cast<double>(cut), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GridSearchCut)->ArgName("slices")->Arg(30)->Unit(benchmark::kMillisecond);

// Arguments: threads (0 for all), wet (1: a water line through the slope,
// the soil as heavy saturated as above it).
void BM_IrregularSearch(benchmark::State& state) {
  const auto threads = static_cast<std::int32_t>(state.range(0));
  const bool wet = state.range(1) != 0;
  std::int64_t surfaces = 0;
  for (auto _ : state) {
    TRecordingHost host;
    TAnalysis a(host);
    a.Threads = threads;
    a.Section = HomogeneousSlope();
    if (wet) {
      a.Section.WaterLine = Units({{0, 30}, {50, 22}, {80, 22}});
      a.Section.WaterPolygon = BuildWaterPolygon(a.Section.SurfacePoints, a.Section.WaterLine);
    }
    a.Params.FMethod = mtBishop;
    a.Params.FDirection = 0;
    TIrregularSearchParams p;
    p.Trials = 16;
    p.Slices = 15;
    p.Vertices = 7;
    TFixedSeedRandom random(7);
    const TSurfaceRunSummary s = RunIrregularSearch(a, random, p);
    if (!s.MinimumFos) state.SkipWithError("no critical surface");
    surfaces += s.Evaluations;
  }
  state.counters["surfaces"] = benchmark::Counter(static_cast<double>(surfaces) / state.iterations());
  state.counters["per_surface"] =
      benchmark::Counter(static_cast<double>(surfaces), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(std::to_string(threads == 0 ? AllThreads() : threads) + " threads" + (wet ? ", wet" : ""));
}
BENCHMARK(BM_IrregularSearch)
    ->ArgNames({"threads", "wet"})
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// The grid search on the wavy ground of 10,000 vertices, on one thread.
void BM_WavyGroundGridSearch(benchmark::State& state) {
  std::int64_t circles = 0;
  for (auto _ : state) {
    TRecordingHost host;
    TAnalysis a(host);
    a.Threads = 1;
    a.Section = bench::WavySection(10000);
    TCentersData grid;
    grid.P1 = bench::WavyUnits(44, 44);
    grid.P2 = bench::WavyUnits(24, 44);
    grid.P4 = bench::WavyUnits(44, 24);
    a.Section.Centers = {grid};
    a.Params.FMethod = mtBishop;
    a.Params.FDirection = 0;
    a.Params.FNumSlices = 20;
    host.AutoGridAnswers.push_back(1.0);
    Gridsearch1Click(a);
    if (!a.LastRun().MinimumFos) state.SkipWithError("no critical circle");
    circles += a.LastRun().ValidCircles;
  }
  bench::CountSearchCircles(state, circles);
}
BENCHMARK(BM_WavyGroundGridSearch)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
}  // namespace orv

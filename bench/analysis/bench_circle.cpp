// Cost of analysing trial circles: validation, slicing with the slice loads,
// and each method of slices, on a three-soil slope with 20 and 50 slices (the
// slicing alone also on the same slope of one soil), in a thread's working
// memory as a search does it; the cost per circle when 10,000 circles are
// analysed in one run on one thread; one circle on ground lines of very many
// vertices, and on such a line against the few vertices it spans; a circle of
// 1000 slices on which Morgenstern-Price finds no root and falls back on its
// bracketing over lambda.
#include <benchmark/benchmark.h>

#include <cmath>

#include "analysis/calculation/analysis.h"
#include "analysis/calculation/circle_solver.h"
#include "analysis/calculation/command_run.h"
#include "analysis/commands/circle_commands.h"
#include "bench/analysis/wavy_section.h"
#include "tests/analysis/analysis_fixtures.h"

namespace orv {
namespace {

class TNullHost final : public TAnalysisHostBase {
public:
  void InfoClear() override {}
  void InfoAdd(const std::string&) override {}
  void ProgressSetMax(std::int32_t) override {}
  void ProgressSetPosition(std::int32_t p) override { FPosition = p; }
  std::int32_t ProgressPosition() const override { return FPosition; }
  void ErrorMessage(const std::string&, const std::string&) override {}

private:
  std::int32_t FPosition = 0;
};

constexpr std::int32_t Scale = 50;

TDoublePointArr Units(std::initializer_list<std::pair<double, double>> pts) {
  TDoublePointArr out;
  for (const auto& [x, y] : pts) out.push_back({x * 1000.0 / Scale, y * 1000.0 / Scale, 0.0});
  return out;
}

// The three-soil slope: ground (0,20) (20,20) (40,10) (70,10) m.
TSectionData ThreeLayers(bool wet) {
  TSectionData s;
  s.MapScale = Scale;
  s.SurfacePoints = Units({{0, 20}, {20, 20}, {40, 10}, {70, 10}});
  s.Profiles.push_back({1, Units({{0, 20}, {20, 20}, {36, 12}, {0, 12}})});
  s.Profiles.push_back({2, Units({{0, 12}, {36, 12}, {40, 10}, {70, 10}, {70, 5}, {0, 5}})});
  s.Profiles.push_back({3, Units({{0, 5}, {70, 5}, {70, 0}, {0, 0}})});
  s.FSoils = {MakeSoilMaterial(17, 19, 25, 8, "Top", "clRed"), MakeSoilMaterial(18, 20, 30, 10, "Middle", "clBlue"),
              MakeSoilMaterial(20, 21, 35, 25, "Base", "clGreen")};
  if (wet) {
    s.WaterLine = Units({{0, 16}, {30, 13}, {70, 11}});
    s.WaterPolygon = BuildWaterPolygon(s.SurfacePoints, s.WaterLine);
  }
  return s;
}

// The same slope of one soil, the top one.
TSectionData OneSoil() {
  TSectionData s = ThreeLayers(false);
  s.Profiles = {{1, Units({{0, 20}, {20, 20}, {40, 10}, {70, 10}, {70, 0}, {0, 0}})}};
  s.FSoils.resize(1);
  return s;
}

void Prepare(TAnalysis& a, bool wet, std::int32_t slices, std::int32_t method, bool oneSoil = false) {
  a.Section = oneSoil ? OneSoil() : ThreeLayers(wet);
  a.Params.FNumSlices = slices;
  a.Params.FMethod = method;
  a.Threads = 1;
}

// One circle: validation, slicing with the loads, and the method.
void BM_OneCircle(benchmark::State& state) {
  TNullHost host;
  TAnalysis a(host);
  const auto slices = static_cast<std::int32_t>(state.range(0));
  const auto method = static_cast<std::int32_t>(state.range(1));
  const bool wet = state.range(2) != 0;
  Prepare(a, wet, slices, method);
  TCommandRun run = a.StageRun();
  run.SectionScan();
  const TDoublePoint centre{32 * 1000.0 / Scale, 32 * 1000.0 / Scale, 0};
  const double radius = 23.4094 * 1000.0 / Scale;
  const TCircleSolver solver(run.Inputs());
  TCircleScratch scratch;
  for (auto _ : state) {
    run.ClearCircles();
    TSlipCircle* c = run.ValidateCircle(centre, radius);
    if (c == nullptr) state.SkipWithError("circle rejected");
    const TCircleOutcome o = solver.Evaluate(*c, 0, scratch);
    if (o.Cut != TCircleOutcome::TCut::Sliced) state.SkipWithError("circle rejected");
    benchmark::DoNotOptimize(o.Result.Fos);
  }
  state.SetLabel(std::string(wet ? "wet" : "dry") + ", method " + std::to_string(method));
}
BENCHMARK(BM_OneCircle)
    ->ArgNames({"slices", "method", "wet"})
    ->ArgsProduct({{20, 50}, {0, 1, 2, 3, 4}, {0}})
    ->Args({20, 2, 1})
    ->Args({50, 2, 1})
    ->Unit(benchmark::kMicrosecond);

// Slicing alone, to see what the methods add: with the angles a slice table
// shows, or (`shownAngles` false) as a search slices, its slices solved and
// never shown, the base and top angles left out (no load or water line reads
// the top's on the dry slope). As a search slices, also on the slope of one
// soil.
void SliceOneCircle(benchmark::State& state, bool shownAngles, bool oneSoil = false) {
  TNullHost host;
  TAnalysis a(host);
  const bool wet = !oneSoil && state.range(1) != 0;
  Prepare(a, wet, static_cast<std::int32_t>(state.range(0)), mtBishop, oneSoil);
  TCommandRun run = a.StageRun();
  run.SectionScan();
  const TDoublePoint centre{32 * 1000.0 / Scale, 32 * 1000.0 / Scale, 0};
  const double radius = 23.4094 * 1000.0 / Scale;
  run.ClearCircles();
  TSlipCircle* c = run.ValidateCircle(centre, radius);
  const TCircleSolver solver(run.Inputs());
  TCircleScratch scratch;
  bool tooMany = false;
  for (auto _ : state) benchmark::DoNotOptimize(solver.Cut(*c, scratch, scratch.Slices, tooMany, shownAngles));
}
void BM_SliceOnly(benchmark::State& state) { SliceOneCircle(state, true); }
void BM_SliceForSearch(benchmark::State& state) { SliceOneCircle(state, false); }
BENCHMARK(BM_SliceOnly)->ArgNames({"slices", "wet"})->Args({20, 0})->Args({20, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SliceForSearch)->ArgNames({"slices", "wet"})->Args({20, 0})->Args({20, 1})->Unit(benchmark::kMicrosecond);
void BM_SliceOneSoilForSearch(benchmark::State& state) { SliceOneCircle(state, false, true); }
BENCHMARK(BM_SliceOneSoilForSearch)->ArgNames({"slices"})->Arg(20)->Unit(benchmark::kMicrosecond);

// 10,000 circles in one run (a grid of 100 centres by 100 radii), through the
// same stages as a search: validation, slicing with the method, the method
// stage, on one worker thread.
void BM_TenThousandCircles(benchmark::State& state) {
  TNullHost host;
  TAnalysis a(host);
  Prepare(a, state.range(1) != 0, 20, static_cast<std::int32_t>(state.range(0)));
  TCommandRun run = a.StageRun();
  run.SectionScan();
  std::int64_t analysed = 0;
  for (auto _ : state) {
    run.ClearCircles();
    for (int i = 0; i < 10; ++i)
      for (int j = 0; j < 10; ++j)
        for (int r = 0; r < 100; ++r) {
          const TDoublePoint centre{(26 + i) * 1000.0 / Scale, (28 + j) * 1000.0 / Scale, 0};
          run.ValidateCircle(centre, (16 + 0.12 * r) * 1000.0 / Scale);
        }
    TCommandRunSeam::SliceCircles(run);
    TCommandRunSeam::RunMethod(run);
    analysed += 10000;
    benchmark::DoNotOptimize(TCommandRunSeam::ResultLines(run).data());
  }
  state.counters["circles"] = static_cast<double>(run.Circles().size());
  state.counters["per_circle"] =
      benchmark::Counter(static_cast<double>(analysed), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TenThousandCircles)
    ->ArgNames({"method", "wet"})
    ->Args({2, 0})
    ->Args({4, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond);

// One circle on the three-soil slope whose ground line has `n` vertices: its
// segments cut into straight runs (state.range(1) == 0), or with every other
// vertex between 15 and 35 m 1 mm higher (1), so that those are real bends.
// The straight runs slice like the plain ground; the bends ask for more
// slices than the limit and the circle is skipped. Either way the cost should
// grow linearly with n.
void BM_DenseGroundCircle(benchmark::State& state) {
  TNullHost host;
  TAnalysis a(host);
  Prepare(a, false, 20, mtBishop);
  const auto n = static_cast<std::int32_t>(state.range(0));
  const bool bends = state.range(1) != 0;
  TDoublePointArr dense;
  const TDoublePointArr corners = a.Section.SurfacePoints;
  const std::int32_t pieces = n / 3;
  for (std::size_t k = 0; k + 1 < corners.size(); ++k)
    for (std::int32_t i = 0; i < pieces; ++i) {
      const double t = static_cast<double>(i) / pieces;
      const double x = corners[k].x + (corners[k + 1].x - corners[k].x) * t;
      // The bends lie inside the slip span (15 to 35 m), so the circle still meets the ground twice.
      const bool bend = bends && i % 2 == 1 && x > 15 * 1000.0 / Scale && x < 35 * 1000.0 / Scale;
      dense.push_back({x, corners[k].y + (corners[k + 1].y - corners[k].y) * t + (bend ? 0.001 * 1000.0 / Scale : 0.0),
                       0.0});
    }
  dense.push_back(corners.back());
  a.Section.SurfacePoints = dense;
  TCommandRun run = a.StageRun();
  run.SectionScan();
  const TDoublePoint centre{32 * 1000.0 / Scale, 32 * 1000.0 / Scale, 0};
  const double radius = 23.4094 * 1000.0 / Scale;
  const TCircleSolver solver(run.Inputs());
  TCircleScratch scratch;
  for (auto _ : state) {
    run.ClearCircles();
    TSlipCircle* c = run.ValidateCircle(centre, radius);
    if (c != nullptr) benchmark::DoNotOptimize(solver.Evaluate(*c, 0, scratch).Result.Fos);
  }
  state.SetComplexityN(n);
  state.SetLabel(bends ? "bends" : "straight runs");
}
BENCHMARK(BM_DenseGroundCircle)
    ->ArgNames({"vertices", "bends"})
    ->ArgsProduct({{3000, 30000, 300000}, {0}})
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DenseGroundCircle)
    ->ArgNames({"vertices", "bends"})
    ->ArgsProduct({{30000, 300000}, {1}})
    ->Unit(benchmark::kMillisecond);

// The whole circle command on a ground line of `n` vertices: the slope with
// a millimetre's waviness at every vertex, so that each is a bend and a slice
// boundary, as a section digitised from a survey gives. The critical circle's
// slices are drawn and listed, as the command does for the one it shows.
void BM_CircleCommandOnWavyGround(benchmark::State& state) {
  TNullHost host;
  TAnalysis a(host);
  Prepare(a, false, 20, mtBishop);
  const auto n = static_cast<std::int32_t>(state.range(0));
  const auto slope = [](double x) { return x <= 20 ? 20.0 : x <= 40 ? 20.0 - (x - 20) / 2 : 10.0; };
  a.Section.SurfacePoints.clear();
  for (std::int32_t i = 0; i < n; ++i) {
    const double x = 70.0 * i / (n - 1);
    a.Section.SurfacePoints.push_back(Units({{x, slope(x) + 0.001 * std::sin(i)}}).front());
  }
  a.Section.Profiles.clear();
  a.Section.Profiles.push_back({1, a.Section.SurfacePoints});
  for (const TDoublePoint& p : Units({{70, 0}, {0, 0}})) a.Section.Profiles.back().Points.push_back(p);
  a.Section.FSoils = {MakeSoilMaterial(18, 20, 30, 10, "Clay", "clRed")};
  const TDoublePoint centre{32 * 1000.0 / Scale, 32 * 1000.0 / Scale, 0};
  const double radius = 23.4094 * 1000.0 / Scale;
  for (auto _ : state) {
    ComputeByCircle(a, centre, radius);
    if (a.Result().Critical.Slices.empty()) state.SkipWithError("no slices listed");
    benchmark::DoNotOptimize(a.Result().Critical.Slices.data());
  }
  state.counters["slices"] = static_cast<double>(a.Result().Critical.Slices.size());
  state.SetLabel("Bishop, the slices listed");
}
BENCHMARK(BM_CircleCommandOnWavyGround)->ArgName("vertices")->Arg(10000)->Unit(benchmark::kMillisecond);

// One circle as a search evaluates it (cut without the angles only a shown
// slice needs, then Bishop's method) on the wavy ground of 10,000 vertices
// (ground 0); on that ground cut down to the vertices from the start of the
// segment that holds the entry to the end of the one that holds the exit
// (ground 1: the same break points and slices, so the difference is what the
// vertices the circle never meets cost it); and on the slope's four corners
// (ground 2: 20 slices, where the wavy ground gives one or more per vertex).
void BM_WavyGroundCircle(benchmark::State& state) {
  const auto ground = state.range(0);
  TNullHost host;
  TAnalysis a(host);
  a.Section = bench::WavySection(10000);
  a.Params.FNumSlices = 20;
  a.Params.FMethod = mtBishop;
  a.Threads = 1;
  const TDoublePoint centre = bench::WavyUnits(32, 32);
  const double radius = 23.4094 * 1000.0 / bench::WavyScale;
  if (ground != 0) {
    TCommandRun whole = a.StageRun();
    whole.SectionScan();
    const TSlipCircle* full = whole.ValidateCircle(centre, radius);
    if (full == nullptr) {
      state.SkipWithError("circle refused");
      return;
    }
    const TSectionData cut = bench::CutGround(whole.Section(), static_cast<std::size_t>(full->FFirstIndex - 1),
                                              static_cast<std::size_t>(full->FLastIndex));
    a.Section = cut;
    if (ground == 2) {
      a.Section.SurfacePoints = {bench::WavyUnits(0, 20), bench::WavyUnits(20, 20), bench::WavyUnits(40, 10),
                                 bench::WavyUnits(70, 10)};
      a.Section.Profiles = {{1, a.Section.SurfacePoints}};
      a.Section.Profiles.back().Points.push_back(bench::WavyUnits(70, 0));
      a.Section.Profiles.back().Points.push_back(bench::WavyUnits(0, 0));
    }
  }
  TCommandRun run = a.StageRun();
  run.SectionScan();
  const TSlipCircle* c = run.ValidateCircle(centre, radius);
  const TCircleSolver solver(run.Inputs());
  TCircleScratch scratch;
  if (c == nullptr || solver.Evaluate(*c, 0, scratch).Cut != TCircleOutcome::TCut::Sliced) {
    state.SkipWithError("circle refused");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(solver.Evaluate(*c, 0, scratch).Result.Fos);
  state.counters["slices"] = static_cast<double>(scratch.Slices.size());
  state.counters["vertices"] = static_cast<double>(run.Section().SurfacePoints.size());
  state.SetLabel(ground == 0 ? "whole ground" : ground == 1 ? "the span's vertices" : "four corners");
}
BENCHMARK(BM_WavyGroundCircle)->ArgName("ground")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orv

// --- The methods alone -------------------------------------------------------
// One circle cut once; each iteration solves it as a search's worker does: the
// slices copied into the compact array the methods read, then the method.
namespace orv {
namespace {

// The circle of centre (x, y) m and radius r m on the analysis' section, cut
// once into the scratch's slices as a search's worker cuts it; none, and the
// benchmark skipped, where it is refused.
const TSlipCircle* CutOnce(benchmark::State& state, TCommandRun& run, const TCircleSolver& solver, double x, double y,
                           double r, TCircleScratch& scratch) {
  const TSlipCircle* c = run.ValidateCircle({x * 1000.0 / Scale, y * 1000.0 / Scale, 0}, r * 1000.0 / Scale);
  bool tooMany = false;
  if (c == nullptr || !solver.Cut(*c, scratch, scratch.Slices, tooMany, false)) {
    state.SkipWithError("circle rejected");
    return nullptr;
  }
  return c;
}

void BM_MethodOnly(benchmark::State& state) {
  TNullHost host;
  TAnalysis a(host);
  const bool wet = state.range(2) != 0;
  Prepare(a, wet, static_cast<std::int32_t>(state.range(0)), static_cast<std::int32_t>(state.range(1)));
  TCommandRun run = a.StageRun();
  run.SectionScan();
  const TCircleSolver solver(run.Inputs());
  TCircleScratch scratch;
  // The one-circle cases' circle: centre (32, 32) m, radius 23.4094 m.
  const TSlipCircle* c = CutOnce(state, run, solver, 32, 32, 23.4094, scratch);
  if (c == nullptr) return;
  for (auto _ : state) {
    scratch.Method.Input.Assign(scratch.Slices);
    benchmark::DoNotOptimize(SolveCircle(solver.Method(), *c, scratch.Method.Input, scratch.Method).Fos);
  }
  state.SetLabel(std::string(wet ? "wet" : "dry") + ", method " + std::to_string(a.Params.FMethod));
}
BENCHMARK(BM_MethodOnly)
    ->ArgNames({"slices", "method", "wet"})
    ->ArgsProduct({{20, 50}, {0, 1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orv

// --- A circle without a Morgenstern-Price root -------------------------------
// test::HomogeneousSlope's circle about (35, 35) m of radius 13.4 m, movement
// to the left, the constant interslice function, 1000 slices: force and
// moment balance never meet where every base denominator is positive, so
// Morgenstern-Price's passes give up and its bracketing scans lambda from -2
// to 2, the cost of a fallback grid's circles; Simplified Bishop on the same
// slices for scale.
namespace orv {
namespace {

void BM_MethodWithoutRoot(benchmark::State& state) {
  TNullHost host;
  TAnalysis a(host);
  a.Section = test::HomogeneousSlope(Scale);
  a.Params.FNumSlices = 1000;
  a.Params.FMethod = static_cast<std::int32_t>(state.range(0));
  a.Params.FDirection = 1;
  a.Params.FFunctionType = 1;
  a.Params.FTolerance = 0.001f;
  a.Threads = 1;
  TCommandRun run = a.StageRun();
  run.SectionScan();
  const TCircleSolver solver(run.Inputs());
  TCircleScratch scratch;
  const TSlipCircle* c = CutOnce(state, run, solver, 35, 35, 13.4, scratch);
  if (c == nullptr) return;
  for (auto _ : state) {
    const TCircleResult r = SolveSearchCircle(solver.Method(), *c, scratch.Slices, scratch.Method);
    if (a.Params.FMethod == mtMorgensternPrice && r.HasValue()) state.SkipWithError("a root was found");
    benchmark::DoNotOptimize(r.Fos);
  }
}
BENCHMARK(BM_MethodWithoutRoot)
    ->ArgNames({"method"})
    ->Arg(mtBishop)
    ->Arg(mtMorgensternPrice)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orv

// A calculation in the main window against the same calculation in slopecalc:
// the reference project, Morgenstern-Price with 1,500 slices, "Grid auto
// search" over the README's grid ((44, 44) to (24, 24), decrement 1 m) with
// 8 x 8 and 16 x 16 intervals, and the 40 x 40 one with decrement 0.3 m (about
// 92,600 circles) once each; the arguments are the intervals and the
// decrement in tenths of a metre. The window runs its menu item with its
// information dialog and draws the result; slopecalc reads the project and
// runs the command with its recording host. Times are the process's CPU time
// (every thread), so the two show what the window costs beyond the analysis.
#include <benchmark/benchmark.h>

#include <QListWidget>

#include <map>

#include <nlohmann/json.hpp>

#include "analysis/calculation/analysis.h"
#include "app/section/project.h"
#include "app/ui/dialogs/info_dlg.h"
#include "bench/app/results_window.h"
#include "tools/slopecalc/slopecalc.h"

namespace orv {
namespace {

using bench::TResultsWindow;
using json = nlohmann::json;

constexpr std::int32_t kSlices = 1500;
const char* const kProject = ORV_FIXTURES "/projects/reference_slope.orv";

// A window per grid, the project open with the method and slices set; the
// windows live until the process ends (see bench_results_display.cpp).
TResultsWindow& Window(int Intervals) {
  static std::map<int, TResultsWindow*> windows;
  TResultsWindow*& w = windows[Intervals];
  if (!w) {
    bench::EnsureApplication("bench_window_calculation");
    w = new TResultsWindow();
    w->OpenReferenceProject();
    TCalculationParameters& p = w->Window().Project().Parameters();
    p.FMethod = mtMorgensternPrice;
    p.FNumSlices = kSlices;
  }
  return *w;
}

void BM_WindowGridSearch(benchmark::State& State) {
  const int intervals = static_cast<int>(State.range(0));
  const double decrement = static_cast<double>(State.range(1)) / 10.0;
  TResultsWindow& w = Window(intervals);
  bool first = true;
  for (auto _ : State) {
    if (first)
      w.GridSearch(24, 24, 44, 44, intervals, decrement);
    else
      w.GridSearchAgain(decrement);
    first = false;
  }
  State.counters["lines"] = w.Window().InfoDialog().ListBox1->count();
  State.counters["circles"] = static_cast<double>(w.Window().Analysis().Circles().size());
}
BENCHMARK(BM_WindowGridSearch)->Args({8, 10})->Args({16, 10})->Unit(benchmark::kMillisecond)->Iterations(2)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_WindowGridSearch)->Args({40, 3})->Unit(benchmark::kMillisecond)->Iterations(1)->MeasureProcessCPUTime()->UseRealTime();

void BM_SlopecalcGridSearch(benchmark::State& State) {
  const int intervals = static_cast<int>(State.range(0));
  const double decrement = static_cast<double>(State.range(1)) / 10.0;
  const json command = {{"params", {{"method", mtMorgensternPrice}, {"slices", kSlices}}},
                        {"command",
                         {{"kind", "gridSearch"},
                          {"decrement", decrement},
                          {"grid", {{"p1", {44, 44}}, {"p2", {24, 44}}, {"p4", {44, 24}}, {"nx", intervals}, {"ny", intervals}}}}}};
  std::size_t lines = 0;
  for (auto _ : State) {
    const json out = slopecalc::RunProject(kProject, command, slopecalc::TRunOptions{}, nullptr);
    lines = out["info"].size();
  }
  State.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_SlopecalcGridSearch)->Args({8, 10})->Args({16, 10})->Unit(benchmark::kMillisecond)->Iterations(2)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_SlopecalcGridSearch)->Args({40, 3})->Unit(benchmark::kMillisecond)->Iterations(1)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
}  // namespace orv

// Cost of the circular searches per trial circle on the three-layer section:
// a 20 x 20 grid auto search and a 10,000-circle random search, 20 slices per
// circle, Simplified Bishop. "per_circle" is the time of one circle analysed
// (validated or drawn, cut into slices, loads computed, method run).
#include <benchmark/benchmark.h>

#include "analysis/commands/circle_commands.h"
#include "analysis/searches/circular_search.h"
#include "analysis/support/recording_host.h"
#include "bench/analysis/search_counters.h"
#include "tests/analysis/analysis_fixtures.h"

namespace orv {
namespace {

void SetUp(TAnalysis& a) {
  a.Section = test::LayeredSection(50);
  a.Params.FMethod = mtBishop;
  a.Params.FDirection = 0;
  a.Params.FNumSlices = 20;
}

void BM_GridAutoSearch20x20(benchmark::State& state) {
  std::int64_t circles = 0;
  for (auto _ : state) {
    TRecordingHost host;
    TAnalysis a(host);
    SetUp(a);
    TCentersData g;
    g.P1 = test::ToUnits(test::TM{44, 44}, 50);
    g.P2 = test::ToUnits(test::TM{24, 44}, 50);
    g.P4 = test::ToUnits(test::TM{44, 24}, 50);
    g.FXIntervals = g.FYIntervals = 20;
    a.Section.Centers = {g};
    host.AutoGridAnswers.push_back(state.range(0) / 100.0);
    Gridsearch1Click(a);
    if (!a.LastRun().MinimumFos) state.SkipWithError("no critical circle");
    circles += a.LastRun().ValidCircles;
  }
  bench::CountSearchCircles(state, circles);
}
BENCHMARK(BM_GridAutoSearch20x20)->Arg(100)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_RandomCircular10000(benchmark::State& state) {
  std::int64_t circles = 0;
  for (auto _ : state) {
    TRecordingHost host;
    TAnalysis a(host);
    SetUp(a);
    TCircularSearchAnswer answer;
    answer.Count = "10000";
    answer.Slices = "20";
    host.CircularSearchAnswers.push_back(answer);
    TFixedSeedRandom random(1);
    Circularsurfaces1Click(a, random);
    if (!a.LastRun().MinimumFos) state.SkipWithError("no critical circle");
    circles += a.LastRun().ValidCircles;
  }
  bench::CountSearchCircles(state, circles);
}
BENCHMARK(BM_RandomCircular10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orv

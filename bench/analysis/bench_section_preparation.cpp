// Cost of preparing a section before any search starts, as a command does it
// once: the regions of the soil profiles' outlines (ResolveProfileOutlines),
// the soil polygons with the overlap pass (SoilPolygonsOfProfiles), and the
// prepared profiles and soils the circle solver makes of them (with whether
// each soil polygon is simple). Over outlines that bound their ground once
// (a wavy ground of 10,000 to 160,000 vertices), outlines that cross
// themselves (the wavy ground traced three times; the wavy ground whose
// closing edge runs along its waves, some 900 to 7,300 crossings; a star of
// 125 to 1,001 points with up to 9,009 crossings) and overlapping profiles
// (125 to 2,000 rectangles, each round the one before or 5 mm right of it;
// two layers whose shared boundary is the wavy ground, 10,000 to 160,000
// vertices, whose boxes overlap though they only touch):
// each time should grow about as fast as the vertices, crossings or profiles,
// doubling with them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/slices/prepared_profiles.h"
#include "analysis/slices/prepared_soils.h"
#include "analysis/slices/soil_polygons.h"
#include "bench/analysis/wavy_section.h"

namespace orv {
namespace {

using bench::WavyUnits;

// The section's preparation, once; the counters say what it found.
void Prepare(benchmark::State& state, const std::vector<TSoilProfileData>& drawn) {
  std::size_t regions = 0, polygons = 0, simple = 0, vertices = 0;
  for (auto _ : state) {
    std::vector<TSoilProfileData> profiles = drawn;
    regions = ResolveProfileOutlines(profiles).size();
    std::vector<TSoilPolygon> list;
    SoilPolygonsOfProfiles(profiles, list);
    const TPreparedSoils soils(list);
    const TPreparedProfiles prepared(profiles);
    polygons = list.size();
    simple = 0;
    for (const TPreparedSoils::TPolygon& p : soils.Records) simple += p.Simple ? 1 : 0;
    benchmark::DoNotOptimize(prepared.Count());
  }
  for (const TSoilProfileData& p : drawn) vertices += p.Points.size();
  state.counters["vertices"] = static_cast<double>(vertices);
  state.counters["resolved"] = static_cast<double>(regions);
  state.counters["polygons"] = static_cast<double>(polygons);
  state.counters["simple"] = static_cast<double>(simple);
}

// The wavy ground's soil profile: the ground at `vertices` points, then down
// to y = 0 at its right and left ends.
TDoublePointArr WavyProfile(std::int32_t vertices) { return bench::WavySection(vertices).Profiles[0].Points; }

// The wavy ground of `vertices` points, simple.
void BM_SimpleOutline(benchmark::State& state) {
  Prepare(state, {{1, WavyProfile(static_cast<std::int32_t>(state.range(0)))}});
}
BENCHMARK(BM_SimpleOutline)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(80000)->Arg(160000)->Unit(benchmark::kMillisecond);

// The wavy profile traced three times: it bounds the ground of one tracing.
void BM_TracedThreeTimes(benchmark::State& state) {
  const TDoublePointArr once = WavyProfile(static_cast<std::int32_t>(state.range(0)));
  TDoublePointArr thrice;
  for (int k = 0; k < 3; ++k) thrice.insert(thrice.end(), once.begin(), once.end());
  Prepare(state, {{1, thrice}});
}
BENCHMARK(BM_TracedThreeTimes)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);

// The wavy ground closed by an edge along its crest at 20 m from x = 20 m back
// to its start: that edge crosses every wave of the crest, some 0.09 times
// the vertices (900 to 7,300 crossings).
void BM_CrossingWavyOutline(benchmark::State& state) {
  TDoublePointArr points = bench::WavySection(static_cast<std::int32_t>(state.range(0))).SurfacePoints;
  points.push_back(WavyUnits(70, 0));
  points.push_back(WavyUnits(20, 0));
  points.push_back(WavyUnits(20, 20));
  Prepare(state, {{1, points}});
}
BENCHMARK(BM_CrossingWavyOutline)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);

// A star of n points, each joined to the tenth after it: 9 n crossings.
void BM_Star(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  TDoublePointArr points;
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * std::numbers::pi * (i * 10 % n) / n;
    points.push_back(WavyUnits(35 + 10 * std::cos(a), 10 + 10 * std::sin(a)));
  }
  Prepare(state, {{1, points}});
}
BENCHMARK(BM_Star)->Arg(127)->Arg(251)->Arg(501)->Arg(1001)->Unit(benchmark::kMillisecond);

// n rectangles, each holding the one before (every pair overlaps), the sizes
// of make_large_sections.py's nested_n.
void BM_NestedProfiles(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  const double step = 2000.0 / n;
  std::vector<TSoilProfileData> profiles;
  for (int i = 0; i < n; ++i) {
    const double a = 0.001 * i * step, b = 0.0005 * i * step;
    profiles.push_back({1, {WavyUnits(-a, -b), WavyUnits(70 + a, -b), WavyUnits(70 + a, 21 + b), WavyUnits(-a, 21 + b)}});
  }
  Prepare(state, profiles);
}
BENCHMARK(BM_NestedProfiles)->Arg(125)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

// n rectangles, each 5 mm right of the one before (at 2,000; 10 mm at
// 1,000...), as make_large_sections.py's shifted_n.
void BM_ShiftedProfiles(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  const double step = 2000.0 / n;
  std::vector<TSoilProfileData> profiles;
  for (int i = 0; i < n; ++i) {
    const double a = 0.005 * i * step;
    profiles.push_back({1, {WavyUnits(a, 0), WavyUnits(60 + a, 0), WavyUnits(60 + a, 21), WavyUnits(a, 21)}});
  }
  Prepare(state, profiles);
}
BENCHMARK(BM_ShiftedProfiles)->Arg(125)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

// Two layers that meet along the wavy ground 5 m under the section's own
// ground: the upper one from there up to y = 30 m, the lower one down to 0.
// Their boxes overlap, so the overlap pass clips them against one another.
void BM_LayersSharingAWavyBoundary(benchmark::State& state) {
  TDoublePointArr boundary = bench::WavySection(static_cast<std::int32_t>(state.range(0))).SurfacePoints;
  for (TDoublePoint& p : boundary) p.y -= 5.0 * 1000.0 / bench::WavyScale;
  TDoublePointArr upper{WavyUnits(0, 30), WavyUnits(70, 30)};
  upper.insert(upper.end(), boundary.rbegin(), boundary.rend());
  TDoublePointArr lower = boundary;
  lower.push_back(WavyUnits(70, 0));
  lower.push_back(WavyUnits(0, 0));
  Prepare(state, {{1, upper}, {2, lower}});
}
BENCHMARK(BM_LayersSharingAWavyBoundary)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Arg(80000)
    ->Arg(160000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orv

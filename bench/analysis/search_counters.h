// The counters every search benchmark reports: "circles", the valid circles of
// one run, and "per_circle", the time of the whole command divided by them.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace orv::bench {

inline void CountSearchCircles(benchmark::State& state, std::int64_t circles) {
  state.counters["circles"] = benchmark::Counter(static_cast<double>(circles) / state.iterations());
  state.counters["per_circle"] =
      benchmark::Counter(static_cast<double>(circles), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace orv::bench

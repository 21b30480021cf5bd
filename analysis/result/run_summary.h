// What the last command came to, for tools and tests: for a circle command
// whether it reached a critical circle, its factor of safety, and how many
// circles went without a value for each reason; for a non-circular one its
// critical surface and counts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>
#include <string>

#include "analysis/methods/method_outcomes.h"
#include "foundation/geom/types.h"

namespace orv {

// The outcome of the last circle command, for tools and tests.
struct TRunSummary {
  bool Completed = false;                  // reached its critical circle
  std::optional<double> MinimumFos;        // the critical FOS; empty when none is valid
  std::int32_t CriticalIndex = -1;         // in the analysis's circles
  std::optional<double> JanbuF0;           // Simplified Janbu only
  std::optional<double> CorrectedFos;
  std::int32_t ValidCircles = 0;           // after the circle validation
  // Of the circles the slicing stage cut: how many there were, how many
  // failed for a factor above MaxCredibleFos, how many weigh nothing.
  std::int32_t SlicedCircles = 0;
  std::int32_t AboveLimitCircles = 0;
  std::int32_t WeightlessCircles = 0;
  // Of the circles without a factor of safety, for each reason (TNoValue):
  // how many, and the number (from 1) of the first. A circle that could not
  // be cut is numbered among the valid circles, before those left the list;
  // the others as the method's lines number them.
  struct TNoValueCount {
    std::int32_t Circles = 0;
    std::int32_t FirstNo = 0;
  };
  std::array<TNoValueCount, static_cast<std::size_t>(TNoValue::Count)> NoValue{};
  // When no circle could be cut and the minimum depth is checked, whether
  // each was cut again without the check (DepthProbed): those the depth alone
  // refused (counted here, not under NotCut, which then holds those that
  // could not be cut either way), and the deepest slice any of them has, in
  // metres.
  bool DepthProbed = false;
  TNoValueCount Shallow;
  float DeepestShallowSlice = 0.0f;
  // Of the circles under NotCut, where none got a factor of safety, each
  // told why (TNotCut).
  std::array<TNoValueCount, static_cast<std::size_t>(TNotCut::Count)> NotCut{};
  // The circles refused for their slice count, and those cut without the
  // ground's bends, weighed under the ground itself.
  TNoValueCount TooManySlices;
  TNoValueCount OverGround;
  // Counts circle `circleNo` (from 1) for `why`.
  void CountNoValue(TNoValue why, std::int32_t circleNo) { Count(NoValue[static_cast<std::size_t>(why)], circleNo); }
  // Counts circle `circleNo` (from 1) in `c`.
  static void Count(TNoValueCount& c, std::int32_t circleNo) {
    if (c.Circles++ == 0) c.FirstNo = circleNo;
  }
  // Forgets the counts of every reason but the slicing stage's (NotCut).
  void ForgetMethodReasons() {
    for (std::size_t k = 0; k < NoValue.size(); ++k)
      if (k != static_cast<std::size_t>(TNoValue::NotCut)) NoValue[k] = {};
  }
};

// The outcome of the last non-circular command, for tools and tests.
struct TSurfaceRunSummary {
  bool Completed = false;                 // reached its critical surface
  bool Cancelled = false;
  std::optional<double> MinimumFos;       // empty when no valid factor of safety was found
  TDoublePointArr CriticalPoints;         // vertices of the critical surface (drawing units)
  std::int32_t CriticalSlices = 0;
  std::int32_t Surfaces = 0;              // block line: surfaces made; irregular: random first surfaces drawn
  std::int64_t Evaluations = 0;           // irregular: trial surfaces cut into slices, of every walk
  std::vector<std::string> Results;       // block line: "FOS;index" per surface
};

}  // namespace orv

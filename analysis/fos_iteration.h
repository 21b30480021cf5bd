// The iteration scheme shared by Simplified Bishop and Simplified Janbu.
#pragma once

#include <cmath>
#include <cstdint>

#include "analysis/analysis.h"

namespace orv {

// The common scheme of Bishop and Janbu. `step` answers g(F) and whether its
// denominator was large enough. Three trend steps (a too small denominator
// makes a step the sentinel), the trend test, then the iteration to the
// tolerance, at most MaxFosIterations steps. Answers false when the circle
// gets no value; else the value and the F that entered the last step.
template <class Step>
inline bool IterateFos(double start, double tolerance, double sentinel, Step step, double& result, double& lastF) {
  bool anySentinel = false;
  const auto trend = [&](double F) {
    double g = 0.0;
    if (!step(F, g)) {
      anySentinel = true;
      return sentinel;
    }
    return g;
  };
  const double F1 = trend(start);
  const double F2 = trend(F1);
  const double F3 = trend(F2);
  // A circle whose steps already agree has converged: with phi = 0 every step
  // gives the same value, which the trend test alone would reject.
  if (!anySentinel && std::isfinite(F3) && std::fabs(F3 - F2) < tolerance) {
    result = F3;
    lastF = F2;
    return true;
  }
  if (!(std::fabs(F3 - F2) < std::fabs(F2 - F1))) return false;
  double F = F3;
  for (std::int32_t i = 0; i < MaxFosIterations; ++i) {
    double next = 0.0;
    if (!step(F, next)) return false;  // the driving sum vanished
    if (!std::isfinite(next)) return false;
    if (std::fabs(F - next) < tolerance) {
      result = next;
      lastF = F;
      return true;
    }
    F = next;
  }
  return false;
}

}  // namespace orv

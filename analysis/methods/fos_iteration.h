// The iteration scheme shared by Simplified Bishop and Simplified Janbu, and
// what every method falls back on when its own iteration finds no root: the
// same equation bracketed over the range where every base denominator is
// positive.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace orv {

// Iteration cap of Simplified Bishop and Janbu after their trend test.
inline constexpr std::int32_t MaxFosIterations = 100;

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

// The lowest F above 0 at which every slice's m_alpha = cos a (1 + tan a
// tan(phi) / F) is positive: above -tan a tan(phi) of each slice.
template <class TTanAlphaTanPhi>
double MalphaFloor(std::size_t n, TTanAlphaTanPhi tat) {
  double lo = 0.0;
  for (std::size_t i = 0; i < n; ++i) lo = std::max(lo, -tat(i));
  return lo;
}

// Whether every slice's m_alpha = cos a (1 + tan a tan(phi) / F) is positive
// at F (not below 0), given each slice's tan a tan(phi): F lies above -tan a
// tan(phi) of each slice, except where that product is 0 (such a slice's
// m_alpha is cos a at any F). The same as the sign of m_alpha as the steps
// work it out, without its rounding: the test of the range MalphaFloor
// bounds. A root outside it balances the slices with bases that pull.
template <class TTanAlphaTanPhi>
bool MalphaPositive(std::size_t n, TTanAlphaTanPhi tat, double F) {
  for (std::size_t i = 0; i < n; ++i) {
    const double t = tat(i);
    if (t != 0.0 && !(F + t > 0.0)) return false;
  }
  return true;
}

// --- The same equation bracketed ---------------------------------------------
//
// An iteration that oscillates about its root (a plain step whose slope there
// is near -1), creeps towards it beyond the step cap, or is thrown by a
// Newton step past a pole of its sum, loses a root that exists. Where every
// base denominator (m_alpha, or Morgenstern-Price's coefficient) is positive
// the method's residual is continuous, so a change of sign there brackets a
// root, which a safeguarded regula falsi then closes in on to the last bits
// the arithmetic resolves, whatever the tolerance.

// A bracket [A, B] of a residual: its values HA and HB at the ends have
// opposite signs (or one is zero).
struct TRootBracket {
  double A, HA, B, HB;
  // The end whose residual is smaller.
  double Best() const { return std::fabs(HA) <= std::fabs(HB) ? A : B; }
};

// How far a bracket is closed: until its ends are `width` apart, or
// neighbours as far as the arithmetic tells, or after `steps` steps.
struct TBracketClosing {
  double Width = 0.0;
  std::int32_t Steps = 200;
};

// Closes the bracket by the Illinois method (regula falsi that halves the
// weight of an end kept twice in a row, so that neither end sticks), with a
// bisection wherever the secant of the ends leaves the bracket; also stops
// where a residual is exactly zero. `residual(x, h)` answers false where the
// residual is no number; the bracket then holds no root it can close on, and
// the answer is false.
template <class Residual>
bool CloseBracket(TRootBracket& b, Residual& residual, TBracketClosing until = {}) {
  constexpr double Resolution = 4 * std::numeric_limits<double>::epsilon();
  std::int32_t kept = 0;  // +1: A was kept last time, -1: B was
  for (std::int32_t i = 0; i < until.Steps; ++i) {
    if (b.HA == 0.0 || b.HB == 0.0) return true;
    const double width = std::fabs(b.B - b.A);
    if (!(width > until.Width && width > Resolution * std::max(std::fabs(b.A), std::fabs(b.B)))) return true;
    double x = (b.A * b.HB - b.B * b.HA) / (b.HB - b.HA);
    if (!(x > std::min(b.A, b.B) && x < std::max(b.A, b.B))) x = 0.5 * (b.A + b.B);
    if (x == b.A || x == b.B) return true;
    double h = 0.0;
    if (!residual(x, h)) return false;
    if ((h > 0) == (b.HB > 0) && h != 0.0) {
      b.B = x;
      b.HB = h;
      if (kept == 1) b.HA *= 0.5;
      kept = 1;
    } else {
      b.A = x;
      b.HA = h;
      if (kept == -1) b.HB *= 0.5;
      kept = -1;
    }
  }
  return true;
}

// Points per decade of the scan below. A change of sign is found where two
// roots lie more than about 15 % apart (in their distance from the lower
// edge of the range); two closer ones touch, as far as a factor of safety
// tells.
inline constexpr std::int32_t RootScanPerDecade = 16;
// The scan starts this far above the lower edge of the range (relative to
// the edge, or absolute below 1): closer to a pole the residual is that of
// the one slice whose base denominator vanishes.
inline constexpr double RootScanNearest = 1e-8;

// The root of `residual` in (lo, hi) nearest to `near` that `accept` takes.
// The range is scanned at points spaced evenly in the logarithm of their
// distance from lo; the changes of sign between neighbours are closed in on
// from the one nearest to `near` (in that spacing) outwards, and the first
// root accepted is the answer. Nearest, because where a pole's slice turns
// the residual round there are roots by the pole besides the one the
// iteration, from its start, was after. `residual(F, h)` answers false where
// the residual is no number (no change of sign is taken across such a point).
template <class Residual, class Accept>
bool NearestAcceptedRoot(double lo, double hi, double near, Residual residual, Accept accept, double& root) {
  if (!(lo < hi)) return false;
  // 10^(1/16), the ratio of neighbouring distances.
  constexpr double Ratio = 1.1547819846894583;
  static_assert(RootScanPerDecade == 16);
  const double nearest = RootScanNearest * std::max(1.0, lo);
  // Each change of sign with the number of the scan's point that ends it.
  struct TFound {
    TRootBracket Bracket;
    double Step;
  };
  std::vector<TFound> found;
  // The last point with a residual other than zero since the last one with
  // none: a change of sign is taken between two such points, so that a sum
  // that is zero throughout (a slice list that weighs nothing) has no root.
  bool havePrevious = false;
  double xPrev = 0.0, hPrev = 0.0;
  double step = 0.0;
  for (double d = nearest;; d *= Ratio, step += 1.0) {
    const bool last = !(lo + d < hi);
    const double x = last ? hi : lo + d;
    double h = 0.0;
    if (!residual(x, h)) {
      havePrevious = false;
    } else if (h != 0.0) {
      if (havePrevious && (h > 0) != (hPrev > 0)) found.push_back({{xPrev, hPrev, x, h}, step});
      havePrevious = true;
      xPrev = x;
      hPrev = h;
    }
    if (last) break;
  }
  // Where `near` falls in the scan, as a number of points.
  const double nearStep = near > lo + nearest ? std::log((near - lo) / nearest) / std::log(Ratio) + 0.5 : 0.0;
  const auto farther = [&](const TFound& a, const TFound& b) {
    return std::fabs(a.Step - nearStep) > std::fabs(b.Step - nearStep);
  };
  std::stable_sort(found.begin(), found.end(), [&](const TFound& a, const TFound& b) { return farther(b, a); });
  for (TFound& f : found) {
    if (CloseBracket(f.Bracket, residual) && accept(f.Bracket.Best())) {
      root = f.Bracket.Best();
      return true;
    }
  }
  return false;
}

}  // namespace orv

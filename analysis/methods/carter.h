// Carter's method: the slices' horizontal force balance, with each base
// normal force from the vertical one, solved for F. Circles (SolveCarter,
// below) and non-circular surfaces (SurfaceFos, below) form the same terms
// from the same slice terms and go through the same Newton steps with the
// same bracketing, and test m_alpha by the same function. What differs: each
// starts from a value of its own; how a step that cannot be taken ends is
// passed to the steps as data (TCarterStepRule); and each makes the m_alpha
// test (MalphaFails) itself, at the root it takes (one where every m_alpha
// is positive): a circle where the parameters ask for it, a surface always.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/methods/method_outcomes.h"
#include "analysis/methods/method_params.h"
#include "analysis/methods/method_slices.h"
#include "analysis/methods/slice_terms.h"
#include "analysis/slices/slice.h"
#include "analysis/slices/slip_circle.h"

namespace orv {

struct TMethodScratch;

// A slice's part of Carter's equation sum (A - F B) / (F + C) = 0, with T
// the tangent of its base angle:
//   A = c l / cos a + (((1 - kv) - kh T) W + (T sin w + cos w) Q
//       + (T sin t + cos t) Pn - U / cos a) tan(phi)
//   B = ((1 - kv) T + kh) W + (T cos w - sin w) Q + (T cos t - sin t) Pn
//   C = T tan(phi)
// F + C is the slice's m_alpha times F / cos a.
struct TCarterTerm {
  double A, B, C;
};

// A slice's part of Carter's equation.
TCarterTerm CarterTerm(const TSliceTerms& t, double kh, double kv);

// What Carter's Newton steps do with a step they cannot take.
enum class TCarterStepRule : std::uint8_t {
  // A circle's: a derivative S2 below 1e-16 (or no number) makes the step's
  // value FailureFos, and the steps go on from there.
  FailureValue,
  // A surface's: a derivative within 1e-11 of zero, or sums or a step that
  // are no finite numbers, end the steps without a root.
  Stop,
};

// Where Carter's Newton steps ended.
struct TCarterSteps {
  bool Converged = false;    // the last step moved F by less than the tolerance
  bool FailureValue = false; // the last step's value is FailureFos (TCarterStepRule::FailureValue)
  double F = 0.0;            // the last step's value
};

// At most 10 Newton steps from `start`: S1 = sum (A - F B) / (F + C),
// S2 = sum (A + B C) / (F + C)^2 (minus the derivative of S1), F' = F + S1 /
// S2, until F' moves by less than `tolerance`.
TCarterSteps CarterSteps(const std::vector<TCarterTerm>& terms, double start, double tolerance,
                         TCarterStepRule rule);

// Whether the steps settled on a root that balances the slices: a positive F,
// not the failure value, at which every slice's F + C, and so its m_alpha,
// is positive (each base normal force then has the sign of what loads the
// base). Below the largest -C the steps meet zeros of the sum that are no
// factor of safety (on a small circle of a weak band they settle on 0.022,
// where the other methods give 34 to 75).
bool CarterSettled(const std::vector<TCarterTerm>& terms, const TCarterSteps& steps);

// The same sum bracketed where every F + C is positive: the root nearest to
// `start` (NearestAcceptedRoot, fos_iteration.h), where the steps find no
// root, settle on one that is refused, or stop.
bool CarterBracketedRoot(const std::vector<TCarterTerm>& terms, double start, double& root);

// The m_alpha test: whether some slice's m_alpha, cos a + sin a tan(phi) /
// F, is below 0.2 at F.
bool MalphaFails(const std::vector<TSliceTerms>& terms, double F);

// --- Circles -------------------------------------------------------------------

// Carter's method on a circle's compact slices, from their ordinary factor
// of safety, the working values left in the scratch; the m_alpha test where
// p.CheckMalpha asks for it. Defined with the other circle methods
// (methods.cpp), whose ordinary evaluation and reasons it shares.
TCircleResult SolveCarter(const TMethodParams& p, const TSlipCircle& circle, const TMethodSlices& slices,
                          TMethodScratch& scratch);

// --- Non-circular surfaces -----------------------------------------------------
//
// A polyline has no centre of rotation: its factor of safety is Carter's
// force balance alone, from a start value of its own, and its slices' load
// and top angles are read as they stand (a surface's top angles already read
// against the movement).

// Working memory of the surfaces' factor of safety, reused from surface to
// surface by one thread.
struct TSurfaceFosScratch {
  std::vector<TSliceTerms> Slices;
  std::vector<TCarterTerm> Terms;
};

// The ordinary factor of safety of a surface's slices by force: N = (1 - kv)
// W cos a - kh W sin a - U + Q cos a over the driving sum ((1 - kv) W + Q)
// sin a (the load with the base angle only, no ponded water, no seismic
// moment); 1.5 when the driving sum is within 1e-10 of zero. It writes
// nothing into the slices.
double SurfaceOrdinaryFos(const TMethodParams& p, const TSliceList& slices);

// Carter's factor of safety of a surface's slices, from 1.2 times their
// ordinary one; FailureFos where the slices have none, where the m_alpha
// test (always made) refuses it, and where it lies below 0.01. Reads kh, kv
// and the tolerance of `p`.
double SurfaceFos(const TMethodParams& p, const TSliceList& slices, TSurfaceFosScratch& scratch);

}  // namespace orv

// Morgenstern-Price's formulas, each written once: a slice's terms as the
// walk reads them (from the terms every method reads, slice_terms.h), its
// base strength with the side forces, and the formulas over the slices, for
// one slice (T a double) and for several side by side (T a vector of
// doubles). Every instance does the same operations in the same order, and
// the build fuses no multiply-add, so each lane rounds as a lone double
// would: the passes, which take the slices one at a time
// (morgenstern_price.cpp), and the slice lanes, which take them eight at a
// time (slice_lanes.cpp), read the same recurrence.
//
// Vectors are taken and given only by reference: a vector passed or returned
// by value goes in registers or in memory depending on the instructions a
// function is built for, and these bodies are built into the function of
// every width (see slice_lanes.cpp).
#pragma once

#include <cstddef>
#include <cstring>

#include "analysis/methods/morgenstern_price.h"
#include "analysis/methods/slice_terms.h"

namespace orv::mp {

// The per-slice terms of one slice walked, with its parts of A and B: the
// slice's resisting term (with the cohesion force c*l on the base) and its
// driving term, from the terms the methods read (`o`) and its width.
struct TSliceRead {
  TMpSliceTerms t;
  double A, B;
};

inline TSliceRead ReadSlice(const TSliceTerms& o, double width, double kh, double kv) {
  TSliceRead out;
  TMpSliceTerms& t = out.t;
  t.sa = o.sa;
  t.ca = o.ca;
  t.tphi = o.tphi;
  t.b = width;
  t.W = o.W;
  t.h = o.h;
  t.Q = o.Q;
  t.sw = o.sw;
  t.st = o.st;
  t.Pn = o.Pn;
  // The weight less its vertical acceleration, in both terms.
  const double Wv = (1 - kv) * t.W;
  // OrdinaryTerm's N, its parts summed in another order: both are in the
  // results (the slices' normal forces and the start value; A, and so
  // Morgenstern-Price's roots), and each keeps its rounding.
  t.N0 = t.Pn * PondedAcrossBase(o) + Wv * t.ca - kh * t.W * t.sa - o.U + t.Q * LoadAcrossBase(o);
  out.A = static_cast<float>(ResistingTerm(o, t.N0));
  out.B = static_cast<float>(Wv * t.sa + kh * t.W * t.ca - t.Q * LoadAlongBase(o) - t.Pn * PondedAlongBase(o));
  t.ta = o.ta;
  t.mSeismic = kh * t.W * t.h;
  t.mLoad = 2 * t.Q * t.sw * t.h;
  t.mPonded = 2 * t.Pn * t.st * t.h;
  return out;
}

// One double or several from a column of the slices, from slice p on.
template <class T>
[[gnu::always_inline]] inline void Load(T& v, const double* p) {
  std::memcpy(&v, p, sizeof v);
}
template <class T>
[[gnu::always_inline]] inline void Store(double* p, const T& v) {
  std::memcpy(p, &v, sizeof v);
}

// A slice's coefficients for one lambda: Phi = a + b F at its far side, and
// aPrev + bPrev F at its near side, where the force from the slice before
// passes in.
template <class T>
struct TSliceCoefficients {
  T a, b, aPrev, bPrev;
};

// They are made from the sine and cosine of the base angle, tan(phi), and
// the side function at the far side (f) and at the near side (fPrev).
template <class T>
[[gnu::always_inline]] inline void SetCoefficients(double lambda, const T& sa, const T& ca, const T& tphi,
                                                   const T& f, const T& fPrev, TSliceCoefficients<T>& k) {
  k.a = (sa - lambda * f * ca) * tphi;
  k.b = ca + lambda * f * sa;
  k.aPrev = (sa - lambda * fPrev * ca) * tphi;
  k.bPrev = ca + lambda * fPrev * sa;
}

// The coefficient Phi = a + b F of one side at F.
template <class T>
[[gnu::always_inline]] inline void Phi(const T& a, const T& b, double F, T& phi) {
  phi = a + b * F;
}

// The transfer coefficient Psi of a slice at F: the coefficient at its near
// side (aNear + bNear F) over the coefficient of the slice before (a + b F).
// `numbers` takes in zero where the coefficient before is a number and no
// number where it is not (x - x is a NaN only where x is infinite or a
// NaN), so that a run of slices is told with one comparison at its end.
template <class T>
[[gnu::always_inline]] inline void Psi(const T& a, const T& b, const T& aNear, const T& bNear, double F, T& psi,
                                       T& numbers) {
  T before, near;
  Phi(a, b, F, before);
  Phi(aNear, bNear, F, near);
  psi = near / before;
  numbers += before - before;
}

// A slice's part of the residual, the side force left over beyond the last
// slice times its coefficient: (A - F B) weighted by the product of the Psi
// of the slices after it; and its part of the drive, B weighted alike.
template <class T>
[[gnu::always_inline]] inline void AddResidualTerm(const T& A, const T& B, double F, const T& weight, T& sum,
                                                   T& drive) {
  sum += (A - F * B) * weight;
  drive += B * weight;
}

// The residual's start: the part of the last slice, which no Psi weighs.
inline void ResidualOfLast(std::size_t n, double F, const double* A, const double* B, double& sum, double& drive) {
  sum = A[n - 1] - F * B[n - 1];
  drive = B[n - 1];
}

// The residual from slice `from` down to slice `to`, one slice at a time:
// `after` is the product of the Psi of the slices above the one in hand, and
// psiOf(k) gives the Psi of slice k + 1.
template <class TPsiOf>
[[gnu::always_inline]] inline void AddResidualDown(std::size_t from, std::size_t to, double F, const double* A,
                                                   const double* B, const TPsiOf& psiOf, double& after, double& sum,
                                                   double& drive) {
  for (std::size_t k = from; k > to;) {
    --k;
    after *= psiOf(k);
    AddResidualTerm(A[k], B[k], F, after, sum, drive);
  }
}

// The side force a slice would leave on its far side times its coefficient,
// G = E Phi, with no force coming in: F B - A. The side forces run from slice
// to slice as G_j = G_{j-1} Psi_j + (F B_j - A_j), in this form wherever
// blocks of slices are carried at once (slice_lanes.cpp).
template <class T>
[[gnu::always_inline]] inline void OwnSideForce(const T& A, const T& B, double F, T& g) {
  g = F * B - A;
}

// That run's step: G = before Psi + own, `own` being OwnSideForce's F B - A;
// for one slice (before a double), or for the lanes of a block from the G
// before the block (before a double, Psi and own each lane's map of it:
// the product of the Psi and the own parts the lanes before it pass on).
template <class TBefore, class T>
[[gnu::always_inline]] inline void CarrySideForce(const TBefore& before, const T& psi, const T& own, T& g) {
  g = before * psi + own;
}

// The same step taken slice after slice: E_j Phi_j = E_{j-1} Phi'_j + F B_j
// - A_j, with `carried` the side force from the slice before times the
// coefficient at this slice's near side. It rounds otherwise than the form
// above, and each form keeps its own rounding: the side forces the passes
// keep (in float) and the base test in double take this one, the lanes'
// moment sums the other.
inline double SideForceTimesPhi(double carried, double A, double B, double F) { return carried + F * B - A; }

// A slice's strength c l + N' tan(phi) at `lambda` with the side forces E at
// its far side and Ep at its near side, N' being its effective base normal
// force N0 + E (sin a - lambda f cos a) - Ep (sin a - lambda f' cos a), and
// A = c l + N0 tan(phi): A + (N' - N0) tan(phi). The passes' base test and
// the pull of a root of the bracketing take it in this form.
inline double BaseStrength(const TMpSliceTerms& t, double A, double lambda, double E, double Ep) {
  const double normal = t.N0 + E * (t.sa - lambda * t.f * t.ca) - Ep * (t.sa - lambda * t.fPrev * t.ca);
  return A + (normal - t.N0) * t.tphi;
}

// The same from the coefficients of `lambda`, whose parts that do not depend
// on F, a = (sin a - lambda f cos a) tan(phi) at the far side and aPrev at
// the near side, make (N' - N0) tan(phi) = E a - Ep aPrev. It rounds
// otherwise than the form above, and each form keeps its own rounding, since
// each decides whether a root is refused: the test of the bases with the
// side forces in double (BasesHoldInDouble) takes this one.
inline double BaseStrengthOfCoefficients(double A, double E, double a, double Ep, double aPrev) {
  return A + E * a - Ep * aPrev;
}

// The range of F over which the coefficients taken are all positive: a side
// whose Phi = a + b F is positive for F above -a / b where b is positive, and
// below it where b is negative, narrows (lo, hi); where b is 0 (or no
// number) and a is not above 0 no F qualifies (`none`). lo starts at 0 or
// above, so a lower limit is taken only where a is below 0; a limit that is
// no number is never taken. The greatest lower limit and the least upper one
// are the same whatever the order they are met in, so lanes taken side by
// side give the same bits as slice by slice. TMaskOf is bool for a double, the
// lanes' masks for a vector. The rule has a second form, in AVX-512's mask
// registers (TLaneRangeAvx512, slice_lanes.cpp), since gcc makes the
// comparisons of eight doubles here lane by lane; SliceLanes.* checks the
// two against each other.
template <class T>
using TMaskOf = decltype(T{} < T{});

template <class T>
[[gnu::always_inline]] inline void LimitRange(const T& a, const T& b, T& lo, T& hi, TMaskOf<T>& none) {
  const T zero{};
  const T q = -a / b;
  lo = ((b > zero) & (lo < q)) ? q : lo;
  hi = ((b < zero) & (q < hi)) ? q : hi;
  none |= ((b == zero) | (b != b)) & ((a <= zero) | (a != a));
}

}  // namespace orv::mp

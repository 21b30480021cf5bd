// Simplified Bishop on a circle: the products its steps read, one column of
// the slices each, the step and the m_alpha check over those columns, and
// its solvers (defined with the other circle methods, methods.cpp, whose
// ordinary evaluation they share).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "analysis/methods/method_outcomes.h"
#include "analysis/methods/method_params.h"
#include "analysis/methods/method_slices.h"
#include "analysis/slices/slip_circle.h"

namespace orv {

struct TMethodScratch;

// The products a step of Simplified Bishop reads, worked out once per circle
// as that step would form them, so that the steps give the same bits:
// (1 - kv) W, c l sin a, U cos a, Q cos w, tan a tan phi, c l, cos a, tan phi,
// P, and sin a for the m_alpha check. One column of the slices per product, each
// starting on 16 bytes, so that a step's per-slice arithmetic (its divisions)
// goes two slices at a time (TTwoSlices), and only its sum slice by slice.
struct TBishopColumns {
  double *Wv, *cls, *Uca, *Qcw, *tat, *cl, *ca, *tphi, *P, *sa;

  TBishopColumns(std::vector<double>& store, std::size_t n) {
    // Columns of an even length, from the first double of the store on 16
    // bytes (the allocator may give 8 only).
    constexpr std::size_t Columns = 10;
    const std::size_t length = n + n % 2;
    store.resize(Columns * length + 1);
    double* next = store.data();
    if (reinterpret_cast<std::uintptr_t>(next) % 16 != 0) ++next;
    for (double** c : {&Wv, &cls, &Uca, &Qcw, &tat, &cl, &ca, &tphi, &P, &sa}) {
      *c = next;
      next += length;
    }
  }
};

// The values of two neighbouring slices side by side: arithmetic on them is
// that of each (done in one packed instruction), so it gives each slice's
// bits as on one slice.
using TTwoSlices = double __attribute__((vector_size(16)));
using TTwoSlicesTest = std::int64_t __attribute__((vector_size(16)));

// Slices i and i + 1 (i even) of a column.
inline TTwoSlices TwoSlicesOf(const double* column, std::size_t i) {
  TTwoSlices v;
  std::memcpy(&v, std::assume_aligned<16>(column) + i, sizeof v);
  return v;
}

// One step of Simplified Bishop for trial F: sum of c*l + N*tan(phi) (the
// driving sum does not depend on F).
//
// With `WeightAlone` the columns U cos a, P and Q cos w are taken for zeros
// (of either sign), as they are where every slice carries its weight alone
// (WeightAloneTerm), and are not read. Adding or taking such zeros leaves the
// numerator of N as it is but for the sign of a zero; that sign goes through
// N and N tan(phi) into the slice's term (c l + N tan(phi)) only where that
// term is a zero itself, and the sum, which starts at +0, reads the same
// after adding +0 or -0 (+0 + -0 is +0). So both give the same sum.
template <bool WeightAlone = false>
double BishopResisting(const TBishopColumns& b, std::size_t n, double F) {
  // A slice's term, or two slices' side by side, from `of(column)`.
  const auto term = [&b](auto of, auto F) {
    const auto ma = of(b.ca) * (1 + of(b.tat) / F);
    auto numerator = of(b.Wv) - of(b.cls) / F;
    // The ponded water's vertical part is the weight of its column, P.
    if constexpr (!WeightAlone) numerator = numerator - of(b.Uca) + of(b.P) + of(b.Qcw);
    const auto N = numerator / ma;
    return of(b.cl) + N * of(b.tphi);
  };
  double sum = 0.0;
  std::size_t i = 0;
  const TTwoSlices twoF = {F, F};
  for (; i + 2 <= n; i += 2) {
    const TTwoSlices t = term([i](const double* column) { return TwoSlicesOf(column, i); }, twoF);
    sum += t[0];
    sum += t[1];
  }
  if (i < n) sum += term([i](const double* column) { return column[i]; }, F);
  return sum;
}

// The m_alpha check of Simplified Bishop at F: whether some slice's m_alpha,
// cos a + sin a tan(phi) / F, is below 0.2. The slices go two at a time, and
// the answer is looked at after every 16.
inline bool BishopMalphaFails(const TBishopColumns& b, std::size_t n, double F) {
  const auto below = [&b](auto of, auto F) { return of(b.sa) * of(b.tphi) / F + of(b.ca) < 0.2; };
  const TTwoSlices twoF = {F, F};
  std::size_t i = 0;
  while (i + 2 <= n) {
    TTwoSlicesTest any = {0, 0};
    for (const std::size_t end = std::min(n - n % 2, i + 16); i < end; i += 2)
      any |= below([i](const double* column) { return TwoSlicesOf(column, i); }, twoF);
    if ((any[0] | any[1]) != 0) return true;
  }
  return i < n && below([i](const double* column) { return column[i]; }, F);
}

// Simplified Bishop on the compact slices, the working values left in the
// scratch.
TCircleResult SolveBishop(const TMethodParams& p, const TSlipCircle& circle, const TMethodSlices& slices,
                          TMethodScratch& scratch);
// The same with every term of every slice worked out, as on a wet or loaded
// section, where SolveBishop takes a slice that carries its weight alone by
// the few terms that are not zeros: the two give the same bits.
TCircleResult SolveBishopEveryTerm(const TMethodParams& p, const TSlipCircle& circle, const TMethodSlices& slices,
                                   TMethodScratch& scratch);

}  // namespace orv

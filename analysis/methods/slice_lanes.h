// The loops over a circle's slices that Morgenstern-Price repeats for every
// lambda and every F it tries, taken eight slices at a time on the widest
// vectors the processor has. Each lane rounds as a lone double would (no
// fused multiply-add), and the lanes are added up in one fixed order, so
// every width gives the same bits; the widths differ only in speed.
#pragma once

#include <cstddef>
#include <vector>

namespace orv {

// The coefficients Phi = a + b F of every slice for one lambda, at its far
// side and at its near side (where the force from the slice before passes
// in), and the slices' terms they are made from: one column of the slices
// each.
struct TCoefficientColumns {
  double *a, *b, *aPrev, *bPrev;
  const double *sa, *ca, *tphi, *f, *fPrev;
};

// The coefficients of one lambda with the slices' A and B sums.
struct TResidualColumns {
  const double *a, *b, *aPrev, *bPrev, *A, *B;
};

// The same with each side force's weights, for the moment sums.
struct TMomentColumns {
  TResidualColumns residual;
  const double *numWeight, *denWeight;
};

struct TSliceLanes {
  // "sse2", "avx" or "avx512f": the instructions the functions are built for.
  const char* Name;
  // Sets the coefficients for `lambda`, and answers whether some F in
  // (lo, hi) keeps every one of them positive: lo from 0 up, hi from maxF
  // down.
  bool (*SetAndRange)(std::size_t n, double lambda, double maxF, const TCoefficientColumns& c, double& lo,
                      double& hi);
  // The side force left over beyond the last slice, times its coefficient,
  // at F: the sum of (A_k - F B_k) weighted by the products of Psi over the
  // slices after k, and the same sum of B_k. False when a coefficient or
  // either sum is no number. n is 1 or more.
  bool (*Residual)(std::size_t n, double F, const TResidualColumns& r, double& residual, double& drive);
  // Every slice's Psi at F, from the second (psi[1] to psi[n - 1]): the
  // coefficient at its near side over the coefficient of the slice before.
  // False when one of those coefficients is no number.
  bool (*Psi)(std::size_t n, double F, const TResidualColumns& r, double* psi);
  // The sums of the lambda update at F with the side forces in double: each
  // side force by its weights (the slices' own moments are not in `num`).
  // False when either sum is no number. n is 2 or more.
  bool (*MomentSums)(std::size_t n, double F, const TMomentColumns& m, double& num, double& den);
};

// The widest functions this processor can run.
const TSliceLanes& SliceLanes();

// Every width this processor can take, narrowest first.
std::vector<const TSliceLanes*> RunnableSliceLanes();

}  // namespace orv

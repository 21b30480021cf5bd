#include "analysis/methods/slice_lanes.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include <immintrin.h>

#include "analysis/methods/mp_formulas.h"

namespace orv {
namespace {

// Eight slices side by side. Where the processor has narrower vectors the
// compiler takes each operation in two or four parts, lane for lane the same.
constexpr std::size_t Lanes = 8;
using TLanes = double __attribute__((vector_size(64)));

// Each width's functions below are the same bodies (and the formulas of
// mp_formulas.h) built for that width's instructions. The calling convention
// for a vector argument or result changes with those instructions: a vector
// passed by value goes in registers where a function is built for vectors of
// its width and in memory where it is not, so a call between a width's
// function and a body built without its instructions would not agree on
// where the vector lies (the compiler refuses such a call for AVX-512 and
// warns for AVX). So the bodies take and give vectors only by reference.
using mp::Load;
using mp::Store;

// The range of F in hand, slice by slice (mp::LimitRange).
struct TRange {
  double lo, hi;
  bool none = false;
  [[gnu::always_inline]] void Limit(double a, double b) { mp::LimitRange(a, b, lo, hi, none); }
};

// The range rule of mp_formulas.h over eight slices at a time, in parts of
// the processor's own vectors V: each lane keeps its own limits until the
// lanes are folded into the range in hand (Into).
template <class V>
struct TLaneRange {
  using M = mp::TMaskOf<V>;
  static constexpr std::size_t Parts = Lanes * sizeof(double) / sizeof(V);
  V lo[Parts], hi[Parts];
  M none[Parts] = {};

  explicit TLaneRange(const TRange& range) {
    for (std::size_t p = 0; p < Parts; ++p) {
      lo[p] = V{} + range.lo;
      hi[p] = V{} + range.hi;
    }
  }
  [[gnu::always_inline]] void Side(const TLanes& ac, const TLanes& bc) {
    for (std::size_t p = 0; p < Parts; ++p) {
      V a, b;
      std::memcpy(&a, reinterpret_cast<const char*>(&ac) + p * sizeof(V), sizeof(V));
      std::memcpy(&b, reinterpret_cast<const char*>(&bc) + p * sizeof(V), sizeof(V));
      mp::LimitRange(a, b, lo[p], hi[p], none[p]);
    }
  }
  [[gnu::always_inline]] void Into(TRange& range) const {
    for (std::size_t p = 0; p < Parts; ++p)
      for (std::size_t l = 0; l < sizeof(V) / sizeof(double); ++l) {
        range.lo = std::max(range.lo, lo[p][l]);
        range.hi = std::min(range.hi, hi[p][l]);
        range.none |= none[p][l] != 0;
      }
  }
};

// The same rule in AVX-512's mask registers, eight lanes at once: the
// comparisons and choices of mp::LimitRange, each a mask instruction. gcc
// makes the comparisons of eight doubles in the rule's own template (a
// function built for no vector extension) lane by lane, and the rule's
// instance for four doubles takes twice the instructions, the limits of a
// lambda being much of what Morgenstern-Price's bracketing does; SliceLanes.*
// checks this form against the rule slice by slice.
struct TLaneRangeAvx512 {
  __m512d lo, hi;
  __mmask8 none = 0;

  __attribute__((target("avx512f"))) explicit TLaneRangeAvx512(const TRange& range)
      : lo(_mm512_set1_pd(range.lo)), hi(_mm512_set1_pd(range.hi)) {}
  __attribute__((target("avx512f"))) void Side(const TLanes& ac, const TLanes& bc) {
    const __m512d zero = _mm512_setzero_pd();
    __m512d a, b;
    std::memcpy(&a, &ac, sizeof a);
    std::memcpy(&b, &bc, sizeof b);
    const TLanes quotients = -ac / bc;
    __m512d q;
    std::memcpy(&q, &quotients, sizeof q);
    // lo where b > 0 and lo < q, hi where b < 0 and q < hi (false where
    // either is no number); none where b is 0 or no number and a is not
    // above 0 (or no number).
    const __mmask8 up = _mm512_cmp_pd_mask(b, zero, _CMP_GT_OQ), down = _mm512_cmp_pd_mask(b, zero, _CMP_LT_OQ);
    lo = _mm512_mask_mov_pd(lo, _mm512_mask_cmp_pd_mask(up, lo, q, _CMP_LT_OQ), q);
    hi = _mm512_mask_mov_pd(hi, _mm512_mask_cmp_pd_mask(down, q, hi, _CMP_LT_OQ), q);
    none |= _mm512_cmp_pd_mask(b, zero, _CMP_EQ_UQ) & _mm512_cmp_pd_mask(a, zero, _CMP_NGT_UQ);
  }
  __attribute__((target("avx512f"))) void Into(TRange& range) const {
    alignas(64) double los[Lanes], his[Lanes];
    _mm512_store_pd(los, lo);
    _mm512_store_pd(his, hi);
    for (std::size_t l = 0; l < Lanes; ++l) {
      range.lo = std::max(range.lo, los[l]);
      range.hi = std::min(range.hi, his[l]);
    }
    range.none |= none != 0;
  }
};

// Sets the coefficients of each slice and takes their limits (TLanesRange:
// a TLaneRange or TLaneRangeAvx512), eight slices at a time from the second
// (the first takes no force from before it, so its near side bounds
// nothing), the rest one at a time.
template <class TLanesRange>
[[gnu::always_inline]] inline bool SetAndRangeBody(std::size_t n, double lambda, double maxF,
                                                   const TCoefficientColumns& c, double& lo, double& hi) {
  TRange range{0.0, maxF};
  const auto one = [&](std::size_t j) {
    mp::TSliceCoefficients<double> k;
    mp::SetCoefficients(lambda, c.sa[j], c.ca[j], c.tphi[j], c.f[j], c.fPrev[j], k);
    c.a[j] = k.a;
    c.b[j] = k.b;
    c.aPrev[j] = k.aPrev;
    c.bPrev[j] = k.bPrev;
    range.Limit(k.a, k.b);
    if (j > 0) range.Limit(k.aPrev, k.bPrev);
  };
  if (n > 0) one(0);
  double* __restrict a = c.a;
  double* __restrict b = c.b;
  double* __restrict aPrev = c.aPrev;
  double* __restrict bPrev = c.bPrev;
  const double* __restrict sa = c.sa;
  const double* __restrict ca = c.ca;
  const double* __restrict tphi = c.tphi;
  const double* __restrict f = c.f;
  const double* __restrict fPrev = c.fPrev;
  TLanesRange lanes(range);
  std::size_t j = 1;
  for (; j + Lanes <= n; j += Lanes) {
    TLanes sas, cas, tphis, fs, fPrevs;
    Load(sas, sa + j);
    Load(cas, ca + j);
    Load(tphis, tphi + j);
    Load(fs, f + j);
    Load(fPrevs, fPrev + j);
    mp::TSliceCoefficients<TLanes> k;
    mp::SetCoefficients(lambda, sas, cas, tphis, fs, fPrevs, k);
    Store(a + j, k.a);
    Store(b + j, k.b);
    Store(aPrev + j, k.aPrev);
    Store(bPrev + j, k.bPrev);
    lanes.Side(k.a, k.b);
    lanes.Side(k.aPrev, k.bPrev);
  }
  for (; j < n; ++j) one(j);
  lanes.Into(range);
  lo = range.lo;
  hi = range.hi;
  return !range.none && lo < hi;
}

// The Psi of the slice or the T's slices after k (k + 1 on): each the
// coefficient at its near side over the coefficient of the slice before;
// `numbers` as mp::Psi takes it in.
template <class T>
[[gnu::always_inline]] inline void PsiAfter(std::size_t k, double F, const TResidualColumns& r, T& psi,
                                            T& numbers) {
  T a, b, aNear, bNear;
  Load(a, r.a + k);
  Load(b, r.b + k);
  Load(aNear, r.aPrev + k + 1);
  Load(bNear, r.bPrev + k + 1);
  mp::Psi(a, b, aNear, bNear, F, psi, numbers);
}

// The Psi of the eight slices after those from k0 and their products: lane
// l the product of the Psi of lanes l to 7.
[[gnu::always_inline]] inline void BlockProducts(std::size_t k0, double F, const TResidualColumns& r,
                                                 TLanes& products, TLanes& numbers) {
  TLanes psi;
  PsiAfter(k0, F, r, psi, numbers);
  const TLanes ones = TLanes{} + 1.0;
  products = psi;
  products *= __builtin_shufflevector(products, ones, 1, 2, 3, 4, 5, 6, 7, 8);
  products *= __builtin_shufflevector(products, ones, 2, 3, 4, 5, 6, 7, 8, 8);
  products *= __builtin_shufflevector(products, ones, 4, 5, 6, 7, 8, 8, 8, 8);
}

// Reads the sums of the last slice, r.A[n - 1] and r.B[n - 1], before any
// loop: n must be 1 or more. Morgenstern-Price refuses circles of fewer than
// three slices before it sets up its columns, so its calls have n >= 3.
[[gnu::always_inline]] inline bool ResidualBody(std::size_t n, double F, const TResidualColumns& r,
                                                double& residual, double& drive) {
  assert(n >= 1);
  // From the last slice down: the slices above the last whole block of
  // eight one at a time, then the blocks. `after` is the product of the Psi
  // of the slices above those in hand.
  const std::size_t withPsi = n - 1;
  double after = 1.0, sum, sumDrive;
  mp::ResidualOfLast(n, F, r.A, r.B, sum, sumDrive);
  double numbersAbove = 0.0;
  const auto psiOf = [&](std::size_t k) {
    double psi;
    PsiAfter(k, F, r, psi, numbersAbove);
    return psi;
  };
  std::size_t k = withPsi - withPsi % Lanes;
  mp::AddResidualDown(withPsi, k, F, r.A, r.B, psiOf, after, sum, sumDrive);
  TLanes sums = {}, drives = {};
  TLanes laneNumbers = {};
  for (; k >= Lanes; k -= Lanes) {
    TLanes block, A, B;
    BlockProducts(k - Lanes, F, r, block, laneNumbers);
    // The chain from block to block waits for one multiplication.
    const TLanes weights = after * block;
    Load(A, r.A + k - Lanes);
    Load(B, r.B + k - Lanes);
    mp::AddResidualTerm(A, B, F, weights, sums, drives);
    after *= block[0];
  }
  bool numbers = numbersAbove == 0.0;
  for (std::size_t l = 0; l < Lanes; ++l) {
    sum += sums[l];
    sumDrive += drives[l];
    numbers &= laneNumbers[l] == 0.0;
  }
  residual = sum;
  drive = sumDrive;
  return numbers && std::isfinite(sum) && std::isfinite(sumDrive);
}

[[gnu::always_inline]] inline bool PsiBody(std::size_t n, double F, const TResidualColumns& r, double* psi) {
  TLanes laneNumbers = {};
  double numbers = 0.0;
  std::size_t k = 0;
  for (; k + Lanes < n; k += Lanes) {
    TLanes block;
    PsiAfter(k, F, r, block, laneNumbers);
    Store(psi + k + 1, block);
  }
  for (; k + 1 < n; ++k) PsiAfter(k, F, r, psi[k + 1], numbers);
  bool all = numbers == 0.0;
  for (std::size_t l = 0; l < Lanes; ++l) all &= laneNumbers[l] == 0.0;
  return all;
}

// The side forces over the eight slices from j0, as the affine map
// each lane's G = E Phi makes of the G before the block: G_l = G Q_l + H_l,
// G_j being G_{j-1} Psi_j + (F B_j - A_j).
[[gnu::always_inline]] inline void BlockMap(std::size_t j0, double F, const TMomentColumns& m, TLanes& Q,
                                            TLanes& H) {
  TLanes A, B;
  TLanes numbers = {};  // the residual at F has told them
  PsiAfter(j0 - 1, F, m.residual, Q, numbers);
  Load(A, m.residual.A + j0);
  Load(B, m.residual.B + j0);
  mp::OwnSideForce(A, B, F, H);
  // Each lane takes in the map of the lanes before it, 1, 2 and 4 back: it
  // carries their own part by its Psi, and takes the product of the Psi.
  const TLanes ones = TLanes{} + 1.0, zeros = {};
  mp::CarrySideForce(__builtin_shufflevector(zeros, H, 0, 8, 9, 10, 11, 12, 13, 14), Q, H, H);
  Q *= __builtin_shufflevector(ones, Q, 0, 8, 9, 10, 11, 12, 13, 14);
  mp::CarrySideForce(__builtin_shufflevector(zeros, H, 0, 0, 8, 9, 10, 11, 12, 13), Q, H, H);
  Q *= __builtin_shufflevector(ones, Q, 0, 0, 8, 9, 10, 11, 12, 13);
  mp::CarrySideForce(__builtin_shufflevector(zeros, H, 0, 0, 0, 0, 8, 9, 10, 11), Q, H, H);
  Q *= __builtin_shufflevector(ones, Q, 0, 0, 0, 0, 8, 9, 10, 11);
}

// The side force of the slice or the T's slices from j, E = G / Phi, added
// to the sums by its weights.
template <class T>
[[gnu::always_inline]] inline void WeighSideForce(std::size_t j, double F, const TMomentColumns& m, const T& G,
                                                  T& nums, T& dens) {
  T a, b, phi, numWeight, denWeight;
  Load(a, m.residual.a + j);
  Load(b, m.residual.b + j);
  Load(numWeight, m.numWeight + j);
  Load(denWeight, m.denWeight + j);
  mp::Phi(a, b, F, phi);
  const T E = G / phi;
  nums += E * numWeight;
  dens += E * denWeight;
}

// Takes the first side force before any loop: n must be 2 or more (the
// method's calls have n >= 3, as for the residual).
[[gnu::always_inline]] inline bool MomentSumsBody(std::size_t n, double F, const TMomentColumns& m, double& num,
                                                  double& den) {
  assert(n >= 2);
  const TResidualColumns& r = m.residual;
  // The side force beyond the last slice is none: n - 1 of them. The first
  // on its own, then the blocks of eight, then the rest.
  const std::size_t forces = n - 1;
  double G, phi;
  mp::OwnSideForce(r.A[0], r.B[0], F, G);
  mp::Phi(r.a[0], r.b[0], F, phi);
  const double E = G / phi;
  double sumNum = E * m.numWeight[0], sumDen = E * m.denWeight[0];
  TLanes nums = {}, dens = {};
  std::size_t j = 1;
  for (; j + Lanes <= forces; j += Lanes) {
    TLanes Q, H;
    BlockMap(j, F, m, Q, H);
    // The chain from block to block waits for one multiplication and one
    // addition.
    TLanes block;
    mp::CarrySideForce(G, Q, H, block);
    G = block[7];
    WeighSideForce(j, F, m, block, nums, dens);
  }
  for (std::size_t l = 0; l < Lanes; ++l) {
    sumNum += nums[l];
    sumDen += dens[l];
  }
  double numbers = 0.0;  // the residual at F has told them
  for (; j < forces; ++j) {
    double psi, own;
    PsiAfter(j - 1, F, r, psi, numbers);
    mp::OwnSideForce(r.A[j], r.B[j], F, own);
    mp::CarrySideForce(G, psi, own, G);
    WeighSideForce(j, F, m, G, sumNum, sumDen);
  }
  num = sumNum;
  den = sumDen;
  return std::isfinite(num) && std::isfinite(den);
}

// Each width's functions, the same bodies built for its instructions, with
// the range taken in vectors of V.
#define ORV_SLICE_LANES(NAME, TARGET, RANGE)                                                                    \
  TARGET bool SetAndRange_##NAME(std::size_t n, double lambda, double maxF, const TCoefficientColumns& c,      \
                                 double& lo, double& hi) {                                                      \
    return SetAndRangeBody<RANGE>(n, lambda, maxF, c, lo, hi);                                                  \
  }                                                                                                             \
  TARGET bool Residual_##NAME(std::size_t n, double F, const TResidualColumns& r, double& residual,             \
                              double& drive) {                                                                  \
    return ResidualBody(n, F, r, residual, drive);                                                              \
  }                                                                                                             \
  TARGET bool Psi_##NAME(std::size_t n, double F, const TResidualColumns& r, double* psi) {                    \
    return PsiBody(n, F, r, psi);                                                                               \
  }                                                                                                             \
  TARGET bool MomentSums_##NAME(std::size_t n, double F, const TMomentColumns& m, double& num, double& den) {   \
    return MomentSumsBody(n, F, m, num, den);                                                                   \
  }                                                                                                             \
  const TSliceLanes NAME##Lanes{#NAME, SetAndRange_##NAME, Residual_##NAME, Psi_##NAME, MomentSums_##NAME};

// The range of each width: in its own vectors, two doubles and four, and in
// AVX-512's mask registers.
using TVector2 = double __attribute__((vector_size(16)));
using TVector4 = double __attribute__((vector_size(32)));
ORV_SLICE_LANES(sse2, , TLaneRange<TVector2>)
ORV_SLICE_LANES(avx, __attribute__((target("avx"))), TLaneRange<TVector4>)
ORV_SLICE_LANES(avx512f, __attribute__((target("avx512f"))), TLaneRangeAvx512)

#undef ORV_SLICE_LANES

}  // namespace

std::vector<const TSliceLanes*> RunnableSliceLanes() {
  __builtin_cpu_init();
  std::vector<const TSliceLanes*> runnable{&sse2Lanes};
  if (__builtin_cpu_supports("avx")) runnable.push_back(&avxLanes);
  if (__builtin_cpu_supports("avx512f")) runnable.push_back(&avx512fLanes);
  return runnable;
}

const TSliceLanes& SliceLanes() {
  static const TSliceLanes& widest = *RunnableSliceLanes().back();
  return widest;
}

}  // namespace orv

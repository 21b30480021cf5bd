#include "analysis/methods/slice_lanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <immintrin.h>

namespace orv {
namespace {

// Eight slices side by side. Where the processor has narrower vectors the
// compiler takes each operation in two or four parts, lane for lane the same.
constexpr std::size_t Lanes = 8;
using TLanes = double __attribute__((vector_size(64)));

// The runs' bodies are written once and built into each width's functions
// below, so they take and give vectors only by reference.
[[gnu::always_inline]] inline void Load(TLanes& v, const double* p) { std::memcpy(&v, p, sizeof v); }
[[gnu::always_inline]] inline void Store(double* p, const TLanes& v) { std::memcpy(p, &v, sizeof v); }
// The limits one side of a slice puts on F: Phi = ac + bc F is positive for
// F above -ac / bc where bc is positive (a slice whose Phi is positive at
// every F above 0, ac not below 0, bounds nothing: lo is never below 0), and
// below it where bc is negative; where bc is 0, Phi is ac at every F.
struct TScalarRange {
  double lo, hi;
  bool none = false;
  void Limit(double ac, double bc) {
    if (bc > 0) {
      if (!(ac >= 0)) lo = std::max(lo, -ac / bc);
    } else if (bc < 0) {
      hi = std::min(hi, -ac / bc);
    } else if (!(ac > 0)) {
      none = true;
    }
  }
};

// The same limits eight slices at a time, each lane keeping its own, in the
// processor's own vectors V (four doubles). The greatest lower limit
// and the least upper one are the same whatever the order they are met in,
// so every width gives the same bits. The comparisons are those of
// TScalarRange: a lower limit is taken only above the one in hand (so only
// where ac is below 0, as lo is never below 0), and a limit that is no
// number is never taken.
template <class V>
struct TRangeInVectors {
  using M = decltype(V{} < V{});  // the lanes' masks
  static constexpr std::size_t Parts = Lanes * sizeof(double) / sizeof(V);
  V lo[Parts], hi[Parts];
  M none[Parts] = {};

  explicit TRangeInVectors(const TScalarRange& range) {
    for (std::size_t p = 0; p < Parts; ++p) {
      lo[p] = V{} + range.lo;
      hi[p] = V{} + range.hi;
    }
  }
  [[gnu::always_inline]] void Side(const TLanes& ac, const TLanes& bc) {
    const TLanes quotients = -ac / bc;
    for (std::size_t p = 0; p < Parts; ++p) {
      V a, b, q;
      std::memcpy(&a, reinterpret_cast<const char*>(&ac) + p * sizeof(V), sizeof(V));
      std::memcpy(&b, reinterpret_cast<const char*>(&bc) + p * sizeof(V), sizeof(V));
      std::memcpy(&q, reinterpret_cast<const char*>(&quotients) + p * sizeof(V), sizeof(V));
      const V zero = {};
      const M takeLo = (b > zero) & (lo[p] < q);
      lo[p] = reinterpret_cast<V>((takeLo & reinterpret_cast<M>(q)) | (~takeLo & reinterpret_cast<M>(lo[p])));
      const M takeHi = (b < zero) & (q < hi[p]);
      hi[p] = reinterpret_cast<V>((takeHi & reinterpret_cast<M>(q)) | (~takeHi & reinterpret_cast<M>(hi[p])));
      none[p] |= ~(b > zero) & ~(b < zero) & ~(a > zero);
    }
  }
  void Into(TScalarRange& range) const {
    for (std::size_t p = 0; p < Parts; ++p)
      for (std::size_t l = 0; l < sizeof(V) / sizeof(double); ++l) {
        range.lo = std::max(range.lo, lo[p][l]);
        range.hi = std::min(range.hi, hi[p][l]);
        range.none |= none[p][l] != 0;
      }
  }
};

// The same lane by lane, dividing only where a limit is taken: where the
// processor divides two doubles at a time, that costs less than dividing
// every lane.
struct TRangeLaneByLane {
  TScalarRange& range;

  explicit TRangeLaneByLane(TScalarRange& range) : range(range) {}
  void Side(const TLanes& ac, const TLanes& bc) {
    for (std::size_t l = 0; l < Lanes; ++l) range.Limit(ac[l], bc[l]);
  }
  void Into(TScalarRange&) const {}
};

// The same with AVX-512's own masks, which the compiler does not make of
// comparisons of eight doubles.
struct TRangeInAvx512 {
  __m512d lo, hi;
  __mmask8 none = 0;

  __attribute__((target("avx512f"))) explicit TRangeInAvx512(const TScalarRange& range)
      : lo(_mm512_set1_pd(range.lo)), hi(_mm512_set1_pd(range.hi)) {}
  __attribute__((target("avx512f"))) void Side(const TLanes& ac, const TLanes& bc) {
    const __m512d zero = _mm512_setzero_pd();
    const __m512d a = reinterpret_cast<__m512d>(ac), b = reinterpret_cast<__m512d>(bc);
    const __m512d q = reinterpret_cast<__m512d>(-ac / bc);
    const __mmask8 up = _mm512_cmp_pd_mask(b, zero, _CMP_GT_OQ), down = _mm512_cmp_pd_mask(b, zero, _CMP_LT_OQ);
    lo = _mm512_mask_mov_pd(lo, _mm512_mask_cmp_pd_mask(up, lo, q, _CMP_LT_OQ), q);
    hi = _mm512_mask_mov_pd(hi, _mm512_mask_cmp_pd_mask(down, q, hi, _CMP_LT_OQ), q);
    // Where bc is neither above nor below 0 (0 or no number), and ac is not above 0.
    none |= _mm512_cmp_pd_mask(b, zero, _CMP_EQ_UQ) & _mm512_cmp_pd_mask(a, zero, _CMP_NGT_UQ);
  }
  __attribute__((target("avx512f"))) void Into(TScalarRange& range) const {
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

struct TSlice1Coefficients {
  double a, b, aPrev, bPrev;
};
inline TSlice1Coefficients SetOne(std::size_t j, double lc, const TLaneCoefficients& c) {
  return {(c.sa[j] - lc * c.f[j] * c.ca[j]) * c.tphi[j], c.ca[j] + lc * c.f[j] * c.sa[j],
          (c.sa[j] - lc * c.fPrev[j] * c.ca[j]) * c.tphi[j], c.ca[j] + lc * c.fPrev[j] * c.sa[j]};
}

// Sets the coefficients of each slice and takes their limits, eight slices
// at a time from the second (the first takes no force from before it, so its
// near side bounds nothing), the rest one at a time.
template <class TRange>
[[gnu::always_inline]] inline bool SetAndRangeBody(std::size_t n, double lc, double most,
                                                   const TLaneCoefficients& c, double& lo, double& hi) {
  double* __restrict a = c.a;
  double* __restrict b = c.b;
  double* __restrict aPrev = c.aPrev;
  double* __restrict bPrev = c.bPrev;
  const double* __restrict sa = c.sa;
  const double* __restrict ca = c.ca;
  const double* __restrict tphi = c.tphi;
  const double* __restrict f = c.f;
  const double* __restrict fPrev = c.fPrev;
  TScalarRange range{0.0, most};
  const auto one = [&](std::size_t j) {
    const TSlice1Coefficients k = SetOne(j, lc, c);
    a[j] = k.a;
    b[j] = k.b;
    aPrev[j] = k.aPrev;
    bPrev[j] = k.bPrev;
    range.Limit(k.a, k.b);
    if (j > 0) range.Limit(k.aPrev, k.bPrev);
  };
  if (n > 0) one(0);
  TRange lanes(range);
  std::size_t j = 1;
  for (; j + Lanes <= n; j += Lanes) {
    TLanes sas, cas, tphis, fs, fPrevs;
    Load(sas, sa + j);
    Load(cas, ca + j);
    Load(tphis, tphi + j);
    Load(fs, f + j);
    Load(fPrevs, fPrev + j);
    const TLanes far = (sas - lc * fs * cas) * tphis, farB = cas + lc * fs * sas;
    const TLanes near = (sas - lc * fPrevs * cas) * tphis, nearB = cas + lc * fPrevs * sas;
    Store(a + j, far);
    Store(b + j, farB);
    Store(aPrev + j, near);
    Store(bPrev + j, nearB);
    lanes.Side(far, farB);
    lanes.Side(near, nearB);
  }
  for (; j < n; ++j) one(j);
  lanes.Into(range);
  lo = range.lo;
  hi = range.hi;
  return !range.none && lo < hi;
}

// The Psi of slice k + 1: the coefficient at its near side over the
// coefficient of slice k. `numbers` takes in whether that coefficient is a
// number.
inline double OnePsi(std::size_t k, double F, const double* a, const double* b, const double* aPrev,
                     const double* bPrev, bool& numbers) {
  const double before = a[k] + b[k] * F;
  numbers &= std::fabs(before) <= std::numeric_limits<double>::max();
  return (aPrev[k + 1] + bPrev[k + 1] * F) / before;
}

// The Psi of the eight slices after k0 (k0 + 1 to k0 + 8): each the
// coefficient at its near side over the coefficient of the slice before.
// `numbers` takes in, lane by lane, zero where those coefficients are
// numbers and none where they are not, told at the end with no comparison
// here.
[[gnu::always_inline]] inline void BlockPsi(std::size_t k0, double F, const double* aRun, const double* bRun,
                                            const double* aPrevRun, const double* bPrevRun, TLanes& psi,
                                            TLanes& numbers) {
  TLanes a, b, aPrev, bPrev;
  Load(a, aRun + k0);
  Load(b, bRun + k0);
  Load(aPrev, aPrevRun + k0 + 1);
  Load(bPrev, bPrevRun + k0 + 1);
  const TLanes before = a + b * F;
  psi = (aPrev + bPrev * F) / before;
  numbers += before - before;
}

// The Psi of the eight slices after those from k0 and their products: lane
// l the product of the Psi of lanes l to 7.
[[gnu::always_inline]] inline void BlockProducts(std::size_t k0, double F, const TLaneResidualRuns& r,
                                                 TLanes& products, TLanes& numbers) {
  TLanes psi;
  BlockPsi(k0, F, r.a, r.b, r.aPrev, r.bPrev, psi, numbers);
  const TLanes ones = TLanes{} + 1.0;
  products = psi;
  products *= __builtin_shufflevector(products, ones, 1, 2, 3, 4, 5, 6, 7, 8);
  products *= __builtin_shufflevector(products, ones, 2, 3, 4, 5, 6, 7, 8, 8);
  products *= __builtin_shufflevector(products, ones, 4, 5, 6, 7, 8, 8, 8, 8);
}

// A block's parts of the residual and of its drive, each slice's weighted
// by the product of the Psi after it.
[[gnu::always_inline]] inline void AddBlock(std::size_t k0, double F, const TLaneResidualRuns& r,
                                            const TLanes& products, TLanes& sums, TLanes& drives) {
  TLanes A, B;
  Load(A, r.A + k0);
  Load(B, r.B + k0);
  sums += (A - F * B) * products;
  drives += B * products;
}

[[gnu::always_inline]] inline bool ResidualBody(std::size_t n, double F, const TLaneResidualRuns& r,
                                                double& residual, double& drive) {
  // From the last slice down: the slices above the last whole block of
  // eight one at a time, then the blocks. `after` is the product of the Psi
  // of the slices above those in hand.
  const std::size_t withPsi = n - 1;
  double after = 1.0;
  double sum = r.A[n - 1] - F * r.B[n - 1], sumDrive = r.B[n - 1];
  bool numbers = true;
  std::size_t k = withPsi;
  for (const std::size_t top = withPsi - withPsi % Lanes; k > top;) {
    --k;
    after *= OnePsi(k, F, r.a, r.b, r.aPrev, r.bPrev, numbers);
    sum += (r.A[k] - F * r.B[k]) * after;
    sumDrive += r.B[k] * after;
  }
  TLanes sums = {}, drives = {};
  TLanes laneNumbers = {};
  for (; k >= Lanes; k -= Lanes) {
    TLanes block;
    BlockProducts(k - Lanes, F, r, block, laneNumbers);
    // The run from block to block waits for one multiplication.
    AddBlock(k - Lanes, F, r, after * block, sums, drives);
    after *= block[0];
  }
  for (std::size_t l = 0; l < Lanes; ++l) {
    sum += sums[l];
    sumDrive += drives[l];
    numbers &= laneNumbers[l] == 0.0;
  }
  residual = sum;
  drive = sumDrive;
  return numbers && std::isfinite(sum) && std::isfinite(sumDrive);
}

[[gnu::always_inline]] inline bool PsiBody(std::size_t n, double F, const TLaneResidualRuns& r, double* psi) {
  TLanes laneNumbers = {};
  bool numbers = true;
  std::size_t k = 0;
  for (; k + Lanes < n; k += Lanes) {
    TLanes block;
    BlockPsi(k, F, r.a, r.b, r.aPrev, r.bPrev, block, laneNumbers);
    Store(psi + k + 1, block);
  }
  for (; k + 1 < n; ++k) psi[k + 1] = OnePsi(k, F, r.a, r.b, r.aPrev, r.bPrev, numbers);
  for (std::size_t l = 0; l < Lanes; ++l) numbers &= laneNumbers[l] == 0.0;
  return numbers;
}

// The run of side forces over the eight slices from j0, as the affine map
// each lane's G = E Phi makes of the G before the block: G_l = G Q_l + H_l,
// G_j being G_{j-1} Psi_j + F B_j - A_j.
[[gnu::always_inline]] inline void BlockMap(std::size_t j0, double F, const TLaneMomentRuns& m, TLanes& Q,
                                            TLanes& H) {
  TLanes A, B;
  TLanes numbers = {};  // the residual at F has told them
  BlockPsi(j0 - 1, F, m.a, m.b, m.aPrev, m.bPrev, Q, numbers);
  Load(A, m.A + j0);
  Load(B, m.B + j0);
  H = F * B - A;
  // Each lane takes in the map of the lanes before it, 1, 2 and 4 back.
  const TLanes ones = TLanes{} + 1.0, zeros = {};
  H += __builtin_shufflevector(zeros, H, 0, 8, 9, 10, 11, 12, 13, 14) * Q;
  Q *= __builtin_shufflevector(ones, Q, 0, 8, 9, 10, 11, 12, 13, 14);
  H += __builtin_shufflevector(zeros, H, 0, 0, 8, 9, 10, 11, 12, 13) * Q;
  Q *= __builtin_shufflevector(ones, Q, 0, 0, 8, 9, 10, 11, 12, 13);
  H += __builtin_shufflevector(zeros, H, 0, 0, 0, 0, 8, 9, 10, 11) * Q;
  Q *= __builtin_shufflevector(ones, Q, 0, 0, 0, 0, 8, 9, 10, 11);
}

// A block's side forces E = G / Phi by their weights.
[[gnu::always_inline]] inline void WeighBlock(std::size_t j0, double F, const TLaneMomentRuns& m,
                                              const TLanes& G, TLanes& nums, TLanes& dens) {
  TLanes a, b, numWeight, denWeight;
  Load(a, m.a + j0);
  Load(b, m.b + j0);
  Load(numWeight, m.numWeight + j0);
  Load(denWeight, m.denWeight + j0);
  const TLanes E = G / (a + b * F);
  nums += E * numWeight;
  dens += E * denWeight;
}

[[gnu::always_inline]] inline bool MomentSumsBody(std::size_t n, double F, const TLaneMomentRuns& m, double& num,
                                                  double& den) {
  // The side force beyond the last slice is none: n - 1 of them. The first
  // on its own, then the blocks of eight, then the rest.
  const std::size_t forces = n - 1;
  double G = F * m.B[0] - m.A[0];
  double E = G / (m.a[0] + m.b[0] * F);
  double sumNum = E * m.numWeight[0], sumDen = E * m.denWeight[0];
  TLanes nums = {}, dens = {};
  std::size_t j = 1;
  for (; j + Lanes <= forces; j += Lanes) {
    TLanes Q, H;
    BlockMap(j, F, m, Q, H);
    // The run from block to block waits for one multiplication and one
    // addition.
    const TLanes block = G * Q + H;
    G = block[7];
    WeighBlock(j, F, m, block, nums, dens);
  }
  for (std::size_t l = 0; l < Lanes; ++l) {
    sumNum += nums[l];
    sumDen += dens[l];
  }
  bool numbers = true;  // the residual at F has told them
  for (; j < forces; ++j) {
    G = G * OnePsi(j - 1, F, m.a, m.b, m.aPrev, m.bPrev, numbers) + (F * m.B[j] - m.A[j]);
    E = G / (m.a[j] + m.b[j] * F);
    sumNum += E * m.numWeight[j];
    sumDen += E * m.denWeight[j];
  }
  num = sumNum;
  den = sumDen;
  return std::isfinite(num) && std::isfinite(den);
}

// Each width's functions, the same bodies built for its instructions.
#define ORV_SLICE_LANES(NAME, TARGET, RANGE)                                                                    \
  TARGET bool SetAndRange_##NAME(std::size_t n, double lc, double most, const TLaneCoefficients& c, double& lo, \
                                 double& hi) {                                                                  \
    return SetAndRangeBody<RANGE>(n, lc, most, c, lo, hi);                                                      \
  }                                                                                                             \
  TARGET bool Residual_##NAME(std::size_t n, double F, const TLaneResidualRuns& r, double& residual,            \
                              double& drive) {                                                                  \
    return ResidualBody(n, F, r, residual, drive);                                                              \
  }                                                                                                             \
  TARGET bool Psi_##NAME(std::size_t n, double F, const TLaneResidualRuns& r, double* psi) {                   \
    return PsiBody(n, F, r, psi);                                                                               \
  }                                                                                                             \
  TARGET bool MomentSums_##NAME(std::size_t n, double F, const TLaneMomentRuns& m, double& num, double& den) {  \
    return MomentSumsBody(n, F, m, num, den);                                                                   \
  }                                                                                                             \
  const TSliceLanes NAME##Lanes{#NAME, SetAndRange_##NAME, Residual_##NAME, Psi_##NAME, MomentSums_##NAME};

using TVector4 = double __attribute__((vector_size(32)));
ORV_SLICE_LANES(sse2, , TRangeLaneByLane)
ORV_SLICE_LANES(avx, __attribute__((target("avx"))), TRangeInVectors<TVector4>)
ORV_SLICE_LANES(avx512f, __attribute__((target("avx512f"))), TRangeInAvx512)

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

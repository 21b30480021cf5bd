// The loops over a circle's slices that Morgenstern-Price takes eight slices
// at a time: every width the processor runs gives the same bits, and each
// agrees with the same sums written out slice by slice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "analysis/methods/slice_lanes.h"

namespace orv {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// One circle's slices: the terms the coefficients are made from, and the
// A and B sums.
struct TSlices {
  std::vector<double> sa, ca, tphi, f, fPrev, A, B, numWeight, denWeight;
};

TSlices MakeSlices(std::size_t n, unsigned seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  TSlices s;
  for (std::size_t j = 0; j < n; ++j) {
    // Base angles from -40 to 70 degrees along the circle, with some noise.
    const double alpha = (-40.0 + 110.0 * (j + 0.5 * unit(random)) / n) * 3.141592653589793 / 180.0;
    s.sa.push_back(std::sin(alpha));
    s.ca.push_back(std::cos(alpha));
    s.tphi.push_back(0.2 + 0.6 * unit(random));
    s.f.push_back(unit(random));
    s.fPrev.push_back(j == 0 ? 0.0 : s.f[j - 1]);
    s.A.push_back(1.0 + 10.0 * unit(random));
    s.B.push_back(-2.0 + 12.0 * unit(random));
    s.numWeight.push_back(-1.0 + 2.0 * unit(random));
    s.denWeight.push_back(unit(random));
  }
  return s;
}

// What one width makes of the slices at lambda lc and at F.
struct TWidthOut {
  std::vector<double> a, b, aPrev, bPrev, psi;
  bool range = false;
  double lo = 0.0, hi = 0.0;
  bool psiOk = false;
  bool residualOk = false;
  double residual = 0.0, drive = 0.0;
  bool momentsOk = false;
  double num = 0.0, den = 0.0;
};

TWidthOut RunAll(const TSliceLanes& lanes, const TSlices& s, double lc, double F) {
  const std::size_t n = s.sa.size();
  TWidthOut o;
  for (auto* v : {&o.a, &o.b, &o.aPrev, &o.bPrev, &o.psi}) v->assign(n, 0.0);
  o.range = lanes.SetAndRange(n, lc, 1e6,
                              {o.a.data(), o.b.data(), o.aPrev.data(), o.bPrev.data(), s.sa.data(), s.ca.data(),
                               s.tphi.data(), s.f.data(), s.fPrev.data()},
                              o.lo, o.hi);
  o.psiOk = lanes.Psi(n, F, {o.a.data(), o.b.data(), o.aPrev.data(), o.bPrev.data(), s.A.data(), s.B.data()},
                      o.psi.data());
  o.residualOk = lanes.Residual(
      n, F, {o.a.data(), o.b.data(), o.aPrev.data(), o.bPrev.data(), s.A.data(), s.B.data()},
      o.residual, o.drive);
  o.momentsOk = lanes.MomentSums(
      n, F,
      {{o.a.data(), o.b.data(), o.aPrev.data(), o.bPrev.data(), s.A.data(), s.B.data()}, s.numWeight.data(),
       s.denWeight.data()},
      o.num, o.den);
  return o;
}

bool SameBits(double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; }
bool SameBits(const std::vector<double>& x, const std::vector<double>& y) {
  return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](double p, double q) {
           return SameBits(p, q);
         });
}

// The same, slice by slice as the method's equations read.
TWidthOut RunOneByOne(const TSlices& s, double lc, double F) {
  const std::size_t n = s.sa.size();
  TWidthOut o;
  o.lo = 0.0;
  o.hi = 1e6;
  bool none = false;
  const auto limit = [&](double ac, double bc) {
    if (bc > 0) {
      if (!(ac >= 0)) o.lo = std::max(o.lo, -ac / bc);
    } else if (bc < 0) {
      o.hi = std::min(o.hi, -ac / bc);
    } else if (!(ac > 0)) {
      none = true;
    }
  };
  for (std::size_t j = 0; j < n; ++j) {
    o.a.push_back((s.sa[j] - lc * s.f[j] * s.ca[j]) * s.tphi[j]);
    o.b.push_back(s.ca[j] + lc * s.f[j] * s.sa[j]);
    o.aPrev.push_back((s.sa[j] - lc * s.fPrev[j] * s.ca[j]) * s.tphi[j]);
    o.bPrev.push_back(s.ca[j] + lc * s.fPrev[j] * s.sa[j]);
    limit(o.a[j], o.b[j]);
    if (j > 0) limit(o.aPrev[j], o.bPrev[j]);
  }
  o.range = !none && o.lo < o.hi;
  // The side force from slice to slice: E_j Phi_j = E_{j-1} Phi'_j + F B_j - A_j.
  o.psi.assign(n, 0.0);
  o.psiOk = true;
  double E = 0.0;
  o.num = o.den = 0.0;
  for (std::size_t j = 0; j < n; ++j) {
    const double phi = o.a[j] + o.b[j] * F;
    const double carried = j == 0 ? 0.0 : E * (o.aPrev[j] + o.bPrev[j] * F);
    if (j > 0) o.psi[j] = (o.aPrev[j] + o.bPrev[j] * F) / (o.a[j - 1] + o.b[j - 1] * F);
    if (j + 1 == n) {
      o.residual = s.A[j] - F * s.B[j] - carried;
    } else {
      E = (carried + F * s.B[j] - s.A[j]) / phi;
      o.num += E * s.numWeight[j];
      o.den += E * s.denWeight[j];
    }
  }
  return o;
}

TEST(SliceLanes, EveryWidthGivesTheSameBitsAsTheSumsSliceBySlice) {
  const std::vector<const TSliceLanes*> widths = RunnableSliceLanes();
  ASSERT_FALSE(widths.empty());
  EXPECT_EQ(&SliceLanes(), widths.back());
  // Counts of slices around whole blocks of eight, and long runs.
  for (const std::size_t n : {2, 3, 8, 9, 10, 16, 17, 24, 25, 31, 33, 40, 41, 100, 1000}) {
    for (const double lc : {-0.6, 0.0, 0.25}) {
      const TSlices s = MakeSlices(n, static_cast<unsigned>(n * 7 + (lc + 1) * 100));
      const TWidthOut reference = RunOneByOne(s, lc, 1.5);
      // An F inside the range where one exists, so that every Psi is finite.
      const double F = reference.range ? std::min(reference.lo + 0.5, 0.5 * (reference.lo + reference.hi)) : 1.5;
      const TWidthOut byHand = RunOneByOne(s, lc, F);
      const TWidthOut first = RunAll(*widths.front(), s, lc, F);
      const std::string where = "n " + std::to_string(n) + ", lambda " + std::to_string(lc);
      // The coefficients and the range are the same numbers as slice by slice.
      EXPECT_TRUE(SameBits(first.a, byHand.a) && SameBits(first.b, byHand.b) && SameBits(first.aPrev, byHand.aPrev) &&
                  SameBits(first.bPrev, byHand.bPrev))
          << where;
      EXPECT_EQ(first.range, byHand.range) << where;
      if (byHand.range) {
        EXPECT_TRUE(SameBits(first.lo, byHand.lo) && SameBits(first.hi, byHand.hi)) << where;
      }
      // The sums are the same but for their rounding.
      EXPECT_TRUE(first.psiOk && first.residualOk && first.momentsOk) << where;
      // Each Psi is one division, the same as slice by slice.
      EXPECT_TRUE(SameBits(first.psi, byHand.psi)) << where;
      const double scale = std::max(1.0, std::fabs(byHand.residual));
      EXPECT_NEAR(first.residual, byHand.residual, 1e-9 * scale) << where;
      EXPECT_NEAR(first.num, byHand.num, 1e-9 * std::max(1.0, std::fabs(byHand.num))) << where;
      EXPECT_NEAR(first.den, byHand.den, 1e-9 * std::max(1.0, std::fabs(byHand.den))) << where;
      for (const TSliceLanes* width : widths) {
        const TWidthOut o = RunAll(*width, s, lc, F);
        SCOPED_TRACE(std::string(width->Name) + ", " + where);
        EXPECT_TRUE(SameBits(o.a, first.a) && SameBits(o.b, first.b) && SameBits(o.aPrev, first.aPrev) &&
                    SameBits(o.bPrev, first.bPrev) && SameBits(o.psi, first.psi));
        EXPECT_EQ(o.range, first.range);
        EXPECT_TRUE(SameBits(o.lo, first.lo) && SameBits(o.hi, first.hi));
        EXPECT_EQ(o.residualOk, first.residualOk);
        EXPECT_TRUE(SameBits(o.residual, first.residual) && SameBits(o.drive, first.drive));
        EXPECT_EQ(o.momentsOk, first.momentsOk);
        EXPECT_TRUE(SameBits(o.num, first.num) && SameBits(o.den, first.den));
      }
    }
  }
}

// Coefficients that bound nothing, that leave no F, and that are no number,
// in the lanes and in the slices after the last whole block alike.
TEST(SliceLanes, RangeOfCoefficientsThatAreZeroOrNoNumber) {
  struct TCase {
    const char* what;
    double sa, ca, tphi;  // put on one slice, with f = fPrev = 0 (b = ca, a = sa tphi)
    bool range;
  };
  const TCase cases[] = {
      {"b = 0, a > 0: positive at every F", 0.5, 0.0, 0.5, true},
      {"b = 0, a = 0: zero at every F", 0.0, 0.0, 0.5, false},
      {"b = 0, a < 0: negative at every F", -0.5, 0.0, 0.5, false},
      {"a no number: no limit taken", 0.5, 1.0, NaN, true},
      {"b no number, a below 0: no F", -0.5, NaN, 0.5, false},
      {"b < 0 below every lower limit: no F", 0.5, -1.0, 1e-9, false},
  };
  for (const std::size_t n : {5, 20, 21}) {
    for (const std::size_t at : {std::size_t{1}, n - 1, n / 2}) {
      for (const TCase& c : cases) {
        TSlices s = MakeSlices(n, 3);
        s.sa[at] = c.sa;
        s.ca[at] = c.ca;
        s.tphi[at] = c.tphi;
        s.f[at] = s.fPrev[at] = 0.0;
        const TWidthOut byHand = RunOneByOne(s, 0.1, 1.0);
        ASSERT_EQ(byHand.range, c.range) << c.what;
        for (const TSliceLanes* width : RunnableSliceLanes()) {
          const TWidthOut o = RunAll(*width, s, 0.1, 1.0);
          EXPECT_EQ(o.range, c.range) << c.what << ", " << width->Name << ", n " << n << ", slice " << at;
          if (c.range) {
            EXPECT_TRUE(SameBits(o.lo, byHand.lo) && SameBits(o.hi, byHand.hi)) << c.what;
          }
        }
      }
    }
  }
}

// Whatever the sides hold, every width's range is the greatest lower limit
// and the least upper one of every side, to the bit: limits a few units in
// the last place apart in every order, limits and b of every magnitude down
// to subnormal numbers and up to the largest, limits of 0 and of -0, and
// sides that are infinite or no number among them. At lambda 0 with tan(phi)
// 1 the coefficients are a = sin a and b = cos a as given.
TEST(SliceLanes, RangeIsTheTightestLimitsOfEverySide) {
  const double inf = std::numeric_limits<double>::infinity();
  const double tiny = std::numeric_limits<double>::denorm_min();
  struct TCase {
    const char* name;
    double q;       // about where the limits lie
    double b;       // about the sides' b (its sign: lower or upper limits)
    int ulps;       // how far apart the limits lie, in units in the last place
    bool specials;  // zeros, infinities and no numbers among the sides
  };
  const TCase cases[] = {
      {"lower limits a few ulps apart", 0.75, 1.0, 3, false},
      {"lower limits, b spread", 2.5, 0.7, 2, false},
      {"upper limits a few ulps apart", 0.75, -1.0, 3, false},
      {"upper limits, b spread", 3.0, -1.3, 2, false},
      {"upper limits below 0", -0.5, -1.0, 3, false},
      {"limits near the smallest normal products", 0x1p-900, 1.0, 3, false},
      {"limits whose products are subnormal", 1e-300, 1e-10, 3, false},
      {"sides of subnormal b", 2.0, 8 * tiny, 2, false},
      {"limits near the largest", 1e300, 1.0, 3, false},
      {"lower limits with special sides", 0.75, 1.0, 3, true},
      {"upper limits with special sides", 0.75, -1.0, 3, true},
  };
  const double specials[][2] = {{0.0, 1.0},  {-0.0, 1.0}, {0.0, -1.0}, {-0.0, -1.0}, {-inf, 1.0},
                                {inf, -1.0}, {1.0, inf},  {-1.0, -inf}, {NaN, 1.0},  {-1.0, NaN}};
  std::mt19937_64 random(17);
  for (const TCase& c : cases) {
    for (const std::size_t n : {9, 40, 333}) {
      TSlices s = MakeSlices(n, 11);
      for (std::size_t j = 0; j < n; ++j) {
        // q = -a / b within `ulps` units of c.q, b within a factor 2 of c.b.
        double q = c.q;
        for (int k = static_cast<int>(random() % (2 * c.ulps + 1)) - c.ulps; k != 0; k += k > 0 ? -1 : 1)
          q = std::nextafter(q, k > 0 ? inf : -inf);
        const double b = c.b * (1.0 + static_cast<double>(random() % 1000) / 1000.0);
        s.sa[j] = -q * b;
        s.ca[j] = b;
        s.tphi[j] = 1.0;
        if (c.specials && random() % 5 == 0) {
          const auto& x = specials[random() % std::size(specials)];
          s.sa[j] = x[0];
          s.ca[j] = x[1];
        }
      }
      const TWidthOut byHand = RunOneByOne(s, 0.0, 1.0);
      for (const TSliceLanes* width : RunnableSliceLanes()) {
        const TWidthOut o = RunAll(*width, s, 0.0, 1.0);
        SCOPED_TRACE(std::string(c.name) + ", " + width->Name + ", n " + std::to_string(n));
        EXPECT_EQ(o.range, byHand.range);
        EXPECT_TRUE(SameBits(o.lo, byHand.lo)) << o.lo << " " << byHand.lo;
        EXPECT_TRUE(SameBits(o.hi, byHand.hi)) << o.hi << " " << byHand.hi;
      }
    }
  }
}

// A coefficient of 0 at F divides by zero, and one that is no number makes
// every Psi after it none: either way the residual is no number; the Psi
// themselves tell only the second.
TEST(SliceLanes, ResidualOverAZeroCoefficientOrNoNumber) {
  for (const std::size_t n : {4, 20, 33}) {
    TSlices s = MakeSlices(n, 5);
    for (const TSliceLanes* width : RunnableSliceLanes()) {
      for (const bool zero : {true, false}) {
        TWidthOut o = RunAll(*width, s, 0.0, 1.0);
        // Phi = a + b F at F = 1 on one slice: 0, or no number.
        const std::size_t at = n / 2;
        o.a[at] = zero ? -o.b[at] : NaN;
        const TResidualColumns columns{o.a.data(), o.b.data(), o.aPrev.data(), o.bPrev.data(), s.A.data(), s.B.data()};
        const std::string where = std::string(width->Name) + ", n " + std::to_string(n) + (zero ? ", zero" : ", none");
        EXPECT_EQ(width->Psi(n, 1.0, columns, o.psi.data()), zero) << where;
        if (zero) {
          EXPECT_TRUE(std::isinf(o.psi[at + 1])) << where;
        }
        double r = 0.0, drive = 0.0;
        EXPECT_FALSE(width->Residual(n, 1.0, columns, r, drive)) << where;
      }
    }
  }
}

}  // namespace
}  // namespace orv

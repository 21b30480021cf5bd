// Carter's method on a circle's slices (SolveCarter) and on a non-circular
// surface's (SurfaceFos): the same terms, Newton steps, bracketing and
// m_alpha test; each passes its step rule as data, and makes the m_alpha test
// itself (a circle where the parameters ask for it, a surface always).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/methods/carter.h"
#include "analysis/methods/circle_methods.h"
#include "analysis/methods/slice_terms.h"
#include "tests/analysis/analysis_fixtures.h"

namespace orv {
namespace {

using test::TSliceSpec;

// The parameters of a run, in metres (map scale 1000), to a tolerance far
// below the differences the cases look for.
TMethodParams Params(std::int32_t direction, bool checkMalpha, float kh = 0.0f) {
  TCalculationParameters c;
  c.FMethod = mtCarter;
  c.FDirection = direction;
  c.FTolerance = 1e-9f;
  c.CheckMalpha = checkMalpha;
  c.FKh = kh;
  c.FKv = 0.0f;
  return TMethodParams::From(c, 1000);
}

// The value of a circle's result line: its factor of safety or the failure
// value.
double CircleFos(const TMethodParams& p, const TSliceList& slices) {
  TSlipCircle c;
  c.FRadius = 10;
  c.FEntry = {0, 0, 0};
  c.FExit = {10, 0, 0};
  TMethodScratch scratch;
  scratch.Input.Assign(slices);
  const TCircleResult r = SolveCarter(p, c, scratch.Input, scratch);
  EXPECT_TRUE(r.HasLine);
  return r.Fos;
}

// The slice of the first case, worked by hand: W 100, alpha 30, c 10,
// phi 30, l 2, so T = tan(phi) = 0.57735 and cos a = 0.86603:
//   A = c l / cos a + W tan(phi) = 23.0940 + 57.7350 = 80.8290
//   B = W T = 57.7350, C = T tan(phi) = 1/3
// One slice's sum (A - F B) / (F + C) vanishes at F = A / B = 1.4, where its
// m_alpha, cos a + sin a tan(phi) / F, is 1.072.
// With kh 0.1: A = 23.0940 + (1 - 0.1 T) W tan(phi) = 77.4957 and
// B = (T + 0.1) W = 67.7350: F = 1.14410.
// With a load of 20 at 20 degrees: A = 23.0940 + (W + (T sin w + cos w) Q)
// tan(phi) and B = W T + (T cos w - sin w) Q. Read as it stands (sin w =
// +0.34202): A = 93.9598, B = 61.7453, F = 1.52173; read against a movement
// to the right (sin w = -0.34202): A = 89.3995, B = 75.4261, F = 1.18526.
// A circle reads a load's angle against the movement, a surface as it
// stands: with movement to the left the two readings are one.
// The toe slices of the m_alpha case are those of
// Methods.MalphaCheckWritesTheFailureValue: the root where every m_alpha is
// positive is 1.5764, where the toe slice's m_alpha is 0.115.
// The steep toe case (a toe slice at -70 degrees, phi 20, c 10): the steps
// start from the ordinary 0.353 and settle there, below the toe slice's pole
// (tan 70 tan 20 = 1.000), where its m_alpha is negative; the root above the
// pole is 3.0833 (worked out by bisection of the sum), where the least
// m_alpha, the toe's, is cos 70 - sin 70 tan 20 / 3.0833 = 0.231. The check
// judges that root, not the one the steps settled on, and lets it pass.
TEST(Carter, CirclesAndSurfacesShareTheirRoot) {
  const double failure = FailureFos;
  const std::vector<TSliceSpec> toe = {{400, 40, 0, 35, 3}, {300, 20, 0, 35, 2}, {10, -60, 0, 35, 2}};
  const std::vector<TSliceSpec> steepToe = {{400, 45, 10, 20, 3}, {300, 20, 10, 20, 2}, {80, -70, 10, 20, 2}};
  struct TCase {
    const char* name;
    std::vector<TSliceSpec> slices;
    std::int32_t direction;
    bool checkMalpha;
    float kh;
    double circle, surface;  // the values each gives
  };
  const TCase cases[] = {
      {"one slice by hand", {{100, 30, 10, 30, 2}}, 0, false, 0.0f, 1.4, 1.4},
      {"one slice with kh", {{100, 30, 10, 30, 2}}, 0, false, 0.1f, 1.14410, 1.14410},
      {"a load, movement to the right", {{100, 30, 10, 30, 2, 20, 20}}, 0, false, 0.0f, 1.18526, 1.52173},
      {"a load, movement to the left", {{100, 30, 10, 30, 2, 20, 20}}, 1, false, 0.0f, 1.52173, 1.52173},
      // The Newton steps settle below the toe slice's pole, 1.213: the root is
      // bracketed above it. A surface always makes the m_alpha test.
      {"m_alpha below 0.2, no check", toe, 0, false, 0.0f, 1.5764, failure},
      {"m_alpha below 0.2, checked", toe, 0, true, 0.0f, failure, failure},
      // The steps settle below a pole; the root above it passes the check.
      {"steps below a pole, no check", steepToe, 0, false, 0.0f, 3.0833, 3.0833},
      {"steps below a pole, checked", steepToe, 0, true, 0.0f, 3.0833, 3.0833},
      // tan(0.3) / tan(30): a surface refuses a value below 0.01.
      {"a root below 0.01", {{100, 30, 0, 0.3, 2}}, 0, false, 0.0f, 0.0090691, failure},
      // No strength, and the base leans back: the steps settle on the
      // failure value, and no root is bracketed.
      {"nothing drives", {{100, -20, 0, 0, 2}}, 0, false, 0.0f, failure, failure},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TMethodParams p = Params(c.direction, c.checkMalpha, c.kh);
    const TSliceList slices = test::SlicesOf(c.slices);
    TSurfaceFosScratch scratch;
    const double circle = CircleFos(p, slices), surface = SurfaceFos(p, slices, scratch);
    EXPECT_NEAR(circle, c.circle, 1e-4 * c.circle);
    EXPECT_NEAR(surface, c.surface, 1e-4 * c.surface);
  }
}

// The shared steps on terms given as they are. A circle's rule makes a step
// whose derivative S2 is below 1e-16 the failure value and goes on from
// there; a surface's ends the steps on it. With A + B C = 0 the sum (A - F
// B) / (F + C) is 2 at every F and S2 is 0: a circle's steps settle on the
// failure value, a surface's stop at once, and neither has a root to bracket.
// With A + B C < 0 (A -1, B 1, C 0.5) S2 is negative: a circle's steps settle
// on the failure value, a surface's take F + 2 (1 + F) (F + 0.5) from 1 to 7,
// 127, ... until the step is no finite number. With A 3, B 2, C 0.5 both
// settle on the root 1.5, which the bracketing finds too.
TEST(Carter, StepsThatCannotBeTakenEndAsTheirRuleSays) {
  struct TCase {
    const char* name;
    TCarterTerm term;
    TCarterStepRule rule;
    bool converged, failureValue, settled;
    double F;  // where the steps end, when they converge
    bool bracketed;
  };
  const TCarterStepRule circle = TCarterStepRule::FailureValue, surface = TCarterStepRule::Stop;
  const TCase cases[] = {
      {"a flat sum, a circle's rule", {1, -2, 0.5}, circle, true, true, false, FailureFos, false},
      {"a flat sum, a surface's rule", {1, -2, 0.5}, surface, false, false, false, 0.0, false},
      {"a falling sum, a circle's rule", {-1, 1, 0.5}, circle, true, true, false, FailureFos, false},
      {"a falling sum, a surface's rule", {-1, 1, 0.5}, surface, false, false, false, 0.0, false},
      {"a root, a circle's rule", {3, 2, 0.5}, circle, true, false, true, 1.5, true},
      {"a root, a surface's rule", {3, 2, 0.5}, surface, true, false, true, 1.5, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TCarterTerm> terms = {c.term};
    const TCarterSteps steps = CarterSteps(terms, 1.0, 1e-12, c.rule);
    EXPECT_EQ(steps.Converged, c.converged);
    EXPECT_EQ(steps.FailureValue, c.failureValue);
    if (c.converged) {
      EXPECT_NEAR(steps.F, c.F, 1e-12 * c.F);
    }
    EXPECT_EQ(CarterSettled(terms, steps), c.settled);
    double root = 0.0;
    EXPECT_EQ(CarterBracketedRoot(terms, 1.0, root), c.bracketed);
    if (c.bracketed) {
      EXPECT_NEAR(root, c.F, 1e-12 * c.F);
    }
  }
}

// The terms of a slice by their formula (TCarterTerm) from the slice terms
// the methods read, against the hand-worked slice above with its load.
TEST(Carter, TermsOfASliceByHand) {
  const TSliceList slices = test::SlicesOf({{100, 30, 10, 30, 2, 20, 20}});
  TSliceTermReader read(1.0, 1000);
  const TCarterTerm t = CarterTerm(read(TMethodSlice::Of(slices[0])), 0.0, 0.0);
  EXPECT_NEAR(t.A, 93.9598, 1e-4);
  EXPECT_NEAR(t.B, 61.7453, 1e-4);
  EXPECT_NEAR(t.C, 1.0 / 3.0, 1e-7);
}

}  // namespace
}  // namespace orv

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <numbers>
#include <random>
#include <string>

#include "analysis/calculation/circle_solver.h"
#include "analysis/methods/bishop.h"
#include "analysis/methods/circle_methods.h"
#include "analysis/methods/fos_iteration.h"
#include "analysis/methods/method_reasons.h"
#include "analysis/methods/morgenstern_price.h"
#include "analysis/methods/slice_terms.h"
#include "tests/analysis/analysis_fixtures.h"
#include "tests/support/result_lines.h"
#include "tests/analysis/command_run_seam.h"

namespace orv {
namespace {

using test::TCircleRun;
using test::TSliceSpec;
using test::TSynthetic;
using test::TM;

// --- The reference slope, computed independently -------------------------------

TEST(Methods, ReferenceSlopeByEveryMethod) {
  struct Case {
    std::int32_t method;
    double fos;
  } cases[] = {{mtOrdinary, 2.121}, {mtJanbu, 2.101}, {mtBishop, 2.296}, {mtCarter, 2.101},
               {mtMorgensternPrice, 2.294}};
  for (const Case& c : cases) {
    TCircleRun run(test::ReferenceSection(), c.method);
    run.Run(test::ReferenceCentre, test::ReferenceRadius);
    EXPECT_NEAR(run.Fos(), c.fos, 0.003) << "method " << c.method;
    if (c.method == mtJanbu) {
      EXPECT_NEAR(run.analysis.LastRun().JanbuF0.value_or(0), 1.067, 0.003);
      EXPECT_NEAR(run.analysis.LastRun().CorrectedFos.value_or(0), 2.242, 0.003);
    }
  }
}

// With phi = 0 every step of Bishop gives the same value: the circle has
// converged and must get its FOS, equal to the ordinary one; so must
// Morgenstern-Price (with the cohesion force c*l).
TEST(Methods, UndrainedSlopeAgreesAcrossMethods) {
  const auto section = test::ReferenceSection(50, test::Soil("18", "20", "0", "30"));
  for (std::int32_t method : {mtOrdinary, mtBishop, mtMorgensternPrice}) {
    TCircleRun run(section, method);
    run.Run(test::ReferenceCentre, test::ReferenceRadius);
    ASSERT_TRUE(run.analysis.LastRun().MinimumFos.has_value()) << "method " << method;
    EXPECT_NEAR(run.Fos(), 1.185, 0.0015) << "method " << method;
  }
  // More slices approach the exact value of the arc, 1.1828.
  TCircleRun fine(section, mtOrdinary);
  fine.analysis.Params.FNumSlices = 400;
  fine.Run(test::ReferenceCentre, test::ReferenceRadius);
  EXPECT_NEAR(fine.Fos(), 1.1828, 0.0006);
}

// --- Hand-built circles (test::TSynthetic): the methods read only the slices' values

// One slice worked by hand, with a load, pore force and both seismic coefficients:
// N = 0.95*100*cos30 - 0.1*100*sin30 + 20*cos(-30) - 10 = 84.5929
// S = 10*2 + N*tan30 = 68.8398
// D = (95 + 20)*sin30 - 0 + 0.1*100*(cos30 - 1.5/10) = 64.6603
TEST(Methods, OrdinaryOfOneSliceByHand) {
  TSynthetic s({{100, 30, 10, 30, 2, 20, 0, 10, 0, 0, 3, 1.5}}, 10);
  s.analysis.Params.FKh = 0.1f;
  s.analysis.Params.FKv = 0.05f;
  EXPECT_NEAR(s.OrdinaryFos(), 68.8398 / 64.6603, 1e-4);
  EXPECT_NEAR(s.circle.FSlices[0].FNormalForce, 84.5929, 1e-3);
  EXPECT_EQ(s.Run(mtOrdinary), std::vector<std::string>{"1.065;0"});
  // A horizontal load acts at the slice top, with the lever arm cos(a) - h/R.
  // Its angle is read against the movement: at 90 degrees it pushes back on
  // a mass moving to the left, and pushes along with one moving to the right.
  TSynthetic back({{100, 30, 10, 30, 2, 20, 90, 0, 0, 0, 3, 1.5}}, 10);
  back.analysis.Params.FDirection = 1;
  // N = 100 cos30 + 20 cos60 = 96.6025; S = 20 + 55.7735 = 75.7735
  // D = 100 * 0.5 - 20 * (cos30 - 0.3) = 38.6795
  EXPECT_NEAR(back.OrdinaryFos(), 75.7735 / 38.6795, 1e-4);
  TSynthetic along({{100, 30, 10, 30, 2, 20, 90, 0, 0, 0, 3, 1.5}}, 10);
  // N = 86.6025 - 10 = 76.6025; S = 20 + 44.2265 = 64.2265; D = 50 + 11.3205 = 61.3205
  EXPECT_NEAR(along.OrdinaryFos(), 64.2265 / 61.3205, 1e-4);
}

TEST(Methods, MalphaCheckWritesTheFailureValue) {
  // The toe slice: alpha -60, phi 35; m_alpha = cos a + sin a tan(phi) / F < 0.2 near F = 1.5.
  const std::vector<TSliceSpec> specs = {{400, 40, 0, 35, 3}, {300, 20, 0, 35, 2}, {10, -60, 0, 35, 2}};
  for (std::int32_t method : {mtBishop, mtCarter}) {
    TSynthetic on(specs, 10);
    EXPECT_EQ(on.Run(method, true), std::vector<std::string>{"500.000;0"}) << "method " << method;
  }
  // Without the check Bishop settles at 1.502, where the toe slice's m_alpha
  // is 0.5 - 0.866 * 0.700 / 1.502 = 0.096: small, but the base presses.
  TSynthetic off(specs, 10);
  EXPECT_EQ(off.Run(mtBishop, false), std::vector<std::string>{"1.502;0"});
  // Carter's Newton steps settle at 0.914, below the toe slice's pole at
  // -tan(-60) tan(35) = 1.213, where its m_alpha is negative: no factor of
  // safety. Above the pole its sum of W (tan(phi) - F tan a) / (F + tan a
  // tan(phi)) vanishes at 1.5764 (worked out by bisection), where the toe
  // slice's m_alpha is 0.5 - 0.866 * 0.700 / 1.576 = 0.115: small, but
  // positive, so that is its factor of safety without the check. Janbu's
  // step, the same force balance, returns it unchanged.
  for (const std::int32_t method : {mtCarter, mtJanbu}) {
    TSynthetic without(specs, 10);
    EXPECT_EQ(without.Run(method, false), std::vector<std::string>{"1.576;0"}) << "method " << method;
  }
}

TEST(Methods, NegativeAndVanishingDrivingSums) {
  // Every slice leans back: the driving sum is negative.
  const std::vector<TSliceSpec> back = {{100, -20, 10, 0, 2}};
  {
    TSynthetic s(back, 10);
    EXPECT_TRUE(s.Run(mtOrdinary).empty());
  }
  {
    // Carter converges to the negative ratio c*l / (W sin a) and writes 500 for it.
    TSynthetic s(back, 10);
    EXPECT_EQ(s.Run(mtCarter), std::vector<std::string>{"500.000;0"});
  }
  {
    // Bishop's trend steps all become 500: equal steps fail the trend test.
    TSynthetic s(back, 10);
    EXPECT_TRUE(s.Run(mtBishop).empty());
  }
  {
    TSynthetic s(back, 10);
    EXPECT_TRUE(s.Run(mtJanbu).empty());
  }
  {
    // Morgenstern-Price with a negative F writes 100.
    TSynthetic s({{100, -10, 10, 0, 2}, {150, -20, 10, 0, 2}, {80, -30, 10, 0, 2}}, 10);
    EXPECT_EQ(s.Run(mtMorgensternPrice), std::vector<std::string>{"100.000;0"});
  }
}

// Circles whose sums give no factor of safety that a method may show: no
// method presents a value for them; each writes its failure value, which the
// critical choice does not present.
// - Slices leaning both ways whose weights differ in the last bit of a float:
//   the driving sum is about 1e-8 of the resisting one (as on the slivers at
//   a toe, which give 1e17 and more; Morgenstern-Price finds no F below 1e6).
// - Pore forces beyond what the weight presses on the base. With W = 100,
//   c = 0, phi = 30 and U = 200 the slices at alpha 40, 30 and 20 have
//   N = 100 cos(alpha) - 200 = -123.396, -113.397, -106.031, so
//   N tan 30 = -71.243, -65.470, -61.217 (sum -197.930), against the driving
//   100 sin(alpha) = 64.279, 50, 34.202 (sum 148.481): the ordinary ratio is
//   -1.3330, and the iterations settle on negative values too.
TEST(Methods, FailureValuesAreNoFactorOfSafety) {
  const float heavier = std::nextafter(100.0f, 200.0f);
  struct TCircle {
    const char* name;
    std::vector<TSliceSpec> slices;
  };
  const TCircle circles[] = {
      {"driving lost in the rounding",
       {{100, -10, 10, 30, 2}, {heavier, 10, 10, 30, 2}, {100, -5, 10, 30, 2}, {100, 5, 10, 30, 2}}},
      {"pore forces beyond the weight",
       {{100, 40, 0, 30, 2, 0, 0, 200}, {100, 30, 0, 30, 2, 0, 0, 200}, {100, 20, 0, 30, 2, 0, 0, 200}}},
  };
  {
    TSynthetic s(circles[1].slices, 10);
    EXPECT_NEAR(s.OrdinaryFos(), -197.930 / 148.481, 1e-4);
  }
  const struct {
    std::int32_t method;
    const char* line;
  } methods[] = {{mtOrdinary, "500.000;0"},
                 {mtJanbu, "500.000;0"},
                 {mtBishop, "500.000;0"},
                 {mtCarter, "500.000;0"},
                 {mtMorgensternPrice, "100.000;0"}};
  for (const TCircle& circle : circles)
    for (const auto& m : methods) {
      SCOPED_TRACE(testing::Message() << circle.name << ", method " << m.method);
      TSynthetic s(circle.slices, 10);
      EXPECT_EQ(s.Run(m.method), std::vector<std::string>{m.line});
      s.analysis.Params.FMethod = m.method;
      TCommandRun stages = s.analysis.StageRun();
      TCommandRunSeam::AdoptCircle(stages, s.circle);
      TCommandRunSeam::RunMethod(stages);
      std::int32_t index = -1;
      double fos = 0.0;
      EXPECT_FALSE(TCommandRunSeam::ChooseCritical(stages, index, fos));
      ASSERT_FALSE(s.host.Info.empty());
      EXPECT_EQ(s.host.Info.back(), "*** No valid FS was calculated ***");
    }
}

TEST(Methods, MorgensternPriceNeedsThreeSlices) {
  TSynthetic s({{100, 30, 10, 30, 2}, {100, 10, 10, 30, 2}}, 10);
  EXPECT_TRUE(s.Run(mtMorgensternPrice).empty());
  EXPECT_EQ(s.host.Info, std::vector<std::string>{"Cannot perform calculation for slice 1"});
}

// A circle without a factor of safety says so once, with its reason, rather
// than once for each pass given up.
TEST(Methods, MorgensternPriceReportsADivisionByZero) {
  // Flat bases: no driving term at all, so the F update divides by zero.
  TSynthetic s({{100, 0, 10, 30, 2}, {100, 0, 10, 30, 2}, {100, 0, 10, 30, 2}}, 10);
  EXPECT_TRUE(s.Run(mtMorgensternPrice).empty());
  EXPECT_EQ(s.host.Info, std::vector<std::string>{"No valid FS for circle No 1: its forces divide by zero."});
}

// Every reason a circle can have no factor of safety has its own line, for
// one circle and for several. Morgenstern-Price's bracketing reasons say
// nothing more for one circle (its line for that circle said it already),
// and their line for several speaks of them all.
TEST(Methods, EveryReasonForNoValueHasItsLine) {
  struct TCase {
    TNoValue why;
    const char* one;   // the line for circle No 7 alone
    const char* many;  // the line for 3 circles, the first No 7
  };
  const TCase cases[] = {
      {TNoValue::TooFewSlices, "Morgenstern-Price needs at least 3 slices: no factor of safety (circle No 7).",
       "Morgenstern-Price needs at least 3 slices: no factor of safety (3 circles, the first No 7)."},
      {TNoValue::NoRange, "",
       "No valid FS for 3 circles, the first No 7: no F keeps every base denominator positive."},
      {TNoValue::NoForceBalance, "",
       "No valid FS for 3 circles, the first No 7: no F balances the forces where every base denominator is "
       "positive."},
      {TNoValue::NoMomentBalance, "",
       "No valid FS for 3 circles, the first No 7: force and moment balance do not meet where every base "
       "denominator is positive."},
      {TNoValue::BasePulls, "",
       "No valid FS for 3 circles, the first No 7: force and moment balance meet only where the bases would have "
       "to pull."},
      {TNoValue::DivisionByZero, "", "No valid FS for 3 circles, the first No 7: their forces divide by zero."},
      {TNoValue::NothingDrives, "Nothing drives the slip: the driving forces are not positive (circle No 7).",
       "Nothing drives the slip: the driving forces are not positive (3 circles, the first No 7)."},
      {TNoValue::NoStrength,
       "The bases have no strength: no cohesion and no friction on any slice base (circle No 7).",
       "The bases have no strength: no cohesion and no friction on any slice base (3 circles, the first No 7)."},
      {TNoValue::NoAdmissibleRoot,
       "The method's equation has no root where every base denominator m_alpha is positive (circle No 7).",
       "The method's equation has no root where every base denominator m_alpha is positive (3 circles, the first "
       "No 7)."},
      {TNoValue::MalphaBelow,
       "The malpha check refused the factor of safety: some m_alpha lies below 0.20 there (circle No 7).",
       "The malpha check refused the factor of safety: some m_alpha lies below 0.20 there (3 circles, the first "
       "No 7)."},
      {TNoValue::NegativeRoot,
       "The resisting forces are negative: pore forces beyond the bases' normal forces (circle No 7).",
       "The resisting forces are negative: pore forces beyond the bases' normal forces (3 circles, the first No "
       "7)."},
      {TNoValue::NoNumber, "The forces on the slices are no finite numbers (circle No 7).",
       "The forces on the slices are no finite numbers (3 circles, the first No 7)."},
      {TNoValue::Weightless, "Every slice weighs nothing: no factor of safety (circle No 7).",
       "Every slice weighs nothing: no factor of safety (3 circles, the first No 7)."},
      {TNoValue::AboveLimit, "Circles with a factor of safety above 1000000 were left out (circle No 7).",
       "Circles with a factor of safety above 1000000 were left out (3 circles, the first No 7)."},
      // Where the reasons were not looked for one by one, none is named.
      {TNoValue::NotCut, "Circles that could not be cut into slices were left out (valid circle No 7).",
       "Circles that could not be cut into slices were left out (3 of the valid circles, the first No 7)."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.why));
    EXPECT_EQ(NoValueLine(c.why, 1, 7), c.one);
    EXPECT_EQ(NoValueLine(c.why, 3, 7), c.many);
  }
  // A circle left out is told what its slice met, and that alone.
  const struct {
    TNotCut why;
    const char* cause;
  } notCut[] = {
      {TNotCut::BelowBottom, "a slice lies below the section's bottom, outside every soil"},
      {TNotCut::OutsideSoil, "a slice lies outside every soil"},
      {TNotCut::AboveGround, "a slice lies above the ground"},
      {TNotCut::NoGround, "no ground lies above a slice"},
      {TNotCut::NoRecord, "a slice lies in a soil that has no soil record"},
      {TNotCut::TooShallow, "a slice is no deeper than the minimum depth"},
      {TNotCut::NoSpan, "the circle's exit does not lie to the right of its entry"},
  };
  for (const auto& c : notCut) {
    SCOPED_TRACE(c.cause);
    const std::string line = std::string("Circles that could not be cut into slices were left out: ") + c.cause;
    EXPECT_EQ(NotCutLine(1, 7, c.why), line + " (valid circle No 7).");
    EXPECT_EQ(NotCutLine(3, 7, c.why), line + " (3 of the valid circles, the first No 7).");
  }
  // Each reason of the bracketing has the line of its one circle.
  EXPECT_EQ(NoRootLine(TNoValue::NoRange, 12),
            "No valid FS for circle No 12: no F keeps every base denominator positive.");
  EXPECT_EQ(NoRootLine(TNoValue::DivisionByZero, 4), "No valid FS for circle No 4: its forces divide by zero.");
}

// Shallow circles through the face of a cohesive slope (test::HomogeneousSlope,
// centre (35, 35), 30 slices, movement to the left) pass just under the crest,
// where the last slices stand nearly upright and their cohesion puts the side
// forces in tension. With a constant interslice function the force balance
// asks F of at least 2.18 at R 13.4 (its lowest, near lambda 0.1), well
// above Bishop's 2.087, and the moment balance does not meet it anywhere
// every slice's coefficient stays positive (lambda bracketed from -2 to 2
// after the passes): those circles have no factor of safety by
// Morgenstern-Price, and say so once. Their residual's zeros near F = 0,
// where the toe slices' coefficients have turned negative, gave 0.010, 0.018
// and 0.000. The clipped sine, small at the crest, does find the
// equilibrium, next to Bishop's.
TEST(Methods, MorgensternPriceFindsNoRootWhereBasesPull) {
  const struct {
    double Radius;
    std::int32_t FunctionType;
    double Bishop;
    bool Found;
  } cases[] = {{12.5, 1, 2.264, false}, {13.0, 1, 2.170, false}, {13.4, 1, 2.087, false}, {13.4, 3, 2.087, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "R " << c.Radius << ", function " << c.FunctionType);
    for (const std::int32_t method : {mtBishop, mtMorgensternPrice}) {
      TCircleRun run(test::HomogeneousSlope(), method);
      run.analysis.Params.FDirection = 1;
      run.analysis.Params.FNumSlices = 30;
      run.analysis.Params.FTolerance = 0.001f;
      run.analysis.Params.FFunctionType = c.FunctionType;
      run.Run({35, 35}, c.Radius);
      if (method == mtBishop) {
        EXPECT_NEAR(run.Fos(), c.Bishop, 0.0015);
      } else if (c.Found) {
        EXPECT_NEAR(run.Fos(), c.Bishop, 0.02 * c.Bishop);
      } else {
        // The circle's failure value is not kept as a result of a command that found no factor of safety.
        EXPECT_TRUE(ResultTexts(run.analysis.ResultLines()).empty());
        EXPECT_FALSE(run.analysis.LastRun().MinimumFos.has_value());
        EXPECT_NE(std::find(run.host.Info.begin(), run.host.Info.end(),
                            "No valid FS for circle No 1: force and moment balance do not meet where every base "
                            "denominator is positive."),
                  run.host.Info.end());
        EXPECT_EQ(std::count_if(run.host.Info.begin(), run.host.Info.end(),
                                [](const std::string& line) { return line.rfind("No ", 0) == 0; }),
                  1);
      }
    }
  }
}

// Three cohesionless slices, the middle one (alpha 10, W 100) under a pore
// force U. Its base presses only while U is below W cos(10) = 98.5 and the
// side forces make up little of it: with U = 150 the base would have to pull,
// which a soil without cohesion cannot, so Morgenstern-Price finds no factor
// of safety (Bishop, which does not ask, gives 1.840): the passes refuse the
// root, and bracketed its base pulls by far more than the 5 % of the slices'
// resisting force that a root is allowed. With U = 50 it keeps next to
// Bishop's 2.989.
TEST(Methods, MorgensternPriceRefusesABaseThatPulls) {
  for (const double U : {50.0, 150.0}) {
    SCOPED_TRACE(U);
    const std::vector<TSliceSpec> specs = {{100, 30, 0, 30, 2}, {100, 10, 0, 30, 2, 0, 0, U}, {100, -10, 0, 30, 2}};
    TSynthetic s(specs, 10);
    const auto lines = s.Run(mtMorgensternPrice);
    if (U < 98.5) {
      ASSERT_EQ(lines.size(), 1u);
      double fos = 0;
      std::int32_t index = 0;
      ASSERT_TRUE(test::ReadResultLine(lines[0], fos, index));
      EXPECT_NEAR(fos, 2.989, 0.01);
      EXPECT_TRUE(s.host.Info.empty());
    } else {
      EXPECT_EQ(lines, std::vector<std::string>{"100.000;0"});
      EXPECT_EQ(s.host.Info, std::vector<std::string>{"No valid FS for circle No 1: force and moment balance meet "
                                                      "only where the bases would have to pull."});
    }
  }
}

// f(x) over [0, 10] with the exponents mu and nu of the clipped sine.
TEST(Methods, InterSliceFunctions) {
  struct Case {
    std::int32_t type;
    double x, mu, nu, want;
  };
  const double s = std::sin(1.25 * std::numbers::pi);  // -sqrt(2)/2
  const Case cases[] = {
      {1, 3.0, 2.0, 0.5, 1.0},
      {2, 0.0, 2.0, 0.5, 0.0},
      {2, 5.0, 2.0, 0.5, 1.0},
      {2, 2.5, 2.0, 0.5, std::sin(std::numbers::pi / 4)},
      {3, 2.5, 2.0, 0.5, 1.0},  // xi = 0.25: sin^2(pi * 0.5)
      {3, 0.0, 2.0, 0.5, 0.0},
      {3, 10.0, 2.0, 0.5, 0.0},  // xi = 1: sin(pi) is 0
      {3, 5.0, 1.0, 1.0, 1.0},
      // A negative sine (nu below 0 takes g = pi xi^nu past pi) keeps its
      // power; a power with no real value counts as 0.
      {3, 8.0, 2.0, -1.0, 0.5},        // xi = 0.8: g = 1.25 pi
      {3, 8.0, 3.0, -1.0, s * s * s},  // an odd power stays negative
      {3, 8.0, 0.5, -1.0, 0.0},        // no real root: 0
      {3, 0.000001, 2.0, -1.0, 0.0},   // at the left end
      {4, 5.0, 2.0, 0.5, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(InterSliceFunction(c.type, 0.0, 10.0, c.x, c.mu, c.nu), c.want, 1e-12)
        << "type " << c.type << " x " << c.x << " mu " << c.mu << " nu " << c.nu;
  }
}

TEST(Methods, MorgensternPriceWithEachFunction) {
  TCircleRun bishop(test::ReferenceSection(), mtBishop);
  bishop.Run(test::ReferenceCentre, test::ReferenceRadius);
  for (std::int32_t type : {1, 2, 3}) {
    TCircleRun run(test::ReferenceSection(), mtMorgensternPrice);
    run.analysis.Params.FFunctionType = type;
    run.Run(test::ReferenceCentre, test::ReferenceRadius);
    ASSERT_TRUE(run.analysis.LastRun().MinimumFos.has_value()) << "type " << type;
    // Rigorous and Bishop's moment equilibrium stay close on a circle.
    EXPECT_NEAR(run.Fos(), bishop.Fos(), 0.02) << "type " << type;
  }
}

// Morgenstern-Price solved again from the slices the command left behind, by
// the recurrence written out plainly (dry section without loads): transfer
// coefficients, F twice per pass, side forces, lambda.
double RecomputeMorgensternPrice(const TAnalysis& a, const TSlipCircle& c, TSliceList& slices) {
  const double m = a.Section.MapScale / 1000.0;
  const double xL = c.FEntry.x * m, xR = c.FExit.x * m;
  const std::size_t n = slices.size();
  const double kh = a.Params.FKh;
  std::vector<double> A(n), B(n), f(n), fp(n), sa(n), ca(n), tp(n);
  const auto fn = [&](double x) { return std::sin(std::numbers::pi * (x - xL) / (xR - xL)); };
  double x = xR;
  for (std::size_t j = 0; j < n; ++j) {
    const TSlice& s = slices[j];
    const double al = s.FAlpha * std::numbers::pi / 180.0;
    sa[j] = std::sin(al);
    ca[j] = std::cos(al);
    tp[j] = std::tan(s.FPhi * std::numbers::pi / 180.0);
    fp[j] = fn(x);
    x -= s.FWidth;
    f[j] = fn(x);
    A[j] = static_cast<float>((s.FWeight * ca[j] - kh * s.FWeight * sa[j] - s.FPoreForce) * tp[j] +
                              static_cast<double>(s.FCohesion) * s.FBaseLength);
    B[j] = static_cast<float>(s.FWeight * sa[j] + kh * s.FWeight * ca[j]);
  }
  TMethodScratch scratch;
  double F = 1.2 * OrdinaryStartFos(TMethodParams::From(a.Params, a.Section.MapScale), c, slices, scratch),
         lambda = 0.0;
  std::vector<double> phi(n), phiPrev(n), psi(n), E(n), Ep(n);
  for (int pass = 0; pass < 10; ++pass) {
    const double lc = lambda, Fc = F;
    const auto coefficients = [&](double Fv) {
      for (std::size_t j = 0; j < n; ++j) {
        phi[j] = (sa[j] - lc * f[j] * ca[j]) * tp[j] + (ca[j] + lc * f[j] * sa[j]) * Fv;
        if (j == 0) {
          phiPrev[j] = psi[j] = 0.0;
          continue;
        }
        const std::size_t p = j - 1;
        phiPrev[j] = (sa[p] - lc * fp[j] * ca[p]) * tp[p] + (ca[p] + lc * fp[j] * sa[p]) * Fv;
        psi[j] = ((sa[j] - lc * fp[j] * ca[j]) * tp[j] + (ca[j] + lc * fp[j] * sa[j]) * Fv) / phiPrev[j];
      }
    };
    const auto updateF = [&] {
      double num = 0.0, den = 0.0;
      for (std::size_t k = 0; k < n; ++k) {
        double prod = 1.0;
        for (std::size_t q = k + 1; q < n; ++q) prod *= psi[q];
        num += A[k] * prod;
        den += B[k] * prod;
      }
      return num / den;
    };
    coefficients(Fc);
    F = updateF();
    coefficients(F);
    F = updateF();
    E[0] = (F * B[0] - A[0]) / phi[0];
    Ep[0] = 0.0;
    for (std::size_t j = 1; j + 1 < n; ++j) {
      E[j] = (psi[j] * E[j - 1] * phiPrev[j] + F * B[j] - A[j]) / phi[j];
      Ep[j] = E[j - 1];
    }
    E[n - 1] = 0.0;
    Ep[n - 1] = E[n - 2];
    double num = 0.0, den = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
      const TSlice& s = slices[j];
      num += s.FWidth * (E[j] + Ep[j]) * sa[j] / ca[j] + kh * s.FWeight * s.FHeight;
      den += s.FWidth * (f[j] * E[j] + fp[j] * Ep[j]);
    }
    lambda = num / den;
    if (std::fabs(lc - lambda) < 0.01 && std::fabs(Fc - F) < a.Params.FTolerance) return F;
  }
  return std::nan("");
}

TEST(Methods, MorgensternPriceAgreesWithTheRecurrenceWrittenOut) {
  for (const bool mirror : {false, true}) {
    SCOPED_TRACE(mirror ? "movement to the left" : "movement to the right");
    test::TSectionTransform t;
    t.Mirror = mirror;
    TRecordingHost host;
    TAnalysis a(host);
    a.Section = test::TransformSection(test::LayeredSection(), t);
    a.Params.FDirection = mirror ? 1 : 0;
    a.Params.FMethod = mtMorgensternPrice;
    a.Params.FFunctionType = 2;
    a.Params.FKh = 0.1f;
    const double k = 1000.0 / 50;
    ComputeByCircle(a, {(mirror ? -32.0 : 32.0) * k, 32.0 * k, 0.0}, test::ReferenceRadius * k);
    ASSERT_TRUE(a.LastRun().MinimumFos.has_value()) << ::testing::PrintToString(host.Info);
    const TSlipCircle& c = a.Circles().at(0);
    TSliceList slices = a.Circles().CutSlices(0);
    // The walk starts where the movement starts.
    ASSERT_GE(slices.size(), 3u);
    EXPECT_EQ(slices.front().FNumber > slices.back().FNumber, mirror);
    const double again = RecomputeMorgensternPrice(a, c, slices);
    EXPECT_NEAR(*a.LastRun().MinimumFos, again, 0.0015);
  }
}

// The interslice force passes into a slice with that slice's own friction:
// with a constant function its transfer coefficient times the previous
// slice's coefficient is its own coefficient, also where the layers change.
TEST(Methods, MorgensternPriceTransferUsesTheSlicesOwnFriction) {
  TCircleRun run(test::LayeredSection(), mtMorgensternPrice);
  run.analysis.Params.FFunctionType = 1;
  run.Run(test::ReferenceCentre, test::ReferenceRadius);
  ASSERT_TRUE(run.analysis.LastRun().MinimumFos.has_value());
  const TSliceList slices = run.analysis.Circles().CutSlices(0);
  int layerChanges = 0;
  for (std::size_t j = 1; j < slices.size(); ++j) {
    const TSlice& s = slices[j];
    if (s.FPhi != slices[j - 1].FPhi) ++layerChanges;
    EXPECT_NEAR(s.FPsi * s.FPhiCoefPrev, s.FPhiCoef, 1e-5 * std::fabs(s.FPhiCoef)) << "slice " << j;
  }
  EXPECT_GT(layerChanges, 0);
}

// For movement to the left the walk starts at the slice cut last. Whichever
// order the list holds (as cut, or already put in the walk's order by an
// earlier run), the solve reads the same values, leaves the order as it
// found it, and puts it in the walk's order only when asked.
TEST(Methods, MorgensternPriceWalksFromTheSliceCutLast) {
  test::TSectionTransform mirror;
  mirror.Mirror = true;
  TCircleRun run(test::TransformSection(test::LayeredSection(), mirror), mtMorgensternPrice);
  TAnalysis& a = run.analysis;
  a.Params.FDirection = 1;
  a.Params.FFunctionType = 2;
  TCommandRun stages = a.StageRun();
  stages.SectionScan();
  const double k = 1000.0 / a.Section.MapScale;
  TSlipCircle* circle =
      stages.ValidateCircle({-test::ReferenceCentre.x * k, test::ReferenceCentre.y * k, 0.0}, test::ReferenceRadius * k);
  ASSERT_NE(circle, nullptr);
  const TCircleSolver solver(stages.Inputs());
  TCircleScratch scratch;
  TSliceList asCut;
  bool tooMany = false;
  ASSERT_TRUE(solver.Cut(*circle, scratch, asCut, tooMany));
  ASSERT_GE(asCut.size(), 3u);
  TSliceList walkOrder(asCut.rbegin(), asCut.rend());
  const TMethodParams& p = solver.Method();
  const TCircleResult fromCut = SolveCircle(p, *circle, asCut, scratch.Method);
  const TCircleResult fromWalk = SolveCircle(p, *circle, walkOrder, scratch.Method);
  ASSERT_TRUE(fromCut.HasLine && !fromCut.Sentinel);
  EXPECT_EQ(fromCut.Fos, fromWalk.Fos);
  EXPECT_EQ(fromCut.FailedPasses, fromWalk.FailedPasses);
  for (std::size_t j = 0; j < asCut.size(); ++j) EXPECT_EQ(asCut[j].FNumber, static_cast<std::int32_t>(j));
  PutInMorgensternPriceOrder(p, asCut);
  for (std::size_t j = 0; j < asCut.size(); ++j) {
    const TSlice &x = asCut[j], &y = walkOrder[j];
    EXPECT_EQ(x.FNumber, static_cast<std::int32_t>(asCut.size() - 1 - j));
    EXPECT_EQ(x.FNumber, y.FNumber);
    EXPECT_EQ(x.FSideForce, y.FSideForce) << j;
    EXPECT_EQ(x.FSideForcePrev, y.FSideForcePrev) << j;
    EXPECT_EQ(x.FPsi, y.FPsi) << j;
    EXPECT_EQ(x.FPhiCoef, y.FPhiCoef) << j;
    EXPECT_EQ(x.FNormalForce, y.FNormalForce) << j;
  }
  // The last slice walked carries no side force beyond it; the first none before it.
  EXPECT_EQ(asCut.back().FSideForce, 0.0f);
  EXPECT_EQ(asCut.front().FSideForcePrev, 0.0f);
  // A second run over the list in the walk's order walks it the same way.
  EXPECT_EQ(SolveCircle(p, *circle, asCut, scratch.Method).Fos, fromCut.Fos);
}

// A search solves its circles on a compact copy of the slices, or (the
// methods that walk their slices once) on the slice records read as that copy
// would be, and keeps the working values to itself; the critical surface is
// solved on its slice records, which get them. All must give the same bits,
// for every method, on dry and wet slopes, with loads at an angle and ponded
// water, with and without seismic forces, in both directions of movement; and
// the records must hold what the compact solve worked out, whatever they held
// before.
TEST(Methods, CompactSlicesGiveTheSameBitsAsTheSliceRecords) {
  const auto wet = [] {
    TSectionData s = test::LayeredSection();
    // Through the slope, and 2 m of water standing on the ground at the toe.
    s.WaterLine = test::ToUnits({{0, 16}, {30, 13}, {45, 12}, {70, 12}}, s.MapScale);
    s.WaterPolygon = BuildWaterPolygon(s.SurfacePoints, s.WaterLine);
    // A load normal to the face, so inclined, and a vertical one on the crest.
    s.Loads.push_back({test::ToUnits({{24, 18}, {34, 13}}, s.MapScale), 30.0, 1});
    s.Loads.push_back({test::ToUnits({{6, 20}, {16, 20}}, s.MapScale), 15.0, 0});
    return s;
  };
  struct TSectionCase {
    const char* name;
    TSectionData section;
  };
  const TSectionCase sections[] = {{"dry", test::LayeredSection()}, {"wet, loads", wet()}};
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  std::int32_t compared = 0;
  for (const TSectionCase& sc : sections)
    for (const bool mirrored : {false, true})
      for (const bool seismic : {false, true})
        for (const std::int32_t method : {mtOrdinary, mtJanbu, mtBishop, mtCarter, mtMorgensternPrice}) {
          SCOPED_TRACE(std::string(sc.name) + (mirrored ? ", to the left" : ", to the right") +
                       (seismic ? ", seismic" : "") + ", method " + std::to_string(method));
          test::TSectionTransform mirror;
          mirror.Mirror = mirrored;
          TRecordingHost host;
          TAnalysis a(host);
          a.Section = test::TransformSection(sc.section, mirror);
          a.Params.FMethod = method;
          a.Params.FDirection = mirrored ? 1 : 0;
          a.Params.FFunctionType = 2;
          if (seismic) {
            a.Params.FKh = 0.15f;
            a.Params.FKv = 0.05f;
          }
          a.Params.CheckMalpha = true;
          TCommandRun stages = a.StageRun();
          ASSERT_TRUE(stages.SectionScan());
          const TCircleSolver solver(stages.Inputs());
          const TMethodParams& p = solver.Method();
          const double k = 1000.0 / a.Section.MapScale;
          TCircleScratch search, records;
          TMethodScratch compact;
          for (double cx = 26; cx <= 38; cx += 4)
            for (double cy = 26; cy <= 36; cy += 5)
              for (double r = 7; r <= 28; r += 3.5) {
                stages.ClearCircles();
                TSlipCircle* c = stages.ValidateCircle({(mirrored ? -cx : cx) * k, cy * k, 0.0}, r * k);
                if (c == nullptr) continue;
                const TCircleOutcome o = solver.Evaluate(*c, 0, search);
                if (o.Cut != TCircleOutcome::TCut::Sliced) continue;
                const std::string at = "centre " + std::to_string(cx) + "," + std::to_string(cy) + " r " +
                                       std::to_string(r);
                // The compact copy of the slices the search solved.
                compact.Input.Assign(search.Slices);
                const TCircleResult fromCompact = SolveCircle(p, *c, compact.Input, compact);
                EXPECT_EQ(fromCompact.HasLine, o.Result.HasLine) << at;
                EXPECT_EQ(bits(fromCompact.Fos), bits(o.Result.Fos)) << at;
                EXPECT_EQ(fromCompact.FailedPasses, o.Result.FailedPasses) << at;
                if (!o.Result.Sentinel) {
                  EXPECT_EQ(compact.Normal, search.Method.Normal) << at;
                  EXPECT_EQ(compact.Resisting, search.Method.Resisting) << at;
                  if (method == mtMorgensternPrice && o.Result.HasLine) {
                    EXPECT_EQ(compact.SideForce, search.Method.SideForce) << at;
                    EXPECT_EQ(compact.PsiF, search.Method.PsiF) << at;
                    EXPECT_EQ(compact.PhiCoefPrev, search.Method.PhiCoefPrev) << at;
                  }
                }
                // Records that hold the values of another circle, and the
                // same records already in Morgenstern-Price's walk order.
                TSliceList asCut = search.Slices;
                for (TSlice& s : asCut) s.FNormalForce = s.FSideForce = s.FPsi = s.FPhiCoef = 7.0f;
                TSliceList walkOrder = asCut;
                PutInMorgensternPriceOrder(p, walkOrder);
                for (TSliceList* list : {&asCut, &walkOrder}) {
                  const TCircleResult fromRecords = SolveCircle(p, *c, *list, records.Method);
                  EXPECT_EQ(fromRecords.HasLine, o.Result.HasLine) << at;
                  EXPECT_EQ(bits(fromRecords.Fos), bits(o.Result.Fos)) << at;
                  EXPECT_EQ(fromRecords.Sentinel, o.Result.Sentinel) << at;
                  EXPECT_EQ(fromRecords.FailedPasses, o.Result.FailedPasses) << at;
                }
                ++compared;
                // The records of the list as cut hold what the search's solve left.
                const TMethodScratch& w = search.Method;
                const std::size_t n = asCut.size();
                const bool backwards = MorgensternPriceWalksBackwards(p, asCut);
                for (std::size_t i = 0; i < n && !o.Result.Sentinel; ++i) {
                  EXPECT_EQ(asCut[i].FNormalForce, w.Normal[i]) << at << ", slice " << i;
                  EXPECT_EQ(asCut[i].FResisting, w.Resisting[i]) << at << ", slice " << i;
                  if (method != mtMorgensternPrice || !o.Result.HasLine) continue;
                  const TSlice& s = asCut[backwards ? n - 1 - i : i];
                  EXPECT_EQ(s.FSideForce, w.SideForce[i]) << at << ", slice walked " << i;
                  EXPECT_EQ(s.FSideForcePrev, w.SideForcePrev[i]) << at << ", slice walked " << i;
                  EXPECT_EQ(s.FPsi, w.PsiF[i]) << at << ", slice walked " << i;
                  EXPECT_EQ(s.FPhiCoef, w.PhiCoef[i]) << at << ", slice walked " << i;
                  EXPECT_EQ(s.FPhiCoefPrev, w.PhiCoefPrev[i]) << at << ", slice walked " << i;
                }
              }
        }
  EXPECT_GT(compared, 1000);
}

// Values of every kind for the fields of a slice and the products of a step:
// zeros of both signs, the smallest and the largest, infinities, no number.
constexpr float SpecialFloats[] = {0.0f,
                                   -0.0f,
                                   1.0f,
                                   -2.5f,
                                   30.0f,
                                   std::numeric_limits<float>::denorm_min(),
                                   -std::numeric_limits<float>::denorm_min(),
                                   std::numeric_limits<float>::min(),
                                   std::numeric_limits<float>::max(),
                                   -std::numeric_limits<float>::max(),
                                   std::numeric_limits<float>::infinity(),
                                   -std::numeric_limits<float>::infinity(),
                                   std::numeric_limits<float>::quiet_NaN()};
constexpr double SpecialDoubles[] = {0.0,
                                     -0.0,
                                     1.0,
                                     -1.0,
                                     0.6,
                                     -0.8,
                                     1e-300,
                                     std::numeric_limits<double>::denorm_min(),
                                     std::numeric_limits<double>::max(),
                                     -std::numeric_limits<double>::max(),
                                     std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::quiet_NaN()};

// The same bits, or both no number.
bool SameDouble(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) || (std::isnan(a) && std::isnan(b));
}
bool SameFloats(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](float x, float y) {
           return std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(y) || (std::isnan(x) && std::isnan(y));
         });
}

// A slice that carries its weight alone (no load, ponded water or pore force,
// no horizontal seismic coefficient) is taken by the terms of its weight:
// where WeightAloneTerm takes a slice and its resisting and driving terms are
// finite (what Bishop tells from their sums), they are OrdinaryTerm's to the
// bit, whatever the fields it reads or skips hold: a weightless slice, whose
// N takes the sign of its zero from the parts skipped, is left to
// OrdinaryTerm, and so is one whose skipped parts are no number.
TEST(Methods, WeightAloneTermsAreTheOrdinaryTerms) {
  std::mt19937 random(7);
  // Mostly a plain value, so that most slices are taken and the rest meet
  // every kind of value in every field.
  const auto f = [&](float plain) {
    return random() % 4 == 0 ? SpecialFloats[random() % std::size(SpecialFloats)] : plain;
  };
  const auto d = [&](double plain) {
    return random() % 4 == 0 ? SpecialDoubles[random() % std::size(SpecialDoubles)] : plain;
  };
  const double kvs[] = {0.0, -0.0, 0.05, 1.0, -1e300};
  std::int32_t taken = 0, weightless = 0;
  for (std::int32_t i = 0; i < 200000; ++i) {
    TMethodSlice s{};
    s.Height = f(2.0f);
    s.Width = f(1.0f);
    s.Weight = f(random() % 8 == 0 ? 0.0f : 120.5f);
    s.Load = random() % 2 == 0 ? 0.0f : f(-0.0f);
    s.LoadAngle = random() % 2 == 0 ? 0.0f : f(-0.0f);
    s.TopAngle = f(12.0f);
    s.BaseLength = f(1.5f);
    s.Cohesion = f(random() % 2 == 0 ? 0.0f : 10.0f);
    s.Phi = f(30.0f);
    s.CentroidHeight = f(1.0f);
    s.PondedForce = random() % 2 == 0 ? 0.0f : f(-0.0f);
    s.PoreForce = random() % 2 == 0 ? 0.0f : f(-0.0f);
    s.SinAlpha = d(random() % 2 == 0 ? 0.5 : -0.25);
    s.CosAlpha = d(0.8660254037844386);
    const double kv = kvs[random() % std::size(kvs)];
    const double kh = random() % 2 == 0 ? 0.0 : -0.0;
    const double R = d(10.0);
    TSlipCircle circle;
    TSliceTermReader read(circle, 1000, static_cast<std::int32_t>(random() % 2));
    const TSliceTerms t = read(s);
    TWeightAloneTerm w;
    if (!WeightAloneTerm(s, 1 - kv, t.tphi, w)) {
      if (s.Weight == 0.0f) ++weightless;
      continue;
    }
    if (!(std::isfinite(w.o.S) && std::isfinite(w.o.D))) continue;
    ++taken;
    const TOrdinaryTerm o = OrdinaryTerm(t, R, kh, kv);
    ASSERT_TRUE(SameDouble(w.o.N, o.N) && SameDouble(w.o.S, o.S) && SameDouble(w.o.D, o.D))
        << "draw " << i << ": N " << w.o.N << " " << o.N << ", S " << w.o.S << " " << o.S << ", D " << w.o.D << " "
        << o.D;
    ASSERT_TRUE(SameDouble(w.Wv, (1 - kv) * t.W) && SameDouble(w.cl, t.c * t.l)) << "draw " << i;
  }
  EXPECT_GT(taken, 20000);
  EXPECT_GT(weightless, 1000);
}

// A step of Bishop takes its slices two at a time, and where every slice
// carries its weight alone it leaves out the columns of the pore force, the
// ponded water and the load, which hold zeros. With zeros of either sign
// there, every kind of value in the other columns and for F, and slice counts
// odd and even, each gives the sum of the slices' terms taken one by one in
// order, to the bit. So does the m_alpha check its answer, with the slice
// below 0.2 anywhere or nowhere.
TEST(Methods, BishopStepAndMalphaCheckTakeTheSlicesTwoAtATime) {
  std::mt19937 random(11);
  const auto d = [&](double plain) {
    return random() % 5 == 0 ? SpecialDoubles[random() % std::size(SpecialDoubles)] : plain;
  };
  const double trials[] = {1.3, 0.02, -0.7, 1e-300, 1e300, std::numeric_limits<double>::infinity(), -0.0};
  std::vector<double> store;
  for (std::int32_t i = 0; i < 30000; ++i) {
    const std::size_t n = random() % 4 == 0 ? 21 + random() % 20 : random() % 8;
    const TBishopColumns b(store, n);
    for (std::size_t k = 0; k < n; ++k) {
      b.Wv[k] = d(random() % 4 == 0 ? 0.0 : 95.0 + static_cast<double>(k));
      b.cls[k] = d(random() % 4 == 0 ? 0.0 : 7.5);
      b.tat[k] = d(-0.3 + 0.2 * static_cast<double>(k % 5));
      b.cl[k] = d(random() % 2 == 0 ? 0.0 : 15.0);
      b.ca[k] = d(0.9);
      b.tphi[k] = d(random() % 3 == 0 ? 0.0 : 0.577);
      b.sa[k] = random() % 2 == 0 ? 0.4 : -0.3;
      for (double* zero : {b.Uca, b.Qcw, b.P}) zero[k] = random() % 2 == 0 ? 0.0 : -0.0;
    }
    // Now and then a slice whose numerator cancels to a zero, and one whose
    // m_alpha is below 0.2 at F = 1: 0.25 - 0.3 * 0.577 = 0.077.
    if (n > 0 && random() % 3 == 0) {
      const std::size_t k = random() % n;
      b.cls[k] = b.Wv[k];
    }
    if (n > 0 && random() % 2 == 0) {
      const std::size_t k = random() % n;
      b.ca[k] = 0.25;
      b.sa[k] = -0.3;
      b.tphi[k] = 0.577;
    }
    const double F = random() % 3 == 0 ? 1.0 : trials[random() % std::size(trials)];
    double oneByOne = 0.0;
    bool below = false;
    for (std::size_t k = 0; k < n; ++k) {
      const double N = (b.Wv[k] - b.cls[k] / F - b.Uca[k] + b.P[k] + b.Qcw[k]) / (b.ca[k] * (1 + b.tat[k] / F));
      oneByOne += b.cl[k] + N * b.tphi[k];
      below = below || b.sa[k] * b.tphi[k] / F + b.ca[k] < 0.2;
    }
    const double all = BishopResisting(b, n, F), lean = BishopResisting<true>(b, n, F);
    ASSERT_TRUE(SameDouble(all, oneByOne) && SameDouble(lean, oneByOne))
        << "draw " << i << ", " << n << " slices: " << oneByOne << " " << all << " " << lean;
    ASSERT_EQ(BishopMalphaFails(b, n, F), below) << "draw " << i << ", " << n << " slices, F " << F;
  }
}

// Bishop on slices that carry their weight alone gives what it gives with
// every term of every slice worked out: the factor of safety, the failure
// values, and each slice's N and resisting force, to the bit. On the slopes
// of the tests with and without a vertical seismic coefficient (a horizontal
// one takes every term), both directions, with and without the m_alpha
// check; and on hand-built slices that leave the terms of the weight alone
// part of the way or not at all (a wet or loaded slice first, among them or
// last; a weightless slice; an infinite weight or inclination).
TEST(Methods, BishopOfTheWeightAloneIsBishopOfEveryTerm) {
  std::int32_t compared = 0;
  // On the compact slices and on the records a search reads.
  const auto compare = [&](const TMethodParams& p, const TSlipCircle& c, const TSliceList& records,
                           const std::string& at) {
    TMethodScratch every, fast, onRecords;
    fast.Input.Assign(records);
    const TCircleResult e = SolveBishopEveryTerm(p, c, fast.Input, every);
    for (const bool fromRecords : {false, true}) {
      TMethodScratch& w = fromRecords ? onRecords : fast;
      const TCircleResult f =
          fromRecords ? SolveSearchCircle(p, c, records, onRecords) : SolveCircle(p, c, fast.Input, fast);
      const std::string on = at + (fromRecords ? ", on the records" : "");
      EXPECT_EQ(f.HasLine, e.HasLine) << on;
      EXPECT_EQ(f.Sentinel, e.Sentinel) << on;
      EXPECT_TRUE(SameDouble(f.Fos, e.Fos)) << on << ": " << f.Fos << " " << e.Fos;
      EXPECT_TRUE(SameFloats(w.Normal, every.Normal)) << on;
      EXPECT_TRUE(SameFloats(w.Resisting, every.Resisting)) << on;
    }
    ++compared;
  };
  for (const bool layered : {false, true})
    for (const bool mirrored : {false, true})
      for (const float kv : {0.0f, 0.1f}) {
        TRecordingHost host;
        TAnalysis a(host);
        test::TSectionTransform mirror;
        mirror.Mirror = mirrored;
        a.Section = test::TransformSection(layered ? test::LayeredSection() : test::HomogeneousSlope(), mirror);
        a.Params.FMethod = mtBishop;
        a.Params.FDirection = mirrored ? 1 : 0;
        a.Params.FKh = -0.0f;
        a.Params.FKv = kv;
        a.Params.CheckMalpha = kv == 0.0f;
        TCommandRun stages = a.StageRun();
        ASSERT_TRUE(stages.SectionScan());
        const TCircleSolver solver(stages.Inputs());
        const double k = 1000.0 / a.Section.MapScale;
        TCircleScratch search;
        for (double cx = 26; cx <= 38; cx += 6)
          for (double cy = 30; cy <= 45; cy += 5)
            for (double r = 8; r <= 30; r += 4.4) {
              stages.ClearCircles();
              TSlipCircle* c = stages.ValidateCircle({(mirrored ? -cx : cx) * k, cy * k, 0.0}, r * k);
              if (c == nullptr) continue;
              const TCircleOutcome o = solver.Evaluate(*c, 0, search);
              if (o.Cut != TCircleOutcome::TCut::Sliced) continue;
              compare(solver.Method(), *c, search.Slices,
                      std::string(layered ? "layered" : "homogeneous") + (mirrored ? ", to the left" : "") +
                          ", kv " + std::to_string(kv) + ", centre " + std::to_string(cx) + "," +
                          std::to_string(cy) + " r " + std::to_string(r));
            }
      }
  // Hand-built: four slices of a dry circle, then each case changes one.
  const std::vector<TSliceSpec> dry = {{400, 40, 10, 30, 3}, {300, 20, 0, 30, 2}, {200, 5, 10, 25, 2}, {60, -30, 5, 30, 2}};
  struct TChange {
    const char* name;
    std::size_t slice;
    std::function<void(TSlice&)> change;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const TChange changes[] = {
      {"none", 0, [](TSlice&) {}},
      {"wet first", 0, [](TSlice& s) { s.FPoreForce = 40.0f; }},
      {"wet among them", 2, [](TSlice& s) { s.FPoreForce = 40.0f; }},
      {"ponded last", 3, [](TSlice& s) { s.FPondedForce = 20.0f; }},
      {"loaded last", 3, [](TSlice& s) { s.FLoad = 15.0f; }},
      {"load at an angle, of none", 1, [](TSlice& s) { s.FLoadAngle = 20.0f; }},
      {"load of no number", 1, [](TSlice& s) { s.FLoadAngle = std::numeric_limits<float>::quiet_NaN(); }},
      {"negative zeros", 1,
       [](TSlice& s) { s.FLoad = s.FLoadAngle = s.FPondedForce = s.FPoreForce = s.FCohesion = -0.0f; }},
      {"weightless", 1, [](TSlice& s) { s.FWeight = 0.0f; }},
      {"weightless, negative zero", 1, [](TSlice& s) { s.FWeight = -0.0f; s.FCohesion = 0.0f; }},
      {"upright", 2, [](TSlice& s) { s.FCosAlpha = 0.0; }},
      {"infinite weight", 1, [inf](TSlice& s) { s.FWeight = inf; }},
      {"infinite inclination", 1, [](TSlice& s) { s.FSinAlpha = std::numeric_limits<double>::infinity(); }},
      {"inclination of no number", 2, [](TSlice& s) { s.FSinAlpha = std::numeric_limits<double>::quiet_NaN(); }},
  };
  for (const TChange& change : changes)
    for (const std::int32_t direction : {0, 1})
      for (const double kv : {0.0, 0.2}) {
        TSynthetic s(dry, 10, direction);
        TSlipCircle& c = s.circle;
        change.change(c.FSlices[change.slice]);
        TMethodParams p = s.MethodParams();
        p.Method = mtBishop;
        p.Kv = kv;
        compare(p, c, c.FSlices, std::string(change.name) + ", direction " + std::to_string(direction) + ", kv " +
                                  std::to_string(kv));
      }
  EXPECT_GT(compared, 300);
}

// Morgenstern-Price forms each side force with the product of three floats
// in double in the order that lets it start before the force before is known:
// a product of two floats is exact in double, so any order rounds the same
// exact product once. Over every kind of float (zeros of both signs,
// subnormals, the largest, infinities) the orders agree bit for bit, or are
// both no number.
TEST(Methods, ProductOfThreeFloatsInDoubleIsTheSameInEitherOrder) {
  std::mt19937 random(42);
  const float special[] = {0.0f,
                           -0.0f,
                           1.0f,
                           -1.5f,
                           std::numeric_limits<float>::denorm_min(),
                           -std::numeric_limits<float>::min(),
                           std::numeric_limits<float>::max(),
                           -std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::infinity(),
                           1.0f + std::numeric_limits<float>::epsilon()};
  const auto any = [&](std::uint32_t i) {
    if (i % 4 == 0) return special[random() % std::size(special)];
    float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    return std::isnan(f) ? 3.0f : f;
  };
  for (std::uint32_t i = 0; i < 300000; ++i) {
    const double psi = any(i), e = any(i + 1), phi = any(i + 2);
    const double inOrder = psi * e * phi, eLast = e * (psi * phi);
    if (std::isnan(inOrder) || std::isnan(eLast)) {
      EXPECT_TRUE(std::isnan(inOrder) && std::isnan(eLast)) << psi << " " << e << " " << phi;
      continue;
    }
    ASSERT_EQ(std::bit_cast<std::uint64_t>(inOrder), std::bit_cast<std::uint64_t>(eLast))
        << psi << " " << e << " " << phi;
  }
}

TEST(Methods, JanbuCorrectionFactor) {
  // An arc whose height is 0.1 of its chord: f0 = 1 + 0.5 (0.1 - 1.4 * 0.01) = 1.043.
  const double half = 2 * std::atan(0.2);
  TSlipCircle c;
  c.FCenter = {0, 0, 0};
  c.FRadius = 100;
  const double pi = std::numbers::pi;
  c.FEntry = {100 * std::cos(1.5 * pi - half), 100 * std::sin(1.5 * pi - half), 0};
  c.FExit = {100 * std::cos(1.5 * pi + half), 100 * std::sin(1.5 * pi + half), 0};
  EXPECT_NEAR(JanbuCorrectionFactor(c, 1000), 1.043, 1e-6);
  EXPECT_NE(c.FEntryAngle, 0.0f);  // computed on the way

  // An exit at the centre's height on the right: its angle reads 0, the arc still spans 120 degrees.
  TSlipCircle w;
  w.FRadius = 100;
  w.FEntry = {100 * std::cos(4 * pi / 3), 100 * std::sin(4 * pi / 3), 0};
  w.FExit = {100, 0, 0};
  const double r = 0.5 / std::sqrt(3.0);  // arc height over chord
  EXPECT_NEAR(JanbuCorrectionFactor(w, 1000), 1 + 0.5 * (r - 1.4 * r * r), 1e-6);
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// The Bishop and Janbu iteration on prepared step values.
struct TSteps {
  std::vector<double> values;  // answered in order; NaN means "driving sum too small"
  std::size_t next = 0;
  bool operator()(double, double& g) {
    const double v = next < values.size() ? values[next] : values.back();
    ++next;
    if (std::isnan(v)) return false;
    g = v;
    return true;
  }
};

TEST(FosIteration, TrendTestAndConvergence) {
  const double nan = std::nan("");
  struct Case {
    const char* name;
    std::vector<double> steps;
    bool ok;
    double result;
  } cases[] = {
      {"trend passes, then converges", {1.40, 1.30, 1.32, 1.318}, true, 1.318},
      {"trend fails", {1.40, 1.30, 1.45, 1.45}, false, 0},
      {"equal steps have converged", {1.185, 1.185, 1.185}, true, 1.185},
      {"equal failure values do not", {nan, nan, nan}, false, 0},
      {"driving sum vanishes while iterating", {1.40, 1.30, 1.32, nan}, false, 0},
  };
  for (const Case& c : cases) {
    double result = 0, lastF = 0;
    const bool ok = IterateFos(1.0, 0.005, 500.0, TSteps{c.steps}, result, lastF);
    EXPECT_EQ(ok, c.ok) << c.name;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(result, c.result) << c.name;
    }
  }
}

TEST(FosIteration, StepsAreCapped) {
  // g(F) = 2 / F^0.999 creeps towards its fixed point far too slowly: after the
  // trend steps the iteration stops at its cap and the circle gets no value.
  std::int32_t calls = 0;
  const auto step = [&](double F, double& g) {
    ++calls;
    g = 2.0 / std::pow(F, 0.999);
    return true;
  };
  double result = 0, lastF = 0;
  EXPECT_FALSE(IterateFos(1.0, 0.005, 500.0, step, result, lastF));
  EXPECT_EQ(calls, 3 + MaxFosIterations);
}

// Where the iteration fails, the same equation bracketed: the root nearest to
// the iteration's start that the method accepts, closed in on to the last
// bits, whatever the tolerance.
TEST(FosIteration, NearestAcceptedRoot) {
  const double nan = std::nan("");
  const auto any = [](double) { return true; };
  struct Case {
    const char* name;
    double lo, near;
    std::function<double(double)> h;
    std::function<bool(double)> accept;
    bool found;
    double root;
  } cases[] = {
      {"one root", 0.0, 1.0, [](double F) { return 2 - F; }, any, true, 2.0},
      {"one root above the range's floor", 1.2, 5.0, [](double F) { return 1.5 - F; }, any, true, 1.5},
      {"the root nearer the start, above", 0.0, 8.0, [](double F) { return (F - 1) * (F - 10); }, any, true, 10.0},
      {"the root nearer the start, below", 0.0, 2.0, [](double F) { return (F - 1) * (F - 10); }, any, true, 1.0},
      {"the nearer root refused", 0.0, 8.0, [](double F) { return (F - 1) * (F - 10); },
       [](double F) { return F < 5; }, true, 1.0},
      {"no change of sign", 0.0, 1.0, [](double F) { return 1 + F; }, any, false, 0.0},
      {"no change of sign taken across no number", 0.0, 1.0,
       [nan](double F) { return F > 2 && F < 3 ? nan : 2.5 - F; }, any, false, 0.0},
      {"a sum that is zero throughout", 0.0, 1.0, [](double) { return 0.0; }, any, false, 0.0},
      {"a change of sign at a step", 0.0, 1.0, [](double F) { return F < 1 ? 1.0 : F > 1 ? -1.0 : 0.0; }, any,
       true, 1.0},
  };
  for (const Case& c : cases) {
    double root = 0.0;
    const bool found = NearestAcceptedRoot(
        c.lo, MaxCredibleFos, c.near,
        [&](double F, double& h) {
          h = c.h(F);
          return std::isfinite(h);
        },
        c.accept, root);
    EXPECT_EQ(found, c.found) << c.name;
    if (c.found) {
      EXPECT_NEAR(root, c.root, 4e-15 * c.root) << c.name;
    }
  }
}

}  // namespace
}  // namespace orv

// Slicing of circles and the four methods of slices, checked against values
// worked from the formulas by hand (or by a plain loop in the test).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tests/analysis/analysis_fixtures.h"
#include "tests/support/result_lines.h"

namespace orv {
namespace {

using test::TCircleRun;
using test::TM;

constexpr double Rad = 0.017453292519943295;

// --- Slicing ---------------------------------------------------------------------

// Flat ground at y = 10 with a vertex at x = 45, one soil below it, MapScale
// 1000 (drawing units are metres). The circle about (50, 20) through (40, 10)
// and (60, 10) gives the break points 40, 45 and 60. A load on the left half
// (its end vertex at x = 45) makes the mass slide.
TSectionData FlatSection() {
  TSectionData s;
  s.MapScale = 1000;
  s.SurfacePoints = {{0, 10, 0}, {45, 10, 0}, {100, 10, 0}};
  s.Profiles.push_back({1, {{0, 10, 0}, {45, 10, 0}, {100, 10, 0}, {100, -50, 0}, {0, -50, 0}}});
  s.FSoils = {test::Soil("18", "20", "30", "10")};
  s.Loads.push_back({{{30, 10, 0}, {45, 10, 0}}, 50.0, 0});
  return s;
}
const TM FlatCentre{50, 20};
const double FlatRadius = std::sqrt(200.0);

std::vector<double> RightEdges(const TAnalysis& a) {
  std::vector<double> e;
  for (const auto& f : a.Result().Critical.Slices) e.push_back(f.Slice.FBaseMid.x * 2 - (e.empty() ? 40.0 : e.back()));
  return e;
}

TEST(SliceValues, SlicesPerIntervalRoundHalvesToEven) {
  struct Case {
    std::int32_t n;
    std::vector<double> edges;
  } cases[] = {
      // Shares 5 and 15 of 20.
      {20, {41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60}},
      // Shares 2.5 and 7.5: 2 and 8.
      {10, {42.5, 45, 46.875, 48.75, 50.625, 52.5, 54.375, 56.25, 58.125, 60}},
      // Shares 0.5 and 1.5: 0 (one slice up to the break) and 2.
      {2, {45, 52.5, 60}},
  };
  for (const Case& c : cases) {
    TCircleRun run(FlatSection(), mtOrdinary);
    run.analysis.Params.FNumSlices = c.n;
    run.Run(FlatCentre, FlatRadius);
    ASSERT_TRUE(run.analysis.LastRun().MinimumFos.has_value()) << c.n;
    const auto edges = RightEdges(run.analysis);
    ASSERT_EQ(edges.size(), c.edges.size()) << c.n;
    for (std::size_t i = 0; i < edges.size(); ++i) EXPECT_NEAR(edges[i], c.edges[i], 1e-6) << c.n << " " << i;
  }
}

// The slice values the slicer fills in for one slice of the flat section.
TEST(SliceValues, SliceGeometryAndFactoredStrength) {
  TCircleRun run(FlatSection(), mtOrdinary);
  run.analysis.Params.FNumSlices = 20;
  run.analysis.Params.FPhiFactor = 0.5f;
  run.analysis.Params.FCFactor = 0.8f;
  run.Run(FlatCentre, FlatRadius);
  ASSERT_EQ(run.analysis.Result().Critical.Slices.size(), 20u);
  // Slice 3 (from x = 42 to 43): base corners on the circle.
  const TSlice& s = run.analysis.Result().Critical.Slices[2].Slice;
  const auto baseY = [](double x) { return 20 - std::sqrt(200 - (x - 50) * (x - 50)); };
  const double yl = baseY(42), yr = baseY(43);
  EXPECT_EQ(s.FNumber, 2);
  EXPECT_FLOAT_EQ(s.FWidth, 1.0f);
  EXPECT_NEAR(s.FBaseLength, std::hypot(1.0, yr - yl), 1e-5);
  EXPECT_NEAR(s.FHeight, 10 - (yl + yr) / 2, 1e-5);
  // The base descends to the right: positive for movement to the right.
  EXPECT_NEAR(s.FAlpha, std::atan(yl - yr) / Rad, 1e-4);
  EXPECT_NEAR(s.FWeight, 18 * (10 - (yl + yr) / 2), 1e-3);  // trapezoid
  EXPECT_FLOAT_EQ(s.FLoad, 50.0f);
  EXPECT_FLOAT_EQ(s.FPhi, 15.0f);      // the angle times the factor
  EXPECT_FLOAT_EQ(s.FCohesion, 8.0f);
  EXPECT_EQ(s.FMaterial, 1);
  // The centroid height is the vertex mean above the base midpoint.
  EXPECT_NEAR(s.FCentroidHeight, (10 + 10 + yl + yr) / 4 - (yl + yr) / 2, 1e-5);
  // A slice near the exit rises to the right: negative.
  EXPECT_LT(run.analysis.Result().Critical.Slices[18].Slice.FAlpha, 0.0f);

  // Movement to the left turns the signs (the load on the right half now).
  TSectionData mirrored = FlatSection();
  mirrored.Loads[0].Points = {{45, 10, 0}, {70, 10, 0}};
  TCircleRun left(mirrored, mtOrdinary);
  left.analysis.Params.FDirection = 1;
  left.Run(FlatCentre, FlatRadius);
  ASSERT_EQ(left.analysis.Result().Critical.Slices.size(), 20u);
  EXPECT_NEAR(left.analysis.Result().Critical.Slices[2].Slice.FAlpha, -std::atan(yl - yr) / Rad, 1e-4);
  EXPECT_GT(left.analysis.Result().Critical.Slices[18].Slice.FAlpha, 0.0f);
}

// A water line that rises out of the ground inside the slip zone: where it
// crosses the circle and where it crosses the ground become slice boundaries;
// slices under it carry pore force, slices whose top it overtops carry ponded
// water. Water: (30, 6) to (50, 12), level at 12 beyond.
TEST(SliceValues, WaterBreakPointsPoreForceAndPondedWater) {
  TSectionData s = FlatSection();
  s.WaterLine = {{30, 6, 0}, {50, 12, 0}, {100, 12, 0}};
  s.WaterPolygon = BuildWaterPolygon(s.SurfacePoints, s.WaterLine);
  TCircleRun run(s, mtBishop);
  run.analysis.Params.FNumSlices = 20;
  run.Run(FlatCentre, FlatRadius);
  ASSERT_TRUE(run.analysis.LastRun().MinimumFos.has_value());
  const auto waterY = [](double x) { return x <= 50 ? 6 + 0.3 * (x - 30) : 12.0; };
  // The rising water segment meets the circle between x = 40 and 45.
  double lo = 40, hi = 45;
  for (int i = 0; i < 100; ++i) {
    const double m = (lo + hi) / 2;
    (waterY(m) < 20 - std::sqrt(200 - (m - 50) * (m - 50)) ? lo : hi) = m;
  }
  const auto edges = RightEdges(run.analysis);
  const auto has = [&](double x) {
    return std::any_of(edges.begin(), edges.end(), [&](double e) { return std::fabs(e - x) < 1e-6; });
  };
  EXPECT_TRUE(has(lo));
  EXPECT_TRUE(has(40 + 10.0 / 3));  // the water leaves the ground at y = 10
  EXPECT_TRUE(has(45));
  const double theta = std::atan(0.3);
  int ponded = 0, wet = 0;
  for (const auto& f : run.analysis.Result().Critical.Slices) {
    const TSlice& sl = f.Slice;
    const double top = waterY(sl.FTopMid.x) - sl.FTopMid.y;
    if (top > 1e-9) {
      ++ponded;
      EXPECT_NEAR(sl.FPondedForce, top * sl.FWidth * 9.81, 1e-3) << f.Number;
    } else {
      EXPECT_EQ(sl.FPondedForce, 0.0f) << f.Number;
    }
    const double hw = waterY(sl.FBaseMid.x) - sl.FBaseMid.y;
    if (hw > 0) {
      ++wet;
      const double c = sl.FBaseMid.x <= 50 ? std::cos(theta) : 1.0;
      EXPECT_NEAR(sl.FPressureHead, hw, 1e-4) << f.Number;
      EXPECT_NEAR(sl.FPoreForce, 9.81 * sl.FBaseLength * sl.FPressureHead * c * c, 1e-3) << f.Number;
    } else {
      EXPECT_EQ(sl.FPoreForce, 0.0f) << f.Number;
    }
  }
  EXPECT_GT(ponded, 5);
  EXPECT_GT(wet, 10);
}

TEST(SliceValues, MinimumDepth) {
  // The shallowest slices are the end ones: the first slice's midpoints lie
  // half its right edge's depth apart.
  const double firstHeight = (10 - (20 - std::sqrt(200 - 81.0))) / 2;
  struct Case {
    float depth;
    bool kept;
  } cases[] = {{-1.0f, true}, {0.0f, true}, {static_cast<float>(firstHeight) - 0.01f, true},
               {static_cast<float>(firstHeight) + 0.01f, false}};
  for (const Case& c : cases) {
    TCircleRun run(FlatSection(), mtOrdinary);
    run.analysis.Params.FMinDepth = c.depth;
    run.Run(FlatCentre, FlatRadius);
    EXPECT_EQ(run.analysis.LastRun().MinimumFos.has_value(), c.kept) << c.depth;
  }
}

// --- The methods on hand-built circles --------------------------------------------

using TSpec = test::TSliceSpec;
using TBuilt = test::TSynthetic;

// The formulas written out plainly (movement to the left, where the angles
// are read as stored). Ponded water P (the weight of the column over the
// slice) presses normal to the top with Pn = P / cos(top): vertically P,
// sideways P tan(top), pushing back like the load's Q sin(omega).
struct TPlain {
  std::vector<TSpec> s;
  double R, kh, kv;
  static double f(float v) { return static_cast<double>(v); }
  static double Pn(const TSpec& t) { return t.P / std::cos(t.top * Rad); }
  double D(const TSpec& t) const {
    const double a = t.alpha * Rad, w = t.omega * Rad, tt = t.top * Rad;
    return ((1 - kv) * t.W + t.Q * std::cos(w) + Pn(t) * std::cos(tt)) * std::sin(a) -
           (t.Q * std::sin(w) + Pn(t) * std::sin(tt)) * (std::cos(a) - t.h / R) +
           kh * t.W * (std::cos(a) - t.yc / R);
  }
  // Base normal force of the ordinary evaluation: every force resolved normal to the base.
  double OrdinaryN(const TSpec& t) const {
    const double a = t.alpha * Rad, w = t.omega * Rad, tt = t.top * Rad;
    return (1 - kv) * t.W * std::cos(a) - kh * t.W * std::sin(a) + t.Q * std::cos(w - a) +
           Pn(t) * std::cos(tt - a) - t.U;
  }
  double Ordinary() const {
    double S = 0, Dsum = 0;
    for (const TSpec& t : s) {
      const double N = OrdinaryN(t);
      S += t.c * t.l + N * std::tan(t.phi * Rad);
      Dsum += D(t);
    }
    return S / Dsum;
  }
  double Bishop(double F) const {
    double S = 0, Dsum = 0;
    for (const TSpec& t : s) {
      const double a = t.alpha * Rad, w = t.omega * Rad, tp = std::tan(t.phi * Rad);
      const double m = std::cos(a) * (1 + std::tan(a) * tp / F);
      // Vertical balance: the ponded water weighs P on the top.
      const double N = ((1 - kv) * t.W - t.c * t.l * std::sin(a) / F - t.U * std::cos(a) + t.P + t.Q * std::cos(w)) / m;
      S += t.c * t.l + N * tp;
      Dsum += D(t);
    }
    return S / Dsum;
  }
  double Janbu(double F) const {
    double num = 0, den = 0;
    for (const TSpec& t : s) {
      const double a = t.alpha * Rad, w = t.omega * Rad, tt = t.top * Rad, tp = std::tan(t.phi * Rad);
      const double m = std::cos(a) * (1 + std::tan(a) * tp / F);
      const double N = ((1 - kv) * t.W - t.c * t.l * std::sin(a) / F - t.U * std::cos(a) + t.Q * std::cos(w) +
                        t.P) /
                       m;
      num += (N * tp + t.c * t.l) * std::cos(a);
      den += N * std::sin(a) + t.U * std::sin(a) + kh * t.W - t.P * std::tan(tt) - t.Q * std::sin(w);
    }
    return num / den;
  }
  // Fixed point of g from 1.2 x the ordinary FOS (steps converge here).
  template <class G>
  double Iterate(G g) const {
    double F = 1.2 * Ordinary();
    for (int i = 0; i < 200; ++i) {
      const double n = g(F);
      if (std::fabs(n - F) < 1e-10) return n;
      F = n;
    }
    return F;
  }
  double Carter() const {
    double F = Ordinary();
    for (int i = 0; i < 50; ++i) {
      double S1 = 0, S2 = 0;
      for (const TSpec& t : s) {
        const double a = t.alpha * Rad, w = t.omega * Rad, tt = t.top * Rad, tp = std::tan(t.phi * Rad);
        const double T = std::tan(a);
        const double A = t.c * t.l / std::cos(a) +
                         (((1 - kv) - kh * T) * t.W + (T * std::sin(w) + std::cos(w)) * t.Q +
                          (T * std::sin(tt) + std::cos(tt)) * Pn(t) - t.U / std::cos(a)) *
                             tp;
        const double B = ((1 - kv) * T + kh) * t.W + (T * std::cos(w) - std::sin(w)) * t.Q +
                         (T * std::cos(tt) - std::sin(tt)) * Pn(t);
        const double C = T * tp;
        S1 += (A - F * B) / (F + C);
        S2 += (A + B * C) / ((F + C) * (F + C));
      }
      F += S1 / S2;
    }
    return F;
  }
};

double LineFos(const std::vector<std::string>& lines) {
  double fos = 0;
  std::int32_t index = 0;
  if (lines.size() != 1 || !test::ReadResultLine(lines[0], fos, index)) return std::nan("");
  return fos;
}

// Three slices with every load kind at once, and both seismic coefficients.
const std::vector<TSpec> Loaded = {
    // W, alpha, c, phi, l, Q, omega, U, P, top, h, yc
    {420, 38, 12, 28, 3.2, 30, 0, 25, 0, 0, 6.0, 3.1},
    {610, 15, 12, 28, 2.6, 15, 335, 40, 12, 335, 7.5, 3.8},
    {260, -12, 8, 32, 2.5, 0, 0, 30, 20, 345, 4.0, 2.0},
};

TEST(MethodFormulas, FormulasWithLoadsWaterAndSeismicTerms) {
  const float kh = 0.08f, kv = 0.04f;
  const double R = 14.0;
  const TPlain plain{Loaded, R, static_cast<double>(kh), static_cast<double>(kv)};
  struct Case {
    std::int32_t method;
    double want;
  } cases[] = {
      {mtOrdinary, plain.Ordinary()},
      {mtBishop, plain.Iterate([&](double F) { return plain.Bishop(F); })},
      {mtJanbu, plain.Iterate([&](double F) { return plain.Janbu(F); })},
      {mtCarter, plain.Carter()},
  };
  for (const Case& c : cases) {
    TBuilt b(Loaded, R, 1);
    b.analysis.Params.FKh = kh;
    b.analysis.Params.FKv = kv;
    b.analysis.Params.FTolerance = 0.00001f;
    // Written with 3 decimals; the tolerance leaves the last one exact.
    EXPECT_NEAR(LineFos(b.Run(c.method)), c.want, 0.0006) << "method " << c.method;
  }
}

TEST(MethodFormulas, OrdinaryStoresNormalAndResistingForces) {
  TBuilt b(Loaded, 14.0, 1);
  b.analysis.Params.FKh = 0.08f;
  b.analysis.Params.FKv = 0.04f;
  b.OrdinaryFos();
  const TSpec& t = Loaded[1];
  const TPlain plain{Loaded, 14.0, static_cast<double>(0.08f), static_cast<double>(0.04f)};
  // The slice carries a load at 335 degrees and ponded water under a top at 335 degrees.
  const double N = plain.OrdinaryN(t);
  const TSlice& s = b.circle.FSlices[1];
  EXPECT_NEAR(s.FNormalForce, N, 1e-3);
  EXPECT_NEAR(s.FResisting, t.c * t.l + N * std::tan(t.phi * Rad), 1e-3);
}

// The iteration stops once two values differ by less than the tolerance: a
// coarse tolerance gives a result off the fixed point, in the direction the
// steps came from.
TEST(MethodFormulas, ToleranceEndsTheIteration) {
  const TPlain plain{Loaded, 14.0, 0, 0};
  for (std::int32_t method : {mtBishop, mtJanbu}) {
    const auto g = [&](double F) { return method == mtBishop ? plain.Bishop(F) : plain.Janbu(F); };
    const double tol = static_cast<double>(0.005f);
    double F = 1.2 * plain.Ordinary();
    const double F1 = g(F), F2 = g(F1), F3 = g(F2);
    double cur = F3, next = g(cur);
    if (std::fabs(F3 - F2) >= tol) {
      while (std::fabs(cur - next) >= tol) {
        cur = next;
        next = g(cur);
      }
    } else {
      next = F3;
    }
    TBuilt b(Loaded, 14.0, 1);
    EXPECT_NEAR(LineFos(b.Run(method)), next, 0.0006) << method;
  }
}

TEST(MethodFormulas, JanbuCorrectionFactorByHand) {
  // Entry (-6, -8) and exit (8, -6) on a circle of radius 10 about the origin at
  // MapScale 500: the arc spans 90 degrees.
  TSlipCircle c;
  c.FRadius = 10;
  c.FEntry = {-6, -8, 0};
  c.FExit = {8, -6, 0};
  c.FEntryAngle = static_cast<float>(std::atan2(-8.0, -6.0) + 2 * std::numbers::pi);
  c.FExitAngle = static_cast<float>(std::atan2(-6.0, 8.0) + 2 * std::numbers::pi);
  const double d = (1 - std::cos(std::numbers::pi / 4)) * 500 * 10 * 0.001;
  const double L = std::sqrt(14.0 * 14 + 2 * 2) * 0.5;
  EXPECT_NEAR(JanbuCorrectionFactor(c, 500), 1 + 0.5 * (d / L - 1.4 * (d / L) * (d / L)), 1e-6);
}

// --- Loads on the slice ---------------------------------------------------------

TEST(SliceLoads, PondedWaterUsesTheSliceWidthAndMapScale) {
  TSlice s;
  s.FTopMid = {100, 40, 0};
  s.FWidth = 1.5f;
  const TDoublePointArr water{{0, 60, 0}, {50, 60, 0}, {200, 80, 0}};
  s.ComputeTopWaterForce(&water, 50);
  // The second segment is the one above x = 100: y = 60 + 20 * 50 / 150.
  const double y = 60 + 20.0 * 50 / 150;
  EXPECT_NEAR(s.FPondedForce, (y - 40) * 0.05 * 1.5 * 9.81, 1e-4);
}

// Only the two orientations set an angle: 0 ("Vertical") sets 0, 1 ("Normal to
// boundary") the top angle. Another number (from a damaged file) adds its
// magnitude and leaves the angle as the earlier loads set it.
TEST(SliceLoads, OrientationKinds) {
  TSlice s;
  s.FBaseMid = {5, 0, 0};
  s.FWidth = 2.0f;
  s.FTopAngle = 340.0f;
  const auto load = [](std::int32_t orientation, double magnitude) {
    return TLoadData{{{0, 5, 0}, {10, 5, 0}}, magnitude, orientation};
  };
  struct Case {
    std::vector<TLoadData> loads;
    float load, angle;
  } cases[] = {
      {{load(1, 10)}, 20.0f, 340.0f},
      {{load(0, 10)}, 20.0f, 0.0f},
      {{load(2, 10)}, 20.0f, 0.0f},
      {{load(1, 10), load(2, 5)}, 30.0f, 340.0f},
      {{load(0, 10), load(-1, 5)}, 30.0f, 0.0f},
      {{load(1, 10), load(0, 5)}, 30.0f, 0.0f},
  };
  for (const Case& c : cases) {
    s.FLoad = 0;
    s.FLoadAngle = 0;
    s.ApplyDistributedLoads(c.loads);
    EXPECT_FLOAT_EQ(s.FLoad, c.load);
    EXPECT_FLOAT_EQ(s.FLoadAngle, c.angle) << c.loads.size() << " loads, last " << c.loads.back().FOrientation;
  }
}

}  // namespace
}  // namespace orv

// Trial surfaces checked by hand: the two factors of safety with every force
// term, the random four-vertex surface from known random numbers, the order of
// the eight move directions, and the block line's ground crossing.
#include <cmath>
#include <deque>
#include <numbers>

#include <gtest/gtest.h>

#include "analysis/calculation/trial_surface.h"
#include "tests/analysis/test_surface_util.h"

namespace orv::test {
namespace {

// Hands out the numbers it was given, in order (0.5 once they run out).
class TScriptedRandom final : public IRandomSource {
public:
  explicit TScriptedRandom(std::deque<double> values) : FValues(std::move(values)) {}
  double Next() override {
    ++Draws;
    if (FValues.empty()) return 0.5;
    const double v = FValues.front();
    FValues.pop_front();
    return v;
  }
  void Randomize() override {}
  std::int32_t Draws = 0;

private:
  std::deque<double> FValues;
};

struct TFixture {
  TSurfaceInputs a;
  TSoilTable soils;
  TFixture() {
    a.Section = MetreSection();
    soils.Assign(a.Section.FSoils);
    a.BuildSoilPolygons();
  }
};

struct TSliceTerms {
  double Alpha, W, Q, Omega, P, T, U, C, L, Phi;  // degrees for the angles
};

TSlice SliceOf(const TSliceTerms& t) {
  TSlice slice;
  TSlice* s = &slice;
  s->SetAlpha(t.Alpha);
  s->FWeight = static_cast<float>(t.W);
  s->FLoad = static_cast<float>(t.Q);
  s->FLoadAngle = static_cast<float>(t.Omega);
  s->FPondedForce = static_cast<float>(t.P);
  s->FTopAngle = static_cast<float>(t.T);
  s->FPoreForce = static_cast<float>(t.U);
  s->FCohesion = static_cast<float>(t.C);
  s->FBaseLength = static_cast<float>(t.L);
  s->FPhi = static_cast<float>(t.Phi);
  return slice;
}

double Rad(double deg) { return deg * std::numbers::pi / 180.0; }

// The force balance of one slice: A - F*B over F + C (the slice's share of the sum that vanishes at the FOS).
// It is the horizontal balance (in the direction of movement) with the base normal force taken from the
// vertical one. The slice carries V = (1 - kv) W + Q cos w + Pn cos t downwards and H = kh W - Q sin w - Pn sin t
// along the movement, where Pn = P / cos t is ponded water pressing normal to the top. Then
// A = c l / cos a + (V - H tan a - U / cos a) tan(phi) and B = V tan a + H.
struct TABC {
  double A, B, C;
};
TABC Terms(const TSliceTerms& s, double kh, double kv) {
  const double a = Rad(s.Alpha), w = Rad(s.Omega), t = Rad(s.T), tp = std::tan(Rad(s.Phi));
  const double T = std::tan(a);
  const double Pn = s.P / std::cos(t);
  const double V = (1 - kv) * s.W + s.Q * std::cos(w) + Pn * std::cos(t);
  const double H = kh * s.W - s.Q * std::sin(w) - Pn * std::sin(t);
  TABC r;
  r.A = s.C * s.L / std::cos(a) + (V - H * T - s.U / std::cos(a)) * tp;
  r.B = V * T + H;
  r.C = T * tp;
  return r;
}

// The root of sum (A - F*B) / (F + C) = 0 by bisection in [lo, hi].
double Root(const std::vector<TABC>& terms, double lo, double hi) {
  const auto g = [&](double F) {
    double s = 0;
    for (const TABC& x : terms) s += (x.A - F * x.B) / (F + x.C);
    return s;
  };
  for (int i = 0; i < 200; ++i) {
    const double m = (lo + hi) / 2;
    if ((g(lo) > 0) == (g(m) > 0))
      lo = m;
    else
      hi = m;
  }
  return (lo + hi) / 2;
}

TEST(TrialSurfaceFos, OrdinaryAndIteratedWithEveryForceTerm) {
  TFixture f;
  auto s = SurfaceThrough(f.a, f.soils, ToUnits({{10, 20}, {40, 10}}, 1000));
  const double kh = 0.1, kv = 0.05;
  s->FSection.Params.Kh = static_cast<float>(kh);
  s->FSection.Params.Kv = static_cast<float>(kv);
  s->FSection.Params.Tolerance = 1e-7f;
  const double khF = s->FSection.Params.Kh, kvF = s->FSection.Params.Kv;  // as the surface holds them

  // One slice: the sum vanishes where F = A / B.
  const TSliceTerms one{30, 100, 20, 10, 15, 5, 12, 8, 2, 25};
  s->FSlices.clear();
  s->FSlices.push_back(SliceOf(one));
  const TABC t = Terms(one, khF, kvF);
  EXPECT_NEAR(s->CarterFos(), t.A / t.B, 1e-6);

  // Ordinary: N = (1 - kv) W cos a - kh W sin a - U + Q cos a over ((1 - kv) W + Q) sin a.
  const double a = Rad(30);
  const double N = (1 - kvF) * 100 * std::cos(a) - khF * 100 * std::sin(a) - 12 + 20 * std::cos(a);
  const double ordinary = (8 * 2 + N * std::tan(Rad(25))) / (((1 - kvF) * 100 + 20) * std::sin(a));
  EXPECT_NEAR(s->OrdinaryFos(s->FSlices), ordinary, 1e-5);

  // Three slices, one of them with its base rising against the movement.
  const std::vector<TSliceTerms> three = {
      {40, 80, 0, 0, 0, 0, 5, 10, 3, 30},
      {20, 150, 30, 15, 10, 15, 20, 10, 2.5, 30},
      {-10, 60, 0, 0, 25, 350, 8, 5, 2, 20},
  };
  s->FSlices.clear();
  std::vector<TABC> terms;
  for (const TSliceTerms& x : three) {
    s->FSlices.push_back(SliceOf(x));
    terms.push_back(Terms(x, khF, kvF));
  }
  EXPECT_NEAR(s->CarterFos(), Root(terms, 0.5, 20.0), 1e-6);
}

// The random four-vertex surface from known random numbers r1 (vertex 1), r2
// (entrance and exit angles, vertex 2), r3 (vertex 3) and r4 (vertex 4).
TEST(TrialSurfaceRandom, FourVerticesFromKnownRandomNumbers) {
  TFixture f;
  const TDoublePointArr& ground = f.a.Section.SurfacePoints;  // (0, 20) (20, 20) (40, 10) (70, 10)
  TSurfaceSection sec = TSurfaceSection::From(f.a.Inputs(&f.soils));
  const double r1 = 0.2, r2 = 0.5, r3 = 0.6, r4 = 0.4;
  struct TCase {
    const char* Name;
    std::int32_t Direction;
    bool Limits;
    double Entrance, Exit;  // expected angles (radians)
  };
  const double e = 15 + 30 * r2 * r2;   // entrance limits 15 to 45
  const double x = 45 + 30 * r2 * r2;   // exit limits 45 to 75
  const double free = (r2 - 3) * std::numbers::pi / 12;
  const TCase cases[] = {
      {"dir0_limits", 0, true, Rad(e) + std::numbers::pi, Rad(x)},
      {"dir1_limits", 1, true, 2 * std::numbers::pi - Rad(e), Rad(x)},
      {"dir0_free", 0, false, free, r3 * static_cast<float>(free) + std::numbers::pi / 2},
  };
  for (const TCase& c : cases) {
    TScriptedRandom random({r1, r2, r3, r4});
    sec.Params.Direction = c.Direction;
    auto s = TTrialSurface::CreateRandom(4, 10, ground, true, sec, 15, 45, 45, 75, c.Limits, c.Limits, nullptr, random);
    EXPECT_EQ(random.Draws, 4) << c.Name;
    EXPECT_FLOAT_EQ(s->FEntranceAngle, static_cast<float>(c.Entrance)) << c.Name;
    EXPECT_FLOAT_EQ(s->FExitAngle, static_cast<float>(c.Exit)) << c.Name;
    EXPECT_EQ(s->FMinFos, 500.0f) << c.Name;

    // Ends on the ground: x = 0 + 70 r1 / 2 = 7 and x = 70 - 70 r4 / 2 = 56.
    const TDoublePoint v1 = s->FVertices.Get(1).FPos, v4 = s->FVertices.Get(4).FPos;
    EXPECT_NEAR(v1.x, 7.0, 1e-5) << c.Name;
    EXPECT_NEAR(v1.y, 20.0, 1e-9) << c.Name;
    EXPECT_NEAR(v4.x, 56.0, 1e-5) << c.Name;
    EXPECT_NEAR(v4.y, 10.0, 1e-9) << c.Name;

    // Line 1 from vertex 1, line 2 from vertex 4, each towards a point 50 units
    // away. The crossing is the geometry kit's, whose line slopes keep 5 decimals.
    const double tanE = std::tan(static_cast<double>(s->FEntranceAngle));
    const double tanX = std::tan(static_cast<double>(s->FExitAngle));
    const double m1 = c.Direction == 0 ? -tanX : tanE;  // y change per unit x along line 1
    const double m4 = c.Direction == 0 ? tanE : tanX;   // along line 2
    // Crossing: y1 + m1 (X - x1) = y4 + m4 (X - x4).
    const double X = (v4.y - v1.y + m1 * v1.x - m4 * v4.x) / (m1 - m4);
    const double x2 = v1.x + (X - v1.x) * r2;
    const double x3 = v4.x - (v4.x - X) * r3;
    const TDoublePoint v2 = s->FVertices.Get(2).FPos, v3 = s->FVertices.Get(3).FPos;
    EXPECT_NEAR(v2.x, x2, 1e-3) << c.Name;
    EXPECT_NEAR(v2.y, v1.y + m1 * (x2 - v1.x), 1e-3) << c.Name;
    EXPECT_NEAR(v3.x, x3, 1e-3) << c.Name;
    EXPECT_NEAR(v3.y, v4.y + m4 * (x3 - v4.x), 1e-3) << c.Name;
    for (std::int32_t i = 1; i <= 4; ++i) {
      EXPECT_EQ(s->FVertices.Get(i).FPrevPos.x, s->FVertices.Get(i).FPos.x) << c.Name;
      EXPECT_EQ(s->FVertices.Get(i).FPrevPos.y, s->FVertices.Get(i).FPos.y) << c.Name;
    }
    // Steps: x extent / 6 and y extent / 4.
    EXPECT_NEAR(s->FStepLimit, (v4.x - v1.x) / 6, 1e-9) << c.Name;
  }
}

// The eight tries move the vertex by (x, y) multiples (1, 1), (-1, 1), (1, -1),
// (-1, -1), (0, 1), (0, -1), (1, 0), (-1, 0) of its steps, two numbers a try.
TEST(TrialSurfaceRandom, TriesFollowTheEightDirectionsInOrder) {
  TFixture f;
  struct TCase {
    std::int32_t Try;   // the first try whose x move is 0 (4 or 5)
    double V;           // its vertical random number
  };
  for (const TCase c : {TCase{4, 0.2}, TCase{5, 0.55}}) {
    auto s = SurfaceThrough(f.a, f.soils, ToUnits({{10, 20}, {22, 12}, {40, 8}, {62, 10}}, 1000));
    s->FAnyShape = true;
    s->InitSteps();
    TSurfacePoint& v = s->FVertices.Get(2);
    v.FStepX = 1000.0;  // any x move breaks the x order
    v.FStepY = 2.0;
    v.FPrevPos = TDoublePoint{21.0, 13.0, 0.0};
    s->FMinFos = 500.0f;
    // Tries 0 to 3 break the x order. Try 4 (0, +1) is kept in the first case;
    // in the second it moves the vertex 20 m down, out of the soil, and try 5
    // (0, -1) is kept.
    std::deque<double> r;
    for (std::int32_t i = 0; i < 4; ++i) {
      r.push_back(0.99);  // u - 0.5 = 0.49: x moves 490
      r.push_back(0.5);
    }
    if (c.Try == 5) {
      r.push_back(0.5);
      r.push_back(0.0);  // v - 0.5 = -0.5: 20 m down with the step below
    }
    r.push_back(0.5);
    r.push_back(c.V);
    TScriptedRandom random(r);
    if (c.Try == 5) v.FStepY = 40.0;
    const double y0 = v.FPos.y, stepY = v.FStepY;
    s->PerturbVertex(f.a.Section.SurfacePoints, f.a.Section.Loads, 2, random);
    const double dy = stepY * (c.Try == 4 ? 1 : -1) * (c.V - 0.5);
    ASSERT_LT(s->FMinFos, 500.0f) << c.Try;
    EXPECT_EQ(random.Draws, 2 * (c.Try + 1)) << c.Try;
    const TSurfacePoint& after = s->FVertices.Get(2);
    EXPECT_DOUBLE_EQ(after.FPos.x, 22.0) << c.Try;
    EXPECT_DOUBLE_EQ(after.FPos.y, y0 + dy) << c.Try;
    EXPECT_DOUBLE_EQ(after.FStepX, 1000.0 + 1.0) << c.Try;          // |22 - 21|
    EXPECT_DOUBLE_EQ(after.FStepY, stepY + std::fabs(y0 + dy - 13.0)) << c.Try;
    EXPECT_DOUBLE_EQ(after.FPrevPos.x, 22.0) << c.Try;
    EXPECT_DOUBLE_EQ(after.FPrevPos.y, y0) << c.Try;
  }
}

// Break points at the vertices and under the ground's vertices; shares of
// 7 slices over 50 m truncated: 1.4, 1.4, 1.4 and 2.8 give 1, 1, 1 and 2.
TEST(TrialSurfaceSlicing, BreakPointsAndTruncatedSharesByHand) {
  TFixture f;  // ground (0, 20) (20, 20) (40, 10) (70, 10), one soil
  f.a.Params.FNumSlices = 7;
  for (const std::int32_t direction : {0, 1}) {
    f.a.Params.FDirection = direction;
    auto s = SurfaceThrough(f.a, f.soils, ToUnits({{10, 20}, {30, 5}, {60, 10}}, 1000));
    s->MakeSlices(f.a.Section.SurfacePoints, f.a.Section.Loads);
    struct TExpected {
      double X, TopY, BaseY;
    };
    const TExpected expected[] = {
        {20, 20, 12.5}, {30, 15, 5}, {40, 10, 5 + 10.0 / 6}, {50, 10, 5 + 20.0 / 6}, {60, 10, 10},
    };
    ASSERT_EQ(s->FSlices.size(), std::size(expected)) << direction;
    TDoublePoint prevTop{10, 20, 0}, prevBase{10, 20, 0};
    for (std::size_t k = 0; k < std::size(expected); ++k) {
      const TSlice& sl = s->FSlices[k];
      const TExpected& e = expected[k];
      EXPECT_EQ(sl.FNumber, static_cast<std::int32_t>(k)) << k;
      EXPECT_NEAR(sl.FWidth, e.X - prevTop.x, 1e-5) << k;
      EXPECT_NEAR(sl.FBaseMid.x, (prevBase.x + e.X) / 2, 1e-9) << k;
      EXPECT_NEAR(sl.FBaseMid.y, (prevBase.y + e.BaseY) / 2, 1e-9) << k;
      EXPECT_NEAR(sl.FTopMid.y, (prevTop.y + e.TopY) / 2, 1e-9) << k;
      const double run = e.X - prevBase.x, rise = e.BaseY - prevBase.y;
      EXPECT_NEAR(sl.FBaseLength, std::hypot(run, rise), 1e-4) << k;
      // Positive where the base descends in the direction of movement.
      const double descentRight = std::atan2(-rise, run) * 180 / std::numbers::pi;
      EXPECT_NEAR(sl.FAlpha, direction == 0 ? descentRight : -descentRight, 1e-4) << direction << " " << k;
      // Top angle against the movement: 360 - a for direction 0, a for direction 1.
      double a = std::atan2(e.TopY - prevTop.y, e.X - prevTop.x) * 180 / std::numbers::pi;
      if (a < 0) a += 360;
      EXPECT_NEAR(sl.FTopAngle, direction == 0 ? 360 - a : a, 1e-3) << direction << " " << k;
      EXPECT_EQ(sl.FPhi, 30.0f);
      EXPECT_EQ(sl.FCohesion, 10.0f);
      prevTop = TDoublePoint{e.X, e.TopY, 0};
      prevBase = TDoublePoint{e.X, e.BaseY, 0};
    }
  }
}

}  // namespace
}  // namespace orv::test

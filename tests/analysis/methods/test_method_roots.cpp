// Every method answers where its own equation has a root. Over every circle
// of grid searches on a table of sections, each method's equation is worked
// out here from the slices alone (written anew from the forces on a slice,
// not with the methods' code) and scanned densely over the range of F where
// every base denominator is positive: where it changes sign, the circle has a
// factor of safety, and the method must give one; where the method gives one,
// its equation must hold there to the method's tolerance. An iteration that
// oscillates about its root, creeps beyond its step cap or is thrown past a
// pole lost such circles, and a search then missed its critical circle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/searches/circular_search.h"
#include "tests/analysis/analysis_fixtures.h"
#include "tools/slopecalc/slopecalc.h"

namespace orv {
namespace {

using test::TM;

constexpr double Pi = std::numbers::pi;

// --- The equations, from the slices ------------------------------------------

// The forces on one slice and its geometry. The sideways parts of a load and
// of ponded water are read against the movement (`mirror`); ponded water
// presses normal to the top with P / cos t.
struct TForces {
  double W, Q, sw, cw, U, P, Pn, st, ct, sa, ca, T, c, tphi, l, b, h, yc;
};

std::vector<TForces> ForcesOf(const TSliceList& slices, double mirror, double mapScale) {
  std::vector<TForces> out;
  for (const TSlice& s : slices) {
    TForces f{};
    const double w = s.FLoadAngle * Pi / 180, t = s.FTopAngle * Pi / 180;
    f.W = s.FWeight;
    f.Q = s.FLoad;
    f.sw = mirror * std::sin(w);
    f.cw = std::cos(w);
    f.U = s.FPoreForce;
    f.P = s.FPondedForce;
    f.st = mirror * std::sin(t);
    f.ct = std::cos(t);
    f.Pn = f.P != 0 && f.ct > 0 ? f.P / f.ct : 0.0;
    f.sa = s.FSinAlpha;
    f.ca = s.FCosAlpha;
    f.T = f.sa / f.ca;
    f.c = s.FCohesion;
    f.tphi = std::tan(s.FPhi * Pi / 180);
    f.l = s.FBaseLength;
    f.b = s.FWidth;
    f.h = s.FHeight;
    f.yc = s.FCentroidHeight * mapScale / 1000;
    out.push_back(f);
  }
  return out;
}

struct TCoefficients {
  double kh, kv, R, tolerance;
};

// Above this every m_alpha = cos a (1 + tan a tan(phi) / F) is positive.
double MalphaFloor(const std::vector<TForces>& slices) {
  double lo = 0;
  for (const TForces& f : slices) lo = std::max(lo, -f.T * f.tphi);
  return lo;
}

// The base normal force of Bishop's and Janbu's steps, from the vertical
// balance with level side forces.
double VerticalNormal(const TForces& f, const TCoefficients& k, double F) {
  const double malpha = f.ca + f.sa * f.tphi / F;
  return ((1 - k.kv) * f.W - f.c * f.l * f.sa / F - f.U * f.ca + f.Q * f.cw + f.P) / malpha;
}

// Simplified Janbu: the horizontal balance of the whole mass gives F again.
std::optional<double> JanbuStep(const std::vector<TForces>& slices, const TCoefficients& k, double F) {
  double resisting = 0, driving = 0;
  for (const TForces& f : slices) {
    const double N = VerticalNormal(f, k, F);
    resisting += (N * f.tphi + f.c * f.l) * f.ca;
    driving += (N + f.U) * f.sa + k.kh * f.W - f.Pn * f.st - f.Q * f.sw;
  }
  if (!(driving > 0)) return std::nullopt;
  return resisting / driving;
}

// Simplified Bishop: moments about the centre give F again.
std::optional<double> BishopStep(const std::vector<TForces>& slices, const TCoefficients& k, double F) {
  double resisting = 0, driving = 0;
  for (const TForces& f : slices) {
    resisting += f.c * f.l + VerticalNormal(f, k, F) * f.tphi;
    driving += ((1 - k.kv) * f.W + f.Q * f.cw + f.Pn * f.ct) * f.sa - (f.Q * f.sw + f.Pn * f.st) * (f.ca - f.h / k.R) +
               k.kh * f.W * (f.ca - f.yc / k.R);
  }
  if (!(driving > 0)) return std::nullopt;
  return resisting / driving;
}

// Carter's method: the horizontal balance slice by slice, sum (A - F B) / (F + C)
// = 0; answered with the Newton step it gives.
struct TCarterSums {
  double S1, S2;
};
TCarterSums CarterSums(const std::vector<TForces>& slices, const TCoefficients& k, double F) {
  TCarterSums s{0, 0};
  for (const TForces& f : slices) {
    const double A = f.c * f.l / f.ca + (((1 - k.kv) - k.kh * f.T) * f.W + (f.T * f.sw + f.cw) * f.Q +
                                         (f.T * f.st + f.ct) * f.Pn - f.U / f.ca) * f.tphi;
    const double B = ((1 - k.kv) * f.T + k.kh) * f.W + (f.T * f.cw - f.sw) * f.Q + (f.T * f.ct - f.st) * f.Pn;
    const double C = f.T * f.tphi;
    s.S1 += (A - F * B) / (F + C);
    s.S2 += (A + B * C) / ((F + C) * (F + C));
  }
  return s;
}

// Every root of `h` in (lo, hi), from a scan at `perDecade` points a decade
// of the distance from lo (from 10^-nearest of it, or of 1) and bisection.
// `h` answers nothing where it is undefined; no root is taken across such a
// point.
std::vector<double> Roots(double lo, double hi, const std::function<std::optional<double>(double)>& h,
                          int perDecade = 12, int nearest = 6, int bisections = 40) {
  std::vector<double> roots;
  std::optional<double> previous;
  double xPrevious = 0;
  const double scale = std::max(1.0, lo);
  for (int k = -nearest * perDecade;; ++k) {
    const double x = std::min(lo + scale * std::pow(10.0, static_cast<double>(k) / perDecade), hi);
    const std::optional<double> v = h(x);
    if (v && previous && (*v > 0) != (*previous > 0)) {
      double a = xPrevious, b = x;
      const bool aPositive = *previous > 0;
      for (int i = 0; i < bisections; ++i) {
        const double m = 0.5 * (a + b);
        const std::optional<double> vm = h(m);
        if (!vm) break;
        ((*vm > 0) == aPositive ? a : b) = m;
      }
      roots.push_back(0.5 * (a + b));
    }
    previous = v;
    xPrevious = x;
    if (x >= hi) break;
  }
  return roots;
}

// --- Morgenstern-Price -------------------------------------------------------

// A slice in the order the side forces are carried (from where the movement
// starts): its forces, the interslice function at its far and its near side,
// the force resisting along its base without side forces A and the one
// driving along it B (it is in balance with side forces E, far, and E', near,
// when Phi E = Phi' E' + F B - A), and the moment about its base midpoint of
// the forces other than the side forces.
struct TMpSlice {
  TForces f;
  double fFar, fNear;
  double A, B, M;
};

// `backwards`: the list runs against that order (slices are numbered as cut,
// left to right; the critical circle's list is shown in the carrying order).
std::vector<TMpSlice> MpSlices(const TSlipCircle& c, const std::vector<TForces>& forces, const TCoefficients& k,
                               bool backwards, std::int32_t function, double mapScale) {
  const double xL = c.FEntry.x * mapScale / 1000, xR = c.FExit.x * mapScale / 1000;
  const auto side = [&](double x) { return function == 1 ? 1.0 : std::sin(Pi * (x - xL) / (xR - xL)); };
  std::vector<TMpSlice> out;
  double x = xR;
  for (std::size_t i = 0; i < forces.size(); ++i) {
    const TForces& f = forces[backwards ? forces.size() - 1 - i : i];
    TMpSlice s{f, 0, side(x), 0, 0, 0};
    x -= f.b;
    s.fFar = side(x);
    const double Wv = (1 - k.kv) * f.W;
    const double N0 = f.Pn * (f.ct * f.ca + f.st * f.sa) + Wv * f.ca - k.kh * f.W * f.sa - f.U +
                      f.Q * (f.cw * f.ca + f.sw * f.sa);
    s.A = N0 * f.tphi + f.c * f.l;
    s.B = Wv * f.sa + k.kh * f.W * f.ca - f.Q * (f.sw * f.ca - f.cw * f.sa) - f.Pn * (f.st * f.ca - f.ct * f.sa);
    // The seismic force at the centroid, the sideways parts of the load and
    // of ponded water at the top, pushing back.
    s.M = k.kh * f.W * f.h - 2 * f.Q * f.sw * f.h - 2 * f.Pn * f.st * f.h;
    out.push_back(s);
  }
  return out;
}

// The slices at one lambda: each coefficient as a + b F at the slice's far
// and near side, and what the balances read of the slice.
struct TMpRow {
  double aFar, bFar, aNear, bNear, A, B, M, bT, bfFar, bfNear;
};
struct TMpRowsAtLambda {
  double Lambda;
  std::vector<TMpRow> Rows;
};

TMpRowsAtLambda RowsAtLambda(const std::vector<TMpSlice>& slices, double lambda) {
  TMpRowsAtLambda out{lambda, {}};
  for (const TMpSlice& s : slices) {
    const TForces& f = s.f;
    const double lf = lambda * s.fFar, ln = lambda * s.fNear;
    out.Rows.push_back({(f.sa - lf * f.ca) * f.tphi, f.ca + lf * f.sa, (f.sa - ln * f.ca) * f.tphi, f.ca + ln * f.sa,
                        s.A, s.B, s.M, f.b * f.T, f.b * s.fFar, f.b * s.fNear});
  }
  return out;
}

// Whether every coefficient is positive at F.
bool MpAdmissible(const TMpRowsAtLambda& at, double F) {
  for (std::size_t j = 0; j < at.Rows.size(); ++j) {
    const TMpRow& r = at.Rows[j];
    if (!(r.aFar + r.bFar * F > 0) || (j > 0 && !(r.aNear + r.bNear * F > 0))) return false;
  }
  return F > 0;
}

// The side forces carried from the first slice to the last: what is left
// beyond the last (zero at a force balance), and the moment balance there,
// the lambda at which the slices' moments about their base midpoints vanish
// less lambda, scaled by its denominator (num - lambda den).
struct TMpBalance {
  double LeftOver, Moment, Lambda;
};
TMpBalance MpBalance(const TMpRowsAtLambda& at, double F) {
  double before = 0, num = 0, den = 0;
  TMpBalance out{0, 0, 0};
  const TMpRow* r = at.Rows.data();
  for (std::size_t j = 0, n = at.Rows.size(); j < n; ++j) {
    double E = ((r[j].aNear + r[j].bNear * F) * before + F * r[j].B - r[j].A) / (r[j].aFar + r[j].bFar * F);
    if (j + 1 == n) {
      out.LeftOver = E;
      E = 0;
    }
    num += r[j].bT * (E + before) + r[j].M;
    den += r[j].bfFar * E + r[j].bfNear * before;
    before = E;
  }
  out.Moment = num - at.Lambda * den;
  out.Lambda = num / den;
  return out;
}

// The left-over side force at F where every coefficient is positive.
std::optional<double> LeftOver(const TMpRowsAtLambda& at, double F) {
  if (!MpAdmissible(at, F)) return std::nullopt;
  const double r = MpBalance(at, F).LeftOver;
  return std::isfinite(r) ? std::optional<double>(r) : std::nullopt;
}

// The range of F (up to 1e6) where every coefficient is positive.
bool MpRange(const TMpRowsAtLambda& at, double& lo, double& hi) {
  lo = 0;
  hi = MaxCredibleFos;
  const auto limit = [&](double a, double b) {
    if (b > 0) lo = std::max(lo, -a / b);
    if (b < 0) hi = std::min(hi, -a / b);
    return b != 0 || a > 0;
  };
  for (std::size_t j = 0; j < at.Rows.size(); ++j) {
    if (!limit(at.Rows[j].aFar, at.Rows[j].bFar)) return false;
    if (j > 0 && !limit(at.Rows[j].aNear, at.Rows[j].bNear)) return false;
  }
  return lo < hi;
}

// Every F balancing the forces at lambda, each with its moment balance.
std::vector<std::pair<double, double>> MpForceRoots(const std::vector<TMpSlice>& slices, double lambda) {
  const TMpRowsAtLambda at = RowsAtLambda(slices, lambda);
  double lo = 0, hi = 0;
  std::vector<std::pair<double, double>> out;
  if (!MpRange(at, lo, hi)) return out;
  // Inside the range every coefficient is positive.
  const auto leftOver = [&](double F) -> std::optional<double> {
    const double r = MpBalance(at, F).LeftOver;
    return std::isfinite(r) ? std::optional<double>(r) : std::nullopt;
  };
  for (const double F : Roots(lo, std::min(hi * (1 - 1e-12), 1e4), leftOver, 5, 3, 25)) {
    const double m = MpBalance(at, F).Moment;
    if (std::isfinite(m)) out.push_back({F, m});
  }
  return out;
}

// The F balancing the forces at lambda between `from` and `to`, where the
// force residual changes sign between them, by bisection; with its moment
// balance.
std::optional<std::pair<double, double>> MpForceRootBetween(const std::vector<TMpSlice>& slices, double lambda,
                                                            double from, double to) {
  const TMpRowsAtLambda at = RowsAtLambda(slices, lambda);
  std::optional<double> a = LeftOver(at, from), b = LeftOver(at, to);
  if (!a || !b || (*a > 0) == (*b > 0)) return std::nullopt;
  for (int i = 0; i < 25; ++i) {
    const double mid = 0.5 * (from + to);
    const std::optional<double> m = LeftOver(at, mid);
    if (!m) return std::nullopt;
    ((*m > 0) == (*a > 0) ? from : to) = mid;
  }
  const double F = 0.5 * (from + to);
  return std::make_pair(F, MpBalance(at, F).Moment);
}

// The roots (F) of both balances that a scan of lambda over [-1.2, 1.2] by 0.15
// brackets: the F balancing the forces, followed from one lambda to the
// next (the nearest, within a factor 3), with a moment residual changing
// sign. Each bracket is closed by bisection on lambda, F followed between
// the F of its ends (a jump from one root of the force balance to another
// closes on no root).
std::vector<double> MpRoots(const std::vector<TMpSlice>& slices) {
  using TRoot = std::pair<double, double>;  // F, moment residual
  std::vector<double> roots;
  const auto close = [&](double a, TRoot ra, double b, TRoot rb) {
    const bool aPositive = ra.second > 0;
    for (int step = 0; step < 16; ++step) {
      const double mid = 0.5 * (a + b);
      const std::optional<TRoot> r = MpForceRootBetween(slices, mid, 0.99 * std::min(ra.first, rb.first),
                                                        1.01 * std::max(ra.first, rb.first));
      if (!r) return;
      ((r->second > 0) == aPositive ? std::tie(a, ra) : std::tie(b, rb)) = std::tie(mid, *r);
    }
    roots.push_back(0.5 * (ra.first + rb.first));
  };
  std::vector<TRoot> previous;
  for (int i = -8; i <= 8; ++i) {
    const double lambda = i * 0.15;
    const std::vector<TRoot> here = MpForceRoots(slices, lambda);
    for (const TRoot& r : here) {
      const auto p = std::min_element(previous.begin(), previous.end(), [&](const TRoot& x, const TRoot& y) {
        return std::fabs(x.first - r.first) < std::fabs(y.first - r.first);
      });
      if (p != previous.end() && p->first < 3 * r.first && r.first < 3 * p->first &&
          (p->second > 0) != (r.second > 0))
        close(lambda - 0.15, *p, lambda, r);
    }
    previous = here;
  }
  return roots;
}

// Whether both balances hold at F: some lambda in [-2, 2] balances the
// forces there (a change of sign over steps of 0.01, closed by bisection),
// and the moments give back that lambda to within the passes' 0.01.
bool MpBalancedAt(const std::vector<TMpSlice>& slices, double F) {
  const auto leftOver = [&](double lambda) { return LeftOver(RowsAtLambda(slices, lambda), F); };
  std::optional<double> previous;
  for (int i = -200; i <= 200; ++i) {
    const std::optional<double> here = leftOver(i * 0.01);
    if (here && previous && (*here > 0) != (*previous > 0)) {
      double a = (i - 1) * 0.01, b = i * 0.01;
      for (int step = 0; step < 40; ++step) {
        const double mid = 0.5 * (a + b);
        const std::optional<double> v = leftOver(mid);
        if (!v) break;
        ((*v > 0) == (*previous > 0) ? a : b) = mid;
      }
      const double lambda = 0.5 * (a + b);
      if (std::fabs(MpBalance(RowsAtLambda(slices, lambda), F).Lambda - lambda) < 0.012) return true;
    }
    previous = here;
  }
  return false;
}

// --- The sections --------------------------------------------------------------

struct TRootCase {
  std::string Name;
  std::function<void(TAnalysis&)> Prepare;  // the section and its parameters
  TM P1, P2, P4;                            // the centre grid, 2 x 2 intervals
  double Decrement;
};

TSectionData Wet(bool mirrored) {
  TSectionData s = test::LayeredSection();
  // Through the slope, and 2 m of water standing on the ground at the toe.
  s.WaterLine = test::ToUnits({{0, 16}, {30, 13}, {45, 12}, {70, 12}}, s.MapScale);
  s.WaterPolygon = BuildWaterPolygon(s.SurfacePoints, s.WaterLine);
  // A load normal to the face, so inclined, and a vertical one on the crest.
  s.Loads.push_back({test::ToUnits({{24, 18}, {34, 13}}, s.MapScale), 30.0, 1});
  s.Loads.push_back({test::ToUnits({{6, 20}, {16, 20}}, s.MapScale), 15.0, 0});
  if (!mirrored) return s;
  test::TSectionTransform mirror;
  mirror.Mirror = true;
  return test::TransformSection(s, mirror);
}

// A slope with a weak band below a stiff layer, the small circles near its
// crest (Carter's Newton steps from the Ordinary value jump past a pole there).
TSectionData WeakBand() {
  TSectionData s;
  s.MapScale = 50;
  s.SurfacePoints = test::ToUnits({{0, 15}, {18, 15}, {48, 35}, {96, 35}}, s.MapScale);
  s.Profiles.push_back({1, test::ToUnits({{18, 15}, {48, 35}, {72, 35}, {24, 19}}, s.MapScale)});
  s.Profiles.push_back(
      {2, test::ToUnits({{0, 15}, {18, 15}, {24, 19}, {72, 35}, {96, 35}, {0, 3}}, s.MapScale)});
  s.Profiles.push_back({3, test::ToUnits({{0, 3}, {96, 35}, {96, 0}, {0, 0}}, s.MapScale)});
  s.FSoils = {test::Soil("18.82", "18.82", "12", "29.4", "Upper"), test::Soil("18.82", "18.82", "5", "9.8", "Middle"),
              test::Soil("18.82", "18.82", "40", "294", "Lower")};
  return s;
}

// A steep face of a stiff top layer over a soft one: Simplified Janbu's
// plain step has a slope near -1 at the root of some of its circles.
TSectionData SteepFace() {
  TSectionData s;
  s.MapScale = 50;
  s.SurfacePoints = test::ToUnits({{0, 23.028}, {15.661, 23.028}, {28.0795, 10}, {50.4474, 10}}, s.MapScale);
  s.Profiles.push_back({1, test::ToUnits({{0, 22.0356}, {0, 23.028}, {15.661, 23.028}, {19.7696, 18.7178}},
                                         s.MapScale)});
  s.Profiles.push_back({2, test::ToUnits({{0, 0}, {0, 22.0356}, {19.7696, 18.7178}, {28.0795, 10}, {50.4474, 10},
                                          {50.4474, 0}},
                                         s.MapScale)});
  s.FSoils = {test::Soil("19.9", "19.9", "9.23", "30.26", "S1"), test::Soil("16.46", "16.46", "33.82", "18.41", "S2")};
  return s;
}

const std::vector<TRootCase>& Cases() {
  static const std::vector<TRootCase> cases = {
      {"layered, dry", [](TAnalysis& a) { a.Section = test::LayeredSection(); }, {34, 30}, {26, 30}, {34, 24}, 5.0},
      {"layered, wet, loads, half-sine",
       [](TAnalysis& a) {
         a.Section = Wet(false);
         a.Params.FFunctionType = 2;
       },
       {34, 30}, {26, 30}, {34, 24}, 5.0},
      {"the same moving to the left",
       [](TAnalysis& a) {
         a.Section = Wet(true);
         a.Params.FDirection = 1;
       },
       {-34, 30}, {-26, 30}, {-34, 24}, 5.0},
      {"layered, seismic",
       [](TAnalysis& a) {
         a.Section = test::LayeredSection();
         a.Params.FKh = 0.15f;
         a.Params.FKv = 0.05f;
       },
       {34, 30}, {26, 30}, {34, 24}, 5.0},
      {"weak band, moving to the left",
       [](TAnalysis& a) {
         a.Section = WeakBand();
         a.Params.FDirection = 1;
         a.Params.FNumSlices = 30;
         a.Params.FTolerance = 0.001f;
       },
       {61, 38}, {57, 38}, {61, 34}, 6.0},
      {"steep face, two soils",
       [](TAnalysis& a) {
         a.Section = SteepFace();
         a.Params.FNumSlices = 40;
       },
       {28, 23}, {24, 23}, {28, 19}, 1.0},
      // kh 0.99: Simplified Janbu's steps settle on a root near 0 where the
      // toe slices' m_alpha are negative, and an admissible one lies above.
      {"reference slope, kh 0.99",
       [](TAnalysis& a) {
         a.Section = test::ReferenceSection();
         a.Params.FKh = 0.99f;
       },
       {41, 26}, {37, 26}, {41, 22}, 1.0},
  };
  return cases;
}

// --- The property ----------------------------------------------------------------

// A circle of a search with its slices cut again and the value its method
// gave it, if any.
struct TSearchedCircle {
  const TAnalysis& Analysis;
  const TSlipCircle& Circle;
  const TSliceList& Slices;
  std::optional<double> Value;
};

// Morgenstern-Price: where a scan of lambda finds both balances met, the
// circle has a value; where it has one, it is next to such a root or
// balances the forces at a lambda the moments give back.
void CheckMorgensternPrice(const TSearchedCircle& c, const std::vector<TForces>& forces, const TCoefficients& k,
                           std::int32_t& rootsFound) {
  const TAnalysis& a = c.Analysis;
  const TSliceList& cut = c.Slices;
  const bool backwards = a.Params.FDirection == 1 && cut.front().FNumber < cut.back().FNumber;
  const auto slices = MpSlices(c.Circle, forces, k, backwards, a.Params.FFunctionType, a.Section.MapScale);
  const std::vector<double> roots = MpRoots(slices);
  rootsFound += !roots.empty();
  if (!roots.empty()) {
    EXPECT_TRUE(c.Value.has_value()) << "root " << roots.front();
  }
  if (!c.Value) return;
  // The passes stop where F moves by less than the tolerance and lambda by
  // less than 0.01: F then lies next to a root of both balances, or
  // balances the forces at a lambda the moments give back.
  const double value = *c.Value;
  const bool nearRoot = std::any_of(roots.begin(), roots.end(), [&](double F) {
    return std::fabs(F - value) < std::max(k.tolerance, 0.005 * F);
  });
  EXPECT_TRUE(nearRoot || MpBalancedAt(slices, value)) << "F " << value;
}

// Simplified Janbu, Simplified Bishop, Carter's method: where the equation
// changes sign above every m_alpha's pole, the circle has a value; where it
// has one, every m_alpha is positive there and one more step of the method
// moves it by less than the tolerance.
void CheckOneEquation(std::int32_t method, const TSearchedCircle& c, const std::vector<TForces>& forces,
                      const TCoefficients& k, std::int32_t& rootsFound) {
  // The plain step F -> g(F) of Bishop and Janbu, and Carter's Newton step.
  const auto step = [&](double F) -> std::optional<double> {
    if (method == mtJanbu) return JanbuStep(forces, k, F);
    if (method == mtBishop) return BishopStep(forces, k, F);
    const TCarterSums s = CarterSums(forces, k, F);
    return F + s.S1 / s.S2;
  };
  const auto residual = [&](double F) -> std::optional<double> {
    if (method == mtCarter) return CarterSums(forces, k, F).S1;
    const std::optional<double> g = step(F);
    if (!g) return std::nullopt;
    return *g - F;
  };
  const std::vector<double> roots = Roots(MalphaFloor(forces), MaxCredibleFos, residual);
  rootsFound += !roots.empty();
  if (!roots.empty()) {
    EXPECT_TRUE(c.Value.has_value()) << "root " << roots.front();
  }
  if (!c.Value) return;
  EXPECT_GT(*c.Value, MalphaFloor(forces)) << "a base denominator is not positive";
  const std::optional<double> next = step(*c.Value);
  ASSERT_TRUE(next.has_value());
  EXPECT_LT(std::fabs(*next - *c.Value), k.tolerance * (1 + 1e-6)) << "F " << *c.Value;
}

TEST(MethodRoots, EveryMethodAnswersWhereItsEquationHasARoot) {
  std::int32_t rootsFound = 0;
  for (const TRootCase& c : Cases()) {
    for (const std::int32_t method : {mtJanbu, mtBishop, mtCarter, mtMorgensternPrice}) {
      SCOPED_TRACE(c.Name + ", method " + std::to_string(method));
      TRecordingHost host;
      TAnalysis a(host);
      c.Prepare(a);
      a.Params.FMethod = method;
      a.Params.CheckMalpha = false;
      a.Section.Centers = {test::CentreGrid(c.P1, c.P2, c.P4, 2, 2, a.Section.MapScale)};
      host.AutoGridAnswers.push_back(c.Decrement);
      Gridsearch1Click(a);
      ASSERT_GT(a.Circles().size(), 10u);
      std::vector<std::optional<double>> values(a.Circles().size());
      for (const TResultLine& line : a.ResultLines())
        if (!line.Sentinel) values[static_cast<std::size_t>(line.Index)] = line.Fos;
      const double scale = a.Section.MapScale;
      for (std::size_t i = 0; i < a.Circles().size(); ++i) {
        SCOPED_TRACE("circle " + std::to_string(i));
        const TSlipCircle& circle = a.Circles()[i];
        const TSliceList cut = a.Circles().CutSlices(i);
        const std::vector<TForces> forces = ForcesOf(cut, circle.SidewaysSign(a.Params.FDirection), scale);
        if (forces.size() < 3) continue;
        const TCoefficients k{a.Params.FKh, a.Params.FKv, circle.FRadius * scale / 1000, a.Params.FTolerance};
        const TSearchedCircle searched{a, circle, cut, values[i]};
        if (method == mtMorgensternPrice)
          CheckMorgensternPrice(searched, forces, k, rootsFound);
        else
          CheckOneEquation(method, searched, forces, k, rootsFound);
      }
    }
  }
  EXPECT_GT(rootsFound, 500);
}

// --- Circles whose roots the iterations missed ------------------------------------

// A fixture under tests/fixtures/roots, or at `name` under tests/fixtures.
slopecalc::json Fixture(const std::string& name) {
  std::ifstream f(std::string(ORV_FIXTURES) + (name.find('/') == std::string::npos ? "/roots/" : "/") + name);
  EXPECT_TRUE(f.good()) << name;
  return slopecalc::json::parse(f);
}

// "Compute by circle" on the fixture's circle by `method` at `slices` (0:
// as stored) and `tolerance` (0: as stored).
slopecalc::json SolveFixture(const std::string& name, std::int32_t method, std::int32_t slices = 0,
                             double tolerance = 0) {
  slopecalc::json doc = Fixture(name);
  doc["params"]["method"] = method;
  if (slices > 0) doc["params"]["slices"] = slices;
  if (tolerance > 0) doc["params"]["tolerance"] = tolerance;
  return slopecalc::Run(doc, {0.0, 1});
}

std::optional<double> Minimum(const slopecalc::json& out) {
  if (out["minimumFos"].is_null()) return std::nullopt;
  return out["minimumFos"].get<double>();
}

// Each circle's admissible root, from an independent solution at 1,000
// slices that a second program agrees with to four digits. The stored runs
// are at 2,000 slices and the tolerance 0.005.
TEST(MethodRoots, CirclesWhoseRootsTheIterationsMissed) {
  const struct {
    const char* File;
    std::int32_t Method;
    std::int32_t Slices;
    double Root;
  } cases[] = {
      // Janbu's plain step has a slope near -1 at the root: it oscillates
      // about it, and fails the trend test or the step cap.
      {"janbu_oscillating_steep_face.json", mtJanbu, 0, 3.7375},
      {"janbu_oscillating_stiff_top.json", mtJanbu, 0, 1.9418},
      // kh 0.99: the steps settle on 0.022, where 9 of the 20 slices have
      // m_alpha between -1.4 and -19; every m_alpha is positive at the root
      // above (worked out by hand from the slice table at 20 slices: the
      // plain step gives back 0.75304 from 0.753, the smallest m_alpha 0.089).
      {"janbu_kh099_circle.json", mtJanbu, 20, 0.7530},
      // The passes refuse the root: the first slice, at the crest of a steep
      // face, pulls a little beyond its cohesion there.
      {"mp_wet_three_layers.json", mtMorgensternPrice, 0, 0.3686},
      // Lambda 0.055 with a constant interslice function.
      {"weak_band_small_circle.json", mtMorgensternPrice, 30, 74.90},
      {"weak_band_small_circle.json", mtMorgensternPrice, 2000, 71.37},
      // Lambda 4.34, beyond the bracketing's scan: the passes creep towards
      // it, halving their step of lambda, and end before it settles. An
      // independent solution at 1,000 slices gives 1.60464.
      {"mp_lambda_beyond_the_scan.json", mtMorgensternPrice, 0, 1.6046},
      // A circle that hardly drives, F rising by 70 for 0.001 of lambda: the
      // float side forces' roundings move F by more than the tolerance from
      // pass to pass about lambda 0.000434, and the scan's lambdas either
      // side of it have no F. An independent solution at 2,000 slices gives
      // 309.54; the stored run is at 10,000.
      {"mp_sliver_steep_in_lambda.json", mtMorgensternPrice, 0, 309.54},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.File) + ", method " + std::to_string(c.Method));
    const slopecalc::json out = SolveFixture(c.File, c.Method, c.Slices);
    ASSERT_TRUE(Minimum(out).has_value());
    EXPECT_NEAR(*Minimum(out), c.Root, 0.005 * c.Root);
  }
  // On the three-layer section the first pass balances and the second gives
  // up; each pass after it would start from the same F and lambda and give up
  // the same way. Every pass given up is named, and the bracketing's root
  // follows.
  const slopecalc::json wet = SolveFixture("mp_wet_three_layers.json", mtMorgensternPrice);
  const std::vector<std::string> wetInfo = wet["info"].get<std::vector<std::string>>();
  EXPECT_EQ(std::count(wetInfo.begin(), wetInfo.end(), "No convergence in cirlce No 1"), 9);
  EXPECT_EQ(wetInfo.back(), "Minimum calculated FOS : 0.369");
  // Carter's Newton steps from the Ordinary value (68.8) jump past the poles
  // of its sum to 0.0037 and settle on 0.022, where a toe slice's m_alpha is
  // negative. Without seismic forces its equation is Janbu's force balance,
  // whose only root above the poles is 34.33.
  const std::optional<double> carter = Minimum(SolveFixture("weak_band_small_circle.json", mtCarter));
  const std::optional<double> janbu = Minimum(SolveFixture("weak_band_small_circle.json", mtJanbu));
  ASSERT_TRUE(carter && janbu);
  EXPECT_NEAR(*janbu, 34.33, 0.005 * 34.33);
  EXPECT_NEAR(*carter, *janbu, 0.005 * *janbu);
  // With a constant interslice function, the force balance's F stays about
  // 0.08 above the moment balance's wherever every coefficient is positive:
  // no factor of safety, said once.
  const slopecalc::json none = SolveFixture("cohesive_face_shallow_circle.json", mtMorgensternPrice);
  EXPECT_FALSE(Minimum(none).has_value());
  EXPECT_EQ(none["info"], slopecalc::json::array({"Calculating valid slip circles...",
                                                  "Done calculating slip circles. Found 1 valid circles.",
                                                  "Calculating circle slice.....",
                                                  "No valid FS for circle No 1: force and moment balance do not meet "
                                                  "where every base denominator is positive.",
                                                  "*** No valid FS was calculated ***"}));
}

// The m_alpha check judges the root a method gives without it. On this
// circle Carter's steps start from the ordinary 0.369, below 0.380, the
// least F at which every m_alpha is positive, and settle on 0.3701 (least
// m_alpha -0.019), which is no factor of safety; the root above is 0.547,
// where the least m_alpha is 0.221, above the check's 0.20. So the circle
// gives 0.547 with the check on and off, by Carter's method and by
// Simplified Bishop (whose start, 1.2 times the ordinary factor, lies above
// 0.380, and gives its own 0.624 either way).
TEST(MethodRoots, MalphaCheckJudgesTheAdmissibleRoot) {
  const struct {
    std::int32_t Method;
    double Root;
  } cases[] = {{mtCarter, 0.547}, {mtBishop, 0.624}};
  for (const auto& c : cases)
    for (const bool check : {false, true}) {
      SCOPED_TRACE("method " + std::to_string(c.Method) + (check ? ", check on" : ", check off"));
      slopecalc::json doc = Fixture("carter_steps_settle_below_a_pole.json");
      doc["params"]["method"] = c.Method;
      doc["params"]["checkMalpha"] = check;
      const slopecalc::json out = slopecalc::Run(doc, {0.0, 1});
      ASSERT_TRUE(Minimum(out).has_value()) << out["info"].dump();
      EXPECT_NEAR(*Minimum(out), c.Root, 5e-4);
    }
}

// Morgenstern-Price with the half-sine function at thousands of slices: the
// value of 500 and 2,000 slices at every count up to the limit, and no value
// where none balances. Both circles' values, or their lack, at 500 and 2,000
// slices agree with an independent solution of the same equations.
// - The root of the first lies at lambda 2.03, beyond the bracketing's scan:
//   the passes must find it. From 5,000 slices on they refused it, the float
//   side forces making the thin last slice seem to pull by 1e-5 kN.
// - The second has no root where every base denominator is positive; at
//   8,000 and 10,000 slices the bracketing closed on a pole of the moment
//   residual near lambda -1.54 and answered 1.18 (Simplified Bishop: 0.373).
TEST(MethodRoots, HalfSineCirclesAnswerAlikeAtEveryCountOfSlices) {
  const std::string noBalance =
      "No valid FS for circle No 1: force and moment balance do not meet where every base denominator is positive.";
  const struct {
    const char* File;
    std::optional<double> Root;
  } cases[] = {
      {"mp_halfsine_lambda_beyond_two.json", 1.348},
      {"mp_halfsine_moment_pole.json", std::nullopt},
  };
  for (const auto& c : cases)
    for (const std::int32_t slices : {2000, 5000, 8000, 10000}) {
      SCOPED_TRACE(std::string(c.File) + ", " + std::to_string(slices) + " slices");
      const slopecalc::json out = SolveFixture(c.File, mtMorgensternPrice, slices);
      const std::vector<std::string> info = out["info"].get<std::vector<std::string>>();
      if (c.Root) {
        ASSERT_TRUE(Minimum(out).has_value()) << info.back();
        EXPECT_NEAR(*Minimum(out), *c.Root, 0.0005);
      } else {
        EXPECT_FALSE(Minimum(out).has_value());
        ASSERT_GE(info.size(), 2u);
        EXPECT_EQ(info[info.size() - 2], noBalance);
        EXPECT_EQ(info.back(), "*** No valid FS was calculated ***");
      }
    }
}

// A tolerance finer than the iterations resolve at 2,000 slices (the passes
// or steps give up, or would once the tolerance is below what the sums
// resolve): the circle answers with the value it has at the stored tolerance.
TEST(MethodRoots, TightTolerancesAnswer) {
  const struct {
    const char* File;
    std::int32_t Method;
    double Tolerance;
  } cases[] = {
      {"janbu_oscillating_steep_face.json", mtJanbu, 1e-6},
      {"mp_wet_three_layers.json", mtMorgensternPrice, 1e-6},
      {"sections/layered_wet.json", mtJanbu, 1e-12},
      {"sections/layered_wet.json", mtMorgensternPrice, 1e-12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.File) + ", method " + std::to_string(c.Method));
    const std::optional<double> stored = Minimum(SolveFixture(c.File, c.Method, 2000));
    const std::optional<double> tight = Minimum(SolveFixture(c.File, c.Method, 2000, c.Tolerance));
    ASSERT_TRUE(stored && tight);
    EXPECT_NEAR(*tight, *stored, 0.005);
  }
}

}  // namespace
}  // namespace orv

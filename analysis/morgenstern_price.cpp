// Morgenstern-Price by the concise recurrence: interslice normal forces are
// carried from slice to slice by transfer coefficients; each pass solves F
// for the current lambda, then updates lambda from the slices' moments.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include <fmt/format.h>

#include "analysis/analysis.h"
#include "analysis/circle_methods.h"

namespace orv {

double InterSliceFunction(std::int32_t type, double xL, double xR, double x, double mu, double nu) {
  const double xi = (x - xL) / (xR - xL);
  switch (type) {
    case 1: return 1.0;
    case 2: return std::sin(std::numbers::pi * xi);
    case 3: {
      double g = 0.0;
      if (!(std::fabs(x - xL) < 1e-5)) g = std::numbers::pi * std::pow(std::max(0.0, xi), nu);
      if (!(g > 1e-16)) return 0.0;
      // A negative sine (nu below 0 takes g past pi) keeps its power; a power
      // with no real value (negative sine, fractional mu) counts as 0.
      const double f = std::pow(std::sin(g), mu);
      return std::isfinite(f) ? f : 0.0;
    }
    default: return 0.0;
  }
}

double TAnalysis::InterSliceFunction(double xL, double xR, double x, double mu, double nu) const {
  return orv::InterSliceFunction(FFunctionType, xL, xR, x, mu, nu);
}

namespace {

using TMpTerms = TMpSliceTerms;

// Secant steps of the F solve for one lambda before the pass is given up.
constexpr int MaxSecantSteps = 100;

// Division that fails on a zero divisor (a non-zero value divided by zero, or
// zero by zero): the pass is then given up.
inline bool Divide(double num, double den, double& out) {
  if (den == 0.0 || !std::isfinite(den)) return false;
  const double r = num / den;
  if (!std::isfinite(r)) return false;
  out = r;
  return true;
}

}  // namespace

TCircleResult SolveMorgensternPrice(const TMethodParams& p, const TSlipCircle& c, TSliceList& slices,
                                    TMethodScratch& scratch) {
  TCircleResult result;
  if (slices.size() < 3) {
    result.TooFewSlices = true;
    return result;
  }
  const double kh = p.Kh, kv = p.Kv;
  const double mu = p.Mu, nu = p.Nu;
  const double toMetres = p.MapScale / 1000.0;
  std::vector<TMpTerms>& terms = scratch.Mp;
  std::vector<float>& A = scratch.MpA;
  std::vector<float>& B = scratch.MpB;
  std::vector<double>& psi = scratch.Psi;  // Psi of each slice, unrounded

  // The walk starts where the movement starts.
  if (p.Direction == 1)
    std::sort(slices.begin(), slices.end(), [](const TSlice& a, const TSlice& b) { return a.FNumber > b.FNumber; });
  const double xL = c.FEntry.x * toMetres;
  const double xR = c.FExit.x * toMetres;
  const std::size_t n = slices.size();

  terms.clear();
  A.clear();
  B.clear();
  double x = xR;  // the running abscissa: x_R minus the distance walked
  const double mirror = c.SidewaysSign(p.Direction);
  // Each slice's near side is its neighbour's far side: the side function is
  // worked out once per side. Neighbouring slices mostly share their soil, so
  // the tangent of the friction angle is worked out again only when it changes.
  double fNear = InterSliceFunction(p.FunctionType, xL, xR, x, mu, nu);
  float lastPhi = std::numeric_limits<float>::quiet_NaN();
  double lastTanPhi = 0.0;
  for (const TSlice& s : slices) {
    TMpTerms t;
    t.sa = s.FSinAlpha;
    t.ca = s.FCosAlpha;
    if (!(s.FPhi == lastPhi)) {
      lastPhi = s.FPhi;
      lastTanPhi = std::tan(static_cast<double>(s.FPhi) * DegToRad);
    }
    t.tphi = lastTanPhi;
    t.b = s.FWidth;
    t.W = s.FWeight;
    t.h = s.FHeight;
    t.Q = s.FLoad;
    // Load and top angles read against the movement, as in the other methods;
    // a vertical load (every slice without one) and a top without ponded
    // water need no trigonometry.
    double cw = 1.0;
    t.sw = 0.0;
    if (s.FLoadAngle != 0.0f) {
      const double w = mirror * static_cast<double>(s.FLoadAngle) * DegToRad;
      t.sw = std::sin(w);
      cw = std::cos(w);
    }
    double ct = 1.0;
    t.st = 0.0;
    t.Pn = 0.0;
    if (s.FPondedForce != 0.0f) {
      const double top = mirror * static_cast<double>(s.FTopAngle) * DegToRad;
      t.st = std::sin(top);
      ct = std::cos(top);
      // Ponded water presses on the top like a load normal to it.
      t.Pn = PondedNormalForce(s.FPondedForce, ct);
    }
    t.fPrev = fNear;
    x -= t.b;
    t.f = InterSliceFunction(p.FunctionType, xL, xR, x, mu, nu);
    fNear = t.f;
    const double U = s.FPoreForce;
    // The angle differences by their sum formulas: cos(w - a) and sin(w - a),
    // the same for the top angle.
    const double cwa = cw * t.ca + t.sw * t.sa, swa = t.sw * t.ca - cw * t.sa;
    const double cta = ct * t.ca + t.st * t.sa, sta = t.st * t.ca - ct * t.sa;
    // Resisting term with the cohesion force c*l on the base; the weight
    // less its vertical acceleration, in both terms.
    const double Wv = (1 - kv) * t.W;
    A.push_back(static_cast<float>((t.Pn * cta + Wv * t.ca - kh * t.W * t.sa - U + t.Q * cwa) * t.tphi +
                                   static_cast<double>(s.FCohesion) * static_cast<double>(s.FBaseLength)));
    B.push_back(static_cast<float>(Wv * t.sa + kh * t.W * t.ca - t.Q * swa - t.Pn * sta));
    terms.push_back(t);
  }

  double F = 1.2 * OrdinaryStartFos(p, c, slices, scratch);
  double lambda = 0.0;
  bool converged = false;

  // Coefficients Phi, Psi of every slice for F with lambda lc.
  psi.assign(n, 0.0);
  const auto coefficients = [&](double Fv, double lc) {
    double phiFar = 0.0;  // the coefficient of the slice before, unrounded
    for (std::size_t j = 0; j < n; ++j) {
      TSlice& s = slices[j];
      const TMpTerms& t = terms[j];
      const double phi = (t.sa - lc * t.f * t.ca) * t.tphi + (t.ca + lc * t.f * t.sa) * Fv;
      s.FPhiCoef = static_cast<float>(phi);
      if (j == 0) {
        s.FPsi = 0.0f;
        s.FSideForcePrev = 0.0f;
        s.FPhiCoefPrev = 0.0f;
        phiFar = phi;
        continue;
      }
      // The previous slice's coefficient at the shared side: its own, since
      // the side function there is the one it was worked out with.
      const double phiPrev = phiFar;
      phiFar = phi;
      s.FPhiCoefPrev = static_cast<float>(phiPrev);
      // The slice the force passes into takes its own friction angle.
      const double num = (t.sa - lc * t.fPrev * t.ca) * t.tphi + (t.ca + lc * t.fPrev * t.sa) * Fv;
      if (!Divide(num, phiPrev, psi[j])) return false;
      s.FPsi = static_cast<float>(psi[j]);
    }
    return true;
  };
  // The side force left over beyond the last slice, times its coefficient:
  // the sum of (A_k - F B_k) weighted by the products of Psi over the slices
  // after k. F makes it vanish.
  const auto residual = [&](double Fv, double lc, double& r) {
    if (!coefficients(Fv, lc)) return false;
    double prod = 1.0;
    r = A[n - 1] - Fv * B[n - 1];
    for (std::size_t k = n - 1; k-- > 0;) {
      prod *= psi[k + 1];
      r += (A[k] - Fv * B[k]) * prod;
    }
    return std::isfinite(r);
  };
  // F for lambda lc, by secant steps from Fv; the coefficients are left
  // those of the F found. The recurrence's own update, F := sum A Pi / sum
  // B Pi, is a fixed-point step: it runs away where the slices' driving
  // terms nearly cancel (ponded water pushing back on the face against the
  // pull of the crest), though the root is there all the same.
  const auto solveF = [&](double& Fv, double lc) {
    double x0 = Fv, r0 = 0.0;
    if (!residual(x0, lc, r0)) return false;
    double x1 = x0 + 1e-3 * std::max(1.0, std::fabs(x0)), r1 = 0.0;
    for (int step = 0; step < MaxSecantSteps; ++step) {
      if (!residual(x1, lc, r1)) return false;
      if (r1 == 0.0 || std::fabs(x1 - x0) <= 1e-9 * std::max(1.0, std::fabs(x1))) {
        Fv = x1;
        return true;
      }
      double move = 0.0;
      if (!Divide(r1 * (x1 - x0), r1 - r0, move)) return false;
      x0 = x1;
      r0 = r1;
      x1 -= move;
    }
    return false;
  };
  const auto sideForces = [&](double Fv) {
    double e = 0.0;
    if (!Divide(Fv * B[0] - A[0], slices[0].FPhiCoef, e)) return false;
    slices[0].FSideForce = static_cast<float>(e);
    for (std::size_t j = 1; j + 1 < n; ++j) {
      TSlice& s = slices[j];
      const double prev = slices[j - 1].FSideForce;
      if (!Divide(static_cast<double>(s.FPsi) * prev * s.FPhiCoefPrev + Fv * B[j] - A[j], s.FPhiCoef, e))
        return false;
      s.FSideForce = static_cast<float>(e);
      s.FSideForcePrev = static_cast<float>(prev);
    }
    slices[n - 1].FSideForce = 0.0f;
    slices[n - 1].FSideForcePrev = slices[n - 2].FSideForce;
    return true;
  };
  const auto updateLambda = [&](double& lv) {
    double num = 0.0, den = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
      const TSlice& s = slices[j];
      const TMpTerms& t = terms[j];
      const double E = s.FSideForce, Ep = s.FSideForcePrev;
      // Moments about the base midpoint. The sideways parts of the load and
      // of ponded water act at the top and push back against the movement,
      // so they turn the slice the other way from the seismic force.
      num += t.b * (E + Ep) * (t.sa / t.ca) + kh * t.W * t.h - 2 * t.Q * t.sw * t.h - 2 * t.Pn * t.st * t.h;
      den += t.b * (t.f * E + t.fPrev * Ep);
    }
    return Divide(num, den, lv);
  };

  for (int pass = 0; pass < 10; ++pass) {
    const double lc = lambda, Fc = F;
    const bool ok = solveF(F, lc) && sideForces(F) && updateLambda(lambda);
    if (!ok) {
      // The rest of the pass is skipped; a pass given up proves nothing, so
      // it cannot end the iteration as converged.
      ++result.FailedPasses;
      continue;
    }
    if (std::fabs(lc - lambda) < 0.01 && std::fabs(Fc - F) < p.Tolerance) {
      converged = true;
      break;
    }
  }
  if (!converged || !std::isfinite(F)) return result;
  result.HasLine = true;
  if (F < 0) {
    result.Fos = FosSentinel100;
    result.Sentinel = true;
    return result;
  }
  result.Fos = F;
  if (F > MaxCredibleFos) {
    result.Fos = FosSentinel100;
    result.Sentinel = true;
  }
  return result;
}

void TAnalysis::CalcMorgensternPrice(TResultList& results, TCircleList& circles) {
  ClearResults(results);
  FHost->ProgressSetPosition(0);
  FHost->ProgressSetMax(static_cast<std::int32_t>(circles.size()) - 1);
  const TMethodParams p = TMethodParams::From(*this);
  TMethodScratch scratch;
  for (std::size_t i = 0; i < circles.size(); ++i) {
    TSlipCircle& c = *circles[i];
    const TCircleResult r = SolveMorgensternPrice(p, c, c.Slices(), scratch);
    AddMorgensternPriceLines(r, static_cast<std::int32_t>(i));
    if (r.HasLine) AddResult(results, r.Fos, static_cast<std::int32_t>(i), r.Sentinel);
  }
}

void TAnalysis::AddMorgensternPriceLines(const TCircleResult& r, std::int32_t index) {
  const std::int32_t circleNo = index + 1;
  if (r.TooFewSlices) {
    FHost->InfoAdd(fmt::format("Cannot perform calculation for slice {}", circleNo));
    return;
  }
  FHost->ProgressSetPosition(index);
  for (std::int32_t k = 0; k < r.FailedPasses; ++k) FHost->InfoAdd(fmt::format("No convergence in cirlce No {}", circleNo));
}

}  // namespace orv

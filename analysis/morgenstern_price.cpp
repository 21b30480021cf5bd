// Morgenstern-Price by the concise recurrence: interslice normal forces are
// carried from slice to slice by transfer coefficients, F and lambda are
// updated in turn.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <fmt/format.h>

#include "analysis/analysis.h"

namespace orv {

double TAnalysis::InterSliceFunction(double xL, double xR, double x, double mu, double nu) const {
  const double xi = (x - xL) / (xR - xL);
  switch (FFunctionType) {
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

namespace {

struct TMpTerms {
  double sa, ca, tphi, b, W, h, sw, st, Q, Pn;
  double f, fPrev;  // interslice function at the far and the near boundary
};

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

void TAnalysis::CalcMorgensternPrice(std::vector<std::string>& results, TCircleList& circles) {
  ClearResults(results);
  FHost->ProgressSetPosition(0);
  FHost->ProgressSetMax(static_cast<std::int32_t>(circles.size()) - 1);
  const double kh = FKh;
  const double mu = FFunctionMu, nu = FFunctionNu;
  const double toMetres = Section.MapScale / 1000.0;
  std::vector<TMpTerms> terms;
  std::vector<float> A, B;

  for (std::size_t i = 0; i < circles.size(); ++i) {
    TSlipCircle& c = *circles[i];
    const std::int32_t circleNo = static_cast<std::int32_t>(i) + 1;
    if (c.FSlices.size() < 3) {
      FHost->InfoAdd(fmt::format("Cannot perform calculation for slice {}", circleNo));
      continue;
    }
    FHost->ProgressSetPosition(static_cast<std::int32_t>(i));
    // The walk starts where the movement starts.
    if (FDirection == 1)
      std::sort(c.FSlices.begin(), c.FSlices.end(),
                [](const auto& a, const auto& b) { return a->FNumber > b->FNumber; });
    const double xL = c.FEntry.x * toMetres;
    const double xR = c.FExit.x * toMetres;
    const std::size_t n = c.FSlices.size();

    terms.clear();
    A.clear();
    B.clear();
    double x = xR;  // the running abscissa: x_R minus the distance walked
    for (const auto& sp : c.FSlices) {
      const TSlice& s = *sp;
      TMpTerms t;
      const double a = static_cast<double>(s.FAlpha) * DegToRad;
      // Load and top angles read against the movement, as in the other methods.
      const double mirror = c.SidewaysSign(FDirection);
      const double w = mirror * static_cast<double>(s.FLoadAngle) * DegToRad;
      const double top = mirror * static_cast<double>(s.FTopAngle) * DegToRad;
      t.sa = std::sin(a);
      t.ca = std::cos(a);
      t.tphi = std::tan(static_cast<double>(s.FPhi) * DegToRad);
      t.b = s.FWidth;
      t.W = s.FWeight;
      t.h = s.FHeight;
      t.sw = std::sin(w);
      t.st = std::sin(top);
      t.Q = s.FLoad;
      // Ponded water presses on the top like a load normal to it.
      t.Pn = PondedNormalForce(s.FPondedForce, std::cos(top));
      t.fPrev = InterSliceFunction(xL, xR, x, mu, nu);
      x -= t.b;
      t.f = InterSliceFunction(xL, xR, x, mu, nu);
      const double U = s.FPoreForce;
      // Resisting term with the cohesion force c*l on the base.
      A.push_back(static_cast<float>(
          (t.Pn * std::cos(top - a) + t.W * t.ca - kh * t.W * t.sa - U + t.Q * std::cos(w - a)) * t.tphi +
          static_cast<double>(s.FCohesion) * static_cast<double>(s.FBaseLength)));
      B.push_back(static_cast<float>(t.W * t.sa + kh * t.W * t.ca - t.Q * std::sin(w - a) -
                                     t.Pn * std::sin(top - a)));
      terms.push_back(t);
    }

    double F = 1.2 * OrdinaryFosOfCircle(c);
    double lambda = 0.0;
    bool converged = false;

    // Coefficients Phi, Psi of every slice for F with lambda lc.
    const auto coefficients = [&](double Fv, double lc) {
      for (std::size_t j = 0; j < n; ++j) {
        TSlice& s = *c.FSlices[j];
        const TMpTerms& t = terms[j];
        s.FPhiCoef = static_cast<float>((t.sa - lc * t.f * t.ca) * t.tphi + (t.ca + lc * t.f * t.sa) * Fv);
        if (j == 0) {
          s.FPsi = 0.0f;
          s.FSideForcePrev = 0.0f;
          s.FPhiCoefPrev = 0.0f;
          continue;
        }
        const TMpTerms& p = terms[j - 1];
        s.FPhiCoefPrev =
            static_cast<float>((p.sa - lc * t.fPrev * p.ca) * p.tphi + (p.ca + lc * t.fPrev * p.sa) * Fv);
        // The slice the force passes into takes its own friction angle.
        const double num = (t.sa - lc * t.fPrev * t.ca) * t.tphi + (t.ca + lc * t.fPrev * t.sa) * Fv;
        double psi = 0.0;
        if (!Divide(num, s.FPhiCoefPrev, psi)) return false;
        s.FPsi = static_cast<float>(psi);
      }
      return true;
    };
    // F from the recurrence: sums of A and B weighted by the products of Psi.
    const auto updateF = [&](double& Fv) {
      double prod = 1.0;
      double num = A[n - 1], den = B[n - 1];
      for (std::size_t k = n - 1; k-- > 0;) {
        prod *= c.FSlices[k + 1]->FPsi;
        num += A[k] * prod;
        den += B[k] * prod;
      }
      return Divide(num, den, Fv);
    };
    const auto sideForces = [&](double Fv) {
      double e = 0.0;
      if (!Divide(Fv * B[0] - A[0], c.FSlices[0]->FPhiCoef, e)) return false;
      c.FSlices[0]->FSideForce = static_cast<float>(e);
      for (std::size_t j = 1; j + 1 < n; ++j) {
        TSlice& s = *c.FSlices[j];
        const double prev = c.FSlices[j - 1]->FSideForce;
        if (!Divide(static_cast<double>(s.FPsi) * prev * s.FPhiCoefPrev + Fv * B[j] - A[j], s.FPhiCoef, e))
          return false;
        s.FSideForce = static_cast<float>(e);
        s.FSideForcePrev = static_cast<float>(prev);
      }
      c.FSlices[n - 1]->FSideForce = 0.0f;
      c.FSlices[n - 1]->FSideForcePrev = c.FSlices[n - 2]->FSideForce;
      return true;
    };
    const auto updateLambda = [&](double& lv) {
      double num = 0.0, den = 0.0;
      for (std::size_t j = 0; j < n; ++j) {
        const TSlice& s = *c.FSlices[j];
        const TMpTerms& t = terms[j];
        const double E = s.FSideForce, Ep = s.FSideForcePrev;
        num += t.b * (E + Ep) * (t.sa / t.ca) + kh * t.W * t.h + 2 * t.Q * t.sw * t.h + 2 * t.Pn * t.st * t.h;
        den += t.b * (t.f * E + t.fPrev * Ep);
      }
      return Divide(num, den, lv);
    };

    for (int pass = 0; pass < 10; ++pass) {
      const double lc = lambda, Fc = F;
      const bool ok = coefficients(Fc, lc) && updateF(F) && coefficients(F, lc) && updateF(F) && sideForces(F) &&
                      updateLambda(lambda);
      if (!ok) {
        // The rest of the pass is skipped; a pass given up proves nothing, so
        // it cannot end the iteration as converged.
        FHost->InfoAdd(fmt::format("No convergence in cirlce No {}", circleNo));
        continue;
      }
      if (std::fabs(lc - lambda) < 0.01 && std::fabs(Fc - F) < FTolerance) {
        converged = true;
        break;
      }
    }
    if (!converged || !std::isfinite(F)) continue;
    if (F < 0) {
      AddResult(results, FosSentinel100, static_cast<std::int32_t>(i), true);
      continue;
    }
    AddResult(results, F, static_cast<std::int32_t>(i), false);
  }
}

}  // namespace orv

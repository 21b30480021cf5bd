// The methods of slices for circles: Ordinary, Simplified Janbu, Simplified
// Bishop, Carter's Method, and Janbu's correction factor.
#include <cmath>
#include <numbers>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/fos_iteration.h"
#include "analysis/geometry.h"

namespace orv {

namespace {

// The values of one slice the methods read, widened to double, with the
// trigonometry done once per slice.
struct TSliceTerms {
  double W, Q, sw, cw, sa, ca, ta, st, ct, U, P, Pn, c, tphi, l, h, yc;
};

// The horizontal parts of a load at angle w (or of ponded water at the top
// angle t) are read against the direction of movement: Q sin w is the part
// that pushes back (see TSlipCircle::SidewaysSign). Ponded water presses on
// the top like a load normal to it, with the force Pn = P / cos t.
void Terms(const TSlipCircle& circle, double mapScale, std::int32_t direction, std::vector<TSliceTerms>& out) {
  const double mirror = circle.SidewaysSign(direction);
  out.clear();
  out.reserve(circle.FSlices.size());
  for (const TSlice& s : circle.FSlices) {
    TSliceTerms t;
    const double a = static_cast<double>(s.FAlpha) * DegToRad;
    const double w = static_cast<double>(s.FLoadAngle) * DegToRad;
    const double top = static_cast<double>(s.FTopAngle) * DegToRad;
    t.W = s.FWeight;
    t.Q = s.FLoad;
    t.sw = mirror * std::sin(w);
    t.cw = std::cos(w);
    t.sa = std::sin(a);
    t.ca = std::cos(a);
    t.ta = std::tan(a);
    t.st = mirror * std::sin(top);
    t.ct = std::cos(top);
    t.U = s.FPoreForce;
    t.P = s.FPondedForce;
    t.Pn = PondedNormalForce(t.P, t.ct);
    t.c = s.FCohesion;
    t.tphi = std::tan(static_cast<double>(s.FPhi) * DegToRad);
    t.l = s.FBaseLength;
    t.h = s.FHeight;
    t.yc = static_cast<double>(s.FCentroidHeight) * mapScale / 1000.0;
    out.push_back(t);
  }
}

// The driving term of one slice (the moment about the centre over R). Vertical
// forces act on the slice's vertical through the base midpoint, the sideways
// parts of the load and of ponded water at the top, the seismic force at the
// centroid.
double DrivingTerm(const TSliceTerms& t, double R, double kh, double kv) {
  return ((1 - kv) * t.W + t.Q * t.cw + t.Pn * t.ct) * t.sa - (t.Q * t.sw + t.Pn * t.st) * (t.ca - t.h / R) +
         kh * t.W * (t.ca - t.yc / R);
}

// The ordinary evaluation: sums of resisting and driving terms; writes N and
// the resisting force of each slice.
void OrdinarySums(TSlipCircle& circle, const std::vector<TSliceTerms>& terms, double R, double kh, double kv,
                  double& sumS, double& sumD) {
  sumS = 0.0;
  sumD = 0.0;
  for (std::size_t i = 0; i < terms.size(); ++i) {
    const TSliceTerms& t = terms[i];
    // cos(w - a) = cw*ca + sw*sa, and the same for the top angle
    const double N = (1 - kv) * t.W * t.ca - kh * t.W * t.sa + t.Q * (t.cw * t.ca + t.sw * t.sa) +
                     t.Pn * (t.ct * t.ca + t.st * t.sa) - t.U;
    const double S = t.c * t.l + N * t.tphi;
    const double D = DrivingTerm(t, R, kh, kv);
    circle.FSlices[i].FNormalForce = static_cast<float>(N);
    circle.FSlices[i].FResisting = static_cast<float>(S);
    sumS += S;
    sumD += D;
  }
}

// m_alpha test of the malpha check: some slice below 0.2.
bool MalphaFails(const std::vector<TSliceTerms>& terms, double F) {
  for (const TSliceTerms& t : terms)
    if (t.sa * t.tphi / F + t.ca < 0.2) return true;
  return false;
}

thread_local std::vector<TSliceTerms> tlTerms;

}  // namespace

namespace {

// The ordinary FOS as the start value of the other methods.
double OrdinaryStart(TSlipCircle& circle, const std::vector<TSliceTerms>& terms, double R, double kh, double kv) {
  double S = 0, D = 0;
  OrdinarySums(circle, terms, R, kh, kv, S, D);
  if (std::fabs(D) <= 1e-10) return 1.5;
  return S / D;
}

}  // namespace

double TAnalysis::OrdinaryFosOfCircle(TSlipCircle& circle) {
  thread_local std::vector<TSliceTerms> terms;
  Terms(circle, Section.MapScale, FDirection, terms);
  return OrdinaryStart(circle, terms, circle.FRadius * Section.MapScale / 1000.0, FKh, FKv);
}

void TAnalysis::CalcOrdinary(TResultList& results, TCircleList& circles) {
  ClearResults(results);
  std::vector<TSliceTerms>& terms = tlTerms;
  for (std::size_t i = 0; i < circles.size(); ++i) {
    TSlipCircle& c = *circles[i];
    Terms(c, Section.MapScale, FDirection, terms);
    double S = 0, D = 0;
    OrdinarySums(c, terms, c.FRadius * Section.MapScale / 1000.0, FKh, FKv, S, D);
    if (!(D > 1e-10)) continue;
    const double fos = S / D;
    if (!std::isfinite(fos)) continue;
    // A negative resisting sum (pore forces beyond the normal forces) is no
    // factor of safety: the circle gets the failure value.
    if (fos < 0) {
      AddResult(results, FosSentinel500, static_cast<std::int32_t>(i), true);
      continue;
    }
    AddResult(results, fos, static_cast<std::int32_t>(i), false);
  }
}

namespace {

// One step of Simplified Bishop for trial F: sum of c*l + N*tan(phi) (the
// driving sum does not depend on F).
double BishopResisting(const std::vector<TSliceTerms>& terms, double F, double kv) {
  double sum = 0.0;
  for (const TSliceTerms& t : terms) {
    const double ma = t.ca * (1 + t.ta * t.tphi / F);
    // The ponded water's vertical part is the weight of its column, P.
    const double N = ((1 - kv) * t.W - t.c * t.l * t.sa / F - t.U * t.ca + t.P + t.Q * t.cw) / ma;
    sum += t.c * t.l + N * t.tphi;
  }
  return sum;
}

double DrivingSum(const std::vector<TSliceTerms>& terms, double R, double kh, double kv) {
  double sum = 0.0;
  for (const TSliceTerms& t : terms) sum += DrivingTerm(t, R, kh, kv);
  return sum;
}

// One step of Simplified Janbu: numerator and denominator; writes N.
void JanbuSums(TSlipCircle& circle, const std::vector<TSliceTerms>& terms, double F, double kh, double kv,
               double& num, double& den) {
  num = 0.0;
  den = 0.0;
  for (std::size_t i = 0; i < terms.size(); ++i) {
    const TSliceTerms& t = terms[i];
    const double ma = t.ca * (1 + t.ta * t.tphi / F);
    const double N = ((1 - kv) * t.W - t.c * t.l * t.sa / F - t.U * t.ca + t.Q * t.cw + t.P) / ma;
    circle.FSlices[i].FNormalForce = static_cast<float>(N);
    num += (N * t.tphi + t.c * t.l) * t.ca;
    // The ponded water pushes back by Pn sin t = P tan t.
    den += N * t.sa + t.U * t.sa + kh * t.W - t.Pn * t.st - t.Q * t.sw;
  }
}

}  // namespace

void TAnalysis::CalcBishop(TResultList& results, TCircleList& circles, bool malpha) {
  ClearResults(results);
  std::vector<TSliceTerms>& terms = tlTerms;
  const double kh = FKh, kv = FKv;
  for (std::size_t i = 0; i < circles.size(); ++i) {
    TSlipCircle& c = *circles[i];
    Terms(c, Section.MapScale, FDirection, terms);
    const double R = c.FRadius * Section.MapScale / 1000.0;
    const double start = 1.2 * OrdinaryStart(c, terms, R, kh, kv);
    const double D = DrivingSum(terms, R, kh, kv);
    const auto step = [&](double F, double& g) {
      if (D < 1e-16) return false;
      g = BishopResisting(terms, F, kv) / D;
      return true;
    };
    double fos = 0.0, lastF = 0.0;
    if (!IterateFos(start, FTolerance, FosSentinel500, step, fos, lastF)) continue;
    bool sentinel = false;
    if (malpha && MalphaFails(terms, lastF)) {
      fos = FosSentinel500;
      sentinel = true;
    }
    if (!std::isfinite(fos)) continue;
    if (fos < 0) {
      fos = FosSentinel500;
      sentinel = true;
    }
    AddResult(results, fos, static_cast<std::int32_t>(i), sentinel);
  }
}

void TAnalysis::CalcJanbu(TResultList& results, TCircleList& circles) {
  ClearResults(results);
  std::vector<TSliceTerms>& terms = tlTerms;
  const double kh = FKh, kv = FKv;
  for (std::size_t i = 0; i < circles.size(); ++i) {
    TSlipCircle& c = *circles[i];
    Terms(c, Section.MapScale, FDirection, terms);
    const double start = 1.2 * OrdinaryStart(c, terms, c.FRadius * Section.MapScale / 1000.0, kh, kv);
    const auto step = [&](double F, double& g) {
      double num = 0, den = 0;
      JanbuSums(c, terms, F, kh, kv, num, den);
      if (den < 1e-16) return false;
      g = num / den;
      return true;
    };
    double fos = 0.0, lastF = 0.0;
    if (!IterateFos(start, FTolerance, FosSentinel100, step, fos, lastF)) continue;
    if (!std::isfinite(fos)) continue;
    if (fos < 0) {
      AddResult(results, FosSentinel500, static_cast<std::int32_t>(i), true);
      continue;
    }
    AddResult(results, fos, static_cast<std::int32_t>(i), false);
  }
}

void TAnalysis::CalcCarter(TResultList& results, TCircleList& circles, bool malpha) {
  ClearResults(results);
  std::vector<TSliceTerms>& terms = tlTerms;
  const double kh = FKh, kv = FKv;
  std::vector<double> A, B, C;
  for (std::size_t i = 0; i < circles.size(); ++i) {
    TSlipCircle& c = *circles[i];
    Terms(c, Section.MapScale, FDirection, terms);
    double F = OrdinaryStart(c, terms, c.FRadius * Section.MapScale / 1000.0, kh, kv);
    A.clear();
    B.clear();
    C.clear();
    for (const TSliceTerms& t : terms) {
      const double T = t.ta;
      // Horizontal force balance with the base normal force from the vertical
      // one: the driving side B carries the weight less its vertical
      // acceleration and the horizontal seismic force, as A carries them.
      A.push_back(t.c * t.l / t.ca +
                  (((1 - kv) - kh * T) * t.W + (T * t.sw + t.cw) * t.Q + (T * t.st + t.ct) * t.Pn - t.U / t.ca) *
                      t.tphi);
      B.push_back(((1 - kv) * T + kh) * t.W + (T * t.cw - t.sw) * t.Q + (T * t.ct - t.st) * t.Pn);
      C.push_back(T * t.tphi);
    }
    bool converged = false;
    bool sentinel = false;
    double next = F;
    for (int step = 0; step < 10; ++step) {
      double S1 = 0.0, S2 = 0.0;
      for (std::size_t k = 0; k < A.size(); ++k) {
        const double d = F + C[k];
        S1 += (A[k] - F * B[k]) / d;
        S2 += (A[k] + B[k] * C[k]) / (d * d);
      }
      sentinel = !(S2 >= 1e-16);
      next = sentinel ? FosSentinel500 : F + S1 / S2;
      if (std::fabs(next - F) < FTolerance) {
        converged = true;
        break;
      }
      F = next;
    }
    if (!converged) continue;
    double fos = next;
    if (malpha && MalphaFails(terms, fos)) {
      fos = FosSentinel500;
      sentinel = true;
    }
    if (fos < 0) {
      fos = FosSentinel500;
      sentinel = true;
    }
    if (!std::isfinite(fos)) continue;
    AddResult(results, fos, static_cast<std::int32_t>(i), sentinel);
  }
}

double JanbuCorrectionFactor(TSlipCircle& circle, std::int32_t mapScale) {
  if (circle.FEntryAngle == 0.0f && circle.FExitAngle == 0.0f) circle.ComputeAngles();
  // The arc lies on the lower half of the circle, so it spans at most pi; an
  // end at the centre's height on the right reads 0 rather than 2 pi.
  double span = std::fabs(static_cast<double>(circle.FExitAngle) - circle.FEntryAngle);
  if (span > std::numbers::pi) span = 2 * std::numbers::pi - span;
  const double half = span / 2.0;
  const double d = (1 - std::cos(half)) * mapScale * circle.FRadius * 0.001;
  const double L = ageom::Distance2D(circle.FEntry, circle.FExit) * mapScale * 0.001;
  const double r = d / L;
  return 1 + 0.5 * (r - 1.4 * r * r);
}

}  // namespace orv

// Carter's equation, shared by circles and non-circular surfaces, and the
// surfaces' factor of safety.
#include "analysis/methods/carter.h"

#include <cmath>

#include "analysis/methods/fos_iteration.h"
#include "analysis/methods/slice_terms.h"

namespace orv {

TCarterTerm CarterTerm(const TSliceTerms& t, double kh, double kv) {
  const double T = t.ta;
  // Horizontal force balance with the base normal force from the vertical
  // one: the driving side B carries the weight less its vertical
  // acceleration and the horizontal seismic force, as A carries them.
  return {t.c * t.l / t.ca +
              (((1 - kv) - kh * T) * t.W + (T * t.sw + t.cw) * t.Q + (T * t.st + t.ct) * t.Pn - t.U / t.ca) *
                  t.tphi,
          ((1 - kv) * T + kh) * t.W + (T * t.cw - t.sw) * t.Q + (T * t.ct - t.st) * t.Pn, T * t.tphi};
}

TCarterSteps CarterSteps(const std::vector<TCarterTerm>& terms, double start, double tolerance,
                         TCarterStepRule rule) {
  TCarterSteps steps;
  steps.F = start;
  double F = start;
  for (int step = 0; step < 10; ++step) {
    double S1 = 0.0, S2 = 0.0;
    for (const TCarterTerm& t : terms) {
      const double d = F + t.C;
      S1 += (t.A - F * t.B) / d;
      S2 += (t.A + t.B * t.C) / (d * d);
    }
    double next = 0.0;
    if (rule == TCarterStepRule::Stop) {
      if (!std::isfinite(S1) || !std::isfinite(S2) || std::fabs(S2) <= 1e-11) break;
      next = F + S1 / S2;
      if (!std::isfinite(next)) break;
    } else {
      steps.FailureValue = !(S2 >= 1e-16);
      next = steps.FailureValue ? FailureFos : F + S1 / S2;
    }
    steps.F = next;
    if (std::fabs(next - F) < tolerance) {
      steps.Converged = true;
      break;
    }
    F = next;
  }
  return steps;
}

bool CarterSettled(const std::vector<TCarterTerm>& terms, const TCarterSteps& steps) {
  return steps.Converged && !steps.FailureValue && steps.F > 0 &&
         MalphaPositive(terms.size(), [&](std::size_t k) { return terms[k].C; }, steps.F);
}

bool CarterBracketedRoot(const std::vector<TCarterTerm>& terms, double start, double& root) {
  const double lo = MalphaFloor(terms.size(), [&](std::size_t k) { return terms[k].C; });
  const auto residual = [&](double F, double& h) {
    double S1 = 0.0;
    for (const TCarterTerm& t : terms) S1 += (t.A - F * t.B) / (F + t.C);
    h = S1;
    return std::isfinite(h);
  };
  return NearestAcceptedRoot(lo, MaxCredibleFos, start, residual, [](double) { return true; }, root);
}

bool MalphaFails(const std::vector<TSliceTerms>& terms, double F) {
  for (const TSliceTerms& t : terms)
    if (t.sa * t.tphi / F + t.ca < 0.2) return true;
  return false;
}

namespace {

// The ordinary terms of a surface's slice by force (SurfaceOrdinaryFos): its
// resisting term c l + N tan(phi) and its driving term.
struct TSurfaceOrdinaryTerm {
  double S, D;
};

TSurfaceOrdinaryTerm SurfaceOrdinaryTerm(const TSliceTerms& t, double kh, double kv) {
  const double N = (1 - kv) * t.W * t.ca - kh * t.W * t.sa - t.U + t.Q * t.ca;
  // c l is the product of the slice record's two floats in float (Carter's A
  // forms it in double); the start value, and so the root the steps settle
  // on, keep the bits of that rounding.
  const float cl = static_cast<float>(t.c) * static_cast<float>(t.l);
  return {cl + N * t.tphi, ((1 - kv) * t.W + t.Q) * t.sa};
}

// A surface's slices read as the methods read a circle's, with their angles
// as they stand.
TSliceTermReader SurfaceTermReader(const TMethodParams& p) { return TSliceTermReader(1.0, p.MapScale); }

}  // namespace

double SurfaceOrdinaryFos(const TMethodParams& p, const TSliceList& slices) {
  double resisting = 0.0, driving = 0.0;
  TSliceTermReader read = SurfaceTermReader(p);
  for (const TSlice& s : slices) {
    const TSurfaceOrdinaryTerm o = SurfaceOrdinaryTerm(read(TMethodSlice::Of(s)), p.Kh, p.Kv);
    resisting += o.S;
    driving += o.D;
  }
  return OrdinaryRatio(resisting, driving);
}

double SurfaceFos(const TMethodParams& p, const TSliceList& slices, TSurfaceFosScratch& scratch) {
  if (slices.empty()) return FailureFos;
  const double kh = p.Kh, kv = p.Kv;
  std::vector<TSliceTerms>& read = scratch.Slices;
  std::vector<TCarterTerm>& terms = scratch.Terms;
  read.clear();
  terms.clear();
  TSliceTermReader reader = SurfaceTermReader(p);
  double resisting = 0.0, driving = 0.0;
  for (const TSlice& s : slices) {
    const TSliceTerms& t = read.emplace_back(reader(TMethodSlice::Of(s)));
    const TSurfaceOrdinaryTerm o = SurfaceOrdinaryTerm(t, kh, kv);
    resisting += o.S;
    driving += o.D;
    terms.push_back(CarterTerm(t, kh, kv));
  }
  const double start = 1.2 * OrdinaryRatio(resisting, driving);
  const TCarterSteps steps = CarterSteps(terms, start, p.Tolerance, TCarterStepRule::Stop);
  double F = steps.F;
  if (!CarterSettled(terms, steps) && !CarterBracketedRoot(terms, start, F)) return FailureFos;
  // The m_alpha test is made on a surface whatever the parameters ask.
  if (MalphaFails(read, F)) return FailureFos;
  if (F < 0.01) return FailureFos;
  return F;
}

}  // namespace orv

// The methods of slices for circles and their one dispatch: Ordinary,
// Simplified Janbu, Simplified Bishop, Carter's Method (its equation shared
// with the non-circular surfaces in carter.cpp), and Janbu's correction
// factor. Morgenstern-Price is in morgenstern_price.cpp.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "analysis/methods/bishop.h"
#include "analysis/methods/carter.h"
#include "analysis/methods/circle_methods.h"
#include "analysis/methods/fos_iteration.h"
#include "analysis/methods/morgenstern_price.h"
#include "analysis/methods/slice_terms.h"
#include "analysis/section/geometry.h"
#include "foundation/geom/map_scale.h"

namespace orv {

namespace {

// The terms of the slices; with `backwards` from the last slice to the first.
void Terms(const TSlipCircle& circle, const TMethodSlices& slices, double mapScale, std::int32_t direction,
           std::vector<TSliceTerms>& out, bool backwards = false) {
  TSliceTermReader read(circle, mapScale, direction);
  out.clear();
  out.reserve(slices.size());
  const std::size_t n = slices.size();
  for (std::size_t i = 0; i < n; ++i) out.push_back(read(slices[backwards ? n - 1 - i : i]));
}

// The ordinary evaluation: sums of resisting and driving terms; writes N and
// the resisting force of each slice (the terms in the order Terms made them).
void OrdinarySums(TMethodScratch& scratch, const std::vector<TSliceTerms>& terms, double R, double kh, double kv,
                  double& sumS, double& sumD, bool backwards = false) {
  sumS = 0.0;
  sumD = 0.0;
  const std::size_t n = terms.size();
  scratch.Normal.resize(n);
  scratch.Resisting.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const TOrdinaryTerm o = OrdinaryTerm(terms[i], R, kh, kv);
    const std::size_t k = backwards ? n - 1 - i : i;
    scratch.Normal[k] = static_cast<float>(o.N);
    scratch.Resisting[k] = static_cast<float>(o.S);
    sumS += o.S;
    sumD += o.D;
  }
}

// The ordinary FOS as the start value of the other methods; with `sums` its
// resisting and driving sums.
double OrdinaryStart(TMethodScratch& scratch, const std::vector<TSliceTerms>& terms, double R, double kh, double kv,
                     bool backwards = false, double* sums = nullptr) {
  double S = 0, D = 0;
  OrdinarySums(scratch, terms, R, kh, kv, S, D, backwards);
  if (sums) {
    sums[0] = S;
    sums[1] = D;
  }
  return OrdinaryRatio(S, D);
}

// A result line; a value beyond MaxCredibleFos becomes the failure value.
// A failure value says why (`why`).
TCircleResult Line(double fos, bool sentinel, TNoValue why = TNoValue::None, double failure = FailureFos) {
  TCircleResult r;
  r.HasLine = true;
  r.Fos = fos;
  r.Sentinel = sentinel;
  if (sentinel) r.Why = why;
  if (!sentinel && fos > MaxCredibleFos) {
    r.Fos = failure;
    r.Sentinel = true;
    r.Why = TNoValue::AboveLimit;
  }
  return r;
}

// A failure value for `why`.
TCircleResult Failure(TNoValue why) { return Line(FailureFos, true, why); }

// The line of a method that honours the m_alpha check, for its admissible
// root (one where every m_alpha is positive): with the check on, the failure
// value where `malphaFails` finds some m_alpha below 0.20 there. A root where
// some m_alpha is not positive is no answer of the method, check or no
// check: the check judges only the root the method would give without it.
template <class MalphaFails>
TCircleResult CheckedRootLine(const TMethodParams& p, double root, MalphaFails&& malphaFails) {
  return p.CheckMalpha && malphaFails() ? Failure(TNoValue::MalphaBelow) : Line(root, false);
}

// No result line, for `why`.
TCircleResult NoLine(TNoValue why) {
  TCircleResult r;
  r.Why = why;
  return r;
}

// Why an equation of a circle with these ordinary sums (resisting S, driving
// D) has no admissible root: the sums are no finite numbers, the iteration
// settled on a negative root (`negativeRoot`), its slices have no strength
// at all, nothing drives them, the driving sum is lost in the rounding of
// the resisting one (the ordinary factor lies beyond MaxCredibleFos), or else
// the root is not where every m_alpha is positive.
TNoValue NoRootReason(double S, double D, bool negativeRoot) {
  if (!(std::isfinite(S) && std::isfinite(D))) return TNoValue::NoNumber;
  if (negativeRoot) return TNoValue::NegativeRoot;
  if (S == 0.0) return TNoValue::NoStrength;
  if (!(D > 0.0)) return TNoValue::NothingDrives;
  if (S / D > MaxCredibleFos) return TNoValue::AboveLimit;
  return TNoValue::NoAdmissibleRoot;
}

// One step of Simplified Janbu: numerator and denominator; writes N.
void JanbuSums(std::vector<float>& normal, const std::vector<TSliceTerms>& terms, double F, double kh, double kv,
               double& num, double& den) {
  num = 0.0;
  den = 0.0;
  normal.resize(terms.size());
  for (std::size_t i = 0; i < terms.size(); ++i) {
    const TSliceTerms& t = terms[i];
    const double ma = t.ca * (1 + t.ta * t.tphi / F);
    const double N = ((1 - kv) * t.W - t.c * t.l * t.sa / F - t.U * t.ca + t.Q * t.cw + t.P) / ma;
    normal[i] = static_cast<float>(N);
    num += (N * t.tphi + t.c * t.l) * t.ca;
    // The ponded water pushes back by Pn sin t = P tan t.
    den += N * t.sa + t.U * t.sa + kh * t.W - t.Pn * t.st - t.Q * t.sw;
  }
}

// Simplified Janbu's equation F = num(F) / den(F), bracketed where every
// m_alpha is positive; a root needs a driving denominator, as a step does.
// Leaves N of the root in `normal`.
bool JanbuRoot(std::vector<float>& normal, const std::vector<TSliceTerms>& terms, double kh, double kv,
               double start, double& root) {
  const double lo = MalphaFloor(terms.size(), [&](std::size_t i) { return terms[i].ta * terms[i].tphi; });
  double num = 0.0, den = 0.0;
  const auto residual = [&](double F, double& h) {
    JanbuSums(normal, terms, F, kh, kv, num, den);
    h = num - F * den;
    return std::isfinite(h);
  };
  const auto drives = [&](double F) {
    JanbuSums(normal, terms, F, kh, kv, num, den);
    return !(den < 1e-16);
  };
  return NearestAcceptedRoot(lo, MaxCredibleFos, start, residual, drives, root);
}

}  // namespace

TMethodScratch::TMethodScratch() {
  // Room for the usual slice counts, taken on the thread that makes the
  // scratch: a worker that takes its buffers for its first circle carves
  // them from the top of its own heap, where they keep the memory freed
  // before (the validation's) from going back: 8 MB more peak on a search of
  // 96,000 circles.
  constexpr std::size_t Usual = 64;
  Input.Slices.reserve(Usual);
  Terms.reserve(Usual);
  Bishop.reserve(11 * Usual);
  for (std::vector<double>* v : {&MpA, &MpB}) v->reserve(Usual);
  Carter.reserve(Usual);
  Mp.reserve(Usual);
  MpCoef.reserve(10 * Usual);
  for (std::vector<float>* v : {&Normal, &Resisting, &SideForce, &SideForcePrev, &PsiF, &PhiCoef,
                                &PhiCoefPrev})
    v->reserve(Usual);
}

void TMethodSlices::Assign(const TSliceList& slices) {
  const std::size_t n = slices.size();
  if (Slices.size() != n) Slices.resize(n);
  TMethodSlice* out = Slices.data();
  for (std::size_t i = 0; i < n; ++i) out[i] = TMethodSlice::Of(slices[i]);
  NumberedUp = !slices.empty() && slices.front().FNumber < slices.back().FNumber;
}

namespace {

// Morgenstern-Price keeps its working values in its walk order: the index in
// the list of the j-th slice walked.
std::size_t WalkedIndex(bool backwards, std::size_t n, std::size_t j) { return backwards ? n - 1 - j : j; }

// Runs `solve` on the compact copy of the slice records, starting from the
// working values the records hold (a method writes only some of them, the
// rest stay as they were), and writes the working values back.
template <class Solve>
auto OnRecords(const TMethodParams& p, TSliceList& slices, TMethodScratch& scratch, Solve&& solve) {
  TMethodSlices& in = scratch.Input;
  in.Assign(slices);
  const std::size_t n = slices.size();
  const bool backwards = MorgensternPriceWalksBackwards(p, in);
  for (std::vector<float>* v : {&scratch.Normal, &scratch.Resisting, &scratch.SideForce, &scratch.SideForcePrev,
                                &scratch.PsiF, &scratch.PhiCoef, &scratch.PhiCoefPrev})
    v->resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    scratch.Normal[i] = slices[i].FNormalForce;
    scratch.Resisting[i] = slices[i].FResisting;
    const TSlice& s = slices[WalkedIndex(backwards, n, i)];
    scratch.SideForce[i] = s.FSideForce;
    scratch.SideForcePrev[i] = s.FSideForcePrev;
    scratch.PsiF[i] = s.FPsi;
    scratch.PhiCoef[i] = s.FPhiCoef;
    scratch.PhiCoefPrev[i] = s.FPhiCoefPrev;
  }
  const auto result = solve(static_cast<const TMethodSlices&>(in));
  for (std::size_t i = 0; i < n; ++i) {
    slices[i].FNormalForce = scratch.Normal[i];
    slices[i].FResisting = scratch.Resisting[i];
    TSlice& s = slices[WalkedIndex(backwards, n, i)];
    s.FSideForce = scratch.SideForce[i];
    s.FSideForcePrev = scratch.SideForcePrev[i];
    s.FPsi = scratch.PsiF[i];
    s.FPhiCoef = scratch.PhiCoef[i];
    s.FPhiCoefPrev = scratch.PhiCoefPrev[i];
  }
  return result;
}

}  // namespace

double OrdinaryStartFos(const TMethodParams& p, const TSlipCircle& circle, const TMethodSlices& slices,
                        TMethodScratch& scratch, bool backwards) {
  Terms(circle, slices, p.MapScale, p.Direction, scratch.Terms, backwards);
  return OrdinaryStart(scratch, scratch.Terms, RadiusMetres(p, circle), p.Kh, p.Kv, backwards);
}

double OrdinaryStartFos(const TMethodParams& p, const TSlipCircle& circle, TSliceList& slices,
                        TMethodScratch& scratch, bool backwards) {
  return OnRecords(p, slices, scratch, [&](const TMethodSlices& in) {
    return OrdinaryStartFos(p, circle, in, scratch, backwards);
  });
}

TCircleResult SolveOrdinary(const TMethodParams& p, const TSlipCircle& c, const TMethodSlices& slices,
                            TMethodScratch& scratch) {
  std::vector<TSliceTerms>& terms = scratch.Terms;
  Terms(c, slices, p.MapScale, p.Direction, terms);
  double S = 0, D = 0;
  OrdinarySums(scratch, terms, RadiusMetres(p, c), p.Kh, p.Kv, S, D);
  if (!(D > 1e-10)) return NoLine(std::isnan(D) ? TNoValue::NoNumber : TNoValue::NothingDrives);
  const double fos = S / D;
  if (!std::isfinite(fos)) return NoLine(TNoValue::NoNumber);
  // A negative resisting sum (pore forces beyond the normal forces) is no
  // factor of safety: the circle gets the failure value.
  if (fos < 0) return Failure(TNoValue::NegativeRoot);
  return Line(fos, false);
}

namespace {

// The ordinary evaluation of Simplified Bishop and the products its steps
// read, over the slices from `from` on: the ordinary sums S and D go on from
// the slices before, and each slice's N and resisting force are written.
// With `WeightAlone`, only as long as the slices carry their weight alone
// (see WeightAloneTerm; kh is zero): that leaves the columns of the pore
// force, the ponded water and the load unwritten, and answers the first
// slice that does not (n if none). Its terms are OrdinaryTerm's where the
// sums come out finite.
template <bool WeightAlone, class TList>
std::size_t BishopSetup(const TMethodParams& p, double R, const TList& slices, std::size_t from,
                        TSliceTermReader& read, const TBishopColumns& b, TMethodScratch& scratch, double& S,
                        double& D) {
  const double kh = p.Kh, kv = p.Kv;
  const std::size_t n = slices.size();
  float* normal = scratch.Normal.data();
  float* resisting = scratch.Resisting.data();
  for (std::size_t i = from; i < n; ++i) {
    const TMethodSliceOf<TList> s = AsMethodSlice(slices[i]);
    if constexpr (WeightAlone) {
      const double tphi = read.TanPhi(s.Phi);
      TWeightAloneTerm t;
      if (!WeightAloneTerm(s, 1 - kv, tphi, t)) return i;
      normal[i] = static_cast<float>(t.o.N);
      resisting[i] = static_cast<float>(t.o.S);
      S += t.o.S;
      D += t.o.D;
      const double sa = s.SinAlpha, ca = s.CosAlpha;
      b.Wv[i] = t.Wv;
      b.cls[i] = t.cl * sa;
      b.tat[i] = sa / ca * tphi;
      b.cl[i] = t.cl;
      b.ca[i] = ca;
      b.tphi[i] = tphi;
      b.sa[i] = sa;
    } else {
      const TSliceTerms t = read(s);
      const TOrdinaryTerm o = OrdinaryTerm(t, R, kh, kv);
      normal[i] = static_cast<float>(o.N);
      resisting[i] = static_cast<float>(o.S);
      S += o.S;
      D += o.D;
      b.Wv[i] = (1 - kv) * t.W;
      b.cls[i] = t.c * t.l * t.sa;
      b.Uca[i] = t.U * t.ca;
      b.Qcw[i] = t.Q * t.cw;
      b.tat[i] = t.ta * t.tphi;
      b.cl[i] = t.c * t.l;
      b.ca[i] = t.ca;
      b.tphi[i] = t.tphi;
      b.P[i] = t.P;
      b.sa[i] = t.sa;
    }
  }
  return n;
}

// Simplified Bishop on the compact slices or on slice records that it only
// reads; with `everyTerm`, every slice's terms worked out in full.
template <class TList>
TCircleResult BishopOn(const TMethodParams& p, const TSlipCircle& c, const TList& slices, TMethodScratch& scratch,
                       bool everyTerm = false) {
  const double R = RadiusMetres(p, c);
  const std::size_t n = slices.size();
  const TBishopColumns b(scratch.Bishop, n);
  scratch.Normal.resize(n);
  scratch.Resisting.resize(n);
  // One walk over the slices: the ordinary evaluation gives the start value
  // and the driving sum (which does not depend on F), and the step's products.
  // Most sections are dry and unloaded, and most of their slices carry their
  // weight alone; from the first that does not, the walk goes on with every
  // term, the three columns it skipped before filled with zeros (which the
  // steps read as the zeros they were, see BishopResisting).
  TSliceTermReader read(c, p.MapScale, p.Direction);
  double S = 0.0, D = 0.0;
  std::size_t alone = p.Kh == 0.0 && !everyTerm ? BishopSetup<true>(p, R, slices, 0, read, b, scratch, S, D) : 0;
  // A term that is not finite makes its sum not finite: the walk starts
  // again with every term, as such a slice needs.
  if (alone > 0 && !(std::isfinite(S) && std::isfinite(D))) {
    alone = 0;
    S = D = 0.0;
  }
  const bool weightAlone = alone == n;
  if (!weightAlone) {
    for (double* column : {b.Uca, b.Qcw, b.P}) std::fill_n(column, alone, 0.0);
    BishopSetup<false>(p, R, slices, alone, read, b, scratch, S, D);
  }
  const double start = 1.2 * OrdinaryRatio(S, D);
  const auto resisting = [&](double F) {
    return weightAlone ? BishopResisting<true>(b, n, F) : BishopResisting(b, n, F);
  };
  const auto step = [&](double F, double& g) {
    if (D < 1e-16) return false;
    g = resisting(F) / D;
    return true;
  };
  const auto malphaFails = [&](double F) { return BishopMalphaFails(b, n, F); };
  double fos = 0.0, lastF = 0.0;
  const bool converged = IterateFos(start, p.Tolerance, FailureFos, step, fos, lastF);
  // The check at the converged root is made with the F that entered the
  // last step.
  if (converged && std::isfinite(fos) && !(fos < 0) &&
      MalphaPositive(n, [&](std::size_t i) { return b.tat[i]; }, fos))
    return CheckedRootLine(p, fos, [&] { return malphaFails(lastF); });
  // No root, a negative one, or one where some m_alpha is not positive: the
  // same equation bracketed where every slice's m_alpha is positive. The
  // driving sum does not depend on F.
  double root = 0.0;
  if (!(D < 1e-16)) {
    const double lo = MalphaFloor(n, [&](std::size_t i) { return b.tat[i]; });
    const auto residual = [&](double F, double& h) {
      h = resisting(F) - F * D;
      return std::isfinite(h);
    };
    if (NearestAcceptedRoot(lo, MaxCredibleFos, start, residual, [](double) { return true; }, root))
      return CheckedRootLine(p, root, [&] { return malphaFails(root); });
  }
  const TNoValue why = NoRootReason(S, D, converged && fos < 0);
  if (converged && std::isfinite(fos)) return Failure(why);
  return NoLine(why);
}

}  // namespace

TCircleResult SolveBishop(const TMethodParams& p, const TSlipCircle& c, const TMethodSlices& slices,
                          TMethodScratch& scratch) {
  return BishopOn(p, c, slices, scratch);
}

TCircleResult SolveBishopEveryTerm(const TMethodParams& p, const TSlipCircle& c, const TMethodSlices& slices,
                                   TMethodScratch& scratch) {
  return BishopOn(p, c, slices, scratch, true);
}

TCircleResult SolveJanbu(const TMethodParams& p, const TSlipCircle& c, const TMethodSlices& slices,
                         TMethodScratch& scratch) {
  std::vector<TSliceTerms>& terms = scratch.Terms;
  const double kh = p.Kh, kv = p.Kv;
  Terms(c, slices, p.MapScale, p.Direction, terms);
  double sums[2] = {0.0, 0.0};
  const double start = 1.2 * OrdinaryStart(scratch, terms, RadiusMetres(p, c), kh, kv, false, sums);
  const auto step = [&](double F, double& g) {
    double num = 0, den = 0;
    JanbuSums(scratch.Normal, terms, F, kh, kv, num, den);
    if (den < 1e-16) return false;
    g = num / den;
    return true;
  };
  double fos = 0.0, lastF = 0.0;
  // A trend step that cannot be taken takes Morgenstern-Price's failure value.
  const bool converged = IterateFos(start, p.Tolerance, MpFailureFos, step, fos, lastF) && std::isfinite(fos);
  // A root where some m_alpha is not positive (with a large kh the steps
  // find one near 0 that needs bases pulling) is no factor of safety: the
  // equation is then bracketed where every m_alpha is positive.
  const auto admissible = [&](double F) {
    return MalphaPositive(terms.size(), [&](std::size_t i) { return terms[i].ta * terms[i].tphi; }, F);
  };
  if (converged && !(fos < 0) && admissible(fos)) return Line(fos, false);
  double root = 0.0;
  if (JanbuRoot(scratch.Normal, terms, kh, kv, start, root)) return Line(root, false);
  const TNoValue why = NoRootReason(sums[0], sums[1], converged && fos < 0);
  if (converged) return Failure(why);
  return NoLine(why);
}

TCircleResult SolveCarter(const TMethodParams& p, const TSlipCircle& c, const TMethodSlices& slices,
                          TMethodScratch& scratch) {
  std::vector<TSliceTerms>& terms = scratch.Terms;
  std::vector<TCarterTerm>& carter = scratch.Carter;
  Terms(c, slices, p.MapScale, p.Direction, terms);
  double sums[2] = {0.0, 0.0};
  const double start = OrdinaryStart(scratch, terms, RadiusMetres(p, c), p.Kh, p.Kv, false, sums);
  carter.clear();
  for (const TSliceTerms& t : terms) carter.push_back(CarterTerm(t, p.Kh, p.Kv));
  const TCarterSteps steps = CarterSteps(carter, start, p.Tolerance, TCarterStepRule::FailureValue);
  if (CarterSettled(carter, steps)) return CheckedRootLine(p, steps.F, [&] { return MalphaFails(terms, steps.F); });
  double root = 0.0;
  if (CarterBracketedRoot(carter, start, root))
    return CheckedRootLine(p, root, [&] { return MalphaFails(terms, root); });
  const TNoValue why =
      NoRootReason(sums[0], sums[1], steps.Converged && steps.F < 0 && !steps.FailureValue);
  // A driving sum lost in the rounding of the resisting one starts the
  // steps so far out that where they wander is up to the last bits: that
  // circle is a failure, as in the other methods, not one that merely did
  // not converge.
  if (!steps.Converged) return start > MaxCredibleFos ? Failure(TNoValue::AboveLimit) : NoLine(why);
  // A root refused: the failure value.
  return Failure(why);
}

TCircleResult SolveCircle(const TMethodParams& p, const TSlipCircle& circle, const TMethodSlices& slices,
                          TMethodScratch& scratch) {
  switch (p.Method) {
    case mtOrdinary: return SolveOrdinary(p, circle, slices, scratch);
    case mtJanbu: return SolveJanbu(p, circle, slices, scratch);
    case mtBishop: return SolveBishop(p, circle, slices, scratch);
    case mtCarter: return SolveCarter(p, circle, slices, scratch);
    case mtMorgensternPrice: return SolveMorgensternPrice(p, circle, slices, scratch);
    default: return {};
  }
}

// On slice records: on their compact copy, the working values written back.
TCircleResult SolveCircle(const TMethodParams& p, const TSlipCircle& c, TSliceList& slices, TMethodScratch& scratch) {
  return OnRecords(p, slices, scratch, [&](const TMethodSlices& in) { return SolveCircle(p, c, in, scratch); });
}

TCircleResult SolveSearchCircle(const TMethodParams& p, const TSlipCircle& c, const TSliceList& slices,
                                TMethodScratch& scratch) {
  // The methods that walk their slices once read the records themselves;
  // the others work on the compact copy.
  switch (p.Method) {
    case mtBishop: return BishopOn(p, c, slices, scratch);
    case mtMorgensternPrice: return SolveMorgensternPriceReadingRecords(p, c, slices, scratch);
    default: scratch.Input.Assign(slices); return SolveCircle(p, c, scratch.Input, scratch);
  }
}

// Janbu's correction of the factor of safety for the depth of the slip.
double JanbuCorrectionFactor(TSlipCircle& circle, std::int32_t mapScale) {
  if (circle.FEntryAngle == 0.0f && circle.FExitAngle == 0.0f) circle.ComputeAngles();
  // The arc lies on the lower half of the circle, so it spans at most pi; an
  // end at the centre's height on the right reads 0 rather than 2 pi.
  double span = std::fabs(static_cast<double>(circle.FExitAngle) - circle.FEntryAngle);
  if (span > std::numbers::pi) span = 2 * std::numbers::pi - span;
  const double half = span / 2.0;
  const double d = FieldMillimetresToMetres((1 - std::cos(half)) * mapScale * circle.FRadius);
  const double L = UnitsToMetresByThousandth(ageom::Distance2D(circle.FEntry, circle.FExit), mapScale);
  const double r = d / L;
  return 1 + 0.5 * (r - 1.4 * r * r);
}

}  // namespace orv

// Morgenstern-Price by the concise recurrence: interslice normal forces are
// carried from slice to slice by transfer coefficients; each pass solves F
// for the current lambda, then updates lambda from the slices' moments.
#include "analysis/methods/morgenstern_price.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "analysis/methods/circle_methods.h"
#include "analysis/methods/fos_iteration.h"
#include "analysis/methods/mp_formulas.h"
#include "analysis/methods/slice_lanes.h"
#include "analysis/methods/slice_terms.h"
#include "foundation/geom/map_scale.h"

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

namespace {

// Cuts `store` into columns of n values, one per pointer in `columns`, in that
// order: the per-slice values of one product side by side.
inline void SplitColumns(std::vector<double>& store, std::size_t n, std::initializer_list<double**> columns) {
  store.resize(columns.size() * n);
  double* next = store.data();
  for (double** c : columns) {
    *c = next;
    next += n;
  }
}

// Secant steps of the F solve for one lambda before the pass is given up.
constexpr int MaxSecantSteps = 100;

// The passes have converged where lambda moves by less than this (and F by
// less than the tolerance); a root of the bracketing balances the moments
// to within it: the lambda the slices' moments give back there lies this
// near its own.
constexpr double LambdaTolerance = 0.01;

// A base pulls beyond what its cohesion holds where its strength c l + N'
// tan(phi) is below minus this part of the larger of 1 and its strength
// without side forces; judged again in double (BasesHoldInDouble), of the
// larger of 1 and the slices' whole strength without side forces.
constexpr double BasePullTolerance = 1e-6;

// How a search for F's root ends (the F solve of a pass or of a lambda of the
// bracketing, and the rest of a pass): at a root, with none where the slices
// can be in equilibrium, or on a division by zero.
enum class TRootOutcome { Root, NoRoot, Broken };

// Division that fails on a zero divisor (a non-zero value divided by zero, or
// zero by zero): the pass is then given up.
inline bool Divide(double num, double den, double& out) {
  if (den == 0.0 || !std::isfinite(den)) return false;
  const double r = num / den;
  if (!std::isfinite(r)) return false;
  out = r;
  return true;
}

// The coefficients of every slice for one lambda, Phi = a + b F at the far
// side and at the near side (where the force from the slice before passes
// in), the parts that do not depend on F worked out once per lambda; one
// column of the slices per part. A slice's transfer coefficient Psi at F
// (from the second slice) is the coefficient at its near side over the
// coefficient of the slice before, worked out where it is needed; the column
// `psi` is the one the passes' residual fills with them.
// The slices' terms they are made from are kept in columns too, so that a new
// lambda's coefficients are made eight slices at a time.
struct TMpCoefficients {
  double *a, *b, *aPrev, *bPrev, *psi;
  double *sa, *ca, *tphi, *f, *fPrev;
  const TSliceLanes& lanes = SliceLanes();

  TMpCoefficients(std::vector<double>& store, std::size_t n) {
    SplitColumns(store, n, {&a, &b, &aPrev, &bPrev, &psi, &sa, &ca, &tphi, &f, &fPrev});
  }

  void Keep(std::size_t j, const TMpSliceTerms& t) const {
    sa[j] = t.sa;
    ca[j] = t.ca;
    tphi[j] = t.tphi;
    f[j] = t.f;
    fPrev[j] = t.fPrev;
  }

  // Sets them for `lambda`, and answers the range (lo, hi) of F over which
  // every slice's coefficient Phi is positive, at its far side and at the
  // near side: Phi / F is the slice's m_alpha with the interslice
  // inclination, and where it is not positive the base would have to pull.
  // F itself stays positive and below MaxCredibleFos. False when no F
  // qualifies.
  bool SetAndRange(std::size_t n, double lambda, double& lo, double& hi) const {
    return lanes.SetAndRange(n, lambda, MaxCredibleFos, {a, b, aPrev, bPrev, sa, ca, tphi, f, fPrev}, lo, hi);
  }
};

// The walk over the slices, from where the movement starts: each slice's
// terms, its A and B (rounded to float as a slice record would keep them,
// and widened once) and what its coefficients are made from; the same walk
// makes the ordinary evaluation, its sums in the walk's order, the working
// values in the list's. Answers the start value, 1.2 times the ordinary
// factor of safety.
template <class TList>
double WalkMpSlices(const TMethodParams& p, const TSlipCircle& c, const TList& slices, bool backwards,
                    const TMpCoefficients& coef, TMethodScratch& scratch) {
  const double kh = p.Kh, kv = p.Kv;
  const double mu = p.Mu, nu = p.Nu;
  const double toMetres = MetresPerUnit(p.MapScale);
  const std::size_t n = slices.size();
  // A stride over the list, so that a loop over the walk steps a pointer.
  const auto* const first = backwards ? &slices[n - 1] : &slices[0];
  const std::ptrdiff_t stride = backwards ? -1 : 1;
  const auto walked = [&](std::size_t j) -> TMethodSliceOf<TList> {
    return AsMethodSlice(first[static_cast<std::ptrdiff_t>(j) * stride]);
  };
  const double xL = c.FEntry.x * toMetres;
  const double xR = c.FExit.x * toMetres;
  std::vector<TMpSliceTerms>& terms = scratch.Mp;
  terms.clear();
  scratch.MpA.clear();
  scratch.MpB.clear();
  double x = xR;  // the running abscissa: x_R minus the distance walked
  // Each slice's near side is its neighbour's far side: the side function is
  // worked out once per side.
  double fNear = InterSliceFunction(p.FunctionType, xL, xR, x, mu, nu);
  TSliceTermReader read(c, p.MapScale, p.Direction);
  const double R = RadiusMetres(p, c);
  scratch.Normal.resize(n);
  scratch.Resisting.resize(n);
  double ordinaryS = 0.0, ordinaryD = 0.0;
  for (std::size_t j = 0; j < n; ++j) {
    const TMethodSliceOf<TList> s = walked(j);
    const TSliceTerms ordinary = read(s);
    const TOrdinaryTerm o = OrdinaryTerm(ordinary, R, kh, kv);
    const std::size_t listed = backwards ? n - 1 - j : j;
    scratch.Normal[listed] = static_cast<float>(o.N);
    scratch.Resisting[listed] = static_cast<float>(o.S);
    ordinaryS += o.S;
    ordinaryD += o.D;
    mp::TSliceRead r = mp::ReadSlice(ordinary, s.Width, kh, kv);
    TMpSliceTerms& t = r.t;
    t.fPrev = fNear;
    x -= t.b;
    t.f = InterSliceFunction(p.FunctionType, xL, xR, x, mu, nu);
    fNear = t.f;
    scratch.MpA.push_back(r.A);
    scratch.MpB.push_back(r.B);
    coef.Keep(j, t);
    terms.push_back(t);
  }
  return 1.2 * OrdinaryRatio(ordinaryS, ordinaryD);
}

// The passes of one circle over the terms its walk made: for each lambda the
// F that balances the forces, then the side forces of that F and the lambda
// that balances the moments. The working values (in the walk's order,
// rounded to float as a slice record keeps them; the side forces are worked
// out from the rounded values) go to the scratch.
class TMpPasses {
public:
  TMpPasses(const TMpCoefficients& coef, TMethodScratch& scratch)
      : n(scratch.Mp.size()), coef(coef), terms(scratch.Mp.data()), A(scratch.MpA.data()), B(scratch.MpB.data()) {
    for (std::vector<float>* v :
         {&scratch.SideForce, &scratch.SideForcePrev, &scratch.PsiF, &scratch.PhiCoef, &scratch.PhiCoefPrev})
      v->resize(n);
    sideForce = scratch.SideForce.data();
    sideForcePrev = scratch.SideForcePrev.data();
    psiF = scratch.PsiF.data();
    phiCoef = scratch.PhiCoef.data();
    phiCoefPrev = scratch.PhiCoefPrev.data();
    scratch.MpNumWeight.resize(n);
    scratch.MpDenWeight.resize(n);
    numWeight = scratch.MpNumWeight.data();
    denWeight = scratch.MpDenWeight.data();
  }

  // The passes from the start value; fills the result's value and its passes given up.
  void Run(double start, double tolerance, TCircleResult& result) const;

private:
  // One lambda of the bracketing over lambda: F, and the moment residual
  // num - lambda den of the lambda update there.
  struct TLambdaPoint {
    double Lambda = 0.0, F = 0.0, M = 0.0;
    double Den = 0.0;  // the denominator of the lambda update there
  };
  // How a lambda of that scan went.
  enum class TLambdaOutcome { Balanced, NoRange, NoForceBalance, Broken };

  void RoundCoefficients(double Fv) const;
  bool Residual(double Fv, double& rOut, double& driveOut) const;
  bool ResidualInLanes(double Fv, double& rOut, double& driveOut) const;
  // Whom the F solve works for. For the passes it takes the residual slice
  // by slice and, once its steps have settled, takes it again at the point
  // they settled on. For the bracketing it takes the residual eight slices
  // at a time and ends on the last point whose residual it took (within a
  // billionth of the settled one).
  enum class TSolveFor { Passes, Bracketing };
  TRootOutcome SolveF(double& Fv, double lambda, bool* noRange = nullptr, TSolveFor solveFor = TSolveFor::Passes) const;
  bool SideForces(double Fv, double lambda, double& num, double& den, bool& hold) const;
  bool BasesHoldInDouble(double Fv) const;
  void WeighSideForces() const;
  bool MomentSums(double Fv, double& num, double& den) const;
  TRootOutcome EndPass(double Fv, double lambda, double& nextLambda) const;
  TLambdaOutcome SolveAtLambda(TLambdaPoint& at) const;
  double PullBeyondCohesion(double lambda) const;
  bool CloseOnLambda(TLambdaPoint a, TLambdaPoint b, double tolerance, double& root, bool& pulls) const;
  TNoValue BracketLambda(double start, double tolerance, double& root) const;
  bool CloseBesidePasses(double lambda, double F, double tolerance, double& root) const;

  std::size_t n;
  // The coefficients Phi = a + b F of every slice for the lambda of a pass,
  // the terms they are made from, and the residual's columns.
  const TMpCoefficients& coef;
  const TMpSliceTerms* terms;
  const double* A;
  const double* B;
  float* sideForce;
  float* sideForcePrev;
  float* psiF;
  float* phiCoef;
  float* phiCoefPrev;
  double* numWeight;
  double* denWeight;
  // Worked out when the bracketing starts, which few circles need.
  mutable double ownMoments = 0.0;
};

// The coefficients and the Psi of the F found (the last one Residual ran
// for, with every Psi a number), rounded to float as the side forces read
// them and the slices keep them.
void TMpPasses::RoundCoefficients(double Fv) const {
  double phiBefore = 0.0;  // the coefficient of the slice before, unrounded
  for (std::size_t j = 0; j < n; ++j) {
    double phi = 0.0;
    mp::Phi(coef.a[j], coef.b[j], Fv, phi);
    phiCoef[j] = static_cast<float>(phi);
    if (j == 0) {
      phiCoefPrev[j] = 0.0f;
      psiF[j] = 0.0f;
    } else {
      double psi = 0.0, numbers = 0.0;  // Residual has told that they are numbers
      mp::Psi(coef.a[j - 1], coef.b[j - 1], coef.aPrev[j], coef.bPrev[j], Fv, psi, numbers);
      phiCoefPrev[j] = static_cast<float>(phiBefore);
      psiF[j] = static_cast<float>(psi);
    }
    phiBefore = phi;
  }
  sideForcePrev[0] = 0.0f;
}

// The side force left over beyond the last slice, times its coefficient:
// the sum of (A_k - F B_k) weighted by the products of Psi over the slices
// after k. F makes it vanish. Also answers the sum of B_k weighted alike,
// whose ratio to the same sum of A_k is the recurrence's own F update.
// False when a coefficient or a Psi is no number (a zero coefficient
// divides), or either sum is none.
bool TMpPasses::Residual(double Fv, double& rOut, double& driveOut) const {
  // Each slice's Psi first, eight slices at a time: the coefficient at its
  // near side (the slice the force passes into takes its own friction
  // angle) over the coefficient of the slice before, its own, since the
  // side function at the shared side is the one it was worked out with.
  // Then slice by slice from the last, the product and the sums. Summed in
  // locals: a sum kept through the references would go through memory at
  // every slice. A coefficient that is none makes the Psi fail (a Psi over
  // it would be a zero), and a Psi that is none (as over a zero
  // coefficient) makes the product and so the residual none from there on,
  // so that the residual's own test tells it.
  const double* __restrict psi = coef.psi;
  const bool numbers = coef.lanes.Psi(n, Fv, {coef.a, coef.b, coef.aPrev, coef.bPrev, A, B}, coef.psi);
  double prod = 1.0, r = 0.0, drive = 0.0;
  mp::ResidualOfLast(n, Fv, A, B, r, drive);
  mp::AddResidualDown(n - 1, 0, Fv, A, B, [psi](std::size_t k) { return psi[k + 1]; }, prod, r, drive);
  rOut = r;
  driveOut = drive;
  return numbers && std::isfinite(r) && std::isfinite(drive);
}

// The same residual for the bracketing, eight slices at a time: the Psi of
// eight slices in one division, and the products over the slices after each
// from the products within the eight, so that the chain from slice to slice
// waits for one multiplication per eight slices; each lane sums its own
// slices. The sums are the same but for their rounding: the passes add them
// slice by slice from the last, the bracketing lane by lane.
bool TMpPasses::ResidualInLanes(double Fv, double& rOut, double& driveOut) const {
  return coef.lanes.Residual(n, Fv, {coef.a, coef.b, coef.aPrev, coef.bPrev, A, B}, rOut, driveOut);
}

// F for `lambda`, from the F of the pass before; the coefficients are
// left those of the F found. With `noRange`, whether it found none because
// no F keeps every coefficient positive. The residual has poles where a slice's
// coefficient vanishes, and beyond them zeros that balance the forces with
// bases that pull (at F near 0 some always lie there): those are no factor
// of safety. So F stays inside the range where every coefficient is
// positive, and there the residual is positive below the factor of safety
// (the slices' strength, divided by too small an F, leaves the last side
// force pulling) and negative above it: the search heads up from a positive
// residual and down from a negative one. The first step is the
// recurrence's own update F := sum A Pi / sum B Pi where it heads that way
// (where the driving terms nearly cancel, as with ponded water pushing back
// on the face against the pull of the crest, it does not); secant steps
// follow, and once the residual has changed sign the root stays bracketed.
//
// A residual that is positive and rising towards the upper edge of the range
// rises towards a pole there (the coefficient that bounds the range vanishes
// at the edge). The steps would then halve the distance to the edge about
// thirty times before settling on it without a root; instead the residual is
// taken once just inside the edge, where those steps would end: still
// positive, there is no root; not, the root lies between.
TRootOutcome TMpPasses::SolveF(double& Fv, double lambda, bool* noRange, TSolveFor solveFor) const {
  double lo = 0.0, hi = 0.0;
  const bool range = coef.SetAndRange(n, lambda, lo, hi);
  if (noRange) *noRange = !range;
  if (!range) return TRootOutcome::NoRoot;
  // From x towards `to`, but at most half the way to an edge of the range.
  const auto within = [&](double x, double to) {
    if (to <= lo) return 0.5 * (x + lo);
    if (to >= hi) return 0.5 * (x + hi);
    return to;
  };
  // A step that heads towards the root: up by doubling, down by halving
  // the distance to the lower edge.
  const auto towards = [&](double x, double r) { return within(x, r > 0 ? 2 * x : lo); };
  double x0 = Fv;
  if (!(x0 > lo && x0 < hi)) x0 = x0 <= lo ? within(lo, lo + std::max(lo, 1.0)) : 0.5 * (lo + hi);
  double r0 = 0.0, drive = 0.0;
  const auto residual = [&](double x, double& r, double& d) {
    return solveFor == TSolveFor::Bracketing ? ResidualInLanes(x, r, d) : Residual(x, r, d);
  };
  if (!residual(x0, r0, drive)) return TRootOutcome::Broken;
  if (r0 == 0.0) {
    Fv = x0;
    return TRootOutcome::Root;
  }
  double x1 = 0.0;
  if (!Divide(x0 * drive + r0, drive, x1)) return TRootOutcome::Broken;
  x1 = (x1 > x0) != (r0 > 0) ? towards(x0, r0) : within(x0, x1);
  // Once the residual has changed sign: the ends of a range holding the
  // root, and the residual's sign at the lower end.
  double bracketLo = 0.0, bracketHi = 0.0;
  bool bracketed = false, lowPositive = false;
  // Whether x1 is the point just inside the upper edge, and whether it was taken.
  bool atEdge = false, edgeTaken = false;
  for (int step = 0; step < MaxSecantSteps; ++step) {
    double r1 = 0.0;
    if (!residual(x1, r1, drive)) {
      if (!atEdge) return TRootOutcome::Broken;
      // Too near the pole for numbers: the steps towards the edge instead.
      atEdge = false;
      x1 = towards(x0, r0);
      continue;
    }
    if (r1 == 0.0) {
      Fv = x1;
      return TRootOutcome::Root;
    }
    if (atEdge && r1 > 0) return TRootOutcome::NoRoot;
    atEdge = false;
    if (bracketed) {
      ((r1 > 0) == lowPositive ? bracketLo : bracketHi) = x1;
    } else if ((r1 > 0) != (r0 > 0)) {
      bracketed = true;
      bracketLo = std::min(x0, x1);
      bracketHi = std::max(x0, x1);
      lowPositive = (x0 < x1 ? r0 : r1) > 0;
    }
    double move = 0.0;
    const bool secant = Divide(r1 * (x1 - x0), r1 - r0, move);
    double next = x1 - move;
    if (bracketed) {
      if (!secant || !(next > bracketLo && next < bracketHi)) next = 0.5 * (bracketLo + bracketHi);
    } else if (!secant || (next > x1) != (r1 > 0)) {
      next = towards(x1, r1);
      const double edge = hi - 1.5e-9 * std::max(1.0, hi);
      if (r1 > 0 && next == 0.5 * (x1 + hi) && !edgeTaken && edge > x1) {
        next = edge;
        atEdge = edgeTaken = true;
      }
    } else {
      next = within(x1, next);
    }
    const double tiny = 1e-9 * std::max(1.0, x1);
    if (std::fabs(next - x1) <= tiny) {
      // Settled; but a search pinned at an edge of the range has found no
      // root inside it.
      if (!bracketed && !(next - lo > tiny && hi - next > tiny)) return TRootOutcome::NoRoot;
      if (solveFor == TSolveFor::Bracketing) {
        Fv = x1;
        return TRootOutcome::Root;
      }
      Fv = next;
      return Residual(next, r1, drive) ? TRootOutcome::Root : TRootOutcome::Broken;
    }
    x0 = x1;
    r0 = r1;
    x1 = next;
  }
  return TRootOutcome::NoRoot;
}

// The end of a pass whose F solve found a root: the side forces of that F,
// whether every base holds with them, and the new lambda.
//
// Each side force from the one before as rounded to float; that one is
// carried in a local rather than read back from the array. Each force
// waits for the one before, so the product of the three floats Psi, E and
// Phi takes E last: the product of two floats is exact in double, so
// (Psi E) Phi and E (Psi Phi) are the same exact product rounded once,
// and Psi Phi is formed before E is known. Each slice's part of the base
// test and of the lambda update is taken as soon as its two side forces
// are known, in the time the next force waits for its division; the sums
// run in the slices' order.
//
// The base of every slice keeps a strength c l + N' tan(phi) that is not
// negative, N' being its effective normal force with the side forces of
// `lambda`: a base may pull where its cohesion holds it (as at the crest
// of a cohesive slope), but a root that needs more than that is none.
bool TMpPasses::SideForces(double Fv, double lambda, double& num, double& den, bool& hold) const {
  hold = true;
  num = 0.0;
  den = 0.0;
  const auto take = [&](std::size_t j, double E, double Ep) {
    const TMpSliceTerms& t = terms[j];
    const double strength = mp::BaseStrength(t, A[j], lambda, E, Ep);
    hold &= !(strength < -BasePullTolerance * std::max(1.0, std::fabs(A[j])));
    // Moments about the base midpoint. The sideways parts of the load and
    // of ponded water act at the top and push back against the movement,
    // so they turn the slice the other way from the seismic force.
    num += t.b * (E + Ep) * t.ta + t.mSeismic - t.mLoad - t.mPonded;
    den += t.b * (t.f * E + t.fPrev * Ep);
  };
  double e = 0.0, own = 0.0;
  mp::OwnSideForce(A[0], B[0], Fv, own);
  if (!Divide(own, phiCoef[0], e)) return false;
  float prev = static_cast<float>(e);
  sideForce[0] = prev;
  take(0, prev, sideForcePrev[0]);
  for (std::size_t j = 1; j + 1 < n; ++j) {
    const double carried = static_cast<double>(psiF[j]) * static_cast<double>(phiCoefPrev[j]);
    if (!Divide(mp::SideForceTimesPhi(static_cast<double>(prev) * carried, A[j], B[j], Fv), phiCoef[j], e))
      return false;
    const float here = static_cast<float>(e);
    sideForce[j] = here;
    sideForcePrev[j] = prev;
    take(j, here, prev);
    prev = here;
  }
  sideForce[n - 1] = 0.0f;
  sideForcePrev[n - 1] = sideForce[n - 2];
  take(n - 1, sideForce[n - 1], sideForcePrev[n - 1]);
  return true;
}

// The bracketing's sums of the lambda update: each side force by its weight
// in both slices it acts on, and the slices' own moments. The passes take the
// same sums slice by slice, each slice with both its side forces (SideForces);
// summed by side force, the rounding differs, and each keeps its own, since
// the passes' values and the bracketing's roots are both in the results.
void TMpPasses::WeighSideForces() const {
  ownMoments = 0.0;
  for (std::size_t j = 0; j < n; ++j) {
    const TMpSliceTerms& t = terms[j];
    const TMpSliceTerms* after = j + 1 < n ? &terms[j + 1] : nullptr;
    numWeight[j] = t.b * t.ta + (after ? after->b * after->ta : 0.0);
    denWeight[j] = t.b * t.f + (after ? after->b * after->fPrev : 0.0);
    ownMoments += t.mSeismic - t.mLoad - t.mPonded;
  }
}

// The sums num and den of the lambda update at F for the bracketing, with the
// side forces carried in double: E_j Phi_j = E_{j-1} Phi_{j-1} Psi_j + F B_j
// - A_j, so the product G = E Phi runs from slice to slice with no division,
// and each side force is G over its own coefficient, apart from the run. It
// runs eight slices at a time, each block's G from the G before the block,
// and each side force is summed once, with its weight in both slices it acts
// on.
// The passes round each side force to float, as the slice records keep it,
// and so wait for a division at every slice; the bracketing only looks for
// the changes of sign of the moment residual and closes on them. The
// coefficients are those of F's lambda. False when either sum is no number.
bool TMpPasses::MomentSums(double Fv, double& num, double& den) const {
  const TMomentColumns columns{{coef.a, coef.b, coef.aPrev, coef.bPrev, A, B}, numWeight, denWeight};
  if (!coef.lanes.MomentSums(n, Fv, columns, num, den)) return false;
  num += ownMoments;
  return std::isfinite(num);
}

// Whether every base holds at F with the side forces of the coefficients
// in hand carried in double: each slice's strength c l + N' tan(phi) is not
// below minus BasePullTolerance of the larger of 1 and the whole strength
// of the slices without side forces.
//
// The side forces the passes keep are rounded to float, and each carries the
// roundings of those before it; the F found leaves a side force over beyond
// the last slice, which the last slice's balance takes in. Neither shrinks
// with the slices: at thousands of slices a thin slice's own strength lies
// below what they move it by, and a base test held to that strength refuses
// roots that balance (a slice at the exit seems to pull by 1e-5 kN there). So
// where the float side forces show a base pulling, the pass is judged again by
// this test, whose side forces carry no float roundings and whose tolerance
// is a part of the whole rather than of one slice. Where the float test
// passes, nothing changes.
bool TMpPasses::BasesHoldInDouble(double Fv) const {
  double whole = 0.0;
  for (std::size_t j = 0; j < n; ++j) whole += std::fabs(A[j]);
  const double allowed = -BasePullTolerance * std::max(1.0, whole);
  double before = 0.0;  // the side force from the slice before
  for (std::size_t j = 0; j < n; ++j) {
    double E = 0.0;
    if (j + 1 < n) {
      double near = 0.0, phi = 0.0;
      if (j > 0) mp::Phi(coef.aPrev[j], coef.bPrev[j], Fv, near);
      const double carried = j == 0 ? 0.0 : before * near;
      mp::Phi(coef.a[j], coef.b[j], Fv, phi);
      if (!Divide(mp::SideForceTimesPhi(carried, A[j], B[j], Fv), phi, E)) return false;
    }
    const double strength = mp::BaseStrengthOfCoefficients(A[j], E, coef.a[j], before, j == 0 ? 0.0 : coef.aPrev[j]);
    if (!(strength >= allowed)) return false;
    before = E;
  }
  return true;
}

TRootOutcome TMpPasses::EndPass(double Fv, double lambda, double& nextLambda) const {
  double num = 0.0, den = 0.0;
  bool hold = true;
  if (!SideForces(Fv, lambda, num, den, hold)) return TRootOutcome::Broken;
  if (!hold) hold = BasesHoldInDouble(Fv);
  if (!hold) return TRootOutcome::NoRoot;
  return Divide(num, den, nextLambda) ? TRootOutcome::Root : TRootOutcome::Broken;
}

// --- When the passes find no root: lambda bracketed --------------------------
//
// The passes alternate an F for the forces with a lambda for the moments, and
// that alternation can wander off or stop on a pass given up where a root
// exists. Bracketed instead: along lambda, F balances the forces (F(lambda),
// inside the range where every coefficient is positive), and the moment
// residual m(lambda) = num - lambda den of the lambda update at that F
// vanishes where both balance. A change of sign of m between neighbouring
// lambdas is closed in on; the root is taken when F is continuous across it
// and the bases hold there (see MaxPull).

// Lambdas are scanned outwards from 0 by this step, up to this size on either
// side (an interslice inclination of 63 degrees for the constant function;
// well before it the range of F closes on any circle whose bases lean both
// ways).
constexpr double LambdaStep = 0.025;
constexpr int LambdaSteps = 80;

// The passes refuse a root at which any base pulls beyond what its cohesion
// holds. Bracketed, a root is taken where the bases pull by at most this
// part of the slices' whole resisting force: at the crest of a steep
// cohesive face, where a tension crack would open, the side forces of a
// balanced mass pull on the first slices (a few thousandths of the whole).
// Beside a pole of a coefficient the side forces grow without bound, and a
// root there pulls by more than the whole (a small circle of a weak band
// has such a root at 0.74, where no other method has a value); so does a
// base without cohesion under a pore force beyond its load.
constexpr double MaxPull = 0.05;

// F at at.Lambda (by the F solve, from at.F) and the moment residual there;
// the coefficients are left those of that lambda.
TMpPasses::TLambdaOutcome TMpPasses::SolveAtLambda(TLambdaPoint& at) const {
  double F = at.F;
  bool noRange = false;
  const TRootOutcome solved = SolveF(F, at.Lambda, &noRange, TSolveFor::Bracketing);
  if (solved != TRootOutcome::Root) {
    if (noRange) return TLambdaOutcome::NoRange;
    return solved == TRootOutcome::Broken ? TLambdaOutcome::Broken : TLambdaOutcome::NoForceBalance;
  }
  double num = 0.0, den = 0.0;
  if (!MomentSums(F, num, den)) return TLambdaOutcome::Broken;
  const double m = num - at.Lambda * den;
  if (!std::isfinite(m)) return TLambdaOutcome::Broken;
  at.F = F;
  at.M = m;
  at.Den = den;
  return TLambdaOutcome::Balanced;
}

// How far the bases of the side forces last worked out (at `lambda`) pull
// beyond what their cohesion holds, summed over the slices, as a part of the
// slices' whole resisting force without side forces.
double TMpPasses::PullBeyondCohesion(double lambda) const {
  double pull = 0.0, resisting = 0.0;
  for (std::size_t j = 0; j < n; ++j) {
    pull += std::max(0.0, -mp::BaseStrength(terms[j], A[j], lambda, sideForce[j], sideForcePrev[j]));
    resisting += std::fabs(A[j]);
  }
  return pull / resisting;
}

// The root of m between a and b, whose moment residuals have opposite signs.
// False when the bracket closes on a jump of F (from one root of the force
// balance to another), or on a pole of m (where a coefficient vanishes at
// the F of the forces, and the side forces with it), rather than a root; and,
// with `pulls`, on a root whose bases pull by more than MaxPull. The working
// values are left those of the root.
bool TMpPasses::CloseOnLambda(TLambdaPoint a, TLambdaPoint b, double tolerance, double& root, bool& pulls) const {
  TLambdaPoint at = a;
  const auto residual = [&](double lambda, double& m) {
    at.Lambda = lambda;
    if (SolveAtLambda(at) != TLambdaOutcome::Balanced) return false;
    m = at.M;
    return true;
  };
  TRootBracket bracket{a.Lambda, a.M, b.Lambda, b.M};
  if (!CloseBracket(bracket, residual, {1e-9, 100})) return false;
  TLambdaPoint ends[2] = {at, at};
  ends[0].Lambda = bracket.A;
  ends[1].Lambda = bracket.B;
  for (TLambdaPoint& end : ends)
    if (SolveAtLambda(end) != TLambdaOutcome::Balanced) return false;
  if (!(std::fabs(ends[0].F - ends[1].F) <= std::max(tolerance, 1e-4 * ends[0].F))) return false;
  TLambdaPoint best = ends[bracket.Best() == bracket.A ? 0 : 1];
  if (!(std::fabs(best.M) <= 1e-3 * std::max(std::fabs(a.M), std::fabs(b.M)))) return false;
  if (SolveAtLambda(best) != TLambdaOutcome::Balanced) return false;
  // Both balances hold there: the slices' moments give back lambda. Where the
  // bracket closed on a pole of m rather than a root (a coefficient vanishing
  // at the F of the forces, and the side forces growing without bound), m
  // changes sign through its pole: the test above, against the residual
  // beside the pole, cannot tell that from a root, but the lambda the moments
  // give back there is that slice's own, not lambda.
  if (!(std::fabs(best.M) <= LambdaTolerance * std::fabs(best.Den))) return false;
  // The bases are judged by the side forces as the passes work them out.
  RoundCoefficients(best.F);
  double num = 0.0, den = 0.0;
  bool hold = true;
  if (!SideForces(best.F, best.Lambda, num, den, hold)) return false;
  if (!(PullBeyondCohesion(best.Lambda) <= MaxPull)) {
    pulls = true;
    return false;
  }
  root = best.F;
  return true;
}

// Lambda bracketed from 0 outwards, nearer lambdas first, F of each from
// the F of its neighbour nearer 0. Answers TNoValue::None with the root, or
// why there is none.
TNoValue TMpPasses::BracketLambda(double start, double tolerance, double& root) const {
  bool balanced = false, broken = false, forces = false, pulls = false;
  // The last lambda scanned on each side of 0, where it balanced.
  TLambdaPoint last[2];
  bool have[2] = {false, false};
  const auto scan = [&](double lambda, double from, TLambdaPoint& at) {
    at = {lambda, from, 0.0};
    const TLambdaOutcome outcome = SolveAtLambda(at);
    balanced |= outcome == TLambdaOutcome::Balanced;
    broken |= outcome == TLambdaOutcome::Broken;
    forces |= outcome == TLambdaOutcome::NoForceBalance;
    return outcome == TLambdaOutcome::Balanced;
  };
  // A change of sign is taken between two lambdas whose moment residuals are
  // other than zero, as for F (see NearestAcceptedRoot).
  TLambdaPoint zero;
  if (scan(0.0, start, zero) && zero.M != 0.0) {
    last[0] = last[1] = zero;
    have[0] = have[1] = true;
  }
  for (int k = 1; k <= LambdaSteps; ++k) {
    for (int side = 0; side < 2; ++side) {
      const double lambda = (side == 0 ? 1 : -1) * k * LambdaStep;
      TLambdaPoint at;
      if (!scan(lambda, have[side] ? last[side].F : start, at)) {
        have[side] = false;
        continue;
      }
      if (at.M == 0.0) continue;
      if (have[side] && (at.M > 0) != (last[side].M > 0) && CloseOnLambda(last[side], at, tolerance, root, pulls))
        return TNoValue::None;
      last[side] = at;
      have[side] = true;
    }
  }
  if (pulls) return TNoValue::BasePulls;
  if (balanced) return TNoValue::NoMomentBalance;
  if (broken) return TNoValue::DivisionByZero;
  if (forces) return TNoValue::NoForceBalance;
  return TNoValue::NoRange;
}

// Where every pass balances the forces but the passes do not settle: a
// root of both balances within LambdaTolerance of the last pass's lambda (or
// ten times that, or a tenth), closed on as the bracketing closes on one (F
// from the last pass's). Two ways the passes miss a root they stand beside:
// - their lambda comes from side forces rounded to float; where F hangs on
//   lambda steeply (a circle that hardly drives, F in the hundreds) the
//   roundings move F by more than the tolerance from pass to pass about the
//   root, and the scan's steps of lambda, whose F leave the range of
//   positive coefficients, miss it;
// - where F hardly hangs on lambda, lambda creeps towards its root, halving
//   its step from pass to pass, and the passes end before it moves by less
//   than LambdaTolerance (and the root lies beyond the scan's lambdas).
// Whether they settle on it depends on the count of slices; the root does
// not. Nothing of the scan's reasons is taken from here.
bool TMpPasses::CloseBesidePasses(double lambda, double F, double tolerance, double& root) const {
  for (const double step : {LambdaTolerance, 10 * LambdaTolerance, 0.1 * LambdaTolerance}) {
    TLambdaPoint below{lambda - step, F}, above{lambda + step, F};
    if (SolveAtLambda(below) != TLambdaOutcome::Balanced || SolveAtLambda(above) != TLambdaOutcome::Balanced) continue;
    if (below.M == 0.0 || above.M == 0.0 || (below.M > 0) == (above.M > 0)) continue;
    bool pulls = false;
    if (CloseOnLambda(below, above, tolerance, root, pulls)) return true;
  }
  return false;
}

void TMpPasses::Run(double start, double tolerance, TCircleResult& result) const {
  double F = start;
  double lambda = 0.0;
  bool converged = false;
  TRootOutcome outcome = TRootOutcome::Root;
  constexpr int Passes = 10;
  for (int pass = 0; pass < Passes; ++pass) {
    const double passLambda = lambda, passF = F;
    outcome = SolveF(F, passLambda);
    if (outcome == TRootOutcome::Root) {
      RoundCoefficients(F);
      outcome = EndPass(F, passLambda, lambda);
    }
    if (outcome != TRootOutcome::Root) {
      // The rest of the pass is skipped; a pass given up proves nothing, so
      // it cannot end the iteration as converged. The next one would start
      // again from the F and the lambda of this one, and so give up the same
      // way: every pass left is given up with it.
      F = passF;
      result.FailedPasses = static_cast<std::int16_t>(result.FailedPasses + Passes - pass);
      break;
    }
    if (std::fabs(passLambda - lambda) < LambdaTolerance && std::fabs(passF - F) < tolerance) {
      converged = true;
      break;
    }
  }
  if (converged && std::isfinite(F)) {
    result.HasLine = true;
    result.Fos = F;
    return;
  }
  double root = 0.0;
  WeighSideForces();
  result.NoRoot = BracketLambda(start, tolerance, root);
  if (result.NoRoot != TNoValue::None && outcome == TRootOutcome::Root && CloseBesidePasses(lambda, F, tolerance, root))
    result.NoRoot = TNoValue::None;
  result.Why = result.NoRoot;
  if (result.NoRoot == TNoValue::None) {
    result.HasLine = true;
    result.Fos = root;
  } else if (outcome == TRootOutcome::NoRoot) {
    // No factor of safety with the slices in equilibrium: the failure value.
    result.HasLine = true;
    result.Fos = MpFailureFos;
    result.Sentinel = true;
  }
}

// The method on the compact slices or on slice records that it only reads.
template <class TList>
TCircleResult MorgensternPriceOn(const TMethodParams& p, const TSlipCircle& c, const TList& slices,
                                 TMethodScratch& scratch) {
  TCircleResult result;
  if (slices.size() < 3) {
    result.TooFewSlices = true;
    result.Why = TNoValue::TooFewSlices;
    return result;
  }
  const TMpCoefficients coef(scratch.MpCoef, slices.size());
  const double start = WalkMpSlices(p, c, slices, MorgensternPriceWalksBackwards(p, slices), coef, scratch);
  TMpPasses(coef, scratch).Run(start, p.Tolerance, result);
  return result;
}

}  // namespace

TCircleResult SolveMorgensternPrice(const TMethodParams& p, const TSlipCircle& c, const TMethodSlices& slices,
                                    TMethodScratch& scratch) {
  return MorgensternPriceOn(p, c, slices, scratch);
}

TCircleResult SolveMorgensternPriceReadingRecords(const TMethodParams& p, const TSlipCircle& c,
                                                  const TSliceList& slices, TMethodScratch& scratch) {
  return MorgensternPriceOn(p, c, slices, scratch);
}

bool MorgensternPriceWalksBackwards(const TMethodParams& p, const TSliceList& slices) {
  return p.Direction == 1 && slices.size() >= 3 && slices.front().FNumber < slices.back().FNumber;
}

bool MorgensternPriceWalksBackwards(const TMethodParams& p, const TMethodSlices& slices) {
  return p.Direction == 1 && slices.size() >= 3 && slices.NumberedUp;
}

void PutInMorgensternPriceOrder(const TMethodParams& p, TSliceList& slices) {
  if (p.Method == mtMorgensternPrice && MorgensternPriceWalksBackwards(p, slices))
    std::reverse(slices.begin(), slices.end());
}

}  // namespace orv

// The methods of slices on the slices of one circle: what each circle of a
// search goes through, on whichever thread evaluates it. They read the
// parameters given and write their working values (normal forces, interslice
// forces) into the slices; they talk to no host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/section/calculation_parameters.h"
#include "analysis/slices/slice.h"
#include "analysis/slices/slip_circle.h"

namespace orv {

// The values written in place of a factor of safety where a method fails a
// test (a result line prints them as any other, "500.000"): the failure value
// of every method and non-circular surface but Morgenstern-Price, which is
// also the value of a trend step of Simplified Bishop or a Newton step of
// Carter's method that cannot be taken; and Morgenstern-Price's, which is
// also the value of a trend step of Simplified Janbu that cannot be taken.
inline constexpr double FailureFos = 500.0;
inline constexpr double MpFailureFos = 100.0;
// A factor of safety above this says that the circle hardly drives at all: its
// driving moment is lost in the rounding of the resisting one (a sliver at the
// toe gives 1e17 and more). Such a circle fails like one whose driving sum
// vanishes: it gets its method's failure value, never a value shown or chosen.
inline constexpr double MaxCredibleFos = 1e6;

// Iteration cap of Simplified Bishop and Janbu after their trend test.
inline constexpr std::int32_t MaxFosIterations = 100;

// The calculation parameters the methods read, in double, with the section's
// map scale; made from the project's parameters only (their defaults are
// TCalculationParameters').
struct TMethodParams {
  std::int32_t Method{};
  std::int32_t Direction{};
  std::int32_t MapScale{};
  double Tolerance{};
  bool CheckMalpha{};
  double Kh{};
  double Kv{};
  std::int32_t FunctionType{};
  double Mu{};
  double Nu{};

  // The one way from the calculation parameters to the circles' methods and,
  // through TSurfaceSection::From, to the non-circular surfaces: every method
  // and surface reads them from what these make, and no caller sets a field
  // by hand.
  static TMethodParams From(const TCalculationParameters& parameters, std::int32_t mapScale);
};

// Why a circle has no factor of safety (no result line, or one with a failure
// value), whichever method it went through; a run that ends without one says
// each reason once, with how many circles it stopped (NoValueLine), in the
// order listed here.
enum class TNoValue : std::uint8_t {
  None,
  TooFewSlices,  // Morgenstern-Price: fewer than three slices
  // Morgenstern-Price, with every base denominator (each slice's coefficient
  // Phi) positive: ...
  NoRange,           // ... there is no F at any lambda
  NoForceBalance,    // ... no F balances the forces
  NoMomentBalance,   // ... the forces balance, but never with the moments
  BasePulls,         // ... both balance only where the bases would have to pull
  DivisionByZero,    // Morgenstern-Price: the forces divide by zero (no driving or resisting terms)
  NothingDrives,     // the driving forces are not positive
  NoStrength,        // no cohesion and no friction on any base
  NoAdmissibleRoot,  // the method's equation has no root where every m_alpha is positive
  MalphaBelow,       // the malpha check refused the root
  NegativeRoot,      // the equation holds only at a negative F: the resisting forces are negative
  NoNumber,          // the sums are no finite numbers
  Weightless,        // every slice weighs nothing (the slicing stage tells)
  AboveLimit,        // the factor of safety lies above MaxCredibleFos
  NotCut,            // the circle could not be cut into slices
  Count
};

// What one circle gave. The widest fields first, so that it takes 16 bytes: a
// search keeps one per circle.
struct TCircleResult {
  double Fos = 0.0;                  // its value: the factor of safety or a failure value
  std::int16_t FailedPasses = 0;     // Morgenstern-Price passes given up (of 10), one message each if it gets a value
  bool HasLine = false;              // it gets a result line
  bool Sentinel = false;             // the value is a failure value
  bool TooFewSlices = false;         // Morgenstern-Price refused it for fewer than three slices
  TNoValue NoRoot = TNoValue::None;  // Morgenstern-Price's bracketing found no root, for this reason
  TNoValue Why = TNoValue::None;     // why it has no factor of safety, when it has none

  bool HasValue() const { return HasLine && !Sentinel; }
};
static_assert(sizeof(TCircleResult) == 16);

// The information line of a circle numbered circleNo (from 1) for which
// Morgenstern-Price's bracketing found no root, for that reason (NoRange to
// DivisionByZero).
std::string NoRootLine(TNoValue why, std::int32_t circleNo);

// The line that says why `circles` circles, the first numbered firstNo (from
// 1), have no factor of safety. Empty for a reason Morgenstern-Price said
// for its one circle already (NoRootLine).
std::string NoValueLine(TNoValue why, std::int32_t circles, std::int32_t firstNo);

// The values of one slice that the methods read, as the slice record holds
// them: the floats stay floats, so that the methods give the same bits from
// these as from the records. The methods that walk their slices more than
// once run over this small array, filled once per circle; those that walk
// them once (Bishop, Morgenstern-Price) read a search circle's records through
// it field by field.
struct TMethodSlice {
  // In the order the record holds them, so that the copy moves runs of them.
  float Height, Width, Weight, Load, LoadAngle, TopAngle, BaseLength, Cohesion, Phi, CentroidHeight, PondedForce,
      PoreForce;
  double SinAlpha, CosAlpha;

  static TMethodSlice Of(const TSlice& s) {
    return {s.FHeight,   s.FWidth, s.FWeight,         s.FLoad,        s.FLoadAngle, s.FTopAngle, s.FBaseLength,
            s.FCohesion, s.FPhi,   s.FCentroidHeight, s.FPondedForce, s.FPoreForce, s.FSinAlpha, s.FCosAlpha};
  }
};

// The slices of one circle as the methods read them, in the order listed.
struct TMethodSlices {
  std::vector<TMethodSlice> Slices;
  // The first slice is numbered below the last: the list is as cut, not
  // yet put in Morgenstern-Price's walk order.
  bool NumberedUp = false;

  void Assign(const TSliceList& slices);
  std::size_t size() const { return Slices.size(); }
  const TMethodSlice& operator[](std::size_t i) const { return Slices[i]; }
};

// The values of one slice the methods read, widened to double, with the
// trigonometry done once per slice (TSliceTermReader, slice_terms.h).
struct TSliceTerms {
  double W, Q, sw, cw, sa, ca, ta, st, ct, U, P, Pn, c, tphi, l, h, yc;
};

// The same for Morgenstern-Price, with the interslice function at the far
// and the near boundary.
struct TMpSliceTerms {
  double sa, ca, tphi, b, W, h, sw, st, Q, Pn;
  double f, fPrev;
  double N0;  // effective base normal force without the side forces
  // The parts of the slice's moment that do not depend on the side forces:
  // tan a, and the moments of the seismic force, of the load's and of the
  // ponded water's sideways parts.
  double ta, mSeismic, mLoad, mPonded;
};

// A slice's part of Carter's equation sum (A - F B) / (F + C) = 0, with T
// the tangent of its base angle:
//   A = c l / cos a + (((1 - kv) - kh T) W + (T sin w + cos w) Q
//       + (T sin t + cos t) Pn - U / cos a) tan(phi)
//   B = ((1 - kv) T + kh) W + (T cos w - sin w) Q + (T cos t - sin t) Pn
//   C = T tan(phi)
// F + C is the slice's m_alpha times F / cos a.
struct TCarterTerm {
  double A, B, C;
};

// Working memory of the methods, reused from circle to circle by one thread.
// The working values of the slices (rounded to float as a slice record keeps
// them) are held here; the calls on a slice list write them into the records.
struct TMethodScratch {
  TMethodScratch();
  TMethodSlices Input;  // the compact slices of the list being solved
  std::vector<TSliceTerms> Terms;
  // The products a step of Simplified Bishop reads, one column of the slices
  // per product (TBishopColumns, slice_terms.h).
  std::vector<double> Bishop;
  std::vector<TCarterTerm> Carter;
  std::vector<TMpSliceTerms> Mp;
  // Morgenstern-Price's coefficients for one lambda, one column of the
  // slices per part (see morgenstern_price.cpp).
  std::vector<double> MpCoef;
  std::vector<double> MpA, MpB;
  // Per side force in the walk's order: its weight in the sums of the
  // lambda update (both slices it acts on).
  std::vector<double> MpNumWeight, MpDenWeight;
  // Per slice in list order: the base normal force and the resisting force.
  std::vector<float> Normal, Resisting;
  // Per slice in Morgenstern-Price's walk order: the side forces at the far
  // and the near side, the transfer coefficient, and the slice's coefficient
  // with the one of the slice before at the shared side.
  std::vector<float> SideForce, SideForcePrev, PsiF, PhiCoef, PhiCoefPrev;
};

// The ordinary factor of safety as the other methods start from it; writes
// each slice's normal force and resisting force. 1.5 when nothing drives.
// With `backwards` the sums run from the last slice to the first.
double OrdinaryStartFos(const TMethodParams& p, const TSlipCircle& circle, TSliceList& slices,
                        TMethodScratch& scratch, bool backwards = false);
// The same on the compact slices, the working values left in the scratch.
double OrdinaryStartFos(const TMethodParams& p, const TSlipCircle& circle, const TMethodSlices& slices,
                        TMethodScratch& scratch, bool backwards = false);

// Whether Morgenstern-Price walks these slices from the last to the first:
// the walk starts where the movement starts, at the slice numbered highest
// for movement to the left (slices are numbered as cut, left to right).
bool MorgensternPriceWalksBackwards(const TMethodParams& p, const TSliceList& slices);
bool MorgensternPriceWalksBackwards(const TMethodParams& p, const TMethodSlices& slices);
// Puts slices that Morgenstern-Price walked backwards in the order it walked
// them, as they are shown (the slice table and figures of the critical
// surface read them so); the method itself leaves their order alone.
void PutInMorgensternPriceOrder(const TMethodParams& p, TSliceList& slices);

// The method p.Method on one circle: on its slice records, which get the
// working values (normal forces, interslice forces) written into them; or on
// the compact slices (a search's circles), the working values left in the
// scratch. Both give the same bits.
TCircleResult SolveCircle(const TMethodParams& p, const TSlipCircle& circle, TSliceList& slices,
                          TMethodScratch& scratch);
TCircleResult SolveCircle(const TMethodParams& p, const TSlipCircle& circle, const TMethodSlices& slices,
                          TMethodScratch& scratch);
// The same on the slice records of a search's circle, which are only read
// (nobody reads a search circle's working values from them): the working
// values are left in the scratch, as on the compact slices, and the bits are
// theirs. `scratch.Input` holds the compact copy only if the method needed it.
TCircleResult SolveSearchCircle(const TMethodParams& p, const TSlipCircle& circle, const TSliceList& slices,
                                TMethodScratch& scratch);
TCircleResult SolveOrdinary(const TMethodParams& p, const TSlipCircle& circle, const TMethodSlices& slices,
                            TMethodScratch& scratch);
TCircleResult SolveJanbu(const TMethodParams& p, const TSlipCircle& circle, const TMethodSlices& slices,
                         TMethodScratch& scratch);
TCircleResult SolveBishop(const TMethodParams& p, const TSlipCircle& circle, const TMethodSlices& slices,
                          TMethodScratch& scratch);
TCircleResult SolveCarter(const TMethodParams& p, const TSlipCircle& circle, const TMethodSlices& slices,
                          TMethodScratch& scratch);
// Simplified Bishop with every term of every slice worked out, as on a wet
// or loaded section, where SolveBishop takes a slice that carries its weight
// alone by the few terms that are not zeros: the two give the same bits.
TCircleResult SolveBishopEveryTerm(const TMethodParams& p, const TSlipCircle& circle, const TMethodSlices& slices,
                                   TMethodScratch& scratch);
TCircleResult SolveMorgensternPrice(const TMethodParams& p, const TSlipCircle& circle, const TMethodSlices& slices,
                                    TMethodScratch& scratch);

// f(x) of interslice function `type` (1 constant, 2 half-sine, 3 clipped sine
// with exponents mu and nu) over [xL, xR]; 0 for any other type.
double InterSliceFunction(std::int32_t type, double xL, double xR, double x, double mu, double nu);

// Janbu's correction factor f0 of a circle.
double JanbuCorrectionFactor(TSlipCircle& circle, std::int32_t mapScale);

}  // namespace orv

// The methods of slices on the slices of one circle: what each circle of a
// search goes through, on whichever thread evaluates it. They read the
// parameters given and write their working values (normal forces, interslice
// forces) into the slices; they talk to no host.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/calculation_parameters.h"
#include "analysis/slice.h"
#include "analysis/slip_circle.h"

namespace orv {

class TAnalysis;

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

  static TMethodParams From(const TCalculationParameters& parameters, std::int32_t mapScale);
  static TMethodParams From(const TAnalysis& analysis);
};

// What one circle gave.
struct TCircleResult {
  bool HasLine = false;            // it gets a result line
  double Fos = 0.0;                // its value: the factor of safety or a failure value
  bool Sentinel = false;           // the value is a failure value
  std::int32_t FailedPasses = 0;   // Morgenstern-Price passes given up, one message each
  bool TooFewSlices = false;       // Morgenstern-Price refused it for fewer than three slices
};

// The values of one slice the circle methods read, widened to double, with the
// trigonometry done once per slice.
struct TCircleSliceTerms {
  double W, Q, sw, cw, sa, ca, ta, st, ct, U, P, Pn, c, tphi, l, h, yc;
};

// The same for Morgenstern-Price, with the interslice function at the far
// and the near boundary.
struct TMpSliceTerms {
  double sa, ca, tphi, b, W, h, sw, st, Q, Pn;
  double f, fPrev;
  double N0;  // effective base normal force without the side forces
};

// Working memory of the methods, reused from circle to circle by one thread.
struct TMethodScratch {
  std::vector<TCircleSliceTerms> Terms;
  std::vector<double> A, B, C;
  std::vector<TMpSliceTerms> Mp;
  std::vector<float> MpA, MpB;
  std::vector<double> Psi;
};

// The ordinary factor of safety as the other methods start from it; writes
// each slice's normal force and resisting force. 1.5 when nothing drives.
// With `backwards` the sums run from the last slice to the first.
double OrdinaryStartFos(const TMethodParams& p, const TSlipCircle& circle, TSliceList& slices,
                        TMethodScratch& scratch, bool backwards = false);

// Whether Morgenstern-Price walks these slices from the last to the first:
// the walk starts where the movement starts, at the slice numbered highest
// for movement to the left (slices are numbered as cut, left to right).
bool MorgensternPriceWalksBackwards(const TMethodParams& p, const TSliceList& slices);
// Puts slices that Morgenstern-Price walked backwards in the order it walked
// them, as they are shown (the slice table and figures of the critical
// surface read them so); the method itself leaves their order alone.
void PutInMorgensternPriceOrder(const TMethodParams& p, TSliceList& slices);

// The method p.Method on one circle.
TCircleResult SolveCircle(const TMethodParams& p, const TSlipCircle& circle, TSliceList& slices,
                          TMethodScratch& scratch);
TCircleResult SolveOrdinary(const TMethodParams& p, const TSlipCircle& circle, TSliceList& slices,
                            TMethodScratch& scratch);
TCircleResult SolveJanbu(const TMethodParams& p, const TSlipCircle& circle, TSliceList& slices,
                         TMethodScratch& scratch);
TCircleResult SolveBishop(const TMethodParams& p, const TSlipCircle& circle, TSliceList& slices,
                          TMethodScratch& scratch);
TCircleResult SolveCarter(const TMethodParams& p, const TSlipCircle& circle, TSliceList& slices,
                          TMethodScratch& scratch);
TCircleResult SolveMorgensternPrice(const TMethodParams& p, const TSlipCircle& circle, TSliceList& slices,
                                    TMethodScratch& scratch);

// f(x) of interslice function `type` (1 constant, 2 half-sine, 3 clipped sine
// with exponents mu and nu) over [xL, xR]; 0 for any other type.
double InterSliceFunction(std::int32_t type, double xL, double xR, double x, double mu, double nu);

}  // namespace orv

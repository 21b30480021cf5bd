// Morgenstern-Price on a circle: a slice's terms as its walk reads them, the
// order it walks the slices in, the interslice function, and its solvers.
// The formulas the passes and the slice lanes share are in mp_formulas.h.
#pragma once

#include <cstdint>

#include "analysis/methods/method_outcomes.h"
#include "analysis/methods/method_params.h"
#include "analysis/methods/method_slices.h"
#include "analysis/slices/slice.h"
#include "analysis/slices/slip_circle.h"

namespace orv {

struct TMethodScratch;

// The terms of one slice as Morgenstern-Price's walk reads them (mp::ReadSlice,
// from the slice's TSliceTerms, whose letters they keep), with the interslice
// function at the far and the near side.
struct TMpSliceTerms {
  double sa;    // sin alpha, alpha the base's inclination
  double ca;    // cos alpha
  double tphi;  // tan phi, phi the base's friction angle
  double b;     // the slice's width
  double W;     // its weight
  double h;     // its height, top midpoint to base midpoint
  double sw;    // sin w of the load's angle, signed against the movement
  double st;    // sin t of the top's angle, signed alike
  double Q;     // the load on its top
  double Pn;    // the ponded water's force normal to the top
  double f;     // the interslice function at the far side
  double fPrev; // at the near side, where the force from the slice before passes in
  double N0;    // effective base normal force without the side forces
  // The parts of the slice's moment that do not depend on the side forces:
  // tan a, and the moments of the seismic force, of the load's and of the
  // ponded water's sideways parts.
  double ta, mSeismic, mLoad, mPonded;
};

// Morgenstern-Price on the compact slices, the working values left in the
// scratch in its walk order.
TCircleResult SolveMorgensternPrice(const TMethodParams& p, const TSlipCircle& circle, const TMethodSlices& slices,
                                    TMethodScratch& scratch);
// The same on slice records that it only reads, the working values left in
// the scratch, as on the compact slices (whose bits it gives).
TCircleResult SolveMorgensternPriceReadingRecords(const TMethodParams& p, const TSlipCircle& circle,
                                                  const TSliceList& slices, TMethodScratch& scratch);

// Whether Morgenstern-Price walks these slices from the last to the first:
// the walk starts where the movement starts, at the slice numbered highest
// for movement to the left (slices are numbered as cut, left to right).
bool MorgensternPriceWalksBackwards(const TMethodParams& p, const TSliceList& slices);
bool MorgensternPriceWalksBackwards(const TMethodParams& p, const TMethodSlices& slices);
// Puts slices that Morgenstern-Price walked backwards in the order it walked
// them, as they are shown (the slice table and figures of the critical
// surface read them so); the method itself leaves their order alone.
void PutInMorgensternPriceOrder(const TMethodParams& p, TSliceList& slices);

// f(x) of interslice function `type` (1 constant, 2 half-sine, 3 clipped sine
// with exponents mu and nu) over [xL, xR]; 0 for any other type.
double InterSliceFunction(std::int32_t type, double xL, double xR, double x, double mu, double nu);

}  // namespace orv

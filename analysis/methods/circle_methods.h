// The methods of slices on the slices of one circle: what each circle of a
// search goes through, on whichever thread evaluates it. They read the
// parameters given and write their working values (normal forces, interslice
// forces) into the slices; they talk to no host. Here are the one dispatch
// (SolveCircle, SolveSearchCircle), the methods' working memory, and the
// methods without a header of their own (Ordinary, Simplified Janbu); the
// other methods' solvers are declared with them (bishop.h, carter.h,
// morgenstern_price.h).
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/methods/carter.h"
#include "analysis/methods/method_outcomes.h"
#include "analysis/methods/method_params.h"
#include "analysis/methods/method_slices.h"
#include "analysis/methods/morgenstern_price.h"
#include "analysis/methods/slice_terms.h"
#include "analysis/slices/slice.h"
#include "analysis/slices/slip_circle.h"
#include "foundation/geom/map_scale.h"

namespace orv {

// Working memory of the methods, reused from circle to circle by one thread.
// The working values of the slices (rounded to float as a slice record keeps
// them) are held here; the calls on a slice list write them into the records.
struct TMethodScratch {
  TMethodScratch();
  TMethodSlices Input;  // the compact slices of the list being solved
  std::vector<TSliceTerms> Terms;
  // The products a step of Simplified Bishop reads, one column of the slices
  // per product (TBishopColumns, bishop.h).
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

// The circle's radius in metres.
inline double RadiusMetres(const TMethodParams& p, const TSlipCircle& c) {
  return UnitsToMetres(c.FRadius, p.MapScale);
}

// The ordinary factor of safety as the other methods start from it; writes
// each slice's normal force and resisting force. 1.5 when nothing drives.
// With `backwards` the sums run from the last slice to the first.
double OrdinaryStartFos(const TMethodParams& p, const TSlipCircle& circle, TSliceList& slices,
                        TMethodScratch& scratch, bool backwards = false);
// The same on the compact slices, the working values left in the scratch.
double OrdinaryStartFos(const TMethodParams& p, const TSlipCircle& circle, const TMethodSlices& slices,
                        TMethodScratch& scratch, bool backwards = false);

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

// Janbu's correction factor f0 of a circle.
double JanbuCorrectionFactor(TSlipCircle& circle, std::int32_t mapScale);

}  // namespace orv

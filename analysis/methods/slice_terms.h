// The per-slice arithmetic the methods share: a slice's terms widened to
// double (for circles and non-circular surfaces alike), and a circle's
// ordinary normal, resisting and driving terms. A method that walks its
// slices once calls these in its own loop, so that every method forms each
// value by the same operations in the same order and gets the same bits.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "analysis/methods/method_slices.h"
#include "analysis/slices/slice.h"
#include "analysis/slices/slip_circle.h"
#include "foundation/geom/map_scale.h"

namespace orv {

// The values of one slice the methods read, widened to double, with the
// trigonometry done once per slice (TSliceTermReader). The letters are those
// of the formulas: alpha the base's inclination, w the load's angle, t the
// top's angle. A sine of w or t is the sideways part with the sign the
// reader gives it (against the movement on a circle).
struct TSliceTerms {
  double W;     // the slice's weight
  double Q;     // the load on its top
  double sw;    // sin w, w the load's angle from the vertical (0 without a load)
  double cw;    // cos w
  double sa;    // sin alpha, alpha the base's inclination
  double ca;    // cos alpha
  double ta;    // tan alpha, sa / ca
  double st;    // sin t, t the top's angle (0 without ponded water)
  double ct;    // cos t (1 without ponded water)
  double U;     // the pore-water force on the base
  double P;     // the ponded water's weight over the slice: its vertical force on the top
  double Pn;    // the ponded water's force normal to the top, P / cos t
  double c;     // the base's cohesion
  double tphi;  // tan phi, phi the base's friction angle
  double l;     // the base's length
  double h;     // the slice's height, top midpoint to base midpoint
  double yc;    // the centroid's height above the base midpoint, in metres
};

// Reads the terms of the slices in the order they are walked. The horizontal
// parts of a load at angle w (or of ponded water at the top angle t) are read
// with the sign `sidewaysSign` gives them: on a circle against the direction
// of movement, so that Q sin w is the part that pushes back (see
// TSlipCircle::SidewaysSign); on a non-circular surface as they stand (+1).
// Ponded water presses on the top like a load normal to it, with the force
// Pn = P / cos t.
class TSliceTermReader {
public:
  TSliceTermReader(double sidewaysSign, double mapScale) : FMirror(sidewaysSign), FMapScale(mapScale) {}
  TSliceTermReader(const TSlipCircle& circle, double mapScale, std::int32_t direction)
      : TSliceTermReader(circle.SidewaysSign(direction), mapScale) {}

  TSliceTerms operator()(const TMethodSlice& s) {
    TSliceTerms t;
    const double w = static_cast<double>(s.LoadAngle) * DegToRad;
    t.W = s.Weight;
    t.Q = s.Load;
    // A vertical load (angle 0, as on every slice without a load) needs no
    // trigonometry: sin 0 is 0 with its sign, cos 0 is 1.
    t.sw = FMirror * (w == 0.0 ? w : std::sin(w));
    t.cw = w == 0.0 ? 1.0 : std::cos(w);
    t.sa = s.SinAlpha;
    t.ca = s.CosAlpha;
    t.ta = t.sa / t.ca;
    t.U = s.PoreForce;
    t.P = s.PondedForce;
    // The top angle acts only through the ponded water's force: without
    // ponded water every term that reads it is a zero.
    if (t.P == 0.0) {
      t.st = 0.0;
      t.ct = 1.0;
    } else {
      const double top = static_cast<double>(s.TopAngle) * DegToRad;
      t.st = FMirror * std::sin(top);
      t.ct = std::cos(top);
    }
    t.Pn = PondedNormalForce(t.P, t.ct);
    t.c = s.Cohesion;
    t.tphi = TanPhi(s.Phi);
    t.l = s.BaseLength;
    t.h = s.Height;
    t.yc = UnitsToMetres(static_cast<double>(s.CentroidHeight), FMapScale);
    return t;
  }

  // Neighbouring slices mostly share their soil: the tangent of the friction
  // angle is worked out again only when the angle changes.
  double TanPhi(float phi) {
    if (!(phi == FLastPhi)) {
      FLastPhi = phi;
      FLastTanPhi = std::tan(static_cast<double>(phi) * DegToRad);
    }
    return FLastTanPhi;
  }

private:
  double FMirror;
  double FMapScale;
  float FLastPhi = std::numeric_limits<float>::quiet_NaN();
  double FLastTanPhi = 0.0;
};

// The driving term of one slice (the moment about the centre over R). Vertical
// forces act on the slice's vertical through the base midpoint, the sideways
// parts of the load and of ponded water at the top, the seismic force at the
// centroid.
// A part whose force is zero (no sideways load or ponded water, no seismic
// coefficient) is a zero times a finite lever, and adding or taking a zero
// changes no sum but for the sign of a zero, which no test of the driving
// sum reads: such a part is left out with its division.
inline double DrivingTerm(const TSliceTerms& t, double R, double kh, double kv) {
  double d = ((1 - kv) * t.W + t.Q * t.cw + t.Pn * t.ct) * t.sa;
  const double sideways = t.Q * t.sw + t.Pn * t.st;
  if (sideways != 0.0) d -= sideways * (t.ca - t.h / R);
  if (kh != 0.0) d += kh * t.W * (t.ca - t.yc / R);
  return d;
}

// The parts of a load (at angle w) and of ponded water (normal to the top,
// at angle t) across the slice's base and along it, per unit force: cos(w -
// a) and sin(w - a), and the same for t, by their sum formulas.
inline double LoadAcrossBase(const TSliceTerms& t) { return t.cw * t.ca + t.sw * t.sa; }
inline double PondedAcrossBase(const TSliceTerms& t) { return t.ct * t.ca + t.st * t.sa; }
inline double LoadAlongBase(const TSliceTerms& t) { return t.sw * t.ca - t.cw * t.sa; }
inline double PondedAlongBase(const TSliceTerms& t) { return t.st * t.ca - t.ct * t.sa; }

// A slice's resisting term with the base normal force N: c l + N tan(phi).
inline double ResistingTerm(const TSliceTerms& t, double N) { return t.c * t.l + N * t.tphi; }

// A slice's part of the ordinary evaluation: its base normal force N, its
// resisting term c l + N tan(phi) and its driving term.
struct TOrdinaryTerm {
  double N, S, D;
};

inline TOrdinaryTerm OrdinaryTerm(const TSliceTerms& t, double R, double kh, double kv) {
  const double N =
      (1 - kv) * t.W * t.ca - kh * t.W * t.sa + t.Q * LoadAcrossBase(t) + t.Pn * PondedAcrossBase(t) - t.U;
  return {N, ResistingTerm(t, N), DrivingTerm(t, R, kh, kv)};
}

// The ordinary terms of a slice that carries its weight alone (no load, and
// its angle 0; no ponded water; no pore force) in a section without a
// horizontal seismic coefficient (kh zero, which the caller sees to), with
// the weight's part (1 - kv) W and c l the step of Simplified Bishop reads.
// OrdinaryTerm's N is then (1 - kv) W cos a and its driving term
// (1 - kv) W sin a: every other part is a zero (of either sign) times a
// finite factor, and adding or taking a zero leaves a number other than zero
// as it is. That holds where N is not zero and N, the resisting and the
// driving term are finite: then W, cos a and sin a are finite, so each
// factor of a zero is. The answer is false where N is zero (a weightless
// slice's N takes the sign of its zero from the parts left out); whether the
// terms are finite the caller tells from their sums, which are not finite if
// one of them is not (where one is not, a part left out may be no number).
struct TWeightAloneTerm {
  double Wv;  // (1 - kv) W
  double cl;  // c l
  TOrdinaryTerm o;
};

// `wv` is 1 - kv, `tphi` the tangent of the slice's friction angle.
inline bool WeightAloneTerm(const TMethodSlice& s, double wv, double tphi, TWeightAloneTerm& t) {
  // The four are zeros (of either sign) when their bits but the sign are.
  const std::uint32_t carried = std::bit_cast<std::uint32_t>(s.Load) | std::bit_cast<std::uint32_t>(s.LoadAngle) |
                                std::bit_cast<std::uint32_t>(s.PondedForce) |
                                std::bit_cast<std::uint32_t>(s.PoreForce);
  if ((carried << 1) != 0) return false;
  t.Wv = wv * static_cast<double>(s.Weight);
  const double N = t.Wv * s.CosAlpha;
  if (N == 0.0) return false;
  t.cl = static_cast<double>(s.Cohesion) * static_cast<double>(s.BaseLength);
  t.o = {N, t.cl + N * tphi, t.Wv * s.SinAlpha};
  return true;
}

// The ordinary factor of safety from the sums of the resisting and the
// driving terms; 1.5 when nothing drives.
inline double OrdinaryRatio(double resisting, double driving) {
  if (std::fabs(driving) <= 1e-10) return 1.5;
  return resisting / driving;
}

}  // namespace orv

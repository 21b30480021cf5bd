// What a method of slices leaves of one trial: its factor of safety or the
// failure value in its place, and why it has none. The lines that say so are
// in method_reasons.h.
#pragma once

#include <cstdint>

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

// Why Cut refused a circle: what the first slice that rejects it fails,
// where one fails something other than the minimum depth.
enum class TNotCut : std::uint8_t {
  BelowBottom,   // its base lies below the section's bottom, outside every soil
  OutsideSoil,   // its base lies outside every soil, not below the bottom
  AboveGround,   // its base lies above the ground
  NoGround,      // no ground lies above one of its sides
  NoRecord,      // it lies in a soil whose material has no soil record
  TooShallow,    // it is no deeper than the minimum depth (the check is on)
  NoSpan,        // the circle's exit does not lie to the right of its entry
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

}  // namespace orv

// The slices as the methods of slices read them: the compact copy of a
// circle's slice records, and a slice record read through the same fields.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "analysis/slices/slice.h"

namespace orv {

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

// The slices of one circle as the methods read them, in the order listed
// (Assign is defined beside the dispatch that fills it, methods.cpp).
struct TMethodSlices {
  std::vector<TMethodSlice> Slices;
  // The first slice is numbered below the last: the list is as cut, not
  // yet put in Morgenstern-Price's walk order.
  bool NumberedUp = false;

  void Assign(const TSliceList& slices);
  std::size_t size() const { return Slices.size(); }
  const TMethodSlice& operator[](std::size_t i) const { return Slices[i]; }
};

// A slice as the methods read it: the compact copy as it stands, a slice
// record through the same fields (the copy the compiler makes of them keeps
// only those read).
inline const TMethodSlice& AsMethodSlice(const TMethodSlice& s) { return s; }
inline TMethodSlice AsMethodSlice(const TSlice& s) { return TMethodSlice::Of(s); }
template <class TList>
using TMethodSliceOf = decltype(AsMethodSlice(std::declval<const TList&>()[0]));

}  // namespace orv

// A slice outline as the region between two verticals, under its top and
// above its base: the strip record and how an outline is read as one.
#pragma once

#include "analysis/slices/slice.h"

namespace orv {

// A slice outline as the region between two verticals X0 < X1 under its top
// (T0 to T1) and above its base (B0 to B1), the top above the base.
struct TSliceStrip {
  double X0 = 0, X1 = 0, T0 = 0, T1 = 0, B0 = 0, B1 = 0;
};

// Below this (drawing units squared) an overlap is only a shared edge.
inline constexpr double MinOverlap = 1e-9;

// CornerStrip of the corners of a slice between two verticals, whose left
// corners share one x and whose right corners another (the caller's to
// hold), the verticals a finite width apart (FourCornersBetweenVerticals):
// the x's are numbers then, and each side's are the same, so only the order
// of the sides and each side's top over its base are left to test.
[[gnu::always_inline]] inline bool StripBetweenVerticals(const TDoublePoint& tl, const TDoublePoint& tr,
                                                         const TDoublePoint& br, const TDoublePoint& bl,
                                                         const TVerticalSide& left, const TVerticalSide& right,
                                                         TSliceStrip& strip) {
  if (!(tl.x < tr.x && left.Over && right.Over)) return false;
  strip = {tl.x, tr.x, tl.y, tr.y, bl.y, br.y};
  return true;
}

// SliceStrip of the outline of four corners, clockwise from the top left.
template <class TCorner>
[[gnu::always_inline]] inline bool CornerStrip(const TCorner& tl, const TCorner& tr, const TCorner& br,
                                               const TCorner& bl, TSliceStrip& strip) {
  if (!(tl.x == bl.x && tr.x == br.x && tl.x < tr.x && tl.y > bl.y && tr.y > br.y)) return false;
  strip = {tl.x, tr.x, tl.y, tr.y, bl.y, br.y};
  return true;
}

// Whether the outline is such a region: four corners clockwise from the top
// left, or the triangle left where a top and a base corner coincide.
// Inline: the circle slicer reads most slices' strips so.
[[gnu::always_inline]] inline bool SliceStrip(const TSliceOutline& w, TSliceStrip& strip) {
  if (w.Count() == 4) return CornerStrip(w[0], w[1], w[2], w[3], strip);
  if (w.Count() == 3) {
    const TClipVertex &a = w[0], &b = w[1], &c = w[2];
    if (a.x < b.x && b.x == c.x && b.y > c.y) {  // the left side is a point
      strip = {a.x, b.x, a.y, b.y, a.y, c.y};
      return true;
    }
    if (a.x == c.x && a.x < b.x && a.y > c.y) {  // the right side is a point
      strip = {a.x, b.x, a.y, b.y, c.y, b.y};
      return true;
    }
  }
  return false;
}

}  // namespace orv

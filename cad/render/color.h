// Colour values as the drawing stores them (colour_values.h) and their Qt colours.
#pragma once

#include <QColor>

#include <cstdint>

#include "foundation/geom/colour_values.h"

namespace orv {

// Opaque QColor of a colour value. Only the three colour bytes count; values
// that are no colour (clNone, the by-layer and unset markers of the figures)
// give black, so they never reach the device as garbage.
inline QColor ColorToQColor(TColor C) {
  if (C < 0 || C == clNone) return QColor(0, 0, 0);
  return QColor(GetRValue(C), GetGValue(C), GetBValue(C));
}

inline TColor QColorToColor(const QColor& C) { return RGBColor(C.red(), C.green(), C.blue()); }

}  // namespace orv

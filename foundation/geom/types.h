// Value types shared by the whole CAD layer and the analysis: world points and
// rectangles, the screen-side integer types and the guarded rounding. Plain
// C++: no Qt here, because the analysis links this library too. The styles and
// page corners the figures store are in figure_types.h.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace orv {

// ---------------------------------------------------------------------------
// World points and rectangles (y grows upwards in the world).

struct TDoublePoint {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;  // height; the 2-D routines say whether they keep, zero or average it
};
static_assert(sizeof(TDoublePoint) == 24, "TDoublePoint is three packed doubles");

// A Bezier path is 3n + 1 points: the start, then two control points and an end point per piece.
using TDoublePointArr = std::vector<TDoublePoint>;

// Two-coordinate point used only inside the arc-to-Bezier routines.
struct T2DPoint {
  double x = 0.0;
  double y = 0.0;
};
using T2DPointArray = std::vector<T2DPoint>;

// Two opposite corners, not necessarily ordered.
struct TDoubleRect {
  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = 0.0;
  double y2 = 0.0;
};

using TStringArray = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Screen-side integer types (device y grows downwards).

struct TPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

// Pixel contour and pixel mask of the magic wand; the mask is indexed [x][y].
using TPointArray = std::vector<TPoint>;
using tbool2darray = std::vector<std::vector<bool>>;

// ---------------------------------------------------------------------------
// Rounding to integers. Halves go to the even neighbour; a non-number gives 0
// and values beyond the 32-bit range are clamped, so no NaN or infinity is ever
// converted to an integer.

inline std::int32_t SafeRound(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::nearbyint(v);
  if (r >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (r <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

// ---------------------------------------------------------------------------
// Constructors of points and rectangles.

inline TDoublePoint DoublePoint(double X, double Y) { return TDoublePoint{X, Y, 0.0}; }
inline TDoublePoint DoublePoint3(double X, double Y, double Z) { return TDoublePoint{X, Y, Z}; }
inline TDoublePoint PointToDoublePoint(const TPoint& P) {
  return TDoublePoint{static_cast<double>(P.x), static_cast<double>(P.y), 0.0};
}
inline TDoubleRect DoubleRect(double X1, double Y1, double X2, double Y2) {
  return TDoubleRect{X1, Y1, X2, Y2};
}
inline TPoint RoundPoint(const TDoublePoint& P) { return TPoint{SafeRound(P.x), SafeRound(P.y)}; }
inline TPoint RoundXY(double X, double Y) { return TPoint{SafeRound(X), SafeRound(Y)}; }
inline TRect DoubleToRect(double X1, double Y1, double X2, double Y2) {
  return TRect{SafeRound(X1), SafeRound(Y1), SafeRound(X2), SafeRound(Y2)};
}

}  // namespace orv

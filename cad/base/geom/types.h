// Value types shared by the whole CAD layer: world points and rectangles, the
// screen-side integer types, the published enumerations, the drawing-surface
// event types and the editor's mouse state. Plain C++: no Qt here, because the
// analysis links this library too.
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
// Published enumerations. Ordinals are stored in documents: never reorder.

enum class TDetailStyle : std::int32_t { dsZoom, dsIsometry };
enum class TRowStyle : std::int32_t {
  rsNone, rsRightSolid, rsLeftSolid, rsBothSolid, rsRightLight, rsLeftLight, rsBothLight
};
enum class TPageLayout : std::int32_t {
  plA0, plA1, plA2, plA3, plA4, plA5, plA6, plB4, plB5, plTabloid, plLetter, plCustom
};
enum class TPageOrient : std::int32_t { poLandscape, poPortrait };
enum class TRulerSystem : std::int32_t { rsMetric, rsWhitworth };
enum class TVertZero : std::int32_t { vzBottom, vzTop };
// The members carry the vz prefix like those of TVertZero; stored files use 0 and 1.
enum class THorzZero : std::int32_t { vzLeft, vzRight };
enum class TArcStyle : std::int32_t { asOpen, asPie, asChord };
enum class TGridType : std::int32_t { grtLine, grtPoint, grtCross };
// "Ninty" is the published spelling.
enum class TGuideTraces : std::int32_t { gtNone, gtNinty, gtThirty, gtFortyFive, gtSixty };

// ---------------------------------------------------------------------------
// Mouse and drag input of the drawing surface.

// Shift state as a bit set. The platform layer maps toolkit events onto these bits.
using TShiftState = std::uint32_t;
inline constexpr TShiftState ssShift = 1;
inline constexpr TShiftState ssAlt = 2;
inline constexpr TShiftState ssCtrl = 4;
inline constexpr TShiftState ssLeft = 8;
inline constexpr TShiftState ssRight = 16;
inline constexpr TShiftState ssMiddle = 32;
inline constexpr TShiftState ssDouble = 64;

enum class TMouseButton : std::int32_t { mbLeft, mbRight, mbMiddle };
enum class TDragState : std::int32_t { dsDragEnter, dsDragLeave, dsDragMove };

// Opaque drag object; whoever starts a drag defines what it carries.
class TDragObject;

// Event handlers of the drawing surface. Coordinates are world coordinates.
// Sender, Source and Target are opaque object handles.
using TMouseTraceEvent = std::function<void(void* Sender, TShiftState Shift, double X, double Y)>;
using TMousePushEvent =
    std::function<void(void* Sender, TMouseButton Button, TShiftState Shift, double X, double Y)>;
using TMousePullEvent =
    std::function<void(void* Sender, TMouseButton Button, TShiftState Shift, double X, double Y)>;
using TDropDragEvent = std::function<void(void* Sender, void* Source, double X, double Y)>;
using TDragTraceEvent =
    std::function<void(void* Sender, void* Source, double X, double Y, TDragState State, bool& Accept)>;
using TDragEndEvent = std::function<void(void* Sender, void* Target, double X, double Y)>;
using TDragStartEvent = std::function<void(void* Sender, TDragObject*& DragObject)>;

// Mouse state shared by the editor, the view and the figures that take part in
// mouse dragging. One object per editor instead of process-wide variables, so
// independent editors (and tests) do not see each other's state.
struct TEditorContext {
  double MouseDownX = 0.0;   // world position of the last press in the editor
  double MouseDownY = 0.0;
  double LastMouseX = 0.0;   // previous step while the selection is dragged
  double LastMouseY = 0.0;
  double GrabOffsetX = 0.0;  // from the grabbed figure point to the press position
  double GrabOffsetY = 0.0;
  double DragStartX = 0.0;   // surface position where a possible drag began
  double DragStartY = 0.0;
  // 0 idle, 1 moving the selection, 2 dragging a grip, 8 moving everything;
  // the view's own surface drags use 3 to 7 and 9.
  std::int32_t MouseMode = 0;
  bool MouseArmed = false;  // the mouse is down and its first move is pending
  bool DragArmed = false;   // a surface drag may begin after a move of more than 3
};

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

// Truncation towards zero with the same guards.
inline std::int32_t SafeTrunc(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::trunc(v);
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

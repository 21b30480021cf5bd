// The enumerations the figures store and read from their drawing: the arrow
// heads of lines, the closure of arcs, the page's origin corners and ruler
// system, and the shift state a figure tool receives with a press. They sit
// below the figures, the rendering floor and the editor alike, apart from the
// points and rectangles of types.h that the analysis uses.
#pragma once

#include <cstdint>

namespace orv {

// Ordinals are stored in documents: never reorder.
enum class TRowStyle : std::int32_t {
  rsNone, rsRightSolid, rsLeftSolid, rsBothSolid, rsRightLight, rsLeftLight, rsBothLight
};
enum class TRulerSystem : std::int32_t { rsMetric, rsWhitworth };
enum class TVertZero : std::int32_t { vzBottom, vzTop };
// The members carry the vz prefix like those of TVertZero; stored files use 0 and 1.
enum class THorzZero : std::int32_t { vzLeft, vzRight };
enum class TArcStyle : std::int32_t { asOpen, asPie, asChord };

// Shift state as a bit set. The platform layer maps toolkit events onto these bits.
using TShiftState = std::uint32_t;
inline constexpr TShiftState ssShift = 1;
inline constexpr TShiftState ssAlt = 2;
inline constexpr TShiftState ssCtrl = 4;
inline constexpr TShiftState ssLeft = 8;
inline constexpr TShiftState ssRight = 16;
inline constexpr TShiftState ssMiddle = 32;
inline constexpr TShiftState ssDouble = 64;

}  // namespace orv

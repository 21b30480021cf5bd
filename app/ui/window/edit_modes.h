// The window's editing modes: how mouse events and new figures are treated.
#pragma once

#include <cstdint>

namespace orv {

inline constexpr std::int32_t emInserted = 0;  // a figure was just inserted
inline constexpr std::int32_t emIdle = 1000;
inline constexpr std::int32_t emDrawPolygon = 1;  // drawing the surface or a soil layer
inline constexpr std::int32_t emDrawLoad = 11;
inline constexpr std::int32_t emDrawWater = 12;
inline constexpr std::int32_t emSliceInfo = 2000;
inline constexpr std::int32_t emZoomArea = 3000;
inline constexpr std::int32_t emTextInsert = -10;
inline constexpr std::int32_t emTextEdit = -20;

}  // namespace orv

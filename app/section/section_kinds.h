// The kind tags of the section figures: the text each one keeps in its
// caption field (FCaption), by which the program finds them. Compared exactly,
// with case.
#pragma once

namespace orv {

inline constexpr const char* kKindSurface = "surface";
inline constexpr const char* kKindSoil = "soil";
inline constexpr const char* kKindWater = "water";
inline constexpr const char* kKindSoilProfile = "soilprofile";
inline constexpr const char* kKindLoad = "fortio";
inline constexpr const char* kKindControlPoint = "control_point";
inline constexpr const char* kKindTangentLine = "tangentline";
inline constexpr const char* kKindBlockLine = "blockline";
inline constexpr const char* kKindSpecific = "specific";
inline constexpr const char* kKindSoilNail = "soilnail";
inline constexpr const char* kKindDimension = "dim";
inline constexpr const char* kKindCenters = "centers";
inline constexpr const char* kKindAxes = "axes1";
// Looked for and taken out before a centre grid is drawn; no figure class of
// the program sets them, but drawings may hold them.
inline constexpr const char* kKindLeftBlock = "left_block";
inline constexpr const char* kKindRightBlock = "right_block";

}  // namespace orv

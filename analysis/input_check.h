// Values that no soil, circle or search can have. Each command checks what it
// reads once, before any work, and stops at the first such value with one
// message that names it (a message box with caption "Error" in the program;
// slopecalc exits with the same text). Without the check they came out as
// results: a friction angle of 90 degrees gave a factor of safety of 1e16,
// partial factors of -1 a negative one, a radius of -23 a circle labelled so.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "analysis/analysis.h"
#include "analysis/section.h"

namespace orv {

// The block line's number of trial surfaces and its projection angles (degrees).
inline constexpr std::int32_t MinBlockLineSurfaces = 1;
inline constexpr std::int32_t MaxBlockLineSurfaces = 100000;
inline constexpr std::int32_t MinBlockLineAngle = -360;
inline constexpr std::int32_t MaxBlockLineAngle = 360;

inline constexpr const char* MsgDecrementNotPositive = "Radii decrement must be greater than zero.";

// The first unusable value of the section (a coordinate or load that is not a
// finite number; a soil used by a profile whose unit weight, saturated unit
// weight, friction angle or cohesion is not a number, is negative, or for the
// friction angle lies outside [0, 90)) or of the calculation parameters
// (direction other than 0 or 1, fewer than 1 slice, partial factors not above
// 0, a number that is not finite); empty when there is none.
std::optional<std::string> SectionInputProblem(const TAnalysis& analysis);

// A typed circle radius in metres that is not a finite number above 0.
std::optional<std::string> CircleRadiusProblem(double radiusMetres);

// The block line's number of surfaces outside [1, 100000] or an angle outside
// [-360, 360] degrees.
std::optional<std::string> BlockLineProblem(const TBlockLineData& line);

}  // namespace orv

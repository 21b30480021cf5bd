// The lines that say why trials have no factor of safety, every one declared
// here: the reasons circles and trial surfaces share, the lines of the
// methods (Morgenstern-Price's among them) and of the circle stages before
// them, and the closing line of a command that found none.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/methods/method_outcomes.h"

namespace orv {

// The reasons a trial has no factor of safety that circles and trial
// surfaces share.
inline constexpr const char* ReasonWeightless = "Every slice weighs nothing: no factor of safety";
inline constexpr const char* ReasonNoStrength =
    "The bases have no strength: no cohesion and no friction on any slice base";
inline constexpr const char* ReasonNoAdmissibleRoot =
    "The method's equation has no root where every base denominator m_alpha is positive";
inline constexpr const char* ReasonOutsideSoil = "a slice lies outside the ground or every soil";
// The closing line of a command that found no factor of safety.
inline constexpr const char* MsgNoValidFs = "*** No valid FS was calculated ***";

// "circle No 3" or "4 circles, the first No 3": `count` trials named by the
// first, in the words `one` and `many` ("surface", "surfaces"; "valid circle",
// "of the valid circles").
std::string TrialsNamed(std::int32_t count, std::int32_t firstNo, const char* one = "circle",
                        const char* many = "circles");

// "<reason> (circle No 3)." or "<reason> (4 circles, the first No 3).".
std::string ReasonLine(const char* reason, std::int32_t circles, std::int32_t firstNo);

// "Circles with a factor of safety above 100 were left out.", with the
// circles named when `circles` is above 0.
std::string AboveLimitLine(std::int32_t circles = 0, std::int32_t firstNo = 0);

// The valid circles that could not be cut into slices for `why`, numbered
// among the valid circles (before these left the list).
std::string NotCutLine(std::int32_t circles, std::int32_t firstNo, TNotCut why);

// The information line of a circle numbered circleNo (from 1) for which
// Morgenstern-Price's bracketing found no root, for that reason (NoRange to
// DivisionByZero).
std::string NoRootLine(TNoValue why, std::int32_t circleNo);

// The line that says why `circles` circles, the first numbered firstNo (from
// 1), have no factor of safety, whichever method's reason it is. Empty for a
// reason Morgenstern-Price said for its one circle already (NoRootLine).
std::string NoValueLine(TNoValue why, std::int32_t circles, std::int32_t firstNo);

}  // namespace orv

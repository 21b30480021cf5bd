// The lines that say why circles have no factor of safety: each method words
// its own reasons (NoValueLine, circle_methods.h, gathers them).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "analysis/methods/circle_methods.h"

namespace orv {

// "<reason> (circle No 3)." or "<reason> (4 circles, the first No 3).".
std::string ReasonLine(const char* reason, std::int32_t circles, std::int32_t firstNo);

// "circle No 3" or "4 circles, the first No 3".
std::string CirclesNamed(std::int32_t circles, std::int32_t firstNo);

// Morgenstern-Price's line for `circles` circles, the first numbered firstNo,
// for a reason of its own (empty where its line for the one circle said it
// already); none for the other reasons.
std::optional<std::string> MorgensternPriceNoValueLine(TNoValue why, std::int32_t circles, std::int32_t firstNo);

}  // namespace orv

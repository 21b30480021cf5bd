// "Compute by block line": wedge-shaped trial surfaces of four vertices whose
// base lies on the block line, with a straight projection from each end of the
// base up to the ground at a random angle within the block line's limits.
#pragma once

#include <cstdint>

#include "analysis/calculation/command_run.h"
#include "analysis/calculation/trial_surface.h"
#include "analysis/support/random_source.h"

namespace orv {

// Rejected attempts in a row after which the search gives up.
inline constexpr std::int32_t MaxBlockAttempts = 10000;

// E := the crossing of segment P-Q with the ground (the last ground segment
// that crosses wins). False, with E unchanged, when none crosses.
bool BlockLineSurfacePoint(const TDoublePointArr& ground, const TDoublePoint& q, const TDoublePoint& p,
                           TDoublePoint& e);

// "Compute by block line" on its command's run, on the last block line of the
// run's section; the summary in drawing units. The random source is reseeded
// (Randomize) at the start.
TSurfaceRunSummary BlockLineSearch(TCommandRun& run, IRandomSource& random);

}  // namespace orv

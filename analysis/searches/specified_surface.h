// "Fully specified": the factor of safety of the one slip surface the user
// drew as a polyline (the last "specific" figure of the section).
#pragma once

#include <cstdint>
#include <string>

#include "analysis/calculation/command_run.h"
#include "analysis/calculation/trial_surface.h"

namespace orv {

// "Fully specified" on its command's run: the factor of safety of the run's
// section's specified surface; the summary in drawing units.
TSurfaceRunSummary FullySpecifiedSurface(TCommandRun& run);

// The line that says why `surfaces` trial surfaces, the first numbered
// firstNo (from 1) and cut into `firstSlices`, have no factor of safety:
// that surface could not be cut, weighs nothing, has no strength, or its
// equation has no root where every m_alpha is positive (or one where some
// m_alpha lies below 0.20).
std::string NoSurfaceValueLine(const TSliceList& firstSlices, std::int32_t surfaces, std::int32_t firstNo);

}  // namespace orv

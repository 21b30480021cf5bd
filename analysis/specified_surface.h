// "Fully specified": the factor of safety of the one slip surface the user
// drew as a polyline (the last "specific" figure of the section).
#pragma once

#include "analysis/analysis.h"
#include "analysis/trial_surface.h"

namespace orv {

TSurfaceRunSummary Fullyspecified1Click(TAnalysis& analysis);

}  // namespace orv

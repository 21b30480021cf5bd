/*
 * Derives a circle's end angles from its stored points.
 */
#include "analysis/slices/slip_circle.h"

#include "analysis/section/geometry.h"

namespace orv {

// Run again whenever FCenter, FEntry or FExit changes.
void TSlipCircle::ComputeAngles() {
  FEntryAngle = static_cast<float>(ageom::PointAngle(FCenter, FEntry));
  FExitAngle = static_cast<float>(ageom::PointAngle(FCenter, FExit));
}

}  // namespace orv

#include "analysis/slices/slip_circle.h"

#include "analysis/section/geometry.h"

namespace orv {

TSliceList& TSlipCircle::Slices() {
  if (FSlices.empty() && FSolver) FSlices = FSolver->SlicesOf(*this);
  return FSlices;
}

void TSlipCircle::ComputeAngles() {
  FEntryAngle = static_cast<float>(ageom::PointAngle(FCenter, FEntry));
  FExitAngle = static_cast<float>(ageom::PointAngle(FCenter, FExit));
}

}  // namespace orv

// One trial circle that passed the circle validation: its place on the ground
// and, for a circle made by hand, the slices of its sliding mass.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/section/xy_point_list.h"
#include "analysis/slices/slice.h"
#include "foundation/geom/types.h"

namespace orv {

class TSlipCircle {
public:
  // The slices a circle made by hand carries, left to right (right to left
  // after a Morgenstern-Price run with direction 1). A command's circles
  // carry none: a search cuts and solves its circles in working memory and
  // keeps only their geometry and results, and the circle list that keeps
  // them cuts a circle's slices again when asked (TCircleList::CutSlices).
  TSliceList FSlices;
  TDoublePoint FCenter;
  TDoublePoint FEntry;          // crossing with the ground surface with the smaller x
  TDoublePoint FExit;           // crossing with the larger x
  double FRadius = 0.0;         // drawing units
  float FEntryAngle = 0;        // radians, PointAngle(centre, entry); 0 until computed
  float FExitAngle = 0;
  std::int32_t FFirstIndex = 0; // 1-based surface segment holding the entry
  std::int32_t FLastIndex = 0;  // 1-based surface segment holding the exit
  std::int32_t FId = 0;         // number a search may give its circles
  // Set by a slicer whose top angles already read against the movement (the
  // random search's: 360 - angle for direction 0).
  bool FTopAnglesAgainstMovement = false;
  // The slice count of the random search's own slicing (0: the circle
  // slicer's rules), by which the circle is cut again.
  std::int32_t FRandomSlices = 0;

  void ComputeAngles();
  // The factor (+1 or -1) that makes sin of a slice's top or load angle the
  // sideways part pushing against the movement. Angles measured left to right
  // suit movement to the left and are mirrored for movement to the right, so a
  // pressure normal to a slope face pushes into the slope either way.
  double SidewaysSign(std::int32_t direction) const {
    return direction == 0 && !FTopAnglesAgainstMovement ? -1.0 : 1.0;
  }
};

}  // namespace orv

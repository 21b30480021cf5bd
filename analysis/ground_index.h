// The ground surface's segments looked up by x. Every slice asks for the
// ground above its edge and every circle for the segments it crosses; on a
// ground line of many vertices a scan of all segments for each of those
// questions makes one circle cost (slices x vertices). A ground line whose
// x runs one way only (the usual section, drawn left to right) is searched by
// bisection instead; any other line is still scanned whole, in drawing order.
#pragma once

#include <cstddef>
#include <utility>

#include "cad/base/geom/types.h"

namespace orv {

class TGroundIndex {
public:
  TGroundIndex() = default;
  explicit TGroundIndex(const TDoublePointArr& ground) { Assign(ground); }
  void Assign(const TDoublePointArr& ground);
  // Whether the index was built over this very vertex array as it now is.
  bool Covers(const TDoublePointArr& ground) const {
    return FGround == &ground && FCount == ground.size() && FData == ground.data();
  }

  // The 0-based segments [first, last) that may reach into [x0, x1]
  // (segment k runs from vertex k to vertex k + 1), in drawing order. For a
  // line whose x turns back that is every segment. A small margin keeps the
  // segments that end exactly at x0 or x1.
  std::pair<std::size_t, std::size_t> Segments(double x0, double x1) const;

  // Moves (x, y) up to the first crossing of the vertical from (x, y) to
  // (x, y + length) with a ground segment, in drawing order, as
  // ageom::VerticalIntersection does; unchanged when there is none.
  void VerticalIntersection(double& x, double& y, double length = 100000.0) const;

  bool Monotone() const { return FSign != 0; }

private:
  const TDoublePointArr* FGround = nullptr;
  const TDoublePoint* FData = nullptr;
  std::size_t FCount = 0;
  int FSign = 0;  // +1 x never falls, -1 x never rises, 0 neither
};

// Whether the ground line changes direction at its vertex `v` (0-based): false
// for a vertex that lies on the straight line on through its two neighbours,
// which marks no change of ground and so no slice boundary. The end vertices
// and a vertex where the line turns back count as bends.
bool GroundBendsAt(const TDoublePointArr& ground, std::size_t v);

}  // namespace orv

// The circle validation: where a trial circle crosses the ground surface, and
// whether it enters and leaves it as a slip of the section's direction does.
// It needs no command run, so the searches' worker threads run it.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/section/ground_index.h"
#include "analysis/section/xy_point_list.h"
#include "analysis/slices/slip_circle.h"
#include "foundation/geom/types.h"

namespace orv {

// One crossing of a circle with a ground segment, and whether it lies on the
// segment itself rather than in the tolerance beyond its ends.
struct TCrossingHit {
  TXYPoint P;
  bool OnSegment = false;
};

// A circle that passed the circle validation: its centre and radius and its
// two crossings with the ground (the entry first), each with its segment.
struct TValidCircle {
  TDoublePoint Centre;
  double Radius = 0.0;
  TXYPoint Entry, Exit;
};

// Crossings of the circle with the ground-surface segments (segment mode), each
// tagged with its 1-based segment, sorted by x then y, coinciding neighbours
// dropped. `list` is reset first. With `index` (built over `surface`) only the
// segments within the circle's x range are tried. `scratch` is working memory.
void CircleSurfaceCrossings(const TDoublePointArr& surface, const TDoublePoint& centre, double radius,
                            TXYPointList& list, const TGroundIndex* index = nullptr,
                            std::vector<TCrossingHit>* scratch = nullptr);

// Working memory of the circle validation on one thread; on a cache line of
// its own, so the threads' scratch side by side shares none.
struct alignas(64) TValidationScratch {
  TXYPointList Work;
  std::vector<TCrossingHit> Hits;
};

// Stage "circle validation" of one centre and radius without the analysis
// object, so worker threads can run it: true, with the circle in `out`, when
// the circle is valid for `direction`. `work` and `hits` are working memory.
bool ValidateCircleGeometry(const TDoublePointArr& surface, const TGroundIndex& ground, std::int32_t direction,
                            const TDoublePoint& centre, double radius, TXYPointList& work,
                            std::vector<TCrossingHit>& hits, TValidCircle& out);
// The same on the crossings CircleSurfaceCrossings left in `work`.
bool ValidCircleOnCrossings(const TDoublePointArr& surface, std::int32_t direction, const TDoublePoint& centre,
                            double radius, const TXYPointList& work, TValidCircle& out);
// Sets the geometry of `out` to the valid circle's; its other fields stay.
void SetCircleGeometry(TSlipCircle& out, const TValidCircle& circle);

}  // namespace orv

// A region of several contours as one closed outline, for the readers of a
// soil profile, which take one outline: the material lookup counts its
// crossings, the weighing sums its edges' strips, the slicer cuts at its edges.
#pragma once

#include "foundation/geom/types.h"
#include "platform/clipper/clip_polygon.h"

namespace orv {

// The contours of `region` (of at least 3 vertices each, as EvenOddRegion
// gives them: neither crossing nor touching but at vertices, outer contours
// counter-clockwise and holes clockwise) joined into one closed outline that
// encloses the region once: every point of the region has winding number 1
// about it, every other point 0. One contour is the outline as it stands.
// Several are joined by cuts traversed once each way, which enclose nothing:
// each contour hangs by a vertical cut from its lowest vertex (the leftmost
// of the lowest) down to the first contour below it, met at a vertex or at a
// point added to that contour's edge; the contours with nothing below hang
// from a level under the whole region, along which the cuts run out and
// back. No cut crosses a contour or another cut, so the outline neither
// crosses itself nor encloses a point twice. A crossing count passes each
// cut twice, with the same answer each way, and the strip sums skip the
// vertical cuts and add the level ones once each way. Empty for a region of
// no contour.
TDoublePointArr RegionOutline(const TClipPolygon& region);

}  // namespace orv

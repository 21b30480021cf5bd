// The soil polygons the slices are weighed against: the record of one, and
// how they are built from the section's soil profiles so that every point of
// the ground weighs once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/section/section.h"
#include "platform/clipper/clip_polygon.h"

namespace orv {

// A soil-profile polygon (one contour) with the 1-based material number of its figure.
struct TSoilPolygon {
  TClipPolygon Polygon;
  std::int32_t FMaterial = 0;

  // Whether the contours are simple (no edge crosses another), worked out
  // once on first use; a crossing outline is clipped by the general clipper.
  bool IsSimple() const;

private:
  mutable std::int8_t FSimple = -1;  // -1 not yet known
};

// Two soil profiles that share ground: their 1-based numbers in figure order,
// First < Second, and the area they share in drawing units squared.
struct TProfileOverlap {
  std::int32_t First = 0, Second = 0;
  double Area = 0.0;
};

// The soil polygons of `profiles` into `list`, in figure order. A point of
// the ground weighs with the first profile that holds it, as a slice base
// takes its material (the first profile containing it): a profile that
// overlaps earlier ones loses what they hold, and one left with nothing is
// left out. Profiles that overlap no other keep their outlines as drawn,
// vertex for vertex. Two profiles overlap where they share an area wider on
// average than the point tolerance; those that only touch along an edge, or
// share a sliver of the clipper's rounding, do not. Answers the overlapping
// pairs, ordered by the later profile and then the earlier.
std::vector<TProfileOverlap> SoilPolygonsOfProfiles(const std::vector<TSoilProfileData>& profiles,
                                                    std::vector<TSoilPolygon>& list);

// The information line that says two profiles overlap, with their shared area
// in square metres at the drawing's scale.
std::string ProfileOverlapLine(const TProfileOverlap& overlap, std::int32_t mapScale);

}  // namespace orv

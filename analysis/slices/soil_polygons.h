// The soil polygons the slices are weighed against: the record of one, and
// how they are built from the section's soil profiles so that every point of
// the ground weighs once.
#pragma once

#include <cstddef>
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

// A soil profile whose outline does not bound the ground it encloses once: it
// crosses, touches or goes back over itself.
struct TProfileRegionNote {
  std::int32_t Profile = 0;  // 1-based, in figure order
  bool Empty = false;        // the outline encloses no ground
};

// The most pairs of a soil profile's edges that may cross or touch
// (OutlineCrossings): the ground it encloses is worked out in a time that
// grows with their square, a tenth of a second or so for this many.
inline constexpr std::size_t MaxOutlineCrossings = 10000;

// Replaces the outline of each profile that crosses, touches or goes back
// over itself by one that bounds once the ground it encloses by the even-odd
// rule (EvenOddRegion, made one outline by RegionOutline), each vertex of the
// region that is one of the outline's own (on the clipper's grid) with that
// vertex's exact coordinates: the material lookup, the weighing, the water
// and the overlaps then read one region. An outline traced twice over
// encloses nothing and becomes empty; one traced three times becomes the
// outline traced once. A profile whose outline bounds its ground once, whose
// coordinates the clipper cannot take, or whose edges cross or touch in more
// than MaxOutlineCrossings pairs (which the input check refuses) keeps its
// outline vertex for vertex. Answers the profiles replaced, in figure order.
std::vector<TProfileRegionNote> ResolveProfileOutlines(std::vector<TSoilProfileData>& profiles);

// Two soil profiles that share ground: their 1-based numbers in figure order,
// First < Second, and the area they share in drawing units squared.
struct TProfileOverlap {
  std::int32_t First = 0, Second = 0;
  double Area = 0.0;
};

// The pairs of overlapping profiles named, at most this many.
inline constexpr std::size_t MaxNamedOverlaps = 5;

// The profiles that overlap ones before them: the pairs of the first of them
// (each profile with all its pairs, while they come to no more than
// MaxNamedOverlaps), ordered by the later profile and then the earlier, and
// how many overlapping profiles come after those.
struct TProfileOverlaps {
  std::vector<TProfileOverlap> Pairs;
  std::size_t MoreProfiles = 0;
};

// The soil polygons of `profiles` into `list`, in figure order. A point of
// the ground weighs with the first profile that holds it, as a slice base
// takes its material (the first profile containing it): a profile that
// overlaps earlier ones loses what they hold, and one left with nothing is
// left out. Profiles that overlap no other keep their outlines as drawn,
// vertex for vertex. Two profiles overlap where they share an area wider on
// average than the point tolerance; those that only touch along an edge, or
// share a sliver of the clipper's rounding, do not. Each profile is clipped
// against what the ones before it that reach its box weigh, all at once,
// and against each of those alone only while pairs are being named: so 2,000
// copies of one profile cost 2,000 clips, not one per pair. Answers the
// overlapping profiles.
TProfileOverlaps SoilPolygonsOfProfiles(const std::vector<TSoilProfileData>& profiles,
                                        std::vector<TSoilPolygon>& list);

// The information line that says two profiles overlap, with their shared area
// in square metres at the drawing's scale.
std::string ProfileOverlapLine(const TProfileOverlap& overlap, std::int32_t mapScale);

// The information lines a command begins with about the section's soil
// profiles: those whose outlines cross, touch or go back over themselves
// (one line each for the first few, then how many more), then the
// overlapping ones (one line per pair named, then how many more profiles).
std::vector<std::string> SoilNoticeLines(const std::vector<TProfileRegionNote>& regions,
                                         const TProfileOverlaps& overlaps, std::int32_t mapScale);

}  // namespace orv

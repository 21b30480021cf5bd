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

class TCancelPoll;

// A soil-profile polygon (one contour) with the 1-based material number of its figure.
struct TSoilPolygon {
  TClipPolygon Polygon;
  std::int32_t FMaterial = 0;

  // Whether the contours are simple: one contour, no two of whose edges cross
  // at a point inside both (edges that only touch do not cross), told exactly
  // by a sweep in O(n log n) for n edges. Worked out once on first use; a
  // crossing outline is clipped by the general clipper.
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
// (OutlineCrossings): the input check refuses a profile with more, and no
// region is worked out for one.
inline constexpr std::size_t MaxOutlineCrossings = 10000;

// Replaces the outline of each profile that crosses, touches or goes back
// over itself by one that bounds once the ground it encloses by the even-odd
// rule (EvenOddRegion, made one outline by RegionOutline), each vertex of the
// region that is one of the outline's own (on the clipper's grid) with that
// vertex's exact coordinates: the material lookup, the weighing, the water
// and the overlaps then read one region. An outline traced twice over
// encloses nothing and becomes empty; one traced three times becomes the
// outline traced once. A profile whose outline bounds its ground once (one
// sweep over its edges tells it: OutlineShape), whose coordinates the clipper
// cannot take, or whose edges cross or touch in more than
// MaxOutlineCrossings pairs (which the input check refuses) keeps its
// outline vertex for vertex. The time grows with the outlines' vertices and
// crossings. With `poll`, asks it between profiles and between the steps of
// one profile's region, and returns at once when it answers that the command
// is cancelled, the profiles not yet replaced as drawn. Answers the profiles
// replaced, in figure order.
std::vector<TProfileRegionNote> ResolveProfileOutlines(std::vector<TSoilProfileData>& profiles,
                                                       TCancelPoll* poll = nullptr);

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
// share a sliver of the clipper's rounding, do not. What the profiles looked
// at hold is kept as components, each the union of profiles whose boxes share
// an area, with the box around them: each profile is clipped against the
// components whose boxes share an area with its box, all at once, and joins
// them; and against each earlier profile alone only while pairs are being
// named. So 2,000 copies of one profile, or 2,000 profiles each around the one
// before, cost a few clips each against one small component, not one per
// earlier profile. The clips are the clipper layer's own (OverlayPolygons),
// whose time grows with the edges and the points where they meet, where two
// profiles that share a finely surveyed boundary cost the clipper's scan
// lines the square of its vertices. With `poll`, asks it between profiles and
// returns at once when it answers that the command is cancelled, `list`
// holding the polygons made so far. Answers the overlapping profiles.
TProfileOverlaps SoilPolygonsOfProfiles(const std::vector<TSoilProfileData>& profiles,
                                        std::vector<TSoilPolygon>& list, TCancelPoll* poll = nullptr);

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

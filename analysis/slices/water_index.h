// A command's water line and water area indexed by x, so that a slice's water
// work (its pore force, the water standing on its top, its wet weight) looks
// at the water points near the slice, not at all of them: made once per
// command, read by every slice on every thread.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/section/range_tree.h"
#include "foundation/geom/types.h"
#include "platform/clipper/clip_polygon.h"

namespace orv {

class TWaterIndex {
public:
  // Over the water line `line` and the water area `polygon` (BuildWaterPolygon:
  // the line closed below the ground at the ground's two ends), with the
  // ground `ground` the slices' tops lie on. Both are read in place: the index
  // answers only for these very arrays (Covers), unchanged while it is used.
  void Assign(const TDoublePointArr& line, const TClipPolygon& polygon, const TDoublePointArr& ground);
  // Whether the index was made over these very arrays.
  bool Covers(const TDoublePointArr* line) const {
    return line != nullptr && line == FLine && line->size() == FLineCount;
  }
  bool Covers(const TClipPolygon& polygon) const {
    return &polygon == FPolygon && polygon.Contours.size() == FContours &&
           (FContours != 1 || polygon.Contours[0].Vertices.size() == FPolygonVertices);
  }

  // Calls visit(i) for the segments i (from vertex i to i + 1) of the line,
  // in increasing order, among which are all those whose x-range holds x
  // (w[i].x <= x <= w[i + 1].x, or the other way round); the segments left
  // out do not. Visits every segment where x is no finite number. visit
  // returns false to stop.
  template <class Visit>
  [[gnu::always_inline]] void ForEachSegmentHolding(double x, Visit&& visit) const {
    ForEachSegment(x, FIndexed && std::isfinite(x), visit);
  }
  // The same, among which are also all those that a vertical probe at x
  // from height y up (VerticalSegmentIntersection to ProbeEnd(y, length,
  // ...) for a length above 0) can meet in one point; the segments left out
  // cannot (the proof is at SegmentBox in water_index.cpp). Visits every
  // segment where that is not shown: a y beyond the heights of the ground
  // and the water line (by more than a margin), or no number.
  template <class Visit>
  [[gnu::always_inline]] void ForEachSegmentAt(double x, double y, Visit&& visit) const {
    ForEachSegment(x, FIndexed && std::isfinite(x) && y >= FYLow && y <= FYHigh, visit);
  }

  // The water area as the weighing of a slice whose outline lies within x0
  // to x1 (x0 <= x1) reads it: the area's one contour cut down to the
  // vertices near the slice, into `cropped`, where the area is one contour
  // whose x never falls, closed by its two ends at one height below all its
  // other vertices, and has more than WholeVertices vertices. Within x0 to
  // x1 the cut area is the whole area, so the slice's wet part is the same
  // region; its area is the same up to rounding. False where it is not cut
  // (the whole area is to be read).
  bool Crop(double x0, double x1, TClipPolygon& cropped) const;

  // An area of at most this many vertices is read whole by every slice. The
  // wet parts clipped from a cut area are the same regions as from the whole
  // area, but the clips' intermediate points and the general clipper's
  // output order depend on the whole contour, so their areas differ from
  // the whole area's in the last bits: a water line of a few points (every
  // section of the golden outputs has two or three) keeps the whole-contour
  // weights to the bit, and only a long one, whose whole contour would cost
  // each slice its length, is cut.
  static constexpr std::size_t WholeVertices = 64;

private:
  const TDoublePointArr* FLine = nullptr;
  std::size_t FLineCount = 0;
  const TClipPolygon* FPolygon = nullptr;
  std::size_t FContours = 0, FPolygonVertices = 0;
  // The segments' x-ranges each widened by its reach (SegmentReach), for
  // probes from heights within FYLow to FYHigh.
  bool FIndexed = false;
  double FYLow = 0.0, FYHigh = 0.0;
  TRangeTree FSegments;
  // Whether the area's contour may be cut (Crop).
  bool FCroppable = false;

  template <class Visit>
  [[gnu::always_inline]] void ForEachSegment(double x, bool indexed, Visit& visit) const {
    if (!indexed) {
      for (std::size_t i = 0; i + 1 < FLineCount; ++i)
        if (!visit(i)) return;
      return;
    }
    bool go = true;
    FSegments.ForEach([&](const TRangeBox& b) { return go && !(b.X1 < x || b.X0 > x); },
                      [&](std::size_t i) {
                        if (go) go = visit(i);
                      });
  }
};

}  // namespace orv

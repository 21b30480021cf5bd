// The general weighing of a slice: the soil polygons its outline overlaps,
// found by the strip sums, convex clips or the general clipper, with the
// working memory they share.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/slices/column_weighing.h"
#include "analysis/slices/slice.h"
#include "platform/clipper/clip_polygon.h"

namespace orv {

// Working memory of the slice operations, reused from slice to slice by one
// thread: the buffers of the convex clip, the general clipper's window and
// result, and the soil areas of one slice.
struct TSliceScratch {
  std::vector<TClipVertex> A, B;
  TClipContour WetContour;
  TClipPolygon Window, Clipped;
  // The water area cut down to the slice being weighed (TWaterIndex::Crop).
  TClipPolygon CroppedWater;
  // A long soil polygon cut down to the slice being weighed, and the buffer
  // of the cut.
  TClipPolygon CroppedSoil;
  std::vector<TClipVertex> CropBuffer;
  // The soil polygons a slice overlaps, in order, with the material and the
  // area of each.
  struct TSoilPart {
    std::size_t Polygon;
    std::int32_t Material;
    double Area;
  };
  std::vector<TSoilPart> Parts;
  TWaterCosines WaterCosines;
  // Per soil contour with slabs by x, the slab the last slice's strip
  // started in, where the next slice's search starts; per chain, the first
  // edge of the last strip's stretch.
  std::vector<std::size_t> SlabHints;
  std::vector<std::size_t> ChainHints;
  // The top edges of the stretch of slices being weighed, where it has them.
  TSoilTopEdges TopEdges;
  // Set (by a cancel) while the thread's work is to stop: a slice weighed
  // by the general clipper then fails at once, as one that cannot be
  // weighed does, so the caller throws away what the thread did while its
  // work was stopping (TWorkerPool::Stopping). A soil polygon of tens of
  // thousands of vertices costs each such slice a while. None: never.
  const std::atomic<bool>* Stop = nullptr;
  bool Stopped() const { return Stop != nullptr && Stop->load(std::memory_order_relaxed); }
};

// The working memory of each thread of `pool` (Scratch holding a
// TSliceScratch `Slice`), whose weighing stops with the pool's work.
template <class Scratch, class Pool>
std::vector<Scratch> ScratchPerThread(const Pool& pool) {
  std::vector<Scratch> scratch(static_cast<std::size_t>(pool.Size()));
  for (Scratch& s : scratch) s.Slice.Stop = &pool.StopFlag();
  return scratch;
}

// Area of a simple contour within the strip. Exposed for tests.
double SliceStripArea(const TSliceStrip& strip, const TClipContour& subject);

// Area of the intersection of a polygon's contours with a convex window (the
// slice outline), in the window's units. Exposed for tests.
double ConvexClipArea(const TClipContour& window, const TClipContour& subject);

}  // namespace orv

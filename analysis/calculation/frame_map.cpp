/*
 * Converts results in place from working units back to drawing units, point by point through the
 * header's inline Out; a second call on an active map would convert them again.
 */
#include "analysis/calculation/frame_map.h"

#include <utility>
#include <vector>

#include "analysis/result/run_summary.h"
#include "analysis/slices/soil_polygons.h"

namespace orv {

void TFrameMap::Out(TSlice& s) const {
  if (!Active) return;
  s.FBaseMid = Out(s.FBaseMid);
  s.FTopMid = Out(s.FTopMid);
  s.FCentroid = Out(s.FCentroid);
  // Scaled without the offset: with Factor 4 and Offset.y 100, a height of 300 becomes 75, while a
  // y of 300 becomes 100.
  s.FCentroidHeight = static_cast<float>(OutLength(static_cast<double>(s.FCentroidHeight)));
  if (s.FPolygon.Empty()) return;
  // Copied first, because Clear empties the outline that the loop reads.
  std::vector<TClipVertex> vertices(s.FPolygon.begin(), s.FPolygon.end());
  s.FPolygon.Clear();
  for (const TClipVertex& v : vertices) {
    const TDoublePoint p = Out(TDoublePoint{v.x, v.y, 0.0});
    s.FPolygon.Add({p.x, p.y});
  }
}

void TFrameMap::Out(TClipPolygon& polygon) const {
  if (!Active) return;
  for (TClipContour& c : polygon.Contours)
    for (TClipVertex& v : c.Vertices) {
      const TDoublePoint p = Out(TDoublePoint{v.x, v.y, 0.0});
      v = {p.x, p.y};
    }
}

void TFrameMap::Out(TSoilPolygon& polygon) const {
  if (!Active) return;
  // A polygon made anew: whether its outline is simple is worked out again
  // on its own vertices.
  TSoilPolygon out;
  // Only the contours and the material carry over to the new polygon.
  out.Polygon = std::move(polygon.Polygon);
  out.FMaterial = polygon.FMaterial;
  Out(out.Polygon);
  polygon = std::move(out);
}

void TFrameMap::Out(TSurfaceRunSummary& summary) const {
  // Needs no Active test: the point overload returns p unchanged on an inactive map.
  for (TDoublePoint& p : summary.CriticalPoints) p = Out(p);
}

}  // namespace orv

// The map between a drawing's units and the working units of the frame a
// command runs in (working_frame.h): one working unit is `Factor` drawing
// units' worth of ground scaled by MapScale / 50, counted from `Offset`.
// An inactive map is the identity.
#pragma once

#include "analysis/slices/slice.h"
#include "foundation/geom/types.h"
#include "platform/clipper/clip_polygon.h"

namespace orv {

struct TSoilPolygon;
struct TProfileOverlap;

struct TFrameMap {
  bool Active = false;
  double Factor = 1.0;  // working units per drawing unit: MapScale / 50
  TDoublePoint Offset;  // the frame's origin, in working units from the drawing's origin

  // Drawing units to working units and back.
  TDoublePoint In(const TDoublePoint& p) const {
    return Active ? TDoublePoint{p.x * Factor - Offset.x, p.y * Factor - Offset.y, p.z} : p;
  }
  double InLength(double v) const { return Active ? v * Factor : v; }
  TDoublePoint Out(const TDoublePoint& p) const {
    return Active ? TDoublePoint{(p.x + Offset.x) / Factor, (p.y + Offset.y) / Factor, p.z} : p;
  }
  double OutLength(double v) const { return Active ? v / Factor : v; }
  double OutArea(double v) const { return Active ? v / (Factor * Factor) : v; }

  // A slice's places (its midpoints, centroid, centroid height and outline)
  // in drawing units; its widths, heights and forces are in metres and
  // kilonewtons already.
  void Out(TSlice& slice) const;
  void Out(TClipPolygon& polygon) const;
  void Out(TSoilPolygon& polygon) const;
  void Out(TProfileOverlap& overlap) const;
};

}  // namespace orv

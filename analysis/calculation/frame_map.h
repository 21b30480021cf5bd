// The map between a drawing's units and the working units of the frame a
// command runs in (working_frame.h): one drawing unit is `Factor` working
// units (MapScale / 50: a drawing unit is MapScale mm of ground, a working
// unit 50 mm), and the working units count from `Offset`. An inactive map is
// the identity.
#pragma once

#include "analysis/slices/slice.h"
#include "foundation/geom/types.h"
#include "platform/clipper/clip_polygon.h"

namespace orv {

struct TSoilPolygon;
struct TSurfaceRunSummary;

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

  // A slice's places (its midpoints, centroid, centroid height and outline)
  // in drawing units; its widths, heights and forces are in metres and
  // kilonewtons already.
  void Out(TSlice& slice) const;
  void Out(TClipPolygon& polygon) const;
  void Out(TSoilPolygon& polygon) const;
  // The critical surface of a surface command's summary.
  void Out(TSurfaceRunSummary& summary) const;
};

}  // namespace orv

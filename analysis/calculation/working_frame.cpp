/*
 * Moves a section's coordinates into the frame the analysis computes in and brings the result's
 * coordinates back. One function derives the scale factor and origin, the second applies them to a
 * copy of the section through a TFrameMap, and the third undoes them on the result with that same
 * map. An inactive map means the section was left as drawn, so the way back then changes nothing.
 */
#include "analysis/calculation/working_frame.h"

#include <cmath>

#include "analysis/calculation/input_check.h"
#include "analysis/result/analysis_result.h"

namespace orv {

bool WorkingFrameOf(const TSectionData& section, double& factor, TDoublePoint& offset) {
  factor = 1.0;
  offset = {};
  if (!section.HasSurface()) return false;
  if (section.MapScale < MinMapScale || section.MapScale > MaxMapScale) return false;
  // At a map scale of 100 the factor is 2: a drawn unit covers 100 mm of ground, a working unit 50
  // mm.
  const double f = static_cast<double>(section.MapScale) / WorkingMapScale;
  const TDoublePoint& first = section.SurfacePoints.front();
  const double x = first.x * f, y = first.y * f;
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  // A first point beyond the coordinates a drawing may hold (a stray vertex
  // far out) leaves the origin where it is: moved there, the rest of the
  // section would be lost in the rounding.
  const double toMetres = static_cast<double>(section.MapScale) / 1000.0;
  const bool near = std::fabs(first.x * toMetres) <= MaxCoordinateMetres &&
                    std::fabs(first.y * toMetres) <= MaxCoordinateMetres;
  // The origin is taken from the scaled point, so it is in working units: x = 2500 gives 2048, and
  // x = -1000 gives 0 because trunc rounds toward zero.
  const TDoublePoint o = near ? TDoublePoint{std::trunc(x / WorkingOriginStep) * WorkingOriginStep,
                                             std::trunc(y / WorkingOriginStep) * WorkingOriginStep, 0.0}
                              : TDoublePoint{};
  if (section.MapScale == WorkingMapScale && o.x == 0.0 && o.y == 0.0) return false;
  factor = f;
  offset = o;
  return true;
}

TFrameMap RedrawInWorkingFrame(const TSectionData& drawn, TSectionData& s) {
  s = drawn;
  TFrameMap map;
  if (!WorkingFrameOf(s, map.Factor, map.Offset)) return {};
  map.Active = true;
  // A coordinate that is finite as drawn and not once redrawn: the command
  // runs on the section as drawn.
  bool lost = false;
  // Points that were not finite as drawn do not set the flag; only a value lost by the redrawing
  // does.
  const auto in = [&](TDoublePoint& p) {
    const TDoublePoint q = map.In(p);
    if (std::isfinite(p.x) && std::isfinite(p.y) && !(std::isfinite(q.x) && std::isfinite(q.y))) lost = true;
    p = q;
  };
  const auto all = [&](TDoublePointArr& points) {
    for (TDoublePoint& p : points) in(p);
  };
  all(s.SurfacePoints);
  for (TSoilProfileData& p : s.Profiles) all(p.Points);
  all(s.WaterLine);
  for (TClipContour& c : s.WaterPolygon.Contours)
    for (TClipVertex& v : c.Vertices) {
      TDoublePoint p{v.x, v.y, 0.0};
      in(p);
      v = {p.x, p.y};
    }
  for (TLoadData& l : s.Loads) all(l.Points);
  for (TControlPointData& c : s.ControlPoints) in(c.Location);
  for (TCentersData& c : s.Centers) {
    in(c.P1);
    in(c.P2);
    in(c.P4);
  }
  for (TDoublePointArr& t : s.TangentLines) all(t);
  for (TBlockLineData& b : s.BlockLines) all(b.Points);
  all(s.SpecificSurface);
  // By now every point has been overwritten, so the whole copy is restored; `drawn` must therefore
  // be a different object from `s`.
  if (lost) {
    s = drawn;
    return {};
  }
  s.MapScale = WorkingMapScale;
  s.Offset = map.Offset;
  return map;
}

void ResultOutOfFrame(const TFrameMap& map, std::int32_t drawnMapScale, TAnalysisResult& result) {
  if (!map.Active) return;
  TCriticalSurface& c = result.Critical;
  for (TResultSlice& s : c.Slices) {
    map.Out(s.Slice);
    for (TDoublePoint& p : s.Outline) p = map.Out(p);
  }
  for (TDoublePoint& p : c.Trace) p = map.Out(p);
  for (TRadiusLine& l : c.RadiusLines) {
    l.From = map.Out(l.From);
    l.To = map.Out(l.To);
  }
  c.Circle.Centre = map.Out(c.Circle.Centre);
  // A radius is a length, so it goes through OutLength rather than the mapping used for points.
  c.Circle.Radius = map.OutLength(c.Circle.Radius);
  if (c.Circle.MapScale == WorkingMapScale) c.Circle.MapScale = drawnMapScale;
}

}  // namespace orv

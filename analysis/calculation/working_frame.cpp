#include "analysis/calculation/working_frame.h"

#include <cmath>

#include "analysis/calculation/input_check.h"
#include "analysis/calculation/trial_surface.h"
#include "analysis/result/analysis_result.h"
#include "analysis/result/run_summary.h"

namespace orv {

bool WorkingFrameOf(const TSectionData& section, double& factor, TDoublePoint& offset) {
  factor = 1.0;
  offset = {};
  if (!section.HasSurface()) return false;
  if (section.MapScale < MinMapScale || section.MapScale > MaxMapScale) return false;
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
  const TDoublePoint o = near ? TDoublePoint{std::trunc(x / WorkingOriginStep) * WorkingOriginStep,
                                             std::trunc(y / WorkingOriginStep) * WorkingOriginStep, 0.0}
                              : TDoublePoint{};
  if (section.MapScale == WorkingMapScale && o.x == 0.0 && o.y == 0.0) return false;
  factor = f;
  offset = o;
  return true;
}

TWorkingFrame::TWorkingFrame(IFramedWork& work) : FWork(work) {
  TSectionData& s = FWork.FramedSection();
  // The section as the caller gave it comes back at the end whatever the
  // command did to its copy (the profiles' outlines made to bound their
  // ground once, a load drawn twice dropped), so a command run again finds
  // what the first one found.
  FDrawn = s;
  TFrameMap map;
  if (!WorkingFrameOf(s, map.Factor, map.Offset)) return;
  map.Active = true;
  // A coordinate that is finite as drawn and not once redrawn (a stray
  // vertex near the largest double, at a scale above 1 : 50): the command
  // runs on the section as drawn.
  bool lost = false;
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
  if (lost) {
    s = FDrawn;
    return;
  }
  s.MapScale = WorkingMapScale;
  s.Offset = map.Offset;
  FMap = map;
  FWork.EnterFrame(FMap);
}

TWorkingFrame::~TWorkingFrame() {
  TSectionData& section = FWork.FramedSection();
  section = std::move(FDrawn);
  if (!FMap.Active) return;
  TAnalysisResult& r = FWork.FramedResult();
  TCriticalSurface& c = r.Critical;
  for (TResultSlice& s : c.Slices) {
    FMap.Out(s.Slice);
    for (TDoublePoint& p : s.Outline) p = Out(p);
  }
  for (TDoublePoint& p : c.Trace) p = Out(p);
  for (TRadiusLine& l : c.RadiusLines) {
    l.From = Out(l.From);
    l.To = Out(l.To);
  }
  c.Circle.Centre = Out(c.Circle.Centre);
  c.Circle.Radius = OutLength(c.Circle.Radius);
  if (c.Circle.MapScale == WorkingMapScale) c.Circle.MapScale = section.MapScale;
  FWork.LeaveFrame();
}

void TWorkingFrame::Out(TSurfaceRunSummary& summary) const {
  for (TDoublePoint& p : summary.CriticalPoints) p = Out(p);
}

}  // namespace orv

/*
 * Draws a soil line and builds it click by click, holding its vertices to the ground surface.
 * While the mouse moves, the open segment is limited and shortened for display; a click repeats
 * the crossing test before it fixes the vertex, and the class object then turns the band's
 * vertices into the lasting figure. Both steps share StopAtSurface and ask for the section anew on
 * each call, so without a surface the line runs free.
 */
#include "app/section/soil_line.h"

#include <algorithm>

#include "analysis/section/geometry.h"
#include "app/section/section_kinds.h"
#include "cad/render/engine.h"
#include "cad/figures/drawing_services.h"

namespace orv {

namespace {

class TSoilClass : public TFigureClassFor<TSoil, TPolylineClass> {
 public:
  std::unique_ptr<TFigure> CreateRubberBand(double X, double Y) const override {
    return TSectionPolyline::DashedBand<TSoil>(X, Y);
  }

  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override {
    const TDoublePointArr points = BandVertices(RubberBand);
    // A band ended before its second vertex has no segment to keep, so no figure is made.
    if (points.size() < 2) return nullptr;
    return TPolyline::Create<TSoil>(points, 2, psSolid, clGray, bsSolid, clBlack, 0, false, Layer, 1, Drawing);
  }
};

}  // namespace

ORV_FIGURE_CLASS_OBJECT(TSoil, TSoilClass)

void StopAtSurface(const TDoublePointArr& Surface, const TDoublePoint& From, double& X, double& Y) {
  for (std::size_t k = 0; k + 1 < Surface.size(); ++k) {
    TDoublePoint cross[2];
    const TDoublePoint& a = Surface[k];
    const TDoublePoint& b = Surface[k + 1];
    if (ageom::SegmentIntersection(a, b, From, DoublePoint(X, Y), cross) != 1) continue;
    // With a surface segment (0, 10)-(10, 10), From (5, 5) and (X, Y) at (5, 15), the end moves to
    // (5, 10). A crossing at a surface vertex is passed over.
    if (SamePoint(cross[0], a) || SamePoint(cross[0], b)) continue;
    X = cross[0].x;
    Y = cross[0].y;
  }
}

void TSoil::InitDefaults() {
  TSectionPolyline::InitDefaults();
  FCaption = kKindSoil;
}

void TSoil::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  TSectionPolyline::DrawFigure(Engine, Greyed);
  THitRegion none = THitRegion::MakeSuppressed();
  for (std::int32_t i = 1; i <= FPointCount; ++i) {
    const TDoublePoint p = ReadPoint(i);
    Engine.DrawCircleXY(clSilver, 1, p.x, p.y, 0.7, psSolid, Greyed ? clSilver : clBlack, bsSolid, none);
  }
}

bool TSoil::RubberBandClick(std::int32_t Step, double X, double Y) {
  SnapToFirst(X, Y);
  const TSectionState* section = SurfaceSection();
  // Without a ground surface there is nothing to keep the line within.
  if (section) X = LimitToSurfaceX(*section, X);
  if (Step <= 1) return false;
  // Step is the vertex being placed here, so the segment starts at Step - 1; in RubberBandMove it
  // starts at Step.
  if (section) StopAtSurface(section->SurfacePoints(), ReadPoint(Step - 1), X, Y);
  const TDoublePoint p = DoublePoint(X, Y);
  PlaceClick(Step, p);
  return CompletesOnFirst(Step, p);
}

void TSoil::RubberBandMove(std::int32_t Step, double X, double Y) {
  if (Step < 1) return;
  SnapToFirst(X, Y);
  const TSectionState* section = SurfaceSection();
  if (section) {
    // The line starts on the left end of the section, level with its second vertex.
    if (Step == 1) WritePoint(1, DoublePoint(section->SurfaceFirstPoint().x, Y));
    X = std::min(X, section->SurfaceLastPoint().x);
    StopAtSurface(section->SurfacePoints(), ReadPoint(Step), X, Y);
  }
  const TDoublePoint p = DoublePoint(X, Y);
  ShowReadout(ReadPoint(Step), p);
  SetMovingPoint(Step, p);
}

}  // namespace orv

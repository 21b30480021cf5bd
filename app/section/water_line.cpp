#include "app/section/water_line.h"

#include <algorithm>

#include "app/section/section_kinds.h"
#include "cad/render/engine.h"
#include "cad/figures/drawing_services.h"
#include "cad/figures/layer.h"
#include "foundation/geom/geometry.h"
#include "platform/system/prompts.h"

namespace orv {

namespace {

constexpr const char* kNoSurface = "There is no soil surface present.";

class TWaterClass : public TFigureClassFor<TWaterPolyLine, TPolylineClass> {
 public:
  std::unique_ptr<TFigure> CreateRubberBand(double X, double Y) const override {
    return TSectionPolyline::DashedBand<TWaterPolyLine>(X, Y);
  }

  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override {
    TSectionState* state = SectionStateOf(Drawing);
    // A water line is clamped to the ground surface and closed under it: with
    // no surface there is nothing to draw it against.
    if (!state || !state->HasSurface()) {
      if (Drawing)
        Drawing->Prompts().Message(QStringLiteral("Error"), QString::fromLatin1(kNoSurface), TMsgButtons::Ok,
                                   TMsgIcon::Error);
      ReturnToSelectTool(Drawing);
      return nullptr;
    }
    const TDoublePointArr points = BandVertices(RubberBand);
    if (points.size() < 2) return nullptr;
    TDrawingDefaults d;
    if (Drawing) d = Drawing->Defaults();
    auto water = TPolyline::Create<TWaterPolyLine>(points, 2, d.PenStyle, clBlue, d.BrushStyle, d.BrushColor,
                                                   static_cast<std::int32_t>(d.RowStyle), false, Layer, 1, Drawing);
    if (!state->RebuildWithWaterLine(*Drawing, *water)) return nullptr;
    if (ISectionHost* host = state->Host()) host->SetStatusPanel1(std::string());
    ReturnToSelectTool(Drawing);
    return water;
  }
};

}  // namespace

ORV_FIGURE_CLASS_OBJECT(TWaterPolyLine, TWaterClass)

TClipPolygon PondedWater(const TSectionState& State) {
  TClipPolygon ponded;
  if (State.SurfacePolygon().Empty() || State.WaterPolygon().Empty()) return ponded;
  ClipPolygon(GPC_DIFF, State.WaterPolygon(), State.SurfacePolygon(), ponded);
  return ponded;
}

void TWaterPolyLine::InitDefaults() {
  TSectionPolyline::InitDefaults();
  FCaption = kKindWater;
}

void TWaterPolyLine::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  TSectionPolyline::DrawFigure(Engine, Greyed);
  THitRegion none = THitRegion::MakeSuppressed();
  const TSectionState* state = Section();
  if (FPermanent && state) {
    // Computed at each painting from the section as it stands.
    TClipPolygon ponded;
    try {
      ponded = PondedWater(*state);
    } catch (const EClipError&) {
      ponded.Free();  // coordinates the clipper cannot take: no hatch rather than no picture
    }
    for (const TClipContour& c : ponded.Contours) {
      TDoublePointArr outline;
      outline.reserve(c.Vertices.size());
      for (const TClipVertex& v : c.Vertices) outline.push_back(DoublePoint(v.x, v.y));
      Engine.DrawPatternPolygon(outline, clBlack, 0, psSolid, Greyed ? clSilver : kPondedWaterColor, bsDiagCross,
                                none, nullptr);
    }
  }
  const TColor blue = Greyed ? clSilver : clBlue;
  for (std::int32_t i = 1; i <= FPointCount; ++i) {
    const TDoublePoint p = ReadPoint(i);
    Engine.DrawCircleXY(clBlack, 0, p.x, p.y, 0.5, psSolid, blue, bsSolid, none);
  }
  // A water-table sign under the middle of each segment (the last vertex's is
  // the last segment's again): three strokes, shorter as they go down.
  if (FPointCount < 2) return;
  constexpr double kStrokes[3][2] = {{3.0, 1.0}, {2.0, 1.6}, {0.5, 2.2}};
  for (std::int32_t i = 1; i <= FPointCount; ++i) {
    const std::int32_t k = std::min(i, FPointCount - 1);
    const TDoublePoint s = ReadPoint(k);
    const TDoublePoint e = ReadPoint(k + 1);
    if (s.x == e.x && s.y == e.y) continue;  // a segment of no length has no side to mark
    const TDoublePoint m = MidPoint(s, e);
    for (const auto& stroke : kStrokes) {
      TDoublePoint a, b, a2, b2;
      MovePointToward(m, s, a, stroke[0]);
      MovePointToward(m, s, b, -stroke[0]);
      OffsetSegment(a, b, a2, b2, -stroke[1]);
      Engine.DrawArrowLine(blue, 1, a2.x, a2.y, b2.x, b2.y, psSolid, TRowStyle::rsNone, 0.0, 0.0);
    }
  }
}

void TWaterPolyLine::DrawGrips(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  if (GripsHidden()) return;
  TSectionPolyline::DrawGrips(Engine, Greyed);
}

bool TWaterPolyLine::RubberBandClick(std::int32_t Step, double X, double Y) {
  const TSectionState* section = SurfaceSection();
  // Without a ground surface the first click ends the tool: the figure is
  // refused at once rather than after every vertex was placed.
  if (!section) return true;
  SnapToFirst(X, Y);
  const double firstX = section->SurfaceFirstPoint().x;
  const double lastX = section->SurfaceLastPoint().x;
  if (Step <= 1) {
    // The line starts on the surface's horizontal extent.
    const double x = LimitToSurfaceX(*section, X);
    if (x != X) WritePoint(1, DoublePoint(x, Y));
    return false;
  }
  X = std::max(X, ReadPoint(Step - 1).x);
  if (X > lastX && lastX >= firstX) {
    // A click beyond the surface's right end ends the line there, at the click's height.
    const TDoublePoint end = DoublePoint(lastX, Y);
    PlaceClick(Step, end);
    // That end is a vertex of its own, unless the line already ends on it.
    const TDoublePoint previous = ReadPoint(Step - 1);
    if (previous.x != end.x || previous.y != end.y) {
      ++FPointCount;
      WritePoint(Step + 2, end);
    }
    return true;
  }
  const TDoublePoint p = DoublePoint(X, Y);
  PlaceClick(Step, p);
  return CompletesOnFirst(Step, p);
}

void TWaterPolyLine::RubberBandMove(std::int32_t Step, double X, double Y) {
  if (Step < 1) return;
  SnapToFirst(X, Y);
  const TDoublePoint last = ReadPoint(Step);
  X = std::max(X, last.x);
  if (const TSectionState* section = SurfaceSection()) X = std::min(X, section->SurfaceLastPoint().x);
  const TDoublePoint p = DoublePoint(X, Y);
  ShowReadout(last, p);
  SetMovingPoint(Step, p);
}

void TWaterPolyLine::LimitDrag(const TModPoint* Grip, double& X, double& Y, TShiftState Flags) const {
  if (!Grip || Grip->FKind != gkKnot) return;
  if (const TSectionState* section = SurfaceSection()) X = LimitToSurfaceX(*section, X);
  if ((Flags & ssCtrl) && Grip->FIndex >= 1 && Grip->FIndex <= FPointCount) Y = ReadPoint(Grip->FIndex).y;
}

bool TWaterPolyLine::GripDragPreview(IDrawingServices* Drawing, TModPoint* Grip, TFigure* EditCopy, double X,
                                     double Y, TShiftState Flags) {
  LimitDrag(Grip, X, Y, Flags);
  return TSectionPolyline::GripDragPreview(Drawing, Grip, EditCopy, X, Y, Flags);
}

bool TWaterPolyLine::GripDragDone(IDrawingServices* Drawing, TModPoint* Grip, TFigure* EditCopy, double X, double Y,
                                  TShiftState Flags) {
  LimitDrag(Grip, X, Y, Flags);
  // The drawing reports the change when the drag (or the move or reshaping
  // that replays it) is done, and the section follows then: nothing in
  // between reads the water line.
  return TSectionPolyline::GripDragDone(Drawing, Grip, EditCopy, X, Y, Flags);
}

}  // namespace orv

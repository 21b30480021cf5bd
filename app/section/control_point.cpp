/*
 * Creates, moves, draws and renumbers numbered points, using the kind tag in FCaption to tell them
 * from other figures. A new number comes from counting the tagged figures, not from a stored
 * counter. That works only while the numbers run from 1 without gaps, which is why a deletion has
 * to go through RenumberControlPoints. Both creation and editing pass the position through the
 * host's dialog and change nothing if it is refused.
 */
#include "app/section/control_point.h"

#include <cmath>

#include "app/section/section_kinds.h"
#include "cad/render/engine.h"
#include "cad/figures/drawing_services.h"

namespace orv {

namespace {

class TControlPointClass : public TFigureClassFor<TControlPoint, TVertexClass> {
 public:
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override {
    TDoublePoint p = RubberBand.ReadPoint(1);
    ISectionHost* host = SectionHostOf(Drawing);
    // The null tests come first because MapScale is called through Drawing. Only a refusal selects
    // the other tool here; a confirmed point does not.
    if (!Drawing || !host || !host->AskControlPoint(p, Drawing->MapScale())) {
      ReturnToSelectTool(Drawing);
      return nullptr;
    }
    RubberBand.WritePoint(1, p);
    auto point = TVertex::Create<TControlPoint>(Layer, p.x, p.y, 1, Drawing);
    // The count is taken before this figure gets its tag on the next line, so it does not count
    // itself: with three points present it becomes number 4.
    point->FNumber = ControlPointCount(*Drawing) + 1;
    point->FCaption = kKindControlPoint;
    return point;
  }
};

}  // namespace

ORV_FIGURE_CLASS_OBJECT(TControlPoint, TControlPointClass)

std::int32_t ControlPointCount(const IDrawingServices& Drawing) {
  // Counts by tag, whatever the figure's class, and steps over null entries.
  std::int32_t n = 0;
  for (std::int32_t i = 0; i < Drawing.FigureCount(); ++i)
    if (const TFigure* f = Drawing.FigureAt(i); f && f->FCaption == kKindControlPoint) ++n;
  return n;
}

// With points 1 to 4, deleting 2 turns 3 into 2 and 4 into 3, while 1 stays. A figure of another
// class or tag changes nothing.
void RenumberControlPoints(IDrawingServices& Drawing, const TFigure& Deleted,
                           const std::function<void(TFigure&)>& Record) {
  const auto* gone = dynamic_cast<const TControlPoint*>(&Deleted);
  if (!gone || gone->FCaption != kKindControlPoint) return;
  for (std::int32_t i = 0; i < Drawing.FigureCount(); ++i) {
    auto* point = dynamic_cast<TControlPoint*>(Drawing.FigureAt(i));
    // The deleted point may still be in the list, so it is skipped by address.
    if (!point || point == gone || point->FCaption != kKindControlPoint || point->FNumber <= gone->FNumber) continue;
    // Calling an empty std::function would throw, so Record may be left empty.
    if (Record) Record(*point);
    --point->FNumber;
  }
}

bool TControlPoint::EditFigure() {
  ISectionHost* host = SectionHostOf(FDrawing);
  TDoublePoint p = ReadPoint(1);
  if (!host || !FDrawing || !host->AskControlPoint(p, FDrawing->MapScale())) return false;
  host->BeforeFigureEdit(*this);
  SetBothPoints(1, p);
  // The hit region, bounds and grips belong to the old position and have to be renewed after the
  // move.
  FreeRegion();
  FBoundsStale = 1;
  RefreshGrips();
  return true;
}

void TControlPoint::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  const TSectionState* state = SectionStateOf(FDrawing);
  const TDoublePoint p = ReadPoint(1);
  TCanvas& canvas = Engine.Canvas();
  // A point still being dragged is drawn inverted, so drawing it again in the same place wipes it
  // out.
  canvas.Pen.Mode = FPermanent ? pmCopy : pmXor;
  const TColor colour = Greyed ? clSilver : state ? state->PointFillColor : TColor(255);
  Engine.DrawCircle(p, colour, kCircleRadius, 2, psSolid, colour, bsClear, FRegion);
  TSectionFont font(Engine, state ? state->PointLabelFontName : std::string("Tahoma"),
                    state ? state->PointLabelFontHeight : 3.0);
  // The circle is already drawn; only the number is left out when the font has no height in
  // pixels.
  if (font.PixelHeight() <= 0) return;
  const TBkMode mode = canvas.BkMode;
  canvas.BkMode = bkTransparent;
  canvas.Font.Color = Greyed ? clSilver : clBlack;
  // The gap is in drawing units, so the number stays at the circle's edge at any zoom.
  const TPoint at = Engine.ToDevice(DoublePoint(p.x + kCircleRadius, p.y));
  canvas.TextOut(at.x, at.y, std::string_view(std::to_string(FNumber)));
  canvas.BkMode = mode;
}

void TControlPoint::DrawGrips(TDLDrawEngine& Engine, std::uint8_t /*Greyed*/) {
  if (SectionGripsHidden(FDrawing)) return;
  // The disc gets a region of its own, so FRegion stays as DrawFigure left it.
  THitRegion none = THitRegion::MakeSuppressed();
  // At 1.4 against 1.5 the disc stays just inside the point's circle.
  Engine.DrawCircle(ReadPoint(1), clBlack, kSelectedRadius, 1, psSolid, clWhite, bsSolid, none);
}

std::unique_ptr<TFigure> TControlPoint::CloneFigure() { return CloneByRecord(*this); }

void TControlPoint::WriteRecord(TMemoryStream& Stream) {
  TVertex::WriteRecord(Stream);
  WriteSectionInt(Stream, tagNumber, FNumber);
}

void TControlPoint::ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) {
  TVertex::ApplyTag(Tag, Item);
  if (Tag == tagNumber) ReadSectionInt(Item, FNumber);
}

}  // namespace orv

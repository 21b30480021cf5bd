/*
 * Implements the straight segment between two points: drawing, hit testing, snapping, copying,
 * splitting and its record items. Either end can be joined to another figure, and a join is held
 * on both sides: the line points at its target, and the target lists the line in FJoinedLines. The
 * join setters and the destructor keep the two sides in step, so the join pointers should not be
 * changed without them. When a target moves, FollowJoin shifts the ends joined to it, while MoveBy
 * leaves a line joined at both ends where it is.
 */
#include "cad/figures/line.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "cad/render/engine.h"
#include "cad/figures/drawing_services.h"
#include "cad/figures/layer.h"
#include "foundation/geom/geometry.h"

namespace orv {

std::unique_ptr<TFigure> TLineClass::CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                          TFigure& RubberBand) const {
  const TDoublePoint p1 = RubberBand.ReadPoint(1);
  const TDoublePoint p2 = RubberBand.ReadPoint(2);
  const TDrawingDefaults d = DefaultsOf(Drawing);
  // The 1 makes the new line permanent, so it is drawn in copy mode and no longer in xor mode like
  // a band.
  return TLine::Create(d.PenWidth, p1.x, p1.y, p2.x, p2.y, d.PenStyle, d.PenColor,
                       static_cast<std::int32_t>(d.RowStyle), Layer, 1, Drawing);
}

ORV_FIGURE_CLASS_OBJECT(TLine, TLineClass)

TLine::~TLine() {
  // Leave the joined-lines lists of the join targets.
  if (FStartJoin) FStartJoin->RemoveJoinedLine(this);
  // A line with both ends on one figure is in that figure's list twice, and each call takes out
  // one entry.
  if (FEndJoin) FEndJoin->RemoveJoinedLine(this);
  FStartJoin = nullptr;
  FEndJoin = nullptr;
}

void TLine::InitDefaults() {
  TFigure::InitDefaults();
  FPointCount = 2;
  FStartJoin = nullptr;
  FEndJoin = nullptr;
  FArrowSize1 = 1.2;
  FArrowSize2 = 3.5;
}

void TLine::SetLineValues(std::int32_t PenWidth, double X1, double Y1, double X2, double Y2, std::int32_t PenStyle,
                          TColor PenColor, std::int32_t RowStyle) {
  FRowStyle = RowStyle;
  SetBothPoints(1, DoublePoint(X1, Y1));
  SetBothPoints(2, DoublePoint(X2, Y2));
  SetPen(PenWidth, PenStyle, PenColor);
}

// ---------------------------------------------------------------------------
// Drawing

TColor TLine::DrawColor(std::uint8_t Greyed) const {
  // Greying comes before the line's own and the layer's colour. Without a layer, a by-layer colour
  // is returned unresolved.
  if (Greyed) return clSilver;
  if (FPenColor == kByLayerColor && FLayer) return FLayer->FPenColor;
  return FPenColor;
}

void TLine::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  const TColor colour = DrawColor(Greyed);
  // In xor mode, drawing the same shape a second time restores the pixels under it, which lets a
  // temporary figure be erased without a repaint.
  Engine.Canvas().Pen.Mode = FPermanent ? pmCopy : pmXor;
  const TDoublePoint p1 = ReadPoint(1);
  const TDoublePoint p2 = ReadPoint(2);
  // The head's length goes in before its half width, so FArrowSize2 comes ahead of FArrowSize1.
  Engine.DrawArrowLine(colour, FPenWidth, p1.x, p1.y, p2.x, p2.y, FPenStyle, static_cast<TRowStyle>(FRowStyle),
                       FArrowSize2, FArrowSize1);
}

void TLine::DrawExtras(TDLDrawEngine& Engine) {
  TFigure::DrawExtras(Engine);
  Engine.Canvas().Pen.Mode = FPermanent ? pmCopy : pmXor;
  if (FStartJoin) {
    const TDoublePoint p = ReadPoint(1);
    Engine.DrawMarker(2, clRed, p.x, p.y, p.z, 3.0, false);
  }
  if (FEndJoin) {
    // The index comes from EndJoinIndex because a subclass may keep its joined end at a point
    // other than 2.
    const TDoublePoint p = ReadPoint(EndJoinIndex());
    Engine.DrawMarker(2, clRed, p.x, p.y, p.z, 3.0, false);
  }
}

void TLine::BuildGrips(TGripList& List) {
  // The last argument is the point number kept in the grip, and MoveGrip writes the dragged
  // position to that point.
  AddGripTo(List, gkLineEnd, 0, clBlue, ReadPoint(1).x, ReadPoint(1).y, 1);
  AddGripTo(List, gkLineEnd, 0, clBlue, ReadPoint(2).x, ReadPoint(2).y, 2);
}

void TLine::GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const {
  const TDoublePoint a = ReadPoint(1);
  const TDoublePoint b = ReadPoint(2);
  MaxX = std::max(a.x, b.x);
  MaxY = std::max(a.y, b.y);
  MinX = std::min(a.x, b.x);
  MinY = std::min(a.y, b.y);
}

bool TLine::GetPaintExtent(TPaintExtent& Extent) const {
  // The extent is worked out from two points only, so it is refused for subclasses, which may draw
  // more, for temporary lines, and for lines with attached figures that could reach beyond it.
  if (typeid(*this) != typeid(TLine) || !FPermanent || !FAttached.empty()) return false;
  const TDoublePoint a = ReadPoint(1);
  const TDoublePoint b = ReadPoint(2);
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return false;
  // An arrowhead's corners lie within its length and half width of the end
  // it points at, whichever way it turns.
  const double head = std::hypot(FArrowSize1, FArrowSize2);
  // With the default arrow sizes 1.2 and 3.5, head is 3.7, so a line from x 0 to x 10 gets an
  // extent from -3.7 to 13.7. The room is added even when the row style draws no arrowhead.
  Extent.MinX = std::min(a.x, b.x) - head;
  Extent.MinY = std::min(a.y, b.y) - head;
  Extent.MaxX = std::max(a.x, b.x) + head;
  Extent.MaxY = std::max(a.y, b.y) + head;
  // A wide pen reaches half its width past the line; three pixels for the rounding to device pixels.
  Extent.Margin = std::max(FPenWidth, 1) + 3.0;
  // Finite end points are not enough: an infinite arrow size or an overflowing sum would still
  // spoil the box, so the results are checked too.
  return std::isfinite(Extent.MinX) && std::isfinite(Extent.MinY) && std::isfinite(Extent.MaxX) &&
         std::isfinite(Extent.MaxY);
}

// ---------------------------------------------------------------------------
// Hit testing and snapping

bool TLine::HitTest(double X, double Y) {
  if (TFigure::HitTest(X, Y)) return true;
  TDoublePoint p = DoublePoint(X, Y);
  TDoublePoint a = ReadPoint(1);
  TDoublePoint b = ReadPoint(2);
  // With an engine, all three local copies are converted to screen coordinates, so the 2.0 below
  // is a screen distance and does not depend on the zoom. Without one, the test runs in drawing
  // units.
  if (TDLDrawEngine* engine = DrawingEngine()) {
    engine->WorldToScreen(p.x, p.y, p.z);
    engine->WorldToScreen(a.x, a.y, a.z);
    engine->WorldToScreen(b.x, b.y, b.z);
  }
  return PointNearSegment(a, b, p, 2.0, FPenWidth);
}

bool TLine::FindSnapPoint(double& X, double& Y, double Scale) {
  if (TFigure::FindSnapPoint(X, Y, Scale)) return true;
  const TDoublePoint a = ReadPoint(1);
  const TDoublePoint b = ReadPoint(2);
  double fx = X, fy = Y;
  ProjectToLine(a, b, fx, fy);
  const TDoublePoint foot = DoublePoint(fx, fy);
  // The foot may lie on the line's extension, so it must also be on the segment itself. The
  // distance limit is scaled: at Scale 2 a point 8 units away gives 16 and snaps, while one 9
  // units away gives 18 and does not. X and Y change only when both tests pass.
  if (PointNearSegment(a, b, foot, 0.1, 1) && Scale * PointDistance(foot, DoublePoint(X, Y), true) < 18) {
    X = fx;
    Y = fy;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Moves and joins

void TLine::MoveBy(double DX, double DY) {
  FMovePending = 0;
  // A line joined at both ends does not move by itself: its ends follow their targets.
  if (!FStartJoin || !FEndJoin) TFigure::MoveBy(DX, DY);
}

void TLine::SetStartJoin(TFigure* Target) {
  // Setting the same target again must stop here, or the target would list this line once more
  // than it has joined ends.
  if (Target == FStartJoin) return;
  if (FStartJoin) FStartJoin->RemoveJoinedLine(this);
  FStartJoin = Target;
  if (Target) Target->FJoinedLines.push_back(this);
}

void TLine::SetEndJoin(TFigure* Target) {
  if (Target == FEndJoin) return;
  if (FEndJoin) FEndJoin->RemoveJoinedLine(this);
  FEndJoin = Target;
  // The line is added even if its start is joined to the same figure: the list holds one entry per
  // joined end, matching the one entry that RemoveJoinedLine takes out.
  if (Target) Target->FJoinedLines.push_back(this);
}

void TLine::ClearJoins() {
  SetStartJoin(nullptr);
  SetEndJoin(nullptr);
}

void TLine::FollowJoin(TFigure* Target, double DX, double DY) {
  // A pending line with a free end is left to MoveBy, which shifts the whole line and clears the
  // flag; moving its end here as well would apply the shift twice. A line joined at both ends goes
  // on, because MoveBy does not shift it.
  if (FMovePending && (!FStartJoin || !FEndJoin)) return;
  if (!Target) return;
  // Each end joined to Target moves once, also when both ends are joined to it.
  if (Target == FStartJoin) {
    TDoublePoint p = ReadPoint(1);
    p.x += DX;
    p.y += DY;
    WritePoint(1, p);
  }
  if (Target == FEndJoin) {
    // When both ends are joined to Target, this runs after the start was moved, and the two
    // branches write different points, so the whole line shifts by (DX, DY).
    const std::int32_t e = EndJoinIndex();
    TDoublePoint p = ReadPoint(e);
    p.x += DX;
    p.y += DY;
    WritePoint(e, p);
  }
  FreeRegion();
}

// Removes the first matching entry only, and does nothing when the line is not listed. Erasing
// invalidates iterators into FJoinedLines, so a loop over that list must not unjoin lines as it
// goes.
void TFigure::RemoveJoinedLine(TLine* Line) {
  auto it = std::find(FJoinedLines.begin(), FJoinedLines.end(), Line);
  if (it != FJoinedLines.end()) FJoinedLines.erase(it);
}

void TLine::RebuildAttached() {
  // Cleared first, so that repeated rebuilding leaves at most one dimension. If none can be built,
  // the list stays empty.
  ClearAttached();
  const TDoublePoint a = ReadPoint(1);
  const TDoublePoint b = ReadPoint(2);
  // The dimension lies on the side opposite to the segment moved 5 units to its left.
  TDoublePoint c, d;
  OffsetSegment(a, b, c, d, 5.0);
  if (auto dim = BuildAlignedDimension(a, b, c, d, FDrawing)) FAttached.push_back(std::move(dim));
}

// ---------------------------------------------------------------------------
// Copies and pieces

std::unique_ptr<TFigure> TLine::CloneFigure() {
  // The copy is created from the reference points and then given the current points, since the two
  // sets can differ. Centre, angles and arrow sizes follow afterwards because Create resets the
  // line to its defaults. Joins are not copied: the new line starts with none.
  const TDoublePoint r1 = GetRefPoint(1);
  const TDoublePoint r2 = GetRefPoint(2);
  auto c = TLine::Create(FPenWidth, r1.x, r1.y, r2.x, r2.y, FPenStyle, FPenColor, FRowStyle, FLayer, FPermanent,
                         FDrawing);
  c->WritePoint(1, ReadPoint(1));
  c->WritePoint(2, ReadPoint(2));
  c->FCenter = FCenter;
  c->FAngle = FAngle;
  c->FAngle2 = FAngle2;
  c->FArrowSize1 = FArrowSize1;
  c->FArrowSize2 = FArrowSize2;
  return c;
}

std::unique_ptr<TFigure> TLine::ExplodeFigure() {
  // The maker is looked up at run time, and without one the line cannot be exploded and the result
  // is null.
  const auto& make = FigureMakers().BezierPolyline;
  if (!make) return nullptr;
  const TDoublePoint p1 = ReadPoint(1);
  const TDoublePoint p2 = ReadPoint(2);
  const TDoublePoint m = MidPoint(p1, p2);
  // The inner control points lie a quarter and three quarters along the line, so the curve stays
  // straight: ends at x 0 and 8 give 0, 2, 6 and 8.
  const TDoublePointArr bezier{p1, MidPoint(p1, m), MidPoint(p2, m), p2};
  return make(bezier, *this);
}

bool TLine::SplitAt(const TDoublePoint& P, TFigureList& List) {
  // A point off the line leaves List untouched. Otherwise P is used as given, not projected, so
  // the two pieces meet exactly at P even if it lies slightly beside the line. This line itself is
  // not changed.
  if (!HitTest(P.x, P.y)) return false;
  const TDoublePoint a = ReadPoint(1);
  const TDoublePoint b = ReadPoint(2);
  List.push_back(TLine::Create(FPenWidth, a.x, a.y, P.x, P.y, FPenStyle, FPenColor, FRowStyle, FLayer, 1, FDrawing));
  List.push_back(TLine::Create(FPenWidth, P.x, P.y, b.x, b.y, FPenStyle, FPenColor, FRowStyle, FLayer, 1, FDrawing));
  return true;
}

bool TLine::IntersectSegment(const TDoublePoint& A, const TDoublePoint& B, TDoublePointArr& Points) {
  TDoublePoint r;
  if (!SegmentCrossPoint(A, B, ReadPoint(1), ReadPoint(2), r, false, true)) return false;
  // Replaces whatever Points held with the single crossing; without a crossing Points keeps its
  // old contents.
  Points.assign(1, r);
  return true;
}

void TLine::AddToVector(TVectorObjectList& List, const TDoublePoint& Origin) {
  const TDoublePoint a = ReadPoint(1);
  const TDoublePoint b = ReadPoint(2);
  List.push_back(TVectorObject::CreateSegment(DoublePoint(a.x - Origin.x, a.y - Origin.y),
                                              DoublePoint(b.x - Origin.x, b.y - Origin.y)));
}

double TLine::GetLength() const { return PointDistance(ReadPoint(1), ReadPoint(2), true); }

// ---------------------------------------------------------------------------
// Grip dragging

TGripMove TLine::MoveGrip(TFigure& Target, const TGripDrag& Drag) {
  if (!Drag.Grip) return TGripMove::Refused;
  const TDoublePoint P = DoublePoint(Drag.X, Drag.Y);
  // The position goes to Target, which need not be this line, while the join below is made for
  // this line.
  Target.WritePoint(Drag.Grip->FIndex, P);
  // A preview never joins, so passing over figures during a drag leaves the join lists alone.
  if (!Drag.Preview && JoinKeysHeld(Drag)) Drag.Drawing->JoinEndAtPoint(this, Drag.Grip->FIndex, P);
  return TGripMove::Moved;
}

// ---------------------------------------------------------------------------
// Record

void TLine::WriteRecord(TMemoryStream& Stream) {
  TFigure::WriteRecord(Stream);
  // NaN and infinity are stored as 0.0, so a bad size cannot reach the record.
  WriteTaggedDouble(220, Stream, std::isfinite(FArrowSize1) ? FArrowSize1 : 0.0);
  WriteTaggedDouble(221, Stream, std::isfinite(FArrowSize2) ? FArrowSize2 : 0.0);
}

void TLine::ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) {
  // The payload kind is checked before AsDouble, so an item of another kind under the same tag
  // leaves the size as it was.
  if (Item.Kind != TagPayload::Double) return;
  if (Tag == 220) FArrowSize1 = Item.AsDouble();
  else if (Tag == 221) FArrowSize2 = Item.AsDouble();
}

// Each end of A is compared with both ends of B, so the direction of B does not matter. If A runs
// from (0,0) to (5,0) and B from (5,0) to (9,0), only A's last point matches and the result is 2.
std::int32_t EndsCoincide(const TFigure& A, const TFigure& B) {
  TDoublePoint a1, a2, b1, b2;
  A.GetFirstPoint(a1);
  A.GetLastPoint(a2);
  B.GetFirstPoint(b1);
  B.GetLastPoint(b2);
  const bool s = SamePoint(a1, b1) || SamePoint(a1, b2);
  const bool e = SamePoint(a2, b1) || SamePoint(a2, b2);
  if (s && e) return 3;
  if (s) return 1;
  if (e) return 2;
  return 0;
}

}  // namespace orv

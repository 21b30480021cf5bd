// Polyline drawing, grips and grip drags, pop-up menu and stored record.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "cad/render/engine.h"
#include "cad/render/shapes.h"
#include "cad/figures/drawing_services.h"
#include "cad/figures/layer.h"
#include "cad/figures/polyline.h"
#include "foundation/geom/curves.h"
#include "foundation/geom/geometry.h"
#include "foundation/records/tagged.h"
#include "platform/system/prompts.h"

#include <QAction>
#include "cad/figures/figure_menu.h"

namespace orv {

namespace {

// Turns knots joined by straight, cubic Bezier or circular arc segments into canvas drawing, and
// lets the user reshape and store them. Knots and segments share one numbering from 1: segment i
// runs from knot i to the knot after it and sits in FSegments at i - 1. Entering a knot grip sets
// FActiveIndex, and the handle lines and menu commands then work on that knot. MenuItems has to
// run before MenuCommand, because it stores the base the tags are counted from. On loading,
// ReadTags resets the segments to straight ones before the tags add curves, arcs and patterns.
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kPolylineGripSize = 2.0;

// Entry sizes of the segment blob after the index and kind.
constexpr std::size_t kCurveBody = 4 * 8 + 1;
constexpr std::size_t kArcBody = 2 * 8 + 1;
// With tenth-unit points a coordinate takes a 4-byte integer instead of an 8-byte double, so a
// curve body shrinks from 33 to 17 bytes and an arc body from 17 to 9. The extra byte is the
// smooth or inverted flag.
constexpr std::size_t kCurveBodyTenths = 4 * 4 + 1;
constexpr std::size_t kArcBodyTenths = 2 * 4 + 1;

TDoublePoint Turned(const TDoublePoint& C, const TDoublePoint& P, double Angle) {
  TDoublePoint R;
  RotatePoint(C, P, R, Angle);
  return R;
}

}  // namespace

// ---------------------------------------------------------------------------
// Outline

bool TPolyline::IsCurved() const {
  // A pen pattern counts as curved even on straight segments, because DrawFigure hands the pattern
  // on only in its Bezier branch.
  if (FPenPattern) return true;
  for (std::int32_t i = 1; i <= FPointCount; ++i)
    if (GetSegmentKind(i) != TPlSegment::skLinear) return true;
  return false;
}

// The path is one start point followed by three points per cubic, so a straight segment and a
// curve give 1 + 3 + 3 = 7 points. Each kind of segment must add a multiple of three, or the
// points after it would be read in the wrong roles.
void TPolyline::BuildBezierPath(TDoublePointArr& Path) const {
  Path.clear();
  const std::int32_t N = DrawnSegmentCount();
  for (std::int32_t i = 1; i <= N; ++i) {
    const TPlSegment& S = FSegments[static_cast<std::size_t>(i) - 1];
    const TDoublePoint Ki = ReadPoint(i);
    const TDoublePoint Kj = ReadPoint(KnotAfter(i));
    // A segment whose ends coincide adds nothing, whatever its kind. The start point is therefore
    // pushed by the first segment that has an extent, not simply by segment 1.
    if (SamePoint(Ki, Kj)) continue;
    if (Path.empty()) Path.push_back(Ki);
    TDoublePointArr Arc;
    if (S.FKind == TPlSegment::skArc) {
      const TDoublePoint& C = S.FControl1;
      const double R = PointDistance(Ki, C, true);
      double A1 = PointAngle(C, Ki);
      double A2 = PointAngle(C, Kj);
      // An arc from 270 degrees to angle 0 has to end at a full turn, otherwise its end angle
      // would be smaller than its start. This must come before the swap, while A2 still belongs to
      // Kj.
      if (A2 == 0.0) A2 = kTwoPi;
      // An inverted arc is generated from Kj to Ki by exchanging the angles. The points are
      // reversed below, so that the path still runs from Ki to Kj and joins its neighbours.
      if (S.FInverted) std::swap(A1, A2);
      T2DPointArray Pts;
      CircularArcToBezier(Pts, C.x, C.y, R, A1, A2);
      Arc = ToDoublePointArr(Pts);
      if (S.FInverted) std::reverse(Arc.begin(), Arc.end());
    }
    // A chain of k cubics has 3k + 1 points, so 4, 7 or 10 are accepted and anything else falls
    // through to the chord. The first point is left out when appending, since the path already
    // ends there.
    if (S.FKind == TPlSegment::skArc && Arc.size() >= 4 && (Arc.size() - 1) % 3 == 0) {
      Path.insert(Path.end(), Arc.begin() + 1, Arc.end());
    } else if (S.FKind == TPlSegment::skCurve) {
      Path.push_back(S.FControl1);
      Path.push_back(S.FControl2);
      Path.push_back(Kj);
    } else {
      // Linear, or an arc with no extent (zero radius): the chord.
      Path.push_back(Ki);
      // Control points placed on the two ends make the cubic follow the straight chord, and the
      // count of three points per segment is kept.
      Path.push_back(Kj);
      Path.push_back(Kj);
    }
  }
}

// ---------------------------------------------------------------------------
// Drawing

void TPolyline::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  TColor Pen = 0, Brush = 0;
  DrawColors(Greyed, Pen, Brush);
  TCanvas& C = Engine.Canvas();
  // A figure that is not yet permanent is drawn in XOR mode, where drawing the same shape a second
  // time removes it from the canvas.
  C.Pen.Mode = FPermanent ? pmCopy : pmXor;
  // ApplyTag takes the row style from a stored byte, which can be as high as 255. Clamping keeps
  // the cast within 0 to 6, so a stored 9 is drawn as 6.
  const TRowStyle Row = static_cast<TRowStyle>(std::clamp(FRowStyle, 0, 6));
  if (IsCurved()) {
    TDoublePointArr Path;
    BuildBezierPath(Path);
    // A single cubic already needs four points. A path with fewer means that no segment had any
    // extent, and nothing is drawn.
    if (Path.size() > 3) {
      const bool Fill = FClosed && FPermanent && FBrushStyle != bsClear;
      DrawPolyShape(Engine, Path, static_cast<int>(Path.size()), Pen, FPenWidth, FPenStyle, Brush, FBrushStyle,
                    Fill, FPathMember != 0, FPenPattern.get(), FRegion, Row, FArrowSize2, FArrowSize1,
                    FBrushPattern);
    }
  } else {
    const TDoublePointArr Pts = CopyPoints();
    if (Pts.size() > 1) {
      if (FClosed)
        Engine.DrawPatternPolygon(Pts, Pen, FPenWidth, FPenStyle, Brush, FBrushStyle, FRegion, FBrushPattern);
      else
        Engine.DrawArrowPolyline(Pts, Pen, FPenWidth, FPenStyle, Row);
    }
  }
  // While the figure is still being drawn, knot 1 gets a small marker. A larger one is added once
  // there are more than two knots and the last lies exactly on the first, which shows that the
  // outline meets itself.
  if (!FPermanent) {
    const TDoublePoint K1 = ReadPoint(1);
    const TDoublePoint L = ReadPoint(FPointCount);
    if (FPointCount > 2 && L.x == K1.x && L.y == K1.y) Engine.DrawMarker(6, clLime, K1.x, K1.y, K1.z, 6.0, true);
    Engine.DrawMarker(6, clLime, K1.x, K1.y, K1.z, 3.0, true);
  }
  if (FShowHandles && FActiveIndex > 0) {
    const std::int32_t K = FActiveIndex;
    const TDoublePoint Pk = ReadPoint(K);
    auto HandleLine = [&](const TDoublePoint& A, const TDoublePoint& B) {
      Engine.DrawArrowLine(clLime, 1, A.x, A.y, B.x, B.y, 1, TRowStyle::rsNone, 0.0, 0.0);
    };
    // Segment K leaves the active knot, so its first control point is this knot's outgoing handle.
    // For an arc that field holds the centre, and both ends are linked to it.
    if (const TPlSegment* S = Segment(K)) {
      if (S->FKind == TPlSegment::skCurve) HandleLine(Pk, S->FControl1);
      if (S->FKind == TPlSegment::skArc) {
        HandleLine(Pk, S->FControl1);
        HandleLine(ReadPoint(KnotAfter(K)), S->FControl1);
      }
    }
    // The incoming handle of knot K is stored in the segment before it, as that segment's second
    // control point.
    if (const TPlSegment* Prev = Segment(KnotBefore(K)))
      if (Prev->FKind == TPlSegment::skCurve) HandleLine(Pk, Prev->FControl2);
  }
}

void TPolyline::DrawExtras(TDLDrawEngine& Engine) {
  TLine::DrawExtras(Engine);  // fill bitmap and the joined-end markers (knot 1, last knot)
  Engine.Canvas().Pen.Mode = FPermanent ? pmCopy : pmXor;
  // A selected figure with a pen pattern gets its bare outline in red on top. The pattern is
  // passed as null, and a suppressed region stands in for FRegion so that this extra pass leaves
  // the figure's own region alone.
  if (FPenPattern && FPermanent && FSelected) {
    TDoublePointArr Path;
    GetBezierPath(Path);
    if (Path.size() > 3) {
      Engine.Canvas().Pen.Mode = pmCopy;
      THitRegion None = THitRegion::MakeSuppressed();
      DrawPolyShape(Engine, Path, static_cast<int>(Path.size()), clRed, FPenWidth, FPenStyle, clRed, bsClear, false,
                    false, nullptr, None, TRowStyle::rsNone, FArrowSize2, FArrowSize1, nullptr);
    }
  }
}

// ---------------------------------------------------------------------------
// Grips

void TPolyline::BuildGrips(TGripList& List) {
  auto Add = [&](std::uint8_t Kind, std::uint8_t Shape, TColor Colour, const TDoublePoint& P, std::int32_t Index) {
    if (TModPoint* G = AddGripTo(List, Kind, Shape, Colour, P.x, P.y, Index)) G->FSize = kPolylineGripSize;
  };
  for (std::int32_t i = 1; i <= FPointCount; ++i) {
    const TPlSegment* S = Segment(i);
    // The last knot's segment is the closing one, so its curve handles are offered only when the
    // figure is closed.
    if (S && S->FKind == TPlSegment::skCurve && (i != FPointCount || FClosed)) {
      // A handle index is the knot number times ten, plus 1 for the incoming or 2 for the outgoing
      // handle. The curve of segment 3 gives 32 and 41, as its second control point belongs to
      // knot 4. On the closing segment that handle belongs to knot 1, hence 11. DragGrip takes the
      // numbers apart again.
      Add(gkCurveHandle, 0, clRed, S->FControl1, i * 10 + 2);
      Add(gkCurveHandle, 0, clRed, S->FControl2, i == FPointCount ? 11 : (i + 1) * 10 + 1);
    } else if (S && S->FKind == TPlSegment::skArc) {
      Add(gkArcCentre, 0, clGreen, S->FControl1, i);
    }
    Add(gkKnot, 1, clBlue, ReadPoint(i), i);
  }
}

void TPolyline::DrawGrips(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  if (FRotateMode) {
    TFigure::DrawGrips(Engine, Greyed);
    return;
  }
  const TColor LineColour = Greyed ? clSilver : clRed;
  auto Line = [&](const TDoublePoint& A, const TDoublePoint& B, int PenStyle) {
    Engine.DrawArrowLine(LineColour, 1, A.x, A.y, B.x, B.y, PenStyle, TRowStyle::rsNone, 0.0, 0.0);
  };
  for (TModPoint* G : FGrips) {
    switch (G->FKind) {
      case gkKnot:
        if (G->FIndex == FActiveIndex) Line(ReadPoint(G->FIndex), ReadPoint(KnotAfter(G->FIndex)), 2);
        DrawGrip(Engine, Greyed, *G);
        break;
      case gkCurveHandle: {
        // Both handles of a knot share the same tens part, so this one test shows the pair at the
        // active knot and hides those of the other knots.
        const std::int32_t K = G->FIndex / 10;
        if (K == FActiveIndex) {
          DrawGrip(Engine, Greyed, *G);
          Line(ReadPoint(K), G->Point(), FPenStyle);
        }
        break;
      }
      case gkArcCentre:
        DrawGrip(Engine, Greyed, *G);
        Line(ReadPoint(G->FIndex), G->Point(), FPenStyle);
        Line(ReadPoint(KnotAfter(G->FIndex)), G->Point(), FPenStyle);
        break;
      default: DrawGrip(Engine, Greyed, *G); break;
    }
    // The screen position is refreshed for handles that were not drawn as well, since the break
    // above leaves the switch and not the loop. FAltGripView selects which of the two stored
    // positions is updated.
    const TPoint Px = Engine.ToDevice(G->Point());
    if (FAltGripView)
      G->FAltScreenPos = Px;
    else
      G->FScreenPos = Px;
  }
}

void TPolyline::GripEnter(TModPoint* Grip) {
  if (!Grip || Grip->FKind != gkKnot) return;
  Grip->FColor = clRed;
  // From here on the handle lines, the visible curve handles and the menu commands refer to this
  // knot.
  FActiveIndex = Grip->FIndex;
}

// Only the colour goes back. FActiveIndex is kept, so a menu opened after the pointer has left the
// grip still addresses the last knot entered.
void TPolyline::GripLeave(TModPoint* Grip) {
  if (!Grip || Grip->FKind != gkKnot) return;
  Grip->FColor = clBlue;
}

// Changes T and reads from T throughout, so that it works alike on this figure and on another one
// passed in as the target. X and Y are the new absolute position, not an offset.
void TPolyline::DragGrip(TPolyline& T, TModPoint* Grip, double X, double Y) const {
  if (!Grip) return;
  switch (Grip->FKind) {
    case gkKnot:
    case gkBoxPoint: {
      const std::int32_t K = Grip->FIndex;
      if (K < 1 || K > T.FPointCount) return;
      // The old position must be read before the knot is overwritten, because the handles move by
      // the difference. A knot going from (10, 10) to (13, 14) carries its handles along by 3 and
      // 4.
      const TDoublePoint P = T.ReadPoint(K);
      T.WritePoint(K, DoublePoint(X, Y));
      T.MoveKnotHandles(K, X - P.x, Y - P.y);
      break;
    }
    case gkCurveHandle: {
      // Reverses the numbering of BuildGrips: index 32 is knot 3, side 2, the outgoing handle.
      const std::int32_t K = Grip->FIndex / 10;
      const std::int32_t Side = Grip->FIndex % 10;
      if (K < 1 || K > T.FPointCount) return;
      const TDoublePoint Pk = T.ReadPoint(K);
      TDoublePoint Before, After;
      T.GetKnotHandles(K, Before, After);
      if (Side == 1) {
        // The angle is taken before the handle moves, so that the opposite handle can turn by the
        // same change. If this one goes from 180 to 190 degrees, the other turns by 10 about the
        // knot and keeps its own length.
        const double A0 = PointAngle(Pk, Before);
        Before = DoublePoint(X, Y);
        // The opposite handle follows only at a smooth knot and only if the segment on that side
        // is a curve. On an arc the same slot holds the centre, and turning it would shift the
        // arc.
        if (T.IsSmoothKnot(K) && T.GetSegmentKind(K) == TPlSegment::skCurve)
          After = Turned(Pk, After, PointAngle(Pk, Before) - A0);
      } else if (Side == 2) {
        const double A0 = PointAngle(Pk, After);
        After = DoublePoint(X, Y);
        if (T.IsSmoothKnot(K) && T.GetSegmentKind(T.KnotBefore(K)) == TPlSegment::skCurve)
          Before = Turned(Pk, Before, PointAngle(Pk, After) - A0);
      }
      T.SetKnotHandles(K, Before, After);
      break;
    }
    case gkArcCentre: {
      const std::int32_t I = Grip->FIndex;
      const TPlSegment* S = T.Segment(I);
      if (!S) return;
      const TDoublePoint P = T.ReadPoint(I);
      const TDoublePoint Q = T.ReadPoint(T.KnotAfter(I));
      const TDoublePoint M = MidPoint(P, Q);
      const TDoublePoint C = S->FControl1;
      // A centre must stay equally far from both knots, so the drag is held to the perpendicular
      // bisector of the chord. Normally the line from the chord's midpoint to the present centre
      // gives that direction. For a half circle the two points coincide and define no line, so the
      // bisector is worked out from the knots.
      if (M.x == C.x && M.y == C.y)
        SnapToBisector(P, Q, X, Y);
      else
        ProjectToLine(M, C, X, Y);
      // A projection onto a degenerate line can give infinity or NaN. Leaving here keeps the old
      // centre.
      if (!std::isfinite(X) || !std::isfinite(Y)) return;
      TDoublePoint Before, After;
      T.GetKnotHandles(I, Before, After);
      // An arc's centre is stored where a curve has its outgoing handle, so it goes in as the
      // second handle, and the incoming one is passed back unchanged.
      T.SetKnotHandles(I, Before, DoublePoint(X, Y));
      break;
    }
    default: break;
  }
}

TGripMove TPolyline::MoveGrip(TFigure& Into, const TGripDrag& Drag) {
  auto* Target = dynamic_cast<TPolyline*>(&Into);
  if (!Target) return TGripMove::Refused;
  // Handle lines accompany the preview of a drag and disappear with the final move.
  Target->FShowHandles = Drag.Preview ? 1 : 0;
  DragGrip(*Target, Drag.Grip, Drag.X, Drag.Y);
  const TModPoint* Grip = Drag.Grip;
  // Joining to another figure is considered only on the final move, for the first or last knot,
  // and with the join keys held.
  if (!Drag.Preview && Grip && (Grip->FKind == gkKnot || Grip->FKind == gkBoxPoint) &&
      (Grip->FIndex == 1 || Grip->FIndex == FPointCount) && JoinKeysHeld(Drag))
    Drag.Drawing->JoinEndAtPoint(this, Grip->FIndex, DoublePoint(Drag.X, Drag.Y));
  return TGripMove::Moved;
}

// ---------------------------------------------------------------------------
// Pop-up menu

std::vector<TPolylineMenuItem> TPolyline::MenuItems(std::int32_t& BaseTag) {
  const std::int32_t B = BaseTag;
  // MenuCommand subtracts this base, so the offsets below and its case labels must stay in step.
  // Offsets 0 to 16 are fixed commands, pen patterns start at 17, 100 clears the brush pattern and
  // brushes start at 101.
  FMenuBase = B;
  const std::int32_t K = FActiveIndex;
  const TPlSegment* S = Segment(K);
  std::vector<TPolylineMenuItem> M;
  M.push_back({"Curve All", B, false, {}});
  M.push_back({"Line All", B + 1, false, {}});
  if (FClosed)
    M.push_back({"Open Figure", B + 2, false, {}});
  else
    M.push_back({"Close Figure", B + 3, false, {}});
  M.push_back({"Control Line", B + 4, false,
               {{"Tangent Line", B + 5, IsSmoothKnot(K), {}}, {"Broken Legs", B + 6, !IsSmoothKnot(K), {}}}});
  M.push_back({"Insert Knot", B + 7, false, {}});
  M.push_back({"Delete Knot", B + 8, false, {}});
  {
    // With no segment at the active index the menu shows the segment as linear.
    const std::uint8_t Kind = S ? S->FKind : std::uint8_t{TPlSegment::skLinear};
    TPolylineMenuItem Seg{"Segment", 0, false, {}};
    Seg.Items.push_back({"Linear", B + 9, Kind == TPlSegment::skLinear, {}});
    Seg.Items.push_back({"Curve", B + 10, Kind == TPlSegment::skCurve, {}});
    Seg.Items.push_back({"Arc", B + 11, Kind == TPlSegment::skArc, {}});
    if (Kind == TPlSegment::skArc) {
      Seg.Items.push_back({"-", 0, false, {}});
      Seg.Items.push_back({"Invert Arc Segment", B + 12, false, {}});
    }
    Seg.Items.push_back({"-", 0, false, {}});
    Seg.Items.push_back({"Dimension Line", B + 15, S && S->FDimension, {}});
    M.push_back(std::move(Seg));
  }
  M.push_back({"Divide Segment To 3", B + 14, false, {}});
  M.push_back({"Round Corner By Arc", B + 16, false, {}});
  {
    TPolylineMenuItem Pat{"Pen Pattern", 0, false, {}};
    Pat.Items.push_back({"No Pattern", B + 13, !FPenPattern, {}});
    if (FDrawing) {
      for (std::int32_t i = 0; i < FDrawing->GetPatternCount(); ++i) {
        const TPattern* P = FDrawing->GetPattern(i);
        // A missing pattern gets no entry but still uses up its number, so that the offset less 17
        // remains the index in the drawing's list.
        if (!P) continue;
        Pat.Items.push_back({P->Name, B + 17 + i, FPenPattern && FPenPattern->Name == P->Name, {}});
      }
    }
    M.push_back(std::move(Pat));
  }
  {
    TPolylineMenuItem Br{"Brush Pattern", 0, false, {}};
    Br.Items.push_back({"No Brush Pattern", B + 100, FBrushPattern == nullptr, {}});
    const std::int32_t N = FDrawing ? FDrawing->GetBrushPatternCount() : 0;
    for (std::int32_t i = 1; i <= N; ++i) Br.Items.push_back({"Brush" + std::to_string(i), B + 100 + i, false, {}});
    M.push_back(std::move(Br));
  }
  // Reserves 200 tags for this figure, so whoever adds items next starts beyond them.
  BaseTag += 200;
  return M;
}

namespace {

// Menu items carry their tag as the action's data; parents (tag 0) open sub-menus.
void AddToMenu(TFigureMenu& Menu, const std::vector<TPolylineMenuItem>& Items) {
  for (const TPolylineMenuItem& Item : Items) {
    if (Item.Caption == "-") {
      Menu.addSeparator();
      continue;
    }
    const QString Caption = QString::fromLatin1(Item.Caption.data(), static_cast<qsizetype>(Item.Caption.size()));
    if (!Item.Items.empty()) {
      TFigureMenu* Sub = Menu.addMenu(Caption);
      Sub->menuAction()->setData(Item.Tag);
      AddToMenu(*Sub, Item.Items);
      continue;
    }
    QAction* A = Menu.addAction(Caption);
    A->setData(Item.Tag);
    // An item becomes checkable only when it is ticked; the others stay plain actions.
    if (Item.Checked) {
      A->setCheckable(true);
      A->setChecked(true);
    }
  }
}

}  // namespace

void TPolyline::AddMenuItems(TFigureMenu* Menu, std::int32_t& BaseTag) {
  // The items are built even without a menu, because this also stores FMenuBase and moves BaseTag
  // on.
  const std::vector<TPolylineMenuItem> Items = MenuItems(BaseTag);
  if (Menu) AddToMenu(*Menu, Items);
}

void TPolyline::MenuCommand(std::int32_t Tag) {
  const std::int32_t A = Tag - FMenuBase;
  // K is a reference, so the changes below move the active knot itself.
  std::int32_t& K = FActiveIndex;
  switch (A) {
    case 0: CurveAll(); break;
    case 1: LineAll(); break;
    case 2: SetClosed(false); break;
    case 3: SetClosed(true); break;
    case 5: SetSmoothKnot(K); break;
    case 6: SetBrokenKnot(K); break;
    case 7:
      InsertKnot(K);
      ++K;
      break;
    case 8:
      // Deleting needs at least three knots, which leaves the two that one segment requires.
      if (FPointCount >= 3) {
        DeleteKnot(K);
        // Deleting knot 5 of 5 leaves the active index at 4, deleting knot 3 moves it to 2, and
        // deleting knot 1 keeps it at 1.
        if (K > FPointCount)
          K = FPointCount;
        else if (K > 1)
          --K;
      }
      break;
    case 9: SetSegmentKind(K, TPlSegment::skLinear); break;
    case 10: SetSegmentKind(K, TPlSegment::skCurve); break;
    case 11: SetSegmentKind(K, TPlSegment::skArc); break;
    case 12: InvertArc(K); break;
    case 13: SetPenPattern(nullptr); break;
    case 14:
      DivideSegment(K, 3);
      ++K;
      break;
    case 15:
      if (TPlSegment* S = Segment(K)) {
        // The flag alone shows nothing: the attached dimensions have to be rebuilt for one to
        // appear or go away.
        S->FDimension = S->FDimension ? 0 : 1;
        RebuildAttached();
      }
      break;
    case 16: {
      double Value = 5.0;
      if (InputFloat(Prompts(), "Round Corner By Arc", "Ener Arc Corner", Value)) RoundCorner(K, Value);
      break;
    }
    case 100: FBrushPattern = nullptr; break;
    default:
      // With a base of 1000, tag 1019 gives offset 19 and so pattern 2 of the list, counted from
      // 0. The parent entry "Control Line" has offset 4, which matches no case and neither range,
      // so it does nothing.
      if (A >= 17 && A <= 99 && FDrawing)
        SetPenPattern(FDrawing->GetPattern(A - 17));
      else if (A > 100 && FDrawing)
        FBrushPattern = FDrawing->GetBrushPattern(A - 101);  // "Brush1" is the list's first entry
      break;
  }
}

// ---------------------------------------------------------------------------
// Record

void TPolyline::WriteSegmentBlob(TMemoryStream& S) const {
  for (std::int32_t i = 1; i <= FPointCount; ++i) {
    const TPlSegment* Seg = Segment(i);
    // Straight segments are left out, since ReadTags makes every segment linear before the blob is
    // applied. An entry is the index, the kind, the coordinates and one flag: 38 bytes for a curve
    // and 22 for an arc.
    if (!Seg || Seg->FKind == TPlSegment::skLinear) continue;
    if (Seg->FKind == TPlSegment::skCurve) {
      S.WriteI32(i);
      S.WriteU8(1);
      S.WriteF64(Seg->FControl1.x);
      S.WriteF64(Seg->FControl1.y);
      S.WriteF64(Seg->FControl2.x);
      S.WriteF64(Seg->FControl2.y);
      S.WriteU8(Seg->FSmooth ? 1 : 0);
    } else if (Seg->FKind == TPlSegment::skArc) {
      S.WriteI32(i);
      S.WriteU8(2);
      S.WriteF64(Seg->FControl1.x);
      S.WriteF64(Seg->FControl1.y);
      S.WriteU8(Seg->FInverted ? 1 : 0);
    }
  }
}

bool TPolyline::ReadSegmentBlob(ByteSpan Blob) {
  const bool Tenths = FTenthUnitPoints != 0;
  TByteReader R(Blob);
  // Read results are not checked here, because the whole body is known to be present before the
  // first coordinate is read. In tenths, a stored 125 becomes 12.5.
  auto Coord = [&](double& V) {
    if (Tenths) {
      std::int32_t I = 0;
      R.ReadI32(I);
      V = I / 10.0;
    } else {
      R.ReadF64(V);
    }
  };
  while (!R.AtEnd()) {
    std::int32_t Index = 0;
    std::uint8_t Kind = 0;
    if (!R.ReadI32(Index) || !R.ReadU8(Kind)) return false;
    // A linear entry is the index and the kind alone.
    std::size_t Body = 0;
    if (Kind == TPlSegment::skLinear)
      Body = 0;
    else if (Kind == TPlSegment::skCurve)
      Body = Tenths ? kCurveBodyTenths : kCurveBody;
    else if (Kind == TPlSegment::skArc)
      Body = Tenths ? kArcBodyTenths : kArcBody;
    else
      return false;  // an unknown entry has no known size: the rest cannot be read
    // Checked before the segment is touched, so an entry that is cut short leaves its segment as
    // it was. Entries read earlier keep their effect although the answer is false.
    if (R.Remaining() < Body) return false;
    TPlSegment* S = Segment(Index);
    if (!S) {
      R.Skip(Body);  // an index outside the knots
      continue;
    }
    std::uint8_t Flag = 0;
    if (Kind == TPlSegment::skLinear) {
      // Nothing more is stored for a straight segment.
    } else if (Kind == TPlSegment::skCurve) {
      Coord(S->FControl1.x);
      Coord(S->FControl1.y);
      Coord(S->FControl2.x);
      Coord(S->FControl2.y);
      S->FControl1.z = S->FControl2.z = 0.0;
      R.ReadU8(Flag);
      S->FSmooth = Flag == 1 ? 1 : 0;
    } else {
      Coord(S->FControl1.x);
      Coord(S->FControl1.y);
      S->FControl1.z = 0.0;
      // An arc has one control point, the centre, and both fields are kept equal.
      S->FControl2 = S->FControl1;
      R.ReadU8(Flag);
      S->FInverted = Flag == 1 ? 1 : 0;
    }
    S->FKind = Kind;
  }
  return true;
}

void TPolyline::WriteRecord(TMemoryStream& Stream) {
  TLine::WriteRecord(Stream);
  WriteTaggedByte(90, Stream, static_cast<std::uint8_t>(FRowStyle & 0xFF));
  WriteTaggedByte(91, Stream, static_cast<std::uint8_t>(FBrushStyle & 0xFF));
  WriteTaggedByte(92, Stream, FClosed ? 1 : 0);
  WriteTaggedInt32(20, Stream, FBrushColor);
  TMemoryStream Blob;
  WriteSegmentBlob(Blob);
  // A figure with straight segments alone yields an empty blob, and the tag is then omitted.
  if (Blob.Size() > 0) WriteTaggedBlob(151, Stream, Blob.View());
  if (FPenPattern) {
    TMemoryStream P;
    FPenPattern->SaveToStream(P);
    WriteTaggedBlob(152, Stream, P.View());
  }
}

void TPolyline::ReadTags(TByteReader& Stream) {
  // The knots are read: one linear segment each, whatever the figure held before
  // (a figure restored in place reads its whole record again).
  SyncSegments();
  for (std::size_t i = 0; i < FSegments.size(); ++i) FSegments[i] = TPlSegment(static_cast<std::int32_t>(i) + 1);
  // Tag 152 is written only when there is a pattern. Without this reset, a figure restored in
  // place would keep a pattern its record does not mention. The resets come before the tags are
  // read, or they would wipe out what was loaded.
  FPenPattern.reset();
  FClosed = 0;
  TLine::ReadTags(Stream);
}

void TPolyline::ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) {
  switch (Tag) {
    case 20: FBrushColor = Item.AsInt32(); break;
    case 90: FRowStyle = Item.AsByte(); break;
    case 91: FBrushStyle = Item.AsByte(); break;
    case 92: SetClosed(Item.AsByte() == 1); break;
    case 150: ApplyOldHandles(Item.Blob); break;
    case 151: ReadSegmentBlob(Item.Blob); break;
    case 152: {
      auto P = std::make_unique<TPattern>(nullptr, 0.0, 0.0);
      // A damaged pattern is dropped; the figure keeps its plain pen.
      if (P->LoadFromStream(Item.Blob)) FPenPattern = std::move(P);
      break;
    }
    default: TLine::ApplyTag(Tag, Item); break;
  }
}

// Flags has one byte per knot: zero for no handles, 1 for a smooth pair and other values for a
// broken pair. The handle points themselves are in FIntPoints, two for each flagged knot, in
// tenths of a unit.
void TPolyline::ApplyOldHandles(ByteSpan Flags) {
  const std::int32_t N = FPointCount;
  if (N < 1) return;
  auto FlagOf = [&](std::int32_t I) -> std::uint8_t {
    return static_cast<std::size_t>(I) <= Flags.size() ? Flags[static_cast<std::size_t>(I) - 1] : 0;
  };
  // Position in the handle list of each knot's pair of handles.
  std::vector<std::int64_t> First(static_cast<std::size_t>(N) + 1, -1);
  std::int64_t Next = 0;
  for (std::int32_t i = 1; i <= N; ++i) {
    if (FlagOf(i) != 0) {
      First[static_cast<std::size_t>(i)] = Next;
      Next += 2;
    }
  }
  // A handle missing from the list falls back on the knot itself.
  auto Handle = [&](std::int32_t I, int Which, TDoublePoint& P) {
    const std::int64_t At = First[static_cast<std::size_t>(I)];
    if (At < 0 || At + Which >= static_cast<std::int64_t>(FIntPoints.size())) return;
    const TIntPoint& Q = FIntPoints[static_cast<std::size_t>(At + Which)];
    P = DoublePoint(Q.x / 10.0, Q.y / 10.0);
  };
  for (std::int32_t i = 1; i <= N; ++i) {
    TPlSegment* S = Segment(i);
    if (!S) continue;
    const std::int32_t J = KnotAfter(i);
    // Segment i takes the second handle of its start knot and the first handle of its end knot.
    // With flags 1, 0, 2 segment 1 uses position 1 and knot 2 itself, while segment 2 uses knot 2
    // itself and position 2.
    const std::uint8_t B = FlagOf(i);
    const std::uint8_t C = FlagOf(J);
    if (B == 0 && C == 0) {
      S->FKind = TPlSegment::skLinear;
      continue;
    }
    S->FKind = TPlSegment::skCurve;
    TDoublePoint C1 = ReadPoint(i), C2 = ReadPoint(J);
    C1.z = C2.z = 0.0;
    if (B != 0) Handle(i, 1, C1);
    if (C != 0) Handle(J, 0, C2);
    S->FControl1 = C1;
    S->FControl2 = C2;
    // The smooth flag describes the segment's start knot, so it is left alone when that knot has
    // no handles.
    if (B != 0) S->FSmooth = B == 1 ? 1 : 0;
  }
}

}  // namespace orv

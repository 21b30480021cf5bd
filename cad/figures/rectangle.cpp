/*
 * Stores a box as four separate corners and works from them directly, so a turned box needs no
 * special case when drawn, measured, split or crossed. Create sets corners and colours first and
 * runs InitDefaults after them; clones and edit copies then overwrite the corners. In a grip drag,
 * BuildGrips numbers the handles, MoveGrip passes the number on, and DragGripInto writes the
 * changed corners into the target figure. WriteRecord and ApplyTag share one set of tag numbers
 * and must change together.
 */
#include "cad/figures/rectangle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cad/render/engine.h"
#include "cad/figures/drawing_services.h"
#include "cad/figures/layer.h"
#include "cad/figures/polyline.h"
#include "foundation/geom/geometry.h"

namespace orv {

namespace {

TDoublePoint Turned(const TDoublePoint& C, const TDoublePoint& P, double Angle) {
  TDoublePoint R;
  RotatePointAbout(C, P, R, Angle);
  return R;
}

}  // namespace

// ---------------------------------------------------------------------------
// Class

std::unique_ptr<TFigure> TRectangleClass::CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                               TFigure& RubberBand) const {
  // Corners 2 and 4 are derived by Create, so the new box starts parallel to the axes whatever the
  // band's other points hold.
  const TDoublePoint P1 = RubberBand.ReadPoint(1);
  const TDoublePoint P3 = RubberBand.ReadPoint(3);
  const TDrawingDefaults D = DefaultsOf(Drawing);
  return TRectangle::Create(2, P1.x, P1.y, P3.x, P3.y, D.PenStyle, D.PenColor, D.BrushStyle, D.BrushColor, Layer, 1,
                            Drawing);
}

ORV_FIGURE_CLASS_OBJECT(TRectangle, TRectangleClass)

void TRectangle::Install() {
  FigureClassList().Register(Class());
  FigureMakers().Box = [](const TDoublePoint& P1, const TDoublePoint& P2, const TDoublePoint& P3,
                          const TDoublePoint& P4) -> std::unique_ptr<TFigure> {
    // Create can only lay out an upright box from P1 and P3; P2 and P4 are written over its result
    // so that a turned box stays turned.
    auto R = TRectangle::Create(1, P1.x, P1.y, P3.x, P3.y, 1, clLime, 1, clWhite, nullptr, 0, nullptr);
    R->WritePoint(2, P2);
    R->WritePoint(4, P4);
    return R;
  };
}

// ---------------------------------------------------------------------------
// Construction

void TRectangle::SetBoxValues(std::int32_t PenWidth, double X1, double Y1, double X2, double Y2,
                              std::int32_t PenStyle, TColor PenColor, std::int32_t BrushStyle, TColor BrushColor) {
  // Numbers run round the box, so consecutive corners share a side: (0, 0) and (10, 5) give (0,
  // 0), (10, 0), (10, 5), (0, 5). Other methods rely on this sequence, not on which corner is
  // leftmost.
  SetBothPoints(1, DoublePoint(X1, Y1));
  SetBothPoints(2, DoublePoint(X2, Y1));
  SetBothPoints(3, DoublePoint(X2, Y2));
  SetBothPoints(4, DoublePoint(X1, Y2));
  SetPenAndBrush(PenWidth, PenStyle, PenColor, BrushStyle, BrushColor);
}

// Create calls this after SetBoxValues, so a value set here or in an override wins over Create's
// arguments.
void TRectangle::InitDefaults() {
  TFigure::InitDefaults();
  FPointCount = 4;
  FSideDim14 = 0;
  FSideDim23 = 1;
  FSideDim12 = 1;
  FSideDim34 = 0;
}

std::unique_ptr<TFigure> TRectangle::CloneFigure() {
  // Two points cannot describe a turned box, so the box built from reference points 1 and 3 is a
  // start only; the loop then replaces its current and reference corners one by one.
  const TDoublePoint R1 = GetRefPoint(1);
  const TDoublePoint R3 = GetRefPoint(3);
  auto C = TRectangle::Create(FPenWidth, R1.x, R1.y, R3.x, R3.y, FPenStyle, FPenColor, FBrushStyle, FBrushColor,
                              FLayer, FPermanent, FDrawing);
  for (std::int32_t i = 1; i <= 4; ++i) {
    C->WritePoint(i, ReadPoint(i));
    C->SetRefPoint(i, GetRefPoint(i));
  }
  C->FCenter.x = FCenter.x;
  C->FCenter.y = FCenter.y;
  C->FAngle = FAngle;
  C->FAngle2 = FAngle2;
  return C;
}

std::unique_ptr<TFigure> TRectangle::MakeEditCopy() {
  auto C = TRectangle::Create(1, 0, 0, 0, 0, 1, clLime, 1, clWhite, nullptr, 0, nullptr);
  for (std::int32_t i = 1; i <= 4; ++i) C->SetBothPoints(i, ReadPoint(i));
  C->FCenter = FCenter;
  return C;
}

// ---------------------------------------------------------------------------
// Drawing, bounds and hit test

void TRectangle::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  TColor Pen = clBlack, Brush = clBlack;
  DrawColors(Greyed, Pen, Brush);
  // Xor lets a temporary figure be removed from the screen by drawing it again in the same place.
  Engine.Canvas().Pen.Mode = FPermanent ? pmCopy : pmXor;
  const TDoublePointArr Pts{ReadPoint(1), ReadPoint(2), ReadPoint(3), ReadPoint(4)};
  Engine.DrawPatternPolygon(Pts, Pen, FPenWidth, FPenStyle, Brush, FBrushStyle, FRegion, nullptr);
}

void TRectangle::GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const {
  // The box of the four corners, as for every four-point shape.
  TFigure::GetBounds(MaxX, MaxY, MinX, MinY);
}

bool TRectangle::HitTest(double X, double Y) {
  if (TFigure::HitTest(X, Y)) return true;
  TDoublePoint P = DoublePoint(X, Y);
  TDoublePoint C[4] = {ReadPoint(1), ReadPoint(2), ReadPoint(3), ReadPoint(4)};
  // With an engine, the point and corners are compared in screen coordinates, so the tolerance
  // does not change with the zoom. Without a drawing the distances are in drawing units.
  if (TDLDrawEngine* E = FDrawing ? DrawingEngine() : nullptr) {
    E->WorldToScreen(P.x, P.y, P.z);
    for (TDoublePoint& Q : C) E->WorldToScreen(Q.x, Q.y, Q.z);
  }
  for (int i = 0; i < 4; ++i)
    if (PointNearSegment(C[i], C[(i + 1) % 4], P, 2.0, FPenWidth)) return true;
  // Brush style 1 leaves the inside out of the test. The region is asked with the original X and
  // Y, not with the converted P.
  return FBrushStyle != 1 && PointInRegion(X, Y);
}

double TRectangle::GetLength() const {
  // Opposite sides are taken as equal, so two sides are enough: 3 by 4 gives 14. Measuring between
  // corners keeps this right for a turned box.
  return 2.0 * (PointDistance(ReadPoint(1), ReadPoint(2), true) + PointDistance(ReadPoint(2), ReadPoint(3), true));
}

double TRectangle::GetArea() const {
  return PointDistance(ReadPoint(1), ReadPoint(2), true) * PointDistance(ReadPoint(2), ReadPoint(3), true);
}

// ---------------------------------------------------------------------------
// Attached dimensions and grips

void TRectangle::RebuildAttached() {
  // Clearing first makes a repeated call replace the dimensions instead of doubling them.
  ClearAttached();
  const TDoublePoint P1 = ReadPoint(1), P2 = ReadPoint(2), P3 = ReadPoint(3), P4 = ReadPoint(4);
  auto Add = [&](bool On, const TDoublePoint& A, const TDoublePoint& B, const TDoublePoint& C, const TDoublePoint& D) {
    if (!On) return;
    if (auto Dim = BuildAlignedDimension(A, B, C, D, FDrawing)) FAttached.push_back(std::move(Dim));
  };
  Add(FSideDim12, P1, P2, P4, P3);
  Add(FSideDim34, P3, P4, P1, P2);
  Add(FSideDim14, P1, P4, P2, P3);
  Add(FSideDim23, P3, P2, P1, P4);
}

void TRectangle::BuildGrips(TGripList& List) {
  const TDoublePoint P[4] = {ReadPoint(1), ReadPoint(2), ReadPoint(3), ReadPoint(4)};
  // Corners get odd numbers and side middles even ones: corner 1 is 1, the middle of 1-2 is 2,
  // corner 4 is 7, the middle of 4-1 is 8. DragGripInto decodes this numbering.
  for (int i = 0; i < 4; ++i) {
    const TDoublePoint& C = P[i];
    const TDoublePoint M = MidPoint(P[i], P[(i + 1) % 4]);
    AddGripTo(List, gkBoxPoint, 0, clBlue, C.x, C.y, 2 * i + 1);
    AddGripTo(List, gkBoxPoint, 0, clBlue, M.x, M.y, 2 * i + 2);
  }
}

// Turns the mouse point and corners by -Theta about corner 4, moves them along the box's own axes,
// and turns them back before writing. Corners the grip does not affect are not written, so Target
// must already hold them. An index outside 1..8 changes nothing.
void TRectangle::DragGripInto(TFigure& Target, std::int32_t GripIndex, double X, double Y) const {
  const TDoublePoint P[5] = {TDoublePoint{}, ReadPoint(1), ReadPoint(2), ReadPoint(3), ReadPoint(4)};
  // The box's own rotation, from side 4-3.
  const double DX3 = P[3].x - P[4].x;
  const double DY3 = P[3].y - P[4].y;
  double Theta = 0.0;
  // A vertical side would divide by zero, so it is set to pi/2 below; a horizontal one leaves
  // Theta at 0.
  if (DX3 != 0.0 && DY3 != 0.0)
    Theta = std::atan(DY3 / DX3);
  else if (DX3 == 0.0)
    Theta = std::numbers::pi / 2.0;
  const TDoublePoint Pivot = P[4];
  auto Local = [&](const TDoublePoint& Q) { return Turned(Pivot, Q, -Theta); };
  auto Put = [&](std::int32_t I, const TDoublePoint& L) {
    const TDoublePoint W = Turned(Pivot, L, Theta);
    Target.WritePoint(I, DoublePoint(W.x, W.y));
  };
  const TDoublePoint M = Local(DoublePoint(X, Y));

  if (GripIndex == 1 || GripIndex == 3 || GripIndex == 5 || GripIndex == 7) {
    // Indexed by corner number, with slot 0 as filler. The X neighbour shares the corner's y and
    // the Y neighbour its x: dragging corner 3 moves 4 in y and 2 in x, while 1 stays.
    static constexpr std::int32_t kXNeighbour[5] = {0, 2, 1, 4, 3};
    static constexpr std::int32_t kYNeighbour[5] = {0, 4, 3, 2, 1};
    const std::int32_t K = (GripIndex + 1) / 2;
    const TDoublePoint LK = Local(P[K]);
    double DX = M.x - LK.x;
    double DY = M.y - LK.y;
    if (FKeepRatio) {
      const double W = PointDistance(P[1], P[2], true);
      const double H = PointDistance(P[2], P[3], true);
      // A box without width or height has no ratio to keep: the drag goes without it.
      if (W > 0.0 && H > 0.0) {
        static constexpr std::int32_t kOtherX[5] = {0, 2, 1, 1, 2};
        static constexpr std::int32_t kOtherY[5] = {0, 3, 3, 1, 1};
        const double CX = P[K].x, CY = P[K].y;
        const double OX = P[kOtherX[K]].x, OY = P[kOtherY[K]].y;
        // The sign follows the drag and is flipped for a corner at the smaller coordinate, so in
        // an upright box 1 means growing and -1 shrinking.
        int SX = DX >= 0 ? 1 : -1;
        if (CX < OX) SX = -SX;
        int SY = DY >= 0 ? 1 : -1;
        if (CY < OY) SY = -SY;
        // The axis with the larger relative change leads. With W = 10, H = 5 and a drag of (4, 1)
        // at corner 3, 0.4 beats 0.2, so DY becomes 4 * 5 / 10 = 2.
        if (std::fabs(DX) / W > std::fabs(DY) / H) {
          DY = std::fabs(DX) * H / W;
          if ((SX == 1 && CY < OY) || (SX == -1 && CY > OY)) DY = -DY;
        } else {
          DX = std::fabs(DY) * W / H;
          if ((SY == 1 && CX < OX) || (SY == -1 && CX > OX)) DX = -DX;
        }
      }
    }
    const std::int32_t XN = kXNeighbour[K], YN = kYNeighbour[K];
    const TDoublePoint LX = Local(P[XN]), LY = Local(P[YN]);
    Put(K, DoublePoint(LK.x + DX, LK.y + DY));
    Put(XN, DoublePoint(LX.x, LX.y + DY));
    Put(YN, DoublePoint(LY.x + DX, LY.y));
    return;
  }
  if (GripIndex == 2 || GripIndex == 4 || GripIndex == 6 || GripIndex == 8) {
    // Grip 2 gives corners 1 and 2; grip 8 gives 4 and, through the remainder, 1. The side moves
    // only across itself, so sliding the mouse along it has no effect.
    const std::int32_t A = GripIndex / 2;
    const std::int32_t B = A % 4 + 1;
    const TDoublePoint LA = Local(P[A]), LB = Local(P[B]);
    const TDoublePoint LM = Local(MidPoint(P[A], P[B]));
    if (GripIndex == 2 || GripIndex == 6) {
      const double DY = M.y - LM.y;
      Put(A, DoublePoint(LA.x, LA.y + DY));
      Put(B, DoublePoint(LB.x, LB.y + DY));
    } else {
      const double DX = M.x - LM.x;
      Put(A, DoublePoint(LA.x + DX, LA.y));
      Put(B, DoublePoint(LB.x + DX, LB.y));
    }
  }
}

TGripMove TRectangle::MoveGrip(TFigure& Target, const TGripDrag& Drag) {
  // Corners are moved here for a preview only; otherwise the caller gets ByShape and nothing has
  // changed.
  if (!Drag.Preview) return TGripMove::ByShape;
  if (!Drag.Grip) return TGripMove::Refused;
  DragGripInto(Target, Drag.Grip->FIndex, Drag.X, Drag.Y);
  return TGripMove::Moved;
}

// ---------------------------------------------------------------------------
// Mouse creation

void TRectangle::RubberBandMove(std::int32_t Step, double X, double Y) {
  if (Step != 1) return;
  const TDoublePoint P1 = ReadPoint(1);
  WritePoint(2, DoublePoint(X, P1.y));
  WritePoint(3, DoublePoint(X, Y));
  WritePoint(4, DoublePoint(P1.x, Y));
}

bool TRectangle::RubberBandClick(std::int32_t Step, double, double) { return Step == 2; }

// ---------------------------------------------------------------------------
// Record

void TRectangle::WriteRecord(TMemoryStream& Stream) {
  TFigure::WriteRecord(Stream);
  WriteTaggedByte(90, Stream, static_cast<std::uint8_t>(FBrushStyle & 0xFF));
  WriteTaggedInt32(20, Stream, FBrushColor);
  WriteTaggedByte(91, Stream, FSideDim14);
  WriteTaggedByte(92, Stream, FSideDim23);
  WriteTaggedByte(93, Stream, FSideDim12);
  WriteTaggedByte(94, Stream, FSideDim34);
}

// Sets one field per item; other tags pass without effect, and a field whose tag is absent keeps
// its value. TTextPanel passes its items through here, TRichText does not.
void TRectangle::ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) {
  switch (Tag) {
    case 90: FBrushStyle = Item.AsByte(); break;
    case 20: FBrushColor = Item.AsInt32(); break;
    case 91: FSideDim14 = Item.AsByte(); break;
    case 92: FSideDim23 = Item.AsByte(); break;
    case 93: FSideDim12 = Item.AsByte(); break;
    case 94: FSideDim34 = Item.AsByte(); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Pieces, crossings and conversions

bool TRectangle::SplitAt(const TDoublePoint& P, TFigureList& List) {
  const TDoublePoint C[4] = {ReadPoint(1), ReadPoint(2), ReadPoint(3), ReadPoint(4)};
  for (int i = 0; i < 4; ++i) {
    if (!PointNearSegment(C[i], C[(i + 1) % 4], P, 2.0, 2)) continue;
    // The path starts and ends at P, used as given: a cut on side 1-2 yields P, 2, 3, 4, 1, P.
    // Returning at the first side within reach means a point near a corner opens the box once.
    TDoublePointArr Pts{P};
    for (int k = 1; k <= 4; ++k) Pts.push_back(C[(i + k) % 4]);
    Pts.push_back(P);
    List.push_back(TPolyline::Create(Pts, FPenWidth, FPenStyle, FPenColor, FBrushStyle, FBrushColor, 0, false, FLayer,
                                     1, FDrawing));
    return true;
  }
  return false;
}

bool TRectangle::IntersectSegment(const TDoublePoint& A, const TDoublePoint& B, TDoublePointArr& Points) {
  const TDoublePoint C[4] = {ReadPoint(1), ReadPoint(2), ReadPoint(3), ReadPoint(4)};
  bool Found = false;
  // Crossings are appended in side order, not in order along A-B. Repeats are not removed, so a
  // corner reported by both its sides is added twice.
  for (int i = 0; i < 4; ++i) {
    TDoublePoint R;
    if (SegmentCrossPoint(C[i], C[(i + 1) % 4], A, B, R, false, false)) {
      Points.push_back(R);
      Found = true;
    }
  }
  return Found;
}

std::unique_ptr<TFigure> TRectangle::ExplodeFigure() {
  const TDoublePoint C[4] = {ReadPoint(1), ReadPoint(2), ReadPoint(3), ReadPoint(4)};
  TDoublePointArr Bezier;
  // Each side adds its start and two control points at a quarter and three quarters of its length,
  // which lie on the side and so keep the curve straight: 0, 25, 75 for a side from 0 to 100. The
  // next side's start serves as its end.
  for (int i = 0; i < 4; ++i) {
    const TDoublePoint& A = C[i];
    const TDoublePoint& B = C[(i + 1) % 4];
    Bezier.push_back(A);
    Bezier.push_back(DoublePoint(A.x + (B.x - A.x) / 4.0, A.y + (B.y - A.y) / 4.0));
    Bezier.push_back(DoublePoint(A.x + 3.0 * (B.x - A.x) / 4.0, A.y + 3.0 * (B.y - A.y) / 4.0));
  }
  return TPolyline::BezierToPolyline(Bezier, FPenWidth, FPenStyle, FPenColor, FBrushStyle, FBrushColor, 0, true,
                                     FLayer, 1, FDrawing);
}

void TRectangle::AddToVector(TVectorObjectList& List, const TDoublePoint& Origin) {
  TDoublePointArr Pts;
  for (std::int32_t i = 1; i <= 4; ++i) {
    const TDoublePoint P = ReadPoint(i);
    Pts.push_back(DoublePoint(P.x - Origin.x, P.y - Origin.y));
  }
  List.push_back(TVectorObject::CreatePolygon(4, Pts));
}

}  // namespace orv

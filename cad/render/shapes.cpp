/*
 * Draws chains of cubic Bezier pieces as outlines, plain or patterned, with optional arrow heads,
 * fill and hit region, and places a fill bitmap in a box. The ellipse and arc calls convert their
 * curve to such a chain and pass it to DrawPolyShape, which sends patterned outlines on to
 * StrokePattern. That walks the chain piece by piece, fitting the pattern to each piece
 * separately. The canvas pen and brush are shared state: they are set again after steps that may
 * change them, and are not restored for the caller.
 */
#include "cad/render/shapes.h"

#include "foundation/geom/curves.h"
#include "foundation/geom/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

namespace orv {

namespace {

// Exact comparison on purpose of x and y only; StrokeChain uses it to recognise a straight piece
// by control points that lie on its ends.
bool SameXY(const TDoublePoint& A, const TDoublePoint& B) { return A.x == B.x && A.y == B.y; }

// The usable length of a chain: 3k + 1 points with k >= 1, or 0.
int ChainCount(const TDoublePointArr& Points, int Count) {
  // Count may exceed the array, so the smaller of the two is used. Points after the last whole
  // piece are dropped: 9 points give 9 - 8 % 3 = 7, which is two pieces.
  int N = Count < static_cast<int>(Points.size()) ? Count : static_cast<int>(Points.size());
  if (N < 4) return 0;
  return N - (N - 1) % 3;
}

bool StartHead(TRowStyle S) {
  return S == TRowStyle::rsLeftSolid || S == TRowStyle::rsBothSolid || S == TRowStyle::rsLeftLight ||
         S == TRowStyle::rsBothLight;
}
bool EndHead(TRowStyle S) {
  return S == TRowStyle::rsRightSolid || S == TRowStyle::rsBothSolid || S == TRowStyle::rsRightLight ||
         S == TRowStyle::rsBothLight;
}
bool SolidHeads(TRowStyle S) {
  return S == TRowStyle::rsRightSolid || S == TRowStyle::rsLeftSolid || S == TRowStyle::rsBothSolid;
}

// Straight piece: n repeats of the stretched unit and n - 1 gaps fill the piece.
void StrokeStraightPiece(TDLDrawEngine& Engine, const TDoublePoint& A, const TDoublePoint& B,
                         const TLinePattern& Pattern, bool Objects) {
  const double U = Pattern.UnitLength();
  const double G = Pattern.GapLength();
  const double L = PointDistance(A, B, true);
  // Written as a negation so that a NaN length is turned away too.
  if (!(L > 0.0)) return;  // nothing to lay a repeat along
  int N = 0;
  double Stretched = 0.0;
  if (!StraightPatternFit(L, U, G, N, Stretched)) return;
  // Scale is relative to the unit alone, since the gaps keep their length. A pattern made only of
  // gap has no unit to divide by and keeps scale 1.
  const double Scale = U > 0.0 ? Stretched / U : 1.0;
  double Travelled = 0.0;
  TDoublePoint Current = A;
  for (int i = 0; i < N; ++i) {
    TDoublePoint Next = Current;
    // Each step covers a stretched unit and the gap after it. The N steps add up to L + G, as the
    // last repeat needs no gap behind it.
    StepAlongLine(A, B, Travelled, Stretched + G, Current, Next);
    if (Objects)
      Pattern.DrawObjectsAlong(Engine, Current, Scale, Next);
    else
      Pattern.DrawSegmentsAlong(Engine, Current, Scale, Next);
    Current = Next;
  }
}

// Curved piece: steps of one period along the samples, the last partial step
// merged into the others.
void StrokeCurvedPiece(TDLDrawEngine& Engine, const TDoublePoint& P0, const TDoublePoint& P1,
                       const TDoublePoint& P2, const TDoublePoint& P3, const TLinePattern& Pattern, bool Objects) {
  double P = Pattern.UnitLength() + Pattern.GapLength();
  const int N = kShapeCurveSteps;
  // First pass: count the steps and keep the length of the last one.
  int B = 0;
  double A = 0.0;
  {
    int Index = 0;
    TDoublePoint Found, First;
    while (Index < N) {
      // Index carries the position along the samples from one call to the next, and the loop ends
      // when it reaches N. A is overwritten each time, so the last step's length is what remains.
      A = StepAlongBezier(P0, P1, P2, P3, N, false, Found, First, Index, P);
      ++B;
    }
  }
  int Steps = B;
  // A last step of at least 0.9 P is near enough to a full repeat and is kept as it is; so is a
  // step that is the only one.
  if (B > 1 && A < 0.9 * P) {
    if (A < P / 2.0) {
      Steps = B - 1;
      // A short rest is shared out among the other steps in whole units: P = 10, B = 5, A = 4
      // gives 4 steps of 11. With A = 1 the share rounds to 0, and the final step takes up the
      // rest.
      P += std::nearbyint(A / (B - 1));
    } else {
      // A longer rest keeps its step and all of them shrink a little: P = 10, B = 5, A = 7 gives 5
      // steps of 47 / 5 = 9.4.
      P = ((B - 1) * P + A) / B;
    }
  }
  if (!(P > 0.0)) return;
  // Second pass: draw one repeat per step, the last one running to the end.
  int Index = 0;
  TDoublePoint Found, First;
  for (int k = 1; k <= Steps && Index < N; ++k) {
    // The flag is set for the final step only, so what rounding left over in P ends up there and D
    // can differ from P.
    const double D = StepAlongBezier(P0, P1, P2, P3, N, k == Steps, Found, First, Index, P);
    const double Scale = D / P;
    if (Objects)
      Pattern.DrawObjectsAlong(Engine, First, Scale, Found);
    else
      Pattern.DrawSegmentsAlong(Engine, First, Scale, Found);
  }
}

// Whether the piece starting at Points[i] has all four points on the device.
bool PiecePlaced(const TDLDrawEngine& Engine, const TDoublePointArr& Points, int i) {
  // D is only a place for the result; the answer is whether the conversion succeeds. The caller
  // must ensure that i + 3 is a valid index.
  TPoint D;
  for (int k = i; k < i + 4; ++k)
    if (!Engine.DevicePixel(Points[k], D)) return false;
  return true;
}

// A piece with a point that has no place on the device is left out; the
// pattern's pen starts again at the next piece drawn.
void StrokeChain(TDLDrawEngine& Engine, const TDoublePointArr& Points, int Count, const TLinePattern& Pattern,
                 bool Objects) {
  Pattern.MoveToStart(Engine, Points[0]);
  bool Broken = false;
  // Neighbouring pieces share an end point, hence steps of 3: 7 points give pieces starting at 0
  // and 3.
  for (int i = 0; i + 3 < Count; i += 3) {
    const TDoublePoint& A = Points[i];
    const TDoublePoint& C1 = Points[i + 1];
    const TDoublePoint& C2 = Points[i + 2];
    const TDoublePoint& B = Points[i + 3];
    if (!PiecePlaced(Engine, Points, i)) {
      Broken = true;
      continue;
    }
    if (Broken) Pattern.MoveToStart(Engine, A);
    Broken = false;
    // Control points lying on the ends make the piece a straight line, whose length and repeats
    // are computed directly instead of by sampling.
    if (SameXY(C1, A) && SameXY(C2, B))
      StrokeStraightPiece(Engine, A, B, Pattern, Objects);
    else
      StrokeCurvedPiece(Engine, A, C1, C2, B, Pattern, Objects);
  }
}

TDoublePoint XY(const TDoublePoint& P) { return TDoublePoint{P.x, P.y, 0.0}; }

}  // namespace

// Finds how many repeats fit in L and stretches the unit so that they end exactly at L. With L =
// 100, Unit = 8, Gap = 2: trunc(102 / 10) = 10 repeats, each 8 + (100 - 80 - 18) / 10 = 8.2, and
// 10 * 8.2 + 9 * 2 = 100. On false, Count and Stretched are left untouched.
bool StraightPatternFit(double L, double Unit, double Gap, int& Count, double& Stretched) {
  const double P = Unit + Gap;
  if (!(P > 0.0) || !std::isfinite(L) || L < 0.0) return false;
  // One gap is added to L because n repeats have only n - 1 gaps between them.
  const double Q = std::trunc((L + Gap) / P);
  if (!std::isfinite(Q) || Q > 1e6) return false;  // more repeats than any screen can show
  int N = static_cast<int>(Q);
  // The piece is shorter than one unit: a single repeat is squeezed to its length, so no piece
  // goes without a mark.
  if (N <= 0) {
    Count = 1;
    Stretched = L;
    return true;
  }
  Count = N;
  Stretched = Unit + (L - N * Unit - (N - 1) * Gap) / N;
  return true;
}

// Runs over the whole chain twice, so objects are drawn after all segments and lie over them. The
// pen is left solid even when nothing is drawn. The period must be above zero, because the curved
// pieces are stepped through by it.
void StrokePattern(TDLDrawEngine& Engine, const TDoublePointArr& Points, int Count, const TLinePattern& Pattern) {
  TCanvas& C = Engine.Canvas();
  C.Pen.Style = psSolid;
  if (!(Pattern.UnitLength() + Pattern.GapLength() > 0.0)) return;
  const int N = ChainCount(Points, Count);
  if (N == 0) return;
  if (Pattern.HasSegments()) StrokeChain(Engine, Points, N, Pattern, false);
  if (Pattern.HasObjects()) StrokeChain(Engine, Points, N, Pattern, true);
}

// Sets up the canvas, draws the heads, then the outline, and last fills and offers the hit region.
// Fewer than 4 usable points draw nothing and leave the canvas untouched. Inside a group path it
// begins and ends no path of its own, so filling and the region are skipped.
void DrawPolyShape(TDLDrawEngine& Engine, const TDoublePointArr& Points, int Count, TColor PenColor, int PenWidth,
                   int PenStyle, TColor BrushColor, int BrushStyle, bool Fill, bool InGroupPath,
                   const TLinePattern* LinePattern, THitRegion& Region, TRowStyle RowStyle, double Length,
                   double HalfWidth, const QImage* PatternBitmap) {
  const int N = ChainCount(Points, Count);
  if (N == 0) return;
  TCanvas& C = Engine.Canvas();
  const bool UsePath = Fill && !InGroupPath;
  C.Pen.Color = PenColor;
  C.Pen.Width = PenWidth;
  // A clear brush also makes the background transparent (gaps of styled pens).
  C.SetBrush(C.Brush.Color, bsClear);

  std::vector<TPoint> Px(static_cast<std::size_t>(N));
  bool Placed = true;
  for (int i = 0; i < N; ++i)
    if (!Engine.DevicePixel(Points[i], Px[i])) Placed = false;
  // A point without a place on the device: a filled shape has no inside and
  // draws nothing; an outline loses the pieces that touch the point.
  if (!Placed && UsePath) return;

  // From here to EndPath there must be no early return, or the path would stay open on the canvas.
  if (UsePath) C.BeginPath();

  // Both ends use the right-hand style, because the line given to DrawArrowLine runs towards the
  // tip in either case.
  const TRowStyle HeadStyle = SolidHeads(RowStyle) ? TRowStyle::rsRightSolid : TRowStyle::rsRightLight;
  // A head is aimed along its end piece: none where that piece is left out.
  if (StartHead(RowStyle) && (Placed || PiecePlaced(Engine, Points, 0))) {
    TDoublePoint S;
    BezierPointFromStart(Points[0], Points[1], Points[2], Points[3], S, kShapeCurveSteps, kShapeArrowReach);
    Engine.DrawArrowLine(PenColor, 1, S.x, S.y, Points[0].x, Points[0].y, 2, HeadStyle, Length, HalfWidth);
  }
  // The last piece starts at N - 4; with N = 4 it is also the first, and both heads are taken from
  // the same piece.
  if (EndHead(RowStyle) && (Placed || PiecePlaced(Engine, Points, N - 4))) {
    TDoublePoint S;
    BezierPointFromEnd(Points[N - 4], Points[N - 3], Points[N - 2], Points[N - 1], S, kShapeCurveSteps,
                       kShapeArrowReach);
    Engine.DrawArrowLine(PenColor, 1, S.x, S.y, Points[N - 1].x, Points[N - 1].y, 2, HeadStyle, Length,
                         HalfWidth);
  }

  // Set again because the heads were drawn through the same canvas.
  C.Pen.Color = PenColor;
  C.Pen.Width = PenWidth;
  C.SetBrush(C.Brush.Color, bsClear);
  if (LinePattern == nullptr) {
    C.Pen.Style = PenStyleFromIndex(PenStyle);
    if (Placed) {
      C.PolyBezier(Px);
    } else {
      // Runs of whole pieces, each drawn on its own.
      int Start = 0;
      // With 10 points and only the piece at 3 unplaced, points 0 to 3 are drawn when i = 3, Start
      // moves to 6, and points 6 to 9 follow after the loop. Each run keeps 3k + 1 points, as
      // PolyBezier needs.
      for (int i = 0; i + 3 < N; i += 3) {
        if (!PiecePlaced(Engine, Points, i)) {
          if (i > Start) C.PolyBezier(std::span(Px).subspan(Start, i - Start + 1));
          Start = i + 3;
        }
      }
      if (N - 1 > Start) C.PolyBezier(std::span(Px).subspan(Start, N - Start));
    }
  } else {
    StrokePattern(Engine, Points, N, *LinePattern);
  }

  if (!UsePath) return;
  C.EndPath();
  C.Pen.Color = PenColor;
  C.Pen.Width = PenWidth;
  // Style numbers outside 0 to 7 fall back to a solid brush.
  C.SetBrush(BrushColor, static_cast<TBrushStyle>(BrushStyle >= 0 && BrushStyle <= 7 ? BrushStyle : bsSolid));
  if (PatternBitmap != nullptr) C.SetPatternBrush(PatternBitmap);
  C.StrokeAndFillPath();
  // Takes the bitmap off the brush so that later drawing on this canvas does not use it.
  if (PatternBitmap != nullptr) C.SetPatternBrush(nullptr);

  // The region comes from a new path holding the outline alone, without heads or pattern strokes.
  // All of Px is valid here, since a filled shape with an unplaced point has already returned.
  if (Engine.RecordsHitRegions() && Region.IsEmptySlot()) {
    C.BeginPath();
    C.PolyBezier(Px);
    C.EndPath();
    Region.Offer(C.PathToRegion());
  }
}

// A full turn from 0 to 2 pi, filled unless the brush is clear. An empty arc needs no check here,
// because DrawPolyShape ignores chains under 4 points.
void DrawEllipse(TDLDrawEngine& Engine, TColor PenColor, int PenWidth, double CX, double CY, double RX, double RY,
                 double Rotation, int PenStyle, TColor BrushColor, int BrushStyle, THitRegion& Region,
                 bool InGroupPath) {
  T2DPointArray Arc;
  EllipticArcToBezier(Arc, CX, CY, RX, RY, Rotation, 0.0, 2.0 * std::numbers::pi);
  const TDoublePointArr Points = ToDoublePointArr(Arc);
  TCanvas& C = Engine.Canvas();
  C.SetPen(PenColor, PenWidth, PenStyleFromIndex(PenStyle));
  C.SetBrush(clNone, bsClear);
  DrawPolyShape(Engine, Points, static_cast<int>(Points.size()), PenColor, PenWidth, PenStyle, BrushColor,
                BrushStyle, BrushStyle != bsClear, InGroupPath, nullptr, Region, TRowStyle::rsNone, 0.0, 0.0,
                nullptr);
}

void DrawEllipticArc(TDLDrawEngine& Engine, TColor PenColor, int PenWidth, double CX, double CY, double RX,
                     double RY, double StartAngle, double EndAngle, double Rotation, int PenStyle,
                     TColor BrushColor, int BrushStyle, TArcStyle ArcStyle, THitRegion& Region,
                     TDoublePoint& StartPoint, TDoublePoint& EndPoint, bool InGroupPath, TRowStyle RowStyle) {
  T2DPointArray Arc;
  EllipticArcToBezier(Arc, CX, CY, RX, RY, Rotation, StartAngle, EndAngle);
  TDoublePointArr Points = ToDoublePointArr(Arc);
  if (Points.empty()) return;
  // Read before AppendArcClosing, which may add points, so these are the ends of the arc itself.
  // With an empty arc both outputs keep the caller's values.
  StartPoint = XY(Points.front());
  EndPoint = XY(Points.back());
  AppendArcClosing(Points, ArcStyle, DoublePoint(CX, CY));
  // An open arc still counts as closed when the angles are equal or exactly a full turn apart: 0
  // to 2 pi is filled, 0 to pi is not.
  const bool Closed = StartAngle == EndAngle || std::fabs(EndAngle - StartAngle) == 2.0 * std::numbers::pi ||
                      ArcStyle != TArcStyle::asOpen;
  DrawPolyShape(Engine, Points, static_cast<int>(Points.size()), PenColor, PenWidth, PenStyle, BrushColor,
                BrushStyle, Closed && BrushStyle != bsClear, InGroupPath, nullptr, Region, RowStyle, 3.5, 1.2,
                nullptr);
}

// Like DrawEllipticArc, but the caller gives the head size and the arc style alone decides on
// filling: an asOpen arc is not filled, even over a full turn.
void DrawArc(TDLDrawEngine& Engine, TColor PenColor, int PenWidth, double CX, double CY, double Radius,
             double StartAngle, double EndAngle, int PenStyle, TColor BrushColor, int BrushStyle,
             TArcStyle ArcStyle, THitRegion& Region, TDoublePoint& StartPoint, TDoublePoint& EndPoint,
             bool InGroupPath, TRowStyle RowStyle, double Length, double HalfWidth) {
  T2DPointArray Arc;
  CircularArcToBezier(Arc, CX, CY, Radius, StartAngle, EndAngle);
  TDoublePointArr Points = ToDoublePointArr(Arc);
  if (Points.empty()) return;
  StartPoint = XY(Points.front());
  EndPoint = XY(Points.back());
  AppendArcClosing(Points, ArcStyle, DoublePoint(CX, CY));
  DrawPolyShape(Engine, Points, static_cast<int>(Points.size()), PenColor, PenWidth, PenStyle, BrushColor,
                BrushStyle, ArcStyle != TArcStyle::asOpen && BrushStyle != bsClear, InGroupPath, nullptr, Region,
                RowStyle, Length, HalfWidth, nullptr);
}

// Draws the bitmap once at its own pixel size, aligned in the box. Alignments above 2, an unplaced
// corner or a non-finite offset draw nothing.
void DrawFillBitmap(TDLDrawEngine& Engine, const TDoubleRect& Box, std::uint8_t VAlign, double HOffset,
                    double VOffset, std::uint8_t HAlign, const QImage& Bitmap) {
  if (VAlign > 2 || HAlign > 2 || Bitmap.isNull()) return;
  TPoint A, B;
  if (!Engine.DevicePixel(DoublePoint(Box.x1, Box.y1), A) || !Engine.DevicePixel(DoublePoint(Box.x2, Box.y2), B))
    return;
  const double HOd = Engine.LengthToDevice(HOffset), VOd = Engine.LengthToDevice(VOffset);
  if (!std::isfinite(HOd) || !std::isfinite(VOd)) return;
  // Wide arithmetic: clamped far corners and offsets must not overflow.
  const std::int64_t XMin = std::min(A.x, B.x), XMax = std::max(A.x, B.x);
  const std::int64_t YMin = std::min(A.y, B.y), YMax = std::max(A.y, B.y);
  const std::int64_t HO = SafeRound(HOd);
  const std::int64_t VO = SafeRound(VOd);
  const int W = Bitmap.width(), H = Bitmap.height();
  std::int64_t Top = 0, Left = 0;
  // Offsets push inwards from an edge, and back towards the top or left from the centre. For a box
  // from 100 to 300, H = 40 and VO = 10, the top is 110, 250 or 170 for alignments 0, 1 and 2.
  switch (VAlign) {
    case 0: Top = YMin + VO; break;
    case 1: Top = YMax - H - VO; break;
    default: Top = (YMin + YMax) / 2 - H / 2 - VO; break;
  }
  switch (HAlign) {
    case 0: Left = XMin + HO; break;
    case 1: Left = XMax - W - HO; break;
    default: Left = (XMin + XMax) / 2 - W / 2 - HO; break;
  }
  // The upper limit leaves room for the bitmap's size, so L + W and T + H below cannot overflow an
  // int.
  const int L = static_cast<int>(std::clamp<std::int64_t>(Left, INT32_MIN, std::int64_t(INT32_MAX) - W));
  const int T = static_cast<int>(std::clamp<std::int64_t>(Top, INT32_MIN, std::int64_t(INT32_MAX) - H));
  Engine.Canvas().StretchDraw(TRect{L, T, L + W, T + H}, Bitmap);
}

}  // namespace orv

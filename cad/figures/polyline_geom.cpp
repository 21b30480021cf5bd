// Polyline geometry: transformations with the control points, bounds, hit
// tests, snapping, crossings, splitting and cutting, joins and pattern vectors.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "cad/render/engine.h"
#include "cad/figures/drawing_services.h"
#include "cad/figures/polyline.h"
#include "foundation/geom/curves.h"
#include "foundation/geom/geometry.h"

namespace orv {

namespace {

// Carries out the geometric work on a figure of straight, Bezier and arc segments: moving it,
// measuring it, finding what lies under a point and cutting it into pieces. Knots are handled
// largely through TLine, while the control points live in FSegments and must follow each change
// here. Hit tests share SegmentHitTest, which also filters the crossings found on arcs. Cutting
// runs through SplitAt, which tries the segments in order with SplitSegment and builds new open
// figures. CutAtSegment leaves the cutting line in members that SplitAt reads.
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Start and end angle of an arc segment about its centre, exchanged when inverted.
void ArcAngles(const TPlSegment& S, const TDoublePoint& Ki, const TDoublePoint& Kj, bool EndZeroIsFull, double& A1,
               double& A2) {
  A1 = PointAngle(S.FControl1, Ki);
  A2 = PointAngle(S.FControl1, Kj);
  // An end angle of 0 may stand for a full turn, so that an arc from 270 degrees ends at 360 and
  // not below its start. It must be settled before the swap, while A2 still belongs to the end
  // knot. Splitting asks for this; bounds and hit tests do not.
  if (EndZeroIsFull && A2 == 0.0) A2 = kTwoPi;
  if (S.FInverted) std::swap(A1, A2);
}

void Merge(double& MaxX, double& MaxY, double& MinX, double& MinY, double AX, double AY, double IX, double IY) {
  MaxX = std::max(MaxX, AX);
  MaxY = std::max(MaxY, AY);
  MinX = std::min(MinX, IX);
  MinY = std::min(MinY, IY);
}

}  // namespace

// ---------------------------------------------------------------------------
// Transformations

void TPolyline::MoveBy(double DX, double DY) {
  if (!FStartJoin || !FEndJoin) {
    TLine::MoveBy(DX, DY);
  } else {
    // Both ends are held by their joins: only the inner knots move.
    FMovePending = 0;
    // With just two knots there is no inner one and the loop does nothing.
    for (std::int32_t i = 2; i <= FPointCount - 1; ++i) MovePointBy(i, DX, DY);
    FreeRegion();
  }
  // Control points are not knots, so TLine does not reach them. They move in both cases, even when
  // the end knots are held.
  for (TPlSegment& S : FSegments) S.MoveBy(DX, DY);
}

void TPolyline::RotateAbout(const TDoublePoint& Centre, double Angle) {
  // TLine turns the knots, and the same rotation must then be applied to the control points, or
  // curves and arcs would lose their shape. Mirroring and scaling follow the same pattern.
  TLine::RotateAbout(Centre, Angle);
  for (TPlSegment& S : FSegments) S.RotateAbout(Centre, Angle);
}

void TPolyline::MirrorAbout(const TDoublePoint& A, const TDoublePoint& B) {
  TLine::MirrorAbout(A, B);
  for (TPlSegment& S : FSegments) S.MirrorAbout(A, B);
}

void TPolyline::ScaleAbout(const TDoublePoint& Base, double FX, double FY) {
  TLine::ScaleAbout(Base, FX, FY);
  for (TPlSegment& S : FSegments) S.ScaleAbout(Base, FX, FY);
}

void TPolyline::ApplyAxisZero(std::int32_t VertZero, std::int32_t HorzZero) {
  TLine::ApplyAxisZero(VertZero, HorzZero);
  // Flipping needs the work height and width, which come from the drawing; without one the control
  // points stay as they are.
  if (!FDrawing) return;
  const double H = FDrawing->WorkHeight();
  const double W = FDrawing->WorkWidth();
  for (TPlSegment& S : FSegments) {
    // Compares the new setting with the figure's present one, so FVertZero and FHorzZero must
    // still hold the old values at this point. With a height of 200, a control point at y = 30
    // goes to 170.
    if (VertZero != FVertZero) {
      S.FControl1.y = H - S.FControl1.y;
      S.FControl2.y = H - S.FControl2.y;
      // Mirroring along one axis reverses the sense in which an arc runs. When both axes flip, the
      // flag is toggled twice and ends as it began, just as two mirrorings make a rotation.
      if (S.FKind == TPlSegment::skArc) S.FInverted = S.FInverted ? 0 : 1;
    }
    if (HorzZero != FHorzZero) {
      S.FControl1.x = W - S.FControl1.x;
      S.FControl2.x = W - S.FControl2.x;
      if (S.FKind == TPlSegment::skArc) S.FInverted = S.FInverted ? 0 : 1;
    }
  }
}

// ---------------------------------------------------------------------------
// Bounds, length and area

void TPolyline::GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const {
  const TDoublePoint K1 = ReadPoint(1);
  const TDoublePoint K2 = ReadPoint(2);
  // The maximum starts at knot 1 and the minimum at knot 2, so the values may be crossed at first.
  // For (0, 0) and (10, 5) they start as 0, 0 and 10, 5, and merging segment 1 puts them right.
  MaxX = K1.x;
  MaxY = K1.y;
  MinX = K2.x;
  MinY = K2.y;
  const std::int32_t N = DrawnSegmentCount();
  for (std::int32_t i = 1; i <= N; ++i) {
    const TPlSegment& S = FSegments[static_cast<std::size_t>(i) - 1];
    const TDoublePoint Ki = ReadPoint(i);
    const TDoublePoint Kj = ReadPoint(KnotAfter(i));
    double AX = std::max(Ki.x, Kj.x), AY = std::max(Ki.y, Kj.y);
    double IX = std::min(Ki.x, Kj.x), IY = std::min(Ki.y, Kj.y);
    if (S.FKind == TPlSegment::skCurve) {
      // A curve or arc can bulge beyond its two knots, so the extents of the knots alone would not
      // do.
      BezierExtents(Ki, S.FControl1, S.FControl2, Kj, AX, AY, IX, IY);
    } else if (S.FKind == TPlSegment::skArc) {
      double A1 = 0, A2 = 0;
      ArcAngles(S, Ki, Kj, false, A1, A2);
      const double R = PointDistance(Ki, S.FControl1, true);
      EllipticArcExtents(S.FControl1, TArcStyle::asOpen, R, R, A1, A2, 0.0, AX, AY, IX, IY);
    }
    Merge(MaxX, MaxY, MinX, MinY, AX, AY, IX, IY);
  }
}

// Adds the straight distances between neighbouring knots, whatever the kind of segment. A square
// with side 10 gives 40 when closed and 30 when open.
double TPolyline::GetLength() const {
  double L = 0.0;
  for (std::int32_t i = 1; i < FPointCount; ++i) L += PointDistance(ReadPoint(i), ReadPoint(i + 1), true);
  if (FClosed && FPointCount > 1) L += PointDistance(ReadPoint(FPointCount), ReadPoint(1), true);
  return L;
}

// The area is that of the polygon through the knots, and an open figure has none.
double TPolyline::GetArea() const { return FClosed ? EnclosedArea(CopyPoints()) : 0.0; }

// ---------------------------------------------------------------------------
// Hit tests and snapping

bool TPolyline::SegmentHitTest(std::int32_t I, double X, double Y) const {
  const TPlSegment* S = Segment(I);
  if (!S) return false;
  TDoublePoint P = DoublePoint(X, Y);
  TDoublePoint Ki = ReadPoint(I);
  TDoublePoint Kj = ReadPoint(KnotAfter(I));
  switch (S->FKind) {
    case TPlSegment::skCurve: return PointNearBezier(Ki, S->FControl1, S->FControl2, Kj, P);
    case TPlSegment::skArc: {
      double A1 = 0, A2 = 0;
      ArcAngles(*S, Ki, Kj, false, A1, A2);
      return PointNearArc(P, S->FControl1, TArcStyle::asOpen, PointDistance(Ki, S->FControl1, true), A1, A2);
    }
    default:
      // A straight segment is tested in screen coordinates when there is an engine, so the
      // tolerance of 2 does not depend on the zoom. Curves and arcs are tested in drawing
      // coordinates above.
      if (TDLDrawEngine* E = FDrawing ? DrawingEngine() : nullptr) {
        E->WorldToScreen(P.x, P.y, P.z);
        E->WorldToScreen(Ki.x, Ki.y, Ki.z);
        E->WorldToScreen(Kj.x, Kj.y, Kj.z);
      }
      return PointNearSegment(Ki, Kj, P, 2.0, FPenWidth);
  }
}

bool TPolyline::HitTest(double X, double Y) {
  // A closed figure with a brush pattern or a brush style other than 1 is hit anywhere inside.
  // This way out leaves FActiveIndex unchanged, as no particular segment was touched.
  if (FClosed && (FBrushStyle != 1 || FBrushPattern) && PointInRegion(X, Y)) return true;
  const std::int32_t N = DrawnSegmentCount();
  for (std::int32_t i = 1; i <= N; ++i) {
    if (SegmentHitTest(i, X, Y)) {
      // The segment that was hit becomes the active one for later menu commands. Where two
      // segments meet, the lower number wins.
      FActiveIndex = i;
      return true;
    }
  }
  return false;
}

bool TPolyline::FindSnapPoint(double& X, double& Y, double Scale) {
  // The snap points of TLine take precedence over a point along a segment. X and Y are changed
  // here only when a foot is accepted.
  if (TLine::FindSnapPoint(X, Y, Scale)) return true;
  for (std::int32_t i = 1; i <= FPointCount - 1; ++i) {
    const TDoublePoint A = ReadPoint(i);
    const TDoublePoint B = ReadPoint(i + 1);
    double FX = X, FY = Y;
    ProjectToLine(A, B, FX, FY);
    const TDoublePoint F = DoublePoint(FX, FY);
    // Two knots at the same place give no line to project on, and the result may not be finite.
    if (!std::isfinite(FX) || !std::isfinite(FY)) continue;
    // The foot must lie on the segment itself, not on its extension, and the distance times Scale
    // must be below 18. At scale 2 a point 8 units away qualifies with 16, while one 10 units away
    // does not with 20. The first segment that qualifies is taken, not the nearest.
    if (PointNearSegment(A, B, F, 0.1, 1) && PointDistance(F, DoublePoint(X, Y), true) * Scale < 18.0) {
      X = FX;
      Y = FY;
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// Crossings, splitting and cutting

bool TPolyline::IntersectSegment(const TDoublePoint& A, const TDoublePoint& B, TDoublePointArr& Points) {
  // Crossings are appended to Points and what the caller already has there is kept, so the answer
  // comes from Found and not from the list being non-empty.
  bool Found = false;
  const std::int32_t N = DrawnSegmentCount();
  for (std::int32_t i = 1; i <= N; ++i) {
    const TPlSegment& S = FSegments[static_cast<std::size_t>(i) - 1];
    const TDoublePoint Ki = ReadPoint(i);
    const TDoublePoint Kj = ReadPoint(KnotAfter(i));
    if (S.FKind == TPlSegment::skCurve) {
      TDoublePointArr Pts;
      int Count = 0;
      if (SegmentBezierIntersection(A, B, Ki, S.FControl1, S.FControl2, Kj, Pts, Count, false)) {
        for (int k = 0; k < Count && k < static_cast<int>(Pts.size()); ++k) Points.push_back(Pts[k]);
        Found = Found || Count > 0;
      }
    } else if (S.FKind == TPlSegment::skArc) {
      if (A.x == B.x && A.y == B.y) continue;  // a point crosses nothing
      TDoublePoint R1, R2;
      int Count = 0;
      SegmentCircleIntersection(A, B, S.FControl1, PointDistance(Ki, S.FControl1, true), R1, R2, Count, false);
      const TDoublePoint Rs[2] = {R1, R2};
      for (int k = 0; k < Count && k < 2; ++k) {
        // The crossing is computed with the full circle, so a point may lie on the part the arc
        // does not cover. The hit test keeps those on the segment.
        if (std::isfinite(Rs[k].x) && std::isfinite(Rs[k].y) && SegmentHitTest(i, Rs[k].x, Rs[k].y)) {
          Points.push_back(Rs[k]);
          Found = true;
        }
      }
    } else {
      TDoublePoint R;
      if (SegmentCrossPoint(A, B, Ki, Kj, R, false, true)) {
        Points.push_back(R);
        Found = true;
      }
    }
  }
  return Found;
}

// Divides one segment from S to E at P. The two halves are written only on success, so a caller
// can try one segment after another. For a curve, P is replaced by the actual split point, which
// both halves then share.
bool SplitSegment(const TPlSegment& Segment, const TDoublePoint& S, const TDoublePoint& E, const TDoublePoint& CutA,
                  const TDoublePoint& CutB, bool ByLine, TPlSegment& FirstHalf, TPlSegment& SecondHalf,
                  TDoublePoint& P) {
  TPlSegment H1, H2;
  H1.FKind = H2.FKind = Segment.FKind;
  H1.FSmooth = H2.FSmooth = Segment.FSmooth;
  switch (Segment.FKind) {
    case TPlSegment::skCurve: {
      if (!PointNearBezier(S, Segment.FControl1, Segment.FControl2, E, P)) return false;
      TDoublePoint Split = P, A1, A2, B1, B2;
      // Cutting by a line takes the crossing with CutA and CutB as the place to split; otherwise
      // the point itself decides.
      const bool Ok = ByLine ? SplitBezierAtLine(S, Segment.FControl1, Segment.FControl2, E, Split, A1, A2, B1, B2,
                                                 -1.0, CutA, CutB)
                             : SplitBezierAtPoint(S, Segment.FControl1, Segment.FControl2, E, Split, A1, A2, B1,
                                                  B2, -1.0);
      if (!Ok) return false;
      P = Split;
      H1.FControl1 = A1;
      H1.FControl2 = A2;
      H2.FControl1 = B1;
      H2.FControl2 = B2;
      break;
    }
    case TPlSegment::skArc: {
      const double R = PointDistance(S, Segment.FControl1, true);
      double A1 = 0, A2 = 0;
      ArcAngles(Segment, S, E, true, A1, A2);
      if (!PointNearArc(P, Segment.FControl1, TArcStyle::asOpen, R, A1, A2)) return false;
      // Both halves of an arc lie on the same circle and run in the same sense, so centre and flag
      // are copied. What tells them apart is their end knots.
      H1.FControl1 = H1.FControl2 = Segment.FControl1;
      H2.FControl1 = H2.FControl2 = Segment.FControl1;
      H1.FInverted = H2.FInverted = Segment.FInverted;
      break;
    }
    default:
      if (!PointNearSegment(S, E, P, 2.0, 2)) return false;
      H1.FKind = H2.FKind = TPlSegment::skLinear;
      break;
  }
  H1.FPieceStart = S;
  H1.FPieceEnd = P;
  H2.FPieceStart = P;
  H2.FPieceEnd = E;
  FirstHalf = H1;
  SecondHalf = H2;
  return true;
}

bool TPolyline::SplitAt(const TDoublePoint& P, TFigureList& Pieces) {
  const std::int32_t N = DrawnSegmentCount();
  const std::int32_t Count = FPointCount;
  auto MakePiece = [&](const TDoublePointArr& Knots, const std::vector<TPlSegment>& Segs) {
    // Creation is given the knots alone, so the segment data is copied in afterwards. Both sizes
    // limit the loop because the lists may differ: a closed figure gives one segment fewer than
    // knots.
    auto Piece = TPolyline::Create(Knots, FPenWidth, FPenStyle, FPenColor, FBrushStyle, FBrushColor, FRowStyle,
                                   false, FLayer, 1, FDrawing);
    for (std::size_t k = 0; k < Segs.size() && k < Piece->FSegments.size(); ++k) Piece->FSegments[k].Assign(Segs[k]);
    Pieces.push_back(std::move(Piece));
  };
  for (std::int32_t i = 1; i <= N; ++i) {
    const TDoublePoint Ki = ReadPoint(i);
    const std::int32_t J = KnotAfter(i);
    TPlSegment First, Second;
    // A fresh copy for each try, because SplitSegment may move the point.
    TDoublePoint Q = P;
    if (!SplitSegment(FSegments[static_cast<std::size_t>(i) - 1], Ki, ReadPoint(J), FCutEnd, FCutStart,
                      FCutByLine != 0, First, Second, Q))
      continue;
    if (FClosed) {
      // One open piece: Q, knot i + 1, ..., the last, knot 1, ..., knot i, Q.
      TDoublePointArr Knots{Q};
      std::vector<TPlSegment> Segs{Second};
      for (std::int32_t m = 1; m <= Count - 1; ++m) {
        // Wraps round the knots after i. With 4 knots and a cut in segment 2, m = 1, 2, 3 gives
        // knots 3, 4, 1. The piece then has knots Q, 3, 4, 1, 2, Q and the segments second half,
        // 3, 4, 1, first half.
        const std::int32_t Old = (i + m - 1) % Count + 1;
        Knots.push_back(ReadPoint(Old));
        Segs.push_back(FSegments[static_cast<std::size_t>(Old) - 1]);
      }
      Knots.push_back(Ki);
      Segs.push_back(First);
      Knots.push_back(Q);
      MakePiece(Knots, Segs);
    } else {
      // An open figure falls into two pieces. With 4 knots and a cut in segment 2, the tail is Q,
      // 3, 4 and the head is 1, 2, Q.
      TDoublePointArr Tail{Q};
      std::vector<TPlSegment> TailSegs{Second};
      for (std::int32_t k = i + 1; k <= Count; ++k) {
        Tail.push_back(ReadPoint(k));
        TailSegs.push_back(FSegments[static_cast<std::size_t>(k) - 1]);
      }
      TDoublePointArr Head;
      std::vector<TPlSegment> HeadSegs;
      for (std::int32_t k = 1; k <= i; ++k) {
        Head.push_back(ReadPoint(k));
        // Segment i itself is not copied to the head, since its first half takes that place.
        if (k < i) HeadSegs.push_back(FSegments[static_cast<std::size_t>(k) - 1]);
      }
      HeadSegs.push_back(First);
      Head.push_back(Q);
      MakePiece(Tail, TailSegs);
      MakePiece(Head, HeadSegs);
    }
    // A point near a knot lies on two segments: the first one that takes it
    // makes the pieces, so they never overlap.
    return true;
  }
  return false;
}

bool TPolyline::CutAtSegment(const TDoublePoint& A, const TDoublePoint& B, TFigureList& Pieces) {
  FCutStart = A;
  FCutEnd = B;
  // The flag makes a SplitAt reached during the call below split curves at the cutting line. It is
  // cleared afterwards, so that a later split at a plain point does not use the old line.
  FCutByLine = 1;
  const bool Answer = TLine::CutAtSegment(A, B, Pieces);
  FCutByLine = 0;
  return Answer;
}

// ---------------------------------------------------------------------------

void TPolyline::RebuildAttached() {
  // The old dimensions go first, otherwise every rebuild would add a second set. Each flagged
  // segment then gets one between its knots, set off by 5 units, unless none could be built.
  ClearAttached();
  for (std::int32_t k = 1; k <= FPointCount; ++k) {
    const TPlSegment* S = Segment(k);
    if (!S || !S->FDimension) continue;
    const TDoublePoint A = ReadPoint(k);
    const TDoublePoint B = ReadPoint(KnotAfter(k));
    TDoublePoint C, D;
    OffsetSegment(A, B, C, D, 5.0);
    if (auto Dim = BuildAlignedDimension(A, B, C, D, FDrawing)) FAttached.push_back(std::move(Dim));
  }
}

void TPolyline::AddToVector(TVectorObjectList& List, const TDoublePoint& Origin) {
  // Works on a copy of the knots, so shifting them to the origin leaves the figure where it is.
  // With the origin at (100, 50), a knot at (120, 80) goes out as (20, 30).
  TDoublePointArr Pts = CopyPoints();
  for (TDoublePoint& P : Pts) {
    P.x -= Origin.x;
    P.y -= Origin.y;
  }
  const int N = static_cast<int>(Pts.size());
  List.push_back(FClosed ? TVectorObject::CreatePolygon(N, Pts) : TVectorObject::CreatePolyline(N, Pts));
}

}  // namespace orv

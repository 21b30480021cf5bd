// Offset copies of the straight figures: the line, the box and the polyline,
// whose segments are offset one by one and then trimmed, extended or bridged
// into one chain. (The curved figures make theirs in their own files.)
#include <cmath>
#include <memory>
#include <vector>

#include "cad/figures/ellipse.h"
#include "cad/figures/line.h"
#include "cad/figures/polyline.h"
#include "cad/figures/rectangle.h"
#include "foundation/geom/curves.h"
#include "foundation/geom/geometry.h"

namespace orv {

namespace {

TPlSegment LinearPiece(const TDoublePoint& A, const TDoublePoint& B) {
  TPlSegment S;
  S.FKind = TPlSegment::skLinear;
  S.FPieceStart = A;
  S.FPieceEnd = B;
  return S;
}

double PieceRadius(const TPlSegment& S) { return PointDistance(S.FPieceStart, S.FControl1, true); }

// The crossing of a straight piece's line with an arc piece's circle that is
// nearer to Near (one crossing is taken as it is).
bool LineCircleCrossing(const TPlSegment& Line, const TPlSegment& Arc, const TDoublePoint& Near, TDoublePoint& R) {
  TDoublePoint P1, P2;
  int Count = 0;
  if (!SegmentCircleIntersection(Line.FPieceStart, Line.FPieceEnd, Arc.FControl1, PieceRadius(Arc), P1, P2, Count,
                                 true) ||
      Count < 1)
    return false;
  R = Count == 1 ? P1 : NearerPoint(Near, P1, P2);
  return true;
}

}  // namespace

bool JoinOffsetSegments(TPlSegment& A, TPlSegment& B) {
  const bool ArcA = A.FKind == TPlSegment::skArc;
  const bool ArcB = B.FKind == TPlSegment::skArc;
  TDoublePoint R;
  bool Found = false;
  if (!ArcA && !ArcB) {
    Found = SegmentCrossPoint(A.FPieceStart, A.FPieceEnd, B.FPieceStart, B.FPieceEnd, R, true, true);
  } else if (!ArcA && ArcB) {
    Found = LineCircleCrossing(A, B, A.FPieceEnd, R);
  } else if (ArcA && !ArcB) {
    Found = LineCircleCrossing(B, A, B.FPieceStart, R);
  } else {
    TDoublePoint P1, P2;
    int Count = 0;
    Found = CircleCircleIntersection(A.FControl1, B.FControl1, PieceRadius(A), PieceRadius(B), P1, P2, Count) &&
            Count > 0;
    if (Found) R = Count == 1 ? P1 : NearerPoint(A.FPieceEnd, P1, P2);
  }
  if (!Found || !std::isfinite(R.x) || !std::isfinite(R.y)) return false;
  R.z = 0.0;
  A.FPieceEnd = R;
  B.FPieceStart = R;
  return true;
}

void TPolyline::BuildOffsetSegments(std::vector<TPlSegment>& Pieces, double Distance) const {
  Pieces.clear();
  const std::int32_t N = DrawnSegmentCount();
  for (std::int32_t i = 1; i <= N; ++i) {
    const TDoublePoint Ki = ReadPoint(i);
    const TDoublePoint Kj = ReadPoint(KnotAfter(i));
    if (SamePoint(Ki, Kj)) continue;
    const TPlSegment* S = Segment(i);
    const std::uint8_t Kind = S ? S->FKind : static_cast<std::uint8_t>(TPlSegment::skLinear);
    if (Kind == TPlSegment::skArc) {
      // Towards the centre by the distance: the radius shrinks, or grows for an inverted arc.
      const double D = S->FInverted ? -Distance : Distance;
      TPlSegment P;
      P.FKind = TPlSegment::skArc;
      P.FControl1 = S->FControl1;
      P.FControl2 = S->FControl1;
      P.FInverted = S->FInverted;
      MovePointToward(Ki, S->FControl1, P.FPieceStart, D);
      MovePointToward(Kj, S->FControl1, P.FPieceEnd, D);
      Pieces.push_back(P);
    } else if (Kind == TPlSegment::skCurve) {
      TDoublePointArr Pts;
      OffsetBezier(Ki, S->FControl1, S->FControl2, Kj, Pts, Distance);
      for (std::size_t k = 1; k < Pts.size(); ++k) Pieces.push_back(LinearPiece(Pts[k - 1], Pts[k]));
    } else {
      TDoublePoint A, B;
      OffsetSegment(Ki, Kj, A, B, Distance);
      Pieces.push_back(LinearPiece(A, B));
    }
  }
  if (Pieces.empty()) return;

  // Each joint between neighbouring pieces (the last one closes the chain of
  // a closed polyline) is met where their carrying lines or circles cross, or
  // bridged by a straight piece when they do not cross. Pieces that already
  // meet count as joined: collinear pieces and concentric arcs have no
  // crossing to compute. A bridge meets the piece after it by construction,
  // so every joint gets at most one bridge and the loop ends.
  std::size_t Joints = FClosed ? Pieces.size() : Pieces.size() - 1;
  std::size_t k = 0;
  while (k < Joints) {
    TPlSegment& A = Pieces[k];
    TPlSegment& B = Pieces[(k + 1) % Pieces.size()];
    if (SamePoint(A.FPieceEnd, B.FPieceStart) || JoinOffsetSegments(A, B)) {
      ++k;
      continue;
    }
    const TPlSegment Bridge = LinearPiece(A.FPieceEnd, B.FPieceStart);
    Pieces.insert(Pieces.begin() + static_cast<std::ptrdiff_t>(k) + 1, Bridge);
    ++Joints;
    k += 2;
  }
}

std::unique_ptr<TFigure> TPolyline::MakeOffsetCopy(double Distance) {
  std::vector<TPlSegment> Pieces;
  BuildOffsetSegments(Pieces, Distance);
  if (Pieces.empty()) return nullptr;
  TDoublePointArr Knots;
  Knots.reserve(Pieces.size() + 1);
  for (const TPlSegment& P : Pieces) Knots.push_back(P.FPieceStart);
  if (!FClosed) Knots.push_back(Pieces.back().FPieceEnd);
  auto Copy = TPolyline::Create(Knots, FPenWidth, FPenStyle, FPenColor, FBrushStyle, FBrushColor, FRowStyle,
                                FClosed != 0, FLayer, 1, FDrawing);
  for (std::size_t i = 0; i < Pieces.size(); ++i)
    if (TPlSegment* S = Copy->Segment(static_cast<std::int32_t>(i) + 1)) S->Assign(Pieces[i]);
  return Copy;
}

std::unique_ptr<TFigure> TLine::MakeOffsetCopy(double Distance) {
  TDoublePoint A, B;
  OffsetSegment(ReadPoint(1), ReadPoint(2), A, B, Distance);
  return TLine::Create(FPenWidth, A.x, A.y, B.x, B.y, FPenStyle, FPenColor, FRowStyle, FLayer, 1, FDrawing);
}

std::unique_ptr<TFigure> TRectangle::MakeOffsetCopy(double Distance) {
  const double S = OffsetShrink(*this, Distance);
  const TDoublePoint P4 = ReadPoint(4);
  const TDoublePoint P3 = ReadPoint(3);
  // A box whose side 4-3 is neither horizontal nor vertical is tilted.
  const double Theta = (P3.x != P4.x && P3.y != P4.y) ? PointAngle(P4, P3) : 0.0;
  TDoublePoint Q[4];
  for (std::int32_t i = 0; i < 3; ++i) RotatePointAbout(P4, ReadPoint(i + 1), Q[i], -Theta);
  Q[3] = P4;
  const TDoublePoint C = MidPoint(MidPoint(Q[2], Q[3]), MidPoint(Q[0], Q[1]));
  auto R = TRectangle::Create(FPenWidth, 0, 0, 0, 0, FPenStyle, FPenColor, FBrushStyle, FBrushColor, FLayer, 1,
                              FDrawing);
  for (std::int32_t i = 0; i < 4; ++i) {
    TDoublePoint Moved, Back;
    OffsetToward(Q[i], C, Moved, S, S);
    RotatePointAbout(P4, Moved, Back, Theta);
    R->SetBothPoints(i + 1, DoublePoint(Back.x, Back.y));
  }
  return R;
}

}  // namespace orv

/*
 * Holds a polyline as knots plus one segment per knot, and keeps the two in step while it is
 * built, edited, copied or drawn with the mouse. The point count leads: SyncSegments fits the
 * point arrays and the segment list to it, and knot edits call it before inserting or erasing by
 * index. A segment takes its ends from the knots, so SetSegmentKind derives curve handles or an
 * arc centre from neighbouring knots. During mouse input the polyline is its own rubber band,
 * which TPolylineClass turns into a permanent figure.
 */
#include "cad/figures/polyline.h"

#include <algorithm>
#include <cmath>

#include "cad/figures/drawing_services.h"
#include "cad/figures/layer.h"
#include "foundation/geom/geometry.h"

namespace orv {

namespace {

constexpr double kRubberSnap = 3.0;  // world units around knot 1

// P turned by pi about K.
TDoublePoint Opposite(const TDoublePoint& P, const TDoublePoint& K) {
  // With K at (5, 5), a handle at (7, 6) goes to (3, 4): same distance, opposite side. The z stays
  // that of P.
  return TDoublePoint{2.0 * K.x - P.x, 2.0 * K.y - P.y, P.z};
}

bool FinitePoint(const TDoublePoint& P) { return std::isfinite(P.x) && std::isfinite(P.y); }

}  // namespace

// ---------------------------------------------------------------------------
// Segments

TPlSegment TPlSegment::Clone() const {
  TPlSegment S(FIndex);
  S.FKind = FKind;
  S.FControl1 = FControl1;
  S.FControl2 = FControl2;
  S.FSmooth = FSmooth;
  S.FInverted = FInverted;
  return S;
}

void TPlSegment::Assign(const TPlSegment& S) {
  // FIndex and FDimension are left alone, so the target keeps its own number and dimension flag.
  FKind = S.FKind;
  FControl1 = S.FControl1;
  FControl2 = S.FControl2;
  FSmooth = S.FSmooth;
  FInverted = S.FInverted;
  FPieceStart = S.FPieceStart;
  FPieceEnd = S.FPieceEnd;
}

void TPlSegment::MoveBy(double DX, double DY) {
  FControl1.x += DX;
  FControl1.y += DY;
  FControl2.x += DX;
  FControl2.y += DY;
}

void TPlSegment::RotateAbout(const TDoublePoint& Centre, double Angle) {
  TDoublePoint R;
  RotatePoint(Centre, FControl1, R, Angle);
  FControl1 = R;
  RotatePoint(Centre, FControl2, R, Angle);
  FControl2 = R;
}

void TPlSegment::MirrorAbout(const TDoublePoint& A, const TDoublePoint& B) {
  FControl1 = MirrorPoint(FControl1, A, B);
  FControl2 = MirrorPoint(FControl2, A, B);
  // A reflection reverses the sense of rotation, so the direction flag has to flip with it or a
  // mirrored arc would run the wrong way round its centre.
  FInverted = FInverted ? 0 : 1;
}

void TPlSegment::ScaleAbout(const TDoublePoint& Base, double FX, double FY) {
  TDoublePoint R;
  ScalePoint(Base, FControl1, R, FX, FY);
  FControl1 = R;
  ScalePoint(Base, FControl2, R, FX, FY);
  FControl2 = R;
}

// ---------------------------------------------------------------------------
// Class

std::unique_ptr<TFigure> TPolylineClass::CreateRubberBand(double X, double Y) const {
  return TPolyline::CreateBand(X, Y);
}

std::unique_ptr<TFigure> TPolylineClass::CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                              TFigure& RubberBand) const {
  // The last two band points are not knots of the figure, so 4 points are the least that leave a
  // two-knot line. A triangle closed by clicking has 5: three corners, the click back on knot 1
  // and the point that followed the pointer.
  if (RubberBand.FPointCount < 4) return nullptr;
  const bool Closed = DefaultsOf(Drawing).PLineClosed || TPolyline::BandClosed(RubberBand);
  return TPolyline::CreateFromBand(RubberBand, RubberBand.FPointCount - 2, Closed, Layer, Drawing);
}

bool TPolyline::BandClosed(const TFigure& Band) {
  const auto* P = dynamic_cast<const TPolyline*>(&Band);
  return P && P->FClosed;
}

void TPolyline::TakeBandPoints(const TFigure& Band, std::int32_t Count, bool Closed) {
  const TDrawingDefaults D = DefaultsOf(FDrawing);
  SetPolylineValues(Band.CopyFirstPoints(Count), D.PenWidth, D.PenStyle, D.PenColor, D.BrushStyle, D.BrushColor,
                    static_cast<std::int32_t>(D.RowStyle), Closed);
}

ORV_FIGURE_CLASS_OBJECT(TPolyline, TPolylineClass)

void TPolyline::Install() {
  FigureClassList().Register(Class());
  TFigureMakers& M = FigureMakers();
  M.ClosedPolyline = [](const TDoublePointArr& Points) -> std::unique_ptr<TFigure> {
    return TPolyline::Create(Points, 1, 1, clLime, 1, clWhite, 0, true, nullptr, 0, nullptr);
  };
  // The result borrows pen, row style, layer and drawing from Like, but is open and permanent and
  // has brush style and colour 0.
  M.BezierPolyline = [](const TDoublePointArr& Bezier, const TFigure& Like) -> std::unique_ptr<TFigure> {
    return TPolyline::BezierToPolyline(Bezier, Like.FPenWidth, Like.FPenStyle, Like.FPenColor, 0, 0,
                                       Like.FRowStyle, false, Like.FLayer, 1, Like.FDrawing);
  };
}

// ---------------------------------------------------------------------------
// Construction

TPolyline::TPolyline(TLayer* Layer, std::uint8_t Permanent, IDrawingServices* Drawing)
    : TLine(Layer, Permanent, Drawing) {
  FLoading = 1;  // every appended point appends its segment
}

TPolyline::~TPolyline() = default;

void TPolyline::InitDefaults() {
  TLine::InitDefaults();
  // Empty arrays, so that the segment list counts exactly the points written.
  ClearPoints();
  FPointCount = 0;
  FActiveIndex = 1;
  FShowHandles = 0;
  // The per-point hook is on from the constructor, so the list is emptied together with the
  // points; leftovers would shift later segments against their knots.
  FSegments.clear();
  FPenPattern.reset();
  FBrushPattern = nullptr;
}

void TPolyline::PointAddedWhileLoading() {
  FSegments.emplace_back(static_cast<std::int32_t>(FSegments.size()) + 1);
}

void TPolyline::SetPolylineValues(const TDoublePointArr& Points, std::int32_t PenWidth, std::int32_t PenStyle,
                                  TColor PenColor, std::int32_t BrushStyle, TColor BrushColor,
                                  std::int32_t RowStyle, bool Closed) {
  FPointCount = static_cast<std::int32_t>(Points.size());
  FRowStyle = RowStyle;
  for (std::int32_t i = 1; i <= FPointCount; ++i) {
    SetRefPoint(i, Points[static_cast<std::size_t>(i) - 1]);
    WritePoint(i, Points[static_cast<std::size_t>(i) - 1]);
  }
  // Levels the list with the points, whether or not the hook appended segments during the writes
  // above.
  SyncSegments();
  SetPenAndBrush(PenWidth, PenStyle, PenColor, BrushStyle, BrushColor);
  SetClosed(Closed);
}

TDoublePointArr TPolyline::BezierKnots(const TDoublePointArr& Points, bool Closed) {
  TDoublePointArr Knots;
  // Seven points give knots from indices 0, 3 and 6. If the path is closed and point 6 repeats
  // point 0, two knots remain and the second segment leads back to knot 1. The size test keeps a
  // one-point path from losing its only knot.
  for (std::size_t i = 0; i < Points.size(); i += 3) Knots.push_back(Points[i]);
  if (Closed && Knots.size() > 1 && SamePoint(Knots.back(), Knots.front())) Knots.pop_back();
  return Knots;
}

void TPolyline::ApplyBezierControls(const TDoublePointArr& Points) {
  // Has to come first: it sets the kinds but also computes tangent handles, which the path's own
  // control points then replace.
  CurveAll();
  TDoublePoint C1, C2;
  std::int32_t Next = 1;
  bool Pending = false;
  for (std::size_t i = 1; i < Points.size(); ++i) {
    if (i % 3 == 1) {
      C1 = Points[i];
      Pending = true;
    } else if (i % 3 == 2) {
      C2 = Points[i];
    } else {
      SetSegmentControls(Next++, C1, C2);
      Pending = false;
    }
  }
  // A closed path may stop before repeating its start. Six points give knots 0 and 3; points 4 and
  // 5 are the controls of the closing segment, and no end point follows to store them in the loop.
  if (Pending) SetSegmentControls(Next, C1, C2);
}

void TPolyline::SyncSegments() {
  if (FPointCount < 0) FPointCount = 0;
  FitPointArrays();
  const std::size_t N = static_cast<std::size_t>(FPointCount);
  while (FSegments.size() < N) FSegments.emplace_back(static_cast<std::int32_t>(FSegments.size()) + 1);
  // The loop above has done any growing, so this only cuts surplus segments off the end. Growing
  // here would give new segments index 0.
  FSegments.resize(N);
}

// ---------------------------------------------------------------------------
// Knots and segments

TPlSegment* TPolyline::Segment(std::int32_t I) {
  // The count can run ahead of the list until SyncSegments is called, so both limits are checked.
  // The pointer goes into the vector and does not survive an insertion or removal of segments.
  if (I < 1 || I > FPointCount || static_cast<std::size_t>(I) > FSegments.size()) return nullptr;
  return &FSegments[static_cast<std::size_t>(I) - 1];
}

const TPlSegment* TPolyline::Segment(std::int32_t I) const {
  if (I < 1 || I > FPointCount || static_cast<std::size_t>(I) > FSegments.size()) return nullptr;
  return &FSegments[static_cast<std::size_t>(I) - 1];
}

std::int32_t TPolyline::DrawnSegmentCount() const {
  // An empty open polyline gives -1 here, which the next line raises to 0.
  const std::int32_t N = FClosed ? FPointCount : FPointCount - 1;
  return std::max(0, std::min<std::int32_t>(N, static_cast<std::int32_t>(FSegments.size())));
}

void TPolyline::SetPenPattern(const TPattern* Pattern) {
  // The clone is complete before the old pattern is released, so this polyline's own pattern may
  // be passed in.
  FPenPattern = Pattern ? Pattern->Clone() : nullptr;
}

void TPolyline::SetSegmentKind(std::int32_t I, std::uint8_t Kind) {
  TPlSegment* S = Segment(I);
  if (!S) return;
  const std::int32_t J = KnotAfter(I);
  const TDoublePoint Ki = ReadPoint(I);
  const TDoublePoint Kj = ReadPoint(J);
  S->FKind = Kind;
  if (Kind == TPlSegment::skCurve) {
    TDoublePoint Before, After;
    const TPlSegment* Prev = Segment(KnotBefore(I));
    // Next to another curve the handle mirrors that curve's handle, so the two join without a
    // kink. Otherwise it comes from the tangent through the neighbouring knots. The test against S
    // covers a polyline with one knot, where the segment is its own neighbour.
    if (Prev && Prev != S && Prev->FKind == TPlSegment::skCurve) {
      S->FControl1 = Opposite(Prev->FControl2, Ki);
    } else {
      TangentControlPoints(ReadPoint(KnotBefore(I)), Ki, Kj, Before, After, false);
      S->FControl1 = After;
    }
    const TPlSegment* Next = Segment(J);
    if (Next && Next != S && Next->FKind == TPlSegment::skCurve) {
      S->FControl2 = Opposite(Next->FControl1, Kj);
    } else {
      TangentControlPoints(Ki, Kj, ReadPoint(KnotAfter(J)), Before, After, false);
      S->FControl2 = Before;
    }
    // Where no finite handle comes out, it collapses onto its knot.
    if (!FinitePoint(S->FControl1)) S->FControl1 = Ki;
    if (!FinitePoint(S->FControl2)) S->FControl2 = Kj;
  } else if (Kind == TPlSegment::skArc) {
    // An arc between coincident knots has no centre: the segment stays straight.
    if (SamePoint(Ki, Kj)) {
      S->FKind = TPlSegment::skLinear;
      return;
    }
    const double A1 = PointAngle(ReadPoint(KnotBefore(I)), Ki);
    const double A2 = PointAngle(Kj, ReadPoint(KnotAfter(J)));
    TDoublePoint C;
    ArcCenterFromChord(Ki, Kj, C, A1 - A2);
    if (!FinitePoint(C)) {
      S->FKind = TPlSegment::skLinear;
      return;
    }
    S->FControl1 = C;
    S->FControl2 = C;
    // The arc runs the short way round, tangent to the legs: clockwise (inverted)
    // when its centre lies to the right of the chord. A centre on the chord (a
    // half circle) keeps the direction the segment had.
    const double Cross = (Kj.x - Ki.x) * (C.y - Ki.y) - (Kj.y - Ki.y) * (C.x - Ki.x);
    // Dividing Cross by this gives the sine of the angle between the chord and the line to the
    // centre, so the tolerance does not depend on drawing size. For a chord from (0, 0) to (10, 0)
    // and a centre at (5, -5), Cross is -50 and the arc is inverted.
    const double Scale = PointDistance(Ki, Kj, true) * PointDistance(Ki, C, true);
    if (std::fabs(Cross) > 1e-9 * Scale) S->FInverted = Cross < 0 ? 1 : 0;
  }
}

std::uint8_t TPolyline::GetSegmentKind(std::int32_t I) const {
  const TPlSegment* S = Segment(I);
  return S ? S->FKind : std::uint8_t{TPlSegment::skLinear};
}

void TPolyline::CurveAll() {
  // In ascending order each later segment finds its predecessor already curved and mirrors its
  // handle; the last one also matches segment 1. The closing segment is included even when the
  // polyline is open.
  for (std::int32_t i = 1; i <= FPointCount; ++i) SetSegmentKind(i, TPlSegment::skCurve);
}

void TPolyline::LineAll() {
  for (std::int32_t i = 1; i <= FPointCount; ++i) SetSegmentKind(i, TPlSegment::skLinear);
}

void TPolyline::GetKnotHandles(std::int32_t I, TDoublePoint& Before, TDoublePoint& After) const {
  // Before and After keep the caller's values where the segment does not exist.
  if (const TPlSegment* Prev = Segment(KnotBefore(I))) Before = Prev->FControl2;
  if (const TPlSegment* S = Segment(I)) After = S->FControl1;
}

void TPolyline::SetKnotHandles(std::int32_t I, const TDoublePoint& Before, const TDoublePoint& After) {
  if (TPlSegment* Prev = Segment(KnotBefore(I))) Prev->FControl2 = Before;
  if (TPlSegment* S = Segment(I)) S->FControl1 = After;
}

void TPolyline::SetSegmentControls(std::int32_t I, const TDoublePoint& C1, const TDoublePoint& C2) {
  if (TPlSegment* S = Segment(I)) {
    S->FControl1 = C1;
    S->FControl2 = C2;
  }
}

void TPolyline::MoveKnotHandles(std::int32_t I, double DX, double DY) {
  // The handle at the knot's end of segment K (its second control point for
  // the segment before the knot, its first for the segment after it); an arc
  // is laid out again through the moved knot.
  const auto MoveHandle = [&](std::int32_t K, TDoublePoint TPlSegment::*Control) {
    TPlSegment* S = Segment(K);
    if (!S) return;
    if (S->FKind == TPlSegment::skCurve) {
      (S->*Control).x += DX;
      (S->*Control).y += DY;
    } else if (S->FKind == TPlSegment::skArc) {
      // The centre is worked out from the stored knots, so the knot's new position must be written
      // before this method is called.
      SetSegmentKind(K, TPlSegment::skArc);
    }
  };
  MoveHandle(KnotBefore(I), &TPlSegment::FControl2);
  MoveHandle(I, &TPlSegment::FControl1);
}

void TPolyline::SetSmoothKnot(std::int32_t I) {
  TPlSegment* S = Segment(I);
  if (!S) return;
  S->FSmooth = 1;
  // The handle after the knot stays and the one before it follows: with the knot at (10, 0) and
  // the later handle at (13, 2), the earlier one goes to (7, -2).
  if (TPlSegment* Prev = Segment(KnotBefore(I))) Prev->FControl2 = Opposite(S->FControl1, ReadPoint(I));
}

void TPolyline::SetBrokenKnot(std::int32_t I) {
  if (TPlSegment* S = Segment(I)) S->FSmooth = 0;
}

bool TPolyline::IsSmoothKnot(std::int32_t I) const {
  const TPlSegment* S = Segment(I);
  return S && S->FSmooth != 0;
}

void TPolyline::InvertArc(std::int32_t I) {
  // The centre stays, so the arc takes the other way round the same circle.
  if (TPlSegment* S = Segment(I)) S->FInverted = S->FInverted ? 0 : 1;
}

void TPolyline::InsertKnot(std::int32_t I) {
  if (!Segment(I)) return;
  SyncSegments();
  const std::int32_t J = KnotAfter(I);
  // For the last knot J is knot 1, so the new knot falls in the middle of the closing segment.
  const TDoublePoint Cur = MidPoint(ReadPoint(I), ReadPoint(J));
  InsertKnotAt(I, Cur, MidPoint(GetRefPoint(I), GetRefPoint(J)));
}

void TPolyline::InsertPointAfter(std::int32_t I, const TDoublePoint& P) {
  if (!Segment(I)) return;
  SyncSegments();
  InsertKnotAt(I, P, P);
}

void TPolyline::InsertKnotAt(std::int32_t I, const TDoublePoint& Point, const TDoublePoint& RefPoint) {
  // The kind is read before the insertions shift the list. The count must be raised before the two
  // SetSegmentKind calls, because they find neighbours through it. Inserting after knot 2 of 3
  // makes the new knot 3 and the old knot 3 becomes 4. Both parts are laid out again, so handles
  // set by hand on a split curve are replaced.
  const std::uint8_t K = FSegments[static_cast<std::size_t>(I) - 1].FKind;
  FPoints.insert(FPoints.begin() + I, Point);
  FRefPoints.insert(FRefPoints.begin() + I, RefPoint);
  ++FPointCount;
  FSegments.insert(FSegments.begin() + I, TPlSegment(FPointCount));
  SetSegmentKind(I, K);
  SetSegmentKind(I + 1, K);
}

void TPolyline::DeleteKnot(std::int32_t I) {
  // Two knots are the least that remain; a shorter chain is left unchanged.
  if (I < 1 || FPointCount < 3 || !Segment(I)) return;
  SyncSegments();
  FPoints.erase(FPoints.begin() + (I - 1));
  FRefPoints.erase(FRefPoints.begin() + (I - 1));
  FSegments.erase(FSegments.begin() + (I - 1));
  --FPointCount;
}

void TPolyline::DivideSegment(std::int32_t I, std::int32_t N) {
  if (!Segment(I) || N < 2) return;
  const TDoublePoint Near = ReadPoint(I);
  const TDoublePoint Far = ReadPoint(KnotAfter(I));
  const double L = PointDistance(Near, Far, true);
  for (std::int32_t c = 1; c <= N - 1; ++c) {
    TDoublePoint P;
    // Points are measured from the far end because each goes in directly after knot I, ahead of
    // those inserted earlier. With L = 12 and N = 3 they lie 4 and then 8 from the far end, which
    // leaves the knots in order along the segment.
    PointAtDistance(Far, Near, true, P, c * L / N);
    InsertPointAfter(I, P);
  }
}

void TPolyline::RoundCorner(std::int32_t I, double D) {
  // Written as a negated comparison so that a NaN distance is refused too.
  if (!(D > 0.0) || !std::isfinite(D) || FPointCount <= 2 || !Segment(I)) return;
  const TDoublePoint K = ReadPoint(I);
  TDoublePoint A, B;
  PointAtDistance(K, ReadPoint(KnotAfter(I)), true, A, D);
  PointAtDistance(K, ReadPoint(KnotBefore(I)), true, B, D);
  InsertPointAfter(I, A);
  WritePoint(I, B);
  SetSegmentKind(I, TPlSegment::skArc);
}

// ---------------------------------------------------------------------------
// Copies

std::unique_ptr<TFigure> TPolyline::MakeEditCopy() {
  SyncSegments();
  auto Copy = TPolyline::Create(CopyPoints(), 1, 1, clLime, 0, 0, 0, FClosed != 0, nullptr, 0, nullptr);
  // Create makes linear segments only, so they are replaced by copies that carry the kinds,
  // handles and flags.
  Copy->FSegments.clear();
  for (const TPlSegment& S : FSegments) Copy->FSegments.push_back(S.Clone());
  Copy->FActiveIndex = FActiveIndex;
  Copy->FCenter = FCenter;
  return Copy;
}

std::unique_ptr<TFigure> TPolyline::CloneFigure() {
  SyncSegments();
  auto Copy = TPolyline::Create(CopyPoints(), FPenWidth, FPenStyle, FPenColor, FBrushStyle, FBrushColor, FRowStyle,
                                FClosed != 0, FLayer, FPermanent, FDrawing);
  Copy->FAngle2 = FAngle2;
  // Create set the reference points equal to the current points; this restores the figure's own.
  for (std::int32_t i = 1; i <= FPointCount; ++i) Copy->SetRefPoint(i, GetRefPoint(i));
  Copy->FSegments.clear();
  for (const TPlSegment& S : FSegments) Copy->FSegments.push_back(S.Clone());
  Copy->FAngle = FAngle;
  Copy->FCenter.x = FCenter.x;
  Copy->FCenter.y = FCenter.y;
  Copy->SetPenPattern(FPenPattern.get());
  return Copy;
}

// ---------------------------------------------------------------------------
// Drawing a new polyline with the mouse

void TPolyline::RubberBandMove(std::int32_t Step, double X, double Y) {
  const TDoublePoint K1 = ReadPoint(1);
  if (FPointCount > 2 && std::fabs(X - K1.x) < kRubberSnap && std::fabs(Y - K1.y) < kRubberSnap) {
    X = K1.x;
    Y = K1.y;
  }
  // Step + 1 is the point following the pointer, so a negative step has no point to move.
  if (Step < 0) return;
  WritePoint(Step + 1, DoublePoint(X, Y));
}

bool TPolyline::RubberBandClick(std::int32_t Step, double X, double Y) {
  const TDoublePoint K1 = ReadPoint(1);
  if (FPointCount > 2 && std::fabs(X - K1.x) < kRubberSnap && std::fabs(Y - K1.y) < kRubberSnap) {
    X = K1.x;
    Y = K1.y;
  }
  if (Step <= 1) return false;
  // The clicked position is fixed as point Step, and a new last point starts from the same place
  // to follow the pointer.
  ++FPointCount;
  WritePoint(Step, DoublePoint(X, Y));
  WritePoint(Step + 1, DoublePoint(X, Y));
  // Exact comparison works because snapping copied knot 1's coordinates. Step must be above 2, so
  // a click on knot 1 at step 2 does not close the band.
  if (X == K1.x && Y == K1.y && Step > 2) {
    SetClosed(true);
    return true;
  }
  return false;
}

void TPolyline::AddRubberBandPoint(std::int32_t& Step) {
  const TDoublePoint L = ReadPoint(FPointCount);
  const TDoublePoint Q = ReadPoint(FPointCount - 1);
  if (ValuesClose(L.x - Q.x, L.y - Q.y)) return;
  ++FPointCount;
  ++Step;
  WritePoint(FPointCount, L);
}

bool TPolyline::RubberBandKey(std::int32_t& Step, std::uint16_t& Key, bool& Finished, TShiftState Shift) {
  const TDoublePoint L0 = ReadPoint(FPointCount);
  const TDoublePoint Q0 = ReadPoint(FPointCount - 1);
  // True when the last leg runs more across than up or down; equal differences count as not
  // horizontal.
  const bool H = std::fabs(L0.x - Q0.x) > std::fabs(L0.y - Q0.y);
  auto NudgeLast = [&](double DX, double DY) {
    // Read afresh on each call, because AddRubberBandPoint may just have made a different point
    // the last one.
    TDoublePoint L = ReadPoint(FPointCount);
    L.x += DX;
    L.y += DY;
    WritePoint(FPointCount, L);
  };
  switch (Key) {
    case 27:
      Finished = false;
      return false;
    case 37:
    case 39:
      // A nudge along the leg's main direction stretches it; a nudge across it first starts a new
      // point, so the band turns a corner instead of slanting.
      if (!H) AddRubberBandPoint(Step);
      NudgeLast(Key == 37 ? -1.0 : 1.0, 0.0);
      return true;
    case 38:
    case 40:
      if (H) AddRubberBandPoint(Step);
      NudgeLast(0.0, Key == 38 ? -1.0 : 1.0);
      return true;
    case 13: {
      AddRubberBandPoint(Step);
      if ((Shift & ssCtrl) && FPointCount > 3) {
        const TDoublePoint K1 = ReadPoint(1);
        // With Ctrl the path is led back to knot 1, and the point before it is aligned with knot 1
        // in x or y, whichever is nearer, so the final leg is exactly vertical or horizontal.
        WritePoint(FPointCount - 1, K1);
        const TDoublePoint R = ReadPoint(FPointCount - 1);
        TDoublePoint S = ReadPoint(FPointCount - 2);
        if (std::fabs(R.x - S.x) > std::fabs(R.y - S.y))
          S.y = K1.y;
        else
          S.x = K1.x;
        WritePoint(FPointCount - 2, S);
      }
      // Pads the count for the two points CreateFromRubberBand drops. A band of 3 grows to 4 when
      // AddRubberBandPoint copies its last point, then to 5 here, and the figure gets all 3
      // points.
      ++FPointCount;
      Finished = true;
      return true;
    }
    default: return false;
  }
}

}  // namespace orv

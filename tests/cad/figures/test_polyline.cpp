// Polyline figure: rubber-band drawing, knot editing, the record with its
// segment blob (current and older forms), drawing probes and geometry.
#include "cad/figures/polyline.h"

#include "cad/render/canvas.h"
#include "cad/render/engine.h"
#include "cad/figures/drawing_services.h"
#include "cad/figures/layer.h"
#include "foundation/geom/curves.h"
#include "foundation/geom/geometry.h"
#include "foundation/records/tagged.h"
#include "tests/cad/figures/installed_figures.h"
#include "view_drawing.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace orv {
namespace {

using FakeDrawing = test::TViewDrawing;

// Built during static initialisation, before any test runs, so the figure class is in place when
// records are read back by class name.
const test::TInstalledFigures<TPolyline> kInstalled;

std::unique_ptr<TPolyline> Make(const TDoublePointArr& Pts, bool Closed, IDrawingServices* D = nullptr,
                                std::int32_t BrushStyle = 1, TColor Brush = clWhite) {
  // Without D the figure has neither layer nor drawing, which is enough for geometry and records;
  // tests that draw must pass one. Brush style 1 leaves the figure unfilled, 0 fills it.
  return TPolyline::Create(Pts, 1, 0, clBlack, BrushStyle, Brush, 0, Closed, D ? D->LayerAt(0) : nullptr, 1, D);
}

// A closed figure does not repeat knot 1 at the end: a closed triangle gives three points.
TDoublePointArr Knots(const TFigure& F) { return F.CopyPoints(); }

void ExpectPoint(const TDoublePoint& P, double X, double Y, double Tol = 1e-9) {
  EXPECT_NEAR(P.x, X, Tol);
  EXPECT_NEAR(P.y, Y, Tol);
}

// ---------------------------------------------------------------------------
// Construction

TEST(Polyline, EveryKnotHasALinearSegment) {
  auto P = Make({DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(10, 10)}, false);
  EXPECT_EQ(P->FPointCount, 3);
  // Segment i starts at knot i, so an open polyline also stores one for its last knot. That one is
  // not drawn until the figure is closed: 3 knots draw 2 segments open and 3 closed.
  ASSERT_EQ(P->FSegments.size(), 3u);
  for (const TPlSegment& S : P->FSegments) {
    EXPECT_EQ(S.FKind, TPlSegment::skLinear);
    EXPECT_EQ(S.FSmooth, 1);
  }
  EXPECT_EQ(P->DrawnSegmentCount(), 2);
  P->SetClosed(true);
  EXPECT_EQ(P->DrawnSegmentCount(), 3);
  EXPECT_EQ(P->GetTypeName(), "Polyline");
}

TEST(Polyline, BezierToPolylineOfAClosedPath) {
  T2DPointArray A;
  CircularArcToBezier(A, 0, 0, 10, 0, 2 * std::numbers::pi);
  const TDoublePointArr Path = ToDoublePointArr(A);
  // A full circle is four cubic pieces: one start point and three more points for each, 1 + 4 * 3
  // = 13.
  ASSERT_EQ(Path.size(), 13u);
  auto P = TPolyline::BezierToPolyline(Path, 1, 0, clBlack, 1, 0, 0, true, nullptr, 1, nullptr);
  // The path's last point falls on its first, so a closed figure takes four knots from it, not
  // five.
  ASSERT_EQ(P->FPointCount, 4);
  EXPECT_TRUE(P->FClosed);
  for (std::int32_t i = 1; i <= 4; ++i) {
    const TPlSegment* S = P->Segment(i);
    ASSERT_TRUE(S);
    EXPECT_EQ(S->FKind, TPlSegment::skCurve);
    // Knots count from 1 and path points from 0: knot i is Path[3 * (i - 1)] and its two controls
    // follow it. For knot 2 these are Path[4] and Path[5].
    ExpectPoint(S->FControl1, Path[3 * (i - 1) + 1].x, Path[3 * (i - 1) + 1].y);
    ExpectPoint(S->FControl2, Path[3 * (i - 1) + 2].x, Path[3 * (i - 1) + 2].y);
  }
}

// ---------------------------------------------------------------------------
// Rubber band

struct BandStep {
  // Move and Click use X and Y; Key uses Code and Shift.
  enum Kind { Move, Click, Key } What;
  double X = 0, Y = 0;
  std::uint16_t Code = 0;
  TShiftState Shift = 0;
};

// Runs the editor's side of the protocol; answers the figure made (or none).
std::unique_ptr<TFigure> RunBand(const TDoublePoint& First, const std::vector<BandStep>& Steps, bool* Closed) {
  auto Band = TPolyline::Class().CreateRubberBand(First.x, First.y);
  // Creating the band already stands for the first click, so the count starts at 1.
  std::int32_t Step = 1;
  bool Done = false;
  for (const BandStep& S : Steps) {
    if (S.What == BandStep::Move) {
      Band->RubberBandMove(Step, S.X, S.Y);
    } else if (S.What == BandStep::Click) {
      // Raised before the call, so the second click of the script arrives as step 2; moves and
      // keys report the current step unchanged.
      ++Step;
      Done = Band->RubberBandClick(Step, S.X, S.Y);
    } else {
      std::uint16_t Key = S.Code;
      bool Finished = false;
      // The key handler reports the end of the drawing through Finished, whereas a click reports
      // it by its return value.
      Band->RubberBandKey(Step, Key, Finished, S.Shift);
      Done = Finished;
    }
    // Steps left in the script after the finishing one are not played.
    if (Done) break;
  }
  // Read from the band itself and set even when no figure comes out, so a script can check it
  // either way.
  if (Closed) *Closed = static_cast<TPolyline&>(*Band).FClosed;
  // A script that never finishes gives null, the same answer as for a figure that could not be
  // made.
  if (!Done) return nullptr;
  return TPolyline::Class().CreateFromRubberBand(nullptr, nullptr, *Band);
}

TEST(Polyline, RubberBandScripts) {
  const TDoublePoint A = DoublePoint(0, 0), B = DoublePoint(20, 0), C = DoublePoint(20, 20), D = DoublePoint(0, 30);
  using S = BandStep;
  {
    // A, B, C, then a click near A closes the figure.
    bool Closed = false;
    auto F = RunBand(A, {{S::Move, 20, 0}, {S::Click, 20, 0}, {S::Move, 20, 20}, {S::Click, 20, 20},
                         {S::Move, 1, 1}, {S::Click, 1.5, -2}},
                     &Closed);
    ASSERT_TRUE(F);
    auto& P = static_cast<TPolyline&>(*F);
    EXPECT_TRUE(P.FClosed);
    const TDoublePointArr K = Knots(P);
    // The closing click at (1.5, -2) lies 2.5 units from A. It closes the figure on knot 1 and
    // adds no knot of its own.
    ASSERT_EQ(K.size(), 3u);
    ExpectPoint(K[0], A.x, A.y);
    ExpectPoint(K[1], B.x, B.y);
    ExpectPoint(K[2], C.x, C.y);
    EXPECT_EQ(P.FPermanent, 1);
  }
  {
    // A, B, C, move to D, Enter: open A, B, C, D.
    auto F = RunBand(A, {{S::Click, 20, 0}, {S::Click, 20, 20}, {S::Move, 0, 30}, {S::Key, 0, 0, 13}}, nullptr);
    ASSERT_TRUE(F);
    auto& P = static_cast<TPolyline&>(*F);
    EXPECT_FALSE(P.FClosed);
    const TDoublePointArr K = Knots(P);
    // D was never clicked: Enter (code 13) takes the point last moved to as the final knot.
    ASSERT_EQ(K.size(), 4u);
    ExpectPoint(K[3], D.x, D.y);
    ExpectPoint(K[2], C.x, C.y);
  }
  {
    // A single click and Enter without moving: too few points, no figure.
    auto F = RunBand(A, {{S::Key, 0, 0, 13}}, nullptr);
    EXPECT_FALSE(F);
  }
  {
    // Enter right after a click does not duplicate the knot.
    auto F = RunBand(A, {{S::Click, 20, 0}, {S::Click, 20, 20}, {S::Key, 0, 0, 13}}, nullptr);
    ASSERT_TRUE(F);
    // After a click the loose end still lies on the knot just set, so taking it as a knot again
    // would give four points with the last two equal.
    EXPECT_EQ(F->FPointCount, 3);
  }
  {
    // An arrow key after a vertical move fixes the corner and nudges a new
    // horizontal leg by one unit.
    auto F = RunBand(A, {{S::Click, 20, 0}, {S::Move, 20, 15}, {S::Key, 0, 0, 39}, {S::Key, 0, 0, 13}}, nullptr);
    ASSERT_TRUE(F);
    const TDoublePointArr K = Knots(*F);
    // Code 39 is the right arrow. It fixes (20, 15) as knot 3 and starts a leg to (21, 15), which
    // Enter then keeps as knot 4.
    ASSERT_EQ(K.size(), 4u);
    ExpectPoint(K[2], 20, 15);
    ExpectPoint(K[3], 21, 15);
  }
  {
    // Ctrl+Enter ends on knot 1 with a horizontal or vertical last leg.
    auto F = RunBand(A, {{S::Click, 20, 0}, {S::Click, 20, 20}, {S::Move, 1, 18}, {S::Key, 0, 0, 13, ssCtrl}},
                     nullptr);
    ASSERT_TRUE(F);
    const TDoublePointArr K = Knots(*F);
    // The loose end at (1, 18) lands on knot 1 as a fourth knot. The third knot is (0, 20) and not
    // the clicked (20, 20), which makes the last leg vertical along x = 0.
    ASSERT_EQ(K.size(), 4u);
    ExpectPoint(K[2], 0, 20);
    ExpectPoint(K[3], 0, 0);
  }
  {
    // No snap to knot 1 while the band has only two points.
    auto Band = TPolyline::Class().CreateRubberBand(0, 0);
    // This is nearer to knot 1 than the click that closed the figure in the first script, yet the
    // point must stay where it was moved. Snapping here would collapse the band to a single point.
    Band->RubberBandMove(1, 1, 1);
    ExpectPoint(Band->ReadPoint(2), 1, 1);
  }
}

// ---------------------------------------------------------------------------
// Knot editing

TEST(Polyline, EditingTable) {
  {
    auto P = Make({DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(10, 10)}, false);
    P->InsertKnot(3);  // the last knot of an open polyline wraps to knot 1
    ASSERT_EQ(P->FPointCount, 4);
    // The new knot halves the way from knot 3 at (10, 10) back to knot 1 at (0, 0), and is
    // appended as knot 4 with a segment of its own.
    ExpectPoint(P->ReadPoint(4), 5, 5);
    ExpectPoint(P->GetRefPoint(4), 5, 5);
    EXPECT_EQ(P->FSegments.size(), 4u);
    // Knots count from 1, so 0 names none and the call must change nothing.
    P->InsertKnot(0);
    EXPECT_EQ(P->FPointCount, 4);
  }
  {
    auto P = Make({DoublePoint(0, 0), DoublePoint(9, 0), DoublePoint(9, 5)}, false);
    // Three equal parts of a side 9 long put new knots at x = 3 and x = 6; the old knot 2 becomes
    // knot 4.
    P->DivideSegment(1, 3);
    ASSERT_EQ(P->FPointCount, 5);
    ExpectPoint(P->ReadPoint(2), 3, 0);
    ExpectPoint(P->ReadPoint(3), 6, 0);
    ExpectPoint(P->ReadPoint(4), 9, 0);
  }
  {
    auto P = Make({DoublePoint(0, 0), DoublePoint(10, 0)}, false);
    P->DeleteKnot(1);
    EXPECT_EQ(P->FPointCount, 2);  // at least two knots stay
    auto Q = Make({DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(20, 0)}, false);
    Q->SetSegmentKind(1, TPlSegment::skCurve);
    Q->SetSegmentKind(2, TPlSegment::skArc);
    // A segment goes with the knot it starts from. Deleting knot 2 removes the arc, the curve of
    // knot 1 now ends at (20, 0), and the linear segment of the old knot 3 moves down to index 2.
    Q->DeleteKnot(2);
    EXPECT_EQ(Q->FPointCount, 2);
    EXPECT_EQ(Q->FSegments.size(), 2u);
    ExpectPoint(Q->ReadPoint(2), 20, 0);
    EXPECT_EQ(Q->GetSegmentKind(1), TPlSegment::skCurve);  // neighbours keep their segments
    EXPECT_EQ(Q->GetSegmentKind(2), TPlSegment::skLinear);  // the deleted knot's arc went with it
  }
}

// The corner's arc is tangent to both legs and sweeps a quarter turn, for a
// left and a right turn alike.
TEST(Polyline, RoundCornerMakesAQuarterArc) {
  struct Case {
    TDoublePoint Third, Centre;
  } Cases[] = {{DoublePoint(10, 10), DoublePoint(5, 5)}, {DoublePoint(10, -10), DoublePoint(5, -5)}};
  for (const Case& C : Cases) {
    auto P = Make({DoublePoint(0, 0), DoublePoint(10, 0), C.Third}, false);
    // For a right angle the arc touches each leg 5 units from the corner: (5, 0) on the first and
    // (10, 5) or (10, -5) on the second. The corner knot gives way to these two, so 3 knots become
    // 4.
    P->RoundCorner(2, 5.0);
    ASSERT_EQ(P->FPointCount, 4);
    ExpectPoint(P->ReadPoint(2), 5, 0);
    ExpectPoint(P->ReadPoint(3), 10, C.Centre.y);
    ASSERT_EQ(P->GetSegmentKind(2), TPlSegment::skArc);
    // For an arc segment FControl1 holds the centre, not a Bezier handle.
    ExpectPoint(P->Segment(2)->FControl1, C.Centre.x, C.Centre.y, 1e-6);
    TDoublePointArr Path;
    P->BuildBezierPath(Path);
    // line (4 points), quarter arc (3 more), line (3 more)
    ASSERT_EQ(Path.size(), 10u);
    // Each piece shares its start with the end of the one before, so index 3 is where the arc
    // starts and index 6 where it ends.
    ExpectPoint(Path[3], 5, 0, 1e-6);
    ExpectPoint(Path[6], 10, C.Centre.y, 1e-6);
    for (int k = 3; k <= 6; k += 3) EXPECT_NEAR(PointDistance(Path[k], C.Centre, true), 5.0, 1e-6);
    double MaxX, MaxY, MinX, MinY;
    P->GetBounds(MaxX, MaxY, MinX, MinY);
    EXPECT_NEAR(MaxX, 10, 1e-6);  // a 270-degree arc would reach x = 10 + ...
    EXPECT_NEAR(MinX, 0, 1e-6);
  }
  auto Q = Make({DoublePoint(0, 0), DoublePoint(10, 0)}, false);
  // Knot 1 of an open polyline has only one leg, so there is no corner to round.
  Q->RoundCorner(1, 5.0);
  EXPECT_EQ(Q->FPointCount, 2);
}

TEST(Polyline, ArcBetweenCoincidentKnotsStaysStraight) {
  // Knots 2 and 3 are equal, so segment 2 has a chord of length zero, from which no arc can be
  // derived; the request leaves it linear.
  auto P = Make({DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(10, 0), DoublePoint(20, 5)}, false);
  P->SetSegmentKind(2, TPlSegment::skArc);
  EXPECT_EQ(P->GetSegmentKind(2), TPlSegment::skLinear);
  // The next segment has a real chord and starts at the doubled knot. Its arc must still give
  // finite points.
  P->SetSegmentKind(3, TPlSegment::skArc);
  TDoublePointArr Path;
  P->BuildBezierPath(Path);
  for (const TDoublePoint& Q : Path) EXPECT_TRUE(std::isfinite(Q.x) && std::isfinite(Q.y));
  double MaxX, MaxY, MinX, MinY;
  P->GetBounds(MaxX, MaxY, MinX, MinY);
  // One infinite or NaN bound makes the whole sum non-finite, so a single test covers all four.
  EXPECT_TRUE(std::isfinite(MaxX + MaxY + MinX + MinY));
}

TEST(Polyline, CurveKindMakesOppositeHandles) {
  auto P = Make({DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(20, 10), DoublePoint(30, 0)}, false);
  P->CurveAll();
  TDoublePoint Before, After;
  P->GetKnotHandles(2, Before, After);
  const TDoublePoint K = P->ReadPoint(2);
  // Handles that add up to twice the knot lie at equal distances on opposite sides of it, which
  // keeps the curve smooth there.
  EXPECT_NEAR(Before.x + After.x, 2 * K.x, 1e-9);
  EXPECT_NEAR(Before.y + After.y, 2 * K.y, 1e-9);
  // A knot grip drag carries both handles of the knot along.
  auto Copy = P->MakeEditCopy();
  // The drag takes knot 2 from (10, 0) to (12, 3). The edit copy is made before it and holds the
  // figure as it was, and both handles must move by the same (2, 3).
  TModPoint Grip(P.get(), gkKnot, 1, clBlue, 2.0, 10, 0, 2, 0);
  P->GripDragDone(nullptr, &Grip, Copy.get(), 12, 3, 0);
  TDoublePoint B2, A2;
  P->GetKnotHandles(2, B2, A2);
  ExpectPoint(B2, Before.x + 2, Before.y + 3);
  ExpectPoint(A2, After.x + 2, After.y + 3);
}

TEST(Polyline, CentreGripOfAHalfCircleStaysOnTheBisector) {
  auto P = Make({DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(20, 0)}, false);
  P->SetSegmentKind(1, TPlSegment::skArc);  // straight legs: a half circle about the chord's middle
  ExpectPoint(P->Segment(1)->FControl1, 5, 0, 1e-9);
  TModPoint Grip(P.get(), gkArcCentre, 0, clGreen, 2.0, 5, 0, 1, 0);
  P->GripDragDone(nullptr, &Grip, nullptr, 7, 4, 0);
  // The centre must stay equally far from the fixed knots (0, 0) and (10, 0), so it can only move
  // along x = 5. Of the drag to (7, 4) only the height is kept.
  ExpectPoint(P->Segment(1)->FControl1, 5, 4, 1e-9);
  ExpectPoint(P->ReadPoint(1), 0, 0);
  ExpectPoint(P->ReadPoint(2), 10, 0);
}

// ---------------------------------------------------------------------------
// Record

ByteBuffer Record(TFigure& F) {
  // The complete record as bytes. Comparing two of these checks everything the figure stores, with
  // no list of fields to keep up to date.
  TMemoryStream S;
  F.WriteRecord(S);
  return S.TakeBytes();
}

std::unique_ptr<TPolyline> ReadBack(const ByteBuffer& B) {
  auto F = ReadFigureRecord(ByteSpan(B), nullptr, 1, nullptr);
  auto* P = dynamic_cast<TPolyline*>(F.get());
  if (!P) return nullptr;
  // Ownership passes to the returned pointer. The release comes only after the cast has succeeded;
  // on a failed cast F still owns the figure and destroys it.
  F.release();
  return std::unique_ptr<TPolyline>(P);
}

// The class section after "BaseEnd": tag bytes as written.
std::vector<std::uint8_t> ClassTags(const ByteBuffer& B) {
  static const std::string kEnd = "BaseEnd";
  auto It = std::search(B.begin(), B.end(), kEnd.begin(), kEnd.end());
  std::vector<std::uint8_t> Tags;
  // Without the marker there is no class section, and the answer is an empty list.
  if (It == B.end()) return Tags;
  // Steps over the marker text and the one byte that follows it, so that reading starts exactly on
  // the first class tag.
  const std::size_t At = static_cast<std::size_t>(It - B.begin()) + kEnd.size() + 1;
  ReadTaggedRecord(ByteSpan(B).subspan(At), kFigureTagRanges,
                   [&](const TTaggedItem& I) { Tags.push_back(I.Tag); });
  return Tags;
}

TEST(Polyline, RecordRoundTripsWithSegmentsAndPattern) {
  auto P = Make({DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(20, 10), DoublePoint(30, 0)}, true, nullptr, 0,
                0x123456);
  P->FRowStyle = 3;
  // One curve and one arc, each with a non-default state (a broken knot, an inverted arc), so a
  // flag lost in the record would show.
  P->SetSegmentKind(1, TPlSegment::skCurve);
  P->SetBrokenKnot(1);
  P->SetSegmentKind(3, TPlSegment::skArc);
  P->InvertArc(3);
  const auto Patterns = MakeDefaultPatterns();
  P->SetPenPattern(Patterns[2].get());
  const ByteBuffer B1 = Record(*P);
  const std::vector<std::uint8_t> Tags = ClassTags(B1);
  // The order is checked as well as the set. Tag 151 carries the segments and 152 the pen pattern;
  // both are left out when there is nothing to store, as the all-linear figure below shows.
  EXPECT_EQ(Tags, (std::vector<std::uint8_t>{220, 221, 90, 91, 92, 20, 151, 152}));
  auto Q = ReadBack(B1);
  ASSERT_TRUE(Q);
  EXPECT_TRUE(Q->FClosed);
  EXPECT_EQ(Q->FBrushColor, 0x123456);
  EXPECT_EQ(Q->FBrushStyle, 0);
  EXPECT_EQ(Q->FRowStyle, 3);
  EXPECT_EQ(Q->GetSegmentKind(1), TPlSegment::skCurve);
  EXPECT_FALSE(Q->IsSmoothKnot(1));
  EXPECT_EQ(Q->GetSegmentKind(3), TPlSegment::skArc);
  EXPECT_EQ(Q->Segment(3)->FInverted, P->Segment(3)->FInverted);
  ASSERT_TRUE(Q->FPenPattern);
  EXPECT_EQ(Q->FPenPattern->Name, "Sinus");
  EXPECT_EQ(Record(*Q), B1);

  // The blob: one 38-byte curve entry and one 22-byte arc entry.
  TMemoryStream Blob;
  P->WriteSegmentBlob(Blob);
  // Both entries have a 4-byte index, a kind byte and one more byte at the end; between them a
  // curve holds four doubles (32 bytes) and an arc two (16). The two linear segments take no
  // space.
  EXPECT_EQ(Blob.Size(), 38u + 22u);

  // All linear and no pattern: neither 151 nor 152.
  auto L = Make({DoublePoint(0, 0), DoublePoint(10, 0)}, false);
  EXPECT_EQ(ClassTags(Record(*L)), (std::vector<std::uint8_t>{220, 221, 90, 91, 92, 20}));
}

TEST(Polyline, SegmentBlobIndexesOutsideTheKnotsAreIgnored) {
  auto P = Make({DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(20, 0)}, false);
  TMemoryStream B;
  // With three knots, 0, 99 and -4 name no segment. Their entries are complete, so the reader can
  // step over them and must still be in place for the entry of segment 2.
  for (std::int32_t Index : {0, 99, -4, 2}) {
    B.WriteI32(Index);
    B.WriteU8(2);
    B.WriteF64(15);
    B.WriteF64(5);
    B.WriteU8(1);
  }
  EXPECT_TRUE(P->ReadSegmentBlob(B.View()));
  EXPECT_EQ(P->GetSegmentKind(1), TPlSegment::skLinear);
  EXPECT_EQ(P->GetSegmentKind(2), TPlSegment::skArc);
  ExpectPoint(P->Segment(2)->FControl1, 15, 5);
  // A cut-off entry and an unknown kind stop the reading.
  TMemoryStream Cut;
  // A curve entry needs four doubles and a last byte, but only one double follows.
  Cut.WriteI32(1);
  Cut.WriteU8(1);
  Cut.WriteF64(1);
  EXPECT_FALSE(P->ReadSegmentBlob(Cut.View()));
  TMemoryStream Odd;
  Odd.WriteI32(1);
  // The kind decides how long an entry is, so after an unknown one the reader cannot find the next
  // entry and has to give up.
  Odd.WriteU8(7);
  EXPECT_FALSE(P->ReadSegmentBlob(Odd.View()));
}

// An older record: points in tenths (base tag 150), integer handles (base tag
// 151 with count 25), handle flags in class tag 150 and a tenth-unit blob.
TEST(Polyline, OlderFormsNormaliseAndThenRoundTrip) {
  TMemoryStream S;
  WriteStreamString(S, "TPolyline");
  WriteStreamString(S, "Polyline7");
  WriteTaggedInt32(24, S, 3);
  WriteTaggedInt32(25, S, 3);  // three handle pairs, one of them beyond the flags' needs
  {
    TMemoryStream Pts;
    // Three x, y pairs in tenths of a unit: (0, 0), (10, 0) and (20, 10).
    for (std::int32_t V : {0, 0, 100, 0, 200, 100}) Pts.WriteI32(V);
    WriteTaggedBlob(150, S, Pts.View());
  }
  {
    TMemoryStream H;
    for (std::int32_t V : {80, -10, 120, 10, 999, 999}) H.WriteI32(V);  // knot 2: before, after
    WriteTaggedBlob(151, S, H.View());
  }
  WriteTaggedString(180, S, "BaseEnd");
  WriteTaggedByte(92, S, 0);
  {
    // One byte for each knot, 1 where the knot has handles. Only knot 2 is marked, so the first
    // two handle points belong to it and the third stays unused.
    const std::uint8_t Flags[3] = {0, 1, 0};
    WriteTaggedBlob(150, S, Flags, 3);
  }
  const ByteBuffer Old = S.TakeBytes();
  auto P = ReadBack(Old);
  ASSERT_TRUE(P);
  ASSERT_EQ(P->FPointCount, 3);
  ExpectPoint(P->ReadPoint(3), 20, 10);
  ASSERT_EQ(P->GetSegmentKind(1), TPlSegment::skCurve);
  ExpectPoint(P->Segment(1)->FControl1, 0, 0);   // knot 1 has no handles
  // The segment from knot 1 to knot 2 takes the handle before its end knot: (80, -10) in tenths.
  ExpectPoint(P->Segment(1)->FControl2, 8, -1);  // knot 2's before-handle
  ASSERT_EQ(P->GetSegmentKind(2), TPlSegment::skCurve);
  ExpectPoint(P->Segment(2)->FControl1, 12, 1);
  // Knot 3 has no handles, so the control at that end falls on the knot itself.
  ExpectPoint(P->Segment(2)->FControl2, 20, 10);
  EXPECT_TRUE(P->IsSmoothKnot(2));
  // Neither knot 3 nor knot 1, where this segment would end, has handles, so it stays a straight
  // line.
  EXPECT_EQ(P->GetSegmentKind(3), TPlSegment::skLinear);

  // Writing uses the current form. The bytes differ from Old, but from here on reading and writing
  // must reproduce them exactly.
  const ByteBuffer Once = Record(*P);
  auto Q = ReadBack(Once);
  ASSERT_TRUE(Q);
  EXPECT_EQ(Record(*Q), Once);

  // A tenth-unit segment blob: 4-byte coordinates.
  TMemoryStream T;
  WriteStreamString(T, "TPolyline");
  WriteStreamString(T, "Polyline8");
  WriteTaggedInt32(24, T, 2);
  {
    TMemoryStream Pts;
    for (std::int32_t V : {0, 0, 100, 0}) Pts.WriteI32(V);
    WriteTaggedBlob(150, T, Pts.View());
  }
  WriteTaggedString(180, T, "BaseEnd");
  {
    TMemoryStream Blob;
    // An arc entry for segment 1 with its centre at (50, -30) in tenths. It takes 14 bytes,
    // against 22 in the current form.
    Blob.WriteI32(1);
    Blob.WriteU8(2);
    Blob.WriteI32(50);
    Blob.WriteI32(-30);
    Blob.WriteU8(0);
    WriteTaggedBlob(151, T, Blob.View());
  }
  auto R = ReadBack(T.TakeBytes());
  ASSERT_TRUE(R);
  ASSERT_EQ(R->GetSegmentKind(1), TPlSegment::skArc);
  ExpectPoint(R->Segment(1)->FControl1, 5, -3);
}

// Every cut-off and every byte set to 0xFF in a full record reads without a
// fault (the sanitizers watch), and what reads back writes again.
TEST(Polyline, DamagedRecordsReadSafely) {
  auto P = Make({DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(20, 10)}, true);
  P->SetSegmentKind(1, TPlSegment::skCurve);
  P->SetSegmentKind(2, TPlSegment::skArc);
  const auto Patterns = MakeDefaultPatterns();
  // With a curve, an arc and a pattern in one figure, the damage below also reaches the segment
  // blob and the nested pattern stream.
  P->SetPenPattern(Patterns[4].get());
  const ByteBuffer Good = Record(*P);
  for (std::size_t n = 0; n < Good.size(); ++n) {
    auto Q = ReadBack(ByteBuffer(Good.begin(), Good.begin() + static_cast<std::ptrdiff_t>(n)));
    // A cut record may give a figure or none, and both are accepted. Any figure that does come
    // back must be complete enough to be written.
    if (Q) Record(*Q);
  }
  for (std::size_t k = 0; k < Good.size(); ++k) {
    ByteBuffer B = Good;
    B[k] = 0xFF;
    auto Q = ReadBack(B);
    if (Q) {
      TDoublePointArr Path;
      // Segments read from damaged bytes also go through the path building, which relies on kinds,
      // knots and control points fitting together.
      Q->BuildBezierPath(Path);
      Record(*Q);
    }
  }
}

// ---------------------------------------------------------------------------
// Drawing and geometry on a view

TEST(Polyline, ClosedCurvedPolylineFillsWithSolidBrushOnly) {
  const QColor Red(255, 0, 0);
  for (std::int32_t BrushStyle : {0, 1}) {
    FakeDrawing D;
    auto P = Make({DoublePoint(30, 30), DoublePoint(70, 30), DoublePoint(70, 70), DoublePoint(30, 70)}, true, &D,
                  BrushStyle, clRed);
    P->CurveAll();
    P->DrawFigure(D.View, 0);
    // The view shows two pixels for each unit, so pixel (100, 100) is world (50, 50), the middle
    // of the figure and well away from its outline.
    EXPECT_EQ(D.At(100, 100) == Red, BrushStyle == 0) << BrushStyle;
    // Drawing builds the region for the solid brush only.
    EXPECT_EQ(P->FRegion.IsBuilt(), BrushStyle == 0);
  }
}

// A line pattern replaces the plain stroke: "Buttons" draws circles of radius
// 1.5 that reach 1.5 units above and below the line; a selected patterned
// polyline also shows its plain outline in red.
TEST(Polyline, PatternStrokeProbe) {
  FakeDrawing D;
  auto P = Make({DoublePoint(10, 50), DoublePoint(90, 50)}, false, &D);
  P->SetPenPattern(D.GetPattern(3));
  P->DrawFigure(D.View, 0);
  const QColor Black(0, 0, 0);
  // The line at world y = 50 falls on pixel row 100. Row 97, three pixels higher, is reached by
  // the circles but not by a plain stroke.
  int Above = 0, OnLine = 0;
  for (int x = 20; x < 180; ++x) {
    if (D.At(x, 97) == Black) ++Above;  // world y = 51.5: the circles' tops
    if (D.At(x, 100) == Black) ++OnLine;
  }
  EXPECT_GT(Above, 10);
  // The loop looks at 160 columns, and a continuous stroke would colour every one of them.
  EXPECT_LT(OnLine, 160);  // no continuous stroke along the line
  P->FSelected = 1;
  P->DrawExtras(D.View);
  EXPECT_EQ(D.At(100, 100), QColor(255, 0, 0));
}

TEST(Polyline, SnapsToChordsNotToCurves) {
  auto P = Make({DoublePoint(0, 0), DoublePoint(40, 0), DoublePoint(40, 40)}, false);
  // X and Y go in as the cursor position and come back as the snapped point: (20, 1) is within 4
  // units of the first chord and drops onto it.
  double X = 20, Y = 1;
  EXPECT_TRUE(P->FindSnapPoint(X, Y, 4.0));
  EXPECT_NEAR(Y, 0, 1e-9);
  X = 41;
  Y = 20;
  EXPECT_TRUE(P->FindSnapPoint(X, Y, 4.0));
  EXPECT_NEAR(X, 40, 1e-9);
  P->SetSegmentKind(2, TPlSegment::skCurve);
  P->SetSegmentControls(2, DoublePoint(60, 10), DoublePoint(60, 30));
  TDoublePoint Bulge;
  BezierPointAt(P->ReadPoint(2), P->Segment(2)->FControl1, P->Segment(2)->FControl2, P->ReadPoint(3), Bulge, 0.5);
  // At the middle of the curve x is (40 + 3 * 60 + 3 * 60 + 40) / 8 = 55, and y is (0 + 3 * 10 + 3
  // * 30 + 40) / 8 = 20.
  ExpectPoint(Bulge, 55, 20);
  X = Bulge.x;
  Y = Bulge.y;
  // The point lies on the curve itself but 15 units from the chord at x = 40, far outside the
  // reach of 4.
  EXPECT_FALSE(P->FindSnapPoint(X, Y, 4.0));
}

TEST(Polyline, FilledPolygonIsHitInsideUnfilledOnlyOnItsOutline) {
  const TDoublePointArr Square = {DoublePoint(20, 20), DoublePoint(60, 20), DoublePoint(60, 60), DoublePoint(20, 60)};
  {
    FakeDrawing D;
    auto P = Make(Square, true, &D, 0, clRed);
    P->DrawFigure(D.View, 0);
    EXPECT_TRUE(P->HitTest(40, 40));
    EXPECT_FALSE(P->HitTest(80, 80));
  }
  {
    FakeDrawing D;
    auto P = Make(Square, true, &D, 1, clRed);
    P->DrawFigure(D.View, 0);
    EXPECT_FALSE(P->HitTest(40, 40));
    EXPECT_TRUE(P->HitTest(60.5, 40));  // one pixel off side 2
    // A hit also records which segment was met. Side 2 runs from knot 2 at (60, 20) to knot 3 at
    // (60, 60).
    EXPECT_EQ(P->FActiveIndex, 2);
    EXPECT_TRUE(P->HitTest(20, 40));  // the closing side
    // The closing side starts at the last knot, so it carries that knot's number, 4.
    EXPECT_EQ(P->FActiveIndex, 4);
  }
}

TEST(Polyline, SplitClosedAndOpen) {
  const TDoublePointArr Square = {DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(10, 10), DoublePoint(0, 10)};
  {
    auto P = Make(Square, true);
    TFigureList Pieces;
    ASSERT_TRUE(P->SplitAt(DoublePoint(10, 4), Pieces));
    ASSERT_EQ(Pieces.size(), 1u);
    const TDoublePointArr K = Knots(*Pieces[0]);
    // Cutting a closed figure only opens it: the one piece starts and ends at the cut, which adds
    // two knots to the four. It runs on from the cut through knots 3, 4, 1 and 2.
    ASSERT_EQ(K.size(), 6u);
    ExpectPoint(K[0], 10, 4);
    ExpectPoint(K[1], 10, 10);
    ExpectPoint(K[4], 10, 0);
    ExpectPoint(K[5], 10, 4);
    EXPECT_FALSE(static_cast<TPolyline&>(*Pieces[0]).FClosed);
  }
  {
    auto P = Make(Square, false);
    TFigureList Pieces;
    ASSERT_TRUE(P->SplitAt(DoublePoint(4, 0), Pieces));
    // The order of the pieces is part of the contract: first the part after the cut, then the part
    // before it.
    ASSERT_EQ(Pieces.size(), 2u);
    EXPECT_EQ(Knots(*Pieces[0]).size(), 4u);  // the point to the end
    ExpectPoint(Knots(*Pieces[0])[0], 4, 0);
    EXPECT_EQ(Knots(*Pieces[1]).size(), 2u);  // knot 1 and the point
    ExpectPoint(Knots(*Pieces[1])[1], 4, 0);
  }
  {
    // A point on a knot lies on two segments: one set of pieces only.
    auto P = Make(Square, false);
    TFigureList Pieces;
    // The point is on segment 2 and only 0.5 from the end of segment 1. Splitting at both would
    // give four pieces.
    ASSERT_TRUE(P->SplitAt(DoublePoint(10, 0.5), Pieces));
    EXPECT_EQ(Pieces.size(), 2u);
  }
  {
    // An arc split in two keeps its centre and direction in both halves.
    auto P = Make({DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(10, 10)}, false);
    P->RoundCorner(2, 5.0);
    TFigureList Pieces;
    // The middle of the quarter arc about (5, 5), at -45 degrees, roughly (8.54, 1.46).
    const TDoublePoint OnArc = DoublePoint(5 + 5 * std::cos(-std::numbers::pi / 4), 5 + 5 * std::sin(-std::numbers::pi / 4));
    // The arc is segment 2, so the active index names another segment than the one under the
    // point; the split has to go by the point.
    P->FActiveIndex = 1;
    ASSERT_TRUE(P->SplitAt(OnArc, Pieces));
    ASSERT_EQ(Pieces.size(), 2u);
    auto& Tail = static_cast<TPolyline&>(*Pieces[0]);
    auto& Head = static_cast<TPolyline&>(*Pieces[1]);
    // The tail begins with its half of the arc. The head still has the straight leg first, so its
    // half is segment 2.
    EXPECT_EQ(Tail.GetSegmentKind(1), TPlSegment::skArc);
    EXPECT_EQ(Head.GetSegmentKind(2), TPlSegment::skArc);
    for (TPolyline* Piece : {&Tail, &Head}) {
      TDoublePointArr Path;
      Piece->BuildBezierPath(Path);
      for (const TDoublePoint& Q : Path) EXPECT_LE(Q.x, 10 + 1e-6);
    }
  }
}

TEST(Polyline, CutAlongASegment) {
  auto P = Make({DoublePoint(0, 0), DoublePoint(20, 0), DoublePoint(20, 20)}, false);
  P->SetSegmentKind(1, TPlSegment::skCurve);
  TFigureList Pieces;
  // The cutting line x = 10 crosses the curve from (0, 0) to (20, 0) but not the leg at x = 20, so
  // there is one cut and two pieces.
  ASSERT_TRUE(P->CutAtSegment(DoublePoint(10, -10), DoublePoint(10, 10), Pieces));
  EXPECT_EQ(Pieces.size(), 2u);
  // The flag must be back at 0 after the call, or it would outlast this one cut.
  EXPECT_EQ(P->FCutByLine, 0);
}

TEST(Polyline, TransformsCarryTheControlPoints) {
  {
    auto P = Make({DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(20, 0)}, false);
    // The middle of this line is (0, 0), where knot 1 lies; the middle of B is (20, 0), where knot
    // 3 lies.
    auto A = TLine::Create(1, -5, 0, 5, 0, 0, clBlack, 0, nullptr, 1, nullptr);
    auto B = TLine::Create(1, 15, 0, 25, 0, 0, clBlack, 0, nullptr, 1, nullptr);
    P->SetSegmentKind(1, TPlSegment::skCurve);
    const TDoublePoint C1 = P->Segment(1)->FControl1;
    P->SetStartJoin(A.get());
    P->SetEndJoin(B.get());
    P->MoveBy(3, 4);
    // Joined ends stay on the figures they are joined to. Only the free knot 2 and the control
    // points take the shift of (3, 4).
    ExpectPoint(P->ReadPoint(1), 0, 0);
    ExpectPoint(P->ReadPoint(3), 20, 0);
    ExpectPoint(P->ReadPoint(2), 13, 4);
    ExpectPoint(P->Segment(1)->FControl1, C1.x + 3, C1.y + 4);
    // Without joins the end knots are free again, so the next move carries knot 1 along as well.
    P->ClearJoins();
    P->MoveBy(1, 1);
    ExpectPoint(P->ReadPoint(1), 1, 1);
  }
  {
    auto P = Make({DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(10, 10)}, false);
    P->RoundCorner(2, 5.0);
    const std::uint8_t Inv = P->Segment(2)->FInverted;
    P->MirrorAbout(DoublePoint(0, 0), DoublePoint(0, 1));
    // A mirror image runs round its centre the other way. With the flag unchanged, the arc between
    // the mirrored knots would take the wrong side of the circle.
    EXPECT_NE(P->Segment(2)->FInverted, Inv);
    // The mirror line is the y axis, so the centre goes from (5, 5) to (-5, 5).
    ExpectPoint(P->Segment(2)->FControl1, -5, 5, 1e-9);
    double MaxX, MaxY, MinX, MinY;
    P->GetBounds(MaxX, MaxY, MinX, MinY);
    EXPECT_NEAR(MinX, -10, 1e-6);
    EXPECT_NEAR(MaxX, 0, 1e-6);
  }
}

TEST(Polyline, CloneMenuAndVector) {
  FakeDrawing D;
  auto P = Make({DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(10, 10)}, true, &D);
  P->SetSegmentKind(2, TPlSegment::skCurve);
  std::int32_t Base = 1000;
  auto Items = P->MenuItems(Base);
  // The base is passed in and moved on: this figure takes 200 tags, and the next user of the menu
  // starts at 1200.
  EXPECT_EQ(Base, 1200);
  // The caption depends on the state: a closed figure offers to be opened.
  EXPECT_EQ(Items[2].Caption, "Open Figure");
  // Pen pattern item of "Buttons" (index 3) is tag 1000 + 17 + 3.
  P->MenuCommand(1000 + 20);
  ASSERT_TRUE(P->FPenPattern);
  EXPECT_EQ(P->FPenPattern->Name, "Buttons");
  // The command works on the active knot, so it has to be set first; afterwards the new knot 4 is
  // the active one.
  P->FActiveIndex = 3;
  P->MenuCommand(1000 + 7);  // insert knot after 3 (wraps to knot 1)
  EXPECT_EQ(P->FPointCount, 4);
  EXPECT_EQ(P->FActiveIndex, 4);

  auto C = P->CloneFigure();
  auto& Q = static_cast<TPolyline&>(*C);
  EXPECT_EQ(Q.FPointCount, 4);
  EXPECT_EQ(Q.GetSegmentKind(2), TPlSegment::skCurve);
  ASSERT_TRUE(Q.FPenPattern);
  // The clone has a pattern of its own, so changing or removing one does not reach the other.
  EXPECT_NE(Q.FPenPattern.get(), P->FPenPattern.get());

  TVectorObjectList List;
  P->AddToVector(List, DoublePoint(1, 1));
  ASSERT_EQ(List.size(), 1u);
  EXPECT_EQ(List[0]->Kind, TVectorObject::voPolygon);
  // Points are stored relative to the corner passed in: knot 1 at (0, 0) less (1, 1) gives (-1,
  // -1). A closed polyline becomes a polygon object.
  ExpectPoint(List[0]->Points[0], -1, -1);
}

}  // namespace
}  // namespace orv

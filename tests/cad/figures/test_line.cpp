// The line figure: mouse drawing, drawing colours and join markers, pieces,
// copies, grip drops and line joins.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <string>

#include "cad/render/canvas.h"
#include "cad/render/engine.h"
#include "cad/figures/figure.h"
#include "cad/figures/layer.h"
#include "cad/figures/line.h"
#include "tests/cad/figures/fake_drawing.h"
#include "tests/cad/figures/paint_extent_probe.h"
#include "tests/cad/figures/test_shapes.h"

namespace orv {
namespace {

using test::TFakeDrawing;
using test::TTestCircle;

// An application line class without its own clone.
class TTangentTest : public TLine {
 public:
  ORV_FIGURE_CLASS(TTangentTest, TLine)
};
// The class object is a function-local static, made on the first call, so its address is the same
// for the whole run. It builds on TLineClass and so takes over the line's behaviour.
const TFigureClass& TTangentTest::Class() {
  static const TFigureClassFor<TTangentTest, TLineClass> c;
  return c;
}

using test::MakeLine;

// The four defaults differ from the band's own look, so the finished line shows where its values
// come from: the points from the band, and pen and row style from the drawing.
TEST(LineRubberBand, CompletesOnTheSecondClickWithTheDrawingDefaults) {
  TFakeDrawing d;
  d.DefaultValues.PenWidth = 3;
  d.DefaultValues.PenStyle = 2;
  d.DefaultValues.PenColor = clRed;
  d.DefaultValues.RowStyle = TRowStyle::rsBothSolid;
  const TFigureClass* cls = FigureClassList().FindIgnoreCase("tline");
  ASSERT_EQ(cls, &TLine::Class());
  EXPECT_FALSE(cls->CompleteOnCreate());

  auto band = cls->CreateRubberBand(5, 5);
  ASSERT_TRUE(band);
  // The band is temporary and belongs to no drawing. It starts with both points on (5, 5), hence
  // the length of 0.
  EXPECT_EQ(band->FPermanent, 0);
  EXPECT_EQ(band->FPenColor, clLime);
  EXPECT_EQ(band->FPenStyle, 1);
  EXPECT_EQ(band->FDrawing, nullptr);
  EXPECT_EQ(band->GetLength(), 0.0);

  EXPECT_FALSE(band->RubberBandClick(1, 5, 5));
  band->RubberBandMove(1, 8, 9);
  EXPECT_EQ(band->GetPoint(2).x, 8);
  // The second click sets the end point again, so (10, 12) replaces the (8, 9) left by the last
  // move.
  EXPECT_TRUE(band->RubberBandClick(2, 10, 12));

  auto made = cls->CreateFromRubberBand(&d, d.LayerAt(0), *band);
  ASSERT_TRUE(made);
  EXPECT_STREQ(made->ClassName(), "TLine");
  EXPECT_EQ(made->FPermanent, 1);
  EXPECT_EQ(made->FLayer, d.LayerAt(0));
  EXPECT_EQ(made->FPenWidth, 3);
  EXPECT_EQ(made->FPenStyle, 2);
  EXPECT_EQ(made->FPenColor, clRed);
  EXPECT_EQ(made->FRowStyle, static_cast<std::int32_t>(TRowStyle::rsBothSolid));
  EXPECT_EQ(made->GetPoint(1).x, 5);
  EXPECT_EQ(made->GetPoint(2).y, 12);
  // Creation sets the reference points together with the points, though later grip drops and joins
  // leave them where they were.
  EXPECT_EQ(made->GetRefPoint(2).y, 12);
}

// Draws into a 200 x 200 image with world = device except y flipped.
class LineDrawing : public ::testing::Test {
 protected:
  // World y becomes 200 - y and lengths stay as they are, so a pen or radius of 5 units is 5
  // pixels. The mapping is its own inverse, which is why both directions use the same expression.
  void SetUp() override {
    Image = QImage(200, 200, QImage::Format_RGB32);
    Image.fill(Qt::white);
    Canvas = std::make_unique<TCanvas>(&Image);
    Engine.SetCanvas(Canvas.get());
    Engine.SetWorldToScreen([](double&, double& Y, double&) { Y = 200 - Y; });
    Engine.SetScreenToWorld([](double&, double& Y, double&) { Y = 200 - Y; });
    Engine.SetWorldToScreenLength([](double&) {});
    Engine.SetScreenToWorldLength([](double&) {});
  }
  // The engine holds a plain pointer to the canvas, so it is detached before the canvas is
  // destroyed.
  void TearDown() override {
    Engine.SetCanvas(nullptr);
    Canvas.reset();
  }
  // The canvas is released before the image is read, so that the pixels are those of the finished
  // drawing. The coordinates are pixels, not world units.
  QColor At(int X, int Y) {
    Canvas->Release();
    return Image.pixelColor(X, Y);
  }
  // Both corners are included, and a pixel counts only when it is exactly red, so blended edges
  // are left out.
  int CountRed(int X0, int Y0, int X1, int Y1) {
    Canvas->Release();
    int n = 0;
    for (int y = Y0; y <= Y1; ++y)
      for (int x = X0; x <= X1; ++x)
        if (Image.pixelColor(x, y) == QColor(255, 0, 0)) ++n;
    return n;
  }

  // The canvas paints into the image through a pointer. Declared first, the image is destroyed
  // last and outlives it.
  QImage Image;
  std::unique_ptr<TCanvas> Canvas;
  TDLDrawEngine Engine;
};

TEST_F(LineDrawing, ByLayerColourAndGreyed) {
  TLayer layer("l");
  layer.FPenColor = clBlue;
  auto l = TLine::Create(1, 10, 100, 190, 100, 0, kByLayerColor, 0, &layer, 1, nullptr);
  l->DrawFigure(Engine, 0);
  EXPECT_EQ(At(100, 100), QColor(0, 0, 255));
  // The greyed line is drawn over the blue one at the same place, so grey at the sampled pixel
  // means it overrides the layer's colour.
  l->DrawFigure(Engine, 1);
  EXPECT_EQ(At(100, 100), QColor(192, 192, 192));
}

TEST_F(LineDrawing, JoinedStartShowsOneRedMarker) {
  auto target = TTestCircle::Make(10, 100, 5, nullptr);
  auto l = MakeLine(10, 100, 190, 100);
  l->SetStartJoin(target.get());
  // The target itself is not drawn, so any red found must come from the line's own marker.
  l->DrawExtras(Engine);
  EXPECT_GT(CountRed(0, 90, 20, 110), 0);
  EXPECT_EQ(CountRed(180, 90, 199, 110), 0);
}

TEST_F(LineDrawing, GripsStoreTheirScreenPositions) {
  TFakeDrawing d;
  TLine* l = d.Add(MakeLine(20, 50, 150, 120, &d));
  l->SelectFigure();
  // An invisible grip is not painted, but its screen position is still stored: (20, 50) gives (20,
  // 200 - 50) = (20, 150).
  l->FGrips[0]->FVisible = 0;
  l->DrawGrips(Engine, 0);
  EXPECT_EQ(l->FGrips[0]->FScreenPos, (TPoint{20, 150}));
  EXPECT_EQ(l->FGrips[1]->FScreenPos, (TPoint{150, 80}));
  Canvas->Release();
  int blueNearStart = 0, blueNearEnd = 0;
  for (int y = -6; y <= 6; ++y)
    for (int x = -6; x <= 6; ++x) {
      if (Image.pixelColor(20 + x, 150 + y) == QColor(0, 0, 255)) ++blueNearStart;
      if (Image.pixelColor(150 + x, 80 + y) == QColor(0, 0, 255)) ++blueNearEnd;
    }
  EXPECT_EQ(blueNearStart, 0);
  EXPECT_GT(blueNearEnd, 0);

  l->FAltGripView = 1;
  // The position stored for the detail view is a separate field, and it is filled even for a grip
  // marked hidden.
  l->FGrips[1]->FHidden = 1;
  l->DrawGrips(Engine, 0);  // the detail view draws hidden grips too, at the alternate position
  EXPECT_EQ(l->FGrips[1]->FAltScreenPos, (TPoint{150, 80}));
}

// Every pixel a line paints lies in its paint extent: any direction, thick
// and dashed pens, arrowheads at either end however large, at two zooms.
TEST(LinePaintExtent, HoldsTheLineItsPenAndItsArrowheads) {
  struct Case {
    const char* Name;
    double X1, Y1, X2, Y2;
    std::int32_t Pen, Style, Row;
    double HalfWidth, Length;
  } Cases[] = {
      {"thin", -50, -20, 60, 30, 1, 0, 0, 1.2, 3.5},
      {"thick", -50, 20, 60, 20, 25, 0, 0, 1.2, 3.5},
      {"dashed and thick", 10, -60, 10, 60, 9, 1, 0, 1.2, 3.5},
      {"heads at both ends", -40, -40, 40, 40, 3, 0, 3, 4, 9},
      {"a large head", 0, 0, 30, -5, 1, 0, 1, 15, 40},
      {"heads turned outwards", -30, 10, 30, 10, 2, 0, 3, 5, -12},
      {"a point", 5, 5, 5, 5, 12, 0, 3, 4, 9},
  };
  // The pen and the arrowheads need not grow alike with the zoom, so an extent that holds at 1
  // could still be too small at 3.
  for (const double Scale : {1.0, 3.0}) {
    for (const Case& C : Cases) {
      SCOPED_TRACE(std::string(C.Name) + " at " + std::to_string(Scale));
      test::TWideView V(Scale);
      auto L = TLine::Create(C.Pen, C.X1, C.Y1, C.X2, C.Y2, C.Style, clRed, C.Row, V.LayerAt(0), 1, &V);
      // The arrow sizes are set after creation, so the extent has to be worked out from the line's
      // present values.
      L->FArrowSize1 = C.HalfWidth;
      L->FArrowSize2 = C.Length;
      const test::TExtentProbe P = test::ProbePaintExtent(*L, V);
      ASSERT_TRUE(P.Bounded);
      // The point case is excused from leaving ink, but its extent must still exist and hold
      // whatever is painted.
      if (C.X1 != C.X2 || C.Y1 != C.Y2) {  // a line without length draws nothing
        EXPECT_GT(P.Ink, 0);
      }
      EXPECT_TRUE(P.Inside()) << "ink " << P.InkBox.left() << "," << P.InkBox.top() << " .. " << P.InkBox.right()
                              << "," << P.InkBox.bottom();
    }
  }
}

// A class derived from the line, a line with attached figures, a rubber band
// and a line that is no number cannot say what they paint.
TEST(LinePaintExtent, NoneWhereTheLineCannotSay) {
  class TOwnLine : public TLine {
   public:
    using TLine::TLine;
  };
  TPaintExtent E;
  auto Plain = TLine::Create(1, 0, 0, 5, 5, 0, clBlack, 0, nullptr, 1, nullptr);
  EXPECT_TRUE(Plain->GetPaintExtent(E));
  // The subclass adds nothing of its own and is still refused, so the answer depends on the exact
  // class. A derived line might draw more than the base can know of.
  EXPECT_FALSE(TLine::Create<TOwnLine>(1, 0, 0, 5, 5, 0, clBlack, 0, nullptr, 1, nullptr)->GetPaintExtent(E));
  EXPECT_FALSE(TLine::Create(1, 0, 0, 5, 5, 0, clBlack, 0, nullptr, 0, nullptr)->GetPaintExtent(E));
  // The same line gave an extent a moment ago, so the attached figure alone makes the difference.
  Plain->FAttached.push_back(TLine::Create(1, 0, 0, 5, 5, 0, clBlack, 0, nullptr, 1, nullptr));
  EXPECT_FALSE(Plain->GetPaintExtent(E));
  auto Broken = TLine::Create(1, 0, 0, std::nan(""), 5, 0, clBlack, 0, nullptr, 1, nullptr);
  EXPECT_FALSE(Broken->GetPaintExtent(E));
}

TEST(LinePieces, SplitAtAPointOnePixelAway) {
  TFakeDrawing d;
  d.BindScale(1.0);
  auto l = MakeLine(0, 0, 100, 0, &d);
  TFigureList pieces;
  // At scale 1 the point (50, 1) is one pixel off the line and is accepted. Both pieces end on the
  // point given, not on its foot on the line, so each is slightly tilted.
  EXPECT_TRUE(l->SplitAt(DoublePoint(50, 1), pieces));
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0]->GetPoint(2).y, 1);
  EXPECT_EQ(pieces[1]->GetPoint(1).y, 1);
  EXPECT_EQ(pieces[1]->GetPoint(2).x, 100);
  EXPECT_EQ(pieces[0]->FPermanent, 1);
  // Five pixels away is too far. The list keeps its two earlier pieces, since a refused split adds
  // nothing.
  EXPECT_FALSE(l->SplitAt(DoublePoint(50, 5), pieces));
  EXPECT_EQ(pieces.size(), 2u);
}

TEST(LinePieces, CrossingLengthAndPatternVector) {
  auto l = MakeLine(0, 0, 10, 0);
  TDoublePointArr pts;
  EXPECT_TRUE(l->IntersectSegment(DoublePoint(5, -5), DoublePoint(5, 5), pts));
  ASSERT_EQ(pts.size(), 1u);
  EXPECT_NEAR(pts[0].x, 5, 1e-9);
  // The crossing would lie at x = 15, beyond the end at 10: the line counts as a segment and is
  // not extended.
  EXPECT_FALSE(l->IntersectSegment(DoublePoint(15, -5), DoublePoint(15, 5), pts));
  EXPECT_EQ(MakeLine(0, 0, 3, 4)->GetLength(), 5.0);

  TVectorObjectList list;
  // The second argument is subtracted as an origin: (1, 2) becomes (0, 1) and (3, 4) becomes (2,
  // 3).
  MakeLine(1, 2, 3, 4)->AddToVector(list, DoublePoint(1, 1));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->Kind, TVectorObject::voSegment);
  EXPECT_EQ(list[0]->Points[0].y, 1);
  EXPECT_EQ(list[0]->Points[1].x, 2);
}

TEST(LineCopies, CloneOfASubclassIsAPlainLine) {
  TFakeDrawing d;
  auto t = TLine::Create<TTangentTest>(2, 0, 0, 5, 5, 1, clRed, 3, d.LayerAt(0), 1, &d);
  EXPECT_STREQ(t->ClassName(), "TTangentTest");
  EXPECT_EQ(t->GetTypeName(), "Line");
  t->FArrowSize1 = 2.0;
  t->FCaption = "tangentline";
  // Pen, row style and arrow sizes are copied, while the caption is dropped and the copy gets a
  // name of its own. The class falls back to TLine because the subclass brings no clone.
  auto c = t->CloneFigure();
  EXPECT_STREQ(c->ClassName(), "TLine");
  EXPECT_EQ(c->FPenWidth, 2);
  EXPECT_EQ(c->FRowStyle, 3);
  EXPECT_EQ(static_cast<TLine*>(c.get())->FArrowSize1, 2.0);
  EXPECT_EQ(c->FCaption, "");
  EXPECT_NE(c->FName, t->FName);

  auto edit = t->MakeEditCopy();
  ASSERT_TRUE(edit);
  EXPECT_STREQ(edit->ClassName(), "TLine");
  EXPECT_EQ(edit->FLayer, nullptr);
  EXPECT_EQ(edit->FPenStyle, 1);
}

TEST(LineGrips, DragMovesTheEditCopyThenTheLine) {
  TFakeDrawing d;
  TLine* l = d.Add(MakeLine(0, 0, 10, 0, &d));
  l->SelectFigure();
  TModPoint* end = l->FGrips[1];
  auto copy = l->MakeEditCopy();
  // The preview changes the copy alone. The line keeps its end at x = 10 until the drop.
  l->GripDragPreview(&d, end, copy.get(), 12, 3, ssLeft);
  EXPECT_EQ(copy->GetPoint(2).x, 12);
  EXPECT_EQ(l->GetPoint(2).x, 10);
  // Cleared by hand, so that the 1 found after the drop must have been set by it. If the drop left
  // it at 0, cached bounds would still describe the old line.
  l->FBoundsStale = 0;
  l->GripDragDone(&d, end, copy.get(), 12, 3, ssLeft);
  EXPECT_EQ(l->GetPoint(2).y, 3);
  EXPECT_EQ(l->GetRefPoint(2).y, 0);  // reference points are not touched
  EXPECT_EQ(l->FBoundsStale, 1);
  EXPECT_EQ(l->FEndJoin, nullptr);
}

TEST(LineGrips, CtrlShiftDropJoinsTheEnd) {
  TFakeDrawing d;
  TFigure* circle = d.Add(TTestCircle::Make(20, 0, 5, &d));
  TLine* l = d.Add(MakeLine(0, 0, 10, 0, &d));
  l->SelectFigure();
  // The drop point (25, 0) lies on the rim of the circle, whose centre is (20, 0) and radius 5. No
  // edit copy is needed for this path, and the link is entered on both sides, in the line and in
  // the circle's list.
  l->GripDragDone(&d, l->FGrips[1], nullptr, 25, 0, ssCtrl | ssShift | ssLeft);
  EXPECT_EQ(l->FEndJoin, circle);
  EXPECT_EQ(circle->FJoinedLines, std::vector<TLine*>{l});
}

TEST(LineJoins, JoinedEndsFollowTheirTarget) {
  auto t = TTestCircle::Make(0, 0, 5, nullptr);
  auto l = MakeLine(0, 0, 10, 0);
  l->SetStartJoin(t.get());
  // The joined end is moved by the target's own offset, from (0, 0) to (2, 3). The free end and
  // the reference point stay.
  t->MoveBy(2, 3);
  EXPECT_EQ(l->GetPoint(1).x, 2);
  EXPECT_EQ(l->GetPoint(1).y, 3);
  EXPECT_EQ(l->GetPoint(2).x, 10);
  EXPECT_EQ(l->GetRefPoint(1).x, 0);
}

TEST(LineJoins, BothEndsOnOneTargetMoveOnceEach) {
  auto t = TTestCircle::Make(0, 0, 5, nullptr);
  auto l = MakeLine(0, 0, 10, 0);
  l->SetStartJoin(t.get());
  l->SetEndJoin(t.get());
  // The list holds the line twice, but each entry moves one end. If both entries moved both ends,
  // the second point would reach x = 14 instead of 12.
  EXPECT_EQ(t->FJoinedLines.size(), 2u);  // once per joined end
  t->MoveBy(2, 3);
  EXPECT_EQ(l->GetPoint(1).x, 2);
  EXPECT_EQ(l->GetPoint(1).y, 3);
  EXPECT_EQ(l->GetPoint(2).x, 12);
  EXPECT_EQ(l->GetPoint(2).y, 3);
}

TEST(LineJoins, SelectionMoves) {
  // A selected line with a free end moves once as a whole, whatever its target does first.
  auto t = TTestCircle::Make(0, 0, 5, nullptr);
  auto u = TTestCircle::Make(10, 0, 5, nullptr);
  auto free = MakeLine(0, 0, 10, 10);
  free->SetStartJoin(t.get());
  // While the flag is set, the target's move leaves the joined start alone, and the line's own
  // move then shifts both ends and clears it. Without the flag the start would be moved twice and
  // end at x = 4.
  free->FMovePending = 1;
  t->MoveBy(2, 3);
  free->MoveBy(2, 3);
  EXPECT_EQ(free->GetPoint(1).x, 2);
  EXPECT_EQ(free->GetPoint(2).x, 12);
  EXPECT_EQ(free->FMovePending, 0);

  // A selected line joined at both ends stays; its ends follow their targets.
  auto both = MakeLine(0, 0, 10, 0);
  both->SetStartJoin(t.get());
  both->SetEndJoin(u.get());
  both->FMovePending = 1;
  t->MoveBy(1, 1);
  // The line's own move has no effect here. Its start went to x = 1 with t, and its end stays at
  // 10 because u has not moved.
  both->MoveBy(1, 1);
  EXPECT_EQ(both->GetPoint(1).x, 1);
  EXPECT_EQ(both->GetPoint(2).x, 10);
  free->ClearJoins();
}

TEST(LineJoins, RejoiningAndDestroyingTargets) {
  auto l = MakeLine(0, 0, 10, 0);
  auto u = TTestCircle::Make(0, 0, 5, nullptr);
  {
    auto t = TTestCircle::Make(0, 0, 5, nullptr);
    l->SetStartJoin(t.get());
    // Joining the same end to another target first takes the line out of the old target's list.
    // Otherwise t, destroyed at the end of this block, would still have an entry for the line.
    l->SetStartJoin(u.get());
    EXPECT_TRUE(t->FJoinedLines.empty());
    EXPECT_EQ(u->FJoinedLines, std::vector<TLine*>{l.get()});
  }
  EXPECT_EQ(l->FStartJoin, u.get());  // destroying the old target changed nothing
  // A dying target clears the joins that point to it, so the line is not left with a dangling
  // pointer.
  u.reset();
  EXPECT_EQ(l->FStartJoin, nullptr);

  auto t2 = TTestCircle::Make(0, 0, 5, nullptr);
  {
    auto l2 = MakeLine(0, 0, 1, 0);
    l2->SetEndJoin(t2.get());
    // Joining the same end to the same target again does not add a second entry, unlike joining
    // both ends to it.
    l2->SetEndJoin(t2.get());
    EXPECT_EQ(t2->FJoinedLines.size(), 1u);
  }
  EXPECT_TRUE(t2->FJoinedLines.empty());  // a destroyed line leaves its targets' lists
}

// The result adds 1 when the first line's start meets an end of the other line and 2 when its end
// does, so 3 means both. A gap of 0.01 still counts as meeting.
TEST(LineJoins, EndsCoincide) {
  EXPECT_EQ(EndsCoincide(*MakeLine(0, 0, 5, 0), *MakeLine(5.01, 0, 9, 0)), 2);
  EXPECT_EQ(EndsCoincide(*MakeLine(0, 0, 5, 0), *MakeLine(0, 0.01, 5, 0)), 3);
  EXPECT_EQ(EndsCoincide(*MakeLine(0, 0, 5, 0), *MakeLine(0, 0.01, 7, 0)), 1);
  EXPECT_EQ(EndsCoincide(*MakeLine(0, 0, 5, 0), *MakeLine(1, 1, 7, 0)), 0);
}

// The record is written by hand: class name, figure name, then tagged values, with tag 220 going
// to FArrowSize1 and 221 to FArrowSize2. The odd tags follow the arrow sizes, so they must neither
// make the read fail nor disturb values already taken.
TEST(LineRecord, ArrowheadTags) {
  TFakeDrawing d;
  TMemoryStream s;
  WriteStreamString(s, "TLine");
  WriteStreamString(s, "Line1");
  WriteTaggedString(180, s, "BaseEnd");
  WriteTaggedDouble(220, s, 2.0);
  WriteTaggedDouble(221, s, 6.0);
  WriteTaggedInt32(40, s, 7);  // unknown class tags are ignored
  s.WriteU8(5);                // tags without payload are skipped
  s.WriteU8(245);
  auto f = ReadFigureRecord(s.View(), nullptr, 1, &d);
  auto* l = dynamic_cast<TLine*>(f.get());
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->FArrowSize1, 2.0);
  EXPECT_EQ(l->FArrowSize2, 6.0);
}

}  // namespace
}  // namespace orv

// Groups and blocks: Combined drawing and hit testing, the corner cache of
// large groups, grip drops, uneven scaling of member circles, explosion, the
// pop-up items, copies and the block's record.
#include "cad/figures/group.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QAction>

#include <cmath>
#include <memory>
#include <string>

#include "cad/figures/ellipse.h"
#include "cad/figures/figure_menu.h"
#include "cad/figures/layer.h"
#include "cad/figures/line.h"
#include "cad/figures/polyline.h"
#include "cad/figures/rectangle.h"
#include "cad/figures/text.h"
#include "tests/cad/figures/fake_drawing.h"
#include "tests/cad/figures/view_drawing.h"

namespace orv {
namespace {

using test::TFakeDrawing;
using test::TViewDrawing;

// Each test builds one of these. Nothing is undone on destruction, so in a run of several tests
// the same classes are registered again and the calls have to bear repeating.
struct Installed {
  Installed() {
    FigureClassList().Register(TLine::Class());
    TPolyline::Install();
    TRectangle::Install();
    TCircle::Install();
    TEllipse::Install();
    TText::Install();
    TBlock::Install();
  }
};

// The drawing may be null, and the line then has no layer either. With a drawing it goes on layer
// 0.
std::unique_ptr<TLine> Line(IDrawingServices* D, double X1, double Y1, double X2, double Y2) {
  return TLine::Create(1, X1, Y1, X2, Y2, 0, clBlack, 0, D ? D->LayerAt(0) : nullptr, 1, D);
}

// The pen stays black whatever the brush, so tests sample pixels well inside a box, where the
// brush colour shows.
std::unique_ptr<TRectangle> Box(IDrawingServices& D, double X1, double Y1, double X2, double Y2, TColor Brush) {
  return TRectangle::Create(1, X1, Y1, X2, Y2, 0, clBlack, bsSolid, Brush, D.LayerAt(0), 1, &D);
}

// ---------------------------------------------------------------------------
// Combined

// Two overlapping filled boxes (10..50 and 30..70 both ways) in a group.
std::unique_ptr<TFigureGrp> OverlappingBoxes(TViewDrawing& D, bool Combined) {
  // The order of the members matters: the red box comes first and so gives a combined group its
  // brush, while in a plain group the blue one is painted over it. The flag is set last, when both
  // members are present to be marked as parts of the path.
  auto G = TFigureGrp::Create(D.LayerAt(0), &D);
  G->AddMember(Box(D, 10, 10, 50, 50, clRed));
  G->AddMember(Box(D, 30, 30, 70, 70, clBlue));
  G->SetCombined(Combined ? 1 : 0);
  return G;
}

// World (X, Y) in the view's picture (2 pixels per unit, y up).
QColor Pixel(TViewDrawing& D, double X, double Y) { return D.At(static_cast<int>(2 * X), static_cast<int>(200 - 2 * Y)); }

// The sample points are (20, 20) in the first box alone, (40, 40) in both, (60, 60) in the second
// alone and (90, 90) in neither. Hit testing has to agree with the picture: in the combined group
// a click in the hole misses, while in the plain group the same click hits.
TEST(Group, CombinedFillsWithTheFirstMembersBrushAndTheOverlapIsAHole) {
  const Installed Once;
  struct Case {
    bool Combined;
    QColor Overlap;      // at (40, 40)
    QColor SecondOnly;   // at (60, 60)
    bool OverlapHit;
  } cases[] = {
      {true, Qt::white, Qt::red, false},
      {false, Qt::blue, Qt::blue, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Combined ? "combined" : "plain");
    TViewDrawing D;
    auto G = OverlappingBoxes(D, c.Combined);
    G->DrawFigure(D.View, 0);
    EXPECT_EQ(Pixel(D, 20, 20), QColor(Qt::red));
    EXPECT_EQ(Pixel(D, 40, 40), c.Overlap);
    EXPECT_EQ(Pixel(D, 60, 60), c.SecondOnly);
    EXPECT_EQ(Pixel(D, 90, 90), QColor(Qt::white));
    EXPECT_TRUE(G->HitTest(20, 20));
    EXPECT_TRUE(G->HitTest(60, 60));
    EXPECT_EQ(G->HitTest(40, 40), c.OverlapHit);
    EXPECT_FALSE(G->HitTest(90, 90));
  }
}

TEST(Group, AGroupInsideACombinedGroupLosesItsOwnCombinedFlag) {
  const Installed Once;
  TViewDrawing D;
  auto Inner = TFigureGrp::Create(D.LayerAt(0), &D);
  Inner->AddMember(Box(D, 30, 30, 70, 70, clBlue));
  Inner->SetCombined(1);
  // Ownership moves into the outer group below, so a plain pointer is kept for looking at the
  // inner group afterwards. It stays valid as long as Outer lives.
  TFigureGrp* inner = Inner.get();
  auto Outer = TFigureGrp::Create(D.LayerAt(0), &D);
  Outer->AddMember(Box(D, 10, 10, 50, 50, clRed));
  Outer->AddMember(std::move(Inner));
  Outer->SetCombined(1);
  // Combining the outer group clears the inner flag and marks the inner group and its box as path
  // members, so the mark travels down through nested groups.
  EXPECT_EQ(inner->FCombined, 0);
  EXPECT_EQ(inner->FPathMember, 1);
  EXPECT_EQ(inner->FMembers[0]->FPathMember, 1);
  // The inner box goes into the outer path: the overlap is a hole of it.
  Outer->DrawFigure(D.View, 0);
  EXPECT_EQ(Pixel(D, 40, 40), QColor(Qt::white));
  EXPECT_EQ(Pixel(D, 60, 60), QColor(Qt::red));
  // A copy keeps Combined.
  std::unique_ptr<TFigure> copy = Outer->CloneFigure();
  EXPECT_EQ(static_cast<TFigureGrp&>(*copy).FCombined, 1);
}

// ---------------------------------------------------------------------------
// Corner cache

TEST(Group, MoreThanFourMembersKeepCachedBoundsUntilAMemberIsAdded) {
  const Installed Once;
  // Four and five lie on either side of the limit at which the group starts to keep its bounds.
  for (int count : {4, 5}) {
    SCOPED_TRACE(count);
    TFakeDrawing D;
    auto G = TFigureGrp::Create(D.LayerAt(0), &D);
    // The lines stand at x = 0, 1, 2 and so on, so the right edge of the bounds is count - 1.
    for (int i = 0; i < count; ++i) G->AddMember(Line(&D, i, 0, i, 10));
    EXPECT_EQ(G->GetBoundsRect().x2, count - 1.0);
    // A member moved behind the group's back.
    G->FMembers[0]->MoveBy(100, 0);
    // Member 0 now stands at x = 100. Four members are measured afresh and give 100, while five
    // still answer with the stored 4. Code that moves a member directly therefore has to get the
    // corners updated itself.
    EXPECT_EQ(G->GetBoundsRect().x2, count == 5 ? 4.0 : 100.0);
    // The new line lies within the old bounds, so the jump to 100 can come only from measuring all
    // the members again.
    G->AddMember(Line(&D, 0, 0, 1, 1));
    EXPECT_EQ(G->GetBoundsRect().x2, 100.0);
  }
}

TEST(Group, ATextGrownThroughTheGroupWidensTheCachedBounds) {
  const Installed Once;
  TViewDrawing D;
  auto G = TFigureGrp::Create(D.LayerAt(0), &D);
  // Four lines and the text make five members, enough for the bounds to be cached. The lines end
  // at x = 12, so a right edge beyond that must come from the text.
  for (int i = 0; i < 4; ++i) G->AddMember(Line(&D, 10, 10 + i, 12, 10 + i));
  G->AddMember(TText::Create("Wide", 10, 20, 4.0, 0.0, "Tahoma", 0, clBlack, D.LayerAt(0), 1, &D));
  G->DrawFigure(D.View, 0);
  const double before = G->GetBoundsRect().x2;
  ASSERT_GT(before, 12.0);
  // The size goes from 4 to 12 through the group, not on the member itself. The group has to drop
  // its stored corners, or the old width would still be returned after the next drawing.
  G->SetTextValue(8, "", 0, 0, 12.0);
  G->DrawFigure(D.View, 0);  // the text measures itself while drawn
  EXPECT_GT(G->GetBoundsRect().x2, before + 10.0);
}

TEST(Group, MirroringOtherAxisCornersRecentresOnTheNewBounds) {
  const Installed Once;
  TFakeDrawing D;
  D.Height = 100;
  auto G = TFigureGrp::Create(D.LayerAt(0), &D);
  // Six members put the group above the caching limit, and the explicit update stores the corners
  // of the position before mirroring.
  for (int i = 0; i < 6; ++i) G->AddMember(Line(&D, i, 10, i, 20));
  G->UpdateCorners();
  // Members made with the drawing's corner (0); the block's corner was 1.
  G->ApplyAxisZero(1, 0);
  const TDoubleRect b = G->GetBoundsRect();
  EXPECT_EQ(b.y1, 80.0);
  EXPECT_EQ(b.y2, 90.0);
}

// ---------------------------------------------------------------------------
// Grip drops

struct GripDrop {
  std::int32_t Grip;
  TDoublePoint CopyPoint;  // where the edit box's dragged corner ended
  // Which point of the edit copy receives CopyPoint, counted from 1.
  std::int32_t CopyIndex;
  TDoublePoint Start, End;  // the member line afterwards
};

// The member runs from (0, 0) to (10, 20). For grip 4 the width goes from 10 to 20, a factor of 2
// in x, and the 0 in the copy point's y has no effect. For grip 1 the box grows to 20 by 40, so
// both factors are 2 and (10, 20) stays fixed.
TEST(Group, GripDropScalesAboutTheOppositeSideOrCorner) {
  const Installed Once;
  const GripDrop drops[] = {
      // Grip 4, the MaxX side, to x = 20: x doubles about MinX.
      {4, DoublePoint(20, 0), 2, DoublePoint(0, 0), DoublePoint(20, 20)},
      // Grip 1, the (MinX, MinY) corner, to (-10, -20): both double about (MaxX, MaxY).
      {1, DoublePoint(-10, -20), 1, DoublePoint(-10, -20), DoublePoint(10, 20)},
  };
  for (const GripDrop& g : drops) {
    SCOPED_TRACE(g.Grip);
    TFakeDrawing D;
    auto G = TFigureGrp::Create(D.LayerAt(0), &D);
    G->AddMember(Line(&D, 0, 0, 10, 20));
    // Selecting the group creates its grips, so this has to come before the search. Grips are
    // looked up by FIndex and not by their place in the list.
    G->SelectFigure();
    TModPoint* grip = nullptr;
    for (TModPoint* p : G->FGrips)
      if (p->FIndex == g.Grip) grip = p;
    ASSERT_NE(grip, nullptr);
    std::unique_ptr<TFigure> copy = G->MakeEditCopy();
    ASSERT_TRUE(copy);
    copy->WritePoint(g.CopyIndex, g.CopyPoint);
    // The mouse position passed is (0, 0), so the new size has to come from the edit copy.
    ASSERT_TRUE(G->GripDragDone(&D, grip, copy.get(), 0, 0, 0));
    const TFigure& m = *G->FMembers[0];
    EXPECT_DOUBLE_EQ(m.ReadPoint(1).x, g.Start.x);
    EXPECT_DOUBLE_EQ(m.ReadPoint(1).y, g.Start.y);
    EXPECT_DOUBLE_EQ(m.ReadPoint(2).x, g.End.x);
    EXPECT_DOUBLE_EQ(m.ReadPoint(2).y, g.End.y);
  }
}

TEST(Group, GripDropAlongASideOfNoLengthStaysFinite) {
  const Installed Once;
  TFakeDrawing D;
  auto G = TFigureGrp::Create(D.LayerAt(0), &D);
  // The width is 0, so a factor for x cannot be had by dividing new width by old. The x values
  // must stay at 5 while y is still scaled.
  G->AddMember(Line(&D, 5, 0, 5, 20));  // no width
  G->SelectFigure();
  TModPoint* grip = nullptr;
  for (TModPoint* p : G->FGrips)
    if (p->FIndex == 3) grip = p;  // the (MaxX, MinY) corner: both axes
  ASSERT_NE(grip, nullptr);
  std::unique_ptr<TFigure> copy = G->MakeEditCopy();
  // The dragged corner goes down to y = -20 with MaxY = 20 fixed, so the height grows from 20 to
  // 40 and the end at y = 0 lands on -20.
  copy->WritePoint(2, DoublePoint(15, -20));
  copy->WritePoint(1, DoublePoint(5, -20));
  G->GripDragDone(&D, grip, copy.get(), 0, 0, 0);
  for (std::int32_t i = 1; i <= 2; ++i) {
    const TDoublePoint q = G->FMembers[0]->ReadPoint(i);
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
    EXPECT_EQ(q.x, 5.0);
  }
  EXPECT_EQ(G->FMembers[0]->ReadPoint(2).y, 20.0);  // the height doubled about MaxY
  EXPECT_EQ(G->FMembers[0]->ReadPoint(1).y, -20.0);
}

// ---------------------------------------------------------------------------
// Scaling member circles

TEST(Group, AnUnevenScaleTurnsAMemberCircleIntoAnEllipseInItsPlace) {
  const Installed Once;
  struct Case {
    double FX, FY;
    bool Ellipse;
  } cases[] = {{2, 1, true}, {2, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.FY);
    TFakeDrawing D;
    auto G = TFigureGrp::Create(D.LayerAt(0), &D);
    G->AddMember(Line(&D, 0, 0, 1, 1));
    G->AddMember(TCircle::Create(1, 10, 10, 5, 0, clBlue, bsSolid, clRed, D.LayerAt(0), 1, &D));
    // Scaling by (2, 1) about the origin takes the centre (10, 10) to (20, 10) and the radius 5 to
    // 10 and 5, which a circle cannot hold. With (2, 2) the radius simply becomes 10.
    G->ScaleAbout(DoublePoint(0, 0), c.FX, c.FY);
    ASSERT_EQ(G->FMembers.size(), 2u);
    // Fetched after the scaling, because an uneven scale puts a different object in this slot. A
    // pointer taken earlier would refer to the circle that was replaced.
    TFigure* m = G->FMembers[1].get();
    if (c.Ellipse) {
      auto* e = dynamic_cast<TEllipse*>(m);
      ASSERT_NE(e, nullptr);
      EXPECT_DOUBLE_EQ(e->FRadiusX, 10.0);
      EXPECT_DOUBLE_EQ(e->FRadiusY, 5.0);
      EXPECT_DOUBLE_EQ(e->ReadPoint(1).x, 20.0);
      EXPECT_DOUBLE_EQ(e->ReadPoint(1).y, 10.0);
      EXPECT_EQ(e->FPenColor, clBlue);
      EXPECT_EQ(e->FBrushColor, clRed);
      // Replacing the member clears the drawing's undo once. An even scale keeps the same object
      // and leaves the undo alone.
      EXPECT_EQ(D.UndoCleared, 1);
    } else {
      auto* circle = dynamic_cast<TCircle*>(m);
      ASSERT_NE(circle, nullptr);
      EXPECT_DOUBLE_EQ(circle->FRadius, 10.0);
      EXPECT_EQ(D.UndoCleared, 0);
    }
  }
}

// ---------------------------------------------------------------------------
// Explosion

TEST(Group, ExplodeCopiesTheMembersThatDoNotExplode) {
  const Installed Once;
  TFakeDrawing D;
  // Each call makes a new three-point polyline, since a group takes ownership of the member it is
  // given.
  auto poly = [&] {
    return TPolyline::Create(TDoublePointArr{DoublePoint(0, 0), DoublePoint(5, 5), DoublePoint(10, 0)}, 1, 0,
                             clBlack, 0, clWhite, 0, false, D.LayerAt(0), 1, &D);
  };
  auto G = TFigureGrp::Create(D.LayerAt(0), &D);
  G->AddMember(Line(&D, 0, 0, 10, 0));
  G->AddMember(poly());
  // The result is a new group and the source keeps its members. The line explodes into a polyline,
  // and the polyline, which yields nothing when exploded, is copied so that it is not lost.
  std::unique_ptr<TFigure> e = G->ExplodeFigure();
  auto* eg = dynamic_cast<TFigureGrp*>(e.get());
  ASSERT_NE(eg, nullptr);
  ASSERT_EQ(eg->FMembers.size(), 2u);
  EXPECT_NE(dynamic_cast<TPolyline*>(eg->FMembers[0].get()), nullptr);  // the line as a curve
  auto* copy = dynamic_cast<TPolyline*>(eg->FMembers[1].get());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, G->FMembers[1].get());
  EXPECT_EQ(copy->FPointCount, 3);
  EXPECT_EQ(copy->ReadPoint(2).y, 5.0);

  // With no member that explodes there would be copies alone, so the group reports null, as a
  // single figure does that cannot be exploded.
  auto OnlyPolyline = TFigureGrp::Create(D.LayerAt(0), &D);
  OnlyPolyline->AddMember(poly());
  EXPECT_EQ(OnlyPolyline->ExplodeFigure(), nullptr);
}

// ---------------------------------------------------------------------------
// Pop-up items

TEST(Group, PopupItemsTakeFourTagsAndUngroupGoesThroughTheDrawing) {
  const Installed Once;
  TFakeDrawing D;
  auto G = TFigureGrp::Create(D.LayerAt(0), &D);
  G->AddMember(Line(&D, 0, 0, 1, 1));
  TFigureMenu menu;
  std::int32_t tag = 40;
  // The tag is passed by reference and moved on past the four taken, so the next figure's items
  // can start at 44. Three items are shown, with tags 40 to 42, and 43 stays reserved.
  G->AddMenuItems(&menu, tag);
  EXPECT_EQ(tag, 44);
  ASSERT_EQ(menu.actions().size(), 3);
  const char* captions[] = {"Combined", "Ungroup", "Keep Ratio"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(menu.actions()[i]->text(), QString::fromLatin1(captions[i]));
    EXPECT_EQ(menu.actions()[i]->data().toInt(), 40 + i);
  }
  // Choosing Combined by menu also marks the members, so it has the same effect as setting the
  // flag in code.
  G->MenuCommand(40);
  EXPECT_EQ(G->FCombined, 1);
  EXPECT_EQ(G->FMembers[0]->FPathMember, 1);
  G->MenuCommand(42);
  EXPECT_EQ(G->FKeepRatio, 1);
  G->MenuCommand(43);  // the free tag: nothing
  // The group does not dissolve itself: it hands itself to the drawing, which here just notes the
  // pointer. The group is therefore still alive for the comparison.
  G->MenuCommand(41);
  ASSERT_EQ(D.Ungrouped.size(), 1u);
  EXPECT_EQ(D.Ungrouped[0], G.get());
}

// ---------------------------------------------------------------------------
// Blocks

TEST(Block, CopyCarriesTheBlockValuesButNotCombinedAndTheGroupsCopyNotTheCaption) {
  const Installed Once;
  TFakeDrawing D;
  auto B = TBlock::Create(D.LayerAt(0), &D);
  EXPECT_EQ(B->FMapScale, 50);  // the drawing's
  B->AddMember(Line(&D, 0, 0, 1, 1));
  // Each value set here differs from what a new block starts with, so a field that the copy missed
  // would show.
  B->FBlockName = "door";
  B->FMapScale = 100;
  B->FVerticalZero = 1;
  B->FCaption = "kind";
  B->SetCombined(1);
  std::unique_ptr<TFigure> c = B->CloneFigure();
  auto* copy = dynamic_cast<TBlock*>(c.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->FBlockName, "door");
  EXPECT_EQ(copy->FMapScale, 100);
  EXPECT_EQ(copy->FVerticalZero, 1);
  EXPECT_EQ(copy->FCaption, "kind");
  // A block's copy starts uncombined even though its source is combined, whereas the copy of a
  // plain group keeps the flag.
  EXPECT_EQ(copy->FCombined, 0);
  EXPECT_EQ(copy->GetTypeName(), "Block");
  // The name is built from the block name and the copy's own handle, so copies of one block get
  // different names.
  copy->InitName();
  EXPECT_EQ(copy->FName, "door" + std::to_string(copy->FHandle));

  auto G = TFigureGrp::Create(D.LayerAt(0), &D);
  G->AddMember(Line(&D, 0, 0, 1, 1));
  G->FCaption = "kind";
  EXPECT_EQ(G->CloneFigure()->FCaption, "");
  EXPECT_EQ(TBlock::Create(nullptr, nullptr)->FMapScale, 1);  // no drawing
}

TEST(Block, RecordReadsBackAndAReadInPlaceRefillsTheSameMembers) {
  const Installed Once;
  TFakeDrawing D;
  auto B = TBlock::Create(D.LayerAt(0), &D);
  B->AddMember(Line(&D, 0, 0, 10, 0));
  B->AddMember(Line(&D, 0, 5, 10, 5));
  B->FBlockName = "door";
  B->FMapScale = 100;
  const ByteBuffer record = B->RecordBytes();
  ASSERT_GE(record.size(), 6u);
  // The class name stands at the very start of the record, and reading uses it to choose which
  // figure to make.
  EXPECT_EQ(std::string(record.begin(), record.begin() + 6), "TBlock");

  std::unique_ptr<TFigure> back = ReadFigureRecord(ByteSpan(record), D.LayerAt(0), 1, &D);
  auto* b = dynamic_cast<TBlock*>(back.get());
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->BlockRecordComplete());
  EXPECT_EQ(b->FBlockName, "door");
  EXPECT_EQ(b->FMapScale, 100);
  ASSERT_EQ(b->FMembers.size(), 2u);

  // Changed, then read back in place: the very members take the stored values.
  TFigure* first = B->FMembers[0].get();
  // Member and block name are both changed first, so that the values found afterwards must have
  // come from the record.
  first->MoveBy(3, 3);
  B->FBlockName = "other";
  // Has to be set before the read, so that the existing members are refilled rather than replaced.
  // The read resets it, so it holds for one read.
  B->SetReloadInPlace(1);
  // Reading in place skips ReadFigureRecord, which would make a new block, so the class name has
  // to be taken off the stream by hand before the base reader starts.
  TByteReader r{ByteSpan(record)};
  std::string cls;
  ReadStreamString(r, cls);
  B->ReadFigureBase(r);
  ASSERT_EQ(B->FMembers.size(), 2u);
  EXPECT_EQ(B->FMembers[0].get(), first);
  EXPECT_EQ(first->ReadPoint(1).x, 0.0);
  EXPECT_EQ(B->FBlockName, "door");
  EXPECT_EQ(B->FReloadInPlace, 0);

  // Cut after the members: the block's own tags are missing.
  const std::size_t tail = 1 + 5 + 2 + 2 + 5;  // 180 "door", 95, 96, 25
  std::unique_ptr<TFigure> cut = ReadFigureRecord(ByteSpan(record.data(), record.size() - tail), D.LayerAt(0), 1, &D);
  ASSERT_NE(dynamic_cast<TBlock*>(cut.get()), nullptr);
  EXPECT_FALSE(static_cast<TBlock&>(*cut).BlockRecordComplete());
}

}  // namespace
}  // namespace orv

// Commands on the selection as a whole: moving, aligning and distributing,
// arranging in the z-order, deleting; each one undo step.
#include "cad/model/edit_selection.h"
#include "cad/model/transform_commands.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "cad/editor/drawbox.h"
#include "cad/model/drawing.h"
#include "cad/model/selection.h"
#include "cad/figures/group.h"
#include "cad/figures/line.h"

namespace orv {
namespace {

// A drawing without a view, y growing upwards unless a test says otherwise.
struct Doc {
  // Names the figure after the number of figures before it, so the first is L0 and the next L1.
  // The drawing takes ownership, and the returned pointer is only good while the drawing or its
  // undo history keeps the figure.
  TLine* Line(double X1, double Y1, double X2, double Y2, bool Selected = true) {
    auto l = TLine::Create(1, X1, Y1, X2, Y2, 0, clBlack, 0, d.GetLayer(0), 1, &d);
    l->FName = "L" + std::to_string(d.FigureCount());
    TLine* raw = static_cast<TLine*>(d.AppendFigure(std::move(l)));
    if (Selected) raw->SelectFigure();
    return raw;
  }
  // A horizontal segment 10 long centred on (CX, CY).
  TLine* At(double CX, double CY) { return Line(CX - 5, CY, CX + 5, CY); }
  // A vertical segment 10 high centred on (CX, CY).
  TLine* AtV(double CX, double CY) { return Line(CX, CY - 5, CX, CY + 5); }
  // Lists the figures from the bottom of the z-order to the top by the number in their names: "02"
  // means L0 below L2. It reads clearly only with single-digit names, so for at most ten figures.
  std::string Order() const {
    std::string s;
    for (const auto& f : d.Figures()) s += f->FName.substr(1);
    return s;
  }
  TDLDrawing d;
};

// The middle of the bounds, which comes out the same whichever of the two edges is the greater.
double CY(TFigure* F) {
  const TDoubleRect b = F->GetBoundsRect();
  return (b.y1 + b.y2) / 2;
}
double CX(TFigure* F) {
  const TDoubleRect b = F->GetBoundsRect();
  return (b.x1 + b.x2) / 2;
}

// Of the three figures only the first may move: the second is selected but locked, the third is
// not selected. The host is told once, for the figure that did move.
TEST(EditSelection, MoveSkipsLockedFiguresAndUndoesInOneStep) {
  Doc s;
  TLine* a = s.Line(0, 0, 10, 0);
  TLine* b = s.Line(0, 5, 10, 5);
  b->FLockMove = 1;
  s.Line(0, 9, 10, 9, false);
  int moved = 0;
  s.d.OnFigureMoved = [&](void*, TFigure*, double DX, double DY) {
    EXPECT_EQ(DX, 2.0);
    EXPECT_EQ(DY, 3.0);
    ++moved;
  };
  MoveSelection(s.d, 2, 3);
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(a->ReadPoint(1).x, 2.0);
  EXPECT_EQ(b->ReadPoint(1).x, 0.0);
  EXPECT_EQ(s.d.FigureAt(2)->ReadPoint(1).x, 0.0);
  EXPECT_TRUE(s.d.Modified());
  EXPECT_EQ(s.d.UndoCursor(), 1);
  s.d.Undo();
  EXPECT_EQ(s.d.FigureAt(0)->ReadPoint(1).x, 0.0);
}

// The offsets (3, 7) become (6, 1) in the handler, and those are the ones applied and reported
// afterwards: x 0 becomes 6 and y 5 becomes 6. Neither the lock on the first figure nor the lack
// of a selection holds anything back.
TEST(EditSelection, MoveAllMovesEverythingAndTheHostMayChangeTheOffsets) {
  Doc s;
  TLine* a = s.Line(0, 0, 10, 0, false);
  a->FLockMove = 1;
  s.Line(0, 5, 10, 5, false);
  std::vector<double> after;
  s.d.OnBeforeMoveAll = [](void*, double& DX, double& DY) {
    DX *= 2;
    DY = 1;
  };
  s.d.OnAfterMoveAll = [&](void*, double DX, double DY) { after = {DX, DY}; };
  MoveAll(s.d, 3, 7);
  EXPECT_EQ(after, (std::vector<double>{6, 1}));
  EXPECT_EQ(s.d.FigureAt(0)->ReadPoint(1).x, 6.0);
  EXPECT_EQ(s.d.FigureAt(1)->ReadPoint(1).y, 6.0);
  s.d.Undo();
  EXPECT_EQ(s.d.FigureAt(0)->ReadPoint(1).x, 0.0);
  EXPECT_EQ(s.d.FigureAt(1)->ReadPoint(1).y, 5.0);

  // Offsets the host sets to zero move nothing.
  s.d.OnBeforeMoveAll = [](void*, double& DX, double& DY) { DX = DY = 0; };
  // Replaces the earlier handler, so any report after a move by zero fails the test.
  s.d.OnAfterMoveAll = [&](void*, double, double) { FAIL() << "nothing moved"; };
  MoveAll(s.d, 3, 7);
  EXPECT_EQ(s.d.FigureAt(0)->ReadPoint(1).x, 0.0);
}

// Centres are in order of creation, Expected in ascending order. Which figure takes which slot is
// not checked.
struct DistributeCase {
  std::vector<double> Centres;
  std::vector<double> Expected;
};

// The outermost centres stay and the step is the span divided by one less than the count: 10 / 2 =
// 5 for the first case, 20 / 5 = 4 for the third. In the second, 2.5 rounds to 2 and 7.5 to 8.
TEST(EditSelection, DistributeVerticallyRoundsSlotsToWholeUnits) {
  const std::vector<DistributeCase> cases = {
      {{0, 7, 10}, {0, 5, 10}},
      {{0, 1, 2, 9, 10}, {0, 2, 5, 8, 10}},     // step 2.5: halves go to the even neighbour
      {{0, 4.9, 5, 5.1, 5.2, 20}, {0, 4, 8, 12, 16, 20}},  // crowded near one slot: all different
  };
  for (const auto& c : cases) {
    Doc s;
    std::vector<TLine*> lines;
    for (double y : c.Centres) lines.push_back(s.At(0, y));
    AlignSelection(s.d, 4, 0);
    std::vector<double> got;
    for (TLine* l : lines) got.push_back(CY(l));
    // Sorted so that figures crowded around one slot are compared by the places they fill, not by
    // who filled them.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.Expected);
  }
}

TEST(EditSelection, DistributeMovesTheMiddleFigureOfThreeByMinusTwo) {
  Doc s;
  s.At(0, 0);
  TLine* mid = s.At(0, 7);
  s.At(0, 10);
  AlignSelection(s.d, 4, 0);
  EXPECT_EQ(CY(mid), 5.0);
  EXPECT_EQ(s.d.UndoCursor(), 1);
  s.d.Undo();
  EXPECT_EQ(CY(s.d.FigureAt(1)), 7.0);
}

// The span of 11 gives a middle slot at 5.5, which is kept as it is. The same centres distributed
// vertically would be rounded to a whole unit.
TEST(EditSelection, DistributeHorizontallyKeepsFractionalSlots) {
  Doc s;
  s.AtV(0, 0);
  TLine* mid = s.AtV(7, 0);
  s.AtV(11, 0);
  AlignSelection(s.d, 0, 4);
  EXPECT_EQ(CX(mid), 5.5);
}

// The call with two figures moves nothing but still leaves an undo step; the call with one figure
// leaves none. That is why the cursor ends at 1.
TEST(EditSelection, TooFewFiguresDoNothing) {
  Doc s;
  TLine* a = s.At(0, 0);
  TLine* b = s.At(3, 7);
  AlignSelection(s.d, 4, 4);  // two figures: no distribution
  EXPECT_EQ(CY(b), 7.0);
  b->DeselectFigure();
  AlignSelection(s.d, 1, 1);  // one figure: nothing at all
  EXPECT_EQ(CY(a), 0.0);
  EXPECT_EQ(CX(b), 3.0);
  EXPECT_EQ(s.d.UndoCursor(), 1);
}

// A 0 in V or H leaves that axis alone, so the expected bounds keep 30 to 34 in x or 40 to 50 in
// y. The box being moved is 4 wide and 10 high: with its right edge on x = 10 it runs from 6 to
// 10, and centred on y = 10 from 5 to 15.
struct AlignCase {
  std::uint8_t V, H;
  TVertZero VZ;
  THorzZero HZ;
  double MinX, MinY, MaxX, MaxY;  // expected bounds of the moved box
};

TEST(EditSelection, AlignEdgesAndCentresFollowTheAxisZeros) {
  // Reference box (0,0)-(10,20) (first selected); the other (30,40)-(34,50).
  const std::vector<AlignCase> cases = {
      {1, 0, TVertZero::vzBottom, THorzZero::vzLeft, 30, 10, 34, 20},  // upper edges: greatest y
      {1, 0, TVertZero::vzTop, THorzZero::vzLeft, 30, 0, 34, 10},      // upper edges: least y
      {2, 0, TVertZero::vzBottom, THorzZero::vzLeft, 30, 0, 34, 10},
      {3, 0, TVertZero::vzBottom, THorzZero::vzLeft, 30, 5, 34, 15},
      {0, 1, TVertZero::vzBottom, THorzZero::vzLeft, 0, 40, 4, 50},    // left edges: least x
      {0, 1, TVertZero::vzBottom, THorzZero::vzRight, 6, 40, 10, 50},  // left edges: greatest x
      {0, 2, TVertZero::vzBottom, THorzZero::vzLeft, 6, 40, 10, 50},
      {0, 3, TVertZero::vzBottom, THorzZero::vzLeft, 3, 40, 7, 50},
      {3, 3, TVertZero::vzBottom, THorzZero::vzLeft, 3, 5, 7, 15},
  };
  for (const auto& c : cases) {
    // The view comes before the drawing so that it outlives it, and its zeros are set first
    // because they decide which edge counts as upper or left.
    TDLDrawBox view;
    view.SetVerticalZero(c.VZ);
    view.SetHorizontalZero(c.HZ);
    TDLDrawing d(&view);
    auto add = [&](double X1, double Y1, double X2, double Y2) {
      TFigure* f = d.AppendFigure(TLine::Create(1, X1, Y1, X2, Y2, 0, clBlack, 0, d.GetLayer(0), 1, &d));
      f->SelectFigure();
      return f;
    };
    // The reference box is appended and selected second, so it is the flag set below, not its
    // place in the drawing, that marks it as the one to align to.
    TFigure* other = add(30, 40, 34, 50);
    TFigure* ref = add(0, 0, 10, 20);
    ref->FFirstSelected = 1;
    AlignSelection(d, c.V, c.H);
    const TDoubleRect b = other->GetBoundsRect();
    EXPECT_EQ(b.x1, c.MinX) << int(c.V) << "," << int(c.H);
    EXPECT_EQ(b.y1, c.MinY) << int(c.V) << "," << int(c.H);
    EXPECT_EQ(b.x2, c.MaxX) << int(c.V) << "," << int(c.H);
    EXPECT_EQ(b.y2, c.MaxY) << int(c.V) << "," << int(c.H);
    // The reference itself must stay where it is.
    EXPECT_EQ(ref->GetBoundsRect().x1, 0.0);
  }
}

struct ArrangeCase {
  std::uint8_t Mode;
  std::string Selected;  // names 0..4 selected
  std::string Expected;
};

// The steps by one can be traced from 01234 with 1 and 3 selected. Backward, 1 passes 0 and 3
// passes 2, giving 10324. Forward, 3 passes 4 and 1 passes 2, giving 02143.
TEST(EditSelection, ArrangeChangesTheZOrderAndUndoRedoRestoreIt) {
  const std::vector<ArrangeCase> cases = {
      {1, "13", "02413"},  // to the front, keeping their order
      {0, "13", "13024"},  // to the back
      {2, "13", "10324"},  // one step backward
      {3, "13", "02143"},  // one step forward
      {2, "0", "01234"},   // the bottom figure cannot go lower
      {3, "4", "01234"},   // the top figure cannot go higher
      {1, "034", "12034"},
  };
  for (const auto& c : cases) {
    Doc s;
    for (int i = 0; i < 5; ++i) s.Line(i, 0, i, 1, c.Selected.find(char('0' + i)) != std::string::npos);
    ArrangeSelection(s.d, c.Mode);
    EXPECT_EQ(s.Order(), c.Expected) << int(c.Mode) << " " << c.Selected;
    // One step is recorded even where the order cannot change, as for the bottom figure sent
    // backward. Only an empty selection records nothing, as the next test shows.
    EXPECT_EQ(s.d.UndoCursor(), 1);
    s.d.Undo();
    EXPECT_EQ(s.Order(), "01234") << int(c.Mode) << " " << c.Selected;
    s.d.Redo();
    EXPECT_EQ(s.Order(), c.Expected) << int(c.Mode) << " " << c.Selected;
  }
}

TEST(EditSelection, ArrangeWithNothingSelectedRecordsNothing) {
  Doc s;
  s.Line(0, 0, 1, 1, false);
  ArrangeSelection(s.d, 1);
  EXPECT_EQ(s.d.UndoCursor(), 0);
}

// Figures 1 and 3 of five are grouped. The topmost member stood at index 3 with one other member
// below it, so once both are taken out the group lands at index 2, giving 0, 2, group, 4.
TEST(EditSelection, GroupingTakesThePlaceOfTheTopmostMemberAndUndoRedoKeepTheFigures) {
  Doc s;
  std::vector<TLine*> l;
  for (int i = 0; i < 5; ++i) l.push_back(s.Line(i * 10, 0, i * 10 + 5, 5, i == 1 || i == 3));
  TFigure* g = GroupSelection(s.d);
  ASSERT_NE(g, nullptr);
  auto* grp = dynamic_cast<TFigureGrp*>(g);
  ASSERT_NE(grp, nullptr);
  ASSERT_EQ(s.d.FigureCount(), 4);
  EXPECT_EQ(s.d.FigureAt(2), g);  // below the fifth figure
  EXPECT_EQ(s.d.FigureAt(3), l[4]);
  ASSERT_EQ(grp->FMembers.size(), 2u);
  EXPECT_EQ(grp->FMembers[0].get(), l[1]);  // members keep their order
  EXPECT_EQ(grp->FMembers[1].get(), l[3]);
  EXPECT_TRUE(g->FSelected);
  EXPECT_FALSE(l[1]->FSelected);
  // The members span 10 to 15 and 30 to 35 in x, so the group spans 10 to 35.
  const TDoubleRect b = g->GetBoundsRect();
  EXPECT_EQ(b.x1, 10.0);
  EXPECT_EQ(b.x2, 35.0);
  EXPECT_EQ(s.d.UndoCursor(), 1);

  // The group moves its members.
  MoveSelection(s.d, 1, 2);
  EXPECT_EQ(l[3]->ReadPoint(1).x, 31.0);
  s.d.Undo();
  EXPECT_EQ(l[3]->ReadPoint(1).x, 30.0);

  s.d.Undo();
  ASSERT_EQ(s.d.FigureCount(), 5);
  // Undo has to bring back the very same objects, not equal copies, because other undo steps and
  // callers may still point to them.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s.d.FigureAt(i), l[i]) << i;
  EXPECT_TRUE(l[1]->FSelected);
  s.d.Redo();
  ASSERT_EQ(s.d.FigureCount(), 4);
  EXPECT_EQ(s.d.FigureAt(2), g);
  EXPECT_EQ(grp->FMembers.size(), 2u);
}

// A single selected figure is enough to make a group. With nothing selected the result is null and
// no undo step is made, so callers must check the pointer.
TEST(EditSelection, GroupOfTheTopFigureGoesOnTop) {
  Doc s;
  s.Line(0, 0, 1, 1, false);
  s.Line(0, 2, 1, 3, true);
  TFigure* g = GroupSelection(s.d);
  EXPECT_EQ(s.d.FigureAt(1), g);
  Doc none;
  none.Line(0, 0, 1, 1, false);
  EXPECT_EQ(GroupSelection(none.d), nullptr);
  EXPECT_EQ(none.d.UndoCursor(), 0);
}

// Grouping puts the pair below the unselected third figure, but ungrouping does not return them
// there: the order becomes third, a, b. Only undoing both steps restores a, b, third.
TEST(EditSelection, UngroupPutsTheMembersOnTopSelectedAndUndoRestoresTheGroup) {
  Doc s;
  TLine* a = s.Line(0, 0, 1, 1);
  TLine* b = s.Line(0, 2, 1, 3);
  s.Line(0, 4, 1, 5, false);
  TFigure* g = GroupSelection(s.d);
  ASSERT_EQ(s.d.FigureAt(0), g);  // below the unselected third figure
  UngroupSelection(s.d);
  ASSERT_EQ(s.d.FigureCount(), 3);
  EXPECT_EQ(s.d.FigureAt(1), a);
  EXPECT_EQ(s.d.FigureAt(2), b);
  EXPECT_TRUE(a->FSelected);
  EXPECT_TRUE(b->FSelected);
  EXPECT_EQ(s.d.UndoCursor(), 2);
  s.d.Undo();
  ASSERT_EQ(s.d.FigureCount(), 2);
  EXPECT_EQ(s.d.FigureAt(0), g);
  s.d.Redo();
  EXPECT_EQ(s.d.FigureCount(), 3);
  s.d.Undo();
  s.d.Undo();  // and the grouping itself
  ASSERT_EQ(s.d.FigureCount(), 3);
  EXPECT_EQ(s.d.FigureAt(0), a);
  EXPECT_EQ(s.d.FigureAt(1), b);
  // Nothing selected that is a group: no action.
  DeselectAll(s.d, 0);
  UngroupSelection(s.d);
  // Both steps were undone above, so a cursor of 0 shows that the ungrouping without a group added
  // none.
  EXPECT_EQ(s.d.UndoCursor(), 0);
}

TEST(EditSelection, TheGroupsUngroupItemIsOneUndoStepThatRegroupsTheCombinedGroup) {
  Doc s;
  TLine* a = s.Line(0, 0, 1, 1);
  TLine* b = s.Line(0, 2, 1, 3);
  auto* g = static_cast<TFigureGrp*>(GroupSelection(s.d));
  g->SetCombined(1);
  // Taken after SetCombined, so the later comparison counts only what the menu command itself
  // records.
  const std::int32_t steps = s.d.UndoCursor();
  // The group numbers its menu items on from this value, so with 100 the ungroup command is 101,
  // and with 0 in the next test it is 1. No menu is needed to get the numbers assigned.
  std::int32_t tag = 100;
  g->AddMenuItems(nullptr, tag);
  g->MenuCommand(101);
  ASSERT_EQ(s.d.FigureCount(), 2);
  EXPECT_EQ(s.d.FigureAt(0), a);
  EXPECT_EQ(s.d.FigureAt(1), b);
  EXPECT_EQ(a->FPathMember, 0);  // drawn on its own again
  ASSERT_EQ(s.d.UndoCursor(), steps + 1);
  EXPECT_EQ(s.d.UndoList().back()->Kind, TUndoKind::ukUngroup);
  // Undo must restore the combined state along with the members: FCombined on the group and
  // FPathMember on the figure both return to 1.
  s.d.Undo();
  ASSERT_EQ(s.d.FigureCount(), 1);
  EXPECT_EQ(s.d.FigureAt(0), g);
  ASSERT_EQ(g->FMembers.size(), 2u);
  EXPECT_EQ(g->FCombined, 1);
  EXPECT_EQ(a->FPathMember, 1);
  s.d.Redo();
  EXPECT_EQ(s.d.FigureCount(), 2);
  s.d.Undo();
  s.d.Undo();  // and the grouping
  EXPECT_EQ(s.d.FigureCount(), 2);
}

TEST(EditSelection, TheGroupsUngroupItemWithoutUndoDropsTheHistoryAndKeepsTheGroupUntilTheRepaint) {
  Doc s;
  s.Line(0, 0, 1, 1);
  s.Line(0, 2, 1, 3);
  TFigure* g = GroupSelection(s.d);
  s.d.SetRecordUndo(false);
  std::int32_t tag = 0;
  g->AddMenuItems(nullptr, tag);
  g->MenuCommand(1);
  EXPECT_EQ(s.d.FigureCount(), 2);
  // The grouping's action named the group and its members inside it: it goes.
  EXPECT_EQ(s.d.UndoCursor(), 0);
  // The command runs inside a method of the group it removes, so freeing the group at once would
  // destroy the object under its own running code. The drawing holds it as retired until Refresh,
  // after which g must not be used.
  EXPECT_EQ(s.d.RetiredFigureCount(), 1u);
  s.d.Refresh();
  EXPECT_EQ(s.d.RetiredFigureCount(), 0u);
}

TEST(EditSelection, RotateAndCalibrateAsTheToolsCallThem) {
  Doc s;
  TLine* l = s.Line(0, 0, 10, 0);
  s.Line(20, 0, 30, 0, false);
  IDrawingServices& services = s.d;
  // A quarter turn about the origin takes the end point (10, 0) to (0, 10). The cosine of pi / 2
  // is not exactly 0 in floating point, hence the small tolerance. The unselected line stays at x
  // = 20.
  services.RotateSelection(DoublePoint(0, 0), std::numbers::pi / 2);
  EXPECT_NEAR(l->ReadPoint(2).x, 0.0, 1e-12);
  EXPECT_NEAR(l->ReadPoint(2).y, 10.0, 1e-12);
  EXPECT_EQ(s.d.FigureAt(1)->ReadPoint(1).x, 20.0);
  EXPECT_EQ(s.d.UndoCursor(), 1);
  s.d.Undo();
  EXPECT_NEAR(l->ReadPoint(2).x, 10.0, 1e-12);

  services.MoveSelection(1, 2);
  EXPECT_EQ(l->ReadPoint(1).y, 2.0);

  double dist = 0.0;
  // Starts at a value that is not the one passed, so a handler that is never called would be
  // noticed.
  std::uint8_t unit = 9;
  s.d.AddLayer("second");
  s.d.OnCalibrateLayer = [&](void*, TLayer* Layer, double D, std::uint8_t U) {
    EXPECT_EQ(Layer, s.d.GetLayer(s.d.ActiveLayerIndex()));
    dist = D;
    unit = U;
  };
  // The points (0, 0) and (3, 4) are 5 apart. The host receives that distance, the unit unchanged
  // and the active layer.
  services.CalibrateLayer(DoublePoint(0, 0), DoublePoint(3, 4), 2);
  EXPECT_DOUBLE_EQ(dist, 5.0);
  EXPECT_EQ(unit, 2);
}

TEST(EditSelection, GroupRecordHoldsItsMembers) {
  Doc s;
  s.Line(0, 0, 10, 0);
  s.Line(0, 5, 10, 5);
  TFigure* g = GroupSelection(s.d);
  // Kept in a variable because the span passed to the reader only refers to these bytes.
  const ByteBuffer record = g->RecordBytes();
  // The figure read back belongs to the test, not to the drawing, so it adds nothing to the
  // z-order.
  std::unique_ptr<TFigure> back = ReadFigureRecord(ByteSpan(record), s.d.GetLayer(0), 1, &s.d);
  auto* grp = dynamic_cast<TFigureGrp*>(back.get());
  ASSERT_NE(grp, nullptr);
  ASSERT_EQ(grp->FMembers.size(), 2u);
  EXPECT_EQ(grp->FMembers[1]->ReadPoint(2).x, 10.0);
  EXPECT_EQ(grp->FMembers[1]->ReadPoint(2).y, 5.0);
  EXPECT_EQ(grp->GetBoundsRect().y2, 5.0);
}

TEST(EditSelection, DeleteAsksTheHostPerFigureAndUndoPutsThemBack) {
  Doc s;
  s.Line(0, 0, 1, 1);
  s.Line(0, 2, 1, 3, false);
  s.Line(0, 4, 1, 5);
  std::vector<std::string> asked;
  int after = 0;
  // The host refuses L2, so of the two selected figures only L0 goes. L1 is not selected and is
  // never asked about.
  s.d.OnBeforeDelete = [&](void*, TFigure* F, bool& Can) {
    asked.push_back(F->FName);
    Can = F->FName != "L2";
  };
  s.d.OnAfterDelete = [&](void*) { ++after; };
  DeleteSelection(s.d);
  EXPECT_EQ(asked, (std::vector<std::string>{"L0", "L2"}));  // bottom first
  EXPECT_EQ(after, 1);
  EXPECT_EQ(s.Order(), "12");
  EXPECT_TRUE(s.d.FigureAt(1)->FSelected);  // refused: stays selected
  s.d.Undo();
  EXPECT_EQ(s.Order(), "012");
  s.d.Redo();
  EXPECT_EQ(s.Order(), "12");
}

TEST(EditSelection, DeleteRefusedForEveryFigurePushesAnEmptyAction) {
  Doc s;
  s.Line(0, 0, 1, 1);
  s.d.OnBeforeDelete = [](void*, TFigure*, bool& Can) { Can = false; };
  DeleteSelection(s.d);
  EXPECT_EQ(s.d.FigureCount(), 1);
  // The step stays although nothing was removed, so the next undo uses it up without any visible
  // change.
  EXPECT_EQ(s.d.UndoCursor(), 1);
}

// What the host records in its before-delete handler (the figures left,
// renumbered) belongs to the deletion's undo step.
TEST(EditSelection, DeleteAndWhatTheHostRecordsBeforeItAreOneUndoStep) {
  Doc s;
  TLine* kept = s.Line(0, 0, 1, 1, false);
  s.Line(0, 2, 1, 3);
  // The handler leaves its last argument alone, which lets the deletion go ahead. The snapshot has
  // to come before the move, since it records the state that undo returns to, here y = 0.
  s.d.OnBeforeDelete = [&](void*, TFigure*, bool&) {
    s.d.SnapshotSelection(kept);
    kept->MoveBy(0, 10);
  };
  DeleteSelection(s.d);
  ASSERT_EQ(s.Order(), "0");
  ASSERT_DOUBLE_EQ(kept->GetPoint(1).y, 10.0);
  s.d.Undo();
  EXPECT_EQ(s.Order(), "01");
  EXPECT_DOUBLE_EQ(kept->GetPoint(1).y, 0.0);
  // A cursor of 0 after a single undo proves that the host's move and the deletion share one step.
  EXPECT_EQ(s.d.UndoCursor(), 0);
  s.d.Redo();
  EXPECT_EQ(s.Order(), "0");
  EXPECT_DOUBLE_EQ(kept->GetPoint(1).y, 10.0);
}

// The host's own deletions: no question, one undo step that puts the figures
// back where they were; figures not in the drawing are passed over.
TEST(EditSelection, DeleteFiguresIsOneUndoStepWithoutTheQuestion) {
  Doc s;
  s.Line(0, 0, 1, 1, false);
  TLine* l1 = s.Line(0, 2, 1, 3, false);
  s.Line(0, 4, 1, 5, false);
  TLine* l3 = s.Line(0, 6, 1, 7, false);
  int asked = 0, after = 0;
  // This handler would refuse every figure, so the deletion below succeeds only because it is not
  // consulted.
  s.d.OnBeforeDelete = [&](void*, TFigure*, bool& Can) {
    ++asked;
    Can = false;
  };
  s.d.OnAfterDelete = [&](void*) { ++after; };
  auto stranger = TLine::Create(1, 0, 0, 1, 1, 0, clBlack, 0, s.d.GetLayer(0), 1, &s.d);
  // The figures are given top first with one that was never appended between them. The order does
  // not matter, and the stranger is skipped and still owned by its own pointer.
  DeleteFigures(s.d, {l3, stranger.get(), l1});
  EXPECT_EQ(s.Order(), "02");
  EXPECT_EQ(asked, 0);
  // The host is told once for each of the two figures that were deleted.
  EXPECT_EQ(after, 2);
  EXPECT_EQ(s.d.UndoList().size(), 1u);
  s.d.Undo();
  EXPECT_EQ(s.Order(), "0123");
  s.d.Redo();
  EXPECT_EQ(s.Order(), "02");
  // Nothing of the drawing to delete: no step.
  DeleteFigures(s.d, {stranger.get()});
  EXPECT_EQ(s.d.UndoList().size(), 1u);
  // Without recording the figures are freed.
  s.d.SetRecordUndo(false);
  DeleteFigures(s.d, {s.d.FigureAt(0)});
  // The figure freed here is L0, while the step still in the list deals with L1 and L3, so that
  // step remains.
  EXPECT_EQ(s.Order(), "2");
  EXPECT_EQ(s.d.UndoList().size(), 1u);
}

TEST(EditSelection, DeleteWithoutUndoFreesTheFigures) {
  Doc s;
  s.Line(0, 0, 1, 1);
  s.d.SetRecordUndo(false);
  DeleteSelection(s.d);
  EXPECT_EQ(s.d.FigureCount(), 0);
  EXPECT_EQ(s.d.UndoCursor(), 0);
}

// A figure named by an earlier action and then deleted without recording:
// undoing that action afterwards must not reach the freed figure.
TEST(EditSelection, DeleteWithoutUndoLeavesNoActionOnTheFreedFigure) {
  Doc s;
  s.Line(0, 0, 1, 1);
  MoveSelection(s.d, 5, 0);
  ASSERT_EQ(s.d.UndoCursor(), 1);
  s.d.SetRecordUndo(false);
  DeleteSelection(s.d);
  // Recording is switched on again before the undo and redo. The move recorded earlier named the
  // figure that has since been freed, so neither call may bring it back or touch it.
  s.d.SetRecordUndo(true);
  EXPECT_EQ(s.d.FigureCount(), 0);
  s.d.Undo();
  s.d.Redo();
  EXPECT_EQ(s.d.FigureCount(), 0);
}

}  // namespace
}  // namespace orv

// The editor's tools as the user meets them: the delete tool after a click on
// empty space, the order of the insert events, the angle texts with y growing
// upwards, and the corner angle of a polyline's first knot.
#include "cad/editor/draftel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cad/model/edit_selection.h"
#include "cad/figures/line.h"
#include "cad/figures/polyline.h"
#include "cad/figures/tool_figures.h"
#include "editor_fixture.h"

namespace orv {
namespace {

using Ed = test::TEditorFixture;

// A miss must leave the tool as if nothing had been clicked: the count is back at 0 and no tool
// figure is pending. Otherwise the next click would count as a second one instead of hitting the
// line.
TEST(EditorTools, DeleteToolStillDeletesAfterAClickOnEmptySpace) {
  Ed e;
  e.AddLine(10, 10, 30, 10);
  e.cad.SetTool(TDraftel::tkDelete, "");
  e.Click(60, 60);  // a miss
  EXPECT_EQ(e.cad.ClickCount(), 0);
  EXPECT_EQ(e.cad.ToolFigure(), nullptr);
  e.Click(20, 10);
  EXPECT_EQ(e.D().FigureCount(), 0);
  // The kind is unchanged after a hit too, so several figures can be deleted in a row without
  // choosing the tool again.
  EXPECT_EQ(e.cad.ToolKind(), TDraftel::tkDelete);
}

TEST(EditorTools, HostHearsOfTheFigureBeforeAndAfterItIsInserted) {
  Ed e;
  TLine* old = e.AddLine(50, 50, 60, 50);
  old->SelectFigure();
  e.D().Refresh();
  std::vector<std::string> log;
  // F still belongs to the caller here and is not yet in the drawing, so the count logged is the
  // one without it: 1, for the old line alone.
  e.cad.BeforeFigureInsert = [&](void* Sender, std::unique_ptr<TFigure>& F, std::int32_t& State) {
    EXPECT_EQ(Sender, &e.cad);
    EXPECT_EQ(State, 0);
    log.push_back("before " + std::to_string(e.D().FigureCount()) + (F->FSelected ? " sel" : ""));
  };
  // Each log entry is the reason, the count and then only those flags that are set. A missing word
  // is therefore a result as well: no " mod" means the drawing was not yet marked modified when
  // the event ran.
  e.D().OnObjectInserted = [&](void*, TInsertReason R) {
    TFigure* top = e.D().FigureAt(e.D().FigureCount() - 1);
    log.push_back("inserted " + std::to_string(static_cast<int>(R)) + " " + std::to_string(e.D().FigureCount()) +
                  (top->FSelected ? " sel" : "") + (old->FSelected ? " old" : "") +
                  (e.D().Modified() ? " mod" : ""));
  };
  // Cleared after the setup, so that the flag read in the handler can only come from the insertion
  // itself.
  e.D().SetModified(false);
  e.cad.SetTool(TDraftel::tkCreate, "TLine");
  e.Click(10, 10);
  e.Click(20, 20);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "before 1");
  EXPECT_EQ(log[1], "inserted 0 2 sel");  // every other figure deselected
  // With Shift on the finishing click the earlier selection stays.
  log.clear();
  // The first insertion marked the drawing modified and deselected the old line, so both are put
  // back before the second round. The create tool is not set again, because it stays active after
  // a finished line.
  e.D().SetModified(false);
  old->SelectFigure();
  e.Click(10, 30);
  e.Click(20, 30, Qt::LeftButton, Qt::ShiftModifier);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1], "inserted 0 3 sel old");
  EXPECT_TRUE(e.D().Modified());
}

TEST(EditorTools, AngleTextsWithYGrowingUpwards) {
  Ed e;
  e.cad.View()->SetVerticalZero(TVertZero::vzBottom);
  e.cad.SetTool(TDraftel::tkCreate, "TLine");
  // Press and release on the same place set the line's first point. The moves that follow carry no
  // button and only update the texts of the pending line.
  e.cad.SurfaceMouseDown(TMouseButton::mbLeft, 0, 10, 10);
  e.cad.SurfaceMouseUp(TMouseButton::mbLeft, 0, 10, 10);
  struct Row {
    double x, y;
    const char* len;
    // The degree sign is the single byte B0, not the two-byte UTF-8 form, and the comparison is
    // byte for byte.
    const char* angle;
  } rows[] = {
      {10, 20, " L: (10.00)  500.00", " <: 90\xB0"},
      {0, 10, " L: (10.00)  500.00", " <: 180\xB0"},
      {13, 6, " L: (5.00)  250.00", " <: 307\xB0"},
  };
  for (const Row& r : rows) {
    // The last row is 3 right and 4 down from the start: length 5, shown in brackets, then 5 times
    // 50 as 250.00. Its angle is 360 - 53.13 = 306.87, shown as 307. With y growing downwards it
    // would read 53.
    e.cad.SurfaceMouseMove(0, r.x, r.y);
    EXPECT_EQ(e.cad.Status2(), r.len) << r.x << "," << r.y;
    EXPECT_EQ(e.cad.Status3(), r.angle) << r.x << "," << r.y;
  }
}

TEST(EditorTools, FirstKnotOfAPolylineShowsTheAngleAtTheSecond) {
  Ed e;
  auto p = TPolyline::Create({DoublePoint(10, 10), DoublePoint(30, 10), DoublePoint(30, 30)}, 1, 0, clBlack, 1,
                             clWhite, 0, false, e.D().GetLayer(0), 1, &e.D());
  TFigure* raw = e.D().AppendFigure(std::move(p));
  raw->SelectFigure();
  e.D().Refresh();
  e.Press(10, 10);
  // Mode 2 is a press on a grip. In mode 1 the whole figure would move and there would be no
  // corner angle to show.
  ASSERT_EQ(e.cad.Mouse().MouseMode, 2);
  e.Move(10.5, 10, Qt::LeftButton);
  e.Move(10, 0, Qt::LeftButton);  // the first knot 20 left and 10 above the second
  EXPECT_EQ(e.cad.Status2(), " L: (22.36)  1118.03");
  // Seen from the second knot, the first lies at (-20, -10) and the third at (0, 20). The cosine
  // is -200 / (22.36 * 20) = -0.447, which gives 116.57 degrees, shown as 117.
  EXPECT_EQ(e.cad.Status3(), " <<: 117\xB0");
  e.Release(10, 0);
  EXPECT_NEAR(raw->ReadPoint(1).y, 0.0, 1e-9);
}

TEST(EditorTools, PositionTextRoundsHalvesAwayFromZero) {
  Ed e;
  // Eighths such as 0.125 and -2.375 are exact in binary, so they are true halves at the second
  // decimal and round outwards on both sides of zero. The row with -0.004 fixes that a value
  // rounded to zero loses its minus sign.
  struct Row {
    double x, y;
    const char* text;
  } rows[] = {
      {0.125, 0.625, " x: 0.13   y: 0.63"},
      {-0.125, -2.375, " x: -0.13   y: -2.38"},
      {2.675, 1.005, " x: 2.67   y: 1.00"},  // just below the halves in binary
      {-0.004, 12345.5, " x: 0.00   y: 12345.50"},
      {1.125, 99.999, " x: 1.13   y: 100.00"},
  };
  for (const Row& r : rows) {
    e.cad.SurfaceMouseMove(0, r.x, r.y);
    EXPECT_EQ(e.cad.Status1(), r.text) << r.x << "," << r.y;
  }
}

TEST(EditorTools, EscDuringADragEndsItWithoutAnEdit) {
  struct Row {
    double px, py;  // the press: on the line's body, or on its end grip
    std::int32_t mode;
  } rows[] = {{20, 10, 1}, {30, 10, 2}};
  for (const Row& r : rows) {
    // A new editor for each row, so that the undo cursor of 0 checked below speaks for this drag
    // alone.
    Ed e;
    TLine* l = e.AddLine(10, 10, 30, 10);
    l->SelectFigure();
    e.D().Refresh();
    e.Press(r.px, r.py);
    ASSERT_EQ(e.cad.Mouse().MouseMode, r.mode);
    e.Move(r.px + 1, r.py, Qt::LeftButton);
    e.Move(r.px + 5, r.py + 5, Qt::LeftButton);
    ASSERT_TRUE(e.cad.Dragging());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(e.Surface(), &esc);
    EXPECT_FALSE(e.cad.Dragging());
    EXPECT_EQ(e.cad.ToolFigure(), nullptr);
    // The button is still down when Esc arrives, so its release comes later. It must not complete
    // the drag that was dropped, which would shift the line or its end by 5.
    e.Release(r.px + 5, r.py + 5);
    EXPECT_DOUBLE_EQ(l->ReadPoint(1).x, 10);
    EXPECT_DOUBLE_EQ(l->ReadPoint(2).x, 30);
    EXPECT_DOUBLE_EQ(l->ReadPoint(2).y, 10);
    EXPECT_EQ(e.D().UndoCursor(), 0) << "mode " << r.mode;
    EXPECT_EQ(e.cad.ToolKind(), TDraftel::tkSelect);
  }
}

TEST(EditorTools, MoveAllToolWithoutAMoveChangesNothing) {
  Ed e;
  TLine* l = e.AddLine(10, 10, 30, 10);
  e.cad.SetTool(TDraftel::tkMoveAll, "");
  int before = 0;
  e.D().OnBeforeMoveAll = [&](void*, double&, double&) { ++before; };
  e.Press(50, 50);
  // The press only arms the move. The host is asked and an undo step is written only once the
  // mouse has really moved, so a plain click leaves no empty step behind.
  EXPECT_TRUE(e.cad.Mouse().MouseArmed);
  e.Release(50, 50);
  EXPECT_EQ(before, 0);
  EXPECT_EQ(e.D().UndoCursor(), 0);
  EXPECT_EQ(e.cad.Mouse().MouseMode, 0);
  EXPECT_DOUBLE_EQ(l->ReadPoint(1).x, 10);
  EXPECT_EQ(e.cad.ToolKind(), TDraftel::tkMoveAll);
}

TEST(EditorTools, GripDropAsksTheHostBeforeTheFigureChanges) {
  Ed e;
  TLine* l = e.AddLine(10, 10, 30, 10);
  l->SelectFigure();
  e.D().Refresh();
  std::vector<double> seen;
  // Recording the end's x tells when the handler runs. The single 30 shows one call, made while
  // the figure still has its old end; a call after the change would record 45.
  e.D().OnBeforeModify = [&](void*, TFigure* F) {
    EXPECT_EQ(F, l);
    seen.push_back(F->ReadPoint(2).x);
  };
  e.D().SetModified(false);
  e.Press(30, 10);
  e.Move(31, 10, Qt::LeftButton);
  e.Move(45, 10, Qt::LeftButton);
  e.Release(45, 10);
  EXPECT_EQ(seen, std::vector<double>{30.0});
  EXPECT_DOUBLE_EQ(l->ReadPoint(2).x, 45);
  EXPECT_EQ(e.cad.MouseFlags(), 0);
  EXPECT_EQ(e.cad.Mouse().MouseMode, 0);
  EXPECT_EQ(e.cad.ToolClass(), "");
  EXPECT_TRUE(e.D().Modified());
}

// The releases no other test makes: with the mouse commands off, of the
// select tool's rectangle on a drawing that zooms to it, of the zoom area's
// rectangle in line with its press, of the mirror tool drawn straight, and of
// a tool kind the editor does not know.
TEST(EditorTools, ReleaseWithTheMouseCommandsOffLeavesEverythingAsItWas) {
  Ed e;
  e.cad.SetTool(TDraftel::tkCreate, "TLine");
  e.Click(10, 10);
  e.cad.SurfaceMouseMove(0, 20, 10);
  ASSERT_EQ(e.cad.ClickCount(), 1);
  const std::string length = e.cad.Status2();
  // The text must not be empty here, or the later check that it is unchanged would also pass for a
  // text that had been cleared.
  ASSERT_FALSE(length.empty());
  std::vector<std::string> told;
  e.cad.OnStatusMessages = [&](void*, const std::string&, const std::string& S2, const std::string&,
                               const std::string&) { told.push_back(S2); };
  // With the commands off the release is dropped before it counts as a click, so the pending line
  // and its length text survive and the same release can still end it afterwards.
  e.cad.SetMouseCommands(false);
  e.cad.SurfaceMouseUp(TMouseButton::mbLeft, 0, 20, 10);
  EXPECT_EQ(e.cad.ClickCount(), 1);
  EXPECT_NE(e.cad.ToolFigure(), nullptr);
  EXPECT_EQ(e.cad.Status2(), length);
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(e.D().FigureCount(), 0);
  // On again, the same release ends the line.
  e.cad.SetMouseCommands(true);
  e.cad.SurfaceMouseUp(TMouseButton::mbLeft, 0, 20, 10);
  EXPECT_EQ(e.D().FigureCount(), 1);
  EXPECT_EQ(e.cad.Status2(), "");
  EXPECT_EQ(told, (std::vector<std::string>{"", ""}));  // the release, then the new line selected
}

TEST(EditorTools, SelectRectangleZoomsInsteadOfSelectingWhenTheDrawingSaysSo) {
  Ed e;
  // The line lies wholly inside the rectangle from (10, 10) to (35, 30), so staying unselected is
  // due to the zoom setting and not to a miss.
  TLine* l = e.AddLine(20, 20, 25, 20);
  e.D().SetZoomRect(true);
  e.Press(10, 10);
  e.Move(35, 30, Qt::LeftButton);
  e.Release(35, 30);
  EXPECT_GT(e.cad.View()->ZoomScale(), 100);
  EXPECT_FALSE(l->FSelected);
  EXPECT_EQ(e.cad.ClickCount(), 0);
  EXPECT_EQ(e.cad.ToolFigure(), nullptr);
  EXPECT_EQ(e.cad.ToolKind(), TDraftel::tkSelect);
}

TEST(EditorTools, ZoomAreaReleasedInLineWithItsPressNeitherZoomsNorStaysOpen) {
  Ed e;
  e.cad.SetTool(TDraftel::tkZoomArea, "");
  e.Press(10, 10);
  e.Move(10, 30, Qt::LeftButton);
  ASSERT_NE(e.cad.ToolFigure(), nullptr);
  // The rectangle is 20 high but has no width, so there is no area to zoom to. The scale stays at
  // 100, and the tool remains ready for another try.
  e.Release(10, 30);  // the x of the press
  EXPECT_EQ(e.cad.View()->ZoomScale(), 100);
  EXPECT_EQ(e.cad.ClickCount(), 0);
  EXPECT_EQ(e.cad.ToolFigure(), nullptr);
  EXPECT_EQ(e.cad.ToolKind(), TDraftel::tkZoomArea);
}

TEST(EditorTools, MirrorToolDrawnStraightMirrorsAboutTheLevelAxis) {
  for (const bool straight : {false, true}) {
    SCOPED_TRACE(straight ? "straight" : "as drawn");
    Ed e;
    TLine* l = e.AddLine(20, 10, 30, 10);
    l->SelectFigure();
    e.D().Refresh();
    e.cad.SetMirrorStraight(straight);
    e.cad.SetTool(TDraftel::tkModify, "TMirror");
    e.Click(0, 40);
    auto* band = dynamic_cast<TMirror*>(e.cad.ToolFigure());
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->FStraight, straight ? 1 : 0);
    EXPECT_EQ(band->FDrawing, &e.D());
    // Drawn straight, the axis is level at y 40 and the line at 10 lands on 2 * 40 - 10 = 70. As
    // drawn, the axis rises 4 in 40, the line turns by twice that angle, about 11.4 degrees, and
    // its ends differ by about 1.98 in y.
    e.Click(40, 44);
    EXPECT_EQ(e.cad.ToolFigure(), nullptr);
    EXPECT_EQ(e.cad.ClickCount(), 0);
    // The count stays at 1 because the mirrored figure takes the place of the selected one and is
    // not added as a copy.
    ASSERT_EQ(e.D().FigureCount(), 1);
    if (straight) {
      EXPECT_NEAR(e.D().FigureAt(0)->ReadPoint(1).y, 70, 1e-9);
      EXPECT_NEAR(e.D().FigureAt(0)->ReadPoint(2).y, 70, 1e-9);
    } else {
      EXPECT_GT(std::fabs(e.D().FigureAt(0)->ReadPoint(1).y - e.D().FigureAt(0)->ReadPoint(2).y), 1.0);
    }
    EXPECT_EQ(e.UndoSteps(), 1);
  }
}

TEST(EditorTools, AReleaseOfAToolKindTheEditorDoesNotKnowOnlyCountsTheClick) {
  Ed e;
  e.AddLine(10, 10, 30, 10);
  // Kind 11 stands for a value without a branch of its own. Both buttons are released over the
  // line, so a fallback to selecting or deleting would show up in the checks.
  e.cad.SetTool(11, "");
  e.cad.SurfaceMouseUp(TMouseButton::mbLeft, 0, 20, 10);
  e.cad.SurfaceMouseUp(TMouseButton::mbRight, 0, 20, 10);
  EXPECT_EQ(e.cad.ClickCount(), 2);
  EXPECT_EQ(e.cad.ToolFigure(), nullptr);
  EXPECT_EQ(e.D().FigureCount(), 1);
  EXPECT_EQ(e.UndoSteps(), 0);
}

// ---------------------------------------------------------------------------
// Commands on the selection, on a drawing without a view (y growing upwards)

struct Doc {
  TLine* Line(double X1, double Y1, double X2, double Y2, bool Selected = true) {
    auto l = TLine::Create(1, X1, Y1, X2, Y2, 0, clBlack, 0, d.GetLayer(0), 1, &d);
    // The number is taken before the figure is appended, so the names run L1, L2 and so on in
    // order of creation and keep telling the figures apart after they are rearranged.
    l->FName = "L" + std::to_string(d.FigureCount() + 1);
    TLine* raw = static_cast<TLine*>(d.AppendFigure(std::move(l)));
    if (Selected) raw->SelectFigure();
    return raw;
  }
  // Lists the figures from bottom to top by number, with the leading L cut off. The result is
  // unambiguous only up to nine figures.
  std::string Order() const {
    std::string s;
    for (const auto& f : d.Figures()) s += f->FName.substr(1);
    return s;
  }
  TDLDrawing d;
};

double MidY(TFigure* F) { return (F->GetBoundsRect().y1 + F->GetBoundsRect().y2) / 2; }
double MidX(TFigure* F) { return (F->GetBoundsRect().x1 + F->GetBoundsRect().x2) / 2; }

TEST(EditSelection, TwoCentresOnOneTiedPlaceTakeTheLowerSlotFirst) {
  Doc t;
  TLine* low = t.Line(0, 0, 10, 0);
  TLine* a = t.Line(0, 5, 10, 5);
  TLine* b = t.Line(0, 5, 10, 5);
  TLine* high = t.Line(0, 10, 10, 10);
  // The second argument spreads the centres along y, the third along x. Both middle lines start at
  // 5, equally far from 3 and 7, so their order in the drawing decides: a goes to 3 and b to 7.
  AlignSelection(t.d, 4, 0);  // step 10 / 3: places 0, 3, 7 and 10
  EXPECT_DOUBLE_EQ(MidY(low), 0);
  EXPECT_DOUBLE_EQ(MidY(a), 3);
  EXPECT_DOUBLE_EQ(MidY(b), 7);
  EXPECT_DOUBLE_EQ(MidY(high), 10);
}

TEST(EditSelection, HorizontalEndsAreFoundByTheirRightEdges) {
  Doc t;
  TLine* wide = t.Line(-20, 0, 5, 0);  // least left edge, centre -7.5
  TLine* left = t.Line(0, 1, 2, 1);    // least right edge, centre 1
  TLine* right = t.Line(8, 2, 12, 2);  // centre 10
  // Had the left edge decided, wide would be the first end and stay at -7.5. As it is, left and
  // right keep their places, the step is (10 - 1) / 2 = 4.5, and wide moves to the middle.
  AlignSelection(t.d, 0, 4);           // places 1, 5.5 and 10
  EXPECT_DOUBLE_EQ(MidX(left), 1);
  EXPECT_DOUBLE_EQ(MidX(right), 10);
  EXPECT_DOUBLE_EQ(MidX(wide), 5.5);
}

TEST(EditSelection, ArrangeModesOnTheSecondAndFourthOfFive) {
  struct Row {
    std::uint8_t mode;
    const char* order;
  } rows[] = {{1, "13524"}, {0, "24135"}, {2, "21435"}, {3, "13254"}};
  for (const Row& r : rows) {
    Doc t;
    for (int i = 1; i <= 5; ++i) t.Line(0, i, 10, i, i == 2 || i == 4);
    ArrangeSelection(t.d, r.mode);
    EXPECT_EQ(t.Order(), r.order) << "mode " << int(r.mode);
    t.d.Undo();
    EXPECT_EQ(t.Order(), "12345") << "mode " << int(r.mode);
    t.d.Redo();
    EXPECT_EQ(t.Order(), r.order) << "mode " << int(r.mode);
  }
}

TEST(EditSelection, GroupOfTheBottomTwoStaysAtTheBottomOnTheLowestMembersLayer) {
  Doc t;
  t.d.AddLayer("upper");
  t.Line(0, 1, 10, 1);
  TLine* second = t.Line(0, 2, 10, 2);
  // The two members lie on different layers, so the layer of the group shows which member it was
  // taken from.
  second->FLayer = t.d.GetLayer(1);
  t.Line(0, 3, 10, 3, false);
  TFigure* g = GroupSelection(t.d);
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(t.d.FigureCount(), 2);
  EXPECT_EQ(t.d.FigureAt(0), g);
  EXPECT_EQ(g->FLayer, t.d.GetLayer(0));
  EXPECT_TRUE(g->FSelected);
}

}  // namespace
}  // namespace orv

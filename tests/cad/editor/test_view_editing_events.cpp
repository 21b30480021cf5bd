// Editing through the view and the drawing: which mouse events reach the
// double-click hooks, wheel events without a vertical turn, and undo and redo
// of inserted lines as the host sees them (events, modified flag, the bound).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include "cad/editor/drawbox.h"
#include "cad/model/drawing.h"
#include "cad/editor/input_routing.h"
#include "cad/model/insertion.h"
#include "cad/model/selection.h"
#include "cad/figures/layer.h"
#include "cad/figures/line.h"

using namespace orv;

namespace {

// A 600 x 500 view of the default page at zoom 100.
struct View {
  TDLDrawBox Box;
  View() {
    Box.resize(600, 500);
    Box.RecalcLayout();
    Box.Input().Attach();
    Box.PaintSurface();
  }
  void Mouse(QEvent::Type Type, int X, int Y, Qt::MouseButton Button, Qt::MouseButtons Held) {
    const QPointF P(X, Y);
    QMouseEvent E(Type, P, Box.Surface()->mapToGlobal(P), Button, Held, Qt::NoModifier);
    QApplication::sendEvent(Box.Surface(), &E);
  }
  void Wheel(QPoint Angle) {
    const QPointF P(300, 250);
    QWheelEvent E(P, Box.Surface()->mapToGlobal(P), QPoint(), Angle, Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(Box.Surface(), &E);
  }
};

}  // namespace

// Only the left button double-clicks; a right double click is a press with
// the double-click bit, nothing more.
TEST(ViewEditing, OnlyTheLeftButtonDoubleClicks) {
  struct Case {
    Qt::MouseButton Button;
    std::vector<std::string> Log;
  };
  const Case Cases[] = {
      {Qt::LeftButton, {"DblClick", "dblclick", "down 64"}},
      {Qt::RightButton, {"down 64"}},
  };
  for (const Case& c : Cases) {
    View V;
    std::vector<std::string> Log;
    V.Box.Input().OnSurfaceDblClick = [&](void*) { Log.push_back("DblClick"); };
    V.Box.Input().SurfaceDblClick = [&] { Log.push_back("dblclick"); };
    V.Box.Input().SurfaceMouseDown = [&](TMouseButton, TShiftState Shift, double, double) {
      Log.push_back("down " + std::to_string(Shift & ssDouble));
    };
    V.Mouse(QEvent::MouseButtonDblClick, 300, 250, c.Button, c.Button);
    EXPECT_EQ(Log, c.Log) << c.Button;
  }
}

// A sideways turn carries no vertical delta: it does not zoom.
TEST(ViewEditing, WheelWithoutVerticalTurnKeepsTheZoom) {
  View V;
  V.Wheel(QPoint(120, 0));
  EXPECT_EQ(V.Box.ZoomScale(), 100);
  V.Wheel(QPoint(0, 120));
  EXPECT_EQ(V.Box.ZoomScale(), 120);
}

// Undo raises its pair of events, redo none; neither sets the modified flag;
// the redone line comes back on top, selected.
TEST(ViewEditing, UndoAndRedoOfAnInsertedLine) {
  TDLDrawing Doc;
  std::vector<std::string> Log;
  Doc.OnBeforeUndo = [&](void*) { Log.push_back("before"); };
  Doc.OnAfterUndo = [&](void*) { Log.push_back("after"); };
  TLine* Under = AddLine(Doc, 0, 1, 0, 0, 10, 0, 0, clBlack, 0, false);
  TLine* Line = AddLine(Doc, 0, 1, 0, 5, 10, 5, 0, clBlack, 0, false);
  Doc.SetModified(false);
  Doc.Undo();
  EXPECT_EQ(Doc.FigureCount(), 1);
  EXPECT_EQ(Doc.FigureAt(0), Under);
  EXPECT_EQ(Log, (std::vector<std::string>{"before", "after"}));
  EXPECT_FALSE(Doc.Modified());
  Doc.Redo();
  EXPECT_EQ(Log.size(), 2u);
  EXPECT_FALSE(Doc.Modified());
  ASSERT_EQ(Doc.FigureCount(), 2);
  EXPECT_EQ(Doc.FigureAt(1), Line);
  EXPECT_EQ(Line->FSelected, 1);
  EXPECT_EQ(Line->FRemoved, 0);
}

// The history keeps UndoCount actions (24 by default; 0 keeps every one).
TEST(ViewEditing, HistoryBoundedByUndoCount) {
  struct Case {
    std::int32_t Count;
    std::size_t Lines, Kept;
  };
  const Case Cases[] = {{24, 25, 24}, {3, 5, 3}, {0, 30, 30}};
  for (const Case& c : Cases) {
    TDLDrawing Doc;
    Doc.SetUndoCount(c.Count);
    std::vector<TLine*> Lines;
    for (std::size_t i = 0; i < c.Lines; ++i)
      Lines.push_back(AddLine(Doc, 0, 1, 0, double(i), 10, double(i), 0, clBlack, 0, false));
    EXPECT_EQ(Doc.UndoList().size(), c.Kept) << c.Count;
    for (std::size_t i = 0; i < c.Lines; ++i) Doc.Undo();
    // The lines whose actions were dropped stay in the drawing.
    EXPECT_EQ(static_cast<std::size_t>(Doc.FigureCount()), c.Lines - c.Kept) << c.Count;
  }
}

// The grip square is 3 pixels either way at the view's zoom: 0.375 units at
// 200 %, 1.5 units at 50 %.
TEST(ViewEditing, GripLookupFollowsTheZoom) {
  struct Case {
    std::int32_t Zoom;
    double Inside, Outside;
  };
  const Case Cases[] = {{200, 0.37, 0.38}, {50, 1.49, 1.51}, {100, 0.75, 0.76}};
  for (const Case& c : Cases) {
    View V;
    TDLDrawing Doc(&V.Box);
    V.Box.SetZoomScale(c.Zoom);
    TLine* L = AddLine(Doc, 0, 1, 0, 0, 10, 10, 0, clBlack, 0, true);
    ASSERT_NE(L, nullptr);
    ASSERT_FALSE(Doc.Grips().empty());
    TModPoint* G = FindSelectedGrip(Doc, c.Inside, -c.Inside);
    ASSERT_NE(G, nullptr) << c.Zoom;
    EXPECT_EQ(G->FFigure, L);
    EXPECT_EQ(FindSelectedGrip(Doc, c.Outside, 0.0), nullptr) << c.Zoom;
  }
}

// Surface input routing with explicit mouse and wheel events: guides dragged
// out of the rulers, thumb drags, the order of hooks and events, snapping,
// the wheel zoom steps, key masks and tool names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include "cad/document/drawbox.h"
#include "cad/document/drawing.h"
#include "cad/document/input_routing.h"

using namespace orv;

namespace {

// A 600 x 500 view of the default 100 x 100 page at zoom 100: the page's
// top-left corner is at (115, 65), 4 pixels per unit, y growing downwards.
struct Routed {
  TDLDrawBox View;
  // The view gets its size before the layout is computed from it, and a first frame is painted so
  // that tests start with a filled back buffer.
  Routed() {
    View.resize(600, 500);
    View.RecalcLayout();
    View.Input().Attach();
    View.PaintSurface();
  }
  TSurfaceInput& In() { return View.Input(); }
  // Button is the one that changed and Held the ones down after the event, as Qt reports them: a
  // move has no changed button, and a release no longer lists its own. sendEvent delivers at once,
  // so a test can check the state on the next line.
  void Mouse(QEvent::Type Type, int X, int Y, Qt::MouseButton Button, Qt::MouseButtons Held,
             Qt::KeyboardModifiers Mods = Qt::NoModifier) {
    const QPointF P(X, Y);
    QMouseEvent E(Type, P, View.Surface()->mapToGlobal(P), Button, Held, Mods);
    QApplication::sendEvent(View.Surface(), &E);
  }
  void Press(int X, int Y, Qt::MouseButton B = Qt::LeftButton) { Mouse(QEvent::MouseButtonPress, X, Y, B, B); }
  void MoveHeld(int X, int Y, Qt::MouseButton B = Qt::LeftButton) { Mouse(QEvent::MouseMove, X, Y, Qt::NoButton, B); }
  void Hover(int X, int Y) { Mouse(QEvent::MouseMove, X, Y, Qt::NoButton, Qt::NoButton); }
  void Release(int X, int Y, Qt::MouseButton B = Qt::LeftButton) {
    Mouse(QEvent::MouseButtonRelease, X, Y, B, Qt::NoButton);
  }
  // Delta is Qt's angle delta, where 120 is one notch of a common mouse wheel. The pixel delta is
  // left empty.
  void Wheel(int Delta, int X = 300, int Y = 250) {
    const QPointF P(X, Y);
    QWheelEvent E(P, View.Surface()->mapToGlobal(P), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(View.Surface(), &E);
  }
};

}  // namespace

TEST(InputRouting, PageGeometryOfTheFixture) {
  Routed R;
  double X = 115, Y = 65;
  R.View.ScreenToWorld(X, Y);
  EXPECT_DOUBLE_EQ(X, 0.0);
  EXPECT_DOUBLE_EQ(Y, 0.0);
  // These two points lie in the rulers, and the guide tests below press there.
  EXPECT_TRUE(R.In().RulerRegions().InTop(300, 15));
  EXPECT_TRUE(R.In().RulerRegions().InLeft(15, 300));
}

TEST(InputRouting, GuideDraggedOutOfTheTopRuler) {
  Routed R;
  int EditorMoves = 0;
  R.In().SurfaceMouseMove = [&](TShiftState, double, double) { ++EditorMoves; };
  R.Press(300, 15);
  EXPECT_EQ(R.In().MouseMode(), mmHorzGuide);
  EXPECT_TRUE(R.In().DragArmed());
  R.MoveHeld(300, 17);  // 2 pixels: not yet
  EXPECT_FALSE(R.In().Dragging());
  R.MoveHeld(300, 200);  // the drag begins
  EXPECT_TRUE(R.In().Dragging());
  R.MoveHeld(300, 205);
  R.Release(300, 210);
  ASSERT_EQ(R.In().Guides().size(), 1u);
  EXPECT_EQ(R.In().Guides()[0].FKind, TGuideLine::kHorizontal);
  // The position comes from the release point at y 210, not from the last move at y 205: 145 / 4 =
  // 36.25 units.
  EXPECT_DOUBLE_EQ(R.In().Guides()[0].FPosition, (210 - 65) / 4.0);
  EXPECT_EQ(R.In().MouseMode(), 0);
  EXPECT_FALSE(R.In().Dragging());
  EXPECT_GE(EditorMoves, 1);  // moves during the drag still reach the editor
  // The guide shows on the next frame.
  R.View.PaintSurface();
  EXPECT_EQ(R.View.BackBuffer().pixel(300, 210), qRgb(0, 128, 0));
}

// A press and release without a move still drops a guide. It lies at -25, left of the page,
// because the ruler does.
TEST(InputRouting, RulerPressReleasedInPlaceMakesAGuideThere) {
  Routed R;
  R.Press(15, 300);
  R.Release(15, 300);
  ASSERT_EQ(R.In().Guides().size(), 1u);
  EXPECT_EQ(R.In().Guides()[0].FKind, TGuideLine::kVertical);
  EXPECT_DOUBLE_EQ(R.In().Guides()[0].FPosition, (15 - 115) / 4.0);
}

TEST(InputRouting, GuidePickedUpAndDroppedElsewhere) {
  Routed R;
  R.In().Guides().emplace_back(TGuideLine::kHorizontal, 20.0);  // surface y 145
  R.In().Guides().emplace_back(TGuideLine::kHorizontal, 21.0);  // surface y 149
  EXPECT_FALSE(R.In().GuideHitTest(50.0, 40.0));
  // 20.5 is at surface y 147, 2 pixels from both guides. A hit takes the guide out of the list and
  // starts its drag, which is why only 21.0 remains and no press event is needed before the move.
  EXPECT_TRUE(R.In().GuideHitTest(50.0, 20.5));  // both within 6 pixels: the first one
  ASSERT_EQ(R.In().Guides().size(), 1u);
  EXPECT_DOUBLE_EQ(R.In().Guides()[0].FPosition, 21.0);
  EXPECT_TRUE(R.In().Dragging());
  R.MoveHeld(300, 240);
  R.Release(300, 245);
  ASSERT_EQ(R.In().Guides().size(), 2u);
  // The dropped guide goes to the end of the list, not back to its old index: (245 - 65) / 4 = 45.
  EXPECT_DOUBLE_EQ(R.In().Guides()[1].FPosition, 45.0);
  EXPECT_FALSE(R.In().DropGuide(1, 1));  // no guide drag running
  R.In().ClearGuides();
  EXPECT_TRUE(R.In().Guides().empty());
}

// On a press the hook runs before the event; for move, click and release the event runs before the
// hook. The click comes ahead of the release.
TEST(InputRouting, HooksAndEventsInOrder) {
  Routed R;
  std::vector<std::string> Log;
  double PX = 0, PY = 0;
  R.In().SurfaceMouseDown = [&](TMouseButton, TShiftState, double X, double Y) {
    Log.push_back("down");
    PX = X;
    PY = Y;
  };
  R.In().OnSurfaceMouseDown = [&](void*, TMouseButton, TShiftState, double, double) { Log.push_back("Down"); };
  R.In().OnSurfaceMove = [&](void*, TShiftState, double, double) { Log.push_back("Move"); };
  R.In().SurfaceMouseMove = [&](TShiftState, double, double) { Log.push_back("move"); };
  R.In().OnSurfaceMouseUp = [&](void*, TMouseButton, TShiftState, double, double) { Log.push_back("Up"); };
  R.In().SurfaceMouseUp = [&](TMouseButton, TShiftState, double, double) { Log.push_back("up"); };
  R.In().OnSurfaceClick = [&](void*) { Log.push_back("Click"); };
  R.In().SurfaceClick = [&] { Log.push_back("click"); };
  R.Press(155, 145);
  R.Hover(160, 150);
  R.Release(160, 150);
  EXPECT_EQ(Log, (std::vector<std::string>{"down", "Down", "Move", "move", "Click", "click", "Up", "up"}));
  // (155 - 115) / 4 = 10 and (145 - 65) / 4 = 20: handlers get world units, not pixels.
  EXPECT_DOUBLE_EQ(PX, 10.0);
  EXPECT_DOUBLE_EQ(PY, 20.0);
}

// The same pixel is pressed each time, so only the tool and the drag state decide whether x
// arrives as 10.5 or as 10.
TEST(InputRouting, SnappingFollowsTheTool) {
  Routed R;
  R.View.SetSnapToGrids(true);
  double X = 0, Y = 0;
  R.In().SurfaceMouseDown = [&](TMouseButton, TShiftState, double PX, double PY) { X = PX, Y = PY; };
  R.Press(157, 146);  // world (10.5, 20.25)
  R.Release(157, 146);
  EXPECT_DOUBLE_EQ(X, 10.5);  // the select tool does not snap outside a drag
  R.In().SetDragging(true);  // an editor drag with the select tool snaps
  R.Press(157, 146);
  R.Release(157, 146);
  EXPECT_DOUBLE_EQ(X, 10.0);
  // The flag is switched off again so that the next snap is due to the tool alone.
  R.In().SetDragging(false);
  R.In().ToolKind = 4;
  R.Press(157, 146);
  R.Release(157, 146);
  EXPECT_DOUBLE_EQ(X, 10.0);
  EXPECT_DOUBLE_EQ(Y, 20.0);
  // The snapped point is kept in surface pixels: 10 * 4 + 115 = 155 and 20 * 4 + 65 = 145.
  EXPECT_EQ(R.In().Trace().Snap, (TPoint{155, 145}));
  R.In().ToolKind = 1;  // zoom area: never
  R.Press(157, 146);
  R.Release(157, 146);
  EXPECT_DOUBLE_EQ(X, 10.5);
  EXPECT_EQ(R.In().Trace().Snap.x, kTraceNone);
}

TEST(InputRouting, ThumbDragStartsBeyondThreePixels) {
  Routed R;
  // At 12 pixels per unit the page is wider than the 600 pixel view, so there is a thumb to drag.
  R.View.SetZoomScale(300);  // page 1200 pixels wide: both bars
  R.View.PaintSurface();
  const TScrollAxis& H = R.View.HorzScroll();
  ASSERT_TRUE(H.Shown);
  ASSERT_GT(H.Thumb.right, H.Thumb.left);
  const int X = (H.Thumb.left + H.Thumb.right) / 2, Y = (H.Thumb.top + H.Thumb.bottom) / 2;
  const int Start = R.View.ScrollPosX();
  R.Press(X, Y);
  EXPECT_EQ(R.In().MouseMode(), mmHorzThumb);
  // Two pixels leave the drag armed only; the move to four pixels starts it.
  R.MoveHeld(X + 2, Y);
  EXPECT_FALSE(R.In().Dragging());
  R.MoveHeld(X + 4, Y);
  EXPECT_TRUE(R.In().Dragging());
  R.MoveHeld(X + 40, Y);
  EXPECT_GT(R.View.ScrollPosX(), Start);
  R.Release(X + 40, Y);
  EXPECT_EQ(R.In().MouseMode(), 0);
  EXPECT_FALSE(R.In().Dragging());
}

TEST(InputRouting, MiddleButtonPans) {
  Routed R;
  R.View.SetZoomScale(300);
  R.View.PaintSurface();
  // Starts away from zero so that the scroll position has room to change on both axes.
  R.View.SetScrollPosX(200, false);
  R.View.SetScrollPosY(200, false);
  R.Press(300, 250, Qt::MiddleButton);
  EXPECT_EQ(R.In().MouseMode(), mmPan);
  R.MoveHeld(300, 250 + 5, Qt::MiddleButton);  // begins
  // The pointer goes left and up, so the page moves with it and both scroll positions grow.
  R.MoveHeld(280, 230, Qt::MiddleButton);      // the page follows the pointer
  EXPECT_GT(R.View.ScrollPosX(), 200);
  EXPECT_GT(R.View.ScrollPosY(), 200);
  R.Release(280, 230, Qt::MiddleButton);
  EXPECT_EQ(R.In().MouseMode(), 0);
}

// A notch changes the zoom by a fifth of its present value: 120 gives 24 and so 144. At 2 the step
// is +1 even when the wheel turns down, which leads to 3. At 2900 a step of 580 would give 3480;
// the zoom then stays as it is instead of going part of the way.
TEST(InputRouting, WheelZoomSteps) {
  struct Case {
    int From, Delta, To;
  };
  const Case Cases[] = {{100, 120, 120}, {120, 120, 144}, {100, -120, 80}, {2, -120, 3}, {2900, 120, 2900}};
  for (const Case& c : Cases) {
    // A new view for each case, so that no zoom or scroll state carries over.
    Routed R;
    R.View.SetZoomScale(c.From);
    R.Wheel(c.Delta);
    EXPECT_EQ(R.View.ZoomScale(), c.To) << c.From << " " << c.Delta;
  }
  EXPECT_EQ(WheelZoomStep(120, 100), 20);
  EXPECT_EQ(WheelZoomStep(-120, 2), 1);
}

TEST(InputRouting, KeysToolNamesAndCursors) {
  EXPECT_EQ(KeyModifierMask(Qt::ControlModifier), 2);
  // Modifiers add up in the mask, so two keys together give one number.
  EXPECT_EQ(KeyModifierMask(Qt::ShiftModifier | Qt::AltModifier), 5);
  Routed R;
  std::vector<std::int32_t> Masks;
  // Without a KeyCommand handler the key counts as not handled; with one, the handler's answer is
  // returned.
  EXPECT_FALSE(R.In().Key(Qt::Key_A, Qt::ControlModifier));
  R.In().KeyCommand = [&](int, std::int32_t M) {
    Masks.push_back(M);
    return true;
  };
  EXPECT_TRUE(R.In().Key(Qt::Key_A, Qt::ControlModifier));
  EXPECT_EQ(Masks, (std::vector<std::int32_t>{2}));

  std::string Class, Key;
  SplitToolClassName(4, "TUserLine>road", Class, Key);
  EXPECT_EQ(Class, "TUserLine");
  EXPECT_EQ(Key, "road");
  // Only some tool kinds split the name. Kind 3 keeps "a>b" whole and also empties Key, which
  // still held "road" from the call before.
  SplitToolClassName(3, "a>b", Class, Key);
  EXPECT_EQ(Class, "a>b");
  EXPECT_EQ(Key, "");
  EXPECT_EQ(ToolCursor(0), Qt::ArrowCursor);
  EXPECT_EQ(ToolCursor(4), Qt::CrossCursor);
  EXPECT_EQ(ToolCursor(9), Qt::ForbiddenCursor);
  EXPECT_EQ(ToolCursor(10), Qt::UpArrowCursor);
}

TEST(InputRouting, TraceDrawnAndErasedOnLeave) {
  Routed R;
  R.View.SetGuideTrace(TGuideTraces::gtNinty);
  R.View.PaintSurface();
  // A copy of the frame without a trace; after the pointer leaves, the back buffer has to match it
  // exactly.
  const QImage Before = R.View.BackBuffer().copy();
  R.Hover(300, 250);  // the first move after a repaint only forgets the old trace
  R.Hover(310, 260);
  EXPECT_NE(R.View.BackBuffer(), Before);
  EXPECT_EQ(R.In().Trace().Trace, (TPoint{310, 260}));
  QEvent Leave(QEvent::Leave);
  QApplication::sendEvent(R.View.Surface(), &Leave);
  // The position is reset as well as the drawing, so a later move finds no old trace to erase.
  EXPECT_EQ(R.In().Trace().Trace.x, kTraceNone);
  EXPECT_EQ(R.View.BackBuffer(), Before);
}

TEST(InputRouting, ClearingTheDrawingRemovesTheGuides) {
  Routed R;
  // The drawing is tied to the view, and clearing it reaches the guides that the view's input
  // holds.
  TDLDrawing Doc(&R.View);
  R.In().Guides().emplace_back(TGuideLine::kVertical, 10.0);
  Doc.ClearLayer(7, false);  // a bad index changes nothing
  EXPECT_EQ(R.In().Guides().size(), 1u);
  Doc.ClearLayer(0, true);
  EXPECT_TRUE(R.In().Guides().empty());
  // The list is empty after ClearLayer, so a new guide is needed for DeleteAllFigures to remove.
  R.In().Guides().emplace_back(TGuideLine::kVertical, 10.0);
  Doc.DeleteAllFigures();
  EXPECT_TRUE(R.In().Guides().empty());
}

TEST(InputRouting, TraceLeavesNoGhostAfterTheSelectionIsRedrawn) {
  Routed R;
  R.View.SetGuideTrace(TGuideTraces::gtNinty);
  R.View.PaintSurface();
  // The clean buffer holds the frame without the trace, so it is what the back buffer must equal
  // at the end.
  const QImage Clean = R.View.CleanBuffer().copy();
  R.Hover(300, 250);
  R.Hover(310, 260);
  R.View.RedrawSelection();  // the clean frame comes back: the trace is gone
  // The trace at (310, 260) is no longer in the frame. This move must start a new one without
  // trying to erase the old.
  R.Hover(320, 270);
  QEvent Leave(QEvent::Leave);
  QApplication::sendEvent(R.View.Surface(), &Leave);
  EXPECT_EQ(R.View.BackBuffer(), Clean);
}

TEST(InputRouting, MiddleDoubleClickFitsThePage) {
  Routed R;
  // At this zoom the page is far larger than the view, so fitting it has to lower the zoom.
  R.View.SetZoomScale(300);
  int Fits = 0;
  R.View.OnZoomFitToWindow = [&](void*) { ++Fits; };
  R.Mouse(QEvent::MouseButtonDblClick, 300, 250, Qt::MiddleButton, Qt::MiddleButton);
  // The event fires once for the double click, and the view changes its zoom itself, since the
  // handler only counts.
  EXPECT_EQ(Fits, 1);
  EXPECT_LT(R.View.ZoomScale(), 300);
}

TEST(InputRouting, PickedGuideLeavesItsOldPlaceWhileDragged) {
  Routed R;
  R.In().Guides().emplace_back(TGuideLine::kHorizontal, 21.0);  // surface y 149, off the grid
  R.View.PaintSurface();
  const QRgb Guide = R.View.BackBuffer().pixel(300, 149);
  EXPECT_EQ(Guide, qRgb(0, 128, 0));
  // The pick must also work when the frame on show was made by RedrawSelection and not by a full
  // paint.
  R.View.RedrawSelection();  // a new frame before the pick
  ASSERT_TRUE(R.In().GuideHitTest(50.0, 21.0));
  // This move is far enough to begin the drag, and the line already shows at the pointer's y of
  // 202.
  R.MoveHeld(300, 202);
  EXPECT_NE(R.View.BackBuffer().pixel(300, 149), Guide);  // the old place is clear
  EXPECT_EQ(R.View.BackBuffer().pixel(300, 202), Guide);  // the drag line follows
  R.Release(300, 202);
  ASSERT_EQ(R.In().Guides().size(), 1u);
  EXPECT_DOUBLE_EQ(R.In().Guides()[0].FPosition, (202 - 65) / 4.0);
}

TEST(InputRouting, ViewRulerLevelFollowsTheZoom) {
  Routed R;
  // The limits belong to the lower zoom range: 300 still has level 3 and 301 has level 2, 1000 has
  // level 1 and 1001 has level 0.
  for (const auto& [Zoom, Level] : {std::pair{100, 3}, {300, 3}, {301, 2}, {1000, 1}, {1001, 0}}) {
    R.View.SetZoomScale(Zoom);
    EXPECT_EQ(R.View.RulerLevel(), Level) << Zoom;
    // The view's stored level must agree with the level computed afresh from the zoom factor and
    // ruler system.
    EXPECT_EQ(R.View.RulerLevel(), RulerLevelFor(R.View.ZoomFactor(), R.View.RulerSystem())) << Zoom;
  }
  // The ruler system is changed before the zoom, so the level and the grid step checked below
  // belong to the new system.
  R.View.SetRulerSystem(TRulerSystem::rsWhitworth);
  R.View.SetZoomScale(100);
  EXPECT_EQ(R.View.RulerLevel(), 3);
  EXPECT_DOUBLE_EQ(R.View.GridStep(), 4.0);
}

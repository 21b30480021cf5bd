// Surface input routing with explicit mouse and wheel events: guides dragged
// out of the rulers, thumb drags, the order of hooks and events, snapping,
// the wheel zoom steps, key masks and tool names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWheelEvent>

#include "cad/editor/drawbox.h"
#include "cad/model/drawing.h"
#include "cad/editor/input_routing.h"
#include "cad/figures/layer.h"
#include "cad/figures/line.h"

using namespace orv;

namespace {

// A 600 x 500 view of the default 100 x 100 page at zoom 100: the page's
// top-left corner is at (115, 65), 4 pixels per unit, y growing downwards.
struct Routed {
  TDLDrawBox View;
  Routed() {
    View.resize(600, 500);
    View.RecalcLayout();
    View.Input().Attach();
    View.PaintSurface();
  }
  TSurfaceInput& In() { return View.Input(); }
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
  EXPECT_DOUBLE_EQ(R.In().Guides()[0].FPosition, (210 - 65) / 4.0);
  EXPECT_EQ(R.In().MouseMode(), 0);
  EXPECT_FALSE(R.In().Dragging());
  EXPECT_GE(EditorMoves, 1);  // moves during the drag still reach the editor
  // The guide shows on the next frame.
  R.View.PaintSurface();
  EXPECT_EQ(R.View.BackBuffer().pixel(300, 210), qRgb(0, 128, 0));
}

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
  EXPECT_TRUE(R.In().GuideHitTest(50.0, 20.5));  // both within 6 pixels: the first one
  ASSERT_EQ(R.In().Guides().size(), 1u);
  EXPECT_DOUBLE_EQ(R.In().Guides()[0].FPosition, 21.0);
  EXPECT_TRUE(R.In().Dragging());
  R.MoveHeld(300, 240);
  R.Release(300, 245);
  ASSERT_EQ(R.In().Guides().size(), 2u);
  EXPECT_DOUBLE_EQ(R.In().Guides()[1].FPosition, 45.0);
  EXPECT_FALSE(R.In().DropGuide(1, 1));  // no guide drag running
  R.In().ClearGuides();
  EXPECT_TRUE(R.In().Guides().empty());
}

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
  EXPECT_DOUBLE_EQ(PX, 10.0);
  EXPECT_DOUBLE_EQ(PY, 20.0);
}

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
  R.In().SetDragging(false);
  R.In().ToolKind = 4;
  R.Press(157, 146);
  R.Release(157, 146);
  EXPECT_DOUBLE_EQ(X, 10.0);
  EXPECT_DOUBLE_EQ(Y, 20.0);
  EXPECT_EQ(R.In().Trace().Snap, (TPoint{155, 145}));
  R.In().ToolKind = 1;  // zoom area: never
  R.Press(157, 146);
  R.Release(157, 146);
  EXPECT_DOUBLE_EQ(X, 10.5);
  EXPECT_EQ(R.In().Trace().Snap.x, kTraceNone);
}

TEST(InputRouting, ThumbDragStartsBeyondThreePixels) {
  Routed R;
  R.View.SetZoomScale(300);  // page 1200 pixels wide: both bars
  R.View.PaintSurface();
  const TScrollAxis& H = R.View.HorzScroll();
  ASSERT_TRUE(H.Shown);
  ASSERT_GT(H.Thumb.right, H.Thumb.left);
  const int X = (H.Thumb.left + H.Thumb.right) / 2, Y = (H.Thumb.top + H.Thumb.bottom) / 2;
  const int Start = R.View.ScrollPosX();
  R.Press(X, Y);
  EXPECT_EQ(R.In().MouseMode(), mmHorzThumb);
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

// A pressed thumb shows sunken at once and follows the drag on the frame
// shown; the page itself is painted once, at the release, with the thumb raised.
TEST(InputRouting, ThumbShowsPressedAndFollowsTheDragWhileThePageWaits) {
  const struct {
    const char* Name;
    bool Horizontal;
  } Cases[] = {{"horizontal", true}, {"vertical", false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Routed R;
    R.View.SetRepaintEnabled(true);
    R.View.SetZoomScale(300);
    R.View.PaintSurface();
    auto Bar = [&]() -> const TScrollAxis& { return C.Horizontal ? R.View.HorzScroll() : R.View.VertScroll(); };
    auto Edge = [&](const TRect& T) { return QColorToColor(R.View.BackBuffer().pixelColor(T.left + 2, T.top)); };
    const TRect Before = Bar().Thumb;
    ASSERT_GT(Before.right, Before.left);
    ASSERT_EQ(Edge(Before), clWhite);  // raised
    const int X = (Before.left + Before.right) / 2, Y = (Before.top + Before.bottom) / 2;
    const int DX = C.Horizontal ? 40 : 0, DY = C.Horizontal ? 0 : 40;
    const std::int64_t Paints = R.View.PaintCount();
    R.Press(X, Y);
    EXPECT_NE(Edge(Before), clWhite) << "pressed: sunken";
    R.MoveHeld(X + DX / 8, Y + DY / 8);  // the drag begins
    R.MoveHeld(X + DX, Y + DY);
    const TRect During = Bar().Thumb;
    EXPECT_GT(C.Horizontal ? During.left : During.top, C.Horizontal ? Before.left : Before.top);
    EXPECT_NE(Edge(During), clWhite) << "the moved thumb is shown, still sunken";
    EXPECT_NE(QColorToColor(R.View.BackBuffer().pixelColor(Before.left + 2, Before.top)), clWhite)
        << "nothing raised is left where the thumb was";
    EXPECT_EQ(R.View.PaintCount(), Paints) << "the page waits for the release";
    R.Release(X + DX, Y + DY);
    EXPECT_EQ(R.View.PaintCount(), Paints + 1);
    EXPECT_EQ(Bar().Thumb.left, During.left);
    EXPECT_EQ(Bar().Thumb.top, During.top);
    EXPECT_EQ(Edge(Bar().Thumb), clWhite);
  }
}

TEST(InputRouting, MiddleButtonPans) {
  Routed R;
  R.View.SetZoomScale(300);
  R.View.PaintSurface();
  R.View.SetScrollPosX(200, false);
  R.View.SetScrollPosY(200, false);
  R.Press(300, 250, Qt::MiddleButton);
  EXPECT_EQ(R.In().MouseMode(), mmPan);
  R.MoveHeld(300, 250 + 5, Qt::MiddleButton);  // begins
  R.MoveHeld(280, 230, Qt::MiddleButton);      // the page follows the pointer
  EXPECT_GT(R.View.ScrollPosX(), 200);
  EXPECT_GT(R.View.ScrollPosY(), 200);
  R.Release(280, 230, Qt::MiddleButton);
  EXPECT_EQ(R.In().MouseMode(), 0);
}

TEST(InputRouting, WheelZoomSteps) {
  struct Case {
    int From, Delta, To;
  };
  const Case Cases[] = {{100, 120, 120}, {120, 120, 144}, {100, -120, 80}, {2, -120, 3}, {2900, 120, 2900}};
  for (const Case& c : Cases) {
    Routed R;
    R.View.SetZoomScale(c.From);
    R.Wheel(c.Delta);
    EXPECT_EQ(R.View.ZoomScale(), c.To) << c.From << " " << c.Delta;
  }
  EXPECT_EQ(WheelZoomStep(120, 100), 20);
  EXPECT_EQ(WheelZoomStep(-120, 2), 1);
}

// One notch lays the page out and paints it once, centred on the world point
// under the pointer whatever is selected, and raises the scale event once; a
// refused zoom paints nothing.
TEST(InputRouting, OneWheelNotchIsOneLayoutCentredOnThePointer) {
  const struct {
    const char* Name;
    int From, Delta;
    int Paints;
  } Cases[] = {{"in", 300, 120, 1}, {"out", 300, -120, 1}, {"refused", 2900, 120, 0}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TDLDrawing D;
    Routed R;
    D.AttachView(&R.View);
    R.View.SetZoomScale(C.From);
    R.View.PaintSurface();
    // A selection far from the pointer would pull a second layout to itself.
    auto L = TLine::Create(1, 5, 5, 8, 8, 0, clBlack, 0, D.GetLayer(0), 1, &D);
    L->FSelected = 1;
    D.AppendFigure(std::move(L));
    D.RebuildSelectionState();
    int Scales = 0;
    R.View.OnScaleChanged = [&](void*) { ++Scales; };
    const std::int64_t Paints = R.View.PaintCount();
    double WX = 300, WY = 250;
    R.View.ScreenToWorld(WX, WY);
    R.Wheel(C.Delta, 300, 250);
    EXPECT_EQ(R.View.PaintCount() - Paints, C.Paints);
    EXPECT_EQ(Scales, C.Paints);
    if (C.Paints == 0) continue;
    // The layout is the one centred on the pointer's point.
    auto Shown = [&] {
      double SX = WX, SY = WY;
      R.View.WorldToScreen(SX, SY);
      return QPointF(SX, SY);
    };
    const QPointF After = Shown();
    R.View.ApplyZoom(true, WX, WY);
    EXPECT_EQ(Shown(), After);
  }
}

TEST(InputRouting, KeysToolNamesAndCursors) {
  EXPECT_EQ(KeyModifierMask(Qt::ControlModifier), 2);
  EXPECT_EQ(KeyModifierMask(Qt::ShiftModifier | Qt::AltModifier), 5);
  Routed R;
  std::vector<std::int32_t> Masks;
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
  const QImage Before = R.View.BackBuffer().copy();
  R.Hover(300, 250);  // the first move after a repaint only forgets the old trace
  R.Hover(310, 260);
  EXPECT_NE(R.View.BackBuffer(), Before);
  EXPECT_EQ(R.In().Trace().Trace, (TPoint{310, 260}));
  QEvent Leave(QEvent::Leave);
  QApplication::sendEvent(R.View.Surface(), &Leave);
  EXPECT_EQ(R.In().Trace().Trace.x, kTraceNone);
  EXPECT_EQ(R.View.BackBuffer(), Before);
}

TEST(InputRouting, ClearingTheDrawingRemovesTheGuides) {
  Routed R;
  TDLDrawing Doc(&R.View);
  R.In().Guides().emplace_back(TGuideLine::kVertical, 10.0);
  Doc.ClearLayer(7, false);  // a bad index changes nothing
  EXPECT_EQ(R.In().Guides().size(), 1u);
  Doc.ClearLayer(0, true);
  EXPECT_TRUE(R.In().Guides().empty());
  R.In().Guides().emplace_back(TGuideLine::kVertical, 10.0);
  Doc.DeleteAllFigures();
  EXPECT_TRUE(R.In().Guides().empty());
}

TEST(InputRouting, TraceLeavesNoGhostAfterTheSelectionIsRedrawn) {
  Routed R;
  R.View.SetGuideTrace(TGuideTraces::gtNinty);
  R.View.PaintSurface();
  const QImage Clean = R.View.CleanBuffer().copy();
  R.Hover(300, 250);
  R.Hover(310, 260);
  R.View.RedrawSelection();  // the clean frame comes back: the trace is gone
  R.Hover(320, 270);
  QEvent Leave(QEvent::Leave);
  QApplication::sendEvent(R.View.Surface(), &Leave);
  EXPECT_EQ(R.View.BackBuffer(), Clean);
}

// A new frame (a repaint, or the clean frame put back) holds no drag line,
// also when it was composed in the last frame's storage: the next drag step
// draws the line at its new place and leaves the old place as the frame has it.
TEST(InputRouting, DragLineAfterANewFrameErasesNothing) {
  for (const bool Repaint : {true, false}) {
    SCOPED_TRACE(Repaint ? "repaint" : "clean frame put back");
    Routed R;
    R.Press(300, 15);
    R.MoveHeld(300, 200);  // the drag begins
    R.MoveHeld(300, 205);
    if (Repaint)
      R.View.PaintSurface();
    else
      R.View.RedrawSelection();
    const QImage Frame = R.View.BackBuffer().copy();
    R.MoveHeld(300, 210);
    EXPECT_EQ(R.View.BackBuffer().pixel(300, 205), Frame.pixel(300, 205));
    EXPECT_NE(R.View.BackBuffer().pixel(300, 210), Frame.pixel(300, 210));
    R.Release(300, 210);
  }
}

TEST(InputRouting, MiddleDoubleClickFitsThePage) {
  Routed R;
  R.View.SetZoomScale(300);
  int Fits = 0;
  R.View.OnZoomFitToWindow = [&](void*) { ++Fits; };
  R.Mouse(QEvent::MouseButtonDblClick, 300, 250, Qt::MiddleButton, Qt::MiddleButton);
  EXPECT_EQ(Fits, 1);
  EXPECT_LT(R.View.ZoomScale(), 300);
}

TEST(InputRouting, PickedGuideLeavesItsOldPlaceWhileDragged) {
  Routed R;
  R.In().Guides().emplace_back(TGuideLine::kHorizontal, 21.0);  // surface y 149, off the grid
  R.View.PaintSurface();
  const QRgb Guide = R.View.BackBuffer().pixel(300, 149);
  EXPECT_EQ(Guide, qRgb(0, 128, 0));
  R.View.RedrawSelection();  // a new frame before the pick
  ASSERT_TRUE(R.In().GuideHitTest(50.0, 21.0));
  R.MoveHeld(300, 202);
  EXPECT_NE(R.View.BackBuffer().pixel(300, 149), Guide);  // the old place is clear
  EXPECT_EQ(R.View.BackBuffer().pixel(300, 202), Guide);  // the drag line follows
  R.Release(300, 202);
  ASSERT_EQ(R.In().Guides().size(), 1u);
  EXPECT_DOUBLE_EQ(R.In().Guides()[0].FPosition, (202 - 65) / 4.0);
}

TEST(InputRouting, ViewRulerLevelFollowsTheZoom) {
  Routed R;
  for (const auto& [Zoom, Level] : {std::pair{100, 3}, {300, 3}, {301, 2}, {1000, 1}, {1001, 0}}) {
    R.View.SetZoomScale(Zoom);
    EXPECT_EQ(R.View.RulerLevel(), Level) << Zoom;
    EXPECT_EQ(R.View.RulerLevel(), RulerLevelFor(R.View.ZoomFactor(), R.View.RulerSystem())) << Zoom;
  }
  R.View.SetRulerSystem(TRulerSystem::rsWhitworth);
  R.View.SetZoomScale(100);
  EXPECT_EQ(R.View.RulerLevel(), 3);
  EXPECT_DOUBLE_EQ(R.View.GridStep(), 4.0);
}

// The host hears a drag from elsewhere at the snapped world point and may take
// its drop, before the editor; and every change of the surface's cursor,
// the view's own drags included.
TEST(InputRouting, HostHearsDragsOverTheSurfaceAndCursorChanges) {
  Routed R;
  QMimeData Data;
  Data.setText(QStringLiteral("x"));
  std::vector<std::string> Log;
  double OverX = 0, OverY = 0;
  bool Take = false;
  R.In().OnSurfaceDragOver = [&](void* Sender, const QMimeData* Source, double X, double Y, bool& Accept) {
    EXPECT_EQ(Sender, &R.View);
    EXPECT_EQ(Source, &Data);
    EXPECT_FALSE(Accept);
    OverX = X;
    OverY = Y;
    Accept = Take;
    Log.push_back("over");
  };
  R.In().OnSurfaceDragDrop = [&](void*, const QMimeData*, double X, double Y) {
    Log.push_back("Drop " + std::to_string(X) + " " + std::to_string(Y));
  };
  R.In().SurfaceDragDrop = [&](const QMimeData*, double, double) { Log.push_back("drop"); };
  auto Drag = [&](QEvent::Type Type) {
    const QPointF P(155, 145);  // world (10, 20)
    if (Type == QEvent::Drop) {
      QDropEvent E(P, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(R.View.Surface(), &E);
      return E.isAccepted();
    }
    QDragEnterEvent E(P.toPoint(), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(R.View.Surface(), &E);
    return E.isAccepted();
  };
  EXPECT_FALSE(Drag(QEvent::DragEnter));
  EXPECT_FALSE(Drag(QEvent::Drop));
  EXPECT_DOUBLE_EQ(OverX, 10.0);
  EXPECT_DOUBLE_EQ(OverY, 20.0);
  Take = true;
  EXPECT_TRUE(Drag(QEvent::DragEnter));
  Log.clear();
  EXPECT_TRUE(Drag(QEvent::Drop));
  EXPECT_EQ(Log, (std::vector<std::string>{"over", "Drop 10.000000 20.000000", "drop"}));

  std::vector<Qt::CursorShape> Cursors;
  R.View.OnCursorChange = [&](void* Sender, Qt::CursorShape C) {
    EXPECT_EQ(Sender, &R.View);
    Cursors.push_back(C);
  };
  R.View.SetSurfaceCursor(Qt::CrossCursor);
  EXPECT_EQ(R.View.Surface()->cursor().shape(), Qt::CrossCursor);
  R.Press(300, 15);  // a guide out of the top ruler
  R.MoveHeld(300, 200);
  R.Release(300, 200);
  EXPECT_EQ(Cursors, (std::vector<Qt::CursorShape>{Qt::CrossCursor, Qt::SplitVCursor, Qt::CrossCursor}));
}

/*
 * Turns the surface's Qt events into view actions or into world-point reports for the host and the
 * editor. HandleEvent dispatches; a press either arms one of the view's own drags (thumb, guide,
 * pan) or goes on to the hooks, Move starts an armed drag past a small distance, and Release ends
 * it. FMouseMode says which drag it is, while FDragArmed and FDragging say how far it has come.
 * The trace and the dragged guide are XOR marks in the back buffer, so FFrame remembers which
 * frame they were drawn into. The paint steps at the end feed back into input: DrawRulers stores
 * the regions that the next press is tested against. Attach must run once the view has its
 * surface, or no event arrives here.
 */
#include "cad/editor/input_routing.h"

#include <cmath>
#include <cstdlib>

#include <QDropEvent>
#include <QMouseEvent>
#include <QRegion>
#include <QWheelEvent>

#include "cad/editor/drawbox.h"
#include "cad/editor/grid_snap.h"
#include "cad/figures/layer.h"
#include "platform/system/system.h"

namespace orv {

// ---------------------------------------------------------------------------
// Plain helpers

std::int32_t KeyModifierMask(Qt::KeyboardModifiers Modifiers) {
  // The bits add up, so Ctrl+Shift gives 3. Other modifiers, such as the keypad flag, leave no
  // trace in the mask.
  std::int32_t Mask = 0;
  if (Modifiers & Qt::ShiftModifier) Mask |= 1;
  if (Modifiers & Qt::ControlModifier) Mask |= 2;
  if (Modifiers & Qt::AltModifier) Mask |= 4;
  return Mask;
}

// The step grows with the current zoom: a delta of 120 gives 20 at zoom 100 and 40 at zoom 200.
// The division is done in floating point, so a fine turn of 15 still counts: at zoom 100 it gives
// 2.5 before rounding. At zoom 10 the same turn comes to 0.25, rounds to 0 and is raised to 1, so
// the wheel still has an effect.
std::int32_t WheelZoomStep(std::int32_t Delta, std::int32_t ZoomScale) {
  const std::int32_t Step = SafeRound(Delta / 120.0 * 20.0 / 100.0 * ZoomScale);
  return Step == 0 ? 1 : Step;
}

// For kind 4, "A>B>C" gives "A" and "B>C", since the first ">" alone splits. For other kinds, or
// without a ">", the whole name is the class name and the key is empty. Name must not be the same
// string as either output: both are written while Name is still being read.
void SplitToolClassName(std::int32_t Kind, const std::string& Name, std::string& ClassName, std::string& UserKey) {
  ClassName = Name;
  UserKey.clear();
  if (Kind != 4) return;
  const std::size_t p = Name.find('>');
  if (p == std::string::npos) return;
  ClassName = Name.substr(0, p);
  UserKey = Name.substr(p + 1);
}

// Kinds without a case of their own, 4 among them, get the cross.
Qt::CursorShape ToolCursor(std::int32_t Kind) {
  switch (Kind) {
    case 0: return Qt::ArrowCursor;
    case 1:
    case 7: return Qt::SizeAllCursor;       // "ZOOM"
    case 8: return Qt::OpenHandCursor;      // "LOCATE"
    case 9: return Qt::ForbiddenCursor;     // "DELETE"
    case 10: return Qt::UpArrowCursor;
    default: return Qt::CrossCursor;
  }
}

// ---------------------------------------------------------------------------
// Routing

TSurfaceInput::TSurfaceInput(TDLDrawBox& View) : FView(View) {}

// Without a surface nothing is installed, and a later call is needed. The hooks hold a plain
// pointer to this object, so it must live as long as the surface can still call them.
void TSurfaceInput::Attach() {
  TPaintBoxExt* S = FView.Surface();
  if (!S) return;
  S->OnInput = [this](QEvent* Event) { HandleEvent(Event); };
  S->OnMouseLeave = [this] { Leave(); };
  S->OnMiddleDblClick = [this] { MiddleDoubleClick(); };
}

namespace {

// A button that is neither right nor middle, such as a side button, counts as the left one.
TMouseButton ButtonOf(Qt::MouseButton B) {
  if (B == Qt::RightButton) return TMouseButton::mbRight;
  if (B == Qt::MiddleButton) return TMouseButton::mbMiddle;
  return TMouseButton::mbLeft;
}

// Floor keeps a fractional position in the pixel it lies in: 12.9 is pixel 12, and -0.2 becomes
// -1, outside the surface, where truncation would give 0.
std::int32_t Pixel(double V) { return SafeRound(std::floor(V)); }

}  // namespace

void TSurfaceInput::HandleEvent(QEvent* Event) {
  switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(Event);
      const std::int32_t x = Pixel(me->position().x()), y = Pixel(me->position().y());
      // The button of the event is added to those held, so a press reports its own button in
      // Shift. Releases and moves build their own state below.
      TShiftState Shift = ShiftStateFromQt(me->modifiers(), me->buttons() | me->button());
      if (Event->type() == QEvent::MouseButtonPress) {
        Press(ButtonOf(me->button()), Shift, x, y);
      } else if (Event->type() == QEvent::MouseButtonDblClick) {
        // Only the left button double-clicks; another button's second press is a press.
        if (me->button() == Qt::LeftButton) DoubleClick();
        // Qt sends a double click in place of the second press. Passing it on as a press with
        // ssDouble gives the release that follows a press to match.
        Press(ButtonOf(me->button()), Shift | ssDouble, x, y);
      } else if (Event->type() == QEvent::MouseButtonRelease) {
        // On a release Qt's buttons() no longer holds the released button, so Shift lists just the
        // buttons still down.
        Release(ButtonOf(me->button()), ShiftStateFromQt(me->modifiers(), me->buttons()), x, y);
      } else {
        Move(ShiftStateFromQt(me->modifiers(), me->buttons()), x, y);
      }
      break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so this cast fits both event types.
      auto* de = static_cast<QDragMoveEvent*>(Event);
      if (DragAccepted(de->mimeData(), Pixel(de->position().x()), Pixel(de->position().y())))
        de->acceptProposedAction();
      else
        de->ignore();
      break;
    }
    case QEvent::Drop: {
      auto* de = static_cast<QDropEvent*>(Event);
      const std::int32_t px = Pixel(de->position().x()), py = Pixel(de->position().y());
      // The question is asked again at the drop point, because the host's answer may depend on the
      // position.
      if (!DragAccepted(de->mimeData(), px, py)) {
        de->ignore();
        break;
      }
      de->acceptProposedAction();
      double x = 0.0, y = 0.0;
      PointerToWorld(px, py, x, y);
      SnapPoint(x, y);
      // Host and editor both hear of the drop, whichever of them accepted it.
      if (OnSurfaceDragDrop) OnSurfaceDragDrop(&FView, de->mimeData(), x, y);
      if (SurfaceDragDrop) SurfaceDragDrop(de->mimeData(), x, y);
      break;
    }
    case QEvent::Wheel: {
      auto* we = static_cast<QWheelEvent*>(Event);
      // Accepted before the delta is looked at, so a sideways turn is also marked as handled.
      we->accept();
      // A sideways turn (no vertical delta) is no wheel turn: it does not zoom.
      if (we->angleDelta().y() == 0) break;
      WheelZoom(we->angleDelta().y(), Pixel(we->position().x()), Pixel(we->position().y()));
      break;
    }
    default: break;
  }
}

// One yes is enough: the editor can turn the host's no into a yes, but its no does not undo the
// host's yes. The host is asked about the snapped point, the same one a drop there would report.
bool TSurfaceInput::DragAccepted(const QMimeData* Data, std::int32_t X, std::int32_t Y) {
  bool accept = false;
  if (OnSurfaceDragOver) {
    double x = 0.0, y = 0.0;
    PointerToWorld(X, Y, x, y);
    SnapPoint(x, y);
    OnSurfaceDragOver(&FView, Data, x, y, accept);
  }
  if (SurfaceDragOver && SurfaceDragOver(Data)) accept = true;
  return accept;
}

// Right and bottom edges are exclusive: a thumb from 10 to 20 holds 10 and 19 but not 20. An empty
// rectangle holds nothing.
bool TSurfaceInput::InThumb(const TRect& Thumb, std::int32_t X, std::int32_t Y) const {
  return Thumb.right > Thumb.left && Thumb.bottom > Thumb.top && X >= Thumb.left && X < Thumb.right &&
         Y >= Thumb.top && Y < Thumb.bottom;
}

// The detail window loses its active state first and regains it in PressRouted if the press lands
// there. Comparing before and after means a second press in the same window costs no refresh here,
// while entering or leaving it does.
void TSurfaceInput::Press(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
  if (FView.Surface()) FView.Surface()->setFocus();
  const bool WasActive = FDetailActive;
  FDetailActive = false;
  FPressGrip = nullptr;
  FPressFigure = nullptr;
  PressRouted(Button, Shift, X, Y);
  if (FDetailActive != WasActive) FView.Refresh();
}

// The first match wins, so the order matters: thumbs and rulers take a press of any button before
// the detail window, and the detail window comes before panning and the page. The view's own drags
// return without calling the mouse-down hooks.
void TSurfaceInput::PressRouted(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
  const TScrollAxis& H = FView.HorzScroll();
  const TScrollAxis& V = FView.VertScroll();
  // Both starts are taken, so that only a move along either axis beyond 3 pixels starts the drag.
  if (H.Shown && InThumb(H.Thumb, X, Y)) {
    FDragStartX = X;
    FDragStartY = Y;
    FView.BeginThumbDrag();
    FMouseMode = mmHorzThumb;
    FDragArmed = true;
    FView.SetThumbsPressed(true, false);
    FView.RedrawScrollBars();
    return;
  }
  if (V.Shown && InThumb(V.Thumb, X, Y)) {
    FDragStartX = X;
    FDragStartY = Y;
    FView.BeginThumbDrag();
    FMouseMode = mmVertThumb;
    FDragArmed = true;
    FView.SetThumbsPressed(false, true);
    FView.RedrawScrollBars();
    return;
  }
  if (FView.RulerVisible() && (FRulers.InTop(X, Y) || FRulers.InLeft(X, Y))) {
    FDragStartX = X;
    FDragStartY = Y;
    // A point that lies in both ruler regions starts a horizontal guide, since the top one is
    // tested first.
    FMouseMode = FRulers.InTop(X, Y) ? mmHorzGuide : mmVertGuide;
    FDragArmed = true;
    return;
  }
  const bool InWindow = FView.PointInDetail(X, Y);
  if (Button == TMouseButton::mbMiddle && InWindow) {
    FDetailActive = true;
    FDragStartX = X;
    FDragStartY = Y;
    FMouseMode = mmDetailPan;
    FDragArmed = true;
    return;
  }
  if (InWindow) {
    DetailPress(Button, Shift, X, Y);
    return;
  }
  if (Button == TMouseButton::mbMiddle) {
    FDragStartX = X;
    FDragStartY = Y;
    // Panning works by moving both scroll thumbs, so it begins as a thumb drag does, though no
    // thumb is under the pointer.
    FView.BeginThumbDrag();
    FMouseMode = mmPan;
    FDragArmed = true;
    FView.SetThumbsPressed(false, true);
    FView.RedrawScrollBars();
    return;
  }
  if (FView.Isometric()) {
    IsometricPress(Button, Shift, X, Y);
    return;
  }
  FInDetail = false;
  double wx = X, wy = Y;
  FView.ScreenToWorld(wx, wy);
  SnapAndMark(wx, wy);
  // On the plain page the editor hears the press before the host, the reverse of the detail window
  // and the isometric view.
  if (SurfaceMouseDown) SurfaceMouseDown(Button, Shift, wx, wy);
  if (OnSurfaceMouseDown) OnSurfaceMouseDown(&FView, Button, Shift, wx, wy);
}

// A press in the detail window: the host hears it first, in surface pixels;
// the select tool gets the grip under the pointer or, in the projected
// window, the figure drawn there. The projected window takes single clicks
// only: the release follows at once.
void TSurfaceInput::DetailPress(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
  FDetailActive = true;
  FDetailZ = 0.0;
  FInDetail = true;
  FDetailPress = TPoint{X, Y};
  if (OnSurfaceMouseDown) OnSurfaceMouseDown(&FView, Button, Shift, X, Y);
  const bool Projected = FView.DetailStyle() == TDetailStyle::dsIsometry;
  if (ToolKind == 0 && FView.Client()) {
    FPressGrip = FView.Client()->FindDetailGrip(X, Y);
    if (FPressGrip)
      FDetailZ = FPressGrip->Z;
    else if (Projected)
      FPressFigure = FView.Client()->FigureAtPixel(FView.ActiveLayer(), X, Y, true);
  }
  // The point is converted at the height of the grip that was hit, or at 0 without one. FDetailZ
  // keeps that height afterwards, so moves and the release in a magnifying window are converted at
  // the same height as the press.
  double wx = X, wy = Y;
  FView.DetailScreenToWorld(wx, wy, FDetailZ);
  SnapAndMark(wx, wy);
  if (SurfaceMouseDown) SurfaceMouseDown(Button, Shift, wx, wy);
  if (Projected && SurfaceMouseUp) SurfaceMouseUp(Button, Shift, wx, wy);
  // Grip and figure are valid during the hook calls alone; clearing them here keeps no pointer to
  // a figure the editor may delete later.
  FPressGrip = nullptr;
  FPressFigure = nullptr;
}

// A press in the isometric view: as in the detail window, the host hears it
// first in surface pixels and the select tool gets what is drawn under the
// pointer; the point itself is the plain page point under the pointer.
void TSurfaceInput::IsometricPress(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
  FInDetail = false;
  FDetailZ = 0.0;
  if (OnSurfaceMouseDown) OnSurfaceMouseDown(&FView, Button, Shift, X, Y);
  // The figure is looked up only when no grip was hit, so a grip lying over a figure wins. Other
  // tools get just the point.
  if (ToolKind == 0 && FView.Client()) {
    FPressGrip = FView.Client()->FindIsometricGrip(X, Y);
    if (!FPressGrip) FPressFigure = FView.Client()->FigureAtPixel(FView.ActiveLayer(), X, Y, false);
  }
  double wx = X, wy = Y;
  FView.IsoScreenToWorld(wx, wy);
  SnapAndMark(wx, wy);
  if (SurfaceMouseDown) SurfaceMouseDown(Button, Shift, wx, wy);
  FPressGrip = nullptr;
  FPressFigure = nullptr;
}

void TSurfaceInput::PointerToWorld(std::int32_t X, std::int32_t Y, double& WX, double& WY) const {
  WX = X;
  WY = Y;
  if (FView.DetailStyle() == TDetailStyle::dsZoom && FView.PointInDetail(X, Y))
    FView.DetailScreenToWorld(WX, WY, FDetailZ);
  else
    FView.ScreenToWorld(WX, WY);
}

// FMouseMode must be set before this call, as the drag cursor is chosen from it. The present
// cursor is saved before it is replaced, so that EndSurfaceDrag can put it back.
void TSurfaceInput::BeginViewDrag() {
  FDragArmed = false;
  if (FView.Surface()) FSavedCursor = FView.Surface()->cursor().shape();
  Qt::CursorShape Shape = Qt::ArrowCursor;
  if (FMouseMode == mmPan || FMouseMode == mmDetailPan) Shape = Qt::ClosedHandCursor;  // "PAN"
  if (FMouseMode == mmHorzGuide) Shape = Qt::SplitVCursor;
  if (FMouseMode == mmVertGuide) Shape = Qt::SplitHCursor;
  FView.SetSurfaceCursor(Shape);
  FDragging = true;
}

void TSurfaceInput::Move(TShiftState Shift, std::int32_t X, std::int32_t Y) {
  // After a repaint the old trace is already gone. The first move then just resets the marker, and
  // the next one draws a trace again.
  if (FTrace.Trace.x == kTraceRepainted)
    FTrace.Trace = {kTraceNone, kTraceNone};
  else
    DrawCursorTrace(X, Y);
  // With a start at x 100, 103 is still a click and 104 starts the drag. The start point stays as
  // it was, so the first drag step covers the whole distance from the press.
  if (FDragArmed && (std::fabs(X - FDragStartX) > 3 || std::fabs(Y - FDragStartY) > 3)) {
    BeginViewDrag();
    return;
  }
  // An editor drag also sets FDragging, but its mode matches no case in SurfaceDragMove, so it
  // falls through to the move hooks below. Panning ends here and reports no move.
  if (FDragging) {
    SurfaceDragMove(X, Y);
    if (FMouseMode == mmPan) return;
  }
  double wx = 0.0, wy = 0.0;
  PointerToWorld(X, Y, wx, wy);
  SnapAndMark(wx, wy);
  if (OnSurfaceMove) OnSurfaceMove(&FView, Shift, wx, wy);
  if (SurfaceMouseMove) SurfaceMouseMove(Shift, wx, wy);
}

void TSurfaceInput::SurfaceDragMove(std::int32_t X, std::int32_t Y) {
  switch (FMouseMode) {
    // The thumb follows the pointer; the page is painted at the release.
    case mmHorzThumb:
      FView.DragHorzThumb(false, SafeRound(X - FDragStartX));
      FView.RedrawScrollBars();
      break;
    case mmVertThumb:
      FView.DragVertThumb(false, SafeRound(Y - FDragStartY));
      FView.RedrawScrollBars();
      break;
    case mmPan:
      // The thumbs move against the pointer: dragging from x 200 to 210 passes -10, so the page
      // follows the hand. The offset is measured from the press, which is why the start point is
      // not advanced here.
      FView.DragVertThumb(false, SafeRound(FDragStartY - Y));
      FView.DragHorzThumb(false, SafeRound(FDragStartX - X));
      if (FView.Client()) FView.Client()->FreeFigureRegions();
      FView.ViewMoved();
      break;
    case mmDetailPan:
      // Unlike the thumbs, the detail window is moved by the step since the last event, so the
      // start point must follow the pointer or earlier steps would be counted again.
      FView.PanDetail(X - SafeRound(FDragStartX), Y - SafeRound(FDragStartY));
      FDragStartX = X;
      FDragStartY = Y;
      if (FView.Client()) FView.Client()->FreeFigureRegions();
      FView.Refresh();
      break;
    case mmHorzGuide: DrawGuideDragLine(X, Y, TGuideLine::kHorizontal); break;
    case mmVertGuide: DrawGuideDragLine(X, Y, TGuideLine::kVertical); break;
    default: break;
  }
}

void TSurfaceInput::Release(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
  const bool ViewMode = FMouseMode == mmHorzThumb || FMouseMode == mmVertThumb || FMouseMode == mmHorzGuide ||
                        FMouseMode == mmVertGuide || FMouseMode == mmPan || FMouseMode == mmDetailPan;
  // The mode is tested too, because an editor drag sets FDragging as well and its release has to
  // reach the hooks. A press that was armed but never moved also ends here, in keeping with its
  // press, which the hooks did not hear of.
  if ((FDragging || FDragArmed) && ViewMode) {
    EndSurfaceDrag(X, Y);
    return;
  }
  // A left click is reported before the release, as the platform does.
  if (Button == TMouseButton::mbLeft) {
    if (OnSurfaceClick) OnSurfaceClick(&FView);
    if (SurfaceClick) SurfaceClick();
  }
  double wx = X, wy = Y;
  if (FView.DetailStyle() == TDetailStyle::dsZoom && FView.PointInDetail(X, Y)) {
    FInDetail = true;
    FDetailPress = TPoint{X, Y};
    FView.DetailScreenToWorld(wx, wy, FDetailZ);
  } else {
    FInDetail = false;
    FView.ScreenToWorld(wx, wy);
  }
  // During an editor drag FDragging is still set here, so the select tool's release is snapped as
  // its moves were. The flag may be cleared only from the hooks below on.
  SnapAndMark(wx, wy);
  if (OnSurfaceMouseUp) OnSurfaceMouseUp(&FView, Button, Shift, wx, wy);
  if (SurfaceMouseUp) SurfaceMouseUp(Button, Shift, wx, wy);
}

void TSurfaceInput::EndSurfaceDrag(std::int32_t X, std::int32_t Y) {
  if (FMouseMode == mmHorzGuide || FMouseMode == mmVertGuide) {
    // DropGuide reads FMouseMode, so the mode is reset after it. The refresh comes last and paints
    // the new guide from the list.
    DropGuide(X, Y);
    FDragging = false;
    FDragArmed = false;
    FMouseMode = 0;
    FView.Refresh();
  } else {
    if (FView.Client()) FView.Client()->FreeFigureRegions();
    FMouseMode = 0;
    FDragging = false;
    FDragArmed = false;
    FView.SetThumbsPressed(false, false);
    if (FView.RepaintEnabled()) FView.PaintSurface();
  }
  FView.SetSurfaceCursor(FSavedCursor);
}

void TSurfaceInput::DoubleClick() {
  if (OnSurfaceDblClick) OnSurfaceDblClick(&FView);
  if (SurfaceDblClick) SurfaceDblClick();
}

void TSurfaceInput::Leave() {
  DrawCursorTrace(kTraceNone, kTraceNone);
  if (OnSurfaceLeave) OnSurfaceLeave(&FView);
  if (SurfaceLeave) SurfaceLeave();
}

void TSurfaceInput::MiddleDoubleClick() {
  if (FDetailActive && FView.DetailWindow()) {
    FView.SetDetailScale(100);
    // Reached only after the scale has changed, so the window is centred again at its new scale.
    FView.CentreDetailOn(FView.DetailCentre());
  } else {
    FView.FitToWindow();
  }
}

void TSurfaceInput::WheelZoom(std::int32_t Delta, std::int32_t X, std::int32_t Y) {
  // A window hidden since the press that made it active no longer takes the wheel.
  if (FDetailActive && FView.DetailWindow()) {
    // Repainting is held back while the scale changes, so the window is not painted before it is
    // centred again. The saved value is restored rather than true, which respects a caller that
    // had switched repainting off.
    const bool Saved = FView.RepaintEnabled();
    FView.SetRepaintEnabled(false);
    // The window's scale moves by 10 whatever the size of the turn, while the page zoom below
    // depends on the delta.
    FView.SetDetailScale(FView.DetailScale() + (Delta > 0 ? 10 : -10));
    FView.SetRepaintEnabled(Saved);
    FView.CentreDetailOn(FView.DetailCentre());
    return;
  }
  double wx = X, wy = Y;
  // The world point is taken before the zoom changes, since the same pixel means another point
  // afterwards.
  FView.ScreenToWorld(wx, wy);
  FView.ZoomByAt(WheelZoomStep(Delta, FView.ZoomScale()), wx, wy);
}

bool TSurfaceInput::Key(int KeyCode, Qt::KeyboardModifiers Modifiers) {
  if (!KeyCommand) return false;
  return KeyCommand(KeyCode, KeyModifierMask(Modifiers));
}

// ---------------------------------------------------------------------------
// Snapping

void TSurfaceInput::SnapPoint(double& X, double& Y) const {
  // Settings are read from the view at each call, so a changed grid or zero point takes effect at
  // the next snap.
  TGridSettings S;
  S.GridStep = FView.GridStep();
  S.SnapToGrids = FView.SnapToGrids();
  S.SnapToGuides = FView.SnapToGuides();
  S.SnapToNearPoint = FView.SnapToNearPoint();
  TGridPage P;
  P.WorkWidth = FView.WorkWidth();
  P.WorkHeight = FView.WorkHeight();
  P.RulerSystem = FView.RulerSystem();
  P.HorizontalZero = FView.HorizontalZero();
  P.VerticalZero = FView.VerticalZero();
  SnapWorldPoint(X, Y, FView.ZoomFactor(), S, P, FGuides, SnapToFigure);
}

void TSurfaceInput::SnapAndMark(double& X, double& Y) {
  // Cleared before the early returns, so a tool that does not snap leaves no old marker behind.
  FTrace.Snap = {kTraceNone, kTraceNone};
  if (ToolKind == 1 || ToolKind == 7) return;
  if (ToolKind == 0 && !FDragging) return;
  const double X0 = X, Y0 = Y;
  SnapPoint(X, Y);
  // A marker is set only when the point really moved. Move draws the trace before it snaps, so a
  // marker set there can show at the next move at the earliest.
  if (X != X0 || Y != Y0) {
    double sx = X, sy = Y;
    FView.WorldToScreen(sx, sy);
    FTrace.Snap = {SafeRound(sx), SafeRound(sy)};
  }
}

// ---------------------------------------------------------------------------
// Guides

void TSurfaceInput::ClearGuides() {
  FGuides.clear();
  FView.Refresh();
}

bool TSurfaceInput::GuideHitTest(double X, double Y) {
  double sx = X, sy = Y;
  FView.WorldToScreen(sx, sy);
  const std::int32_t i = GuideAtSurfacePoint(
      FGuides, sx, sy,
      [this](double W) {
        // A guide has a single coordinate, but WorldToScreen wants a pair. W fills both places and
        // the half not needed is dropped.
        double x = W, y = W;
        FView.WorldToScreen(x, y);
        return x;
      },
      [this](double W) {
        double x = W, y = W;
        FView.WorldToScreen(x, y);
        return y;
      });
  if (i < 0) return false;
  // A copy, because the guide is erased from the list further down.
  const TGuideLine G = FGuides[static_cast<std::size_t>(i)];
  double gx = G.FPosition, gy = G.FPosition;
  FView.WorldToScreen(gx, gy);
  if (G.FKind == TGuideLine::kHorizontal) {
    FGuideDragY = SafeRound(gy);
    FMouseMode = mmHorzGuide;
  } else {
    FGuideDragX = SafeRound(gx);
    FMouseMode = mmVertGuide;
  }
  // The drag starts at once, without the armed stage and its 3 pixels. The mode has to be set
  // above for the cursor to fit.
  BeginViewDrag();
  if (ClearToolFigure) ClearToolFigure();
  FGuides.erase(FGuides.begin() + i);
  // The frame shows the guide where the drag line starts: the first drag step erases it there.
  if (FrameReplaced()) FTrace.Trace = FTrace.PrevSnap = {kTraceNone, kTraceNone};
  // Ties the start position set above to the present frame. Otherwise DrawGuideDragLine could take
  // the frame for a new one, reset that position and leave the old guide line standing.
  NoteFrame();
  return true;
}

// The guide lands at the pointer without snapping. Mode and drag flags are left to the caller, so
// a second call before they are reset would add a second guide.
bool TSurfaceInput::DropGuide(std::int32_t X, std::int32_t Y) {
  if (FMouseMode != mmHorzGuide && FMouseMode != mmVertGuide) return false;
  double wx = X, wy = Y;
  FView.ScreenToWorld(wx, wy);
  if (FMouseMode == mmHorzGuide) {
    FGuides.emplace_back(TGuideLine::kHorizontal, wy);
    FGuideDragY = -5000;
  } else {
    FGuides.emplace_back(TGuideLine::kVertical, wx);
    FGuideDragX = -5000;
  }
  return true;
}

bool TSurfaceInput::FrameReplaced() const {
  return FView.FrameNumber() != FFrame;
}

// Belongs after each XOR drawing: without it the next step would believe the marks were gone and
// leave them on the surface.
void TSurfaceInput::NoteFrame() { FFrame = FView.FrameNumber(); }

void TSurfaceInput::DrawGuideDragLine(std::int32_t X, std::int32_t Y, std::uint8_t Kind) {
  const bool Horizontal = Kind == TGuideLine::kHorizontal;
  if (FrameReplaced()) {
    // A new frame holds no drag line: nothing to erase; the trace went with it too.
    FGuideDragX = FGuideDragY = -50000;
    FTrace.Trace = FTrace.PrevSnap = {kTraceNone, kTraceNone};
  }
  // XOR drawing undoes itself, so the line is erased by its old position and drawn at the new one,
  // for example from 120 to 125.
  MoveGuideDragLine(FView.BufferCanvas(), Horizontal ? FGuideDragY : FGuideDragX, Horizontal ? Y : X, Kind,
                    FView.SurfaceWidth(), FView.SurfaceHeight(), FView.GuideColor(), FView.BackGround());
  NoteFrame();
  if (FView.Surface()) FView.Surface()->update();
}

// ---------------------------------------------------------------------------
// Cursor trace

void TSurfaceInput::DrawCursorTrace(std::int32_t X, std::int32_t Y) {
  // With no buffer to draw into, only the position is kept.
  if (FView.BackBuffer().isNull()) {
    FTrace.Trace = {X, Y};
    return;
  }
  if (FrameReplaced()) {
    // A new frame holds no trace or drag line: nothing to erase.
    FTrace.Trace = FTrace.PrevSnap = {kTraceNone, kTraceNone};
    FGuideDragX = FGuideDragY = -50000;
  }
  const std::int32_t W = FView.SurfaceWidth(), H = FView.SurfaceHeight();
  QRegion Clip(0, 0, W - (FView.VertScroll().Shown ? TDLDrawBox::kScrollBarSize : 0),
               H - (FView.HorzScroll().Shown ? TDLDrawBox::kScrollBarSize : 0));
  // The top left 30 by 30 pixels stay free of the trace whether or not the rulers are shown.
  Clip -= QRegion(0, 0, 30, 30);
  TCursorTraceView V;
  V.SurfaceWidth = W;
  V.SurfaceHeight = H;
  V.RulerVisible = FView.RulerVisible();
  V.GuideTrace = FView.GuideTrace();
  V.DrawInCursor = FView.DrawInCursor();
  // Clip is a local, so the pointer is good for this call only.
  V.Clip = &Clip;
  // The orv:: prefix is needed: the member of the same name would hide the free function.
  orv::DrawCursorTrace(FView.BufferCanvas(), FTrace, V, X, Y);
  NoteFrame();
  if (FView.Surface()) FView.Surface()->update();
}

// ---------------------------------------------------------------------------
// The view's grid, guides and rulers in the paint pipeline

void TDLDrawBox::DrawGridAndGuides() {
  // These are the same page values SnapPoint uses, so the grid drawn and the grid snapped to
  // agree.
  TGridPage P;
  P.WorkWidth = WorkWidth();
  P.WorkHeight = WorkHeight();
  P.RulerSystem = RulerSystem();
  P.HorizontalZero = HorizontalZero();
  P.VerticalZero = VerticalZero();
  if (Grids()) {
    TGridSettings S;
    S.GridType = GridType();
    S.GridStep = GridStep();
    S.GridColor = GridColor();
    DrawGrid(Engine(), S, P);
  }
  // Guides are drawn after the grid and so lie over it. One being dragged from its place has left
  // the list and is drawn by DrawGuideDragLine instead.
  if (GuidesVisible()) DrawGuideLines(Engine(), Input().Guides(), SurfaceWidth(), SurfaceHeight(), GuideColor(),
                                      BackGround());
}

void TDLDrawBox::DrawRulers() {
  // Comes before the visibility test, because a repaint removes the trace with or without rulers.
  Input().Trace().Repainted();
  if (!RulerVisible()) return;
  TRulerView V;
  V.SurfaceWidth = SurfaceWidth();
  V.SurfaceHeight = SurfaceHeight();
  V.Origin = Origin();
  V.ZoomFactor = ZoomFactor();
  V.Level = RulerLevel();
  V.System = RulerSystem();
  V.WorldMode = RulerWorld();
  V.MapScale = RulerMapScale();
  V.RulerColor = RulerColor();
  // Hidden rulers keep the regions last stored, which is why PressRouted also asks RulerVisible().
  Input().SetRulerRegions(orv::DrawRulers(BufferCanvas(), V));
}

}  // namespace orv

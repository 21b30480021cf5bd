// Surface input routing of the view, with what belongs to the view itself:
// the guide lines and their drags out of the rulers, snapping, the cursor
// trace, panning with the middle button, dragging the scroll thumbs, and
// zooming with the wheel.
//
// Every pointer event of the surface passes through here first. What the view
// does not handle itself is converted to world coordinates, snapped, reported
// to the host through the surface events and handed to the editor through the
// surface hooks. Drawing "on the surface" (the trace, a guide being dragged)
// goes into the view's back buffer in XOR, which the surface then shows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <Qt>

#include "cad/model/editor_types.h"
#include "cad/model/guides.h"
#include "cad/editor/rulers.h"
#include "foundation/geom/figure_types.h"
#include "foundation/geom/types.h"

class QEvent;
class QMimeData;

namespace orv {

class TDLDrawBox;
class TFigure;
class TModPoint;

// The view's own surface drags (the editor uses 0 idle, 1, 2 and 8).
enum : std::int32_t {
  mmHorzThumb = 3, mmVertThumb = 4, mmHorzGuide = 5, mmVertGuide = 6, mmPan = 7, mmDetailPan = 9
};

// Modifier mask of a key command: 1 Shift, 2 Ctrl, 4 Alt.
std::int32_t KeyModifierMask(Qt::KeyboardModifiers Modifiers);
// The zoom step of a wheel turn at a zoom: rnd(delta / 120 x 20 / 100 x zoom), 0 becoming 1.
std::int32_t WheelZoomStep(std::int32_t Delta, std::int32_t ZoomScale);
// A tool's class name split at its first ">" (kind 4 only): the class name and the user-figure key.
void SplitToolClassName(std::int32_t Kind, const std::string& Name, std::string& ClassName, std::string& UserKey);
// The surface cursor of a tool kind.
Qt::CursorShape ToolCursor(std::int32_t Kind);

class TSurfaceInput {
 public:
  explicit TSurfaceInput(TDLDrawBox& View);
  TSurfaceInput(const TSurfaceInput&) = delete;
  TSurfaceInput& operator=(const TSurfaceInput&) = delete;

  // ---- Host events (world points after snapping) -----------------------------------------------
  TMouseTraceEvent OnSurfaceMove;
  TMousePushEvent OnSurfaceMouseDown;
  TMousePullEvent OnSurfaceMouseUp;
  std::function<void(void* Sender)> OnSurfaceLeave, OnSurfaceClick, OnSurfaceDblClick;
  // A drag from elsewhere over the surface, at a world point (snapped): the
  // host may take its drop (Accept comes in false); the editor's answer is heard too.
  std::function<void(void* Sender, const QMimeData* Source, double X, double Y, bool& Accept)> OnSurfaceDragOver;
  // Its drop at a world point (snapped), before the editor hears of it.
  std::function<void(void* Sender, const QMimeData* Source, double X, double Y)> OnSurfaceDragDrop;

  // ---- Editor hooks -----------------------------------------------------------------------------------
  std::function<void(TMouseButton Button, TShiftState Shift, double X, double Y)> SurfaceMouseDown, SurfaceMouseUp;
  std::function<void(TShiftState Shift, double X, double Y)> SurfaceMouseMove;
  std::function<void()> SurfaceClick, SurfaceDblClick, SurfaceLeave, ClearToolFigure;
  // Kept for the editor's drags (the view's own drags do not call it).
  std::function<void()> BeginMouseDrag;
  // A key with its modifier mask; answers whether it was handled.
  std::function<bool(int Key, std::int32_t Mask)> KeyCommand;
  // A drag from elsewhere over the surface (answers whether its drop is
  // taken) and its drop at a world point (snapped).
  std::function<bool(const QMimeData* Data)> SurfaceDragOver;
  std::function<void(const QMimeData* Data, double X, double Y)> SurfaceDragDrop;
  // Snapping to a point of a figure (the drawing's); none: no figure snapping.
  std::function<bool(double& X, double& Y)> SnapToFigure;

  // ---- State ----------------------------------------------------------------------------------------------
  std::int32_t ToolKind = 0;
  std::int32_t MouseMode() const { return FMouseMode; }
  bool Dragging() const { return FDragging; }
  // The editor's own drags (moving the selection, dragging a grip) are surface
  // drags too: the editor marks their start and end, and the select tool snaps during them.
  void SetDragging(bool Value) { FDragging = Value; }
  bool DragArmed() const { return FDragArmed; }
  // The last press was in the detail window: the wheel and the middle double
  // click then act on the window.
  bool DetailActive() const { return FDetailActive; }
  // The last press or release was in the detail window, at this surface point.
  bool InDetail() const { return FInDetail; }
  TPoint DetailPressPoint() const { return FDetailPress; }
  // While the editor hears a press in the detail window or the isometric view:
  // the grip or (none under the pointer) the figure drawn under it.
  TModPoint* PressGrip() const { return FPressGrip; }
  TFigure* PressFigure() const { return FPressFigure; }

  // ---- Events -------------------------------------------------------------------------------------------
  // Installs the routing as the surface's input, leave and middle double-click
  // (fit the page to the window) hooks.
  void Attach();
  // The surface's input hook: mouse presses, moves, releases, double clicks,
  // the wheel, and drags from elsewhere and their drops.
  void HandleEvent(QEvent* Event);
  void Press(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y);
  void Move(TShiftState Shift, std::int32_t X, std::int32_t Y);
  void Release(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y);
  void DoubleClick();
  // The middle button's double click: resets the active detail window's scale, else fits the page.
  void MiddleDoubleClick();
  void Leave();
  // Zooms by a wheel turn at the surface point (keeps the world point under it in view).
  void WheelZoom(std::int32_t Delta, std::int32_t X, std::int32_t Y);
  // A key: KeyCommand with the mask; false when there is none.
  bool Key(int Key, Qt::KeyboardModifiers Modifiers);

  // ---- Snapping ----------------------------------------------------------------------------------------
  void SnapPoint(double& X, double& Y) const;
  // Clears the snap marker, snaps (not for the zoom and detail tools, nor for
  // the select tool outside a drag) and marks where the point was pulled to.
  void SnapAndMark(double& X, double& Y);

  // ---- Guides --------------------------------------------------------------------------------------------
  TGuideList& Guides() { return FGuides; }
  const TGuideList& Guides() const { return FGuides; }
  // Frees every guide and refreshes.
  void ClearGuides();
  // A guide within 6 pixels of the world point is picked up for dragging
  // (it leaves the list and lives as a drag line until dropped).
  bool GuideHitTest(double X, double Y);
  // Ends a guide drag at the surface point: a guide there; false outside a guide drag.
  bool DropGuide(std::int32_t X, std::int32_t Y);
  void DrawGuideDragLine(std::int32_t X, std::int32_t Y, std::uint8_t Kind);

  // ---- Rulers and trace -------------------------------------------------------------------------------
  const TRulerRegions& RulerRegions() const { return FRulers; }
  void SetRulerRegions(const TRulerRegions& Value) { FRulers = Value; }
  TCursorTraceState& Trace() { return FTrace; }
  void DrawCursorTrace(std::int32_t X, std::int32_t Y);

 private:
  void BeginViewDrag();
  void SurfaceDragMove(std::int32_t X, std::int32_t Y);
  void EndSurfaceDrag(std::int32_t X, std::int32_t Y);
  bool InThumb(const TRect& Thumb, std::int32_t X, std::int32_t Y) const;
  // The host (OnSurfaceDragOver) or the editor takes a drop of Data at the surface point.
  bool DragAccepted(const QMimeData* Data, std::int32_t X, std::int32_t Y);
  // The view composed a new frame since the trace or drag line was last drawn
  // (what was drawn is gone, so it must not be erased again).
  bool FrameReplaced() const;
  void NoteFrame();
  // The world point of a surface point: through the detail window when it
  // shows the plain magnification there, else the plain conversion.
  void PointerToWorld(std::int32_t X, std::int32_t Y, double& WX, double& WY) const;
  void PressRouted(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y);
  void DetailPress(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y);
  void IsometricPress(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y);

  TDLDrawBox& FView;
  TGuideList FGuides;
  TRulerRegions FRulers;
  TCursorTraceState FTrace;
  std::int32_t FMouseMode = 0;
  bool FDragging = false;
  bool FDragArmed = false;
  bool FDetailActive = false;
  bool FInDetail = false;
  TPoint FDetailPress;
  double FDetailZ = 0.0;
  TModPoint* FPressGrip = nullptr;
  TFigure* FPressFigure = nullptr;
  double FDragStartX = 0.0;
  double FDragStartY = 0.0;
  std::int32_t FGuideDragX = -50000;
  std::int32_t FGuideDragY = -50000;
  Qt::CursorShape FSavedCursor = Qt::ArrowCursor;
  std::uint64_t FFrame = 0;  // the view's frame when XOR marks were last drawn
};

}  // namespace orv

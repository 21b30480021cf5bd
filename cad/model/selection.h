// Selection and figure lookup of the drawing: which figure lies under a
// point, selecting by click, by rectangle, all or none, inverting, the
// selection in the order it was made, the grips under the pointer and the
// blinking of grips.
//
// Selection is a flag on each figure; the drawing's selection list is rebuilt
// from the flags when the selection is redrawn. A layer index of 0 means every
// layer; an index outside the drawing's layers makes an operation do nothing
// (and answer false or none).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/geom/types.h"

class QTimer;

namespace orv {

class TDLDrawing;
class TFigure;
class TModPoint;

// From the top of the z-order down, the first figure not on a hidden layer, on
// the layer (0: any), whose hit test answers true; locked figures are found too.
TFigure* FigureAtPoint(TDLDrawing& Drawing, std::int32_t LayerIndex, double X, double Y);
// The middle between the lowest and the highest level that the figures meeting
// the rectangle report (hidden layers skipped); 0 when none meets it.
double GetCrossingCentre(TDLDrawing& Drawing, const TDoubleRect& Rect);
// Least and greatest x and y of the bounds of the figures not on hidden
// layers; the variables keep their values when there is none.
void GetFigureExtents(TDLDrawing& Drawing, double& MaxX, double& MaxY, double& MinX, double& MinY);
// True when at least one figure of the drawing is selected.
bool AnySelected(const TDLDrawing& Drawing);

// A click at (X, Y): selects the figure under it (Add toggles it instead);
// a click on nothing (or on a figure locked for selection) without Add empties
// the selection. Answers whether a figure is selected by the click.
bool ClickSelect(TDLDrawing& Drawing, std::int32_t LayerIndex, bool Add, double X, double Y);
// ClickSelect with the figure under the press already found (none: a miss).
bool ClickSelectFound(TDLDrawing& Drawing, std::int32_t LayerIndex, bool Add, TFigure* Found);
bool SelectByClick(TDLDrawing& Drawing, std::int32_t LayerIndex, TFigure* Figure, bool Add);
// Selects the figures whose bounds lie inside the rectangle; when nothing was
// selected before, the first of them in z-order is marked FFirstSelected.
bool SelectInRect(TDLDrawing& Drawing, std::int32_t LayerIndex, const TDoubleRect& Rect, bool Add);
void SelectAll(TDLDrawing& Drawing, std::int32_t LayerIndex);
void DeselectAll(TDLDrawing& Drawing, std::int32_t LayerIndex);
// Toggles every figure, whatever its layer or lock; nothing when nothing is selected.
void InvertSelection(TDLDrawing& Drawing);
// Empties List and fills it with the selected figures in the order they were
// selected (equal order numbers keep the z-order).
void CollectSelectedInOrder(TDLDrawing& Drawing, std::vector<TFigure*>& List);

// The first grip whose square of half-size 3 pixels (in world units at the
// current zoom) holds the world point; hidden grips never match.
TModPoint* FindSelectedGrip(TDLDrawing& Drawing, double X, double Y);
// The first grip whose screen position is within 3 pixels; hidden grips never match.
TModPoint* FindIsometricGrip(TDLDrawing& Drawing, std::int32_t X, std::int32_t Y);
// The first grip whose detail-window position is within 3 pixels; hidden grips match too.
TModPoint* FindDetailGrip(TDLDrawing& Drawing, std::int32_t X, std::int32_t Y);

// The blinking of grips created with the blinking flag (TModPoint::FExtra):
// a 400 ms timer, disabled at creation, toggles their shown phase
// (TModPoint::FVisible) while the surface has the focus. Without the focus the
// handler stops the timer and shows the grips steadily; when the surface gets
// the focus back, blinking starts again.
class TGripBlinker {
 public:
  explicit TGripBlinker(TDLDrawing& Drawing);
  ~TGripBlinker();
  TGripBlinker(const TGripBlinker&) = delete;
  TGripBlinker& operator=(const TGripBlinker&) = delete;

  static constexpr int kInterval = 400;

  QTimer& Timer() { return *FTimer; }
  bool Active() const;
  // One timer tick; HasFocus says whether the surface has the focus.
  void Tick(bool HasFocus);
  // The surface got the focus.
  void FocusEntered();
  // The focus test the timer uses (the view's surface when there is one).
  bool SurfaceHasFocus() const;

 private:
  TDLDrawing& FDrawing;
  std::unique_ptr<QTimer> FTimer;
  bool FStopped = false;
};

}  // namespace orv

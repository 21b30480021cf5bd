/*
 * Finds figures and grips under a point, and selects or deselects figures by click, by rectangle
 * or all together. Selection is held in each figure's FSelected flag, while the drawing keeps a
 * separate has-selection flag that must be brought back into step after figures are deselected. A
 * click goes from ClickSelect through FigureAtPoint to ClickSelectFound, which hands a hit to
 * SelectByClick and treats a miss or a locked figure as a click on nothing. TGripBlinker is a
 * small state machine of its own: a timer toggles the grips until focus is lost, and FocusEntered
 * resumes it.
 */
#include "cad/model/selection.h"

#include <algorithm>
#include <cmath>

#include <QTimer>

#include "cad/model/drawing.h"
#include "cad/figures/figure.h"
#include "cad/figures/layer.h"

namespace orv {

namespace {

// Index 0 passes this test as an ordinary index, although OnLayer reads it as every layer.
bool LayerInRange(const TDLDrawing& D, std::int32_t LayerIndex) {
  return LayerIndex >= 0 && LayerIndex < D.LayerCount();
}

// On the layer (every layer for 0).
bool OnLayer(const TDLDrawing& D, const TFigure& F, std::int32_t LayerIndex) {
  // Callers test LayerIndex with LayerInRange first, because a nonzero index goes straight to
  // GetLayer.
  return LayerIndex == 0 || F.FLayer == D.GetLayer(LayerIndex);
}

bool Hidden(const TFigure& F) { return !FigureLayerVisible(F); }

// No figure selected any more: the has-selection flag goes.
void SyncHasSelection(TDLDrawing& D) {
  // Recomputed from the figures rather than simply cleared, since deselecting one layer can leave
  // figures selected on others.
  if (AnySelected(D))
    D.SetHasSelection();
  else
    D.ClearHasSelection();
}

void RaiseFigureSelect(TDLDrawing& D, TFigure* F) {
  if (D.OnFigureSelect) D.OnFigureSelect(&D, F);
}

}  // namespace

bool AnySelected(const TDLDrawing& Drawing) {
  const TFigureList& L = Drawing.Figures();
  return std::any_of(L.begin(), L.end(), [](const auto& f) { return f->FSelected != 0; });
}

TFigure* FigureAtPoint(TDLDrawing& Drawing, std::int32_t LayerIndex, double X, double Y) {
  if (!LayerInRange(Drawing, LayerIndex)) return nullptr;
  const TFigureList& L = Drawing.Figures();
  // Testing i before decrementing it lets the unsigned index stop at 0: three figures are visited
  // as 2, 1, 0, and an empty list not at all.
  for (std::size_t i = L.size(); i-- > 0;) {
    TFigure* f = L[i].get();
    if (Hidden(*f) || !OnLayer(Drawing, *f, LayerIndex)) continue;
    if (f->HitTest(X, Y)) return f;
  }
  return nullptr;
}

// The result is the midpoint of the extremes, not the mean: levels 100, 150 and 400 give (100 +
// 400) / 2 = 250. A figure with a non-finite level is left out.
double GetCrossingCentre(TDLDrawing& Drawing, const TDoubleRect& Rect) {
  bool Any = false;
  double Low = 0.0, High = 0.0;
  for (const auto& p : Drawing.Figures()) {
    if (Hidden(*p)) continue;
    double Level = 0.0;
    if (!p->IntersectsRect(Rect, Level) || !std::isfinite(Level)) continue;
    Low = Any ? std::min(Low, Level) : Level;
    High = Any ? std::max(High, Level) : Level;
    Any = true;
  }
  return Any ? (Low + High) / 2.0 : 0.0;
}

void GetFigureExtents(TDLDrawing& Drawing, double& MaxX, double& MaxY, double& MinX, double& MinY) {
  bool First = true;
  for (const auto& p : Drawing.Figures()) {
    if (Hidden(*p)) continue;
    double ax = 0, ay = 0, ix = 0, iy = 0;
    p->GetBounds(ax, ay, ix, iy);
    // One NaN taken as the first bounds would stay through every later min and max, and an
    // infinity would swallow the other figures, so the whole figure is skipped.
    if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(ix) || !std::isfinite(iy)) continue;
    if (First) {
      MaxX = ax, MaxY = ay, MinX = ix, MinY = iy;
      First = false;
    } else {
      MaxX = std::max(MaxX, ax), MaxY = std::max(MaxY, ay);
      MinX = std::min(MinX, ix), MinY = std::min(MinY, iy);
    }
  }
}

bool ClickSelect(TDLDrawing& Drawing, std::int32_t LayerIndex, bool Add, double X, double Y) {
  return ClickSelectFound(Drawing, LayerIndex, Add, FigureAtPoint(Drawing, LayerIndex, X, Y));
}

bool ClickSelectFound(TDLDrawing& Drawing, std::int32_t LayerIndex, bool Add, TFigure* f) {
  if (!LayerInRange(Drawing, LayerIndex)) return false;
  if (f && !f->FLockSelect) return SelectByClick(Drawing, LayerIndex, f, Add);
  // With Add, a miss leaves the selection alone. Without it, layer 0 clears every layer, whatever
  // LayerIndex was clicked on.
  if (!Add && AnySelected(Drawing)) {
    DeselectAll(Drawing, 0);
    Drawing.SelectionChanged();
  }
  return false;
}

bool SelectByClick(TDLDrawing& Drawing, std::int32_t LayerIndex, TFigure* Figure, bool Add) {
  if (!Figure || Figure->FLockSelect) return false;
  if (Figure->FSelected) {
    // Add on a selected figure takes it out, so the answer is false although the click did hit
    // something.
    if (Add) {
      Drawing.DeselectFigure(Figure);
      SyncHasSelection(Drawing);
      Drawing.RedrawSelection();
      Drawing.SelectionChanged();
      return false;
    }
    // A plain click on a figure already selected keeps the rest of the selection as it is; a
    // polyline also has its grips refreshed.
    if (Figure->IsPolyline()) {
      Figure->RefreshGrips();
      Drawing.RedrawSelection();
      Drawing.SelectionChanged();
    }
    return true;
  }
  // Clears just the clicked layer: with LayerIndex 2, figures selected on layer 3 stay selected
  // beside the new one.
  if (!Add && AnySelected(Drawing)) DeselectAll(Drawing, LayerIndex);
  Figure->FRotateMode = 0;
  Figure->SelectFigure();
  RaiseFigureSelect(Drawing, Figure);
  Drawing.SetHasSelection();
  Drawing.RedrawSelection();
  Drawing.SelectionChanged();
  return true;
}

bool SelectInRect(TDLDrawing& Drawing, std::int32_t LayerIndex, const TDoubleRect& Rect, bool Add) {
  if (!Add && AnySelected(Drawing)) {
    DeselectAll(Drawing, LayerIndex);
    Drawing.RedrawSelection();
    Drawing.SelectionChanged();
  }
  if (!LayerInRange(Drawing, LayerIndex)) return false;
  // Taken after the clearing above, so it is true only if Add or another layer left something
  // selected; in that case no figure gets FFirstSelected.
  bool Before = AnySelected(Drawing);
  bool Any = false;
  // A handler may change the figure list: walk a copy of it.
  std::vector<TFigure*> Order;
  for (const auto& f : Drawing.Figures()) Order.push_back(f.get());
  for (TFigure* f : Order) {
    // A handler run for an earlier figure may have removed this one, so the pointer is looked up
    // in the drawing before it is dereferenced.
    if (Drawing.IndexOfFigure(f) < 0) continue;
    if (Hidden(*f) || f->FLockSelect || !OnLayer(Drawing, *f, LayerIndex)) continue;
    if (!FigureInRect(*f, Rect)) continue;
    f->FRotateMode = 0;
    const bool FirstMark = !Before;
    f->SelectFigure();
    if (FirstMark) f->FFirstSelected = 1;
    Before = true;
    RaiseFigureSelect(Drawing, f);
    Drawing.SetHasSelection();
    Any = true;
  }
  if (Any) {
    Drawing.RedrawSelection();
    Drawing.SelectionChanged();
  }
  return Any;
}

void SelectAll(TDLDrawing& Drawing, std::int32_t LayerIndex) {
  if (!LayerInRange(Drawing, LayerIndex)) return;
  for (const auto& p : Drawing.Figures()) {
    TFigure* f = p.get();
    if (Hidden(*f) || !OnLayer(Drawing, *f, LayerIndex) || f->FSelected || f->FLockSelect) continue;
    f->SelectFigure();
  }
  Drawing.SetHasSelection();
  Drawing.RedrawSelection();
}

void DeselectAll(TDLDrawing& Drawing, std::int32_t LayerIndex) {
  ResetSelectionCounter();  // even when nothing is selected
  if (!AnySelected(Drawing) || !LayerInRange(Drawing, LayerIndex)) return;
  // Cleared up front, then set again by SyncHasSelection if figures on other layers are still
  // selected.
  Drawing.ClearHasSelection();
  {
    const TGripBatch batch(Drawing);
    for (const auto& p : Drawing.Figures()) {
      TFigure* f = p.get();
      if (f->FSelected && OnLayer(Drawing, *f, LayerIndex)) f->DeselectFigure();
    }
  }
  SyncHasSelection(Drawing);
  Drawing.RedrawSelection();
}

void InvertSelection(TDLDrawing& Drawing) {
  if (!AnySelected(Drawing)) return;
  {
    // The inner block ends the batch before the flag is settled and the drawing refreshed.
    const TGripBatch batch(Drawing);
    for (const auto& p : Drawing.Figures()) {
      TFigure* f = p.get();
      if (f->FSelected)
        f->DeselectFigure();
      else
        f->SelectFigure();
    }
  }
  SyncHasSelection(Drawing);
  Drawing.Refresh();
}

void CollectSelectedInOrder(TDLDrawing& Drawing, std::vector<TFigure*>& List) {
  List.clear();
  for (const auto& p : Drawing.Figures())
    if (p->FSelected) List.push_back(p.get());
  // Figures with serials 5, 2, 5 in z-order come out as the second, the first, the third.
  std::stable_sort(List.begin(), List.end(),
                   [](const TFigure* a, const TFigure* b) { return a->FSelectSerial < b->FSelectSerial; });
}

TModPoint* FindSelectedGrip(TDLDrawing& Drawing, double X, double Y) {
  // Three pixels, which the view converts in place to world units; without a view the half-size is
  // 0.75 units.
  double Half = 3.0;
  if (IDrawingView* v = Drawing.View())
    v->ScreenToWorldLength(Half);
  else
    Half = 3.0 / 4.0;  // no view: the zoom of 100 %
  for (const auto& g : Drawing.Grips())
    if (g->HitWorld(X, Y, Half)) return g.get();
  return nullptr;
}

TModPoint* FindIsometricGrip(TDLDrawing& Drawing, std::int32_t X, std::int32_t Y) {
  for (const auto& g : Drawing.Grips())
    if (g->HitScreen(X, Y, 3)) return g.get();
  return nullptr;
}

TModPoint* FindDetailGrip(TDLDrawing& Drawing, std::int32_t X, std::int32_t Y) {
  for (const auto& g : Drawing.Grips())
    if (g->HitScreenAlt(X, Y, 3)) return g.get();
  return nullptr;
}

// ---------------------------------------------------------------------------
// Grip blinking

TGripBlinker::TGripBlinker(TDLDrawing& Drawing) : FDrawing(Drawing), FTimer(std::make_unique<QTimer>()) {
  FTimer->setInterval(kInterval);
  FTimer->setSingleShot(false);
  QObject::connect(FTimer.get(), &QTimer::timeout, [this] {
    // Exceptions must not escape from a slot into Qt's event loop, so a failing tick is dropped
    // and the timer goes on.
    try {
      Tick(SurfaceHasFocus());
    } catch (...) {
    }
  });
}

TGripBlinker::~TGripBlinker() { FTimer->stop(); }

bool TGripBlinker::Active() const { return FTimer->isActive(); }

bool TGripBlinker::SurfaceHasFocus() const {
  IDrawingView* v = FDrawing.View();
  return v && v->SurfaceHasFocus();
}

void TGripBlinker::Tick(bool HasFocus) {
  // Only the shown phase of the grips changes here: the selection is not
  // redrawn (that would build the grips anew); the next drawing of the grips
  // shows the phase.
  if (!HasFocus) {
    FTimer->stop();
    // Set to 1 so that no blinking grip stays in its hidden phase while the timer is stopped.
    for (const auto& g : FDrawing.Grips())
      if (g->FExtra) g->FVisible = 1;
    FStopped = true;
    return;
  }
  // One full blink takes two ticks, 800 ms.
  for (const auto& g : FDrawing.Grips())
    if (g->FExtra) g->FVisible = g->FVisible ? 0 : 1;
}

void TGripBlinker::FocusEntered() {
  if (!FStopped) return;
  FStopped = false;
  // Every blinking grip restarts hidden and in the same phase; the first tick, 400 ms later, shows
  // them.
  for (const auto& g : FDrawing.Grips())
    if (g->FExtra) g->FVisible = 0;
  FTimer->start();
}

}  // namespace orv

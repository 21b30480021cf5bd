// TDLPanel: the base widget of the drawing view, and TPaintBoxExt, the paint
// surface it carries.
//
// The panel holds what every part of the view shares: the paint surface, the
// corner of the page the world axes start from, the zoom factor, ruler
// visibility and detail level, the modified and repaint-enabled flags, an
// optional foreign paint target, and the registry of GUI states (one
// TEventEngine per numbered GUI command) that tool bars and menus subscribe to.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cad/model/drawing_view.h"
#include "foundation/geom/figure_types.h"
#include "foundation/geom/types.h"
#include "foundation/records/event_engine.h"

class QPaintDevice;
class QPainter;

namespace orv {

// The drawing surface: a plain widget that shows the view's back buffer and
// hands its input to whoever installed the hooks. Every hook runs inside a
// guard: nothing thrown by a hook leaves the Qt event handler.
class TPaintBoxExt : public QWidget {
 public:
  explicit TPaintBoxExt(QWidget* Parent);

  std::function<void(QPainter& Painter, const QRect& Exposed)> OnPaint;
  std::function<void()> OnMouseLeave;
  std::function<void()> OnMiddleDblClick;
  std::function<void(QEvent* Event)> OnInput;  // mouse, wheel and drag events, for the input routing

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dragMoveEvent(QDragMoveEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;

 private:
  void Forward(QEvent* Event);
};

class TDLPanel : public QWidget {
 public:
  explicit TDLPanel(QWidget* Parent = nullptr);
  ~TDLPanel() override;
  TDLPanel(const TDLPanel&) = delete;
  TDLPanel& operator=(const TDLPanel&) = delete;

  // GUI state id of RulerVisible.
  static constexpr std::int32_t kRulerVisibleState = 135;

  // ---- Settings --------------------------------------------------------------------
  bool RulerVisible() const { return FRulerVisible; }
  // Stores, publishes state 135, Refresh, Changed. The page is laid out again at the next layout.
  void SetRulerVisible(bool Value);
  TVertZero VerticalZero() const { return FVerticalZero; }
  THorzZero HorizontalZero() const { return FHorizontalZero; }
  // Store, Refresh, AxisZeroChanged.
  void SetVerticalZero(TVertZero Value);
  void SetHorizontalZero(THorzZero Value);
  // Pixels per world unit.
  double ZoomFactor() const { return FZoomFactor; }
  void SetZoomFactor(double Value) { FZoomFactor = Value; }
  // Surface position of the world origin corner of the page; (-5000, -5000) until the first paint.
  TPoint Origin() const { return FOrigin; }
  void SetOrigin(const TPoint& Value) { FOrigin = Value; }
  std::uint8_t RulerLevel() const { return FRulerLevel; }
  // Stores, then ViewMoved.
  void SetRulerLevel(std::uint8_t Value);
  // The document has unsaved changes. Kept by the drawing when one is shown.
  virtual bool Modified() const { return FModified; }
  virtual void SetModified(bool Value) { FModified = Value; }
  bool RepaintEnabled() const { return FRepaintEnabled; }
  void SetRepaintEnabled(bool Value) { FRepaintEnabled = Value; }

  // ---- GUI state registry -------------------------------------------------------------
  TEventEngine* AddGUIEngine(std::int32_t Id, std::int32_t NumVal, const std::string& StrVal, double DblVal);
  // The panel's own engines first, then those of the drawing shown.
  virtual TEventEngine* FindGUIEngine(std::int32_t Id) const;
  // Subscribes to engine Id and calls Callback at once with its state; none
  // (and no call) when there is no such engine or no callback.
  TEventItem* SubscribeGUI(std::int32_t Id, void* Owner, TEventCallback Callback);
  // Removes the subscriptions of the item's owner from engine Id.
  void UnsubscribeGUI(std::int32_t Id, TEventItem* Item);
  const TGUIRegistry& GUIEngines() const { return FGUIEngines; }

  // ---- Foreign paint target -------------------------------------------------------------
  // A device the view paints into instead of its own surface (none: the surface).
  virtual void SetTargetWindow(QPaintDevice* Target) { FTarget = Target; }
  QPaintDevice* TargetWindow() const { return FTarget; }

  TPaintBoxExt* Surface() const { return FSurface; }

  // ---- Overridable operations -----------------------------------------------------------
  virtual void ZoomIn() { Raise(OnZoomIn); }
  virtual void ZoomOut() { Raise(OnZoomOut); }
  virtual void ZoomArea() { Raise(OnZoomArea); }
  virtual void ZoomActualSize() { Raise(OnZoomActualSize); }
  virtual void ZoomFitToWindow() { Raise(OnZoomFitToWindow); }
  // After every setting change.
  virtual void Changed() {}
  // After VerticalZero or HorizontalZero changed.
  virtual void AxisZeroChanged() {}
  virtual bool HandleShortcut(int /*Key*/, Qt::KeyboardModifiers /*Modifiers*/) { return false; }
  virtual void SetStatusText(const std::string& /*Text*/) {}
  virtual void Refresh() {}
  // Refresh after the view alone changed (zoom, scroll, rulers): the same,
  // where no drawing keeps anything of its figures that a view change spares.
  virtual void ViewMoved() { Refresh(); }

  TNotifyEvent OnZoomIn, OnZoomOut, OnZoomArea, OnZoomActualSize, OnZoomFitToWindow;

 protected:
  void Raise(const TNotifyEvent& Event) {
    if (Event) Event(this);
  }
  void resizeEvent(QResizeEvent* Event) override;
  // Keys reach HandleShortcut first; a key it takes goes no further.
  void keyPressEvent(QKeyEvent* Event) override;
  // After the surface took the panel's new size.
  virtual void SurfaceResized() {}

  TGUIRegistry FGUIEngines;
  TPaintBoxExt* FSurface = nullptr;  // child widget, freed by Qt with the panel

 private:
  bool FRulerVisible = true;
  TVertZero FVerticalZero = TVertZero::vzTop;
  THorzZero FHorizontalZero = THorzZero::vzLeft;
  double FZoomFactor = 4.0;
  TPoint FOrigin{-5000, -5000};
  std::uint8_t FRulerLevel = 2;
  bool FModified = false;
  bool FRepaintEnabled = false;
  QPaintDevice* FTarget = nullptr;
};

}  // namespace orv

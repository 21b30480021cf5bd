/*
 * Hosts the drawing surface and the view settings around it. TPaintBoxExt handles no input itself:
 * it passes paint, mouse, wheel and drag events to callbacks, each run through Guarded. TDLPanel
 * keeps one such surface stretched over its whole area, stores ruler and axis settings, and
 * announces ruler visibility through event engines that listeners subscribe to by id.
 */
#include "cad/editor/panel.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>

#include <cstdio>
#include <exception>

namespace orv {

namespace {

// Runs F; reports and swallows anything it throws (Qt event handlers must not let exceptions out).
template <class F>
void Guarded(const char* Where, F&& Fn) {
  // An exception ends only Fn; the caller goes on after Guarded, so steps that must always happen,
  // such as the base class call in leaveEvent, stand outside it.
  try {
    Fn();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", Where, e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: unknown error\n", Where);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// TPaintBoxExt

TPaintBoxExt::TPaintBoxExt(QWidget* Parent) : QWidget(Parent) {
  // Qt no longer clears the background before painting, so OnPaint has to fill the whole rectangle
  // it is given.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, moves arrive only while a button is held.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
}

void TPaintBoxExt::paintEvent(QPaintEvent* Event) {
  Guarded("paint", [&] {
    // The painter lives inside the lambda, so it is ended before paintEvent returns even when
    // OnPaint throws.
    QPainter p(this);
    if (OnPaint) OnPaint(p, Event->rect());
  });
}

void TPaintBoxExt::leaveEvent(QEvent* Event) {
  Guarded("leave", [&] {
    if (OnMouseLeave) OnMouseLeave();
  });
  QWidget::leaveEvent(Event);
}

void TPaintBoxExt::Forward(QEvent* Event) {
  Guarded("input", [&] {
    if (OnInput) OnInput(Event);
  });
}

void TPaintBoxExt::mousePressEvent(QMouseEvent* Event) { Forward(Event); }
void TPaintBoxExt::mouseReleaseEvent(QMouseEvent* Event) { Forward(Event); }
void TPaintBoxExt::mouseMoveEvent(QMouseEvent* Event) { Forward(Event); }
void TPaintBoxExt::wheelEvent(QWheelEvent* Event) { Forward(Event); }
// Drags are refused unless the input routing takes them.
void TPaintBoxExt::dragEnterEvent(QDragEnterEvent* Event) {
  // Must precede Forward, so that an accept made by the handler is the last word.
  Event->ignore();
  Forward(Event);
}
void TPaintBoxExt::dragMoveEvent(QDragMoveEvent* Event) {
  Event->ignore();
  Forward(Event);
}
void TPaintBoxExt::dropEvent(QDropEvent* Event) {
  Event->ignore();
  Forward(Event);
}

void TPaintBoxExt::mouseDoubleClickEvent(QMouseEvent* Event) {
  // A middle double click goes to its own callback and never reaches OnInput.
  if (Event->button() == Qt::MiddleButton) {
    Guarded("middle double click", [&] {
      if (OnMiddleDblClick) OnMiddleDblClick();
    });
    return;
  }
  Forward(Event);
}

// ---------------------------------------------------------------------------
// TDLPanel

TDLPanel::TDLPanel(QWidget* Parent) : QWidget(Parent) {
  FSurface = new TPaintBoxExt(this);
  FSurface->setGeometry(0, 0, width(), height());
  AddGUIEngine(kRulerVisibleState, 1, {}, 0.0);
}

TDLPanel::~TDLPanel() = default;

void TDLPanel::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  FSurface->setGeometry(0, 0, Event->size().width(), Event->size().height());
  // An x of -5000 marks the origin as not yet recorded; later resizes leave a recorded one alone.
  if (FOrigin.x == -5000) {
    const QPoint p = mapToGlobal(QPoint(0, 0));
    FOrigin = TPoint{p.x(), p.y()};
  }
  Guarded("resize", [&] { SurfaceResized(); });
}

void TDLPanel::keyPressEvent(QKeyEvent* Event) {
  // Stays false if HandleShortcut throws, so the key then takes the normal QWidget route.
  bool handled = false;
  Guarded("key", [&] { handled = HandleShortcut(Event->key(), Event->modifiers()); });
  if (handled)
    Event->accept();
  else
    QWidget::keyPressEvent(Event);
}

void TDLPanel::SetRulerVisible(bool Value) {
  // Stored before the engine is told, so listeners that read the setting back see the new value.
  FRulerVisible = Value;
  if (TEventEngine* e = FGUIEngines.Find(kRulerVisibleState)) e->SetBoolVal(Value);
  Refresh();
  Changed();
}

void TDLPanel::SetVerticalZero(TVertZero Value) {
  FVerticalZero = Value;
  Refresh();
  AxisZeroChanged();
}

void TDLPanel::SetHorizontalZero(THorzZero Value) {
  FHorizontalZero = Value;
  Refresh();
  AxisZeroChanged();
}

void TDLPanel::SetRulerLevel(std::uint8_t Value) {
  FRulerLevel = Value;
  ViewMoved();
}

TEventEngine* TDLPanel::AddGUIEngine(std::int32_t Id, std::int32_t NumVal, const std::string& StrVal,
                                     double DblVal) {
  return FGUIEngines.Add(Id, NumVal, StrVal, DblVal);
}

TEventEngine* TDLPanel::FindGUIEngine(std::int32_t Id) const { return FGUIEngines.Find(Id); }

TEventItem* TDLPanel::SubscribeGUI(std::int32_t Id, void* Owner, TEventCallback Callback) {
  TEventEngine* e = FindGUIEngine(Id);
  if (!e || !Callback) return nullptr;
  return e->Subscribe(Owner, std::move(Callback));
}

void TDLPanel::UnsubscribeGUI(std::int32_t Id, TEventItem* Item) {
  TEventEngine* e = FindGUIEngine(Id);
  // Subscriptions are removed by owner, so Item must still be alive here.
  if (e && Item) e->Unsubscribe(Item->Owner);
}

}  // namespace orv

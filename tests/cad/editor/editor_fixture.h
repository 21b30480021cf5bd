// An editor widget driven by explicit mouse and key events, for the editor tests.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <cstdint>
#include <memory>

#include "cad/editor/draftel.h"
#include "cad/figures/layer.h"
#include "cad/figures/line.h"

namespace orv::test {

// An editor on a 600 x 500 widget with a 100 x 100 page at zoom 100 (4 pixels
// per millimetre, y down from the top); no snapping unless a test turns it on.
struct TEditorFixture {
  TEditorFixture() {
    cad.resize(600, 500);
    cad.show();
    QApplication::processEvents();
    cad.View()->SetSnapToGrids(false);
    cad.Drawing()->Refresh();
  }
  TDLDrawing& D() { return *cad.Drawing(); }
  QWidget* Surface() { return cad.View()->Surface(); }
  QPointF Px(double X, double Y) {
    cad.View()->WorldToScreen(X, Y);
    return QPointF(X, Y);
  }
  void Send(QEvent::Type Type, double X, double Y, Qt::MouseButton Button, Qt::MouseButtons Buttons,
            Qt::KeyboardModifiers Mods = Qt::NoModifier) {
    const QPointF p = Px(X, Y);
    QMouseEvent e(Type, p, Surface()->mapToGlobal(p), Button, Buttons, Mods);
    QApplication::sendEvent(Surface(), &e);
  }
  void Press(double X, double Y, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers M = Qt::NoModifier) {
    Send(QEvent::MouseButtonPress, X, Y, B, B, M);
  }
  void Release(double X, double Y, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers M = Qt::NoModifier) {
    Send(QEvent::MouseButtonRelease, X, Y, B, Qt::NoButton, M);
  }
  void Move(double X, double Y, Qt::MouseButtons Held = Qt::NoButton, Qt::KeyboardModifiers M = Qt::NoModifier) {
    Send(QEvent::MouseMove, X, Y, Qt::NoButton, Held, M);
  }
  void Click(double X, double Y, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers M = Qt::NoModifier) {
    Move(X, Y, Qt::NoButton, M);
    Press(X, Y, B, M);
    Release(X, Y, B, M);
  }
  void Key(int K) { QTest::keyClick(Surface(), static_cast<Qt::Key>(K)); }
  TLine* AddLine(double X1, double Y1, double X2, double Y2) {
    auto l = TLine::Create(1, X1, Y1, X2, Y2, 0, clBlack, 0, D().GetLayer(0), 1, &D());
    TLine* raw = static_cast<TLine*>(D().AppendFigure(std::move(l)));
    D().Refresh();
    return raw;
  }
  std::int32_t UndoSteps() const { return cad.Drawing()->UndoCursor(); }
  TDraftel cad;
};

}  // namespace orv::test

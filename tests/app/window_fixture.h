// A main window for one test: its questions answered by scripted prompts and
// its recent-files list kept in a temporary settings file.
#pragma once

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/section/project.h"
#include "app/section/section_state.h"
#include "app/ui/parts/window_actions.h"
#include "app/ui/window/mainwindow.h"
#include "cad/editor/draftel.h"
#include "cad/figures/layer.h"
#include "cad/figures/polyline.h"
#include "platform/system/scripted_prompts.h"
#include "tests/support/soil_materials.h"

namespace orv::test {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    FWindow = std::make_unique<TForm1>(FPrompts, SettingsFile());
  }
  void TearDown() override {
    FWindow.reset();
    EXPECT_EQ(FPrompts.UnansweredCount(), 0) << "a question was left unanswered";
  }

  TForm1& W() { return *FWindow; }
  TDraftel& Cad() { return *FWindow->Cad(); }
  TDLDrawing& D() { return *FWindow->Drawing(); }
  TDLDrawBox& View() { return *FWindow->DrawView(); }
  QString SettingsFile() const { return FDir.filePath(QStringLiteral("orvale.ini")); }
  QAction* Action(const std::string& Name) {
    QAction* a = FWindow->Actions().Action(Name);
    EXPECT_NE(a, nullptr) << Name;
    return a;
  }
  std::string LayerName(std::int32_t Index) {
    const TLayer* l = D().GetLayer(Index);
    return l ? l->FName : std::string("<none>");
  }
  std::string ActiveLayerName() { return LayerName(View().ActiveLayer()); }
  // Shows the window at a fixed size and makes it the active window, as the
  // keyboard shortcuts need.
  void ShowActive() {
    FWindow->resize(1000, 700);
    FWindow->show();
    QApplication::setActiveWindow(FWindow.get());
    FWindow->activateWindow();
    QApplication::processEvents();
  }

  QTemporaryDir FDir;
  TScriptedPrompts FPrompts;
  std::unique_ptr<TForm1> FWindow;
};

// The window shown with the whole page in view and no snapping, driven by
// explicit mouse events at world points; section figures put in by code.
class SectionWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    FWindow->resize(1000, 700);
    FWindow->show();
    QApplication::processEvents();
    Action("zoompage")->trigger();
    View().SetSnapToNearPoint(false);
    View().SetSnapToGrids(false);
    D().Refresh();
  }

  TSectionState& State() { return W().SectionState(); }
  QWidget* Surface() { return View().Surface(); }
  QPointF Px(double X, double Y) {
    View().WorldToScreen(X, Y);
    return QPointF(X, Y);
  }
  void Send(QEvent::Type Type, double X, double Y, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
    const QPointF p = Px(X, Y);
    QMouseEvent e(Type, p, Surface()->mapToGlobal(p), Button, Buttons, Qt::NoModifier);
    QApplication::sendEvent(Surface(), &e);
  }
  void Move(double X, double Y, Qt::MouseButtons Held = Qt::NoButton) {
    Send(QEvent::MouseMove, X, Y, Qt::NoButton, Held);
  }
  void Click(double X, double Y, Qt::MouseButton B = Qt::LeftButton) {
    Move(X, Y);
    Send(QEvent::MouseButtonPress, X, Y, B, B);
    Send(QEvent::MouseButtonRelease, X, Y, B, Qt::NoButton);
  }
  // Presses at From, moves with the button held to To and lets go there.
  void Drag(const TDoublePoint& From, const TDoublePoint& To) {
    Move(From.x, From.y);
    Send(QEvent::MouseButtonPress, From.x, From.y, Qt::LeftButton, Qt::LeftButton);
    Move((From.x + To.x) / 2, (From.y + To.y) / 2, Qt::LeftButton);
    Move(To.x, To.y, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, To.x, To.y, Qt::LeftButton, Qt::NoButton);
  }
  // A polyline of class T on the layer, tagged Kind (T's own tag when empty),
  // put on top of the drawing without any event.
  template <class T = TPolyline>
  T* Put(std::int32_t Layer, const std::string& Kind, const TDoublePointArr& Points) {
    auto p = TPolyline::Create<T>(Points, 1, 0, clBlack, 1, clWhite, 0, false, D().GetLayer(Layer), 1, &D());
    if (!Kind.empty()) p->FCaption = Kind;
    return static_cast<T*>(D().AppendFigure(std::move(p)));
  }
  // The layer names of the figures from the bottom of the z-order up.
  std::vector<std::string> Stacking() {
    std::vector<std::string> names;
    for (const auto& f : D().Figures()) names.push_back(f->FLayer ? f->FLayer->FName : std::string());
    return names;
  }
  const TLayer* LayerOf(std::int32_t Index) { return D().GetLayer(Index); }
};

}  // namespace orv::test

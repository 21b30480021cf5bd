// The main window with its CAD editor: a polyline drawn with the mouse shows
// on the page of the window's picture, and the tool bar's undo takes it away.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QToolBar>

#include "app/ui/mainwindow.h"
#include "cad/document/draftel.h"

namespace orv {
namespace {

// QApplication keeps references to these, so they must outlive it; file scope ensures that.
int argc = 1;
char arg0[] = "test";
char* argv[] = {arg0, nullptr};

// Delivers the event synchronously. Held is the button state after the event: the button itself on
// a press, none on a release.
void Mouse(QWidget* W, QEvent::Type T, const QPointF& P, Qt::MouseButton B, Qt::MouseButtons Held) {
  QMouseEvent e(T, P, W->mapToGlobal(P), B, Held, Qt::NoModifier);
  QApplication::sendEvent(W, &e);
}

TEST(MainWindowEditor, PolylineDrawnWithTheMouseShowsOnThePageAndUndoes) {
  QApplication app(argc, argv);
  TForm1 window;
  window.resize(900, 700);
  window.show();
  QApplication::processEvents();
  TDraftel* cad = window.Cad();
  ASSERT_NE(cad, nullptr);
  EXPECT_EQ(window.Drawing(), cad->Drawing());
  QToolBar* bar = window.findChild<QToolBar*>();
  ASSERT_NE(bar, nullptr);
  QAction* polyline = nullptr;
  QAction* undo = nullptr;
  // The actions are found by their visible text, so renaming one on the tool bar fails the null
  // checks below.
  for (QAction* a : bar->actions()) {
    if (a->text() == QStringLiteral("Polyline")) polyline = a;
    if (a->text() == QStringLiteral("Undo")) undo = a;
  }
  ASSERT_NE(polyline, nullptr);
  ASSERT_NE(undo, nullptr);
  polyline->trigger();
  EXPECT_EQ(cad->ToolKind(), TDraftel::tkCreate);

  QWidget* surface = cad->View()->Surface();
  // WorldToScreen overwrites its arguments; taking X and Y by value keeps the caller's points in
  // drawing units.
  auto px = [&](double X, double Y) {
    cad->View()->WorldToScreen(X, Y);
    return QPointF(X, Y);
  };
  const double pts[][2] = {{10, 10}, {70, 10}, {70, 60}, {20, 80}};
  for (int i = 0; i < 4; ++i) {
    const QPointF p = px(pts[i][0], pts[i][1]);
    // Three left clicks set vertices and the right click ends the polyline.
    const Qt::MouseButton b = i == 3 ? Qt::RightButton : Qt::LeftButton;
    Mouse(surface, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
    Mouse(surface, QEvent::MouseButtonPress, p, b, b);
    Mouse(surface, QEvent::MouseButtonRelease, p, b, Qt::NoButton);
  }
  ASSERT_EQ(window.Drawing()->FigureCount(), 1);
  window.Drawing()->Refresh();
  QApplication::processEvents();

  const QImage shot = window.grab().toImage();
  // Leaves a picture for looking at; whether it was saved is not checked.
  shot.save(QDir::temp().filePath(QStringLiteral("orvale_mainwindow_polyline.png")));
  auto dark = [&](double X, double Y) {
    // The picture is of the whole window, so the point is mapped from the drawing surface to
    // window coordinates.
    const QPoint p = surface->mapTo(&window, px(X, Y).toPoint());
    return shot.pixelColor(p).lightness() < 170;  // the line, not the page or its grid
  };
  // (42, 10) lies on the first segment, (70, 37) on the second, and (42, 42) away from every
  // segment.
  EXPECT_TRUE(dark(42, 10));
  EXPECT_TRUE(dark(70, 37));
  EXPECT_FALSE(dark(42, 42));

  // One undo takes away the whole polyline, not just its last vertex.
  undo->trigger();
  EXPECT_EQ(window.Drawing()->FigureCount(), 0);
}

}  // namespace
}  // namespace orv

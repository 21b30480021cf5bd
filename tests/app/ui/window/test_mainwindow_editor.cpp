// The main window with its CAD editor: a polyline drawn with the mouse shows
// on the page of the window's picture, and the tool bar's undo and redo take it
// away and bring it back.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "window_fixture.h"

namespace orv {
namespace {

using test::WindowTest;

void Mouse(QWidget* W, QEvent::Type T, const QPointF& P, Qt::MouseButton B, Qt::MouseButtons Held) {
  QMouseEvent e(T, P, W->mapToGlobal(P), B, Held, Qt::NoModifier);
  QApplication::sendEvent(W, &e);
}

TEST_F(WindowTest, PolylineDrawnWithTheMouseShowsOnThePageAndUndoes) {
  W().resize(900, 700);
  W().show();
  QApplication::processEvents();
  TDraftel* cad = W().Cad();
  ASSERT_NE(cad, nullptr);
  EXPECT_EQ(W().Drawing(), cad->Drawing());
  Action("zoompage")->trigger();  // the whole page in view
  cad->SetTool(TDraftel::tkCreate, "TPolyline");
  EXPECT_EQ(cad->ToolKind(), TDraftel::tkCreate);

  QWidget* surface = cad->View()->Surface();
  auto px = [&](double X, double Y) {
    cad->View()->WorldToScreen(X, Y);
    return QPointF(X, Y);
  };
  const double pts[][2] = {{10, 10}, {70, 10}, {70, 60}, {20, 80}};
  for (int i = 0; i < 4; ++i) {
    const QPointF p = px(pts[i][0], pts[i][1]);
    const Qt::MouseButton b = i == 3 ? Qt::RightButton : Qt::LeftButton;
    Mouse(surface, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
    Mouse(surface, QEvent::MouseButtonPress, p, b, b);
    Mouse(surface, QEvent::MouseButtonRelease, p, b, Qt::NoButton);
  }
  ASSERT_EQ(W().Drawing()->FigureCount(), 1);
  W().Drawing()->Refresh();
  QApplication::processEvents();

  const QImage shot = W().grab().toImage();
  shot.save(QDir::temp().filePath(QStringLiteral("orvale_mainwindow_polyline.png")));
  auto dark = [&](double X, double Y) {
    const QPoint p = surface->mapTo(&W(), px(X, Y).toPoint());
    return shot.pixelColor(p).lightness() < 170;  // the line, not the page or its grid
  };
  EXPECT_TRUE(dark(42, 10));
  EXPECT_TRUE(dark(70, 37));
  EXPECT_FALSE(dark(42, 42));

  Action("ToolButton30")->trigger();  // "Undo actions"
  EXPECT_EQ(W().Drawing()->FigureCount(), 0);
  Action("ToolButton32")->trigger();  // "Redo actions"
  EXPECT_EQ(W().Drawing()->FigureCount(), 1);
}

}  // namespace
}  // namespace orv

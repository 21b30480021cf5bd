// The detail window and the isometric view: the window's scale, bounds and
// conversions, the area chosen with the detail tool, its pan, wheel and
// middle double click, Ctrl+Q, what the window shows, and presses that pick
// what is drawn under the pointer in the window and in the isometric view.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include "cad/editor/draftel.h"
#include "cad/editor/drawbox.h"
#include "cad/editor/input_routing.h"
#include "cad/model/selection.h"
#include "cad/figures/line.h"
#include "editor_fixture.h"

using namespace orv;

namespace {

// The editor fixture with events at surface pixels and the window's probes.
struct DetailEditor : test::TEditorFixture {
  TDLDrawBox& V() { return *cad.View(); }
  void At(QEvent::Type Type, double X, double Y, Qt::MouseButton Button, Qt::MouseButtons Held) {
    const QPointF p(X, Y);
    QMouseEvent e(Type, p, Surface()->mapToGlobal(p), Button, Held, Qt::NoModifier);
    QApplication::sendEvent(Surface(), &e);
  }
  void PressAt(double X, double Y, Qt::MouseButton B = Qt::LeftButton) { At(QEvent::MouseButtonPress, X, Y, B, B); }
  void ReleaseAt(double X, double Y, Qt::MouseButton B = Qt::LeftButton) {
    At(QEvent::MouseButtonRelease, X, Y, B, Qt::NoButton);
  }
  void MoveAt(double X, double Y, Qt::MouseButtons Held = Qt::NoButton) {
    At(QEvent::MouseMove, X, Y, Qt::NoButton, Held);
  }
  void ClickAt(double X, double Y) {
    MoveAt(X, Y);
    PressAt(X, Y);
    ReleaseAt(X, Y);
  }
  void WheelAt(int Delta, double X, double Y) {
    const QPointF p(X, Y);
    QWheelEvent e(p, Surface()->mapToGlobal(p), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(Surface(), &e);
  }
  // The window pixel of a world point.
  QPointF InWindow(double X, double Y) {
    V().DetailWorldToScreen(X, Y, 0.0);
    return QPointF(X, Y);
  }
  QPointF WindowCentre() {
    const TRect r = V().DetailRect();
    return QPointF(r.left + 50, r.top + 50);
  }
  // Dark pixels of the back buffer inside the window, its frame left out.
  int DarkInWindow() {
    const TRect r = V().DetailRect();
    const QImage& b = V().BackBuffer();
    int n = 0;
    for (int y = r.top + 3; y <= r.bottom - 3; ++y)
      for (int x = r.left + 3; x <= r.right - 3; ++x)
        if (qGray(b.pixel(x, y)) < 80) ++n;
    return n;
  }
};

bool Near(const QPointF& A, const QPointF& B, double Tolerance = 1.0) {
  return std::fabs(A.x() - B.x()) <= Tolerance && std::fabs(A.y() - B.y()) <= Tolerance;
}

}  // namespace

TEST(DetailView, ScaleStaysInItsRangeWhileAnAreaStoresItsOwn) {
  TDLDrawBox v;
  EXPECT_EQ(v.DetailScale(), 100);  // set before the window can divide by it
  struct Case {
    std::int32_t Set, Stored;
  };
  for (const Case& c : {Case{5, 10}, Case{5000, 3000}, Case{250, 250}}) {
    v.SetDetailScale(c.Set);
    EXPECT_EQ(v.DetailScale(), c.Stored) << c.Set;
  }
  struct Area {
    TDoubleRect Rect;
    std::int32_t Scale;
  };
  const double nan = std::nan("");
  // 100 x 100 window, base scale 4: min(rnd(100 / 10 / 4 x 100), rnd(100 / 5 / 4 x 100)) = 250;
  // a tiny rectangle goes far beyond the setter's limit; a huge one never reaches 0.
  for (const Area& a : {Area{DoubleRect(0, 10, 10, 5), 250}, Area{DoubleRect(0, 0.01, 0.01, 0), 250000},
                        Area{DoubleRect(0, 2000, 2000, 0), 1}}) {
    v.SetDetailArea(a.Rect);
    EXPECT_EQ(v.DetailScale(), a.Scale) << a.Rect.x2;
  }
  // A rectangle without width or height, or not a number, changes nothing.
  v.SetDetailArea(DoubleRect(0, 10, 10, 5));
  for (const TDoubleRect& r : {DoubleRect(3, 10, 3, 5), DoubleRect(0, 4, 10, 4), DoubleRect(nan, 1, 2, 3)}) {
    v.SetDetailArea(r);
    EXPECT_EQ(v.DetailScale(), 250);
    EXPECT_DOUBLE_EQ(v.DetailOriginX(), 0.0);
  }
}

TEST(DetailView, WindowBoundsAndWholePixelLengths) {
  TDLDrawBox v;
  v.resize(800, 400);
  v.SetDetailScale(200);
  double d = 1.3;  // 4 x 1.3 x 2 = 10.4 pixels
  v.DetailLengthToScreen(d);
  EXPECT_DOUBLE_EQ(d, 10.0);

  struct Probe {
    int X, Y;
    bool Inside;
  };
  EXPECT_FALSE(v.PointInDetail(700, 50));  // not shown
  v.SetDetailWindow(true);
  for (const Probe& p : {Probe{680, 20, true}, Probe{780, 120, true}, Probe{781, 50, false}, Probe{679, 50, false},
                         Probe{700, 121, false}, Probe{700, 19, false}}) {
    EXPECT_EQ(v.PointInDetail(p.X, p.Y), p.Inside) << p.X << "," << p.Y;
  }
  // The projected window takes presses of the select tool only.
  v.SetDetailStyle(TDetailStyle::dsIsometry);
  v.Input().ToolKind = 1;
  EXPECT_FALSE(v.PointInDetail(700, 50));
  v.Input().ToolKind = 0;
  EXPECT_TRUE(v.PointInDetail(700, 50));
}

TEST(DetailView, ConversionsAnchorToThePageAndRoundTrip) {
  TDLDrawBox v;
  v.resize(800, 400);
  v.SetVerticalZero(TVertZero::vzBottom);
  // Either way round, the window's corner shows the rectangle's top-left corner.
  for (const TDoubleRect& r : {DoubleRect(10, 50, 20, 40), DoubleRect(20, 40, 10, 50)}) {
    v.SetDetailArea(r);
    EXPECT_DOUBLE_EQ(v.DetailOriginX(), 10.0);
    EXPECT_DOUBLE_EQ(v.DetailOriginY(), 50.0);  // 100 - 50 from the page's top
    double x = 10, y = 50;
    v.DetailWorldToScreen(x, y, 0.0);
    EXPECT_DOUBLE_EQ(x, v.DetailLeft());
    EXPECT_DOUBLE_EQ(y, v.DetailTop());
  }
  for (TDetailStyle style : {TDetailStyle::dsZoom, TDetailStyle::dsIsometry}) {
    v.SetDetailStyle(style);
    v.SetDetailArea(DoubleRect(10, 50, 20, 40));
    double x = 14, y = 46;
    v.DetailWorldToScreen(x, y, 0.0);
    v.DetailScreenToWorld(x, y, 0.0);
    const double pixel = 1.0 / (v.DetailScale() / 100.0 * v.BaseScale());
    EXPECT_NEAR(x, 14.0, pixel) << static_cast<int>(style);
    EXPECT_NEAR(y, 46.0, pixel) << static_cast<int>(style);
    // Centring puts the point in the middle of the window.
    v.CentreDetailOn(DoublePoint(30, 30));
    x = 30, y = 30;
    v.DetailWorldToScreen(x, y, 0.0);
    EXPECT_NEAR(x, v.DetailLeft() + 50, 1.0) << static_cast<int>(style);
    EXPECT_NEAR(y, v.DetailTop() + 50, 1.0) << static_cast<int>(style);
  }
}

TEST(DetailView, IsometricViewDrawsUprightAndPicksPlainPagePoints) {
  TDLDrawBox v;
  v.resize(600, 500);
  v.SetVerticalZero(TVertZero::vzBottom);
  v.SetIsometric(true);
  // Higher on the page is higher on the screen, pushed right by the projection.
  double lx = 10, ly = 10, hx = 10, hy = 50;
  v.IsoWorldToScreen(lx, ly, 0.0);
  v.IsoWorldToScreen(hx, hy, 0.0);
  EXPECT_LT(hy, ly);
  EXPECT_GT(hx, lx);
  // A press at the page's top-left corner gives the plain page point there.
  double x = v.PageLeft(), y = v.PageTop();
  v.IsoScreenToWorld(x, y);
  EXPECT_NEAR(x, 0.0, 1e-9);
  EXPECT_NEAR(y, v.WorkHeight(), 1e-9);
  // The point drawn at a pixel, found back from it.
  x = 30, y = 40;
  v.IsoWorldToScreen(x, y, 0.0);
  v.IsoScreenToProjectedWorld(x, y);
  EXPECT_NEAR(x, 30.0, 0.5);
  EXPECT_NEAR(y, 40.0, 0.5);
}

TEST(DetailView, IsometricViewCentresTheProjectedFigures) {
  DetailEditor e;
  e.AddLine(12, 12, 28, 18);
  e.V().SetIsometric(true);
  double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
  for (const TDoublePoint& c : {DoublePoint(12, 12), DoublePoint(28, 12), DoublePoint(28, 18), DoublePoint(12, 18)}) {
    double x = c.x, y = c.y;
    e.V().IsometricWorld(x, y, 0.0);
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  EXPECT_NEAR((minX + maxX) / 2, 50.0, 1e-6);
  EXPECT_NEAR((minY + maxY) / 2, 50.0, 1e-6);
}

TEST(DetailView, ToolAreaShowsTheMagnifiedFigure) {
  DetailEditor e;
  e.AddLine(12, 12, 28, 18);
  e.cad.SetTool(TDraftel::tkDetailArea, "");
  e.Move(10, 10);
  e.Press(10, 10);
  e.Move(20, 15, Qt::LeftButton);
  e.Move(30, 20, Qt::LeftButton);
  e.Release(30, 20);
  ASSERT_TRUE(e.V().DetailWindow());
  // 20 x 10 units in 100 x 100 pixels: min(125, 250) = 125 %, 5 pixels per unit.
  EXPECT_EQ(e.V().DetailScale(), 125);
  EXPECT_DOUBLE_EQ(e.V().DetailOriginX(), 10.0);
  EXPECT_DOUBLE_EQ(e.V().DetailOriginY(), 10.0);

  const QImage& b = e.V().BackBuffer();
  const TRect r = e.V().DetailRect();
  EXPECT_EQ(QColor(b.pixel(r.left, r.top + 50)), QColor(Qt::black));  // the frame
  const QPointF mid = e.InWindow(20, 15);
  EXPECT_TRUE(Near(mid, QPointF(r.left + 50, r.top + 25)));
  EXPECT_LT(qGray(b.pixel(mid.toPoint())), 80);
  EXPECT_EQ(QColor(b.pixel(r.left + 10, r.top + 80)), QColor(Qt::white));  // page colour beside it
  // The 16 x 6 unit line is about 85 window pixels long.
  EXPECT_GT(e.DarkInWindow(), 70);

  // Ctrl+Q hides the window and shows it again.
  QTest::keyClick(e.Surface(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(e.V().DetailWindow());
  EXPECT_NE(QColor(b.pixel(r.left, r.top + 50)), QColor(Qt::black));
  QTest::keyClick(e.Surface(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(e.V().DetailWindow());
}

TEST(DetailView, PanWheelAndMiddleDoubleClickActOnTheWindow) {
  DetailEditor e;
  e.V().SetDetailWindow(true);
  e.V().SetDetailArea(DoubleRect(10, 10, 30, 20));  // 125 %, origin (10, 10)
  const QPointF c = e.WindowCentre();
  const std::int32_t zoom = e.V().ZoomScale();

  // Middle drag: the origin follows the pointer back, one unit per pixel.
  e.PressAt(c.x(), c.y(), Qt::MiddleButton);
  e.MoveAt(c.x() + 10, c.y(), Qt::MiddleButton);  // starts the drag
  e.MoveAt(c.x() + 20, c.y() + 5, Qt::MiddleButton);
  e.ReleaseAt(c.x() + 20, c.y() + 5, Qt::MiddleButton);
  EXPECT_DOUBLE_EQ(e.V().DetailOriginX(), -10.0);
  EXPECT_DOUBLE_EQ(e.V().DetailOriginY(), 5.0);
  EXPECT_TRUE(e.V().Input().DetailActive());
  // The window is centred on what it shows now: 10 units right of its corner at 125 %.
  const TDoublePoint centre = e.V().DetailCentre();
  EXPECT_DOUBLE_EQ(centre.x, 0.0);
  EXPECT_DOUBLE_EQ(centre.y, 15.0);

  // The wheel scales the window, not the view, and keeps that centre.
  e.WheelAt(120, c.x(), c.y());
  EXPECT_EQ(e.V().DetailScale(), 135);
  EXPECT_EQ(e.V().ZoomScale(), zoom);
  EXPECT_TRUE(Near(e.InWindow(centre.x, centre.y), c));
  e.WheelAt(-120, c.x(), c.y());
  e.WheelAt(-120, c.x(), c.y());
  EXPECT_EQ(e.V().DetailScale(), 115);

  // The middle double click goes back to 100 % on the same centre.
  e.At(QEvent::MouseButtonDblClick, c.x(), c.y(), Qt::MiddleButton, Qt::MiddleButton);
  EXPECT_EQ(e.V().DetailScale(), 100);
  EXPECT_TRUE(Near(e.InWindow(centre.x, centre.y), c));

  // Once the window is hidden, or a press lands outside it, the wheel zooms the view again.
  e.V().SetDetailWindow(false);
  e.WheelAt(120, c.x(), c.y());
  EXPECT_EQ(e.V().ZoomScale(), 120);
  e.V().SetDetailWindow(true);
  e.ClickAt(200, 300);
  EXPECT_FALSE(e.V().Input().DetailActive());
  e.WheelAt(120, 200, 300);
  EXPECT_EQ(e.V().DetailScale(), 100);
  EXPECT_EQ(e.V().ZoomScale(), 144);
}

// In the plain window a press goes to the editor as the world point under it;
// in the projected window and the isometric view the host hears the press
// first, in surface pixels, and the figure drawn under the pointer is picked.
TEST(DetailView, PressesPickWhatIsDrawnUnderThePointer) {
  DetailEditor e;
  TLine* line = e.AddLine(12, 12, 28, 18);
  e.V().SetDetailWindow(true);
  e.V().SetDetailArea(DoubleRect(10, 10, 30, 20));

  const QPointF mid = e.InWindow(20, 15);
  e.ClickAt(mid.x(), mid.y());
  EXPECT_TRUE(line->FSelected);
  EXPECT_TRUE(e.V().Input().InDetail());
  // Its grips are drawn in the window too, where the window finds them.
  const QPointF end = e.InWindow(12, 12);
  EXPECT_NE(FindDetailGrip(e.D(), static_cast<std::int32_t>(end.x()), static_cast<std::int32_t>(end.y())), nullptr);

  std::vector<std::string> log;
  e.V().Input().OnSurfaceMouseDown = [&](void*, TMouseButton, TShiftState, double X, double Y) {
    log.push_back((line->FSelected ? "selected at " : "host at ") + std::to_string(static_cast<int>(X)) + "," +
                  std::to_string(static_cast<int>(Y)));
  };
  struct Case {
    const char* What;
    bool Isometric;  // the whole view, else the projected window
  };
  for (const Case& c : {Case{"window", false}, Case{"view", true}}) {
    DeselectAll(e.D(), 0);
    e.D().Refresh();
    log.clear();
    e.V().SetDetailStyle(TDetailStyle::dsIsometry);
    e.V().SetDetailWindow(!c.Isometric);
    e.V().SetIsometric(c.Isometric);
    double x = 20, y = 15;
    if (c.Isometric)
      e.V().IsoWorldToScreen(x, y, 0.0);
    else
      e.V().DetailWorldToScreen(x, y, 0.0);
    const int px = static_cast<int>(std::lrint(x)), py = static_cast<int>(std::lrint(y));
    e.ClickAt(px, py);
    EXPECT_TRUE(line->FSelected) << c.What;
    EXPECT_EQ(log, (std::vector<std::string>{"host at " + std::to_string(px) + "," + std::to_string(py)})) << c.What;
    // Beside the drawn line: nothing is picked and the selection goes.
    e.ClickAt(px, py + 12);
    EXPECT_FALSE(line->FSelected) << c.What;
  }
}

// A click and a double click in the window find the figure where the window
// draws it, with the pointer's reach (a few pixels) at the window's own scale:
// far from the line on the page but near it in a reduced window, or near on
// the page but far in an enlarged one. The edit point is the window pixel.
TEST(DetailView, ClicksInTheWindowHitAtTheWindowsScale) {
  struct Case {
    const char* What;
    TDoubleRect Area;  // the window's area: its scale
    int Below;         // window pixels under the line
    bool Hit;
  };
  const Case cases[] = {
      // 25 %: 1 pixel is 1 unit, 4 pixels of the page.
      {"reduced, 1 pixel off", DoubleRect(0, 0, 100, 100), 1, true},
      // 250 %: 4 pixels are 0.4 units, 1.6 pixels of the page.
      {"enlarged, 4 pixels off", DoubleRect(45, 45, 55, 55), 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    DetailEditor e;
    e.V().SetDetailWindow(true);
    e.V().SetDetailArea(c.Area);
    // The line runs along a whole window pixel row.
    const QPointF on = e.InWindow(50, 50);
    const int px = static_cast<int>(std::lrint(on.x())), row = static_cast<int>(std::lrint(on.y()));
    double wx = px, wy = row;
    e.V().DetailScreenToWorld(wx, wy, 0.0);
    TLine* line = e.AddLine(wx - 30, wy, wx + 30, wy);
    int edits = 0;
    e.D().OnFigureEdit = [&](void*, TFigure* F) {
      EXPECT_EQ(F, line);
      ++edits;
    };

    e.ClickAt(px, row + c.Below);
    EXPECT_EQ(static_cast<bool>(line->FSelected), c.Hit);

    SelectByClick(e.D(), 0, line, false);
    e.At(QEvent::MouseButtonDblClick, px, row + c.Below, Qt::LeftButton, Qt::LeftButton);
    e.ReleaseAt(px, row + c.Below);
    EXPECT_EQ(edits, c.Hit ? 1 : 0);
    if (c.Hit) {
      EXPECT_EQ(line->FEditPoint.x, px);
      EXPECT_EQ(line->FEditPoint.y, row + c.Below);
    }
  }
}

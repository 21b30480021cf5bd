// Line patterns laid along a path: each repeat stretched along the line only,
// turned to the line's direction, with the pattern's unit and gap.
#include "cad/figures/pattern.h"

#include "cad/render/canvas.h"
#include "cad/render/engine.h"
#include "cad/render/shapes.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainterPath>

#include <cmath>
#include <vector>

namespace orv {
namespace {

// World (x, y) shows at device (10 x, 1000 - 10 y); everything drawn is
// recorded into one path.
struct PathScene {
  QImage Image{200, 200, QImage::Format_RGB32};
  TCanvas Canvas;
  TDLDrawEngine Engine;
  PathScene() {
    Image.fill(Qt::white);
    Canvas.Bind(&Image);
    Engine.Bind(
        &Canvas, false, [](double& X, double& Y, double&) { X = X * 10; Y = 1000 - Y * 10; },
        [](double& X, double& Y, double&) { X = X / 10; Y = (1000 - Y) / 10; }, [](double& V) { V *= 10; },
        [](double& V) { V /= 10; }, nullptr);
    Canvas.BeginPath();
  }
  std::vector<TPathPoint> Path() {
    Canvas.EndPath();
    return Canvas.GetPath();
  }
  QList<QPolygonF> Figures() {
    Canvas.EndPath();
    return Canvas.RecordedPath().toSubpathPolygons();
  }
};

TDoublePointArr Straight(const TDoublePoint& A, const TDoublePoint& B) { return {A, A, B, B}; }

struct DevicePoint {
  double x, y;
};

void ExpectPath(const std::vector<TPathPoint>& Got, const std::vector<DevicePoint>& Want, const char* What) {
  ASSERT_EQ(Got.size(), Want.size()) << What;
  for (std::size_t i = 0; i < Want.size(); ++i) {
    EXPECT_NEAR(Got[i].x, Want[i].x, 0.51) << What << " point " << i;
    EXPECT_NEAR(Got[i].y, Want[i].y, 0.51) << What << " point " << i;
  }
}

TPattern ZigZag() {
  TVector V;
  V.AddPoint(DoublePoint(2, 2));
  V.AddPoint(DoublePoint(4, 0));
  return TPattern(&V, 4.0, 0.0);
}

// 10 long, unit 4, gap 0: two repeats stretched to 5 (factor 1.25); the
// zig-zag's height is not stretched.
TEST(PatternAlongPath, ZigZagStretchedAlongAHorizontalLine) {
  PathScene S;
  const TPattern P = ZigZag();
  StrokePattern(S.Engine, Straight(DoublePoint(0, 0), DoublePoint(10, 0)), 4, P);
  ExpectPath(S.Path(), {{0, 1000}, {25, 980}, {50, 1000}, {75, 980}, {100, 1000}}, "horizontal");
}

// Along a vertical line the repeat turns by 90 degrees: its y (to the left of
// the line) becomes -x in the world; the start is raised by the offset in
// world y only.
TEST(PatternAlongPath, ZigZagTurnsWithTheLine) {
  {
    PathScene S;
    const TPattern P = ZigZag();
    StrokePattern(S.Engine, Straight(DoublePoint(0, 0), DoublePoint(0, 10)), 4, P);
    ExpectPath(S.Path(), {{0, 1000}, {-20, 975}, {0, 950}, {-20, 925}, {0, 900}}, "vertical");
  }
  {
    PathScene S;
    TVector V(1.5);
    V.AddPoint(DoublePoint(2, 2));
    V.AddPoint(DoublePoint(4, 0));
    const TPattern P(&V, 4.0, 0.0);
    StrokePattern(S.Engine, Straight(DoublePoint(0, 0), DoublePoint(0, 8)), 4, P);
    // Pen start (0, 1.5); repeats of exactly 4 (factor 1).
    ExpectPath(S.Path(), {{0, 985}, {-20, 980}, {0, 960}, {-20, 940}, {0, 920}}, "offset");
  }
}

// A gap leaves space between repeats; the Bezier segments are placed point by point.
TEST(PatternAlongPath, CurveSegmentsWithAGap) {
  PathScene S;
  TVector V;
  V.AddCurve(DoublePoint(2, 0), DoublePoint(0, 1), DoublePoint(2, 1));
  const TPattern P(&V, 2.0, 1.0);
  // 8 long: n = trunc(9 / 3) = 3, stretched unit 2 (factor 1), steps of 3.
  StrokePattern(S.Engine, Straight(DoublePoint(0, 0), DoublePoint(8, 0)), 4, P);
  const std::vector<TPathPoint> Got = S.Path();
  // Pen at the start, then each repeat's curve from where the pen stands.
  ExpectPath(Got,
             {{0, 1000},
              {0, 990}, {20, 990}, {20, 1000},
              {30, 990}, {50, 990}, {50, 1000},
              {60, 990}, {80, 990}, {80, 1000}},
             "curves");
  for (std::size_t i = 1; i < Got.size(); ++i) EXPECT_EQ(Got[i].Type & ~PT_CLOSEFIGURE, PT_BEZIERTO) << i;
}

// Objects: a circle's centre and radius stretch along the line; an ellipse
// keeps its y radius and turns with the line.
TEST(PatternAlongPath, ObjectsStretchAlongTheLineOnly) {
  {
    PathScene S;
    TVector V;
    V.AddObject(TVectorObject::CreateCircle(DoublePoint(1.5, 0), 1.5));
    const TPattern P(&V, 3.0, 0.5);
    // 11.5 long: n = trunc(12 / 3.5) = 3, stretched 3.5, factor 7/6: radius 1.75.
    StrokePattern(S.Engine, Straight(DoublePoint(0, 0), DoublePoint(11.5, 0)), 4, P);
    const QList<QPolygonF> Figures = S.Figures();
    ASSERT_EQ(Figures.size(), 3);
    for (int i = 0; i < 3; ++i) {
      const QRectF Box = Figures[i].boundingRect();
      EXPECT_NEAR(Box.center().x(), (i * 4.0 + 1.75) * 10, 0.6) << i;
      EXPECT_NEAR(Box.center().y(), 1000, 0.6) << i;
      EXPECT_NEAR(Box.width(), 35, 1.1) << i;
      EXPECT_NEAR(Box.height(), 35, 1.1) << i;
    }
  }
  {
    PathScene S;
    TVector V;
    V.AddObject(TVectorObject::CreateEllipse(DoublePoint(2, 0), 2, 1));
    const TPattern P(&V, 4.0, 0.0);
    // Up a vertical line 6 long: one repeat stretched to 6, factor 1.5: radii (3, 1)
    // with the long axis along the line, centre at (0, 3).
    StrokePattern(S.Engine, Straight(DoublePoint(0, 0), DoublePoint(0, 6)), 4, P);
    const QList<QPolygonF> Figures = S.Figures();
    ASSERT_EQ(Figures.size(), 1);
    const QRectF Box = Figures[0].boundingRect();
    EXPECT_NEAR(Box.center().x(), 0, 0.6);
    EXPECT_NEAR(Box.center().y(), 970, 0.6);
    EXPECT_NEAR(Box.width(), 20, 1.1);
    EXPECT_NEAR(Box.height(), 60, 1.1);
  }
}

// A pattern with no vector or a period that is not positive draws nothing.
TEST(PatternAlongPath, NothingWithoutAPeriodOrAVector) {
  {
    PathScene S;
    TVector V;
    V.AddPoint(DoublePoint(1, 1));
    const TPattern P(&V, 2.0, -2.0);
    StrokePattern(S.Engine, Straight(DoublePoint(0, 0), DoublePoint(8, 0)), 4, P);
    EXPECT_TRUE(S.Path().empty());
  }
  {
    PathScene S;
    const TPattern P(nullptr, 2.0, 1.0);
    StrokePattern(S.Engine, Straight(DoublePoint(0, 0), DoublePoint(8, 0)), 4, P);
    EXPECT_TRUE(S.Path().empty());
  }
}

}  // namespace
}  // namespace orv

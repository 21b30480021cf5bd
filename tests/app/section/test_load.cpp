// Distributed loads: the tool that puts every vertex on the ground, the
// dialog before the figure (and no dialog for a load without a segment), the
// arrows and labels it draws, the red arrows of a selected load, the band a
// click selects it in and the dialog's values taken by an edit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/section/load.h"
#include "app/section/section_kinds.h"
#include "section_fixture.h"

namespace orv::test {
namespace {

// The ground: flat at y 40 from x 10 to 50, down to y 20 at x 70, flat to 90.
const TDoublePointArr kGround = {{10, 40}, {50, 40}, {70, 20}, {90, 20}};

double GroundY(double X) {
  TDoublePoint p;
  return GroundPointBelow(kGround, X, 1000, p) ? p.y : std::nan("");
}

struct TLoadFixture : TSectionFixture {
  TLoadFixture() {
    DrawAndEnd("TSurface", {{10, 40}, {50, 40}, {70, 20}, {90, 20}}, {95, 20});
    host.SelectToolCalls = 0;
  }
  // Clicks with the pointer Above units over the ground at each x, then a right click.
  void DrawLoad(std::initializer_list<double> Xs, double Above, double EndX) {
    cad.SetTool(TDraftel::tkCreate, "TFortio");
    for (const double x : Xs) Click(x, GroundY(x) + Above);
    Click(EndX, GroundY(EndX) + Above, Qt::RightButton);
  }
  TFortio* LastLoad() { return dynamic_cast<TFortio*>(Last()); }
};

std::unique_ptr<TFortio> Load(const TDoublePointArr& Points, std::int32_t Orientation = 0, std::int32_t Type = 0) {
  auto load = TPolyline::Create<TFortio>(Points, 1, psSolid, clBlue, bsClear, clBlue, 0, false, nullptr, 1, nullptr);
  load->FOrientation = Orientation;
  load->FLoadType = Type;
  return load;
}

// ---------------------------------------------------------------------------
// The tool

TEST(LoadTool, DrawnWithThePointerAboveTheGroundEveryVertexLiesOnIt) {
  TLoadFixture f;
  f.host.LoadAnswers.push_back(TLoadProperties{12.5, 0.0, 1, 0});
  f.DrawLoad({15, 45, 60, 80}, 5.0, 85);
  TFortio* load = f.LastLoad();
  ASSERT_NE(load, nullptr);
  EXPECT_EQ(load->FCaption, kKindLoad);
  const TDoublePointArr points = load->CopyPoints();
  ASSERT_EQ(points.size(), 4u);
  for (const TDoublePoint& p : points) EXPECT_NEAR(p.y, GroundY(p.x), 1e-9) << p.x;
  // Straight below the pointer, to the pixel.
  EXPECT_NEAR(points[0].x, 15, 0.25);
  EXPECT_NEAR(points[2].x, 60, 0.25);
  EXPECT_EQ(f.host.Asked, std::vector<std::string>{"load"});
  // A new load's dialog starts from 0.00, "Vertical", "Constant".
  EXPECT_EQ(f.host.ShownLoads.at(0), TLoadProperties{});
  EXPECT_EQ(load->Properties(), (TLoadProperties{12.5, 0.0, 1, 0}));
  EXPECT_EQ(load->FPenColor, clBlue);
  EXPECT_EQ(load->FBrushStyle, bsClear);
  // The tool stays for the next load.
  EXPECT_EQ(f.cad.ToolKind(), TDraftel::tkCreate);
  EXPECT_EQ(f.host.SelectToolCalls, 0);
}

// A load needs a segment: without one there is no dialog and no figure, and
// the tool stays; a dialog that is cancelled makes nothing and ends the tool.
TEST(LoadTool, NoSegmentNoDialogAndCancelMakesNothing) {
  const struct {
    const char* Name;
    std::vector<double> Clicks;  // x of the left clicks, 5 above the ground (none below x 10)
    double End;                  // x of the right click
    bool Dialog;
  } rows[] = {
      {"first click off the ground", {5}, 30, false},
      {"right click after the first vertex", {20}, 30, false},
      {"cancelled", {20, 40}, 60, true},
  };
  for (const auto& r : rows) {
    TLoadFixture f;
    const std::int32_t figures = f.D().FigureCount();
    f.cad.SetTool(TDraftel::tkCreate, "TFortio");
    for (const double x : r.Clicks) f.Click(x, x < 10 ? 45 : GroundY(x) + 5);
    f.Click(r.End, GroundY(r.End) + 5, Qt::RightButton);
    EXPECT_EQ(f.D().FigureCount(), figures) << r.Name;
    EXPECT_EQ(f.host.Asked.size(), r.Dialog ? 1u : 0u) << r.Name;
    EXPECT_EQ(f.cad.ToolKind(), r.Dialog ? TDraftel::tkSelect : TDraftel::tkCreate) << r.Name;
  }
}

// ---------------------------------------------------------------------------
// Arrows

struct TArrowRow {
  const char* Name;
  TDoublePointArr Points;
  std::int32_t Orientation;
  // The heads of the intermediate arrows (the first strokes), in order.
  TDoublePointArr Heads;
};

// Every arrow is kArrowHeight long; a vertical load's are vertical, a normal
// load's stand at right angles to their segment, on its upper side.
void ExpectArrowShape(const TLoadStroke& S, const TDoublePoint& A, const TDoublePoint& B, bool Normal,
                      const char* Name) {
  const double dx = S.To.x - S.From.x, dy = S.To.y - S.From.y;
  EXPECT_NEAR(std::hypot(dx, dy), TFortio::kArrowHeight, 1e-9) << Name;
  EXPECT_LT(dy, 0.0) << Name;  // pointing down onto the load
  if (Normal)
    EXPECT_NEAR(dx * (B.x - A.x) + dy * (B.y - A.y), 0.0, 1e-9) << Name;
  else
    EXPECT_NEAR(dx, 0.0, 1e-12) << Name;
}

// A load of 10,000 arrows on a 100,000-unit segment, seen at one pixel per
// 1000 units, keeps about one arrow per pixel it covers; seen at one unit per pixel,
// every arrow stays.
TEST(LoadArrows, ArrowsOnTheSamePixelsAsTheOneBeforeAreDrawnOnce) {
  auto load = Load({{0, 30}, {100000, 30}}, 0);
  const std::vector<TLoadStroke> strokes = load->Strokes();
  ASSERT_EQ(strokes.size(), 10003u);
  const auto scaled = [](double Units) {
    return [Units](const TDoublePoint& P) { return RoundXY(P.x / Units, -P.y / Units); };
  };
  const std::vector<TLoadStroke> far = DistinctOnDevice(strokes, scaled(1000));
  EXPECT_LE(far.size(), 105u);  // 101 pixels of arrows, the arrows at both ends and their tail line
  EXPECT_GE(far.size(), 100u);
  EXPECT_EQ(DistinctOnDevice(strokes, scaled(1)).size(), strokes.size());
}

TEST(LoadArrows, IntermediateArrowsByLengthAndOrientation) {
  const TArrowRow rows[] = {
      {"35 units: the quarter points", {{10, 30}, {45, 30}}, 0, {{18.75, 30}, {27.5, 30}, {36.25, 30}}},
      {"9 units: the midpoint", {{10, 30}, {19, 30}}, 0, {{14.5, 30}}},
      {"drawn right to left", {{45, 30}, {10, 30}}, 0, {{18.75, 30}, {27.5, 30}, {36.25, 30}}},
      {"sloped, vertical arrows", {{0, 0}, {24, 18}}, 0, {{6, 4.5}, {12, 9}, {18, 13.5}}},
      {"sloped, normal arrows", {{0, 0}, {24, 18}}, 1, {{6, 4.5}, {12, 9}, {18, 13.5}}},
      {"short sloped, normal midpoint arrow", {{0, 0}, {5.4, 7.2}}, 1, {{2.7, 3.6}}},
  };
  for (const auto& r : rows) {
    auto load = Load(r.Points, r.Orientation);
    const std::vector<TLoadStroke> strokes = load->Strokes();
    const TDoublePoint a = r.Points[0].x <= r.Points[1].x ? r.Points[0] : r.Points[1];
    const TDoublePoint b = r.Points[0].x <= r.Points[1].x ? r.Points[1] : r.Points[0];
    // The intermediate arrows, then the arrows at both ends and the line between their tails.
    ASSERT_EQ(strokes.size(), r.Heads.size() + 3) << r.Name;
    for (std::size_t k = 0; k < r.Heads.size(); ++k) {
      EXPECT_NEAR(strokes[k].To.x, r.Heads[k].x, 1e-9) << r.Name << " " << k;
      EXPECT_NEAR(strokes[k].To.y, r.Heads[k].y, 1e-9) << r.Name << " " << k;
    }
    const std::size_t ends = r.Heads.size();
    EXPECT_TRUE(SameXY({strokes[ends].To, strokes[ends + 1].To}, {a, b})) << r.Name;
    for (std::size_t k = 0; k < ends + 2; ++k) {
      EXPECT_TRUE(strokes[k].Arrow) << r.Name;
      ExpectArrowShape(strokes[k], a, b, r.Orientation == 1, r.Name);
    }
    EXPECT_FALSE(strokes.back().Arrow) << r.Name;
    EXPECT_TRUE(SameXY({strokes.back().From, strokes.back().To}, {strokes[ends + 1].From, strokes[ends].From}))
        << r.Name;
  }
}

TEST(LoadArrows, ASegmentOfCoincidentEndsAddsNothingAndAVertexGetsOneArrow) {
  auto load = Load({{0, 0}, {9, 0}, {9, 0}, {18, 0}});
  const std::vector<TLoadStroke> strokes = load->Strokes();
  // Two midpoint arrows, then per segment its end arrows (the shared vertex's once) and its tail line.
  std::vector<TDoublePoint> heads;
  for (const TLoadStroke& s : strokes)
    if (s.Arrow) heads.push_back(s.To);
  EXPECT_TRUE(SameXY(heads, {{4.5, 0}, {13.5, 0}, {0, 0}, {9, 0}, {18, 0}}));
  EXPECT_EQ(load->LabelledSegments().size(), 2u);
}

TEST(LoadArrows, CountIsTheRoundedLengthInTensAndBounded) {
  const struct {
    double Length;
    std::int32_t Count;
  } rows[] = {{0, 0},    {9, 0},   {9.5, 1},  {10.5, 1}, {19.5, 2}, {35, 3},
              {-4, 0},   {std::numeric_limits<double>::quiet_NaN(), 0},
              {std::numeric_limits<double>::infinity(), 0}, {1e300, TFortio::kMaxArrows}};
  for (const auto& r : rows) EXPECT_EQ(LoadArrowCount(r.Length), r.Count) << r.Length;
}

// The top line of a triangular load rises over each segment by the segment's
// width, so its arrows are the same wherever the load lies on the page.
TEST(LoadArrows, TriangularArrowsDependOnTheLoadsShapeOnly) {
  const TDoublePointArr shape = {{0, 0}, {20, 0}, {35, 10}};
  auto here = Load(shape, 0, 1);
  const std::vector<TLoadStroke> base = here->Strokes();
  // First segment: flat, the top line from (0, 10) to (20, 11); two arrows
  // under it and one at its end, whose tail is (20, 11). Second: one arrow and its end's.
  ASSERT_EQ(base.size(), 5u);
  EXPECT_TRUE(SameXY({base[2].From, base[2].To}, {{20, 11}, {20, 0}}));
  for (const double shift : {100.0, 5000.0}) {
    TDoublePointArr moved = shape;
    for (TDoublePoint& p : moved) p.x += shift;
    const std::vector<TLoadStroke> strokes = Load(moved, 0, 1)->Strokes();
    ASSERT_EQ(strokes.size(), base.size()) << shift;
    for (std::size_t k = 0; k < base.size(); ++k) {
      EXPECT_NEAR(strokes[k].From.x - shift, base[k].From.x, 1e-6) << shift << " " << k;
      EXPECT_NEAR(strokes[k].From.y, base[k].From.y, 1e-6) << shift << " " << k;
      EXPECT_NEAR(strokes[k].To.y, base[k].To.y, 1e-6) << shift << " " << k;
    }
  }
  // A triangular load normal to the boundary shows its polyline only.
  EXPECT_TRUE(Load(shape, 1, 1)->Strokes().empty());
  EXPECT_TRUE(Load(shape, 1, 1)->LabelledSegments().empty());
}

// ---------------------------------------------------------------------------
// Look, selection and edit

// Non-white pixels of the view's frame inside a world box.
int Painted(TSectionFixture& F, double X1, double Y1, double X2, double Y2) {
  const QImage img = F.cad.View()->BackBuffer();
  const QPointF a = F.Px(X1, Y1), b = F.Px(X2, Y2);
  int n = 0;
  for (int x = static_cast<int>(std::min(a.x(), b.x())); x <= static_cast<int>(std::max(a.x(), b.x())); ++x)
    for (int y = static_cast<int>(std::min(a.y(), b.y())); y <= static_cast<int>(std::max(a.y(), b.y())); ++y)
      if (img.valid(x, y) && img.pixelColor(x, y) != QColor(Qt::white)) ++n;
  return n;
}

TEST(LoadLook, LabelOnInsertedLoadsOnlyAndRedArrowsWhileSelected) {
  TLoadFixture f;
  EXPECT_EQ(Load({{0, 0}, {10, 0}})->LabelText(), "0.00 kN/m");
  auto labelled = Load({{0, 0}, {10, 0}});
  labelled->FMagnitude1 = 12.5;
  EXPECT_EQ(labelled->LabelText(), "12.50 kN/m");

  // The band over the flat ground shows arrows, but nothing where a label
  // goes (beyond what the page itself shows there).
  const int pageLabel = Painted(f, 20, 51, 40, 54);
  const int pageArrows = Painted(f, 20, 41, 40, 49);
  f.cad.SetTool(TDraftel::tkCreate, "TFortio");
  f.Click(15, 45);
  f.Click(45, 45);
  f.Move(48, 45);
  const int bandArrows = Painted(f, 20, 41, 40, 49);
  const int bandLabel = Painted(f, 20, 51, 40, 54);
  EXPECT_GT(bandArrows, pageArrows);
  EXPECT_EQ(bandLabel, pageLabel);
  f.host.LoadAnswers.push_back(TLoadProperties{12.5, 0, 0, 0});
  f.Click(48, 45, Qt::RightButton);
  TFortio* load = f.LastLoad();
  ASSERT_NE(load, nullptr);
  f.cad.SetTool(TDraftel::tkSelect, "");

  // Just inserted: drawn plain.
  f.host.Mode = emInserted;
  load->SelectFigure();
  f.D().Refresh();
  EXPECT_GT(Painted(f, 20, 51, 40, 54), pageLabel + 20);  // the label, 13.5 above the load
  EXPECT_EQ(f.CountColour(16, 41, 44, 49, clRed), 0);
  EXPECT_GT(f.CountColour(16, 41, 44, 49, clBlue), 0);
  // Selected: red arrows; deselected: blue.
  f.host.Mode = emIdle;
  f.D().Refresh();
  EXPECT_GT(f.CountColour(16, 41, 44, 49, clRed), 0);
  load->DeselectFigure();
  f.D().Refresh();
  EXPECT_EQ(f.CountColour(16, 41, 44, 49, clRed), 0);
  EXPECT_GT(f.CountColour(16, 41, 44, 49, clBlue), 0);
}

TEST(LoadFigure, HitAmongItsArrowsAndEditedThroughItsDialog) {
  TLoadFixture f;
  auto load = Load({{20, 40}, {40, 40}});
  load->FDrawing = &f.D();
  EXPECT_TRUE(load->HitTest(30, 45));
  EXPECT_TRUE(load->HitTest(30, 49.5));
  EXPECT_FALSE(load->HitTest(30, 55));
  EXPECT_FALSE(load->HitTest(30, 35));

  f.host.LoadAnswers.push_back(std::nullopt);
  EXPECT_FALSE(load->EditFigure());
  EXPECT_EQ(load->Properties(), TLoadProperties{});
  EXPECT_TRUE(f.host.Edited.empty());
  f.host.LoadAnswers.push_back(TLoadProperties{7.25, 3.0, 1, 1});
  EXPECT_TRUE(load->EditFigure());
  EXPECT_EQ(load->Properties(), (TLoadProperties{7.25, 3.0, 1, 1}));
  EXPECT_EQ(f.host.Edited, std::vector<TFigure*>{load.get()});
  load->FDrawing = nullptr;
}

}  // namespace
}  // namespace orv::test

// The centre grid: the dialog before the figure, a tick at every node along
// its sides (one at corner 1's end without intervals, a bounded count of
// them whatever a file holds), the corner labels above its upper side and
// below its lower one however it was dragged, a click inside selecting it,
// and its place in the registry before any drawing registers the section.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/section/centers.h"
#include "app/section/section_kinds.h"
#include "app/section/surface.h"
#include "cad/model/selection.h"
#include "section_fixture.h"

namespace orv::test {
namespace {

TCenters* LastGrid(TSectionFixture& F) {
  return F.D().FigureCount() ? dynamic_cast<TCenters*>(F.D().FigureAt(F.D().FigureCount() - 1)) : nullptr;
}

// Runs of navy pixels along a row (Horizontal) or column of the frame at a world coordinate.
int NavyRuns(TSectionFixture& F, bool Horizontal, double At, double From, double To) {
  const QImage img = F.cad.View()->BackBuffer();
  int runs = 0;
  bool in = false;
  const QPointF a = Horizontal ? F.Px(From, At) : F.Px(At, From);
  const QPointF b = Horizontal ? F.Px(To, At) : F.Px(At, To);
  const int n = static_cast<int>(Horizontal ? std::abs(b.x() - a.x()) : std::abs(b.y() - a.y()));
  for (int k = 0; k <= n; ++k) {
    const int x = static_cast<int>(Horizontal ? std::min(a.x(), b.x()) + k : a.x());
    const int y = static_cast<int>(Horizontal ? a.y() : std::min(a.y(), b.y()) + k);
    const bool navy = img.valid(x, y) && QColorToColor(img.pixelColor(x, y)) == clNavy;
    if (navy && !in) ++runs;
    in = navy;
  }
  return runs;
}

TEST(GridTool, TheDialogComesFirstAndTheToolEndsEitherWay) {
  TSectionFixture f;
  f.host.GridAnswers.push_back(TGridProperties{20, 10, false, "Arial", 2.5});
  f.Draw("TCenters", {{10, 70}, {90, 20}});
  TCenters* grid = LastGrid(f);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->FCaption, kKindCenters);
  EXPECT_EQ(grid->GetTypeName(), "Axis");
  EXPECT_EQ(grid->FPenColor, clNavy);
  EXPECT_EQ(grid->Properties(), (TGridProperties{20, 10, false, "Arial", 2.5}));
  // Corner 1 is the first corner dragged, corner 3 the opposite one.
  EXPECT_TRUE(SameXY({grid->ReadPoint(1), grid->ReadPoint(3)}, {{10, 70}, {90, 20}}, 0.25));
  EXPECT_EQ(f.cad.ToolKind(), TDraftel::tkSelect);

  const std::int32_t figures = f.D().FigureCount();
  f.Draw("TCenters", {{20, 60}, {30, 50}});
  EXPECT_EQ(f.D().FigureCount(), figures);
  EXPECT_EQ(f.cad.ToolKind(), TDraftel::tkSelect);
  EXPECT_EQ(f.host.Asked, (std::vector<std::string>{"grid", "grid"}));
}

TEST(GridTicks, OnePerNodeAlongEachSideAndBoundedWhateverTheCount) {
  const struct {
    std::int32_t Intervals;
    std::vector<double> Fractions;
  } rows[] = {{2, {0, 0.5, 1}}, {0, {0}}, {-7, {0}}, {TCenters::kMaxDrawnIntervals + 1, {0, 1}}, {INT_MAX, {0, 1}}};
  for (const auto& r : rows) EXPECT_EQ(TCenters::TickFractions(r.Intervals), r.Fractions) << r.Intervals;
  EXPECT_EQ(TCenters::TickFractions(20).size(), 21u);
  EXPECT_EQ(TCenters::TickFractions(TCenters::kMaxDrawnIntervals).size(),
            static_cast<std::size_t>(TCenters::kMaxDrawnIntervals) + 1);

  // Drawn: 21 ticks across each horizontal side and 11 across each vertical
  // one; without intervals a single tick at corner 1's end of each side.
  TSectionFixture f;
  for (const auto& [nx, ny, horizontal, vertical] :
       std::vector<std::tuple<int, int, int, int>>{{20, 10, 21, 11}, {0, 0, 1, 1}}) {
    f.D().DeleteAllFigures();
    f.host.GridAnswers.push_back(TGridProperties{nx, ny, false, "Tahoma", 3});
    f.Draw("TCenters", {{10, 70}, {90, 20}});
    ASSERT_NE(LastGrid(f), nullptr);
    DeselectAll(f.D(), 0);
    f.D().Refresh();
    // Just outside the sides, where only the ticks reach.
    EXPECT_EQ(NavyRuns(f, true, 19.4, 9, 91), horizontal) << nx;
    EXPECT_EQ(NavyRuns(f, true, 70.6, 9, 91), horizontal) << nx;
    EXPECT_EQ(NavyRuns(f, false, 9.4, 19, 71), vertical) << ny;
    EXPECT_EQ(NavyRuns(f, false, 90.6, 19, 71), vertical) << ny;
    if (nx == 0) {
      // At corner 1's end: x 10 on the horizontal sides, y 70 on the vertical ones.
      EXPECT_EQ(NavyRuns(f, true, 19.4, 12, 91), 0);
      EXPECT_EQ(NavyRuns(f, false, 90.6, 19, 68), 0);
    }
  }
}

TEST(GridLabels, CornersInMetresAboveTheUpperSideAndBelowTheLowerOne) {
  TSectionFixture f;
  f.D().SetMapScale(50);
  auto far = TRectangle::Create<TCenters>(1, 200, 100, 300, 0, psSolid, clNavy, bsClear, clWhite,
                                          f.D().GetLayer(0), 1, &f.D());
  EXPECT_EQ(far->CornerLabel(1), "(10.00 5.00)");
  EXPECT_EQ(far->CornerLabel(3), "(15.00 0.00)");

  // Dragged from the upper right corner to the lower left one.
  f.host.GridAnswers.push_back(TGridProperties{4, 4, true, "Tahoma", 3});
  f.Draw("TCenters", {{70, 70}, {30, 30}});
  ASSERT_NE(LastGrid(f), nullptr);
  DeselectAll(f.D(), 0);
  f.D().Refresh();
  for (const double x : {30.0, 70.0}) {
    EXPECT_GT(f.CountColour(x - 6, 71.2, x + 6, 76, clBlack), 10) << x;  // above the upper side
    EXPECT_GT(f.CountColour(x - 6, 24, x + 6, 28.8, clBlack), 10) << x;  // below the lower side
    EXPECT_EQ(f.CountColour(x - 6, 31, x + 6, 69, clBlack), 0) << x;     // none inside
  }
}

TEST(GridHit, AClickInsideSelectsIt) {
  TSectionFixture f;
  f.host.GridAnswers.push_back(TGridProperties{});
  f.Draw("TCenters", {{20, 70}, {80, 30}});
  TCenters* grid = LastGrid(f);
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(grid->HitTest(50, 50));
  EXPECT_FALSE(grid->HitTest(85, 50));
  DeselectAll(f.D(), 0);
  f.Click(50, 50);
  EXPECT_TRUE(grid->FSelected);
}

TEST(GridEdit, TheDialogsValuesAreTakenOnOkOnly) {
  TSectionFixture f;
  auto* grid = static_cast<TCenters*>(f.D().AppendFigure(TRectangle::Create<TCenters>(
      1, 10, 10, 50, 50, psSolid, clNavy, bsClear, clWhite, f.D().GetLayer(0), 1, &f.D())));
  EXPECT_EQ(grid->Properties(), (TGridProperties{0, 0, true, "Tahoma", 3.0}));
  EXPECT_FALSE(grid->EditFigure());
  f.host.GridAnswers.push_back(TGridProperties{5, 6, false, "Courier New", 4.5});
  EXPECT_TRUE(grid->EditFigure());
  EXPECT_EQ(grid->Properties(), (TGridProperties{5, 6, false, "Courier New", 4.5}));
  EXPECT_EQ(f.host.Edited, std::vector<TFigure*>{grid});
}

// The grid's class is in the registry from the program's start, before the
// section classes are registered with a drawing.
TEST(GridClass, RegisteredBeforeTheSectionClasses) {
  const TFigureClassList& list = FigureClassList();
  const TFigureClass* grid = list.Find("TCenters");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid, &TCenters::Class());
  TSectionFixture f;  // registers the section classes
  std::size_t at = 0, surface = 0;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    if (list.At(i) == grid) at = i;
    if (list.At(i) == &TSurface::Class()) surface = i;
  }
  EXPECT_LT(at, surface);
}

}  // namespace
}  // namespace orv::test

// Control points: the dialog before the figure (the typed position taken,
// Cancel making none), the numbers that follow the points already drawn and
// move down when one is deleted, the look and the edit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/section/control_point.h"
#include "app/section/section_kinds.h"
#include "section_fixture.h"

namespace orv::test {
namespace {

std::vector<std::int32_t> Numbers(TDLDrawing& D) {
  std::vector<std::int32_t> out;
  for (const auto& f : D.Figures())
    if (auto* p = dynamic_cast<TControlPoint*>(f.get())) out.push_back(p->FNumber);
  return out;
}

TEST(ControlPointTool, EachClickAsksForThePositionAndNumbersThePointsInTurn) {
  TSectionFixture f;
  f.D().SetMapScale(50);
  // The first two keep the clicked point, the third is typed somewhere else.
  f.cad.SetTool(TDraftel::tkCreate, "TControlPoint");
  for (const TDoublePoint& p : {TDoublePoint{20, 30, 0}, TDoublePoint{40, 30, 0}}) {
    f.host.PointAnswers.push_back(p);
    f.Click(p.x, p.y);
  }
  f.host.PointAnswers.push_back(TDoublePoint{10, 5, 0});
  f.Click(60, 60);
  EXPECT_EQ(Numbers(f.D()), (std::vector<std::int32_t>{1, 2, 3}));
  auto* third = dynamic_cast<TControlPoint*>(f.D().FigureAt(f.D().FigureCount() - 1));
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->FCaption, kKindControlPoint);
  EXPECT_TRUE(SameXY(third->CopyPoints(), {{10, 5}}));
  EXPECT_EQ(f.host.ShownScale, 50);
  EXPECT_EQ(f.cad.ToolKind(), TDraftel::tkCreate);

  // Cancel: no point, and the selection tool.
  f.Click(70, 70);
  EXPECT_EQ(Numbers(f.D()).size(), 3u);
  EXPECT_EQ(f.cad.ToolKind(), TDraftel::tkSelect);
  EXPECT_EQ(f.host.Asked.size(), 4u);
}

// Deleting point 2 of 1 to 4 moves 3 and 4 down; each point is handed over
// before its number changes. Another figure with the tag, or a point numbered
// below, is left alone.
TEST(ControlPointNumbers, PointsAboveADeletedOneMoveDownByOne) {
  TSectionFixture f;
  std::vector<TControlPoint*> points;
  for (std::int32_t n = 1; n <= 4; ++n) {
    auto p = TVertex::Create<TControlPoint>(f.D().GetLayer(0), 10.0 * n, 50, 1, &f.D());
    p->FNumber = n;
    p->FCaption = kKindControlPoint;
    points.push_back(static_cast<TControlPoint*>(f.D().AppendFigure(std::move(p))));
  }
  f.AddTagged(kKindControlPoint, {{5, 5}, {5, 5}});
  EXPECT_EQ(ControlPointCount(f.D()), 5);
  std::vector<std::int32_t> recorded;
  RenumberControlPoints(f.D(), *points[1], [&](TFigure& F) {
    recorded.push_back(static_cast<TControlPoint&>(F).FNumber);
  });
  EXPECT_EQ(recorded, (std::vector<std::int32_t>{3, 4}));
  EXPECT_EQ(Numbers(f.D()), (std::vector<std::int32_t>{1, 2, 2, 3}));
  // A figure that only carries the tag has no number to go by.
  RenumberControlPoints(f.D(), *f.D().FigureAt(f.D().FigureCount() - 1), nullptr);
  EXPECT_EQ(Numbers(f.D()), (std::vector<std::int32_t>{1, 2, 2, 3}));
}

TEST(ControlPointLook, CircleInTheFillColourNumberBesideAndADiscWhenSelected) {
  TSectionFixture f;
  f.state.PointFillColor = clFuchsia;
  f.host.PointAnswers.push_back(TDoublePoint{50, 50, 0});
  f.cad.SetTool(TDraftel::tkCreate, "TControlPoint");
  f.Click(50, 50);
  auto* point = dynamic_cast<TControlPoint*>(f.D().FigureAt(0));
  ASSERT_NE(point, nullptr);
  f.cad.SetTool(TDraftel::tkSelect, "");
  point->DeselectFigure();
  f.D().Refresh();
  EXPECT_GT(f.CountColour(48, 48, 52, 52, clFuchsia), 10);
  EXPECT_EQ(f.CountColour(49.8, 49.8, 50.2, 50.2, clFuchsia), 0);  // not filled
  EXPECT_GT(f.CountColour(51.5, 47, 56, 50, clBlack), 0);           // the number, right of the circle
  // Selected: a white disc with a black outline over the point; none right after an insertion.
  point->SelectFigure();
  f.host.Mode = emInserted;
  f.D().Refresh();
  EXPECT_EQ(f.CountColour(48.9, 48.9, 51.1, 51.1, clBlack), 0);
  f.host.Mode = emIdle;
  f.D().Refresh();
  EXPECT_GT(f.CountColour(48.5, 48.5, 51.5, 51.5, clBlack), 0);
  EXPECT_GT(f.CountColour(49.5, 49.5, 50.5, 50.5, clWhite), 0);
}

TEST(ControlPointEdit, TheDialogsPositionIsTakenOnOkOnly) {
  TSectionFixture f;
  auto* point = static_cast<TControlPoint*>(
      f.D().AppendFigure(TVertex::Create<TControlPoint>(f.D().GetLayer(0), 100, 40, 1, &f.D())));
  EXPECT_FALSE(point->EditFigure());
  EXPECT_TRUE(SameXY(point->CopyPoints(), {{100, 40}}));
  f.host.PointAnswers.push_back(TDoublePoint{200, 100, 0});
  EXPECT_TRUE(point->EditFigure());
  EXPECT_TRUE(SameXY(point->CopyPoints(), {{200, 100}}));
  EXPECT_TRUE(SameXY({point->GetRefPoint(1)}, {{200, 100}}));
  EXPECT_EQ(f.host.Edited, std::vector<TFigure*>{point});
}

}  // namespace
}  // namespace orv::test

// The tangent line, the block line with its projection arrows, the specified
// surface and the soil nail: what each tool makes, the block line's dialog
// before its figure, its arrows whichever way it was drawn and the number of
// surfaces a record without it keeps, the soil nail's refusal without ground.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/section/search_lines.h"
#include "app/section/section_kinds.h"
#include "cad/model/selection.h"
#include "section_fixture.h"

namespace orv::test {
namespace {

TFigure* LastFigure(TSectionFixture& F) {
  return F.D().FigureCount() ? F.D().FigureAt(F.D().FigureCount() - 1) : nullptr;
}

// Each tool: its class, kind tag and pen, and whether the tool stays.
TEST(SearchLineTools, EachMakesItsFigureWithItsKindAndPen) {
  const struct {
    const char* Class;
    const char* Kind;
    TColor Pen;
    bool ToolStays;
  } rows[] = {
      {"TTangentLine", kKindTangentLine, clRed, true},
      {"TBlockLine", kKindBlockLine, clRed, true},
      {"TSoilNail", kKindSoilNail, clRed, true},
      {"TSpecificSurface", kKindSpecific, RGBColor(255, 19, 19), false},
  };
  for (const auto& r : rows) {
    TSectionFixture f;
    f.DrawAndEnd("TSurface", {{10, 40}, {90, 40}}, {95, 40});
    f.host.BlockLineAnswers.push_back(TBlockLineProperties{});
    f.cad.SetTool(TDraftel::tkCreate, r.Class);
    f.Click(20, 30);
    f.Click(60, 35);
    if (std::string(r.Class) == "TSpecificSurface") f.Click(65, 35, Qt::RightButton);
    TFigure* made = LastFigure(f);
    ASSERT_NE(made, nullptr) << r.Class;
    EXPECT_STREQ(made->ClassName(), r.Class);
    EXPECT_EQ(made->FCaption, r.Kind) << r.Class;
    EXPECT_EQ(made->FPenColor, r.Pen) << r.Class;
    EXPECT_EQ(made->FPenWidth, 2) << r.Class;
    EXPECT_EQ(made->FPointCount, 2) << r.Class;
    EXPECT_EQ(f.cad.ToolKind() == TDraftel::tkCreate, r.ToolStays) << r.Class;
    EXPECT_EQ(f.host.Asked.size(), std::string(r.Class) == "TBlockLine" ? 1u : 0u) << r.Class;
  }
}

TEST(BlockLineTool, TheDialogComesFirstAndCancelMakesNothing) {
  TSectionFixture f;
  f.host.BlockLineAnswers.push_back(TBlockLineProperties{40, 100, 150, 20, 70});
  f.Draw("TBlockLine", {{20, 30}, {60, 35}});
  auto* line = dynamic_cast<TBlockLine*>(LastFigure(f));
  ASSERT_NE(line, nullptr);
  // A new block line's dialog starts from 2 surfaces and 95, 165, 15, 85 degrees.
  EXPECT_EQ(line->Properties(), (TBlockLineProperties{40, 100, 150, 20, 70}));
  const std::int32_t figures = f.D().FigureCount();
  f.Click(30, 60);
  f.Click(70, 60);
  EXPECT_EQ(f.D().FigureCount(), figures);
  EXPECT_EQ(f.cad.ToolKind(), TDraftel::tkSelect);
  EXPECT_EQ(f.host.Asked.size(), 2u);

  f.host.BlockLineAnswers.push_back(TBlockLineProperties{7, 91, 92, 3, 4});
  EXPECT_TRUE(line->EditFigure());
  EXPECT_EQ(line->Properties(), (TBlockLineProperties{7, 91, 92, 3, 4}));
  EXPECT_EQ(f.host.Edited, std::vector<TFigure*>{line});
  EXPECT_FALSE(line->EditFigure());
  EXPECT_EQ(line->Properties(), (TBlockLineProperties{7, 91, 92, 3, 4}));
}

// The arrows go along their angle's slope, those of the left end towards
// smaller x, those of the right end towards larger x.
TEST(BlockLineArrows, HeadsByAngleAndEnd) {
  const double d = TBlockLine::kArrowLength / std::sqrt(2.0);
  const double c30 = TBlockLine::kArrowLength * std::cos(std::acos(-1.0) / 6);
  const struct {
    std::int32_t Degrees;
    bool Left;
    double DX, DY;
  } rows[] = {{135, true, -d, d},  {165, true, -9 * std::cos(std::acos(-1.0) / 12), 9 * std::sin(std::acos(-1.0) / 12)},
              {45, false, d, d},   {-30, false, c30, -4.5},
              {180, true, -9, 0},  {0, false, 9, 0},
              {45, true, -d, -d},  {135, false, d, -d},
              {90, false, 0, 9},   {90, true, 0, -9}};
  for (const auto& r : rows) {
    const TDoublePoint h = TBlockLine::ArrowHead({100, 50, 0}, r.Degrees, r.Left);
    EXPECT_NEAR(h.x - 100, r.DX, 1e-9) << r.Degrees << (r.Left ? " left" : " right");
    EXPECT_NEAR(h.y - 50, r.DY, 1e-9) << r.Degrees << (r.Left ? " left" : " right");
  }
}

TEST(BlockLineArrows, DrawnRightToLeftTheLeftArrowsStillStartAtTheLeftEnd) {
  TSectionFixture f;
  f.host.BlockLineAnswers.push_back(TBlockLineProperties{});
  f.Draw("TBlockLine", {{70, 40}, {30, 40}});
  ASSERT_NE(dynamic_cast<TBlockLine*>(LastFigure(f)), nullptr);
  f.cad.SetTool(TDraftel::tkSelect, "");
  DeselectAll(f.D(), 0);
  f.D().Refresh();
  // Left end (30, 40): arrows up and to the left at 95 and 165 degrees.
  EXPECT_GT(f.CountColour(21, 40.5, 29.5, 49, clRed), 5);
  EXPECT_EQ(f.CountColour(21, 31, 29.5, 39.5, clRed), 0);
  // Right end (70, 40): up and to the right at 15 and 85 degrees.
  EXPECT_GT(f.CountColour(70.5, 40.5, 79, 49, clRed), 5);
  EXPECT_EQ(f.CountColour(70.5, 31, 79, 39.5, clRed), 0);
}

TEST(BlockLineRecord, WithoutItsNumberOfSurfacesSearchesThreeThousand) {
  TSectionFixture f;
  auto line = TLine::Create<TBlockLine>(2, 10, 10, 50, 10, psDash, clRed, 0, f.D().GetLayer(0), 1, &f.D());
  line->SetProperties({25, 100, 150, 20, 70});
  ByteBuffer record = line->RecordBytes();
  // The number of surfaces is the record's last tag: 184 "25" NUL.
  ASSERT_GE(record.size(), 4u);
  ASSERT_EQ(record[record.size() - 4], TBlockLine::tagNumSurfaces);
  std::unique_ptr<TFigure> full = ReadFigureRecord(ByteSpan(record.data(), record.size()), nullptr, 1, &f.D());
  record.resize(record.size() - 4);
  std::unique_ptr<TFigure> cut = ReadFigureRecord(ByteSpan(record.data(), record.size()), nullptr, 1, &f.D());
  ASSERT_NE(dynamic_cast<TBlockLine*>(full.get()), nullptr);
  ASSERT_NE(dynamic_cast<TBlockLine*>(cut.get()), nullptr);
  EXPECT_EQ(static_cast<TBlockLine&>(*full).Properties(), (TBlockLineProperties{25, 100, 150, 20, 70}));
  EXPECT_EQ(static_cast<TBlockLine&>(*cut).Properties(), (TBlockLineProperties{3000, 100, 150, 20, 70}));
}

TEST(TangentLineLook, DiscsAtBothEndsWhateverTheMode) {
  TSectionFixture f;
  f.Draw("TTangentLine", {{30, 30}, {70, 60}});
  TFigure* line = LastFigure(f);
  ASSERT_NE(line, nullptr);
  line->SelectFigure();
  for (const TEditMode mode : {emInserted, emIdle}) {
    f.host.Mode = mode;
    f.D().Refresh();
    EXPECT_GT(f.CountColour(29.6, 29.6, 30.4, 30.4, clWhite), 0) << mode;
    EXPECT_GT(f.CountColour(28.8, 28.8, 31.2, 31.2, clBlack), 0) << mode;
    EXPECT_GT(f.CountColour(68.8, 58.8, 71.2, 61.2, clBlack), 0) << mode;
  }
}

TEST(SpecificSurfaceTool, EndedBeforeItsSecondVertexMakesNothingAndTheToolStays) {
  TSectionFixture f;
  f.cad.SetTool(TDraftel::tkCreate, "TSpecificSurface");
  f.Click(20, 30);
  f.Click(40, 30, Qt::RightButton);
  EXPECT_EQ(f.D().FigureCount(), 0);
  EXPECT_EQ(f.cad.ToolKind(), TDraftel::tkCreate);
  EXPECT_EQ(f.host.SelectToolCalls, 0);
}

TEST(SoilNailTool, WithoutAGroundSurfaceMakesNothingAndSaysSo) {
  TSectionFixture f;
  f.Draw("TSoilNail", {{20, 30}, {60, 35}});
  EXPECT_EQ(f.D().FigureCount(), 0);
  ASSERT_EQ(f.prompts.Calls().size(), 1u);
  EXPECT_EQ(f.prompts.Calls()[0].Text.toStdString(), "There is no soil surface present.");
  EXPECT_EQ(f.prompts.Calls()[0].Caption.toStdString(), "Error");
  EXPECT_EQ(f.prompts.Calls()[0].Icon, TMsgIcon::Error);
  EXPECT_EQ(f.cad.ToolKind(), TDraftel::tkSelect);
}

}  // namespace
}  // namespace orv::test

// The section's dimensions: the tool's settings taken when one is drawn (the
// lists' values by kind, no choice keeping the band's), point 3 by the kind's
// rule, the label in metres rebuilt at each painting, the record and the copy,
// and the restyling of "Apply to selection".
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "app/section/dimensions.h"
#include "cad/figures/figure.h"
#include "section_fixture.h"

namespace orv::test {
namespace {

TEST(Dimensions, LabelIsTheDistanceInMetresWithTwoDecimals) {
  const struct {
    double Distance;
    std::int32_t MapScale;
    const char* Label;
  } cases[] = {
      {200, 50, " 10.00 m "},  {200, 100, " 20.00 m "}, {123.4, 50, " 6.17 m "},
      {0, 50, " 0.00 m "},     {std::numeric_limits<double>::quiet_NaN(), 50, " 0.00 m "},
  };
  for (const auto& c : cases) EXPECT_EQ(DimensionLabel(c.Distance, c.MapScale), c.Label) << c.Distance;
}

struct TDimensionFixture : TSectionFixture {
  TDimLine* DrawDim(const char* Class, const TDoublePoint& A, const TDoublePoint& B, const TDoublePoint& Line) {
    Draw(Class, {A, B, Line});
    return D().FigureCount() ? dynamic_cast<TDimLine*>(D().FigureAt(D().FigureCount() - 1)) : nullptr;
  }
};

TEST(Dimensions, DrawnDimensionsTakeTheToolsSettingsByKind) {
  TDimensionSettings styled;
  styled.TextPosition = 2;
  styled.ArrowStyle = 2;     // "Line"
  styled.LabelPosition = 1;  // "Right" across, "Top" upright
  styled.FontName = "Arial";
  styled.FontHeight = 5.0;
  styled.Bold = true;
  styled.Italic = true;
  TDimensionSettings unchosen;
  unchosen.TextPosition = -1;
  unchosen.ArrowStyle = -1;
  unchosen.LabelPosition = -1;
  TDimensionSettings left = unchosen;
  left.LabelPosition = 2;  // "Left"
  left.ArrowStyle = 3;     // "None"

  const struct {
    const char* Name;
    const char* Class;
    TDimensionSettings Settings;
    TDoublePoint A, B, Line;
    TDoublePoint Third;  // by the kind's rule
    int TextPosition, EndType, Labeling;
  } cases[] = {
      {"across", "TMyDimH", styled, {20, 40}, {80, 40}, {30, 60}, {50, 60}, 2, 3, 2},
      {"upright", "TMyDim", styled, {40, 20}, {40, 80}, {60, 30}, {60, 50}, 2, 3, 1},
      // Lists without a choice: the text position of a new dimension, the band's end and labeling.
      {"nothing chosen", "TMyDimH", unchosen, {20, 40}, {80, 40}, {50, 60}, {50, 60}, 1, 1, 0},
      // A short band puts its label outside ("Right"); a choice replaces it.
      {"short band", "TMyDimH", unchosen, {20, 40}, {25, 40}, {22, 60}, {22.5, 60}, 1, 1, 2},
      {"short band, Left", "TMyDimH", left, {20, 40}, {25, 40}, {22, 60}, {22.5, 60}, 1, 0, 1},
  };
  for (const auto& c : cases) {
    TDimensionFixture f;
    f.state.DimensionTool = c.Settings;
    TDimLine* d = f.DrawDim(c.Class, c.A, c.B, c.Line);
    ASSERT_NE(d, nullptr) << c.Name;
    EXPECT_STREQ(d->ClassName(), c.Class) << c.Name;
    EXPECT_EQ(d->FCaption, "dim") << c.Name;
    EXPECT_EQ(d->FFontName, c.Settings.FontName) << c.Name;
    EXPECT_EQ(d->FFontSize, c.Settings.FontHeight) << c.Name;
    EXPECT_EQ(d->FBold, c.Settings.Bold ? 1 : 0) << c.Name;
    EXPECT_EQ(d->FItalic, c.Settings.Italic ? 1 : 0) << c.Name;
    EXPECT_EQ(d->FTextPosition, c.TextPosition) << c.Name;
    EXPECT_EQ(d->FEndType, c.EndType) << c.Name;
    EXPECT_EQ(d->FLabeling, c.Labeling) << c.Name;
    EXPECT_EQ(d->FAutoLabel, 0) << c.Name;
    EXPECT_TRUE(SameXY(f.Points(d), {c.A, c.B, c.Third})) << c.Name;
  }
}

// Whatever was typed into the label, each painting shows the distance.
TEST(Dimensions, TheLabelIsRebuiltAtEveryPainting) {
  TDimensionFixture f;
  TDimLine* across = f.DrawDim("TMyDimH", {20, 40}, {80, 40}, {50, 60});
  TDimLine* upright = f.DrawDim("TMyDim", {100, 10}, {100, 90}, {110, 50});
  ASSERT_TRUE(across && upright);
  f.D().Refresh();
  EXPECT_EQ(across->FLabel, " 3.00 m ");
  EXPECT_EQ(upright->FLabel, " 4.00 m ");
  f.prompts.AnswerText("typed");
  EXPECT_TRUE(across->EditFigure());
  EXPECT_EQ(across->FLabel, "typed");
  f.D().Refresh();
  EXPECT_EQ(across->FLabel, " 3.00 m ");
  EXPECT_EQ(across->LabelText(), " 3.00 m ");
}

// The settings travel in the dimension's own record: a drawing read back
// keeps them whatever the tool shows by then; a copy keeps them too.
TEST(Dimensions, RecordAndCopyKeepTheSettings) {
  TDimensionFixture f;
  TDimensionSettings s;
  s.TextPosition = 2;
  s.ArrowStyle = 0;
  s.LabelPosition = 5;
  s.FontName = "Courier New";
  s.FontHeight = 2.5;
  s.Italic = true;
  f.state.DimensionTool = s;
  TDimLine* d = f.DrawDim("TMyDim", {40, 20}, {40, 80}, {60, 30});
  ASSERT_NE(d, nullptr);
  f.D().Refresh();
  f.state.DimensionTool = TDimensionSettings{};

  const ByteBuffer record = d->RecordBytes();
  auto read = ReadFigureRecord(ByteSpan(record.data(), record.size()), f.D().GetLayer(0), 1, &f.D());
  auto copy = d->CloneFigure();
  for (TFigure* figure : {read.get(), copy.get()}) {
    auto* back = dynamic_cast<TMyDim*>(figure);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->FFontName, "Courier New");
    EXPECT_EQ(back->FFontSize, 2.5);
    EXPECT_EQ(back->FItalic, 1);
    EXPECT_EQ(back->FBold, 0);
    EXPECT_EQ(back->FTextPosition, 2);
    EXPECT_EQ(back->FEndType, 1);
    EXPECT_EQ(back->FLabeling, 5);
    EXPECT_EQ(back->FAutoLabel, 0);
    EXPECT_TRUE(SameXY(f.Points(back), f.Points(d)));
  }
  EXPECT_EQ(read->FCaption, "dim");
}

TEST(Dimensions, RestylingTouchesOnlyTheSectionDimensions) {
  TDimensionFixture f;
  TDimLine* across = f.DrawDim("TMyDimH", {20, 40}, {80, 40}, {50, 60});
  TDimLine* upright = f.DrawDim("TMyDim", {100, 10}, {100, 90}, {110, 50});
  TPolyline* line = f.AddTagged("soil", {{10, 10}, {50, 10}});
  ASSERT_TRUE(across && upright);
  TDimensionSettings s;
  s.FontName = "Arial";
  s.FontHeight = 6.0;
  s.Bold = true;
  s.TextPosition = -1;
  s.ArrowStyle = 0;    // "Arrow"
  s.LabelPosition = 2; // "Left" across, "Bottom" upright
  const std::uint8_t textPosition = across->FTextPosition;
  EXPECT_TRUE(ApplyDimensionSettings(*across, s));
  EXPECT_TRUE(ApplyDimensionSettings(*upright, s));
  EXPECT_FALSE(ApplyDimensionSettings(*line, s));
  EXPECT_EQ(across->FLabeling, 1);
  EXPECT_EQ(upright->FLabeling, 2);
  for (TDimLine* d : {across, upright}) {
    EXPECT_EQ(d->FFontName, "Arial");
    EXPECT_EQ(d->FFontSize, 6.0);
    EXPECT_EQ(d->FBold, 1);
    EXPECT_EQ(d->FEndType, 1);
    EXPECT_EQ(d->FTextPosition, textPosition);
  }
}

}  // namespace
}  // namespace orv::test

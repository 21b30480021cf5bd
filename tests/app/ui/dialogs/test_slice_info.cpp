// The slice information window: the number, the six bulleted lines, the
// external loads as an unbulleted indented part, the water forces when there
// are any, a cleared window at each showing, and the tool's end when the
// window closes.
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>

#include <gtest/gtest.h>

#include "app/section/slice_figure.h"
#include "app/ui/dialogs/slice_info.h"

namespace orv::test {
namespace {

struct TLine {
  std::string Text;
  bool Bullet;
  double Indent;
  bool operator==(const TLine&) const = default;
};

std::vector<TLine> Lines(const TForm6& W) {
  std::vector<TLine> out;
  for (QTextBlock b = W.RichEdit1->document()->begin(); b.isValid(); b = b.next())
    out.push_back({b.text().toStdString(), b.textList() != nullptr, b.blockFormat().textIndent()});
  return out;
}

void PrintTo(const TLine& L, std::ostream* Os) { *Os << "{" << L.Text << ", " << L.Bullet << ", " << L.Indent << "}"; }

TEST(SliceInfo, ShowsTheSliceWithItsLoadsAndWaterForcesWhenItHasThem) {
  auto slice = NewFigure<TSliceFigure>(nullptr, 0, nullptr);
  slice->FSliceNumber = 3;
  slice->FWeight = 120.456f;
  slice->FWidth = 1.5f;
  slice->FHeight = 4.0f;
  slice->FAlpha = -12.25f;
  slice->FPhi = 30.0f;
  slice->FCohesion = 10.0f;
  TForm6 w;
  w.ShowSlice(*slice);
  EXPECT_EQ(w.Label1->text().toStdString(), "Slice No : 3");
  const std::vector<TLine> plain = {
      {"Slice weight :\t\t120.46", true, 0},       {"Slice width :\t\t1.50", true, 0},
      {"Slice height :\t\t4.00", true, 0},         {"Base angle :\t\t-12.25", true, 0},
      {"Base friction angle :\t30.00", true, 0},   {"Base cohesion :\t\t10.00", true, 0}};
  EXPECT_EQ(Lines(w), plain);

  slice->FVerticalLoad = 20.0f;
  slice->FPoreForce = 7.5f;
  w.ShowSlice(*slice);
  std::vector<TLine> loaded = plain;
  loaded.push_back({"External loads", false, 20});
  loaded.push_back({"Vertical load :  \t20.00", false, 20});
  loaded.push_back({"Horizontal load :\t0.00", false, 20});
  loaded.push_back({"Pore water force :  \t7.50", true, 0});
  EXPECT_EQ(Lines(w), loaded);
}

// A slice that holds no results (read from a file saved without them, or
// drawn by hand) says so and asks for a new calculation: no number, no zeros.
TEST(SliceInfo, ASliceWithoutResultsSaysSoInsteadOfShowingZeros) {
  auto slice = NewFigure<TSliceFigure>(nullptr, 0, nullptr);
  TForm6 w;
  slice->FSliceNumber = 2;
  slice->FWeight = 5.0f;
  w.ShowSlice(*slice);
  slice->FSliceNumber = 0;
  w.ShowSlice(*slice);
  EXPECT_EQ(w.Label1->text().toStdString(), "Slice No : ");
  EXPECT_EQ(Lines(w), (std::vector<TLine>{{"This slice holds no results. Calculate again to see its values.", false, 0}}));
}

TEST(SliceInfo, ClosingTheWindowEndsTheTool) {
  TForm6 w;
  int closed = 0;
  w.OnClose = [&] { ++closed; };
  w.show();
  w.close();
  EXPECT_EQ(closed, 1);
  // Its "Close" button closes it the same way.
  w.show();
  QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(closed, 2);
}

// Each showing starts empty: what an earlier one listed is gone.
TEST(SliceInfo, ShowingTheWindowClearsIt) {
  auto slice = NewFigure<TSliceFigure>(nullptr, 0, nullptr);
  slice->FSliceNumber = 7;
  TForm6 w;
  int shown = 0;
  w.OnShown = [&] { ++shown; };
  w.show();
  w.ShowSlice(*slice);
  ASSERT_EQ(w.Label1->text().toStdString(), "Slice No : 7");
  ASSERT_FALSE(w.RichEdit1->toPlainText().isEmpty());
  w.close();
  w.show();
  EXPECT_EQ(w.Label1->text().toStdString(), "Slice No : ");
  EXPECT_TRUE(w.RichEdit1->toPlainText().isEmpty());
  EXPECT_TRUE(w.RichEdit1->isReadOnly());
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(w.BitBtn1->text(), "Close");
}

}  // namespace
}  // namespace orv::test

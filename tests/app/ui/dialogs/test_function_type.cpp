// The interslice function dialog: the preview's points by type, and what OK
// writes back.
#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

#include "app/ui/dialogs/function_type.h"
#include "app/ui/widgets/number_edit.h"
#include "tests/app/modal_answer.h"
#include "platform/system/scripted_prompts.h"

namespace orv::test {
namespace {

TEST(FunctionTypePreview, PointsByTypeOverTheSurfaceOrTenMetres) {
  // Without a surface (both ends 0) the preview spans 0 to 10 m.
  const std::vector<QPointF> constant = Tfunction_type::PreviewPoints(1, 0, 0, 2, 0.5);
  ASSERT_EQ(constant.size(), 100u);
  EXPECT_DOUBLE_EQ(constant.front().x(), 0.1);
  EXPECT_DOUBLE_EQ(constant.back().x(), 10.0);
  for (const QPointF& p : constant) EXPECT_EQ(p.y(), 1.0);

  // The half-sine steps by a 102nd and stops short of the end.
  const std::vector<QPointF> sine = Tfunction_type::PreviewPoints(2, 0, 0, 2, 0.5);
  ASSERT_EQ(sine.size(), 101u);
  EXPECT_NEAR(sine.back().x(), 9.902, 5e-4);
  EXPECT_NEAR(sine[50].y(), std::sin(M_PI * 51.0 / 102.0), 1e-12);

  // Over a surface from 20 m to 70 m.
  const std::vector<QPointF> general = Tfunction_type::PreviewPoints(3, 20, 70, 1, 1);
  ASSERT_EQ(general.size(), 101u);
  EXPECT_NEAR(general.front().x(), 20 + 50.0 / 102, 1e-12);
  EXPECT_NEAR(general[50].y(), std::sin(M_PI * 51.0 / 102.0), 1e-12);

  // A negative nu takes the sine below zero, where a fractional power has no
  // real value: those points are 0, as in the analysis.
  const std::vector<QPointF> negative = Tfunction_type::PreviewPoints(3, 0, 10, 0.5, -0.5);
  int zeros = 0;
  for (const QPointF& p : negative) {
    EXPECT_TRUE(std::isfinite(p.y()));
    zeros += p.y() == 0.0;
  }
  EXPECT_GT(zeros, 0);
}

TEST(FunctionTypeDialog, OkWritesTheTypeAndOnlyTheGeneralFormsExponents) {
  TScriptedPrompts prompts;
  Tfunction_type d(prompts);
  // The function's values as the dialog leaves them; the other parameters are not its.
  const auto function = [](std::int32_t Type, float Mu, float Nu) {
    TCalculationParameters p;
    p.FNumSlices = 7;
    p.FFunctionType = Type;
    p.FFunctionMu = Mu;
    p.FFunctionNu = Nu;
    return p;
  };
  TCalculationParameters f = function(1, 2.0f, 0.5f);
  std::size_t shown = 0;
  AnswerModal<Tfunction_type>([&](Tfunction_type& D) {
    shown = D.SeriesPoints().size();  // drawn on showing
    D.Items[1]->click();
    D.NumericEditor1->setText("3");
    D.NumericEditor2->setText("0.25");
    QTest::mouseClick(D.xibutton1, Qt::LeftButton);
  });
  ASSERT_TRUE(d.Execute(f, 0, 0));
  EXPECT_EQ(shown, 100u);
  EXPECT_EQ(f, function(2, 2.0f, 0.5f));
  EXPECT_EQ(d.SeriesPoints().size(), 101u);

  AnswerModal<Tfunction_type>([](Tfunction_type& D) {
    D.Items[2]->click();
    D.NumericEditor1->setText("3");
    D.NumericEditor2->setText("0.25");
    QTest::mouseClick(D.xibutton1, Qt::LeftButton);
  });
  ASSERT_TRUE(d.Execute(f, 0, 0));
  EXPECT_EQ(f, function(3, 3.0f, 0.25f));

  // Closed another way: nothing written.
  AnswerModal<Tfunction_type>([](Tfunction_type& D) {
    D.Items[0]->click();
    D.reject();
  });
  EXPECT_FALSE(d.Execute(f, 0, 0));
  EXPECT_EQ(f, function(3, 3.0f, 0.25f));
}

// Each showing starts from the project's function (a project opened from a
// file brings its own), not from what the dialog showed last; a type outside
// the three shows the constant.
TEST(FunctionTypeDialog, EachShowingLoadsTheProjectsFunction) {
  const struct {
    std::int32_t Type;
    float Mu, Nu;
    int Item;
    const char* MuText;
    const char* NuText;
  } cases[] = {{3, 1.5f, 0.75f, 2, "1.50", "0.75"}, {2, 2.0f, 0.5f, 1, "2.00", "0.50"}, {9, 4.0f, 1.0f, 0, "4.00", "1.00"}};
  TScriptedPrompts prompts;
  Tfunction_type d(prompts);
  for (const auto& c : cases) {
    TCalculationParameters p;
    p.FFunctionType = c.Type;
    p.FFunctionMu = c.Mu;
    p.FFunctionNu = c.Nu;
    int item = -1;
    std::string mu, nu;
    AnswerModal<Tfunction_type>([&](Tfunction_type& D) {
      item = D.RadioGroup1->checkedId();
      mu = D.NumericEditor1->text().toStdString();
      nu = D.NumericEditor2->text().toStdString();
      // Something else shown, then closed without OK: the next showing loads again.
      D.Items[(c.Item + 1) % 3]->click();
      D.NumericEditor1->setText("7");
      D.reject();
    });
    EXPECT_FALSE(d.Execute(p, 0, 10));
    EXPECT_EQ(item, c.Item) << c.Type;
    EXPECT_EQ(mu, c.MuText) << c.Type;
    EXPECT_EQ(nu, c.NuText) << c.Type;
  }
}

TEST(FunctionTypeDialog, UpdateRedrawsWithTheTypedExponents) {
  TScriptedPrompts prompts;
  Tfunction_type d(prompts);
  d.Items[2]->setChecked(true);
  d.SetRange(0, 10);
  const double before = d.SeriesPoints()[20].y();
  d.NumericEditor1->setText("1");
  QTest::mouseClick(d.xibutton2, Qt::LeftButton);
  EXPECT_NE(d.SeriesPoints()[20].y(), before);
  EXPECT_DOUBLE_EQ(d.SeriesPoints()[20].y(), Tfunction_type::PreviewPoints(3, 0, 10, 1, 0.5)[20].y());
}

}  // namespace
}  // namespace orv::test

// "Control point coordiantes": the position shown in metres at the drawing's
// scale, the typed one taken back in drawing units on OK only, and a value
// that gives no drawing coordinate refused with the dialog left open.
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/ui/dialogs/control_point_coordinates.h"
#include "app/ui/widgets/number_edit.h"
#include "platform/system/scripted_prompts.h"
#include "tests/app/modal_answer.h"

namespace orv::test {
namespace {

TEST(ControlPointCoordinates, ShowsMetresAndTakesTheTypedPositionOnOkOnly) {
  TScriptedPrompts prompts;
  TDoublePoint p{100, 40, 0};
  {
    TForm4 d(prompts);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Control point coordiantes"));
    AnswerModal<TForm4>([](TForm4& D) {
      EXPECT_EQ(D.NumericEditor1->text(), QStringLiteral("5.000"));
      EXPECT_EQ(D.NumericEditor2->text(), QStringLiteral("2.000"));
      D.NumericEditor1->setText(QStringLiteral("6"));
      D.xibutton2->click();
    });
    EXPECT_FALSE(d.Execute(p, 50));
    EXPECT_EQ(p.x, 100);
  }
  TForm4 d(prompts);
  AnswerModal<TForm4>([](TForm4& D) {
    D.NumericEditor1->setText(QStringLiteral("10"));
    D.NumericEditor2->setText(QStringLiteral("5"));
    QTest::mouseClick(D.xibutton1, Qt::LeftButton);
  });
  ASSERT_TRUE(d.Execute(p, 50));
  EXPECT_EQ(p.x, 200);
  EXPECT_EQ(p.y, 100);
  EXPECT_TRUE(prompts.Calls().empty());
}

TEST(ControlPointCoordinates, AValueBeyondTheDrawingsRangeKeepsTheDialogOpen) {
  TScriptedPrompts prompts;
  prompts.AnswerMessage(TMsgResult::Ok);
  TDoublePoint p{100, 40, 0};
  TForm4 d(prompts);
  bool stayed = false;
  const QString huge = QString(308, QLatin1Char('9'));
  AnswerModal<TForm4>([&](TForm4& D) {
    D.NumericEditor1->setText(QStringLiteral("1"));
    D.NumericEditor2->setText(huge);
    QTest::mouseClick(D.xibutton1, Qt::LeftButton);
    stayed = D.isVisible();
    D.reject();
  });
  EXPECT_FALSE(d.Execute(p, 50));
  EXPECT_TRUE(stayed);
  EXPECT_EQ(p.x, 100);
  ASSERT_EQ(prompts.Calls().size(), 1u);
  EXPECT_TRUE(prompts.Calls()[0].Text.startsWith(QStringLiteral("Y coord.: '9999")));
}

}  // namespace
}  // namespace orv::test

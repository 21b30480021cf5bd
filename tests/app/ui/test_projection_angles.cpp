// "Projection angles": a fresh dialog shows the block line's values and OK
// hands back whole numbers; a field that is none keeps it open.
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/ui/projection_angles.h"
#include "app/ui/widgets/number_edit.h"
#include "platform/system/scripted_prompts.h"
#include "tests/app/modal_answer.h"

namespace orv::test {
namespace {

TEST(ProjectionAngles, ShowsTheValuesAndOkGivesWholeNumbersOnly) {
  TScriptedPrompts prompts;
  TProjectionAngles v{3, 100, 160, 20, 80};
  {
    TForm10 d(prompts);
    AnswerModal<TForm10>([](TForm10& D) {
      EXPECT_EQ(D.NumericEditor7->text().toStdString(), "3");
      EXPECT_EQ(D.NumericEditor2->text().toStdString(), "160");
      D.NumericEditor5->setText("75");
      QTest::mouseClick(D.Xibutton1, Qt::LeftButton);
    });
    ASSERT_TRUE(d.Execute(v));
  }
  EXPECT_EQ(v, (TProjectionAngles{3, 100, 160, 20, 75}));

  TForm10 d(prompts);
  prompts.AnswerMessage(TMsgResult::Ok);
  bool stayed = false;
  AnswerModal<TForm10>([&](TForm10& D) {
    D.NumericEditor1->setText("");
    D.NumericEditor4->setText("5");
    QTest::mouseClick(D.Xibutton1, Qt::LeftButton);
    stayed = D.isVisible();
    D.reject();
  });
  EXPECT_FALSE(d.Execute(v));
  EXPECT_TRUE(stayed);
  EXPECT_EQ(v, (TProjectionAngles{3, 100, 160, 20, 75}));
  ASSERT_EQ(prompts.Calls().size(), 1u);
  EXPECT_EQ(prompts.Calls()[0].Text.toStdString(), "'' is not a valid integer value");
}

}  // namespace
}  // namespace orv::test

// "Circle properties": the radius typed or through a listed control point.
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/ui/dialogs/circle_properties.h"
#include "app/ui/widgets/number_edit.h"
#include "tests/app/modal_answer.h"
#include "platform/system/scripted_prompts.h"

namespace orv::test {
namespace {

// One dialog object is shown twice, so the second showing also tests what it keeps between runs.
// Each AnswerModal comes before its Execute, because Execute does not return until the dialog
// closes and the lambda has to act while it is open.
TEST(CircleProperties, TheRadiusByDistanceOrByAListedControlPoint) {
  TScriptedPrompts prompts;
  TForm9 d(prompts);
  EXPECT_TRUE(d.RadioButton1->isChecked());
  EXPECT_FALSE(d.ComboBox1->isEnabled());
  EXPECT_TRUE(d.NumericEditor3->isEnabled());

  AnswerModal<TForm9>([](TForm9& D) {
    EXPECT_EQ(D.ComboBox1->count(), 3);
    EXPECT_EQ(D.ComboBox1->currentText().toStdString(), "1");
    D.NumericEditor1->setText("32");
    D.NumericEditor2->setText("-4.5");
    D.RadioButton2->setChecked(true);
    EXPECT_TRUE(D.ComboBox1->isEnabled());
    EXPECT_FALSE(D.NumericEditor3->isEnabled());
    // Index 2 of the points {1, 2, 3} is the item "3". The answer carries the item's text, not its
    // index, so a string is compared below.
    D.ComboBox1->setCurrentIndex(2);
    QTest::mouseClick(D.Xibutton1, Qt::LeftButton);
  });
  TCircleDialogAnswer a;
  ASSERT_TRUE(d.Execute({1, 2, 3}, a));
  EXPECT_EQ(a.CenterX, 32.0);
  EXPECT_EQ(a.CenterY, -4.5);
  EXPECT_FALSE(a.ByDistance);
  EXPECT_EQ(a.ControlPoint, "3");

  // The list is refilled from the drawing each time; the rest stays.
  AnswerModal<TForm9>([](TForm9& D) {
    EXPECT_EQ(D.ComboBox1->count(), 0);
    EXPECT_EQ(D.NumericEditor1->text().toStdString(), "32");
    D.RadioButton1->setChecked(true);
    D.NumericEditor3->setText("23.4094");
    QTest::mouseClick(D.Xibutton1, Qt::LeftButton);
  });
  // The answer is reused: ByDistance was false after the first OK, so finding it true shows that
  // this OK wrote it.
  ASSERT_TRUE(d.Execute({}, a));
  EXPECT_TRUE(a.ByDistance);
  EXPECT_EQ(a.Distance, 23.4094);
}

}  // namespace
}  // namespace orv::test

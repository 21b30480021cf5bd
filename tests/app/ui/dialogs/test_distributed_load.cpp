// "Insert distributed load": a new load's values, the disabled type list and
// second magnitude, the second magnitude enabled only by the user choosing
// "Triangular", and the four values taken back on OK only.
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/ui/dialogs/distributed_load.h"
#include "app/ui/widgets/number_edit.h"
#include "tests/app/modal_answer.h"
#include "platform/system/scripted_prompts.h"

namespace orv::test {
namespace {

TEST(DistributedLoad, ANewLoadIsConstantVerticalAndZero) {
  TScriptedPrompts prompts;
  TForm11 d(prompts);
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Insert distributed load"));
  EXPECT_EQ(d.RadioGroup1->title(), QStringLiteral(" Load orientation "));
  TLoadProperties v;
  AnswerModal<TForm11>([](TForm11& D) {
    EXPECT_TRUE(D.Vertical->isChecked());
    EXPECT_EQ(D.ComboBox1->currentText(), QStringLiteral("Constant"));
    EXPECT_FALSE(D.ComboBox1->isEnabled());
    EXPECT_EQ(D.NumericEditor1->text(), QStringLiteral("0.00"));
    EXPECT_EQ(D.NumericEditor2->text(), QStringLiteral("0.00"));
    EXPECT_FALSE(D.NumericEditor2->isEnabled());
    // Choosing "Triangular" (were the list enabled) enables the second magnitude.
    D.ComboBox1->setCurrentIndex(1);
    emit D.ComboBox1->activated(1);
    EXPECT_TRUE(D.NumericEditor2->isEnabled());
    D.ComboBox1->setCurrentIndex(0);
    emit D.ComboBox1->activated(0);
    EXPECT_FALSE(D.NumericEditor2->isEnabled());
    D.NumericEditor1->setText(QStringLiteral("12.5"));
    D.NormalToBoundary->setChecked(true);
    QTest::mouseClick(D.xibutton1, Qt::LeftButton);
  });
  ASSERT_TRUE(d.Execute(v));
  EXPECT_EQ(v, (TLoadProperties{12.5, 0.0, 1, 0}));
}

TEST(DistributedLoad, EditingShowsTheLoadsValuesAndCancelKeepsThem) {
  const TLoadProperties stored{7.25, 3.5, 1, 1};
  TLoadProperties v = stored;
  TScriptedPrompts prompts;
  TForm11 d(prompts);
  AnswerModal<TForm11>([](TForm11& D) {
    EXPECT_TRUE(D.NormalToBoundary->isChecked());
    EXPECT_EQ(D.ComboBox1->currentText(), QStringLiteral("Triangular"));
    EXPECT_EQ(D.NumericEditor1->text(), QStringLiteral("7.25"));
    EXPECT_EQ(D.NumericEditor2->text(), QStringLiteral("3.50"));
    // Loading does not decide the second magnitude's field.
    EXPECT_FALSE(D.NumericEditor2->isEnabled());
    D.NumericEditor1->setText(QStringLiteral("99"));
    D.xibutton2->click();
  });
  EXPECT_FALSE(d.Execute(v));
  EXPECT_EQ(v, stored);

  // A damaged file's orientation and type, shown by neither control, stay as they were.
  v = {1.0, 0.0, 5, 9};
  AnswerModal<TForm11>([](TForm11& D) {
    EXPECT_FALSE(D.Vertical->isChecked());
    EXPECT_FALSE(D.NormalToBoundary->isChecked());
    QTest::mouseClick(D.xibutton1, Qt::LeftButton);
  });
  ASSERT_TRUE(d.Execute(v));
  EXPECT_EQ(v, (TLoadProperties{1.0, 0.0, 5, 9}));
}

}  // namespace
}  // namespace orv::test

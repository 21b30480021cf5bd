// "Axes properties": it opens on the bottom title with the figure's values
// (a step the spin boxes cannot show as 1), OK hands back every field,
// Cancel none, and a title the code page cannot hold keeps it open.
#include <QApplication>
#include <QCheckBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include "app/ui/dialogs/axes_dialog.h"
#include "app/ui/widgets/number_edit.h"
#include "platform/system/scripted_prompts.h"
#include "tests/app/modal_answer.h"

namespace orv::test {
namespace {

TAxesProperties Stored() {
  TAxesProperties p;
  p.LeftAxis = false;
  p.RightAxis = true;
  p.TopAxis = true;
  p.BottomAxis = false;
  p.XTitle = "Distance (m)";
  p.YTitle = "\xD9\xF8\xEF\xF2";  // Greek letters in code page 1253
  p.FontName = "Tahoma";
  p.FontHeight = 3.5;
  p.Bold = true;
  p.XStep = 0;    // a record without its step
  p.YStep = 250;  // beyond the spin box
  return p;
}

TEST(AxesDialog, OpensOnTheBottomTitleAndOkStoresEveryField) {
  TScriptedPrompts prompts;
  TAxesProperties p = Stored();
  {
    Taxes1_dlg d(prompts);
    AnswerModal<Taxes1_dlg>([](Taxes1_dlg& D) {
      EXPECT_EQ(D.focusWidget(), D.x_label);
      EXPECT_EQ(D.NumericEditor2->minimum(), 1);
      EXPECT_EQ(D.NumericEditor2->maximum(), 100);
      EXPECT_EQ(D.NumericEditor2->value(), 1);
      EXPECT_EQ(D.NumericEditor3->value(), 100);
      EXPECT_FALSE(D.CheckBox1->isChecked());
      EXPECT_TRUE(D.CheckBox2->isChecked());
      EXPECT_EQ(D.y_label->text(), QString::fromUtf8("Ωψος"));
      EXPECT_EQ(D.fonteditor1->currentText(), QStringLiteral("Tahoma"));
      D.CheckBox4->setChecked(true);
      D.NumericEditor2->setValue(5);
      D.x_label->setText(QString::fromUtf8("Απόσταση"));
      D.NumericEditor1->setText("4.25");
      D.CheckBox6->setChecked(true);
      QTest::mouseClick(D.BitBtn1, Qt::LeftButton);
    });
    ASSERT_TRUE(d.Execute(p));
  }
  TAxesProperties want = Stored();
  want.BottomAxis = true;
  want.XStep = 5;
  want.YStep = 100;
  want.XTitle = "\xC1\xF0\xFC\xF3\xF4\xE1\xF3\xE7";
  want.FontHeight = 4.25;
  want.Italic = true;
  EXPECT_EQ(p, want);
  EXPECT_TRUE(prompts.Calls().empty());
}

TEST(AxesDialog, CancelAndAnUnwritableTitleStoreNothing) {
  TScriptedPrompts prompts;
  TAxesProperties p = Stored();
  Taxes1_dlg d(prompts);
  AnswerModal<Taxes1_dlg>([](Taxes1_dlg& D) {
    D.NumericEditor3->setValue(7);
    D.x_label->setText(QStringLiteral("x"));
    QTest::mouseClick(D.BitBtn2, Qt::LeftButton);
  });
  EXPECT_FALSE(d.Execute(p));
  EXPECT_EQ(p, Stored());

  // A title of letters neither Latin nor Greek: the message, and the dialog stays.
  prompts.AnswerMessage(TMsgResult::Ok);
  bool stayed = false;
  AnswerModal<Taxes1_dlg>([&](Taxes1_dlg& D) {
    D.y_label->setText(QString::fromUtf8("Höhe 中"));
    D.NumericEditor2->setValue(9);
    QTest::mouseClick(D.BitBtn1, Qt::LeftButton);
    stayed = D.isVisible();
    D.reject();
  });
  EXPECT_FALSE(d.Execute(p));
  EXPECT_TRUE(stayed);
  EXPECT_EQ(p, Stored());
  ASSERT_EQ(prompts.Calls().size(), 1u);
  EXPECT_TRUE(prompts.Calls()[0].Text.contains(QString::fromUtf8("中")));
}

}  // namespace
}  // namespace orv::test

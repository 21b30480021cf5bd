// "Auto search parameters" of the random circular search: each "Point
// between ..." enables only its own range, and OK hands over what was typed.
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/ui/dialogs/circular_search_dialog.h"
#include "app/ui/widgets/number_edit.h"
#include "tests/app/modal_answer.h"
#include "platform/system/scripted_prompts.h"

namespace orv::test {
namespace {

TEST(CircularSearchDialog, EachRangeChoiceEnablesOnlyItsFieldsAndOkGivesTheValues) {
  TScriptedPrompts prompts;
  TForm7 d(prompts);
  const auto enabled = [&] {
    return std::vector<bool>{d.NumericEditor3->isEnabled(), d.NumericEditor4->isEnabled(),
                             d.NumericEditor5->isEnabled(), d.NumericEditor6->isEnabled()};
  };
  EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false}));
  d.RadioButton2->setChecked(true);
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, false, false}));
  d.RadioButton4->setChecked(true);
  d.RadioButton1->setChecked(true);
  EXPECT_EQ(enabled(), (std::vector<bool>{false, false, true, true}));

  AnswerModal<TForm7>([](TForm7& D) {
    D.RadioButton2->setChecked(true);
    D.NumericEditor1->setText("250");
    D.NumericEditor3->setText("2.5");
    D.NumericEditor4->setText("12");
    D.NumericEditor6->setText("60");
    QTest::mouseClick(D.Xibutton1, Qt::LeftButton);
  });
  TCircularSearchAnswer a;
  ASSERT_TRUE(d.Execute(a));
  EXPECT_EQ(a.Count, "250");
  EXPECT_EQ(a.Slices, "15");
  EXPECT_TRUE(a.EntryBetween);
  EXPECT_EQ(a.EntryXMin, 2.5);
  EXPECT_EQ(a.EntryXMax, 12.0);
  EXPECT_TRUE(a.ExitBetween);
  EXPECT_EQ(a.ExitXMax, 60.0);

  // The values stay for the next search; Cancel gives nothing.
  AnswerModal<TForm7>([](TForm7& D) {
    EXPECT_EQ(D.NumericEditor1->text().toStdString(), "250");
    D.reject();
  });
  EXPECT_FALSE(d.Execute(a));
}

}  // namespace
}  // namespace orv::test

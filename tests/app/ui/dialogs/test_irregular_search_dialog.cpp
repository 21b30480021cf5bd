// "Auto search parameters" of the irregular search: the pictures of the
// direction of movement, the angle fields following their boxes, the values.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include "app/ui/dialogs/irregular_search_dialog.h"
#include "app/ui/widgets/number_edit.h"
#include "tests/app/modal_answer.h"
#include "platform/system/scripted_prompts.h"

namespace orv::test {
namespace {

// Runs one dialog object twice, first cancelled and then accepted, with the first argument of
// Execute choosing the direction: 1 shows Image1 and Image2, 0 shows Image3 and Image4. What is
// visible is recorded while the dialog is up and compared after Execute returns. The second run's
// OK fills the answer.
TEST(IrregularSearchDialog, PicturesFollowTheDirectionAndOkGivesTheValues) {
  TScriptedPrompts prompts;
  TForm13 d(prompts);
  const auto pictures = [](TForm13& D) {
    // isVisibleTo asks whether the picture would show whenever the dialog does, so the result does
    // not depend on the dialog being on screen.
    return std::vector<bool>{D.Image1->isVisibleTo(&D), D.Image2->isVisibleTo(&D), D.Image3->isVisibleTo(&D),
                             D.Image4->isVisibleTo(&D)};
  };
  std::vector<bool> shown;
  AnswerModal<TForm13>([&](TForm13& D) {
    shown = pictures(D);
    D.reject();
  });
  TIrregularSearchAnswer a;
  EXPECT_FALSE(d.Execute(1, a));
  EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false}));

  AnswerModal<TForm13>([&](TForm13& D) {
    shown = pictures(D);
    D.CheckBox2->setChecked(false);
    EXPECT_FALSE(D.NumericEditor4->isEnabled());
    EXPECT_FALSE(D.NumericEditor5->isEnabled());
    EXPECT_TRUE(D.NumericEditor6->isEnabled());
    D.NumericEditor1->setText("8");
    D.SpinEdit1->setValue(25);  // beyond its range: 20
    D.NumericEditor7->setText("70");
    QTest::mouseClick(D.BitBtn1, Qt::LeftButton);
  });
  ASSERT_TRUE(d.Execute(0, a));
  EXPECT_EQ(shown, (std::vector<bool>{false, false, true, true}));
  EXPECT_EQ(a.Trials, "8");
  // Not typed above: 15 is what the dialog offers by itself, as is the 45 of ExitMin.
  EXPECT_EQ(a.Slices, "15");
  EXPECT_EQ(a.Vertices, 20);
  EXPECT_TRUE(a.ConcaveOnly);
  EXPECT_FALSE(a.EntranceLimits);
  EXPECT_TRUE(a.ExitLimits);
  EXPECT_EQ(a.ExitMin, 45.0);
  EXPECT_EQ(a.ExitMax, 70.0);
}

}  // namespace
}  // namespace orv::test

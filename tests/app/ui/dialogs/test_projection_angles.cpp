// "Projection angles": a fresh dialog shows the block line's values and OK
// hands back whole numbers; a field that is none keeps it open.
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/ui/dialogs/projection_angles.h"
#include "app/ui/widgets/number_edit.h"
#include "platform/system/scripted_prompts.h"
#include "tests/app/modal_answer.h"

namespace orv::test {
namespace {

// Covers the two checks that stand between OK and the caller's values: a field must hold a whole
// number and lie within its range. The fields are filled from the struct given to Execute, and the
// steps passed to AnswerModal beforehand run while Execute waits. A refused OK shows one message
// and leaves the dialog up, so the steps end it with reject(), and the struct must come back
// unchanged.
TEST(ProjectionAngles, ShowsTheValuesAndOkGivesWholeNumbersOnly) {
  TScriptedPrompts prompts;
  TBlockLineProperties v{3, 100, 160, 20, 80};
  {
    // The block ends this dialog's life before the next one is made, so the second showing cannot
    // lean on fields left from the first.
    TForm10 d(prompts);
    AnswerModal<TForm10>([](TForm10& D) {
      EXPECT_EQ(D.NumericEditor7->text().toStdString(), "3");
      EXPECT_EQ(D.NumericEditor2->text().toStdString(), "160");
      D.NumericEditor5->setText("75");
      QTest::mouseClick(D.Xibutton1, Qt::LeftButton);
    });
    ASSERT_TRUE(d.Execute(v));
  }
  EXPECT_EQ(v, (TBlockLineProperties{3, 100, 160, 20, 75}));

  TForm10 d(prompts);
  prompts.AnswerMessage(TMsgResult::Ok);
  bool stayed = false;
  AnswerModal<TForm10>([&](TForm10& D) {
    D.NumericEditor1->setText("");
    // A valid entry beside the empty one: if OK stored fields one by one before checking them all,
    // v could change here.
    D.NumericEditor4->setText("5");
    QTest::mouseClick(D.Xibutton1, Qt::LeftButton);
    stayed = D.isVisible();
    D.reject();
  });
  EXPECT_FALSE(d.Execute(v));
  EXPECT_TRUE(stayed);
  EXPECT_EQ(v, (TBlockLineProperties{3, 100, 160, 20, 75}));
  ASSERT_EQ(prompts.Calls().size(), 1u);
  EXPECT_EQ(prompts.Calls()[0].Text.toStdString(), "'' is not a valid integer value");
}

// The block search's limits: 1 to 100,000 surfaces, angles from -360 to 360
// degrees. A value outside them names its field and keeps the dialog open.
TEST(ProjectionAngles, ValuesOutsideTheBlockSearchsLimitsNameTheirField) {
  // Field is a pointer to member, which lets each row name the field that the loop types into. 0
  // and 100001 sit one step outside 1 to 100000, and 361 one step above 360.
  const struct {
    TNumberEdit* TForm10::*Field;
    const char* Text;
    const char* Message;
  } rows[] = {
      {&TForm10::NumericEditor7, "0", "Num. of surfaces must lie between 1 and 100000."},
      {&TForm10::NumericEditor7, "100001", "Num. of surfaces must lie between 1 and 100000."},
      {&TForm10::NumericEditor1, "361", "Left minimum angle must lie between -360 and 360."},
      {&TForm10::NumericEditor5, "-400", "Right maximum angle must lie between -360 and 360."},
  };
  for (const auto& r : rows) {
    TScriptedPrompts prompts;
    prompts.AnswerMessage(TMsgResult::Ok);
    TBlockLineProperties v;
    TForm10 d(prompts);
    bool stayed = false;
    AnswerModal<TForm10>([&](TForm10& D) {
      (D.*r.Field)->setText(QString::fromLatin1(r.Text));
      QTest::mouseClick(D.Xibutton1, Qt::LeftButton);
      stayed = D.isVisible();
      D.reject();
    });
    EXPECT_FALSE(d.Execute(v)) << r.Message;
    EXPECT_TRUE(stayed) << r.Message;
    // v started with its defaults, so equality with a new struct shows that nothing was taken.
    EXPECT_EQ(v, TBlockLineProperties{}) << r.Message;
    ASSERT_EQ(prompts.Calls().size(), 1u) << r.Message;
    EXPECT_EQ(prompts.Calls()[0].Text.toStdString(), r.Message);
  }
  // The limits themselves are taken.
  TScriptedPrompts prompts;
  TBlockLineProperties v;
  TForm10 d(prompts);
  AnswerModal<TForm10>([](TForm10& D) {
    D.NumericEditor7->setText(QStringLiteral("100000"));
    D.NumericEditor1->setText(QStringLiteral("-360"));
    D.NumericEditor2->setText(QStringLiteral("360"));
    QTest::mouseClick(D.Xibutton1, Qt::LeftButton);
  });
  ASSERT_TRUE(d.Execute(v));
  // The 15 and 85 were not typed; they are defaults of the struct and pass through OK beside the
  // three limits.
  EXPECT_EQ(v, (TBlockLineProperties{100000, -360, 360, 15, 85}));
}

}  // namespace
}  // namespace orv::test

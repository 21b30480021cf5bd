// "Grid properties": a new grid's values, a grid's own values when edited,
// and an interval count that is no whole number or lies outside 0 to 100,000
// refused with a message naming its field, nothing taken.
#include <QCheckBox>
#include <QFontComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "app/ui/dialogs/grid_properties.h"
#include "app/ui/widgets/number_edit.h"
#include "platform/system/scripted_prompts.h"
#include "tests/app/modal_answer.h"

namespace orv::test {
namespace {

// Checks what the dialog shows and what it hands back by driving it from inside its own modal run.
// Each test gives its answering steps to AnswerModal first and then calls Execute, which shows the
// values of the struct passed in. On an accepted OK it returns true and the struct holds the new
// values. After Cancel or a refused OK it returns false and the struct must equal what went in.
// The scripted prompts record the messages so that their number and text can be checked.
TEST(GridProperties, ANewGridsValuesAndAnEditedOnesTakenOnOk) {
  TScriptedPrompts prompts;
  Taxes_dlg d(prompts);
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Grid properties"));
  TGridProperties v;
  AnswerModal<Taxes_dlg>([](Taxes_dlg& D) {
    EXPECT_EQ(D.NumericEditor1->text(), QStringLiteral("20"));
    EXPECT_EQ(D.NumericEditor2->text(), QStringLiteral("20"));
    EXPECT_TRUE(D.dxCheckBox1->isChecked());
    EXPECT_EQ(D.fonteditor1->currentText(), QStringLiteral("Tahoma"));
    EXPECT_EQ(D.NumericEditor3->text(), QStringLiteral("3.00"));
    D.NumericEditor2->setText(QStringLiteral("10"));
    D.dxCheckBox1->setChecked(false);
    D.fonteditor1->setEditText(QStringLiteral("Courier New"));
    D.NumericEditor3->setText(QStringLiteral("2.5"));
    QTest::mouseClick(D.xibutton1, Qt::LeftButton);
  });
  ASSERT_TRUE(d.Execute(v));
  // The 20 was never typed: it is the X count the dialog opened with, next to four changed values.
  EXPECT_EQ(v, (TGridProperties{20, 10, false, "Courier New", 2.5}));

  TGridProperties stored{0, 7, true, "No Such Font", 4.0};
  v = stored;
  Taxes_dlg e(prompts);
  AnswerModal<Taxes_dlg>([](Taxes_dlg& D) {
    EXPECT_EQ(D.NumericEditor1->text(), QStringLiteral("0"));
    EXPECT_EQ(D.NumericEditor2->text(), QStringLiteral("7"));
    EXPECT_EQ(D.fonteditor1->currentText(), QStringLiteral("No Such Font"));
    // Typed so that a write on Cancel would show: the X count would come back as 3 instead of 0.
    D.NumericEditor1->setText(QStringLiteral("3"));
    D.xibutton2->click();
  });
  EXPECT_FALSE(e.Execute(v));
  EXPECT_EQ(v, stored);
  EXPECT_TRUE(prompts.Calls().empty());
}

TEST(GridProperties, ABadIntervalCountNamesItsFieldAndKeepsTheDialogOpen) {
  // Text that is no integer is quoted in the message, while an integer out of range gets the
  // limits instead. 99999999999 does not fit 32 bits and gets the first kind, 100001 the second.
  const struct {
    const char* X;
    const char* Y;
    const char* Message;
  } rows[] = {
      {"", "5", "Number of intervals in X direction: '' is not a valid integer value"},
      {"4", "2.5", "Number of intervals in Y direction: '2.5' is not a valid integer value"},
      {"100001", "5", "Number of intervals in X direction must lie between 0 and 100000."},
      {"5", "-1", "Number of intervals in Y direction must lie between 0 and 100000."},
      {"99999999999", "5", "Number of intervals in X direction: '99999999999' is not a valid integer value"},
  };
  for (const auto& r : rows) {
    TScriptedPrompts prompts;
    prompts.AnswerMessage(TMsgResult::Ok);
    Taxes_dlg d(prompts);
    TGridProperties v{1, 1, true, "Tahoma", 3.0};
    bool stayed = false;
    AnswerModal<Taxes_dlg>([&](Taxes_dlg& D) {
      D.NumericEditor1->setText(QString::fromLatin1(r.X));
      D.NumericEditor2->setText(QString::fromLatin1(r.Y));
      D.dxCheckBox1->setChecked(false);
      QTest::mouseClick(D.xibutton1, Qt::LeftButton);
      // Read before reject(), which hides the dialog and would make this false in any case.
      stayed = D.isVisible();
      // The refused OK leaves the modal run going, so something has to end it for Execute to
      // return.
      D.reject();
    });
    EXPECT_FALSE(d.Execute(v)) << r.Message;
    EXPECT_TRUE(stayed) << r.Message;
    EXPECT_EQ(v, (TGridProperties{1, 1, true, "Tahoma", 3.0})) << r.Message;
    ASSERT_EQ(prompts.Calls().size(), 1u) << r.Message;
    EXPECT_EQ(prompts.Calls()[0].Text.toStdString(), r.Message);
    EXPECT_EQ(prompts.Calls()[0].Icon, TMsgIcon::Error);
  }
}

}  // namespace
}  // namespace orv::test

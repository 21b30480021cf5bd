// The number and memo prompt dialogs, driven by keys as a user would.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "gui_app.h"
#include "platform/system/input_dialogs.h"
#include "platform/system/qt_prompts.h"
#include "platform/system/prompts.h"

namespace orv {
namespace {

// Runs Step once the modal dialog that Run shows is up.
template <class R>
R WhileShown(const std::function<void()>& Step, const std::function<R()>& Run) {
  QTimer::singleShot(0, Step);
  return Run();
}

TEST(InputDialogs, TheNumberEditKeepsOnlyWhatItsModeCanHold) {
  test::EnsureGuiApp();
  const struct {
    bool Float;
    const char* Typed;
    const char* Shown;
  } cases[] = {
      {false, "12a.5", "125"}, {false, "3,5 -1", "35-1"}, {true, "3..75", "3.75"},
      {true, "1,2.5", "1,25"}, {true, "-0.5e3", "-0.53"},
  };
  for (const auto& c : cases) {
    TfrmInput dialog;
    dialog.Prepare(c.Float, "Grid", "Step:", "");
    QTest::keyClicks(dialog.Edit1(), c.Typed);
    EXPECT_EQ(dialog.Edit1()->text(), c.Shown) << c.Typed;
  }
}

// The number dialog the Qt prompts show; null when none is up.
TfrmInput* ShownNumberDialog() { return dynamic_cast<TfrmInput*>(QApplication::activeModalWidget()); }

// Closes whatever modal dialog is up, so that a failed check cannot leave the test waiting.
void CloseShownDialog() {
  if (QWidget* d = QApplication::activeModalWidget()) d->close();
}

// Through the Qt prompts, as the program asks for numbers.
TEST(InputDialogs, EnterConfirmsATextAndEscOrABlankTextCancel) {
  test::EnsureGuiApp();
  TQtUserPrompts qt;
  double v = 2.5;
  QString shown, title, prompt, tip;
  bool ok = WhileShown<bool>(
      [&] {
        TfrmInput* dialog = ShownNumberDialog();
        if (!dialog) return CloseShownDialog();
        shown = dialog->Edit1()->text();
        title = dialog->windowTitle();
        prompt = dialog->lbPrompt()->text();
        tip = dialog->Edit1()->toolTip();
        QTest::keyClick(dialog->Edit1(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dialog->Edit1(), "3..75");
        QTest::keyClick(dialog->Edit1(), Qt::Key_Return);
      },
      [&] { return InputFloat(qt, "Grid", "Grid step:", v); });
  EXPECT_EQ(shown, "2.500");
  EXPECT_TRUE(ok);
  EXPECT_EQ(v, 3.75);
  EXPECT_EQ(title, "Grid");
  EXPECT_EQ(prompt, "Grid step:");
  EXPECT_EQ(tip, "Grid step:");

  // Each step answers the integer prompt's dialog.
  const std::function<void(TfrmInput&)> blank = [](TfrmInput& d) {
    d.Edit1()->setText("   ");
    QTest::keyClick(d.Edit1(), Qt::Key_Return);
  };
  const std::function<void(TfrmInput&)> escape = [](TfrmInput& d) { QTest::keyClick(d.Edit1(), Qt::Key_Escape); };
  const std::function<void(TfrmInput&)> cancel = [](TfrmInput& d) { d.BitBtn2()->click(); };
  const std::function<void(TfrmInput&)> loneMinus = [](TfrmInput& d) {
    d.Edit1()->setText("-");
    d.BitBtn1()->click();
  };
  const auto askInteger = [&](const std::function<void(TfrmInput&)>& Step, std::int32_t& n) {
    return WhileShown<bool>(
        [&] {
          TfrmInput* dialog = ShownNumberDialog();
          if (!dialog) return CloseShownDialog();
          Step(*dialog);
        },
        [&] { return InputInteger(qt, "Copies", "Number:", n); });
  };
  std::int32_t n = 7;
  EXPECT_FALSE(askInteger(blank, n));
  EXPECT_EQ(n, 7);
  EXPECT_FALSE(askInteger(escape, n));
  EXPECT_FALSE(askInteger(cancel, n));
  EXPECT_EQ(n, 7);
  // A lone "-" is confirmed and reads as 0.
  EXPECT_TRUE(askInteger(loneMinus, n));
  EXPECT_EQ(n, 0);
}

TEST(InputDialogs, TheMemoEndsEachLineWithCarriageReturnAndLineFeed) {
  test::EnsureGuiApp();
  TfrmMemo memo;
  QString text = "old";
  bool ok = WhileShown<bool>(
      [&] {
        memo.Memo1()->clear();
        QTest::keyClicks(memo.Memo1(), "a");
        QTest::keyClick(memo.Memo1(), Qt::Key_Return);
        QTest::keyClicks(memo.Memo1(), "b");
        memo.Button1()->click();
      },
      [&] { return memo.Execute("Text", "Lines:", text); });
  EXPECT_TRUE(ok);
  EXPECT_EQ(text, "a\r\nb\r\n");
  // Shown again, the text reads back the same; Cancel leaves it.
  ok = WhileShown<bool>(
      [&] {
        EXPECT_EQ(memo.Memo1()->toPlainText(), "a\nb\n");
        memo.Button2()->click();
      },
      [&] { return memo.Execute("Text", "Lines:", text); });
  EXPECT_FALSE(ok);
  EXPECT_EQ(text, "a\r\nb\r\n");
}

// The Qt prompts show these dialogs for the number and memo prompts.
TEST(InputDialogs, TheQtPromptsAskNumbersAndMemosWithThem) {
  test::EnsureGuiApp();
  TQtUserPrompts qt;
  QString seen;
  double v = 1.0;
  const bool ok = WhileShown<bool>(
      [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        seen = d->objectName();
        auto* edit = d->findChild<TNumberKeyEdit*>("Edit1");
        ASSERT_NE(edit, nullptr);
        edit->setText("4.25");
        QTest::keyClick(edit, Qt::Key_Return);
      },
      [&] { return InputFloat(qt, "Offset", "Distance:", v); });
  EXPECT_EQ(seen, "frmInput");
  EXPECT_TRUE(ok);
  EXPECT_EQ(v, 4.25);

  QString memo = "x";
  WhileShown<bool>(
      [&] {
        QWidget* d = QApplication::activeModalWidget();
        seen = d ? d->objectName() : QString();
        if (d) d->findChild<QPushButton*>("Button2")->click();
      },
      [&] { return InputMemo(qt, "Text", "Lines:", memo); });
  EXPECT_EQ(seen, "frmMemo");
}

// The font dialog hands back the font it was loaded with, a colour or a
// character set outside its lists included, and what the user changes.
TEST(InputDialogs, TheFontDialogKeepsAndReturnsEveryPartOfTheFont) {
  test::EnsureGuiApp();
  TFontChoiceDialog dialog;
  TFontChoice custom;
  custom.Name = "No Such Font";
  custom.Size = 14;
  custom.Italic = true;
  custom.StrikeOut = true;
  custom.Charset = 204;
  custom.Color = 0x123456;
  dialog.Load(custom);
  EXPECT_EQ(dialog.Font(), custom);

  TFontChoice font;
  const bool ok = WhileShown<bool>(
      [&] {
        dialog.Bold->setChecked(true);
        dialog.FontSize->setValue(9);
        dialog.Script->setCurrentIndex(dialog.Script->findText("Greek"));
        dialog.Color->setCurrentIndex(dialog.Color->findText("Red"));
        dialog.Ok->click();
      },
      [&] { return dialog.Execute(font); });
  ASSERT_TRUE(ok);
  EXPECT_EQ(font.Name, "Tahoma");
  EXPECT_EQ(font.Size, 9);
  EXPECT_TRUE(font.Bold);
  EXPECT_EQ(font.Charset, 161);
  EXPECT_EQ(font.Color, 0x0000FF);
  TFontChoice kept = font;
  EXPECT_FALSE(WhileShown<bool>([&] { dialog.Cancel->click(); }, [&] { return dialog.Execute(kept); }));
  EXPECT_EQ(kept, font);
}

}  // namespace
}  // namespace orv

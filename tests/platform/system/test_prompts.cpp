#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/system/prompts.h"
#include "platform/system/scripted_prompts.h"

namespace orv {
namespace {

TEST(Prompts, FloatPromptShowsThreeDecimalsAndAcceptsEitherSeparator) {
  struct Case {
    const char* typed;
    double expected;  // the value after OK
  };
  const Case cases[] = {
      {"12,5", 12.5}, {"12.5", 12.5}, {" -3.25 ", -3.25}, {"1e3", 1000.0}, {"+4", 4.0},
      {"abc", 2.5},   {"", 2.5},      {"1.2.3", 2.5},     {"nan", 2.5},    {"inf", 2.5}, {"1e400", 2.5},
  };
  for (const auto& c : cases) {
    TScriptedPrompts fake;
    fake.AnswerText(c.typed);
    double v = 2.5;
    EXPECT_TRUE(InputFloat(fake, "Offset", "Distance:", v)) << c.typed;
    EXPECT_EQ(v, c.expected) << c.typed;
    ASSERT_EQ(fake.Calls().size(), 1u);
    const TPromptCall& call = fake.Calls()[0];
    EXPECT_EQ(call.InputKind, TInputKind::Float);
    EXPECT_EQ(call.Caption, "Offset");
    EXPECT_EQ(call.Text, "Distance:");
    EXPECT_EQ(call.Initial, "2.500");
  }
}

TEST(Prompts, IntegerPromptTakesTheTypedIntegerOrZero) {
  struct Case {
    const char* typed;
    std::int32_t expected;
  };
  const Case cases[] = {{"42", 42}, {" -7", -7}, {"x", 0}, {"", 0}, {"12.7", 0}, {"99999999999", 0}};
  for (const auto& c : cases) {
    TScriptedPrompts fake;
    fake.AnswerText(c.typed);
    std::int32_t v = 5;
    EXPECT_TRUE(InputInteger(fake, "Copies", "Number:", v));
    EXPECT_EQ(v, c.expected) << c.typed;
    EXPECT_EQ(fake.Calls()[0].Initial, "5");
  }
}

TEST(Prompts, CancelLeavesTheValueAlone) {
  TScriptedPrompts fake;
  fake.AnswerCancel();
  fake.AnswerCancel();
  double d = 1.0;
  QString memo = "old\ntext";
  EXPECT_FALSE(InputFloat(fake, "c", "p", d));
  EXPECT_FALSE(InputMemo(fake, "c", "p", memo));
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(memo, "old\ntext");
  // With nothing scripted the prompt is refused and counted.
  std::int32_t i = 3;
  EXPECT_FALSE(InputInteger(fake, "c", "p", i));
  EXPECT_EQ(fake.UnansweredCount(), 1);
}

TEST(Prompts, MessagesAndFilesAreRecordedAndAnswered) {
  TScriptedPrompts fake;
  TScopedUserPrompts scope(fake);
  fake.AnswerMessage(TMsgResult::Yes);
  fake.AnswerFile("/tmp/a.orv");
  EXPECT_EQ(UserPrompts().Message("Message", "Save changes?", TMsgButtons::YesNoCancel, TMsgIcon::Question),
            TMsgResult::Yes);
  QString file = "/home";
  EXPECT_TRUE(UserPrompts().OpenFileName("Open", "Orvale files|*.orv", file));
  EXPECT_EQ(file, "/tmp/a.orv");
  // Unscripted: an Ok box is simply acknowledged, a question refused.
  EXPECT_EQ(UserPrompts().Message("Error", "No surface", TMsgButtons::Ok, TMsgIcon::Error), TMsgResult::Ok);
  EXPECT_EQ(UserPrompts().Message("Q", "?", TMsgButtons::YesNo, TMsgIcon::Question), TMsgResult::No);
  ASSERT_EQ(fake.Calls().size(), 4u);
  EXPECT_EQ(fake.Calls()[0].Text, "Save changes?");
  EXPECT_EQ(fake.Calls()[1].Kind, TPromptKind::OpenFile);
  EXPECT_EQ(fake.Calls()[1].Filter, "Orvale files|*.orv");
  EXPECT_EQ(fake.Calls()[1].Initial, "/home");
  EXPECT_EQ(fake.Calls()[2].Caption, "Error");
  EXPECT_EQ(fake.UnansweredCount(), 2);

  // The global prompts route the CAD prompt functions too.
  fake.AnswerText("0,75");
  double v = 0;
  EXPECT_TRUE(InputFloat("Scale", "Factor:", v));
  EXPECT_EQ(v, 0.75);
}

// With no prompts installed nothing waits for a window: an Ok box is
// acknowledged, a question refused, and nothing is typed, chosen or opened,
// so the values asked for stay as they were. Installing prompts and removing
// them again returns to these.
TEST(Prompts, WithNoneInstalledNothingIsAskedOfAWindow) {
  ASSERT_EQ(SetUserPrompts(nullptr), nullptr);
  IUserPrompts& headless = UserPrompts();
  const struct {
    TMsgButtons buttons;
    TMsgResult answer;
  } boxes[] = {{TMsgButtons::Ok, TMsgResult::Ok},
               {TMsgButtons::OkCancel, TMsgResult::Cancel},
               {TMsgButtons::YesNo, TMsgResult::No},
               {TMsgButtons::YesNoCancel, TMsgResult::Cancel}};
  for (const auto& b : boxes)
    EXPECT_EQ(headless.Message("Confirm", "Replace the file?", b.buttons, TMsgIcon::Question), b.answer);
  double value = 2.5;
  EXPECT_FALSE(InputFloat("Offset", "Distance:", value));
  EXPECT_EQ(value, 2.5);
  QString file = QStringLiteral("/tmp/a.orv");
  EXPECT_FALSE(headless.OpenFileName("Open", "Orvale files|*.orv", file));
  EXPECT_FALSE(headless.SaveFileName("Save", "Orvale files|*.orv", "orv", file));
  EXPECT_EQ(file, QStringLiteral("/tmp/a.orv"));
  TColor colour = clRed;
  EXPECT_FALSE(headless.ChooseColor(colour));
  EXPECT_FALSE(headless.OpenExternal(QUrl::fromLocalFile(file)));

  TScriptedPrompts fake;
  {
    TScopedUserPrompts scope(fake);
    EXPECT_EQ(&UserPrompts(), &fake);
  }
  EXPECT_EQ(&UserPrompts(), &headless);
}

// Files and addresses handed to the desktop are recorded in order; they ask
// nothing, and the answer is what the test says the desktop did.
TEST(Prompts, OpenedFilesAndAddressesAreRecordedWithoutAQuestion) {
  TScriptedPrompts fake;
  const QUrl report = QUrl::fromLocalFile(QStringLiteral("/tmp/r \u00e9/slo1.doc"));
  const QUrl site(QStringLiteral("https://www.qt.io/"));
  EXPECT_TRUE(fake.OpenExternal(report));
  fake.OpenExternalResult = false;
  EXPECT_FALSE(fake.OpenExternal(site));
  EXPECT_EQ(fake.Opened(), (std::vector<QUrl>{report, site}));
  ASSERT_EQ(fake.Calls().size(), 2u);
  EXPECT_EQ(fake.Calls()[0].Kind, TPromptKind::OpenExternal);
  EXPECT_EQ(fake.UnansweredCount(), 0);
}

// The desktop's opener took the file only when it ends well: an opener that
// fails (no application for the file) or is missing is told apart from one
// that starts. `true` and `false` stand for the opener.
TEST(Prompts, TheDesktopOpenerTookTheFileOnlyWhenItEndsWell) {
  const struct {
    const char* Program;
    bool Taken;
  } cases[] = {{"true", true}, {"false", false}, {"/nonexistent/orvale-opener", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Program);
    EXPECT_EQ(RunDesktopOpener(QString::fromLatin1(c.Program), QStringLiteral("/tmp/slo1.doc"), 30000), c.Taken);
  }
}

// The scripted save dialog gives a name without an extension the default one,
// as the real one does; the drawing open dialog is told apart from the plain one.
TEST(Prompts, SaveDialogsAddTheDefaultExtension) {
  TScriptedPrompts fake;
  const struct {
    const char* Answer;
    const char* Ext;
    const char* Chosen;
  } cases[] = {{"/tmp/slope", "orv", "/tmp/slope.orv"},
               {"/tmp/slope.v2.orv", "orv", "/tmp/slope.v2.orv"},
               {"/tmp/a.b", "orv", "/tmp/a.b"},
               {"/tmp/plain", "", "/tmp/plain"}};
  for (const auto& c : cases) {
    fake.AnswerFile(c.Answer);
    QString file;
    EXPECT_TRUE(fake.SaveFileName("Save", "Orvale files|*.orv", c.Ext, file));
    EXPECT_EQ(file, c.Chosen);
    EXPECT_EQ(fake.Calls().back().DefaultExt, c.Ext);
  }
  fake.AnswerFile("/tmp/a.orv");
  QString file;
  EXPECT_TRUE(fake.OpenDrawingFileName("Open", "Orvale files|*.orv", file));
  EXPECT_EQ(fake.Calls().back().Kind, TPromptKind::OpenDrawingFile);
}

// The font dialog is recorded with the font it opened with; an answer gives
// the whole font, Cancel leaves it as it was.
TEST(Prompts, FontChoicesAreRecordedAndAnswered) {
  TScriptedPrompts fake;
  TFontChoice chosen;
  chosen.Name = "Arial";
  chosen.Size = 12;
  chosen.Bold = true;
  chosen.Charset = 161;
  chosen.Color = 0x0000FF;
  fake.AnswerFont(chosen);
  fake.AnswerCancel();
  TFontChoice font;
  font.Size = 4;
  EXPECT_TRUE(fake.ChooseFont(font));
  EXPECT_EQ(font, chosen);
  EXPECT_EQ(fake.Calls().back().Kind, TPromptKind::Font);
  EXPECT_EQ(fake.Calls().back().Font.Size, 4);
  EXPECT_FALSE(fake.ChooseFont(font));
  EXPECT_EQ(font, chosen);
  EXPECT_EQ(fake.UnansweredCount(), 0);
  EXPECT_FALSE(fake.ChooseFont(font));
  EXPECT_EQ(fake.UnansweredCount(), 1);
}

TEST(Prompts, FileFilterConversion) {
  EXPECT_EQ(QtFileFilter("Orvale files|*.orv"), "Orvale files (*.orv)");
  EXPECT_EQ(QtFileFilter("Pictures|*.bmp;*.jpg|All|*.*"), "Pictures (*.bmp *.jpg);;All (*.*)");
  EXPECT_EQ(QtFileFilter(""), "");
}

TEST(Prompts, FormatIsLocaleFree) {
  EXPECT_EQ(FormatPromptFloat(2.0 / 3.0), "0.667");
  EXPECT_EQ(FormatPromptFloat(-1234.5), "-1234.500");
}

// The float prompt shows its value in the program's fixed format: three
// decimals, halves rounded away from zero on the value's decimal digits.
TEST(Prompts, FloatPromptShowsTheFixedFormat) {
  struct Case {
    double value;
    const char* shown;
  };
  const Case cases[] = {
      {2.5, "2.500"},     {0.0625, "0.063"}, {1.0625, "1.063"}, {-0.0625, "-0.063"},
      {0.1875, "0.188"},  {12.0, "12.000"},  {0.0, "0.000"},    {2.0 / 3.0, "0.667"},
  };
  for (const auto& c : cases) {
    TScriptedPrompts fake;
    fake.AnswerCancel();
    double v = c.value;
    EXPECT_FALSE(InputFloat(fake, "Grid", "Step:", v));
    EXPECT_EQ(v, c.value);
    ASSERT_EQ(fake.Calls().size(), 1u);
    EXPECT_EQ(fake.Calls()[0].Initial.toStdString(), c.shown) << c.value;
  }
}

// What is shown reads back as the value shown.
TEST(Prompts, ShownFloatReadsBack) {
  for (double value : {0.0625, -3.25, 1e20, 123456.789}) {
    TScriptedPrompts fake;
    double v = value;
    fake.AnswerCancel();
    InputFloat(fake, "c", "p", v);
    const QString shown = fake.Calls()[0].Initial;
    double back = -1.0;
    ASSERT_TRUE(ParsePromptFloat(shown, back)) << shown.toStdString();
    EXPECT_NEAR(back, value, 0.0005 + std::abs(value) * 1e-15) << shown.toStdString();
  }
}

TEST(Prompts, IntegerAndMemoPrompts) {
  TScriptedPrompts fake;
  fake.AnswerText("-12");
  fake.AnswerText("line 1\r\nline 2\r\n");
  std::int32_t i = -4;
  QString memo = "before";
  EXPECT_TRUE(InputInteger(fake, "Copies", "Number:", i));
  EXPECT_EQ(i, -12);
  EXPECT_TRUE(InputMemo(fake, "Note", "Text:", memo));
  EXPECT_EQ(memo, "line 1\r\nline 2\r\n");
  ASSERT_EQ(fake.Calls().size(), 2u);
  EXPECT_EQ(fake.Calls()[0].Initial, "-4");
  EXPECT_EQ(fake.Calls()[0].InputKind, TInputKind::Integer);
  EXPECT_EQ(fake.Calls()[1].Initial, "before");
  EXPECT_EQ(fake.Calls()[1].InputKind, TInputKind::Memo);
  EXPECT_EQ(fake.Calls()[1].Caption, "Note");
  EXPECT_EQ(fake.Calls()[1].Text, "Text:");
}

}  // namespace
}  // namespace orv

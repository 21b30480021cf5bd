// The rich-text editor dialog, driven directly or through its modal run with
// the dialog closed from a single-shot timer; prompts are scripted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QTimer>
#include <functional>

#include "cad/editor/rich_edit_form.h"
#include "cad/rtf/rtf.h"
#include "platform/system/scripted_prompts.h"

namespace orv {
namespace {

// Drives the rich-text dialog and checks what its actions leave in the document and in the RTF it
// saves. Fixture tests load text, select a range, trigger an action and read formats back from the
// QTextDocument behind RichEdit1. Prompts and Form are shared within a test: an answer is queued
// in Prompts before the action that asks for it. The RichTextEditorRun tests go through
// RunRichTextEditor, which blocks while the dialog is up, so RunWith has a timer edit and close
// the form from inside that run. They then check the returned flag and the RTF string passed by
// reference.
class RichEditForm : public ::testing::Test {
 protected:
  // Stands before Form because members are built in order and destroyed in reverse. Form is handed
  // a reference to it, which stays valid through Form's destructor only this way round.
  TScriptedPrompts Prompts;
  TfrmRichEdit Form{Prompts};
  QTextDocument& Doc() { return *Form.RichEdit1->document(); }
  // Selects [from, to) of the text.
  void Select(int from, int to) {
    QTextCursor c(&Doc());
    // The first call moves the anchor along with the position; the second leaves the anchor behind
    // at from, and the cursor itself ends at to.
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    Form.RichEdit1->setTextCursor(c);
  }
  // characterCount includes the closing paragraph separator, which no cursor can be placed after:
  // "abcdef" counts 7 and the selection runs from 0 to 6.
  void SelectAll() { Select(0, Doc().characterCount() - 1); }
  QTextCharFormat FormatAt(int pos) {
    QTextCursor c(&Doc());
    // A cursor reports the format of the character before it, hence the step past pos. For pos 2
    // of "abcdef" the cursor stands at 3 and answers for the c.
    c.setPosition(pos + 1);
    return c.charFormat();
  }
};

TEST_F(RichEditForm, StyleButtonsGoByTheWholeSelection) {
  struct Row {
    const char* Name;
    QAction* Button;
    std::function<void(QTextCharFormat&)> SetOnPart;
    std::function<bool(const QTextCharFormat&)> Has;
  } rows[] = {
      {"bold", Form.ToolButton1, [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); },
       [](const QTextCharFormat& f) { return f.fontWeight() == QFont::Bold; }},
      {"italic", Form.ToolButton2, [](QTextCharFormat& f) { f.setFontItalic(true); },
       [](const QTextCharFormat& f) { return f.fontItalic(); }},
      {"underline", Form.ToolButton3, [](QTextCharFormat& f) { f.setFontUnderline(true); },
       [](const QTextCharFormat& f) { return f.fontUnderline(); }},
  };
  for (const Row& row : rows) {
    // Loaded afresh for each row so that formats set for the previous button cannot make this one
    // pass.
    Form.LoadRtf("abcdef");
    Select(2, 4);
    QTextCharFormat part;
    row.SetOnPart(part);
    Form.RichEdit1->mergeCurrentCharFormat(part);
    SelectAll();
    row.Button->trigger();  // partly set: the whole selection gets it
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(row.Has(FormatAt(i))) << row.Name << " at " << i;
    row.Button->trigger();  // wholly set: the whole selection loses it
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(row.Has(FormatAt(i))) << row.Name << " at " << i;
  }
}

TEST_F(RichEditForm, ColourComesFromTheColourPrompt) {
  Form.LoadRtf("red text");
  Select(0, 3);
  Prompts.AnswerColor(clRed);
  Form.ToolButton5->trigger();
  ASSERT_EQ(Prompts.Calls().size(), 1u);
  EXPECT_EQ(Prompts.Calls()[0].Kind, TPromptKind::Color);
  EXPECT_EQ(FormatAt(1).foreground().color(), QColor(255, 0, 0));
  EXPECT_NE(FormatAt(5).foreground().color(), QColor(255, 0, 0));
  Prompts.AnswerCancel();
  Select(0, 3);
  Form.ToolButton5->trigger();
  EXPECT_EQ(FormatAt(1).foreground().color(), QColor(255, 0, 0)) << "a cancelled dialog changes nothing";
}

TEST_F(RichEditForm, PositionAlignmentAndNumberingButtons) {
  auto vpos = [this] { return FormatAt(1).verticalAlignment(); };
  auto align = [this] { return Doc().begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask; };
  auto style = [this] {
    // A paragraph outside any list has a null textList, reported as undefined so that the "no
    // numbering" row can compare it like the others.
    const QTextList* l = Doc().begin().textList();
    return l ? l->format().style() : QTextListFormat::ListStyleUndefined;
  };
  struct Row {
    const char* Name;
    QAction* Button;
    std::function<bool()> Holds;
  } rows[] = {
      {"superscript", Form.ToolButton16, [&] { return vpos() == QTextCharFormat::AlignSuperScript; }},
      {"subscript", Form.ToolButton15, [&] { return vpos() == QTextCharFormat::AlignSubScript; }},
      {"normal", Form.ToolButton14, [&] { return vpos() == QTextCharFormat::AlignNormal; }},
      {"centre", Form.ToolButton8, [&] { return align() == Qt::AlignHCenter; }},
      {"right", Form.ToolButton9, [&] { return align() == Qt::AlignRight; }},
      {"justify", Form.ToolButton6, [&] { return align() == Qt::AlignJustify; }},
      {"left", Form.ToolButton7, [&] { return align() == Qt::AlignLeft; }},
      {"bullets", Form.ToolButton12, [&] { return style() == QTextListFormat::ListDisc; }},
      {"numbers", Form.ToolButton18, [&] { return style() == QTextListFormat::ListDecimal; }},
      {"menu lower case", Form.LowerCase1, [&] { return style() == QTextListFormat::ListLowerAlpha; }},
      {"menu upper case", Form.UpperCase1, [&] { return style() == QTextListFormat::ListUpperAlpha; }},
      {"menu bullets", Form.Bullets1, [&] { return style() == QTextListFormat::ListDisc; }},
      {"no numbering", Form.ToolButton19, [&] { return style() == QTextListFormat::ListStyleUndefined; }},
  };
  Form.LoadRtf("one\ntwo");
  // The rows run on one document and lean on their order: normal comes after subscript, left after
  // justify and no numbering after the list rows, so each of these has something to undo. Moved to
  // the front, they would pass on freshly loaded text without doing anything.
  for (const Row& row : rows) {
    SelectAll();
    row.Button->trigger();
    EXPECT_TRUE(row.Holds()) << row.Name;
  }
  // Both paragraphs were numbered together and are plain again.
  SelectAll();
  Form.Bumbers1->trigger();
  ASSERT_NE(Doc().begin().textList(), nullptr);
  EXPECT_EQ(Doc().begin().textList()->count(), 2);
  Form.None1->trigger();
  EXPECT_EQ(Doc().lastBlock().textList(), nullptr);
}

TEST_F(RichEditForm, FontControlsFollowTheSelection) {
  // \fs counts half points, so \fs20 and \fs30 come out as 10 and 15. The second font is the combo
  // box's own first entry, which makes the test independent of the fonts installed.
  Form.LoadRtf("{\\rtf1{\\fonttbl{\\f0 NoSuchFontAnywhere;}{\\f1 " + Form.ComboBox1->itemText(0).toStdString() +
               ";}}\\f0\\fs20 ab\\f1\\fs30 cd}");
  Select(0, 1);
  EXPECT_EQ(Form.ComboBox1->currentIndex(), -1) << "a font not installed has no entry";
  EXPECT_EQ(Form.SpinEdit1->value(), 10);
  Select(2, 3);
  EXPECT_EQ(Form.ComboBox1->currentIndex(), 0);
  EXPECT_EQ(Form.SpinEdit1->value(), 15);
  EXPECT_FALSE(Doc().isModified()) << "setting the controls from the selection writes nothing back";
  EXPECT_FALSE(Form.Updating());

  // The controls write the selection's font.
  Select(0, 2);
  Form.SpinEdit1->setValue(24);
  EXPECT_EQ(FormatAt(0).fontPointSize(), 24.0);
  // The selection's font has no entry, so the index stands at -1 and taking the last entry is a
  // change even when the list holds a single font.
  Form.ComboBox1->setCurrentIndex(Form.ComboBox1->count() - 1);
  EXPECT_EQ(FormatAt(1).fontFamilies().toStringList(), QStringList{Form.ComboBox1->itemText(Form.ComboBox1->count() - 1)});
  EXPECT_EQ(FormatAt(2).fontPointSize(), 15.0) << "outside the selection nothing changes";
}

TEST_F(RichEditForm, StartNumberFromThePrompt) {
  Form.LoadRtf("one\ntwo");
  SelectAll();
  Form.ToolButton18->trigger();
  auto start = [this] { return Doc().begin().textList()->format().intProperty(kRtfListStartProperty); };
  struct Row {
    QString Answer;
    int Start;
  } rows[] = {{"7", 7}, {"", 7}, {"abc", 0}, {"12", 12}};
  // Each row starts from the number the last one left: an empty answer keeps the 7, text that is
  // no number gives 0, and 12 replaces that.
  for (const Row& row : rows) {
    Prompts.AnswerText(row.Answer);
    Form.SetStartNumber1->trigger();
    EXPECT_EQ(start(), row.Start) << row.Answer.toStdString();
  }
  const TPromptCall& call = Prompts.Calls().back();
  EXPECT_EQ(call.Caption, "Numbering Start");
  EXPECT_EQ(call.Text, "Enter a Number");
  EXPECT_EQ(call.Initial, "");
  EXPECT_NE(Form.SaveRtf().find("\\pnstart12"), std::string::npos);
}

TEST_F(RichEditForm, LanguageItems) {
  const QList<QAction*> items = Form.SetLanguage1->actions();
  ASSERT_EQ(items.size(), 69);
  QAction* greek = nullptr;
  for (QAction* a : items) {
    EXPECT_FALSE(a->text().isEmpty()) << a->data().toInt();
    // An item reads "language (country)", so a text beginning with " (" would mean that the
    // language name came out empty.
    EXPECT_FALSE(a->text().startsWith(" (")) << a->data().toInt();
    if (a->data().toInt() == 0x0408) greek = a;
  }
  EXPECT_EQ(items.front()->data().toInt(), 0x0436);
  EXPECT_EQ(items.back()->data().toInt(), 0x0435);
  ASSERT_NE(greek, nullptr);
  EXPECT_EQ(greek->text(), "Greek (Greece)");
  Form.LoadRtf("text");
  SelectAll();
  greek->trigger();
  EXPECT_EQ(FormatAt(1).intProperty(kRtfLanguageProperty), 0x0408);
  EXPECT_FALSE(Form.InsertObject1->isEnabled());
}

TEST_F(RichEditForm, SaveThenLoadGivesTheSameText) {
  Form.LoadRtf("{\\rtf1 plain {\\b bold} \\u945?\\par{\\*\\pn\\pnlvlbody\\pnstart3\\pnucltr}\\qc item}");
  const std::string before = Form.SaveRtf();
  QTemporaryDir dir;
  const QString file = dir.filePath("text");
  Prompts.AnswerFile(file);
  // Saved as "text" and loaded below as "text.rtf": the save has to add the extension itself.
  Form.SaveToFile1->trigger();
  TfrmRichEdit other(Prompts);
  other.LoadRtf("something else");
  Prompts.AnswerFile(file + ".rtf");
  other.LoadFromFile1->trigger();
  EXPECT_EQ(other.SaveRtf(), before);
  // The loaded file counts as an edit of the dialog's text, unlike LoadRtf, which leaves the
  // document unmodified.
  EXPECT_TRUE(other.RichEdit1->document()->isModified());

  // A file that cannot be read is reported and the text stays.
  Prompts.AnswerFile(dir.filePath("missing.rtf"));
  other.LoadFromFile1->trigger();
  EXPECT_EQ(Prompts.Calls().back().Kind, TPromptKind::Message);
  EXPECT_EQ(other.SaveRtf(), before);
  EXPECT_EQ(Prompts.UnansweredCount(), 1) << "only the message box, which needs no answer";
}

// Runs the editor with Act applied to the shown form from a timer; Shown
// says whether the form came up. The timer dies with the run, so a form that
// never showed leaves nothing pending.
bool RunWith(TScriptedPrompts& prompts, std::string& rtf, std::function<void(TfrmRichEdit&)> act,
             bool* shown = nullptr) {
  bool showed = false;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (auto* form = dynamic_cast<TfrmRichEdit*>(QApplication::activeModalWidget())) {
      showed = true;
      // act has to close the form, since the modal run below goes on until it is closed.
      act(*form);
    }
  });
  // Started before the blocking call; the timeout is delivered once the dialog's own event loop
  // runs, when the form is the active modal widget.
  timer.start(0);
  const bool changed = RunRichTextEditor(nullptr, prompts, rtf);
  if (shown) *shown = showed;
  return changed;
}

TEST(RichTextEditorRun, ClosingByAnyMeansKeepsTheEdit) {
  struct Row {
    const char* Name;
    std::function<void(TfrmRichEdit&)> Close;
  } rows[] = {
      {"close box", [](TfrmRichEdit& f) { f.close(); }},
      {"Esc", [](TfrmRichEdit& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
  };
  for (const Row& row : rows) {
    TScriptedPrompts prompts;
    std::string rtf = "{\\rtf1 old}";
    const bool changed = RunWith(prompts, rtf, [&](TfrmRichEdit& f) {
      f.RichEdit1->moveCursor(QTextCursor::End);
      QTest::keyClicks(f.RichEdit1, " new");
      // Selects from the end back to the start, so the bold button covers the loaded "old" as well
      // as the typed " new".
      f.RichEdit1->moveCursor(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
      f.ToolButton1->trigger();
      row.Close(f);
    });
    EXPECT_TRUE(changed) << row.Name;
    QTextDocument doc;
    ReadRtf(rtf, doc);
    EXPECT_EQ(doc.toPlainText(), "old new") << row.Name;
    EXPECT_EQ(doc.begin().begin().fragment().charFormat().fontWeight(), QFont::Bold) << row.Name;
  }
}

TEST(RichTextEditorRun, UneditedTextKeepsItsBytes) {
  TScriptedPrompts prompts;
  const std::string original = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 kept {\\*\\unknown as is}\\par}";
  std::string rtf = original;
  bool shown = false;
  EXPECT_FALSE(RunWith(
      prompts, rtf,
      [](TfrmRichEdit& f) {
        f.RichEdit1->moveCursor(QTextCursor::End);  // moving around is no edit
        f.close();
      },
      &shown));
  // Without this a run whose form never opened would return false too and look like an unedited
  // text.
  EXPECT_TRUE(shown);
  EXPECT_EQ(rtf, original);
}

TEST(RichTextEditorRun, PicturesAskBeforeEditing) {
  const std::string original = "{\\rtf1 a{\\pict\\wmetafile8 0102}b}";
  {
    TScriptedPrompts prompts;
    prompts.AnswerMessage(TMsgResult::No);
    std::string rtf = original;
    bool shown = true;
    EXPECT_FALSE(RunWith(prompts, rtf, [](TfrmRichEdit& f) { f.close(); }, &shown));
    EXPECT_FALSE(shown) << "answered No, the editor does not open";
    EXPECT_EQ(rtf, original);
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].Text, kRichTextLossQuestion);
    EXPECT_EQ(prompts.Calls()[0].Buttons, TMsgButtons::YesNo);
  }
  {
    TScriptedPrompts prompts;
    prompts.AnswerMessage(TMsgResult::Yes);
    std::string rtf = original;
    EXPECT_TRUE(RunWith(prompts, rtf, [](TfrmRichEdit& f) {
      // Typed at the start of the text, where the cursor stands after loading, so x comes before
      // a. The edit is what makes the editor write the text back, and the picture is gone from it.
      QTest::keyClicks(f.RichEdit1, "x");
      f.close();
    }));
    TRtfReadInfo info;
    QTextDocument doc;
    ReadRtf(rtf, doc, &info);
    EXPECT_EQ(doc.toPlainText(), "xab");
    EXPECT_FALSE(info.HasPictures);
  }
}

}  // namespace
}  // namespace orv

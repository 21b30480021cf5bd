// The RTF reader and writer: what rich-edit controls write, what the editor
// makes, and damaged or hostile input.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cad/rtf/rtf.h"
#include "tests/support/app_env.h"

// Exercises ReadRtf and WriteRtf through the QTextDocument they fill and consume. The reading
// tests feed literal RTF strings and compare the resulting text, character runs, lists and
// alignment, along with the flags in TRtfReadInfo. The round-trip tests go the other way: they
// build a document with a cursor, write it, read the bytes into a second document and compare the
// two. Several tests read repeatedly into one document or one info object, so they also rely on
// each read replacing what the last one left.
ORV_TEST_APPLICATION(QGuiApplication)

namespace orv {
namespace {

// Holds copies of a fragment's text and format, so a test can index runs and check them side by
// side without walking the document again.
struct TRunView {
  QString Text;
  QTextCharFormat Format;
};

// The document's runs, paragraph by paragraph (paragraphs joined by '\n').
std::vector<TRunView> Runs(const QTextDocument& doc) {
  // Qt joins neighbouring characters of equal format into one fragment, so the number of runs
  // shows where formatting really changes. An empty paragraph adds no entry, and nothing in the
  // result marks where one paragraph ends and the next begins.
  std::vector<TRunView> runs;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) runs.push_back({it.fragment().text(), it.fragment().charFormat()});
  return runs;
}

// Drops the result of ReadRtf on purpose of comparing text alone; callers that care about success
// or damage call ReadRtf themselves or pass info.
QString Read(const std::string& rtf, TRtfReadInfo* info = nullptr) {
  QTextDocument doc;
  ReadRtf(rtf, doc, info);
  // The raw text keeps no-break spaces and line breaks as they are.
  return doc.toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

TEST(RtfRead, BoldRunStandsBetweenPlainText) {
  QTextDocument doc;
  // The size parameter counts half-points, so \fs20 must come out as 10.0 points below. The bold
  // run sets neither font nor size itself: it inherits both from the enclosing group, and closing
  // its brace restores the plain weight for " end".
  ASSERT_TRUE(ReadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 plain {\\b bold} end\\par\n}", doc));
  const auto runs = Runs(doc);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].Text, "plain ");
  EXPECT_LT(runs[0].Format.fontWeight(), QFont::DemiBold);
  EXPECT_EQ(runs[1].Text, "bold");
  EXPECT_EQ(runs[1].Format.fontWeight(), QFont::Bold);
  EXPECT_EQ(runs[1].Format.fontPointSize(), 10.0);
  EXPECT_EQ(runs[1].Format.fontFamilies().toStringList(), QStringList{"Arial"});
  EXPECT_EQ(runs[2].Text, " end");
  // Reads into the document that still holds the first text; finding just two runs afterwards also
  // shows that the old content is gone. The third group turns underlining on and off again before
  // its text, so "none" must stay apart from the underlined run.
  ASSERT_TRUE(ReadRtf("{\\rtf1 {\\uldb double}{\\ulwave wave}{\\ul\\ulnone none}}", doc));
  const auto underlined = Runs(doc);
  ASSERT_EQ(underlined.size(), 2u) << "double and wave underlines read as one underlined run";
  EXPECT_TRUE(underlined[0].Format.fontUnderline());
  EXPECT_FALSE(underlined[1].Format.fontUnderline());
  EXPECT_EQ(doc.blockCount(), 1) << "the final \\par ends the only paragraph";
}

// What the texts read as: code pages by the font's character set, \u with its
// fallback, control symbols, skipped destinations and binary data.
TEST(RtfRead, TextTable) {
  // The two fonts differ in character set, so the same byte reads differently: \'e1 is alpha under
  // \f1 (code page 1253) and a-acute under \f0 (code page 1252).
  const char* const kGreekFonts = "{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset161 Arial Greek;}}";
  struct Row {
    const char* Name;
    std::string Rtf;
    QString Text;
  } rows[] = {
      {"hex byte under a Greek font", std::string("{\\rtf1\\ansi") + kGreekFonts + "\\f1 \\'e1\\f0 \\'e1}", u"αá"_qs},
      {"unicode with its fallback", "{\\rtf1\\ansi\\uc1 \\u945?\\u-3913\\'e1x}", u"α\uF0B7x"_qs},
      {"two fallback bytes", "{\\rtf1\\uc2 \\u946\\'e2\\'e2b}", u"βb"_qs},
      {"default charset follows ansicpg", "{\\rtf1\\ansi\\ansicpg1253\\deff0{\\fonttbl{\\f0\\fnil\\fcharset1 Tahoma;}}\\f0 \\'e3}", u"γ"_qs},
      {"optional destination skipped", "{\\rtf1 a{\\*\\x y}b}", "ab"},
      {"binary data skipped", std::string("{\\rtf1 a\\bin5 \x01{}}{b}", 21), "ab"},
      {"hidden destinations skipped", "{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}a{\\header h}b}", "ab"},
      {"pntext not doubled", "{\\rtf1\\pard{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'b7}}item\\par}", "item"},
      {"control symbols", "{\\rtf1 a\\{b\\}c\\\\d\\~e\\-f\\tab g\\line h}", u"a{b}c\\d\u00A0ef\tg\u2028h"_qs},
      {"plain and pard reset", "{\\rtf1\\b\\qc a\\par\\pard\\plain b}", "a\nb"},
      {"word longer than 32 letters ignored",
       "{\\rtf1 a\\abcdefghijklmnopqrstuvwxyzabcdefghijk b}", "ab"},
      {"parameter clamped", "{\\rtf1\\fs99999999999999999999 a\\uc-99999999999 b}", "ab"},
      {"text after the last brace ignored", "{\\rtf1 a}b", "a"},
      {"plain text", "Hello\r\nW\xe9rld", u"Hello\nWérld"_qs},
  };
  for (const Row& row : rows) EXPECT_EQ(Read(row.Rtf), row.Text) << row.Name;
}

// Paragraphs as rich-edit controls write them: numbering in {\pn} beside a
// {\pntext} marker, kept until \pard, and a last paragraph without \par.
TEST(RtfRead, ParagraphPropertiesLastUntilPard) {
  QTextDocument doc;
  // The second paragraph has only a marker and no \pn group, so it can be in the list only by
  // inheriting from the first. The \pard before the third ends that list, and its own \pn starts
  // another. Three \par words end three paragraphs, and the text after the last one makes the
  // fourth.
  ASSERT_TRUE(ReadRtf("{\\rtf1\\pard{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'b7}}\\fi-720\\li720 one\\par "
                      "{\\pntext\\f1\\'b7\\tab}two\\par\\pard{\\pntext 4.\\tab}{\\*\\pn\\pnlvlbody\\pnstart4\\pnucltr}\\qr three\\par "
                      "\\pard\\qc four}",
                      doc));
  // Fatal on a mismatch, because the lines below step through four blocks and use each of them.
  ASSERT_EQ(doc.blockCount(), 4);
  const QTextBlock one = doc.begin(), two = one.next(), three = two.next(), four = three.next();
  EXPECT_EQ(one.text(), "one") << "the marker is the list's, not the text's";
  ASSERT_NE(one.textList(), nullptr);
  EXPECT_EQ(one.textList(), two.textList());
  EXPECT_EQ(one.textList()->format().style(), QTextListFormat::ListDisc);
  ASSERT_NE(three.textList(), nullptr);
  EXPECT_NE(three.textList(), one.textList());
  EXPECT_EQ(three.textList()->format().style(), QTextListFormat::ListUpperAlpha);
  // The start number travels in a property of its own on the list format: \pnstart4 must arrive
  // here as 4, while the marker text "4." is dropped.
  EXPECT_EQ(three.textList()->format().intProperty(kRtfListStartProperty), 4);
  // The mask leaves out vertical alignment flags, so the comparison depends on the horizontal part
  // alone.
  EXPECT_EQ(three.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_EQ(four.textList(), nullptr);
  EXPECT_EQ(four.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

// Gives an empty string when the file can't be opened, which the caller must check for. The
// explicit length keeps zero bytes inside the data.
std::string FixtureBytes(const char* Path) {
  QFile f(QStringLiteral(ORV_FIXTURES "/") + QString::fromLatin1(Path));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray b = f.readAll();
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// Whatever is read can be copied, laid out and painted as a rich-text box
// does. Qt's copy of a text without a character whose only paragraph is in a
// list crashed: such a paragraph is read unnumbered; numbered paragraphs with
// text, or more than one, keep their lists.
TEST(RtfRead, EveryTextReadCopiesAndLaysOut) {
  // The rows sit on both sides of the rule. One empty paragraph loses its numbering, but \par\par
  // makes two empty paragraphs, whose text is a single "\n", and those stay numbered.
  const struct {
    const char* Name;
    std::string Rtf;
    QString Text;
    bool Numbered;  // the first paragraph is in a list
  } rows[] = {
      {"empty numbered paragraph", "{\\rtf1{\\pn\\pndec}\\par}", "", false},
      {"empty numbered text without \\par", "{\\rtf1\\pard{\\*\\pn\\pnlvlblt}}", "", false},
      {"a stored box's numbered lists and a picture",
       FixtureBytes("fuzz/fuzz_rtf/empty_list_with_picture.rtf"), "", false},
      {"two empty numbered paragraphs", "{\\rtf1{\\pn\\pndec}\\par\\par}", "\n", true},
      {"numbered paragraph with text", "{\\rtf1{\\pn\\pnucrm}one\\par}", "one", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    // Catches a fixture that could not be opened; otherwise its row would read an empty input,
    // expect an empty text and pass without testing anything.
    ASSERT_FALSE(row.Rtf.empty());
    QTextDocument doc;
    ReadRtf(row.Rtf, doc);
    EXPECT_EQ(doc.toPlainText(), row.Text);
    EXPECT_EQ(doc.begin().textList() != nullptr, row.Numbered);
    // The clone has no parent, so the caller owns it. Copying is the step that used to crash, and
    // layout and painting then run on the copy rather than on the document that was read.
    std::unique_ptr<QTextDocument> copy(doc.clone());
    EXPECT_EQ(copy->toPlainText(), row.Text);
    copy->setTextWidth(100.0);
    // The pixels are never inspected, so the image needs no fill; the point is that painting
    // completes. The image is declared before the painter so that it is destroyed after it, as
    // QPainter requires of its device.
    QImage page(100, 100, QImage::Format_RGB32);
    QPainter painter(&page);
    copy->drawContents(&painter);
  }
}

TEST(RtfRead, PicturesAndObjectsAreLeftOutAndReported) {
  // One info object serves all the reads below. The last read has neither pictures nor objects and
  // must report none, which holds only if each read clears the flags set by the one before.
  TRtfReadInfo info;
  EXPECT_EQ(Read("{\\rtf1 a{\\pict\\wmetafile8 0102ff}b}", &info), "ab");
  EXPECT_TRUE(info.IsRtf);
  EXPECT_TRUE(info.HasPictures);
  EXPECT_FALSE(info.HasObjects);
  EXPECT_TRUE(info.HoldsUnkeptContent());
  // The object's \result group holds just a picture, so nothing of the object reaches the text and
  // "a" and "b" end up adjacent.
  EXPECT_EQ(Read("{\\rtf1 a{\\object\\objemb{\\*\\objdata 01ab}{\\result{\\pict 00}}}b}", &info), "ab");
  EXPECT_TRUE(info.HasObjects);
  EXPECT_EQ(Read("{\\rtf1 a{\\*\\shppict{\\pict 00}}b}", &info), "ab");
  EXPECT_TRUE(info.HasPictures) << "a picture inside a skipped group still counts";
  EXPECT_EQ(Read("{\\rtf1 plain}", &info), "plain");
  EXPECT_FALSE(info.HoldsUnkeptContent());
}

TEST(RtfRead, DamageKeepsWhatWasRead) {
  // Nesting far beyond the bound: the content too deep is skipped, the rest read.
  std::string deep = "{\\rtf1 a";
  // The closing braces must be counted even for groups that are skipped. Only then does "b" land
  // back in the outermost group and get read, while the "x" at the bottom is lost.
  deep.append(10000, '{');
  deep += "x";
  deep.append(10000, '}');
  deep += "b}";
  TRtfReadInfo info;
  QTextDocument doc;
  // A false result does not mean an empty document: the flag reports damage, and the readable text
  // is still delivered.
  EXPECT_FALSE(ReadRtf(deep, doc, &info));
  EXPECT_TRUE(info.Damaged);
  EXPECT_EQ(doc.toPlainText(), "ab");

  // Cut off in the middle of a group, of a hex byte and of \bin.
  struct Row {
    // Each input stops before its closing brace, so each must return false yet keep the text
    // before the cut. An incomplete item gives no character: \'e has one hex digit of two, and
    // \bin900 claims more bytes than remain, so the rest is swallowed as data.
    std::string Rtf;
    QString Text;
  } rows[] = {
      {"{\\rtf1 {\\b bold} and mo", "bold and mo"},
      {"{\\rtf1 first\\par sec", "first\nsec"},
      {"{\\rtf1 a\\'e", "a"},
      {"{\\rtf1 a\\bin900 xyz", "a"},
      {"{\\rtf1 a\\", "a"},
  };
  for (const Row& row : rows) {
    EXPECT_FALSE(ReadRtf(row.Rtf, doc, &info)) << row.Rtf;
    EXPECT_EQ(doc.toPlainText(), row.Text) << row.Rtf;
  }
}

// Writer then reader keeps every property the editor sets; one row each.
TEST(RtfRoundTrip, EditorPropertiesSurvive) {
  using Apply = std::function<void(QTextCursor&)>;
  using Check = std::function<bool(const QTextDocument&)>;
  // Finds the first run containing "Word", the start of the text each row formats. If there is
  // none it returns a default format, which satisfies none of the character checks in the table,
  // so lost text shows up as a failure.
  auto charFormat = [](const QTextDocument& d) {
    for (const auto& r : Runs(d))
      if (r.Text.contains("Word")) return r.Format;
    return QTextCharFormat();
  };
  // Wraps a function that fills in a format as a step applied to the cursor's selection. The
  // function is captured by value because the temporary passed in is gone by the time the row
  // runs. Merging changes just the properties that were set.
  auto merge = [](auto set) {
    return [set](QTextCursor& c) {
      QTextCharFormat f;
      set(f);
      c.mergeCharFormat(f);
    };
  };
  // createList gathers all paragraphs in the selection into one new list, so both selected
  // paragraphs share it.
  auto list = [](QTextListFormat::Style style, int start) {
    return [style, start](QTextCursor& c) {
      QTextListFormat lf;
      lf.setStyle(style);
      lf.setProperty(kRtfListStartProperty, start);
      c.createList(lf);
    };
  };
  // The count of two and the unlisted last block check the extent of the list as well as its
  // style: numbering must neither miss "two" nor spill over into "last".
  auto isList = [](QTextListFormat::Style style, int start) {
    return [style, start](const QTextDocument& d) {
      const QTextList* l = d.begin().textList();
      return l && l->format().style() == style && l->format().intProperty(kRtfListStartProperty) == start &&
             l->count() == 2 && !d.lastBlock().textList();
    };
  };
  auto align = [](Qt::Alignment a) {
    return [a](QTextCursor& c) {
      QTextBlockFormat b;
      b.setAlignment(a);
      c.mergeBlockFormat(b);
    };
  };
  auto isAligned = [](Qt::Alignment a) {
    return [a](const QTextDocument& d) { return (d.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask) == a; };
  };
  // Pairs a change with the test for it after the round trip. The size 14.5 is a whole number of
  // half-points (29), so RTF can carry it exactly and the comparison can use equality.
  struct Row {
    const char* Name;
    Apply Set;
    Check Holds;
  } rows[] = {
      {"font family", merge([](QTextCharFormat& f) { f.setFontFamilies({"Liberation Serif"}); }),
       [&](const QTextDocument& d) { return charFormat(d).fontFamilies().toStringList() == QStringList{"Liberation Serif"}; }},
      {"size", merge([](QTextCharFormat& f) { f.setFontPointSize(14.5); }),
       [&](const QTextDocument& d) { return charFormat(d).fontPointSize() == 14.5; }},
      {"bold", merge([](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); }),
       [&](const QTextDocument& d) { return charFormat(d).fontWeight() == QFont::Bold; }},
      {"italic", merge([](QTextCharFormat& f) { f.setFontItalic(true); }),
       [&](const QTextDocument& d) { return charFormat(d).fontItalic(); }},
      {"underline", merge([](QTextCharFormat& f) { f.setFontUnderline(true); }),
       [&](const QTextDocument& d) { return charFormat(d).fontUnderline(); }},
      {"colour", merge([](QTextCharFormat& f) { f.setForeground(QColor(200, 10, 30)); }),
       [&](const QTextDocument& d) { return charFormat(d).foreground().color() == QColor(200, 10, 30); }},
      {"subscript", merge([](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); }),
       [&](const QTextDocument& d) { return charFormat(d).verticalAlignment() == QTextCharFormat::AlignSubScript; }},
      {"superscript", merge([](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); }),
       [&](const QTextDocument& d) { return charFormat(d).verticalAlignment() == QTextCharFormat::AlignSuperScript; }},
      {"language", merge([](QTextCharFormat& f) { f.setProperty(kRtfLanguageProperty, 0x0408); }),
       [&](const QTextDocument& d) { return charFormat(d).intProperty(kRtfLanguageProperty) == 0x0408; }},
      {"right", align(Qt::AlignRight), isAligned(Qt::AlignRight)},
      {"centre", align(Qt::AlignHCenter), isAligned(Qt::AlignHCenter)},
      {"justified", align(Qt::AlignJustify), isAligned(Qt::AlignJustify)},
      {"bullets", list(QTextListFormat::ListDisc, 1), isList(QTextListFormat::ListDisc, 1)},
      {"numbers from 5", list(QTextListFormat::ListDecimal, 5), isList(QTextListFormat::ListDecimal, 5)},
      {"lower letters", list(QTextListFormat::ListLowerAlpha, 1), isList(QTextListFormat::ListLowerAlpha, 1)},
      {"upper letters from 3", list(QTextListFormat::ListUpperAlpha, 3), isList(QTextListFormat::ListUpperAlpha, 3)},
  };
  for (const Row& row : rows) {
    // "Word one" and "two" in a list or paragraph of two, then a plain last paragraph.
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText("Word one");
    c.insertBlock();
    c.insertText("two");
    // Selects from the start of "Word one" to the end of "two". KeepAnchor on the two later moves
    // leaves the anchor at the start, so block and list changes reach both paragraphs.
    c.movePosition(QTextCursor::Start);
    c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    row.Set(c);
    // Moving without KeepAnchor drops the selection, so the insertions that follow don't replace
    // the formatted text.
    c.movePosition(QTextCursor::End);
    // Default formats are passed explicitly because a plain insertBlock would carry over the
    // alignment and character format just applied.
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    c.insertText("last");
    // Keeps the last paragraph out of the list if it has joined it; isList depends on that.
    if (QTextList* l = c.block().textList()) l->remove(c.block());
    const std::string rtf = WriteRtf(doc);
    QTextDocument back;
    ASSERT_TRUE(ReadRtf(rtf, back)) << row.Name;
    EXPECT_EQ(back.toPlainText(), "Word one\ntwo\nlast") << row.Name << "\n" << rtf;
    EXPECT_TRUE(row.Holds(back)) << row.Name << "\n" << rtf;
    // Compares whole outputs, so it also notices a change in a property that the row's own check
    // doesn't look at.
    EXPECT_EQ(WriteRtf(back), rtf) << row.Name << ": writing what was read gives the same bytes";
  }
}

TEST(RtfRoundTrip, TextWithBreaksTabsMarkupAndGreek) {
  QTextDocument doc;
  // Mixes characters the writer has to escape (braces and backslash) with a tab, a line break
  // inside a paragraph, and letters from two code pages.
  const QString text = u"a\tb\u2028c {}\\ αβ é €"_qs;
  doc.setPlainText(text + "\n\nend");
  const std::string rtf = WriteRtf(doc);
  // The loop variable is unsigned because a plain char may be signed; a byte such as 0xE1 would
  // then be negative and slip under the limit.
  for (unsigned char b : rtf) ASSERT_LT(b, 0x80) << "RTF is written in ASCII";
  // Alpha is U+03B1, decimal 945, and its byte in code page 1253 is E1, hence the pair of Unicode
  // value and fallback.
  EXPECT_NE(rtf.find("\\u945\\'e1"), std::string::npos) << "Greek falls back to code page 1253\n" << rtf;
  EXPECT_NE(rtf.find("\\fcharset161"), std::string::npos);
  EXPECT_NE(rtf.find("\\u8364\\'80"), std::string::npos) << "the euro in code page 1252";
  QTextDocument back;
  ASSERT_TRUE(ReadRtf(rtf, back));
  EXPECT_EQ(back.toPlainText(), doc.toPlainText());
  // toPlainText turns both line breaks and paragraph ends into "\n", so equal texts alone could
  // hide one becoming the other. The count settles it: the first line, the empty paragraph and
  // "end" make three.
  EXPECT_EQ(back.blockCount(), 3);

  // A reader without Unicode (\uc0 dropped, \u ignored) still gets the Greek bytes.
  std::string legacy = rtf;
  for (std::size_t p; (p = legacy.find("\\u945")) != std::string::npos;) legacy.erase(p, 5);
  QTextDocument old;
  ReadRtf(legacy, old);
  EXPECT_TRUE(old.toPlainText().contains(u"αβ"_qs)) << old.toPlainText().toStdString();
}

TEST(RtfRoundTrip, EmptyDocumentStaysEmpty) {
  QTextDocument doc;
  QTextDocument back;
  // Text is put in first so that the test fails if reading an empty document leaves the old
  // content standing.
  back.setPlainText("something");
  ASSERT_TRUE(ReadRtf(WriteRtf(doc), back));
  EXPECT_TRUE(back.isEmpty());
  // An empty QTextDocument still has one block, so one is the right count here, not zero.
  EXPECT_EQ(back.blockCount(), 1);
}

}  // namespace
}  // namespace orv

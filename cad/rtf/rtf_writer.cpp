// The RTF writer: a font table of (family, character set) pairs, a colour
// table, then each paragraph with its alignment and numbering, and each run
// as a group of its own carrying its whole character format, so a reader
// needs no state across runs.
#include <QColor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "cad/rtf/rtf.h"
#include "foundation/codepage/codepage.h"

namespace orv {
namespace {

// One entry of the font table. Family and character set both count in the comparison, so the same
// family used for Western and for Greek text takes two entries with two \f numbers.
struct TFontKey {
  QString Family;
  int Charset = 0;
  friend bool operator==(const TFontKey&, const TFontKey&) = default;
};

class TRtfWriter {
 public:
  explicit TRtfWriter(const QTextDocument& doc) : FDoc(doc) {}
  std::string Write();

 private:
  QString FamilyOf(const QTextCharFormat& f) const;
  static int CharsetOf(const QTextCharFormat& f, const QString& text);
  int FontIndex(const TFontKey& key);
  int ColourIndex(const QTextCharFormat& f);
  void WriteParagraphStart(const QTextBlock& block);
  void WriteRun(const QTextFragment& fragment);
  void WriteGroup(const QTextCharFormat& f, const QString& text, int charset);
  void WriteText(const QString& text, int codePage);
  void Add(const char* text) { FBody += text; }
  void AddWord(const char* word, long long param) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "\\%s%lld", word, param);
    FBody += buf;
  }

  // Held by reference, so the document has to outlive the writer.
  const QTextDocument& FDoc;
  // The position here is the \f number already written into FBody, so entries are only appended,
  // never sorted or removed.
  std::vector<TFontKey> FFonts;
  // Position plus one is the \cf number; 0 is kept for "no colour of its own".
  std::vector<QRgb> FColours;
  std::string FBody;
  // It starts at npos, a size FBody cannot have, so the first run cannot be joined to a group that
  // does not exist.
  std::size_t FLastGroupEnd = std::string::npos;  // where the last run's group ends in FBody
  std::string FLastPrefix;                        // that group's control words
};

QString TRtfWriter::FamilyOf(const QTextCharFormat& f) const {
  if (f.hasProperty(QTextFormat::FontFamilies)) {
    const QStringList families = f.fontFamilies().toStringList();
    // Only the first family of the list is written. An empty list or an empty first name falls
    // through to the document's default font.
    if (!families.isEmpty() && !families.front().isEmpty()) return families.front();
  }
  return FDoc.defaultFont().family();
}

int TRtfWriter::CharsetOf(const QTextCharFormat& f, const QString& text) {
  // The character set the run was read with, while it still holds the text;
  // otherwise the first of Western and Greek that holds it.
  if (f.hasProperty(kRtfCharsetProperty)) {
    // The range is checked before the cast to eight bits: 417 would otherwise wrap to 161 and pass
    // for Greek.
    const int charset = f.intProperty(kRtfCharsetProperty);
    if (charset >= 0 && charset <= 255 &&
        MissingFromCodePage(text, CodePageOfCharset(static_cast<std::uint8_t>(charset))).isEmpty())
      return charset;
  }
  // Text that neither page holds as a whole ends up as ANSI; WriteRun then picks a character set
  // for each piece of it.
  if (MissingFromCodePage(text, kCodePageWestern).isEmpty()) return kAnsiCharset;
  if (MissingFromCodePage(text, kCodePageGreek).isEmpty()) return kGreekCharset;
  return kAnsiCharset;
}

int TRtfWriter::FontIndex(const TFontKey& key) {
  const auto it = std::find(FFonts.begin(), FFonts.end(), key);
  if (it != FFonts.end()) return static_cast<int>(it - FFonts.begin());
  FFonts.push_back(key);
  return static_cast<int>(FFonts.size()) - 1;
}

int TRtfWriter::ColourIndex(const QTextCharFormat& f) {
  // A result of 0 makes WriteGroup leave \cf out, so the reader keeps its automatic colour.
  if (!f.hasProperty(QTextFormat::ForegroundBrush) || f.foreground().style() == Qt::NoBrush) return 0;
  // The mask drops alpha, so colours that differ only in opacity share one entry.
  const QRgb rgb = f.foreground().color().rgb() & 0xFFFFFF;
  const auto it = std::find(FColours.begin(), FColours.end(), rgb);
  if (it != FColours.end()) return static_cast<int>(it - FColours.begin()) + 1;
  FColours.push_back(rgb);
  return static_cast<int>(FColours.size());
}

// A list item's marker as other readers show it (\pntext): number, letters or bullet.
QString MarkerText(QTextListFormat::Style style, int number) {
  switch (style) {
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha: {
      QString letters;
      // Counts in letters without a zero, hence the n - 1 in both places: 26 gives "z", and 28
      // gives 'b' first, then 27 / 26 = 1 gives 'a' in front, so "ab". Numbers below 1 are shown
      // as "a".
      for (long long n = std::max(number, 1); n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'a' + static_cast<char16_t>((n - 1) % 26)));
      return (style == QTextListFormat::ListUpperAlpha ? letters.toUpper() : letters) + u'.';
    }
    default: return QString::number(number) + u'.';
  }
}

void TRtfWriter::WriteParagraphStart(const QTextBlock& block) {
  // \pard resets the paragraph properties, so the indents and alignment of the paragraph before do
  // not carry over into this one.
  Add("\\pard");
  if (QTextList* list = block.textList()) {
    const QTextListFormat lf = list->format();
    const QTextListFormat::Style style = lf.style();
    const int start = lf.hasProperty(kRtfListStartProperty) ? lf.intProperty(kRtfListStartProperty) : 1;
    const bool bullets = style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
                         style == QTextListFormat::ListSquare;
    if (bullets) {
      // Asking FontIndex puts Symbol into the font table the first time a bullet needs it; a
      // document without bullets does not list it on their account.
      const int symbol = FontIndex({QStringLiteral("Symbol"), 2});
      Add("{\\pntext");
      AddWord("f", symbol);
      Add("\\'b7\\tab}{\\*\\pn\\pnlvlblt");
      AddWord("pnf", symbol);
      Add("\\pnindent0{\\pntxtb\\'b7}}");
    } else {
      // itemNumber counts from zero, so a list starting at 3 gives its third item 3 + 2 = 5. The
      // sum is made in 64 bits and clamped afterwards, as a large start value could overflow an
      // int.
      const long long number = static_cast<long long>(start) + list->itemNumber(block);
      Add("{\\pntext ");
      WriteText(MarkerText(style, static_cast<int>(std::clamp<long long>(number, INT32_MIN, INT32_MAX))),
                kCodePageWestern);
      Add("\\tab}{\\*\\pn\\pnlvlbody\\pnindent0");
      AddWord("pnstart", start);
      Add(style == QTextListFormat::ListLowerAlpha   ? "\\pnlcltr"
          : style == QTextListFormat::ListUpperAlpha ? "\\pnucltr"
          : style == QTextListFormat::ListLowerRoman ? "\\pnlcrm"
          : style == QTextListFormat::ListUpperRoman ? "\\pnucrm"
                                                     : "\\pndec");
      Add("{\\pntxta.}}");
    }
    // The first line is pulled back by exactly the left indent, so the marker stands at the margin
    // and the text hangs beside it.
    Add("\\fi-360\\li360");
  }
  const Qt::Alignment align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
  if (align & Qt::AlignJustify) Add("\\qj");
  else if (align & Qt::AlignHCenter) Add("\\qc");
  else if (align & (Qt::AlignRight | Qt::AlignTrailing)) Add("\\qr");
  else Add("\\ql");
  Add(" ");
}

void TRtfWriter::WriteRun(const QTextFragment& fragment) {
  const QTextCharFormat f = fragment.charFormat();
  const QString text = fragment.text();
  // A run mixing scripts is written as pieces, each under a font of the
  // character set that holds its characters, so every \'hh fallback is exact.
  const int runCharset = CharsetOf(f, text);
  const int runPage = CodePageOfCharset(static_cast<std::uint8_t>(runCharset));
  // Tries the run's own character set first, to keep the number of pieces low, then Western, then
  // Greek. A character that none of them holds stays with the run's set and gets '?' as its
  // fallback byte. ASCII is the same in both pages and needs no lookup.
  auto charsetOf = [&](QChar c) {
    const QString one(c);
    if (c.unicode() < 0x80 || MissingFromCodePage(one, runPage).isEmpty()) return runCharset;
    if (MissingFromCodePage(one, kCodePageWestern).isEmpty()) return int{kAnsiCharset};
    if (MissingFromCodePage(one, kCodePageGreek).isEmpty()) return int{kGreekCharset};
    return runCharset;
  };
  // ASCII joins whatever piece it follows, so spaces and digits cause no split. For "éΩa" no
  // single page holds the run, and it is written as "é" under character set 0 and "Ωa" under 161.
  qsizetype start = 0;
  while (start < text.size()) {
    const int charset = charsetOf(text[start]);
    qsizetype end = start + 1;
    while (end < text.size() && (text[end].unicode() < 0x80 || charsetOf(text[end]) == charset)) ++end;
    WriteGroup(f, text.mid(start, end - start), charset);
    start = end;
  }
}

void TRtfWriter::WriteGroup(const QTextCharFormat& f, const QString& text, int charset) {
  std::string prefix;
  // The swap parks the finished body in prefix and leaves FBody empty; the second swap puts the
  // two back. Nothing between them may expect to see the real body.
  std::swap(prefix, FBody);  // the control words are built where AddWord writes
  AddWord("f", FontIndex({FamilyOf(f), charset}));
  if (f.hasProperty(QTextFormat::FontPointSize)) {
    // \fs counts half points, so 10.5 pt is written as 21. Sizes that are not finite or come to
    // less than one half point are left out, and large ones are capped before rounding to an
    // integer.
    const double halfPoints = f.fontPointSize() * 2.0;
    if (std::isfinite(halfPoints) && halfPoints >= 1.0)
      AddWord("fs", std::lrint(std::min(halfPoints, 32767.0)));
  }
  if (f.fontWeight() >= QFont::DemiBold) Add("\\b");
  if (f.fontItalic()) Add("\\i");
  if (f.fontUnderline()) Add("\\ul");
  if (const int colour = ColourIndex(f); colour > 0) AddWord("cf", colour);
  if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) Add("\\sub");
  else if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) Add("\\super");
  if (f.hasProperty(kRtfLanguageProperty)) AddWord("lang", f.intProperty(kRtfLanguageProperty));
  std::swap(prefix, FBody);
  // Runs that differ only in what RTF does not carry are written as one, so
  // what is read back writes the same bytes again.
  if (FBody.size() == FLastGroupEnd && prefix == FLastPrefix && !FBody.empty()) {
    // Removing the closing brace reopens the last group, and the new text goes on inside it. The
    // size test proves that nothing was written since that group ended; a \par in between changes
    // the size, so a group cannot reach across paragraphs.
    FBody.pop_back();
  } else {
    FBody += '{';
    FBody += prefix;
    // This space ends the last control word and is not text. Without it, a run starting with a
    // digit would alter that word's number.
    FBody += ' ';
  }
  WriteText(text, CodePageOfCharset(static_cast<std::uint8_t>(charset)));
  FBody += '}';
  // Taken after the closing brace is added, since the next call compares it with the whole body's
  // size.
  FLastGroupEnd = FBody.size();
  FLastPrefix = std::move(prefix);
}

void TRtfWriter::WriteText(const QString& text, int codePage) {
  for (const QChar qc : text) {
    const char16_t c = qc.unicode();
    if (c == u'\\' || c == u'{' || c == u'}') {
      FBody += '\\';
      FBody += static_cast<char>(c);
    } else if (c == u'\t') {
      // The trailing space is part of the control word; without it, letters that follow would be
      // read as more of the word.
      Add("\\tab ");
    } else if (c == 0x2028 || c == u'\n') {
      Add("\\line ");
    } else if (c >= 0x20 && c < 0x7F) {
      FBody += static_cast<char>(c);
    } else if (c < 0x20 || c == 0xFFFC || c == 0x2029) {
      // Control characters and object places carry no text.
    } else {
      // \uN (a signed 16-bit number) and, for readers without Unicode, the byte
      // in the run's code page (\uc1).
      AddWord("u", c > 0x7FFF ? static_cast<long long>(c) - 0x10000 : c);
      const std::string b = qc.isSurrogate() ? std::string("?") : EncodeCodePage(QString(qc), codePage);
      if (b.size() == 1 && (static_cast<unsigned char>(b[0]) >= 0x80)) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\'%02x", static_cast<unsigned char>(b[0]));
        FBody += buf;
      } else if (b.size() == 1 && b[0] >= 0x20 && b[0] < 0x7F && b[0] != '\\' && b[0] != '{' && b[0] != '}') {
        FBody += b[0];
      } else {
        // U+007F comes here: its byte is neither printable ASCII nor above 0x7F.
        FBody += '?';
      }
    }
  }
}

// Builds the body before the header, because the font and colour tables fill up only while runs
// are written, yet must stand ahead of the text in the output.
std::string TRtfWriter::Write() {
  // Registered first so that the default font gets index 0, the one \deff0 names.
  FontIndex({FDoc.defaultFont().family(), kAnsiCharset});
  for (QTextBlock block = FDoc.begin(); block.isValid(); block = block.next()) {
    WriteParagraphStart(block);
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().isValid()) WriteRun(it.fragment());
    Add("\\par\n");
  }
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
  for (std::size_t i = 0; i < FFonts.size(); ++i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "{\\f%zu\\fnil\\fcharset%d ", i, FFonts[i].Charset);
    out += buf;
    // Family names are plain text; anything RTF would read as markup is left out.
    for (const char b : EncodeCodePage(FFonts[i].Family, CodePageOfCharset(static_cast<std::uint8_t>(FFonts[i].Charset)))) {
      // char may be signed, so bytes from 0x80 up could compare as negative without this cast.
      const auto u = static_cast<unsigned char>(b);
      if (u >= 0x80) {
        std::snprintf(buf, sizeof buf, "\\'%02x", u);
        out += buf;
      } else if (u >= 0x20 && b != '\\' && b != '{' && b != '}' && b != ';') {
        out += b;
      }
    }
    // The semicolon ends the entry, which is why one inside a family name is dropped above.
    out += ";}";
  }
  out += "}\n";
  if (!FColours.empty()) {
    // The lone semicolon is the empty entry 0, so the first stored colour becomes \cf1, in step
    // with ColourIndex.
    out += "{\\colortbl ;";
    for (const QRgb rgb : FColours) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "\\red%d\\green%d\\blue%d;", qRed(rgb), qGreen(rgb), qBlue(rgb));
      out += buf;
    }
    out += "}\n";
  }
  out += "\\viewkind4\\uc1\n";
  out += FBody;
  out += "}\n";
  return out;
}

}  // namespace

std::string WriteRtf(const QTextDocument& Doc) { return TRtfWriter(Doc).Write(); }

}  // namespace orv

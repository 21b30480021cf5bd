// The RTF reader: a single pass over the bytes with a stack of group states,
// collecting paragraphs of formatted runs, then building the document.
#include <QColor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

#include "cad/rtf/rtf.h"
#include "foundation/codepage/codepage.h"

namespace orv {
namespace {

// Control words longer than this are no RTF words; they are read past and ignored.
constexpr std::size_t kMaxWordLetters = 32;

// Where the text of the current group goes. The value is part of the group state, so nested groups
// inherit it and the closing brace brings back the outer one. FontTable, ColorTable and Pn are
// read for their own data and add nothing to the paragraphs.
enum class TDest { Text, Skip, FontTable, ColorTable, Pn };

// List kinds as the paragraph numbering knows them.
enum TListKind { lkNone = 0, lkBullets, lkNumbers, lkLowerLetters, lkUpperLetters, lkLowerRoman, lkUpperRoman };

// Copied whole into each run. The equality decides whether new text extends the last run or starts
// another, so a new field splits runs by itself.
struct TCharState {
  int Font = -1;        // font table number; -1 none given
  int HalfPoints = 0;   // 0: not given
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  // Build sets no foreground for index 0, even if the table's first entry holds a colour.
  int Colour = 0;       // colour table index; 0 the automatic colour
  int VAlign = 0;       // 0 normal, 1 subscript, 2 superscript
  int Language = 0;     // 0 not given
  friend bool operator==(const TCharState&, const TCharState&) = default;
};

// Taken over when a paragraph ends, not when it begins, so the values in force at \par count.
// Align indexes a table of four in Build and must stay within 0 to 3.
struct TParaState {
  int Align = 0;  // 0 left, 1 right, 2 centre, 3 justified
  int List = lkNone;
  int ListStart = 1;
};

// Saved on '{' and restored on '}'. What must outlive a group, such as the font and colour tables
// and the paragraph being collected, lives in TRtfReader instead.
struct TGroupState {
  TCharState Char;
  TParaState Para;
  TDest Dest = TDest::Text;
  int Uc = 1;  // fallback characters after \uN
};

struct TRun {
  QString Text;
  TCharState Char;
};

struct TPara {
  std::vector<TRun> Runs;
  TParaState Para;
};

// The name stays as raw bytes because \fcharset decides how to decode it; Build does that once all
// tables are known.
struct TFontEntry {
  std::string NameBytes;
  int Charset = 1;  // DEFAULT_CHARSET until \fcharset says otherwise
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Characters a text may hold: no control characters but the tab, and no
// object places or paragraph separators inside a paragraph's text (the writer
// could not give them back).
bool IsTextChar(char16_t c) { return (c >= 0x20 || c == u'\t') && c != 0xFFFC && c != 0x2029; }

// U+2028 passes the filter, so a line break from \line stays inside its paragraph.
QString TextChars(QString text) {
  text.removeIf([](QChar c) { return !IsTextChar(c.unicode()); });
  return text;
}

// Destinations whose content is never shown.
bool IsHiddenDestination(const std::string& w) {
  // Matched exactly, case included. \fldinst is here but \fldrslt is not, so a field shows its
  // result without its instruction.
  static const char* const kWords[] = {
      "stylesheet", "info",      "header",    "headerl",   "headerr",   "headerf",  "footer",
      "footerl",    "footerr",   "footerf",   "footnote",  "annotation", "atnid",   "atnauthor",
      "listtable",  "listoverridetable", "revtbl", "rsidtbl", "generator", "xmlnstbl", "themedata",
      "colorschememapping", "latentstyles", "datastore", "filetbl", "fldinst", "private", "pntext",
      "listtext",   "author",    "operator",  "title",     "subject",   "comment",  "doccomm",
      "keywords",   "company",   "bkmkstart", "bkmkend",   "txe",       "xe",       "tc",
      "template",   "objdata",   "objclass",  "objname",   "userprops", "pgdsctbl", "shp",
      "shpinst",    "sp",        "sn",        "sv",        "nonshppict", "shppict", "blipuid"};
  return std::find_if(std::begin(kWords), std::end(kWords), [&](const char* k) { return w == k; }) !=
         std::end(kWords);
}

// Underline styles other than the plain one; the editor shows them all as underlined.
bool IsUnderlineVariant(const std::string& w) {
  static const char* const kWords[] = {"uld",     "uldash",    "uldashd",    "uldashdd",   "uldb",
                                       "ulhwave", "ulldash",   "ulth",       "ulthd",      "ulthdash",
                                       "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave"};
  return std::find_if(std::begin(kWords), std::end(kWords), [&](const char* k) { return w == k; }) !=
         std::end(kWords);
}

// Read must run once before Build: it collects paragraphs and tables, and Build turns them into
// the document without changing them. The reader holds a view of the bytes and a reference to the
// info, so both must outlive it.
class TRtfReader {
 public:
  TRtfReader(std::string_view in, TRtfReadInfo& info) : FIn(in), FInfo(info) {}

  void Read();
  void Build(QTextDocument& doc) const;

 private:
  // True inside the font table, colour table and numbering groups too, so code that adds to the
  // text must also test for TDest::Text.
  bool Active() const { return FSkippedDepth == 0 && FCur.Dest != TDest::Skip; }
  void OpenGroup();
  bool CloseGroup();  // false when the outermost group closed
  void ControlWord();
  void ControlSymbol(char c);
  void Word(const std::string& w, bool hasParam, std::int32_t param);
  void TextByte(unsigned char b, bool escaped);
  void AppendText(const QString& text);
  void AppendChar(char16_t c) { AppendText(QString(QChar(c))); }
  void EndParagraph();
  void FinishLastParagraph();
  void FinishFontEntry();
  int CodePageOfFont(int font) const;

  std::string_view FIn;
  std::size_t FPos = 0;
  TRtfReadInfo& FInfo;

  // The states of the enclosing groups; FCur is the innermost. The size is the number of open
  // groups followed, at most kRtfMaxDepth.
  std::vector<TGroupState> FStack;
  TGroupState FCur;
  int FSkippedDepth = 0;  // groups open beyond kRtfMaxDepth
  bool FStar = false;     // \* seen; the next control word names an optional destination
  int FFallbackLeft = 0;  // fallback characters still to drop after \uN

  int FAnsiCp = kCodePageWestern;
  int FDefFont = -1;
  std::map<int, TFontEntry> FFonts;
  int FFontEntry = -1;  // the font table entry being read
  bool FFontEntryOpen = false;
  // An invalid colour stands for an automatic entry, which keeps later entries at their own index.
  std::vector<QColor> FColours;
  int FRed = 0, FGreen = 0, FBlue = 0;
  // Tells an entry with no components, which is automatic, from one that spells out black.
  bool FColourGiven = false;

  std::vector<TPara> FParas;
  TPara FPara;
  bool FSawPar = false;
  bool FFinished = false;
  // Both CloseGroup and Read finish the last paragraph; this keeps it from being added twice.
  bool FLastDone = false;
};

void TRtfReader::Read() {
  while (FPos < FIn.size() && !FFinished) {
    const char c = FIn[FPos];
    if (c == '{') {
      ++FPos;
      OpenGroup();
    } else if (c == '}') {
      ++FPos;
      if (!CloseGroup()) FFinished = true;
    } else if (c == '\\') {
      ++FPos;
      // A lone backslash at the very end leaves FFinished false, so the text is reported as
      // damaged.
      if (FPos >= FIn.size()) break;
      if (IsLetter(FIn[FPos])) ControlWord();
      else ControlSymbol(FIn[FPos++]);
    } else {
      ++FPos;
      // Bare line ends only wrap the RTF source and are no part of the text.
      if (c != '\r' && c != '\n') TextByte(static_cast<unsigned char>(c), false);
    }
  }
  if (!FFinished) FInfo.Damaged = true;  // cut off before the outermost group closed
  if (FCur.Dest == TDest::FontTable) FinishFontEntry();
  // Does nothing after a complete text, since closing the outermost group has done it already. For
  // a cut-off text it keeps the paragraph that was under way.
  FinishLastParagraph();
}

// "{\rtf1 a\par}" gives one paragraph and "{\rtf1 a\par b}" two. "{\rtf1}" gives one empty
// paragraph because no \par was seen, so FParas is never empty after Read.
void TRtfReader::FinishLastParagraph() {
  if (FLastDone) return;
  FLastDone = true;
  // A rich-edit text ends its last paragraph with \par too; the empty
  // paragraph after it is no paragraph of the text.
  if (!(FSawPar && FPara.Runs.empty())) EndParagraph();
}

void TRtfReader::OpenGroup() {
  FFallbackLeft = 0;
  // With 256 groups open, the next one is only counted. Its state is not saved, and Active stays
  // false until the matching braces bring the count back to zero.
  if (FSkippedDepth > 0 || static_cast<int>(FStack.size()) >= kRtfMaxDepth) {
    ++FSkippedDepth;
    FInfo.Damaged = true;
    return;
  }
  // FCur is copied and stays as it is, so the new group starts with the formatting and destination
  // of the one around it. That is how everything inside a skipped group is skipped too.
  FStack.push_back(FCur);
  FStar = false;
}

bool TRtfReader::CloseGroup() {
  FFallbackLeft = 0;
  FStar = false;
  if (FSkippedDepth > 0) {
    --FSkippedDepth;
    return true;
  }
  if (FStack.empty()) return false;
  // Font entries often sit in groups of their own, so the brace ends an entry even when its ';' is
  // absent.
  if (FCur.Dest == TDest::FontTable) FinishFontEntry();
  // The last paragraph takes the properties in force when the text ends.
  if (FStack.size() == 1) FinishLastParagraph();
  // Kept because the numbering of a closing \pn group is needed after FCur has gone back to the
  // outer state.
  const TGroupState closed = FCur;
  FCur = FStack.back();
  FStack.pop_back();
  // The numbering of a {\pn ...} group belongs to the paragraph around it.
  if (closed.Dest == TDest::Pn && FCur.Dest == TDest::Text) {
    FCur.Para.List = closed.Para.List;
    FCur.Para.ListStart = closed.Para.ListStart;
  }
  // Only on leaving the table itself; a group nested inside it still has ColorTable around it and
  // must not end the entry.
  if (closed.Dest == TDest::ColorTable && FCur.Dest != TDest::ColorTable && FColourGiven) {
    FColours.push_back(QColor(FRed, FGreen, FBlue));  // a last entry without its ';'
    FColourGiven = false;
  }
  return !FStack.empty();
}

// Reads letters, an optional signed number and one delimiting space. "\fs24 x" gives the word fs
// with 24 and leaves "x" as text; a second space would be text as well.
void TRtfReader::ControlWord() {
  std::string word;
  std::size_t letters = 0;
  while (FPos < FIn.size() && IsLetter(FIn[FPos])) {
    // Letters past the limit are counted but not stored, so an endless word takes no memory and is
    // still read past as a whole.
    if (letters < kMaxWordLetters) word.push_back(FIn[FPos]);
    ++letters;
    ++FPos;
  }
  bool hasParam = false;
  bool negative = false;
  std::int64_t value = 0;
  // A minus belongs to the word only when a digit follows. In "\b-x" it stays in the input and
  // becomes text.
  if (FPos < FIn.size() && FIn[FPos] == '-' && FPos + 1 < FIn.size() && IsDigit(FIn[FPos + 1])) {
    negative = true;
    ++FPos;
  }
  while (FPos < FIn.size() && IsDigit(FIn[FPos])) {
    hasParam = true;
    // The cap keeps value * 10 from overflowing however many digits follow. For 99999999999 the
    // value stops at 2^32 and the clamp below makes it 2147483647.
    value = std::min<std::int64_t>(value * 10 + (FIn[FPos] - '0'), std::int64_t{1} << 32);
    ++FPos;
  }
  if (FPos < FIn.size() && FIn[FPos] == ' ') ++FPos;
  if (negative) value = -value;
  value = std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max());
  if (letters > kMaxWordLetters) {
    FStar = false;
    return;
  }
  Word(word, hasParam, static_cast<std::int32_t>(value));
}

void TRtfReader::ControlSymbol(char c) {
  switch (c) {
    case '\'': {
      // Fewer than two bytes remain. Moving to the end stops Read with the outermost group still
      // open, which marks the text as damaged.
      if (FPos + 2 > FIn.size()) {
        FPos = FIn.size();
        return;
      }
      const int hi = HexValue(FIn[FPos]);
      const int lo = HexValue(FIn[FPos + 1]);
      FPos += 2;
      // \'e9 is 14 * 16 + 9 = 233. The escaped flag matters in the font table, where \'3b is a
      // semicolon within a name and not the end of the entry.
      if (hi >= 0 && lo >= 0) TextByte(static_cast<unsigned char>(hi * 16 + lo), true);
      return;
    }
    case '\\':
    case '{':
    case '}': TextByte(static_cast<unsigned char>(c), true); return;
    case '*': FStar = true; return;
    case '~':
      if (Active()) AppendChar(0x00A0);
      return;
    case '_':
      if (Active()) AppendChar(0x2011);
      return;
    // A backslash before a line end acts as \par. With CR LF only the CR is taken here and Read
    // drops the LF, so one paragraph ends, not two.
    case '\r':
    case '\n':
      if (Active() && FCur.Dest == TDest::Text) EndParagraph();
      return;
    case '\t':
      if (Active() && FCur.Dest == TDest::Text) AppendChar(u'\t');
      return;
    default: return;  // \- (optional hyphen), \| and \: are not shown
  }
}

// The order of the tests matters: \bin and the picture notes come before the Active test,
// destinations before the table words, and numbering before the character words, which a \pn group
// never reaches.
void TRtfReader::Word(const std::string& w, bool hasParam, std::int32_t param) {
  const bool star = FStar;
  // \* applies to the very next control word only, whatever that word is.
  FStar = false;
  // Pictures and objects are noted wherever they are, skipped or not.
  if (w == "pict") FInfo.HasPictures = true;
  if (w == "object") FInfo.HasObjects = true;
  if (w == "bin") {
    // Binary data is skipped in any state, within the input.
    const std::size_t n = hasParam && param > 0 ? static_cast<std::size_t>(param) : 0;
    // Compared with what is left instead of adding n to FPos, which cannot wrap. The data must be
    // jumped over even in skipped groups, since its bytes may look like braces or backslashes.
    if (n > FIn.size() - FPos) FInfo.Damaged = true;
    FPos += std::min(n, FIn.size() - FPos);
    return;
  }
  if (!Active()) return;

  // Destinations.
  if (star && w != "pn") {
    FCur.Dest = TDest::Skip;
    return;
  }
  if (w == "pict" || w == "object" || IsHiddenDestination(w)) {
    FCur.Dest = TDest::Skip;
    return;
  }
  if (w == "fonttbl") {
    FCur.Dest = TDest::FontTable;
    return;
  }
  if (w == "colortbl") {
    FCur.Dest = TDest::ColorTable;
    FColourGiven = false;
    return;
  }
  if (w == "pn") {
    FCur.Dest = TDest::Pn;
    // A numbering group starts as plain numbers from 1, and the words inside it change that.
    // Nothing carries over from the paragraph's earlier numbering.
    FCur.Para.List = lkNumbers;
    FCur.Para.ListStart = 1;
    return;
  }

  const int p = hasParam ? param : 1;
  if (FCur.Dest == TDest::FontTable) {
    if (w == "f") {
      FinishFontEntry();
      FFontEntry = p;
      FFontEntryOpen = true;
      // A number defined twice starts afresh, so the later name and character set replace the
      // earlier ones.
      FFonts[p] = TFontEntry{};
    } else if (w == "fcharset" && FFontEntryOpen) {
      FFonts[FFontEntry].Charset = p;
    }
    return;
  }
  if (FCur.Dest == TDest::ColorTable) {
    // Keeps each component within what QColor accepts: 300 becomes 255. Components not named stay
    // 0.
    const int v = std::clamp(p, 0, 255);
    if (w == "red") FRed = v, FColourGiven = true;
    else if (w == "green") FGreen = v, FColourGiven = true;
    else if (w == "blue") FBlue = v, FColourGiven = true;
    return;
  }

  // Inside a \pn group this is the group's own copy, which CloseGroup hands to the paragraph
  // around it.
  TParaState& para = FCur.Para;
  // Numbering words, in a {\pn} group or beside it.
  if (w == "pnlvlblt") para.List = lkBullets;
  else if (w == "pnlvlbody" && para.List == lkNone) para.List = lkNumbers;
  else if (w == "pndec") para.List = lkNumbers;
  else if (w == "pnlcltr") para.List = lkLowerLetters;
  else if (w == "pnucltr") para.List = lkUpperLetters;
  else if (w == "pnlcrm") para.List = lkLowerRoman;
  else if (w == "pnucrm") para.List = lkUpperRoman;
  else if (w == "pnstart") para.ListStart = p;
  if (FCur.Dest == TDest::Pn) return;

  // \plain clears everything but goes back to the \deff font, and \deff itself sets the current
  // font only while none is chosen. \pard resets alignment and numbering together.
  TCharState& ch = FCur.Char;
  if (w == "rtf") FInfo.IsRtf = true;
  else if (w == "ansicpg") FAnsiCp = p;
  else if (w == "deff") FDefFont = p, ch.Font = ch.Font < 0 ? p : ch.Font;
  else if (w == "plain") ch = TCharState{}, ch.Font = FDefFont;
  else if (w == "pard") para = TParaState{};
  else if (w == "f") ch.Font = p;
  else if (w == "fs") ch.HalfPoints = hasParam && param > 0 ? std::min(param, 32767) : 0;
  else if (w == "b") ch.Bold = p != 0;
  else if (w == "i") ch.Italic = p != 0;
  else if (w == "ul") ch.Underline = p != 0;
  else if (w == "ulnone") ch.Underline = false;
  else if (IsUnderlineVariant(w)) ch.Underline = p != 0;  // dotted, double, wave...: underlined
  else if (w == "cf") ch.Colour = std::max(p, 0);
  else if (w == "sub") ch.VAlign = 1;
  else if (w == "super") ch.VAlign = 2;
  else if (w == "nosupersub") ch.VAlign = 0;
  else if (w == "lang") ch.Language = std::max(p, 0);
  else if (w == "ql") para.Align = 0;
  else if (w == "qr") para.Align = 1;
  else if (w == "qc") para.Align = 2;
  else if (w == "qj") para.Align = 3;
  else if (w == "uc") FCur.Uc = std::clamp(p, 0, 16);
  else if (w == "u" && hasParam) {
    const int unit = param < 0 ? param + 65536 : param;
    if (unit > 0 && unit <= 0xFFFF) AppendChar(static_cast<char16_t>(unit));
    FFallbackLeft = FCur.Uc;
  } else if (w == "par") EndParagraph();
  else if (w == "line") AppendChar(0x2028);
  else if (w == "tab") AppendChar(u'\t');
  else if (w == "emdash") AppendChar(0x2014);
  else if (w == "endash") AppendChar(0x2013);
  else if (w == "emspace") AppendChar(0x2003);
  else if (w == "enspace") AppendChar(0x2002);
  else if (w == "bullet") AppendChar(0x2022);
  else if (w == "lquote") AppendChar(0x2018);
  else if (w == "rquote") AppendChar(0x2019);
  else if (w == "ldblquote") AppendChar(0x201C);
  else if (w == "rdblquote") AppendChar(0x201D);
}

// A font absent from the table, including -1 for none, is treated as having the default character
// set.
int TRtfReader::CodePageOfFont(int font) const {
  const auto it = FFonts.find(font);
  const int charset = it != FFonts.end() ? it->second.Charset : 1;
  // DEFAULT_CHARSET: the document's ANSI code page.
  if (charset == kDefaultCharset) return EffectiveCodePage(FAnsiCp);
  // The clamp comes before the cast so that a large value does not wrap: 300 becomes 255, not 44.
  return CodePageOfCharset(static_cast<std::uint8_t>(std::clamp(charset, 0, 255)));
}

void TRtfReader::TextByte(unsigned char b, bool escaped) {
  // Raw bytes and \'hh both pass through here, so each counts as one fallback character.
  if (FFallbackLeft > 0) {
    --FFallbackLeft;
    return;
  }
  if (!Active()) return;
  if (FCur.Dest == TDest::FontTable) {
    // Only a bare ';' ends the entry. Name bytes beyond 256 are dropped, so a table without
    // semicolons cannot grow a name without limit.
    if (b == ';' && !escaped) FinishFontEntry();
    else if (FFontEntryOpen && FFonts[FFontEntry].NameBytes.size() < 256) FFonts[FFontEntry].NameBytes.push_back(static_cast<char>(b));
    return;
  }
  if (FCur.Dest == TDest::ColorTable) {
    if (b == ';') {
      // For "{\colortbl;\red255;}" the first ';' adds an invalid colour at index 0 and the second
      // adds red at index 1, which is what \cf1 refers to.
      FColours.push_back(FColourGiven ? QColor(FRed, FGreen, FBlue) : QColor());
      FRed = FGreen = FBlue = 0;
      FColourGiven = false;
    }
    return;
  }
  if (FCur.Dest != TDest::Text) return;
  if (b < 0x20 && b != '\t') return;
  // ASCII bytes skip the code page; only the upper half depends on the font, so \'e1 may be a
  // different letter in a Greek font than in a Western one.
  if (b < 0x80) {
    AppendChar(b);
    return;
  }
  const char byte = static_cast<char>(b);
  AppendText(DecodeCodePage(std::string_view(&byte, 1), CodePageOfFont(FCur.Char.Font)));
}

void TRtfReader::AppendText(const QString& rawText) {
  if (FCur.Dest != TDest::Text) return;
  const QString text = TextChars(rawText);
  if (text.isEmpty()) return;
  // A run is started only once there is text for it, so format changes with nothing between them
  // leave no trace. An empty Runs therefore means a paragraph without characters, which
  // FinishLastParagraph and Build rely on.
  if (FPara.Runs.empty() || !(FPara.Runs.back().Char == FCur.Char)) FPara.Runs.push_back({QString(), FCur.Char});
  FPara.Runs.back().Text += text;
}

void TRtfReader::EndParagraph() {
  FPara.Para = FCur.Para;
  FParas.push_back(std::move(FPara));
  // The moved-from paragraph has no dependable content, so a fresh one takes its place.
  FPara = TPara{};
  FSawPar = true;
}

// The entry is already in FFonts; this only stops it from taking more bytes, so calling it again
// does no harm.
void TRtfReader::FinishFontEntry() { FFontEntryOpen = false; }

QTextListFormat::Style ListStyle(int kind) {
  switch (kind) {
    case lkBullets: return QTextListFormat::ListDisc;
    case lkLowerLetters: return QTextListFormat::ListLowerAlpha;
    case lkUpperLetters: return QTextListFormat::ListUpperAlpha;
    case lkLowerRoman: return QTextListFormat::ListLowerRoman;
    case lkUpperRoman: return QTextListFormat::ListUpperRoman;
    default: return QTextListFormat::ListDecimal;
  }
}

void TRtfReader::Build(QTextDocument& doc) const {
  // The font table's names, decoded in their own code pages.
  std::map<int, QString> names;
  for (const auto& [number, entry] : FFonts) {
    const int cp = entry.Charset == kDefaultCharset
                       ? EffectiveCodePage(FAnsiCp)
                       : CodePageOfCharset(static_cast<std::uint8_t>(std::clamp(entry.Charset, 0, 255)));
    // Only what the writer can give back: no control characters or RTF markup.
    QString name = DecodeCodePage(entry.NameBytes, cp);
    // An escaped ';' or brace can get into a name while reading, so the cleaning is done on the
    // decoded text.
    name.removeIf([](QChar c) { return c.unicode() < 0x20 || c == u'\\' || c == u'{' || c == u'}' || c == u';'; });
    names[number] = name.trimmed();
  }
  doc.clear();
  // A document without a character whose only paragraph is in a list cannot
  // be copied: QTextDocument::clone gives the copy that paragraph's format
  // with the list's object index but not the list, and crashes on it. Such a
  // text shows no more than a marker, so its paragraph is read unnumbered.
  const bool numbered = !(FParas.size() == 1 && FParas.front().Runs.empty());
  QTextCursor cursor(&doc);
  QTextList* list = nullptr;
  // Points into FParas, which does not change during Build.
  const TParaState* listPara = nullptr;
  for (std::size_t i = 0; i < FParas.size(); ++i) {
    const TPara& para = FParas[i];
    QTextBlockFormat block;
    static const Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignJustify};
    block.setAlignment(kAlign[para.Para.Align]);
    // A cleared document already has one empty block, so the first paragraph formats that one;
    // inserting would leave a blank line on top.
    if (i == 0) cursor.setBlockFormat(block);
    else cursor.insertBlock(block, QTextCharFormat());
    for (const TRun& run : para.Runs) {
      QTextCharFormat f;
      const auto name = names.find(run.Char.Font);
      if (name != names.end()) {
        if (!name->second.isEmpty()) f.setFontFamilies(QStringList{name->second});
        // names was filled from FFonts and has the same keys, so at() cannot throw. The character
        // set is kept even when the name is empty.
        f.setProperty(kRtfCharsetProperty, FFonts.at(run.Char.Font).Charset);
      }
      // \fs counts half points, so \fs25 is 12.5 points.
      if (run.Char.HalfPoints > 0) f.setFontPointSize(run.Char.HalfPoints / 2.0);
      if (run.Char.Bold) f.setFontWeight(QFont::Bold);
      if (run.Char.Italic) f.setFontItalic(true);
      if (run.Char.Underline) f.setFontUnderline(true);
      // Index 0, an index past the table and an automatic entry all leave the foreground unset, so
      // the text takes the default colour.
      if (run.Char.Colour > 0 && run.Char.Colour < static_cast<int>(FColours.size()) &&
          FColours[static_cast<std::size_t>(run.Char.Colour)].isValid())
        f.setForeground(FColours[static_cast<std::size_t>(run.Char.Colour)]);
      if (run.Char.VAlign == 1) f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
      if (run.Char.VAlign == 2) f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
      if (run.Char.Language > 0) f.setProperty(kRtfLanguageProperty, run.Char.Language);
      cursor.insertText(run.Text, f);
    }
    if (para.Para.List == lkNone || !numbered) {
      // A plain paragraph ends the list, so a numbered one after it starts a new list even with
      // the same kind and start.
      list = nullptr;
      continue;
    }
    // Neighbouring paragraphs share a list only if kind and start agree. Three with start 1 form
    // one list; a fourth with start 5 opens a second.
    if (list && listPara && listPara->List == para.Para.List && listPara->ListStart == para.Para.ListStart) {
      list->add(cursor.block());
    } else {
      QTextListFormat lf;
      lf.setStyle(ListStyle(para.Para.List));
      lf.setIndent(1);
      lf.setProperty(kRtfListStartProperty, para.Para.ListStart);
      list = cursor.createList(lf);
    }
    listPara = &para.Para;
  }
  // Loading is not an edit, so the inserts above must not leave the document marked as changed.
  doc.setModified(false);
}

}  // namespace

bool ReadRtf(std::string_view Bytes, QTextDocument& Doc, TRtfReadInfo* Info) {
  TRtfReadInfo local;
  TRtfReadInfo& info = Info ? *Info : local;
  // Clears what the caller's record may hold from an earlier read, since the reader only ever
  // switches flags on.
  info = TRtfReadInfo{};
  std::size_t start = 0;
  while (start < Bytes.size() && (Bytes[start] == ' ' || Bytes[start] == '\t' || Bytes[start] == '\r' ||
                                  Bytes[start] == '\n'))
    ++start;
  if (Bytes.substr(start, 5) != "{\\rtf") {
    // Decodes all of Bytes, so leading white space skipped for the test above stays in plain text.
    QString text = DecodeCodePage(Bytes, kCodePageWestern);
    // CR LF must go first; replacing lone CRs before it would turn each pair into two line ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Filtered line by line because TextChars would remove the line feeds too.
    for (QString& line : lines) line = TextChars(line);
    Doc.setPlainText(lines.join(QLatin1Char('\n')));
    Doc.setModified(false);
    return true;
  }
  // The view starts at the '{' of "{\rtf", so the first thing Read does is open the outermost
  // group.
  TRtfReader reader(Bytes.substr(start), info);
  reader.Read();
  info.IsRtf = true;
  // Built for damaged input too, so the document holds what was read before the damage.
  reader.Build(Doc);
  return !info.Damaged;
}

}  // namespace orv

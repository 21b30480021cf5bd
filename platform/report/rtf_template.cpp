/*
 * Fills an RTF template in two passes. The parser cuts the template into a tree of nodes and
 * resolves each name to an index into the data; the writer then walks that tree, appending
 * template bytes as they are and values through RtfText. The nodes hold views of the template and
 * indexes into the data, so both must stay alive and unchanged until the writer is done. The
 * writer relies on the parser's checks and does not test the variable, set or current record of a
 * node again. Errors leave as ERtfTemplateError, so a caller gets the whole document or nothing.
 */
#include "platform/report/rtf_template.h"

#include <algorithm>
#include <limits>

namespace orv {

namespace {

// ---------------------------------------------------------------------------
// RTF text

void AppendUnicodeUnit(std::string& Out, std::uint32_t Unit) {
  // RTF takes the unit as a signed 16-bit number; "?" is what a reader that
  // cannot show it puts in its place (\uc1, one fallback character).
  const int signedUnit = Unit > 0x7FFF ? static_cast<int>(Unit) - 0x10000 : static_cast<int>(Unit);
  // 0xD83D is 55357 and is written as 55357 - 65536 = -10179; 0x00E9 stays 233.
  Out += "\\u";
  Out += std::to_string(signedUnit);
  Out += '?';
}

// Decodes one UTF-8 character at S[I]; answers its length (0: not valid UTF-8).
std::size_t DecodeUtf8(std::string_view S, std::size_t I, std::uint32_t& CodePoint) {
  // Plain char may be signed, so bytes from 0x80 up are made unsigned before they are compared and
  // shifted.
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(S[k]); };
  const std::uint8_t b0 = byte(I);
  std::size_t length = 0;
  std::uint32_t cp = 0;
  // The smallest code point that needs this length. It refuses overlong forms: C0 80 would decode
  // to 0, which is below 0x80.
  std::uint32_t least = 0;
  if (b0 < 0x80) {
    CodePoint = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    length = 2, cp = b0 & 0x1F, least = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, cp = b0 & 0x0F, least = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, cp = b0 & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  // Must come before the loop, which reads I + 1 to I + length - 1 without a bounds check of its
  // own.
  if (I + length > S.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const std::uint8_t b = byte(I + k);
    if ((b & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: C3 A9 starts with 3 and gives (3 << 6) | 0x29 = 0xE9.
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  CodePoint = cp;
  return length;
}

// ---------------------------------------------------------------------------
// Template

struct TNode {
  enum class TKind { Text, Variable, Field, If, Scan };
  TKind Kind = TKind::Text;
  std::string_view Text;  // Text: the template's own bytes
  std::size_t Index = 0;  // Variable, If: the variable; Field, Scan: the set
  std::size_t Field = 0;  // Field: the field of the set
  // Filled for If and Scan only; the other kinds are leaves.
  std::vector<TNode> Children;
};

// Stands for "not found", "no set" and "no current record"; no vector index can reach this value.
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
// A marker is at most this long; a longer bracketed run is plain text.
constexpr std::size_t kMaxMarker = 256;

// ASCII only and independent of the locale, so a "[" followed by an accented letter stays plain
// text.
bool IsLetter(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }
bool IsDigit(char C) { return C >= '0' && C <= '9'; }
bool IsBlank(char C) { return C == ' ' || C == '\t'; }

bool IsIdentifier(std::string_view S) {
  if (S.empty() || !(IsLetter(S[0]) || S[0] == '_')) return false;
  return std::all_of(S.begin(), S.end(), [](char c) { return IsLetter(c) || IsDigit(c) || c == '_'; });
}

// Splits at runs of blanks, so "scan  Set " gives two words. The words are views into S and live
// no longer than its bytes.
std::vector<std::string_view> Words(std::string_view S) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < S.size()) {
    while (i < S.size() && IsBlank(S[i])) ++i;
    const std::size_t start = i;
    while (i < S.size() && !IsBlank(S[i])) ++i;
    if (i > start) words.push_back(S.substr(start, i - start));
  }
  return words;
}

std::string Where(std::size_t Line) { return " in line " + std::to_string(Line) + " of the report template."; }

class TParser {
 public:
  TParser(std::string_view Template, const TReportData& Data, const TTemplateLimits& Limits)
      : FTemplate(Template), FData(Data), FLimits(Limits) {}

  // Builds the tree with a stack of open blocks: text and markers go to the innermost one. It is
  // called once per parser, as the root entry stays on the stack.
  std::vector<TNode> Parse() {
    std::vector<TNode> root;
    // The root entry has kind Text, which no closing marker asks for, and set kNone, which equals
    // no index that Set finds.
    FOpen.push_back({&root, kNone, {}, 0, TNode::TKind::Text});
    std::size_t textStart = 0;
    std::size_t i = 0;
    while (i < FTemplate.size()) {
      const char c = FTemplate[i];
      // Counted before the marker test. A marker holds no line break, so jumping past its "]"
      // below misses no line.
      if (c == '\n') ++FLine;
      if (c != '[') {
        ++i;
        continue;
      }
      const std::size_t end = MarkerEnd(i);
      if (end == kNone) {
        ++i;
        continue;
      }
      // The text before a marker has to be stored first: Marker may open or close a block and so
      // change where nodes go.
      AddText(textStart, i);
      Marker(FTemplate.substr(i + 1, end - i - 1));
      i = end + 1;
      textStart = i;
    }
    AddText(textStart, FTemplate.size());
    // More than the root is left, so a block was never closed. The error gives the innermost one
    // and the line it was opened on, not the last line of the template.
    if (FOpen.size() > 1) {
      const TOpen& open = FOpen.back();
      throw ERtfTemplateError("Unbalanced marker [" + std::string(open.Marker) + "]" + Where(open.Line), open.Line);
    }
    return root;
  }

 private:
  struct TOpen {
    // Points into the parent's node list. It stays valid because nodes are added only to the
    // innermost list, so the parent's cannot grow and move its elements until this block is
    // closed.
    std::vector<TNode>* Nodes;
    std::size_t Set;  // a scan's set; kNone for an [if] (and the root)
    std::string_view Marker;
    std::size_t Line;
    TNode::TKind Kind;
  };

  // The position of the "]" closing a marker that starts at I; kNone when
  // the "[" there starts none.
  std::size_t MarkerEnd(std::size_t I) const {
    if (I + 1 >= FTemplate.size() || !IsLetter(FTemplate[I + 1])) return kNone;
    // The "]" must lie within 256 bytes after the "[", which leaves 255 for the content and keeps
    // a stray "[" from scanning a long line.
    const std::size_t last = std::min(FTemplate.size(), I + 1 + kMaxMarker);
    for (std::size_t k = I + 1; k < last; ++k) {
      const char c = FTemplate[k];
      if (c == ']') return k;
      if (c == '[' || c == '\n' || c == '\r') return kNone;
    }
    return kNone;
  }

  void AddText(std::size_t From, std::size_t To) {
    if (To <= From) return;
    TNode n;
    n.Kind = TNode::TKind::Text;
    n.Text = FTemplate.substr(From, To - From);
    FOpen.back().Nodes->push_back(std::move(n));
  }

  [[noreturn]] void Fail(const std::string& What, std::string_view Marker, const std::string& After = {}) const {
    throw ERtfTemplateError(What + " [" + std::string(Marker) + "]" + After + Where(FLine), FLine);
  }

  // With duplicate names the first one wins; Set below does the same.
  std::size_t Variable(std::string_view Name) const {
    for (std::size_t v = 0; v < FData.Variables.size(); ++v)
      if (FData.Variables[v].Name == Name) return v;
    return kNone;
  }

  std::size_t Set(std::string_view Name) const {
    for (std::size_t s = 0; s < FData.Sets.size(); ++s)
      if (FData.Sets[s].Name == Name) return s;
    return kNone;
  }

  void Open(TNode Node, std::string_view Marker, std::size_t SetIndex) {
    // The stack also counts the root. With MaxDepth 16 it holds 17 entries once 16 blocks are
    // open, and the next one fails. This also bounds the recursion of TWriter::Write.
    if (FOpen.size() > FLimits.MaxDepth)
      Fail("Markers nested more than " + std::to_string(FLimits.MaxDepth) + " deep at", Marker);
    const TNode::TKind kind = Node.Kind;
    std::vector<TNode>& nodes = *FOpen.back().Nodes;
    nodes.push_back(std::move(Node));
    FOpen.push_back({&nodes.back().Children, SetIndex, Marker, FLine, kind});
  }

  void Close(TNode::TKind Kind, std::string_view Marker) {
    // Blocks must close in reverse order: in [scan S][if V][endscan] the innermost kind is If, so
    // the [endscan] fails.
    if (FOpen.size() < 2 || FOpen.back().Kind != Kind) Fail("Unbalanced marker", Marker);
    FOpen.pop_back();
  }

  void Marker(std::string_view Content) {
    const std::vector<std::string_view> words = Words(Content);
    // The closing words are tested before variables, so a variable called endscan or endif cannot
    // be reached from a template.
    if (words.size() == 1 && words[0] == "endscan") return Close(TNode::TKind::Scan, Content);
    if (words.size() == 1 && words[0] == "endif") return Close(TNode::TKind::If, Content);
    if (words.size() == 2 && words[0] == "scan") {
      const std::size_t set = Set(words[1]);
      if (set == kNone) Fail("Unknown marker", Content);
      TNode n;
      n.Kind = TNode::TKind::Scan;
      n.Index = set;
      return Open(std::move(n), Content, set);
    }
    if (words.size() == 2 && words[0] == "if") {
      const std::size_t variable = Variable(words[1]);
      if (variable == kNone) Fail("Unknown marker", Content);
      TNode n;
      n.Kind = TNode::TKind::If;
      n.Index = variable;
      return Open(std::move(n), Content, kNone);
    }
    // Content starts with a letter, so there is at least one word here; this refuses extra ones,
    // as in [Name extra].
    if (words.size() != 1) Fail("Unknown marker", Content);
    const std::string_view word = words[0];
    if (IsIdentifier(word)) {
      const std::size_t variable = Variable(word);
      if (variable == kNone) Fail("Unknown marker", Content);
      TNode n;
      n.Kind = TNode::TKind::Variable;
      n.Index = variable;
      FOpen.back().Nodes->push_back(std::move(n));
      return;
    }
    const std::size_t dot = word.find('.');
    if (dot == std::string_view::npos) Fail("Unknown marker", Content);
    const std::string_view setName = word.substr(0, dot);
    // Cut at the first dot only. For a.b.c the field name is "b.c", which is no identifier and is
    // refused.
    const std::string_view fieldName = word.substr(dot + 1);
    if (!IsIdentifier(setName) || !IsIdentifier(fieldName)) Fail("Unknown marker", Content);
    const std::size_t set = Set(setName);
    if (set == kNone) Fail("Unknown marker", Content);
    const std::vector<std::string>& fields = FData.Sets[set].Fields;
    const auto field = std::find(fields.begin(), fields.end(), fieldName);
    if (field == fields.end()) Fail("Unknown marker", Content);
    // Any enclosing scan of the set will do, not just the innermost block, so a field may stand in
    // an [if] or in another set's scan within it. This is what guarantees the writer a current
    // record.
    const bool inScan =
        std::any_of(FOpen.begin(), FOpen.end(), [&](const TOpen& o) { return o.Set == set; });
    if (!inScan) Fail("Marker", Content, " outside its [scan " + std::string(setName) + "]");
    TNode n;
    n.Kind = TNode::TKind::Field;
    n.Index = set;
    n.Field = static_cast<std::size_t>(field - fields.begin());
    FOpen.back().Nodes->push_back(std::move(n));
  }

  std::string_view FTemplate;
  const TReportData& FData;
  const TTemplateLimits& FLimits;
  std::vector<TOpen> FOpen;
  std::size_t FLine = 1;
};

class TWriter {
 public:
  TWriter(const TReportData& Data, const TTemplateLimits& Limits)
      : FData(Data), FLimits(Limits), FRow(Data.Sets.size(), kNone) {}

  // Recurses into the children of blocks; FRow carries the current record of each set down to the
  // fields.
  void Write(const std::vector<TNode>& Nodes) {
    for (const TNode& n : Nodes) {
      Step();
      switch (n.Kind) {
        case TNode::TKind::Text: Append(n.Text); break;
        case TNode::TKind::Variable: Append(RtfText(FData.Variables[n.Index].Value)); break;
        case TNode::TKind::Field: {
          const std::vector<std::string>& row = FData.Sets[n.Index].Rows[FRow[n.Index]];
          if (n.Field < row.size()) Append(RtfText(row[n.Field]));
          break;
        }
        case TNode::TKind::If:
          // The comparison is exact: "true" or "1" drops the part. Dropped children cost no steps.
          if (FData.Variables[n.Index].Value == "True") Write(n.Children);
          break;
        case TNode::TKind::Scan: {
          // A scan inside a scan of the same set walks the set again; the
          // outer one goes on from its own record afterwards.
          const std::size_t outer = FRow[n.Index];
          const std::size_t count = FData.Sets[n.Index].Rows.size();
          for (std::size_t r = 0; r < count; ++r) {
            // Each record counts as well as each node, so a scan with an empty body is bounded
            // too.
            Step();
            FRow[n.Index] = r;
            Write(n.Children);
          }
          FRow[n.Index] = outer;
          break;
        }
      }
    }
  }

  // Moves the text out, so it is called once, after Write.
  std::string Take() { return std::move(FOut); }

 private:
  void Step() {
    if (++FSteps > FLimits.MaxSteps)
      throw ERtfTemplateError("The report template repeats its parts too often to be filled.", 0);
  }

  void Append(std::string_view Text) {
    // Compares with the room left instead of adding sizes, which could overflow. With a limit of
    // 10 and 8 bytes written, 2 more fit and 3 fail.
    if (Text.size() > FLimits.MaxOutput - std::min(FLimits.MaxOutput, FOut.size())) {
      constexpr std::size_t kMB = 1024 * 1024;
      const std::size_t limit = FLimits.MaxOutput;
      throw ERtfTemplateError("The report would be larger than " +
                                  (limit >= kMB ? std::to_string(limit / kMB) + " MB."
                                                : std::to_string(limit) + " bytes."),
                              0);
    }
    FOut.append(Text);
  }

  const TReportData& FData;
  const TTemplateLimits& FLimits;
  std::vector<std::size_t> FRow;  // per set, the record a scan is at
  std::string FOut;
  std::size_t FSteps = 0;
};

}  // namespace

std::string RtfText(std::string_view Utf8) {
  std::string out;
  out.reserve(Utf8.size());
  std::size_t i = 0;
  while (i < Utf8.size()) {
    std::uint32_t cp = 0;
    const std::size_t length = DecodeUtf8(Utf8, i, cp);
    if (length == 0) {
      out += '?';
      ++i;
      continue;
    }
    i += length;
    if (cp == '\\' || cp == '{' || cp == '}') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (cp == '\t') {
      // The space ends the control word and is not shown; without it a following letter would be
      // read as part of the word.
      out += "\\tab ";
    } else if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
      out += ' ';
    } else if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x10000) {
      AppendUnicodeUnit(out, cp);
    } else {
      const std::uint32_t v = cp - 0x10000;
      AppendUnicodeUnit(out, 0xD800 + (v >> 10));
      AppendUnicodeUnit(out, 0xDC00 + (v & 0x3FF));
    }
  }
  return out;
}

std::string FillRtfTemplate(std::string_view Template, const TReportData& Data, const TTemplateLimits& Limits) {
  const std::vector<TNode> nodes = TParser(Template, Data, Limits).Parse();
  TWriter writer(Data, Limits);
  writer.Write(nodes);
  return writer.Take();
}

}  // namespace orv

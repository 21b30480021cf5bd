// RTF between bytes and QTextDocument.
//
// Rich-text boxes store their content as RTF. There is no RTF library for Qt,
// so this is a bounded reader and writer of our own, sized to what the rich-text
// editor makes and what rich-edit controls write:
//
// - WriteRtf covers the editor's properties: fonts with their character set,
//   sizes, bold, italic, underline, text colours, sub- and superscript, the four
//   paragraph alignments, numbering (bullets, numbers, lower- and upper-case
//   letters, with a start number), the language, paragraphs, line breaks and
//   tabs. A character outside ASCII is written as \uN followed by its byte in the
//   run's code page (1252, or 1253 for Greek) for readers without Unicode.
// - ReadRtf also takes \ansicpg, \deff, \plain, \pard, \uc, \'hh decoded by the
//   font's character set and the control symbols; it skips {\*...} groups, the
//   destinations it does not show (style sheets, document info, headers) and
//   {\pntext} (the list draws its own markers); pictures and objects are not
//   shown and are reported through TRtfReadInfo.
// - Outside input cannot make it misbehave: groups nest at most kRtfMaxDepth
//   deep (content further in is skipped), \binN skips within the input, control
//   words are at most 32 letters, parameters are clamped to 32 bits, and a
//   damaged or cut-off text keeps everything read before the damage.
//
// QTextDocument has no place for a list's start number (Qt 6.4 lists always
// count from 1 on the screen), a run's language or a font's character set, so
// they are kept in the formats under the user properties below and round-trip
// through the RTF.
#pragma once

#include <QTextFormat>
#include <string>
#include <string_view>

class QTextDocument;

namespace orv {

// QTextListFormat: the number the list starts at (int; 1 when absent).
inline constexpr int kRtfListStartProperty = QTextFormat::UserProperty + 0x5201;
// QTextCharFormat: the run's language, a Windows language identifier (int).
inline constexpr int kRtfLanguageProperty = QTextFormat::UserProperty + 0x5202;
// QTextCharFormat: the character set of the run's font (int: 0 Western, 161 Greek, ...).
inline constexpr int kRtfCharsetProperty = QTextFormat::UserProperty + 0x5203;

// Deepest group nesting the reader follows; content nested deeper is skipped.
inline constexpr int kRtfMaxDepth = 256;

struct TRtfReadInfo {
  bool IsRtf = false;        // the bytes began with "{\rtf" (else they were read as plain text)
  bool HasPictures = false;  // \pict groups were met and left out
  bool HasObjects = false;   // \object groups were met and left out
  bool Damaged = false;      // cut off, unbalanced or nested too deep; what was read is kept
  // Whether the editor would lose something of this text.
  bool HoldsUnkeptContent() const { return HasPictures || HasObjects; }
};

// Replaces Doc's content with the text of Bytes. Bytes without "{\rtf" at the
// start (leading white space allowed) are plain text in code page 1252.
// Answers false when the RTF was damaged (Doc then holds what was read).
bool ReadRtf(std::string_view Bytes, QTextDocument& Doc, TRtfReadInfo* Info = nullptr);

// Doc as RTF (ASCII bytes).
std::string WriteRtf(const QTextDocument& Doc);

}  // namespace orv

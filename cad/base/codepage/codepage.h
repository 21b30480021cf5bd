// 8-bit code pages. Text in the model and in files stays as code-page bytes,
// byte for byte; it becomes a QString only at the screen, through these tables.
// Windows-1252 (Western) and Windows-1253 (Greek) are built in; bytes a table
// leaves undefined map to placeholder code points and back, so every byte
// string survives a round trip through QString.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>


namespace orv {

// A Windows-style language identifier.
using TLanguage = std::uint16_t;

inline constexpr int kCodePageWestern = 1252;
inline constexpr int kCodePageGreek = 1253;

// Font character sets as stored with fonts.
inline constexpr std::uint8_t kAnsiCharset = 0;
inline constexpr std::uint8_t kDefaultCharset = 1;
inline constexpr std::uint8_t kGreekCharset = 161;

// The code page a table exists for: 1253 stays 1253, every other value
// (including 0, "the current ANSI code page") uses 1252.
int EffectiveCodePage(int codePage);

// Bytes in the code page to text.
QString DecodeCodePage(std::string_view bytes, int codePage = kCodePageWestern);
// Text to bytes in the code page; characters the page lacks become '?'.
std::string EncodeCodePage(const QString& text, int codePage = kCodePageWestern);
// The characters of text the code page lacks, each once, in the order they
// first appear; empty when the page holds the whole text.
QString MissingFromCodePage(const QString& text, int codePage);

// The conversions under their CAD names.
void StringToWideCP(std::string_view Text, int CodePage, QString& Wide);
void WideToStringCP(const QString& Wide, int CodePage, std::string& Text);

// The code page that goes with a font character set (Greek -> 1253, else 1252).
int CodePageOfCharset(std::uint8_t charset);

// Language helpers of the rich-text editor. Language is a Windows language
// identifier (primary language in the low 10 bits).
void LanguageName(TLanguage Language, QString& Name);
// The language's ANSI code page; 1252 (our current ANSI page) when unknown.
int LocaleCodePage(TLanguage Language);
// The font character set of LocaleCodePage(Language); kDefaultCharset when
// the code page has no character set of its own.
std::uint8_t LocaleCharset(TLanguage Language);
// The font character set of a code page (kDefaultCharset when none).
std::uint8_t CharsetOfCodePage(int codePage);

}  // namespace orv

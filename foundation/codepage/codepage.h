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

// The code page that goes with a font character set (Greek -> 1253, else 1252).
int CodePageOfCharset(std::uint8_t charset);

}  // namespace orv

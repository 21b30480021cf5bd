/*
 * Decodes bytes with DecodeCodePage, compares the UTF-16 units with fixed tables for Windows-1252
 * and 1253, and encodes the text back with EncodeCodePage to get the same bytes.
 * MissingFromCodePage and CodePageOfCharset are checked against small tables of their own. Each
 * test builds its own data, so none depends on the order in which they run.
 */
#include <gtest/gtest.h>

#include <ios>
#include <string>

#include "foundation/codepage/codepage.h"

namespace orv {
namespace {

TEST(CodePage, KnownCharacters) {
  struct Case {
    int cp;
    unsigned char byte;
    char16_t unicode;
  };
  const Case cases[] = {
      {1252, 'A', u'A'},      {1252, 0x80, 0x20AC},  {1252, 0x8A, 0x0160},  {1252, 0x9F, 0x0178},
      {1252, 0xA0, 0x00A0},   {1252, 0xE9, 0x00E9},  {1252, 0xFF, 0x00FF},  {1253, 0x80, 0x20AC},
      {1253, 0xA2, 0x0386},   {1253, 0xC1, 0x0391},  {1253, 0xD1, 0x03A1},  {1253, 0xD3, 0x03A3},
      {1253, 0xE1, 0x03B1},   {1253, 0xF2, 0x03C2},  {1253, 0xFE, 0x03CE},  {1253, 0xB4, 0x0384},
      {1253, 0xAF, 0x2015},   {0, 0xE9, 0x00E9},  // the current ANSI page is 1252
  };
  for (const auto& c : cases) {
    // The count-and-character constructor keeps the byte whatever its value; the cast turns 0x80
    // and above into negative values where char is signed.
    const std::string bytes(1, static_cast<char>(c.byte));
    const QString text = DecodeCodePage(bytes, c.cp);
    // Fatal, because text.at(0) on the next line needs a character to read.
    ASSERT_EQ(text.size(), 1);
    EXPECT_EQ(text.at(0).unicode(), c.unicode) << c.cp << " " << int(c.byte);
    EXPECT_EQ(EncodeCodePage(text, c.cp), bytes) << c.cp << " " << int(c.byte);
  }
}

// Covers the bytes a page leaves undefined as well as the zero byte: each of the 256 must become
// one UTF-16 unit, distinct from the others, or encoding could not restore the string.
TEST(CodePage, EveryByteStringRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  for (int cp : {1252, 1253}) {
    const QString text = DecodeCodePage(all, cp);
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(EncodeCodePage(text, cp), all) << cp;
  }
}

TEST(CodePage, GreekTextAndMissingCharacters) {
  const QString greek = QString::fromUtf8("Άργιλος φ=30°");
  const std::string bytes = EncodeCodePage(greek, 1253);
  // Thirteen characters give thirteen bytes. A hex escape swallows all hex digits after it, so
  // each one here is followed by a backslash, a space, an equals sign or the end of the literal.
  EXPECT_EQ(bytes, "\xa2\xf1\xe3\xe9\xeb\xef\xf2 \xf6=30\xb0");
  EXPECT_EQ(DecodeCodePage(bytes, 1253), greek);
  // Greek letters are not in 1252; nor CJK in either.
  EXPECT_EQ(EncodeCodePage(QString::fromUtf8("αé"), 1252), "?\xe9");
  // A character outside the page costs one question mark, not one for each of its three UTF-8
  // bytes.
  EXPECT_EQ(EncodeCodePage(QString::fromUtf8("中"), 1253), "?");
  EXPECT_TRUE(DecodeCodePage("", 1253).isEmpty());
}

// What a page cannot hold is named, each character once, in the order typed;
// a "?" typed is no missing character, and neither is what the page holds.
TEST(CodePage, MissingCharactersAreNamedOnce) {
  // The emoji row matters because QString holds U+1F600 as two surrogates: the answer must be the
  // whole pair, while the x after it is in the page and is left out.
  const struct {
    const char* Text;  // UTF-8
    int Page;
    const char* Missing;
  } cases[] = {
      {"Slope 1:2 ?", 1252, ""},
      {"\u03B1 = 30\u00B0", 1252, "\u03B1"},
      {"\u03B1 = 30\u00B0", 1253, ""},
      {"\u03B2\u03B1\u03B2 \u00E9", 1252, "\u03B2\u03B1"},
      {"\u00E9\u4E2D\u00E9\u4E2D", 1253, "\u00E9\u4E2D"},
      {"\U0001F600x", 1253, "\U0001F600"},
      {"", 1252, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MissingFromCodePage(QString::fromUtf8(c.Text), c.Page), QString::fromUtf8(c.Missing)) << c.Text;
}

TEST(CodePage, CodePageOfCharset) {
  EXPECT_EQ(CodePageOfCharset(kGreekCharset), 1253);
  EXPECT_EQ(CodePageOfCharset(kAnsiCharset), 1252);
}

// Windows-1252 0x80..0x9F, undefined bytes marked 0.
TEST(CodePage, WesternHighControlsRange) {
  // Indexed by byte minus 0x80, so the zeros stand at 0x81, 0x8D, 0x8F, 0x90 and 0x9D.
  const char16_t expected[32] = {
      0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
  };
  for (int b = 0x80; b <= 0x9F; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const QString text = DecodeCodePage(byte, kCodePageWestern);
    ASSERT_EQ(text.size(), 1);
    // For an undefined byte the test accepts whatever single unit comes out, as long as encoding
    // it gives the byte back.
    if (expected[b - 0x80] != 0) {
      EXPECT_EQ(text[0].unicode(), expected[b - 0x80]) << std::hex << b;
    }
    EXPECT_EQ(EncodeCodePage(text, kCodePageWestern), byte) << std::hex << b;
  }
  // From 0xA0 up, Windows-1252 agrees with Latin-1, so the code point equals the byte.
  for (int b = 0xA0; b <= 0xFF; ++b)
    EXPECT_EQ(DecodeCodePage(std::string(1, static_cast<char>(b)), 1252)[0].unicode(), b);
}

TEST(CodePage, GreekLetters) {
  struct Case {
    unsigned char byte;
    char16_t unicode;
  };
  // Capitals and small letters lie 0x20 apart in the page as in Unicode (0xC1 and 0xE1 for alpha);
  // the accented capitals, the signs and 0xAF need rows of their own.
  const Case cases[] = {
      {0xC1, 0x0391}, {0xC2, 0x0392}, {0xC3, 0x0393}, {0xD0, 0x03A0}, {0xD1, 0x03A1},
      {0xD3, 0x03A3}, {0xD9, 0x03A9}, {0xDA, 0x03AA}, {0xDC, 0x03AC}, {0xE1, 0x03B1},
      {0xF0, 0x03C0}, {0xF2, 0x03C2}, {0xF3, 0x03C3}, {0xF9, 0x03C9}, {0xFE, 0x03CE},
      {0xA2, 0x0386}, {0xB8, 0x0388}, {0xBC, 0x038C}, {0xBE, 0x038E}, {0xBF, 0x038F},
      {0xA1, 0x0385}, {0xB4, 0x0384}, {0xAF, 0x2015}, {0xC0, 0x0390}, {0xE0, 0x03B0},
      {0x80, 0x20AC}, {0xA3, 0x00A3}, {0xB5, 0x00B5},
  };
  for (const auto& c : cases) {
    const std::string byte(1, static_cast<char>(c.byte));
    const QString wide = DecodeCodePage(byte, kCodePageGreek);
    ASSERT_EQ(wide.size(), 1);
    EXPECT_EQ(wide[0].unicode(), c.unicode) << std::hex << int(c.byte);
    EXPECT_EQ(EncodeCodePage(wide, kCodePageGreek), byte);
  }
  // The page has no code point for these in Greek: Latin letters the Western page has.
  EXPECT_EQ(EncodeCodePage(QString::fromUtf16(u"\u00E9\u0160"), kCodePageGreek), "??");
}

}  // namespace
}  // namespace orv

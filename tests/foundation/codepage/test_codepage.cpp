#include <gtest/gtest.h>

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
    const std::string bytes(1, static_cast<char>(c.byte));
    const QString text = DecodeCodePage(bytes, c.cp);
    ASSERT_EQ(text.size(), 1);
    EXPECT_EQ(text.at(0).unicode(), c.unicode) << c.cp << " " << int(c.byte);
    EXPECT_EQ(EncodeCodePage(text, c.cp), bytes) << c.cp << " " << int(c.byte);
  }
}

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
  EXPECT_EQ(bytes, "\xa2\xf1\xe3\xe9\xeb\xef\xf2 \xf6=30\xb0");
  EXPECT_EQ(DecodeCodePage(bytes, 1253), greek);
  // Greek letters are not in 1252; nor CJK in either.
  EXPECT_EQ(EncodeCodePage(QString::fromUtf8("αé"), 1252), "?\xe9");
  EXPECT_EQ(EncodeCodePage(QString::fromUtf8("中"), 1253), "?");
  EXPECT_TRUE(DecodeCodePage("", 1253).isEmpty());
}

// What a page cannot hold is named, each character once, in the order typed;
// a "?" typed is no missing character, and neither is what the page holds.
TEST(CodePage, MissingCharactersAreNamedOnce) {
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

}  // namespace
}  // namespace orv

/*
 * Converts between code-page bytes and QString through two tables, Western and Greek, each built
 * once on first use. TableFor chooses between them after EffectiveCodePage has reduced the page
 * number to one of the two. Decoding cannot fail, as each of the 256 bytes has a code point, while
 * encoding puts '?' for what the table lacks. MissingFromCodePage runs both in turn to find the
 * characters that would be lost.
 */
#include "foundation/codepage/codepage.h"

#include <QList>
#include <array>
#include <unordered_map>

namespace orv {

namespace {

constexpr char16_t kUndef = 0;

// 0x80..0x9F of Windows-1252; A0..FF are Latin-1.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, kUndef, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, kUndef, 0x017D, kUndef,  // 88
    kUndef, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, kUndef, 0x017E, 0x0178,  // 98
};

// 0x80..0xBF of Windows-1253; C0..FE run linearly from U+0390, D2 and FF are undefined.
constexpr std::array<char16_t, 64> kCp1253High = {
    0x20AC, kUndef, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    kUndef, 0x2030, kUndef, 0x2039, kUndef, kUndef, kUndef, kUndef,  // 88
    kUndef, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    kUndef, 0x2122, kUndef, 0x203A, kUndef, kUndef, kUndef, kUndef,  // 98
    0x00A0, 0x0385, 0x0386, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, kUndef, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x2015,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x0384, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0388, 0x0389, 0x038A, 0x00BB, 0x038C, 0x00BD, 0x038E, 0x038F,  // B8
};

// Undefined bytes keep an identity of their own: C1 controls for 80..9F,
// private-use code points for the rest.
char16_t Placeholder(std::uint8_t b) { return b < 0xA0 ? char16_t(b) : char16_t(0xF000 + b); }

struct Table {
  std::array<char16_t, 256> toUnicode{};
  std::unordered_map<char16_t, std::uint8_t> fromUnicode;
};

Table Build(int cp) {
  Table t;
  for (int b = 0; b < 256; ++b) {
    char16_t u;
    if (b < 0x80) {
      u = char16_t(b);
    } else if (cp == kCodePageGreek) {
      // From 0xC0 the offset is constant: 0xE1 lies 0x21 further on and becomes U+03B1.
      if (b < 0xC0)
        u = kCp1253High[b - 0x80];
      else if (b == 0xD2 || b == 0xFF)
        u = kUndef;
      else
        u = char16_t(0x0390 + (b - 0xC0));
    } else {
      u = b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b);
    }
    // Byte 0 really is U+0000, the same value as kUndef, so it is excepted. Greek 0xD2 becomes
    // U+F0D2 and can be turned back into the same byte.
    if (u == kUndef && b != 0) u = Placeholder(static_cast<std::uint8_t>(b));
    t.toUnicode[b] = u;
    t.fromUnicode.emplace(u, static_cast<std::uint8_t>(b));
  }
  return t;
}

const Table& TableFor(int cp) {
  // Local statics are initialised once, even with several threads, and the returned reference
  // stays valid while the program runs.
  static const Table western = Build(kCodePageWestern);
  static const Table greek = Build(kCodePageGreek);
  return EffectiveCodePage(cp) == kCodePageGreek ? greek : western;
}

}  // namespace

int EffectiveCodePage(int codePage) {
  return codePage == kCodePageGreek ? kCodePageGreek : kCodePageWestern;
}

QString DecodeCodePage(std::string_view bytes, int codePage) {
  const Table& t = TableFor(codePage);
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  // Without the cast, a signed char such as 0xE9 would give a negative index.
  for (char c : bytes) out.append(QChar(t.toUnicode[static_cast<std::uint8_t>(c)]));
  return out;
}

std::string EncodeCodePage(const QString& text, int codePage) {
  const Table& t = TableFor(codePage);
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  // Works by UTF-16 unit, so a character outside the basic plane yields two '?'.
  for (QChar ch : text) {
    const auto it = t.fromUnicode.find(ch.unicode());
    out.push_back(it != t.fromUnicode.end() ? static_cast<char>(it->second) : '?');
  }
  return out;
}

QString MissingFromCodePage(const QString& text, int codePage) {
  QString missing;
  for (const char32_t c : text.toUcs4()) {
    // Tested as a whole code point, so a surrogate pair is reported once and intact. A real '?'
    // comes back as itself and does not count as missing.
    const QString one = QString::fromUcs4(&c, 1);
    if (missing.contains(one)) continue;
    // A character the page holds comes back from its byte unchanged.
    if (DecodeCodePage(EncodeCodePage(one, codePage), codePage) != one) missing += one;
  }
  return missing;
}

int CodePageOfCharset(std::uint8_t charset) {
  return charset == kGreekCharset ? kCodePageGreek : kCodePageWestern;
}

}  // namespace orv

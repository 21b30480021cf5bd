#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <fmt/format.h>

#include "analysis/support/text_fields.h"
#include "foundation/codepage/codepage.h"
#include "foundation/geom/number_text.h"

namespace orv {
namespace {

TEST(GetToken, TokensAreRunsOfNonSeparators) {
  struct Case {
    std::int32_t n;
    const char* text;
    const char* seps;
    const char* want;
  } cases[] = {
      {6, "1;18.00;20.00;30.00;5.00;Clay;clRed;0.00;0.00", ";", "Clay"},
      {10, "1;18.00;20.00;30.00;5.00;Clay;clRed;0.00;0.00", ";", ""},
      {2, "a;;b", ";", "b"},  // an empty field does not count
      {1, ";a", ";", "a"},
      {1, "slope.rev.orv", ".", "slope"},
      {3, "Control Point 12", " ", "12"},
      {0, "a;b", ";", ""},
      {-1, "a;b", ";", ""},
      {1, "", ";", ""},
      {1, ";;;", ";", ""},
      {2, "x y;z", " ;", "y"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TStringManager::GetToken(c.n, c.text, c.seps), c.want) << c.text << " token " << c.n;
}

TEST(TextCleanUp, BlankTextsAndCompactedSpaces) {
  struct Case {
    const char* text;
    bool blank;
    const char* compact;
    const char* upper;  // compacted and upper-cased
  } cases[] = {
      {"", true, "", ""},
      {" \t  \t", true, "", ""},
      {" x", false, "x", "X"},
      {"  a \t b  ", false, "a b", "A B"},
      {"\x01soil\x1F\x1F" "clay\r\n", false, "soil clay", "SOIL CLAY"},
      {"\xA0", false, "\xA0", "\xA0"},  // a no-break space is no blank here
      {"\xEC\xDC\xF1\xE3\xE1\xF2 1", false, "\xEC\xDC\xF1\xE3\xE1\xF2 1",
       "\xCC\xA2\xD1\xC3\xC1\xD3 1"},  // Greek with tonos and final sigma
      {"\xC0\xE0", false, "\xC0\xE0", "\xC0\xE0"},  // capitals of more than one character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TStringManager::IsBlank(c.text), c.blank) << c.text;
    EXPECT_EQ(TStringManager::CompactSpaces(c.text, false), c.compact) << c.text;
    EXPECT_EQ(TStringManager::CompactSpaces(c.text, true), c.upper) << c.text;
  }
}

TEST(TextCleanUp, UpperCaseTableAgreesWithQtThroughTheGreekCodePage) {
  const auto& table = TStringManager::UpperCaseTable();
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const QString upper = DecodeCodePage(byte, kCodePageGreek).toUpper();
    const std::string encoded = EncodeCodePage(upper, kCodePageGreek);
    // A capital that is no single byte of the code page leaves the byte alone.
    const bool oneByte = encoded.size() == 1 && DecodeCodePage(encoded, kCodePageGreek) == upper;
    const unsigned char want = oneByte ? static_cast<unsigned char>(encoded[0]) : static_cast<unsigned char>(b);
    EXPECT_EQ(table[b], want) << "byte " << b;
  }
}

TEST(ParseNumbers, StrToFloatRaisesTheConversionMessage) {
  EXPECT_EQ(StrToFloat(" 18.5 "), 18.5);
  EXPECT_THROW(StrToFloat("abc"), EConvertError);
  try {
    StrToFloat("abc");
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
  }
}

TEST(FormatNumbers, FixedRoundsOnceHalfAwayFromZero) {
  struct Case {
    double v;
    std::int32_t precision, decimals;
    const char* want;
  } cases[] = {
      {1.23456, 10, 3, "1.235"},
      {500.0, 10, 3, "500.000"},
      {2.2965, 10, 3, "2.296"},       // 2.29649999... in binary
      {1.0625, 10, 3, "1.063"},       // an exact tie goes away from zero
      {-1.0625, 10, 3, "-1.063"},
      {-0.0004, 10, 3, "0.000"},      // no "-0.000"
      {23.4094, 10, 2, "23.41"},
      {1234.5678, 6, 3, "1234.570"},  // six significant digits, then padded
      {99.9996, 6, 3, "100.000"},
      {0.0, 6, 3, "0.000"},
      {1e12, 10, 3, "1E12"},          // more digits than the precision before the point
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFixed(c.v, c.precision, c.decimals), c.want) << c.v;
}

TEST(FormatNumbers, GeneralShowsFifteenDigitsOfTheFloat) {
  EXPECT_EQ(FormatGeneral(1.1f), "1.10000002384186");
  EXPECT_EQ(FormatGeneral(20.0f), "20");
  EXPECT_EQ(FormatGeneral(-5.25f), "-5.25");
  EXPECT_EQ(FormatGeneral(0.0f), "0");
  EXPECT_EQ(FormatGeneral(0.5), "0.5");
  EXPECT_EQ(FormatGeneral(1e-6), "1E-6");
  EXPECT_EQ(FormatGeneral(1.5e20), "1.5E20");
  EXPECT_EQ(FormatGeneral(123456789012345.0), "123456789012345");
  EXPECT_EQ(FormatGeneral(1234567890123456.0), "1.23456789012346E15");
}

// The quick paths of the number texts must give the reference text for every
// value: checked around every place where a rounding can turn, and over many
// values of every size.
std::vector<double> RoundingEdges(std::int32_t decimals) {
  std::vector<double> out = {0.0, -0.0, 5e-324, -5e-324, 2.2250738585072014e-308, 1e-310, 1e-5, 0.00049, 0.0005,
                             0.00051, 1.0625, 2.2965, 499.9995, 999999.9995, 9999999.9995, 99999999.9995,
                             999999999.9995, 1e9, 1e12, 1e15, 1e16, 1e17, 1e21, 1e22, 1e23, 123456789012345.0,
                             1234567890123455.0, 1234567890123456.0, 9.999999999999999e22, 1.7976931348623157e308,
                             std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             // 17 digits ending in "50" over an exact value below, and above, the half
                             9.883447461352235, 3.494644894969285, 6.301020321842965, 6.456339139560475};
  // Every power of ten and the doubles beside it: carries into a new digit.
  for (int e = -20; e <= 25; ++e) {
    const double p = std::pow(10.0, e);
    out.insert(out.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300)});
  }
  // Half a unit of the last decimal at many places, and the doubles beside it
  // (the doubles that hold a half exactly are ties; the others lie to one side).
  const double unit = std::pow(10.0, -decimals);
  for (std::int64_t k = 0; k < 2000; k += k < 200 ? 1 : 37) {
    for (double whole : {0.0, 99.0, 1e8 - 1.0}) {
      const double half = whole + (static_cast<double>(k) + 0.5) * unit;
      out.insert(out.end(), {half, std::nextafter(half, 0.0), std::nextafter(half, 1e300)});
    }
  }
  for (double x : {0.5, 2.5, 0.125, 0.375, 1.0625, 1e5 + 0.0625, 4095.5, 0.03125}) out.push_back(x);
  const std::size_t n = out.size();
  for (std::size_t i = 0; i < n; ++i) out.push_back(-out[i]);
  return out;
}

TEST(FormatNumbers, QuickPathsGiveTheReferenceTextAtRoundingEdges) {
  const std::pair<std::int32_t, std::int32_t> formats[] = {{10, 3}, {6, 3}, {16, 3}, {15, 2}, {10, 2},
                                                          {20, 4}, {5, 2}, {3, 1},  {1, 0},  {10, 0},
                                                          {4, 4},  {10, 6}, {10, -1}};
  for (const auto& [precision, decimals] : formats)
    for (double v : RoundingEdges(decimals))
      ASSERT_EQ(FormatFixed(v, precision, decimals), FormatFixedByReference(v, precision, decimals))
          << fmt::format("{:.17g} ({}, {})", v, precision, decimals);
  for (double v : RoundingEdges(3)) {
    ASSERT_EQ(FormatGeneral(v), FormatGeneralByReference(v)) << fmt::format("{:.17g}", v);
    const auto f = static_cast<float>(v);
    ASSERT_EQ(FormatGeneral(f), FormatGeneralByReference(f)) << fmt::format("{:.9g}", f);
  }
  // A 16th digit of exactly 5 rounds away from zero; 17 digits that read as
  // a half decide nothing, the exact value does.
  EXPECT_EQ(FormatGeneral(1234567890123455.0), "1.23456789012346E15");
  EXPECT_EQ(FormatGeneral(9.883447461352235), "9.88344746135223");
  EXPECT_EQ(FormatGeneral(6.301020321842965), "6.30102032184297");
  EXPECT_EQ(FormatFixed(999999.9995, 10, 3), "1000000.000");
  EXPECT_EQ(FormatFixed(0.0005, 10, 3), "0.001");  // 0.000500000000000000010...
  EXPECT_EQ(FormatFixed(-0.0, 10, 3), "0.000");
  EXPECT_EQ(FormatFixed(std::numeric_limits<double>::quiet_NaN(), 10, 3), "NAN");
  EXPECT_EQ(FormatFixed(-std::numeric_limits<double>::infinity(), 10, 3), "-INF");
}

TEST(FormatNumbers, QuickPathsGiveTheReferenceTextForRandomValues) {
  std::mt19937_64 random(20240611);
  std::uniform_int_distribution<std::uint64_t> bits;
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 5000; ++i) {
    // Any bit pattern (every magnitude), a float widened, values a result line
    // or a slice shows, and decimals with 3 places a few units of the last place off.
    double any;
    const std::uint64_t b = bits(random);
    std::memcpy(&any, &b, sizeof any);
    const auto narrow = static_cast<float>(std::ldexp(unit(random), static_cast<int>(bits(random) % 80) - 40));
    const double fos = unit(random) * 10.0;
    const double coordinate = (unit(random) - 0.5) * 2e6;
    const double decimal = static_cast<double>(bits(random) % 100000000) / 1000.0;
    const double nearDecimal = std::nextafter(std::nextafter(decimal, 0.0), 0.0);
    for (double v : {any, static_cast<double>(narrow), fos, coordinate, decimal, nearDecimal}) {
      ASSERT_EQ(FormatFixed(v, 10, 3), FormatFixedByReference(v, 10, 3)) << fmt::format("{:.17g}", v);
      ASSERT_EQ(FormatFixed(v, 15, 2), FormatFixedByReference(v, 15, 2)) << fmt::format("{:.17g}", v);
      ASSERT_EQ(FormatGeneral(v), FormatGeneralByReference(v)) << fmt::format("{:.17g}", v);
    }
  }
}

}  // namespace
}  // namespace orv

// Reading number texts: "." is the only decimal separator, blanks around the
// number are dropped, and nothing that is not a finite number reads as one.
#include <gtest/gtest.h>

#include <string>

#include "foundation/geom/number_text.h"

namespace orv {
namespace {

TEST(ParseNumbers, PointIsTheOnlyDecimalSeparator) {
  EXPECT_DOUBLE_EQ(*ParseFloat("18.5"), 18.5);
  EXPECT_DOUBLE_EQ(*ParseFloat(" -2.5e1 "), -25.0);
  EXPECT_DOUBLE_EQ(*ParseFloat("+3"), 3.0);
  EXPECT_DOUBLE_EQ(*ParseFloat("\t0.125\r\n"), 0.125);
  for (const char* bad : {"", " ", "18,5", "abc", "1.2.3", "nan", "inf", "0x10", "1e999", "--1", "+", "1 2"})
    EXPECT_FALSE(ParseFloat(bad).has_value()) << bad;
  // The text read back is the value written.
  for (const double v : {0.1, -1234.5678, 1e-7, 6.02214076e23})
    EXPECT_EQ(ParseFloat(FormatGeneral(v)), v) << v;
}

TEST(ParseNumbers, WholeNumbersWithinThirtyTwoBits) {
  EXPECT_EQ(*ParseInt("12"), 12);
  EXPECT_EQ(*ParseInt(" +7 "), 7);
  EXPECT_EQ(*ParseInt("-2147483648"), -2147483647 - 1);
  EXPECT_EQ(*ParseInt("2147483647"), 2147483647);
  for (const char* bad : {"", "12.5", "99999999999", "2147483648", "1e3", "abc"})
    EXPECT_FALSE(ParseInt(bad).has_value()) << bad;
}

}  // namespace
}  // namespace orv

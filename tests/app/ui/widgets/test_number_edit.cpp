// The dialogs' number field: the value rule of its text and the text of a set value.
#include <gtest/gtest.h>

#include <limits>

#include "app/ui/widgets/number_edit.h"

namespace orv::test {
namespace {

TEST(NumberEdit, ValueKeepsDigitsTheFirstPointAndALeadingSign) {
  const struct {
    const char* text;
    bool decimals, sign;
    double value;
  } cases[] = {
      {"18.5", true, true, 18.5},
      {"", true, true, 0.0},
      {"abc", true, true, 0.0},
      {"-", true, true, 0.0},
      {".", true, true, 0.0},
      {"1.2.3", true, true, 1.23},   // only the first point counts
      {"1e5", true, true, 15.0},     // no exponent: the letter goes
      {" -2.5 kN", true, true, -2.5},
      {"+7", true, true, 7.0},
      {"3-4", true, true, 34.0},     // a sign inside the number is dropped
      {"-2.5", true, false, 2.5},    // no sign allowed
      {"-2.5", false, true, -25.0},  // no decimals allowed
      {"1,5", true, true, 15.0},     // the comma is no decimal point
      {"-.5", true, true, -0.5},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(TNumberEdit::ValueOfText(QString::fromLatin1(c.text), c.decimals, c.sign), c.value) << c.text;
}

TEST(NumberEdit, ASetValueShowsItsDecimalsInPlainNotationAndReadsBack) {
  TNumberEdit e;
  e.SetValue(18.0);
  EXPECT_EQ(e.text(), "18.00");
  e.SetValue(123456789.125);
  EXPECT_EQ(e.text(), "123456789.13");  // fixed, never the exponent form the rule could not read
  EXPECT_DOUBLE_EQ(e.Value(), 123456789.13);
  e.SetDecimals(4);
  e.SetValue(-0.5);
  EXPECT_EQ(e.text(), "-0.5000");
  e.SetValue(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(e.text(), "0.0000");
  e.SetAllowDecimals(false);
  e.SetValue(20);
  EXPECT_EQ(e.text(), "20");
  e.SetZeroText(QStringLiteral("none"));
  e.SetValue(0);
  EXPECT_EQ(e.text(), "none");
  EXPECT_EQ(e.Value(), 0.0);
}

}  // namespace
}  // namespace orv::test

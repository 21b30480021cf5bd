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

// Whether a text is a number the field takes: the rule a dialog asks before
// it reads a value, so that what the value rule would turn into 0 or into
// another number is refused instead.
TEST(NumberEdit, ATextIsANumberOnlyInTheFieldsOwnForm) {
  const struct {
    const char* text;
    bool decimals, sign, number;
  } cases[] = {
      {"18.5", true, true, true},
      {" -2.5 ", true, true, true},   // blanks around it are no matter
      {"+7", true, false, true},
      {"-.5", true, true, true},
      {"5.", true, true, true},
      {"0.00001", true, true, true},
      {"", true, true, false},
      {"   ", true, true, false},
      {"abc", true, true, false},
      {"x", true, true, false},
      {"-", true, true, false},
      {".", true, true, false},
      {"1.2.3", true, true, false},
      {"1e-5", true, true, false},    // no exponent: the field shows and reads plain notation
      {"1,5", true, true, false},     // the comma is no decimal point
      {"1 000", true, true, false},
      {"3-4", true, true, false},
      {"2.5 kN", true, true, false},
      {"-2.5", true, false, true},    // no sign allowed: a number, whose value drops the sign
      {"2.5", false, true, false},    // no decimals allowed
      {"25", false, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TNumberEdit::IsNumberText(QString::fromLatin1(c.text), c.decimals), c.number) << c.text;
    // What the field takes, its value reads as written.
    if (c.number && (c.sign || c.text[0] != '-')) {
      EXPECT_DOUBLE_EQ(TNumberEdit::ValueOfText(QString::fromLatin1(c.text), c.decimals, c.sign),
                       QString::fromLatin1(c.text).trimmed().toDouble())
          << c.text;
    }
  }
}

// The message names the field and quotes the text as typed; a field without a
// caption says only what is wrong, as the platform's conversion does.
TEST(NumberEdit, TheMessageNamesTheFieldAndQuotesTheText) {
  TNumberEdit e;
  e.setText(QStringLiteral("0.5"));
  EXPECT_TRUE(e.IsNumber());
  EXPECT_EQ(e.NumberProblem(), QString());
  e.setText(QStringLiteral("abc"));
  EXPECT_EQ(e.NumberProblem(), "'abc' is not a valid floating point value");
  e.SetCaption(QStringLiteral("Tolerance"));
  EXPECT_EQ(e.NumberProblem(), "Tolerance: 'abc' is not a valid floating point value");
  e.setText(QStringLiteral(" 1e-5"));
  EXPECT_EQ(e.NumberProblem(), "Tolerance: ' 1e-5' is not a valid floating point value");
  e.SetAllowDecimals(false);
  e.setText(QStringLiteral("2.5"));
  EXPECT_EQ(e.NumberProblem(), "Tolerance: '2.5' is not a valid integer value");
  // The text the field shows for 0 is a number too.
  e.SetAllowDecimals(true);
  e.SetZeroText(QStringLiteral("none"));
  e.SetValue(0.0);
  EXPECT_TRUE(e.IsNumber());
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

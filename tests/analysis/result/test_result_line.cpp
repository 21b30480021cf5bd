// A result line: its text and the value the critical choice compares.
#include <cmath>
#include <cstdint>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "analysis/result/result_line.h"
#include "analysis/support/text_fields.h"
#include "foundation/geom/number_text.h"

namespace orv {
namespace {

TEST(ResultLine, FosWithThreeDecimalsAndIndex) {
  EXPECT_EQ((TResultLine{500, 0, false}.Text()), "500.000;0");
  const TResultLine line{1.23456, 2, false};
  EXPECT_EQ(line.Text(), "1.235;2");
  EXPECT_EQ(line.ShownFos(), 1.235);
}

// The critical choice compares the values as their lines read: rounding the
// number itself must give exactly what reading its 3-decimal text gives.
TEST(ResultLine, ShownValueIsTheTextRead) {
  const auto read = [](double v) { return ParseFloat(FormatFixed(v, 10, 3)).value(); };
  // Halves that doubles hold exactly round away from zero; a decimal half
  // that they cannot hold goes the way its binary value lies.
  const struct {
    double Value, Shown;
  } cases[] = {{1.0625, 1.063}, {0.0005, 0.001}, {1.2345, 1.234}, {2.0005, 2.001}, {0.00049, 0.0},
               {0.0, 0.0},      {499.9995, 500.0}, {123456.78951, 123456.79}, {1.5, 1.5}, {0.9999996, 1.0}};
  for (const auto& c : cases) {
    EXPECT_EQ(RoundToThousandths(c.Value), c.Shown) << c.Value;
    EXPECT_EQ(RoundToThousandths(c.Value), read(c.Value)) << c.Value;
  }
  // Every value near a rounding boundary, and a spread of magnitudes.
  for (std::int64_t k = 0; k < 3000; ++k) {
    const double half = (static_cast<double>(k) + 0.5) / 1000.0;
    for (double v : {half, std::nextafter(half, 0.0), std::nextafter(half, 1e9), k * 0.001, k * 3.7e-3 + 1e-9,
                     k * 333.3331})
      ASSERT_EQ(RoundToThousandths(v), read(v)) << fmt::format("{:.17g}", v);
  }
  // Values a result line may show in the exponent form go through the text.
  for (double v : {2.117585511e17, 1e9, -1.5})
    EXPECT_EQ(RoundToThousandths(v), read(v)) << v;
}

}  // namespace
}  // namespace orv

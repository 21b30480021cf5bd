#include <gtest/gtest.h>

#include "foundation/geom/map_scale.h"

namespace orv {
namespace {

// A drawing unit is a millimetre on paper: at 1 : 50 a metre is 20 units.
TEST(MapScale, ConvertsAtTheDrawingScale) {
  EXPECT_EQ(UnitsToMetres(1000.0, 50), 50.0);
  EXPECT_EQ(MetresToUnits(1.0, 50), 20.0);
  EXPECT_EQ(MetresPerUnit(50), 0.05);
  EXPECT_EQ(UnitsPerMetre(50), 20.0);
  EXPECT_EQ(UnitsToMetresByThousandth(1000.0, 50), 50.0);
  EXPECT_EQ(MetresPerUnitByThousandth(50), 0.05);
  EXPECT_EQ(FieldMillimetresToMetres(2500.0), 2.5);
  // A scale typed as a whole number arrives as a double; 1 : 1 keeps millimetres.
  EXPECT_EQ(UnitsToMetres(-250.0, 1), -0.25);
  EXPECT_EQ(MetresToUnits(-0.25, 1), -250.0);
}

// The forms round differently, and every caller's numbers were computed with
// its own one: a form rewritten as another moves results in the last bit.
// The expected values are the correctly rounded results of each form's steps.
TEST(MapScale, EachFormKeepsItsOwnRounding) {
  const struct {
    double Units;
    double Scale;
    double Divided;         // units x scale / 1000
    double ByFactor;        // units x (scale / 1000)
    double Thousandth;      // units x scale x 0.001
    double ThousandthFactor;  // units x (scale x 0.001)
  } cases[] = {
      {0.1, 9, 0.0009, 0.0009, 0.0009000000000000001, 0.0009000000000000002},
      {33.7, 13, 0.43810000000000004, 0.4381, 0.43810000000000004, 0.4381000000000001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Units << " units at 1:" << c.Scale);
    EXPECT_EQ(UnitsToMetres(c.Units, c.Scale), c.Divided);
    EXPECT_EQ(c.Units * MetresPerUnit(c.Scale), c.ByFactor);
    EXPECT_EQ(UnitsToMetresByThousandth(c.Units, c.Scale), c.Thousandth);
    EXPECT_EQ(c.Units * MetresPerUnitByThousandth(c.Scale), c.ThousandthFactor);
  }
  EXPECT_NE(MetresPerUnit(9), MetresPerUnitByThousandth(9));

  const struct {
    double Metres;
    double Scale;
    double Divided;   // metres x 1000 / scale
    double ByFactor;  // metres x (1000 / scale)
  } back[] = {
      {0.1, 30, 3.3333333333333335, 3.333333333333334},
      {16.1, 50, 322.00000000000006, 322.0},
  };
  for (const auto& c : back) {
    SCOPED_TRACE(testing::Message() << c.Metres << " m at 1:" << c.Scale);
    EXPECT_EQ(MetresToUnits(c.Metres, c.Scale), c.Divided);
    EXPECT_EQ(c.Metres * UnitsPerMetre(c.Scale), c.ByFactor);
  }
}

}  // namespace
}  // namespace orv

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/geom/figure_types.h"
#include "foundation/geom/types.h"

namespace orv {
namespace {

TEST(GeomTypes, PointsAndRects) {
  const TDoublePoint p = DoublePoint(1.5, -2);
  EXPECT_EQ(p.x, 1.5);
  EXPECT_EQ(p.y, -2);
  EXPECT_EQ(p.z, 0);  // built from x and y alone
  EXPECT_EQ(DoublePoint3(1, 2, 3).z, 3);
  const TDoublePoint q = PointToDoublePoint(TPoint{-4, 7});
  EXPECT_EQ(q.x, -4);
  EXPECT_EQ(q.y, 7);
  EXPECT_EQ(q.z, 0);
  const TDoubleRect r = DoubleRect(4, 3, 2, 1);  // kept in the given order, not sorted
  EXPECT_EQ(r.x1, 4);
  EXPECT_EQ(r.y1, 3);
  EXPECT_EQ(r.x2, 2);
  EXPECT_EQ(r.y2, 1);
  EXPECT_EQ(DoubleToRect(0.5, 1.5, 2.5, -2.5), (TRect{0, 2, 2, -2}));
}

// Half to even, and never a cast of a non-number or an out-of-range value.
TEST(GeomTypes, RoundingIsHalfToEvenAndGuarded) {
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    double in;
    std::int32_t round;
  } cases[] = {
      {2.5, 2},    {3.5, 4},    {-2.5, -2},         {0.5, 0},           {1.5, 2},          {-1.7, -2},
      {2.4999, 2}, {kNan, 0},   {kInf, INT32_MAX},  {-kInf, INT32_MIN}, {1e20, INT32_MAX}, {-3e9, INT32_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(SafeRound(c.in), c.round) << c.in;
  EXPECT_EQ(RoundPoint(DoublePoint(2.5, 3.5)), (TPoint{2, 4}));
  EXPECT_EQ(RoundPoint(DoublePoint(kNan, -kInf)), (TPoint{0, INT32_MIN}));
  EXPECT_EQ(RoundXY(-0.5, 4.5), (TPoint{0, 4}));
}

// Ordinals are stored in documents and published as properties.
TEST(GeomTypes, EnumerationOrdinals) {
  EXPECT_EQ(static_cast<int>(THorzZero::vzLeft), 0);
  EXPECT_EQ(static_cast<int>(THorzZero::vzRight), 1);
  EXPECT_EQ(static_cast<int>(TVertZero::vzTop), 1);
  EXPECT_EQ(static_cast<int>(TRowStyle::rsNone), 0);
  EXPECT_EQ(static_cast<int>(TRowStyle::rsBothLight), 6);
  EXPECT_EQ(static_cast<int>(TArcStyle::asChord), 2);
  EXPECT_EQ(static_cast<int>(TRulerSystem::rsWhitworth), 1);
  EXPECT_EQ(ssShift | ssAlt | ssCtrl | ssLeft | ssRight, 31u);
}

}  // namespace
}  // namespace orv

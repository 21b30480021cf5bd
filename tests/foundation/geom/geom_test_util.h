/*
 * Gives the geometry tests a point comparison that explains its failures and a check for finite
 * coordinates.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/geom/types.h"

namespace orv::test {

// Compares x and y only, so z needs its own check. The tolerance is inclusive, and a NaN
// coordinate fails because its comparison is false.
inline ::testing::AssertionResult NearPoint(const TDoublePoint& got, double x, double y, double tol = 1e-9) {
  if (std::abs(got.x - x) <= tol && std::abs(got.y - y) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << "), want (" << x << ", " << y
                                       << ") within " << tol;
}

// Unlike NearPoint, this looks at z too.
inline bool FinitePoint(const TDoublePoint& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace orv::test

#include <gtest/gtest.h>

#include <cmath>

#include "cad/base/geom/curves.h"
#include "cad/base/geom/geometry.h"
#include "tests/cad/base/geom/geom_test_util.h"

namespace orv {
namespace {

using test::NearPoint;

// A straight diagonal piece from (0, 0) to (10, 10) crosses a horizontal line
// once. The scan after a root runs up to t = 1; its last sample must not step
// past the end of the curve (a sample beyond t = 1 evaluates to the origin and
// used to look like a second crossing near the end of the curve).
TEST(ReviewBezierRoots, OneCrossingOfAStraightPieceGivesOnePoint) {
  const TDoublePoint p0 = DoublePoint(0, 0), p1 = DoublePoint(10.0 / 3, 10.0 / 3),
                     p2 = DoublePoint(20.0 / 3, 20.0 / 3), p3 = DoublePoint(10, 10);
  int failures = 0;
  for (int k = 1; k < 5000; ++k) {
    const double y = k * 0.0019937;  // lines across the whole height
    TDoublePointArr pts;
    int count = -1;
    const bool hit = SegmentBezierIntersection(DoublePoint(-100, y), DoublePoint(100, y), p0, p1, p2, p3, pts,
                                               count, true);
    if (!hit || count != 1 || !NearPoint(pts[0], y, y, 1e-4)) {
      ++failures;
      ADD_FAILURE() << "line y = " << y << ": count " << count;
    }
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace orv

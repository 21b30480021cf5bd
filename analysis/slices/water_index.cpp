#include "analysis/slices/water_index.h"

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

// Coordinates of at most this size are indexed: the squares and products of
// their differences below, and in the probes, stay finite.
constexpr double MaxIndexed = 1e60;

bool Indexable(const TDoublePoint& p) { return std::fabs(p.x) <= MaxIndexed && std::fabs(p.y) <= MaxIndexed; }

// The x-range within which segment q1 q2 may answer a vertical probe at x
// from a height y0 within yLow to yHigh: outside it the probe meets the
// segment in no point (VerticalSegmentIntersection answers 0 or 2, never 1).
// The probe is SegmentIntersection of p1 = (x, y0) and p2 = (x, y1), y1 at
// least y0 + 100000 as rounded (ProbeEnd), so ex = 0 and ey > 0; with gx =
// q1.x - x, gy = q1.y - y0, fx = q2.x - q1.x, fy = q2.y - q1.y (each
// rounded) and k = -(ey fx):
// - Where k^2 > 1e-4 e2 f2 the answer is 1 only for t = gx ey / k in [0, 1].
//   For x beyond q1 (away from q2) t is below 0 by its signs alone (x - q1.x
//   is not 0, and no product of these sizes underflows). For x beyond q2, t
//   is the exact (x - q1.x) / (q2.x - q1.x), above 1, within five roundings
//   (a relative 6u, u = 2^-53): it stays above 1 where x lies beyond q2.x by
//   more than 6u |fx|, which the pad below, 1e-12 (|q1.x| + |q2.x|), exceeds.
// - Elsewhere (a segment nearly vertical: this case needs fx^2 within about
//   1e-4 (fx^2 + fy^2), so a segment with fx^2 above 2e-4 (fx^2 + fy^2) never
//   gets here, whatever the rounding) the answer is not 0 only where ge =
//   gx ey has ge^2 at most 1e-4 e2 (gx^2 + gy^2), which after the roundings
//   needs |q1.x - x| within 0.0101 |q1.y - y0|, and |q1.y - y0| is at most
//   the larger of |q1.y - yLow| and |q1.y - yHigh|: the reach, 0.0102 times
//   that, widens such a segment's range on both sides.
TRangeBox SegmentBox(const TDoublePoint& q1, const TDoublePoint& q2, double yLow, double yHigh) {
  const double fx = q2.x - q1.x, fy = q2.y - q1.y;
  const double pad = 1e-12 * (std::fabs(q1.x) + std::fabs(q2.x));
  const bool steep = !(fx * fx > 2e-4 * (fx * fx + fy * fy));
  const double reach = steep ? 0.0102 * std::max(std::fabs(q1.y - yLow), std::fabs(q1.y - yHigh)) : 0.0;
  return {std::min(q1.x, q2.x) - pad - reach, std::max(q1.x, q2.x) + pad + reach, 0.0, 0.0};
}

}  // namespace

void TWaterIndex::Assign(const TDoublePointArr& line, const TClipPolygon& polygon, const TDoublePointArr& ground) {
  FLine = &line;
  FLineCount = line.size();
  FPolygon = &polygon;
  FContours = polygon.Contours.size();
  FPolygonVertices = FContours == 1 ? polygon.Contours[0].Vertices.size() : 0;
  FIndexed = false;
  FCroppable = false;
  FSegments.Build(0, [](std::size_t) { return TRangeBox{}; });

  // The heights the probes start from: the slices' tops lie on the ground, a
  // rounding or so beyond its vertices' heights; the margin keeps them in.
  bool indexable = line.size() >= 2 && !ground.empty();
  double low = 0.0, high = 0.0;
  bool first = true;
  for (const TDoublePointArr* points : {&line, &ground})
    for (const TDoublePoint& p : *points) {
      indexable = indexable && Indexable(p);
      if (!indexable) break;
      low = first ? p.y : std::min(low, p.y);
      high = first ? p.y : std::max(high, p.y);
      first = false;
    }
  if (indexable) {
    const double margin = 0.01 * (high - low) + 1.0;
    FYLow = low - margin;
    FYHigh = high + margin;
    FSegments.Build(line.size() - 1,
                    [&](std::size_t i) { return SegmentBox(line[i], line[i + 1], FYLow, FYHigh); });
    FIndexed = true;
  }

  // The area is cut only where it is one contour whose x never falls, from
  // its first vertex to its last, those two at one height at or below every
  // other: the ground under a water line drawn left to right, closed at the
  // ground's ends (BuildWaterPolygon).
  if (FContours != 1 || FPolygonVertices <= WholeVertices) return;
  const std::vector<TClipVertex>& v = polygon.Contours[0].Vertices;
  const double bottom = v.front().y;
  if (!(v.back().y == bottom) || !std::isfinite(bottom)) return;
  for (std::size_t k = 0; k < v.size(); ++k) {
    if (!std::isfinite(v[k].x) || !(v[k].y >= bottom) || !std::isfinite(v[k].y)) return;
    if (k > 0 && !(v[k - 1].x <= v[k].x)) return;
  }
  FCroppable = true;
}

bool TWaterIndex::Crop(double x0, double x1, TClipPolygon& cropped) const {
  if (!FCroppable || !(x0 <= x1)) return false;
  const std::vector<TClipVertex>& v = FPolygon->Contours[0].Vertices;
  const std::size_t m = v.size();
  // Among the line's vertices (1 to m - 2), the last left of x0 and the first
  // right of x1; where there is none, the area's corner at that end.
  const auto inner = v.begin() + 1, innerEnd = v.end() - 1;
  const std::size_t lo =
      static_cast<std::size_t>(std::partition_point(inner, innerEnd, [&](const TClipVertex& p) { return p.x < x0; }) -
                               v.begin()) - 1;
  const std::size_t hi =
      static_cast<std::size_t>(std::partition_point(inner, innerEnd, [&](const TClipVertex& p) { return p.x <= x1; }) -
                               v.begin());
  // The line from vertex lo to vertex hi over x0 to x1 and beyond, closed by
  // verticals down to the bottom left of x0 and right of x1 (or the area's
  // own corners): within x0 to x1, the whole area.
  const double bottom = v.front().y;
  cropped.Contours.resize(1);
  TClipContour& c = cropped.Contours[0];
  c.Hole = false;
  c.Vertices.clear();
  if (lo > 0) c.Vertices.push_back({v[lo].x, bottom});
  c.Vertices.insert(c.Vertices.end(), v.begin() + static_cast<std::ptrdiff_t>(lo),
                    v.begin() + static_cast<std::ptrdiff_t>(hi) + 1);
  if (hi < m - 1) c.Vertices.push_back({v[hi].x, bottom});
  return true;
}

}  // namespace orv

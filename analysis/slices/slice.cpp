#include "analysis/slices/slice.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "analysis/section/geometry.h"
#include "analysis/section/xy_point_list.h"
#include "analysis/slices/water_index.h"
#include "foundation/geom/map_scale.h"

namespace orv {

void TSliceOutline::Add(const TClipVertex& v) {
  if (FCount >= Capacity) throw std::length_error("A slice outline has at most 8 vertices.");
  FVertices[static_cast<std::size_t>(FCount++)] = v;
}

void TSliceOutline::Assign(std::initializer_list<TClipVertex> vertices) {
  FCount = 0;
  for (const TClipVertex& v : vertices) Add(v);
}

TClipContour TSliceOutline::Contour() const {
  TClipContour c;
  c.Vertices.assign(begin(), end());
  return c;
}

void TSlice::Assign(const TSlice& s) {
  const TSliceOutline keep = FPolygon;
  *this = s;
  FPolygon = keep;
}

void TSlice::BuildPolygonDropping(const TDoublePoint& topLeft, const TDoublePoint& topRight,
                                  const TDoublePoint& baseRight, const TDoublePoint& baseLeft) {
  // The corners in order; the earlier of two coinciding neighbours goes, so the
  // slices at the ends of a circle become triangles. Dropping a corner and
  // comparing again at its place compares the next two corners as given, so
  // a corner stays exactly when it does not coincide with the one after it,
  // and the last one stays.
  //
  // A slice narrower than the point tolerance (its corners' x's spread less)
  // drops only a corner that is the next one exactly: within the tolerance
  // its left and right corners would merge, and the slice would lose its
  // width and its weight. (A wider slice's left and right corners lie apart
  // in x by at least the tolerance, so only the two corners of one side can
  // coincide there.) Where an x is no number, no corner coincides either way.
  const double xMin = std::min({topLeft.x, topRight.x, baseRight.x, baseLeft.x});
  const double xMax = std::max({topLeft.x, topRight.x, baseRight.x, baseLeft.x});
  const bool narrow = !(xMax - xMin >= kSamePointTol);
  const auto coincide = [narrow](const TDoublePoint& a, const TDoublePoint& b) {
    return narrow ? a.x == b.x && a.y == b.y : ageom::SamePoint(a, b);
  };
  const TDoublePoint* const corners[4] = {&topLeft, &topRight, &baseRight, &baseLeft};
  const TDoublePoint* kept[4];
  std::int32_t n = 0;
  for (std::int32_t k = 0; k < 3; ++k)
    if (!coincide(*corners[k], *corners[k + 1])) kept[n++] = corners[k];
  kept[n++] = &baseLeft;
  // The outline is closed: at the entry of a circle the first and the last
  // corner coincide, and the slice is a triangle there too.
  if (n > 3 && coincide(*kept[n - 1], *kept[0])) --n;
  FPolygon.Clear();
  double sx = 0.0, sy = 0.0;
  for (std::int32_t k = 0; k < n; ++k) {
    FPolygon.Add({kept[k]->x, kept[k]->y});
    sx += kept[k]->x;
    sy += kept[k]->y;
  }
  FCentroid = {sx / n, sy / n, 0.0};
  FCentroidHeight = static_cast<float>(FCentroid.y - FBaseMid.y);
}

void TSlice::FindMaterial(const std::vector<TSoilProfileData>& profiles) {
  FMaterial = -1;
  for (const TSoilProfileData& p : profiles) {
    if (ageom::PointInsidePolygon(p.Points, FBaseMid.x, FBaseMid.y)) {
      FMaterial = p.FMaterial;
      return;
    }
  }
}

void TSlice::ApplyDistributedLoads(const std::vector<TLoadData>& loads) {
  for (const TLoadData& load : loads) {
    if (load.Points.empty()) continue;
    if (load.Points.front().x <= FBaseMid.x && load.Points.back().x >= FBaseMid.x) {
      FLoad = static_cast<float>(FLoad + static_cast<double>(FWidth) * load.FMagnitude1);
      // 0 "Vertical", 1 "Normal to boundary"; any other number keeps the angle.
      if (load.FOrientation == 0)
        FLoadAngle = 0.0f;
      else if (load.FOrientation == 1)
        FLoadAngle = FTopAngle;
    }
  }
}

double TWaterCosines::Cos(const TDoublePointArr& w, std::size_t i) {
  if (FEntries.size() < w.size()) FEntries.resize(w.size());
  TEntry& e = FEntries[i];
  const TDoublePoint& a = w[i];
  const TDoublePoint& b = w[i + 1];
  if (!(e.Known && e.Ax == a.x && e.Ay == a.y && e.Bx == b.x && e.By == b.y))
    e = {a.x, a.y, b.x, b.y, std::cos(ageom::PointAngle(a, b)), true};
  return e.Cos;
}

void TSlice::ComputePoreForce(const TDoublePointArr* waterLine, std::int32_t mapScale, TWaterCosines* cosines,
                              const TWaterIndex* index) {
  FPoreForce = 0.0f;
  if (waterLine == nullptr) return;
  const TDoublePointArr& w = *waterLine;
  // The first segment whose x-range holds the base midpoint decides (false
  // once it has); the index visits, in order, the segments among which it is.
  const auto at = [&](std::size_t i) {
    if (!(w[i].x <= FBaseMid.x && FBaseMid.x <= w[i + 1].x)) return true;
    TDoublePoint pts[2];
    const double up = ageom::ProbeEnd(FBaseMid.y, 100000.0, w[i], w[i + 1]);
    if (ageom::VerticalSegmentIntersection(FBaseMid.x, FBaseMid.y, up, w[i], w[i + 1], pts) != 1) return false;
    const double head = UnitsToMetresByThousandth(ageom::PointDistance(FBaseMid, pts[0]), mapScale);
    FPressureHead = static_cast<float>(head);
    // The full force u * l on the base: every method takes U as that.
    const double c = cosines != nullptr ? cosines->Cos(w, i) : std::cos(ageom::PointAngle(w[i], w[i + 1]));
    FPoreForce = static_cast<float>(WaterUnitWeight * static_cast<double>(FBaseLength) *
                                    static_cast<double>(FPressureHead) * c * c);
    return false;
  };
  if (index != nullptr && index->Covers(waterLine)) {
    index->ForEachSegmentHolding(FBaseMid.x, at);
    return;
  }
  for (std::size_t i = 0; i + 1 < w.size(); ++i)
    if (!at(i)) return;
}

void TSlice::ComputeTopWaterForce(const TDoublePointArr* waterLine, std::int32_t mapScale,
                                  const TWaterIndex* index) {
  FPondedForce = 0.0f;
  if (waterLine == nullptr) return;
  const TDoublePointArr& w = *waterLine;
  // The first segment the vertical up from the top midpoint meets in one
  // point decides (false once it has).
  const auto at = [&](std::size_t i) {
    TDoublePoint pts[2];
    const double up = ageom::ProbeEnd(FTopMid.y, 100000.0, w[i], w[i + 1]);
    if (ageom::VerticalSegmentIntersection(FTopMid.x, FTopMid.y, up, w[i], w[i + 1], pts) != 1) return true;
    double p =
        UnitsToMetresByThousandth(pts[0].y - FTopMid.y, mapScale) * static_cast<double>(FWidth) * WaterUnitWeight;
    if (p < 1e-8) p = 0.0;
    FPondedForce = static_cast<float>(p);
    return false;
  };
  if (index != nullptr && index->Covers(waterLine)) {
    index->ForEachSegmentAt(FTopMid.x, FTopMid.y, at);
    return;
  }
  for (std::size_t i = 0; i + 1 < w.size(); ++i)
    if (!at(i)) return;
}

double BaseInclination(const TDoublePoint& prevBase, const TDoublePoint& base, std::int32_t direction) {
  double a = ageom::PointAngle(prevBase, base) * RadToDeg;
  if (a > 270.0) a = 360.0 - a;
  if (direction == 0) {
    if (prevBase.y < base.y) a = -a;
  } else if (prevBase.y > base.y) {
    a = -a;
  }
  return a;
}

double BaseChordLength(const TDoublePoint& prevBase, const TDoublePoint& base) {
  const double dx = base.x - prevBase.x, dy = base.y - prevBase.y;
  // A vertical needs no root; the rest, the root of the sum of squares.
  if (dx == 0.0) return std::fabs(dy);
  return std::sqrt(dx * dx + dy * dy);
}

double TSlice::SetBaseChord(const TDoublePoint& prevBase, const TDoublePoint& base, std::int32_t direction) {
  FAlpha = static_cast<float>(BaseInclination(prevBase, base, direction));
  return SetBaseChordSineCosine(prevBase, base, direction);
}

double TSlice::SetBaseChordByAngle(const TDoublePoint& prevBase, const TDoublePoint& base, std::int32_t direction) {
  // A chord that does not run rightwards (no slicer makes one): the angle's own.
  const double alpha = BaseInclination(prevBase, base, direction);
  FSinAlpha = std::sin(alpha * DegToRad);
  FCosAlpha = std::cos(alpha * DegToRad);
  return BaseChordLength(prevBase, base);
}

void TSlice::SetAlpha(double degrees) {
  FAlpha = static_cast<float>(degrees);
  FSinAlpha = std::sin(static_cast<double>(FAlpha) * DegToRad);
  FCosAlpha = std::cos(static_cast<double>(FAlpha) * DegToRad);
}

double TopAngleAgainstMovement(const TDoublePoint& prevTop, const TDoublePoint& top, std::int32_t direction) {
  const double a = ageom::PointAngle(prevTop, top) * RadToDeg;
  return direction == 0 ? 360.0 - a : a;
}

TDoublePointArr TSlice::Outline() const {
  TDoublePointArr pts;
  pts.reserve(static_cast<std::size_t>(FPolygon.Count()));
  for (const TClipVertex& v : FPolygon) pts.push_back({v.x, v.y, 0.0});
  return pts;
}

}  // namespace orv

#include "analysis/section/ground_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/section/geometry.h"

namespace orv {

void TGroundIndex::Assign(const TDoublePointArr& ground) {
  FGround = &ground;
  FData = ground.data();
  FCount = ground.size();
  bool rises = true, falls = true;
  for (std::size_t i = 0; i + 1 < ground.size(); ++i) {
    const double a = ground[i].x, b = ground[i + 1].x;
    // A non-finite x orders nothing: the line is scanned whole.
    if (!(a <= b)) rises = false;
    if (!(a >= b)) falls = false;
  }
  FSign = rises ? 1 : (falls ? -1 : 0);
  FMinY = std::numeric_limits<double>::infinity();
  FMaxY = -std::numeric_limits<double>::infinity();
  for (const TDoublePoint& p : ground) {
    if (!std::isfinite(p.y)) continue;
    FMinY = std::min(FMinY, p.y);
    FMaxY = std::max(FMaxY, p.y);
  }
  FRises = FSign > 0 && FCount >= 2;
  FBends.resize(ground.size());
  for (std::size_t v = 0; v < ground.size(); ++v) FBends[v] = GroundBendsAt(ground, v) ? 1 : 0;
  FTree.Build(0, [](std::size_t) { return TRangeBox{}; });
  bool small = true;
  for (const TDoublePoint& p : ground)
    if (!(std::fabs(p.x) <= 1e100 && std::fabs(p.y) <= 1e100)) small = false;
  if (small && ground.size() >= 2)
    FTree.Build(ground.size() - 1, [&](std::size_t k) {
      const TDoublePoint& a = ground[k];
      const TDoublePoint& b = ground[k + 1];
      return TRangeBox{std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)};
    });
}

void TGroundIndex::KeepVertexProbes(double y0, double length) {
  FVertexProbes.clear();
  if (!FRises || FCount < 3) return;
  FProbeY0 = y0;
  FProbeLength = length;
  FVertexProbes.assign(FCount, {0.0, 0.0, false});
  TWalk walk;
  for (std::size_t v = 1; v + 1 < FCount; ++v) {
    double x = FData[v].x, y = y0;
    if (!std::isfinite(x)) continue;
    const double margin = 1e-9 * (1.0 + std::fabs(x));
    walk = Step(walk, x - margin, x + margin, [](const TDoublePoint& p) { return p.x; });
    if (!(walk.First + 1 == v && walk.Last == v + 1)) continue;
    if (Probe(walk.First, walk.Last, x, y, length)) FVertexProbes[v] = {x, y, true};
  }
}

std::pair<std::size_t, std::size_t> TGroundIndex::Segments(double x0, double x1) const {
  if (FGround == nullptr || FCount < 2) return {0, 0};
  const std::size_t segments = FCount - 1;
  if (FSign == 0 || !std::isfinite(x0) || !std::isfinite(x1)) return {0, segments};
  const auto [lo, hi] = KeyBounds(x0, x1);
  const TDoublePoint* v = FData;
  const auto key = [this](const TDoublePoint& p) { return FSign * p.x; };
  // First segment k whose far end (vertex k + 1) reaches lo.
  const TDoublePoint* far =
      std::lower_bound(v + 1, v + FCount, lo, [&](const TDoublePoint& p, double x) { return key(p) < x; });
  const std::size_t first = static_cast<std::size_t>(far - (v + 1));
  // Segments whose near end (vertex k) lies at or before hi.
  const TDoublePoint* near =
      std::upper_bound(v, v + segments, hi, [&](double x, const TDoublePoint& p) { return x < key(p); });
  const std::size_t last = static_cast<std::size_t>(near - v);
  return {first, std::max(first, last)};
}

bool TGroundIndex::VerticalIntersection(double& x, double& y, double length) const {
  if (FGround == nullptr) return false;
  const auto [first, last] = Segments(x, x);
  return Probe(first, last, x, y, ReachUp(y, length));
}

void TGroundBends::Assign(const TDoublePointArr& ground, const TGroundIndex& index) {
  FPoints.clear();
  FBefore.clear();
  FDisorder.clear();
  FKept.clear();
  FKeptBefore.clear();
  if (!index.Rises() || !index.Covers(ground) || ground.size() >= UINT32_MAX) return;
  FBefore.resize(ground.size() + 1);
  for (std::size_t v = 0; v < ground.size(); ++v) {
    FBefore[v] = static_cast<std::uint32_t>(FPoints.size());
    if (index.BendsAt(v)) FPoints.emplace_back(ground[v].x, ground[v].y);
  }
  FBefore[ground.size()] = static_cast<std::uint32_t>(FPoints.size());
  const std::size_t n = FPoints.size();
  FDisorder.resize(n);
  FKeptBefore.resize(n + 1);
  std::uint32_t disorder = 0;
  for (std::size_t j = 0; j < n; ++j) {
    FDisorder[j] = disorder;
    FKeptBefore[j] = static_cast<std::uint32_t>(FKept.size());
    if (j + 1 < n) {
      if (!FollowsInTheOneOrder(FPoints[j], FPoints[j + 1])) ++disorder;
      if (!SameBreakPoint(FPoints[j], FPoints[j + 1])) FKept.push_back(FPoints[j]);
    }
  }
  FKeptBefore[n] = static_cast<std::uint32_t>(FKept.size());
}

std::pair<std::size_t, std::size_t> TGroundBends::Run(std::size_t v0, std::size_t v1, double lo, double hi) const {
  if (FPoints.empty()) return {0, 0};
  v1 = std::min(v1, FBefore.size() - 1);
  if (v0 >= v1) return {0, 0};
  const TXYPoint* const points = FPoints.data();
  // Along the bends x never falls, and is a number: those in [lo, hi] lie
  // after the ones below lo and before the ones beyond hi (a bound that is
  // not a number holds none).
  const TXYPoint* first = std::partition_point(points + FBefore[v0], points + FBefore[v1],
                                               [lo](const TXYPoint& p) { return !(p.X >= lo); });
  const TXYPoint* last =
      std::partition_point(first, points + FBefore[v1], [hi](const TXYPoint& p) { return p.X <= hi; });
  return {static_cast<std::size_t>(first - points), static_cast<std::size_t>(last - points)};
}

bool TGroundBends::Merge(std::size_t first, std::size_t last, const std::vector<TXYPoint>& others,
                         TXYPointList& list) const {
  // Two neighbouring bends out of the order leave the merged list out of it
  // however the others fall between them: an other between the two would
  // follow the first and precede the second.
  if (first < last && FDisorder[last - 1] != FDisorder[first]) return false;
  // The merged list's last point so far: kept or not by the point after it.
  const TXYPoint* pending = nullptr;
  const auto next = [&](const TXYPoint& p) {
    if (pending != nullptr) {
      if (!FollowsInTheOneOrder(*pending, p)) return false;
      if (!SameBreakPoint(*pending, p)) list.Add(*pending);
    }
    return true;
  };
  // The bends [s, t), s < t, next in the merged list: each but the last is
  // followed by the next bend, and kept as worked out for the two.
  const auto bends = [&](std::size_t s, std::size_t t) {
    if (!next(FPoints[s])) return false;
    list.Append(FKept.data() + FKeptBefore[s], FKept.data() + FKeptBefore[t - 1]);
    pending = &FPoints[t - 1];
    return true;
  };
  const TXYPoint* const points = FPoints.data();
  std::size_t at = first;
  for (const TXYPoint& o : others) {
    // The bends o does not come before go first: along bends in the one
    // order, a leading run of those left.
    const std::size_t to = static_cast<std::size_t>(
        std::partition_point(points + at, points + last, [&o](const TXYPoint& p) { return !BeforeXY(o, p); }) -
        points);
    if (to > at && !bends(at, to)) return false;
    at = to;
    if (!next(o)) return false;
    pending = &o;
  }
  if (last > at && !bends(at, last)) return false;
  if (pending != nullptr) list.Add(*pending);
  return true;
}

bool GroundBendsAt(const TDoublePointArr& g, std::size_t v) {
  if (v == 0 || v + 1 >= g.size()) return true;
  const double ax = g[v].x - g[v - 1].x, ay = g[v].y - g[v - 1].y;
  const double bx = g[v + 1].x - g[v].x, by = g[v + 1].y - g[v].y;
  const double cross = ax * by - ay * bx;
  const double dot = ax * bx + ay * by;
  // Collinear up to the rounding of the coordinates: the sine of the turn is
  // below 1e-9, a deviation far below anything a drawing can show.
  return !(dot > 0.0 && std::fabs(cross) <= 1e-9 * std::hypot(ax, ay) * std::hypot(bx, by));
}

}  // namespace orv

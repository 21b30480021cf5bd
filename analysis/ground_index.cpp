#include "analysis/ground_index.h"

#include <algorithm>
#include <cmath>

#include "analysis/geometry.h"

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

std::pair<double, double> TGroundIndex::KeyBounds(double x0, double x1) const {
  // The probes compute their crossings in floating point: a segment that ends
  // a hair short of x may still be the one that answers.
  const double margin = 1e-9 * (1.0 + std::max(std::fabs(x0), std::fabs(x1)));
  const double lo = std::min(x0, x1) - margin, hi = std::max(x0, x1) + margin;
  if (FSign < 0) return {-hi, -lo};
  return {lo, hi};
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

bool TGroundIndex::Probe(std::size_t first, std::size_t last, double& x, double& y, double length) const {
  const double top = y + length;
  TDoublePoint pts[2];
  for (std::size_t i = first; i < last; ++i) {
    if (ageom::VerticalSegmentIntersection(x, y, top, FData[i], FData[i + 1], pts) == 1) {
      x = pts[0].x;
      y = pts[0].y;
      return true;
    }
  }
  return false;
}

bool TGroundIndex::VerticalIntersection(double& x, double& y, double length) const {
  if (FGround == nullptr) return false;
  const auto [first, last] = Segments(x, x);
  return Probe(first, last, x, y, length);
}

bool TGroundIndex::VerticalIntersection(TWalk& walk, double& x, double& y, double length) const {
  if (FGround == nullptr) return false;
  if (FSign == 0 || FCount < 2 || !std::isfinite(x)) return VerticalIntersection(x, y, length);
  const std::size_t segments = FCount - 1;
  const auto [lo, hi] = KeyBounds(x, x);
  const TDoublePoint* v = FData;
  const auto key = [this](const TDoublePoint& p) { return FSign * p.x; };
  // The keys never fall, so "key < lo" holds for a leading run of vertices
  // and "key <= hi" too: stepping to the end of each run finds the same
  // place as the bisection, from wherever the walk stood.
  std::size_t first = std::min(walk.First, segments);  // vertices 1.. with key < lo
  while (first > 0 && !(key(v[first]) < lo)) --first;
  while (first < segments && key(v[first + 1]) < lo) ++first;
  std::size_t last = std::min(walk.Last, segments);  // vertices 0.. with key <= hi
  while (last > 0 && !(key(v[last - 1]) <= hi)) --last;
  while (last < segments && key(v[last]) <= hi) ++last;
  walk = {first, last};
  return Probe(first, std::max(first, last), x, y, length);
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

// Points collected to be sorted and rid of duplicates: circle crossings of the
// ground surface, slice break positions, slice outline corners.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/section/geometry.h"
#include "foundation/geom/types.h"

namespace orv {

struct TXYPoint {
  double X = 0.0;
  double Y = 0.0;
  std::int32_t Segment = 0;  // 1-based ground-surface segment; set by the circle validation only
  TXYPoint() = default;
  TXYPoint(double x, double y) : X(x), Y(y) {}
};

// The order of TXYPointList::SortXY: by x, equal x by y (exact comparisons).
[[gnu::always_inline]] inline bool BeforeXY(const TXYPoint& a, const TXYPoint& b) {
  if (a.X != b.X) return a.X < b.X;
  return a.Y < b.Y;
}

// Whether `b` may follow `a` in the one list that every sort by SortXY's
// order gives of the points: b does not come before a, and where the order
// holds them equal they are the same numbers (not +0 beside -0), so that no
// sort can give them the other way round. False where a coordinate the
// order reads is not a number. A list whose neighbours all pass is the list any sort of its points
// gives, point for point and bit for bit (their Segments aside).
[[gnu::always_inline]] inline bool FollowsInTheOneOrder(const TXYPoint& a, const TXYPoint& b) {
  if (a.X != b.X) return a.X < b.X;
  if (a.Y != b.Y) return a.Y < b.Y;
  return std::signbit(a.X) == std::signbit(b.X) && std::signbit(a.Y) == std::signbit(b.Y);
}

// Whether the slicer takes two neighbouring break points for one
// (TXYPointList::RemoveSamePointsOrX): they coincide within 0.02 in x and in
// y, or their x differ by less than 0.001.
[[gnu::always_inline]] inline bool SameBreakPoint(const TXYPoint& a, const TXYPoint& b) {
  return ageom::SamePoint({a.X, a.Y, 0}, {b.X, b.Y, 0}) || ageom::ValuesClose(a.X, b.X);
}

// Owning list of points with 1-based access.
class TXYPointList {
public:
  std::int32_t Add(const TXYPoint& p) {
    FItems.push_back(p);
    return static_cast<std::int32_t>(FItems.size()) - 1;
  }
  std::int32_t Add(double x, double y) { return Add(TXYPoint(x, y)); }
  // Adds the points [first, last) at the end, in order.
  void Append(const TXYPoint* first, const TXYPoint* last) { FItems.insert(FItems.end(), first, last); }
  void Delete(std::int32_t i) { FItems.erase(FItems.begin() + (i - 1)); }
  // Copies x and y of `p` into the point at i.
  void Put(std::int32_t i, const TXYPoint& p) {
    FItems[static_cast<std::size_t>(i - 1)].X = p.X;
    FItems[static_cast<std::size_t>(i - 1)].Y = p.Y;
  }
  TXYPoint& Get(std::int32_t i) { return FItems[static_cast<std::size_t>(i - 1)]; }
  const TXYPoint& Get(std::int32_t i) const { return FItems[static_cast<std::size_t>(i - 1)]; }
  void Clear() {
    FItems.clear();
    FItems.shrink_to_fit();
  }
  // Empties the list but keeps its memory: for work lists reused per circle.
  void Reset() { FItems.clear(); }
  std::int32_t Count() const { return static_cast<std::int32_t>(FItems.size()); }
  // By x ascending, equal x by y ascending (exact comparisons).
  void SortXY();
  // By x ascending.
  void SortX();
  // After a sort: deletes the earlier of two neighbours that coincide within
  // 0.02 in x and y, and compares again at the same position.
  void RemoveSamePoints();
  // As RemoveSamePoints, but also when the x values differ by less than 0.001
  // (SameBreakPoint).
  void RemoveSamePointsOrX();

  const std::vector<TXYPoint>& Items() const { return FItems; }

private:
  std::vector<TXYPoint> FItems;
};

}  // namespace orv

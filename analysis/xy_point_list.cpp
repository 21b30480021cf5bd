/*
 * Sorts the point list and thins out coinciding points. The removals compare neighbours only, so
 * equal points that lie apart survive unless a sort has brought them together first.
 */
#include "analysis/xy_point_list.h"

#include <algorithm>

#include "analysis/geometry.h"

namespace orv {

void TXYPointList::SortXY() {
  std::sort(FItems.begin(), FItems.end(), [](const TXYPoint& a, const TXYPoint& b) {
    if (a.X != b.X) return a.X < b.X;
    return a.Y < b.Y;
  });
}

void TXYPointList::SortX() {
  // Points with equal X end up in no particular order, as std::sort is not stable.
  std::sort(FItems.begin(), FItems.end(), [](const TXYPoint& a, const TXYPoint& b) { return a.X < b.X; });
}

namespace {

template <class Same>
void RemoveDuplicates(std::vector<TXYPoint>& items, Same same) {
  // Keep the later point of each coinciding pair, as the walk deletes the earlier one.
  std::size_t i = 0;
  // After an erase i stays put, so the point that moved up is tested next and a run of equal
  // points shrinks to its last.
  while (i + 1 < items.size()) {
    if (same(items[i], items[i + 1]))
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
}

}  // namespace

void TXYPointList::RemoveSamePoints() {
  RemoveDuplicates(FItems, [](const TXYPoint& a, const TXYPoint& b) {
    return ageom::SamePoint({a.X, a.Y, 0}, {b.X, b.Y, 0});
  });
}

void TXYPointList::RemoveSamePointsOrX() {
  RemoveDuplicates(FItems, [](const TXYPoint& a, const TXYPoint& b) {
    return ageom::SamePoint({a.X, a.Y, 0}, {b.X, b.Y, 0}) || ageom::ValuesClose(a.X, b.X);
  });
}

}  // namespace orv

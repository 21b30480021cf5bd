#include "analysis/section/xy_point_list.h"

#include <algorithm>

#include "analysis/section/geometry.h"

namespace orv {

void TXYPointList::SortXY() {
  std::sort(FItems.begin(), FItems.end(), [](const TXYPoint& a, const TXYPoint& b) {
    if (a.X != b.X) return a.X < b.X;
    return a.Y < b.Y;
  });
}

void TXYPointList::SortX() {
  std::sort(FItems.begin(), FItems.end(), [](const TXYPoint& a, const TXYPoint& b) { return a.X < b.X; });
}

namespace {

template <class Same>
void RemoveDuplicates(std::vector<TXYPoint>& items, Same same) {
  // The walk deletes the earlier point of each coinciding pair and compares
  // again at the same position, so every comparison is between two neighbours
  // of the original order: a point stays exactly when it does not coincide
  // with its successor. One pass, however many points go (deleting them one
  // by one made a long run of close points cost the square of its length).
  std::size_t kept = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i + 1 < items.size() && same(items[i], items[i + 1])) continue;
    items[kept++] = items[i];
  }
  items.resize(kept);
}

}  // namespace

void TXYPointList::RemoveSamePoints() {
  RemoveDuplicates(FItems, [](const TXYPoint& a, const TXYPoint& b) {
    return ageom::SamePoint({a.X, a.Y, 0}, {b.X, b.Y, 0});
  });
}

void TXYPointList::RemoveSamePointsOrX() {
  RemoveDuplicates(FItems, [](const TXYPoint& a, const TXYPoint& b) { return SameBreakPoint(a, b); });
}

}  // namespace orv

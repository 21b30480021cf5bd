#include "analysis/section/range_tree.h"

namespace orv {

// Out of the slicing's files, where its template made the compiler weigh
// their inlining otherwise.
void TSlabIndex::Build(std::span<const std::pair<double, double>> intervals, std::size_t maxEntries) {
  const std::size_t count = intervals.size();
  const auto interval = [&](std::size_t i) { return intervals[i]; };
  FBounds.clear();
  FStart.clear();
  FItems.clear();
  // Every end, once, in order.
  std::vector<double> ends;
  ends.reserve(2 * count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto [lo, hi] = interval(i);
    ends.push_back(lo);
    ends.push_back(hi);
  }
  std::sort(ends.begin(), ends.end());
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
  if (ends.size() < 2 || count > UINT32_MAX) return;
  const auto at = [&](double v) {
    return static_cast<std::size_t>(std::lower_bound(ends.begin(), ends.end(), v) - ends.begin());
  };
  // Per gap g between ends g and g + 1, the items spanning it; per end, the
  // items starting there.
  const std::size_t gaps = ends.size() - 1;
  std::vector<std::int64_t> depth(gaps + 1, 0);
  std::vector<std::size_t> starts(ends.size(), 0);
  for (std::size_t i = 0; i < count; ++i) {
    const auto [lo, hi] = interval(i);
    const std::size_t g0 = at(lo), g1 = at(hi);
    ++starts[g0];
    ++depth[g0];
    --depth[g1];
  }
  for (std::size_t g = 1; g < gaps; ++g) depth[g] += depth[g - 1];
  // A slab from end s to end e lists the items spanning gap s and those
  // starting inside it; it takes in the next gap while that keeps its list
  // within twice the least number of items spanning any of its gaps.
  FBounds.push_back(ends[0]);
  std::size_t list = static_cast<std::size_t>(depth[0]), least = list, entries = 0;
  for (std::size_t g = 1; g < gaps; ++g) {
    const std::size_t longer = list + starts[g];
    const std::size_t fewest = std::min(least, static_cast<std::size_t>(depth[g]));
    if (longer <= std::max(MinList, 2 * fewest)) {
      list = longer;
      least = fewest;
      continue;
    }
    FBounds.push_back(ends[g]);
    entries += list;
    list = least = static_cast<std::size_t>(depth[g]);
  }
  FBounds.push_back(ends[gaps]);
  entries += list;
  if (entries > maxEntries) {
    FBounds.clear();
    return;
  }
  // The slabs an item meets: from the one whose high bound lies above its low
  // end to the one whose low bound lies below its high end.
  const std::size_t slabs = FBounds.size() - 1;
  FStart.assign(slabs + 1, 0);
  const auto span = [&](std::size_t i) {
    const auto [lo, hi] = interval(i);
    const std::size_t first = BoundsAtOrBelow(lo) - 1;
    const std::size_t last =
        static_cast<std::size_t>(std::lower_bound(FBounds.begin(), FBounds.end(), hi) - FBounds.begin());
    return std::pair{first, last};  // slabs first .. last - 1
  };
  for (std::size_t i = 0; i < count; ++i) {
    const auto [first, last] = span(i);
    for (std::size_t k = first; k < last && k < slabs; ++k) ++FStart[k + 1];
  }
  for (std::size_t k = 0; k < slabs; ++k) FStart[k + 1] += FStart[k];
  FItems.resize(FStart[slabs]);
  std::vector<std::uint32_t> next(FStart.begin(), FStart.end() - 1);
  for (std::size_t i = 0; i < count; ++i) {
    const auto [first, last] = span(i);
    for (std::size_t k = first; k < last && k < slabs; ++k) FItems[next[k]++] = static_cast<std::uint32_t>(i);
  }
}

}  // namespace orv

// Two indexes over a sequence of items (the edges of a contour), so that a
// slice looks at the few edges near it, not at all of them:
// - TRangeTree, a binary tree whose nodes hold the bounding box of the items
//   under them. A query walks the tree and visits, in the sequence's order,
//   the items under the nodes whose box it keeps, so a sum over the visited
//   items adds in the same order as a sum over all of them. Its cost grows
//   with the depth of the tree and with the long edges that close a polygon.
// - TSlabIndex, the line cut into slabs, each listing the items whose
//   interval (along x, or along y) meets it: a query finds its slab by a
//   bisection and reads its list.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace orv {

struct TRangeBox {
  double X0, X1, Y0, Y1;
};

class TRangeTree {
public:
  // `box(i)` is the box of item i (0 <= i < count). A box with a NaN side
  // makes its nodes' bounds unreliable: queries on such items must keep
  // every node whose test they cannot answer (comparisons with NaN are
  // false, so write the keep test as "not provably apart").
  template <class Box>
  void Build(std::size_t count, Box&& box) {
    FNodes.clear();
    FCount = count;
    if (count > 0) BuildNode(0, count, box);
  }
  bool Empty() const { return FNodes.empty(); }

  // Calls visit(i) for every item under a node for which keep(box) is true
  // (and under all its ancestors), in increasing order of i.
  template <class Keep, class Visit>
  [[gnu::always_inline]] void ForEach(Keep&& keep, Visit&& visit) const {
    if (FNodes.empty()) return;
    std::uint32_t stack[64];
    std::size_t top = 0;
    stack[top++] = 0;
    while (top > 0) {
      const TNode& node = FNodes[stack[--top]];
      if (!keep(node.Box)) continue;
      if (node.Left == 0) {
        for (std::size_t i = node.Begin; i < node.End; ++i) visit(i);
        continue;
      }
      stack[top++] = node.Right;
      stack[top++] = node.Left;
    }
  }

  // A tree over at most this many items is a single leaf.
  static constexpr std::size_t LeafItems = 8;

private:
  struct TNode {
    TRangeBox Box;
    std::size_t Begin, End;
    std::uint32_t Left = 0, Right = 0;  // 0 for a leaf (the root is no one's child)
  };

  template <class Box>
  std::uint32_t BuildNode(std::size_t begin, std::size_t end, Box& box) {
    const auto index = static_cast<std::uint32_t>(FNodes.size());
    FNodes.push_back({{0, 0, 0, 0}, begin, end});
    TRangeBox b;
    if (end - begin <= LeafItems) {
      b = box(begin);
      for (std::size_t i = begin + 1; i < end; ++i) b = Union(b, box(i));
    } else {
      const std::size_t mid = begin + (end - begin) / 2;
      const std::uint32_t left = BuildNode(begin, mid, box);
      const std::uint32_t right = BuildNode(mid, end, box);
      FNodes[index].Left = left;
      FNodes[index].Right = right;
      b = Union(FNodes[left].Box, FNodes[right].Box);
    }
    FNodes[index].Box = b;
    return index;
  }
  // NaN sides spread, so that a node over a NaN item is never skipped by a
  // comparison.
  static double Min(double a, double b) { return a < b || a != a ? a : b; }
  static double Max(double a, double b) { return a > b || a != a ? a : b; }
  static TRangeBox Union(const TRangeBox& a, const TRangeBox& b) {
    return {Min(a.X0, b.X0), Max(a.X1, b.X1), Min(a.Y0, b.Y0), Max(a.Y1, b.Y1)};
  }

  std::vector<TNode> FNodes;
  std::size_t FCount = 0;
};

// The slabs the slices' lookups build over n items (a profile's vertices, a
// soil contour's edges) may list at most SlabEntriesPerVertex * n + 1024
// items in all; beyond that the lookups keep to the tree.
inline constexpr std::size_t SlabEntriesPerVertex = 16;

// Items with closed intervals [lo, hi] on a line (finite, lo <= hi), and the
// line cut at some of the intervals' ends into slabs: slab k runs from
// Bounds()[k] to Bounds()[k + 1] and lists, in increasing order, the items
// whose interval meets its inside. An item that does not meet a slab's inside
// lies wholly at or beyond one of its bounds. The first bound is the lowest
// end of any item, the last the highest. The cuts follow the items: where few
// intervals overlap, at nearly every end, so that a slab lists only the items
// about it; where many overlap (a ground line wavering about one height),
// seldom, so that the lists stay short in all: no slab lists more than twice
// the items that overlap every point of it, or MinList.
class TSlabIndex {
public:
  static constexpr std::size_t MinList = 4;

  // Over the items whose intervals (lo, hi) these are. Left empty where there
  // are no two distinct ends, or the lists would hold more than `maxEntries`
  // items in all.
  void Build(std::span<const std::pair<double, double>> intervals, std::size_t maxEntries);
  bool Empty() const { return FBounds.size() < 2; }
  const std::vector<double>& Bounds() const { return FBounds; }
  std::size_t Slabs() const { return FBounds.size() - 1; }
  // The items listed by slab k, in increasing order.
  std::span<const std::uint32_t> Items(std::size_t k) const {
    return {FItems.data() + FStart[k], FItems.data() + FStart[k + 1]};
  }
  // The number of bounds at or below v (0 for a v that is not a number): the
  // slab whose inside or low bound holds v is BoundsAtOrBelow(v) - 1 (none
  // below the first bound; at or above the last, BoundsAtOrBelow(v) is
  // Slabs() + 1). A bisection without branches on the comparisons, which
  // come out one way or the other at random.
  std::size_t BoundsAtOrBelow(double v) const {
    const double* first = FBounds.data();
    std::size_t n = FBounds.size();
    while (n > 1) {
      const std::size_t half = n / 2;
      first = first[half] <= v ? first + half : first;
      n -= half;
    }
    return static_cast<std::size_t>(first - FBounds.data()) + (n == 1 && *first <= v ? 1 : 0);
  }
  // The same, found by a few steps from `hint` (the answer for a value near
  // v, such as the last one asked along a slip surface), else by the
  // bisection; the answer is left in `hint`.
  std::size_t BoundsAtOrBelow(double v, std::size_t& hint) const {
    const std::size_t n = FBounds.size();
    std::size_t j = std::min(hint, n);
    if (v == v) {
      for (int step = 0; step < 8; ++step) {
        if (j < n && FBounds[j] <= v) {
          ++j;
        } else if (j > 0 && FBounds[j - 1] > v) {
          --j;
        } else {
          return hint = j;
        }
      }
    }
    return hint = BoundsAtOrBelow(v);
  }

private:
  std::vector<double> FBounds;
  std::vector<std::uint32_t> FStart;  // slab k's items: FItems[FStart[k]] to FItems[FStart[k + 1]]
  std::vector<std::uint32_t> FItems;
};

}  // namespace orv

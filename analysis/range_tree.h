// A binary tree over a sequence of items (the edges of a contour), each node
// holding the bounding box of the items under it. A query walks the tree and
// visits, in the sequence's order, the items under the nodes whose box it
// keeps: on a ground line of thousands of vertices a slice looks at the few
// edges near it and the long edges that close the polygon, not at all of
// them, and a sum over the visited items adds in the same order as a sum
// over all of them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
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
  void ForEach(Keep&& keep, Visit&& visit) const {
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

}  // namespace orv

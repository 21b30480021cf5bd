#include "analysis/slices/region_outline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "analysis/section/range_tree.h"

namespace orv {

namespace {

using TContours = std::vector<const std::vector<TClipVertex>*>;

// Where the cut from a contour's lowest vertex meets the first contour below
// it: that contour, its edge (from vertex Edge to the next) and the point,
// which is the edge's vertex Vertex or, where Vertex is -1, a point inside
// the edge.
struct THit {
  std::int32_t Contour = -1;
  std::size_t Edge = 0;
  std::int64_t Vertex = -1;
  TClipVertex Point;
};

// A contour's lowest vertex, the leftmost of the lowest.
std::size_t LowestVertex(const std::vector<TClipVertex>& v) {
  std::size_t low = 0;
  for (std::size_t k = 1; k < v.size(); ++k)
    if (v[k].y < v[low].y || (v[k].y == v[low].y && v[k].x < v[low].x)) low = k;
  return low;
}

// Where the vertical through x meets edge a-b, whose x-range holds x, at or
// below `top`: false where it meets it only above. A vertical edge is met at
// its upper end, or at `top` where it reaches that high.
bool MeetVertical(const TClipVertex& a, const TClipVertex& b, double x, double top, THit& hit, std::size_t edge,
                  std::size_t next) {
  hit.Edge = edge;
  hit.Vertex = -1;
  if (a.x == b.x) {
    const bool aHigher = a.y >= b.y;
    const double high = aHigher ? a.y : b.y, low = aHigher ? b.y : a.y;
    if (high <= top) {
      hit.Vertex = static_cast<std::int64_t>(aHigher ? edge : next);
      hit.Point = {x, high};
    } else if (low <= top) {
      hit.Point = {x, top};
    } else {
      return false;
    }
    return hit.Point.y <= top;
  }
  if (x == a.x) {
    hit.Vertex = static_cast<std::int64_t>(edge);
    hit.Point = a;
  } else if (x == b.x) {
    hit.Vertex = static_cast<std::int64_t>(next);
    hit.Point = b;
  } else {
    const double y = a.y + (x - a.x) * ((b.y - a.y) / (b.x - a.x));
    hit.Point = {x, std::clamp(y, std::min(a.y, b.y), std::max(a.y, b.y))};
  }
  return hit.Point.y <= top;
}

// The edges by their boxes in a tree whose nodes split the edges at the
// median of their centres, along the wider side: a query for the highest
// hit below a point walks the nodes that reach below it across its x,
// highest box first, and stops at the first whose box lies wholly below the
// best hit found, so that it looks at the edges near the hit, not at every
// edge the vertical below the point crosses.
class TEdgeBoxes {
public:
  explicit TEdgeBoxes(std::vector<TRangeBox> boxes) : FBoxes(std::move(boxes)) {
    FItems.resize(FBoxes.size());
    for (std::size_t i = 0; i < FItems.size(); ++i) FItems[i] = static_cast<std::uint32_t>(i);
    if (!FItems.empty()) Build(0, FItems.size());
  }
  // Calls visit(i) for the edges i whose boxes hold x in their x-range and
  // reach down to `top` or below, highest box first, while the box's top (or
  // `top`, the lower) is at least bound().
  template <class Bound, class Visit>
  void HighestBelow(double x, double top, Bound&& bound, Visit&& visit) const {
    if (FNodes.empty()) return;
    std::vector<std::pair<double, std::uint32_t>> heap;  // (the node's reach, the node), the highest first
    const auto push = [&](std::uint32_t n) {
      const TRangeBox& b = FNodes[n].Box;
      if (!(b.X0 <= x && x <= b.X1 && b.Y0 <= top)) return;
      heap.emplace_back(std::min(b.Y1, top), n);
      std::push_heap(heap.begin(), heap.end());
    };
    push(0);
    while (!heap.empty()) {
      std::pop_heap(heap.begin(), heap.end());
      const auto [reach, n] = heap.back();
      heap.pop_back();
      if (reach < bound()) break;
      const TNode& node = FNodes[n];
      if (node.Left == 0) {
        for (std::uint32_t k = node.Begin; k < node.End; ++k) {
          const TRangeBox& b = FBoxes[FItems[k]];
          if (b.X0 <= x && x <= b.X1 && b.Y0 <= top) visit(FItems[k]);
        }
        continue;
      }
      push(node.Left);
      push(node.Right);
    }
  }

private:
  struct TNode {
    TRangeBox Box;
    std::uint32_t Begin, End;
    std::uint32_t Left = 0, Right = 0;  // 0 for a leaf
  };
  static constexpr std::size_t LeafItems = 8;
  std::uint32_t Build(std::size_t begin, std::size_t end) {
    const auto index = static_cast<std::uint32_t>(FNodes.size());
    FNodes.push_back({{0, 0, 0, 0}, static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)});
    TRangeBox box = FBoxes[FItems[begin]];
    double cx0 = std::numeric_limits<double>::infinity(), cx1 = -cx0, cy0 = cx0, cy1 = -cx0;
    for (std::size_t k = begin; k < end; ++k) {
      const TRangeBox& b = FBoxes[FItems[k]];
      box = {std::min(box.X0, b.X0), std::max(box.X1, b.X1), std::min(box.Y0, b.Y0), std::max(box.Y1, b.Y1)};
      cx0 = std::min(cx0, b.X0 + b.X1);
      cx1 = std::max(cx1, b.X0 + b.X1);
      cy0 = std::min(cy0, b.Y0 + b.Y1);
      cy1 = std::max(cy1, b.Y0 + b.Y1);
    }
    FNodes[index].Box = box;
    if (end - begin <= LeafItems) return index;
    const std::size_t mid = begin + (end - begin) / 2;
    const bool byX = cx1 - cx0 >= cy1 - cy0;
    std::nth_element(FItems.begin() + static_cast<std::ptrdiff_t>(begin), FItems.begin() + static_cast<std::ptrdiff_t>(mid),
                     FItems.begin() + static_cast<std::ptrdiff_t>(end), [&](std::uint32_t a, std::uint32_t b) {
                       const TRangeBox &p = FBoxes[a], &q = FBoxes[b];
                       const double u = byX ? p.X0 + p.X1 : p.Y0 + p.Y1, v = byX ? q.X0 + q.X1 : q.Y0 + q.Y1;
                       return u < v || (u == v && a < b);
                     });
    const std::uint32_t left = Build(begin, mid);
    const std::uint32_t right = Build(mid, end);
    FNodes[index].Left = left;
    FNodes[index].Right = right;
    return index;
  }
  std::vector<TRangeBox> FBoxes;
  std::vector<std::uint32_t> FItems;
  std::vector<TNode> FNodes;
};

// The first contour below each contour's lowest vertex (Contour -1 where
// there is none). A contour met at the height of the vertex itself (the two
// touch there) counts only where it comes before in the order of the lowest
// vertices (lowest first, then leftmost, then in the region's order), so
// that the cuts join the contours as a tree: each to one before it. Of hits
// at one height, the one on the edge first in the region's order.
std::vector<THit> HitsBelow(const TContours& contours, const std::vector<std::size_t>& lowest) {
  struct TEdgeRef {
    std::int32_t Contour;
    std::size_t Edge;
  };
  std::vector<TEdgeRef> edges;
  for (std::size_t c = 0; c < contours.size(); ++c)
    for (std::size_t k = 0; k < contours[c]->size(); ++k) edges.push_back({static_cast<std::int32_t>(c), k});
  const auto ends = [&](const TEdgeRef& e) {
    const std::vector<TClipVertex>& v = *contours[static_cast<std::size_t>(e.Contour)];
    return std::pair<const TClipVertex&, const TClipVertex&>{v[e.Edge], v[e.Edge + 1 == v.size() ? 0 : e.Edge + 1]};
  };
  std::vector<TRangeBox> boxes(edges.size());
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const auto [a, b] = ends(edges[i]);
    boxes[i] = TRangeBox{std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)};
  }
  const TEdgeBoxes tree(std::move(boxes));
  const auto order = [&](std::size_t c) {
    const TClipVertex& p = (*contours[c])[lowest[c]];
    return std::tuple{p.y, p.x, c};
  };
  std::vector<THit> hits(contours.size());
  for (std::size_t c = 0; c < contours.size(); ++c) {
    const TClipVertex& from = (*contours[c])[lowest[c]];
    THit& best = hits[c];
    std::size_t bestEdge = 0;
    tree.HighestBelow(
        from.x, from.y,
        [&] { return best.Contour < 0 ? -std::numeric_limits<double>::infinity() : best.Point.y; },
        [&](std::size_t i) {
          const TEdgeRef& e = edges[i];
          const auto j = static_cast<std::size_t>(e.Contour);
          if (j == c) return;
          const auto [a, b] = ends(e);
          THit hit;
          hit.Contour = e.Contour;
          const std::size_t next = e.Edge + 1 == contours[j]->size() ? 0 : e.Edge + 1;
          if (!MeetVertical(a, b, from.x, from.y, hit, e.Edge, next)) return;
          if (hit.Point.y == from.y && !(order(j) < order(c))) return;
          if (best.Contour < 0 || hit.Point.y > best.Point.y || (hit.Point.y == best.Point.y && i < bestEdge)) {
            best = hit;
            bestEdge = i;
          }
        });
  }
  return hits;
}

// A contour with the points where other contours hang from it, in order
// round it: each point with the first contour hanging there (-1 for none);
// the others hanging there follow through TJoined::Sibling.
struct TJoinedContour {
  std::vector<TClipVertex> Points;
  std::vector<std::int32_t> Child;
  std::size_t Start = 0;  // the contour's lowest vertex
};

struct TJoined {
  std::vector<TJoinedContour> Contours;
  std::vector<std::int32_t> Sibling;  // per contour: the next contour hanging from the same point, or -1
};

TJoined JoinHits(const TContours& contours, const std::vector<std::size_t>& lowest, const std::vector<THit>& hits) {
  const std::size_t m = contours.size();
  TJoined joined;
  joined.Sibling.assign(m, -1);
  // Per contour, per vertex: the contours hanging from the vertex; per edge,
  // those hanging from a point inside it with their distances along it.
  std::vector<std::vector<std::int32_t>> atVertex(m);
  std::vector<std::vector<std::tuple<std::size_t, double, std::int32_t>>> onEdge(m);
  for (std::size_t c = 0; c < m; ++c) atVertex[c].assign(contours[c]->size(), -1);
  for (std::size_t c = 0; c < m; ++c) {
    const THit& h = hits[c];
    if (h.Contour < 0) continue;
    const auto j = static_cast<std::size_t>(h.Contour);
    const auto child = static_cast<std::int32_t>(c);
    if (h.Vertex >= 0) {
      std::int32_t& first = atVertex[j][static_cast<std::size_t>(h.Vertex)];
      joined.Sibling[c] = first;
      first = child;
    } else {
      // How far along the edge: the distance in x and in y added up, which
      // grows along a straight edge, upright ones too.
      const TClipVertex& a = (*contours[j])[h.Edge];
      onEdge[j].emplace_back(h.Edge, std::fabs(h.Point.x - a.x) + std::fabs(h.Point.y - a.y), child);
    }
  }
  joined.Contours.resize(m);
  for (std::size_t c = 0; c < m; ++c) {
    const std::vector<TClipVertex>& v = *contours[c];
    TJoinedContour& out = joined.Contours[c];
    std::sort(onEdge[c].begin(), onEdge[c].end());
    auto pending = onEdge[c].begin();
    for (std::size_t k = 0; k < v.size(); ++k) {
      if (k == lowest[c]) out.Start = out.Points.size();
      out.Points.push_back(v[k]);
      out.Child.push_back(atVertex[c][k]);
      for (; pending != onEdge[c].end() && std::get<0>(*pending) == k; ++pending) {
        const auto child = static_cast<std::size_t>(std::get<2>(*pending));
        out.Points.push_back(hits[child].Point);
        out.Child.push_back(std::get<2>(*pending));
      }
    }
  }
  return joined;
}

bool SamePoint(const TClipVertex& a, const TClipVertex& b) { return a.x == b.x && a.y == b.y; }

// Appends contour `root`, hanging from `from` (none for the only root), and
// every contour hanging from it, depth first without recursion: down each
// cut to a contour, round it and back up.
void AppendTour(const TJoined& joined, std::int32_t root, const TClipVertex* from, TDoublePointArr& out) {
  struct TFrame {
    std::int32_t Contour;
    const TClipVertex* From;
    std::size_t Step = 0;        // points of the contour appended so far
    std::int32_t Pending = -1;  // the next contour to hang from the last point appended
  };
  const auto add = [&](const TClipVertex& p) { out.push_back({p.x, p.y, 0.0}); };
  std::vector<TFrame> stack{{root, from}};
  while (!stack.empty()) {
    TFrame& f = stack.back();
    const TJoinedContour& c = joined.Contours[static_cast<std::size_t>(f.Contour)];
    const std::size_t n = c.Points.size();
    const TClipVertex& low = c.Points[c.Start];
    if (f.Pending >= 0) {
      const std::int32_t child = f.Pending;
      f.Pending = joined.Sibling[static_cast<std::size_t>(child)];
      const TClipVertex* at = &c.Points[(c.Start + f.Step - 1) % n];
      stack.push_back({child, at});
      continue;
    }
    if (f.Step == n) {
      // Round the contour and back to where it hangs from.
      if (f.From != nullptr) {
        add(low);
        if (!SamePoint(*f.From, low)) add(*f.From);
      }
      stack.pop_back();
      continue;
    }
    const std::size_t i = (c.Start + f.Step) % n;
    if (f.Step > 0 || f.From == nullptr || !SamePoint(*f.From, low)) add(c.Points[i]);
    f.Pending = c.Child[i];
    ++f.Step;
  }
}

}  // namespace

TDoublePointArr RegionOutline(const TClipPolygon& region) {
  TContours contours;
  for (const TClipContour& c : region.Contours)
    if (c.Vertices.size() >= 3) contours.push_back(&c.Vertices);
  TDoublePointArr out;
  if (contours.empty()) return out;
  if (contours.size() == 1) {
    for (const TClipVertex& v : *contours[0]) out.push_back({v.x, v.y, 0.0});
    return out;
  }
  std::vector<std::size_t> lowest(contours.size());
  for (std::size_t c = 0; c < contours.size(); ++c) lowest[c] = LowestVertex(*contours[c]);
  const std::vector<THit> hits = HitsBelow(contours, lowest);
  const TJoined joined = JoinHits(contours, lowest, hits);
  // The contours with nothing below, from left to right.
  std::vector<std::int32_t> roots;
  for (std::size_t c = 0; c < contours.size(); ++c)
    if (hits[c].Contour < 0) roots.push_back(static_cast<std::int32_t>(c));
  const auto lowAt = [&](std::int32_t c) {
    const TJoinedContour& j = joined.Contours[static_cast<std::size_t>(c)];
    return j.Points[j.Start];
  };
  if (roots.size() == 1) {
    AppendTour(joined, roots[0], nullptr, out);
    return out;
  }
  std::sort(roots.begin(), roots.end(), [&](std::int32_t a, std::int32_t b) { return lowAt(a).x < lowAt(b).x; });
  double bottom = std::numeric_limits<double>::infinity();
  for (const std::vector<TClipVertex>* c : contours)
    for (const TClipVertex& v : *c) bottom = std::min(bottom, v.y);
  // A level a unit under the region, or the next double below it where a
  // unit is lost in the rounding.
  double level = bottom - 1.0;
  if (!(level < bottom)) level = std::nextafter(bottom, -std::numeric_limits<double>::infinity());
  std::vector<TClipVertex> feet(roots.size());
  for (std::size_t r = 0; r < roots.size(); ++r) {
    feet[r] = {lowAt(roots[r]).x, level};
    out.push_back({feet[r].x, feet[r].y, 0.0});
    AppendTour(joined, roots[r], &feet[r], out);
  }
  // Back along the level; the outline closes from the second foot to the first.
  for (std::size_t r = roots.size() - 1; r-- > 1;) out.push_back({feet[r].x, feet[r].y, 0.0});
  return out;
}

}  // namespace orv

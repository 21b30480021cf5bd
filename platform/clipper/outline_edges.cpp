/*
 * Turns outlines given in doubles into closed paths of integer points and sorts out their edges by
 * exact comparison of those points. GridPath comes first, since the other functions need
 * coordinates already rounded; a path's last vertex joins its first without being stored twice.
 * OddEdges then drops what the outline retraces, and ClosedPaths can walk the rest because an even
 * number of edge ends is left at each vertex. No state is kept between calls.
 */
#include "platform/clipper/outline_edges.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace orv {

namespace {

// The casts to unsigned let negative coordinates wrap and shift with defined results. x and y are
// mixed differently, so swapping them normally gives another hash.
struct TPointHash {
  std::size_t operator()(const ClipperLib::IntPoint& p) const {
    const auto x = static_cast<std::uint64_t>(p.X), y = static_cast<std::uint64_t>(p.Y);
    return static_cast<std::size_t>((x * 0x9E3779B97F4A7C15ull) ^ (y + 0x7F4A7C159E3779B9ull + (x << 6) + (x >> 2)));
  }
};

}  // namespace

ClipperLib::cInt GridCoordinate(double v) {
  const double s = v * ClipScale;
  // NaN compares false with any limit, so it needs the separate finiteness test. Both tests must
  // precede llrint, whose result is unspecified for values it cannot represent.
  if (!std::isfinite(s) || std::fabs(s) > MaxGridCoordinate) throw EClipError("Polygon coordinate out of range");
  return static_cast<ClipperLib::cInt>(std::llrint(s));
}

ClipperLib::Path GridPath(const std::vector<TClipVertex>& outline) {
  ClipperLib::Path path;
  path.reserve(outline.size());
  for (const TClipVertex& v : outline) {
    const ClipperLib::IntPoint p(GridCoordinate(v.x), GridCoordinate(v.y));
    // Compared after rounding, so distinct inputs can merge: x = 0.00001 and x = 0.00002 scale to
    // 0.1 and 0.2, and both land on 0. An outline that collapses entirely leaves one point.
    if (path.empty() || !(path.back() == p)) path.push_back(p);
  }
  while (path.size() > 1 && path.back() == path.front()) path.pop_back();
  return path;
}

std::vector<TGridEdge> OddEdges(const ClipperLib::Path& path, bool& cancelled) {
  const std::size_t n = path.size();
  // Each edge by its ends in order, with its place in the path.
  std::vector<std::pair<std::pair<ClipperLib::IntPoint, ClipperLib::IntPoint>, std::size_t>> keys(n);
  for (std::size_t i = 0; i < n; ++i) {
    const ClipperLib::IntPoint& a = path[i];
    const ClipperLib::IntPoint& b = path[i + 1 == n ? 0 : i + 1];
    // Ordering the ends makes A-B and B-A the same key, so going back along an edge counts as a
    // repeat.
    keys[i] = {Before(a, b) ? std::pair{a, b} : std::pair{b, a}, i};
  }
  const auto less = [](const auto& u, const auto& v) {
    if (!(u.first.first == v.first.first)) return Before(u.first.first, v.first.first);
    if (!(u.first.second == v.first.second)) return Before(u.first.second, v.first.second);
    // The tie on place puts the earliest pass first in its run, and that is the one kept below.
    return u.second < v.second;
  };
  std::sort(keys.begin(), keys.end(), less);
  std::vector<bool> kept(n, false);
  cancelled = false;
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i + 1;
    while (j < n && keys[j].first.first == keys[i].first.first && keys[j].first.second == keys[i].first.second) ++j;
    // A run of three passes keeps one edge and a run of two keeps none; both set `cancelled`.
    if ((j - i) % 2 == 1) kept[keys[i].second] = true;
    cancelled = cancelled || j - i > 1;
    i = j;
  }
  std::vector<TGridEdge> edges;
  // Read from the path again, not from the sorted keys, to restore the path's order and each
  // edge's direction.
  for (std::size_t i = 0; i < n; ++i)
    if (kept[i]) edges.push_back({path[i], path[i + 1 == n ? 0 : i + 1]});
  return edges;
}

std::vector<TGridEdge> PathEdges(const ClipperLib::Path& path) {
  std::vector<TGridEdge> edges(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) edges[i] = {path[i], path[i + 1 == path.size() ? 0 : i + 1]};
  return edges;
}

ClipperLib::Paths ClosedPaths(const std::vector<TGridEdge>& edges) {
  // Each edge's two ends, by the vertex.
  std::vector<std::pair<ClipperLib::IntPoint, std::size_t>> ends;
  ends.reserve(2 * edges.size());
  for (std::size_t e = 0; e < edges.size(); ++e) {
    ends.emplace_back(edges[e].A, e);
    ends.emplace_back(edges[e].B, e);
  }
  std::sort(ends.begin(), ends.end(), [](const auto& u, const auto& v) {
    return Before(u.first, v.first) || (u.first == v.first && u.second < v.second);
  });
  // The first end at each vertex not yet looked at.
  std::vector<std::size_t> next(ends.size());
  // The index of the first entry for p in the sorted ends; it also serves as the key to that
  // vertex's cursor in `next`.
  const auto firstAt = [&](const ClipperLib::IntPoint& p) {
    return static_cast<std::size_t>(std::lower_bound(ends.begin(), ends.end(), p, [](const auto& u, const auto& q) {
                                      return Before(u.first, q);
                                    }) -
                                    ends.begin());
  };
  for (std::size_t k = 0; k < ends.size(); ++k) next[k] = k;
  std::vector<bool> taken(edges.size(), false);
  ClipperLib::Paths paths;
  for (std::size_t e0 = 0; e0 < edges.size(); ++e0) {
    if (taken[e0]) continue;
    ClipperLib::Path cycle{edges[e0].A};
    taken[e0] = true;
    ClipperLib::IntPoint at = edges[e0].B;
    while (!(at == edges[e0].A)) {
      cycle.push_back(at);
      std::size_t k = firstAt(at);
      // Held by reference so that progress past taken edges lasts across visits and walks; a
      // vertex where many edges meet is not scanned from its start each time.
      std::size_t& cursor = next[k];
      while (cursor < ends.size() && ends[cursor].first == at && taken[ends[cursor].second]) ++cursor;
      if (cursor == ends.size() || !(ends[cursor].first == at)) break;  // cannot happen: the degree is even
      const TGridEdge& e = edges[ends[cursor].second];
      taken[ends[cursor].second] = true;
      // Edges may be walked against their stored direction, so the next vertex is whichever end is
      // not the current one.
      at = e.A == at ? e.B : e.A;
    }
    // A walk ends on its first return to its starting vertex but may pass through another vertex
    // twice, so a cycle can still repeat vertices.
    paths.push_back(std::move(cycle));
  }
  return paths;
}

bool RepeatsVertex(const ClipperLib::Path& path) {
  std::vector<ClipperLib::IntPoint> sorted(path.begin(), path.end());
  std::sort(sorted.begin(), sorted.end(), Before);
  return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

ClipperLib::Paths SplitAtRepeatedVertices(const ClipperLib::Path& path) {
  // A walk along the path keeps the vertices since the last split on a
  // stack; a vertex met again closes the loop from its first visit, which
  // goes, the vertex itself staying for the walk on.
  ClipperLib::Paths loops;
  ClipperLib::Path stack;
  std::unordered_map<ClipperLib::IntPoint, std::size_t, TPointHash> place;
  stack.reserve(path.size());
  place.reserve(path.size());
  // Copies the loop out before shrinking the stack. The vertex at `from` keeps its entry in
  // `place`, while those above it are forgotten so that a later visit does not point past the
  // stack's end.
  const auto close = [&](std::size_t from) {
    if (stack.size() - from >= 3) loops.emplace_back(stack.begin() + static_cast<std::ptrdiff_t>(from), stack.end());
    for (std::size_t i = from + 1; i < stack.size(); ++i) place.erase(stack[i]);
    stack.resize(from + 1);
  };
  // For A B C D B E, the second B closes the loop B C D and leaves A B on the stack; E follows,
  // and A B E is the last loop. A spur such as B C B yields only two vertices and is dropped.
  for (const ClipperLib::IntPoint& p : path) {
    const auto it = place.find(p);
    if (it != place.end()) {
      close(it->second);
      continue;
    }
    place.emplace(p, stack.size());
    stack.push_back(p);
  }
  // The path closes from its last vertex to its first, the stack's bottom.
  if (stack.size() >= 3) loops.push_back(std::move(stack));
  return loops;
}

}  // namespace orv

#include "platform/clipper/clip_polygon.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <new>

namespace orv {

namespace {

// ClipperLib's full range is about 4.6e18; stay well inside it.
constexpr double MaxScaled = 1e17;

ClipperLib::cInt ToInt(double v) {
  const double s = v * ClipScale;
  if (!std::isfinite(s) || std::fabs(s) > MaxScaled)
    throw EClipError("Polygon coordinate out of range");
  return static_cast<ClipperLib::cInt>(std::llrint(s));
}

ClipperLib::Paths ToPaths(const TClipPolygon& polygon) {
  ClipperLib::Paths paths;
  paths.reserve(polygon.Contours.size());
  for (const TClipContour& c : polygon.Contours) {
    if (c.Vertices.size() < 3) continue;  // no area: nothing to clip
    ClipperLib::Path path;
    path.reserve(c.Vertices.size());
    for (const TClipVertex& v : c.Vertices) path.emplace_back(ToInt(v.x), ToInt(v.y));
    paths.push_back(std::move(path));
  }
  return paths;
}

TClipVertex FromGrid(const ClipperLib::IntPoint& p) {
  return {static_cast<double>(p.X) / ClipScale, static_cast<double>(p.Y) / ClipScale};
}

// Runs `work`, which fills `result`: the clipper's failures come out as
// EClipError, with `result` left empty.
template <class Work>
auto Guarded(TClipPolygon& result, Work&& work) -> decltype(work()) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    result.Free();
    throw EClipError("Out of memory while clipping polygons");
  } catch (const ClipperLib::clipperException& e) {
    result.Free();
    throw EClipError(e.what());
  }
}

}  // namespace

void ClipPolygon(std::int32_t operation, const TClipPolygon& subject, const TClipPolygon& clip,
                 TClipPolygon& result) {
  result.Free();
  ClipperLib::ClipType type;
  if (operation == GPC_DIFF)
    type = ClipperLib::ctDifference;
  else if (operation == GPC_INT)
    type = ClipperLib::ctIntersection;
  else
    throw EClipError("Unknown polygon clip operation");

  Guarded(result, [&] {
    const ClipperLib::Paths s = ToPaths(subject);
    const ClipperLib::Paths c = ToPaths(clip);
    if (s.empty()) return;
    if (c.empty() && type == ClipperLib::ctIntersection) return;
    ClipperLib::Clipper clipper;
    clipper.AddPaths(s, ClipperLib::ptSubject, true);
    if (!c.empty()) clipper.AddPaths(c, ClipperLib::ptClip, true);
    ClipperLib::Paths out;
    if (!clipper.Execute(type, out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd))
      throw EClipError("Polygon clipping failed");
    result.Contours.resize(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
      TClipContour& contour = result.Contours[i];
      // Clipper gives outer contours counter-clockwise and holes clockwise.
      contour.Hole = !ClipperLib::Orientation(out[i]);
      contour.Vertices.reserve(out[i].size());
      for (const ClipperLib::IntPoint& p : out[i]) contour.Vertices.push_back(FromGrid(p));
    }
  });
}

namespace {

// An edge of a closed path on the clipper's grid.
struct TGridEdge {
  ClipperLib::IntPoint A, B;
};

bool Before(const ClipperLib::IntPoint& p, const ClipperLib::IntPoint& q) {
  return p.X < q.X || (p.X == q.X && p.Y < q.Y);
}

// The edges of a closed path (no vertex repeated in a row) that it goes along
// an odd number of times, either way, in the path's order. An edge gone along
// twice adds two to the crossings of every ray that meets it, so the rest has
// the path's even-odd region; and every vertex still meets an even number of
// them. `cancelled` tells whether any went.
std::vector<TGridEdge> OddEdges(const ClipperLib::Path& path, bool& cancelled) {
  const std::size_t n = path.size();
  // Each edge by its ends in order, with its place in the path.
  std::vector<std::pair<std::pair<ClipperLib::IntPoint, ClipperLib::IntPoint>, std::size_t>> keys(n);
  for (std::size_t i = 0; i < n; ++i) {
    const ClipperLib::IntPoint& a = path[i];
    const ClipperLib::IntPoint& b = path[i + 1 == n ? 0 : i + 1];
    keys[i] = {Before(a, b) ? std::pair{a, b} : std::pair{b, a}, i};
  }
  const auto less = [](const auto& u, const auto& v) {
    if (!(u.first.first == v.first.first)) return Before(u.first.first, v.first.first);
    if (!(u.first.second == v.first.second)) return Before(u.first.second, v.first.second);
    return u.second < v.second;
  };
  std::sort(keys.begin(), keys.end(), less);
  std::vector<bool> kept(n, false);
  cancelled = false;
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i + 1;
    while (j < n && keys[j].first.first == keys[i].first.first && keys[j].first.second == keys[i].first.second) ++j;
    if ((j - i) % 2 == 1) kept[keys[i].second] = true;
    cancelled = cancelled || j - i > 1;
    i = j;
  }
  std::vector<TGridEdge> edges;
  for (std::size_t i = 0; i < n; ++i)
    if (kept[i]) edges.push_back({path[i], path[i + 1 == n ? 0 : i + 1]});
  return edges;
}

// The edges joined into closed paths: every vertex meets an even number of
// them, so a walk along edges not yet taken returns to where it began.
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
      std::size_t& cursor = next[k];
      while (cursor < ends.size() && ends[cursor].first == at && taken[ends[cursor].second]) ++cursor;
      if (cursor == ends.size() || !(ends[cursor].first == at)) break;  // cannot happen: the degree is even
      const TGridEdge& e = edges[ends[cursor].second];
      taken[ends[cursor].second] = true;
      at = e.A == at ? e.B : e.A;
    }
    paths.push_back(std::move(cycle));
  }
  return paths;
}

// Whether `contour` is `outline` (no vertex repeated in a row, first and last
// included) as a cycle, from any of its vertices and either way round.
bool SameCycle(const ClipperLib::Path& contour, const ClipperLib::Path& outline) {
  const std::size_t n = outline.size();
  if (contour.size() != n) return false;
  for (std::size_t s = 0; s < n; ++s) {
    if (!(contour[s] == outline[0])) continue;
    bool forward = true, backward = true;
    for (std::size_t k = 1; k < n && (forward || backward); ++k) {
      forward = forward && contour[(s + k) % n] == outline[k];
      backward = backward && contour[(s + n - k) % n] == outline[k];
    }
    if (forward || backward) return true;
  }
  return false;
}

// An outline on the clipper's grid, a vertex repeated in a row (the last
// and the first too) taken once.
ClipperLib::Path GridPath(const std::vector<TClipVertex>& outline) {
  ClipperLib::Path path;
  path.reserve(outline.size());
  for (const TClipVertex& v : outline) {
    const ClipperLib::IntPoint p(ToInt(v.x), ToInt(v.y));
    if (path.empty() || !(path.back() == p)) path.push_back(p);
  }
  while (path.size() > 1 && path.back() == path.front()) path.pop_back();
  return path;
}

}  // namespace

bool EvenOddRegion(const std::vector<TClipVertex>& outline, TClipPolygon& region) {
  region.Free();
  return Guarded(region, [&] {
    const ClipperLib::Path path = GridPath(outline);
    if (path.size() < 3) return true;
    ClipperLib::Clipper clipper;
    // Every vertex of the outline that the region keeps, on a straight run
    // too, so that an outline that bounds its region comes back whole.
    clipper.PreserveCollinear(true);
    clipper.StrictlySimple(true);
    // The edges an outline goes back over cancel out before the clipper sees
    // them: its time grows with the square of the crossings it meets at one
    // height, and an outline traced 333 times over crosses itself there
    // 333 x 333 times. The clipper takes no path that encloses nothing (all
    // its vertices on one line).
    bool cancelled = false;
    const std::vector<TGridEdge> odd = OddEdges(path, cancelled);
    if (!cancelled) {
      if (!clipper.AddPath(path, ClipperLib::ptSubject, true)) return false;
    } else {
      bool added = false;
      for (const ClipperLib::Path& p : ClosedPaths(odd))
        added = clipper.AddPath(p, ClipperLib::ptSubject, true) || added;
      if (!added) return false;
    }
    ClipperLib::PolyTree tree;
    if (!clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd))
      throw EClipError("Polygon clipping failed");
    const ClipperLib::Path* first = nullptr;
    for (const ClipperLib::PolyNode* node = tree.GetFirst(); node != nullptr; node = node->GetNext()) {
      const ClipperLib::Path& c = node->Contour;
      if (node->IsOpen() || c.size() < 3) continue;
      TClipContour& contour = region.Contours.emplace_back();
      contour.Hole = node->IsHole();
      contour.Vertices.reserve(c.size());
      for (const ClipperLib::IntPoint& p : c) contour.Vertices.push_back(FromGrid(p));
      // A simple contour turns the way the sign of its area says.
      const bool counterClockwise = ClipperLib::Area(c) > 0.0;
      if (counterClockwise == contour.Hole) std::reverse(contour.Vertices.begin(), contour.Vertices.end());
      if (first == nullptr) first = &c;
    }
    return region.Contours.size() == 1 && !region.Contours[0].Hole && SameCycle(*first, path);
  });
}

namespace {

// The sign of the turn p-q-r, exactly: the grid's coordinates stay below
// 2^57, so each product fits 128 bits.
int Turn(const ClipperLib::IntPoint& p, const ClipperLib::IntPoint& q, const ClipperLib::IntPoint& r) {
  const __int128 v = static_cast<__int128>(q.X - p.X) * (r.Y - p.Y) - static_cast<__int128>(q.Y - p.Y) * (r.X - p.X);
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// Whether r, on the line through p and q, lies within their box.
bool Within(const ClipperLib::IntPoint& p, const ClipperLib::IntPoint& q, const ClipperLib::IntPoint& r) {
  return std::min(p.X, q.X) <= r.X && r.X <= std::max(p.X, q.X) && std::min(p.Y, q.Y) <= r.Y &&
         r.Y <= std::max(p.Y, q.Y);
}

// Whether two edges meet other than at an end they share.
bool EdgesMeet(const TGridEdge& a, const TGridEdge& b) {
  const int d1 = Turn(b.A, b.B, a.A), d2 = Turn(b.A, b.B, a.B), d3 = Turn(a.A, a.B, b.A), d4 = Turn(a.A, a.B, b.B);
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  if (d1 == 0 && d2 == 0) {
    // On one line: they share more than a point where their spans overlap.
    const bool byX = a.A.X != a.B.X;
    const auto lo = [&](const TGridEdge& e) { return byX ? std::min(e.A.X, e.B.X) : std::min(e.A.Y, e.B.Y); };
    const auto hi = [&](const TGridEdge& e) { return byX ? std::max(e.A.X, e.B.X) : std::max(e.A.Y, e.B.Y); };
    return std::min(hi(a), hi(b)) > std::max(lo(a), lo(b));
  }
  const auto endOf = [](const TGridEdge& e, const ClipperLib::IntPoint& p) { return e.A == p || e.B == p; };
  return (d1 == 0 && Within(b.A, b.B, a.A) && !endOf(b, a.A)) || (d2 == 0 && Within(b.A, b.B, a.B) && !endOf(b, a.B)) ||
         (d3 == 0 && Within(a.A, a.B, b.A) && !endOf(a, b.A)) || (d4 == 0 && Within(a.A, a.B, b.B) && !endOf(a, b.B));
}

// The most pairs of edges side by side that OutlineCrossings looks at.
constexpr std::size_t MaxEdgePairs = std::size_t{1} << 25;

}  // namespace

std::size_t OutlineCrossings(const std::vector<TClipVertex>& outline, std::size_t cap) {
  const ClipperLib::Path path = GridPath(outline);
  if (path.size() < 3 || cap == 0) return 0;
  bool cancelled = false;
  const std::vector<TGridEdge> edges = OddEdges(path, cancelled);
  // Two edges meet only where their x-ranges do: the edges in the order of
  // their left ends, each looked at beside those that start before it ends.
  const auto left = [](const TGridEdge& e) { return std::min(e.A.X, e.B.X); };
  const auto right = [](const TGridEdge& e) { return std::max(e.A.X, e.B.X); };
  std::vector<std::size_t> order(edges.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t u, std::size_t v) { return left(edges[u]) < left(edges[v]); });
  std::size_t count = 0, pairs = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const TGridEdge& a = edges[order[i]];
    const ClipperLib::cInt end = right(a);
    const ClipperLib::cInt low = std::min(a.A.Y, a.B.Y), high = std::max(a.A.Y, a.B.Y);
    for (std::size_t j = i + 1; j < order.size() && left(edges[order[j]]) <= end; ++j) {
      if (++pairs > MaxEdgePairs) return cap;
      const TGridEdge& b = edges[order[j]];
      if (std::max(b.A.Y, b.B.Y) < low || std::min(b.A.Y, b.B.Y) > high) continue;
      if (EdgesMeet(a, b) && ++count == cap) return cap;
    }
  }
  return count;
}

void AllocateContours(TClipPolygon& polygon, std::size_t count, const char* what) {
  try {
    polygon.Contours.assign(count, TClipContour{});
  } catch (const std::bad_alloc&) {
    throw EClipError(what);
  } catch (const std::length_error&) {
    throw EClipError(what);
  }
}

void AllocateVertices(TClipContour& contour, std::size_t count, const char* what) {
  try {
    contour.Vertices.assign(count, TClipVertex{});
  } catch (const std::bad_alloc&) {
    throw EClipError(what);
  } catch (const std::length_error&) {
    throw EClipError(what);
  }
}

double VerticesSignedArea(const std::vector<TClipVertex>& v) { return VerticesSignedArea(v.data(), v.size()); }

double ContourSignedArea(const TClipContour& contour) { return VerticesSignedArea(contour.Vertices); }

}  // namespace orv

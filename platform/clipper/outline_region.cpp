// The overlay of polygons given by their edges, from the arrangement of the
// edges: each edge split where it meets another (the sweep's split points, a
// crossing on its nearest grid point), the pieces that lie on one another
// cancelled input by input (the even-odd rule), and the faces of what is left
// traced. Crossing a piece changes which inputs a face lies inside of by the
// piece's mask; the pieces between a face kept and one not, traced again
// with the kept face on their left, are the result's contours: outer ones
// counter-clockwise, holes clockwise, meeting only at vertices. The inputs
// the face around each connected part lies inside of are those of the face
// just below its lowest vertex, found by a second sweep. An outline's
// even-odd region is the overlay of one input, its faces inside kept. Both
// sweeps and the tracing take O((n + k) log (n + k)) for n edges and k
// points where they meet.

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <set>
#include <utility>
#include <vector>

#include "platform/clipper/outline_edges.h"

namespace orv {

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;

// Whether direction u comes before direction v counter-clockwise from the
// direction (1, 0): by their half plane (angles [0, pi) first), then by
// their turn.
bool AngleBefore(const IntPoint& u, const IntPoint& v) {
  const auto upper = [](const IntPoint& d) { return d.Y > 0 || (d.Y == 0 && d.X > 0); };
  const bool uu = upper(u), vu = upper(v);
  if (uu != vu) return uu;
  const __int128 c = static_cast<__int128>(u.X) * v.Y - static_cast<__int128>(u.Y) * v.X;
  return c > 0;
}

struct TUnionFind {
  std::vector<std::uint32_t> Parent;
  explicit TUnionFind(std::size_t n) : Parent(n) { std::iota(Parent.begin(), Parent.end(), 0u); }
  std::uint32_t Find(std::uint32_t a) {
    while (Parent[a] != a) a = Parent[a] = Parent[Parent[a]];
    return a;
  }
  void Join(std::uint32_t a, std::uint32_t b) { Parent[Find(a)] = Find(b); }
};

// For each query point, the piece (as a place in `pieces`, from its lower to
// its upper end) directly below it, or -1: a sweep from left to right over
// the pieces that are not vertical, which cross nowhere, asked at each query
// point before the pieces that start there enter (none of them lies below it
// just right of it) and after those that end there leave. The face just
// below a point is the face just above that piece there.
std::vector<std::int64_t> PiecesBelow(const std::vector<std::pair<IntPoint, IntPoint>>& pieces,
                                      const std::vector<IntPoint>& queries) {
  struct TOrder {
    using is_transparent = void;
    const std::vector<std::pair<IntPoint, IntPoint>>* P;
    bool operator()(std::uint32_t u, std::uint32_t v) const {
      const auto& a = (*P)[u];
      const auto& b = (*P)[v];
      return SweepBelow(a.first, a.second, u, b.first, b.second, v);
    }
    bool operator()(std::uint32_t u, const IntPoint& p) const {
      const auto& a = (*P)[u];
      return Turn(a.first, a.second, p) > 0;
    }
    bool operator()(const IntPoint& p, std::uint32_t u) const {
      const auto& a = (*P)[u];
      return Turn(a.first, a.second, p) < 0;
    }
  };
  // Events by their point; at one point the pieces that leave, then the
  // queries, then the pieces that enter.
  struct TEvent {
    IntPoint P;
    int Kind;  // 0 leave, 1 query, 2 enter
    std::uint32_t Item;
  };
  std::vector<TEvent> events;
  for (std::uint32_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].first.X == pieces[i].second.X) continue;
    events.push_back({pieces[i].first, 2, i});
    events.push_back({pieces[i].second, 0, i});
  }
  for (std::uint32_t q = 0; q < queries.size(); ++q) events.push_back({queries[q], 1, q});
  std::sort(events.begin(), events.end(), [](const TEvent& a, const TEvent& b) {
    if (!(a.P == b.P)) return Before(a.P, b.P);
    return a.Kind < b.Kind;
  });
  std::set<std::uint32_t, TOrder> order(TOrder{&pieces});
  std::vector<std::set<std::uint32_t, TOrder>::iterator> place(pieces.size());
  std::vector<std::int64_t> below(queries.size(), -1);
  for (const TEvent& e : events) {
    if (e.Kind == 0) {
      order.erase(place[e.Item]);
    } else if (e.Kind == 2) {
      place[e.Item] = order.insert(e.Item).first;
    } else {
      const auto it = order.lower_bound(e.P);
      if (it != order.begin()) below[e.Item] = *std::prev(it);
    }
  }
  return below;
}

// The pieces of the overlay: each edge in pieces at the points where it
// meets another, in order along it, each piece with its edge's mask; pieces
// that lie on one another cancel each input's in pairs (the even-odd rule),
// so their masks add up bit by bit, and those whose masks cancel go.
struct TOverlayPieces {
  std::vector<std::pair<IntPoint, IntPoint>> Ends;  // from the lower end to the upper one
  std::vector<std::uint8_t> Mask;
};

TOverlayPieces OverlayPieces(const std::vector<TGridEdge>& edges, const std::vector<std::uint8_t>& masks) {
  std::vector<std::pair<std::size_t, IntPoint>> splits = SplitPoints(edges);
  const auto along = [&](std::size_t e, const IntPoint& p) {
    const TGridEdge& g = edges[e];
    return static_cast<__int128>(p.X - g.A.X) * (g.B.X - g.A.X) + static_cast<__int128>(p.Y - g.A.Y) * (g.B.Y - g.A.Y);
  };
  std::sort(splits.begin(), splits.end(), [&](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return along(a.first, a.second) < along(b.first, b.second);
  });
  struct TPiece {
    IntPoint A, B;  // from its lower end to its upper one
    std::uint8_t Mask;
  };
  std::vector<TPiece> all;
  all.reserve(edges.size() + splits.size());
  const auto addPiece = [&](const IntPoint& a, const IntPoint& b, std::uint8_t mask) {
    if (a == b) return;
    all.push_back(Before(a, b) ? TPiece{a, b, mask} : TPiece{b, a, mask});
  };
  auto next = splits.begin();
  for (std::size_t e = 0; e < edges.size(); ++e) {
    IntPoint at = edges[e].A;
    for (; next != splits.end() && next->first == e; ++next) {
      if (next->second == edges[e].A || next->second == edges[e].B) continue;
      addPiece(at, next->second, masks[e]);
      at = next->second;
    }
    addPiece(at, edges[e].B, masks[e]);
  }
  std::sort(all.begin(), all.end(), [](const TPiece& a, const TPiece& b) {
    if (!(a.A == b.A)) return Before(a.A, b.A);
    return Before(a.B, b.B);
  });
  TOverlayPieces pieces;
  for (std::size_t i = 0; i < all.size();) {
    std::size_t j = i;
    std::uint8_t sum = 0;
    for (; j < all.size() && all[j].A == all[i].A && all[j].B == all[i].B; ++j) sum ^= all[j].Mask;
    if (sum != 0) {
      pieces.Ends.emplace_back(all[i].A, all[i].B);
      pieces.Mask.push_back(sum);
    }
    i = j;
  }
  return pieces;
}

constexpr std::uint32_t None = UINT32_MAX;

// The arrangement of the pieces: the vertices, and at each the half-edges
// leaving it, counter-clockwise. Half-edge 2k runs along piece k from its
// lower end, 2k + 1 back.
struct TArrangement {
  std::vector<IntPoint> Vertices;
  std::vector<std::uint32_t> From, To;  // per half-edge, its vertices
  // The half-edges leaving vertex v are Leaving[Start[v]] to
  // Leaving[Start[v + 1] - 1]; Slot is each half-edge's place there.
  std::vector<std::uint32_t> Start, Leaving, Slot;

  // From a half-edge into v, the one that leaves v next clockwise from the
  // way back: the next along the boundary of the face on e's left.
  std::uint32_t After(std::uint32_t e) const {
    const std::uint32_t back = e ^ 1u;
    const std::uint32_t v = From[back];
    const std::uint32_t i = Slot[back];
    return Leaving[i == Start[v] ? Start[v + 1] - 1 : i - 1];
  }
  std::size_t HalfEdges() const { return From.size(); }
};

TArrangement Arrange(const std::vector<std::pair<IntPoint, IntPoint>>& pieces) {
  const std::size_t m = pieces.size();
  TArrangement a;
  std::vector<IntPoint>& vertices = a.Vertices;
  vertices.reserve(2 * m);
  for (const auto& [p, q] : pieces) {
    vertices.push_back(p);
    vertices.push_back(q);
  }
  std::sort(vertices.begin(), vertices.end(), Before);
  vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
  const auto vertexOf = [&](const IntPoint& p) {
    return static_cast<std::uint32_t>(std::lower_bound(vertices.begin(), vertices.end(), p, Before) - vertices.begin());
  };
  const std::size_t h = 2 * m;
  std::vector<std::uint32_t>&from = a.From, &to = a.To;
  from.resize(h);
  to.resize(h);
  for (std::size_t k = 0; k < m; ++k) {
    from[2 * k] = to[2 * k + 1] = vertexOf(pieces[k].first);
    to[2 * k] = from[2 * k + 1] = vertexOf(pieces[k].second);
  }
  const auto direction = [&](std::size_t e) {
    const IntPoint& p = vertices[from[e]];
    const IntPoint& q = vertices[to[e]];
    return IntPoint(q.X - p.X, q.Y - p.Y);
  };
  std::vector<std::uint32_t>&start = a.Start, &leaving = a.Leaving, &slot = a.Slot;
  start.assign(vertices.size() + 1, 0);
  leaving.resize(h);
  slot.resize(h);
  for (std::size_t e = 0; e < h; ++e) ++start[from[e] + 1];
  for (std::size_t v = 0; v < vertices.size(); ++v) start[v + 1] += start[v];
  {
    std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
    for (std::uint32_t e = 0; e < h; ++e) leaving[fill[from[e]]++] = e;
  }
  for (std::size_t v = 0; v < vertices.size(); ++v) {
    std::sort(leaving.begin() + start[v], leaving.begin() + start[v + 1],
              [&](std::uint32_t x, std::uint32_t y) { return AngleBefore(direction(x), direction(y)); });
    for (std::uint32_t i = start[v]; i < start[v + 1]; ++i) slot[leaving[i]] = i;
  }
  return a;
}

// The faces' boundaries, as cycles of half-edges (TArrangement::After), the
// face on the left.
struct TFaceCycles {
  std::vector<std::uint32_t> CycleOf;  // per half-edge
  std::vector<std::uint32_t> First;    // a half-edge of each cycle
};

TFaceCycles FaceCycles(const TArrangement& a) {
  const std::size_t h = a.HalfEdges();
  TFaceCycles f;
  f.CycleOf.assign(h, None);
  for (std::uint32_t e0 = 0; e0 < h; ++e0) {
    if (f.CycleOf[e0] != None) continue;
    const auto c = static_cast<std::uint32_t>(f.First.size());
    f.First.push_back(e0);
    for (std::uint32_t e = e0; f.CycleOf[e] == None; e = a.After(e)) f.CycleOf[e] = c;
  }
  return f;
}

// Which inputs each face lies inside, bit by bit: across a piece, those of
// the piece's mask change. Within each connected part of the arrangement,
// from the face around it, which has the part's lowest vertex (the leftmost
// of the lowest) on its boundary, along that vertex's last piece
// counter-clockwise; that face's are those of the face just below the
// vertex (none where there is none), in a part lower down, so the parts go
// from the lowest up.
std::vector<std::uint8_t> FaceInsides(const TArrangement& a, const TFaceCycles& f, const TOverlayPieces& pieces) {
  const std::vector<IntPoint>& vertices = a.Vertices;
  const std::size_t m = pieces.Ends.size();
  TUnionFind parts(vertices.size());
  for (std::size_t k = 0; k < m; ++k) parts.Join(a.From[2 * k], a.To[2 * k]);
  std::vector<std::uint32_t> lowest(vertices.size(), None);  // per part's root
  for (std::uint32_t v = 0; v < vertices.size(); ++v) {
    std::uint32_t& l = lowest[parts.Find(v)];
    const IntPoint& p = vertices[v];
    if (l == None || p.Y < vertices[l].Y || (p.Y == vertices[l].Y && p.X < vertices[l].X)) l = v;
  }
  std::vector<std::uint32_t> roots;
  for (std::uint32_t v = 0; v < vertices.size(); ++v)
    if (lowest[v] != None) roots.push_back(v);
  std::sort(roots.begin(), roots.end(), [&](std::uint32_t x, std::uint32_t y) {
    const IntPoint &p = vertices[lowest[x]], &q = vertices[lowest[y]];
    return p.Y < q.Y || (p.Y == q.Y && p.X < q.X);
  });
  const std::size_t cycles = f.First.size();
  std::vector<std::uint8_t> inside(cycles, 0);
  std::vector<char> known(cycles, 0);
  std::vector<std::int64_t> below(roots.size(), -1);
  if (roots.size() > 1) {
    std::vector<IntPoint> queries;
    queries.reserve(roots.size());
    for (const std::uint32_t r : roots) queries.push_back(vertices[lowest[r]]);
    below = PiecesBelow(pieces.Ends, queries);
  }
  std::vector<std::uint32_t> queue;
  for (std::size_t r = 0; r < roots.size(); ++r) {
    const std::uint32_t root = roots[r];
    const std::uint32_t v0 = lowest[root];
    std::uint8_t around = 0;
    if (below[r] >= 0) {
      const std::uint32_t up = 2 * static_cast<std::uint32_t>(below[r]);  // from its lower end: the face above on its left
      around = inside[f.CycleOf[up]];
    }
    const std::uint32_t outer = f.CycleOf[a.Leaving[a.Start[v0 + 1] - 1]];
    if (known[outer]) continue;  // cannot happen: each part's faces are its own
    inside[outer] = around;
    known[outer] = 1;
    queue.assign(1, outer);
    while (!queue.empty()) {
      const std::uint32_t c = queue.back();
      queue.pop_back();
      const std::uint32_t e0 = f.First[c];
      std::uint32_t e = e0;
      do {
        const std::uint32_t other = f.CycleOf[e ^ 1u];
        if (!known[other]) {
          known[other] = 1;
          inside[other] = static_cast<std::uint8_t>(inside[c] ^ pieces.Mask[e >> 1]);
          queue.push_back(other);
        }
        e = a.After(e);
      } while (e != e0);
    }
  }
  return inside;
}

// The pieces between a face kept and one not, and their faces: at each
// vertex those pieces alone, in the same order; on from a half-edge into v
// along the next of them clockwise from the way back. The faces whose
// boundaries these are lie each wholly kept or not: the boundaries of those
// kept, each split where it touches itself.
ClipperLib::Paths KeptBoundaries(const TArrangement& a, const TFaceCycles& f, const std::vector<std::uint8_t>& inside,
                                 unsigned keep) {
  const auto kept = [keep](unsigned in) { return ((keep >> in) & 1u) != 0; };
  const std::size_t h = a.HalfEdges(), m = h / 2;
  const std::size_t n = a.Vertices.size();
  std::vector<char> edge(h, 0);
  for (std::size_t k = 0; k < m; ++k)
    edge[2 * k] = edge[2 * k + 1] = kept(inside[f.CycleOf[2 * k]]) != kept(inside[f.CycleOf[2 * k + 1]]) ? 1 : 0;
  std::vector<std::uint32_t> start2(n + 1, 0), leaving2, slot2(h, None);
  leaving2.reserve(h);
  for (std::size_t v = 0; v < n; ++v) {
    for (std::uint32_t i = a.Start[v]; i < a.Start[v + 1]; ++i)
      if (edge[a.Leaving[i]]) {
        slot2[a.Leaving[i]] = static_cast<std::uint32_t>(leaving2.size());
        leaving2.push_back(a.Leaving[i]);
      }
    start2[v + 1] = static_cast<std::uint32_t>(leaving2.size());
  }
  const auto after2 = [&](std::uint32_t e) {
    const std::uint32_t back = e ^ 1u;
    const std::uint32_t v = a.From[back];
    const std::uint32_t i = slot2[back];
    return leaving2[i == start2[v] ? start2[v + 1] - 1 : i - 1];
  };
  ClipperLib::Paths contours;
  ClipperLib::Path path;
  std::vector<char> traced(h, 0);
  for (std::uint32_t e0 = 0; e0 < h; ++e0) {
    if (!edge[e0] || traced[e0]) continue;
    const bool keepIt = kept(inside[f.CycleOf[e0]]);
    path.clear();
    for (std::uint32_t e = e0; !traced[e]; e = after2(e)) {
      traced[e] = 1;
      path.push_back(a.Vertices[a.From[e]]);
    }
    if (!keepIt) continue;
    for (ClipperLib::Path& part : SplitAtRepeatedVertices(path)) contours.push_back(std::move(part));
  }
  return contours;
}

}  // namespace

ClipperLib::Paths OverlayContours(const std::vector<TGridEdge>& edges, const std::vector<std::uint8_t>& masks,
                                  unsigned keep) {
  const TOverlayPieces pieces = OverlayPieces(edges, masks);
  if (pieces.Ends.empty()) return {};
  const TArrangement arrangement = Arrange(pieces.Ends);
  const TFaceCycles faces = FaceCycles(arrangement);
  const std::vector<std::uint8_t> inside = FaceInsides(arrangement, faces, pieces);
  return KeptBoundaries(arrangement, faces, inside, keep);
}

ClipperLib::Paths EvenOddContours(const std::vector<TGridEdge>& edges) {
  return OverlayContours(edges, std::vector<std::uint8_t>(edges.size(), 1), 0b10);
}

}  // namespace orv

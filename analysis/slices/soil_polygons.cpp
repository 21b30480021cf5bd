#include "analysis/slices/soil_polygons.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "analysis/slices/region_outline.h"
#include "analysis/support/cancel_poll.h"
#include "foundation/geom/geometry.h"
#include "foundation/geom/map_scale.h"

namespace orv {

namespace {

struct TBox {
  double X0 = 0, X1 = 0, Y0 = 0, Y1 = 0;
  bool Usable = false;  // at least 3 vertices, all finite
};

TBox BoxOf(const TDoublePointArr& points) {
  TBox b;
  if (points.size() < 3) return b;
  b.X0 = b.X1 = points.front().x;
  b.Y0 = b.Y1 = points.front().y;
  for (const TDoublePoint& p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return b;
    b.X0 = std::min(b.X0, p.x);
    b.X1 = std::max(b.X1, p.x);
    b.Y0 = std::min(b.Y0, p.y);
    b.Y1 = std::max(b.Y1, p.y);
  }
  b.Usable = true;
  return b;
}

// Whether two boxes share an area (not only an edge or a corner).
bool BoxesOverlap(const TBox& a, const TBox& b) {
  return a.Usable && b.Usable && std::max(a.X0, b.X0) < std::min(a.X1, b.X1) &&
         std::max(a.Y0, b.Y0) < std::min(a.Y1, b.Y1);
}

TClipPolygon PolygonOf(const TDoublePointArr& points) {
  TClipPolygon p;
  AllocateContours(p, 1, "Soil Surface Creation");
  AllocateVertices(p.Contours[0], points.size(), "Soil Surface Vertex creation");
  for (std::size_t i = 0; i < points.size(); ++i) p.Contours[0].Vertices[i] = {points[i].x, points[i].y};
  return p;
}

double Perimeter(const TClipContour& c) {
  const std::vector<TClipVertex>& v = c.Vertices;
  double sum = 0.0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const TClipVertex& a = v[i];
    const TClipVertex& b = v[i + 1 < v.size() ? i + 1 : 0];
    sum += std::hypot(b.x - a.x, b.y - a.y);
  }
  return sum;
}

// A region of the clipper's result: its area (holes taken off) and the
// length of all its contours.
struct TRegionSize {
  double Area = 0.0, Perimeter = 0.0;
};

TRegionSize SizeOf(const TClipPolygon& p) {
  TRegionSize s;
  for (const TClipContour& c : p.Contours) {
    const double a = std::fabs(ContourSignedArea(c));
    s.Area += c.Hole ? -a : a;
    s.Perimeter += Perimeter(c);
  }
  return s;
}

// Whether a region is more than a line: wider on average (twice its area
// over its perimeter, a strip's width) than the point tolerance. The clipper
// works on a grid of 1 / ClipScale, so two profiles that meet along an edge
// drawn with slightly different vertices share slivers of about that width.
bool WiderThanTolerance(double area, double perimeter) {
  return area > 0.0 && 2.0 * area > kSamePointTol * perimeter;
}

// The clipper's grid point of a vertex.
using TGridKey = std::pair<long long, long long>;
TGridKey GridKey(double x, double y) { return {std::llrint(x * ClipScale), std::llrint(y * ClipScale)}; }

// The clipper gives its vertices on its grid: where a vertex of the result is
// one of the outlines' own, it takes that vertex's exact coordinates back, so
// that what is left of a profile meets the profile that cut it exactly.
void TakeOwnVertices(TClipPolygon& result, const std::map<TGridKey, TClipVertex>& own) {
  for (TClipContour& c : result.Contours)
    for (TClipVertex& v : c.Vertices) {
      const auto it = own.find(GridKey(v.x, v.y));
      if (it != own.end()) v = it->second;
    }
}

void AddOwnVertices(const TDoublePointArr& points, std::map<TGridKey, TClipVertex>& own) {
  for (const TDoublePoint& p : points) own.emplace(GridKey(p.x, p.y), TClipVertex{p.x, p.y});
}

}  // namespace

std::vector<TProfileRegionNote> ResolveProfileOutlines(std::vector<TSoilProfileData>& profiles, TCancelPoll* poll) {
  const auto cancelled = [poll] { return poll != nullptr && poll->Cancelled(); };
  std::vector<TProfileRegionNote> notes;
  std::vector<TClipVertex> outline;
  TClipPolygon region;
  for (std::size_t k = 0; k < profiles.size(); ++k) {
    if (cancelled()) return notes;
    TDoublePointArr& points = profiles[k].Points;
    outline.clear();
    for (const TDoublePoint& p : points) outline.push_back({p.x, p.y});
    try {
      // An outline that bounds its ground once is weighed as drawn: no
      // region is worked out for it.
      const TOutlineShape shape = OutlineShape(outline, MaxOutlineCrossings + 1);
      if (shape.Crossings > MaxOutlineCrossings || shape.BoundsOnce) continue;
      if (cancelled()) return notes;
      if (EvenOddRegion(outline, region)) continue;
    } catch (const EClipError&) {
      continue;  // coordinates beyond the clipper's range: weighed as drawn
    }
    if (cancelled()) return notes;
    std::map<TGridKey, TClipVertex> own;
    AddOwnVertices(points, own);
    TakeOwnVertices(region, own);
    if (cancelled()) return notes;
    points = RegionOutline(region);
    notes.push_back({static_cast<std::int32_t>(k + 1), points.empty()});
  }
  return notes;
}

namespace {

void AddOwnVertices(const std::vector<TClipContour>& contours, std::map<TGridKey, TClipVertex>& own) {
  for (const TClipContour& c : contours)
    for (const TClipVertex& v : c.Vertices) own.emplace(GridKey(v.x, v.y), v);
}

TBox BoxUnion(const TBox& a, const TBox& b) {
  if (!a.Usable) return b;
  if (!b.Usable) return a;
  return {std::min(a.X0, b.X0), std::max(a.X1, b.X1), std::min(a.Y0, b.Y0), std::max(a.Y1, b.Y1), true};
}

// The ground the profiles looked at so far hold, in components: each what
// profiles whose boxes share an area with one another's hold, as pieces that
// do not overlap (so that, by the even-odd rule, they are the union of their
// regions), with the box around them; made one polygon, their union, when a
// later profile reaches the component (so that it is clipped against few
// contours, not against every piece before it). A component is filed under
// its latest profile, in a tree over the profiles' places: each node holds
// the box around the components filed under it (it only grows: a component
// merged into a later one stays in the box) and how many there are, so that
// a query walks down only to the components that may reach its box.
class TComponents {
public:
  explicit TComponents(std::size_t profiles) {
    while (FLeaves < profiles) FLeaves *= 2;
    FNodes.resize(2 * FLeaves);
    FPolygons.resize(profiles);
    FMerged.resize(profiles, 0);
  }
  // Calls visit(c) for the component filed under profile c, for each whose
  // box shares an area with `box`.
  template <class Visit>
  void ForEachMeeting(const TBox& box, Visit&& visit) const {
    if (!box.Usable || FNodes[1].Live == 0) return;
    std::vector<std::size_t> stack{1};
    while (!stack.empty()) {
      const std::size_t at = stack.back();
      stack.pop_back();
      const TNode& node = FNodes[at];
      if (node.Live == 0 || !BoxesOverlap(box, node.Box)) continue;
      if (at >= FLeaves) {
        visit(at - FLeaves);
        continue;
      }
      stack.push_back(2 * at + 1);
      stack.push_back(2 * at);
    }
  }
  const TBox& Box(std::size_t c) const { return FNodes[FLeaves + c].Box; }
  // The component filed under profile c as one polygon, its pieces made
  // their union first where they are not yet (each vertex that is one of the
  // pieces' with its exact coordinates). Pieces beyond the clipper's range
  // stay as they are, which any clip against them refuses the same way.
  TClipPolygon& Merged(std::size_t c) {
    if (!FMerged[c]) {
      FMerged[c] = 1;
      try {
        TClipPolygon merged;
        OverlayPolygons(GPC_UNION, FPolygons[c], TClipPolygon{}, merged);
        std::map<TGridKey, TClipVertex> own;
        AddOwnVertices(FPolygons[c].Contours, own);
        TakeOwnVertices(merged, own);
        FPolygons[c] = std::move(merged);
      } catch (const EClipError&) {
      }
    }
    return FPolygons[c];
  }
  // Files a component under profile k: pieces that do not overlap, and
  // whether they are one polygon already.
  void Add(std::size_t k, const TBox& box, TClipPolygon pieces, bool merged) {
    FPolygons[k] = std::move(pieces);
    FMerged[k] = merged ? 1 : 0;
    std::size_t at = FLeaves + k;
    FNodes[at].Box = box;
    FNodes[at].Live = 1;
    for (at /= 2; at >= 1; at /= 2) {
      FNodes[at].Box = BoxUnion(FNodes[2 * at].Box, FNodes[2 * at + 1].Box);
      FNodes[at].Live = FNodes[2 * at].Live + FNodes[2 * at + 1].Live;
    }
  }
  // Takes out the component filed under profile c (merged into another).
  void Remove(std::size_t c) {
    FPolygons[c].Free();
    std::size_t at = FLeaves + c;
    FNodes[at].Live = 0;
    for (at /= 2; at >= 1; at /= 2) FNodes[at].Live = FNodes[2 * at].Live + FNodes[2 * at + 1].Live;
  }

private:
  struct TNode {
    TBox Box;
    std::size_t Live = 0;
  };
  std::size_t FLeaves = 1;
  std::vector<TNode> FNodes;
  std::vector<TClipPolygon> FPolygons;
  std::vector<char> FMerged;
};

}  // namespace

TProfileOverlaps SoilPolygonsOfProfiles(const std::vector<TSoilProfileData>& profiles,
                                        std::vector<TSoilPolygon>& list, TCancelPoll* poll) {
  list.clear();
  TProfileOverlaps overlaps;
  std::vector<TBox> boxes;
  boxes.reserve(profiles.size());
  for (const TSoilProfileData& p : profiles) boxes.push_back(BoxOf(p.Points));
  TComponents components(profiles.size());
  bool naming = true;
  std::vector<std::size_t> met;
  std::vector<TProfileOverlap> pairs;
  TClipPolygon held, shared, left;
  for (std::size_t k = 0; k < profiles.size(); ++k) {
    if (poll != nullptr && poll->Cancelled()) return overlaps;
    const TSoilProfileData& profile = profiles[k];
    const TBox& box = boxes[k];
    TSoilPolygon sp;
    sp.FMaterial = profile.FMaterial;
    sp.Polygon = PolygonOf(profile.Points);
    // What the profiles before this one hold where it may reach: the
    // components whose boxes share an area with its box, as one polygon
    // (they do not overlap one another).
    met.clear();
    held.Free();
    components.ForEachMeeting(box, [&](std::size_t c) { met.push_back(c); });
    // Their contours move here: each component met is taken out below, to
    // join this profile's (met only where the box is usable).
    for (const std::size_t c : met) {
      std::vector<TClipContour>& c0 = components.Merged(c).Contours;
      held.Contours.insert(held.Contours.end(), std::make_move_iterator(c0.begin()), std::make_move_iterator(c0.end()));
    }
    bool within = false;
    if (!held.Empty()) {
      try {
        OverlayPolygons(GPC_INT, sp.Polygon, held, shared);
        const TRegionSize size = SizeOf(shared);
        if (WiderThanTolerance(size.Area, size.Perimeter)) {
          // The pairs this profile makes with each of the profiles before it
          // whose boxes share an area with its box, while pairs are named.
          pairs.clear();
          if (naming) {
            for (std::size_t j = 0; j < k; ++j) {
              if (!BoxesOverlap(box, boxes[j])) continue;
              OverlayPolygons(GPC_INT, sp.Polygon, PolygonOf(profiles[j].Points), shared);
              const TRegionSize pair = SizeOf(shared);
              if (WiderThanTolerance(pair.Area, pair.Perimeter))
                pairs.push_back({static_cast<std::int32_t>(j + 1), static_cast<std::int32_t>(k + 1), pair.Area});
            }
            naming = !pairs.empty() && overlaps.Pairs.size() + pairs.size() <= MaxNamedOverlaps;
          }
          if (naming)
            overlaps.Pairs.insert(overlaps.Pairs.end(), pairs.begin(), pairs.end());
          else
            ++overlaps.MoreProfiles;
          OverlayPolygons(GPC_DIFF, sp.Polygon, held, left);
          std::map<TGridKey, TClipVertex> own;
          AddOwnVertices(profile.Points, own);
          AddOwnVertices(held.Contours, own);
          TakeOwnVertices(left, own);
          // Slivers along the edges the profile shares with the ones before
          // it hold nothing.
          std::erase_if(left.Contours, [](const TClipContour& c) {
            return !WiderThanTolerance(std::fabs(ContourSignedArea(c)), Perimeter(c));
          });
          if (left.Contours.empty()) {
            within = true;  // wholly within the profiles before it
          } else {
            sp.Polygon = std::move(left);
            left = TClipPolygon{};
          }
        }
      } catch (const EClipError&) {
        // Coordinates beyond the clipper's range: the profile is weighed as
        // drawn.
        sp.Polygon = PolygonOf(profile.Points);
      }
    }
    // This profile joins the components it reaches with what it holds of
    // its own (a sliver it shares with them counted twice, as the pieces'
    // even-odd rule leaves it: it holds nothing).
    if (box.Usable) {
      TBox around = box;
      for (const std::size_t c : met) {
        around = BoxUnion(around, components.Box(c));
        components.Remove(c);
      }
      const bool one = met.empty() || (within && met.size() == 1);
      if (!within) held.Contours.insert(held.Contours.end(), sp.Polygon.Contours.begin(), sp.Polygon.Contours.end());
      components.Add(k, around, std::move(held), one);
      held = TClipPolygon{};
    }
    if (within) continue;
    list.push_back(std::move(sp));
  }
  return overlaps;
}

std::string ProfileOverlapLine(const TProfileOverlap& overlap, std::int32_t mapScale) {
  const double metres = MetresPerUnit(mapScale);
  return fmt::format("Soil profiles {} and {} overlap over {:.2f} m2; each point is weighed with the first.",
                     overlap.First, overlap.Second, overlap.Area * metres * metres);
}

namespace {

// The most profiles whose outlines cross or go back over themselves that are
// named one line each.
constexpr std::size_t MaxNamedRegions = 5;

}  // namespace

std::vector<std::string> SoilNoticeLines(const std::vector<TProfileRegionNote>& regions,
                                         const TProfileOverlaps& overlaps, std::int32_t mapScale) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < regions.size() && i < MaxNamedRegions; ++i) {
    const TProfileRegionNote& r = regions[i];
    if (r.Empty)
      lines.push_back(fmt::format(
          "Soil profile {} goes back over its own outline and encloses no ground an odd number of times: it holds "
          "none.",
          r.Profile));
    else
      lines.push_back(fmt::format(
          "Soil profile {} crosses, touches or goes back over its own outline: it holds the ground its outline "
          "encloses an odd number of times, once.",
          r.Profile));
  }
  if (regions.size() > MaxNamedRegions) {
    const std::size_t more = regions.size() - MaxNamedRegions;
    lines.push_back(more == 1 ? std::string("1 more soil profile crosses, touches or goes back over its own outline.")
                              : fmt::format("{} more soil profiles cross, touch or go back over their own outlines.",
                                            more));
  }
  for (const TProfileOverlap& overlap : overlaps.Pairs) lines.push_back(ProfileOverlapLine(overlap, mapScale));
  if (const std::size_t more = overlaps.MoreProfiles; more > 0) {
    const char* const further = overlaps.Pairs.empty() ? "" : " more";
    lines.push_back(more == 1 ? fmt::format("1{} soil profile overlaps profiles before it; each point is weighed with "
                                            "the first.",
                                            further)
                              : fmt::format("{}{} soil profiles overlap profiles before them; each point is weighed "
                                            "with the first.",
                                            more, further));
  }
  return lines;
}

namespace {

// --- Exact signs on doubles ------------------------------------------------
// A value as an expansion: a sum of doubles that do not overlap, the least
// first, each sum and product split into its rounded value and its exact
// error (the build contracts no product and sum into one rounding). Exact
// while no product overflows or underflows: for coordinates between
// ExactLow and ExactHigh in magnitude, or 0.

constexpr double ExactLow = 0x1p-200, ExactHigh = 0x1p+400;

void TwoSum(double a, double b, double& x, double& y) {
  x = a + b;
  const double bv = x - a, av = x - bv;
  y = (a - av) + (b - bv);
}

void TwoDiff(double a, double b, double& x, double& y) {
  x = a - b;
  const double bv = a - x, av = x + bv;
  y = (a - av) + (bv - b);
}

void Split(double a, double& high, double& low) {
  const double c = 134217729.0 * a;  // 2^27 + 1
  const double big = c - a;
  high = c - big;
  low = a - high;
}

void TwoProduct(double a, double b, double& x, double& y) {
  x = a * b;
  double ah, al, bh, bl;
  Split(a, ah, al);
  Split(b, bh, bl);
  const double e1 = x - ah * bh, e2 = e1 - al * bh, e3 = e2 - ah * bl;
  y = al * bl - e3;
}

// The sign of the sum of `n` doubles, exactly: each added to an expansion
// (which stays one that does not overlap, the largest part last).
int ExactSign(const double* terms, int n) {
  double e[32];
  int m = 0;
  for (int i = 0; i < n; ++i) {
    double q = terms[i];
    int k = 0;
    for (int j = 0; j < m; ++j) {
      double s, t;
      TwoSum(q, e[j], s, t);
      if (t != 0.0) e[k++] = t;
      q = s;
    }
    if (q != 0.0) e[k++] = q;
    m = k;
  }
  return m == 0 ? 0 : (e[m - 1] > 0.0 ? 1 : -1);
}

// The sign of (q1 - p1) x (q2 - p2), the cross product of two differences:
// positive where the second turns counter-clockwise from the first.
int CrossSign(const TClipVertex& p1, const TClipVertex& q1, const TClipVertex& p2, const TClipVertex& q2) {
  const double ux = q1.x - p1.x, uy = q1.y - p1.y, vx = q2.x - p2.x, vy = q2.y - p2.y;
  const double l = ux * vy, r = uy * vx, det = l - r;
  // The rounding of the differences, the products and the difference is
  // well within this bound (eight units in the last place of the terms).
  const double bound = 0x1p-50 * (std::fabs(l) + std::fabs(r));
  if (det > bound) return 1;
  if (det < -bound) return -1;
  double a[2], b[2], c[2], d[2];
  TwoDiff(q1.x, p1.x, a[1], a[0]);
  TwoDiff(q2.y, p2.y, b[1], b[0]);
  TwoDiff(q1.y, p1.y, c[1], c[0]);
  TwoDiff(q2.x, p2.x, d[1], d[0]);
  double terms[16];
  int n = 0;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      TwoProduct(a[i], b[j], terms[n + 1], terms[n]);
      n += 2;
      TwoProduct(c[i], d[j], terms[n + 1], terms[n]);
      terms[n] = -terms[n];
      terms[n + 1] = -terms[n + 1];
      n += 2;
    }
  return ExactSign(terms, n);
}

int Turn(const TClipVertex& p, const TClipVertex& q, const TClipVertex& r) { return CrossSign(p, q, p, r); }

bool Before(const TClipVertex& p, const TClipVertex& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); }

bool SameVertex(const TClipVertex& p, const TClipVertex& q) { return p.x == q.x && p.y == q.y; }

// An edge from its lower end (in the order of x, then y) to its upper one.
struct TEdgeSpan {
  TClipVertex L, R;
};

bool CrossExactly(const TEdgeSpan& a, const TEdgeSpan& b) {
  return Turn(a.L, a.R, b.L) * Turn(a.L, a.R, b.R) < 0 && Turn(b.L, b.R, a.L) * Turn(b.L, b.R, a.R) < 0;
}

// Whether two edges of a contour cross, at a point inside both, exactly: a
// sweep from left to right (Shamos and Hoey's) keeps the edges it is within
// in their order by height and tries each pair that become neighbours; the
// leftmost crossing is between neighbours before the sweep passes it. Edges
// that only touch (an end on another, or on one line) keep their order, so
// the sweep goes on past them. O(n log n) for n edges, however they lie.
bool SweepFindsCrossing(const std::vector<TEdgeSpan>& edges) {
  const std::size_t n = edges.size();
  // The sweep's order, compared only as an edge enters: at the later of the
  // two lower ends, within the other edge's x-range; at a tie the edge turned
  // further counter-clockwise lies above; on one line, the later edge.
  const auto below = [&](std::uint32_t u, std::uint32_t v) {
    if (u == v) return false;
    const TEdgeSpan& a = edges[u];
    const TEdgeSpan& b = edges[v];
    const bool laterIsB = !Before(b.L, a.L);
    const TEdgeSpan& earlier = laterIsB ? a : b;
    const TEdgeSpan& later = laterIsB ? b : a;
    int above = Turn(earlier.L, earlier.R, later.L);
    if (above == 0) above = CrossSign(earlier.L, earlier.R, later.L, later.R);
    if (above == 0) above = (laterIsB ? v > u : u > v) ? 1 : -1;
    return laterIsB ? above > 0 : above < 0;
  };
  std::set<std::uint32_t, decltype(below)> order(below);
  std::vector<std::set<std::uint32_t, decltype(below)>::iterator> place(n);
  // The events: each edge's lower end (enter) and upper end (leave), by the
  // point; at one point the edges that leave go first.
  struct TEvent {
    double X, Y;
    bool Enters;
    std::uint32_t Edge;
  };
  std::vector<TEvent> events;
  events.reserve(2 * n);
  for (std::uint32_t i = 0; i < n; ++i) {
    events.push_back({edges[i].L.x, edges[i].L.y, true, i});
    events.push_back({edges[i].R.x, edges[i].R.y, false, i});
  }
  std::sort(events.begin(), events.end(), [](const TEvent& a, const TEvent& b) {
    if (a.X != b.X) return a.X < b.X;
    if (a.Y != b.Y) return a.Y < b.Y;
    return a.Enters < b.Enters;
  });
  for (const TEvent& event : events) {
    const std::uint32_t i = event.Edge;
    if (event.Enters) {
      const auto it = order.insert(i).first;
      place[i] = it;
      if (it != order.begin() && CrossExactly(edges[*std::prev(it)], edges[i])) return true;
      if (const auto next = std::next(it); next != order.end() && CrossExactly(edges[i], edges[*next])) return true;
    } else {
      const auto it = place[i];
      const auto next = std::next(it);
      if (it != order.begin() && next != order.end() && CrossExactly(edges[*std::prev(it)], edges[*next])) return true;
      order.erase(it);
    }
  }
  return false;
}

// Whether two edges of a closed contour cross at a point inside both. An
// edge with an end that is not a finite number crosses nothing. A coordinate
// whose products the exact signs cannot take (beyond 2^400, or below 2^-200
// but not 0) is read as the nearest one they can (2^400 with its sign, or
// 0): no drawn section holds one, the answer only chooses between the fast
// and the general weighing, and a test of every pair would cost the square
// of the edges.
bool ContourCrossesItself(const std::vector<TClipVertex>& v) {
  const std::size_t n = v.size();
  std::vector<TEdgeSpan> edges;
  edges.reserve(n);
  const auto usable = [](double c) {
    if (std::fabs(c) > ExactHigh) return std::copysign(ExactHigh, c);
    return std::fabs(c) < ExactLow ? 0.0 : c;
  };
  for (std::size_t i = 0; i < n; ++i) {
    const TClipVertex& a0 = v[i];
    const TClipVertex& b0 = v[i + 1 < n ? i + 1 : 0];
    if (!(std::isfinite(a0.x) && std::isfinite(a0.y) && std::isfinite(b0.x) && std::isfinite(b0.y))) continue;
    const TClipVertex a{usable(a0.x), usable(a0.y)}, b{usable(b0.x), usable(b0.y)};
    if (SameVertex(a, b)) continue;  // no length: it crosses nothing
    edges.push_back(Before(a, b) ? TEdgeSpan{a, b} : TEdgeSpan{b, a});
  }
  return SweepFindsCrossing(edges);
}

}  // namespace

bool TSoilPolygon::IsSimple() const {
  if (FSimple < 0) {
    bool simple = Polygon.Contours.size() <= 1;
    if (simple && !Polygon.Contours.empty()) simple = !ContourCrossesItself(Polygon.Contours[0].Vertices);
    FSimple = simple ? 1 : 0;
  }
  return FSimple == 1;
}

}  // namespace orv

#include "analysis/slices/soil_polygons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>

#include <fmt/format.h>

#include "analysis/section/range_tree.h"
#include "analysis/slices/region_outline.h"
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

std::vector<TProfileRegionNote> ResolveProfileOutlines(std::vector<TSoilProfileData>& profiles) {
  std::vector<TProfileRegionNote> notes;
  std::vector<TClipVertex> outline;
  TClipPolygon region;
  for (std::size_t k = 0; k < profiles.size(); ++k) {
    TDoublePointArr& points = profiles[k].Points;
    outline.clear();
    for (const TDoublePoint& p : points) outline.push_back({p.x, p.y});
    try {
      if (OutlineCrossings(outline, MaxOutlineCrossings + 1) > MaxOutlineCrossings) continue;
      if (EvenOddRegion(outline, region)) continue;
    } catch (const EClipError&) {
      continue;  // coordinates beyond the clipper's range: weighed as drawn
    }
    std::map<TGridKey, TClipVertex> own;
    AddOwnVertices(points, own);
    TakeOwnVertices(region, own);
    points = RegionOutline(region);
    notes.push_back({static_cast<std::int32_t>(k + 1), points.empty()});
  }
  return notes;
}

namespace {

// A profile's box for the tree of boxes: none where it has no usable box.
TRangeBox RangeBoxOf(const TBox& b) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  return b.Usable ? TRangeBox{b.X0, b.X1, b.Y0, b.Y1} : TRangeBox{inf, -inf, inf, -inf};
}

void AddOwnVertices(const std::vector<TClipContour>& contours, std::map<TGridKey, TClipVertex>& own) {
  for (const TClipContour& c : contours)
    for (const TClipVertex& v : c.Vertices) own.emplace(GridKey(v.x, v.y), v);
}

}  // namespace

TProfileOverlaps SoilPolygonsOfProfiles(const std::vector<TSoilProfileData>& profiles,
                                        std::vector<TSoilPolygon>& list) {
  list.clear();
  TProfileOverlaps overlaps;
  std::vector<TBox> boxes;
  boxes.reserve(profiles.size());
  for (const TSoilProfileData& p : profiles) boxes.push_back(BoxOf(p.Points));
  TRangeTree tree;
  tree.Build(boxes.size(), [&](std::size_t i) { return RangeBoxOf(boxes[i]); });
  // Where each profile's polygon is in the list, if it has one.
  std::vector<std::size_t> placed(profiles.size(), SIZE_MAX);
  bool naming = true;
  std::vector<std::size_t> earlier;
  std::vector<TProfileOverlap> pairs;
  TClipPolygon held, shared, left;
  for (std::size_t k = 0; k < profiles.size(); ++k) {
    const TSoilProfileData& profile = profiles[k];
    TSoilPolygon sp;
    sp.FMaterial = profile.FMaterial;
    sp.Polygon = PolygonOf(profile.Points);
    // The profiles before this one whose boxes share an area with its box,
    // and what they weigh, as one polygon: their parts do not overlap.
    earlier.clear();
    held.Free();
    const TBox& box = boxes[k];
    const auto reaches = [&](const TRangeBox& b) {
      return !(b.X1 <= box.X0 || b.X0 >= box.X1 || b.Y1 <= box.Y0 || b.Y0 >= box.Y1);
    };
    tree.ForEach(reaches, [&](std::size_t j) {
      if (j >= k || !BoxesOverlap(box, boxes[j])) return;
      earlier.push_back(j);
      if (placed[j] == SIZE_MAX) return;
      const std::vector<TClipContour>& c = list[placed[j]].Polygon.Contours;
      held.Contours.insert(held.Contours.end(), c.begin(), c.end());
    });
    if (!held.Empty()) {
      try {
        ClipPolygon(GPC_INT, sp.Polygon, held, shared);
        const TRegionSize size = SizeOf(shared);
        if (WiderThanTolerance(size.Area, size.Perimeter)) {
          // The pairs this profile makes with each of the profiles before it.
          pairs.clear();
          if (naming) {
            for (const std::size_t j : earlier) {
              ClipPolygon(GPC_INT, sp.Polygon, PolygonOf(profiles[j].Points), shared);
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
          ClipPolygon(GPC_DIFF, sp.Polygon, held, left);
          std::map<TGridKey, TClipVertex> own;
          AddOwnVertices(profile.Points, own);
          AddOwnVertices(held.Contours, own);
          TakeOwnVertices(left, own);
          // Slivers along the edges the profile shares with the ones before
          // it hold nothing.
          std::erase_if(left.Contours, [](const TClipContour& c) {
            return !WiderThanTolerance(std::fabs(ContourSignedArea(c)), Perimeter(c));
          });
          if (left.Contours.empty()) continue;  // wholly within the profiles before it
          sp.Polygon = std::move(left);
          left = TClipPolygon{};
        }
      } catch (const EClipError&) {
        // Coordinates beyond the clipper's range: the profile is weighed as
        // drawn.
        sp.Polygon = PolygonOf(profile.Points);
      }
    }
    placed[k] = list.size();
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

// Whether segments ab and cd cross at a point inside both (touching does not count).
bool ProperCross(const TClipVertex& a, const TClipVertex& b, const TClipVertex& c, const TClipVertex& d) {
  const auto orient = [](const TClipVertex& p, const TClipVertex& q, const TClipVertex& r) {
    const double v = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
  };
  const int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
  return o1 * o2 < 0 && o3 * o4 < 0;
}


// Whether two edges of a closed contour cross, edges that are neighbours
// (through the closing edge too) left out. Two edges cross only where their
// x-ranges meet, so the edges are taken in the order of their left ends and
// each is tried against those that start before it ends: on a ground line of
// thousands of vertices that is a few each, not all.
bool ContourCrossesItself(const std::vector<TClipVertex>& v) {
  const std::size_t n = v.size();
  const auto cross = [&](std::size_t i, std::size_t j) {  // i < j
    if (j == i + 1 || (i == 0 && j == n - 1)) return false;
    return ProperCross(v[i], v[(i + 1) % n], v[j], v[(j + 1) % n]);
  };
  bool finite = true;
  for (const TClipVertex& p : v)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) finite = false;
  if (!finite) {
    // No order on x: every pair.
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = i + 2; j < n; ++j)
        if (cross(i, j)) return true;
    return false;
  }
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  const auto left = [&](std::size_t i) { return std::min(v[i].x, v[(i + 1) % n].x); };
  const auto right = [&](std::size_t i) { return std::max(v[i].x, v[(i + 1) % n].x); };
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return left(a) < left(b); });
  for (std::size_t a = 0; a < n; ++a) {
    const double end = right(order[a]);
    for (std::size_t b = a + 1; b < n && left(order[b]) <= end; ++b)
      if (cross(std::min(order[a], order[b]), std::max(order[a], order[b]))) return true;
  }
  return false;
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

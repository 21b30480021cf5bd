#include "platform/clipper/clip_polygon.h"

#include "platform/clipper/outline_edges.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <new>

namespace orv {

namespace {

ClipperLib::cInt ToInt(double v) { return GridCoordinate(v); }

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
  else if (operation == GPC_UNION)
    type = ClipperLib::ctUnion;
  else
    throw EClipError("Unknown polygon clip operation");

  Guarded(result, [&] {
    const ClipperLib::Paths s = ToPaths(subject);
    const ClipperLib::Paths c = ToPaths(clip);
    if (s.empty() && type != ClipperLib::ctUnion) return;
    if (c.empty() && type == ClipperLib::ctIntersection) return;
    if (s.empty() && c.empty()) return;
    ClipperLib::Clipper clipper;
    if (!s.empty()) clipper.AddPaths(s, ClipperLib::ptSubject, true);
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

// A contour without its vertices on a straight run between their neighbours.
ClipperLib::Path WithoutStraightRuns(const ClipperLib::Path& path) {
  ClipperLib::Path out;
  out.reserve(path.size());
  for (const ClipperLib::IntPoint& p : path) {
    while (out.size() >= 2 && Turn(out[out.size() - 2], out.back(), p) == 0) out.pop_back();
    out.push_back(p);
  }
  // Round the closing vertex too.
  std::size_t first = 0;
  while (out.size() - first >= 3) {
    if (Turn(out[out.size() - 2], out.back(), out[first]) == 0) {
      out.pop_back();
    } else if (Turn(out.back(), out[first], out[first + 1]) == 0) {
      ++first;
    } else {
      break;
    }
  }
  out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(first));
  return out;
}

// Adds a contour of the layer's own overlay to `polygon`: a hole where it
// turns clockwise; one without area adds nothing.
void AddOverlayContour(const ClipperLib::Path& path, TClipPolygon& polygon) {
  const double area = ClipperLib::Area(path);
  if (area == 0.0) return;
  TClipContour& contour = polygon.Contours.emplace_back();
  contour.Hole = area < 0.0;
  contour.Vertices.reserve(path.size());
  for (const ClipperLib::IntPoint& p : path) contour.Vertices.push_back(FromGrid(p));
}

// The region of an outline whose edges do not meet, as one contour turning
// counter-clockwise.
void OneContour(const ClipperLib::Path& path, TClipPolygon& region) {
  TClipContour& contour = region.Contours.emplace_back();
  contour.Vertices.reserve(path.size());
  for (const ClipperLib::IntPoint& p : path) contour.Vertices.push_back(FromGrid(p));
  if (ClipperLib::Area(path) < 0.0) std::reverse(contour.Vertices.begin(), contour.Vertices.end());
}

}  // namespace

TOutlineShape OutlineShape(const std::vector<TClipVertex>& outline, std::size_t cap) {
  const ClipperLib::Path path = GridPath(outline);
  TOutlineShape shape;
  if (path.size() < 3) {
    shape.BoundsOnce = true;
    return shape;
  }
  // Where no vertex comes twice, no edge is gone along twice either.
  const bool repeats = RepeatsVertex(path);
  bool cancelled = false;
  const std::vector<TGridEdge> edges = repeats ? OddEdges(path, cancelled) : PathEdges(path);
  shape.Crossings = MeetingPairs(edges, std::max<std::size_t>(cap, 1));
  shape.BoundsOnce = shape.Crossings == 0 && !repeats;
  shape.Crossings = std::min(shape.Crossings, cap);
  return shape;
}

std::size_t OutlineCrossings(const std::vector<TClipVertex>& outline, std::size_t cap) {
  const ClipperLib::Path path = GridPath(outline);
  if (path.size() < 3 || cap == 0) return 0;
  bool cancelled = false;
  return MeetingPairs(OddEdges(path, cancelled), cap);
}

bool EvenOddRegion(const std::vector<TClipVertex>& outline, TClipPolygon& region) {
  region.Free();
  return Guarded(region, [&] {
    const ClipperLib::Path path = GridPath(outline);
    if (path.size() < 3) return true;
    // The edges an outline goes back over cancel out first: an outline traced
    // 333 times over would cross itself 333 x 333 times at each crossing.
    bool cancelled = false;
    const std::vector<TGridEdge> odd = OddEdges(path, cancelled);
    const bool meet = MeetingPairs(odd, 1) > 0;
    // An outline that neither crosses, touches nor goes back over itself
    // bounds its region once, as drawn.
    if (!cancelled && !meet && !RepeatsVertex(path)) {
      OneContour(path, region);
      return true;
    }
    // What is left of an outline traced an odd number of times over: one
    // closed path whose edges do not meet bounds the region once.
    if (cancelled && !meet) {
      const ClipperLib::Paths closed = ClosedPaths(odd);
      if (closed.size() == 1 && !RepeatsVertex(closed[0])) {
        if (closed[0].size() >= 3) OneContour(closed[0], region);
        return false;
      }
    }
    // The region from the arrangement of the edges (the clipper's union takes
    // a time that grows with the edges its scan lines cross at each height
    // and with its joins, the square of the vertices of a wavy outline whose
    // closing edge runs along its waves).
    for (const ClipperLib::Path& c : EvenOddContours(odd)) AddOverlayContour(c, region);
    return false;
  });
}

void OverlayPolygons(std::int32_t operation, const TClipPolygon& subject, const TClipPolygon& clip,
                     TClipPolygon& result) {
  result.Free();
  // The sets of inputs kept: bit s for the faces inside the inputs of set s
  // (1 the subject, 2 the clip, 3 both).
  unsigned keep = 0;
  if (operation == GPC_DIFF)
    keep = 1u << 1;
  else if (operation == GPC_INT)
    keep = 1u << 3;
  else if (operation == GPC_UNION)
    keep = (1u << 1) | (1u << 2) | (1u << 3);
  else
    throw EClipError("Unknown polygon clip operation");
  Guarded(result, [&] {
    std::vector<TGridEdge> edges;
    std::vector<std::uint8_t> masks;
    for (const auto& [polygon, mask] : {std::pair{&subject, 1}, std::pair{&clip, 2}})
      for (const ClipperLib::Path& p : ToPaths(*polygon))
        for (std::size_t i = 0; i < p.size(); ++i) {
          edges.push_back({p[i], p[i + 1 == p.size() ? 0 : i + 1]});
          masks.push_back(static_cast<std::uint8_t>(mask));
        }
    for (const ClipperLib::Path& c : OverlayContours(edges, masks, keep)) {
      const ClipperLib::Path path = WithoutStraightRuns(c);
      if (path.size() >= 3) AddOverlayContour(path, result);
    }
  });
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

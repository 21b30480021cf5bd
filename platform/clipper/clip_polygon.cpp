#include "platform/clipper/clip_polygon.h"

#include <clipper.hpp>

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

  try {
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
      for (const ClipperLib::IntPoint& p : out[i])
        contour.Vertices.push_back({static_cast<double>(p.X) / ClipScale,
                                    static_cast<double>(p.Y) / ClipScale});
    }
  } catch (const std::bad_alloc&) {
    result.Free();
    throw EClipError("Out of memory while clipping polygons");
  } catch (const ClipperLib::clipperException& e) {
    result.Free();
    throw EClipError(e.what());
  }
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

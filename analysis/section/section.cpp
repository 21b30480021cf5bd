/*
 * Prepares a section's loads and polygons for the analysis. Repeated loads are found by sorting
 * indices, so that equal ones become neighbours, and are then squeezed out in place. The polygon
 * builders differ in how they choose the closing level, but all end in AreaUnder, which closes a
 * line down to that level. The two that take a whole section share SectionBase, so their soil and
 * water areas rest on one base.
 */
#include "analysis/section/section.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace orv {

namespace {

constexpr double kBaseDepth = 1000.0;  // drawing units below the lowest vertex

void LowerTo(double& bottom, const TDoublePointArr& points) {
  for (const TDoublePoint& v : points) bottom = std::min(bottom, v.y - kBaseDepth);
}

}  // namespace

// Exact comparison, with no tolerance: 0 equals -0, and a load holding a NaN matches nothing, not
// even itself.
bool SameLoad(const TLoadData& a, const TLoadData& b) {
  if (a.FMagnitude1 != b.FMagnitude1 || a.FOrientation != b.FOrientation || a.Points.size() != b.Points.size())
    return false;
  for (std::size_t i = 0; i < a.Points.size(); ++i)
    if (a.Points[i].x != b.Points[i].x || a.Points[i].y != b.Points[i].y) return false;
  return true;
}

std::size_t DropRepeatedLoads(std::vector<TLoadData>& loads) {
  // The loads in order of their values, bit for bit (0 and -0 alike), then
  // of their places: a load drawn twice then follows its first drawing.
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v == 0.0 ? 0.0 : v); };
  // Comparing bits gives std::sort a strict order even with NaN values, which < on doubles would
  // not. The order is not numeric, but it need only bring equal loads together.
  const auto before = [&](std::size_t i, std::size_t j) {
    const TLoadData& a = loads[i];
    const TLoadData& b = loads[j];
    if (bits(a.FMagnitude1) != bits(b.FMagnitude1)) return bits(a.FMagnitude1) < bits(b.FMagnitude1);
    if (a.FOrientation != b.FOrientation) return a.FOrientation < b.FOrientation;
    if (a.Points.size() != b.Points.size()) return a.Points.size() < b.Points.size();
    for (std::size_t k = 0; k < a.Points.size(); ++k) {
      if (bits(a.Points[k].x) != bits(b.Points[k].x)) return bits(a.Points[k].x) < bits(b.Points[k].x);
      if (bits(a.Points[k].y) != bits(b.Points[k].y)) return bits(a.Points[k].y) < bits(b.Points[k].y);
    }
    return i < j;
  };
  std::vector<std::size_t> order(loads.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), before);
  std::vector<bool> repeated(loads.size(), false);
  // For loads A, B, A with A sorting before B, order is 0, 2, 1: load 2 matches first = 0 and is
  // marked, then B becomes the new first.
  for (std::size_t k = 1, first = order.empty() ? 0 : order[0]; k < order.size(); ++k) {
    if (SameLoad(loads[first], loads[order[k]]))
      repeated[order[k]] = true;
    else
      first = order[k];
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < loads.size(); ++i)
    if (!repeated[i]) {
      // Skips moving a load onto itself while nothing has been dropped before it.
      if (kept != i) loads[kept] = std::move(loads[i]);
      ++kept;
    }
  const std::size_t dropped = loads.size() - kept;
  loads.resize(kept);
  return dropped;
}

// Without a surface the search starts from -1000, so the base is then -1000 or lower, even if the
// profiles lie higher.
double SectionBase(const TSectionData& section) {
  double bottom = section.SurfacePoints.empty() ? -kBaseDepth : section.SurfacePoints.front().y - kBaseDepth;
  LowerTo(bottom, section.SurfacePoints);
  for (const TSoilProfileData& p : section.Profiles) LowerTo(bottom, p.Points);
  LowerTo(bottom, section.WaterLine);
  return bottom;
}

TClipPolygon BuildWaterPolygon(const TDoublePointArr& surface, const TDoublePointArr& water) {
  // front() needs at least one point.
  if (surface.empty()) return {};
  // Only the first point counts here: a surface starting at y = 200 closes at -800, however low
  // its other vertices lie.
  return BuildWaterPolygon(surface, water, surface.front().y - kBaseDepth);
}

TClipPolygon BuildWaterPolygon(const TSectionData& section) {
  if (section.SurfacePoints.empty()) return {};
  return BuildWaterPolygon(section.SurfacePoints, section.WaterLine, SectionBase(section));
}

namespace {

// The area under `line` down to `bottom`, closed at the x's of the ground's
// two ends: the ground's own area or the water's. `what` and `vertices` name
// what is being built in the clipper layer's message when memory runs out.
TClipPolygon AreaUnder(const TDoublePointArr& surface, const TDoublePointArr& line, double bottom, const char* what,
                       const char* vertices) {
  TClipPolygon p;
  // Fewer than two points on either line give a polygon without contours.
  if (surface.size() < 2 || line.size() < 2) return p;
  AllocateContours(p, 1, what);
  // Two vertices more than the line, for the corners at the base.
  AllocateVertices(p.Contours[0], line.size() + 2, vertices);
  auto& v = p.Contours[0].Vertices;
  v[0] = {surface.front().x, bottom};
  // The line is not cut to the ground's ends. Ground from x = 0 to 10 and water (2, 3), (8, 4)
  // give (0, bottom), (2, 3), (8, 4), (10, bottom), with sloping sides.
  for (std::size_t i = 0; i < line.size(); ++i) v[i + 1] = {line[i].x, line[i].y};
  v[line.size() + 1] = {surface.back().x, bottom};
  return p;
}

}  // namespace

TClipPolygon BuildWaterPolygon(const TDoublePointArr& surface, const TDoublePointArr& water, double bottom) {
  return AreaUnder(surface, water, bottom, "Water Surface Creation", "Water Surface Vertex creation");
}

TClipPolygon BuildSurfacePolygon(const TDoublePointArr& surface, double bottom) {
  // The surface serves as both ground and line, so the sides are vertical.
  return AreaUnder(surface, surface, bottom, "Soil Surface Creation", "Soil Surface Vertex creation");
}

TClipPolygon BuildSurfacePolygon(const TDoublePointArr& surface) {
  if (surface.empty()) return {};
  double bottom = surface.front().y - kBaseDepth;
  LowerTo(bottom, surface);
  return BuildSurfacePolygon(surface, bottom);
}

TClipPolygon BuildSurfacePolygon(const TSectionData& section) {
  if (section.SurfacePoints.empty()) return {};
  return BuildSurfacePolygon(section.SurfacePoints, SectionBase(section));
}

}  // namespace orv

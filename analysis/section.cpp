/*
 * Closes the ground line and the water line of a section into polygons by adding two bottom
 * corners to each. SectionBase finds one level below the ground, the soil profiles and the water,
 * and the overloads that take a section pass it to both builders, so the two polygons rest on the
 * same base. The overloads that take only points work out a base of their own. A line of fewer
 * than two points gives an empty polygon.
 */
#include "analysis/section.h"

#include <algorithm>

namespace orv {

namespace {

constexpr double kBaseDepth = 1000.0;  // drawing units below the lowest vertex

// Only ever lowers `bottom`, so calls can follow one another in any order and an empty list
// changes nothing. Vertices at 200 and -50 bring it down to -1050.
void LowerTo(double& bottom, const TDoublePointArr& points) {
  for (const TDoublePoint& v : points) bottom = std::min(bottom, v.y - kBaseDepth);
}

}  // namespace

double SectionBase(const TSectionData& section) {
  // With no ground the start is -1000, and the result cannot lie above that however high the
  // profiles are.
  double bottom = section.SurfacePoints.empty() ? -kBaseDepth : section.SurfacePoints.front().y - kBaseDepth;
  LowerTo(bottom, section.SurfacePoints);
  for (const TSoilProfileData& p : section.Profiles) LowerTo(bottom, p.Points);
  LowerTo(bottom, section.WaterLine);
  return bottom;
}

TClipPolygon BuildWaterPolygon(const TDoublePointArr& surface, const TDoublePointArr& water) {
  if (surface.empty()) return {};
  return BuildWaterPolygon(surface, water, surface.front().y - kBaseDepth);
}

TClipPolygon BuildWaterPolygon(const TSectionData& section) {
  if (section.SurfacePoints.empty()) return {};
  return BuildWaterPolygon(section.SurfacePoints, section.WaterLine, SectionBase(section));
}

TClipPolygon BuildWaterPolygon(const TDoublePointArr& surface, const TDoublePointArr& water, double bottom) {
  TClipPolygon p;
  if (surface.size() < 2 || water.size() < 2) return p;
  AllocateContours(p, 1, "Water Surface Creation");
  AllocateVertices(p.Contours[0], water.size() + 2, "Water Surface Vertex creation");
  auto& v = p.Contours[0].Vertices;
  // The corners take their x from the ends of the ground, not of the water line. Three water
  // points fill places 1 to 3, with the corners at 0 and 4.
  v[0] = {surface.front().x, bottom};
  for (std::size_t i = 0; i < water.size(); ++i) v[i + 1] = {water[i].x, water[i].y};
  v[water.size() + 1] = {surface.back().x, bottom};
  return p;
}

TClipPolygon BuildSurfacePolygon(const TDoublePointArr& surface, double bottom) {
  TClipPolygon p;
  if (surface.size() < 2) return p;
  AllocateContours(p, 1, "Soil Surface Creation");
  AllocateVertices(p.Contours[0], surface.size() + 2, "Soil Surface Vertex creation");
  auto& v = p.Contours[0].Vertices;
  v[0] = {surface.front().x, bottom};
  for (std::size_t i = 0; i < surface.size(); ++i) v[i + 1] = {surface[i].x, surface[i].y};
  v[surface.size() + 1] = {surface.back().x, bottom};
  return p;
}

TClipPolygon BuildSurfacePolygon(const TDoublePointArr& surface) {
  if (surface.empty()) return {};
  double bottom = surface.front().y - kBaseDepth;
  // Only the ground is swept here, so this base can lie higher than the one SectionBase gives when
  // a profile or the water goes deeper.
  LowerTo(bottom, surface);
  return BuildSurfacePolygon(surface, bottom);
}

TClipPolygon BuildSurfacePolygon(const TSectionData& section) {
  if (section.SurfacePoints.empty()) return {};
  return BuildSurfacePolygon(section.SurfacePoints, SectionBase(section));
}

}  // namespace orv

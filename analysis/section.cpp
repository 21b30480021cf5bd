#include "analysis/section.h"

#include <algorithm>

namespace orv {

TClipPolygon BuildWaterPolygon(const TDoublePointArr& surface, const TDoublePointArr& water) {
  if (surface.empty()) return {};
  return BuildWaterPolygon(surface, water, surface.front().y - 1000.0);
}

TClipPolygon BuildWaterPolygon(const TSectionData& section) {
  const TDoublePointArr& surface = section.SurfacePoints;
  if (surface.empty()) return {};
  double bottom = surface.front().y - 1000.0;
  for (const TSoilProfileData& p : section.Profiles)
    for (const TDoublePoint& v : p.Points) bottom = std::min(bottom, v.y - 1000.0);
  for (const TDoublePoint& v : surface) bottom = std::min(bottom, v.y - 1000.0);
  for (const TDoublePoint& v : section.WaterLine) bottom = std::min(bottom, v.y - 1000.0);
  return BuildWaterPolygon(surface, section.WaterLine, bottom);
}

TClipPolygon BuildWaterPolygon(const TDoublePointArr& surface, const TDoublePointArr& water, double bottom) {
  TClipPolygon p;
  if (surface.size() < 2 || water.size() < 2) return p;
  AllocateContours(p, 1, "Soil Surface Creation");
  AllocateVertices(p.Contours[0], water.size() + 2, "Soil Surface Vertex creation");
  auto& v = p.Contours[0].Vertices;
  v[0] = {surface.front().x, bottom};
  for (std::size_t i = 0; i < water.size(); ++i) v[i + 1] = {water[i].x, water[i].y};
  v[water.size() + 1] = {surface.back().x, bottom};
  return p;
}

TClipPolygon BuildSurfacePolygon(const TDoublePointArr& surface) {
  TClipPolygon p;
  if (surface.size() < 2) return p;
  const double bottom = surface.front().y - 1000.0;
  AllocateContours(p, 1, "Soil Surface Creation");
  AllocateVertices(p.Contours[0], surface.size() + 2, "Soil Surface Vertex creation");
  auto& v = p.Contours[0].Vertices;
  for (std::size_t i = 0; i < surface.size(); ++i) v[i] = {surface[i].x, surface[i].y};
  v[surface.size()] = {surface.back().x, bottom};
  v[surface.size() + 1] = {surface.front().x, bottom};
  return p;
}

}  // namespace orv

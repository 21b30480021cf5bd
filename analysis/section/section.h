// The slope section as plain data, in drawing units with the drawing's map
// scale (metres = drawing units x MapScale / 1000). The main window fills it
// from the drawing's figures; tools and tests build it directly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/section/soil_material.h"
#include "foundation/geom/types.h"
#include "platform/clipper/clip_polygon.h"

namespace orv {

// One soil-profile figure: a closed polygon of its vertices and the 1-based
// number of its soil material (0 once that material was deleted).
struct TSoilProfileData {
  std::int32_t FMaterial = 0;
  TDoublePointArr Points;
};

// One distributed-load figure. The first and last vertices bound the loaded x
// range; every load counts as uniform with its first magnitude.
struct TLoadData {
  TDoublePointArr Points;
  double FMagnitude1 = 0.0;        // kN/m
  std::int32_t FOrientation = 0;   // 0 "Vertical", 1 "Normal to boundary"
};

// Whether two loads are the same figure drawn twice: the same points, in
// order, the same magnitude and the same orientation. Loads that differ in
// any of these add up over the x's they share.
bool SameLoad(const TLoadData& a, const TLoadData& b);
// Drops every load that repeats an earlier one (SameLoad), keeping the order
// of the others: a load drawn twice acts once. Answers how many went.
std::size_t DropRepeatedLoads(std::vector<TLoadData>& loads);

// A numbered control point.
struct TControlPointData {
  std::int32_t FNumber = 0;
  TDoublePoint Location;
};

// The centre-grid box: its corner points 1, 2 and 4 and the interval counts.
struct TCentersData {
  TDoublePoint P1, P2, P4;
  std::int32_t FXIntervals = 20;
  std::int32_t FYIntervals = 20;
};

// A block line: its first and last points, angle limits in degrees and the
// number of surfaces.
struct TBlockLineData {
  TDoublePointArr Points;
  std::int32_t FLeftMinAngle = 95;
  std::int32_t FLeftMaxAngle = 165;
  std::int32_t FRightMinAngle = 15;
  std::int32_t FRightMaxAngle = 85;
  std::int32_t FNumSurfaces = 2;
};

struct TSectionData {
  std::int32_t MapScale = 50;  // the drawing is 1 : MapScale
  // The drawing's file stored this scale (0 or below), which the drawing
  // could not take: MapScale is then one nobody chose.
  std::optional<std::int32_t> UnusedStoredMapScale;
  // Where the drawing's origin lies in the working frame of a command's run
  // (analysis/calculation/working_frame.h), on the run's copy of the section: a
  // point given in metres from the drawing's origin is at (x, y) x 1000 /
  // MapScale - Offset. Zero in a section as drawn.
  TDoublePoint Offset;

  // Ground surface vertices in drawing order (left to right). Fewer than two
  // points means the section has no ground surface.
  TDoublePointArr SurfacePoints;
  // Soil profiles in figure order (the first one containing a point wins).
  std::vector<TSoilProfileData> Profiles;
  // Water line vertices; empty when the section has no water line.
  TDoublePointArr WaterLine;
  // The area under the water line (see BuildWaterPolygon).
  TClipPolygon WaterPolygon;
  // Distributed loads in figure order.
  std::vector<TLoadData> Loads;
  // The soil materials, material n (1-based number) at index n - 1.
  TSoilMaterials FSoils;

  // Figures read by the search commands.
  std::vector<TControlPointData> ControlPoints;
  std::vector<TCentersData> Centers;          // "centers" figures in figure order
  std::vector<TDoublePointArr> TangentLines;  // points 1 and 2 of each tangent line
  std::vector<TBlockLineData> BlockLines;
  TDoublePointArr SpecificSurface;            // empty when there is none

  bool HasSurface() const { return SurfacePoints.size() >= 2; }
  bool HasWaterLine() const { return WaterLine.size() >= 2; }
  TDoublePoint SurfaceFirstPoint() const { return SurfacePoints.empty() ? TDoublePoint{} : SurfacePoints.front(); }
  TDoublePoint SurfaceLastPoint() const { return SurfacePoints.empty() ? TDoublePoint{} : SurfacePoints.back(); }
};

// The level the section's polygons are closed at: 1000 drawing units below the
// lowest vertex of the ground surface, the soil profiles and the water line, so
// the base lies under all of the soil whatever the map scale and however far
// the ground falls.
double SectionBase(const TSectionData& section);

// The water area as a project's opening builds it: one contour of the water
// line's points closed 1000 drawing units below the surface's first point,
// under the surface's two ends. Empty without a surface or a water line.
TClipPolygon BuildWaterPolygon(const TDoublePointArr& surface, const TDoublePointArr& water);
// The same, closed at `bottom` (drawing units) instead.
TClipPolygon BuildWaterPolygon(const TDoublePointArr& surface, const TDoublePointArr& water, double bottom);
// The water area of a section, closed at SectionBase, under the surface's ends.
TClipPolygon BuildWaterPolygon(const TSectionData& section);

// The soil region: one contour of n + 2 vertices, (P1.x, bottom), P1 ... Pn,
// (Pn.x, bottom), for surface vertices P1 ... Pn. Empty below two vertices.
TClipPolygon BuildSurfacePolygon(const TDoublePointArr& surface, double bottom);
// The same, closed 1000 drawing units below the surface's lowest vertex.
TClipPolygon BuildSurfacePolygon(const TDoublePointArr& surface);
// The soil region of a section, closed at SectionBase like its water area.
TClipPolygon BuildSurfacePolygon(const TSectionData& section);

}  // namespace orv

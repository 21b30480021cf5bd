// The small sections and slices the tests of the slices share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "analysis/slices/slice.h"
#include "analysis/slices/soil_polygons.h"

namespace orv::test {

inline TDoublePoint P(double x, double y) { return {x, y, 0.0}; }

inline TSoilPolygon SoilPoly(std::int32_t material, std::initializer_list<TClipVertex> v) {
  TSoilPolygon p;
  p.FMaterial = material;
  p.Polygon.Contours.push_back({std::vector<TClipVertex>(v), false});
  return p;
}

// A slice from x0 to x1 with a flat top at `top` and a flat base at `base`.
inline TSlice Box(double x0, double x1, double base, double top) {
  TSlice s;
  s.FBaseMid = P((x0 + x1) / 2, base);
  s.FTopMid = P((x0 + x1) / 2, top);
  s.BuildPolygon(P(x0, top), P(x1, top), P(x1, base), P(x0, base));
  return s;
}

// A ground-like profile of very many vertices: a zigzag 0.5 high over x from
// 0 to 100 (some vertices exactly at y = 10), closed below at y = 0.
inline TDoublePointArr ZigzagProfile(std::size_t teeth) {
  TDoublePointArr pts;
  for (std::size_t i = 0; i <= teeth; ++i) {
    const double x = 100.0 * static_cast<double>(i) / static_cast<double>(teeth);
    pts.push_back(P(x, i % 3 == 0 ? 10.0 : (i % 3 == 1 ? 10.5 : 9.75)));
  }
  pts.push_back(P(100, 0));
  pts.push_back(P(0, 0));
  return pts;
}

}  // namespace orv::test

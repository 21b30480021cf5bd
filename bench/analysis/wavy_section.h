// The benchmarks' slope of one soil digitised at many points: the ground
// (0, 20) (20, 20) (40, 10) (70, 10) m at 1:50, at `vertices` points evenly
// spread in x, each a millimetre's sine off the line, so that every vertex is
// a bend and a slice boundary, as a section digitised from a survey gives;
// the soil profile follows the ground down to y = 0.
#pragma once

#include <cmath>
#include <cstdint>
#include <utility>

#include "analysis/section/section.h"

namespace orv::bench {

inline constexpr std::int32_t WavyScale = 50;

inline TDoublePoint WavyUnits(double x, double y) { return {x * 1000.0 / WavyScale, y * 1000.0 / WavyScale, 0.0}; }

inline TSectionData WavySection(std::int32_t vertices) {
  const auto slope = [](double x) { return x <= 20 ? 20.0 : x <= 40 ? 20.0 - (x - 20) / 2 : 10.0; };
  TSectionData s;
  s.MapScale = WavyScale;
  for (std::int32_t i = 0; i < vertices; ++i) {
    const double x = 70.0 * i / (vertices - 1);
    s.SurfacePoints.push_back(WavyUnits(x, slope(x) + 0.001 * std::sin(i)));
  }
  s.Profiles.push_back({1, s.SurfacePoints});
  s.Profiles.back().Points.push_back(WavyUnits(70, 0));
  s.Profiles.back().Points.push_back(WavyUnits(0, 0));
  s.FSoils = {MakeSoilMaterial(18, 20, 30, 10, "Clay", "clRed")};
  return s;
}

// The section with its ground cut down to vertices first .. last (0-based),
// the soil profile likewise, closed down to y = 0 under those ends.
inline TSectionData CutGround(const TSectionData& section, std::size_t first, std::size_t last) {
  TSectionData s = section;
  s.SurfacePoints.assign(section.SurfacePoints.begin() + static_cast<std::ptrdiff_t>(first),
                         section.SurfacePoints.begin() + static_cast<std::ptrdiff_t>(last) + 1);
  s.Profiles = {{1, s.SurfacePoints}};
  s.Profiles.back().Points.push_back({s.SurfacePoints.back().x, 0.0, 0.0});
  s.Profiles.back().Points.push_back({s.SurfacePoints.front().x, 0.0, 0.0});
  return s;
}

}  // namespace orv::bench

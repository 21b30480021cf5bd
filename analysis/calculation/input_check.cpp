#include "analysis/calculation/input_check.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <tuple>

#include <fmt/format.h>

#include "analysis/calculation/circle_solver.h"
#include "analysis/methods/method_messages.h"
#include "analysis/section/soil_material.h"
#include "analysis/slices/soil_polygons.h"
#include "analysis/support/text_fields.h"
#include "foundation/geom/map_scale.h"
#include "platform/clipper/clip_polygon.h"

namespace orv {

namespace {

// A parameter stored as a float, as its shortest text.
std::string FloatText(float v) { return fmt::format("{}", v); }

bool AllFinite(const TDoublePointArr& points) {
  for (const TDoublePoint& p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  return true;
}

std::optional<std::string> CoordinateProblem(const TSectionData& s) {
  const auto bad = [](const std::string& what) {
    return fmt::format("{} has a point that is not a finite number.", what);
  };
  if (!AllFinite(s.SurfacePoints)) return bad("The ground surface");
  for (std::size_t i = 0; i < s.Profiles.size(); ++i)
    if (!AllFinite(s.Profiles[i].Points)) return bad(fmt::format("Soil profile {}", i + 1));
  if (!AllFinite(s.WaterLine)) return bad("The water line");
  for (std::size_t i = 0; i < s.Loads.size(); ++i) {
    if (!AllFinite(s.Loads[i].Points)) return bad(fmt::format("Load {}", i + 1));
    if (!std::isfinite(s.Loads[i].FMagnitude1)) return fmt::format("Load {}: magnitude is not a finite number.", i + 1);
  }
  return std::nullopt;
}

// The first vertex of a line left of the one before it: the ground surface
// and the water line run from left to right, one height at each place. A
// ground that turned back gave a factor of safety without its bends as
// slice boundaries, and a water line drawn there and back 400 times took
// seconds a circle and weighed its slices as it pleased. The place is said in
// metres from the drawing's origin.
std::optional<std::string> LineTurnsBack(const TSectionData& s, const TDoublePointArr& line, const char* name) {
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (!(line[i].x < line[i - 1].x)) continue;
    const auto m = [&](double units) { return FormatGeneral(UnitsToMetres(units, s.MapScale)); };
    const TDoublePoint& turn = line[i - 1];
    const TDoublePoint& back = line[i];
    return fmt::format(
        "{} turns back at its vertex {}, at ({}, {}) m: vertex {}, at ({}, {}) m, lies left of it. Draw it from left "
        "to right, each vertex at or right of the one before.",
        name, i, m(turn.x + s.Offset.x), m(turn.y + s.Offset.y), i + 1, m(back.x + s.Offset.x),
        m(back.y + s.Offset.y));
  }
  return std::nullopt;
}

// A soil profile whose outline crosses or touches itself at so many places
// that the ground it encloses would take long to work out.
std::optional<std::string> ProfileOutlineProblem(const TSectionData& s) {
  std::vector<TClipVertex> outline;
  for (std::size_t i = 0; i < s.Profiles.size(); ++i) {
    outline.clear();
    for (const TDoublePoint& p : s.Profiles[i].Points) outline.push_back({p.x, p.y});
    try {
      if (OutlineCrossings(outline, MaxOutlineCrossings + 1) > MaxOutlineCrossings)
        return fmt::format(
            "Soil profile {} crosses or touches its own outline at more than {} places, too many to tell the ground "
            "it encloses: draw it again.",
            i + 1, MaxOutlineCrossings);
    } catch (const EClipError&) {
      // Coordinates beyond the clipper's range: the profile is weighed as drawn.
    }
  }
  return std::nullopt;
}

// Whether a soil profile reaches into the ground surface's horizontal
// extent: without one every slice base lies in no soil, and each circle
// failed for "slice problems" that named no cause.
bool AnyProfileUnderSurface(const TSectionData& s) {
  if (!s.HasSurface()) return true;  // the missing surface is said first
  double left = s.SurfacePoints.front().x, right = left;
  for (const TDoublePoint& p : s.SurfacePoints) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
  }
  for (const TSoilProfileData& profile : s.Profiles) {
    if (profile.Points.empty()) continue;
    double low = profile.Points.front().x, high = low;
    for (const TDoublePoint& p : profile.Points) {
      low = std::min(low, p.x);
      high = std::max(high, p.x);
    }
    if (high > left && low < right) return true;
  }
  return false;
}

// Every profile names a soil of the list; the soils the profiles use, in the
// order of their numbers, hold usable values. A profile without its soil
// would reject every slice whose base lies in it, and the command would end
// without a factor of safety and without saying why.
std::optional<std::string> SoilProblem(const TSectionData& s) {
  const auto count = static_cast<std::int64_t>(s.FSoils.size());
  std::set<std::int32_t> used;
  for (std::size_t i = 0; i < s.Profiles.size(); ++i) {
    const std::int32_t m = s.Profiles[i].FMaterial;
    if (m == 0) return fmt::format("Soil profile {} has no material: choose one from its right-click menu.", i + 1);
    if (m < 1 || m > count)
      return fmt::format("Soil profile {} uses material {}, which is not in the soils list.", i + 1, m);
    used.insert(m);
  }
  for (const std::int32_t m : used) {
    const TSoilMaterial& material = s.FSoils[static_cast<std::size_t>(m - 1)];
    for (const TSoilProperty property : kSoilProperties) {
      const char* name = SoilPropertyName(property);
      const TSoilValue& value = SoilValue(material, property);
      const std::optional<double>& v = value.Value();
      if (!v) return fmt::format("Soil {}: {} '{}' is not a number.", m, name, value.Text());
      if (property == TSoilProperty::FrictionAngle) {
        // tan(90) has no finite value: the methods would divide by nearly zero.
        if (!(*v >= 0.0 && *v < 90.0))
          return fmt::format("Soil {}: friction angle {} must be at least 0 and below 90 degrees.", m,
                             FormatGeneral(*v));
      } else if (*v < 0.0) {
        return fmt::format("Soil {}: {} {} must not be negative.", m, name, FormatGeneral(*v));
      } else if (*v > MaxSoilValue) {
        return fmt::format("Soil {}: {} {} is too large to compute with (at most {:g}).", m, name, value.Text(),
                           MaxSoilValue);
      }
    }
  }
  return std::nullopt;
}

// The range a parameter must lie in (a float's value, for the check of the
// parameters as kept): the rule broken, with
// `shown` quoted as its value; empty when it holds. Tolerance and partial
// factors above 0, seismic coefficients between -1 and 1; the others take
// any finite number.
std::optional<std::string> FloatRangeProblem(TFloatParameter p, double v, const std::string& shown) {
  switch (p) {
    // A factor of 0 or below turns the strength off or against the slope.
    case TFloatParameter::CFactor:
    case TFloatParameter::PhiFactor:
    // The iterations stop once two steps differ by less than the tolerance:
    // with 0 or less they never do.
    case TFloatParameter::Tolerance:
      if (!(v > 0.0)) return fmt::format("{} {} must be greater than zero.", FloatParameterName(p), shown);
      break;
    // A seismic coefficient is a fraction of gravity.
    case TFloatParameter::Kh:
    case TFloatParameter::Kv:
      if (!(v > -1.0 && v < 1.0)) return fmt::format("{} {} must lie between -1 and 1.", FloatParameterName(p), shown);
      break;
    default: break;
  }
  return std::nullopt;
}

std::optional<std::string> ParameterProblem(const TCalculationParameters& params) {
  // A method number outside the five runs none of them: every circle would
  // end without a factor of safety.
  if (!IsMethodNumber(params.FMethod))
    return fmt::format("Method of analysis {} must lie between 0 (Ordinary Method) and 4 (Morgenstern-Price).",
                       params.FMethod);
  if (params.FDirection != 0 && params.FDirection != 1)
    return fmt::format("Direction of movement {} must be 0 (left to right) or 1 (right to left).", params.FDirection);
  if (auto p = SliceCountProblem(params.FNumSlices)) return p;
  const struct {
    float Value;
    TFloatParameter Parameter;
  } numbers[] = {{params.FTolerance, TFloatParameter::Tolerance},
                 {params.FMinDepth, TFloatParameter::MinDepth},
                 {params.FCFactor, TFloatParameter::CFactor},
                 {params.FPhiFactor, TFloatParameter::PhiFactor},
                 {params.FKh, TFloatParameter::Kh},
                 {params.FKv, TFloatParameter::Kv},
                 {params.FFunctionMu, TFloatParameter::FunctionMu},
                 {params.FFunctionNu, TFloatParameter::FunctionNu}};
  for (const auto& n : numbers)
    if (!std::isfinite(n.Value)) return fmt::format("{} is not a finite number.", FloatParameterName(n.Parameter));
  // The factors are quoted as general numbers, the others as the floats' shortest texts.
  const auto general = [](float v) { return FormatGeneral(static_cast<double>(v)); };
  for (const auto& [value, parameter, shown] :
       {std::tuple{params.FCFactor, TFloatParameter::CFactor, general(params.FCFactor)},
        std::tuple{params.FPhiFactor, TFloatParameter::PhiFactor, general(params.FPhiFactor)},
        std::tuple{params.FTolerance, TFloatParameter::Tolerance, FloatText(params.FTolerance)},
        std::tuple{params.FKh, TFloatParameter::Kh, FloatText(params.FKh)},
        std::tuple{params.FKv, TFloatParameter::Kv, FloatText(params.FKv)}})
    if (auto p = FloatRangeProblem(parameter, value, shown)) return p;
  // Only Morgenstern-Price reads the function; with a type outside 1 to 3 no
  // circle's balances could meet, so it is refused before the run.
  if (params.FMethod == mtMorgensternPrice &&
      (params.FFunctionType < MinFunctionType || params.FFunctionType > MaxFunctionType))
    return fmt::format(
        "Interslice function type {} must lie between {} (constant) and {} (clipped sine) for Morgenstern-Price.",
        params.FFunctionType, MinFunctionType, MaxFunctionType);
  return std::nullopt;
}

}  // namespace

const char* FloatParameterName(TFloatParameter p) {
  switch (p) {
    case TFloatParameter::Tolerance: return "Tolerance";
    case TFloatParameter::MinDepth: return "Minimum slice depth";
    case TFloatParameter::CFactor: return "Partial factor for cohesion";
    case TFloatParameter::PhiFactor: return "Partial factor for the friction angle";
    case TFloatParameter::Kh: return "Horizontal seismic coefficient";
    case TFloatParameter::Kv: return "Vertical seismic coefficient";
    case TFloatParameter::FunctionMu: return "Interslice function parameter mu";
    case TFloatParameter::FunctionNu: return "Interslice function parameter nu";
  }
  return "";
}

std::optional<std::string> FloatParameterProblem(TFloatParameter p, double value) {
  const char* name = FloatParameterName(p);
  if (!std::isfinite(value)) return fmt::format("{} is not a finite number.", name);
  // The value as given, in the shortest text that reads back as it.
  const std::string given = fmt::format("{}", value);
  constexpr float largest = std::numeric_limits<float>::max();
  if (std::fabs(value) > static_cast<double>(largest))
    return fmt::format(
        "{} {} is beyond the stored precision: the parameters are kept as 32-bit floats, between {} and {}.", name,
        given, -largest, largest);
  const auto kept = static_cast<float>(value);
  std::optional<std::string> problem = FloatRangeProblem(p, static_cast<double>(kept), given);
  // The value itself lies in the range, the float it becomes does not.
  if (problem && !FloatRangeProblem(p, value, given)) {
    problem->pop_back();  // the full stop
    *problem += fmt::format(" (as a 32-bit float, as the parameters are kept, it is {}).", FloatText(kept));
  }
  return problem;
}

float FactoredValue(double value, float factor) { return static_cast<float>(value * static_cast<double>(factor)); }

std::vector<std::int32_t> SoilsInUse(const TSectionData& s) {
  std::set<std::int32_t> used;
  const auto count = static_cast<std::int64_t>(s.FSoils.size());
  for (const TSoilProfileData& profile : s.Profiles)
    if (profile.FMaterial >= 1 && profile.FMaterial <= count) used.insert(profile.FMaterial);
  return {used.begin(), used.end()};
}

std::optional<std::string> FactoredStrengthProblem(const TSoilMaterials& soils,
                                                   const std::vector<std::int32_t>& used, float cFactor,
                                                   float phiFactor, bool* cohesion) {
  if (cohesion) *cohesion = false;
  for (const std::int32_t m : used) {
    if (m < 1 || static_cast<std::size_t>(m) > soils.size()) continue;
    const TSoilMaterial& soil = soils[static_cast<std::size_t>(m - 1)];
    if (const std::optional<double>& phi = soil.FrictionAngle.Value()) {
      const float factored = FactoredValue(*phi, phiFactor);
      if (!(factored >= 0.0f && factored < 90.0f))
        return fmt::format(
            "Soil {}: the factored friction angle {} ({} x partial factor {}) must be at least 0 and below 90 "
            "degrees.",
            m, FloatText(factored), soil.FrictionAngle.Text(), FloatText(phiFactor));
    }
    if (const std::optional<double>& c = soil.Cohesion.Value()) {
      const float factored = FactoredValue(*c, cFactor);
      if (!(std::isfinite(factored) && factored >= 0.0f)) {
        if (cohesion) *cohesion = true;
        return fmt::format(
            "Soil {}: the factored cohesion {} ({} x partial factor {}) must be a finite number and not negative.",
            m, FloatText(factored), soil.Cohesion.Text(), FloatText(cFactor));
      }
    }
  }
  return std::nullopt;
}

std::optional<std::string> SectionInputProblem(const TSectionData& section, const TCalculationParameters& params) {
  // The drawing works at 1:1 for a stored 0 and at its former scale for a
  // negative one; every length in metres would follow that guess.
  if (const std::optional<std::int32_t> stored = section.UnusedStoredMapScale)
    return fmt::format("Drawing scale 1:{} stored in the file must lie between 1:{} and 1:{}: set the drawing scale.",
                       *stored, MinMapScale, MaxMapScale);
  if (section.MapScale < MinMapScale || section.MapScale > MaxMapScale)
    return fmt::format("Drawing scale 1:{} must lie between 1:{} and 1:{}.", section.MapScale, MinMapScale,
                       MaxMapScale);
  if (auto p = CoordinateProblem(section)) return p;
  if (auto p = LineTurnsBack(section, section.SurfacePoints, "The ground surface")) return p;
  if (auto p = LineTurnsBack(section, section.WaterLine, "The water line")) return p;
  if (auto p = ProfileOutlineProblem(section)) return p;
  if (!AnyProfileUnderSurface(section))
    return std::string("There is no soil profile under the ground surface: draw one and choose its material.");
  if (auto p = SoilProblem(section)) return p;
  if (auto p = ParameterProblem(params)) return p;
  return FactoredStrengthProblem(section.FSoils, SoilsInUse(section), params.FCFactor, params.FPhiFactor);
}

std::optional<std::string> SliceCountProblem(std::int32_t slices) {
  if (slices < 1) return fmt::format("Number of slices {} must be at least 1.", slices);
  // No circle is cut into more slices than this, so a larger count is refused
  // rather than cut down without a word.
  if (slices > MaxSlicesPerCircle)
    return fmt::format("Number of slices {} must be at most {}.", slices, MaxSlicesPerCircle);
  return std::nullopt;
}

std::optional<std::string> CircleRadiusProblem(double radiusMetres) {
  if (!std::isfinite(radiusMetres)) return std::string("Circle radius is not a finite number.");
  if (!(radiusMetres > 0.0))
    return fmt::format("Circle radius {} m must be greater than zero.", FormatGeneral(radiusMetres));
  return std::nullopt;
}

std::optional<std::string> MissingControlPointProblem(const std::string& text,
                                                      const std::vector<TControlPointData>& points) {
  const std::optional<std::int32_t> n = ParseInt(text);
  if (!n && points.empty()) return std::string(MsgNoControlPoint);
  if (!n) return fmt::format("Control point '{}' is not a valid integer value.", text);
  if (std::any_of(points.begin(), points.end(), [&](const TControlPointData& p) { return p.FNumber == *n; }))
    return std::nullopt;
  if (points.empty()) return fmt::format("There is no control point {}: the section has none.", *n);
  // The numbers there are, each once, ascending; a long list is cut short.
  std::set<std::int32_t> numbers;
  for (const TControlPointData& p : points) numbers.insert(p.FNumber);
  constexpr std::size_t shown = 20;
  std::string list;
  std::size_t k = 0;
  for (const std::int32_t m : numbers) {
    if (k == shown) {
      list += fmt::format(" and {} more", numbers.size() - shown);
      break;
    }
    list += (k++ == 0 ? "" : ", ") + std::to_string(m);
  }
  return fmt::format("There is no control point {}: the control points are {}.", *n, list);
}

std::optional<std::string> BlockLineProblem(const TBlockLineData& line) {
  if (line.FNumSurfaces < MinBlockLineSurfaces || line.FNumSurfaces > MaxBlockLineSurfaces)
    return fmt::format("Block line: number of surfaces {} must lie between {} and {}.", line.FNumSurfaces,
                       MinBlockLineSurfaces, MaxBlockLineSurfaces);
  const struct {
    std::int32_t Value;
    const char* Name;
  } angles[] = {{line.FLeftMinAngle, "left minimum angle"},
                {line.FLeftMaxAngle, "left maximum angle"},
                {line.FRightMinAngle, "right minimum angle"},
                {line.FRightMaxAngle, "right maximum angle"}};
  for (const auto& a : angles)
    if (a.Value < MinBlockLineAngle || a.Value > MaxBlockLineAngle)
      return fmt::format("Block line: {} {} must lie between {} and {} degrees.", a.Name, a.Value, MinBlockLineAngle,
                         MaxBlockLineAngle);
  return std::nullopt;
}

}  // namespace orv

/*
 * Turns unusable input into a sentence that names the offending value, or gives an empty optional
 * when there is none. For a whole analysis the coordinates and loads are looked at first, then the
 * soils, then the calculation parameters, and the first message found ends the search. The circle
 * radius and the block line have checks of their own, which need no analysis object. Nothing here
 * changes its argument or shows a message; the text goes back to the caller.
 */
#include "analysis/input_check.h"

#include <cmath>
#include <set>

#include <fmt/format.h>

#include "analysis/soil_table.h"
#include "analysis/text_fields.h"

namespace orv {

namespace {

// Looks at x and y alone. An empty array passes, so a section with no water line points is not
// refused here.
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
  // Profiles and loads are numbered from 1 in the messages, so index 0 is reported as "Soil
  // profile 1".
  for (std::size_t i = 0; i < s.Profiles.size(); ++i)
    if (!AllFinite(s.Profiles[i].Points)) return bad(fmt::format("Soil profile {}", i + 1));
  if (!AllFinite(s.WaterLine)) return bad("The water line");
  for (std::size_t i = 0; i < s.Loads.size(); ++i) {
    if (!AllFinite(s.Loads[i].Points)) return bad(fmt::format("Load {}", i + 1));
    if (!std::isfinite(s.Loads[i].FMagnitude1)) return fmt::format("Load {}: magnitude is not a finite number.", i + 1);
  }
  return std::nullopt;
}

// The soils the profiles use, in the order of their numbers.
std::optional<std::string> SoilProblem(const TSectionData& s) {
  // A profile whose material number is not valid in the table adds nothing to the set and gives no
  // message here. The set drops repeats and sorts, so of several bad soils the one with the lowest
  // number is reported.
  const TSoilTable soils(s.FSoils);
  std::set<std::int32_t> used;
  for (const TSoilProfileData& p : s.Profiles)
    if (soils.Valid(p.FMaterial)) used.insert(p.FMaterial);
  static const char* const names[] = {"unit weight", "saturated unit weight", "friction angle", "cohesion"};
  for (const std::int32_t m : used) {
    // Table fields 2 to 5 pair with names[0] to names[3]: field 4 is names[2], the friction angle.
    // Changing the range or the order of either one alone would put the wrong name in the message.
    for (std::int32_t field = 2; field <= 5; ++field) {
      const char* name = names[field - 2];
      const std::optional<double> v = soils.FieldValue(m, field);
      if (!v) return fmt::format("Soil {}: {} '{}' is not a number.", m, name, soils.FieldText(m, field));
      // The range is tested in negated form so that a NaN fails as well. 0 degrees passes, 90 does
      // not.
      if (field == 4) {
        // tan(90) has no finite value: the methods would divide by nearly zero.
        if (!(*v >= 0.0 && *v < 90.0))
          return fmt::format("Soil {}: friction angle {} must be at least 0 and below 90 degrees.", m,
                             FormatGeneral(*v));
      } else if (*v < 0.0) {
        return fmt::format("Soil {}: {} {} must not be negative.", m, name, FormatGeneral(*v));
      }
    }
  }
  return std::nullopt;
}

std::optional<std::string> ParameterProblem(const TAnalysis& a) {
  if (a.FDirection != 0 && a.FDirection != 1)
    return fmt::format("Direction of movement {} must be 0 (left to right) or 1 (right to left).", a.FDirection);
  if (a.FNumSlices < 1) return fmt::format("Number of slices {} must be at least 1.", a.FNumSlices);
  // Pairs each value with the name its message shows; the first entry that is not finite is the
  // one reported.
  const struct {
    float Value;
    const char* Name;
  } numbers[] = {{a.FTolerance, "Tolerance"},
                 {a.FMinDepth, "Minimum slice depth"},
                 {a.FCFactor, "Partial factor for cohesion"},
                 {a.FPhiFactor, "Partial factor for the friction angle"},
                 {a.FKh, "Horizontal seismic coefficient"},
                 {a.FKv, "Vertical seismic coefficient"},
                 {a.FFunctionMu, "Interslice function parameter mu"},
                 {a.FFunctionNu, "Interslice function parameter nu"}};
  for (const auto& n : numbers)
    if (!std::isfinite(n.Value)) return fmt::format("{} is not a finite number.", n.Name);
  // A factor of 0 or below turns the strength off or against the slope.
  if (!(a.FCFactor > 0.0f))
    return fmt::format("Partial factor for cohesion {} must be greater than zero.", FormatGeneral(a.FCFactor));
  // Infinity has already been turned away by the loop above, so what passes here is a finite
  // factor above 0.
  if (!(a.FPhiFactor > 0.0f))
    return fmt::format("Partial factor for the friction angle {} must be greater than zero.",
                       FormatGeneral(a.FPhiFactor));
  return std::nullopt;
}

}  // namespace

std::optional<std::string> SectionInputProblem(const TAnalysis& a) {
  if (auto p = CoordinateProblem(a.Section)) return p;
  if (auto p = SoilProblem(a.Section)) return p;
  return ParameterProblem(a);
}

std::optional<std::string> CircleRadiusProblem(double radiusMetres) {
  // Comes before the comparison with zero, so that an infinite radius, which is above zero, is
  // refused too.
  if (!std::isfinite(radiusMetres)) return std::string("Circle radius is not a finite number.");
  if (!(radiusMetres > 0.0))
    return fmt::format("Circle radius {} m must be greater than zero.", FormatGeneral(radiusMetres));
  return std::nullopt;
}

std::optional<std::string> BlockLineProblem(const TBlockLineData& line) {
  // Both limits are themselves allowed: 1 and 100000 surfaces pass, 0 and 100001 do not.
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
  // Each angle is held against the same limits by itself, in the order of the table; -360 and 360
  // pass.
  for (const auto& a : angles)
    if (a.Value < MinBlockLineAngle || a.Value > MaxBlockLineAngle)
      return fmt::format("Block line: {} {} must lie between {} and {} degrees.", a.Name, a.Value, MinBlockLineAngle,
                         MaxBlockLineAngle);
  return std::nullopt;
}

}  // namespace orv

// Values that no soil, circle or search can have. Each command checks what it
// reads once, before any work, and stops at the first such value with one
// message that names it (a message box with caption "Error" in the program;
// slopecalc exits with the same text). Without the check they would come out
// as results: a friction angle of 90 degrees gives a factor of safety of
// 1e16, partial factors of -1 a negative one, a radius of -23 a circle
// labelled so.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/section/calculation_parameters.h"
#include "analysis/section/section.h"

namespace orv {

// The block line's number of trial surfaces and its projection angles (degrees).
inline constexpr std::int32_t MinBlockLineSurfaces = 1;
inline constexpr std::int32_t MaxBlockLineSurfaces = 100000;
inline constexpr std::int32_t MinBlockLineAngle = -360;
inline constexpr std::int32_t MaxBlockLineAngle = 360;

// The drawing scale 1:MapScale the analysis takes. The drawing stores no
// scale below 1; above the largest one the largest page (1e6 mm a side)
// would span more than a billion metres, where no section lies and the
// analysis' fixed tolerances in drawing units (0.02 for one point) would be
// kilometres.
inline constexpr std::int32_t MinMapScale = 1;
inline constexpr std::int32_t MaxMapScale = 1000000;

// The farthest a point of a section may lie from the origin along either
// axis, in metres: the largest page at the largest scale spans about this
// much. Beyond it the fixed tolerances of the slicer, in drawing units, are
// lost in the coordinates' rounding, and a damaged vertex would give a result
// that looks sound. slopecalc's JSON input and the project reader refuse a point
// beyond it.
inline constexpr double MaxCoordinateMetres = 1e9;

// The largest unit weight, saturated unit weight or cohesion the analysis
// takes. A slice keeps its weight and strength as 32-bit floats (at most
// about 3.4e38): a unit weight of 1e38 overflows a slice of a few square
// metres, and 1e308 makes every value infinite, so that the run would end
// without a factor of safety and without a reason. No soil comes near this bound, in
// kN and kPa or in N and Pa, and no section the drawing holds (a slice of
// at most 1e18 m2) takes its weight past the floats' range.
inline constexpr double MaxSoilValue = 1e12;

inline constexpr const char* MsgDecrementNotPositive = "Radii decrement must be greater than zero.";

// The first unusable value of the section (a drawing scale outside
// [MinMapScale, MaxMapScale], or one the drawing file stored and the drawing
// could not take; a coordinate or load that is not a finite
// number; a ground surface or water line that turns back, a vertex left of
// the one before it, said with its place; a soil profile whose outline
// crosses or touches itself in more than MaxOutlineCrossings pairs of edges;
// no soil profile reaching into the ground surface's horizontal
// extent; a profile without a material or with one the soils list lacks; a
// soil used by a profile whose unit weight, saturated unit weight, friction
// angle or cohesion is not a number, is negative, lies above MaxSoilValue, or
// for the friction angle lies outside [0, 90)) or of the calculation
// parameters (a method other than 0 to 4, direction other than 0 or 1,
// slices outside [1, MaxSlicesPerCircle], partial factors or a tolerance not
// above 0, seismic coefficients outside (-1, 1), a number that is not
// finite, with Morgenstern-Price an interslice function type outside
// [MinFunctionType, MaxFunctionType]), then a used soil's factored strength (FactoredStrengthProblem);
// empty when there is none.
std::optional<std::string> SectionInputProblem(const TSectionData& section, const TCalculationParameters& params);

// The friction angle (degrees) and the cohesion a slice takes from a soil's
// value and its partial factor: their product, kept as a float.
float FactoredValue(double value, float factor);

// The soils the section's profiles use that the soils list holds, by number
// (from 1), ascending and each once.
std::vector<std::int32_t> SoilsInUse(const TSectionData& section);

// The first soil of `used` (numbers from 1 into `soils`) whose friction angle
// times phiFactor lies outside [0, 90) degrees, or whose cohesion times
// cFactor is not a finite number or is negative, as the slices would take
// them: the message names the soil and the factored value. A factor of 7
// makes 30 degrees 210, whose tangent is that of 30, so that the run would
// give the factor-1 result; a factored angle of 90 or more would leave every
// circle without a value and without a reason. A value that is not a number is left to the section
// check. The calculation parameters' dialog asks the same before it stores
// the factors. With `cohesion`, whether the cohesion's factor is the one at
// fault.
std::optional<std::string> FactoredStrengthProblem(const TSoilMaterials& soils,
                                                   const std::vector<std::int32_t>& used, float cFactor,
                                                   float phiFactor, bool* cohesion = nullptr);

// The calculation parameters the program keeps as 32-bit floats.
enum class TFloatParameter { Tolerance, MinDepth, CFactor, PhiFactor, Kh, Kv, FunctionMu, FunctionNu };

// The parameter's name in the messages ("Partial factor for cohesion").
const char* FloatParameterName(TFloatParameter parameter);

// A parameter given as a double that the float it is kept in cannot take or
// that the check of the parameters (SectionInputProblem) would refuse: not a
// finite number, beyond the floats' range (1e300 becomes inf, which is no
// "finite number" to the check), or outside its range as the float it becomes (a
// factor of 1e-300 is 0). The message quotes the value as given, and says
// what the float made of it where that is what the range refuses. For
// readers that hold the value as a double (slopecalc's JSON).
std::optional<std::string> FloatParameterProblem(TFloatParameter parameter, double value);

// The interslice function types of Morgenstern-Price.
inline constexpr std::int32_t MinFunctionType = 1;
inline constexpr std::int32_t MaxFunctionType = 3;

// A number of slices per circle outside [1, MaxSlicesPerCircle] (the
// calculation parameters' dialog refuses it too).
std::optional<std::string> SliceCountProblem(std::int32_t slices);

// A typed circle radius in metres that is not a finite number above 0.
std::optional<std::string> CircleRadiusProblem(double radiusMetres);

// Without a control point, a command that needs one stops with this.
inline constexpr const char* MsgNoControlPoint =
    "There must be at least one control point to perfrom that calculation.";

// The control point a command names by `text` (a circle through it, the point
// of "Compute by one point") when no control point of the section has that
// number: the message names the number asked and those there are (a text that
// is no whole number is refused as such). Without a control point at all,
// MsgNoControlPoint's text.
std::optional<std::string> MissingControlPointProblem(const std::string& text,
                                                      const std::vector<TControlPointData>& points);

// The block line's number of surfaces outside [1, 100000] or an angle outside
// [-360, 360] degrees.
std::optional<std::string> BlockLineProblem(const TBlockLineData& line);

}  // namespace orv

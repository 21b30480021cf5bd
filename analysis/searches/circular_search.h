// The circular searches of the "Calculation" menu: circles through a control
// point or tangent to a line from every node of the centre grid, the grid auto
// search (several radii per node) and the random circular search. Each runs
// on the run of its command (TCommandRun; the menu commands that make it are
// in analysis/commands) and talks to the outside only through its host.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/calculation/command_run.h"
#include "analysis/calculation/input_check.h"
#include "analysis/searches/centre_grid.h"
#include "analysis/section/xy_point_list.h"
#include "analysis/support/random_source.h"
#include "foundation/geom/types.h"

namespace orv {

// --- Texts ---------------------------------------------------------------------
inline constexpr const char* MsgErrorCaption = "Error";
inline constexpr const char* MsgNoControlLine = "There must be a control line to perfrom that calculation.";
inline constexpr const char* MsgNoGrid = "There is no grid present.";
inline constexpr const char* MsgDecrementTooLarge = "Radii decrement is too large.";
inline constexpr const char* MsgCalculatingTrials = "Calculating FOS for trial surfaces...";
// The grid auto search tries at most this many radii in all, whether their
// circles are valid or not (with a tiny step and no valid circle a node would
// otherwise try radii for days).
inline constexpr std::size_t MaxGridSearchRadii = 100000;
inline constexpr const char* MsgTooManyCircles =
    "Too many trial circles. Please use a larger radii decrement.";
// The random search ends with this when no candidate circle fits the section.
inline constexpr const char* MsgNoRandomCandidate =
    "No valid trial circle could be drawn. Please check the entrance and exit points.";
// The random search refuses counts outside these bounds.
inline constexpr std::int32_t MaxRandomCircles = 100000;
inline constexpr std::int32_t MaxRandomSlices = 1000;
// Every circle drawn is cut into its slices (a kept circle keeps their count,
// and is cut again when its slices are asked for): the slices of one run are
// bounded too.
inline constexpr std::int64_t MaxRandomSliceTotal = 2000000;
inline constexpr const char* MsgRandomCountRange =
    "The number of surfaces must lie between 1 and 100000 and the number of slices between 1 and 1000, "
    "with at most 2000000 slices in all.";
// Candidate draws per trial, and trials in a row whose circle is dropped,
// before the random search gives up.
inline constexpr std::int32_t MaxRandomDraws = 1000;

// --- Checks before a command asks anything ----------------------------------------
// What ends a command before its question: the message, or a quiet end when
// the text is empty. An input problem is shown as refused input.
struct TCommandStop {
  std::string Text;
  bool Input = false;
};
void ReportStop(IAnalysisHost& host, const TCommandStop& stop);
// "Compute by one point" (`onePoint`) and "Compute by tangent to line": a
// control point or a usable control line, a grid with intervals, and one not
// too large. With `grid`, the grid of centres is left there when none stops.
std::optional<TCommandStop> CheckGridCircles(const TSectionData& section, bool onePoint, TCenterGrid* grid = nullptr);
// The grid auto search: a grid.
std::optional<TCommandStop> CheckGridSearch(const TSectionData& section);

// --- The searches, on their command's run ------------------------------------------
// Each opens its command (TCommandRun::Open): its own checks, the question
// the menu command hands it (true with the answer, false when cancelled or
// refused, the host told why) and the section's checks, in its kind's order.
using TControlPointQuestion = std::function<bool(TDoublePoint& control)>;
using TDecrementQuestion = std::function<bool(double& decrementM)>;
using TCircularSearchQuestion = std::function<bool(TCircularSearchAnswer& answer)>;
//
// "Compute by one point": the circle through the control point
// `chooseControl` answers (in the run's working units) from every grid node.
void CirclesThroughPoint(TCommandRun& run, const TControlPointQuestion& chooseControl);
// "Compute by tangent to line": the circle tangent to the tangent line's
// unbounded line from every grid node.
void CirclesTangentToLine(TCommandRun& run);
// "Grid auto search": tries radii from the nearer surface end down by the
// decrement in metres `askDecrement` answers, at every grid node.
void GridAutoSearch(TCommandRun& run, const TDecrementQuestion& askDecrement);
// "Circular surfaces": draws random circles through an entry point, an exit
// point and a third point below the start, by the parameters `ask` answers,
// as typed.
void RandomCircularSearch(TCommandRun& run, IRandomSource& random, const TCircularSearchQuestion& ask);

// --- Pieces, exposed for tests and tools ------------------------------------------
// Distance from `centre` to the unbounded line through a and b; empty when a
// and b coincide.
std::optional<double> DistanceToLine(const TDoublePoint& a, const TDoublePoint& b, const TDoublePoint& centre);

// The radii the grid auto search tries at a node whose nearer surface end lies
// `r0` away, with step `delta`, as long as `meets` (called with each radius)
// says the circle still meets the ground. Stops before a radius <= 0.
template <class Meets>
void ForEachSearchRadius(double r0, double delta, Meets&& meets) {
  if (!(delta > 0.0) || !(r0 > 0.0)) return;
  // Each node tries at most r0 / delta radii; the count is finite because delta > 0.
  for (double r = r0; r > 0.0; r -= delta) {
    if (!meets(r)) break;
  }
}

// The vertices of a ground line in blocks of BlockSize, with the box of each
// made once, for whether a run of them lies inside a circle: the grid auto
// search asks it of every radius it tries, over every vertex between the
// circle's two crossings.
class TVertexBlocks {
public:
  static constexpr std::size_t BlockSize = 32;

  TVertexBlocks() = default;
  // Holds a pointer to the points, which must outlive it unchanged.
  explicit TVertexBlocks(const TDoublePointArr& points);
  // Whether points first to end - 1 each lie inside the circle as
  // ageom::InsideCircle has it (any answer the same as that test's, vertex
  // by vertex).
  bool AllInside(const TDoublePoint& centre, double radius, std::size_t first, std::size_t end) const;

private:
  struct TBox {
    double X0, X1, Y0, Y1;
    bool Finite;  // every coordinate of the block's points is a number and finite
  };
  const TDoublePointArr* FPoints = nullptr;
  std::vector<TBox> FBoxes;  // per whole block
};

// Centre of the circle through three points; empty when they are (nearly) collinear.
std::optional<TDoublePoint> Circumcentre(const TDoublePoint& a, const TDoublePoint& b, const TDoublePoint& c);

// Answer of the random search's parameter dialog, as read into the command.
struct TRandomSearchRanges {
  double A1 = 0, A2 = 0, KA = 2;   // entry range (the left end's) and divisor, drawing units
  double B1 = 0, B2 = 0, KB = 2;   // exit range (the right end's) and divisor
};

// Chord length L: 0.3 x |y of vertex 2 - y of vertex n-1|, or when that is 0,
// 0.3 x |x of vertex 1 - x of vertex n|.
float RandomChordLength(const TDoublePointArr& surface);

// Entry and exit ranges in drawing units: "Point between ..." ranges (in m
// from the drawing's origin, which lies at x = -offsetX) are ordered and
// clipped to the ground surface's x extent; "Any point" uses the whole
// surface with divisor 2.
TRandomSearchRanges RandomSearchRanges(const TDoublePointArr& surface, std::int32_t mapScale,
                                       const TCircularSearchAnswer& answer, double offsetX = 0.0);

// One candidate circle of the random search, before cutting.
struct TRandomCandidate {
  TDoublePoint Entry, Exit, Third;  // Entry has the smaller x
  std::int32_t FirstIndex = 0, LastIndex = 0;
  TDoublePoint Centre;
  double Radius = 0;
  double ChordAngle = 0;            // degrees
};

// Draws candidates until one fits the centre test and meets the ground only at
// its two end points, at most `maxDraws` times; empty when none fits. The
// left end is drawn within the entry range and the right end within the exit
// range, whichever the direction of movement.
std::optional<TRandomCandidate> DrawRandomCandidate(const TDoublePointArr& surface, std::int32_t direction,
                                                    const TRandomSearchRanges& ranges, float chord,
                                                    IRandomSource& random, TXYPointList& work,
                                                    std::int32_t maxDraws = MaxRandomDraws);

// Cuts a random circle of the run's section into `slices` slices by the
// random search's own rules, into the slices it carries; false (with its
// slices freed) when a slice base lies in no soil, or when it has more break
// intervals than MaxSlicesPerCircle (`tooManySlices` then set).
bool SliceRandomCircle(const TCommandRun& run, TSlipCircle& circle, std::int32_t slices,
                       bool* tooManySlices = nullptr);

}  // namespace orv

// The circle commands of the "Calculation" menu, on the analysis object. A
// menu command is a handler named after its action: it hands its run and its
// question (asked, and the answer read and checked) to its search
// (analysis/searches), which opens the command on the run (TCommandRun::Open:
// the search's own checks, the question and the section's checks, in the
// order of the command's kind). Each runs as one run of the analysis
// (TAnalysis::Run) that the question and the search share. "Compute by circle"
// can also be run for a circle given, without its question (ComputeByCircle:
// the tests, the benchmarks and the fuzz target call it so); slopecalc runs
// the handlers, answering their questions from its input.
#pragma once

#include "analysis/calculation/analysis.h"
#include "analysis/support/host.h"
#include "analysis/support/random_source.h"
#include "foundation/geom/types.h"

namespace orv {

// "Compute by circle": asks "Circle properties", then analyses that circle.
void full_circleExecute(TAnalysis& analysis);
// The same for a centre and radius in drawing units, without the dialog.
void ComputeByCircle(TAnalysis& analysis, const TDoublePoint& centre, double radius);

// "Compute by one point": asks which control point, then the circle through
// it from every grid node (CirclesThroughPoint).
void Computebyonepoint1Click(TAnalysis& analysis);

// "Compute by tangent to line" asks nothing: the circle tangent to the
// tangent line's unbounded line from every grid node (CirclesTangentToLine).
void Computetangenttopoint1Click(TAnalysis& analysis);

// "Grid auto search": asks the radius decrement, then tries radii from the
// nearer surface end down by it at every grid node (GridAutoSearch).
void Gridsearch1Click(TAnalysis& analysis);

// "Circular surfaces": asks the search parameters, then draws random circles
// through an entry point, an exit point and a third point below the start
// (RandomCircularSearch).
void Circularsurfaces1Click(TAnalysis& analysis, IRandomSource& random);

}  // namespace orv

// The circle commands of the "Calculation" menu, on the analysis object. A
// menu command is a handler named after its action, which checks what its
// question needs, asks it, and hands the answer to a function named for what
// it computes; that one checks the section itself and can be called without
// the question (the tests, the benchmarks and slopecalc call it so). Each
// runs as one run of the analysis (TAnalysis::Run): the handler's checks, its
// question and the computation share it, and the search of analysis/searches
// works on it.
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

// "Compute by one point": asks which control point, then ComputeByOnePoint.
void Computebyonepoint1Click(TAnalysis& analysis);
// The circle through `control` (drawing units) from every grid node.
void ComputeByOnePoint(TAnalysis& analysis, const TDoublePoint& control);

// "Compute by tangent to line" asks nothing: ComputeTangentToLine.
void Computetangenttopoint1Click(TAnalysis& analysis);
// The circle tangent to the tangent line's unbounded line from every grid node.
void ComputeTangentToLine(TAnalysis& analysis);

// "Grid auto search": asks the radius decrement, then RunGridSearch.
void Gridsearch1Click(TAnalysis& analysis);
// Tries radii from the nearer surface end down by `decrementM` metres at
// every grid node.
void RunGridSearch(TAnalysis& analysis, double decrementM);

// "Circular surfaces": asks the search parameters, then
// RunRandomCircularSearch.
void Circularsurfaces1Click(TAnalysis& analysis, IRandomSource& random);
// Draws random circles through an entry point, an exit point and a third
// point below the start, by the parameters of `answer` as typed.
void RunRandomCircularSearch(TAnalysis& analysis, IRandomSource& random, const TCircularSearchAnswer& answer);

}  // namespace orv

// The non-circular commands of the "Calculation" menu, on the analysis
// object: each runs as one run of the analysis (TAnalysis::Run), its question
// (where it has one) and its search of analysis/searches sharing it, and
// answers the numbers of its run, in drawing units.
#pragma once

#include "analysis/calculation/analysis.h"
#include "analysis/result/run_summary.h"
#include "analysis/searches/irregular_search.h"
#include "analysis/support/random_source.h"

namespace orv {

// "Irregular surfaces": asks "Auto search parameters" through the host, then
// runs the search (IrregularSurfaceSearch) with the parameters read from it.
TSurfaceRunSummary Irregularsurfaces1Click(TAnalysis& analysis, IRandomSource& random);
// The irregular search with its parameters given, without the question
// (slopecalc, the tests and the benchmarks run it so). The random source is
// reseeded (Randomize) at the start, as the command seeds from the clock.
TSurfaceRunSummary RunIrregularSearch(TAnalysis& analysis, IRandomSource& random,
                                      const TIrregularSearchParams& params);

// "Compute by block line", on the last block line of the section; it asks
// nothing (its count and angles are the block line's). The random source is
// reseeded (Randomize) at the start.
TSurfaceRunSummary calc_block_lineExecute(TAnalysis& analysis, IRandomSource& random);

// "Fully specified": the factor of safety of the one slip surface the user
// drew as a polyline (the last "specific" figure of the section); it asks
// nothing.
TSurfaceRunSummary Fullyspecified1Click(TAnalysis& analysis);

}  // namespace orv

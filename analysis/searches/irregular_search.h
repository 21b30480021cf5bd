// "Irregular surfaces": the random search for the critical non-circular slip
// surface. Each trial starts from a random four-vertex surface, walks its
// vertices at random (with a momentum step), then adds vertices one at a time
// at the middle of the longest segment and walks again after each addition.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "analysis/calculation/command_run.h"
#include "analysis/calculation/trial_surface.h"
#include "analysis/support/random_source.h"

namespace orv {

struct TIrregularSearchParams {
  std::int32_t Trials = 20;
  std::int32_t Slices = 15;
  std::int32_t Vertices = 7;  // final number of vertices, 4 to 20
  bool ConcaveOnly = true;
  bool EntranceLimits = true;
  float EntranceMin = 15.0f, EntranceMax = 45.0f;  // degrees
  bool ExitLimits = true;
  float ExitMin = 45.0f, ExitMax = 75.0f;          // degrees
};

// The counts the irregular search takes.
inline constexpr std::int32_t MaxIrregularTrials = 100000;
inline constexpr std::int32_t MaxIrregularSlices = 1000;
// The trials outside [0, MaxIrregularTrials] or the slices outside
// [1, MaxIrregularSlices], with the limits in the message.
std::optional<std::string> IrregularCountProblem(const TIrregularSearchParams& params);

// Random first surfaces tried per trial before the trial is given up.
inline constexpr std::int32_t MaxFirstSurfaceAttempts = 10000;
// Iterations of one walk at most (each tries every vertex and a momentum step).
inline constexpr std::int32_t MaxWalkIterations = 2000;

// The momentum candidate of a walked surface: every vertex repeats its last
// accepted move (2 x position - previous position), then the two end vertices
// are put on the ground. `onGround` is false when an end lies beyond the ground;
// such a candidate is not solved (it counts as 500).
std::unique_ptr<TTrialSurface> MomentumCandidate(const TTrialSurface& s, const TDoublePointArr& ground,
                                                 bool& onGround, IRandomSource& random);

// "Irregular surfaces" on its command's run, with its parameters given; the
// summary in drawing units. The random source is reseeded (Randomize) at the
// start, as the command seeds from the clock.
TSurfaceRunSummary IrregularSurfaceSearch(TCommandRun& run, IRandomSource& random,
                                          const TIrregularSearchParams& params);

}  // namespace orv

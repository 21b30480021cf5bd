// The tests' and the benchmarks' reach into a command's run: the circle
// stages one by one, and circles, lines and soil polygons made or read by
// hand. The run names this its friend; nothing of the program uses it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "analysis/calculation/command_run.h"

namespace orv {

struct TCommandRunSeam {
  // --- The stages the run takes itself ---------------------------------------------
  static bool SliceCircles(TCommandRun& run, TCancelPoll* poll = nullptr) { return run.SliceCircles(poll); }
  static void RunMethod(TCommandRun& run) { run.RunMethod(); }
  static bool ChooseCritical(TCommandRun& run, std::int32_t& index, double& fos, bool janbuLines = true) {
    return run.ChooseCritical(index, fos, janbuLines);
  }
  static std::int32_t BuildSoilPolygons(TCommandRun& run) { return run.BuildSoilPolygons(); }

  // --- Circles and lines made and read by hand -----------------------------------
  // Appends a circle the caller made, with the slices it carries; answers it.
  static TSlipCircle& AdoptCircle(TCommandRun& run, TSlipCircle circle) {
    return run.FCircles.Add(std::move(circle));
  }
  static void SetResultLines(TCommandRun& run, TResultList lines) { run.FResults = std::move(lines); }
  static const TResultList& ResultLines(const TCommandRun& run) { return run.FResults; }
  static const std::vector<TSoilPolygon>& SoilPolygons(const TCommandRun& run) { return run.FSoilPolygons; }
};

}  // namespace orv

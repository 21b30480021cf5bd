// "Compute by circle" on a section, through the analysis' recording host. Kept
// in a source file of its own: the analysis host's colour constants and the
// CAD layer's share their names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/section/section.h"

namespace orv::test {

struct TCircleRunResult {
  std::vector<std::string> Info;    // the information dialog's lines
  std::vector<std::string> Errors;  // message boxes
  std::optional<double> MinimumFos;
  std::int32_t ValidCircles = 0;
};

// Runs the command with the "Circle properties" dialog answered by a centre
// and a radius in metres.
TCircleRunResult ComputeByCircle(const TSectionData& Section, std::int32_t Method, double CentreX, double CentreY,
                                 double Radius);
// "Compute by one point" with control point Chosen picked in its dialog.
TCircleRunResult ComputeByOnePoint(const TSectionData& Section, std::int32_t Method, std::int32_t Chosen);

}  // namespace orv::test

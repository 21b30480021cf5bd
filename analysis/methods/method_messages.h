// What a command asks of the method it runs besides the factor of safety of
// each circle: whether a number names a method at all, what the method tells
// of each circle as it solves it, and the correction it makes to the
// critical circle's value. The circle stages run whichever method the
// parameters name and ask these, so that a method's own words and
// corrections stay with the method.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/methods/method_outcomes.h"
#include "analysis/slices/slip_circle.h"

namespace orv {

// Whether `method` is the number of a method of slices (mtOrdinary to
// mtMorgensternPrice); only a damaged project holds another.
bool IsMethodNumber(std::int32_t method);

// Whether the method tells of each circle as it solves it: the progress bar
// then counts the circles, and CircleReport gives the lines.
bool ReportsEachCircle(std::int32_t method);

// What the method tells of the circle numbered circleNo (from 1) that it
// solved with `result`: whether the progress bar moves to it, and the
// information lines, in order. Nothing for a method that does not report
// each circle.
struct TCircleReport {
  bool MovesProgress = false;
  std::vector<std::string> Lines;
};
TCircleReport CircleReport(std::int32_t method, const TCircleResult& result, std::int32_t circleNo);

// The method's correction of the critical circle's factor of safety `fos`:
// Simplified Janbu's correction factor f0 and the corrected value; none for
// the other methods.
struct TFosCorrection {
  double Factor = 1.0;
  double Corrected = 0.0;
};
std::optional<TFosCorrection> FosCorrection(std::int32_t method, TSlipCircle& circle, std::int32_t mapScale,
                                            double fos);

// The information lines of a correction.
std::vector<std::string> CorrectionLines(const TFosCorrection& correction);

}  // namespace orv

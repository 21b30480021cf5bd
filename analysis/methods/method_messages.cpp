/*
 * Turns a circle's stored result into message lines and works out Simplified Janbu's corrected
 * value, keeping no state between calls; CorrectionLines formats what FosCorrection returns.
 */
#include "analysis/methods/method_messages.h"

#include <fmt/format.h>

#include "analysis/methods/circle_methods.h"
#include "analysis/methods/method_reasons.h"
#include "analysis/section/calculation_parameters.h"
#include "foundation/geom/number_text.h"

namespace orv {

bool IsMethodNumber(std::int32_t method) { return method >= mtOrdinary && method <= mtMorgensternPrice; }

bool ReportsEachCircle(std::int32_t method) { return method == mtMorgensternPrice; }

TCircleReport CircleReport(std::int32_t method, const TCircleResult& r, std::int32_t circleNo) {
  TCircleReport report;
  if (!ReportsEachCircle(method)) return report;
  // Morgenstern-Price refuses a circle of fewer than three slices before it
  // counts as solved.
  if (r.TooFewSlices) {
    report.Lines.push_back(fmt::format("Cannot perform calculation for slice {}", circleNo));
    return report;
  }
  // Set only past the slice-count test, so a circle refused there adds its line without moving the
  // bar.
  report.MovesProgress = true;
  if (r.NoRoot != TNoValue::None) {
    report.Lines.push_back(NoRootLine(r.NoRoot, circleNo));
    return report;
  }
  // Three failed passes give three identical lines; zero gives none, and the bar still moves.
  for (std::int32_t k = 0; k < r.FailedPasses; ++k)
    report.Lines.push_back(fmt::format("No convergence in cirlce No {}", circleNo));
  return report;
}

std::optional<TFosCorrection> FosCorrection(std::int32_t method, TSlipCircle& circle, std::int32_t mapScale,
                                            double fos) {
  if (method != mtJanbu) return std::nullopt;
  // The circle is not const because this call computes its angles when both are still zero. A
  // depth-to-length ratio of 0.2 gives f0 = 1 + 0.5 * (0.2 - 0.056) = 1.072, so 1.5 becomes 1.608.
  const double f0 = JanbuCorrectionFactor(circle, mapScale);
  return TFosCorrection{f0, fos * f0};
}

std::vector<std::string> CorrectionLines(const TFosCorrection& c) {
  return {"Janbu correction factor f0 = " + FormatFixed(c.Factor, 10, 3),
          "Corrected FOS = " + FormatFixed(c.Corrected, 10, 3)};
}

}  // namespace orv

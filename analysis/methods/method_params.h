// The calculation parameters as the methods of slices read them.
#pragma once

#include <cstdint>

#include "analysis/section/calculation_parameters.h"

namespace orv {

// The calculation parameters the methods read, in double, with the section's
// map scale; made from the project's parameters only (their defaults are
// TCalculationParameters').
struct TMethodParams {
  std::int32_t Method{};
  std::int32_t Direction{};
  std::int32_t MapScale{};
  double Tolerance{};
  bool CheckMalpha{};
  double Kh{};
  double Kv{};
  std::int32_t FunctionType{};
  double Mu{};
  double Nu{};

  // The one way from the calculation parameters to the circles' methods and,
  // through TSurfaceSection::From, to the non-circular surfaces: every method
  // and surface reads them from what these make, and no caller sets a field
  // by hand.
  static TMethodParams From(const TCalculationParameters& parameters, std::int32_t mapScale);
};

}  // namespace orv

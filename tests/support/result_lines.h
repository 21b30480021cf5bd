// Reading back the "1.235;2" result lines the analysis and slopecalc write
// (TResultLine::Text), for tests that check the values a run reported.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/support/text_fields.h"

namespace orv::test {

// The factor of safety and the circle's index of a result line; false when
// the line is not one.
inline bool ReadResultLine(const std::string& line, double& fos, std::int32_t& index) {
  const auto f = ParseFloat(TStringManager::GetToken(1, line, ";"));
  const auto i = ParseInt(TStringManager::GetToken(2, line, ";"));
  if (!f || !i) return false;
  fos = *f;
  index = *i;
  return true;
}

}  // namespace orv::test

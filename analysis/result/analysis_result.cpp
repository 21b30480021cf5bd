/*
 * Formats a slice as one row of text with no line end, numbered by the caller rather than from the
 * slice.
 */
#include "analysis/result/analysis_result.h"

#include <fmt/format.h>

#include "foundation/geom/number_text.h"

namespace orv {

std::string SliceTableLine(const TSlice& s, std::int32_t number) {
  const auto g = [](float v) { return FormatGeneral(static_cast<double>(v)); };
  // The row carries no field names, so a value is known only by its position in this order.
  return fmt::format("{};{};{};{};{};{};{};{};{};{}", number, g(s.FWidth), g(s.FHeight), g(s.FAlpha),
                     g(s.FBaseLength), g(s.FWeight), g(s.FPoreForce), g(s.FPondedForce), g(s.FLoad),
                     g(s.FPressureHead));
}

}  // namespace orv

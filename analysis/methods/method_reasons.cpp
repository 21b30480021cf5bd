// Why circles have no factor of safety, in the words of the methods other
// than Morgenstern-Price and of the circle stages before them; Morgenstern-
// Price words its own reasons (morgenstern_price.cpp).
#include "analysis/methods/method_reasons.h"

#include <fmt/format.h>

namespace orv {

std::string TrialsNamed(std::int32_t count, std::int32_t firstNo, const char* one, const char* many) {
  return count == 1 ? fmt::format("{} No {}", one, firstNo) : fmt::format("{} {}, the first No {}", count, many, firstNo);
}

std::string ReasonLine(const char* reason, std::int32_t circles, std::int32_t firstNo) {
  return fmt::format("{} ({}).", reason, TrialsNamed(circles, firstNo));
}

std::string AboveLimitLine(std::int32_t circles, std::int32_t firstNo) {
  const std::string line = fmt::format("Circles with a factor of safety above {:.0f} were left out", MaxCredibleFos);
  return circles > 0 ? fmt::format("{} ({}).", line, TrialsNamed(circles, firstNo)) : line + ".";
}

std::string NotCutLine(std::int32_t circles, std::int32_t firstNo, bool orTooShallow) {
  return fmt::format("Circles that could not be cut into slices were left out: {}{} ({}).", ReasonOutsideSoil,
                     orTooShallow ? ", or is no deeper than the minimum depth" : "",
                     TrialsNamed(circles, firstNo, "valid circle", "of the valid circles"));
}

std::string NoValueLine(TNoValue why, std::int32_t circles, std::int32_t firstNo) {
  if (std::optional<std::string> line = MorgensternPriceNoValueLine(why, circles, firstNo)) return *line;
  const char* reason = "";
  switch (why) {
    case TNoValue::NothingDrives: reason = "Nothing drives the slip: the driving forces are not positive"; break;
    case TNoValue::NoStrength: reason = ReasonNoStrength; break;
    case TNoValue::NoAdmissibleRoot: reason = ReasonNoAdmissibleRoot; break;
    case TNoValue::MalphaBelow:
      reason = "The malpha check refused the factor of safety: some m_alpha lies below 0.20 there";
      break;
    case TNoValue::NegativeRoot:
      reason = "The resisting forces are negative: pore forces beyond the bases' normal forces";
      break;
    case TNoValue::NoNumber: reason = "The forces on the slices are no finite numbers"; break;
    case TNoValue::Weightless: reason = ReasonWeightless; break;
    case TNoValue::AboveLimit: return AboveLimitLine(circles, firstNo);
    case TNoValue::NotCut: return NotCutLine(circles, firstNo, true);
    default: reason = "The method found no factor of safety"; break;
  }
  return ReasonLine(reason, circles, firstNo);
}

}  // namespace orv

// Why circles have no factor of safety, in the words of the methods other
// than Morgenstern-Price and of the circle stages before them; Morgenstern-
// Price words its own reasons (morgenstern_price.cpp).
#include "analysis/methods/method_reasons.h"

#include <fmt/format.h>

namespace orv {

std::string CirclesNamed(std::int32_t circles, std::int32_t firstNo) {
  return circles == 1 ? fmt::format("circle No {}", firstNo)
                      : fmt::format("{} circles, the first No {}", circles, firstNo);
}

std::string ReasonLine(const char* reason, std::int32_t circles, std::int32_t firstNo) {
  return fmt::format("{} ({}).", reason, CirclesNamed(circles, firstNo));
}

std::string NoValueLine(TNoValue why, std::int32_t circles, std::int32_t firstNo) {
  if (std::optional<std::string> line = MorgensternPriceNoValueLine(why, circles, firstNo)) return *line;
  const char* reason = "";
  switch (why) {
    case TNoValue::NothingDrives: reason = "Nothing drives the slip: the driving forces are not positive"; break;
    case TNoValue::NoStrength:
      reason = "The bases have no strength: no cohesion and no friction on any slice base";
      break;
    case TNoValue::NoAdmissibleRoot:
      reason = "The method's equation has no root where every base denominator m_alpha is positive";
      break;
    case TNoValue::MalphaBelow:
      reason = "The malpha check refused the factor of safety: some m_alpha lies below 0.20 there";
      break;
    case TNoValue::NegativeRoot:
      reason = "The resisting forces are negative: pore forces beyond the bases' normal forces";
      break;
    case TNoValue::NoNumber: reason = "The forces on the slices are no finite numbers"; break;
    case TNoValue::Weightless: reason = "Every slice weighs nothing: no factor of safety"; break;
    case TNoValue::AboveLimit:
      return fmt::format("Circles with a factor of safety above {:.0f} were left out ({}).", MaxCredibleFos,
                         CirclesNamed(circles, firstNo));
    case TNoValue::NotCut:
      // Numbered among the valid circles, before these left the list.
      return fmt::format(
          "Circles that could not be cut into slices were left out: a slice lies outside the ground or every "
          "soil, or is no deeper than the minimum depth ({}).",
          circles == 1 ? fmt::format("valid circle No {}", firstNo)
                       : fmt::format("{} of the valid circles, the first No {}", circles, firstNo));
    default: reason = "The method found no factor of safety"; break;
  }
  return ReasonLine(reason, circles, firstNo);
}

}  // namespace orv

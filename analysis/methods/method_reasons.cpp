// Why circles have no factor of safety, in the words of every method and of
// the circle stages before them. Each line's form is written once: a reason
// with the trials it stopped ("<reason> (<trials>).", NamedLine), and
// Morgenstern-Price's "No valid FS for <trials>: <reason>." (NoValidFsLine).
#include "analysis/methods/method_reasons.h"

#include <optional>
#include <string_view>

#include <fmt/format.h>

namespace orv {

namespace {

// "<text> (<trials>).".
std::string NamedLine(std::string_view text, const std::string& trials) {
  return fmt::format("{} ({}).", text, trials);
}

// "No valid FS for <trials>: <reason>.".
std::string NoValidFsLine(const std::string& trials, std::string_view reason) {
  return fmt::format("No valid FS for {}: {}.", trials, reason);
}

// Morgenstern-Price's reasons from its bracketing as its lines word them;
// null for any other reason.
const char* BracketingReasonText(TNoValue why) {
  switch (why) {
    case TNoValue::NoRange: return "no F keeps every base denominator positive";
    case TNoValue::NoForceBalance: return "no F balances the forces where every base denominator is positive";
    case TNoValue::NoMomentBalance:
      return "force and moment balance do not meet where every base denominator is positive";
    case TNoValue::BasePulls: return "force and moment balance meet only where the bases would have to pull";
    case TNoValue::DivisionByZero: return "its forces divide by zero";
    default: return nullptr;
  }
}

// Morgenstern-Price's line for `circles` circles, the first numbered firstNo,
// for a reason of its own (empty where its line for the one circle said it
// already); none for the other reasons.
std::optional<std::string> MorgensternPriceNoValueLine(TNoValue why, std::int32_t circles, std::int32_t firstNo) {
  if (why == TNoValue::TooFewSlices)
    return ReasonLine("Morgenstern-Price needs at least 3 slices: no factor of safety", circles, firstNo);
  const char* reason = BracketingReasonText(why);
  if (!reason) return std::nullopt;
  // Each such circle has its line already: one says it in full.
  if (circles == 1) return std::string{};
  return NoValidFsLine(TrialsNamed(circles, firstNo),
                       why == TNoValue::DivisionByZero ? "their forces divide by zero" : reason);
}

}  // namespace

std::string TrialsNamed(std::int32_t count, std::int32_t firstNo, const char* one, const char* many) {
  return count == 1 ? fmt::format("{} No {}", one, firstNo) : fmt::format("{} {}, the first No {}", count, many, firstNo);
}

std::string ReasonLine(const char* reason, std::int32_t circles, std::int32_t firstNo) {
  return NamedLine(reason, TrialsNamed(circles, firstNo));
}

std::string AboveLimitLine(std::int32_t circles, std::int32_t firstNo) {
  const std::string line = fmt::format("Circles with a factor of safety above {:.0f} were left out", MaxCredibleFos);
  return circles > 0 ? NamedLine(line, TrialsNamed(circles, firstNo)) : line + ".";
}

namespace {

// What a slice of a circle left out for `why` does.
const char* NotCutCause(TNotCut why) {
  switch (why) {
    case TNotCut::BelowBottom: return "a slice lies below the section's bottom, outside every soil";
    case TNotCut::OutsideSoil: return "a slice lies outside every soil";
    case TNotCut::AboveGround: return "a slice lies above the ground";
    case TNotCut::NoGround: return "no ground lies above a slice";
    case TNotCut::NoRecord: return "a slice lies in a soil that has no soil record";
    case TNotCut::TooShallow: return "a slice is no deeper than the minimum depth";
    case TNotCut::NoSpan: return "the circle's exit does not lie to the right of its entry";
    default: return "";
  }
}

}  // namespace

std::string NotCutLine(std::int32_t circles, std::int32_t firstNo, TNotCut why) {
  return NamedLine(fmt::format("Circles that could not be cut into slices were left out: {}", NotCutCause(why)),
                   TrialsNamed(circles, firstNo, "valid circle", "of the valid circles"));
}

std::string NoRootLine(TNoValue why, std::int32_t circleNo) {
  const char* reason = BracketingReasonText(why);
  return NoValidFsLine(TrialsNamed(1, circleNo), reason ? reason : "");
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
    case TNoValue::NotCut:
      return NamedLine("Circles that could not be cut into slices were left out",
                       TrialsNamed(circles, firstNo, "valid circle", "of the valid circles"));
    default: reason = "The method found no factor of safety"; break;
  }
  return ReasonLine(reason, circles, firstNo);
}

}  // namespace orv
